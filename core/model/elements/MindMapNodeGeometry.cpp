/*
 * Places a topic's text, marks, picture, date and markers around its centre, answers hit tests and
 * measures the area of topics and branches. The places of text, picture and date are not stored:
 * they are worked out at each query from the location and the measured sizes, so they fit the
 * content only once the topic has been validated. A move or a new size goes through
 * geometryChanged(), which stamps the topic and its ancestors with a new revision, and
 * branchArea() compares that stamp with its kept result to find the branches to measure again.
 */
#include "core/model/elements/MindMapNode.h"

#include "core/geometry/GeometryUtils.h"
#include "core/geometry/RelationPath.h"
#include "core/model/MindMap.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/GeometryRevision.h"
#include "core/model/elements/NodeCheckBox.h"
#include "core/support/Parallel.h"
#include "core/support/ValueForms.h"
#include "platform/foundation/RectRules.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace {

// One switch for all topics: collapseMarkerDirection() reads it to put the marker on the opposite
// side. Setting it only stores the value and marks no geometry as changed.
bool g_topicHasCollapseHideTools = false;

// The same gaps and rooms are defined again in MindMapNodeMeasure.cpp, which adds up the widths
// that the origins here divide. Both sets have to change together, or the marks no longer fit the
// room measured for them.
constexpr qreal AdornmentGap = 5;
constexpr qreal BlockGap = 4;
constexpr qreal CheckboxRoom = 23;
constexpr qreal MarkSide = 16;
constexpr QSizeF MarkSize(MarkSide, MarkSide);

// Only NaN is replaced; infinities pass through. A stored NaN would never compare equal to itself,
// so storeLocation() would report a change at every call.
qreal finiteOrZero(qreal value)
{
    return std::isnan(value) ? 0.0 : value;
}

} // namespace

bool topicHasCollapseHideTools()
{
    return g_topicHasCollapseHideTools;
}

void setTopicHasCollapseHideTools(bool enabled)
{
    g_topicHasCollapseHideTools = enabled;
}

void MindMapNode::setLocation(const QPointF &location)
{
    if (storeLocation(location))
        locationChanged();
}

// Stores the centre without asking for a size update, which setLocation() adds when this returns
// true. QPointF compares fuzzily, so a move too small for that comparison is dropped and leaves
// revision and saved form alone.
bool MindMapNode::storeLocation(const QPointF &location)
{
    const QPointF point(finiteOrZero(location.x()), finiteOrZero(location.y()));
    if (point == m_location)
        return false;
    // The new place is stored before the revision is raised. The other way round, a branch
    // measured in between could keep the old place under the new revision and pass as current.
    m_location = point;
    geometryChanged();
    savedFormChanged();
    return true;
}

// Takes a new revision and writes it into this topic and up its line of ancestors, so that each
// kept area containing the topic becomes out of date. The kept areas themselves are not touched.
void MindMapNode::geometryChanged() const
{
    const quint64 revision = GeometryRevision::changed();
    // An ancestor that already carries the revision has its own ancestors marked: a topic
    // brought under another parent marks its new parent's line of ancestors.
    for (const MindMapNode *node = this; node; node = node->m_parent) {
        quint64 marked = node->m_branchGeometryRevision.load(std::memory_order_relaxed);
        if (marked >= revision)
            break;
        // A failed exchange reloads marked, so the loop ends once this revision is stored or a
        // newer one is found. A stamp thus never goes back: with revision 7, a stamp of 5 becomes
        // 7, but a 9 written by another thread stays.
        while (marked < revision
               && !node->m_branchGeometryRevision.compare_exchange_weak(
                   marked, revision, std::memory_order_acq_rel, std::memory_order_relaxed)) { }
    }
}

// During automatic layout no size update is requested for a move; a topic without a map always
// requests it.
void MindMapNode::locationChanged()
{
    if (!mindMap() || !mindMap()->autoLayoutBusy())
        includeNodeUpdateState(NodeUpdateSize);
}

QRectF MindMapNode::bounds() const
{
    return rectCenteredAt(m_location, m_size);
}

// Starts from the side the text is aligned to and leaves room for the marks there. Centred text
// moves by half the difference of both sides, so that text and marks are centred together: a lone
// checkbox takes 23 on the left and shifts the text 11.5 to the right.
QRectF MindMapNode::textBounds() const
{
    const qint32 align = alignment();
    const qreal left = align == textAlignmentRight ? 0 : leftAdornmentsWidth();
    const qreal right = rightAdornmentsWidth();
    const qreal textWidth = m_textSize.width();
    const qreal textHeight = m_textSize.height();
    qreal x;
    if (align == textAlignmentLeft)
        x = m_location.x() - m_size.width() / 2 + m_contentInset + left;
    else if (align == textAlignmentRight)
        x = m_location.x() + m_size.width() / 2 - textWidth - m_contentInset - right;
    else
        x = m_location.x() - textWidth / 2 + (left - right) / 2;
    // The blocks are stacked as picture, text, date and labels, and the whole stack is centred on
    // the location. Each block above the text pushes it down by half its height and each one below
    // lifts it by half. With a picture 60 high and text 20 high, y is -10 + 30 + 2 = 22 from the
    // centre, 4 below the picture's lower edge at 18.
    qreal y = m_location.y() - textHeight / 2;
    if (hasEmbeddedImage()) {
        y += embeddedImageSize().height() / 2;
        if (!isTextCollapsed())
            y += 2;
    }
    if (hasDate())
        y -= (dateTextSize().height() + BlockGap) / 2;
    if (hasNestedLabels())
        y -= nestedLabelsSize().height() / 2;
    return {x, y, textWidth, textHeight};
}

QPointF MindMapNode::textOrigin() const
{
    return textBounds().topLeft();
}

void MindMapNode::setBelowAutoNumberIcon(const QRectF &rect)
{
    // Drawn for numbered topics only; the others keep the shared empty box.
    const bool empty = rect.x() == 0 && rect.y() == 0 && rect.width() == 0 && rect.height() == 0;
    // Extras that already exist take an empty box too, so that a box from an earlier numbering
    // does not stay behind.
    if (m_extras || !empty)
        extras().belowAutoNumberIcon = rect;
}

QPointF MindMapNode::autoNumberIconOrigin() const
{
    const QRectF text = textBounds();
    return {text.x() - (autoNumberIconSize().width() + AdornmentGap),
            rectMidY(text) - autoNumberIconSize().height() / 2};
}

// Leftwards from the text come the number, the checkbox and the icons, each present one moving the
// next further out. The checkbox is 16 wide in a room of 23, which leaves 7 to its right. The
// order has to match iconOrigin().
QPointF MindMapNode::checkboxOrigin() const
{
    const QRectF text = textBounds();
    qreal x = text.x() - CheckboxRoom;
    if (showsInsideAutoNumber())
        x -= autoNumberIconSize().width() + AdornmentGap;
    return {x, rectMidY(text) - MarkSide / 2};
}

QPointF MindMapNode::iconOrigin() const
{
    const QRectF text = textBounds();
    qreal x = text.x();
    if (showsInsideAutoNumber())
        x -= autoNumberIconSize().width() + AdornmentGap;
    if (m_checkbox.showCheckbox())
        x -= CheckboxRoom;
    // Without icons the result is the left end of the marks that are present, at the top of the
    // text.
    if (!hasIcon())
        return {x, text.y()};
    const QSizeF icons = iconsSize();
    return {x - (icons.width() + AdornmentGap), rectMidY(text) - icons.height() / 2};
}

QPointF MindMapNode::diagramLinkOrigin() const
{
    const QRectF text = textBounds();
    return {rectMaxX(text) + AdornmentGap, rectMidY(text) - diagramLinkMarkSize().height() / 2};
}

// The memo mark starts 5 after the text, or 5 after the diagram link if there is one. Its 16 and
// that gap make up the 21 that rightAdornmentsWidth() counts.
QPointF MindMapNode::voiceMemoOrigin() const
{
    const QRectF text = textBounds();
    qreal x = rectMaxX(text) + AdornmentGap;
    if (diagramLink())
        x += diagramLinkMarkSize().width() + AdornmentGap;
    return {x, rectMidY(text) - MarkSide / 2};
}

QPointF MindMapNode::embeddedImageOrigin() const
{
    if (!hasEmbeddedImage())
        return textOrigin();
    const QSizeF picture = embeddedImageSize();
    const qreal x = m_location.x() - picture.width() / 2;
    qreal y = m_location.y() - picture.height() / 2;
    bool textShown = false;
    // Takes the height of the whole text row, since a mark can be higher than the text beside it.
    const qreal content = calculateTextContentSize().height();
    if (!isTextCollapsed() && content > 0) {
        y -= (content + BlockGap) / 2;
        textShown = true;
    } else if (hasDate() || hasNestedLabels()) {
        y -= 2;
    }
    // With text shown, the date brings a second gap of 4, half of which lifts the picture. For a
    // picture of 60, a text row of 20 and a date of 12, the top is -30 - 12 - 6 - 2 = -50, half of
    // the full stack of 100.
    if (hasDate()) {
        y -= dateTextSize().height() / 2;
        if (textShown)
            y -= 2;
    }
    if (hasNestedLabels())
        y -= nestedLabelsSize().height() / 2;
    return {x, y};
}

QRectF MindMapNode::embeddedImageBounds() const
{
    const QSizeF size = hasEmbeddedImage() ? embeddedImageSize() : QSizeF(0, 0);
    return {embeddedImageOrigin(), size};
}

// The date lies below picture and text, so both push it down by half their height and gap, while
// labels below lift it. In a stack of picture 60, text row 20 and date 12, its top is -6 + 12 + 32
// = 38 and its lower edge 50, where the stack ends.
QPointF MindMapNode::dateTextOrigin() const
{
    const qreal x = m_location.x() - dateTextSize().width() / 2;
    qreal y = m_location.y() - dateTextSize().height() / 2;
    const qreal content = calculateTextContentSize().height();
    if (content > 0)
        y += (content + BlockGap) / 2;
    if (hasEmbeddedImage())
        y += (embeddedImageSize().height() + BlockGap) / 2;
    if (hasNestedLabels())
        y -= nestedLabelsSize().height() / 2;
    return {x, y};
}

QRectF MindMapNode::dateTextBounds() const
{
    return {dateTextOrigin(), dateTextSize()};
}

// Returns 1 for a marker on the left and -1 for one on the right. The two low bits of the layout
// flow decide, with 0x2 winning if both are set. If neither is set, a topic left of its parent
// gets -1; one without a parent or at the same x gets 1.
int MindMapNode::collapseMarkerDirection() const
{
    int direction;
    if (m_autoLayoutFlow & 0x3)
        direction = (m_autoLayoutFlow & 0x2) ? -1 : 1;
    else
        direction = m_parent && m_parent->m_location.x() > m_location.x() ? -1 : 1;
    return topicHasCollapseHideTools() ? -direction : direction;
}

QRectF MindMapNode::getCollapseMarkerBounds() const
{
    // The marker lies outside the topic and touches its edge: for a width of 100 and direction 1
    // its centre is 58 left of the topic's centre.
    const qreal x = m_location.x() - collapseMarkerDirection() * (m_size.width() + MarkSide) / 2;
    return rectCenteredAt(QPointF(x, m_location.y()), MarkSize);
}

// Needs a parent relation, which is used without a test; the marker is centred on the end point p3
// of its current path.
QRectF MindMapNode::getUnhideMarkerBounds() const
{
    return rectCenteredAt(m_parentRelation->currentPath().p3, MarkSize);
}

void MindMapNode::assignDefaultLocation(ContainedElement *element)
{
    if (!element)
        return;
    const qreal height = element->bounds().height();
    // Puts the element above the topic with a gap of 5: heights of 20 and 40 give a relative y of
    // -35.
    element->setRelLocation(QPointF(0, -((height + m_size.height()) / 2 + 5)));
}

QRectF MindMapNode::boundsIncludingContainedElements() const
{
    return unionContainedElementBounds(bounds());
}

namespace {

// Below this many topics a part costs more to hand to another thread than it saves.
constexpr qsizetype BoundsTopicsPerThread = 2048;

} // namespace

// Lists of fewer than 4096 topics are measured in one pass. Longer ones take two: ranges of plain
// topics on several threads, then the topics with contained elements on the calling thread. Null
// entries are skipped, and invisible topics too unless includeHidden is set.
QRectF MindMapNode::boundsOfMindMapNodes(const QList<MindMapNode *> &nodes, bool includeHidden,
                                         bool includeRelations)
{
    // Nested labels and pictures may work out their place on demand, so topics holding them
    // are measured on the calling thread; the rest only read fixed geometry.
    const auto unionOf = [&](qsizetype begin, qsizetype end, bool onlyPlain) {
        QRectF result;
        for (qsizetype index = begin; index < end; ++index) {
            const MindMapNode *node = nodes.at(index);
            if (!node || (!node->m_visible && !includeHidden))
                continue;
            const ParentRelation *relation = node->m_parentRelation.get();
            // Elements on the relation count only if relations are measured at all; otherwise they
            // are not read and the topic may stay in the threaded pass.
            const bool plain = !node->hasContainedElements()
                && !(includeRelations && relation->hasContainedElements());
            // Each pass leaves out the other's kind, so every topic is measured in exactly one of
            // them.
            if (onlyPlain != plain)
                continue;
            result = rectUnion(result, node->boundsIncludingContainedElements());
            if (includeRelations) {
                result = relation->unionContainedElementBounds(result);
                result = relation->unionCustomRelationPath(result);
            }
        }
        return result;
    };
    if (nodes.size() < 2 * BoundsTopicsPerThread) {
        QRectF result;
        for (const MindMapNode *node : nodes) {
            if (!node || (!node->m_visible && !includeHidden))
                continue;
            result = rectUnion(result, node->boundsIncludingContainedElements());
            if (includeRelations) {
                const ParentRelation *relation = node->m_parentRelation.get();
                result = relation->unionContainedElementBounds(result);
                result = relation->unionCustomRelationPath(result);
            }
        }
        return result;
    }
    std::mutex mutex;
    QList<std::pair<qsizetype, QRectF>> parts;
    forRangesInParallel(nodes.size(), BoundsTopicsPerThread, [&](qsizetype begin, qsizetype end) {
        const QRectF part = unionOf(begin, end, true);
        // The measuring is done before the lock is taken, so threads wait for each other only
        // while appending their result.
        const std::lock_guard lock(mutex);
        parts.append({begin, part});
    });
    // The parts are joined in the topics' order, whichever thread finished first.
    std::sort(parts.begin(), parts.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    QRectF result;
    for (const auto &part : std::as_const(parts))
        result = rectUnion(result, part.second);
    return rectUnion(result, unionOf(0, nodes.size(), false));
}

namespace {

// One topic's part of its branch's area.
void addTopicArea(const MindMapNode *node, BranchArea &area)
{
    const ParentRelation *relation = node->parentRelation();
    AreaEdges own;
    own.add(node->boundsIncludingContainedElements());
    own.add(relation->unionContainedElementBounds(QRectF()));
    own.add(relation->unionCustomRelationPath(QRectF()));
    // The edges count for the whole area whether or not the topic is visible; the shown area takes
    // them only for a visible one. A hidden topic with a visible relation adds just the relation
    // and its unhide marker, kept apart in hiddenMarks.
    area.all.add(own);
    if (!area.bounds.addEdges(node->bounds()))
        area.boundsKnown = false;
    if (node->isVisible()) {
        area.shown.add(own);
    } else if (node->isHidden() && relation->isVisible()) {
        area.hiddenMarks.add(relation->bounds());
        area.hiddenMarks.add(node->getUnhideMarkerBounds());
    }
    ++area.topics;
}

} // namespace

BranchArea MindMapNode::topicArea() const
{
    BranchArea area;
    addTopicArea(this, area);
    return area;
}

// Gives the area of this topic and all its descendants. A topic without children is measured at
// each call and keeps nothing; a branch keeps its area with the revision it was measured at and
// returns it until its own stamp is newer.
BranchArea MindMapNode::branchArea()
{
    if (m_children.isEmpty()) {
        BranchArea area;
        addTopicArea(this, area);
        return area;
    }
    // Read before measuring: a change made while measuring carries a newer revision.
    const quint64 revision = GeometryRevision::current();
    const auto keeps = [](const MindMapNode *node) {
        return node->m_keptArea && node->branchGeometryRevision() <= node->m_keptArea->revision;
    };
    if (keeps(this))
        return m_keptArea->area;
    // Without recursion: a branch may be as deep as it has topics. Only the changed branches are
    // entered; the others give what they keep.
    struct Step
    {
        MindMapNode *node;
        // Index of the child to look at next; when it reaches the number of children, the step's
        // area is complete and goes to the parent's step.
        qsizetype next;
        BranchArea area;
    };
    std::vector<Step> steps;
    const auto enter = [&steps](MindMapNode *node) {
        steps.push_back({node, 0, {}});
        addTopicArea(node, steps.back().area);
    };
    enter(this);
    BranchArea result;
    while (!steps.empty()) {
        Step &step = steps.back();
        if (step.next < step.node->m_children.size()) {
            MindMapNode *child = step.node->m_children.at(step.next++);
            if (child->m_children.isEmpty())
                addTopicArea(child, step.area);
            else if (keeps(child))
                step.area.add(child->m_keptArea->area);
            else
                enter(child);
            // Entering a child can move the vector's storage and leave step dangling, so nothing
            // may use it after that and the loop takes the top again.
            continue;
        }
        MindMapNode *node = step.node;
        if (!node->m_keptArea)
            node->m_keptArea = std::make_unique<KeptArea>();
        node->m_keptArea->area = step.area;
        // Keeps the revision read at the start, not the present one. If measuring began at 11 and
        // a topic changed at 12 meanwhile, its branch is stamped 12 and is measured again at the
        // next call.
        node->m_keptArea->revision = revision;
        steps.pop_back();
        if (steps.empty())
            result = node->m_keptArea->area;
        else
            steps.back().area.add(node->m_keptArea->area);
    }
    return result;
}

// Finds the topic an element belongs to and marks it as changed: pictures and texts go through
// their container, a parent relation through its topic. False means that no topic was found and
// nothing was marked.
bool MindMapNode::geometryChangedAt(const MindMapElement *element)
{
    if (!element)
        return false;
    const MindMapElement *owner = element;
    const int type = element->elementType();
    if (type == ElementTypeImage || type == ElementTypeText)
        owner = static_cast<const ContainedElement *>(element)->container();
    if (!owner)
        return false;
    if (owner->elementType() == ElementTypeNode) {
        static_cast<const MindMapNode *>(owner)->geometryChanged();
        return true;
    }
    if (owner->elementType() == ElementTypeParentRelation) {
        if (const MindMapNode *node = static_cast<const ParentRelation *>(owner)->node()) {
            node->geometryChanged();
            return true;
        }
    }
    return false;
}

// Moves only the topics listed, not their descendants, and one listed twice moves twice. Going
// through setLocation() gives each the revision and update state of a single move.
void MindMapNode::translateMindMapNodes(const QList<MindMapNode *> &nodes, qreal dx, qreal dy)
{
    for (MindMapNode *node : nodes) {
        if (node)
            node->setLocation(node->m_location + QPointF(dx, dy));
    }
}

bool MindMapNode::hitTest(const QPointF &point) const
{
    if (!m_visible)
        return false;
    const QRectF rect = bounds();
    bool hit = false;
    // The outline is tested only inside the bounding box; borders other than ellipse, circle and
    // diamond count as the full box.
    if (pointInRect(point, rect)) {
        if (m_borderStyle == sbsEllipse || m_borderStyle == sbsCircle)
            hit = ellipseHitTest(point, rect);
        else if (m_borderStyle == sbsDiamond)
            hit = diamondHitTest(point, rect);
        else
            hit = true;
    }
    // The number box can lie outside the bounds, so it is tested separately when the outline was
    // missed.
    if (!hit && mindMap() && mindMap()->autoNumberStyle() == 2
        && pointInRect(point, knownExtras().belowAutoNumberIcon) && hasAutoNumberPath())
        hit = true;
    return hit;
}

MindMapElement *MindMapNode::performHitTest(const QPointF &point, const CompositeElement *excluded,
                                            bool includeContainedElements)
{
    if (!m_visible)
        return nullptr;
    // Children before their parent, the last child first; an explicit stack because branches
    // may be deeper than the call stack allows.
    struct Frame
    {
        MindMapNode *node;
        qsizetype pendingChildren;
    };
    QList<Frame> stack {{this, m_children.size()}};
    while (!stack.isEmpty()) {
        Frame &top = stack.last();
        if (top.pendingChildren > 0) {
            MindMapNode *child = top.node->m_children.at(--top.pendingChildren);
            // An invisible child is not entered, which leaves out its whole branch.
            if (child->m_visible)
                stack.append({child, child->m_children.size()});
            continue;
        }
        MindMapNode *node = top.node;
        stack.removeLast();
        // Only the excluded topic and its contained elements are passed over; its children have
        // had their turn by now.
        if (node == excluded)
            continue;
        if (includeContainedElements) {
            if (ContainedElement *element = node->hitTestContainedElements(point, nullptr))
                return element;
        }
        if (node->hitTest(point))
            return node;
    }
    return nullptr;
}

// Names the part of the topic under the point. Marks are tested before picture and date, and a
// point inside the bounds that meets none of them counts as the topic itself. Visibility is not
// looked at.
int MindMapNode::getHitTestInfo(const QPointF &point) const
{
    if (!pointInRect(point, bounds()))
        return NodeHitOutside;
    if (m_checkbox.showCheckbox() && pointInRect(point, QRectF(checkboxOrigin(), MarkSize)))
        return NodeHitCheckbox;
    if (hasIcon() && pointInRect(point, QRectF(iconOrigin(), iconsSize())))
        return NodeHitIcon;
    if (diagramLink()) {
        const QSizeF margins = diagramLinkMarkMargins();
        const QRectF mark = rectInset(QRectF(diagramLinkOrigin(), diagramLinkMarkSize()),
                                      margins.width(), margins.height());
        if (pointInRect(point, mark))
            return NodeHitDiagramLink;
    }
    if (hasVoiceMemo() && pointInRect(point, QRectF(voiceMemoOrigin(), MarkSize)))
        return NodeHitVoiceMemo;
    if (pointInRect(point, embeddedImageBounds()))
        return NodeHitEmbeddedImage;
    if (!hasDate())
        return NodeHitNode;
    const QRectF date = dateTextBounds();
    if (!pointInRect(point, date))
        return NodeHitNode;
    // The calendar mark is the square at the left end of the date, as high as the text, in line
    // with the width doValidateDateText() reserves.
    const QRectF calendarMark(date.x(), date.y(), date.height(), date.height());
    return pointInRect(point, calendarMark) ? NodeHitDateIcon : NodeHitDateText;
}

MindMapNode *MindMapNode::performMarkerHitTest(const QPointF &point)
{
    // Open topics pass the question to their children, the last first; closed and hidden
    // topics answer with their own marker.
    QList<MindMapNode *> pending {this};
    while (!pending.isEmpty()) {
        MindMapNode *node = pending.takeLast();
        if (node->m_visible && !node->m_collapsed) {
            // Taking from the end of the list makes the last child come first. Children of closed
            // or hidden topics are never added, so such a branch answers with its top marker
            // alone.
            pending.append(node->m_children);
            continue;
        }
        QRectF marker;
        bool ownerSelected;
        if (node->m_visible) {
            marker = node->getCollapseMarkerBounds();
            ownerSelected = node->isSelected();
        } else {
            marker = node->getUnhideMarkerBounds();
            ownerSelected = node->m_parentRelation->isSelected();
        }
        // The marker of a selected owner does not answer; the search goes on with the remaining
        // topics.
        if (!ownerSelected && pointInRect(point, marker))
            return node;
    }
    return nullptr;
}
