/*
 * Turns a title and a list of items into a folder on disk. createCollection finds the root for the
 * type, fills a temporary folder through writeFile and itemFileName, then renames that folder to a
 * fresh UUID name and returns its path. Each failure gives a null string and an error of code 11
 * that names the root. The constructor used decides for good whether the roots come from the user
 * defaults or from the two folders handed in.
 */
#include "platform/system/CalendarStore.h"

#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

namespace {

// Shared by all stores of the process. It is cleared in the failure branch of createCollection, so
// one setting fails one rename.
bool renameFails = false;

QString defaultRoot(CalendarStore::EntityType type)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + (type == CalendarStore::EntityTypeEvent ? QStringLiteral("/Orvella/Calendars")
                                                  : QStringLiteral("/Orvella/Reminders"));
}

// Accepts ASCII letters, digits and "-_.@" only, so a separator can never lead out of the folder.
// The leading dot is refused because it would give a hidden file. At most 200 characters, one byte
// each, leave room for ".ics" within the usual limit of 255 bytes.
bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name.size() > 200 || name.startsWith(QLatin1Char('.')))
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')
            || (u >= u'0' && u <= u'9') || u == u'-' || u == u'_' || u == u'.' || u == u'@';
        if (!allowed)
            return false;
    }
    return true;
}

Error storeError(const QString &path, const QString &reason)
{
    return OrvellaErrorWithDetails(
        11, localizedFormat(QStringLiteral("calendar_store_error_cannot_write"), {path}), reason);
}

bool writeFile(const QString &path, const QByteArray &data, QString *reason)
{
    QFile file(path);
    // An existing name means two items share one: neither may replace the other.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(data) != data.size()
        || !file.flush()) {
        *reason = file.errorString();
        return false;
    }
    // Closing can fail as well, after a flush that went through, so the error is looked at once
    // more.
    file.close();
    if (file.error() != QFileDevice::NoError) {
        *reason = file.errorString();
        return false;
    }
    return true;
}

} // namespace

CalendarStore::CalendarStore()
    : m_fromUserDefaults(true)
{ }

CalendarStore::CalendarStore(const QString &eventsFolder, const QString &remindersFolder)
    : m_eventsFolder(eventsFolder)
    , m_remindersFolder(remindersFolder)
{ }

void CalendarStore::setRenameFailureForTesting(bool fail)
{
    renameFails = fail;
}

QString CalendarStore::rootFolder(EntityType type) const
{
    // Folders handed in get no fallback: an empty one stays empty, and canWrite and
    // createCollection refuse it.
    if (!m_fromUserDefaults)
        return type == EntityTypeEvent ? m_eventsFolder : m_remindersFolder;
    const QString key = QString::fromLatin1(type == EntityTypeEvent ? CalendarsFolderDefaultsKey
                                                                    : RemindersFolderDefaultsKey);
    const QString folder = UserDefaults::standardUserDefaults().stringForKey(key);
    return folder.isEmpty() ? defaultRoot(type) : folder;
}

bool CalendarStore::canWrite(EntityType type) const
{
    const QString root = rootFolder(type);
    // Asking has a side effect: a root that does not exist yet is created here.
    if (root.isEmpty() || !QDir().mkpath(root))
        return false;
    const QFileInfo info(root);
    // On Unix, making an entry in a folder takes the execute permission besides the write
    // permission.
    return info.isDir() && info.isWritable() && info.isExecutable();
}

QString CalendarStore::itemFileName(const QString &uid)
{
    if (isPlainFileName(uid))
        return uid + QStringLiteral(".ics");
    // Always 40 hexadecimal digits, whatever the UID's length or characters, and the same UID
    // gives the same name.
    return QString::fromLatin1(
               QCryptographicHash::hash(uid.toUtf8(), QCryptographicHash::Sha1).toHex())
        + QStringLiteral(".ics");
}

QString CalendarStore::createCollection(EntityType type, const QString &title,
                                        const QList<CalendarStoreItem> &items, Error *error) const
{
    const QString root = rootFolder(type);
    if (root.isEmpty() || !QDir().mkpath(root)) {
        setError(error, storeError(root, localized("calendar_store_error_no_folder")));
        return QString();
    }
    // Staged beside its place, so that the rename stays on one file system; the staged folder
    // goes away with every failure.
    QTemporaryDir staged(QDir(root).filePath(QStringLiteral(".orvella-XXXXXX")));
    if (!staged.isValid()) {
        setError(error, storeError(root, staged.errorString()));
        return QString();
    }
    QString reason;
    // Cannot clash with an item, since every item's name ends in ".ics".
    if (!writeFile(staged.filePath(QStringLiteral("displayname")), title.toUtf8(), &reason)) {
        setError(error, storeError(root, reason));
        return QString();
    }
    for (const CalendarStoreItem &item : items) {
        if (!writeFile(staged.filePath(itemFileName(item.uid)), item.data, &reason)) {
            setError(error, storeError(root, reason));
            return QString();
        }
    }
    // The name does not depend on the title, so collections of equal title live side by side and a
    // title may hold any character.
    const QString target = QDir(root).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    // With the flag set, the rename is not even tried, and the staged folder is still there to be
    // removed.
    if (renameFails || !QDir().rename(staged.path(), target)) {
        renameFails = false;
        setError(error, storeError(root, localized("calendar_store_error_no_folder")));
        return QString();
    }
    // The folder now belongs to its final place, so the temporary object must no longer clean up.
    staged.setAutoRemove(false);
    return target;
}
