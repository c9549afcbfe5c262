#include "core/model/CommandStepFixture.h"
#include "core/model/ModelFakes.h"
#include "core/model/ServiceFakes.h"

#include "core/formats/MindMapFormats.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/geometry/NodeLayoutParams.h"
#include "core/model/MindMapExportOptions.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/NodeCheckBox.h"
#include "core/model/elements/ParentRelation.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/interfaces/MindMapRenderingView.h"
#include "core/support/PictureUtils.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/RectRules.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString NativeType = QString::fromLatin1(MindMapPasteboardType);

// Starts each test with the tree Main -> a, b, c and a -> a1. The expected child lists are built
// on this order, so adding a topic here changes results throughout the tests.
struct ClipboardFixture : ::testing::Test
{
    // The services and the image store are in place before the map is filled. The states are
    // validated once at the end, so tests start from a settled tree.
    ClipboardFixture()
    {
        ServiceRegistry<Pasteboard>::registerService(&pasteboard);
        map.setImageStore(std::make_shared<CustomImageStore>(images.path()));
        ServiceRegistry<ModelDialogs>::registerService(&dialogs);
        FeedbackCenter::feedbackCenter().setDelegate(&feedback);
        map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
        theme = map.centralThemes().constFirst().get();
        theme->setLayout(NodeLayoutParams(1));
        for (const char *text : {"a", "b", "c"})
            addChild(map, theme, QString::fromLatin1(text));
        addChild(map, topic("a"), QStringLiteral("a1"));
        map.validateElementStates();
    }
    // The registries hold plain addresses of members, so they are cleared here, before those
    // members are destroyed.
    ~ClipboardFixture() override
    {
        FeedbackCenter::feedbackCenter().setDelegate(nullptr);
        ServiceRegistry<ModelDialogs>::registerService(nullptr);
        ServiceRegistry<Pasteboard>::registerService(nullptr);
    }

    // The command has to add one undo step. The map is back in its earlier state afterwards, which
    // is why a later direct paste of one branch gives one child and not two. Pointers to topics
    // taken before this call must not be used after it.
    template<typename Command> void expectOneExactStep(Command command)
    {
        expectOneExactUndoStep(map, command);
    }

    // For commands that should leave the undo history alone, such as pasting from an empty
    // pasteboard.
    template<typename Command> void expectNoStep(Command command)
    {
        expectNoUndoStep(map, command);
    }

    // Finds a topic by its text and gives null when there is none. Once a paste has duplicated a
    // text, go through the known parent instead, as the round-trip test does with childAtIndex(0).
    MindMapNode *topic(const char *text) const { return findTopic(map, QString::fromUtf8(text)); }

    // Texts of the central themes in map order, so comparisons also check where a new theme was
    // inserted.
    QStringList themeTexts() const
    {
        QStringList list;
        for (const auto &node : map.centralThemes())
            list.append(node->textAsPlainText());
        return list;
    }

    // Declaring the types first drops what an earlier copy or paste left behind, so a native
    // fragment cannot be picked up in place of the text. Further types, such as a URL, have to be
    // set after this call.
    void putText(const QString &text)
    {
        pasteboard.declareTypes({PasteboardTypeString});
        pasteboard.setString(text, PasteboardTypeString);
    }

    // Members are destroyed in reverse order: the map goes first, while its image folder and the
    // service objects still exist. Keep the map declared after them.
    QTemporaryDir images;
    MemoryPasteboard pasteboard;
    RecordingModelDialogs dialogs;
    RecordingFeedbackDelegate feedback;
    MindMap map;
    // Does not own the topic. It is valid until an undo reloads the map; after that, tests fetch
    // the theme from centralThemes() again.
    MindMapNode *theme = nullptr;
};

// Two top-level outlines, the first with a child, so a paste has to yield two siblings and keep
// one nested level.
const char *const TwoOutlines = R"(<?xml version="1.0" encoding="UTF-8"?>
<opml version="1.0"><head><title></title></head><body>
<outline text="one"><outline text="one.1"/></outline>
<outline text="two"/>
</body></opml>)";

} // namespace

// Copies a with its child a1 and pastes it under c, then as a theme. The second paste needs no new
// copy because the native data stays on the pasteboard.
TEST_F(ClipboardFixture, CopyAndPasteRoundTripABranch)
{
    map.setSelectedElement(topic("a"));
    map.copy();
    EXPECT_EQ(pasteboard.types().constFirst(), NativeType);

    map.setSelectedElement(topic("c"));
    expectOneExactStep([this] { map.paste(); });

    // The undo check has replaced the topics, so c is looked up and selected again before the
    // paste that is inspected.
    map.setSelectedElement(topic("c"));
    map.paste();
    MindMapNode *target = topic("c");
    EXPECT_EQ(childTexts(target), QStringList {"a"});
    EXPECT_EQ(childTexts(target->childAtIndex(0)), QStringList {"a1"});
    // A paste leaves the new branch selected; other tests rely on this to get hold of what was
    // pasted.
    EXPECT_EQ(map.selectedElement(), target->childAtIndex(0));

    // As central theme the branch stands on its own.
    map.pasteAsCentralTheme();
    EXPECT_EQ(themeTexts(), (QStringList {"Main", "a"}));
}

// A pasted branch shows its roll-up at once, wherever it goes: under a topic, as a new central
// theme, and after an undo and a redo.
TEST_F(ClipboardFixture, APastedBranchRollsUpItsProgressAtOnce)
{
    MindMapNode *branch = topic("a");
    branch->setCheckboxMode(NodeCheckBox::ModeRollUp);
    MindMapNode *done = addChild(map, branch, QStringLiteral("a2"));
    // Both children are checked, two of two, which gives the branch its progress of 100 before the
    // copy.
    for (MindMapNode *task : {topic("a1"), done}) {
        task->setShowCheckbox(true);
        task->setCheckedState(1);
    }
    map.validateElementStates();
    ASSERT_EQ(branch->progress(), 100);
    map.setSelectedElement(branch);
    map.copy();

    for (const bool asCentralTheme : {false, true}) {
        SCOPED_TRACE(asCentralTheme);
        // The previous round left its pasted branch selected, so c is chosen again to give both
        // rounds the same starting point.
        map.setSelectedElement(topic("c"));
        if (asCentralTheme)
            map.pasteAsCentralTheme();
        else
            map.paste();
        map.validateElementStates();
        auto *pasted = static_cast<MindMapNode *>(map.selectedElement());
        ASSERT_NE(pasted, nullptr);
        // Compares two truth values: the parent must be missing in the central theme round and
        // present in the other.
        EXPECT_EQ(pasted->parent() == nullptr, asCentralTheme);
        EXPECT_EQ(pasted->checkboxMode(), NodeCheckBox::ModeRollUp);
        EXPECT_EQ(pasted->progress(), 100);
    }
    // Undoes and redoes the last paste, the one made as a central theme. The topic is then read
    // from the end of the theme list, since the earlier pointer did not survive the undo.
    map.undoManager()->undo();
    map.undoManager()->redo();
    map.validateElementStates();
    EXPECT_EQ(map.centralThemes().constLast()->progress(), 100);
}

// Both themes share one location and both b and the copied topic sit 250 to the right of it, so
// pasting at the remembered spot would land exactly on b.
TEST_F(ClipboardFixture, PasteUnderAFreelyPlacedTopicTakesAFreeSpot)
{
    // A branch copied from another map carries the spot it had there...
    const QPointF spot = theme->location() + QPointF(250, 0);
    MindMap source;
    source.newMindMap(QStringLiteral("g"), true, QStringLiteral("Source"));
    MindMapNode *sourceTheme = source.centralThemes().constFirst().get();
    sourceTheme->setLayout(NodeLayoutParams(1));
    sourceTheme->setLocation(theme->location());
    MindMapNode *copied = addChild(source, sourceTheme, QStringLiteral("copied"));
    MindMapNode *copiedChild = addChild(source, copied, QStringLiteral("copied child"));
    copied->setLocation(spot);
    copiedChild->setLocation(spot + QPointF(150, 40));
    source.validateElementStates();
    source.setSelectedElement(copied);
    // Both maps use the one registered pasteboard, which is how the branch crosses from one to the
    // other.
    source.copy();

    // ...where this map has a topic placed by hand.
    topic("b")->setLocation(spot);
    map.validateElementStates();
    // Positions before the paste, to prove that the pasted branch gives way and the existing
    // topics stay put. The pointers hold until the undo at the end.
    QList<std::pair<MindMapNode *, QPointF>> existing;
    for (const auto &node : map.nodes())
        existing.append({node.get(), node->location()});

    map.setSelectedElement(theme);
    // The map is settled before it is saved, so the text compared after the undo differs only if
    // the paste left something behind.
    settleForSnapshot(map);
    const std::string before = savedMap(map);
    // The step is counted by hand here because the pasted branch must remain in the map for the
    // position checks.
    const qsizetype steps = map.undoManager()->undoCount();
    map.paste();
    EXPECT_EQ(map.undoManager()->undoCount(), steps + 1);
    map.validateElementStates();
    MindMapNode *pasted = topic("copied");
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->parent(), theme);
    for (const auto &[node, location] : existing) {
        EXPECT_EQ(node->location(), location) << node->textAsPlainText().toStdString();
        EXPECT_FALSE(rectsIntersect(pasted->bounds(), node->bounds()))
            << "pasted over " << node->textAsPlainText().toStdString();
    }
    // The branch keeps its shape.
    ASSERT_EQ(pasted->childCount(), 1);
    // The child started 150 right of and 40 below its parent. Wherever the branch ends up, that
    // offset must survive, so the branch moves as a whole.
    EXPECT_EQ(pasted->childAtIndex(0)->location() - pasted->location(), QPointF(150, 40));

    // Undo reloads the map: the pointers above are gone, the saved form is as before.
    map.undoManager()->undo();
    EXPECT_EQ(topic("copied"), nullptr);
    EXPECT_EQ(savedMap(map), before);
}

// A cross link cannot be copied, so cutting it must neither delete it nor write to the pasteboard.
// A topic is both copied and removed, and can be pasted elsewhere.
TEST_F(ClipboardFixture, CutCopiesAndDeletesOnlyWhatCanBeCopied)
{
    CrossLink *link = addCrossLink(map, topic("a"), topic("b"));
    map.setSelectedElement(link);
    // Emptied first, so that any type found after the cut would have been written by it.
    pasteboard.declareTypes({});
    expectNoStep([this] { map.cut(); });
    EXPECT_TRUE(pasteboard.types().isEmpty());

    map.setSelectedElement(topic("b"));
    expectOneExactStep([this] { map.cut(); });
    map.setSelectedElement(topic("b"));
    map.cut();
    EXPECT_EQ(childTexts(topic("Main")), (QStringList {"a", "c"}));
    map.setSelectedElement(topic("c"));
    map.paste();
    EXPECT_EQ(childTexts(topic("c")), QStringList {"b"});
}

// Selecting Main alone already counts as everything, because its descendants go with it. Refusing
// the question must leave the map and its undo history untouched.
TEST_F(ClipboardFixture, DeletingEverythingAsksFirst)
{
    map.setSelectedElement(theme);
    dialogs.confirm = false;
    expectNoStep([this] { map.deleteSelection(); });
    ASSERT_EQ(dialogs.log.size(), 1);
    EXPECT_EQ(dialogs.log.constFirst(),
              QStringLiteral("alert %1 | %2")
                  .arg(localized("action_delete"), localized("editor_delete_all_topics_warning")));

    dialogs.confirm = true;
    expectOneExactStep([this] { map.deleteSelection(); });
    // The undo inside the previous check made the stored theme pointer stale, so the theme is
    // fetched afresh.
    map.setSelectedElement(map.centralThemes().constFirst().get());
    map.deleteSelection();
    EXPECT_TRUE(map.isEmpty());

    // A part of the map is deleted without asking.
    dialogs.log.clear();
    // Brings back the full tree after the confirmed deletion. Next a and its own child a1 are
    // selected together, which must remove the branch once and leave b and c.
    map.undoManager()->undo();
    map.setSelectedElement(topic("a"));
    map.toggleSelection(topic("a1"), false);
    map.deleteSelection();
    EXPECT_TRUE(dialogs.log.isEmpty());
    EXPECT_EQ(childTexts(topic("Main")), (QStringList {"b", "c"}));
}

// Deletes a labelled cross link together with the relation between Main and a. Removing a relation
// does not remove the topic: a loses its parent and becomes a central theme.
TEST_F(ClipboardFixture, DeletingRelationsAndLabelsInOneStep)
{
    CrossLink *link = addCrossLink(map, topic("b"), topic("c"));
    link->addLabel();
    map.setSelectedElement(link);
    map.toggleSelection(topic("a")->parentRelation(), false);
    expectOneExactStep([this] { map.deleteSelection(); });

    // The link is read from the map again, as the one created above was replaced by the undo.
    map.setSelectedElement(map.crossLinks().constFirst().get());
    map.toggleSelection(topic("a")->parentRelation(), false);
    map.deleteSelection();
    EXPECT_TRUE(map.crossLinks().isEmpty());
    EXPECT_FALSE(topic("a")->parent());
    EXPECT_EQ(themeTexts(), (QStringList {"Main", "a"}));
}

// The children take the place of the deleted topic in order: a1, a2, a3 come before b and c, where
// a stood. When Main goes, its five children become central themes in the same order.
TEST_F(ClipboardFixture, DeleteAltHandsTheChildrenOn)
{
    MindMapNode *a = topic("a");
    addChild(map, a, QStringLiteral("a2"));
    addChild(map, a, QStringLiteral("a3"));
    map.setSelectedElement(a);
    expectOneExactStep([this] { map.deleteAlt(); });

    map.setSelectedElement(topic("a"));
    map.deleteAlt();
    EXPECT_EQ(childTexts(topic("Main")), (QStringList {"a1", "a2", "a3", "b", "c"}));

    map.setSelectedElement(topic("Main"));
    map.deleteAlt();
    EXPECT_EQ(themeTexts(), (QStringList {"a1", "a2", "a3", "b", "c"}));
}

TEST_F(ClipboardFixture, PlainTextPastesAsOneTopicWithItsLink)
{
    putText(QStringLiteral("pasted"));
    // A URL next to the text does not become a topic of its own; it ends up as the link of the
    // pasted one.
    pasteboard.setString(QStringLiteral("https://example.org/x"), PasteboardTypeURL);
    map.setSelectedElement(topic("b"));
    expectOneExactStep([this] { map.paste(); });

    map.setSelectedElement(topic("b"));
    map.pasteAsCentralTheme(); // the flag plays no part for text
    ASSERT_EQ(topic("b")->childCount(), 1);
    MindMapNode *pasted = topic("b")->childAtIndex(0);
    EXPECT_EQ(pasted->textAsPlainText(), QStringLiteral("pasted"));
    // Asserted, not just expected, because the next line dereferences the link.
    ASSERT_TRUE(pasted->diagramLink());
    EXPECT_EQ(pasted->diagramLink()->linkID(), QStringLiteral("https://example.org/x"));
    EXPECT_EQ(map.selectedElement(), pasted);

    // Nothing focused: a central theme.
    putText(QStringLiteral("alone"));
    map.setSelectedElement(nullptr);
    map.paste();
    EXPECT_EQ(themeTexts(), (QStringList {"Main", "alone"}));

    // Empty text and an empty pasteboard paste nothing.
    putText(QString());
    expectNoStep([this] { map.paste(); });
    pasteboard.declareTypes({});
    expectNoStep([this] { map.paste(); });
}

// Outline markup arrives as ordinary string data and is recognised by its content, giving topics
// instead of one topic full of markup.
TEST_F(ClipboardFixture, OpmlTextPastesTheOutline)
{
    putText(QString::fromUtf8(TwoOutlines));
    map.setSelectedElement(topic("c"));
    expectOneExactStep([this] { map.paste(); });

    // The paste in the check above replaced the text with a native fragment, so the markup is put
    // back to make this run parse it again.
    putText(QString::fromUtf8(TwoOutlines));
    map.setSelectedElement(topic("c"));
    map.paste();
    EXPECT_EQ(childTexts(topic("c")), (QStringList {"one", "two"}));
    EXPECT_EQ(childTexts(topic("one")), QStringList {"one.1"});
    EXPECT_EQ(topic("one")->layoutMode(), 0);
    // The outline travelled as a native fragment.
    EXPECT_EQ(pasteboard.types().constFirst(), NativeType);

    putText(QString::fromUtf8(TwoOutlines));
    map.pasteAsCentralTheme();
    EXPECT_EQ(themeTexts(), (QStringList {"Main", "one", "two"}));
    EXPECT_TRUE(feedback.shown.isEmpty());
}

// Markup that cannot be parsed is not lost: one warning is shown, then the raw string is pasted as
// a single topic.
TEST_F(ClipboardFixture, BrokenOpmlWarnsAndPastesTheText)
{
    putText(QStringLiteral("<opml><head></head><bod"));
    map.setSelectedElement(topic("c"));
    map.paste();
    ASSERT_EQ(feedback.shown.size(), 1);
    EXPECT_EQ(feedback.shown.constFirst()->state(), 1u);
    EXPECT_TRUE(feedback.shown.constFirst()->message().startsWith(
        localized("opml_from_clipboard_error_message")));
    EXPECT_EQ(childTexts(topic("c")), QStringList {"<opml><head></head><bod"});
}

// Tabs set the depth. The expected tree has first as the one child of b, with inner and second
// side by side beneath it. The trailing line break adds no topic.
TEST_F(ClipboardFixture, TextPastesAsAList)
{
    putText(QStringLiteral("\tfirst\n\t\tinner\n\tsecond\n"));
    map.setSelectedElement(topic("b"));
    expectOneExactStep([this] { map.pasteTextAsList(); });

    map.setSelectedElement(topic("b"));
    map.pasteTextAsList();
    EXPECT_EQ(childTexts(topic("b")), QStringList {"first"});
    EXPECT_EQ(childTexts(topic("first")), (QStringList {"inner", "second"}));
    // The whole pasted list is selected, three topics here, with the first one as the main
    // selected element.
    EXPECT_EQ(map.selection().size(), 3);
    EXPECT_EQ(map.selectedElement(), topic("first"));

    putText(QString());
    expectNoStep([this] { map.pasteTextAsList(); });
    putText(QStringLiteral("x"));
    // Unlike a plain text paste, which makes a central theme when nothing is selected, the list
    // needs a selected topic and otherwise does nothing.
    map.setSelectedElement(nullptr);
    expectNoStep([this] { map.pasteTextAsList(); });
}

TEST_F(ClipboardFixture, OutlineCopiesReplaceThePasteboard)
{
    // A picture is placed beside the text first, so a leftover type would show up in the list
    // compared below.
    pasteboard.declareTypes({PasteboardTypePNG, PasteboardTypeString});
    pasteboard.setData("png", PasteboardTypePNG);
    map.copyAsOutline();
    EXPECT_EQ(pasteboard.types(), QStringList {PasteboardTypeString});
    EXPECT_EQ(pasteboard.stringForType(PasteboardTypeString),
              QStringLiteral("Main\n\ta\n\t\ta1\n\tb\n\tc\n"));

    map.setSelectedElement(topic("a"));
    map.copySelectionAsOpml();
    const QString opml = pasteboard.stringForType(PasteboardTypeString);
    EXPECT_TRUE(opml.startsWith(QStringLiteral("<?xml")));
    EXPECT_TRUE(opml.contains(QStringLiteral("a1")));
    // The selection's markup covers a and its child but must not include the parent it hangs from.
    EXPECT_FALSE(opml.contains(QStringLiteral("text=\"Main\"")));
}

namespace {

// Answers the kind of rendering asked for, so tests see which one a command used.
class RecordingRenderer : public MindMapRenderingView
{
public:
    // Registers for the lifetime of the object, so a test can check behaviour without a renderer
    // first and then create one.
    RecordingRenderer() { ServiceRegistry<MindMapRenderingView>::registerService(this); }
    ~RecordingRenderer() override { ServiceRegistry<MindMapRenderingView>::reset(); }

    QStringList calls;

protected:
    QByteArray renderMindMap(MindMap *, MapRenderingFormat format,
                             const MindMapExportOptions &options) override
    {
        // Stored as an int so that the recorded text shows 0 for the whole map and 1 for the
        // selection.
        const int selection = options.selectionOnly();
        switch (format) {
        case MapRenderingFormat::PDF:
            return record(QStringLiteral("pdf %1 %2")
                              .arg(selection)
                              .arg(int(options.highResolutionImages())));
        case MapRenderingFormat::EPS:
            return record(QStringLiteral("eps %1").arg(selection));
        case MapRenderingFormat::TIFF:
            return record(QStringLiteral("tiff %1").arg(selection));
        case MapRenderingFormat::PNG:
            return record(QStringLiteral("bitmap 4 %1").arg(selection));
        }
        // Reached for a format outside the four cases; the empty result carries no recorded call.
        return {};
    }

private:
    // Returns the description as the picture data, so the bytes on the pasteboard or from an
    // export tell which rendering was requested.
    QByteArray record(const QString &call)
    {
        calls.append(call);
        return call.toUtf8();
    }
};

} // namespace

// Without a renderer, copying a picture must keep the existing pasteboard contents and an export
// gives null data. With one, the picture replaces the text.
TEST_F(ClipboardFixture, PicturesComeFromTheRendererWhenThereIsOne)
{
    putText(QStringLiteral("kept"));
    map.copyAsImage();
    EXPECT_EQ(pasteboard.types(), QStringList {PasteboardTypeString}) << "no renderer, no picture";
    EXPECT_TRUE(map.exportDataOfFormat(ExportFormatPNG).isNull());

    RecordingRenderer renderer;
    map.copyAsImage();
    EXPECT_EQ(pasteboard.types(), QStringList {PasteboardTypePNG});
    EXPECT_EQ(pasteboard.dataForType(PasteboardTypePNG), QByteArray("bitmap 4 0"));
    map.setSelectedElement(topic("a"));
    map.copySelectionAsImage();
    EXPECT_EQ(pasteboard.dataForType(PasteboardTypePNG), QByteArray("bitmap 4 1"));

    const auto selection = MindMapExportOptions::exportOptionsSelectionOnly(true);
    // Pairs a format with the recorded call it should cause. In the PDF entry the first 1 is the
    // selection flag and the second the high-resolution flag.
    const struct
    {
        quint32 format;
        const char *rendering;
    } exports[] = {
        {ExportFormatPDF, "pdf 1 1"},
        {ExportFormatPNG, "bitmap 4 1"},
        {ExportFormatTIFF, "tiff 1"},
        {ExportFormatEPS, "eps 1"},
    };
    for (const auto &expected : exports) {
        EXPECT_EQ(map.exportDataOfFormat(expected.format, *selection),
                  QByteArray(expected.rendering));
    }
}

// Replaces the whole map on each call, so the expected themes never include those of the previous
// step. When no content can be used, the call returns false.
TEST_F(ClipboardFixture, NewMapFromThePasteboard)
{
    map.setSelectedElement(topic("a"));
    map.copy();
    EXPECT_TRUE(map.newFromClipboard());
    EXPECT_EQ(themeTexts(), QStringList {"a"});

    putText(QStringLiteral("x\n\ty\nz"));
    EXPECT_TRUE(map.newFromClipboard());
    // The tab puts y under x, so two themes come from three lines.
    EXPECT_EQ(themeTexts(), (QStringList {"x", "z"}));

    putText(QString::fromUtf8(TwoOutlines));
    EXPECT_TRUE(map.newFromClipboard());
    EXPECT_EQ(themeTexts(), (QStringList {"one", "two"}));

    putText(QStringLiteral("<opml><bod"));
    Error error;
    // Broken markup is an error here, whereas a paste into an existing map falls back to plain
    // text. The message has a line of its own, followed by the details.
    EXPECT_FALSE(map.newFromClipboard(&error));
    EXPECT_TRUE(error.localizedDescription().startsWith(
        localized("opml_from_clipboard_error_message") + QLatin1Char('\n')));

    pasteboard.declareTypes({});
    EXPECT_FALSE(map.newFromClipboard());
    // The earlier topics are gone even though the call failed.
    EXPECT_TRUE(map.isEmpty());

    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    // The buffer writes straight into the byte array, which holds the encoded picture once the
    // save is done.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    pasteboard.declareTypes({PasteboardTypePNG});
    pasteboard.setData(png, PasteboardTypePNG);
    EXPECT_TRUE(map.newFromClipboard());
    // Guards the constFirst() below, which must not be called on an empty list.
    ASSERT_EQ(map.nodes().size(), 1);
    EXPECT_TRUE(map.nodes().constFirst()->hasEmbeddedImage());

    // A pasted picture gets the same size check as any other: one side too long is refused.
    QImage wide(MaximumPictureSide + 1, 1, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    pasteboard.setData(pngData(wide), PasteboardTypePNG);
    EXPECT_FALSE(map.newFromClipboard());
    EXPECT_TRUE(map.isEmpty());
}

// Topics below a selected one count as covered: Main, a and Other are selected, and b, c and a1
// are included through their ancestors. Main without Other is not enough.
TEST_F(ClipboardFixture, SelectionContainsAllNodes)
{
    MindMapNode *other = addTheme(map, QStringLiteral("Other"));
    map.setSelectedElement(theme);
    EXPECT_FALSE(map.selectionContainsAllNodes());
    map.toggleSelection(topic("a"), false);
    map.toggleSelection(other, false);
    EXPECT_TRUE(map.selectionContainsAllNodes());
    map.setSelectedElement(topic("a"));
    EXPECT_FALSE(map.selectionContainsAllNodes());
}
