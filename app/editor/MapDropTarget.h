#pragma once

#include "core/operations/CustomImageHandler.h"

#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ImageDropInfo;
class MindMapNode;
class MindMapViewer;
class Pasteboard;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QMenu;
class QMimeData;

// Icons made from dropped pictures are stored at most this many pixels wide or high.
inline constexpr qint64 IconImageSizeLimit = 240;

// What the editor view does with content dragged onto it or pasted into it: colours recolour the
// topic under the pointer, text and rich text become topics, files and web addresses become
// linked topics, and pictures open a menu of their uses. Dropped files are only ever linked,
// never opened or started. The view keeps one of these for its lifetime.
class MapDropTarget : public CustomImageHandlerEditor
{
public:
    using InplaceEditingProbe = std::function<bool()>;
    using StorageLookup = std::function<MindMapStorage *()>;

    // `isInplaceEditing` answers whether the view edits a text in place (drops wait until it
    // ends); `storage` the document's current storage, which stored pictures need.
    explicit MapDropTarget(MindMapViewer *view, InplaceEditingProbe isInplaceEditing = {},
                           StorageLookup storage = {});
    ~MapDropTarget() override;
    MapDropTarget(const MapDropTarget &) = delete;
    MapDropTarget &operator=(const MapDropTarget &) = delete;

    // --- The view's drag events, one call each.
    void dragEnterEvent(QDragEnterEvent *event);
    void dragMoveEvent(QDragMoveEvent *event);
    void dragLeaveEvent(QDragLeaveEvent *event);
    void dropEvent(QDropEvent *event);

    // --- The same without events; points are in view coordinates. Modifiers do not change
    // what a drop does.
    Qt::DropAction dragOperationForDraggingInfo(const QMimeData *mimeData, const QPointF &viewPoint,
                                                Qt::KeyboardModifiers modifiers = {});
    void draggingExited();
    bool prepareForDragOperation() const;
    // True when the drop was used.
    bool performDragOperation(const QMimeData *mimeData, const QPointF &viewPoint,
                              Qt::KeyboardModifiers modifiers = {});

    // The Paste command: a picture on the general pasteboard goes to the selected topic as a
    // floating picture; anything else, and any map fragment, is pasted by the map.
    void paste();

    // The title that comes with a dragged web address, or null.
    static QString getURLDescriptionFromPasteboard(const Pasteboard &pasteboard);
    // Links the topic to a local file, as a document link when the storage has a provider.
    void linkNode(MindMapNode *node, const QString &fileURL);

    // Shows the picture menu at the drop point.
    void imageDropped(const std::shared_ptr<ImageDropInfo> &info);
    // The picture menu's actions.
    void embedDroppedImage(const ImageDropInfo &info);
    void embedDroppedImageLinked(const ImageDropInfo &info);
    void addDroppedImage(const ImageDropInfo &info);
    void addDroppedImageLinked(const ImageDropInfo &info);
    void addDroppedImageAsIcon(const ImageDropInfo &info);
    void linkDroppedImage(const ImageDropInfo &info);

    // The picture menu of the last picture drop, while it exists.
    QMenu *pictureMenu() const { return m_pictureMenu; }

    // --- CustomImageHandlerEditor.
    MindMap *mindMap() const override;
    MindMapStorage *currentStorage() const override;

private:
    // The action told to the drag's source: ours when it offers it, else copy or link.
    static Qt::DropAction offeredAction(Qt::DropAction wanted, Qt::DropActions possible);
    bool acceptsDrops() const;
    Qt::DropAction dragOperation(const QMimeData *mimeData) const;
    MindMapNode *targetNodeAt(const QPointF &mapPoint) const;
    bool dropColor(const Pasteboard &pasteboard, MindMapNode *target);
    // Links the file to the target, or to a new topic named after it.
    bool dropFile(const QString &path, const QPointF &mapPoint, MindMapNode *target);
    bool dropURL(const Pasteboard &pasteboard, const QPointF &mapPoint, MindMapNode *target);
    bool dropRichText(const Pasteboard &pasteboard, const QPointF &mapPoint);
    bool dropString(const Pasteboard &pasteboard, const QPointF &mapPoint);
    void reportUnreadablePicture(const QString &path) const;
    void addDroppedImageForcingUnlinked(const ImageDropInfo &info, bool forceUnlinked);
    void prepareMenuAction();

    MindMapViewer *m_view;
    InplaceEditingProbe m_isInplaceEditing;
    StorageLookup m_storage;
    QPointer<QMenu> m_pictureMenu;
    std::optional<QPointF> m_dropViewPoint;
};
