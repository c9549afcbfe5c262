/*
 * Follows storages through their life with a provider: registration on creation, opening, notices
 * to a delegate, renaming, and disposal either directly or by the provider's end. Fake providers
 * count the calls they get, while fake storages and the delegate write text logs, so the order of
 * events can be compared as a list. Other tests cover links relative to a map, the registry of
 * providers, and a voice memo that is opened through a storage's provider.
 */
#include "core/formats/MindMapStorage.h"
#include "core/formats/MindMapProvider.h"
#include "core/formats/MindMapProviders.h"
#include "core/model/AudioManager.h"

#include "core/model/ServiceFakes.h"

#include <gtest/gtest.h>

namespace {

class FakeProvider : public MindMapProvider
{
public:
    // The defaults give a "Files" provider whose paths differ by case; the link test passes false
    // to get one that ignores case.
    explicit FakeProvider(qint32 type = Files, bool caseSensitiveLinks = true)
        : MindMapProvider(type)
        , m_caseSensitiveLinks(caseSensitiveLinks)
    { }
    bool hasCaseSensitivePathLinks() const override { return m_caseSensitiveLinks; }
    void storagesChanged() override { ++changes; }
    void validateOpenStorages() override { ++validations; }
    void openCloudLink(const QString &link) override { openedLinks.append(link); }

    // Goes to 1 when a storage is created and to 2 when it is disposed of.
    int changes = 0;
    int validations = 0;
    QStringList openedLinks;

private:
    bool m_caseSensitiveLinks;
};

// Writes its closing and its destruction into a log it does not own. The log has to outlive the
// storage, so the tests declare it before the provider and the storages.
class FakeStorage : public MindMapStorage
{
public:
    FakeStorage(MindMapProvider *provider, const QString &id, QStringList *log)
        : MindMapStorage(provider, id)
        , m_log(log)
    { }
    // The base class part still exists while this body runs, so id() can be called.
    ~FakeStorage() override { m_log->append(QStringLiteral("gone ") + id()); }
    void close() override
    {
        // Logged before the base class closes, so the entry shows that close() was reached through
        // the virtual call in dispose().
        m_log->append(QStringLiteral("close ") + id());
        MindMapStorage::close();
    }

private:
    QStringList *m_log;
};

// Notes the storage's id at the time of the call as text, so the log stays readable after the
// storage is gone. It does nothing else with the storage, not even when asked to drop it.
class RecordingDelegate : public MindMapStorageDelegate
{
public:
    void externallyChanged(MindMapStorage *storage) override
    {
        log.append(QStringLiteral("changed ") + storage->id());
    }
    void dropStorage(MindMapStorage *storage) override
    {
        log.append(QStringLiteral("drop ") + storage->id());
    }
    QStringList log;
};

} // namespace

TEST(MindMapStorageTest, StoragesRegisterWithTheirProviderAndDisposeCleanly)
{
    QStringList log;
    FakeProvider provider;
    std::weak_ptr<FakeStorage> weak;
    {
        auto storage
            = MindMapStorage::create<FakeStorage>(&provider, QStringLiteral("/a/map"), &log);
        // Watches the storage without owning it, to show after the block that no owner is left.
        weak = storage;
        EXPECT_EQ(provider.storages().size(), 1);
        EXPECT_EQ(provider.changes, 1);
        EXPECT_EQ(storage->providerId(), u"Files");

        // Declared after the storage and therefore destroyed before it, which is why dispose() has
        // to clear the storage's delegate pointer.
        RecordingDelegate delegate;
        storage->setDelegate(&delegate);
        storage->externallyChanged();
        storage->open();
        storage->dispose();
        EXPECT_EQ(delegate.log, QStringList({u"changed /a/map"_qs, u"drop /a/map"_qs}));
        EXPECT_EQ(storage->delegate(), nullptr);
        EXPECT_FALSE(storage->isOpen());
        EXPECT_EQ(storage->provider(), nullptr);
        // Without a provider the id is empty, so asking a disposed storage for it is allowed.
        EXPECT_EQ(storage->providerId(), u"");
        EXPECT_TRUE(provider.storages().isEmpty());
        EXPECT_EQ(provider.changes, 2);
    }
    EXPECT_TRUE(weak.expired());

    // Without delegate and provider, dispose only closes.
    auto orphan = MindMapStorage::create<FakeStorage>(nullptr, QStringLiteral("orphan"), &log);
    orphan->open();
    // Removes the entries of the first storage, so that only the orphan's disposal is compared.
    // The orphan is still alive at that comparison, hence no "gone" entry.
    log.clear();
    orphan->dispose();
    EXPECT_EQ(log, QStringList({u"close orphan"_qs}));
}

TEST(MindMapStorageTest, ReleasingAProviderDisposesItsStoragesLastFirst)
{
    QStringList log;
    {
        FakeProvider provider;
        // The returned pointer is gone at the end of the statement, yet no storage is destroyed
        // here: the provider keeps them alive until the block ends.
        for (const char *id : {"one", "two", "three"})
            MindMapStorage::create<FakeStorage>(&provider, QString::fromLatin1(id), &log)->open();
    }
    // The order is the reverse of creation, and one storage is closed and destroyed before the
    // next one is touched.
    EXPECT_EQ(log,
              QStringList({u"close three"_qs, u"gone three"_qs, u"close two"_qs, u"gone two"_qs,
                           u"close one"_qs, u"gone one"_qs}));
}

TEST(MindMapStorageTest, EqualityAndRenaming)
{
    QStringList log;
    FakeProvider provider;
    FakeProvider other;
    auto storage = MindMapStorage::create<FakeStorage>(&provider, QStringLiteral("/a/map"), &log);
    EXPECT_TRUE(storage->isEqual(&provider, QStringLiteral("/a/map")));
    EXPECT_FALSE(storage->isEqual(&other, QStringLiteral("/a/map")));
    EXPECT_FALSE(storage->isEqual(&provider, QString()));
    auto unnamed = MindMapStorage::create<FakeStorage>(&provider, QString(), &log);
    // An empty id equals nothing, not even the same empty id with the same provider, so two
    // unsaved maps are not taken for one.
    EXPECT_FALSE(unnamed->isEqual(&provider, QString()));

    RecordingEditorInterface editor(QStringLiteral("editor"));
    FixedDocumentList list;
    list.documents = {&editor};
    // Declared after the editor and the list, so it is destroyed before the objects it refers to.
    ScopedServiceRegistration<EditorDocumentList> registration(&list);
    // Neither a change to the same id nor a first id for an unnamed storage is a renaming, so the
    // editors hear nothing of these two calls.
    storage->changeId(QStringLiteral("/a/map"));
    unnamed->changeId(QStringLiteral("/a/new"));
    EXPECT_TRUE(editor.log.isEmpty());
    EXPECT_EQ(unnamed->id(), u"/a/new");
    storage->changeId(QStringLiteral("/a/renamed"));
    EXPECT_EQ(storage->id(), u"/a/renamed");
    EXPECT_EQ(editor.log, QStringList({u"renamed /a/map /a/renamed"_qs}));
}

TEST(MindMapStorageTest, DocumentLinksExpandAndBecomeRelative)
{
    const QString map = QStringLiteral("/a/b/map");
    const struct
    {
        const char *link;
        const char *path;
    } expansions[] = {
        {"", ""},         {".", "/a/b/map"}, {"./sub/x", "/a/b/sub/x"},
        {"../x", "/a/x"}, {"x", "/x"},       {"/y/z", "/y/z"},
    };
    for (const auto &expansion : expansions) {
        EXPECT_EQ(
            MindMapStorage::expandCloudLinkRelativeTo(QString::fromLatin1(expansion.link), map),
            QString::fromLatin1(expansion.path))
            << expansion.link;
    }

    QStringList log;
    FakeProvider sensitive;
    FakeProvider insensitive(MindMapProvider::Files, false);
    auto storage = MindMapStorage::create<FakeStorage>(&sensitive, map, &log);
    auto folded = MindMapStorage::create<FakeStorage>(&insensitive, map, &log);
    EXPECT_EQ(storage->makeCloudLinkRelative(map), u".");
    EXPECT_EQ(storage->makeCloudLinkRelative(QStringLiteral("/a/b/other")), u"./other");
    // When case counts, "/A" and "/a" have nothing in common, so the path climbs two levels from
    // "/a/b". The provider that ignores case sees the map itself in the same link.
    EXPECT_EQ(storage->makeCloudLinkRelative(QStringLiteral("/A/B/MAP")), u"../../A/B/MAP");
    EXPECT_EQ(folded->makeCloudLinkRelative(QStringLiteral("/A/B/MAP")), u".");
    EXPECT_EQ(storage->expandCloudLink(storage->makeCloudLinkRelative(QStringLiteral("/a/x"))),
              u"/a/x");
    EXPECT_EQ(MindMapStorage::makeCloudLinkRelativeToCloudDirectory(QStringLiteral("/a/b/c"),
                                                                    QString(), &sensitive),
              u"/a/b/c");
    // The given path is the directory itself, so its last part counts; with a map's path the last
    // part is the file and is left out.
    EXPECT_EQ(MindMapStorage::makeCloudLinkRelativeToCloudDirectory(
                  QStringLiteral("/a/b/c"), QStringLiteral("/a"), &sensitive),
              u"./b/c");
}

TEST(MindMapProvidersTest, RegistryFindsTheFirstMatch)
{
    // The registry is shared by the whole process, so the test starts from an empty one and resets
    // it again at the end.
    MindMapProviders::resetInstance();
    MindMapProviders &registry = MindMapProviders::instance();
    auto files = std::make_shared<FakeProvider>();
    auto moreFiles = std::make_shared<FakeProvider>();
    auto folder = std::make_shared<FakeProvider>(MindMapProvider::Directory);
    registry.registerProvider(files);
    registry.registerProvider(files);
    registry.registerProvider(nullptr);
    registry.registerProvider(moreFiles);
    registry.registerProvider(folder);
    // Five calls leave three providers: the second registration of the same provider and the null
    // pointer are ignored.
    EXPECT_EQ(registry.providers().size(), 3);
    EXPECT_EQ(registry.getProviderById(QStringLiteral("Files")), files.get());
    EXPECT_EQ(registry.getProviderById(QStringLiteral("Directory")), folder.get());
    EXPECT_EQ(registry.getProviderById(QString()), nullptr);
    EXPECT_EQ(registry.getProviderByType(MindMapProvider::Directory), folder.get());
    registry.validateOpenStorages();
    EXPECT_EQ(files->validations + moreFiles->validations + folder->validations, 3);
    registry.unregisterProvider(files.get());
    // With the first "Files" provider gone, the next one registered with that id takes its place.
    EXPECT_EQ(registry.getProviderById(QStringLiteral("Files")), moreFiles.get());
    MindMapProviders::resetInstance();
}

// A voice memo kept in the map's storage plays through the storage's provider, with the link
// expanded against the map.
TEST(MindMapStorageTest, CloudVoiceMemoOpensThroughTheStoragesProvider)
{
    QStringList log;
    FakeProvider provider;
    auto storage = MindMapStorage::create<FakeStorage>(&provider, QStringLiteral("/a/map"), &log);

    AudioManager::instance().playbackVoiceMemoLink(QStringLiteral("cloud://memo.m4a"),
                                                   storage.get());

    EXPECT_EQ(provider.openedLinks,
              QStringList {storage->expandCloudLink(QStringLiteral("memo.m4a"))});
    storage->dispose();
}
