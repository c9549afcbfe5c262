// Image commands of MindMap: floating pictures, embedded pictures, image-only topics, and the
// map's reaction when its image store adds or deletes a picture. Each command that changes the
// map is one undo step.

#include "core/model/MindMap.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/ParentRelation.h"
#include "core/model/icons/EmbeddedImage.h"
#include "core/model/images/CustomImageSettings.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/interfaces/MindMapLayoutEngine.h"
#include "core/styles/NodeStyle.h"
#include "core/support/NamedColors.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

// Below this a requested scale means "use the default".
constexpr double MinimumRequestedScale = 0.01;
// What an image-only topic customises: fill colour and border style.
constexpr quint64 ImageTopicStyleProps = NodeStylePropFillColor | NodeStylePropBorderStyle;
constexpr quint64 NoBorderStyle = 11;

QString changeImageActionName()
{
    return localized("undoable_op_change_image");
}

double defaultImageScale()
{
    return CustomImageSettings::customImageSettings().defaultImageScale();
}

// Relations carry floating pictures too.
void forwardImageChange(const CompositeElement *composite, const QString &hash, qint64 operation)
{
    if (!composite)
        return;
    // Held: a picture's change may reach code that edits the list.
    const QList<std::shared_ptr<ContainedElement>> elements = composite->containedElements();
    for (const std::shared_ptr<ContainedElement> &element : elements) {
        if (element->elementType() == ElementTypeImage)
            static_cast<MindMapImage *>(element.get())->customImagesChanged(hash, operation);
    }
}

} // namespace

MindMapImage *MindMap::addCustomImageWithHash(const QString &imageHash,
                                              const QString &thumbnailHash,
                                              const QString &imageLink,
                                              const ImageSource *imageSource)
{
    // Scale 0 is below the minimum request, so the default scale applies.
    return addCustomImageWithHash(imageHash, thumbnailHash, imageLink, 0, imageSource);
}

// Adds a floating picture to the topic that the undo preparation returns, and selects it. Without
// such a topic the result is null and no picture is made.
MindMapImage *MindMap::addCustomImageWithHash(const QString &imageHash,
                                              const QString &thumbnailHash,
                                              const QString &imageLink, double scale,
                                              const ImageSource *imageSource)
{
    MindMapNode *node = prepareUndoableNodeOperation(localized("action_add_image"));
    if (!node)
        return nullptr;
    beginUpdate();
    MindMapImage *image = node->addCustomImage(imageHash, thumbnailHash);
    // The comparison is strict: 0.01 still gives the default, 0.5 is used as it is.
    image->setScale(scale > MinimumRequestedScale ? scale : defaultImageScale());
    image->setImageLink(imageLink);
    image->setImageSource(imageSource);
    image->setClipping(getDefaultImageClipping());
    node->assignDefaultLocation(image);
    setSelectedElement(image);
    recordChanges(cScrollSelectionVisible);
    endUpdate();
    return image;
}

void MindMap::changeImage(MindMapImage *image, const QString &imageHash,
                          const QString &thumbnailHash, const QString &imageLink,
                          const ImageSource *imageSource)
{
    MindMapImage *focused = prepareUndoableImageOperation(localized("undoable_op_change_image"));
    // The undo preparation works on the focused picture, so the argument must be that same one;
    // any other picture is left unchanged.
    if (!focused || focused != image)
        return;
    beginUpdate();
    image->setImageHash(imageHash, thumbnailHash);
    image->setImageLink(imageLink);
    image->setImageSource(imageSource);
    // Scale and clipping start again from the defaults; those of the replaced picture are not
    // carried over.
    image->setScale(defaultImageScale());
    image->setClipping(getDefaultImageClipping());
    setSelectedElement(image);
    recordChanges(cScrollSelectionVisible);
    endUpdate();
}

// Creates a topic that shows just a picture: a child of the focused topic, or a new central theme
// when no topic is focused. Picture and style are set before the topic is placed, and all of it
// runs in one update batch.
MindMapNode *MindMap::addImageAsTopicWithHash(const QString &hash, const ImageSource *imageSource)
{
    cancelEditorModes();
    forceSingleSelection();
    MindMapNode *focused = selectedNode();
    MindMapNode *node = nullptr;
    if (focused) {
        beginUpdate();
        prepareUndoableOperation(localized("topic_menu_image_as_topic"));
        node = addMindMapNodeAsChild(focused, focused->location());
    } else {
        // Something other than a topic may be selected, such as a floating picture; it is
        // deselected before the central theme is added.
        if (selectedElement())
            setSelectedElement(nullptr);
        beginUpdate();
        prepareUndoableOperation(localized("topic_menu_image_as_topic"));
        node = internalAddCentralTheme(QStringLiteral(""));
    }
    node->setDefaultLayoutMode(0);
    node->setEditingState(0);
    node->setEmbeddedImageName(hash);
    // The topic may have no embedded picture even after the name is set, in which case source,
    // scale and clipping are skipped.
    if (EmbeddedImage *embedded = node->embeddedImage()) {
        embedded->setImageSource(imageSource);
        embedded->setScale(defaultImageScale());
        node->setImageClipping(getDefaultImageClipping());
    }
    if (NodeStyle *style = node->style()) {
        style->beginUpdate();
        // Marks exactly the two properties set below as the topic's own, within one batch of the
        // style.
        style->setCustomizedProps(ImageTopicStyleProps);
        style->setBorderStyle(NoBorderStyle);
        style->setFillColor(normalizedClearColor());
        style->endUpdate();
    }
    forceNodeVisible(node);
    node->validateNodeState();
    // Under auto layout the position is not set here. Otherwise a child gets the engine's default
    // place, replacing the parent's location it was created with, and a topic without a parent
    // gets the place for a new central theme.
    if (!node->isAutoLayout()) {
        MindMapLayoutEngine &engine = MindMapLayoutEngine::layoutEngine();
        if (node->parent())
            engine.assignDefaultNodeLocation(node);
        else
            node->setLocation(engine.newCentralThemeLocation(this));
    }
    setSelectedElement(node);
    scrollSelectedElementVisible();
    endUpdate();
    return node;
}

// Gives every topic the multiple-selection operation visits the same embedded picture, with
// default scale and clipping, as one named undo step.
void MindMap::selectEmbeddedImage(const QString &hash, const ImageSource *imageSource,
                                  const QString &link)
{
    if (m_readOnly)
        return;
    performMultipleSelectionNodeOperation(
        [&](MindMapNode *node) {
            node->setEmbeddedImageName(hash);
            EmbeddedImage *embedded = node->embeddedImage();
            // Leaves only the lambda: this topic is passed over, and the operation can go on to
            // the next.
            if (!embedded)
                return;
            embedded->setImageSource(imageSource);
            embedded->setScale(defaultImageScale());
            node->setImageClipping(getDefaultImageClipping());
            embedded->setLink(link);
        },
        changeImageActionName());
}

void MindMap::clearEmbeddedImage()
{
    selectEmbeddedImage(QStringLiteral(""), nullptr, QString());
}

// Turns the embedded pictures of the selected topics into floating ones and selects those instead.
// The outer batch holds the detaching and the new selection together.
void MindMap::detachEmbeddedImage()
{
    if (m_readOnly)
        return;
    beginUpdate();
    QList<MindMapImage *> detached;
    performMultipleSelectionNodeOperation(
        [&detached](MindMapNode *node) {
            // Pictures are only collected here. Changing the selection now would disturb the
            // operation, which is working through the selected topics.
            if (MindMapImage *image = node->detachEmbeddedImage())
                detached.append(image);
        },
        changeImageActionName());
    // If nothing was detached, the topics stay selected.
    if (!detached.isEmpty()) {
        setSelectedElement(nullptr);
        // The selection was just emptied, so toggling adds each picture. Only the first call
        // passes true: for three pictures the flags are true, false, false.
        for (qsizetype i = 0; i < detached.size(); ++i)
            toggleSelection(detached.at(i), i == 0);
    }
    endUpdate();
}

void MindMap::embedSelectedImage()
{
    if (m_readOnly)
        return;
    forceSingleSelection();
    MindMapImage *image = prepareUndoableImageOperation(changeImageActionName());
    if (!image)
        return;
    CompositeElement *container = image->container();
    // A picture carried by a relation has no topic to be embedded in, so it stays floating.
    MindMapNode *node = container ? container->asNode() : nullptr;
    if (!node)
        return;
    beginUpdate();
    node->embedFloatingImage(image);
    endUpdate();
}

void MindMap::toggleImagePositionLocked()
{
    cancelEditorModes();
    const QList<MindMapElement *> images = selection(ElementTypeImage);
    if (images.isEmpty())
        return;
    // The first picture decides for all of them, instead of each one flipping. With the first
    // unlocked and the second locked, both end up locked, and the undo step is named after that
    // result.
    const bool lock = !static_cast<MindMapImage *>(images.constFirst())->positionLocked();
    prepareUndoableOperation(localized(lock ? "action_lock_position" : "action_unlock_position"));
    beginUpdate();
    for (MindMapElement *element : images)
        static_cast<MindMapImage *>(element)->setPositionLocked(lock);
    recordChanges(cElementToolsChanged);
    endUpdate();
}

// Applies one clipping to a mixed selection: for a topic it goes to its embedded picture, for a
// floating picture to the picture itself.
void MindMap::changeImageClipping(quint64 clipping)
{
    cancelEditorModes();
    const QList<MindMapElement *> elements = selection(ElementTypeNode | ElementTypeImage);
    if (elements.isEmpty())
        return;
    prepareUndoableOperation(localized("undoable_op_change_style"));
    beginUpdate();
    for (MindMapElement *element : elements) {
        if (element->elementType() == ElementTypeNode)
            static_cast<MindMapNode *>(element)->setImageClipping(clipping);
        else if (element->elementType() == ElementTypeImage)
            static_cast<MindMapImage *>(element)->setClipping(clipping);
    }
    endUpdate();
}

// Passes a change in the image store on to whatever may show the picture: the topics, the
// relations to their parents, and the cross links. The update batch gathers the effects of all
// these calls.
void MindMap::customImagesChangedNotify(const Notification &notification)
{
    const QString hash
        = notification.userInfo.value(QString::fromLatin1(customImageNotificationHashKey))
              .toString();
    // A notification without the hash key yields an empty string and is ignored; a missing
    // operation would read as 0.
    if (hash.isEmpty())
        return;
    const qint64 operation
        = notification.userInfo.value(QString::fromLatin1(customImageNotificationOperationKey))
              .toLongLong();
    beginUpdate();
    // Held: a picture's change must not end the elements being walked.
    const QList<std::shared_ptr<MindMapNode>> nodes = m_nodes;
    for (const std::shared_ptr<MindMapNode> &node : nodes) {
        node->customImagesChanged(hash, operation);
        // A topic without a parent may have no such relation; forwardImageChange accepts null for
        // that case.
        forwardImageChange(node->parentRelation(), hash, operation);
    }
    // Copied for the same reason as the topics: the copy keeps the links alive and the loop steady
    // if m_crossLinks is edited meanwhile.
    const QList<std::shared_ptr<CrossLink>> crossLinks = m_crossLinks;
    for (const std::shared_ptr<CrossLink> &crossLink : crossLinks)
        forwardImageChange(crossLink.get(), hash, operation);
    endUpdate();
}
