/*
 * Places a set of small tools around the selected map element, decides which of them show, and
 * turns a point into the code of the tool under it. A tool's code is its index in m_tools, and the
 * offsets, the visibility table, hitTest and isClickOnlyTool all rely on the same numbering.
 * Offsets are relative to the element's location, so getElementToolLocation adds that location
 * back on every query. attachToSelection computes the offsets by element type, then refreshes
 * visibility or, while a tool is active, calls resetActiveState instead. updateToolsVisibility
 * also caches the editor's read-only state, which attachedText depends on.
 */
#include "core/operations/NodeCreatorTools.h"

#include "core/geometry/RelationPath.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapRelation.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/elements/NodeGroup.h"
#include "core/model/icons/EmbeddedImage.h"
#include "core/model/interfaces/MindMapNodeEditor.h"
#include "core/text/WordWrapState.h"

#include <algorithm>
#include <cmath>

namespace {

// Shared by every NodeCreatorTools in the process. Changing it moves nothing by itself: offsets
// pick it up in attachNodeTools and visibility in updateToolsVisibility.
bool g_topicHasResizeTool = false;

// Picture scales a free resize snaps to: 300 dpi over the densities of the image settings.
constexpr qreal ScaleDensities[13]
    = {300, 270, 240, 210, 180, 160, 145, 130, 120, 112, 106, 100, 96};

// Inset on every side, keeping each side at least 1 long.
QRectF insetKeepingOnePoint(const QRectF &rect, qreal inset)
{
    // A side of 10 with an inset of 4 becomes 2; a side of 6 would become -2 and is raised to 1.
    // Building the result around the centre keeps it in place even when a side is clamped.
    const qreal width = std::max<qreal>(rect.width() - 2 * inset, 1);
    const qreal height = std::max<qreal>(rect.height() - 2 * inset, 1);
    return QRectF(rect.center().x() - width / 2, rect.center().y() - height / 2, width, height);
}

} // namespace

bool topicHasResizeTool()
{
    return g_topicHasResizeTool;
}

void setTopicHasResizeTool(bool enabled)
{
    g_topicHasResizeTool = enabled;
}

QPointF getElementToolLocation(const ElementToolState &state, const MindMapElement *element)
{
    // Without an element the result is the origin, which can also be a real position, so callers
    // that care must test the element first, as hitTest does.
    return element ? element->location() + state.offset : QPointF();
}

QRectF getElementToolBounds(const ElementToolState &state, const MindMapElement *element)
{
    const QPointF centre = getElementToolLocation(state, element);
    return QRectF(centre.x() - nodeToolsRadius, centre.y() - nodeToolsRadius, 2 * nodeToolsRadius,
                  2 * nodeToolsRadius);
}

NodeCreatorTools::NodeCreatorTools(MindMapNodeEditor *nodeEditor)
    : m_nodeEditor(nodeEditor)
{
    for (ElementToolState &tool : m_tools)
        tool.visible = true;
    // Bounded by m_scalePresets, which must therefore have no more entries than the 13 densities.
    // The division is in qreal: 240 gives 1.25 and 96 gives 3.125.
    for (std::size_t index = 0; index < m_scalePresets.size(); ++index)
        m_scalePresets[index] = 300 / ScaleDensities[index];
}

MindMapElement *NodeCreatorTools::attachedElement() const
{
    MindMap *map = m_nodeEditor ? m_nodeEditor->mindMap() : nullptr;
    return map ? map->selectedElement() : nullptr;
}

MindMapNode *NodeCreatorTools::attachedNode() const
{
    MindMap *map = m_nodeEditor ? m_nodeEditor->mindMap() : nullptr;
    return map ? map->selectedNode() : nullptr;
}

MindMapImage *NodeCreatorTools::attachedImage() const
{
    MindMap *map = m_nodeEditor ? m_nodeEditor->mindMap() : nullptr;
    return map ? map->selectedImage() : nullptr;
}

MindMapRelation *NodeCreatorTools::attachedRelation() const
{
    MindMap *map = m_nodeEditor ? m_nodeEditor->mindMap() : nullptr;
    // A relation counts only when it is the single selection, so the relation tests in
    // updateToolsVisibility need no check of their own for several selected elements.
    return map && !map->hasMultipleSelection() ? map->selectedRelation() : nullptr;
}

MindMapText *NodeCreatorTools::attachedText() const
{
    MindMap *map = m_nodeEditor ? m_nodeEditor->mindMap() : nullptr;
    // Uses the cached m_readOnly rather than asking the editor, so the answer is as fresh as the
    // last refresh of that flag.
    return map && !m_readOnly ? map->selectedTextElement() : nullptr;
}

NodeGroup *NodeCreatorTools::attachedNodeGroup() const
{
    MindMap *map = m_nodeEditor ? m_nodeEditor->mindMap() : nullptr;
    return map ? map->selectedNodeGroup() : nullptr;
}

ElementToolState NodeCreatorTools::getToolStateAtIndex(qint64 code) const
{
    // Accepts codes outside the range, such as the -1 that hitTest returns for a miss, and gives a
    // default state for them.
    if (code < 0 || code >= ToolCount)
        return ElementToolState();
    ElementToolState state = m_tools[std::size_t(code)];
    // The active flag is derived from m_activeTool on the returned copy; the entry in m_tools is
    // left untouched.
    state.active = code == m_activeTool;
    return state;
}

void NodeCreatorTools::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    if (m_nodeEditor)
        m_nodeEditor->mindMapChanged();
}

qint64 NodeCreatorTools::hitTest(const QPointF &point) const
{
    const MindMapElement *element = attachedElement();
    if (!m_visible || !element)
        return -1;
    // Where squares overlap, the lowest code wins, so the numbering is also the hit priority.
    for (qint64 code = 0; code < ToolCount; ++code) {
        const ElementToolState &tool = m_tools[std::size_t(code)];
        if (!tool.visible)
            continue;
        const QRectF square = getElementToolBounds(tool, element);
        // Lower edges inside, upper edges outside.
        if (point.x() >= square.left() && point.x() < square.right() && point.y() >= square.top()
            && point.y() < square.bottom())
            return code;
    }
    return -1;
}

QPointF NodeCreatorTools::toolLocation(qint64 code) const
{
    return getElementToolLocation(getToolStateAtIndex(code), attachedElement());
}

void NodeCreatorTools::updateToolsVisibility()
{
    // Must come before the attachedText call below, which returns null in read-only mode based on
    // this flag.
    m_readOnly = m_nodeEditor && m_nodeEditor->isReadOnly();
    MindMap *map = m_nodeEditor ? m_nodeEditor->mindMap() : nullptr;
    const bool several = map && map->hasMultipleSelection();
    const bool editable = !m_readOnly;
    MindMapNode *node = attachedNode();
    MindMapImage *image = attachedImage();
    MindMapRelation *relation = attachedRelation();
    MindMapText *label = attachedText();
    NodeGroup *group = attachedNodeGroup();
    const bool crossLink = relation && relation->elementType() == ElementTypeCrossLink;
    // True only when there is a node, which lets the entry for tool 10 call node methods without
    // testing the pointer again.
    const bool nodeHasChildren = node && node->childCount() > 0;
    const EmbeddedImage *embedded = node ? node->embeddedImage() : nullptr;

    // Entries are in tool code order, so inserting one in the middle would shift the later ones
    // away from their offsets. Tools 6, 9 and 13 ignore the read-only state, and tool 3 stays in
    // read-only mode if the node has a note. Tools 2 and 12 are the ones that can show with
    // several elements selected.
    const bool visible[ToolCount] = {
        editable && !several && (group || (node && !node->collapsed())),
        editable && !several
            && ((node && WordWrapState::isTextWrappable(node->text()))
                || (label && WordWrapState::isTextWrappable(label->text()))),
        editable && (relation || node || image || label),
        node && !several && (editable || node->hasNote()),
        editable && !several && node && node->parent(),
        editable && !several
            && ((image && !image->image().isNull()) || (embedded && !embedded->image().isNull())),
        !several && nodeHasChildren,
        editable && relation,
        editable && !several && crossLink,
        !several
            && ((relation && !crossLink)
                || (topicHasCollapseHideTools() && node && node->isVisible())),
        editable && !several && nodeHasChildren && !node->collapsed()
            && (node->layoutMode() == 1 || !node->isAutoLayout()),
        topicHasResizeTool() && !several && node && editable,
        editable && image && image->shouldShowUnlockTool(),
        !several && ((image && image->hasFullSizeView()) || (node && node->hasFullSizeView())),
    };
    for (qint64 code = 0; code < ToolCount; ++code)
        m_tools[std::size_t(code)].visible = visible[code];
}

void NodeCreatorTools::attachToSelection()
{
    // With nothing selected the old offsets stay, but the state refresh at the end still runs.
    if (MindMapElement *element = attachedElement()) {
        const QSizeF size = element->bounds().size();
        const qreal w = size.width();
        const qreal h = size.height();
        // The element type decides the static_cast, so a type value must match the object's real
        // class.
        switch (element->elementType()) {
        case ElementTypeNode:
            attachNodeTools(static_cast<MindMapNode *>(element));
            break;
        case ElementTypeCrossLink:
        case ElementTypeParentRelation:
            attachRelationTools(static_cast<MindMapRelation *>(element));
            break;
        case ElementTypeImage: {
            const qreal top = -7 - h / 2;
            // An image 40 wide gives x = -13; from a width of 24 down, x stays at -5. Tool 12 is
            // placed from this result, so it keeps its distance of 20 in both cases.
            m_tools[2].offset = QPointF(std::min<qreal>(-5, 7 - w / 2), top);
            m_tools[5].offset = QPointF(4 + w / 2, top);
            m_tools[12].offset = QPointF(m_tools[2].offset.x() + 20, top);
            m_tools[13].offset = QPointF(4 + w / 2, h / 2 + 7);
            break;
        }
        case ElementTypeText:
            m_tools[2].offset = QPointF(std::min<qreal>(-5, 7 - w / 2), -7 - h / 2);
            attachWrapTool(element);
            break;
        case ElementTypeNodeGroup:
            m_tools[0].offset = QPointF(std::min<qreal>(14 - w / 2, -9), -h / 2 - 7);
            break;
        default:
            break;
        }
    }
    if (isActive())
        resetActiveState();
    else
        updateToolsVisibility();
}

void NodeCreatorTools::attachNodeTools(MindMapNode *node)
{
    const qreal w = node->size().width();
    const qreal h = node->size().height();
    const qreal d = node->collapseMarkerDirection();
    const QPointF location = node->location();

    // The direction factor mirrors the pair: with w = 100, a d of 1 puts tool 0 at 57 and tool 6
    // at -57, and a d of -1 swaps them.
    m_tools[0].offset = QPointF((w / 2 + 7) * d, 0);
    m_tools[6].offset = QPointF(-(w / 2 + 7) * d, 0);
    qreal actionX = std::min<qreal>(14 - w / 2, -9);
    // Set before actionX is adjusted to the text, so this tool keeps to the topic's corner. For w
    // = 100 it sits at 36.
    m_tools[3].offset = QPointF(-actionX, -h / 2 - 7);
    // The action-bar tool follows a text narrower than the topic.
    if (!node->embeddedImage())
        actionX
            = std::max(std::min<qreal>(node->textBounds().left() - location.x() + 7, -9), actionX);
    // With w = 100 and text starting 30 left of the location, actionX moves from -36 to -23. The
    // outer max keeps wide text from pushing it beyond the corner position.
    m_tools[2].offset = QPointF(actionX, -h / 2 - 7);
    m_tools[4].offset = QPointF(actionX, h / 2 + 7);
    // Tool 10 sits at x = 0 below the topic, in the same row as tool 4. When the topic or its text
    // is narrow, it drops 16 further to clear that neighbour: h = 40 gives 43 instead of 27, and
    // the next line raises the 27 to 30.
    const qreal v = m_tools[3].offset.x() < 15.4 || std::abs(actionX) < 21 ? h / 2 + 23 : h / 2 + 7;
    m_rotateToolVOffset = std::max<qreal>(30, v);
    m_tools[10].offset = QPointF(0, m_rotateToolVOffset);
    if (topicHasCollapseHideTools()) {
        // Tool 9 takes over tool 0's place, and tool 0 moves to the side of tool 6. With
        // uncollapsed children both can show, so tool 0 goes 18 further out: -75 beside -57 for w
        // = 100 and d = 1.
        m_tools[9].offset = m_tools[0].offset;
        qreal x = m_tools[6].offset.x();
        if (!node->collapsed() && node->childCount() > 0)
            x -= 18 * d;
        m_tools[0].offset.setX(x);
    } else if (topicHasResizeTool()) {
        // Copy first, then shift: tool 11 gets the inner place and tool 0 moves 18 outwards.
        m_tools[11].offset = m_tools[0].offset;
        m_tools[0].offset.rx() += 18 * d;
    }
    if (node->embeddedImage())
        attachEmbeddedImageTools(node);
    attachWrapTool(node);
}

void NodeCreatorTools::attachWrapTool(MindMapElement *element)
{
    QRectF textBounds;
    if (element->elementType() == ElementTypeNode)
        textBounds = static_cast<MindMapNode *>(element)->textBounds();
    else if (element->elementType() == ElementTypeText)
        textBounds = static_cast<MindMapText *>(element)->textBounds();
    else
        return;
    const QPointF location = element->location();
    // Text ending at (120, 60) in an element located at (100, 50) gives an offset of (16, 22).
    m_tools[1].offset
        = QPointF(textBounds.right() - 4 - location.x(), textBounds.bottom() + 12 - location.y());
    // Kept in map coordinates, unlike the offset above, so it goes stale if the element moves
    // without being attached again.
    m_wrapToolTop = textBounds.top();
}

// The caller must have checked that the node has an embedded image. Both tools lie inside the
// picture's right edge, 7 in from its top and bottom.
void NodeCreatorTools::attachEmbeddedImageTools(MindMapNode *node)
{
    const QRectF picture = node->embeddedImageBounds();
    const QPointF location = node->location();
    const qreal x = picture.right() - location.x() - 4;
    m_tools[5].offset = QPointF(x, picture.top() - location.y() + 7);
    m_tools[13].offset = QPointF(x, picture.bottom() - location.y() - 7);
}

void NodeCreatorTools::attachRelationTools(MindMapRelation *relation)
{
    const QPointF centre = relation->location();
    const RelationPath &path = relation->currentPath();
    m_tools[2].offset = QPointF(0, 0);
    if (MindMapNode *source = relation->sourceNode()) {
        // A null path has no arrow position to ask for; -centre cancels the location and puts the
        // tool at the map's origin.
        m_tools[7].offset = path.isNull()
            ? -centre
            : path.calcSourceArrowPosition(source->bounds()).position() - centre;
    }
    MindMapNode *target = relation->targetNode();
    // Without a target, tools 8 and 9 keep the offsets they had.
    if (!target)
        return;
    if (relation->elementType() == ElementTypeCrossLink) {
        m_tools[8].offset = path.calcTargetArrowPosition(target->bounds()).position() - centre;
    } else if (relation->elementType() == ElementTypeParentRelation) {
        const QPointF end = path.endPoint() - centre;
        // For a hidden target its bounds are not consulted; the end of the path serves instead.
        if (target->isHidden()) {
            m_tools[9].offset = end;
            return;
        }
        const QPointF arrow
            = path.calcTargetArrowPosition(insetKeepingOnePoint(target->bounds(), 4)).position()
            - centre;
        // Too close to the line's middle to be grabbed apart from the line: the end instead.
        m_tools[9].offset = QPointF::dotProduct(arrow, arrow) < 78.4 ? end : arrow;
    }
}

bool NodeCreatorTools::supportsAutoScroll() const
{
    // Both conditions matter: an active tool that is not being dragged does not qualify.
    return m_dragging
        && (m_activeTool == 0 || m_activeTool == 4 || m_activeTool == 7 || m_activeTool == 8);
}

bool NodeCreatorTools::isClickOnlyTool(qint64 code) const
{
    switch (code) {
    case 2:
    case 3:
    case 6:
    case 9:
    case 12:
    case 13:
        return true;
    case 0:
        // Depends on the selection: tool 0 is click-only for a node group, but not for a node.
        return attachedNodeGroup() != nullptr;
    default:
        return false;
    }
}
