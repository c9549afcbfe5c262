/*
 * Takes a copied library of an older version through loading and conversion. A store reads the
 * folder index, the digest cache and the maps, and brings older map forms up to date in place; a
 * publisher then writes the maps as archives into a chosen folder and turns links between them
 * into relative ones. The tests damage, link or re-date files before building the store, because
 * loading happens in its constructor. The picture store, the defaults, the write limit and the
 * application paths are shared by the whole process, so the tests put them back. The last test
 * covers the one-time offer at launch.
 */
#include "app/storage/SafeFileWriter.h"
#include "app/storage/StorageTestSupport.h"
#include "app/storage/library/LocalStorePublisher.h"
#include "app/storage/library/MindMapInfoItem.h"
#include "app/storage/library/MindMapStore.h"
#include "app/storage/library/OV2V1Converter.h"
#include "core/formats/OvmxArchiveReader.h"
#include "core/formats/OvmxDataExtractor.h"
#include "core/model/elements/DiagramLink.h"
#include "core/styles/StyleTestSupport.h"
#include "core/support/DataUtils.h"
#include "platform/foundation/UserDefaults.h"

#include "TestSupport.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Copies the fixture library (the "Mind Maps" folder of an earlier version) into a folder of its
// own, with the local picture store pointed at its "Images".
class LegacyLibrary
{
public:
    // The files are copied before the picture store is pointed at them. That store is shared by
    // the process, so one library should be in use at a time; the destructor resets it before the
    // temporary folder goes.
    LegacyLibrary()
    {
        copyFolder(fixturePath(QStringLiteral("legacy/Mind Maps")), folder());
        QDir().mkpath(caches());
        CustomImageStore::initLocalImageStore(folder() + QStringLiteral("/Images"));
    }
    ~LegacyLibrary() { CustomImageStore::resetSharedImageStores(); }

    // The library is a sub-folder of the temporary folder and not the folder itself. That leaves
    // room beside it for the caches and for files that count as outside the library.
    QString folder() const { return m_root.filePath(QStringLiteral("Mind Maps")); }
    QString caches() const { return m_root.filePath(QStringLiteral("Caches")); }
    QString file(const QString &name) const { return folder() + QLatin1Char('/') + name; }
    QString parent() const { return m_root.path(); }

    static void copyFolder(const QString &from, const QString &to)
    {
        QDir().mkpath(to);
        // Directories are listed along with files so that empty folders are copied too.
        QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            // The rest of the path keeps its leading slash: a source of from + "/Images/x.png"
            // gives to + "/Images/x.png".
            const QString target = to + source.mid(from.size());
            if (it.fileInfo().isDir())
                QDir().mkpath(target);
            else
                QFile::copy(source, target);
        }
    }

private:
    QTemporaryDir m_root;
};

QStringList childTitles(const MindMapStoreFolder *folder, bool ordered)
{
    QStringList titles;
    // The plain list keeps the order the folder holds, while the ordered one follows the store's
    // sorting mode.
    for (const auto &child : ordered ? folder->orderedChildren() : folder->children())
        titles.append(child->singleLineTitle());
    return titles;
}

// Every file below the folder, relative to it.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    // Directories are not listed, so an empty folder leaves no trace in the result and needs a
    // check of its own. The Hidden and System flags bring in dot files and broken links, which
    // would otherwise go unnoticed.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next().mid(folder.size() + 1));
    // The iterator promises no order, so the list is sorted to be comparable.
    files.sort();
    return files;
}

// Lists compared as one line, readable in a failure.
std::string joined(const QStringList &list)
{
    return list.join(QLatin1Char('|')).toStdString();
}

class LegacyLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The sorting mode lives in the process-wide defaults. It is cleared before and after each
        // test, so that one test's choice does not change another's order.
        UserDefaults::standardUserDefaults().removeObjectForKey(
            QString::fromLatin1(MindMapStore::SortingModeKey));
    }
    void TearDown() override
    {
        // Takes the write limit off even when a test stopped before doing so itself.
        SafeFileWriter::setWriteLimitForTesting(-1);
        UserDefaults::standardUserDefaults().removeObjectForKey(
            QString::fromLatin1(MindMapStore::SortingModeKey));
    }
};

TEST_F(LegacyLibraryTest, ReadsTheFolderTreeTitlesAndDigests)
{
    LegacyLibrary library;
    // Thumbnails go when a map's content was read anew, and stay when the cache vouched for it.
    writeFile(library.caches() + QStringLiteral("/MAP-ROOT-tn.png"), "png");
    writeFile(library.caches() + QStringLiteral("/LOOSE-tn.png"), "png");
    // Read before the store is built, since loading may rewrite maps in place.
    const QByteArray currentForm = readFile(library.file(QStringLiteral("MAP-A.ovmx")));

    MindMapStore store(library.folder(), library.caches());
    EXPECT_EQ(store.count(), 10);
    MindMapStoreFolder *root = store.rootFolder();
    EXPECT_EQ(root->folderKind(), MindMapStoreFolder::RootFolder);
    // The index's content in its order, then the maps it does not mention.
    EXPECT_EQ(joined(childTitles(root, false)),
              joined(QStringList {QStringLiteral("Work"), QStringLiteral("Notes Draft \\ 2"),
                                  QStringLiteral("Recycle Bin"), QStringLiteral("B"),
                                  QStringLiteral("Loose 10 (from the cache)"),
                                  QStringLiteral("Loose 9")}));
    // Folders first, then names as a file manager sorts them: 9 before 10.
    EXPECT_EQ(
        joined(childTitles(root, true)),
        joined(QStringList {QStringLiteral("Notes Draft \\ 2"), QStringLiteral("Recycle Bin"),
                            QStringLiteral("Work"), QStringLiteral("B"), QStringLiteral("Loose 9"),
                            QStringLiteral("Loose 10 (from the cache)")}));

    // Folder identifiers carry a leading slash, which sets them apart from map identifiers such as
    // plan-1.
    MindMapStoreFolder *notes = store.folderByGuid(QStringLiteral("/3a0b0c0d0e0f101112131415"));
    ASSERT_TRUE(notes);
    // The title keeps its line break; the single-line form in the lists above shows a space in its
    // place.
    EXPECT_EQ(notes->title(), QStringLiteral("Notes\nDraft \\ 2"));
    // The id in the index differs from the file name in case only; an unknown id is skipped.
    EXPECT_EQ(notes->childCount(), 4);
    // The file is called PLAN-1.ovmx, so the lower-case identifier has to find it regardless of
    // case.
    EXPECT_EQ(store.mindMapByGuid(QStringLiteral("plan-1"))->parent(), notes);
    EXPECT_EQ(store.recycleBin()->folderKind(), MindMapStoreFolder::RecycleBin);
    EXPECT_EQ(store.folderByGuid(QStringLiteral("/2A0B0C0D0E0F101112131415"))->childCount(), 0);
    // A null identifier finds nothing; it does not stand for the root or the first map.
    EXPECT_EQ(store.mindMapByGuid(QString()), nullptr);

    // The cache gives title and digest when the file's digest matches, not when it is stale.
    MindMapInfoItem *loose = store.mindMapByGuid(QStringLiteral("LOOSE"));
    // The digest is the SHA-1 of the file's bytes as they are on disk, written in hexadecimal.
    EXPECT_EQ(loose->sha1(), stringByHexEncoding(SHA1(readFile(loose->mindMapFilePath()))));
    EXPECT_EQ(store.mindMapByGuid(QStringLiteral("SLASH"))->title(),
              QStringLiteral("Q1/Q2: Review"));
    EXPECT_TRUE(QFile::exists(library.caches() + QStringLiteral("/LOOSE-tn.png")));
    EXPECT_FALSE(QFile::exists(library.caches() + QStringLiteral("/MAP-ROOT-tn.png")));

    // A current map is left alone; a zip container and a version-2 map are rewritten as plain
    // native XML under the file's identity, with digest and title refreshed.
    EXPECT_EQ(readFile(library.file(QStringLiteral("MAP-A.ovmx"))), currentForm);
    for (const char *guid : {"MAP-B-GUID", "MAP-ROOT"}) {
        MindMapInfoItem *map = store.mindMapByGuid(QString::fromLatin1(guid));
        const QByteArray bytes = readFile(map->mindMapFilePath());
        // One of the two was a zip container, and after loading neither file starts with the zip
        // signature.
        EXPECT_FALSE(hasPKZIPSignature(bytes)) << guid;
        OvmxDataExtractor extractor;
        ASSERT_TRUE(extractor.readFromXMLData(bytes, 0)) << guid;
        EXPECT_EQ(extractor.loadedVersion(), 3) << guid;
        // The identifier inside the rewritten map follows the file's name, so lookups by either
        // one agree.
        EXPECT_EQ(extractor.loadedGuid(), QString::fromLatin1(guid));
        EXPECT_EQ(map->title(), QStringLiteral("B"));
        // The digest has to be that of the rewritten bytes; one taken before the upgrade would no
        // longer match the file.
        EXPECT_EQ(map->sha1(), stringByHexEncoding(SHA1(bytes))) << guid;
    }
}

TEST_F(LegacyLibraryTest, DamagedOrMissingPiecesLeaveWhatCanBeRead)
{
    // One way of damaging the library, with the number of maps still found and the number of
    // entries directly under the root. An intact index gives 10 maps and 6 root entries; without a
    // usable one there are no folders, and all 10 maps hang from the root.
    struct Case
    {
        const char *name;
        std::function<void(const LegacyLibrary &)> damage;
        qsizetype count;
        qsizetype rootChildren;
    };
    const QList<Case> cases {
        {"no index: every map at the root",
         [](const LegacyLibrary &l) { QFile::remove(l.file(QStringLiteral("folder-index.xml"))); },
         10, 10},
        {"malformed index",
         [](const LegacyLibrary &l) {
             writeFile(l.file(QStringLiteral("folder-index.xml")), "<diagram-index><folder>");
         },
         10, 10},
        {"index of another kind",
         [](const LegacyLibrary &l) {
             writeFile(l.file(QStringLiteral("folder-index.xml")),
                       "<other><folder><folder name=\"X\"/></folder></other>");
         },
         10, 10},
        {"binary digest cache reads as empty",
         [](const LegacyLibrary &l) {
             writeFile(l.file(QStringLiteral("mind_map_index_v3.plist")), "bplist00\xd1\x01\x02");
         },
         10, 6},
        {"no library folder", [](const LegacyLibrary &l) { QDir(l.folder()).removeRecursively(); },
         0, 0},
    };
    for (const Case &c : cases) {
        // Every case starts from a fresh copy, and the damage is done before the store reads
        // anything.
        LegacyLibrary library;
        c.damage(library);
        MindMapStore store(library.folder(), library.caches());
        EXPECT_EQ(store.count(), c.count) << c.name;
        EXPECT_EQ(store.rootFolder()->childCount(), c.rootChildren) << c.name;
        // The case without a library folder has no map to look up, and the lookup would return
        // null.
        if (c.count > 0) {
            // Without the cache the title comes from the map itself.
            const QString loose = store.mindMapByGuid(QStringLiteral("LOOSE"))->title();
            // Both titles are accepted because most cases leave the digest cache intact, and the
            // title then still comes from it.
            EXPECT_TRUE(loose == QStringLiteral("Loose 10")
                        || loose == QStringLiteral("Loose 10 (from the cache)"))
                << c.name;
        }
    }
    // With the cache unreadable the title can only come from the map, so here one exact title is
    // expected.
    LegacyLibrary binary;
    writeFile(binary.file(QStringLiteral("mind_map_index_v3.plist")), "bplist00");
    EXPECT_EQ(MindMapStore(binary.folder(), binary.caches())
                  .mindMapByGuid(QStringLiteral("LOOSE"))
                  ->title(),
              QStringLiteral("Loose 10"));
}

TEST_F(LegacyLibraryTest, AnUpgradeThatCannotBeWrittenKeepsTheOldFile)
{
    LegacyLibrary library;
    const QString zipped = library.file(QStringLiteral("MAP-B-GUID.ovmx"));
    const QByteArray before = readFile(zipped);
    // Ten bytes are too few for any map, so the rewrite of older maps during loading fails. The
    // limit comes off directly after the store is built.
    SafeFileWriter::setWriteLimitForTesting(10);
    MindMapStore store(library.folder(), library.caches());
    SafeFileWriter::setWriteLimitForTesting(-1);
    EXPECT_EQ(readFile(zipped), before);
    // A failed upgrade does not drop the map: it stays in the library in its old form.
    EXPECT_TRUE(store.mindMapByGuid(QStringLiteral("MAP-B-GUID")));
    // The number of files shows that the failed writes left no partial file behind and removed
    // none.
    EXPECT_EQ(QDir(library.folder()).entryList(QDir::Files).size(), 14);
}

TEST_F(LegacyLibraryTest, SortingByDateFallsBackToTheName)
{
    LegacyLibrary library;
    // Only maps of the current form: an upgrade at load would give its file a new date.
    for (const char *name : {"folder-index.xml", "MAP-B-GUID.ovmx", "MAP-ROOT.ovmx"})
        QFile::remove(library.file(QString::fromLatin1(name)));
    // The dates form four groups: one map a minute after the base, two at the base, one a minute
    // before it, and four an hour before it. Equal dates inside a group make the name decide.
    const qint64 base = 1700000000;
    const QList<std::pair<const char *, qint64>> dates {
        {"PLAN-1.ovmx", base},       {"PLAN-2.ovmx", base},       {"SLASH.ovmx", base + 60},
        {"DOTS.ovmx", base - 60},    {"LOOSE.ovmx", base - 3600}, {"LOOSE2.ovmx", base - 3600},
        {"MAP-A.ovmx", base - 3600}, {"MAP-R.ovmx", base - 3600}};
    // Set before the store is built, so that it meets the files with these dates.
    for (const auto &[name, seconds] : dates)
        setModificationTime(library.file(QString::fromLatin1(name)), seconds, 0);
    UserDefaults::standardUserDefaults().setInteger(
        2, QString::fromLatin1(MindMapStore::SortingModeKey));
    MindMapStore store(library.folder(), library.caches());
    // With the index removed the eight maps lie directly under the root. SLASH comes first, then
    // both Plans, then the map titled with two dots, then the four oldest by name: A, Gone, Loose
    // 9, Loose 10.
    EXPECT_EQ(store.sortingMode(), 2u);
    // Newest first; equal dates by name, 9 before 10.
    EXPECT_EQ(joined(childTitles(store.rootFolder(), true)),
              joined(QStringList {QStringLiteral("Q1/Q2: Review"), QStringLiteral("Plan"),
                                  QStringLiteral("Plan"), QStringLiteral(".."), QStringLiteral("A"),
                                  QStringLiteral("Gone"), QStringLiteral("Loose 9"),
                                  QStringLiteral("Loose 10 (from the cache)")}));
}

// The links of a converted map: topic text to (type, target).
QHash<QString, std::pair<qint32, QString>> linksOf(const QString &path)
{
    QHash<QString, std::pair<qint32, QString>> links;
    OvmxArchiveReader reader(path);
    MindMap map(std::make_shared<CustomImageStore>());
    map.setEnabled(true);
    if (!map.readFromData(reader.extractMindMapDocument(), QStringLiteral("x"), 1))
        return links;
    for (const auto &node : map.nodes()) {
        if (const DiagramLink *link = node->diagramLink())
            links.insert(node->text(), {link->linkType(), link->linkID()});
        else
            links.insert(node->text(), {-1, QString()});
    }
    return links;
}

class RecordingProgress : public LocalStorePublisherDelegate
{
public:
    void publishProgress(const QString &text) override { lines.append(text); }
    QStringList lines;
};

TEST_F(LegacyLibraryTest, ConvertsIntoTheChosenFolderWithUniqueNamesAndRelativeLinks)
{
    LegacyLibrary library;
    MindMapStore store(library.folder(), library.caches());
    // Taken after loading, so that the later comparison concerns the conversion alone. It holds
    // names and not contents.
    const QStringList libraryBefore = filesBelow(library.folder());
    QTemporaryDir chosen;
    // The publisher's own folder name is already in use, which forces the numbered one.
    QDir().mkpath(chosen.filePath(QStringLiteral("Mac Mind Maps")));

    // With true the publisher makes a folder of its own inside the chosen one; with false, as in
    // later tests, it writes straight into the chosen folder.
    LocalStorePublisher publisher(chosen.path(), true);
    RecordingProgress progress;
    publisher.setDelegate(&progress);
    EXPECT_EQ(publisher.rootFolderDirectory(),
              chosen.filePath(QStringLiteral("Mac Mind Maps (1)")));
    // Nine of the ten maps: the one in the recycle bin is left out.
    EXPECT_EQ(publisher.publishMindMaps(store), 9);

    // The recycle bin and empty folders are not converted; two maps named Plan get two names;
    // forbidden characters go; a name of dots becomes the default name.
    EXPECT_EQ(joined(filesBelow(publisher.rootFolderDirectory())),
              joined(QStringList {
                  QStringLiteral("B.ovmx"), QStringLiteral("Loose 10 (from the cache).ovmx"),
                  QStringLiteral("Loose 9.ovmx"), QStringLiteral("Notes Draft 2/Mind Map.ovmx"),
                  QStringLiteral("Notes Draft 2/Plan (1).ovmx"),
                  QStringLiteral("Notes Draft 2/Plan.ovmx"),
                  QStringLiteral("Notes Draft 2/Q1Q2 Review.ovmx"), QStringLiteral("Work/A.ovmx"),
                  QStringLiteral("Work/Old/B.ovmx")}));
    EXPECT_FALSE(
        QFileInfo::exists(publisher.rootFolderDirectory() + QStringLiteral("/Work/Empty")));
    // Nothing was written beside the chosen folder, and the library is as it was.
    EXPECT_EQ(
        joined(
            QDir(chosen.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)),
        joined(QStringList {QStringLiteral("Mac Mind Maps"), QStringLiteral("Mac Mind Maps (1)")}));
    EXPECT_EQ(filesBelow(library.folder()), libraryBefore);

    const QString work = publisher.rootFolderDirectory() + QStringLiteral("/Work/");
    using Link = std::pair<qint32, QString>;
    const auto a = linksOf(work + QStringLiteral("A.ovmx"));
    // Targets are relative to the folder of the map that holds the link. From Work/A.ovmx, a map
    // in Work/Old is ./Old/B.ovmx and one at the root is ../B.ovmx.
    EXPECT_EQ(a.value(QStringLiteral("to old b")), Link(2, QStringLiteral("./Old/B.ovmx")));
    EXPECT_EQ(a.value(QStringLiteral("to root b")), Link(2, QStringLiteral("../B.ovmx")));
    // The recycle bin was not converted: the link to it goes; other links stay.
    EXPECT_EQ(a.value(QStringLiteral("to recycled")), Link(-1, QString()));
    EXPECT_EQ(a.value(QStringLiteral("web")), Link(1, QStringLiteral("https://example.org/")));
    EXPECT_EQ(linksOf(work + QStringLiteral("Old/B.ovmx")).value(QStringLiteral("back to a")),
              Link(2, QStringLiteral("../A.ovmx")));
    EXPECT_EQ(linksOf(publisher.rootFolderDirectory() + QStringLiteral("/B.ovmx"))
                  .value(QStringLiteral("to a")),
              Link(2, QStringLiteral("./Work/A.ovmx")));
    // The count goes by map and not by link: A, Old/B and the B at the root were changed, although
    // four converted links are checked above.
    EXPECT_EQ(publisher.fixedLinks(), 3);

    // The containers carry the slides and the pictures from the library's store; a picture
    // hash that is no file name is not packed.
    EXPECT_TRUE(OvmxArchiveReader(publisher.rootFolderDirectory()
                                  + QStringLiteral("/Notes Draft 2/Plan.ovmx"))
                    .files()
                    .contains(QStringLiteral("document/slides.xml")));
    OvmxArchiveReader reader(work + QStringLiteral("A.ovmx"));
    EXPECT_TRUE(reader.files().contains(
        QStringLiteral("images/2732f12a8f18d27cf0fa78ef41091bfa1ccec9ce.png")));
    // An entry name with two dots could lead outside the folder when the archive is unpacked, so
    // none may appear.
    for (const QString &entry : reader.files())
        EXPECT_FALSE(entry.contains(QStringLiteral(".."))) << entry.toStdString();

    EXPECT_TRUE(progress.lines.contains(QStringLiteral("Copied Mind Map: Plan (1).ovmx")));
    EXPECT_TRUE(progress.lines.contains(QStringLiteral("Links converted: A.ovmx")));
    // Nine lines for copied maps and three for maps whose links were converted.
    EXPECT_EQ(progress.lines.size(), 12);
}

TEST_F(LegacyLibraryTest, AFolderThatLeadsOutOfTheTargetIsNotWrittenThrough)
{
    LegacyLibrary library;
    MindMapStore store(library.folder(), library.caches());
    QTemporaryDir chosen;
    QTemporaryDir elsewhere;
    // The library's Work folder would be written under this very name, so following the link would
    // put maps into the other folder.
    ASSERT_TRUE(QFile::link(elsewhere.path(), chosen.filePath(QStringLiteral("Work"))));

    LocalStorePublisher publisher(chosen.path(), false);
    // Work and its sub-folder are skipped; the rest is converted, and links into Work go.
    EXPECT_EQ(publisher.publishMindMaps(store), 7);
    EXPECT_TRUE(filesBelow(elsewhere.path()).isEmpty());
    EXPECT_FALSE(publisher.files().contains(QStringLiteral("MAP-A")));
    // The topic is still there, but its link is gone because the target was not converted.
    EXPECT_EQ(
        linksOf(chosen.filePath(QStringLiteral("B.ovmx"))).value(QStringLiteral("to a")).first, -1);
}

TEST_F(LegacyLibraryTest, EntriesThatLeadOutOfTheLibraryAreSkippedAndLogged)
{
    LegacyLibrary library;
    QTemporaryDir elsewhere;
    // A map of an older form outside the library, reached through a link named like a map.
    const QString outsideMap = elsewhere.filePath(QStringLiteral("theirs.ovmx"));
    ASSERT_TRUE(QFile::copy(library.file(QStringLiteral("MAP-ROOT.ovmx")), outsideMap));
    const QByteArray outsideBefore = readFile(outsideMap);
    const QString secret = elsewhere.filePath(QStringLiteral("secret.txt"));
    // The text begins with a marker that is looked for in the converted archives at the end.
    writeFile(secret, "root:x:0:0:root:/root:/bin/bash\n");
    const QList<std::pair<const char *, QString>> links {
        {"OUT.ovmx", outsideMap},
        {"PASSWD.ovmx", secret},
        {"SYSTEM.ovmx", QStringLiteral("/etc/passwd")},
        {"DOTDOT.ovmx", QStringLiteral("../outside.ovmx")},
        // Slides of a map of the library, taken from outside.
        {"PLAN-2.ovsx", secret},
    };
    // This copy lies beside the library folder. It is what the relative link ../outside.ovmx
    // reaches, since a link's target is resolved from the folder the link is in.
    QFile::copy(outsideMap, library.parent() + QStringLiteral("/outside.ovmx"));
    for (const auto &[name, target] : links)
        ASSERT_TRUE(QFile::link(target, library.file(QString::fromLatin1(name)))) << name;
    // A link that stays inside the library is the library's own.
    QDir().mkpath(library.file(QStringLiteral("kept")));
    // The map moves into a sub-folder and a relative link takes its old place, so the way to it
    // goes through a link but does not leave the library.
    ASSERT_TRUE(QFile::rename(library.file(QStringLiteral("LOOSE2.ovmx")),
                              library.file(QStringLiteral("kept/LOOSE2.ovmx"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("kept/LOOSE2.ovmx"),
                            library.file(QStringLiteral("LOOSE2.ovmx"))));

    // The capture has to exist before the store, because the warnings are given while it loads.
    WarningCapture warnings;
    MindMapStore store(library.folder(), library.caches());
    // The count is the same as for the untouched library: the four links leading out add nothing,
    // and the moved map is counted once, through its link.
    EXPECT_EQ(store.count(), 10);
    for (const char *guid : {"OUT", "PASSWD", "SYSTEM", "DOTDOT"}) {
        EXPECT_FALSE(store.mindMapByGuid(QString::fromLatin1(guid))) << guid;
        EXPECT_TRUE(std::any_of(warnings.lines.cbegin(), warnings.lines.cend(),
                                [guid](const QString &line) {
                                    return line.contains(QString::fromLatin1(guid) + ".ovmx");
                                }))
            << guid;
    }
    EXPECT_TRUE(store.mindMapByGuid(QStringLiteral("LOOSE2")));
    // The map outside was not brought up to date in place.
    EXPECT_EQ(readFile(outsideMap), outsideBefore);

    QTemporaryDir chosen;
    LocalStorePublisher publisher(chosen.path(), false);
    // PLAN-2 is still converted although its slides link leads outside; just those slides are left
    // out.
    EXPECT_EQ(publisher.publishMindMaps(store), 9);
    // Nothing converted holds the outside files' bytes, as map or as slides.
    QDirIterator it(chosen.path(), {QStringLiteral("*.ovmx")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        OvmxArchiveReader reader(it.next());
        EXPECT_FALSE(reader.extractMindMapDocument().contains("root:"))
            << it.filePath().toStdString();
        EXPECT_FALSE(reader.extractSlidesDocument().contains("root:"))
            << it.filePath().toStdString();
    }
}

TEST(LocalStorePublisherNames, CleanedAndMadeUnique)
{
    // Slashes and colons are dropped, a tab becomes a space and the ends are trimmed, so "  Q1/Q2:
    // Review  " gives "Q1Q2 Review". When nothing or only dots remain, the default name is used,
    // "Folder" or "Mind Map" by kind. A dot after other text stays.
    const QList<std::tuple<const char *, bool, const char *>> names {
        {"Plan", false, "Plan"},    {"  Q1/Q2: Review  ", false, "Q1Q2 Review"},
        {"/:/", false, "Mind Map"}, {"", true, "Folder"},
        {"..", true, "Folder"},     {"...", false, "Mind Map"},
        {"a\tb", true, "a b"},      {"x.", false, "x."},
    };
    for (const auto &[title, isFolder, expected] : names)
        EXPECT_EQ(LocalStorePublisher::sanitizedName(QString::fromUtf8(title), isFolder),
                  QString::fromUtf8(expected))
            << title;
    const QString longTitle(100, QLatin1Char('x'));
    // Long titles are cut to 70 characters.
    EXPECT_EQ(LocalStorePublisher::sanitizedName(longTitle, false).size(), 70);

    QTemporaryDir folder;
    // The call returns a free name without making the file, so the test writes it before asking
    // again.
    const QString first
        = LocalStorePublisher::uniqueFileName(QStringLiteral("Plan"), folder.path());
    EXPECT_EQ(first, folder.filePath(QStringLiteral("Plan.ovmx")));
    writeFile(first, "x");
    // A dangling link takes its name too.
    QFile::link(folder.filePath(QStringLiteral("gone")),
                folder.filePath(QStringLiteral("Plan (1).ovmx")));
    // Plan is taken by a file and Plan (1) by a link to nothing. A plain existence check follows
    // links and would call the second name free, so the link itself has to be looked at.
    EXPECT_EQ(LocalStorePublisher::uniqueFileName(QStringLiteral("Plan"), folder.path()),
              folder.filePath(QStringLiteral("Plan (2).ovmx")));
}

// The one-time check at launch, with the store root in a folder of its own.
TEST(OV2V1ConverterTest, OffersTheSetUpOncePerUserAndLibrary)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QString key = QString::fromLatin1(OV2V1Converter::ConvertedKey);
    // A starting state and its outcome: the earlier flag, whether a library and its marker exist,
    // what the set-up would answer, what the conversion returns and whether the set-up is run at
    // all.
    struct Case
    {
        const char *name;
        bool converted;
        bool libraryBefore;
        bool marker;
        int setupAnswer;
        int expected;
        bool setupRun;
    };
    const QList<Case> cases {
        {"already checked", true, true, false, 1, 0, false},
        {"fresh installation", false, false, false, 1, 0, false},
        {"marker present", false, true, true, 1, 0, false},
        {"new map chosen", false, true, false, 1, 2, true},
        {"open chosen", false, true, false, 0, 1, true},
    };
    for (const Case &c : cases) {
        QTemporaryDir data;
        // The old value is kept because the environment belongs to the whole process and is put
        // back at the end of the case.
        const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        const QString mindMaps = data.filePath(QStringLiteral("Orvella/Mind Maps"));
        if (c.libraryBefore)
            QDir().mkpath(mindMaps);
        if (c.marker)
            writeFile(mindMaps + QStringLiteral("/v1-store-converted-lock.txt"), "x");
        // The paths object is shared and may hold the previous folders, so it is renewed after the
        // variable has changed and before anything asks for a path.
        AppPaths::resetInstance();
        defaults.setBool(c.converted, key);
        bool setupRun = false;
        // The runner stands in for the set-up window. It refers to locals of this loop pass, so it
        // is cleared before they go out of scope.
        OV2V1Converter::setSetupRunner([&setupRun, &c] {
            setupRun = true;
            return c.setupAnswer;
        });

        // The result is 0 when the set-up was not run, otherwise one more than its answer: 0 gives
        // 1 and 1 gives 2.
        EXPECT_EQ(OV2V1Converter::runV1Conversion(), c.expected) << c.name;
        EXPECT_EQ(setupRun, c.setupRun) << c.name;
        // The flag is set in each case, even when nothing was offered, so a library that turns up
        // later does not bring the question back.
        EXPECT_TRUE(defaults.boolForKey(key)) << c.name;
        if (c.setupRun) {
            // After a set-up the marker file holds the bundle identifier.
            EXPECT_EQ(readFile(OV2V1Converter::lockFileName()),
                      QByteArray(OV2V1Converter::BundleIdentifier))
                << c.name;
        }
        // A second start does nothing, even without the marker.
        QFile::remove(OV2V1Converter::lockFileName());
        setupRun = false;
        EXPECT_EQ(OV2V1Converter::runV1Conversion(), 0) << c.name;
        EXPECT_FALSE(setupRun) << c.name;

        OV2V1Converter::setSetupRunner({});
        defaults.removeObjectForKey(key);
        qputenv("XDG_DATA_HOME", savedDataHome);
        // Renewed once more after the variable is restored, or later tests would get paths inside
        // a folder that is about to be deleted.
        AppPaths::resetInstance();
    }
}

} // namespace
