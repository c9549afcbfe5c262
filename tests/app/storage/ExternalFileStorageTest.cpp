/*
 * Exercises a storage whose map lives in a file of the user's own, with real files in a temporary
 * store and the event loop turned by hand. A provider makes the storage with a fresh cache folder
 * for its working copy. The tests load that copy, commit it, look at the user's file before the
 * queued write has run, then process events and look again. Save notices travel from the finished
 * write to the provider and from there back to its storages, while changes made by others end up
 * in a counting delegate. The fixture ties the parts together, so the order of its members
 * matters.
 */
#include "app/storage/ExternalFileStorage.h"

#include "app/storage/ExternalDocument.h"
#include "app/storage/ExternalProvider.h"
#include "core/formats/MindMapProvider.h"
#include "core/formats/OvmxArchiveReader.h"
#include "core/model/slides/MapSlides.h"
#include "core/support/DataUtils.h"

#include "StorageTestSupport.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

namespace {

// Stands in for a folder provider: makes external storages and passes save notices on.
class FolderProvider : public MindMapProvider, public DocumentSavedReceiver
{
public:
    FolderProvider()
        : MindMapProvider(Directory)
    { }

    std::shared_ptr<MindMapStorage> createStorage(const QString &mindMapId) override
    {
        // A fresh folder is asked for with each call, so two storages made for the same file do
        // not share a working copy.
        const QString folder = ExternalProvider::createCacheDirectory();
        if (mindMapId.isNull() || folder.isNull())
            return nullptr;
        return MindMapStorage::create<ExternalFileStorage>(this, mindMapId, folder);
    }

    void documentSaved(const QString &path) override
    {
        // The count goes up per notice and not per storage told, so tests can read it as the
        // number of finished writes.
        ++savedNotices;
        // The list is held by value: its shared pointers keep the storages alive through the loop,
        // even if a notice makes one of them leave the provider.
        const QList<std::shared_ptr<MindMapStorage>> open = storages();
        for (const std::shared_ptr<MindMapStorage> &storage : open) {
            if (auto *external = dynamic_cast<ExternalFileStorage *>(storage.get()))
                external->documentSaved(path);
        }
    }

    int savedNotices = 0;
};

class RecordingDelegate : public MindMapStorageDelegate
{
public:
    void externallyChanged(MindMapStorage *) override { ++changes; }
    int changes = 0;
};

// Sets the file's date a number of nanoseconds after the given one.
bool touchAfter(const QString &path, const FileDate &date, qint64 nanoseconds)
{
    // The shift is made on the full nanosecond count and split into seconds and remainder
    // afterwards, so a step across a whole second carries over correctly.
    const FileDate later(date.nanosecondsSinceReferenceDate() + nanoseconds);
    return setModificationTime(path, later.unixSeconds(), long(later.unixNanoseconds()));
}

class ExternalFileStorageTest : public ::testing::Test
{
protected:
    ExternalFileStorageTest()
        : path(store.userFolder() + QStringLiteral("/Plan.ovmx"))
    {
        // The file starts as plain XML and not as a zip archive. Tests can therefore tell from the
        // format alone whether a commit has reached it.
        EXPECT_TRUE(writeFile(path, plainMapXml(QStringLiteral("First version"))));
    }
    ~ExternalFileStorageTest() override
    {
        // Writes still queued run before the store goes away.
        QCoreApplication::processEvents();
    }

    // Opens whatever path names at the time of the call, so a test that wants another file sets
    // path first. The cast result is used unchecked, so path must not be null.
    std::shared_ptr<ExternalFileStorage> openStorage()
    {
        auto storage = std::dynamic_pointer_cast<ExternalFileStorage>(provider.createStorage(path));
        // The delegate is set before opening, so a change reported during open would be counted
        // too.
        storage->setDelegate(&delegate);
        storage->open();
        return storage;
    }

    // Loads the storage's working copy and commits it back.
    bool commit(ExternalFileStorage *storage)
    {
        MindMap map(storage->imageStore());
        if (!map.readFromData(readFile(storage->mindMapFileUrl()), QString(),
                              ImportFormatNativeXML))
            return false;
        // Map and slides are locals that are gone before the queued write runs. The commit must
        // have taken what it needs from them by the time it returns.
        MapSlides slides(&map);
        return storage->commitMindMap(&map, &slides);
    }

    // Declared first because the initializer of path asks it for the user folder. It is also
    // destroyed last, after the provider and the storages that use its folders.
    TemporaryStore store;
    // Outlives the provider, which drops its storages when it goes.
    RecordingDelegate delegate;
    FolderProvider provider;
    QString path;
};

TEST_F(ExternalFileStorageTest, CommitWritesOnTheNextLoopTurnAndOnlyOthersChangesAreReported)
{
    const std::shared_ptr<ExternalFileStorage> storage = openStorage();
    ASSERT_TRUE(storage->isOpen());
    EXPECT_EQ(storage->title(), u"Plan.ovmx");
    ASSERT_TRUE(storage->timeStamp().has_value());
    EXPECT_EQ(storage->timeStamp(), getDateOfItemAtPath(path));
    const QByteArray before = readFile(path);

    ASSERT_TRUE(commit(storage.get()));
    EXPECT_TRUE(storage->isSaving());
    // A successful commit has only queued the write: the user's file still has its old bytes, and
    // the export data below is still that old content.
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(storage->getMindMapExportData(), before);
    // While its own write is pending the storage reports nothing.
    ASSERT_TRUE(touchAfter(path, *storage->timeStamp(), 5000000));
    storage->detectExternalChanges();
    EXPECT_EQ(delegate.changes, 0);

    // One turn of the loop runs the queued write and delivers its notice, which is what ends the
    // saving state.
    QCoreApplication::processEvents();
    EXPECT_FALSE(storage->isSaving());
    EXPECT_EQ(provider.savedNotices, 1);
    ASSERT_TRUE(isZipFile(path));
    EXPECT_EQ(storage->getMindMapExportData(), readFile(path));
    // The storage has taken over the date its own write gave the file. Without that, the check
    // below would report the write as somebody else's change.
    EXPECT_EQ(storage->timeStamp(), getDateOfItemAtPath(path));
    storage->detectExternalChanges();
    EXPECT_EQ(delegate.changes, 0);

    // Under a millisecond is the same date; a few milliseconds later is a change.
    ASSERT_TRUE(touchAfter(path, *storage->timeStamp(), 900000));
    // The file is now 0.9 ms ahead of the storage's date, which is below the one millisecond that
    // counts as a difference.
    storage->detectExternalChanges();
    EXPECT_EQ(delegate.changes, 0);
    // The step is measured from the date the storage holds and not from the file's current one, so
    // the file is now 3 ms ahead of it.
    ASSERT_TRUE(touchAfter(path, *storage->timeStamp(), 3000000));
    storage->detectExternalChanges();
    EXPECT_EQ(delegate.changes, 1);
    // The editor decides about reloading; the date stays until then.
    storage->detectExternalChanges();
    EXPECT_EQ(delegate.changes, 2);
    // Reopening takes the file's present date as the new base, so the same difference is not
    // reported a third time.
    storage->reopen();
    storage->detectExternalChanges();
    EXPECT_EQ(delegate.changes, 2);

    storage->dispose();
}

TEST_F(ExternalFileStorageTest, CommitsInARowAllWriteAndTheLastOneWins)
{
    const std::shared_ptr<ExternalFileStorage> storage = openStorage();
    ASSERT_TRUE(commit(storage.get()));
    ASSERT_TRUE(commit(storage.get()));
    QCoreApplication::processEvents();
    // Two commits before the loop turns give two writes and two notices; they are not merged into
    // one.
    EXPECT_EQ(provider.savedNotices, 2);
    EXPECT_FALSE(storage->isSaving());
    EXPECT_TRUE(OvmxArchiveReader(path).extractMindMapDocument().contains("First version"));
    storage->dispose();
}

TEST_F(ExternalFileStorageTest, AWriteOutlivesTheStorageThatStartedIt)
{
    std::shared_ptr<ExternalFileStorage> storage = openStorage();
    // The path is noted now because the storage can no longer be asked for it after the reset.
    const QString workingCopy = storage->mindMapFileUrl();
    ASSERT_TRUE(commit(storage.get()));
    storage->dispose();
    storage.reset();
    // The queued write still needs the working copy, so disposing of the storage must leave it on
    // disk. The write clears it away when done, as the last check shows.
    EXPECT_TRUE(QFileInfo::exists(workingCopy));

    QCoreApplication::processEvents();
    EXPECT_TRUE(isZipFile(path));
    EXPECT_FALSE(QFileInfo::exists(workingCopy));
}

TEST_F(ExternalFileStorageTest, AFailedWriteKeepsThePreviousFileAndSaysWhy)
{
    RecordingFeedback feedback;
    const QByteArray before = readFile(path);
    const std::shared_ptr<ExternalFileStorage> storage = openStorage();

    // A full disk: writes beyond a small size limit fail.
    ASSERT_TRUE(commit(storage.get()));
    EXPECT_TRUE(storage->isSaving());
    EXPECT_EQ(readFile(path), before);
    rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write call fails with an error instead, as the test needs.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Just the soft limit is lowered. The hard limit stays, so an ordinary user may raise the soft
    // one again afterwards.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit holds for the whole process, so nothing but the queued write runs under it, and it
    // is lifted before the checks.
    QCoreApplication::processEvents();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(readFile(path), before);
    EXPECT_FALSE(storage->isSaving());
    ASSERT_EQ(feedback.items.size(), 1);
    EXPECT_EQ(feedback.items.first()->title(), u"The map could not be saved");
    EXPECT_EQ(feedback.items.first()->state(), 2u);
    EXPECT_TRUE(feedback.items.first()->message().startsWith(QStringLiteral("Plan.ovmx\n")));
    // The message is the file's name, a line break and a reason. The reason's wording comes from
    // elsewhere, so the test asks just that there is one.
    EXPECT_GT(feedback.items.first()->message().size(), QStringLiteral("Plan.ovmx\n").size());

    // A folder that cannot be written to; the superuser writes anyway.
    if (::geteuid() != 0) {
        const QString folder = QFileInfo(path).path();
        // Without write permission on the folder, no new file can be created in it, although the
        // map can still be read.
        ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // The commit itself still succeeds, since the failure shows up only when the queued write
        // runs.
        ASSERT_TRUE(commit(storage.get()));
        QCoreApplication::processEvents();
        // The permission is given back before the checks, so that the temporary folder can be
        // removed even if one of them fails.
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(readFile(path), before);
        EXPECT_EQ(feedback.items.size(), 2);
    }
    storage->dispose();
}

TEST_F(ExternalFileStorageTest, AnUnreadableFileOpensEmptyAndIsNotWatched)
{
    path = store.userFolder() + QStringLiteral("/missing.ovmx");
    const std::shared_ptr<ExternalFileStorage> storage = openStorage();
    EXPECT_TRUE(storage->isOpen());
    EXPECT_FALSE(storage->timeStamp().has_value());
    EXPECT_TRUE(storage->getMindMapExportData().isNull());
    // The file comes into being after opening, but the storage has no earlier date to compare
    // with, so it reports nothing.
    ASSERT_TRUE(writeFile(path, "changed"));
    storage->detectExternalChanges();
    EXPECT_EQ(delegate.changes, 0);
    storage->dispose();
}

TEST_F(ExternalFileStorageTest, AMoveOfItsFileRenamesTheStorage)
{
    const std::shared_ptr<ExternalFileStorage> storage = openStorage();
    const QString moved = store.userFolder() + QStringLiteral("/Moved.ovmx");
    // A file of the same name in another folder is not this storage's file: the full path has to
    // match. Nothing moves on disk here, the storage is just told.
    storage->fileMovedFromURL(QStringLiteral("/elsewhere/Plan.ovmx"), moved);
    EXPECT_EQ(storage->id(), path);
    storage->fileMovedFromURL(path, moved);
    EXPECT_EQ(storage->id(), moved);
    EXPECT_EQ(storage->title(), u"Moved.ovmx");
    storage->dispose();
}

TEST(ExternalDocumentTest, BytesInAndOut)
{
    ExternalDocument empty;
    Error error;
    EXPECT_TRUE(empty.dataOfType(QLatin1String(NativeDocumentType), &error).isNull());
    EXPECT_EQ(error.domain(), OrvellaErrorDomain);
    // Code 0 belongs to a real error here, so success has to be read from isNull() on the error
    // and not from the code.
    EXPECT_EQ(error.code(), 0);
    EXPECT_EQ(error.localizedDescription(), u"ExternalDocument read-error");
    EXPECT_EQ(error.localizedFailureReason(), u"Data is nil");
    // Null and empty bytes differ: null means there is no data and is refused, while an empty
    // array is accepted as content.
    EXPECT_FALSE(empty.readFromData(QByteArray(), QLatin1String(NativeDocumentType)));
    EXPECT_TRUE(empty.readFromData(QByteArray(""), QLatin1String(NativeDocumentType)));
    EXPECT_TRUE(ExternalDocument::autosavesInPlace());

    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("out.ovmx"));
    EXPECT_TRUE(ExternalDocument::readSourceData(target).isNull());
    EXPECT_TRUE(ExternalDocument::readSourceData(QString()).isNull());

    QList<Error> outcomes;
    // Both documents are temporaries that die with their statement, so a queued save cannot rely
    // on the document still being there.
    ExternalDocument().saveToURL(target, QLatin1String(NativeDocumentType),
                                 [&](const Error &outcome) { outcomes.append(outcome); });
    ExternalDocument(QByteArray("bytes"))
        .saveToURL(target, QLatin1String(NativeDocumentType),
                   [&](const Error &outcome) { outcomes.append(outcome); });
    // Even the save that has no data reports through the event loop, so a caller's handler does
    // not run inside saveToURL.
    EXPECT_TRUE(outcomes.isEmpty());
    QCoreApplication::processEvents();
    ASSERT_EQ(outcomes.size(), 2);
    EXPECT_EQ(outcomes.at(0).localizedFailureReason(), u"Data is nil");
    EXPECT_TRUE(outcomes.at(1).isNull());
    EXPECT_EQ(ExternalDocument::readSourceData(target), "bytes");
}

} // namespace
