/*
 * Turns an arrow key into a move of the map's selection. For a selected topic, arrowKeyPressed
 * tries the rules of the topic's own layout mode, then those of the mode in effect, then a
 * geometric search in the key's direction; a step that returns false passes the key on. Mirrored
 * layouts are handled by swapping the key, so one set of rules serves both directions. Selections
 * go through selectElement, which answers false for null, so callers can hand it a missing parent
 * or sibling unchecked.
 */
#include "app/editor/KeyboardHandler.h"

#include "core/layout/NestedNodeLayouter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/CompositeElement.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/ElementTypes.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapRelation.h"
#include "core/model/interfaces/MindMapNodeEditor.h"

#include <QPointF>
#include <QtMath>
#include <qnamespace.h>

#include <cmath>
#include <utility>

namespace {

// Layout modes and directions that the rules below look at.
constexpr qint32 StrictHorizontalMode = 2;
constexpr qint32 StrictVerticalMode = 3;
constexpr qint32 ListMode = 4;
constexpr qint32 TopDownMode = 5;
constexpr qint32 LinearMode = 6;
constexpr qint32 MatrixMode = 8;
constexpr qint32 AutoDirection = 0;
constexpr qint32 AutoClockwiseDirection = 1;
constexpr qint32 ManualDirection = 6;

quint32 swappedHorizontally(quint32 key)
{
    if (key == LeftArrowFunctionKey)
        return RightArrowFunctionKey;
    if (key == RightArrowFunctionKey)
        return LeftArrowFunctionKey;
    return key;
}

quint32 swappedVertically(quint32 key)
{
    if (key == UpArrowFunctionKey)
        return DownArrowFunctionKey;
    if (key == DownArrowFunctionKey)
        return UpArrowFunctionKey;
    return key;
}

bool isArrowKey(quint32 key)
{
    // Relies on the four arrow codes being consecutive, with Up the lowest and Right the highest.
    return key >= UpArrowFunctionKey && key <= RightArrowFunctionKey;
}

double distanceBetween(const QPointF &a, const QPointF &b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

} // namespace

KeyboardHandler::KeyboardHandler(MindMapNodeEditor *editor)
    : m_editor(editor)
{ }

quint32 KeyboardHandler::arrowKeyForQtKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Up:
        return UpArrowFunctionKey;
    case Qt::Key_Down:
        return DownArrowFunctionKey;
    case Qt::Key_Left:
        return LeftArrowFunctionKey;
    case Qt::Key_Right:
        return RightArrowFunctionKey;
    default:
        return 0;
    }
}

double KeyboardHandler::angleForKey(quint32 key)
{
    switch (key) {
    case UpArrowFunctionKey:
        // With y growing downwards, this angle has cosine 0 and sine -1, which points to smaller
        // y, that is, up.
        return 3 * M_PI / 2;
    case DownArrowFunctionKey:
        return M_PI / 2;
    case LeftArrowFunctionKey:
        return M_PI;
    default:
        return 0;
    }
}

MindMap *KeyboardHandler::mindMap() const
{
    return m_editor ? m_editor->mindMap() : nullptr;
}

bool KeyboardHandler::arrowKeyPressed(quint32 key)
{
    MindMap *map = mindMap();
    if (!map)
        return false;
    MindMapNode *node = map->selectedNode();
    // The selection may be a contained element or a relation. For the former, Up and Down walk its
    // container's elements and Left goes to the container; for the latter, Left selects the source
    // topic and Right the target.
    if (!node)
        return defaultHandler(key);
    if (node->collapsed() && !node->parent()) {
        // A collapsed central theme opens whatever the key.
        selectElement(node);
        map->expand();
        return true;
    }
    // Looks at the mode set on the topic itself and covers only the step into its children. It
    // must come before the switch on the effective mode, whose rules could give the same key
    // another meaning.
    switch (node->layoutMode()) {
    case StrictHorizontalMode:
    case StrictVerticalMode:
    case ListMode:
    case TopDownMode:
    case LinearMode:
    case MatrixMode:
        if (handleLayoutModeTransition(node, key))
            return true;
        break;
    default:
        break;
    }
    const qint32 mode = node->effectiveLayoutMode();
    switch (mode) {
    case StrictHorizontalMode:
        if (handleStrictHorizontalNavigation(node, key))
            return true;
        break;
    case StrictVerticalMode:
        if (handleStrictVerticalNavigation(node, key))
            return true;
        break;
    case ListMode:
    case TopDownMode:
    case LinearMode:
    case MatrixMode:
        if (handleListNavigation(node, key, mode))
            return true;
        break;
    default:
        break;
    }
    return defaultNodeKeyHandler(node, key);
}

bool KeyboardHandler::selectElement(MindMapElement *element)
{
    MindMap *map = mindMap();
    if (!element || !map)
        return false;
    map->setSelectedElement(element);
    // The type check is what permits the cast; other elements are just selected and scrolled to.
    if (element->elementType() == ElementTypeNode)
        map->forceNodeVisible(static_cast<MindMapNode *>(element));
    scrollElementVisible(element);
    return true;
}

void KeyboardHandler::scrollElementVisible(MindMapElement *element)
{
    if (m_editor)
        m_editor->scrollElementVisible(element, true);
}

bool KeyboardHandler::selectParentElement()
{
    MindMap *map = mindMap();
    if (!map)
        return false;
    if (MindMapNode *node = map->selectedNode())
        return selectElement(node->parent());
    if (ContainedElement *contained = map->selectedContainedElement())
        return selectElement(contained->container());
    if (MindMapRelation *relation = map->selectedRelation())
        return selectElement(relation->sourceNode());
    return false;
}

bool KeyboardHandler::selectFirstChild()
{
    MindMap *map = mindMap();
    if (!map)
        return false;
    if (MindMapNode *node = map->selectedNode())
        return node->childCount() > 0 && selectElement(node->childAtIndex(0));
    if (MindMapRelation *relation = map->selectedRelation())
        return selectElement(relation->targetNode());
    return false;
}

bool KeyboardHandler::selectNextSibling()
{
    return selectSibling(true);
}

bool KeyboardHandler::selectPreviousSibling()
{
    return selectSibling(false);
}

bool KeyboardHandler::selectSibling(bool next)
{
    MindMap *map = mindMap();
    if (!map)
        return false;
    if (MindMapNode *node = map->selectedNode())
        return selectElement(next ? node->nextSibling() : node->previousSibling());
    if (ContainedElement *contained = map->selectedContainedElement()) {
        CompositeElement *container = contained->container();
        if (!container)
            return false;
        const qsizetype index
            = next ? contained->nextOrderedIndex() : contained->previousOrderedIndex();
        // There is no further element that way, so the container is selected instead of the key
        // having no effect.
        if (index == NotFound)
            return selectElement(container);
        return selectElement(container->containedElements().at(index).get());
    }
    return false;
}

bool KeyboardHandler::defaultHandler(quint32 key)
{
    switch (key) {
    case UpArrowFunctionKey:
        return selectPreviousSibling();
    case DownArrowFunctionKey:
        return selectNextSibling();
    case LeftArrowFunctionKey:
        return selectParentElement();
    case RightArrowFunctionKey:
        return selectFirstChild();
    default:
        return false;
    }
}

bool KeyboardHandler::handleLayoutModeTransition(MindMapNode *node, quint32 key)
{
    // A pinned topic can have children on either side, so both keys along its axis are tried.
    // Otherwise only the key that follows the flow counts: in a left-to-right strict horizontal
    // topic, Right looks for a child on the right, while Left returns false and goes on to the
    // next rules.
    const bool pinned = node->layoutDirection() == ManualDirection
        || (!node->parent() && node->layoutDirection() == AutoDirection);
    const bool leftToRight = NestedNodeLayouter::isNodeAutoFlowLTR(node);
    const bool topDown = NestedNodeLayouter::isNodeAutoFlowTopDown(node);
    switch (node->layoutMode()) {
    case StrictHorizontalMode:
        if (node->collapsed())
            return false;
        if (key == LeftArrowFunctionKey && (pinned || !leftToRight))
            return selectFirstChildOnLeft(node);
        if (key == RightArrowFunctionKey && (pinned || leftToRight))
            return selectFirstChildOnRight(node);
        return false;
    case StrictVerticalMode:
        if (node->collapsed())
            return false;
        if (key == UpArrowFunctionKey && (pinned || !topDown))
            return selectFirstChildOnTop(node);
        if (key == DownArrowFunctionKey && (pinned || topDown))
            return selectFirstChildOnBottom(node);
        return false;
    case ListMode:
    case TopDownMode:
        // The key has to point the way the layout flows: Up enters the children of a bottom-up
        // list, Down those of a top-down one.
        if ((key == UpArrowFunctionKey && !topDown) || (key == DownArrowFunctionKey && topDown))
            return selectFirstChild();
        return false;
    case LinearMode:
        if ((key == LeftArrowFunctionKey && !leftToRight)
            || (key == RightArrowFunctionKey && leftToRight))
            return selectFirstChild();
        return false;
    case MatrixMode:
        return key == DownArrowFunctionKey && selectFirstChild();
    default:
        return false;
    }
}

bool KeyboardHandler::handleStrictHorizontalNavigation(MindMapNode *node, quint32 key)
{
    const bool manual = node->layoutDirection() == ManualDirection;
    // A topic without a parent, or with manual direction, can have children on its left, so Left
    // looks for one there before it is read as a step to the parent.
    if (key == LeftArrowFunctionKey && (!node->parent() || manual) && selectFirstChildOnLeft(node))
        return true;
    if (key == RightArrowFunctionKey && manual && selectFirstChildOnRight(node))
        return true;
    MindMapNode *parent = node->parent();
    // Left of its parent, a topic's branch is mirrored, so Left has to lead deeper and Right back.
    // For a topic at x = -200 under a parent at x = 0, Left becomes Right, and defaultHandler
    // selects the first child.
    if (parent && node->location().x() < parent->location().x()) {
        key = swappedHorizontally(key);
        // Directly under a clockwise root, the mirrored side also runs the other way vertically:
        // Up becomes Down and selects the next sibling.
        if (!parent->parent() && parent->layoutDirection() == AutoClockwiseDirection)
            key = swappedVertically(key);
    }
    return defaultHandler(key);
}

bool KeyboardHandler::handleStrictVerticalNavigation(MindMapNode *node, quint32 key)
{
    const bool topDown = NestedNodeLayouter::isNodeAutoFlowTopDown(node);
    if (node->layoutMode() == StrictVerticalMode) {
        // Also true without children. Both vertical keys then return false, Down through the child
        // count test and Up through selectFirstChild, and the geometric search takes over.
        const bool upward = !topDown || node->childCount() == 0;
        if (key == DownArrowFunctionKey) {
            if (!upward)
                return selectFirstChild();
            // The children flow upwards, but a root or a manually arranged topic can also have
            // some below, so Down takes the last child.
            if ((!node->parent() || node->layoutDirection() == ManualDirection)
                && node->childCount() > 0)
                return selectElement(node->children().constLast());
            return false;
        }
        if (key == UpArrowFunctionKey)
            return upward && selectFirstChild();
        return false;
    }
    // The vertical mode comes from above here, so Left and Right walk the siblings while Up and
    // Down change the level, reversed when the flow runs upwards.
    switch (key) {
    case UpArrowFunctionKey:
        return topDown ? selectParentElement() : selectFirstChild();
    case DownArrowFunctionKey:
        return topDown ? selectFirstChild() : selectParentElement();
    case LeftArrowFunctionKey:
        return selectPreviousSibling();
    case RightArrowFunctionKey:
        return selectNextSibling();
    default:
        return false;
    }
}

bool KeyboardHandler::handleListNavigation(MindMapNode *node, quint32 key, qint32 layoutMode)
{
    // The topic that governs this layout; without one, the node governs itself and takes the root
    // rules below.
    MindMapNode *root = node->autoLayoutParent();
    if (!root)
        root = node;
    // In linear mode, a topic without a mode of its own takes the vertical direction from itself,
    // not from the layout's root.
    MindMapNode *flowNode = layoutMode == LinearMode && node->layoutMode() == 0 ? node : root;
    // After both swaps the rules below can assume a flow from left to right and top to bottom. In
    // a right-to-left layout, a pressed Left is handled as Right.
    if (!NestedNodeLayouter::isNodeAutoFlowLTR(root))
        key = swappedHorizontally(key);
    if (!NestedNodeLayouter::isNodeAutoFlowTopDown(flowNode))
        key = swappedVertically(key);

    // From the layout's root only the keys along the flow lead inside; the others return false and
    // leave the key to the geometric search.
    if (node == root)
        return (key == DownArrowFunctionKey || key == RightArrowFunctionKey) && selectFirstChild();
    MindMapNode *parent = node->parent();
    if (!parent)
        return false;

    // Topics directly below the root are walked as a row, with Left and Right for siblings and Up
    // for the root. Linear mode also returns to the root on Down, and on Left from the first
    // topic, which has no previous sibling to go to.
    if ((layoutMode == TopDownMode || layoutMode == LinearMode) && parent == root) {
        switch (key) {
        case UpArrowFunctionKey:
            return selectParentElement();
        case DownArrowFunctionKey:
            return layoutMode == LinearMode && selectParentElement();
        case LeftArrowFunctionKey:
            if (layoutMode == LinearMode && !node->previousSibling())
                return selectParentElement();
            return selectPreviousSibling();
        case RightArrowFunctionKey:
            return selectNextSibling();
        default:
            return false;
        }
    }

    if (layoutMode == MatrixMode && key == DownArrowFunctionKey) {
        if (!node->isLastChild())
            return selectNextSibling();
        // A last child moves on to the next sibling of its nearest ancestor that has one. If root
        // has children A and B, Down on A's last child selects B; on B's last child the climb
        // stops at the root, and the parent B is selected.
        for (MindMapNode *up = parent; up; up = up->parent()) {
            if (!up->parent())
                break;
            if (!up->isLastChild())
                return selectElement(up->nextSibling());
        }
        return selectParentElement();
    }
    if (layoutMode == MatrixMode && key == UpArrowFunctionKey) {
        if (!node->isFirstChild())
            return selectPreviousSibling();
        // The climb mirrors the one for Down, but a first child whose parent itself has matrix
        // mode goes straight to that parent.
        if (parent->layoutMode() != MatrixMode) {
            for (MindMapNode *up = parent; up && up->parent(); up = up->parent()) {
                if (!up->isFirstChild())
                    return selectElement(up->previousSibling());
            }
        }
        return selectParentElement();
    }

    // A topic with a mode of its own moves between siblings first and joins the outline walk only
    // when there is none that way. Matrix mode gets here with Left and Right alone, as its
    // vertical keys have returned above.
    const bool inherits = node->layoutMode() == 0;
    switch (key) {
    case UpArrowFunctionKey:
        if (!inherits && node->previousSibling())
            return selectPreviousSibling();
        return selectPreviousInOutline(node);
    case DownArrowFunctionKey:
        if (!inherits && node->nextSibling())
            return selectNextSibling();
        return selectNextInOutline(node, root, layoutMode);
    case LeftArrowFunctionKey:
        return selectParentElement();
    case RightArrowFunctionKey:
        return selectFirstChild();
    default:
        return false;
    }
}

bool KeyboardHandler::selectPreviousInOutline(MindMapNode *node)
{
    if (node->isFirstChild())
        return selectParentElement();
    // Selects the topic listed just above: the previous sibling, or the last open descendant under
    // it. With B after an open A holding A1 and A2, Up on B selects A2; with A collapsed it
    // selects A. A topic with its own layout mode is not entered.
    MindMapNode *previous = node->previousSibling();
    while (previous && !previous->collapsed() && previous->childCount() > 0
           && previous->layoutMode() == 0)
        previous = previous->children().constLast();
    return selectElement(previous);
}

bool KeyboardHandler::selectNextInOutline(MindMapNode *node, MindMapNode *layoutRoot,
                                          qint32 layoutMode)
{
    if (node->childCount() > 0 && !node->collapsed())
        return selectFirstChild();
    // Climbs until an ancestor has a next sibling: from A2, the last child of A, to A and then to
    // its sibling B. A topic with its own mode ends the climb and is selected. So is the layout's
    // root, or in top-down mode the topic directly below it, which keeps the walk within one
    // column. If the climb reaches the map's root, the result is false and the geometric search
    // follows.
    for (MindMapNode *climb = node; climb->parent(); climb = climb->parent()) {
        const bool atRoot
            = layoutMode == TopDownMode ? climb->parent() == layoutRoot : climb == layoutRoot;
        if (atRoot || climb->layoutMode() != 0)
            return selectElement(climb);
        if (!climb->isLastChild())
            return selectElement(climb->nextSibling());
    }
    return false;
}

namespace {

// Takes the first match in child order, not the nearest one. The comparisons passed in are strict,
// so a child level with the topic on that axis belongs to neither side.
template<typename Side>
bool firstChildOnSide(KeyboardHandler &handler, MindMapNode *node, Side side)
{
    const QPointF origin = node->location();
    for (MindMapNode *child : node->children()) {
        if (side(child->location(), origin))
            return handler.selectElement(child);
    }
    return false;
}

} // namespace

bool KeyboardHandler::selectFirstChildOnRight(MindMapNode *node)
{
    return firstChildOnSide(*this, node, [](QPointF p, QPointF o) { return p.x() > o.x(); });
}

bool KeyboardHandler::selectFirstChildOnLeft(MindMapNode *node)
{
    return firstChildOnSide(*this, node, [](QPointF p, QPointF o) { return p.x() < o.x(); });
}

bool KeyboardHandler::selectFirstChildOnTop(MindMapNode *node)
{
    return firstChildOnSide(*this, node, [](QPointF p, QPointF o) { return p.y() < o.y(); });
}

bool KeyboardHandler::selectFirstChildOnBottom(MindMapNode *node)
{
    return firstChildOnSide(*this, node, [](QPointF p, QPointF o) { return p.y() > o.y(); });
}

bool KeyboardHandler::defaultNodeKeyHandler(MindMapNode *node, quint32 key)
{
    MindMap *map = mindMap();
    // angleForKey gives 0 for Right and for unknown keys alike, so without this test any other key
    // would move the selection to the right.
    if (!map || !isArrowKey(key))
        return false;
    QList<MindMapNode *> candidates;
    candidates.reserve(map->nodes().size());
    for (const std::shared_ptr<MindMapNode> &candidate : map->nodes()) {
        if (candidate.get() != node && candidate->isVisible())
            candidates.append(candidate.get());
    }
    return selectNode(node, candidates, angleForKey(key));
}

bool KeyboardHandler::selectNode(MindMapNode *node, const QList<MindMapNode *> &related,
                                 double angle)
{
    // The passes go from strict to loose. The first accepts topics within 300 units and about 26
    // degrees either side of the key's direction.
    if (searchNode(node, related, angle, M_PI / 7, 300))
        return true;
    double reach = 100;
    // Stretches the near pass just past the parent: with the parent 250 away, the reach is 252.
    // Without a parent, or with a close one, it is 100.
    if (MindMapNode *parent = node->parent())
        reach = std::max(100.0, distanceBetween(node->location(), parent->location()) + 2);
    // Widens the cone step by step from about 26 to 60 degrees either side while staying near, so
    // a close topic somewhat off the axis wins over a distant one straight ahead.
    for (int j = 7; j >= 3; --j) {
        if (searchNode(node, related, angle, M_PI / j, reach))
            return true;
    }
    // The last resort drops the nearness limit in practice and opens the cone up to 90 degrees
    // either side, so topics behind the key's direction stay out of reach.
    for (int j = 7; j >= 2; --j) {
        if (searchNode(node, related, angle, M_PI / j, 1000000))
            return true;
    }
    return false;
}

bool KeyboardHandler::searchNode(MindMapNode *node, const QList<MindMapNode *> &related,
                                 double angle, double searchAngle, double maxDistance)
{
    return selectElement(findNode(node, related, angle, searchAngle, maxDistance));
}

MindMapNode *KeyboardHandler::findNode(const MindMapNode *node, const QList<MindMapNode *> &related,
                                       double angle, double searchAngle, double maxDistance)
{
    const QPointF center = node->location();
    const double dirX = std::cos(angle);
    const double dirY = std::sin(angle);
    const double minimumCosine = std::cos(searchAngle);
    MindMapNode *nearest = nullptr;
    double nearestDistance = 0;
    for (MindMapNode *candidate : related) {
        const QPointF p = candidate->location();
        const double dx = p.x() - center.x();
        const double dy = p.y() - center.y();
        const double distance = std::hypot(dx, dy);
        // Topics at nearly the same spot have no usable direction, and leaving them out also keeps
        // the division below from dividing by zero.
        if (!(distance > 1 && distance <= maxDistance))
            continue;
        // The quotient is the cosine of the angle between the key's direction and the candidate,
        // and a larger cosine means a smaller angle. For Right, a topic offset by (100, 40) gives
        // 0.93 and passes the narrowest cone, whose limit is cos(pi/7) = 0.90; one at (100, 60)
        // gives 0.86 and has to wait for pi/5, with a limit of 0.81.
        if ((dx * dirX + dy * dirY) / distance < minimumCosine)
            continue;
        // Strictly nearer only: on a tie the earlier candidate stays.
        if (!nearest || distance < nearestDistance) {
            nearest = candidate;
            nearestDistance = distance;
        }
    }
    return nearest;
}
