/*
 * Checks how the starter map is chosen by locale, turned into the user's language and written to
 * disk. The tests read maps through readMap, let customizeMindMap edit them in place, then compare
 * topic texts with the strings that localized() returns. Other tests use temporary folders, so the
 * chosen path and the first-launch flag depend on nothing left by earlier runs. The bundled
 * resource goes straight to the XML reader, while a produced file is a ZIP container whose
 * document must be extracted first.
 */
#include "app/window/WelcomeMap.h"
#include "app/window/GettingStartedMindMapCreator.h"

#include "../storage/StorageTestSupport.h"

#include "core/formats/OvmxArchiveReader.h"
#include "core/layout/NestedNodeLayouter.h"
#include "core/model/elements/MindMapText.h"
#include "core/support/DataUtils.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>

namespace {

const QString bundledMap = QStringLiteral(":/welcome/getting_started_mind_map.ovmx");

// Gives null when the XML can't be read, so callers assert the result before they use it.
std::unique_ptr<MindMap> readMap(const QByteArray &xml)
{
    auto map = std::make_unique<MindMap>(std::make_shared<CustomImageStore>());
    if (!map->readFromData(xml, QString(), ImportFormatNativeXML))
        return nullptr;
    return map;
}

// Copies the texts as they are at the time of the call, so it must run after customizeMindMap for
// the translated ones to show.
QStringList topicTexts(const MindMap &map)
{
    QStringList texts;
    for (const auto &topic : map.nodes())
        texts.append(topic->text());
    return texts;
}

// A null parent adds a topic at the top level, which is how the central theme is made below.
MindMapNode *addTopic(MindMap &map, MindMapNode *parent, const QString &text)
{
    MindMapNode *topic = map.addMindMapNodeAsChild(parent, {});
    topic->setText(text, 1);
    return topic;
}

} // namespace

// Every topic of the bundled map is one the table knows, so none stays in English.
TEST(WelcomeMapTest, BundledMapLoadsWithOnlyKnownTopicsAndLaysOut)
{
    const std::unique_ptr<MindMap> map = readMap(readFile(bundledMap));
    ASSERT_TRUE(map);
    ASSERT_GE(map->nodes().size(), 20);
    ASSERT_NE(map->mainCentralTheme(), nullptr);
    const auto table = GettingStartedMindMapCreator::buildTopicInfoMap();
    for (const auto &topic : map->nodes()) {
        EXPECT_TRUE(table.contains(GettingStartedMindMapCreator::normalizedText(topic->text())))
            << topic->text().toStdString();
    }

    map->validateElementStates();
    NestedNodeLayouter::layoutMindMap(map.get());
    QList<QRectF> frames;
    for (const auto &topic : map->nodes()) {
        const QRectF frame = topic->bounds();
        // Stops the test on NaN or infinity, since the size and overlap comparisons below would
        // mean nothing with such values.
        ASSERT_TRUE(std::isfinite(frame.x()) && std::isfinite(frame.y()));
        EXPECT_GT(frame.width(), 0) << topic->text().toStdString();
        EXPECT_GT(frame.height(), 0) << topic->text().toStdString();
        // Each frame is compared only with those before it, which still covers every pair once: 20
        // topics give 190 comparisons. Frames that merely share an edge don't count as
        // intersecting.
        for (const QRectF &other : std::as_const(frames))
            EXPECT_FALSE(frame.intersects(other)) << topic->text().toStdString();
        frames.append(frame);
    }
}

TEST(WelcomeMapTest, AdaptedBundledMapIsTranslatedAndLosesTheSavingBranch)
{
    const std::unique_ptr<MindMap> map = readMap(readFile(bundledMap));
    ASSERT_TRUE(map);
    // Taken before the call because customizeMindMap removes topics from this same map.
    const qsizetype before = map->nodes().size();
    GettingStartedMindMapCreator::customizeMindMap(map.get());
    // "Saving Mind Maps" goes with the four topics below it.
    EXPECT_EQ(map->nodes().size(), before - 5);
    const QStringList texts = topicTexts(*map);
    EXPECT_FALSE(texts.contains(localized("getting_started_saving_mind_maps")));
    EXPECT_FALSE(texts.contains(localized("provider_local_title")));
    EXPECT_EQ(map->mainCentralTheme()->text(), localized("getting_started_getting_started"));
    EXPECT_TRUE(texts.contains(localized("getting_started_what_is_mind_mapping")));
    // The localized string holds "(+)" as plain text, and the adapted topic must show the circled
    // plus sign in its place.
    EXPECT_TRUE(texts.contains(localized("getting_started_node_well_crosslink")
                                   .replace(QStringLiteral("(+)"), QStringLiteral("\u2295"))));
    // A text that still begins with the key prefix would be a key shown to the user instead of its
    // translation.
    for (const QString &text : texts)
        EXPECT_FALSE(text.startsWith(QStringLiteral("getting_started_"))) << text.toStdString();
}

TEST(WelcomeMapTest, TopicsAreMatchedByNormalisedTextAndAdjustedByType)
{
    MindMap map(std::make_shared<CustomImageStore>());
    MindMapNode *theme = addTopic(map, nullptr, QStringLiteral("Welcome"));
    map.rethinkCentralThemes();
    // The first two cases differ in line break, capitals and outer spaces yet must reach the same
    // entry. The website topic also gains an arrow after its translation, and a text outside the
    // table must come through unchanged.
    const struct
    {
        QString text;
        QString expected;
    } cases[] = {
        {QStringLiteral("Adding\ntopics"), localized("getting_started_adding_topics")},
        {QStringLiteral("  ADDING TOPICS \n"), localized("getting_started_adding_topics")},
        {QStringLiteral("More features and help on website"),
         localized("getting_started_more_help") + QStringLiteral(" \u2192")},
        {QStringLiteral("Files"), localized("files_provider_title")},
        {QStringLiteral("Not in the table"), QStringLiteral("Not in the table")},
    };
    // Keeps the topics in the order of the cases, so index i pairs a topic with its expected text
    // even after that text has changed.
    QList<MindMapNode *> topics;
    for (const auto &c : cases)
        topics.append(addTopic(map, theme, c.text));
    // A topic without text is matched by its labels; unknown labels stay.
    MindMapNode *empty = addTopic(map, theme, QString());
    MindMapText *known = empty->addLabel();
    known->setText(QStringLiteral("Click to open"), 1);
    MindMapText *unknown = empty->addLabel();
    unknown->setText(QStringLiteral("a label"), 1);
    MindMapNode *saving = addTopic(map, theme, QStringLiteral("Saving Mind Maps"));
    addTopic(map, saving, QStringLiteral("Local"));
    // Displayed texts are settled, as in a map just read.
    map.validateElementStates();

    GettingStartedMindMapCreator::customizeMindMap(&map);

    for (qsizetype i = 0; i < topics.size(); ++i)
        EXPECT_EQ(topics.at(i)->text(), cases[i].expected) << cases[i].text.toStdString();
    // Translation replaces the text but must keep the format value 1 given in addTopic.
    EXPECT_EQ(topics.first()->textFormat(), 1u);
    EXPECT_EQ(known->text(), localized("getting_started_click_to_open"));
    EXPECT_EQ(unknown->text(), QStringLiteral("a label"));
    EXPECT_TRUE(empty->text().isEmpty());
    // Ten topics would be wrong here: the theme, the five cases and the empty topic remain, which
    // is 2 + 5 = 7, while "Saving Mind Maps" and its child "Local" are gone.
    EXPECT_EQ(map.nodes().size(), 2 + qsizetype(std::size(cases)));
    // A null map must be accepted without a crash.
    GettingStartedMindMapCreator::customizeMindMap(nullptr);
}

TEST(WelcomeMapTest, LanguageVariantIsTheMostSpecificThereIs)
{
    QTemporaryDir root;
    const QString name = QStringLiteral("getting_started_mind_map.ovmx");
    // There is no pt_PT or de_AT folder, so Portuguese for Portugal must settle for pt and German
    // for Austria for de. French and the C locale match no folder and get the file directly under
    // the root.
    for (const char *folder : {"pt", "pt_BR", "de"}) {
        QDir(root.path()).mkpath(QString::fromLatin1(folder));
        writeFile(root.filePath(QString::fromLatin1(folder) + u'/' + name), "x");
    }
    const struct
    {
        QLocale locale;
        QString folder;
    } cases[] = {
        {QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("pt_BR/")},
        {QLocale(QLocale::Portuguese, QLocale::Portugal), QStringLiteral("pt/")},
        {QLocale(QLocale::German, QLocale::Austria), QStringLiteral("de/")},
        {QLocale(QLocale::French, QLocale::France), QString()},
        {QLocale::c(), QString()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(WelcomeMap::resourcePath(c.locale, root.path()),
                  root.path() + u'/' + c.folder + name)
            << c.locale.name().toStdString();
    }
    // The build has the English map; every language falls back to it.
    EXPECT_EQ(WelcomeMap::resourcePath(QLocale(QLocale::Japanese, QLocale::Japan)), bundledMap);
}

TEST(WelcomeMapTest, ProducedOnFirstLaunchOnlyUnlessForced)
{
    TemporaryStore store;
    QTemporaryDir settings;
    // The settings file lies in a new, empty folder, so the created flag starts unset and the
    // first call counts as a first launch.
    UserDefaults defaults(settings.filePath(QStringLiteral("Orvella.conf")));

    std::unique_ptr<RecoveryFile> first = WelcomeMap::produce(defaults, false);
    ASSERT_TRUE(first);
    EXPECT_TRUE(defaults.boolForKey(WelcomeMap::createdKey));
    EXPECT_EQ(first->displayName(), localized("getting_started_getting_started"));
    const QByteArray container = readFile(first->path());
    ASSERT_TRUE(hasPKZIPSignature(container));
    const auto reader = OvmxArchiveReader::createWithData(container);
    const std::unique_ptr<MindMap> reopened = readMap(reader->extractMindMapDocument());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->mainCentralTheme()->text(), localized("getting_started_getting_started"));

    // The first call set the flag, so an unforced call now returns null, while a forced one still
    // produces a file. That second file's owner is a temporary, destroyed at the end of its
    // statement and so before the cache folder is checked.
    EXPECT_FALSE(WelcomeMap::produce(defaults, false));
    EXPECT_TRUE(WelcomeMap::produce(defaults, true));

    // The file goes with its owner, and no working copy is left behind.
    const QString path = first->path();
    // The path is copied beforehand because the owner can't be asked for it after the reset.
    first.reset();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QDir(store.cacheRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}
