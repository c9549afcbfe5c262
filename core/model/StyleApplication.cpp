#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/styles/KDColorScheme.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/PalletizedColorScheme.h"
#include "core/styles/RelationStyle.h"
#include "core/styles/SimpleColorScheme.h"
#include "core/styles/StyleSheet.h"

#include <algorithm>
#include <vector>

// Style sheets and colour schemes are declared with the styles, which know no topics; the steps
// that apply them to topics live here, with the topics.

void StyleSheet::applyDefaultNodeStyle(MindMapNode *node)
{
    if (!node)
        return;
    if (m_colorScheme)
        m_colorScheme->applyDefaultNodeColors(node);
    const qint64 level = node->nodeLevel();
    if (node->style())
        node->setStyleLevel(level);
    if (node->parent()) {
        if (RelationStyle *relationStyle = node->parentRelation()->style())
            relationStyle->assignNodeLevel(level);
    }
    node->setStyleSheetFont(level == 0 ? centralThemeFont()
                                       : (level == 1 ? mainBranchFont() : subBranchFont()));
}

void StyleSheet::applyStyleToDiagram(MindMap *mindMap)
{
    if (!mindMap)
        return;
    mindMap->beginUpdate();
    if (const auto &defaultStyle = mindMap->defaultStyle())
        defaultStyle->assign(this);
    if (m_colorScheme)
        m_colorScheme->beforeApplyingToDiagram();
    // A copy: restyling reports back to the map, which must not disturb the walk.
    const QList<std::shared_ptr<MindMapNode>> themes = mindMap->centralThemes();
    for (const auto &theme : themes)
        applyStyleToSubTree(theme.get());
    mindMap->endUpdate();
}

void StyleSheet::applyStyleToTopic(MindMapNode *node)
{
    if (!node)
        return;
    const std::shared_ptr<KDColorScheme> scheme = m_colorScheme;
    if (scheme)
        scheme->beginBranchWalk();
    applyDefaultNodeStyle(node);
    if (scheme)
        scheme->endBranchWalk();
}

void StyleSheet::applyStyleToSubTree(MindMapNode *node)
{
    if (!node)
        return;
    // Held: the walk must not lose the scheme halfway.
    const std::shared_ptr<KDColorScheme> scheme = m_colorScheme;
    if (scheme)
        scheme->beginBranchWalk();
    // Parents before children, without recursion: branches may be very deep.
    QList<MindMapNode *> pending {node};
    while (!pending.isEmpty()) {
        MindMapNode *next = pending.takeLast();
        applyDefaultNodeStyle(next);
        const QList<MindMapNode *> &children = next->children();
        for (qsizetype i = children.size() - 1; i >= 0; --i)
            pending.append(children.at(i));
    }
    if (scheme)
        scheme->endBranchWalk();
}

void KDColorScheme::applyDefaultNodeColors(MindMapNode *node)
{
    if (auto *palette = dynamic_cast<PalletizedColorScheme *>(this))
        palette->applyDefaultNodeColors(node);
    else if (auto *simple = dynamic_cast<SimpleColorScheme *>(this))
        simple->applyDefaultNodeColors(node);
}

void SimpleColorScheme::applyDefaultNodeColors(MindMapNode *node)
{
    if (!node)
        return;
    node->setColorSchemeFillColor(m_fillColor);
    node->setColorSchemeStrokeColor(m_strokeColor);
    node->setColorSchemeTextColor(fontColor());
}

qint64 PalletizedColorScheme::getFirstUnusedPaletteColor(const MindMapNode *parent)
{
    const qint64 count = paletteCount();
    if (count < 2 || !parent)
        return getNextPaletteColor();
    // Entry 0 belongs to the central theme. Every first-level topic of a walk asks again: the
    // entries in use are counted once per walk, else each question would read every sibling.
    if (m_branchWalkDepth > 0) {
        if (m_usageParent != parent || qint64(m_entryUsage.size()) != count) {
            m_usageParent = parent;
            m_entryUsage.assign(size_t(count), 0);
            for (const MindMapNode *child : parent->children()) {
                ++m_siblingPaletteReads;
                const qint64 info = child->paletteInfo();
                if (info >= 1 && info <= count)
                    ++m_entryUsage[size_t(info - 1)];
            }
        }
        for (qint64 entry = 1; entry < count; ++entry) {
            if (m_entryUsage[size_t(entry)] == 0)
                return entry;
        }
        return getNextPaletteColor();
    }
    std::vector<bool> used(size_t(count), false);
    qint64 unseen = count - 1;
    for (const MindMapNode *child : parent->children()) {
        ++m_siblingPaletteReads;
        const qint64 info = child->paletteInfo();
        if (info >= 2 && info <= count && !used[size_t(info - 1)]) {
            used[size_t(info - 1)] = true;
            if (--unseen == 0)
                break;
        }
    }
    for (qint64 entry = 1; entry < count; ++entry) {
        if (!used[size_t(entry)])
            return entry;
    }
    return getNextPaletteColor();
}

void PalletizedColorScheme::applyDefaultNodeColors(MindMapNode *node)
{
    if (!node)
        return;
    node->setColorSchemeTextColor(fontColor());
    const qint64 count = paletteCount();
    if (count == 0)
        return;
    const auto applyEntry = [&](qint64 entry) {
        node->setColorSchemeFillColor(fillColorAtIndex(entry));
        node->setColorSchemeStrokeColor(strokeColorAtIndex(entry));
    };
    const qint64 level = node->nodeLevel();
    if (isLevelBased()) {
        applyEntry(std::min(level, count - 1));
        return;
    }

    // A negative value is damaged input: it counts as "scheme chooses" and is replaced.
    qint64 info = std::max<qint64>(node->paletteInfo(), 0);
    if (level == 0) {
        const qint64 k = std::min<qint64>(info == 0 ? 1 : info, count);
        applyEntry(k - 1);
        if (info == 0)
            info = k;
    } else if (level == 1 && info == 0) {
        // Written back, so the branch keeps its entry when the sheet is applied again.
        info = std::min(getFirstUnusedPaletteColor(node->parent()) + 1, count);
        applyEntry(info - 1);
        if (m_usageParent && m_usageParent == node->parent())
            ++m_entryUsage[size_t(info - 1)];
    } else if (info != 0) {
        applyEntry(std::min(info, count) - 1);
    } else if (const MindMapNode *parent = node->parent()) {
        node->setColorSchemeFillColor(parent->colorSchemeFillColor());
        node->setColorSchemeStrokeColor(parent->colorSchemeStrokeColor());
        node->setColorSchemeTextColor(parent->colorSchemeTextColor());
    }
    node->setPaletteInfo(info);
}
