/*
 * Checks that native mind map XML, pasted fragments and recorded selections turn into the right
 * elements of a MindMap, and that bad input is refused without changing the map. Many tests wrap
 * small XML snippets in a full document, pass them through beginLoading, readMindMap and
 * loadingCompleted in that order, and then inspect the map; the refusal tests call the reader
 * directly, from a copy and from bytes handed over. Paste tests put a fragment on an in-memory
 * pasteboard that is registered only while the test runs. Others write the map again and compare
 * bytes. Style sheets and shared image stores outlive a single map, so the tests that use them
 * reset them.
 */
#include "core/formats/OvmxMindMapReader.h"
#include "TestSupport.h"
#include "core/formats/MindMapFormats.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/formats/SelectionParcel.h"
#include "core/geometry/RelationPath.h"
#include "core/model/DocumentInformation.h"
#include "core/model/MindMap.h"
#include "core/model/MindMapEditorScrollState.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/elements/NodeGroup.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/images/ImageSource.h"
#include "core/styles/CustomStyleSheet.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/StyleManager.h"
#include "core/support/DataUtils.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/RectRules.h"
#include "platform/foundation/UndoManager.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Wraps the snippets in a complete document, with rest placed behind the topics, where relations
// and node groups belong. Nothing is escaped, so callers pass ready XML. The default generator
// leaves coordinates as they are written: x="1.00" reads as 1, whereas "OrvellaOSX" further below
// has its values scaled.
QByteArray document(const QByteArray &meta, const QByteArray &topics, const QByteArray &rest = {},
                    const QByteArray &generator = "OrvellaOSXN")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE orvella-mindmaps>"
           "<orvella-mindmaps doc-version=\"3\" generator=\""
        + generator + "\"><mindmap><meta>" + meta + "</meta><topics>" + topics + "</topics>" + rest
        + "</mindmap></orvella-mindmaps>";
}

// The way the map loads a document: emptied, in loading state, completed afterwards.
bool load(MindMap &map, const QByteArray &data, Error *error = nullptr)
{
    // The result is kept in a variable so that loadingCompleted also runs after a failed read;
    // returning it at once would leave the map in its loading state.
    map.beginLoading();
    const bool read = OvmxMindMapReader::readMindMap(&map, data, error);
    map.loadingCompleted();
    return read;
}

// A file that cannot be opened is recorded as a failure but does not stop the test; the caller
// gets empty data, and its own check of the load fails next.
QByteArray fixture(const QString &name)
{
    QFile file(fixturePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// Read from a copy, or from bytes handed over and parsed in place.
bool readAs(bool owned, MindMap &map, const QByteArray &data, Error *error)
{
    // Both ways have to give the same answer, so the refusal tests run each of their cases once
    // with owned false and once with owned true.
    if (!owned)
        return OvmxMindMapReader::readMindMap(&map, data, error);
    // A copy of its own, null for null.
    QByteArray own = data.isNull() ? QByteArray() : QByteArray(data.constData(), data.size());
    // The bytes were copied through constData because a plain QByteArray copy would share its
    // buffer with data; this way the reader becomes the sole holder of what it is given.
    return OvmxMindMapReader::readOwnedMindMap(&map, std::move(own), error);
}

// Returns the first topic with exactly this text, or null if there is none, so a test needs
// distinct texts for the topics it looks up. The map keeps ownership of the node.
MindMapNode *topicWithText(const MindMap &map, const QString &text)
{
    for (const auto &node : map.nodes()) {
        if (node->text() == text)
            return node.get();
    }
    return nullptr;
}

} // namespace

TEST(OvmxMindMapReader, RefusesDataThatIsNoNativeDocument)
{
    struct Case
    {
        const char *name;
        QByteArray data;
        bool expectsError;
    };
    // Broken XML sets an error, while well-formed XML with the wrong structure, or no data, only
    // answers false. The truncated case stops inside the document type: the XML declaration takes
    // 38 characters and the document type 27, so 60 of these 65 end after "orvella-mind".
    const Case cases[] = {
        {"not XML", "this is <not xml", true},
        {"truncated", document({}, "<topic id=\"0\"/>").left(60), true},
        {"wrong root", "<mindmaps><mindmap/></mindmaps>", false},
        {"root name in capitals", "<Orvella-Mindmaps><mindmap/></Orvella-Mindmaps>", false},
        {"no mindmap", "<orvella-mindmaps><selection/></orvella-mindmaps>", false},
        {"no data", QByteArray(), false},
    };
    for (const Case &test : cases) {
        for (const bool owned : {false, true}) {
            SCOPED_TRACE(testing::Message() << test.name << (owned ? ", in place" : ""));
            MindMap map;
            // One topic is put in before reading, since an empty map could not show whether the
            // reader had removed something.
            map.addNodeLoadingAtLocation({});
            Error error;
            EXPECT_FALSE(readAs(owned, map, test.data, &error));
            EXPECT_EQ(!error.isNull(), test.expectsError);
            // The reader never empties the map.
            EXPECT_EQ(map.nodes().size(), 1);
        }
    }
}

TEST(OvmxMindMapReader, RefusesDocumentsAndTextsOverTheLimits)
{
    // The length counts bytes, and each 'a' is one character, so the same number holds for the
    // attribute's bytes and for the text that is read from it.
    const auto topicWithLongText = [](qint64 length) {
        return document({}, "<topic id=\"0\" text=\"" + QByteArray(length, 'a') + "\"/>");
    };
    // Each case goes over its limit by exactly one byte. The reasonKey names the localized
    // message, which has two "%@" placeholders, the first for the actual size and the second for
    // the limit.
    const struct
    {
        const char *name;
        QByteArray data;
        const char *reasonKey;
    } cases[] = {
        {"document too large", QByteArray(MaximumMindMapDocumentSize + 1, ' '),
         "document_too_large_for_limit"},
        {"attribute too long", topicWithLongText(MaximumDocumentTextLength + 1),
         "document_text_too_long_for_limit"},
        {"character data too long",
         document({},
                  "<topic id=\"0\"><note>" + QByteArray(MaximumDocumentTextLength + 1, 'b')
                      + "</note></topic>"),
         "document_text_too_long_for_limit"},
    };
    for (const auto &test : cases) {
        for (const bool owned : {false, true}) {
            SCOPED_TRACE(testing::Message() << test.name << (owned ? ", in place" : ""));
            MindMap map;
            map.beginLoading();
            Error error;
            EXPECT_FALSE(readAs(owned, map, test.data, &error));
            EXPECT_EQ(error.code(), OvmxDocumentTooLargeError);
            // What is too large: its size and the limit.
            const QString reason = error.localizedFailureReason();
            // Section 0 is the part of the message before the first "%@". Checking the message
            // piece by piece keeps the test independent of the language and of how sizes are
            // formatted.
            EXPECT_TRUE(
                reason.startsWith(localized(test.reasonKey).section(QStringLiteral("%@"), 0, 0)))
                << reason.toStdString();
            // A placeholder left in the text would mean that the size or the limit was not filled
            // in.
            EXPECT_FALSE(reason.contains(QStringLiteral("%@"))) << reason.toStdString();
            // The key tells which limit applies: "document_text_too_long_for_limit" begins with
            // "document_text" and takes the text limit, while "document_too_large_for_limit" does
            // not and takes the document limit.
            const qint64 limit = QByteArray(test.reasonKey).startsWith("document_text")
                ? MaximumDocumentTextLength
                : MaximumMindMapDocumentSize;
            // The message has to end with the formatted limit, the last of the two texts, followed
            // by everything behind the second "%@".
            EXPECT_TRUE(
                reason.endsWith(sizeAndLimitTexts(limit + 1, limit).last()
                                + localized(test.reasonKey).section(QStringLiteral("%@"), 2)))
                << reason.toStdString();
            EXPECT_TRUE(reason.contains(sizeAndLimitTexts(limit + 1, limit).first()))
                << reason.toStdString();
            // This also holds for the two long-text cases, where the text sits on or inside a
            // topic: no half-read topic stays in the map.
            EXPECT_TRUE(map.nodes().isEmpty());
        }
    }
    // A text at the limit is read.
    MindMap map;
    // The map has to be in its loading state here too, but loadingCompleted is not needed because
    // only the topic's text is looked at.
    map.beginLoading();
    ASSERT_TRUE(OvmxMindMapReader::readMindMap(&map, topicWithLongText(MaximumDocumentTextLength)));
    ASSERT_EQ(map.nodes().size(), 1);
    EXPECT_EQ(map.nodes().constFirst()->text().size(), MaximumDocumentTextLength);
}

TEST(OvmxMindMapReader, EntitiesOfTheDocumentTypeAreNotExpanded)
{
    // The entity is declared in the document itself and used as the topic's text, so a parser that
    // replaced it would produce "expanded".
    const QByteArray data
        = "<?xml version=\"1.0\"?><!DOCTYPE orvella-mindmaps [<!ENTITY big \"expanded\">]>"
          "<orvella-mindmaps><mindmap><topics><topic id=\"0\" text=\"&big;\"/></topics>"
          "</mindmap></orvella-mindmaps>";
    MindMap map;
    // The result is not checked, because the test accepts both a refused document and one read
    // without the replacement. In the first case there may be no topics and the loop has nothing
    // to look at.
    load(map, data);
    for (const auto &node : map.nodes())
        EXPECT_FALSE(node->text().contains(QLatin1String("expanded")));
}

TEST(OvmxMindMapReader, ReadsTheOlderGeneratorsForms)
{
    MindMap map;
    ASSERT_TRUE(load(map, fixture(QStringLiteral("native/older-generator.xml"))));
    EXPECT_EQ(map.documentInformation()->loadedVersion(), -1);
    // A guid with a slash is replaced by a fresh identity.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-Fa-f]{24}$"))
                    .match(map.documentInformation()->loadedGuid())
                    .hasMatch())
        << map.documentInformation()->loadedGuid().toStdString();
    EXPECT_EQ(map.autoNumberStyle(), 0);
    EXPECT_TRUE(map.autoRollUpDetection());
    const MindMapEditorScrollState *scroll = map.loadedEditorScrollState();
    // Stops the test on null, since the next lines read through the pointer.
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->zoomPercentage(), 150);
    EXPECT_TRUE(scroll->offsetValid());

    MindMapNode *root = topicWithText(map, QStringLiteral("root"));
    MindMapNode *child = topicWithText(map, QStringLiteral("child"));
    // Both lookups return null when the text is not found, and nearly everything below reads
    // through these two pointers.
    ASSERT_TRUE(root && child);
    // The child is listed before its parent and still gets it.
    EXPECT_EQ(child->parent(), root);
    EXPECT_EQ(map.centralThemes().size(), 1);
    // Generator 1 stored coordinates in three quarters of a point (see the images below); the
    // child's own is replaced by the top-down layout, which centres it in the row under the root.
    EXPECT_NEAR(child->location().x(), root->location().x(), 1e-9);
    // The y axis points down, so a child below its root has its top edge at a greater y than the
    // root's bottom edge.
    EXPECT_GT(rectMinY(child->bounds()), rectMaxY(root->bounds()));
    EXPECT_EQ(root->layoutMode(), 5);
    EXPECT_EQ(child->layoutMode(), 0);
    EXPECT_EQ(child->checkedState(), 1);
    EXPECT_EQ(root->note(), QStringLiteral("older note"));
    // The older custom-colour marker -1 never survives reading.
    EXPECT_GE(root->paletteInfo(), 0);
    EXPECT_EQ(root->style()->fillColor(), QColor::fromRgbF(1, 0, 0));
    // A main central theme that has a parent is not taken.
    EXPECT_EQ(map.mainCentralTheme(), root);

    // Floating images only in "images" are read; a missing "y" places the image above.
    ASSERT_EQ(child->containedElements().size(), 2);
    // The cast is unchecked: it relies on the fixture listing an image first, and the count
    // asserted above guarantees that index 0 and index 1 exist.
    const auto *first = static_cast<MindMapImage *>(child->containedElements().at(0).get());
    EXPECT_EQ(first->imageHash(), QStringLiteral("first"));
    EXPECT_DOUBLE_EQ(first->relLocation().x(), 4.0);
    // The default offset goes through the same scaling as stored coordinates: -50 times 4/3 is
    // about -66.67.
    EXPECT_DOUBLE_EQ(first->relLocation().y(), -50.0 * 4 / 3);
    // The recorded selection is the second image of the child ("image" wins over
    // "child-index").
    EXPECT_EQ(map.selectedElement(), child->containedElements().at(1).get());

    ASSERT_EQ(map.crossLinks().size(), 1);
    CrossLink *link = map.crossLinks().first().get();
    EXPECT_TRUE(link->hasCustomPath());
    // Custom relation offsets are never scaled.
    EXPECT_EQ(link->relationPath().customOffset(), QPointF(30, -3));
    ASSERT_EQ(link->containedElements().size(), 1);
    const auto *label = static_cast<MindMapText *>(link->containedElements().first().get());
    EXPECT_EQ(label->text(), QStringLiteral("on the link"));
    EXPECT_DOUBLE_EQ(label->relLocation().x(), 4.0);
}

TEST(OvmxMindMapReader, ParentLinksAreLenient)
{
    // Ids: 0 root; 1 names an unknown parent; 2 and 3 form a loop; 4 names itself; 5 repeats
    // id 0 and the first topic with an id wins.
    const QByteArray topics = "<topic id=\"0\" text=\"root\"/>"
                              "<topic id=\"1\" parent=\"77\" text=\"orphan\"/>"
                              "<topic id=\"2\" parent=\"3\" text=\"loopA\"/>"
                              "<topic id=\"3\" parent=\"2\" text=\"loopB\"/>"
                              "<topic id=\"4\" parent=\"4\" text=\"self\"/>"
                              "<topic id=\"0\" parent=\"-1\" text=\"duplicate\"/>"
                              "<topic id=\"6\" parent=\"0\" x=\"nan\" y=\"1e999\" text=\"child\"/>"
                              "<topic id=\"x\" parent=\"zz\" text=\"unreadable\"/>";
    MindMap map;
    ASSERT_TRUE(load(map, document({}, topics)));
    // All eight topics are kept, whatever is wrong with their ids or parents; a bad parent only
    // costs a topic its link.
    ASSERT_EQ(map.nodes().size(), 8);
    EXPECT_EQ(topicWithText(map, QStringLiteral("orphan"))->parent(), nullptr);
    EXPECT_EQ(topicWithText(map, QStringLiteral("self"))->parent(), nullptr);
    MindMapNode *loopA = topicWithText(map, QStringLiteral("loopA"));
    // For two bools, != means that exactly one is true. Which of the two topics keeps its parent
    // is left open.
    MindMapNode *loopB = topicWithText(map, QStringLiteral("loopB"));
    // The loop is cut where it closes: exactly one of the two becomes a central theme.
    EXPECT_TRUE((loopA->parent() == loopB) != (loopB->parent() == loopA));
    MindMapNode *child = topicWithText(map, QStringLiteral("child"));
    EXPECT_EQ(child->parent(), topicWithText(map, QStringLiteral("root")));
    // "nan" is no usable number and "1e999" is beyond the range of a double; both end as 0 instead
    // of carrying a non-finite value into the layout.
    EXPECT_EQ(child->location(), QPointF(0, 0));
    // Ids that are not numbers are treated like missing ones: the topic is kept and stands without
    // a parent.
    EXPECT_EQ(topicWithText(map, QStringLiteral("unreadable"))->parent(), nullptr);
}

TEST(OvmxMindMapReader, ReadsAVeryDeepChainWithoutRecursion)
{
    // Deep enough that one stack frame per level would be likely to exhaust the stack, so walking
    // the tree by recursion would show up as a crash.
    constexpr int Depth = 100000;
    QByteArray topics;
    // The longest element, with ids 99999 and 99998, takes 34 bytes, so 40 for each topic covers
    // the whole text and the buffer does not have to grow inside the loop.
    topics.reserve(Depth * 40);
    for (int i = 0; i < Depth; ++i)
        topics += "<topic id=\"" + QByteArray::number(i) + "\" parent=\""
            + QByteArray::number(i - 1) + "\"/>";
    MindMap map;
    // Topic 0 names -1 as its parent and becomes the only central theme; every later topic names
    // the one before it. The reader is called directly, without the map's completion step.
    ASSERT_TRUE(OvmxMindMapReader::readMindMap(&map, document({}, topics)));
    ASSERT_EQ(map.nodes().size(), Depth);
    EXPECT_EQ(map.centralThemes().size(), 1);
    // The last topic, at index 99999, hangs under the one at index 99998, so the chain is linked
    // down to its end.
    EXPECT_EQ(map.nodes().constLast()->parent(), map.nodes().at(Depth - 2).get());

    // Unknown elements nested as deeply inside a topic are skipped without a walk into them.
    const QByteArray nested = "<topic id=\"0\" text=\"deep\">" + QByteArray("<x>").repeated(Depth)
        + QByteArray("</x>").repeated(Depth) + "</topic>";
    MindMap other;
    ASSERT_TRUE(OvmxMindMapReader::readMindMap(&other, document({}, nested)));
    ASSERT_EQ(other.nodes().size(), 1);
    EXPECT_EQ(other.nodes().first()->text(), QStringLiteral("deep"));
}

TEST(OvmxMindMapReader, ReadsMetaAndDropsUnknownReferences)
{
    // The scroll state has a y but no x. The zoom of 80 is still taken, while the offset counts as
    // invalid because it needs both.
    const QByteArray meta = "<guid guid=\"0123456789abcdef01234567\"/>"
                            "<auto-numbering style=\"below\"/>"
                            "<scrollstate zoom=\"80\" y=\"4.00\"/>"
                            "<main-centraltheme id=\"1\"/>"
                            "<new-map add-theme=\"true\" theme-text=\"Start\"/>";
    const QByteArray topics = "<topic id=\"0\" text=\"a\"/><topic id=\"1\" text=\"b\"/>"
                              "<topic id=\"2\" parent=\"0\" text=\"c\"/>";
    // Ids 8 and 9 do not exist. The relation to 9, the group that holds only 8 and the empty group
    // are dropped, which leaves the relation L1 and the group G1 with its two topics.
    const QByteArray rest
        = "<relations><relation source=\"0\" target=\"9\"/>"
          "<relation guid=\"L1\" source=\"0\" target=\"1\" asHierarchy=\"TRUE\"/></relations>"
          "<node-groups><node-group><topics><topic id=\"8\"/></topics></node-group>"
          "<node-group guid=\"G1\"><topics><topic id=\"1\"/><topic id=\"2\"/></topics>"
          "<style padding=\"9\"/></node-group><node-group/></node-groups>";
    MindMap map;
    ASSERT_TRUE(load(map, document(meta, topics, rest)));
    DocumentInformation *information = map.documentInformation();
    EXPECT_EQ(information->loadedVersion(), 3);
    EXPECT_EQ(information->loadedGuid(), QStringLiteral("0123456789abcdef01234567"));
    EXPECT_TRUE(information->isNewMap());
    EXPECT_EQ(information->defaultTheme(), QStringLiteral("Start"));
    EXPECT_EQ(map.autoNumberStyle(), 2);
    EXPECT_FALSE(map.autoRollUpDetection());
    EXPECT_EQ(map.loadedEditorScrollState()->zoomPercentage(), 80);
    EXPECT_FALSE(map.loadedEditorScrollState()->offsetValid());
    EXPECT_EQ(map.mainCentralTheme(), topicWithText(map, QStringLiteral("b")));

    ASSERT_EQ(map.crossLinks().size(), 1);
    // The attribute is written "TRUE" in the data, so the value is accepted in capitals.
    EXPECT_TRUE(map.crossLinks().first()->asHierarchy());
    EXPECT_TRUE(map.crossLinks().first()->hasEqualGuid(QStringLiteral("L1")));
    ASSERT_EQ(map.nodeGroups().size(), 1);
    NodeGroup *group = map.nodeGroups().first().get();
    EXPECT_TRUE(group->hasEqualGuid(QStringLiteral("G1")));
    EXPECT_EQ(group->nodes().size(), 2);
}

TEST(OvmxMindMapReader, ScrollStateOfOtherGeneratorsIsIgnored)
{
    // Zoom 300 and both coordinates are given, so only the generator can be the reason that the
    // map stays at zoom 100 without a valid offset.
    MindMap map;
    const QByteArray data = document("<scrollstate zoom=\"300\" x=\"1.00\" y=\"2.00\"/>",
                                     "<topic id=\"0\"/>", {}, "OrvellaWin32");
    ASSERT_TRUE(load(map, data));
    EXPECT_EQ(map.loadedEditorScrollState()->zoomPercentage(), 100);
    EXPECT_FALSE(map.loadedEditorScrollState()->offsetValid());
}

TEST(OvmxMindMapReader, ReadsTopicContent)
{
    const QByteArray topics
        = "<topic id=\"0\" text=\"a\\Nb\" textfmt=\"plain\" checkbox-mode=\"PROGRESS\" "
          "progress=\"40\" checked=\"true\" palette=\"3\" colorinfo=\"5\">"
          "<children><image name=\"\"/><image name=\"kept\" x=\"1.00\" y=\"2.00\" clip=\"Circle\">"
          "<source type=\"drawing\" source=\"s1\" scribble=\"d1\"/></image>"
          "<text nested=\"true\"><note textfmt=\"rtf1\">  label  </note></text></children>"
          "<images><image name=\"kept\"/></images></topic>"
          "<topic id=\"1\" colorinfo=\"5\"><layout mode=\"RADIAL\"/></topic>";
    MindMap map;
    ASSERT_TRUE(load(map, document({}, topics)));
    MindMapNode *node = map.nodes().at(0).get();
    // In the document the text is a, a backslash, N and b; the backslash with the N is read as a
    // line break.
    EXPECT_EQ(node->text(), QStringLiteral("a\nb"));
    EXPECT_EQ(node->textFormat(), 1u);
    EXPECT_EQ(node->checkboxMode(), 2);
    EXPECT_EQ(node->progress(), 40);
    // The topic has palette 3 and colorinfo 5, and palette wins. The second topic has only
    // colorinfo, and there its 5 is used.
    EXPECT_EQ(node->paletteInfo(), 3);
    // "children" wins over "images"; a nameless image is skipped.
    ASSERT_EQ(node->containedElements().size(), 2);
    const auto *image = static_cast<MindMapImage *>(node->containedElements().at(0).get());
    // The value "Circle" gives no clipping, although "PROGRESS" above and "RADIAL" below are
    // accepted in capitals.
    EXPECT_EQ(image->clipping(), 0u);
    EXPECT_EQ(image->relLocation(), QPointF(1, 2));
    ASSERT_NE(image->imageSource(), nullptr);
    EXPECT_EQ(image->imageSource()->type(), ImageSource::DrawingType);
    EXPECT_EQ(image->imageSource()->scribbleId(), QStringLiteral("d1"));
    const auto *label = static_cast<MindMapText *>(node->containedElements().at(1).get());
    // The spaces around the note's text are removed.
    EXPECT_EQ(label->text(), QStringLiteral("label"));
    // The "rtf1" on the note inside the label sets the label's format, giving 2 where "plain" on
    // the topic gave 1.
    EXPECT_EQ(label->textFormat(), 2u);
    EXPECT_TRUE(label->nested());

    MindMapNode *second = map.nodes().at(1).get();
    EXPECT_EQ(second->paletteInfo(), 5);
    EXPECT_EQ(second->layoutMode(), 7);
    EXPECT_EQ(second->layoutDirection(), 0);
    EXPECT_EQ(second->layoutFlow(), 0u);
}

TEST(SelectionParcel, RestoresByIdentityThenByPosition)
{
    MindMap map;
    const QByteArray topics = "<topic id=\"0\" guid=\"T0\"/><topic id=\"1\" parent=\"0\">"
                              "<children><text/><image name=\"p\"/></children></topic>";
    ASSERT_TRUE(load(map, document({}, topics)));
    MindMapNode *child = map.nodes().at(1).get();
    struct Case
    {
        const char *name;
        QString guid;
        qint32 type;
        qint64 nodeId;
        qint64 childIndex;
        MindMapElement *expected;
    };
    // Covers the order of the search. A guid that is found wins, even if type and position say
    // otherwise; if it is not found, the node id and child index decide. Topic 1 has two children,
    // so index 1 gives the image, while index 5 is past the end and falls back to the topic
    // itself. An unknown id, or a group without one, restores nothing.
    const Case cases[] = {
        {"identity wins", QStringLiteral("T0"), ElementTypeText, 1, 0, map.nodes().at(0).get()},
        {"label by position", QStringLiteral("gone"), ElementTypeImage, 1, 1,
         child->containedElements().at(1).get()},
        {"position past the end", {}, ElementTypeImage, 1, 5, child},
        {"parent relation", {}, ElementTypeParentRelation, 1, -1, child->parentRelation()},
        {"unknown id", QStringLiteral("gone"), ElementTypeNode, 9, -1, nullptr},
        {"group without id", {}, ElementTypeNodeGroup, -1, -1, nullptr},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // Each case gets a new parcel, so no value set for one case can carry over to the next.
        auto parcel = std::make_shared<SelectionParcel>();
        parcel->setElementGuid(test.guid);
        parcel->setElementType(test.type);
        parcel->setContainerType(ElementTypeNode);
        parcel->setNodeId(test.nodeId);
        parcel->setChildIndex(test.childIndex);
        EXPECT_EQ(OvmxSelectionParcelReader(parcel, &map).restoreSelection(), test.expected);
    }
}

TEST(SelectionParcel, CapturesACrossLinkLabelWithoutTouchingAnUnchangedMap)
{
    MindMap map;
    const QByteArray topics = "<topic id=\"0\" text=\"a\"/><topic id=\"1\" text=\"b\"/>";
    const QByteArray rest = "<relations><relation source=\"0\" target=\"1\"><children>"
                            "<text/><text/></children></relation></relations>";
    ASSERT_TRUE(load(map, document({}, topics, rest)));
    CrossLink *link = map.crossLinks().first().get();
    // The second of two equal, empty labels is selected, so only its index can tell it from the
    // first.
    map.setSelectedElement(link->containedElements().at(1).get());
    const bool modifiedBefore = map.modified();

    // The writer gets no data to continue from, just the map; capture then fills the parcel from
    // the map's current selection.
    MindMapSelectionParcelWriter writer(nullptr, &map);
    writer.capture();
    const SelectionParcel &parcel = *writer.parcel();
    EXPECT_EQ(parcel.elementType(), ElementTypeText);
    EXPECT_EQ(parcel.containerType(), ElementTypeCrossLink);
    EXPECT_TRUE(parcel.childSelection());
    EXPECT_EQ(parcel.childIndex(), 1);
    // A label on a relation is located through the relation's two ends: sourceId is topic 0,
    // nodeId is the target, topic 1, and the info text "b" is the target's text.
    EXPECT_EQ(parcel.sourceId(), 0);
    EXPECT_EQ(parcel.nodeId(), 1);
    EXPECT_EQ(parcel.infoText(), QStringLiteral("b"));
    // Leaving the guid out is expected only if the map was unmodified before the capture. The
    // parcel then has to do without an identity, and the map has to stay unmodified.
    if (!modifiedBefore) {
        EXPECT_TRUE(parcel.elementGuid().isNull());
        EXPECT_FALSE(map.modified());
    }
    // The selection is cleared first, so the label found next comes from the parcel and not from
    // what was still selected.
    map.setSelectedElement(nullptr);
    EXPECT_EQ(MindMapSelectionParcelReader(writer.parcel(), &map).restoreSelection(),
              link->containedElements().at(1).get());
}

namespace {

// Gives each paste test its own in-memory pasteboard. It is registered by address, so TearDown has
// to take it out of the registry before the fixture and its pasteboard member are destroyed.
class OvmxMindMapReaderPaste : public ::testing::Test
{
protected:
    void SetUp() override { ServiceRegistry<Pasteboard>::registerService(&pasteboard); }
    void TearDown() override { ServiceRegistry<Pasteboard>::registerService(nullptr); }

    // Puts data on the pasteboard under the type that the reader looks for; the type is declared
    // before its data is set.
    void putFragment(const QByteArray &data)
    {
        pasteboard.declareTypes({QString::fromLatin1(MindMapPasteboardType)});
        pasteboard.setData(data, QString::fromLatin1(MindMapPasteboardType));
    }

    MemoryPasteboard pasteboard;
};

} // namespace

TEST_F(OvmxMindMapReaderPaste, CopiedSiblingBranchesPasteUnderTheFocusedTopic)
{
    MindMap source;
    // Starting and completing a load with nothing in between gives an empty map that is ready for
    // editing.
    source.beginLoading();
    source.loadingCompleted();
    MindMapNode *theme = source.internalAddCentralTheme(QStringLiteral("theme"));
    MindMapNode *first = source.addMindMapNodeAsChild(theme, {});
    first->setText(QStringLiteral("first"), 1);
    source.addMindMapNodeAsChild(first, {})->setText(QStringLiteral("first child"), 1);
    MindMapNode *second = source.addMindMapNodeAsChild(theme, {});
    second->setText(QStringLiteral("second"), 1);
    // The result is not used. The call comes before the copy so that the topic has its guid when
    // the fragment is written, which the identity check after the paste relies on.
    first->guid();
    source.setSelectedElement(first);
    // Adds the second branch to the selection beside the first. The grandchild is not selected and
    // travels along as part of its parent's branch.
    source.toggleSelection(second, false);
    OvmxMindMapWriter::copySelectionToClipboard(&source);

    MindMap target;
    target.beginLoading();
    target.loadingCompleted();
    MindMapNode *under = target.internalAddCentralTheme(QStringLiteral("target"));
    target.setSelectedElement(under);
    Error error;
    ASSERT_TRUE(OvmxMindMapReader::pasteFromClipboard(&target, false, &error));
    ASSERT_EQ(under->childCount(), 2);
    EXPECT_EQ(under->childAtIndex(0)->text(), QStringLiteral("first"));
    EXPECT_EQ(under->childAtIndex(1)->text(), QStringLiteral("second"));
    ASSERT_EQ(under->childAtIndex(0)->childCount(), 1);
    // Pasted elements never take over the copied identities.
    EXPECT_FALSE(under->childAtIndex(0)->hasEqualGuid(first->guid()));
    EXPECT_EQ(target.selection().size(), 2);
    EXPECT_EQ(target.selectedElement(), under->childAtIndex(0));
    EXPECT_EQ(target.centralThemes().size(), 1);

    // The same fragment again, as central themes: they stand 50 points right of the former
    // content, centred on it.
    const auto allTopics = [&target] {
        QList<MindMapNode *> nodes;
        for (const auto &node : target.nodes())
            nodes.append(node.get());
        return nodes;
    };
    // The layout has to be up to date before the bounds are measured, and again after the paste,
    // or the distances below would compare stale positions.
    target.validateElementStates();
    // Taken before the second paste. It holds 4 topics: the target, the two pasted branches and
    // the one child, so mid(4) later gives exactly the 3 new ones.
    const QList<MindMapNode *> former = allTopics();
    const QRectF before = MindMapNode::boundsOfMindMapNodes(former, true, true);
    ASSERT_TRUE(OvmxMindMapReader::pasteFromClipboard(&target, true, &error));
    // The target theme and the two pasted branches make 3; the pasted child keeps its parent and
    // does not count.
    EXPECT_EQ(target.centralThemes().size(), 3);
    QList<MindMapNode *> pasted = allTopics().mid(former.size());
    ASSERT_EQ(pasted.size(), 3);
    target.validateElementStates();
    const QRectF after = MindMapNode::boundsOfMindMapNodes(pasted, true, false);
    EXPECT_NEAR(rectMinX(after), rectMaxX(before) + 50, 1e-9);
    EXPECT_NEAR(rectMidY(after), rectMidY(before), 1e-9);
}

TEST_F(OvmxMindMapReaderPaste, FailuresLeaveTheMapAlone)
{
    MindMap map;
    map.beginLoading();
    map.loadingCompleted();
    MindMapNode *theme = map.internalAddCentralTheme(QStringLiteral("theme"));
    // This label is the one contained element that has to be left after every failed paste.
    MindMapText *label = theme->addLabel();
    const QByteArray header = "<orvella-mindmaps generator=\"OrvellaOSXN\">";
    struct Case
    {
        const char *name;
        QByteArray data;
        MindMapElement *focus;
        qint64 code;
    };
    // A code of 0 stands for a refusal without an error. Unlike readMindMap, which answers a wrong
    // root with false alone, pasting reports it with code 2, the same as broken XML.
    const Case cases[] = {
        {"nothing on the pasteboard", QByteArray(), theme, 1},
        {"not XML", "<orvella-mindmaps", theme, 2},
        {"wrong root", "<mindmaps><selection type=\"node\"/></mindmaps>", theme, 2},
        {"no selection", header + "</orvella-mindmaps>", theme, 0},
        {"unknown type", header + "<selection type=\"node-group\"/></orvella-mindmaps>", theme, 0},
        {"images need a topic",
         header + "<selection type=\"image\"><image name=\"p\"/></selection></orvella-mindmaps>",
         label, 1},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // Removes the fragment of the case before; without this the case that puts nothing on the
        // pasteboard would find old data.
        pasteboard.clearContents();
        if (!test.data.isNull())
            putFragment(test.data);
        // The focus is set anew for each case because it decides where a paste goes: images are
        // refused while the label has the focus.
        map.setSelectedElement(test.focus);
        Error error;
        EXPECT_FALSE(OvmxMindMapReader::pasteFromClipboard(&map, false, &error));
        EXPECT_EQ(error.code(), test.code);
        EXPECT_EQ(error.isNull(), test.code == 0);
        EXPECT_EQ(map.nodes().size(), 1);
        EXPECT_EQ(theme->containedElements().size(), 1);
    }

    // Labels pasted with a label focused go to its owner; an empty fragment answers true.
    putFragment(header
                + "<selection type=\"text\"><text><note>a</note></text><text/></selection>"
                  "</orvella-mindmaps>");
    map.setSelectedElement(label);
    EXPECT_TRUE(OvmxMindMapReader::pasteFromClipboard(&map, false));
    // The one label from the start and the two pasted ones make 3; the text element without a note
    // becomes a label as well.
    EXPECT_EQ(theme->containedElements().size(), 3);
    putFragment(header + "<selection type=\"node\"><topics/></selection></orvella-mindmaps>");
    map.setSelectedElement(theme);
    EXPECT_TRUE(OvmxMindMapReader::pasteFromClipboard(&map, false));
    EXPECT_EQ(map.nodes().size(), 1);
}

TEST(OvmxMindMapReader, UndoReloadKeepsTheFocusedElement)
{
    MindMap map;
    const QByteArray topics = "<topic id=\"0\" text=\"root\"/>"
                              "<topic id=\"1\" parent=\"0\" text=\"child\"><children><text>"
                              "<note>label</note></text></children></topic>";
    ASSERT_TRUE(load(map, document({}, topics)));
    MindMapNode *child = topicWithText(map, QStringLiteral("child"));
    map.setSelectedElement(child->containedElements().first().get());
    // Has to come before the change, so that the undo has the state with the old text to go back
    // to.
    map.prepareUndoableOperation(QStringLiteral("edit"));
    child->setText(QStringLiteral("changed"), 1);
    ASSERT_TRUE(map.undoManager()->canUndo());
    map.undoManager()->undo();

    // The topic is looked up again by its text and not reached through child, because the undo may
    // have replaced the element behind that pointer.
    MindMapNode *restored = topicWithText(map, QStringLiteral("child"));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(topicWithText(map, QStringLiteral("changed")), nullptr);
    ASSERT_EQ(restored->containedElements().size(), 1);
    // The label had the focus before the edit, so its counterpart in the restored topic has to
    // have it again.
    EXPECT_EQ(map.selectedElement(), restored->containedElements().first().get());
    EXPECT_EQ(map.loadedEditorScrollState()->restoreMode(),
              quint64(MindMapEditorScrollState::RestoreOffset));
}

TEST(OvmxMindMapReader, GoldenDocumentReadsBackToTheSameBytes)
{
    QFile file(fixturePath(QStringLiteral("native/writer-every-element.xml")));
    if (!file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the writer's golden document is not there";
    // The golden bytes are the expected result of all three reads below, so reading must leave
    // them untouched.
    const QByteArray golden = file.readAll();
    // The way a document opens: the map takes the stored identity and completes loading. Bytes
    // handed over are parsed in place, also when another holder shares them (and keeps them).
    MindMap map;
    ASSERT_TRUE(map.readFromData(golden, QString(), ImportFormatNativeXML));
    EXPECT_EQ(OvmxMindMapWriter::writeMindMap(&map).toStdString(), golden.toStdString());
    MindMap own;
    // The temporary has its own buffer with no other holder, which is the case where the bytes can
    // be parsed where they lie.
    ASSERT_TRUE(own.readFromData(QByteArray(golden.constData(), golden.size()), QString(),
                                 ImportFormatNativeXML));
    EXPECT_EQ(OvmxMindMapWriter::writeMindMap(&own).toStdString(), golden.toStdString());
    // A deep copy made before the shared bytes are handed over. A plain copy would use the same
    // buffer as golden, would change along with it, and the comparison at the end could not
    // notice.
    const QByteArray apart(golden.constData(), golden.size());
    // This copy shares its buffer with golden, so golden remains a second holder after the move.
    QByteArray shared = golden;
    MindMap sharing;
    ASSERT_TRUE(sharing.readFromData(std::move(shared), QString(), ImportFormatNativeXML));
    EXPECT_EQ(OvmxMindMapWriter::writeMindMap(&sharing).toStdString(), golden.toStdString());
    EXPECT_EQ(golden, apart);
}

TEST(OvmxMindMapReader, EmbeddedStyleSheetTravelsWithTheDocument)
{
    // Style manager and custom style directory are shared by the whole process. They are put back
    // to their start and pointed at an empty folder, so no sheet from elsewhere can answer to the
    // key used here.
    StyleManager::releaseStyleManagerInstance();
    CustomStyleSheet::resetCustomStyleDirectory();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    CustomStyleSheet::loadCustomStylesFromDirectory(folder.path());
    {
        auto custom
            = CustomStyleSheet::createWithStyle(StyleManager::styleManager().defaultStyle().get());
        custom->setStyleKeyName(QStringLiteral("travelling"));
        MindMap source;
        source.beginLoading();
        source.loadingCompleted();
        source.internalAddCentralTheme(QStringLiteral("theme"));
        source.setStyleSheet(custom);
        const QByteArray written = OvmxMindMapWriter::writeMindMap(&source);
        ASSERT_TRUE(written.contains("<stylesheet"));

        // Another machine: the sheet is unknown there, so the document's copy is settled.
        MindMap map;
        ASSERT_TRUE(map.readFromData(written, QString(), ImportFormatNativeXML));
        ASSERT_NE(map.styleSheet(), nullptr);
        EXPECT_TRUE(map.styleSheet()->isCustomStyle());
        EXPECT_EQ(map.styleSheet()->styleKeyName(), QStringLiteral("travelling"));
        // The style manager has to know the sheet under its key and return the very object that
        // the map uses, not a second copy.
        EXPECT_EQ(StyleManager::styleManager().getStyleOnKey(QStringLiteral("travelling"), false),
                  map.styleSheet());
        // Cuts out the text from the opening tag up to the closing one. Only this part is
        // compared, because opening a document may fill in other things, such as its identity.
        const auto embeddedSheet = [](const QByteArray &data) {
            const qsizetype start = data.indexOf("<stylesheet");
            return data.mid(start, data.indexOf("</stylesheet>") - start).toStdString();
        };
        EXPECT_EQ(embeddedSheet(OvmxMindMapWriter::writeMindMap(&map)), embeddedSheet(written));
    }
    // Runs after the inner block, so both maps and the custom sheet are gone before the shared
    // style state is reset for the tests that follow.
    CustomStyleSheet::resetCustomStyleDirectory();
    StyleManager::releaseStyleManagerInstance();
}

TEST_F(OvmxMindMapReaderPaste, PastedImagesBringTheirPicturesFromTheClipboardStore)
{
    QTemporaryDir clipboardFolder;
    QTemporaryDir mapFolder;
    ASSERT_TRUE(clipboardFolder.isValid() && mapFolder.isValid());
    const QString hash = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    auto clipboard = CustomImageStore::initClipboardImageStore(clipboardFolder.path());
    {
        // The inner block destroys the file object, which closes it and writes its bytes out
        // before the paste needs them.
        QFile picture(clipboard->customImageFilePath(hash));
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write("picture bytes");
    }
    // The map gets a store with a folder of its own, so a picture found there can only have come
    // over from the clipboard store.
    auto store = std::make_shared<CustomImageStore>();
    store->setImagesDirectory(mapFolder.path());
    {
        MindMap map(store);
        map.beginLoading();
        map.loadingCompleted();
        MindMapNode *theme = map.internalAddCentralTheme(QStringLiteral("theme"));
        map.setSelectedElement(theme);
        // This generator's coordinates are scaled by 4/3, so x 3 and y 6 become 4 and 8. The
        // second image has a name for which the clipboard store was given no picture.
        putFragment("<orvella-mindmaps generator=\"OrvellaOSX\"><selection type=\"image\">"
                    "<image guid=\"copied\" name=\""
                    + hash.toLatin1()
                    + "\" x=\"3.00\" y=\"6.00\"/><image name=\"../escape\"/></selection>"
                      "</orvella-mindmaps>");
        ASSERT_TRUE(OvmxMindMapReader::pasteFromClipboard(&map, false));
        ASSERT_EQ(theme->containedElements().size(), 2);
        const auto *image = static_cast<MindMapImage *>(theme->containedElements().first().get());
        EXPECT_EQ(image->imageHash(), hash);
        EXPECT_FALSE(image->hasEqualGuid(QStringLiteral("copied")));
        // The generator's scale applies to pasted data too.
        EXPECT_EQ(image->relLocation(), QPointF(4, 8));
        // The first pasted image gets the focus, and both pasted images are selected.
        EXPECT_EQ(map.selectedElement(), image);
        EXPECT_EQ(map.selection().size(), 2);
        EXPECT_TRUE(QFile::exists(store->customImageFilePath(hash)));
        // Both image elements are added, but just the one picture file arrives in the map's
        // folder; the second name leaves no file there.
        EXPECT_EQ(QDir(mapFolder.path()).entryList(QDir::Files).size(), 1);
    }
    // The clipboard store is shared too, so it is released once the map is gone and does not reach
    // later tests.
    CustomImageStore::resetSharedImageStores();
}
