/*
 * Stores settings in an INI file through QSettings or, without a file name, in a map, and falls
 * back to registered defaults when the user set nothing. The typed getters all read through
 * objectForKey and then convert, because a file may hand back text where a number was stored.
 * Writes and removals change the store under the mutex, release it, and then call changed, which
 * runs the callbacks and, for the shared instance, posts the notification. The shared instance is
 * created on first use and may be dropped and created again.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/NotificationCenter.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

const QString UserDefaultsDidChangeNotification = QStringLiteral("UserDefaultsDidChangeNotification");

namespace {

// A function-local static is built on first use, so other static objects may ask for the defaults
// during start-up.
std::unique_ptr<UserDefaults> &sharedInstance()
{
    static std::unique_ptr<UserDefaults> instance;
    return instance;
}

bool &inMemoryStandardDefaults()
{
    static bool inMemory = false;
    return inMemory;
}

QString standardFileName()
{
    // An empty name is what makes the constructor choose memory instead of a file.
    if (inMemoryStandardDefaults())
        return {};
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Orvella/Orvella.conf");
}

// QSettings takes "/" and "\" as group separators; encode them so every key stays one key.
QString settingsKey(const QString &key)
{
    // Most keys need no encoding and are returned without building a new string.
    if (!key.contains(u'/') && !key.contains(u'\\') && !key.contains(u'%'))
        return key;
    QString result;
    // Each encoded character grows by two, so this leaves room for four of them.
    result.reserve(key.size() + 8);
    for (const QChar c : key) {
        // The percent sign is encoded too, or two keys could meet: "a/b" becomes "a%2Fb", while a
        // key that already reads "a%2Fb" becomes "a%252Fb".
        if (c == u'%')
            result.append(QStringLiteral("%25"));
        else if (c == u'/')
            result.append(QStringLiteral("%2F"));
        else if (c == u'\\')
            result.append(QStringLiteral("%5C"));
        else
            result.append(c);
    }
    return result;
}

// INI files give strings back for numbers and booleans; these convert both forms.
bool variantToBool(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0
            || text.compare(QStringLiteral("yes"), Qt::CaseInsensitive) == 0)
            return true;
        // Other text counts by its numeric value: "1" and "0.5" are true, "0" and "no" are false.
        bool ok = false;
        const double number = text.toDouble(&ok);
        return ok && number != 0;
    }
    return value.toBool();
}

} // namespace

UserDefaults &UserDefaults::standardUserDefaults()
{
    auto &instance = sharedInstance();
    if (!instance)
        instance = std::make_unique<UserDefaults>(standardFileName());
    return *instance;
}

void UserDefaults::resetStandardUserDefaults()
{
    // Destroying the instance writes its pending changes, but its registered defaults and
    // callbacks are lost, and references handed out earlier must not be used again.
    sharedInstance().reset();
}

void UserDefaults::useInMemoryStandardUserDefaults()
{
    // The flag is read when the next instance is made, so the existing one has to go as well.
    // Nothing turns the flag off again.
    inMemoryStandardDefaults() = true;
    sharedInstance().reset();
}

UserDefaults::UserDefaults(const QString &fileName)
{
    // m_settings stays null, which the other methods take as the sign to use m_memory.
    if (fileName.isEmpty())
        return;
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    m_settings = std::make_unique<QSettings>(fileName, QSettings::IniFormat);
}

UserDefaults::~UserDefaults()
{
    if (m_settings)
        m_settings->sync();
}

QString UserDefaults::fileName() const
{
    return m_settings ? m_settings->fileName() : QString();
}

void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    const QMutexLocker locker(&m_mutex);
    // A key registered twice keeps the later value; keys registered earlier and not named here
    // stay.
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        m_registered.insert(it.key(), it.value());
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    const QMutexLocker locker(&m_mutex);
    // Only the file needs encoded keys; the map takes them as they are.
    const QVariant value = m_settings ? m_settings->value(settingsKey(key)) : m_memory.value(key);
    if (value.isValid())
        return value;
    return m_registered.value(key);
}

bool UserDefaults::hasUserValue(const QString &key) const
{
    const QMutexLocker locker(&m_mutex);
    // Registered defaults do not count here, unlike in objectForKey.
    return m_settings ? m_settings->contains(settingsKey(key)) : m_memory.contains(key);
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (!value.isValid() || !value.canConvert<QString>())
        return {};
    // Lists, maps and raw bytes are no text, even where QVariant would offer a conversion, so they
    // give a null string.
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QVariantMap
        || value.typeId() == QMetaType::QByteArray)
        return {};
    return value.toString();
}

QByteArray UserDefaults::dataForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    // The type must match exactly: a stored string is not passed off as bytes.
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

QStringList UserDefaults::stringArrayForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    // Both list types are accepted, since a list of strings may be held as either; a single string
    // is not turned into a list.
    if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList)
        return {};
    return value.toStringList();
}

QVariantList UserDefaults::arrayForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList)
        return {};
    return value.toList();
}

QVariantMap UserDefaults::dictionaryForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    if (value.typeId() == QMetaType::QString) {
        // Whole numbers are tried first, because a double cannot hold every integer beyond 2^53.
        // Text such as "12.7" fails that attempt and is read as a double, giving 12; text that is
        // no number gives 0.
        const QString text = value.toString().trimmed();
        if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
            return 1;
        bool ok = false;
        const qint64 number = text.toLongLong(&ok);
        if (ok)
            return number;
        return qint64(text.toDouble());
    }
    // Fractions are cut toward zero, not rounded.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return qint64(value.toDouble());
    return value.toLongLong();
}

double UserDefaults::doubleForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
            return 1;
        return text.toDouble();
    }
    return value.toDouble();
}

bool UserDefaults::boolForKey(const QString &key) const
{
    return variantToBool(objectForKey(key));
}

void UserDefaults::setObject(const QVariant &value, const QString &key)
{
    // Removal does its own locking and reports the change itself, and only if there was a value.
    if (!value.isValid()) {
        removeObjectForKey(key);
        return;
    }
    {
        // The inner scope releases the mutex before the callbacks run, so that worker threads
        // reading settings do not wait for them.
        const QMutexLocker locker(&m_mutex);
        if (m_settings)
            m_settings->setValue(settingsKey(key), value);
        else
            m_memory.insert(key, value);
    }
    // Sent even when the new value equals the old one.
    changed(key);
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    {
        const QMutexLocker locker(&m_mutex);
        if (!m_settings) {
            // Nothing was stored, so no change is reported.
            if (m_memory.remove(key) == 0)
                return;
        } else if (!m_settings->contains(settingsKey(key))) {
            return;
        } else {
            m_settings->remove(settingsKey(key));
        }
    }
    changed(key);
}

bool UserDefaults::synchronize()
{
    const QMutexLocker locker(&m_mutex);
    // In memory there is nothing to write, which counts as success.
    if (!m_settings)
        return true;
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

int UserDefaults::addChangeCallback(const QString &key, ChangeCallback callback)
{
    // Tokens only count up, so one that was removed is not handed out again to a later callback.
    const int token = m_nextToken++;
    m_callbacks.append({token, key, std::move(callback)});
    return token;
}

void UserDefaults::removeChangeCallback(int token)
{
    m_callbacks.removeIf([token](const Callback &c) { return c.token == token; });
}

void UserDefaults::changed(const QString &key)
{
    // A callback may remove callbacks; run those present now that are still registered.
    QList<int> tokens;
    for (const Callback &c : std::as_const(m_callbacks))
        if (c.key.isEmpty() || c.key == key)
            tokens.append(c.token);
    // Only tokens are kept across the calls. The callback is looked up again and copied before it
    // runs, so it may remove itself without destroying the function being executed. Callbacks
    // added meanwhile wait for the next change.
    for (int token : std::as_const(tokens)) {
        ChangeCallback callback;
        for (const Callback &c : std::as_const(m_callbacks))
            if (c.token == token)
                callback = c.callback;
        if (callback)
            callback(key);
    }
    // Other instances run their own callbacks but post nothing.
    if (sharedInstance().get() == this)
        NotificationCenter::defaultCenter().postNotificationName(
            UserDefaultsDidChangeNotification, this, {{QStringLiteral("key"), key}});
}
