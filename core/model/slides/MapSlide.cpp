/*
 * Records which topics of a map are focused, collapsed or hidden, and applies the folding part
 * again later. Capture and restore both walk down from the central themes and go no further below
 * a hidden or collapsed topic. Since topics are held as GUIDs, they are looked up in the map when
 * needed, and those no longer found are skipped, or dropped for good by validate().
 */
#include "core/model/slides/MapSlide.h"

#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/slides/MapSlideAutoFocusser.h"

#include <QSet>

namespace {

// Branches may be arbitrarily deep, so the walks below keep their own stack. Children are pushed
// in reverse so that topics are visited in pre-order, as a recursive walk would.
void pushChildren(QList<MindMapNode *> &stack, const MindMapNode *node)
{
    const QList<MindMapNode *> &children = node->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        stack.append(*it);
}

bool containsGuidOf(const QSet<QString> &guids, MindMapNode *node)
{
    // Never creates an identity: a topic without one cannot be listed.
    return node->hasGuid() && guids.contains(node->guid());
}

// Keeps the order and any duplicates of the GUIDs that remain.
QStringList existingGuids(const MindMap *map, const QStringList &guids)
{
    QStringList result;
    for (const QString &guid : guids) {
        if (map->nodeWithGuid(guid))
            result.append(guid);
    }
    return result;
}

} // namespace

MapSlide::MapSlide(MindMap *mindMap)
    : m_mindMap(mindMap)
{ }

void MapSlide::captureState(const QList<MindMapNode *> &nodes)
{
    // captureNodeState() only appends, so an earlier capture has to be cleared here.
    m_guids.clear();
    m_collapsed.clear();
    m_hidden.clear();
    if (m_mindMap) {
        // Copied: taking an identity must not disturb the walk.
        const QList<std::shared_ptr<MindMapNode>> themes = m_mindMap->centralThemes();
        for (const auto &theme : themes)
            captureNodeState(theme.get());
    }
    // The focused topics are recorded even without a map; null entries are skipped.
    for (MindMapNode *node : nodes) {
        if (node)
            m_guids.append(node->guid());
    }
}

void MapSlide::captureNodeState(MindMapNode *node)
{
    QList<MindMapNode *> stack;
    if (node)
        stack.append(node);
    while (!stack.isEmpty()) {
        MindMapNode *current = stack.takeLast();
        // Hidden is tested before collapsed, so a topic that is both is listed as hidden only, and
        // nothing below it is recorded.
        if (current->isHidden()) {
            m_hidden.append(current->guid());
            continue;
        }
        if (current->collapsed()) {
            m_collapsed.append(current->guid());
            continue;
        }
        pushChildren(stack, current);
    }
}

void MapSlide::restoreState()
{
    if (!m_mindMap)
        return;
    // The batch spans all themes, so every return between here and endUpdate() would leave it
    // open.
    m_mindMap->beginUpdate();
    const QList<std::shared_ptr<MindMapNode>> themes = m_mindMap->centralThemes();
    for (const auto &theme : themes)
        restoreNodeState(theme.get());
    m_mindMap->endUpdate();
}

void MapSlide::restoreNodeState(MindMapNode *node)
{
    // Sets keep each lookup cheap, as every visited topic is checked against the lists.
    const QSet<QString> hidden(m_hidden.cbegin(), m_hidden.cend());
    const QSet<QString> collapsed(m_collapsed.cbegin(), m_collapsed.cend());
    QList<MindMapNode *> stack;
    if (node)
        stack.append(node);
    while (!stack.isEmpty()) {
        MindMapNode *current = stack.takeLast();
        // Set in both directions: a visited topic that is not listed is shown again, and below
        // likewise expanded. Flags beneath a hidden or collapsed topic stay as they are, matching
        // what the capture left out.
        current->setIsHidden(containsGuidOf(hidden, current));
        if (current->isHidden())
            continue;
        current->setCollapsed(containsGuidOf(collapsed, current));
        if (current->collapsed())
            continue;
        pushChildren(stack, current);
    }
}

QList<MindMapNode *> MapSlide::getNodes() const
{
    QList<MindMapNode *> nodes;
    if (!m_mindMap)
        return nodes;
    for (const QString &guid : m_guids) {
        if (MindMapNode *node = m_mindMap->nodeWithGuid(guid))
            nodes.append(node);
    }
    return nodes;
}

void MapSlide::validate()
{
    // Without a map there is nothing to check against.
    if (!m_mindMap)
        return;
    m_guids = existingGuids(m_mindMap, m_guids);
    m_collapsed = existingGuids(m_mindMap, m_collapsed);
    m_hidden = existingGuids(m_mindMap, m_hidden);
}

// Takes the lists unchecked; unknown GUIDs do no harm in getNodes() and stay until validate() is
// called.
void MapSlide::setStateGuids(const QStringList &guids, const QStringList &collapsed,
                             const QStringList &hidden)
{
    m_guids = guids;
    m_collapsed = collapsed;
    m_hidden = hidden;
}

bool MapSlide::updateAutoFocus()
{
    // Without a map this list is empty too, so the early return also keeps a null map from the
    // focusser.
    const QList<MindMapNode *> nodes = getNodes();
    if (nodes.isEmpty())
        return false;
    MapSlideAutoFocusser::updateMindMap(m_mindMap, nodes);
    return true;
}
