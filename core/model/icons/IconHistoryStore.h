#pragma once

#include <QList>
#include <QString>

#include <memory>

class IconProvider;

// Posted with the store as object after the list of recent icons changed.
inline constexpr char IconHistoryStoreChangedNotification[] = "IconHistoryStoreChangedNotification";

// One recently used icon: the source it came from and its name there.
class IconHistoryEntry
{
public:
    IconHistoryEntry(std::shared_ptr<IconProvider> provider, const QString &name);

    // Same source object, and a name the source counts as the same icon.
    bool isEqualToProvider(const IconProvider *provider, const QString &name) const;

    const std::shared_ptr<IconProvider> &provider() const { return m_provider; }
    QString name() const { return m_name; }

private:
    std::shared_ptr<IconProvider> m_provider;
    QString m_name;
};

// The recently used icons, newest first, kept in "icon-history.xml" of the support folder.
// Main thread only.
class IconHistoryStore
{
public:
    static constexpr qsizetype MaximumNumberOfEntries = 36;

    // Created on first use; creation loads the file.
    static IconHistoryStore &instance();
    // Tests only: the next instance() loads the file afresh.
    static void resetInstance();

    IconHistoryStore();
    IconHistoryStore(const IconHistoryStore &) = delete;
    IconHistoryStore &operator=(const IconHistoryStore &) = delete;

    // Brings the icon to the front; nothing happens when it already is there.
    void iconPicked(const std::shared_ptr<IconProvider> &provider, const QString &name);
    void limitNumberOfEntries();
    void changed();

    // Null when the store has no support folder.
    static QString historyFilePath();
    // A missing, damaged or foreign file gives an empty list.
    void loadHistory();
    // Atomic; a failure is ignored.
    void saveHistory() const;

    const QList<std::shared_ptr<IconHistoryEntry>> &items() const { return m_items; }

private:
    QList<std::shared_ptr<IconHistoryEntry>> m_items;
};
