/*
 * Turns content dragged onto the map view, or pasted into it, into changes of the map. While a
 * drag moves, the topic under the pointer is highlighted and an action is worked out from the
 * offered types; a drop checks this again and then tries the kinds of content in a fixed order
 * until one is used. Pictures are not placed at once: their data goes into a menu whose items call
 * back into the embedding, adding, icon and linking methods. The map, its read-only state and the
 * storage are looked up at the time of use, so the code keeps no copy of them.
 */
#include "app/editor/MapDropTarget.h"

#include "app/editor/MindMapViewer.h"
#include "app/editor/text/StyledTextDocument.h"
#include "app/kit/ClipboardPasteboard.h"
#include "app/kit/Presenters.h"
#include "core/formats/MindMapStorage.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/CompositeElement.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/ElementTypes.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/icons/NodeIcon.h"
#include "core/model/images/CustomImageSettings.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/images/ImageDropInfo.h"
#include "core/model/images/ImageSource.h"
#include "core/support/PictureUtils.h"
#include "core/text/RtfReader.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UndoManager.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace {

// Pasted HTML never loads what it refers to (pictures, style sheets, local files).
class DroppedHtmlDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    // Both parameters are ignored, so a reference in the markup resolves to an invalid variant
    // whatever its kind or address.
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

// Everything one drop or paste registers undoes as one step.
class UndoGroup
{
public:
    // A null map, or a map without an undo manager, leaves m_manager empty and the group does
    // nothing. The shared pointer keeps the manager alive until the destructor, so begin and end
    // reach the same object even if the map changes its manager in between.
    explicit UndoGroup(MindMap *map)
        : m_manager(map ? map->undoManager() : nullptr)
    {
        if (m_manager)
            m_manager->beginUndoGrouping();
    }
    // Runs on every way out of the scope, the early returns of performDragOperation included, so a
    // begun group is closed exactly once.
    ~UndoGroup()
    {
        if (m_manager)
            m_manager->endUndoGrouping();
    }
    // A copy would close the same group a second time.
    UndoGroup(const UndoGroup &) = delete;
    UndoGroup &operator=(const UndoGroup &) = delete;

private:
    std::shared_ptr<UndoManager> m_manager;
};

// Compares type names and reads no data, so true does not promise that the picture can be decoded.
// performDragOperation and paste therefore still handle a failed read.
bool hasPictureType(const Pasteboard &pasteboard)
{
    const QStringList readable = imageUTTypes();
    const QStringList types = pasteboard.types();
    for (const QString &type : types) {
        if (readable.contains(type))
            return true;
    }
    return false;
}

// The first entry of the pasteboard's URL list; a null string without one.
QUrl firstListedURL(const Pasteboard &pasteboard)
{
    if (!pasteboard.types().contains(PasteboardTypeFileURL))
        return {};
    const QString list = pasteboard.stringForType(PasteboardTypeFileURL);
    // The list holds one URL per line. Blank lines are skipped and the ends trimmed, so a list
    // that starts with an empty line or uses carriage returns still gives its first real entry.
    for (const QString &line : list.split(QLatin1Char('\n'))) {
        const QString entry = line.trimmed();
        if (!entry.isEmpty())
            return QUrl(entry);
    }
    return {};
}

// The local path of the pasteboard's first listed URL, or null when it names no local file.
QString firstFilePath(const Pasteboard &pasteboard)
{
    // A null URL is not a local file, so an empty pasteboard and a web address both end in the
    // null string that callers test with isEmpty().
    const QUrl url = firstListedURL(pasteboard);
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

bool isPdfPath(const QString &path)
{
    // suffix() is what follows the last dot: "Report.PDF" counts as a PDF, "scan.pdf.png" does
    // not, and an empty path has an empty suffix and gives false.
    return QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}

// A regular file whose content type is a picture type we can read. Anything else (folders,
// devices, pipes, programs, unknown content, PDFs) is only ever linked.
bool isPictureFile(const QString &path)
{
    // The name settles the matter for a PDF before the content is asked about, so a PDF is linked
    // even where the picture code could read it.
    return !isPdfPath(path) && isReadablePictureFile(path);
}

QString urlOnPasteboard(const Pasteboard &pasteboard)
{
    // Some sources put more lines, such as a title, after the address. "address\ntitle" gives
    // "address", and text without a line break is kept whole.
    return pasteboard.stringForType(PasteboardTypeURL).section(QLatin1Char('\n'), 0, 0).trimmed();
}

} // namespace

// The view is not owned. Both callbacks may be empty: without a probe no text edit holds drops
// back, and without a lookup currentStorage() is null. They are called at each use, so what they
// capture must live as long as this object.
MapDropTarget::MapDropTarget(MindMapViewer *view, InplaceEditingProbe isInplaceEditing,
                             StorageLookup storage)
    : m_view(view)
    , m_isInplaceEditing(std::move(isInplaceEditing))
    , m_storage(std::move(storage))
{
    if (m_view)
        m_view->setAcceptDrops(true);
}

MapDropTarget::~MapDropTarget()
{
    // The menu is a child of the view and could outlive this object, while its items capture this.
    // The QPointer is null when the menu has already gone, and deleting null does nothing.
    delete m_pictureMenu.data();
}

MindMap *MapDropTarget::mindMap() const
{
    return m_view ? m_view->mindMap() : nullptr;
}

MindMapStorage *MapDropTarget::currentStorage() const
{
    return m_storage ? m_storage() : nullptr;
}

// The one gate for hovering and dropping, so that a drag is not offered an action which the drop
// would then turn down for the state of the view. The viewer's own enabled() and the widget's
// isEnabled() are separate states and both must hold.
bool MapDropTarget::acceptsDrops() const
{
    MindMap *map = mindMap();
    if (!map || !m_view->enabled() || !m_view->isEnabled())
        return false;
    if (m_view->readOnly() || map->readOnly())
        return false;
    return !(m_isInplaceEditing && m_isInplaceEditing());
}

// Null when no topic is hit or there is no map. dropFile and dropURL read a null target as a
// request for a new topic at the point.
MindMapNode *MapDropTarget::targetNodeAt(const QPointF &mapPoint) const
{
    MindMap *map = mindMap();
    return map ? map->hitTestNodes(mapPoint, nullptr) : nullptr;
}

// --- Drag events.

void MapDropTarget::dragEnterEvent(QDragEnterEvent *event)
{
    // QDragEnterEvent derives from QDragMoveEvent, so entering is answered by the same code. Qt
    // sends the view no move events for a drag whose enter event was not accepted.
    dragMoveEvent(event);
}

void MapDropTarget::dragMoveEvent(QDragMoveEvent *event)
{
    const Qt::DropAction action = offeredAction(
        dragOperationForDraggingInfo(event->mimeData(), event->position(), event->modifiers()),
        event->possibleActions());
    if (action == Qt::IgnoreAction) {
        // offeredAction can refuse after the highlight has been set, for example when the source
        // allows nothing but a move, so the highlight is cleared here as well.
        draggingExited();
        event->ignore();
        return;
    }
    // The chosen action is set before accept(). acceptProposedAction() would put the source's
    // proposal in its place.
    event->setDropAction(action);
    event->accept();
}

void MapDropTarget::dragLeaveEvent(QDragLeaveEvent *event)
{
    draggingExited();
    event->accept();
}

void MapDropTarget::dropEvent(QDropEvent *event)
{
    // Worked out afresh, since the view may have become read-only or the pointer may have moved
    // since the last move event. When the action is refused, the short-circuit below keeps
    // performDragOperation from running at all.
    const Qt::DropAction action = offeredAction(
        dragOperationForDraggingInfo(event->mimeData(), event->position(), event->modifiers()),
        event->possibleActions());
    if (action == Qt::IgnoreAction
        || !performDragOperation(event->mimeData(), event->position(), event->modifiers())) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

Qt::DropAction MapDropTarget::offeredAction(Qt::DropAction wanted, Qt::DropActions possible)
{
    // Never a move: the source would delete what it thinks we took over.
    if (wanted == Qt::IgnoreAction)
        return Qt::IgnoreAction;
    // The first action that the source allows wins. If a link is wanted and the source offers copy
    // and move, the link fails and copy is returned; if a copy is wanted and only a link is
    // offered, the link is returned.
    for (Qt::DropAction action : {wanted, Qt::CopyAction, Qt::LinkAction}) {
        if (possible & action)
            return action;
    }
    return Qt::IgnoreAction;
}

// --- Feedback and dropping.

Qt::DropAction MapDropTarget::dragOperationForDraggingInfo(const QMimeData *mimeData,
                                                           const QPointF &viewPoint,
                                                           Qt::KeyboardModifiers)
{
    if (!mimeData || !acceptsDrops())
        return Qt::IgnoreAction;
    MindMap *map = mindMap();
    // Set before dragOperation runs, because that method reads the target back from the map: a
    // colour is accepted only over a topic, and text removes the highlight again.
    map->setDropTarget(targetNodeAt(m_view->viewToMapSpace(viewPoint)));
    const Qt::DropAction action = dragOperation(mimeData);
    // A refused drag gets no leave event, so nothing may stay highlighted.
    if (action == Qt::IgnoreAction)
        map->setDropTarget(nullptr);
    return action;
}

// The first match decides, so a file URL is judged before picture data, a web address or plain
// text that the source offers along with it. Callers must have checked for a map.
Qt::DropAction MapDropTarget::dragOperation(const QMimeData *mimeData) const
{
    MindMap *map = mindMap();
    MindMapNode *target = map->dropTarget();

    // The adapter takes a non-const pointer. In this method it is only read from.
    MimeDataPasteboard pasteboard(const_cast<QMimeData *>(mimeData));
    const QStringList types = pasteboard.types();
    if (target && types.contains(PasteboardTypeColor))
        return Qt::CopyAction;
    if (types.contains(PasteboardTypeFileURL)) {
        const QUrl url = firstListedURL(pasteboard);
        if (!url.isLocalFile())
            return Qt::LinkAction;
        return isPictureFile(url.toLocalFile()) ? Qt::CopyAction : Qt::LinkAction;
    }
    if (hasPictureType(pasteboard))
        return Qt::CopyAction;
    if (types.contains(PasteboardTypeURL))
        return Qt::LinkAction;
    if (types.contains(PasteboardTypeRTF) || types.contains(PasteboardTypeHTML)
        || types.contains(PasteboardTypeString)) {
        // Text becomes a topic of its own and does not go to the topic under the pointer, so that
        // topic must not look like the receiver.
        map->setDropTarget(nullptr);
        return Qt::CopyAction;
    }
    return Qt::IgnoreAction;
}

void MapDropTarget::draggingExited()
{
    if (MindMap *map = mindMap())
        map->setDropTarget(nullptr);
}

bool MapDropTarget::prepareForDragOperation() const
{
    return acceptsDrops();
}

bool MapDropTarget::performDragOperation(const QMimeData *mimeData, const QPointF &viewPoint,
                                         Qt::KeyboardModifiers)
{
    // The highlight goes first, so a drop that is turned down below leaves none behind.
    draggingExited();
    if (!mimeData || !prepareForDragOperation())
        return false;
    MimeDataPasteboard pasteboard(const_cast<QMimeData *>(mimeData));
    const QPointF mapPoint = m_view->viewToMapSpace(viewPoint);
    // The picture menu opens at the pointer even when selecting the target scrolls the view.
    m_dropViewPoint = viewPoint;
    // The point is forgotten on each return path. A picture menu opened outside a drop then falls
    // back to the map point in its own info.
    const auto forgetPoint = qScopeGuard([this] { m_dropViewPoint.reset(); });
    MindMapNode *target = targetNodeAt(mapPoint);
    const QStringList types = pasteboard.types();
    // Null when the first URL is not a local file; the file branch below is then skipped and a web
    // address is handled by dropURL.
    const QString filePath = firstFilePath(pasteboard);
    // Spans all the attempts below, including one that fails after changing something. The picture
    // menu's items open groups of their own.
    UndoGroup group(mindMap());

    // A colour that cannot be decoded makes dropColor return false, and the drop goes on to the
    // other kinds.
    if (target && types.contains(PasteboardTypeColor) && dropColor(pasteboard, target))
        return true;
    // A PDF passes over the picture data that may come with it and goes on to be linked. An empty
    // path is no PDF, so pictures without a file get in here.
    if (!isPdfPath(filePath) && hasPictureType(pasteboard)) {
        if (auto info = ImageDropInfo::imageDropInfoFromPboard(pasteboard, mapPoint, target)) {
            imageDropped(info);
            return true;
        }
    }
    if (!filePath.isEmpty()) {
        if (isPictureFile(filePath)) {
            auto info = ImageDropInfo::imageDropInfoFromFileURL(filePath, mapPoint, target);
            if (!info) {
                // Linking it instead would hide that the picture is unusable.
                reportUnreadablePicture(filePath);
                return false;
            }
            imageDropped(info);
            return true;
        }
        // Reached for folders, PDFs and other files that are not readable pictures. It fails when
        // no topic could be made, and the remaining kinds are then tried.
        if (dropFile(filePath, mapPoint, target))
            return true;
    }
    if (types.contains(PasteboardTypeURL) && dropURL(pasteboard, mapPoint, target))
        return true;
    // Rich text comes before the plain string, because sources commonly offer both and the plain
    // form would lose the formatting.
    if (dropRichText(pasteboard, mapPoint))
        return true;
    if (dropString(pasteboard, mapPoint))
        return true;
    // Only a picture was offered, and it could not be read.
    if (hasPictureType(pasteboard))
        reportUnreadablePicture(QString());
    return false;
}

bool MapDropTarget::dropColor(const Pasteboard &pasteboard, MindMapNode *target)
{
    QColor color = colorFromPasteboardData(pasteboard.dataForType(PasteboardTypeColor));
    if (!color.isValid())
        return false;
    // The topic gets an opaque colour: one dropped with an alpha of 0.5 keeps its hue and is
    // stored with 1.0.
    color.setAlphaF(1.0);
    MindMap *map = mindMap();
    // Prepared before setColor, while the topic still has the colour that an undo has to bring
    // back.
    map->prepareUndoableOperation(localized("undoable_op_change_style"));
    map->beginUpdate();
    target->setColor(color);
    map->endUpdate();
    return true;
}

bool MapDropTarget::dropFile(const QString &path, const QPointF &mapPoint, MindMapNode *target)
{
    MindMapNode *node = target;
    if (!node) {
        // fileName() is empty for a path that ends in a slash, such as "/home/docs/"; the whole
        // path then becomes the topic's text.
        const QString name = QFileInfo(path).fileName();
        node = mindMap()->textDropped(StyledText(name.isEmpty() ? path : name), mapPoint, true);
    }
    if (!node)
        return false;
    linkNode(node, path);
    return true;
}

bool MapDropTarget::dropURL(const Pasteboard &pasteboard, const QPointF &mapPoint,
                            MindMapNode *target)
{
    const QString address = urlOnPasteboard(pasteboard);
    if (address.isEmpty())
        return false;
    MindMap *map = mindMap();
    MindMapNode *node = target;
    if (!node) {
        // A new topic shows the title that came with the address, or the address itself when there
        // is none. A topic that was hit keeps its text and just gets the link.
        QString title = getURLDescriptionFromPasteboard(pasteboard);
        if (title.isEmpty())
            title = address;
        node = map->textDropped(StyledText(title), mapPoint, true);
        if (!node)
            return false;
    }
    // Parsed only to tell local files from the rest. Another address is handed on as the text it
    // arrived in, not in the form QUrl would give it.
    const QUrl url(address);
    if (url.isLocalFile())
        linkNode(node, url.toLocalFile());
    else
        map->linkNode(node, address);
    return true;
}

bool MapDropTarget::dropRichText(const Pasteboard &pasteboard, const QPointF &mapPoint)
{
    // HTML first, as most programs here offer it; RTF read into the same kind of document.
    // Rich text that cannot be read falls through to the plain string.
    DroppedHtmlDocument document;
    const QStringList types = pasteboard.types();
    if (types.contains(PasteboardTypeHTML))
        document.setHtml(pasteboard.stringForType(PasteboardTypeHTML));
    else if (!types.contains(PasteboardTypeRTF)
             || !RtfReader::readRtf(pasteboard.dataForType(PasteboardTypeRTF), document))
        return false;
    // Pictures and other embedded objects have no place in a topic's text.
    const QString object(QChar::ObjectReplacementCharacter);
    // Each search goes on from the cursor whose selection was just removed, so two objects side by
    // side are both found.
    for (QTextCursor found = document.find(object); !found.isNull();
         found = document.find(object, found))
        found.removeSelectedText();
    const StyledText text = styledTextFromTextDocument(document);
    // A document that held nothing but pictures is blank by now. Returning false gives the plain
    // string its turn.
    if (text.string().trimmed().isEmpty())
        return false;
    return mindMap()->textDropped(text, mapPoint, false) != nullptr;
}

bool MapDropTarget::dropString(const Pasteboard &pasteboard, const QPointF &mapPoint)
{
    const QString text = pasteboard.stringForType(PasteboardTypeString);
    // Blank text is refused instead of making an empty topic. Other text is passed on with its
    // outer spaces.
    if (text.trimmed().isEmpty())
        return false;
    return mindMap()->textDropped(text, mapPoint) != nullptr;
}

QString MapDropTarget::getURLDescriptionFromPasteboard(const Pasteboard &pasteboard)
{
    const QString title = pasteboard.stringForType(PasteboardTypeURLName).trimmed();
    // trimmed() can give a string that is empty but not null; returning QString() keeps null as
    // the one answer for no title.
    return title.isEmpty() ? QString() : title;
}

void MapDropTarget::linkNode(MindMapNode *node, const QString &fileURL)
{
    MindMap *map = mindMap();
    if (!node || !map)
        return;
    // The map links the topic to the path first. With a storage provider it is then also given the
    // path together with the relative form that the storage makes of it; without one the first
    // link stands alone.
    map->linkNode(node, fileURL);
    MindMapStorage *storage = currentStorage();
    if (storage && storage->provider())
        map->linkToFileURL(fileURL, storage->makeCloudLinkRelative(fileURL), QString());
}

void MapDropTarget::reportUnreadablePicture(const QString &path) const
{
    AlertRequest request;
    request.style = AlertRequest::Warning;
    request.messageText = localized("drop_picture_unreadable_title");
    // An empty path means that the picture came as data, so the text speaks of the clipboard.
    // Otherwise the file name alone is shown: "/home/docs/photo.png" appears as "photo.png".
    request.informativeText = path.isEmpty()
        ? localized("drop_picture_unreadable_clipboard")
        : localizedFormat("drop_picture_unreadable_file", {QFileInfo(path).fileName()});
    request.buttons = {localized("ok_button_title")};
    AlertPresenter::presenter()->runAlert(request, m_view);
}

// --- The picture menu.

void MapDropTarget::imageDropped(const std::shared_ptr<ImageDropInfo> &info)
{
    MindMap *map = mindMap();
    if (!info || !map)
        return;
    // Open edits end before the selection is read, because ending one can remove the topic that
    // was being edited.
    m_view->cancelEditorModes(true);
    bool nothingSelected = false;
    if (info->onTarget()) {
        map->setSelectedNode(info->targetNode());
    } else {
        const int type = map->selectedElementType();
        // Judged before forceSingleSelection() may change the selection. Away from a topic, a
        // floating picture is offered when a topic or a picture is selected; with a label or
        // nothing selected, the menu has just the item for a new topic.
        nothingSelected = type != ElementTypeNode && type != ElementTypeImage;
        map->forceSingleSelection();
    }

    // One picture menu at a time. Deleting the old one also frees its items' connections and the
    // ImageDropInfo they share.
    delete m_pictureMenu.data();
    m_pictureMenu = new QMenu(m_view);
    QMenu *menu = m_pictureMenu;
    // The topic may go while the menu is open (the map reloads); its items then do nothing.
    std::weak_ptr<MindMapElement> target;
    // Held weakly, so an open menu does not keep a topic alive that the map has dropped; the items
    // test expired() before they act.
    if (info->targetNode())
        target = info->targetNode()->shared_from_this();
    const bool onTarget = info->onTarget();
    auto add = [this, menu, info, target, onTarget](
                   const char *titleKey, void (MapDropTarget::*action)(const ImageDropInfo &)) {
        QAction *item = menu->addAction(localized(titleKey));
        // The menu is the context object, so the connection ends with it. The captured shared
        // pointer keeps the picture available until then, and each item opens an undo group of its
        // own, as the drop's group may be closed when the item is chosen.
        QObject::connect(item, &QAction::triggered, menu, [this, info, target, onTarget, action] {
            if (onTarget && target.expired())
                return;
            if (!mindMap())
                return;
            UndoGroup group(mindMap());
            (this->*action)(*info);
        });
    };
    if (info->onTarget() || !nothingSelected) {
        if (info->onTarget()) {
            add("action_add_image_in_topic", &MapDropTarget::embedDroppedImage);
            add("action_add_linked_image_in_topic", &MapDropTarget::embedDroppedImageLinked);
        }
        add("action_add_image", &MapDropTarget::addDroppedImage);
        add("action_add_linked_image", &MapDropTarget::addDroppedImageLinked);
    }
    if (info->onTarget()) {
        add("image_drop_handler_add_as_icon", &MapDropTarget::addDroppedImageAsIcon);
        // Offered only for a picture that came from a file: one that arrived as data has no path
        // to link to.
        if (!info->fileURL().isEmpty())
            add("hyperlink_link_local_file", &MapDropTarget::linkDroppedImage);
    } else {
        // The same method serves "in topic" above and "new topic" here; it tells them apart by
        // info.onTarget().
        add("action_add_topic_with_image", &MapDropTarget::embedDroppedImage);
    }
    // During a drop the recorded view point is used. Converting the map point back would give
    // another place if selecting the target had scrolled the view.
    const QPointF viewPoint = m_dropViewPoint.value_or(m_view->mapToViewSpace(info->mapPoint()));
    const QPoint global = m_view->mapToGlobal(viewPoint).toPoint();
    MenuPresenter::presenter()->popUpMenu(menu, global);
}

// First step of the picture menu's actions. The menu may have been open for a while, so edits
// begun since are ended and the selection is narrowed to one element again. It uses the map
// unchecked; the menu items test for one before they call an action.
void MapDropTarget::prepareMenuAction()
{
    m_view->cancelEditorModes(true);
    mindMap()->forceSingleSelection();
}

void MapDropTarget::embedDroppedImage(const ImageDropInfo &info)
{
    prepareMenuAction();
    MindMap *map = mindMap();
    const qint64 limit = CustomImageSettings::customImageSettings().defaultEmbeddedImageSize();
    // The store takes the picture within the embedding limit and answers with the hash that the
    // map will refer to. An empty hash means it was not stored, and the map is left as it is.
    const QString hash = map->imageStore()->importImage(info.image(), limit);
    if (hash.isEmpty())
        return;
    const std::shared_ptr<ImageSource> source = ImageSourceCache::captureImage(info.image());
    if (info.onTarget()) {
        // imageDropped selected the target when it built the menu, so the selected topic is the
        // one that receives the picture.
        map->selectEmbeddedImage(hash, source.get(), QString());
        return;
    }
    // A label or a picture sits inside a container. If that container is a topic, the selection
    // moves up to it, so that the new topic is added from a topic and not from one of its parts.
    const int type = map->selectedElementType();
    if (type == ElementTypeText || type == ElementTypeImage) {
        CompositeElement *container
            = static_cast<ContainedElement *>(map->selectedElement())->container();
        if (MindMapNode *node = container ? container->asNode() : nullptr)
            map->setSelectedNode(node);
    }
    MindMapNode *node = map->addImageAsTopicWithHash(hash, source.get());
    // The layout places topics that it arranges itself. Only a freely placed one is moved to the
    // drop point and scrolled into view.
    if (node && !node->isAutoLayout()) {
        map->beginUpdate();
        node->setLocation(info.mapPoint());
        map->endUpdate();
        m_view->scrollElementVisible(node);
    }
}

void MapDropTarget::embedDroppedImageLinked(const ImageDropInfo &info)
{
    prepareMenuAction();
    CustomImageHandler handler(this);
    // The path goes along with the picture, so that the handler can link to the file; it is empty
    // when the picture came as data.
    handler.addEmbeddedImage(info.image(), info.fileURL(), QString());
}

void MapDropTarget::addDroppedImageForcingUnlinked(const ImageDropInfo &info, bool forceUnlinked)
{
    prepareMenuAction();
    MindMap *map = mindMap();
    // Here only a selected picture gives way to its topic; a selected label stays selected, unlike
    // in embedDroppedImage.
    if (map->selectedElementType() == ElementTypeImage) {
        CompositeElement *container
            = static_cast<ContainedElement *>(map->selectedElement())->container();
        if (MindMapNode *node = container ? container->asNode() : nullptr)
            map->setSelectedNode(node);
    }
    CustomImageHandler handler(this);
    handler.setForceUnlinked(forceUnlinked);
    // Without a target topic the picture is placed at the drop point. With one, the point is not
    // passed on.
    if (!info.onTarget())
        handler.useTargetPoint(info.mapPoint());
    handler.addImage(info.image(), info.fileURL(), QString());
}

void MapDropTarget::addDroppedImage(const ImageDropInfo &info)
{
    addDroppedImageForcingUnlinked(info, true);
}

void MapDropTarget::addDroppedImageLinked(const ImageDropInfo &info)
{
    addDroppedImageForcingUnlinked(info, false);
}

void MapDropTarget::addDroppedImageAsIcon(const ImageDropInfo &info)
{
    prepareMenuAction();
    MindMap *map = mindMap();
    const QString hash = map->imageStore()->importImage(info.image(), IconImageSizeLimit);
    if (hash.isEmpty())
        return;
    // A custom icon is named by the prefix followed by the stored picture's hash, which is how the
    // icon finds its picture again.
    map->selectIcon(QLatin1String(CustomIconNamePrefix) + hash, NoIconCustomScale, false);
}

void MapDropTarget::linkDroppedImage(const ImageDropInfo &info)
{
    prepareMenuAction();
    // The selection can be empty by now; linkNode does nothing for a null topic.
    linkNode(mindMap()->selectedNode(), info.fileURL());
}

// --- Paste.

void MapDropTarget::paste()
{
    MindMap *map = mindMap();
    if (!map)
        return;
    Pasteboard &pasteboard = Pasteboard::generalPasteboard();
    const QStringList types = pasteboard.types();
    const QString filePath = firstFilePath(pasteboard);
    const bool writable = !m_view->readOnly() && !map->readOnly();
    const bool picture = hasPictureType(pasteboard) || isPictureFile(filePath);
    // A read-only map, a map fragment and content without a picture all go to the map's own paste.
    // The code below can therefore rely on a writable map and a picture.
    if (!writable || types.contains(QLatin1String(MindMapPasteboardType)) || !picture) {
        UndoGroup group(map);
        map->paste();
        return;
    }
    m_view->cancelEditorModes(true);
    QImage image;
    // The file itself is tried first. Picture data on the pasteboard is the fallback when there is
    // no picture file or it cannot be decoded.
    if (isPictureFile(filePath))
        image = decodePictureFile(filePath);
    if (image.isNull()) {
        if (auto info = ImageDropInfo::imageDropInfoFromPboard(pasteboard, QPointF(), nullptr))
            image = info->image();
    }
    if (image.isNull()) {
        reportUnreadablePicture(filePath);
        return;
    }
    // Read after cancelEditorModes(), which may have changed the selection. Without a selected
    // topic the picture has nowhere to go and nothing is pasted.
    MindMapNode *node = map->selectedNode();
    if (!node)
        return;
    UndoGroup group(map);
    map->setSelectedNode(node);
    CustomImageHandler handler(this);
    handler.addImageFromPasteboard(image);
}
