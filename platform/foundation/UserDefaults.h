#pragma once

#include <QHash>
#include <QRecursiveMutex>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

class QSettings;

// The user's settings: values the user set, stored in an INI file under the XDG config folder,
// over registered defaults that are never written to the file.
class UserDefaults
{
public:
    using ChangeCallback = std::function<void(const QString &key)>;

    static UserDefaults &standardUserDefaults();
    // Tests only: drops the shared instance so the next call reads the file afresh.
    static void resetStandardUserDefaults();
    // From now on the shared instance keeps its values in memory and reads and writes no file
    // (programs that must leave the user's settings alone); drops an existing one.
    static void useInMemoryStandardUserDefaults();

    // Defaults backed by a given INI file (tests and tools); an empty name keeps them in memory.
    explicit UserDefaults(const QString &fileName);
    ~UserDefaults();
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    // Adds to the registered defaults; they answer for keys the user has not set.
    void registerDefaults(const QVariantMap &defaults);

    // The user's value, else the registered default, else an invalid QVariant.
    QVariant objectForKey(const QString &key) const;
    bool hasUserValue(const QString &key) const;

    QString stringForKey(const QString &key) const;
    QByteArray dataForKey(const QString &key) const;
    QStringList stringArrayForKey(const QString &key) const;
    QVariantList arrayForKey(const QString &key) const;
    QVariantMap dictionaryForKey(const QString &key) const;
    qint64 integerForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;
    bool boolForKey(const QString &key) const;

    // Setting an invalid QVariant removes the user's value.
    void setObject(const QVariant &value, const QString &key);
    void setString(const QString &value, const QString &key) { setObject(value, key); }
    void setData(const QByteArray &value, const QString &key) { setObject(value, key); }
    void setInteger(qint64 value, const QString &key) { setObject(value, key); }
    void setDouble(double value, const QString &key) { setObject(value, key); }
    void setBool(bool value, const QString &key) { setObject(value, key); }
    void removeObjectForKey(const QString &key);

    // Writes pending changes to the file.
    bool synchronize();

    // Called after a key's user value changed; an empty key observes every key.
    int addChangeCallback(const QString &key, ChangeCallback callback);
    void removeChangeCallback(int token);

    QString fileName() const;

private:
    void changed(const QString &key);

    // Exports read settings on worker threads while the window's thread may write them.
    mutable QRecursiveMutex m_mutex;
    // Null in memory, where the user's values are kept in m_memory.
    std::unique_ptr<QSettings> m_settings;
    QVariantMap m_memory;
    QVariantMap m_registered;
    struct Callback
    {
        int token;
        QString key;
        ChangeCallback callback;
    };
    QList<Callback> m_callbacks;
    int m_nextToken = 1;
};

// Posted by the standard defaults after any user value changed; userInfo "key" names it.
extern const QString UserDefaultsDidChangeNotification;
