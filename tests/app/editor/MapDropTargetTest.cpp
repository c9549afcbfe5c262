/*
 * Sends drag, drop and paste input to a MapDropTarget and checks the action told to the source,
 * the highlighted topic, the change to the map and its undo history. DropView passes its drag
 * events on to the target, which asks for the editing state and the storage through callbacks, so
 * a test can switch either at any time. enter() and drop() deliver events in the order Qt does.
 * Undo replaces the topics by copies, so topic pointers have to be fetched from the map again
 * after it. The paste tests reuse the fixture with a pasteboard of their own.
 */
#include "app/editor/MapDropTarget.h"

#include "app/ScriptedPresenters.h"
#include "app/editor/MindMapEditor.h"
#include "app/editor/MindMapViewer.h"
#include "app/kit/ClipboardPasteboard.h"
#include "core/formats/MindMapProvider.h"
#include "core/formats/MindMapStorage.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/geometry/NodeLayoutParams.h"
#include "core/model/MindMap.h"
#include "core/model/ModelFakes.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/ElementTypes.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/icons/NodeIcon.h"
#include "core/model/images/CustomImageStore.h"
#include "core/text/TextFormatConverter.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UndoManager.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The editor view's wiring: each drag event handler is one call.
class DropView : public MindMapViewer
{
public:
    // The callbacks capture `this` and read the two fields at the time of the call. They must not
    // run while `drops` is being built, because both fields are declared after it and are not set
    // yet.
    DropView()
        : drops(
            this, [this] { return editing; }, [this] { return storage; })
    { }

    MapDropTarget drops;
    bool editing = false;
    MindMapStorage *storage = nullptr;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override { drops.dragEnterEvent(event); }
    void dragMoveEvent(QDragMoveEvent *event) override { drops.dragMoveEvent(event); }
    void dragLeaveEvent(QDragLeaveEvent *event) override { drops.dragLeaveEvent(event); }
    void dropEvent(QDropEvent *event) override { drops.dropEvent(event); }
};

// A storage tests can create directly. The provider may be null, as in the fixture; with one, file
// links take another form.
class PlainStorage : public MindMapStorage
{
public:
    PlainStorage(MindMapProvider *provider, const QString &id)
        : MindMapStorage(provider, id)
    { }
};

class FilesProvider : public MindMapProvider
{
public:
    FilesProvider()
        : MindMapProvider(Files)
    { }
};

// A complete PNG of 40 x 40 pixels in one colour. Tests cut it short to get a damaged picture, or
// change the colour to get different bytes.
QByteArray pngBytes(const QColor &color = Qt::red)
{
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QStringList titles(const QMenu *menu)
{
    QStringList list;
    // Without a menu the list is empty, so a comparison fails instead of the test crashing.
    if (menu) {
        for (const QAction *action : menu->actions())
            list.append(action->text());
    }
    return list;
}

// Keeps the order of the keys, so comparing with titles() checks the order of the menu as well as
// its items.
QStringList localizedList(std::initializer_list<const char *> keys)
{
    QStringList list;
    for (const char *key : keys)
        list.append(localized(key));
    return list;
}

using MimeBuilder = std::function<void(QMimeData &)>;

// A free-form theme "Main" at the origin with a child "a" below right, shown centred in an
// 800 x 600 view; an empty undo history; files to drop in a temporary folder.
class MapDropTargetTest : public ::testing::Test
{
protected:
    // The map's image store and the storage's path both come from the temporary folders, so those
    // members are declared, and with that created, before the map and the storage.
    MapDropTargetTest()
        : map(std::make_shared<CustomImageStore>(images.path()))
        , storage(nullptr, files.filePath(QStringLiteral("map.ovmx")))
    {
        map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
        theme = map.centralThemes().constFirst().get();
        theme->setLayout(NodeLayoutParams(1));
        theme->setLocation({0, 0});
        child = addChild(map, theme, QStringLiteral("a"));
        child->setLocation({250, 200});
        map.setSelectedElement(theme);
        map.validateElementStates();
        // Attached only when the map is complete, and the history is emptied again at the end, so
        // that canUndo() in a test speaks of that test's own changes.
        map.setUndoManager(undo);
        view.storage = &storage;
        view.resize(800, 600);
        view.setMindMap(&map);
        // With the theme in the middle, the child at (250, 200) and the free spot at (-250, -150)
        // both lie within the 400 x 300 units on each side of it, at a scale of 1.
        view.scrollElementToCenter(theme);
        undo->removeAllActions();
    }

    // Runs while both the view and the map are still whole, so the view lets go of the map before
    // either is destroyed.
    ~MapDropTargetTest() override { view.setMindMap(nullptr); }

    QPointF at(const MindMapElement *element) const
    {
        return view.mapToViewSpace(element->location());
    }
    // An empty spot above and left of the theme, on the side opposite the child.
    QPointF canvasMapPoint() const { return {-250, -150}; }
    QPointF canvas() const { return view.mapToViewSpace(canvasMapPoint()); }

    QString writeFile(const QString &name, const QByteArray &content)
    {
        // The file is closed, and its content written out, when `file` goes out of scope on
        // return, so callers can read it straight away.
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // Answers the action the source would be told, or IgnoreAction when the drag is refused, so
    // one value covers both acceptance and action.
    Qt::DropAction enter(const QMimeData &data, const QPointF &point,
                         Qt::DropActions offered = Qt::CopyAction | Qt::LinkAction | Qt::MoveAction)
    {
        QDragEnterEvent event(point.toPoint(), offered, &data, Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers at once and returns after the handler has run, so the event can live
        // on the stack and be read right after.
        QApplication::sendEvent(&view, &event);
        return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
    }
    // As a drag does: Qt delivers the drop only after an accepted enter.
    bool drop(const QMimeData &data, const QPointF &point,
              Qt::DropActions offered = Qt::CopyAction | Qt::LinkAction,
              Qt::DropAction *told = nullptr)
    {
        // A refused drag gets no drop event, and `told` then keeps the value the caller gave it.
        // Tests that want to reach the drop code regardless call performDragOperation()
        // themselves.
        if (enter(data, point, offered) == Qt::IgnoreAction)
            return false;
        QDropEvent event(point, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
        if (told)
            *told = event.dropAction();
        return event.isAccepted();
    }

    int topicCount() const
    {
        int count = 0;
        // A std::function because the walk calls itself by name. The fixture's map counts 2: the
        // theme and its child.
        std::function<void(const MindMapNode *)> walk = [&](const MindMapNode *node) {
            ++count;
            for (const MindMapNode *next : node->children())
                walk(next);
        };
        for (const auto &central : map.centralThemes())
            walk(central.get());
        return count;
    }
    static QString link(const MindMapNode *node)
    {
        // Empty both for a missing topic and for one without a link, so a comparison with an empty
        // string reads as "not linked".
        return node && node->diagramLink() ? node->diagramLink()->linkID() : QString();
    }
    static QList<MindMapImage *> floatingImages(const MindMapNode *node)
    {
        QList<MindMapImage *> list;
        // Only images contained as elements of their own; a picture embedded in the topic is found
        // through embeddedImageName() instead.
        for (const auto &element : node->containedElements()) {
            if (element->elementType() == ElementTypeImage)
                list.append(static_cast<MindMapImage *>(element.get()));
        }
        return list;
    }
    MindMapNode *newestChildOf(MindMapNode *parent) const
    {
        // Relies on new topics being appended after the existing children.
        return parent->children().isEmpty() ? nullptr : parent->children().constLast();
    }
    // Undoing once brings the map back to the start, and there was exactly that one step.
    void expectOneUndoStep(int topicsBefore)
    {
        // Needs an empty history before the change under test, or the last check fails on an older
        // step. The topics are replaced by the undo, so pointers held by the caller are stale
        // after this call.
        ASSERT_TRUE(undo->canUndo());
        undo->undo();
        EXPECT_EQ(topicCount(), topicsBefore);
        EXPECT_FALSE(undo->canUndo());
    }

    RecordingMenuPresenter menus;
    ScriptedAlertPresenter alerts;
    QTemporaryDir images;
    QTemporaryDir files;
    // Shared with the map, so the tests can undo and inspect the very history the map records
    // into.
    std::shared_ptr<UndoManager> undo = std::make_shared<UndoManager>();
    MindMap map;
    PlainStorage storage;
    DropView view;
    // These two point into the map and are valid only until an undo; a test that goes on after one
    // has to set them again.
    MindMapNode *theme = nullptr;
    MindMapNode *child = nullptr;
};

TEST_F(MapDropTargetTest, DragFeedbackFollowsTheCaseOrder)
{
    const QString pdf = writeFile(QStringLiteral("paper.pdf"), "%PDF-1.4\n%%EOF\n");
    const QString png = writeFile(QStringLiteral("photo.png"), pngBytes());
    const QString text = writeFile(QStringLiteral("notes.txt"), "plain notes\n");
    struct Case
    {
        const char *name;
        MimeBuilder build;
        bool onTopic;
        Qt::DropAction expected;
        bool highlighted; // the topic stays the map's drop target
    };
    // All actions are offered here, so the expected one is the target's own preference: a link for
    // documents and addresses, a copy for colours, pictures and text. The highlight appears when a
    // colour, file or address is over a topic. Text over a topic is accepted without it.
    const QList<Case> cases = {
        {"colour on a topic", [](QMimeData &m) { m.setColorData(QColor(Qt::blue)); }, true,
         Qt::CopyAction, true},
        {"colour on canvas", [](QMimeData &m) { m.setColorData(QColor(Qt::blue)); }, false,
         Qt::IgnoreAction, false},
        {"pdf file", [&](QMimeData &m) { m.setUrls({QUrl::fromLocalFile(pdf)}); }, true,
         Qt::LinkAction, true},
        {"picture file", [&](QMimeData &m) { m.setUrls({QUrl::fromLocalFile(png)}); }, true,
         Qt::CopyAction, true},
        {"other file", [&](QMimeData &m) { m.setUrls({QUrl::fromLocalFile(text)}); }, true,
         Qt::LinkAction, true},
        {"web address in a list",
         [](QMimeData &m) { m.setUrls({QUrl(QStringLiteral("https://example.org/"))}); }, true,
         Qt::LinkAction, true},
        {"picture data", [](QMimeData &m) { m.setData(PasteboardTypePNG, pngBytes()); }, false,
         Qt::CopyAction, false},
        {"text on a topic", [](QMimeData &m) { m.setText(QStringLiteral("words")); }, true,
         Qt::CopyAction, false},
        {"html", [](QMimeData &m) { m.setHtml(QStringLiteral("<b>bold</b>")); }, false,
         Qt::CopyAction, false},
        {"nothing usable", [](QMimeData &m) { m.setData("application/x-other", "x"); }, true,
         Qt::IgnoreAction, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        c.build(data);
        EXPECT_EQ(enter(data, c.onTopic ? at(child) : canvas()), c.expected);
        EXPECT_EQ(map.dropTarget(), c.highlighted ? child : nullptr);
        // Leaving without a drop has to clear the highlight, which also gives the next case a
        // clean start.
        QDragLeaveEvent leave;
        QApplication::sendEvent(&view, &leave);
        EXPECT_EQ(map.dropTarget(), nullptr);
    }
}

TEST_F(MapDropTargetTest, SourcesAreNeverToldToMove)
{
    const QString notes = writeFile(QStringLiteral("notes.txt"), "notes\n");
    struct Case
    {
        const char *name;
        bool file; // a file wants a link, text a copy
        Qt::DropActions offered;
        Qt::DropAction told;
    };
    // The wanted action is used if it is offered, otherwise the other one of copy and link: text
    // offered as link or move is linked, a file offered as copy or move is copied. Move alone is
    // refused, because a source that is told to move may delete its data.
    const QList<Case> cases = {
        {"text, copy or move", false, Qt::CopyAction | Qt::MoveAction, Qt::CopyAction},
        {"text, link or move", false, Qt::LinkAction | Qt::MoveAction, Qt::LinkAction},
        {"file, copy or move", true, Qt::CopyAction | Qt::MoveAction, Qt::CopyAction},
        {"file, anything", true, Qt::CopyAction | Qt::LinkAction | Qt::MoveAction, Qt::LinkAction},
        {"move only", false, Qt::MoveAction, Qt::IgnoreAction},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = topicCount();
        QMimeData data;
        if (c.file)
            data.setUrls({QUrl::fromLocalFile(notes)});
        else
            data.setText(QStringLiteral("words"));
        EXPECT_EQ(enter(data, canvas(), c.offered), c.told);
        Qt::DropAction told = Qt::IgnoreAction;
        // The action is read again from the drop event, since that is the one the source acts on.
        EXPECT_EQ(drop(data, canvas(), c.offered, &told), c.told != Qt::IgnoreAction);
        if (c.told != Qt::IgnoreAction) {
            EXPECT_EQ(told, c.told);
            EXPECT_EQ(topicCount(), before + 1);
            // Takes the new topic away, so the next case starts from the same map.
            undo->undo();
        } else {
            EXPECT_EQ(topicCount(), before);
        }
    }
}

TEST_F(MapDropTargetTest, NothingIsAcceptedWhileEditingOrReadOnly)
{
    QMimeData data;
    data.setText(QStringLiteral("words"));
    for (int state = 0; state < 2; ++state) {
        // The two states are tried one at a time: editing in the first pass, read-only in the
        // second.
        view.editing = state == 0;
        view.setReadOnly(state == 1);
        EXPECT_EQ(enter(data, canvas()), Qt::IgnoreAction);
        // Goes past the check made on entering, so the drop itself has to refuse as well.
        EXPECT_FALSE(view.drops.performDragOperation(&data, canvas()));
        EXPECT_EQ(topicCount(), 2);
    }
    EXPECT_FALSE(undo->canUndo());
}

TEST_F(MapDropTargetTest, ColourRecoloursTheTopicUnderThePointerOnly)
{
    QMimeData data;
    data.setColorData(QColor(10, 120, 200, 60));
    EXPECT_FALSE(drop(data, canvas()));
    // The first call is stopped on entering; this one reaches the drop code directly, which must
    // not recolour the selected theme instead.
    EXPECT_FALSE(view.drops.performDragOperation(&data, canvas()));
    EXPECT_FALSE(undo->canUndo());

    const QColor before = child->fillColor();
    ASSERT_TRUE(drop(data, at(child)));
    EXPECT_EQ(child->fillColor().rgb(), QColor(10, 120, 200).rgb());
    // The colour arrives with alpha 60 and is applied opaque.
    EXPECT_EQ(child->fillColor().alpha(), 255);
    ASSERT_TRUE(undo->canUndo());
    undo->undo();
    EXPECT_FALSE(undo->canUndo());
    // Undo restores a copy of the map.
    MindMapNode *restored = map.centralThemes().constFirst()->children().constFirst();
    EXPECT_EQ(restored->fillColor(), before);
}

TEST_F(MapDropTargetTest, TheEditingViewTakesDropsOnItsTopics)
{
    // A real editor brings its own drop handling and shows the same map as the fixture's view.
    // enter() and drop() send to that other view, so the events are built by hand here.
    MindMapEditor editor;
    editor.resize(800, 600);
    editor.setMindMap(&map);
    editor.setStorageLookup([this] { return &storage; });
    editor.scrollElementToCenter(theme);
    // Taken from the editor, because the fixture's at() would give a position in the other view.
    const QPoint point = editor.mapToViewSpace(child->location()).toPoint();
    QMimeData data;
    data.setColorData(QColor(Qt::darkGreen));

    QDragEnterEvent enterEvent(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&editor, &enterEvent);
    ASSERT_TRUE(enterEvent.isAccepted());
    QDropEvent dropEvent(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&editor, &dropEvent);
    EXPECT_TRUE(dropEvent.isAccepted());
    EXPECT_EQ(child->fillColor().rgb(), QColor(Qt::darkGreen).rgb());
    EXPECT_TRUE(undo->canUndo());
    // The editor is local to the test while the map belongs to the fixture, so the editor lets go
    // of it before being destroyed.
    editor.setMindMap(nullptr);
}

TEST_F(MapDropTargetTest, TextAndRichTextBecomeTopics)
{
    struct Case
    {
        const char *name;
        MimeBuilder build;
        QString text;
        bool rich;
    };
    // Formatted data is tried before plain text and is passed over when it gives no usable text: a
    // blank paragraph or broken RTF leads to "fallback". In the other mixed cases "bold" is also
    // in the plain text, so it is the format of the topic that tells which source was used.
    const QList<Case> cases = {
        {"plain", [](QMimeData &m) { m.setText(QStringLiteral("dropped words")); },
         QStringLiteral("dropped words"), false},
        {"html before text",
         [](QMimeData &m) {
             m.setHtml(QStringLiteral("<p><b>bold</b> words<img src=\"file:///etc/x.png\"></p>"));
             m.setText(QStringLiteral("bold words"));
         },
         QStringLiteral("bold"), true},
        {"empty html falls through to text",
         [](QMimeData &m) {
             m.setHtml(QStringLiteral("<p> </p>"));
             m.setText(QStringLiteral("fallback"));
         },
         QStringLiteral("fallback"), false},
        {"rtf keeps its formatting",
         [](QMimeData &m) {
             m.setData(QStringLiteral("application/rtf"),
                       "{\\rtf1\\ansi{\\fonttbl\\f0 Arial;}{\\b bold} words{\\pict 0a}}");
             m.setText(QStringLiteral("bold words"));
         },
         QStringLiteral("bold"), true},
        {"unreadable rtf falls through to text",
         [](QMimeData &m) {
             m.setData(QStringLiteral("text/rtf"), "not rtf at all");
             m.setText(QStringLiteral("fallback"));
         },
         QStringLiteral("fallback"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        undo->removeAllActions();
        const int before = topicCount();
        QMimeData data;
        c.build(data);
        // Fetched anew in each pass, because the undo at the end of the previous one replaced the
        // topics.
        map.setSelectedElement(map.centralThemes().constFirst().get());
        ASSERT_TRUE(drop(data, canvas()));
        // On empty canvas the selected theme takes the new topic.
        MindMapNode *added = newestChildOf(map.centralThemes().constFirst().get());
        ASSERT_NE(added, nullptr);
        EXPECT_TRUE(added->text().contains(c.text)) << added->text().toStdString();
        // This character is what an image leaves in rich text, so its absence shows that the
        // picture in the HTML or RTF was left out.
        EXPECT_FALSE(added->text().contains(QChar::ObjectReplacementCharacter));
        EXPECT_EQ(added->textFormat() != PlainTextFormat, c.rich);
        expectOneUndoStep(before);
    }
}

TEST_F(MapDropTargetTest, FilesAndAddressesBecomeLinkedTopics)
{
    // The script would create this file if it were run. It has its execute bit set, so the check
    // at the end of the test shows that no drop started it.
    const QString marker = files.filePath(QStringLiteral("ran"));
    const QString script
        = writeFile(QStringLiteral("run.sh"), "#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n");
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    const QString notes = writeFile(QStringLiteral("notes.txt"), "notes\n");
    const QString pdf = writeFile(QStringLiteral("paper.pdf"), "%PDF-1.4\n%%EOF\n");
    const QString address = QStringLiteral("https://example.org/page");
    auto webAddress = [address](const QString &title) {
        // Captures by copy, since the builder is called long after the title passed in has gone.
        return [address, title](QMimeData &m) {
            m.setUrls({QUrl(address)});
            if (!title.isEmpty())
                MimeDataPasteboard::writeToMimeData(m, title.toUtf8(), PasteboardTypeURLName);
        };
    };
    struct Case
    {
        const char *name;
        MimeBuilder build;
        bool onTopic;
        QString newText; // empty: the topic under the pointer is linked
        QString link;
    };
    // On the canvas a new topic is named after the file, the title of the address or, without a
    // title, the address itself. On a topic no text changes and that topic gets the link. A
    // program is linked like any other file.
    const QList<Case> cases = {
        {"file on canvas", [&](QMimeData &m) { m.setUrls({QUrl::fromLocalFile(notes)}); }, false,
         QStringLiteral("notes.txt"), notes},
        {"file on a topic",
         [&](QMimeData &m) { m.setUrls({QUrl::fromLocalFile(notes)}); },
         true,
         {},
         notes},
        {"program on a topic",
         [&](QMimeData &m) { m.setUrls({QUrl::fromLocalFile(script)}); },
         true,
         {},
         script},
        {"pdf on a topic",
         [&](QMimeData &m) { m.setUrls({QUrl::fromLocalFile(pdf)}); },
         true,
         {},
         pdf},
        {"titled address on canvas", webAddress(QStringLiteral("Example Page")), false,
         QStringLiteral("Example Page"), address},
        {"untitled address on canvas", webAddress({}), false, address, address},
        {"address on a topic", webAddress(QStringLiteral("Example Page")), true, {}, address},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        undo->removeAllActions();
        map.setSelectedElement(map.centralThemes().constFirst().get());
        // Looked up in every pass for the same reason as the theme: after an undo it is a
        // different object.
        MindMapNode *target = map.centralThemes().constFirst()->children().constFirst();
        const int before = topicCount();
        QMimeData data;
        c.build(data);
        ASSERT_TRUE(drop(data, c.onTopic ? at(target) : canvas()));
        // Only pictures bring up a menu; files and addresses are linked at once.
        EXPECT_EQ(menus.menus.size(), 0);
        MindMapNode *linked = target;
        if (!c.newText.isEmpty()) {
            EXPECT_EQ(topicCount(), before + 1);
            // A newly made topic becomes the selection, which is how the test finds it.
            linked = map.selectedNode();
            ASSERT_NE(linked, nullptr);
            EXPECT_EQ(linked->text(), c.newText);
        } else {
            EXPECT_EQ(topicCount(), before);
        }
        EXPECT_EQ(link(linked), c.link);
        ASSERT_TRUE(undo->canUndo());
        undo->undo();
        EXPECT_EQ(topicCount(), before);
        // The link has to go with the same undo step; on a topic this is the only trace of the
        // change, as the topic count never moved.
        EXPECT_EQ(link(map.centralThemes().constFirst()->children().constFirst()), QString());
        EXPECT_FALSE(undo->canUndo());
    }
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(MapDropTargetTest, FileLinksAreDocumentLinksWhenTheStorageHasAProvider)
{
    FilesProvider provider;
    // The map's path is in the same folder as the dropped file, so a relative link can be formed.
    // The fixture's storage has no provider, and there the link is the plain path.
    PlainStorage stored(&provider, files.filePath(QStringLiteral("map.ovmx")));
    view.storage = &stored;
    const QString notes = writeFile(QStringLiteral("notes.txt"), "notes\n");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(notes)});
    ASSERT_TRUE(drop(data, at(child)));
    ASSERT_NE(child->diagramLink(), nullptr);
    EXPECT_EQ(child->diagramLink()->linkType(), DiagramLink::LinkTypeCloudDocument);
    // Relative to the map's folder, so that it survives moving both.
    EXPECT_TRUE(child->diagramLink()->pathBasedLink().endsWith(QLatin1String("notes.txt")));
    // Ends in the file name but is not the full path, so the stored link is not absolute.
    EXPECT_NE(child->diagramLink()->pathBasedLink(), notes);
    expectOneUndoStep(2);
    // The provider and the storage are local, so the view is pointed back at the fixture's storage
    // before they are destroyed.
    view.storage = &storage;
}

TEST_F(MapDropTargetTest, PictureMenuDependsOnWhereAndWhatWasDropped)
{
    const QString png = writeFile(QStringLiteral("photo.png"), pngBytes());
    const MimeBuilder fromFile = [&](QMimeData &m) {
        m.setUrls({QUrl::fromLocalFile(png)});
    };
    const MimeBuilder fromData = [](QMimeData &m) {
        m.setData(PasteboardTypePNG, pngBytes());
    };
    enum Selection { Topic, Nothing, Label };
    struct Case
    {
        const char *name;
        MimeBuilder build;
        bool onTopic;
        Selection selection;
        QStringList items;
    };
    // On a topic the selection does not matter, and linking the local file is offered only when
    // there is a file: six items for a file, five for bare picture data. On the canvas the
    // selection decides: a selected topic can take the image, while with a label or nothing
    // selected only a new topic is left.
    const QList<Case> cases = {
        {"file on a topic", fromFile, true, Nothing,
         localizedList({"action_add_image_in_topic", "action_add_linked_image_in_topic",
                        "action_add_image", "action_add_linked_image",
                        "image_drop_handler_add_as_icon", "hyperlink_link_local_file"})},
        {"data on a topic", fromData, true, Nothing,
         localizedList({"action_add_image_in_topic", "action_add_linked_image_in_topic",
                        "action_add_image", "action_add_linked_image",
                        "image_drop_handler_add_as_icon"})},
        {"canvas, topic selected", fromData, false, Topic,
         localizedList(
             {"action_add_image", "action_add_linked_image", "action_add_topic_with_image"})},
        {"canvas, nothing selected", fromFile, false, Nothing,
         localizedList({"action_add_topic_with_image"})},
        {"canvas, label selected", fromData, false, Label,
         localizedList({"action_add_topic_with_image"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        menus.menus.clear();
        menus.positions.clear();
        if (c.selection == Topic) {
            map.setSelectedElement(theme);
        } else if (c.selection == Label) {
            std::shared_ptr<MindMapText> label = MindMapText::create(theme);
            // The topic shares ownership of the label, so the raw pointer selected next stays
            // valid after the local shared pointer ends.
            theme->addContainedElement(label);
            map.setSelectedElement(label.get());
        } else {
            map.setSelectedElement(nullptr);
        }
        QMimeData data;
        c.build(data);
        const QPointF point = c.onTopic ? at(child) : canvas();
        EXPECT_EQ(enter(data, point), Qt::CopyAction);
        ASSERT_TRUE(drop(data, point));
        ASSERT_EQ(menus.menus.size(), 1);
        EXPECT_EQ(menus.menus.first(), view.drops.pictureMenu());
        EXPECT_EQ(titles(menus.menus.first()), c.items);
        // The menu opens at the drop point in screen coordinates, rounded to whole pixels.
        EXPECT_EQ(menus.positions.first(), view.mapToGlobal(point.toPoint()));
        if (c.onTopic) {
            // Nothing was selected before, so the drop itself selected the topic that the menu
            // items will act on.
            EXPECT_EQ(map.selectedNode(), child);
        }
        // Showing the menu changes nothing.
        EXPECT_FALSE(undo->canUndo());
    }
}

TEST_F(MapDropTargetTest, PictureMenuItemsEachMakeOneUndoStep)
{
    const QString png = writeFile(QStringLiteral("photo.png"), pngBytes());
    struct Case
    {
        const char *name;
        bool onTopic;
        const char *item;
        std::function<void()> check;
    };
    // The checks capture `this` and read theme and child when they are called, so they see the
    // pointers renewed at the end of each pass.
    const QList<Case> cases = {
        {"image in topic", true, "action_add_image_in_topic",
         [this] {
             EXPECT_FALSE(child->embeddedImageName().isEmpty());
         }},
        {"floating image", true, "action_add_image",
         [this] {
             EXPECT_EQ(floatingImages(child).size(), 1);
         }},
        {"linked floating image", true, "action_add_linked_image",
         [this] {
             EXPECT_EQ(floatingImages(child).size(), 1);
         }},
        {"linked image in topic", true, "action_add_linked_image_in_topic",
         [this] {
             EXPECT_FALSE(child->embeddedImageName().isEmpty());
         }},
        {"icon", true, "image_drop_handler_add_as_icon",
         [this] {
             EXPECT_TRUE(child->iconName().startsWith(QLatin1String(CustomIconNamePrefix)));
             EXPECT_GT(child->iconName().size(), 1);
         }},
        {"link local file", true, "hyperlink_link_local_file",
         [this, png] {
             EXPECT_EQ(link(child), png);
         }},
        {"topic with image", false, "action_add_topic_with_image",
         [this] {
             EXPECT_EQ(topicCount(), 3);
             MindMapNode *added = map.selectedNode();
             ASSERT_NE(added, nullptr);
             EXPECT_FALSE(added->embeddedImageName().isEmpty());
             // A new central theme is free to move: it lands at the drop point.
             EXPECT_FALSE(added->isAutoLayout());
             // The point given to the drop event is not rounded, so the topic lands on the map
             // point itself.
             EXPECT_EQ(added->location(), canvasMapPoint());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        menus.menus.clear();
        // With nothing selected, the canvas drop has no topic to attach to and makes a new central
        // theme.
        map.setSelectedElement(nullptr);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(png)});
        ASSERT_TRUE(drop(data, c.onTopic ? at(child) : canvas()));
        ASSERT_EQ(menus.menus.size(), 1);
        QAction *chosen = nullptr;
        for (QAction *action : menus.menus.first()->actions()) {
            // Items are found by their shown text, so the test does not depend on their position
            // in the menu.
            if (action->text() == localized(c.item))
                chosen = action;
        }
        ASSERT_NE(chosen, nullptr);
        chosen->trigger();
        c.check();
        // Also leaves the history empty, as its last check requires, so the next case can count
        // from zero.
        expectOneUndoStep(2);
        // Undo replaced the topics by restored copies.
        theme = map.centralThemes().constFirst().get();
        child = theme->children().constFirst();
        // The restored child must carry no picture of either kind, or the next case would start
        // from a changed topic.
        EXPECT_TRUE(child->embeddedImageName().isEmpty());
        EXPECT_TRUE(floatingImages(child).isEmpty());
    }
}

TEST_F(MapDropTargetTest, UnreadablePictureFilesAreRefusedWithAMessage)
{
    // 60 bytes keep the 8-byte signature and the 25-byte header chunk, so the data still begins as
    // a PNG, but the rest of the picture is cut off.
    const QString broken = writeFile(QStringLiteral("broken.png"), pngBytes().left(60));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(broken)});
    EXPECT_FALSE(view.drops.performDragOperation(&data, at(child)));
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_TRUE(alerts.requests.first().informativeText.contains(QStringLiteral("broken.png")));
    EXPECT_EQ(menus.menus.size(), 0);
    // A picture file that cannot be read is not turned into a file link instead.
    EXPECT_EQ(link(child), QString());

    QMimeData damaged;
    damaged.setData(PasteboardTypePNG, pngBytes().left(60));
    EXPECT_FALSE(view.drops.performDragOperation(&damaged, canvas()));
    // One more alert than before: bare data is reported just as a file is.
    EXPECT_EQ(alerts.requests.size(), 2);
    EXPECT_EQ(menus.menus.size(), 0);
    EXPECT_EQ(topicCount(), 2);
    EXPECT_FALSE(undo->canUndo());
}

// The map fixture with an in-memory pasteboard registered as the service, so tests neither read
// nor change the real clipboard.
class MapPasteTest : public MapDropTargetTest
{
protected:
    QMimeData &clipboard() { return *pasteboard.mimeData(); }

    MimeDataPasteboard pasteboard;
    // Declared after the pasteboard, so the registration ends before the object it points to is
    // destroyed.
    ScopedServiceRegistration<Pasteboard> registration {&pasteboard};
};

TEST_F(MapPasteTest, TextAndHtmlArePastedByTheMap)
{
    struct Case
    {
        const char *name;
        MimeBuilder build;
        QString text;
    };
    const QList<Case> cases = {
        {"text", [](QMimeData &m) { m.setText(QStringLiteral("pasted words")); },
         QStringLiteral("pasted words")},
        {"html with its text",
         [](QMimeData &m) {
             m.setHtml(QStringLiteral("<i>pasted</i> html"));
             m.setText(QStringLiteral("pasted html"));
         },
         QStringLiteral("pasted html")},
        {"rtf with its text",
         [](QMimeData &m) {
             // The escape \'e9 is the byte E9, an e with acute accent in the Windows Latin code
             // page, so the RTF and the plain text spell the same words.
             m.setData(QStringLiteral("text/rtf"), "{\\rtf1 {\\i pasted} caf\\'e9}");
             m.setText(QStringLiteral("pasted caf\u00E9"));
         },
         QStringLiteral("pasted caf\u00E9")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        undo->removeAllActions();
        // Formats are added beside those already there, so without this the HTML of one case would
        // still be present in the next.
        clipboard().clear();
        c.build(clipboard());
        map.setSelectedElement(map.centralThemes().constFirst().get());
        const int before = topicCount();
        view.drops.paste();
        MindMapNode *added = newestChildOf(map.centralThemes().constFirst().get());
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->text(), c.text);
        expectOneUndoStep(before);
    }
}

TEST_F(MapPasteTest, PicturesGoToTheSelectedTopic)
{
    clipboard().setData(PasteboardTypePNG, pngBytes());
    // With no topic selected a pasted picture has nowhere to go: no topic is made for it and no
    // undo step is recorded.
    map.setSelectedElement(nullptr);
    view.drops.paste();
    EXPECT_TRUE(floatingImages(theme).isEmpty());
    EXPECT_TRUE(floatingImages(child).isEmpty());
    EXPECT_FALSE(undo->canUndo());

    map.setSelectedElement(child);
    view.drops.paste();
    // The picture becomes a floating image of the selected topic without a menu, and the topic
    // count stays the same.
    EXPECT_EQ(floatingImages(child).size(), 1);
    EXPECT_EQ(topicCount(), 2);
    expectOneUndoStep(2);
    EXPECT_TRUE(
        floatingImages(map.centralThemes().constFirst()->children().constFirst()).isEmpty());

    // A picture file on the clipboard is read from the file.
    const QString png = writeFile(QStringLiteral("photo.png"), pngBytes(Qt::green));
    // Removes the PNG data, so the file address is the only thing left to take a picture from.
    clipboard().clear();
    clipboard().setUrls({QUrl::fromLocalFile(png)});
    // The earlier undo replaced the child, so the paste is aimed at its restored copy.
    MindMapNode *restored = map.centralThemes().constFirst()->children().constFirst();
    map.setSelectedElement(restored);
    view.drops.paste();
    EXPECT_EQ(floatingImages(restored).size(), 1);
}

TEST_F(MapPasteTest, MapFragmentsWinOverPictures)
{
    map.setSelectedElement(child);
    map.copy();
    ASSERT_TRUE(pasteboard.types().contains(QLatin1String(MindMapPasteboardType)));
    // Added beside the copied topic, so the pasteboard offers both kinds at once.
    clipboard().setData(PasteboardTypePNG, pngBytes());
    map.setSelectedElement(theme);
    view.drops.paste();
    // The copied child arrives as a third topic, and the theme gets no image, so the picture was
    // ignored.
    EXPECT_EQ(topicCount(), 3);
    EXPECT_TRUE(floatingImages(theme).isEmpty());
}

TEST_F(MapPasteTest, UnreadablePicturesAreReported)
{
    // The type promises a PNG but the bytes are not one. That gives one alert and leaves both the
    // topic and the history as they were.
    clipboard().setData(PasteboardTypePNG, "garbage");
    map.setSelectedElement(child);
    view.drops.paste();
    EXPECT_EQ(alerts.requests.size(), 1);
    EXPECT_TRUE(floatingImages(child).isEmpty());
    EXPECT_FALSE(undo->canUndo());
}

} // namespace
