/*
 * Checks the text, node, relation and group preset libraries through seeding, editing, saving and
 * reloading. An accessor builds its shared library on use, from its XML file or, when that is
 * missing or unusable, from defaults. Adding, deleting and moving save to that file, and
 * releaseStylePresets drops the libraries so that the next accessor call reads from disk again.
 * Tests thus share state in memory and in the documents directory, which the fixture clears around
 * each one.
 */
#include "core/styles/StylePresets.h"

#include "core/styles/KDColorScheme.h"
#include "core/styles/NodeGroupStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/RelationStyle.h"
#include "core/styles/StylePreset.h"
#include "core/styles/TextStyle.h"
#include "core/support/AppPaths.h"
#include "core/support/NamedColors.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The order matters: the round-trip test uses one index for this array, its libraries and its
// styles. The fixture deletes just these files.
const char *const libraryFiles[] = {"text-style-presets.xml", "node-style-presets.xml",
                                    "relation-style-presets.xml", "group-border-style-presets.xml"};

QString libraryPath(const char *name)
{
    return QDir(AppPaths::instance().documentsDirectory()).filePath(QString::fromLatin1(name));
}

// Every preset as the file stores it, for comparing whole libraries.
QString xmlOf(const StylePresets &library)
{
    // The presets go straight under the document without a common root, which is enough because
    // the text is only compared with another result of this function.
    pugi::xml_document document;
    for (const auto &preset : library.presets())
        preset->writeToElement(document.append_child("preset"));
    std::ostringstream stream;
    document.save(stream);
    return QString::fromStdString(stream.str());
}

void writeFile(const QString &path, const QByteArray &data)
{
    // A failed ASSERT_TRUE leaves this helper only, so the calling test goes on. The QFile
    // destructor closes the file, which puts the data on disk before the caller lets a library
    // read it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

class StylePresetsTest : public ::testing::Test
{
protected:
    void SetUp() override { clean(); }
    void TearDown() override { clean(); }
    static void clean()
    {
        // Deleting the files is not enough: presets edited by one test would still be in memory
        // for the next, so the libraries go too.
        StylePresets::releaseStylePresets();
        for (const char *name : libraryFiles)
            QFile::remove(libraryPath(name));
    }
};

} // namespace

TEST_F(StylePresetsTest, SeedsTheDefaultsWithoutWritingAFile)
{
    EXPECT_EQ(TextStylePresets::textStylePresets().presets().size(), 16);
    EXPECT_EQ(NodeStylePresets::nodeStylePresets().presets().size(), 12);
    EXPECT_EQ(RelationStylePresets::relationStylePresets().presets().size(), 1);
    EXPECT_EQ(NodeGroupStylePresets::nodeGroupStylePresets().presets().size(), 12);
    // The accessors above have already built the four libraries, so a file found here would mean
    // that seeding alone saves.
    for (const char *name : libraryFiles)
        EXPECT_FALSE(QFile::exists(libraryPath(name))) << name;
    EXPECT_EQ(TextStylePresets::textStylePresets().fileName(),
              libraryPath("text-style-presets.xml"));
}

TEST_F(StylePresetsTest, DefaultPresetsHoldTheirValues)
{
    // The cast is unchecked and relies on this library holding only TextStylePreset objects.
    const auto text = [](int index) {
        return std::static_pointer_cast<TextStylePreset>(
                   TextStylePresets::textStylePresets().presets().at(index))
            ->textStyle();
    };
    EXPECT_EQ(text(0)->customizedProps(), quint64(TextStylePropFont));
    // The scale is a ratio to 14: 8.0 / 14.0 is about 0.571, and 20.0 / 14.0 below about 1.429.
    EXPECT_DOUBLE_EQ(text(0)->fontScale(), 8.0 / 14.0);
    EXPECT_EQ(text(3)->fontStyle(), 1u);
    EXPECT_DOUBLE_EQ(text(3)->fontScale(), 20.0 / 14.0);
    EXPECT_EQ(text(4)->textColor(), normalizedGrayColor());
    EXPECT_EQ(text(10)->fillColor(), QColor(255, 223, 37));
    EXPECT_EQ(text(12)->callOut(), quint64(callOutLine));
    EXPECT_EQ(text(12)->customizedProps(), quint64(TextStylePropCallOut));
    EXPECT_EQ(text(15)->customizedProps(), quint64(TextStylePropColors));
    EXPECT_EQ(text(15)->fillColor(), QColor(0, 160, 0));
    EXPECT_EQ(text(15)->textColor(), normalizedWhiteColor());

    const auto node = [](int index) {
        return std::static_pointer_cast<NodeStylePreset>(
                   NodeStylePresets::nodeStylePresets().presets().at(index))
            ->nodeStyle();
    };
    EXPECT_EQ(node(0)->customizedProps(), 0xa0u);
    EXPECT_DOUBLE_EQ(node(0)->borderWidth(), 7);
    // Whole masks are compared, so one property too many fails like a missing one. 0xe3 is the
    // 0xa0 of preset 0 plus 0x40, 0x02 and 0x01.
    EXPECT_EQ(node(3)->customizedProps(), 0xe3u);
    EXPECT_EQ(node(3)->borderStyle(), 0u);
    EXPECT_EQ(node(3)->textColor(), QColor(254, 250, 0));
    EXPECT_EQ(node(4)->customizedProps(), 0x23u);
    EXPECT_EQ(node(4)->textColor(), normalizedBlackColor());
    EXPECT_EQ(node(4)->strokeColor(),
              KDColorScheme::getReducedLuminanceStrokeColor(QColor(255, 124, 66)));
    EXPECT_EQ(node(11)->strokeColor(), QColor(206, 3, 255));

    const auto relation = std::static_pointer_cast<RelationStylePreset>(
                              RelationStylePresets::relationStylePresets().presets().first())
                              ->relationStyle();
    EXPECT_EQ(relation->customizedProps(), quint64(RelationStylePropColor));
    EXPECT_EQ(relation->color(), QColor(255, 0, 0));

    const auto group = [](int index) {
        return std::static_pointer_cast<NodeGroupStylePreset>(
                   NodeGroupStylePresets::nodeGroupStylePresets().presets().at(index))
            ->nodeGroupStyle();
    };
    EXPECT_TRUE(isNormalizedClearColor(group(0)->fillColor()));
    EXPECT_EQ(group(0)->strokeColor(), materialBlue800());
    EXPECT_DOUBLE_EQ(group(0)->borderWidth(), 4);
    EXPECT_EQ(group(6)->borderStyle(), groupBorderCloudHull);
    EXPECT_EQ(group(6)->strokeStyle(), borderStrokeDashMedium);
    EXPECT_DOUBLE_EQ(group(6)->borderWidth(), 6);
    EXPECT_EQ(group(6)->strokeColor(), materialAmberA700());
}

TEST_F(StylePresetsTest, ChangesRoundTripThroughTheFiles)
{
    TextStyle label;
    label.setCallOut(callOutTapered);
    label.setPropCustomized(TextStylePropCallOut, true);
    NodeStyle topic;
    topic.setMinHeight(30);
    topic.setPropCustomized(NodeStylePropMinHeight, true);
    RelationStyle relation;
    relation.setLineWidth(3);
    relation.setPropCustomized(RelationStylePropLineWidth, true);
    NodeGroupStyle group;
    group.setPadding(9);
    group.setFillColor(normalizedClearColor());

    StylePresets *libraries[]
        = {&TextStylePresets::textStylePresets(), &NodeStylePresets::nodeStylePresets(),
           &RelationStylePresets::relationStylePresets(),
           &NodeGroupStylePresets::nodeGroupStylePresets()};
    const ElementStyle *styles[] = {&label, &topic, &relation, &group};
    QString before[4];
    qsizetype counts[4];
    // For i = 3 the index (i + 1) % 4 wraps to 0, so the group library is offered the text style.
    for (int i = 0; i < 4; ++i) {
        // A style of another kind is not taken over.
        libraries[i]->addPreset(styles[(i + 1) % 4]);
        // The relation library is seeded with a single preset, so it is empty for a moment before
        // its new one goes in.
        libraries[i]->deletePresetAtIndex(0);
        libraries[i]->addPreset(styles[i]);
        EXPECT_TRUE(QFile::exists(libraryPath(libraryFiles[i])));
        before[i] = xmlOf(*libraries[i]);
        counts[i] = libraries[i]->presets().size();
    }
    // addPreset puts the new preset in front, so first() is the label just added. The group check
    // after the reload relies on this too.
    EXPECT_TRUE(std::static_pointer_cast<TextStylePreset>(libraries[0]->presets().first())
                    ->textStyle()
                    ->equals(&label));

    StylePresets::releaseStylePresets();
    // The pointers in libraries must not be used after the release, so the accessors are asked
    // again and read the saved files.
    StylePresets *reloaded[]
        = {&TextStylePresets::textStylePresets(), &NodeStylePresets::nodeStylePresets(),
           &RelationStylePresets::relationStylePresets(),
           &NodeGroupStylePresets::nodeGroupStylePresets()};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(libraryFiles[i]);
        EXPECT_EQ(reloaded[i]->presets().size(), counts[i]);
        EXPECT_EQ(xmlOf(*reloaded[i]), before[i]);
    }
    const auto group0
        = std::static_pointer_cast<NodeGroupStylePreset>(reloaded[3]->presets().first())
              ->nodeGroupStyle();
    EXPECT_EQ(group0->padding(), 9);
    EXPECT_TRUE(isNormalizedClearColor(group0->fillColor()));
}

TEST_F(StylePresetsTest, MovesByExchangingNeighbours)
{
    TextStylePresets &library = TextStylePresets::textStylePresets();
    while (library.presets().size() > 5)
        library.deletePresetAtIndex(5);
    const QList<std::shared_ptr<StylePreset>> original = library.presets();

    // The target is a gap in the list as it was before the move, so a move towards the end lands
    // one lower: 0 to 3 ends at 2, while 3 to 0 ends at 0. A target past the end counts as the
    // end, so 0 to 9 lands at 4 of five presets.
    const struct
    {
        qsizetype from, to, landsAt;
    } moves[] = {{0, 3, 2}, {3, 0, 0}, {0, 9, 4}, {4, 5, 4}};
    for (const auto &move : moves) {
        SCOPED_TRACE(testing::Message() << move.from << " -> " << move.to);
        // Presets are compared as shared pointers, so a move has to keep the same objects and not
        // replace them with equal copies.
        const QList<std::shared_ptr<StylePreset>> start = library.presets();
        library.movePresetFromIndex(move.from, move.to);
        EXPECT_EQ(library.presets().at(move.landsAt), start.at(move.from));
        QList<std::shared_ptr<StylePreset>> others = start;
        others.removeAt(move.from);
        QList<std::shared_ptr<StylePreset>> rest = library.presets();
        rest.removeAt(move.landsAt);
        EXPECT_EQ(rest, others);
    }

    // Equal or invalid indexes neither change nor save anything.
    QFile::remove(library.fileName());
    // The file was just removed, so its absence at the end shows that no call saved. With five
    // presets left, 5 and 7 are past the last index.
    const QList<std::shared_ptr<StylePreset>> before = library.presets();
    library.movePresetFromIndex(2, 2);
    library.movePresetFromIndex(-1, 2);
    library.movePresetFromIndex(7, 0);
    library.deletePresetAtIndex(5);
    EXPECT_EQ(library.presets(), before);
    EXPECT_FALSE(QFile::exists(library.fileName()));
}

TEST_F(StylePresetsTest, UnusableOrEmptyFilesGiveTheDefaults)
{
    // In turn: well-formed XML with another root name, a document that breaks off, and an empty
    // file.
    const QByteArray files[] = {
        "<?xml version=\"1.0\"?><presets><preset/></presets>",
        "<style-presets><preset>",
        "",
    };
    for (const QByteArray &data : files) {
        SCOPED_TRACE(data.toStdString());
        writeFile(libraryPath("relation-style-presets.xml"), data);
        StylePresets::releaseStylePresets();
        EXPECT_EQ(RelationStylePresets::relationStylePresets().presets().size(), 1);
    }

    // Deleting everything saves an empty library; the next start shows the defaults again.
    NodeStylePresets &library = NodeStylePresets::nodeStylePresets();
    while (!library.presets().isEmpty())
        library.deletePresetAtIndex(0);
    QFile file(library.fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    // The root element does not trip the second check, because its opening bracket is followed by
    // style- and not by preset.
    EXPECT_TRUE(saved.contains("<style-presets"));
    EXPECT_FALSE(saved.contains("<preset"));
    StylePresets::releaseStylePresets();
    EXPECT_EQ(NodeStylePresets::nodeStylePresets().presets().size(), 12);
}

TEST_F(StylePresetsTest, PresetsWithoutCustomisationStayEmpty)
{
    // This has to come before the first accessor call, since a library reads its file when it is
    // built. The second preset has a font element but no list of customised properties; the
    // element alone must mark the font as customised.
    writeFile(libraryPath("text-style-presets.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<style-presets>\n"
              "<preset/><preset><style><font bold=\"true\"/></style></preset>\n"
              "</style-presets>");
    TextStylePresets &library = TextStylePresets::textStylePresets();
    ASSERT_EQ(library.presets().size(), 2);
    const auto empty
        = std::static_pointer_cast<TextStylePreset>(library.presets().first())->textStyle();
    EXPECT_EQ(empty->customizedProps(), 0u);
    const auto bold
        = std::static_pointer_cast<TextStylePreset>(library.presets().last())->textStyle();
    EXPECT_EQ(bold->customizedProps(), quint64(TextStylePropFont));
    EXPECT_EQ(bold->fontStyle(), 1u);

    TextStyle plain;
    library.addPreset(&plain);
    QFile file(library.fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    EXPECT_TRUE(saved.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // The two hits are the empty preset from the file and the one just added; the bold preset has
    // content and is written differently.
    EXPECT_EQ(saved.count("<preset />"), 2);
}
