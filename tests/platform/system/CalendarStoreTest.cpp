/*
 * Exercises a store that writes each calendar collection as a folder on disk, against temporary
 * roots. The tests create collections, then list and read the folders directly, so they check the
 * files themselves and not only what the store reports. Failures are provoked by a name clash, a
 * forced rename error, a missing root and a write-protected one, and after each of those in the
 * events root it must be empty. The last test goes through the shared user defaults, from which a
 * store built without arguments takes its roots.
 */
#include "platform/system/CalendarStore.h"

#include "platform/foundation/UserDefaults.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that can't be opened reads as empty, so a missing file fails the comparisons with
    // real content below.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList everything(const QString &folder)
{
    // Hidden entries are listed too, so a leftover dot file or half-written folder would be
    // counted.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Takes write access to the folder for its lifetime: by its permissions, or, for the superuser
// whom permissions do not bind, by the immutable flag.
struct ReadOnlyFolder
{
    explicit ReadOnlyFolder(const QString &path)
        : path(path)
    {
        if (geteuid() != 0) {
            // Read and execute stay with the owner, so the folder can still be listed while
            // nothing can be created in it.
            active = QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            return;
        }
        // execute returns the exit code, or a negative value when the program can't be started or
        // crashes, so every failure leaves active false.
        active = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    }
    // Write access has to return before the temporary directory around the folder is deleted.
    // Declared after that directory, the guard is destroyed first.
    ~ReadOnlyFolder()
    {
        if (!active)
            return;
        if (geteuid() != 0)
            QFile::setPermissions(
                path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        else
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    }

    QString path;
    // True only once the protection has taken hold; tests check it before relying on the folder,
    // and the destructor undoes nothing otherwise.
    bool active = false;
};

} // namespace

TEST(CalendarStoreTest, ACollectionIsOneFolderWithItsTitleAndOneFilePerItem)
{
    QTemporaryDir root;
    const QString events = root.filePath(QStringLiteral("cal"));
    const CalendarStore store(events, root.filePath(QStringLiteral("tasks")));
    EXPECT_TRUE(store.canWrite(CalendarStore::EntityTypeEvent));
    Error error;
    const QString folder = store.createCollection(
        CalendarStore::EntityTypeEvent, QStringLiteral("Trip “2027”"),
        {{QStringLiteral("abc-1"), "one"}, {QStringLiteral("a/b"), "two"}}, &error);
    ASSERT_FALSE(folder.isEmpty()) << qPrintable(error.localizedDescription());
    EXPECT_EQ(QFileInfo(folder).absolutePath(), events);
    // The finished folder is the only entry, so nothing used while building it stays beside it.
    EXPECT_EQ(everything(events), QStringList {QFileInfo(folder).fileName()});
    EXPECT_EQ(QString::fromUtf8(readAll(folder + QStringLiteral("/displayname"))),
              QStringLiteral("Trip “2027”"));
    EXPECT_EQ(readAll(folder + QStringLiteral("/abc-1.ics")), "one");
    // The slash in this uid can't be part of a file name, so the name is asked of itemFileName.
    EXPECT_EQ(
        readAll(folder + QLatin1Char('/') + CalendarStore::itemFileName(QStringLiteral("a/b"))),
        "two");
    // Two items and displayname make three entries.
    EXPECT_EQ(everything(folder).size(), 3);

    // A second export makes a second collection beside the first.
    EXPECT_FALSE(store.createCollection(CalendarStore::EntityTypeEvent, QStringLiteral("Trip"), {})
                     .isEmpty());
    EXPECT_EQ(everything(events).size(), 2);
}

TEST(CalendarStoreTest, ItemFilesTakeTheUidOnlyWhenItIsAPlainName)
{
    struct Case
    {
        QString uid;
        bool plain;
    };
    // The refused uids cover a path separator, the parent folder, a leading dot, a backslash with
    // a comma, an empty string, 201 characters and letters outside ASCII.
    for (const Case &c :
         {Case {QStringLiteral("Zx9_-.@q"), true}, Case {QStringLiteral("a/b"), false},
          Case {QStringLiteral(".."), false}, Case {QStringLiteral(".hidden"), false},
          Case {QStringLiteral("a\\,b"), false}, Case {QString(), false},
          Case {QString(201, QLatin1Char('x')), false}, Case {QStringLiteral("ünï"), false}}) {
        const QString name = CalendarStore::itemFileName(c.uid);
        EXPECT_TRUE(name.endsWith(QStringLiteral(".ics")));
        if (c.plain) {
            EXPECT_EQ(name, c.uid + QStringLiteral(".ics"));
        } else {
            // The SHA-1 of the UTF-8 bytes in hex gives 40 plain characters whatever the uid
            // holds, and the same uid gives the same name each time.
            EXPECT_EQ(
                name,
                QString::fromLatin1(
                    QCryptographicHash::hash(c.uid.toUtf8(), QCryptographicHash::Sha1).toHex())
                    + QStringLiteral(".ics"));
        }
    }
}

TEST(CalendarStoreTest, AFailedCollectionLeavesNothingBehind)
{
    QTemporaryDir root;
    const QString events = root.filePath(QStringLiteral("cal"));
    const CalendarStore store(events, QString());

    // Two items under one name: the second may not replace the first.
    Error error;
    EXPECT_TRUE(store
                    .createCollection(
                        CalendarStore::EntityTypeEvent, QStringLiteral("Twice"),
                        {{QStringLiteral("same"), "1"}, {QStringLiteral("same"), "2"}}, &error)
                    .isNull());
    EXPECT_FALSE(error.localizedDescription().isEmpty());
    // The first item was acceptable by itself, yet it must not survive the failure of the second.
    EXPECT_TRUE(everything(events).isEmpty());

    // The rename into place fails.
    CalendarStore::setRenameFailureForTesting(true);
    EXPECT_TRUE(store
                    .createCollection(CalendarStore::EntityTypeEvent, QStringLiteral("Moved"),
                                      {{QStringLiteral("x"), "1"}})
                    .isNull());
    EXPECT_TRUE(everything(events).isEmpty());

    // No root at all for reminders.
    EXPECT_FALSE(store.canWrite(CalendarStore::EntityTypeReminder));
    EXPECT_TRUE(store.createCollection(CalendarStore::EntityTypeReminder, QStringLiteral("R"), {})
                    .isNull());

    // A read-only root.
    ReadOnlyFolder readOnly(events);
    // Skipping here leaves the checks above in force, as they have already run.
    if (!readOnly.active)
        GTEST_SKIP() << "the folder cannot be made read-only here";
    EXPECT_FALSE(store.canWrite(CalendarStore::EntityTypeEvent));
    EXPECT_TRUE(store
                    .createCollection(CalendarStore::EntityTypeEvent, QStringLiteral("RO"),
                                      {{QStringLiteral("x"), "1"}}, &error)
                    .isNull());
    EXPECT_FALSE(error.localizedDescription().isEmpty());
    EXPECT_TRUE(everything(events).isEmpty());
}

TEST(CalendarStoreTest, RootsComeFromTheUserDefaults)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setString(QStringLiteral("/tmp/x-cal"),
                       QString::fromLatin1(CalendarsFolderDefaultsKey));
    // With no value stored for reminders, the store has to fall back to its built-in folder.
    defaults.removeObjectForKey(QString::fromLatin1(RemindersFolderDefaultsKey));
    // Built only after the defaults are set, since this constructor is given no roots.
    const CalendarStore store;
    EXPECT_EQ(store.rootFolder(CalendarStore::EntityTypeEvent), QStringLiteral("/tmp/x-cal"));
    // Only the end of the path is compared, because what precedes it depends on the machine and
    // user.
    EXPECT_TRUE(store.rootFolder(CalendarStore::EntityTypeReminder)
                    .endsWith(QStringLiteral("/Orvella/Reminders")));
    // The defaults are shared by the whole process, so the key is removed to keep later tests from
    // seeing this folder.
    defaults.removeObjectForKey(QString::fromLatin1(CalendarsFolderDefaultsKey));
}
