/*
 * Checks the native XML the writer produces, for saved documents, undo snapshots, new-map
 * templates and pasteboard fragments. A map built in code is compared with a stored golden file,
 * and that file is read back, rewritten and compared again, so writer and reader are held to the
 * same bytes. Copy tests go through a helper that performs the copy and parses what landed on an
 * in-memory pasteboard, registered around each test. The last tests compare the streamed output
 * with the output of a second path that goes through a whole document tree. Setting
 * ORVELLA_UPDATE_GOLDEN makes the first test rewrite the golden file before comparing.
 */
#include "TestSupport.h"
#include "core/model/ModelFakes.h"

#include "core/formats/MindMapFormats.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/geometry/RelationPath.h"
#include "core/model/DocumentInformation.h"
#include "core/model/MindMapEditorScrollState.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/NodeCheckBox.h"
#include "core/model/elements/NodeHullStyle.h"
#include "core/model/icons/EmbeddedImage.h"
#include "core/model/icons/IconContainer.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/images/ImageSource.h"
#include "core/styles/CustomStyleSheet.h"
#include "core/styles/LeveledMindMapStyle.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/NodeGroupStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/RelationStyle.h"
#include "core/styles/StyleSheet.h"
#include "core/styles/TextStyle.h"
#include "core/support/NamedColors.h"
#include "core/support/XmlElementUtils.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Pasteboard.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Three bytes long, which is the offset of 3 that tests add before handing the XML to the parser.
const QByteArray utf8Bom("\xEF\xBB\xBF");

// A map in its own document that uses every element and attribute the writer knows.
struct GoldenMap
{
    // Builds the map from the top down, since later steps use the objects made by earlier ones:
    // the cross-link needs the leaf and the second theme, the group needs two finished topics, and
    // the selection needs the cross-link's label. Any change to a value here changes the written
    // bytes, so the golden file has to be regenerated with it.
    GoldenMap()
        : map(&document)
    {
        // Identities are given as fixed strings, here and on the elements below, because the
        // output is compared byte for byte and a generated identity would differ from run to run.
        map.documentInformation()->setGuid(QStringLiteral("golden-map"));
        map.setAutoNumberStyle(1);
        map.setAutoRollUpDetection(true);
        MindMapEditorScrollState scrollState;
        scrollState.setZoomPercentage(150);
        scrollState.setOffset({12.5, -3.25});
        // Without a valid offset the writer leaves out the coordinates, as the empty-map test
        // shows, so this flag is what brings 12.5 and -3.25 into the document.
        scrollState.setOffsetValid(true);
        map.setEditorScrollState(scrollState);

        MindMapStyle *style = map.style().get();
        style->setConnectionStyle(1);
        // An invalid QColor stands for "no colour". It is a stored value of its own and is written
        // as none="true" instead of colour channels.
        style->setBackgroundColor(QColor());
        style->setNoteIndicatorColor(QColor(255, 0, 0));
        // A customised "no pattern" is written as "nil".
        style->setBackgroundPattern(nullptr);
        style->setCheckboxColor(QColor(0, 100, 0));
        style->nodeStyle()->setBorderWidth(2.5);
        style->crossLinkStyle()->setLineWidth(3);
        style->parentRelationStyle()->setRelationPathStyle(relationPathRounded);
        style->textStyle()->setAlignment(2);
        // The five bits make 0x1F and mark properties of the map style itself. The nested node,
        // cross-link, relation and text styles keep their own masks, so their changes are marked
        // on those objects in the lines below.
        style->setPropCustomized(0x01 | 0x02 | 0x04 | 0x08 | 0x10, true);
        style->nodeStyle()->setPropCustomized(NodeStylePropBorderWidth, true);
        style->crossLinkStyle()->setPropCustomized(RelationStylePropLineWidth, true);
        style->parentRelationStyle()->setPropCustomized(RelationStylePropPathStyle, true);
        style->textStyle()->setPropCustomized(TextStylePropAlignment, true);

        // The text holds a real line break and, after C++ unescaping, one backslash, so both have
        // to survive writing and reading.
        theme = addTheme(map, QStringLiteral("Plan\nA \\ B"));
        theme->setGuid(QStringLiteral("theme-guid"));
        theme->setLocation({10, -20.125});
        theme->setPaletteInfo(3);
        // Only custom pictures carry their own scale.
        theme->setIconName(QStringLiteral("#eeee"));
        theme->icon()->setCustomScale(1.5);
        // The line break, the angle brackets and the ampersand all have to come back from the XML
        // unchanged; the last two cannot stand unescaped in XML text.
        theme->setNote(QStringLiteral("line one\nline <two> & more"), 0);

        branch = addChild(map, theme, QStringLiteral("**bold**"));
        // The text was already passed to addChild; it is repeated here to give a format, 0, along
        // with it.
        branch->setText(QStringLiteral("**bold**"), 0);
        branch->setLocation({100, 40});
        branch->setOutlineCollapsed(true);
        branch->setLayout(4, 2, 1);
        branch->checkbox()->setMode(NodeCheckBox::ModeProgressBar);
        branch->checkbox()->setProgress(40);
        branch->setDate(QDateTime(QDate(2026, 3, 7), QTime(0, 0)));
        branch->style()->setFillColor(QColor(0, 128, 255));
        branch->style()->setFontStyle(3);
        branch->style()->setFontScale(1.25);
        branch->style()->setBorderStyle(sbsEllipse);
        branch->style()->setStrokeColor(QColor(255, 0, 0));
        // Five setters are covered by four marks: font style and font scale have no mark of their
        // own here and share NodeStylePropFont.
        branch->style()->setPropCustomized(NodeStylePropFillColor | NodeStylePropFont
                                               | NodeStylePropBorderStyle
                                               | NodeStylePropStrokeColor,
                                           true);
        // The assure call comes first so that there is a hull style for hullStyle() to return on
        // the next line. The icon container below is obtained the same way.
        branch->assureHullStyle()->setCustomColor(true);
        branch->hullStyle()->setFillColor(QColor(10, 20, 30));
        IconContainer *icons = branch->assureIconContainer();
        icons->addIconWithName(QStringLiteral("priority_1"), 0);
        icons->addIconWithName(QStringLiteral("#dddd"), 2);
        branch->setEmbeddedImageName(QStringLiteral("0123456789abcdef0123456789abcdef01234567"));
        branch->embeddedImage()->setScale(1.5);
        branch->setImageClipping(imageClippingCircle);
        branch->embeddedImage()->setLink(QStringLiteral("map_images://fullsize"));
        ImageSource source(ImageSource::DrawingType, QStringLiteral("source-1"));
        source.setScribbleId(QStringLiteral("scribble-1"));
        branch->embeddedImage()->setImageSource(&source);
        branch->linkToURL(QStringLiteral("https://example.org/?a=1&b=2"));
        branch->setVoiceMemo(QStringLiteral("memo://42"));
        branch->setNote(QStringLiteral("plain note"), 1);

        ParentRelation *relation = branch->parentRelation();
        relation->setGuid(QStringLiteral("relation-guid"));
        RelationStyle *relationStyle = relation->style();
        relationStyle->setLineStyle(penTapered);
        relationStyle->setLineWidth(1.75);
        relationStyle->setRelationPathStyle(relationPathOrtho);
        relationStyle->setSourceArrowStyle(relationArrowOpenDiamond);
        relationStyle->setTargetArrowStyle(relationArrowSingle);
        relationStyle->setColor(QColor(64, 64, 64));
        // Six bits, 0x3F together, as many as there are setters called on this style above.
        relationStyle->setPropCustomized(0x01 | 0x02 | 0x04 | 0x08 | 0x10 | 0x20, true);
        relation->setHasCustomPath(true);
        relation->relationPath().setCustomOffset({5, -7.5});
        MindMapText *relationLabel = relation->addLabel();
        relationLabel->setText(QStringLiteral("on the line"), 1);

        MindMapText *label = branch->addLabel();
        label->setGuid(QStringLiteral("label-guid"));
        label->setText(QStringLiteral("nested label"), 2);
        label->setNested(true);
        label->style()->setCallOut(callOutLine);
        label->style()->setPropCustomized(TextStylePropCallOut, true);
        label->setRelLocation({0, 30});
        MindMapImage *image
            = branch->addCustomImage(QStringLiteral("aaaa"), QStringLiteral("bbbb"));
        image->setGuid(QStringLiteral("image-guid"));
        image->setRelLocation({-20, -50});
        image->setScale(2);
        image->setPositionLocked(true);
        image->setClipping(imageClippingHalfround);
        image->setImageLink(QStringLiteral("https://example.org/picture"));
        ImageSource imageSource(ImageSource::CacheType, QStringLiteral("source-2"));
        image->setImageSource(&imageSource);

        leaf = addChild(map, branch, QStringLiteral("leaf"));
        // The leaf is hidden by hand to agree with its parent, which is collapsed on the next
        // line. The copy tests rely on this pair too: a hidden leaf still has to travel with its
        // branch.
        leaf->setIsHidden(true);
        branch->setCollapsed(true);
        leaf->checkbox()->setMode(NodeCheckBox::ModeRollUp);
        leaf->setPaletteInfo(2);
        leaf->linkToCloudMap(QStringLiteral("/maps/other.ovmx"), QStringLiteral("native://x"),
                             QStringLiteral("element-1"));
        // The link has to exist before this line, because diagramLink() is dereferenced to add the
        // bookmark to it.
        leaf->diagramLink()->setEncodedBookmark(QStringLiteral("Ym9va21hcms="));

        checked = addChild(map, theme, QStringLiteral("done"));
        checked->setShowCheckbox(true);
        checked->setCheckedState(1);
        checked->linkToPhoneContact(QStringLiteral("contact-1"), QStringLiteral("cccc"));
        NodeStyle *checkedStyle = checked->style();
        checkedStyle->setTextColor(QColor(20, 20, 20));
        checkedStyle->setAlignment(textAlignmentCenter);
        // 4 | 8 is 12. Together with the 3 (1 | 2) on the branch, the two topics use the four
        // lowest bits of the font style.
        checkedStyle->setFontStyle(4 | 8);
        checkedStyle->setStrokeStyle(borderStrokeDashMedium);
        checkedStyle->setMinWidth(80);
        checkedStyle->setMinHeight(30.5);
        checkedStyle->setPropCustomized(NodeStylePropTextColor | NodeStylePropAlignment
                                            | NodeStylePropFont | NodeStylePropStrokeStyle
                                            | NodeStylePropMinWidth | NodeStylePropMinHeight,
                                        true);

        local = addChild(map, theme, QString());
        // Without text the format is not read back, so an empty topic keeps the default one.
        local->setText(QString(), 0);
        local->linkToLocalMap(QStringLiteral("map-1"), QStringLiteral("element-2"));

        second = addTheme(map, QStringLiteral("Second"));
        second->setLocation({400, 0});
        // The main theme is the second one added, so it cannot be mistaken for a default that
        // picks the first theme. The round-trip test makes its edit on the main theme.
        map.setMainCentralTheme(second);
        MindMapNode *document = addChild(map, second, QStringLiteral("report"));
        document->setText(QStringLiteral("report"), 2);
        document->linkToCloudDocument(QStringLiteral("/docs/report.pdf"),
                                      QStringLiteral("native://report"));
        document->diagramLink()->setEncodedBookmark(QStringLiteral("ZG9j"));
        addChild(map, second, QStringLiteral("mail"))
            ->linkToEmailContact(QStringLiteral("contact-2"), QString());

        // The link runs from a leaf under the first theme to the second theme. A copy of the first
        // theme's branch therefore holds one end of it and not the other, which the copy test uses
        // to check that such a link is dropped.
        CrossLink *crossLink = map.internalAddCrossLinkFromSource(leaf, second);
        crossLink->setGuid(QStringLiteral("cross-guid"));
        crossLink->setAsHierarchy(true);
        crossLink->style()->setTargetArrowStyle(relationArrowFilled);
        crossLink->style()->setPropCustomized(RelationStylePropTargetArrow, true);
        crossLink->setHasCustomPath(true);
        crossLink->relationPath().setCustomOffset({1, 2});
        crossLink->addLabel()->setText(QStringLiteral("first"), 0);
        MindMapText *crossLabel = crossLink->addLabel();
        crossLabel->setText(QStringLiteral("second"), 0);
        crossLabel->setGuid(QStringLiteral("selected-guid"));

        // Both members are children of the first theme. The copy test selects one of them, so the
        // copied group has to shrink from two members to one.
        NodeGroup *group = map.createNodeGroupLoading({checked, local});
        group->setGuid(QStringLiteral("group-guid"));
        group->style()->setBorderStyle(groupBorderCloud);
        group->style()->setFillColor(QColor(200, 200, 0));
        group->style()->setBorderWidth(6);
        group->style()->setStrokeStyle(borderStrokeDashLong);
        group->style()->setPadding(12);

        // The selected element is the second label of a cross-link, not a topic, so the saved
        // selection has to identify an element nested inside another one.
        map.setSelectedElement(crossLabel);
        map.setEnabled(true);
        // As a shown map: colours from the scheme, roll-up checkboxes, nested labels placed. A
        // map read from the document reaches the same state, so the document is a fixed point.
        map.validateElementStates();
    }

    // Declared before the map because the map's constructor takes its address. Members are
    // destroyed in reverse order, so the document also outlives the map.
    RecordingDocument document;
    MindMap map;
    MindMapNode *theme = nullptr;
    MindMapNode *branch = nullptr;
    MindMapNode *leaf = nullptr;
    MindMapNode *checked = nullptr;
    MindMapNode *local = nullptr;
    MindMapNode *second = nullptr;
};

// The application's version for one scope: the root carries it as "gen-version".
class ApplicationVersion
{
public:
    // The application version is one value for the whole process. The old one is saved before the
    // new one is set and put back by the destructor, so a failed assertion that leaves the test
    // early cannot carry the version into later tests.
    explicit ApplicationVersion(const QString &version)
        : m_previous(QCoreApplication::applicationVersion())
    {
        QCoreApplication::setApplicationVersion(version);
    }
    ~ApplicationVersion() { QCoreApplication::setApplicationVersion(m_previous); }
    // A copy would restore the old version a second time, at the end of its own life, possibly
    // while the original is still in scope.
    ApplicationVersion(const ApplicationVersion &) = delete;
    ApplicationVersion &operator=(const ApplicationVersion &) = delete;

private:
    QString m_previous;
};

const QString goldenName = QStringLiteral("native/writer-every-element.xml");

// A file that cannot be opened gives an empty array. The callers assert that the result is not
// empty, so a missing fixture is reported as such and not as a huge text difference.
QByteArray readFixture(const QString &name)
{
    QFile file(fixturePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The pasteboard form of the map's selection, parsed.
struct Copied
{
    // Runs the copy and then takes everything off the pasteboard at once, so an object keeps its
    // own result when a later copy replaces the pasteboard. The selection on the map has to be set
    // before this is constructed.
    explicit Copied(MindMap &map)
    {
        OvmxMindMapWriter::copySelectionToClipboard(&map);
        Pasteboard &pasteboard = Pasteboard::generalPasteboard();
        data = pasteboard.dataForType(QString::fromLatin1(MindMapPasteboardType));
        plainText = pasteboard.stringForType(PasteboardTypeString);
        sheetKey = pasteboard.stringForType(QString::fromLatin1(StyleSheetRefPasteboardType));
        types = pasteboard.types();
        document.load_buffer(data.constData(), size_t(data.size()));
        selection = document.document_element().child("selection");
    }
    // Gives one string per copied topic in document order, as text@parent/original-level.
    // "leaf@0/2" is a topic whose parent has id 0 in the fragment and which stood at level 2 in
    // the map; a parent of -1 means that the parent was not copied.
    QStringList topicTexts() const
    {
        QStringList texts;
        for (pugi::xml_node topic : selection.child("topics").children("topic")) {
            texts.append(attributeAsString(topic, "text") + QLatin1Char('@')
                         + attributeAsString(topic, "parent") + QLatin1Char('/')
                         + attributeAsString(topic, "original-level"));
        }
        return texts;
    }

    QByteArray data;
    QString plainText;
    QString sheetKey;
    QStringList types;
    pugi::xml_document document;
    // A handle into the tree owned by document, not a copy, so it is usable as long as this object
    // lives. If the element is missing it is an empty node, on which child() and attribute() may
    // still be called and give empty results.
    pugi::xml_node selection;
};

class OvmxMindMapWriterTest : public ::testing::Test
{
protected:
    // The registry is given the address of a fixture member. TearDown takes it out again before
    // the fixture is destroyed, so no dangling pointer stays behind for the next test.
    void SetUp() override { ServiceRegistry<Pasteboard>::registerService(&pasteboard); }
    void TearDown() override { ServiceRegistry<Pasteboard>::registerService(nullptr); }

    MemoryPasteboard pasteboard;
};

} // namespace

TEST_F(OvmxMindMapWriterTest, WritesEveryElementAsTheGoldenDocument)
{
    GoldenMap golden;
    const QByteArray written = OvmxMindMapWriter::writeMindMap(&golden.map);
    // WriteOnly truncates the old file. The QFile closes at the end of this block, before the
    // fixture is read again below. With the variable set, the first comparison checks the file
    // against what was just written into it, so the changes to the golden file have to be looked
    // at separately.
    if (qEnvironmentVariableIsSet("ORVELLA_UPDATE_GOLDEN")) {
        QFile file(fixturePath(goldenName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(written);
    }
    const QByteArray expected = readFixture(goldenName);
    ASSERT_FALSE(expected.isEmpty());
    // The comparison covers gen-version as well, which comes from the application version of the
    // test process. Both sides are turned into std::string so that a failure prints readable text.
    EXPECT_EQ(written.toStdString(), expected.toStdString());

    // The same bytes under a locale with a decimal comma, and as the undo snapshot.
    GermanLocale german;
    // Formatting that follows the locale would turn the scroll offset 12.5 into 12,5 and the
    // location -20.125 into -20,125, and the bytes would no longer match.
    EXPECT_EQ(OvmxMindMapWriter::writeMindMap(&golden.map), written);
    EXPECT_EQ(OvmxMindMapWriter::captureUndoState(&golden.map).bytes(), written);
}

// Starts from the stored file and not from the map built in code, so it also shows that the reader
// takes in everything the writer put there: whatever it lost would be missing from the second
// writing.
TEST_F(OvmxMindMapWriterTest, GoldenDocumentRoundTripsThroughTheReader)
{
    const QByteArray golden = readFixture(goldenName);
    ASSERT_FALSE(golden.isEmpty());
    RecordingDocument document;
    MindMap map(&document);
    Error error;
    ASSERT_TRUE(map.readFromData(golden, QString(), ImportFormatNativeXML, &error))
        << error.localizedDescription().toStdString();
    // The golden map made the same call before it was written. The states it derives have to be
    // derived here too before the bytes can be compared, and again after the undo below, which
    // reloads the content.
    map.validateElementStates();
    EXPECT_EQ(OvmxMindMapWriter::writeMindMap(&map).toStdString(), golden.toStdString());

    // Undoing an edit reloads the snapshot taken before it into the same state.
    map.prepareUndoableOperation(QStringLiteral("edit"));
    map.mainCentralTheme()->setText(QStringLiteral("changed"), 1);
    ASSERT_TRUE(document.manager->canUndo());
    document.manager->undo();
    map.validateElementStates();
    EXPECT_EQ(OvmxMindMapWriter::captureUndoState(&map).bytes().toStdString(),
              golden.toStdString());
}

// Attaching an undo manager must not change what is written, and the snapshot must equal the saved
// file. The fixed beginning is checked as well: the declaration and the document type stand on
// their own lines, unlike in a copied fragment, which has no byte-order mark and no line breaks.
TEST_F(OvmxMindMapWriterTest, UndoStepsCarryTheSavedDocument)
{
    GoldenMap golden;
    golden.map.setUndoManager(golden.document.manager);
    const QByteArray saved = OvmxMindMapWriter::writeMindMap(&golden.map);
    // Both start with the byte-order mark and the indented frame; reading a snapshot back is
    // covered by the round trip through the reader.
    EXPECT_TRUE(saved.startsWith(utf8Bom
                                 + "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<!DOCTYPE orvella-mindmaps>\n"));
    EXPECT_EQ(OvmxMindMapWriter::captureUndoState(&golden.map).bytes(), saved);
}

TEST_F(OvmxMindMapWriterTest, EmptyMapKeepsItsElementLists)
{
    RecordingDocument document;
    MindMap map(&document);
    pugi::xml_document parsed;
    const ApplicationVersion version(QStringLiteral("4.2.1"));
    const QByteArray written = OvmxMindMapWriter::writeMindMap(&map);
    ASSERT_TRUE(written.startsWith(utf8Bom));
    ASSERT_TRUE(parsed.load_buffer(written.constData() + 3, size_t(written.size() - 3)));
    const pugi::xml_node root = parsed.document_element();
    EXPECT_STREQ(root.name(), "orvella-mindmaps");
    EXPECT_STREQ(root.attribute("doc-version").value(), "3");
    EXPECT_STREQ(root.attribute("generator").value(), "OrvellaOSXN");
    EXPECT_STREQ(root.attribute("gen-version").value(), "4.2.1");
    const pugi::xml_node mindmap = root.child("mindmap");
    // The three lists are written even when they have nothing in them: the element has to be there
    // and have no child. The optional entries of meta checked below are handled the other way and
    // left out altogether.
    for (const char *name : {"topics", "relations", "node-groups"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(mindmap.child(name));
        EXPECT_FALSE(mindmap.child(name).first_child());
    }
    const pugi::xml_node meta = mindmap.child("meta");
    EXPECT_STREQ(meta.child("auto-numbering").attribute("style").value(), "disabled");
    EXPECT_FALSE(meta.child("auto-roll-up"));
    EXPECT_FALSE(meta.child("selection"));
    EXPECT_FALSE(meta.child("main-centraltheme"));
    // An invalid offset leaves out the coordinates.
    EXPECT_TRUE(meta.child("scrollstate").attribute("zoom"));
    EXPECT_FALSE(meta.child("scrollstate").attribute("x"));
}

TEST_F(OvmxMindMapWriterTest, SelectionOfAnUnchangedMapCreatesNoIdentity)
{
    RecordingDocument document;
    MindMap map(&document);
    MindMapNode *theme = addTheme(map, QStringLiteral("theme"));
    MindMapNode *child = addChild(map, theme, QStringLiteral("child"));
    map.setSelectedElement(child);
    // Building and selecting may have marked the document as edited. The flag is cleared here so
    // that the check at the end concerns the writing alone.
    document.edited = false;

    pugi::xml_document parsed;
    const QByteArray written = OvmxMindMapWriter::writeMindMap(&map);
    parsed.load_buffer(written.constData() + 3, size_t(written.size() - 3));
    const pugi::xml_node selection
        = parsed.document_element().child("mindmap").child("meta").child("selection");
    EXPECT_STREQ(selection.attribute("type").value(), "node");
    // Topics are numbered from 0 in the order they were added, so the theme is 0 and the child is
    // 1. That number is enough to name the selection; creating an identity just to save it would
    // change the map, and saving must leave it as it was.
    EXPECT_STREQ(selection.attribute("id").value(), "1");
    EXPECT_FALSE(selection.attribute("guid"));
    EXPECT_FALSE(child->hasGuid());
    EXPECT_FALSE(document.edited);
}

TEST_F(OvmxMindMapWriterTest, StoredMapColoursAreWrittenNotTheirEffectiveValues)
{
    // A customised "no colour" background reads back as white through the getter; a style
    // sheet's getter answers its colour scheme's background.
    std::shared_ptr<StyleSheet> sheet
        = StyleSheet::create(QStringLiteral("sheet"), QStringLiteral("no.such.scheme"));
    RecordingDocument document;
    MindMap map(&document);
    map.style()->setBackgroundColor(QColor());
    map.style()->setPropCustomized(MindMapStylePropBackgroundColor, true);
    sheet->setBackgroundColor(normalizedClearColor());
    sheet->setPropCustomized(MindMapStylePropBackgroundColor, true);

    pugi::xml_document parsed;
    // Both writers put their result in a child called "mindmap", so each gets a parent of its own
    // and the same checks can run on both.
    pugi::xml_node root = parsed.append_child("root");
    OvmxMindMapWriter::writeMindMapStyle(map.style().get(), root.append_child("map"));
    OvmxMindMapWriter::writeStyleSheet(sheet.get(), root.append_child("sheet"));
    for (const char *name : {"map", "sheet"}) {
        SCOPED_TRACE(name);
        const pugi::xml_node color = root.child(name).child("mindmap").child("backgroundcolor");
        EXPECT_STREQ(color.attribute("none").value(), "true");
        EXPECT_FALSE(color.attribute("r"));
    }
}

TEST_F(OvmxMindMapWriterTest, NewMapTemplateHoldsOnlyTheRequest)
{
    for (const QString &theme : {QString(), QStringLiteral("Idea")}) {
        SCOPED_TRACE(theme.toStdString());
        const QByteArray data
            = OvmxMindMapWriter::getEmptyMindMapData(QStringLiteral("g-1"), theme);
        ASSERT_TRUE(data.startsWith(utf8Bom));
        pugi::xml_document parsed;
        ASSERT_TRUE(parsed.load_buffer(data.constData() + 3, size_t(data.size() - 3)));
        const pugi::xml_node mindmap = parsed.document_element().child("mindmap");
        EXPECT_FALSE(mindmap.child("topics"));
        const pugi::xml_node meta = mindmap.child("meta");
        EXPECT_STREQ(meta.child("guid").attribute("guid").value(), "g-1");
        const pugi::xml_node newMap = meta.child("new-map");
        EXPECT_STREQ(newMap.attribute("add-theme").value(), "true");
        EXPECT_EQ(QString::fromUtf8(newMap.attribute("theme-text").value()), theme);
        // The value of a missing attribute reads as an empty string, so the line above cannot tell
        // a missing theme-text from an empty one. This line asks for the attribute itself: present
        // for "Idea", absent for the empty name. The request to add a theme is made in both cases.
        EXPECT_EQ(bool(newMap.attribute("theme-text")), !theme.isEmpty());
        // Nothing may follow meta, and the next check rules out a style entry inside it.
        EXPECT_FALSE(meta.next_sibling());
        EXPECT_FALSE(meta.child("style"));
    }
}

TEST_F(OvmxMindMapWriterTest, CopiesSelectedBranchesAsCompactFragment)
{
    GoldenMap golden;
    MindMap &map = golden.map;
    // The leaf's cross-link ends outside the copy, and the group keeps its copied member only.
    map.setSelectedElement(golden.branch);
    map.toggleSelection(golden.checked, false);
    const Copied copied(map);

    EXPECT_EQ(
        copied.types,
        QStringList({QString::fromLatin1(MindMapPasteboardType),
                     QString::fromLatin1(StyleSheetRefPasteboardType), PasteboardTypeString}));
    EXPECT_FALSE(copied.data.startsWith(utf8Bom));
    EXPECT_FALSE(copied.data.contains('\n'));
    EXPECT_TRUE(copied.data.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                       "<!DOCTYPE orvella-mindmaps><orvella-mindmaps "));
    const pugi::xml_node root = copied.document.document_element();
    EXPECT_FALSE(root.child("mindmap"));
    EXPECT_STREQ(copied.selection.attribute("type").value(), "node");
    // The leaf was not selected but comes along with its branch. Ids count from 0 within the
    // fragment: the branch is 0, its leaf 1 and "done" 2. The two selected topics have parent -1,
    // since their theme stays behind, yet keep their original level 1.
    EXPECT_EQ(copied.topicTexts(),
              QStringList({QStringLiteral("**bold**@-1/1"), QStringLiteral("leaf@0/2"),
                           QStringLiteral("done@-1/1")}));
    EXPECT_FALSE(copied.selection.child("relations").child("relation"));
    const pugi::xml_node group = copied.selection.child("node-groups").child("node-group");
    ASSERT_TRUE(group);
    EXPECT_FALSE(group.next_sibling());
    const pugi::xml_node member = group.child("topics").child("topic");
    // This is the id within the fragment. In the whole map "done" was the fourth topic added,
    // which would make it 3, so the group's members have to be renumbered together with the
    // topics.
    EXPECT_STREQ(member.attribute("id").value(), "2");
    EXPECT_FALSE(member.next_sibling());
    EXPECT_EQ(copied.sheetKey, map.styleSheet()->styleKeyName());
}

// A copy that called itself once per level would risk running out of stack at this depth, so the
// writer has to cope with a chain of this length without it.
TEST_F(OvmxMindMapWriterTest, CopiesAVeryDeepBranch)
{
    // Built the way the readers build a map: topics in loading mode, linked, then finished.
    constexpr int Depth = 100000;
    RecordingDocument document;
    MindMap map(&document);
    MindMapNode *last = nullptr;
    for (int i = 0; i < Depth; ++i) {
        MindMapNode *node = map.addNodeLoadingAtLocation({});
        node->setParent(last);
        last = node;
    }
    for (const auto &node : map.nodes())
        node->loaded();
    map.rethinkCentralThemes();
    // The topic at index 1 is selected, so the root stays out and 99,999 topics are copied, with
    // ids 0 to 99998. The last one has the one before it, 99997, as parent. Its original level
    // counts from the root of the map and is therefore one higher than its id, 99999.
    map.setSelectedElement(map.nodes().at(1).get());

    const Copied copied(map);
    const pugi::xml_node deepest = copied.selection.child("topics").last_child();
    EXPECT_STREQ(deepest.attribute("id").value(), "99998");
    EXPECT_STREQ(deepest.attribute("parent").value(), "99997");
    EXPECT_STREQ(deepest.attribute("original-level").value(), "99999");
}

TEST_F(OvmxMindMapWriterTest, CopyPlainTextFollowsTheSelectedKind)
{
    RecordingDocument document;
    MindMap map(&document);
    MindMapNode *plan = addTheme(map, QStringLiteral("Plan"));
    MindMapNode *other = addChild(map, plan, QStringLiteral("other"));
    plan->addLabel()->setText(QStringLiteral("x"), 1);
    plan->addLabel()->setText(QStringLiteral("  "), 1);
    MindMapText *y = plan->addLabel();
    y->setText(QStringLiteral("y"), 1);
    CrossLink *crossLink = map.internalAddCrossLinkFromSource(plan, other);

    map.setSelectedElement(plan);
    // The topic's own text comes first, then an empty line, then its labels one to a line. The
    // label made of two spaces is left out without leaving an empty line, and the child topic
    // "other" does not appear in the plain text.
    EXPECT_EQ(Copied(map).plainText, QStringLiteral("Plan\n\nx\ny"));

    map.setSelectedElement(y);
    const Copied label(map);
    EXPECT_STREQ(label.selection.attribute("type").value(), "text");
    // A label is stored directly below the selection as a text element, with its words in a note;
    // there is no topic list around it.
    EXPECT_STREQ(label.selection.child("text").child("note").text().get(), "y");
    EXPECT_FALSE(label.selection.child("topics"));

    // Only the kind of a cross-link travels.
    map.setSelectedElement(crossLink);
    const Copied link(map);
    EXPECT_STREQ(link.selection.attribute("type").value(), "crosslink");
    EXPECT_FALSE(link.selection.first_child());
    EXPECT_TRUE(link.plainText.isEmpty());

    // Nothing selected still replaces the pasteboard.
    map.dropSelection();
    const Copied nothing(map);
    EXPECT_TRUE(nothing.selection);
    EXPECT_FALSE(nothing.selection.attribute("type"));
    EXPECT_TRUE(nothing.plainText.isEmpty());
}

TEST_F(OvmxMindMapWriterTest, CopyImageNeedsAPicture)
{
    RecordingDocument document;
    MindMap map(&document);
    MindMapNode *theme = addTheme(map, QStringLiteral("theme"));
    map.setSelectedElement(theme);
    // The theme has no picture, so copying must return before it touches the pasteboard. The
    // string placed here beforehand would be gone if the pasteboard were cleared first. Copying
    // the selection behaves differently and replaces the contents even when nothing is selected.
    pasteboard.declareTypes({PasteboardTypeString});
    pasteboard.setString(QStringLiteral("kept"), PasteboardTypeString);
    OvmxMindMapWriter::copyImageToClipboard(&map);
    EXPECT_EQ(pasteboard.stringForType(PasteboardTypeString), QStringLiteral("kept"));
}

TEST_F(OvmxMindMapWriterTest, CustomStyleSheetTravelsInTheDocument)
{
    RecordingDocument document;
    MindMap map(&document);
    addTheme(map, QStringLiteral("theme"));
    // The returned node points into the caller's document, which is why that is passed in and not
    // created here. It has to stay alive while the node is used.
    const auto parse = [&map](pugi::xml_document &parsed) {
        const QByteArray written = OvmxMindMapWriter::writeMindMap(&map);
        parsed.load_buffer(written.constData() + 3, size_t(written.size() - 3));
        return parsed.document_element().child("mindmap");
    };
    pugi::xml_document builtIn;
    EXPECT_FALSE(parse(builtIn).child("stylesheet"));

    std::shared_ptr<CustomStyleSheet> sheet = CustomStyleSheet::createDefault();
    sheet->setStyleKeyName(QStringLiteral("mine"));
    map.assignStyleSheet(sheet);
    pugi::xml_document custom;
    const pugi::xml_node mindmap = parse(custom);
    // The sheet appears in two places: meta names it by its key, and the definition itself is the
    // last child of mindmap, as the missing next sibling shows. For the built-in sheet the
    // definition is left out.
    EXPECT_STREQ(mindmap.child("meta").child("style").attribute("key").value(), "mine");
    const pugi::xml_node embedded = mindmap.child("stylesheet");
    EXPECT_TRUE(embedded.child("general"));
    EXPECT_TRUE(embedded.child("style"));
    EXPECT_FALSE(embedded.next_sibling());
}

TEST_F(OvmxMindMapWriterTest, StreamedDocumentMatchesTheWholeTreeByteForByte)
{
    // The second call builds the complete tree and serves as the reference. The streamed text has
    // to agree with it in escaping, indentation and the choice of empty elements.
    const auto expectSame = [](MindMap *map) {
        EXPECT_EQ(OvmxMindMapWriter::writeMindMap(map).toStdString(),
                  OvmxMindMapWriter::writeMindMapThroughDocument(map).toStdString());
    };
    {
        SCOPED_TRACE("every element");
        GoldenMap golden;
        expectSame(&golden.map);
        // With a custom style sheet after the topics.
        std::shared_ptr<CustomStyleSheet> sheet = CustomStyleSheet::createDefault();
        sheet->setStyleKeyName(QStringLiteral("mine & <yours>"));
        golden.map.assignStyleSheet(sheet);
        expectSame(&golden.map);
    }
    {
        SCOPED_TRACE("no topics");
        RecordingDocument document;
        MindMap empty(&document);
        expectSame(&empty);
        // Both paths accept a null map and have to give the same bytes for it.
        expectSame(nullptr);
    }

    // Texts in every place a topic writes one: attributes, notes, labels and links.
    const QList<QString> texts {
        QString(),
        QStringLiteral("a & b < c > d \"double\" 'single'"),
        QStringLiteral("first line\nsecond\tline\r\nthird"),
        QString(QChar(1)) + QStringLiteral("control") + QChar(0x1b) + QChar(0x7f),
        QString::fromUtf8("Größe 日本語 😀 👩‍👩‍👧"),
        QString::fromUtf16(u"cut\0here", 8),
    };
    // The list covers an empty text, characters special to XML, tabs and line ends of both kinds,
    // control characters, multi-byte text with joined emoji, and a text with a null character
    // inside. The last is built with an explicit length of 8 (3 + 1 + 4), since it would otherwise
    // end at "cut".
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        // Built anew for each text, so that nothing set by the previous one is left in the map.
        GoldenMap golden;
        golden.theme->setText(text, 1);
        // The text stands on both sides of a line break, so it is tried at the start and at the
        // end of a note. For the empty text the note is just the line break.
        golden.theme->setNote(text + QStringLiteral("\n") + text, 0);
        golden.branch->setNote(text, 1);
        golden.branch->setVoiceMemo(text);
        golden.leaf->setText(text, 2);
        golden.leaf->addLabel()->setText(text, 0);
        golden.checked->linkToURL(text);
        golden.branch->parentRelation()->addLabel()->setText(text, 1);
        // The empty text is replaced by "g" here, so the theme has a real identity in each round.
        golden.second->setGuid(text.isEmpty() ? QStringLiteral("g") : text);
        golden.map.validateElementStates();
        expectSame(&golden.map);
    }
}

TEST_F(OvmxMindMapWriterTest, LargeMapsStreamedInPartsMatchTheWholeTree)
{
    // Enough topics to be written in several parts. A long chain and a wide branch cross the
    // parts' borders, so parts start deep inside branches whose parents lie in earlier parts;
    // topics with notes, labels, styles and identities are spread over all parts.
    GoldenMap golden;
    MindMap &map = golden.map;
    // Numbers along a long chain would cost time growing with the square of its length.
    map.setAutoNumberStyle(0);
    MindMapNode *deep = golden.local;
    for (int i = 0; i < 2000; ++i)
        deep = addChild(map, deep, QStringLiteral("deep ") + QString::number(i));
    MindMapNode *group = nullptr;
    for (int i = 0; i < 15000; ++i) {
        // Every tenth number starts a new group below the second theme, 1,500 in all, and the
        // other 13,500 topics go below the latest group. As 0 is a multiple of ten, the first
        // round sets the pointer before it is used.
        if (i % 10 == 0) {
            group = addChild(map, golden.second, QStringLiteral("group ") + QString::number(i));
            continue;
        }
        MindMapNode *node = addChild(map, group, QStringLiteral("topic & ") + QString::number(i));
        // True for 1, 998, 1995 and so on up to 14956. Of these 16 numbers, 6980 is a multiple of
        // ten and has already been taken as a group above, so 15 topics spread over the map get
        // the extras.
        if (i % 997 == 1) {
            node->setNote(QStringLiteral("note <") + QString::number(i) + QStringLiteral(">\nnext"),
                          0);
            node->addLabel()->setText(QStringLiteral("label"), 1);
            node->setGuid(QStringLiteral("guid-") + QString::number(i));
            // The remainder keeps the red channel within 0 to 255, as QColor requires; 998, for
            // example, gives 230.
            node->style()->setFillColor(QColor(i % 256, 10, 20));
            node->style()->setPropCustomized(NodeStylePropFillColor, true);
        }
    }
    // The golden map has 8 topics, the chain adds 2,000 and the loop 15,000, which makes 17,008.
    // If a change to the loops made the map much smaller, this would stop the test before it
    // passed without crossing a border between parts.
    ASSERT_GT(map.nodes().size(), 17000);
    EXPECT_EQ(OvmxMindMapWriter::writeMindMap(&map).toStdString(),
              OvmxMindMapWriter::writeMindMapThroughDocument(&map).toStdString());
}

TEST_F(OvmxMindMapWriterTest, StreamedCopyMatchesTheWholeTreeByteForByte)
{
    GoldenMap golden;
    MindMap &map = golden.map;
    // Returns the last directly contained element of the given type, or null if there is none,
    // which the assertion below catches before the pointers are used. For the cross-link this is
    // the second of its two labels.
    const auto lastOfType = [](CompositeElement *container, int type) {
        MindMapElement *found = nullptr;
        for (const auto &contained : container->containedElements()) {
            if (contained->elementType() == type)
                found = contained.get();
        }
        return found;
    };
    MindMapElement *image = lastOfType(golden.branch, ElementTypeImage);
    MindMapElement *crossLabel = lastOfType(map.crossLinks().constFirst().get(), ElementTypeText);
    ASSERT_TRUE(image && crossLabel);
    // Topics with their levels, cross-links and groups cut to the copy; a text; a picture.
    const QList<std::pair<const char *, QList<MindMapElement *>>> selections {
        {"branch and a sibling", {golden.branch, golden.checked}},
        {"whole map", {golden.theme, golden.second}},
        {"leaf", {golden.leaf}},
        {"cross-link label", {crossLabel}},
        {"picture", {image}},
    };
    for (const auto &[name, elements] : selections) {
        SCOPED_TRACE(name);
        // The first element replaces the selection of the previous round; the others are then
        // added one at a time. The selection has to stay as it is until both outputs are made,
        // because the reference below reads it from the map again.
        map.setSelectedElement(elements.constFirst());
        for (qsizetype i = 1; i < elements.size(); ++i)
            map.toggleSelection(elements.at(i), false);
        const Copied copied(map);
        EXPECT_EQ(copied.data.toStdString(),
                  OvmxMindMapWriter::selectionThroughDocument(&map).toStdString());
    }
}
