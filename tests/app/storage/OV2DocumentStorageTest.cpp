/*
 * Exercises OV2Provider and the storages it creates, using temporary folders supplied by
 * TemporaryStore. The fixture registers the provider, and tests obtain a storage through it, with
 * or without a path, then check what opening, committing, closing and disposing do to the storage,
 * its cache folder and the provider's list. The round trip writes the committed bytes to disk
 * itself before scanning the file again. Further tests cover file names that are already taken,
 * copying media next to a map, and the provider's fixed answers.
 */
#include "app/storage/OV2DocumentStorage.h"

#include "app/storage/OV2Provider.h"
#include "core/formats/OvmxArchiveReader.h"
#include "core/formats/OvmxDataCache.h"
#include "core/model/slides/MapSlide.h"
#include "core/model/slides/MapSlides.h"
#include "core/support/DataUtils.h"

#include "StorageTestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Stands in for a document whose file can move: path is public, so a test changes it between calls
// and sees whether the storage asks fileURL() again or keeps an old answer.
class FakeDocument : public StorageDocument
{
public:
    QString fileURL() const override { return path; }
    QString path;
};

class OV2DocumentStorageTest : public ::testing::Test
{
protected:
    OV2DocumentStorageTest()
    {
        // Registration comes first because instance() is read straight after it, and the tests
        // work through that pointer. The members are built before this body runs, so the store
        // already exists when the provider is created.
        MindMapProviders::instance().registerProvider(OV2Provider::createDefault());
        provider = OV2Provider::instance();
    }

    // The cast yields null if the provider hands back some other kind of storage, which is why the
    // first test asserts on the result before using it.
    std::shared_ptr<OV2DocumentStorage> createStorage(const QString &path)
    {
        return std::dynamic_pointer_cast<OV2DocumentStorage>(provider->createStorage(path));
    }

    TemporaryStore store;
    OV2Provider *provider = nullptr;
};

TEST_F(OV2DocumentStorageTest, PlainXmlFileOpensAndSavesAsAContainer)
{
    ASSERT_NE(provider, nullptr);
    const QString path = store.userFolder() + QStringLiteral("/Plan.ovmx");
    ASSERT_TRUE(writeFile(path, plainMapXml(QStringLiteral("Plain theme"))));
    // Scan data is asked for while the file is bare XML and again below once it is a container;
    // the theme text has to be found both times.
    EXPECT_TRUE(provider->getMindMapXmlScanData(path).contains("Plain theme"));

    const std::shared_ptr<OV2DocumentStorage> storage = createStorage(path);
    ASSERT_NE(storage, nullptr);
    EXPECT_TRUE(provider->storages().contains(storage));
    ASSERT_TRUE(storage->open(readFile(path)));
    EXPECT_TRUE(storage->isOpen());

    MindMap map(storage->imageStore());
    // The map is loaded from the file the storage names after open(), so that file must hold
    // readable native XML although the input was no container.
    ASSERT_TRUE(
        map.readFromData(readFile(storage->mindMapFileUrl()), QString(), ImportFormatNativeXML));
    MapSlides slides(&map);
    const QByteArray container = storage->commitMindMapSlides(&map, &slides);
    ASSERT_TRUE(hasPKZIPSignature(container));
    const std::unique_ptr<OvmxArchiveReader> reader = OvmxArchiveReader::createWithData(container);
    EXPECT_TRUE(reader->files().contains(QStringLiteral("document/mindmap.xml")));
    // slides is still empty, so the container must have no entry for it; the second commit, after
    // slides.add(), must have one.
    EXPECT_FALSE(reader->files().contains(QStringLiteral("document/slides.xml")));
    EXPECT_EQ(storage->getMindMapExportData(), container);

    ASSERT_TRUE(writeFileAtomically(path, container));
    EXPECT_TRUE(isZipFile(path));
    EXPECT_TRUE(provider->getMindMapXmlScanData(path).contains("Plain theme"));

    // A map with slides keeps them in the container.
    slides.add();
    const QByteArray withSlides = storage->commitMindMapSlides(&map, &slides);
    EXPECT_TRUE(OvmxArchiveReader::createWithData(withSlides)
                    ->files()
                    .contains(QStringLiteral("document/slides.xml")));

    storage->close();
    storage->dispose();
}

TEST_F(OV2DocumentStorageTest, OpenWithoutUsableBytesLeavesTheStorageClosed)
{
    const std::shared_ptr<OV2DocumentStorage> storage = createStorage(QString());
    // In Qt a null array and an empty one differ: QByteArray("") is empty but not null. Both are
    // tried, since a check for null alone would let the second through.
    EXPECT_FALSE(storage->open(QByteArray()));
    EXPECT_FALSE(storage->open(QByteArray("")));
    EXPECT_FALSE(storage->isOpen());
    // Both pointers are null here, so the closed state has to be noticed before either is used.
    EXPECT_TRUE(storage->commitMindMapSlides(nullptr, nullptr).isNull());
    EXPECT_TRUE(
        provider->getMindMapXmlScanData(store.userFolder() + QStringLiteral("/none")).isNull());
    storage->dispose();
}

TEST_F(OV2DocumentStorageTest, IdFollowsTheDocumentsFile)
{
    const std::shared_ptr<OV2DocumentStorage> storage = createStorage(QString());
    EXPECT_TRUE(storage->id().isNull());
    EXPECT_TRUE(storage->title().isNull());

    FakeDocument document;
    storage->setDocument(&document);
    // A document without a file gives the same answer as no document at all, because its path is
    // still a null string.
    EXPECT_TRUE(storage->id().isNull());
    document.path = QStringLiteral("/maps/Plan.ovmx");
    EXPECT_EQ(storage->id(), document.path);
    EXPECT_EQ(storage->title(), u"Plan.ovmx");

    // Moved and renamed by another program: nothing tells the storage.
    document.path = QStringLiteral("/archive/Plan 2025.ovmx");
    EXPECT_EQ(storage->title(), u"Plan 2025.ovmx");
    // The link is resolved against the folder of the document's present path: from /archive/Plan
    // 2025.ovmx, ./Notes.ovmx gives /archive/Notes.ovmx, where the earlier path would have given
    // /maps/Notes.ovmx.
    EXPECT_EQ(storage->expandCloudLink(QStringLiteral("./Notes.ovmx")), u"/archive/Notes.ovmx");
    EXPECT_TRUE(storage->isEqual(provider, QStringLiteral("/archive/Plan 2025.ovmx")));

    // document is declared after storage and therefore destroyed before it; detaching it here
    // keeps the storage from holding a pointer to a dead object.
    storage->setDocument(nullptr);
    EXPECT_TRUE(storage->id().isNull());
    storage->dispose();
}

TEST_F(OV2DocumentStorageTest, EachStorageHasItsOwnWorkingCopyUntilReleased)
{
    // Not const, unlike the other two, because the test has to drop this reference before it looks
    // for the folder.
    std::shared_ptr<OV2DocumentStorage> first = createStorage(QStringLiteral("/a.ovmx"));
    const std::shared_ptr<OV2DocumentStorage> second = createStorage(QStringLiteral("/b.ovmx"));
    const QString firstFolder = first->dataCache()->cacheDirectory();
    const QString secondFolder = second->dataCache()->cacheDirectory();
    // The numbers follow the order of creation, starting at 0, so another storage created earlier
    // in this test would shift both names.
    EXPECT_EQ(firstFolder, store.cacheRoot() + QStringLiteral("/ovmx_0"));
    EXPECT_EQ(secondFolder, store.cacheRoot() + QStringLiteral("/ovmx_1"));

    first->close();
    first->dispose();
    EXPECT_FALSE(provider->storages().contains(first));
    first.reset();
    EXPECT_FALSE(QFileInfo::exists(firstFolder));
    EXPECT_TRUE(QFileInfo(secondFolder).isDir());
    // The freed number is taken again.
    const std::shared_ptr<OV2DocumentStorage> third = createStorage(QString());
    EXPECT_EQ(third->dataCache()->cacheDirectory(), firstFolder);
    second->dispose();
    third->dispose();
}

TEST_F(OV2DocumentStorageTest, UniqueFilePathsPutABlankBeforeTheCounter)
{
    const QString folder = store.userFolder();
    for (const char *name : {"Photo.jpg", "Photo (1).jpg", "README", ".config"})
        ASSERT_TRUE(writeFile(folder + QLatin1Char('/') + QLatin1String(name), "x"));
    // Each pair is a wanted name and the name expected back. Photo.jpg and Photo (1).jpg both
    // exist, so the counter moves on to 2. The leading dot of .config does not start an extension;
    // otherwise the counter would land in front of it.
    const std::pair<const char *, const char *> cases[] = {
        {"Free.jpg", "Free.jpg"},
        {"Photo.jpg", "Photo (2).jpg"},
        {"README", "README (1)"},
        {".config", ".config (1)"},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(OV2Provider::uniqueFilePath(folder + QLatin1Char('/') + QLatin1String(name)),
                  folder + QLatin1Char('/') + QLatin1String(expected))
            << name;
}

TEST_F(OV2DocumentStorageTest, MediaIsCopiedBesideTheMapUnderAFreeName)
{
    RecordingFeedback feedback;
    const QString folder = store.userFolder();
    const QString source = store.root() + QStringLiteral("/Scratch/memo.m4a");
    ASSERT_TRUE(writeFile(source, "sound"));
    const std::shared_ptr<OV2DocumentStorage> storage
        = createStorage(folder + QStringLiteral("/Plan.ovmx"));

    const QString first
        = provider->uploadMediaFromPath(source, QStringLiteral("memo.m4a"), storage.get());
    EXPECT_EQ(first, folder + QStringLiteral("/memo.m4a"));
    EXPECT_EQ(readFile(first), "sound");
    // The first call has just created memo.m4a, so the same request now has to end up at memo
    // (1).m4a instead of overwriting it.
    EXPECT_EQ(provider->uploadMediaFromPath(source, QStringLiteral("memo.m4a"), storage.get()),
              folder + QStringLiteral("/memo (1).m4a"));

    // Names that would leave the map's folder are refused.
    for (const char *name : {"../memo.m4a", "sub/memo.m4a", "..", ""})
        EXPECT_TRUE(provider->uploadMediaFromPath(source, QString::fromLatin1(name), storage.get())
                        .isNull())
            << name;
    EXPECT_TRUE(provider->uploadMediaFromPath(source, QStringLiteral("x.m4a"), nullptr).isNull());
    // Refused names and a missing storage return null quietly. This check must precede the next
    // call, which does add an item.
    EXPECT_TRUE(feedback.items.isEmpty());

    // Name and storage are both acceptable this time and only the source is absent, so the failure
    // comes from the copy and is reported through feedback.
    EXPECT_TRUE(provider
                    ->uploadMediaFromPath(folder + QStringLiteral("/missing.m4a"),
                                          QStringLiteral("missing.m4a"), storage.get())
                    .isNull());
    ASSERT_EQ(feedback.items.size(), 1);
    EXPECT_EQ(feedback.items.first()->state(), 2u);
    EXPECT_FALSE(feedback.items.first()->message().isEmpty());
    storage->dispose();
}

TEST_F(OV2DocumentStorageTest, ProviderAnswersForTheFilesOfThisWindowStyle)
{
    EXPECT_EQ(provider->id(), u"Files");
    EXPECT_EQ(provider->type(), MindMapProvider::Files);
    EXPECT_EQ(provider->capabilities(), 12u);
    EXPECT_EQ(provider->title(), u"Files");
    EXPECT_TRUE(provider->enabled());
    // A null id is as valid as arbitrary text, so isValidMapId() says nothing about whether a file
    // exists.
    EXPECT_TRUE(provider->isValidMapId(QString()));
    EXPECT_TRUE(provider->isValidMapId(QStringLiteral("anything")));
    EXPECT_EQ(provider->iconImage().size(), QSize(16, 16));
    EXPECT_EQ(provider->largeIcon().size(), QSize(128, 128));
}

} // namespace
