#include "core/model/elements/MindMapNode.h"

#include "core/model/MindMap.h"
#include "core/model/RollUpNotes.h"
#include "core/model/TopicLayoutNotes.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/GeometryRevision.h"
#include "core/model/elements/NodeCheckBox.h"
#include "core/model/elements/NodeHullStyle.h"
#include "core/model/elements/TopicTreeChanges.h"
#include "core/styles/KDColorScheme.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/StyleSheet.h"
#include "core/support/NamedColors.h"
#include "core/text/MarkdownSpanParser.h"
#include "core/text/RichTextSpanParser.h"

#include <QCollator>

#include <algorithm>
#include <cmath>

namespace {

qreal finiteOrZero(qreal value)
{
    return std::isnan(value) ? 0.0 : value;
}

} // namespace

namespace {

// Made once: every topic starts with them until the colour scheme sets its own.
const SchemeColors &initialColors()
{
    static const SchemeColors colors = [] {
        SchemeColors initial;
        initial.setColor(SchemeColors::Fill, QColor::fromRgbF(1.0, 0.5, 0.0));
        initial.setColor(SchemeColors::Stroke, QColor::fromRgbF(0.0, 1.0, 1.0));
        initial.setColor(SchemeColors::Text, QColor::fromRgbF(0.0, 0.0, 0.0));
        return initial;
    }();
    return colors;
}

// What a topic's font fields hold while it has no font: a copy of one font made once, rather than
// a default font made for every topic.
const QFont &noFont()
{
    static const QFont *const font = new QFont();
    return *font;
}

} // namespace

MindMapNode::MindMapNode(CreateKey, MindMap *mindMap, const QPointF &location, bool isLoading)
    : CompositeElement(mindMap)
    , m_location(finiteOrZero(location.x()), finiteOrZero(location.y()))
    , m_text(QStringLiteral(""))
    , m_size(100, 20)
    , m_textSize(100, 20)
    , m_checkbox(this)
    , m_styleSheetFont(noFont())
    , m_font(noFont())
    , m_schemeColors(initialColors())
    , m_isLoading(isLoading)
{
    // Not in a tree yet: putting it in one changes that tree.
    geometryChanged();
}

std::shared_ptr<MindMapNode> MindMapNode::create(MindMap *mindMap, MindMapNode *parent,
                                                 const QPointF &location, bool isLoading)
{
    auto node = std::make_shared<MindMapNode>(CreateKey(), mindMap, location, isLoading);
    node->m_parentRelation = ParentRelation::create(node.get());
    const std::shared_ptr<MindMapStyle> &mapStyle = mindMap ? mindMap->style() : nullptr;
    node->m_parentRelation->setMapStyle(mapStyle);
    node->m_style = std::make_shared<NodeStyle>(mapStyle ? mapStyle->nodeStyle() : nullptr);
    node->m_style->setListener(node.get());
    node->setParent(parent);
    node->m_updateState = NodeUpdateStyle | NodeUpdateFont | NodeUpdateAutoNumber | NodeUpdateDate;
    if (mindMap)
        mindMap->topicStatesPending(node.get());
    return node;
}

MindMapNode::~MindMapNode()
{
    // Leaving its parent and its children changes the trees; a topic in none changes nothing.
    GeometryRevision::changed();
    clearMindMap();
    if (m_style)
        m_style->setListener(nullptr);
    while (!m_children.isEmpty())
        removeChildNode(m_children.constLast());
    if (m_parent)
        m_parent->removeChildNode(this);
}

void MindMapNode::detachForTeardown()
{
    clearMindMap();
    for (MindMapNode *child : std::as_const(m_children)) {
        child->m_parent = nullptr;
        child->savedFormChanged();
    }
    m_children.clear();
    m_parent = nullptr;
    ++s_parentGeneration;
    treeChanged();
    GeometryRevision::changed();
}

void MindMapNode::savedFormChangedAt(const MindMapElement *element)
{
    if (!element)
        return;
    const MindMapElement *owner = element;
    const int type = element->elementType();
    if (type == ElementTypeImage || type == ElementTypeText)
        owner = static_cast<const ContainedElement *>(element)->container();
    if (!owner)
        return;
    if (owner->elementType() == ElementTypeNode) {
        static_cast<const MindMapNode *>(owner)->savedFormChanged();
    } else if (owner->elementType() == ElementTypeParentRelation) {
        if (const MindMapNode *node = static_cast<const ParentRelation *>(owner)->node())
            node->savedFormChanged();
    }
}

void MindMapNode::loaded()
{
    // Read, or read again in place of another: what is kept for its branch and the branches
    // above is worked out again.
    geometryChanged();
    savedFormChanged();
    if (m_isLoading)
        m_isLoading = false;
    if (!m_parent && m_isHidden) {
        m_isHidden = false;
        geometryChanged();
        setVisible(true);
    }
    m_updateState |= NodeUpdateStyle | NodeUpdateFont | NodeUpdateAutoNumber | NodeUpdateDate;
    if (MindMap *map = mindMap()) {
        map->topicStatesPending(this);
        map->layoutModesMayBeRedundant(this);
    }
}

qsizetype MindMapNode::indexOfChild(const MindMapNode *child) const
{
    for (qsizetype i = 0; i < m_children.size(); ++i) {
        if (m_children.at(i) == child)
            return i;
    }
    return NotFound;
}

void MindMapNode::setParent(MindMapNode *parent)
{
    if (parent == m_parent)
        return;
    if (!m_isLoading) {
        if (parent) {
            const qsizetype level = nodeLevel();
            if (level == 1) {
                setPaletteInfo(paletteInfoStyleSheetDefault);
            } else if (level == 0) {
                setPaletteInfo(paletteInfoStyleSheetDefault);
                for (MindMapNode *child : std::as_const(m_children))
                    child->setPaletteInfo(paletteInfoStyleSheetDefault);
            }
        } else {
            setIsHidden(false);
        }
    }
    linkToParent(parent);
    if (m_isLoading)
        return;
    if (MindMap *map = mindMap())
        map->layoutModesMayBeRedundant(this);
    // Under a collapsed or hidden parent the branch hides, as a load of the map shows it.
    if (parent)
        setVisible(parent->m_visible && !parent->m_collapsed && !m_isHidden);
    reevaluateSubtreeStyle();
}

void MindMapNode::linkToParent(MindMapNode *parent)
{
    if (parent == m_parent)
        return;
    if (m_parent)
        m_parent->removeChildNode(this);
    if (parent)
        parent->insertChildNode(this);
    else
        includePendingBits(NodeUpdateAutoNumber);
}

void MindMapNode::insertChildNode(MindMapNode *child)
{
    if (!child || child->m_parent == this)
        return;
    // A topic is never listed under two parents.
    if (child->m_parent)
        child->m_parent->removeChildNode(child);
    m_children.append(child);
    child->m_parent = this;
    ++s_parentGeneration;
    TopicTreeChanges::childrenChanged(this);
    // Only a topic with a parent writes its line.
    child->savedFormChanged();
    // Both: the child may carry the revision already, from before it came here.
    geometryChanged();
    child->geometryChanged();
    // Whether a topic has a number at all depends on its having a parent.
    if (!m_isLoading)
        child->includeNodeUpdateState(NodeUpdateAutoNumber);
    if (!m_isLoading && mindMap()) {
        // A branch that moves takes the levels, and so the lines' tapers, of all its topics.
        if (child->m_children.isEmpty()) {
            noteTopicToLayOut(mindMap(), this);
            noteTopicToLayOut(mindMap(), child);
        } else {
            layOutAllTopics(mindMap());
        }
    }
    childrenRenumbered(m_children.size() - 1, m_children.size() - 1);
}

void MindMapNode::removeChildNode(MindMapNode *child)
{
    const qsizetype index = child ? m_children.lastIndexOf(child) : NotFound;
    if (index == NotFound)
        return;
    child->m_parent = nullptr;
    ++s_parentGeneration;
    TopicTreeChanges::childrenChanged(this);
    child->savedFormChanged();
    m_children.removeAt(index);
    geometryChanged();
    if (!m_isLoading && mindMap())
        noteTopicToLayOut(mindMap(), this);
    if (m_children.isEmpty()) {
        if (m_collapsed || m_outlineCollapsed)
            savedFormChanged();
        m_collapsed = false;
        m_outlineCollapsed = false;
    }
    childrenRenumbered(index, m_children.size() - 1);
}

void MindMapNode::moveChildFromIndex(qsizetype from, qsizetype to)
{
    if (from == to || to < 0 || to >= m_children.size() || from < 0 || from >= m_children.size())
        return;
    m_children.move(from, to);
    TopicTreeChanges::childrenChanged(this);
    geometryChanged();
    if (!m_isLoading && mindMap())
        noteTopicToLayOut(mindMap(), this);
    childrenRenumbered(std::min(from, to), std::max(from, to));
}

void MindMapNode::sortChildren()
{
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<std::pair<QString, MindMapNode *>> keyed;
    keyed.reserve(m_children.size());
    for (MindMapNode *child : std::as_const(m_children)) {
        // The displayed text of a topic whose text changed is built by validation.
        if (child->m_updateState & NodeUpdateText)
            child->validateNodeState();
        keyed.append({child->displayText().string(), child});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&collator](const auto &a, const auto &b) {
        return collator.compare(a.first, b.first) < 0;
    });
    for (qsizetype i = 0; i < keyed.size(); ++i)
        m_children[i] = keyed.at(i).second;
    TopicTreeChanges::childrenChanged(this);
    geometryChanged();
    if (!m_isLoading && mindMap())
        noteTopicToLayOut(mindMap(), this);
    childrenRenumbered(0, m_children.size() - 1);
}

MindMapNode *MindMapNode::getRootNode()
{
    MindMapNode *node = this;
    while (node->m_parent)
        node = node->m_parent;
    return node;
}

quint64 MindMapNode::s_parentGeneration = 1;

namespace {

// The last topics marked: slot `count % RecentMarks` holds the one marked as the count left
// `count`, noted (`seq` = count + 1) once its pointer is in.
struct RecentMark
{
    std::atomic<quint64> seq {0};
    std::atomic<const MindMapNode *> node {nullptr};
};
constexpr quint64 RecentMarks = 16;
RecentMark s_recentMarks[RecentMarks];

} // namespace

void MindMapNode::noteMarked(const MindMapNode *node)
{
    const quint64 mark = s_savedFormMarks.fetch_add(1, std::memory_order_acq_rel);
    RecentMark &slot = s_recentMarks[mark % RecentMarks];
    slot.node.store(node, std::memory_order_relaxed);
    slot.seq.store(mark + 1, std::memory_order_release);
}

bool MindMapNode::markedBetween(quint64 from, quint64 to, std::vector<const MindMapNode *> &marked)
{
    if (to < from || to - from > RecentMarks)
        return false;
    for (quint64 mark = from; mark < to; ++mark) {
        const RecentMark &slot = s_recentMarks[mark % RecentMarks];
        if (slot.seq.load(std::memory_order_acquire) != mark + 1)
            return false;
        marked.push_back(slot.node.load(std::memory_order_relaxed));
    }
    // A mark counted meanwhile may be reusing a slot just read.
    std::atomic_thread_fence(std::memory_order_acquire);
    return s_savedFormMarks.load(std::memory_order_relaxed) - from <= RecentMarks;
}

qsizetype MindMapNode::nodeLevel() const
{
    if (m_cachedLevelGeneration == s_parentGeneration)
        return m_cachedLevel;
    // Walks from the top down, as restyling and loading do, find the parent's level known.
    if (!m_parent || m_parent->m_cachedLevelGeneration == s_parentGeneration) {
        m_cachedLevel = m_parent ? m_parent->m_cachedLevel + 1 : 0;
        m_cachedLevelGeneration = s_parentGeneration;
        return m_cachedLevel;
    }
    // Up to the nearest topic whose level is known, then the levels are filled in on the way
    // back down: a walk over a whole deep branch costs its length once, not its length squared.
    QList<const MindMapNode *> unknown;
    qsizetype level = -1;
    for (const MindMapNode *node = this; node; node = node->m_parent) {
        if (node->m_cachedLevelGeneration == s_parentGeneration) {
            level = node->m_cachedLevel;
            break;
        }
        unknown.append(node);
    }
    for (qsizetype index = unknown.size() - 1; index >= 0; --index) {
        ++level;
        unknown.at(index)->m_cachedLevel = qint32(level);
        unknown.at(index)->m_cachedLevelGeneration = s_parentGeneration;
    }
    return m_cachedLevel;
}

namespace {

qsizetype indexAmongThemes(const MindMap *map, const MindMapNode *node)
{
    if (!map)
        return NotFound;
    const auto &themes = map->centralThemes();
    for (qsizetype i = 0; i < themes.size(); ++i) {
        if (themes.at(i).get() == node)
            return i;
    }
    return NotFound;
}

} // namespace

qsizetype MindMapNode::indexInParent() const
{
    if (!mindMap())
        return 0;
    const qsizetype index
        = m_parent ? m_parent->indexOfChild(this) : indexAmongThemes(mindMap(), this);
    return index == NotFound ? 0 : index;
}

bool MindMapNode::isFirstChild() const
{
    return m_parent && m_parent->indexOfChild(this) == 0;
}

bool MindMapNode::isLastChild() const
{
    return m_parent && m_parent->indexOfChild(this) == m_parent->m_children.size() - 1;
}

MindMapNode *MindMapNode::previousSibling() const
{
    if (m_parent) {
        const qsizetype index = m_parent->indexOfChild(this);
        return index > 0 ? m_parent->m_children.at(index - 1) : nullptr;
    }
    const qsizetype index = indexAmongThemes(mindMap(), this);
    return index > 0 ? mindMap()->centralThemes().at(index - 1).get() : nullptr;
}

MindMapNode *MindMapNode::nextSibling() const
{
    if (m_parent) {
        const qsizetype index = m_parent->indexOfChild(this);
        return index != NotFound && index + 1 < m_parent->m_children.size()
            ? m_parent->m_children.at(index + 1)
            : nullptr;
    }
    const qsizetype index = indexAmongThemes(mindMap(), this);
    if (index == NotFound || index + 1 >= mindMap()->centralThemes().size())
        return nullptr;
    return mindMap()->centralThemes().at(index + 1).get();
}

MindMapNode *MindMapNode::nextNode() const
{
    if (!m_children.isEmpty())
        return m_children.constFirst();
    for (const MindMapNode *node = this; node; node = node->m_parent) {
        if (MindMapNode *sibling = node->nextSibling())
            return sibling;
    }
    return nullptr;
}

bool MindMapNode::isValidParentNode(const MindMapNode *candidate) const
{
    for (const MindMapNode *up = candidate; up; up = up->m_parent) {
        if (up == this)
            return false;
    }
    return true;
}

void MindMapNode::collectNodeAndChildrenInArray(QList<MindMapNode *> &nodes)
{
    // An explicit stack: branches may be far deeper than the call stack.
    QList<MindMapNode *> pending {this};
    while (!pending.isEmpty()) {
        MindMapNode *node = pending.takeLast();
        nodes.append(node);
        for (qsizetype i = node->m_children.size() - 1; i >= 0; --i)
            pending.append(node->m_children.at(i));
    }
}

void MindMapNode::childrenRenumbered(qsizetype first, qsizetype last)
{
    if (!mindMap() || m_isLoading)
        return;
    // Only the children in the range changed position, and their branches hold numbers only
    // while numbers are shown (hidden ones are all empty): one edit of a wide topic costs what it
    // moves, not the whole branch.
    includeNodeUpdateState(NodeUpdateAutoNumber);
    if (mindMap()->autoNumberStyle() != 0) {
        for (qsizetype i = std::max<qsizetype>(first, 0); i <= last && i < m_children.size(); ++i)
            m_children.at(i)->invalidateAutoNumberPath();
    }
    mindMap()->hierarchyChanged();
}

void MindMapNode::setLayout(LayoutMode mode, LayoutDirection direction, LayoutFlow flow)
{
    if (mode == m_layoutMode && direction == m_layoutDirection && flow == m_layoutFlow)
        return;
    m_layoutMode = mode;
    geometryChanged();
    savedFormChanged();
    m_layoutDirection = direction;
    m_layoutFlow = flow;
    if (!m_isLoading) {
        includeNodeUpdateState(NodeUpdateSize);
        if (MindMap *map = mindMap())
            map->layoutModesMayBeRedundant(this);
    }
    invalidateRelationRouting();
}

void MindMapNode::setLayout(const NodeLayoutParams &params)
{
    setLayout(params.mode(), params.direction(), params.flow());
}

void MindMapNode::setDefaultLayoutMode(LayoutMode mode)
{
    setLayout(mode, defaultLayoutDirection2(mode), defaultLayoutFlow(mode));
}

MindMapNode *MindMapNode::autoLayoutParent() const
{
    for (MindMapNode *up = m_parent; up; up = up->m_parent) {
        if (up->m_layoutMode != 0)
            return up->m_layoutMode == 1 ? nullptr : up;
    }
    return nullptr;
}

LayoutMode MindMapNode::effectiveLayoutMode() const
{
    for (const MindMapNode *up = m_parent; up; up = up->m_parent) {
        if (up->m_layoutMode != 0)
            return up->m_layoutMode;
    }
    return cDefaultRootLayoutMode;
}

void MindMapNode::geometryChangedWithChildLines() const
{
    geometryChanged();
    // A child's line is shown only while this topic is shown and unfolded.
    for (const MindMapNode *child : m_children)
        child->geometryChanged();
}

bool MindMapNode::storeVisible(bool visible)
{
    if (visible == m_visible)
        return false;
    m_visible = visible;
    geometryChangedWithChildLines();
    includeNodeUpdateState(NodeUpdateSize);
    invalidateRelationRouting();
    return true;
}

void MindMapNode::setVisible(bool visible)
{
    storeVisible(visible);
    updateChildrenVisibility();
}

void MindMapNode::updateChildrenVisibility()
{
    // Each topic's visibility follows from its parent's alone, so a flat walk of the branch
    // gives the same result as visiting it recursively.
    QList<MindMapNode *> pending {this};
    while (!pending.isEmpty()) {
        MindMapNode *node = pending.takeLast();
        const bool open = node->m_visible && !node->m_collapsed;
        for (MindMapNode *child : std::as_const(node->m_children)) {
            child->storeVisible(open && !child->m_isHidden);
            pending.append(child);
        }
    }
}

// Which lines a drag's re-route takes in follows from these; it cannot tell what they reach.
void MindMapNode::invalidateRelationRouting()
{
    if (!m_isLoading && mindMap()) {
        mindMap()->invalidateRelationRouting();
        layOutAllTopics(mindMap());
    }
}

void MindMapNode::setCollapsed(bool collapsed)
{
    if (collapsed && m_children.isEmpty() && !m_isLoading)
        collapsed = false;
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    savedFormChanged();
    geometryChangedWithChildLines();
    if (m_isLoading)
        return;
    invalidateRelationRouting();
    updateChildrenVisibility();
    if (mindMap())
        mindMap()->updateElementTools(this);
    includeNodeUpdateState(NodeUpdateSize);
}

void MindMapNode::setIsHidden(bool hidden)
{
    if (hidden == m_isHidden)
        return;
    m_isHidden = hidden;
    savedFormChanged();
    geometryChanged();
    if (m_isLoading)
        return;
    if (m_parent)
        setVisible(m_parent->m_visible && !m_parent->m_collapsed && !m_isHidden);
    else
        setVisible(!m_isHidden);
}

void MindMapNode::setBranchCollapsed(bool collapsed)
{
    // Same outcome as setCollapsed() on every topic of the branch, but with one visibility walk:
    // a walk per topic would be quadratic in the depth of the branch.
    QList<MindMapNode *> branch;
    collectNodeAndChildrenInArray(branch);
    QList<MindMapNode *> changed;
    for (MindMapNode *node : std::as_const(branch)) {
        const bool value = collapsed && (!node->m_children.isEmpty() || node->m_isLoading);
        if (value == node->m_collapsed)
            continue;
        node->m_collapsed = value;
        node->savedFormChanged();
        node->geometryChangedWithChildLines();
        if (!node->m_isLoading)
            changed.append(node);
    }
    if (changed.isEmpty())
        return;
    invalidateRelationRouting();
    updateChildrenVisibility();
    for (MindMapNode *node : std::as_const(changed)) {
        if (node->mindMap())
            node->mindMap()->updateElementTools(node);
        node->includeNodeUpdateState(NodeUpdateSize);
    }
}

void MindMapNode::fullExpand()
{
    setBranchCollapsed(false);
}

void MindMapNode::fullCollapse()
{
    setBranchCollapsed(true);
}

void MindMapNode::includePendingBits(quint64 bits)
{
    m_updateState |= bits;
    if (MindMap *map = mindMap())
        map->topicStatesPending(this);
}

void MindMapNode::includeNodeUpdateState(quint64 bits)
{
    if (m_isLoading || (m_updateState & bits) == bits)
        return;
    const bool wasIdle = m_updateState == 0;
    m_updateState |= bits;
    // One report per round of changes: the map repaints once however many follow.
    if (wasIdle && !m_validatingState && mindMap())
        mindMap()->elementInvalidated(this);
}

void MindMapNode::nodeIconChanged(NodeIcon *)
{
    savedFormChanged();
    if (mindMap())
        mindMap()->iconsChanged();
    includeNodeUpdateState(NodeUpdateSize);
    if (!m_isLoading && mindMap())
        mindMap()->invalidateSearchMatches();
}

void MindMapNode::taskChanged(quint64 bits)
{
    savedFormChanged();
    if (m_isLoading)
        return;
    if (mindMap()) {
        noteRollUpChange(mindMap(), this);
        mindMap()->invalidateSearchMatches();
    }
    includeNodeUpdateState(bits);
}

void MindMapNode::mapNodeStyleChanged()
{
    // Colours resolved through the map's topic style are written with topics that customise one.
    savedFormChanged();
    includeNodeUpdateState(NodeUpdateFont | NodeUpdateText | NodeUpdateSize);
}

void MindMapNode::styleChanged(ElementStyle *)
{
    savedFormChanged();
    if (m_isLoading)
        return;
    includeNodeUpdateState(NodeUpdateFont | NodeUpdateSize);
    // A level handed down by a sheet walk: the walk reaches the branch itself.
    if (!m_applyingStyleLevel)
        reevaluateSubtreeStyle();
}

void MindMapNode::setStyleLevel(qint64 level)
{
    const bool applying = m_applyingStyleLevel;
    m_applyingStyleLevel = true;
    m_style->setLevel(level);
    m_applyingStyleLevel = applying;
}

void MindMapNode::reevaluateSubtreeStyle()
{
    if (m_isLoading)
        return;
    // Held: restyling must not lose the sheet halfway.
    const std::shared_ptr<StyleSheet> sheet = mindMap() ? mindMap()->styleSheet() : nullptr;
    const std::shared_ptr<KDColorScheme> scheme = sheet ? sheet->colorScheme() : nullptr;
    if (scheme)
        scheme->beginBranchWalk();
    // Pre-order without recursion, so that very deep branches cannot exhaust the stack.
    QList<MindMapNode *> pending {this};
    while (!pending.isEmpty()) {
        MindMapNode *node = pending.takeLast();
        if (node->m_isLoading)
            continue;
        if (sheet)
            sheet->applyDefaultNodeStyle(node);
        for (qsizetype i = node->m_children.size() - 1; i >= 0; --i)
            pending.append(node->m_children.at(i));
    }
    if (scheme)
        scheme->endBranchWalk();
}

void MindMapNode::setStyleSheetFont(const std::optional<QFont> &font)
{
    if (font == styleSheetFont())
        return;
    m_hasStyleSheetFont = font.has_value();
    m_styleSheetFont = font ? *font : noFont();
    if (font)
        includeNodeUpdateState(NodeUpdateFont);
}

void MindMapNode::containedElementChanged(ContainedElement *)
{
    savedFormChanged();
    includeNodeUpdateState(NodeUpdateSize);
}

void MindMapNode::invalidateAutoNumberPath()
{
    if (m_isLoading)
        return;
    QList<MindMapNode *> branch;
    collectNodeAndChildrenInArray(branch);
    for (MindMapNode *node : std::as_const(branch))
        node->includeNodeUpdateState(NodeUpdateAutoNumber);
}

void MindMapNode::setEditingState(qint32 state)
{
    if (state == m_editingState)
        return;
    Q_ASSERT(state >= 0 && state <= 3);
    m_editingState = qint8(state);
    includeNodeUpdateState(NodeUpdateText);
}

QString MindMapNode::textAsPlainText() const
{
    switch (m_textFormat) {
    case 0:
        return MarkdownSpanParser::markdownFilteredString(m_text);
    case 2:
        return RichTextSpanParser::markupFilteredString(m_text);
    default:
        return m_text;
    }
}

void MindMapNode::setColorSchemeFillColor(const QColor &color)
{
    if (color == colorSchemeFillColor())
        return;
    m_schemeColors.setColor(SchemeColors::Fill,
                            isNormalizedClearColor(color) ? color : rgbColor(color));
    savedFormChanged();
    includeNodeUpdateState(NodeUpdateColors);
}

void MindMapNode::setColorSchemeStrokeColor(const QColor &color)
{
    const QColor stroke = rgbColor(color);
    if (stroke == colorSchemeStrokeColor())
        return;
    m_schemeColors.setColor(SchemeColors::Stroke, stroke);
    savedFormChanged();
    includeNodeUpdateState(NodeUpdateColors);
}

void MindMapNode::setColorSchemeTextColor(const QColor &color)
{
    const QColor text = rgbColor(color);
    if (text == colorSchemeTextColor())
        return;
    m_schemeColors.setColor(SchemeColors::Text, text);
    // The text colour is part of the display text.
    includeNodeUpdateState(NodeUpdateText);
}
