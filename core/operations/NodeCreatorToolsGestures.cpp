/*
 * Turns a press, moves and a release on one of the handles into edits of the focused element.
 * beginToolMove starts from idle, records the pressed code and, for the wrap, resize and rotate
 * handles, takes a delayed undo snapshot. moveActiveToolTo decides when the press becomes a drag
 * and then updates the map live as a preview. endToolMove passes the result to endToolAction,
 * which pushes or drops the snapshot, while cancelToolMove rolls it back. The gesture's state sits
 * in members that resetActiveState clears, so whatever is still needed after a reset must be
 * copied first.
 */
#include "core/operations/NodeCreatorTools.h"

#include "core/geometry/GeometryUtils.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapRelation.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/icons/EmbeddedImage.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/images/ImageSource.h"
#include "core/model/images/PictureConstants.h"
#include "core/model/interfaces/EditorWindowServices.h"
#include "core/model/interfaces/MindMapNodeEditor.h"
#include "core/model/interfaces/SnapEngine.h"
#include "core/styles/NodeStyle.h"
#include "core/text/WordWrappableElement.h"
#include "platform/foundation/Localized.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// These two are passed to setPropCustomized to take back a custom minimum width or height when a
// topic is dragged down near its required size.
constexpr quint64 MinWidthCustomized = 0x200;
constexpr quint64 MinHeightCustomized = 0x400;
constexpr qreal WordWrapNoticeDuration = 4;

// Comparing squared lengths avoids a square root, so limits checked against this are squares too:
// 25 means a distance of 5, and 16 a distance of 4.
qreal squaredLength(const QPointF &vector)
{
    return QPointF::dotProduct(vector, vector);
}

bool isRelationType(int type)
{
    return type == ElementTypeCrossLink || type == ElementTypeParentRelation;
}

// The picture a resize works on: the focused floating picture, or the focused topic's embedded
// picture.
EmbeddedImage *embeddedImageOf(MindMapElement *element)
{
    if (!element || element->elementType() != ElementTypeNode)
        return nullptr;
    return static_cast<MindMapNode *>(element)->embeddedImage();
}

MindMapImage *floatingImageOf(MindMapElement *element)
{
    if (!element || element->elementType() != ElementTypeImage)
        return nullptr;
    return static_cast<MindMapImage *>(element);
}

// Topics and labels wrap their text; other elements have none.
WordWrappableElement *wrappableOf(MindMapElement *element)
{
    if (!element)
        return nullptr;
    if (element->elementType() == ElementTypeNode)
        return static_cast<MindMapNode *>(element);
    if (element->elementType() == ElementTypeText)
        return static_cast<MindMapText *>(element);
    return nullptr;
}

ImageSource *imageSourceOf(MindMapElement *element)
{
    if (MindMapImage *image = floatingImageOf(element))
        return image->imageSource();
    if (EmbeddedImage *embedded = embeddedImageOf(element))
        return embedded->imageSource();
    return nullptr;
}

} // namespace

MindMap *NodeCreatorTools::mindMap() const
{
    return m_nodeEditor ? m_nodeEditor->mindMap() : nullptr;
}

// Never returns null: without an editor the cast yields null, and both that and an editor with no
// engine fall back to the engine that does not snap. Callers therefore use the result unchecked.
SnapEngine *NodeCreatorTools::getSnapEngine() const
{
    if (auto *access = dynamic_cast<IEditorSnapEngineAccess *>(m_nodeEditor)) {
        if (SnapEngine *engine = access->getSnapEngine())
            return engine;
    }
    return &SnapEngine::noSnapping();
}

// Walks the presets, which must be in ascending order, and stops at the first one whose midpoint
// to the next lies above the scale. With neighbours 1 and 2, a scale of 1.4 gives 1, while 1.5 is
// not below the midpoint and moves on to 2. Anything past the last midpoint gets the last preset.
qreal NodeCreatorTools::getScalePreset(qreal scale) const
{
    for (std::size_t index = 0; index + 1 < m_scalePresets.size(); ++index) {
        if (scale < (m_scalePresets[index] + m_scalePresets[index + 1]) / 2)
            return m_scalePresets[index];
    }
    return m_scalePresets.back();
}

// With a required size of 100, a size of 96 rounds to 100 and is kept, while 84 rounds to 80,
// falls below 90 and gives 0. Callers read 0 as "no custom size". The sign of the size is ignored.
qreal NodeCreatorTools::getSizePresetForSize(qreal size, qreal requiredSize)
{
    const qreal preset = std::round(std::abs(size) / 10) * 10;
    return preset < 0.9 * requiredSize ? 0 : preset;
}

void NodeCreatorTools::endLayoutLock()
{
    if (!m_layoutLocked)
        return;
    // The flag is cleared before unlocking, so the map's lock is released once per gesture even
    // though both cancelToolMove and resetActiveState come through here.
    m_layoutLocked = false;
    if (MindMap *map = mindMap())
        map->unlockAutoLayout();
}

// Forgets the undo snapshot without touching the map's copy of it. A caller that still has to
// push, drop or cancel the snapshot must do so first or keep its own copy.
void NodeCreatorTools::resetActiveState()
{
    m_activeTool = -1;
    endLayoutLock();
    getSnapEngine()->cancelGuideLines();
    m_currentRotation = 0;
    m_dragging = false;
    m_isResizingImage = false;
    m_undoState = {};
    updateToolsVisibility();
    if (MindMap *map = mindMap())
        map->setDropTarget(nullptr);
}

void NodeCreatorTools::dropUndoState(const MindMapUndoState &state)
{
    // Only our own pending snapshot; another edit may have taken the map's slot meanwhile.
    MindMap *map = mindMap();
    if (map && !state.isNull() && map->delayedUndoState().isSharedWith(state))
        map->clearDelayedUndoState();
}

// Leaves the tools idle when they are hidden or nothing is focused, because the active code is set
// after those checks; later moves then return false. Handles without a branch below need no
// snapshot at the press.
void NodeCreatorTools::beginToolMove(qint64 code, const QPointF &dragStart,
                                     Qt::KeyboardModifiers modifiers)
{
    resetActiveState();
    MindMap *map = mindMap();
    MindMapElement *element = attachedElement();
    if (!m_visible || !map || !element)
        return;
    m_activeTool = code;
    m_dragStart = dragStart;
    m_lastMovedLocation = dragStart;
    // Keeps the gap between the pointer and the handle's centre. Adding it to later pointer
    // positions stops the handle from jumping under the pointer: a handle at x 50 pressed at x 47
    // stays 3 ahead throughout the drag.
    m_dragOffset = toolLocation(code) - dragStart;

    const int type = element->elementType();
    const bool textElement = type == ElementTypeNode || type == ElementTypeText;
    if (code == rightWrapToolIndex && textElement) {
        m_undoState = map->prepareDelayedUndoableOperation(localized("undoable_op_word_wrap"));
        m_initialTextWidth = wrappableOf(element)->textSize().width();
    } else if (code == 5 && (type == ElementTypeImage || embeddedImageOf(element))) {
        beginImageResize(element, modifiers.testFlag(Qt::ShiftModifier));
    } else if (code == rotateToolIndex && type == ElementTypeNode) {
        startRotateBranch(static_cast<MindMapNode *>(element));
    } else if (code == 11 && type == ElementTypeNode) {
        m_undoState = map->prepareDelayedUndoableOperation(localized("drag_to_resize_hint"));
    }
}

// Chooses between two kinds of resize. With a valid image source and no Shift, the picture is
// previewed at a new pixel size and re-imported at the release; otherwise its scale steps through
// the presets. The caller must have checked that the element is a floating picture or a topic with
// an embedded one.
void NodeCreatorTools::beginImageResize(MindMapElement *element, bool shift)
{
    qint64 limit = 0;
    if (MindMapImage *image = floatingImageOf(element)) {
        m_startImageScale = image->scale();
        const QSizeF size = image->bounds().size();
        // Half the picture's diagonal, the distance from its centre to a corner. Later distances
        // are divided by it, so 80 by 60 starts at 50 and a distance of 75 means a factor of 1.5.
        m_startImageDistance = std::hypot(size.width() / 2, size.height() / 2);
        limit = ThumbnailImageSizeLimit;
    } else {
        EmbeddedImage *embedded = embeddedImageOf(element);
        m_startImageScale = embedded->scale();
        m_startImageDistance
            = std::hypot(embedded->size().width() / 2, embedded->size().height() / 2);
        limit = MaximumEmbeddedImageSize;
    }
    m_undoState = mindMap()->imageTransformBegan();
    ImageSource *source = shift ? nullptr : imageSourceOf(element);
    m_isResizingImage = source && source->validate();
    if (m_isResizingImage) {
        const qint64 dimension = source->getMaxDimension();
        // A source that reports no dimension is bound by the general limit alone; otherwise the
        // picture is not imported larger than its source.
        m_maxImageSize = dimension == 0 ? limit : std::min(limit, dimension);
    }
}

// Returns true for moves that are accepted but change nothing yet, such as those below the drag
// threshold or on a click-only handle. The position is recorded before those exits because
// endToolMove and finishImageResize read it at the release.
bool NodeCreatorTools::moveActiveToolTo(const QPointF &point)
{
    if (m_activeTool < 0)
        return false;
    m_lastMovedLocation = point;
    if (isClickOnlyTool(m_activeTool))
        return true;
    MindMap *map = mindMap();
    MindMapElement *element = attachedElement();
    if (!map || !element)
        return false;
    const int type = element->elementType();
    MindMapNode *node = type == ElementTypeNode ? static_cast<MindMapNode *>(element) : nullptr;
    // The sibling handle of an automatically placed topic never turns into a drag, so its release
    // is handled as a click.
    if (m_activeTool == addSiblingToolIndex && node && node->isAutoLayout())
        return true;

    if (!m_dragging) {
        // Squared distances: the picture resize handle starts dragging after 1 unit, the others
        // after 5. Once started, the drag stays on even if the pointer returns to where it was
        // pressed.
        const qreal threshold = m_activeTool == 5 ? 1 : 25;
        if (squaredLength(point - m_dragStart) < threshold)
            return true;
        m_dragging = true;
        for (qint64 code = 0; code < ToolCount; ++code) {
            if (code != m_activeTool)
                m_tools[std::size_t(code)].visible = false;
        }
        if (m_activeTool == rightWrapToolIndex) {
            // The lock must be recorded in m_layoutLocked, since endLayoutLock skips the unlock
            // without it and the map would stay locked after the gesture.
            map->lockAutoLayout();
            m_layoutLocked = true;
            if (node) {
                node->wordWrappingStarted();
            } else if (type == ElementTypeText) {
                static_cast<MindMapText *>(element)->wordWrappingStarted();
            }
            // Measured again after wrapping has started, replacing the value from the press,
            // because moveWrapTool adds the pointer's travel to this width.
            if (WordWrappableElement *wrappable = wrappableOf(element))
                m_initialTextWidth = wrappable->textSize().width();
        } else if (m_activeTool == 5 || m_activeTool == 11) {
            map->lockAutoLayout();
            m_layoutLocked = true;
        }
    }

    // Must come before the lookup below, which would index past the end of m_tools for a code out
    // of range.
    if (m_activeTool >= ToolCount)
        return true;
    const QPointF toolCentre = point + m_dragOffset;
    const QPointF location = element->location();
    ElementToolState &tool = m_tools[std::size_t(m_activeTool)];
    if (node) {
        switch (m_activeTool) {
        case creatorToolIndex:
        case addSiblingToolIndex: {
            QPointF snapped = toolCentre;
            // An automatically laid out topic skips snapping, so its handle follows the pointer
            // exactly.
            if (!node->isAutoLayout())
                snapped = getSnapEngine()->snap(map, nullptr, toolCentre);
            tool.offset = snapped - location;
            m_nodeEditor->createToolMoved(m_activeTool);
            break;
        }
        case rightWrapToolIndex:
            moveWrapTool(node, point);
            m_nodeEditor->mindMapChanged();
            break;
        case 5:
            if (node->embeddedImage()) {
                moveResizeTool(node, toolCentre);
                attachEmbeddedImageTools(node);
            }
            break;
        case rotateToolIndex:
            rotateBranch(node, point);
            break;
        case 11:
            moveResizeTopicTool(node, toolCentre - location);
            m_nodeEditor->mindMapChanged();
            break;
        default:
            tool.offset = toolCentre - location;
            m_nodeEditor->createToolMoved(m_activeTool);
            break;
        }
    } else if (isRelationType(type)) {
        tool.offset = toolCentre - location;
        m_nodeEditor->relinkRelationToolMoved(m_activeTool == 7,
                                              getElementToolLocation(tool, element));
    } else if (type == ElementTypeText && m_activeTool == rightWrapToolIndex) {
        moveWrapTool(element, point);
        m_nodeEditor->mindMapChanged();
    } else if (type == ElementTypeImage && m_activeTool == 5) {
        moveResizeTool(element, toolCentre);
        const QSizeF size = element->bounds().size();
        // Puts the handle back 4 to the right of and 7 above the picture's top right corner,
        // whatever the pointer did. imageResizeDistance subtracts the same margins.
        tool.offset = QPointF(size.width() / 2 + 4, -(size.height() / 2 + 7));
    }
    return true;
}

// Sets the wrap width from the pointer's horizontal travel and then moves the handle to the edge
// of the allowed width. The element must be a topic or a label, as everything that is not a topic
// is cast to a label.
void NodeCreatorTools::moveWrapTool(MindMapElement *element, const QPointF &point)
{
    auto *node
        = element->elementType() == ElementTypeNode ? static_cast<MindMapNode *>(element) : nullptr;
    auto *label = node ? nullptr : static_cast<MindMapText *>(element);
    const QRectF before = node ? node->textBounds() : label->textBounds();
    // The travel counts twice because the text grows on both sides of its centre: from a width of
    // 100, dragging 15 to the right gives 130.
    const int width = int(std::round((point.x() - m_dragStart.x()) * 2 + m_initialTextWidth));
    int minWidth = 0;
    int maxWidth = 0;
    if (node) {
        node->setWrapWidth(width);
        minWidth = node->minWrapWidth();
        maxWidth = node->maxWrapWidth();
    } else {
        label->setWrapWidth(width);
        minWidth = label->minWrapWidth();
        maxWidth = label->maxWrapWidth();
    }
    // The handle stops at the limits even when the pointer goes beyond them. If the minimum
    // exceeds the maximum, the minimum wins.
    const int clamped = std::max(minWidth, std::min(width, maxWidth));
    const QPointF location = element->location();
    ElementToolState &tool = m_tools[std::size_t(rightWrapToolIndex)];
    if (node) {
        tool.offset = QPointF(before.left() + (before.width() + clamped) / 2 - 4 - location.x(),
                              before.bottom() + 12 - location.y());
        m_wrapToolTop = node->textBounds().top();
    } else {
        const QRectF after = label->textBounds();
        const qreal halfTextHeight = label->textSize().height() / 2;
        tool.offset = QPointF(after.left() + after.width() / 2 - location.x() + clamped / 2 - 4,
                              halfTextHeight + 12);
        m_wrapToolTop = location.y() - halfTextHeight;
    }
}

// Yields the start distance when the handle has not moved, so a resize begins at factor 1. For an
// 80 by 60 floating picture the handle sits at (44, -37); taking off the margins leaves 40 by 30
// and a distance of 50.
qreal NodeCreatorTools::imageResizeDistance(MindMapElement *element,
                                            const QPointF &toolCentre) const
{
    if (MindMapImage *image = floatingImageOf(element)) {
        // The handle's box keeps the picture's aspect.
        const QSizeF size = image->bounds().size();
        // The lower bounds keep the divisions finite for a picture with no height or no width.
        const qreal aspect = std::max(size.width() / std::max<qreal>(size.height(), 0.1), 0.001);
        const QPointF vector = toolCentre - image->location();
        const qreal ax = std::abs(vector.x()) - 4;
        const qreal ay = std::abs(vector.y()) - 7;
        // Extends the shorter side to fit the aspect, so the larger of the two pulls decides the
        // size.
        const QSizeF box = ax < aspect * ay ? QSizeF(aspect * ay, ay) : QSizeF(ax, ax / aspect);
        return std::hypot(box.width(), box.height());
    }
    auto *node = static_cast<MindMapNode *>(element);
    const QPointF vector = toolCentre + QPointF(4, -7) - node->embeddedImageBounds().center();
    return std::hypot(vector.x(), vector.y());
}

// Scales the longer pixel side by the drag factor. With 400 pixels, a start distance of 50 and a
// distance of 65, the factor 1.3 gives 520, which rounds to 528.
qint64 NodeCreatorTools::imageResizeLimit(MindMapElement *element, qreal distance) const
{
    const QSize pixels = floatingImageOf(element) ? floatingImageOf(element)->getImageSize()
                                                  : embeddedImageOf(element)->image().size();
    const qint64 longer = std::max(pixels.width(), pixels.height());
    if (longer <= 0)
        return 0;
    const qreal factor = distance / std::max<qreal>(m_startImageDistance, 1);
    // Source-based sizes come in steps of 16 pixels, at least 48.
    qint64 size = qint64(std::round(factor * qreal(longer)));
    size = qint64(std::floor(qreal(size) / 16 + 0.5)) * 16;
    if (size < 49)
        size = 48;
    // The cap is applied last, so the result can be below 48 or off the 16-pixel grid when the
    // source itself is that small.
    return std::min(size, m_maxImageSize);
}

// Runs on each move of the resize handle. A source-based resize changes the design scale as a
// preview, and the other kind sets the nearest preset directly, leaving nothing for
// finishImageResize to do.
void NodeCreatorTools::moveResizeTool(MindMapElement *element, const QPointF &toolCentre)
{
    const qreal distance = imageResizeDistance(element, toolCentre);
    MindMapImage *image = floatingImageOf(element);
    EmbeddedImage *embedded = embeddedImageOf(element);
    if (m_isResizingImage) {
        if (distance <= 0)
            return;
        const qint64 size = imageResizeLimit(element, distance);
        if (size <= 0)
            return;
        const QSize pixels = image ? image->getImageSize() : embedded->image().size();
        const qreal longer = std::max(pixels.width(), pixels.height());
        // Only shown while dragging; the picture itself is replaced at the release.
        const double scale = qreal(size) / longer * m_startImageScale;
        if (image)
            image->setDesignScale(scale);
        else
            embedded->setDesignScale(scale);
        return;
    }
    // A start distance of 50, a distance of 75 and a start scale of 1 give 1.5 before the preset
    // is chosen. Zero stands in where the division has no meaning.
    const qreal ratio = distance > 0 && m_startImageDistance > 0
        ? distance / m_startImageDistance * m_startImageScale
        : 0;
    const qreal scale = getScalePreset(ratio);
    if (image)
        image->setScale(scale);
    else
        embedded->setScale(scale);
}

// The handle's offset from the topic's centre stands for half the new size. An offset of (67, 32)
// gives a width of 2 * (67 - 7) = 120 and a height of 64, rounded to 60. A result of 0 removes the
// custom minimum in that direction.
void NodeCreatorTools::moveResizeTopicTool(MindMapNode *node, const QPointF &toolOffset)
{
    m_tools[11].offset = toolOffset;
    NodeStyle *style = node->style();
    if (!style)
        return;
    const QSizeF required = node->requiredSize();
    const qreal width = getSizePresetForSize(2 * std::max<qreal>(std::abs(toolOffset.x()) - 7, 0),
                                             required.width());
    const qreal height = getSizePresetForSize(2 * toolOffset.y(), required.height());
    // Groups the width and height changes into one style update.
    style->beginUpdate();
    if (width != 0)
        style->changeMinWidth(width);
    else
        style->setPropCustomized(MinWidthCustomized, false);
    if (height != 0)
        style->changeMinHeight(height);
    else
        style->setPropCustomized(MinHeightCustomized, false);
    style->endUpdate();
}

// Stores every branch member's starting location in its drag offset. rotateBranch computes from
// these on each move, so rounding errors do not add up and turning back returns to the start.
void NodeCreatorTools::startRotateBranch(MindMapNode *node)
{
    MindMap *map = mindMap();
    if (!map || !node)
        return;
    m_undoState = map->prepareDelayedUndoableOperation(localized("undoable_op_rotate"));
    m_currentRotation = 0;
    QList<MindMapNode *> branch;
    node->collectNodeAndChildrenInArray(branch);
    for (MindMapNode *member : std::as_const(branch))
        member->setDragOffset(member->location());
}

// Turns the branch around the topic to the angle of the pointer, measured from straight down: 0
// below the topic, a quarter turn to its right and a half turn above it.
void NodeCreatorTools::rotateBranch(MindMapNode *node, const QPointF &point)
{
    MindMap *map = mindMap();
    if (!map || !node)
        return;
    const QPointF centre = node->location();
    const QPointF vector = point + m_dragOffset - centre;
    // So close to the centre the direction is meaningless, so the last rotation stays.
    if (squaredLength(vector) < 1)
        return;
    constexpr float pi = 3.14159265358979323846f;
    const float vx = float(vector.x());
    const float vy = float(vector.y());
    float angle = 0;
    if (vy == 0)
        angle = vx < 0 ? -pi / 2 : pi / 2;
    else
        angle = std::atan(vx / vy) + (vy < 0 ? pi : 0);
    // Steps of 3.75 degrees; the bias turns a pointer just past a step's middle to the next one.
    const float step = pi / 48;
    // Adding 0.4999 before rounding acts almost like rounding up: 1.2 steps become 1.6999 and give
    // 2, or 7.5 degrees, while exactly 1 step stays 1.
    const qreal rotation = qreal(std::round(angle / step + 0.4999f) * step);
    // Most pointer moves stay within one step; skipping them avoids updating the whole branch for
    // nothing.
    if (rotation == m_currentRotation)
        return;
    m_currentRotation = rotation;
    m_tools[std::size_t(rotateToolIndex)].offset
        = m_rotateToolVOffset * QPointF(std::sin(rotation), std::cos(rotation));
    QList<MindMapNode *> branch;
    node->collectNodeAndChildrenInArray(branch);
    map->beginUpdate();
    for (MindMapNode *member : std::as_const(branch)) {
        // The topic is the pivot and stays put, and members under automatic layout are not moved
        // by hand.
        if (member == node || member->isAutoLayout())
            continue;
        const QPointF start = member->dragOffset();
        const qreal distance = pointsDistance(centre, start);
        // A member that started exactly on the pivot has no angle to turn from.
        if (distance == 0)
            continue;
        member->setLocation(
            angleDistanceToLocation(centre, getPointsAngle(centre, start) - rotation, distance));
    }
    map->endUpdate();
}

// Replaces the previewed picture with one imported at the final pixel size. It must run before
// resetActiveState, which clears the mode flag its caller tests, and before the undo push, so the
// replacement belongs to the same step.
void NodeCreatorTools::finishImageResize(MindMapElement *element)
{
    MindMap *map = mindMap();
    const qint64 size = imageResizeLimit(
        element, imageResizeDistance(element, m_lastMovedLocation + m_dragOffset));
    ImageSource *source = imageSourceOf(element);
    const QString path = source ? source->getCacheFileName() : QString();
    // Stays empty when there is no size, cached file or image store; the picture then keeps its
    // present image.
    const QString hash = size > 0 && !path.isEmpty() && map->imageStore()
        ? map->imageStore()->importImageFromFile(path, size)
        : QString();
    MindMapImage *image = floatingImageOf(element);
    EmbeddedImage *embedded = embeddedImageOf(element);
    if (!hash.isEmpty()) {
        if (embedded) {
            embedded->setImageName(hash);
        } else {
            // Changing the hashes forgets the link; the picture keeps pointing where it did.
            const QString link = image->imageLink();
            // A picture with a separate thumbnail keeps its full image and gets a new thumbnail;
            // one without has the image itself replaced.
            if (!image->thumbnailHash().isEmpty())
                image->setImageHash(image->imageHash(), hash);
            else
                image->setImageHash(hash, QStringLiteral(""));
            image->setImageLink(link);
        }
    }
    // Restored whether or not the import succeeded. The new size is carried by the imported
    // pixels, so keeping the preview's scale as well would apply the resize twice.
    if (embedded)
        embedded->setScale(m_startImageScale);
    else
        image->setScale(m_startImageScale);
}

bool NodeCreatorTools::endToolMove(Qt::KeyboardModifiers modifiers)
{
    const qint64 code = m_activeTool;
    // Moving more than 4 units away from the press abandons a click-only handle. The release still
    // counts as handled, hence true.
    if (isClickOnlyTool(code) && squaredLength(m_lastMovedLocation - m_dragStart) > 16) {
        resetActiveState();
        return true;
    }
    if (code < 0 || code >= ToolCount) {
        resetActiveState();
        return false;
    }
    endToolAction(code, m_dragging, modifiers);
    return true;
}

void NodeCreatorTools::endToolAction(qint64 code, bool dragged, Qt::KeyboardModifiers modifiers)
{
    MindMap *map = mindMap();
    MindMapElement *element = attachedElement();
    // Read before the branches below reset or re-attach the tools, which may move the handle away
    // from the point of release.
    const QPointF toolPoint = toolLocation(code);
    if (!map || !element || !m_nodeEditor) {
        resetActiveState();
        return;
    }
    switch (code) {
    case creatorToolIndex:
        resetActiveState();
        if (attachedNodeGroup()) {
            m_nodeEditor->enterGroupEditMode();
        } else if (dragged) {
            m_nodeEditor->createToolInvokedAt(toolPoint);
        } else {
            map->addChildNode();
            m_nodeEditor->mindMapChanged();
        }
        attachToSelection();
        break;
    case rightWrapToolIndex: {
        // Copied because resetActiveState clears the member, while the snapshot must still be
        // pushed or dropped.
        const MindMapUndoState state = m_undoState;
        m_undoState = {};
        const int type = element->elementType();
        if (type == ElementTypeNode || type == ElementTypeText) {
            // Read before wordWrappingEnded closes the wrapping that moveActiveToolTo started when
            // the drag began.
            const bool wasWrapping = wrappableOf(element)->isWordWrapping();
            if (type == ElementTypeNode)
                static_cast<MindMapNode *>(element)->wordWrappingEnded();
            else
                static_cast<MindMapText *>(element)->wordWrappingEnded();
            if (!wasWrapping) {
                // A click on the handle: nothing changed, so no undo step, only a hint.
                dropUndoState(state);
                resetActiveState();
                attachToSelection();
                m_nodeEditor->mindMapChanged();
                FeedbackCenter::feedbackCenter().showEditorNotification(
                    localized("undoable_op_word_wrap"), localized("word_wrap_tool_tapped_hint"), 0,
                    WordWrapNoticeDuration);
                break;
            }
        }
        map->pushDelayedUndoableOperation(state);
        resetActiveState();
        attachToSelection();
        m_nodeEditor->mindMapChanged();
        break;
    }
    case 2:
        resetActiveState();
        m_nodeEditor->invokeElementActionBar();
        break;
    case 3:
        resetActiveState();
        if (EditorWindowServices *services = ServiceRegistry<EditorWindowServices>::registered())
            services->showNotePanel();
        break;
    case addSiblingToolIndex:
        resetActiveState();
        if (dragged)
            map->addSiblingNodeAtLocation(toolPoint);
        else if (modifiers.testFlag(Qt::ShiftModifier))
            map->insertSiblingNode();
        else
            map->addSiblingNode();
        m_nodeEditor->mindMapChanged();
        attachToSelection();
        break;
    case 5:
    case rotateToolIndex:
    case 11: {
        const MindMapUndoState state = m_undoState;
        // A resize by presets has already set its final scale during the drag, so only the
        // source-based kind needs finishing.
        if (code == 5 && dragged && m_isResizingImage
            && (floatingImageOf(element) || embeddedImageOf(element)))
            finishImageResize(element);
        // A press without a drag changed nothing, so its snapshot is discarded instead of leaving
        // an empty undo step.
        if (dragged)
            map->pushDelayedUndoableOperation(state);
        else
            dropUndoState(state);
        resetActiveState();
        attachToSelection();
        m_nodeEditor->mindMapChanged();
        break;
    }
    case collapseToolIndex:
        resetActiveState();
        map->toggleCollapsed();
        break;
    case 7:
    case 8:
        resetActiveState();
        if (dragged) {
            m_nodeEditor->relinkRelationTo(code == 7, toolPoint);
        } else {
            m_nodeEditor->mindMapChanged();
        }
        attachToSelection();
        break;
    case hideTopicToolIndex: {
        resetActiveState();
        MindMapNode *node = attachedNode();
        MindMapRelation *relation = attachedRelation();
        if (topicHasCollapseHideTools() && node) {
            // A topic without a parent is not hidden; the editor is told where the handle was
            // instead.
            if (node->parent())
                map->hideTopic(node);
            else
                m_nodeEditor->hideTopicToolLongPressed(toolPoint);
        } else if (relation && relation->elementType() == ElementTypeParentRelation) {
            if (MindMapNode *target = relation->targetNode()) {
                if (target->isHidden()) {
                    map->showTopic(target);
                } else {
                    map->hideTopic(target);
                    // Selects the relation again after hiding its target, so attachToSelection
                    // below still finds it.
                    map->setSelectedElement(relation);
                }
            }
        }
        attachToSelection();
        break;
    }
    case 12:
        resetActiveState();
        map->toggleImagePositionLocked();
        break;
    case 13:
        resetActiveState();
        m_nodeEditor->openFullSizeImage();
        break;
    default:
        resetActiveState();
        break;
    }
}

// Does nothing when idle. Guide lines and the layout lock are released before the map is restored.
void NodeCreatorTools::cancelToolMove()
{
    if (m_activeTool < 0)
        return;
    MindMap *map = mindMap();
    getSnapEngine()->cancelGuideLines();
    endLayoutLock();
    const qint64 code = m_activeTool;
    const bool snapshotTool
        = code == rightWrapToolIndex || code == 5 || code == rotateToolIndex || code == 11;
    MindMapUndoState state = m_undoState;
    m_undoState = {};
    // Resize and rotate handles that were pressed but not dragged changed nothing, so their
    // snapshot is dropped. The wrap handle's snapshot is rolled back even without a drag.
    if (!m_dragging && code != rightWrapToolIndex && snapshotTool) {
        dropUndoState(state);
        state = {};
    }
    if (snapshotTool && !state.isNull() && map)
        map->cancelDelayedUndoableOperation(state);
    attachToSelection();
    if (m_nodeEditor)
        m_nodeEditor->mindMapChanged();
}
