/*
 * Gives readers and writers their access to one map and holds the closing steps shared by outline
 * imports. The small methods forward to the map, which does the actual loading work. An importer
 * first creates its topics and then calls completeOutlineImport once, which settles, styles, wraps
 * and lays out the whole map in that order.
 */
#include "core/formats/MindMapFilerBase.h"

#include "core/geometry/NodeLayoutParams.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/interfaces/MindMapLayoutEngine.h"
#include "core/styles/StyleSheet.h"
#include "platform/foundation/UserDefaults.h"

MindMapFilerBase::MindMapFilerBase(MindMap *mindMap)
    : m_mindMap(mindMap)
{ }

MindMapFilerBase::~MindMapFilerBase() = default;

MindMapNode *MindMapFilerBase::addNodeLoadingAtLocation(const QPointF &location)
{
    return m_mindMap->addNodeLoadingAtLocation(location);
}

CrossLink *MindMapFilerBase::addCrossLinkFromSource(MindMapNode *source, MindMapNode *target)
{
    return m_mindMap->internalAddCrossLinkFromSource(source, target);
}

void MindMapFilerBase::nodesLoadedFromIndex(qsizetype index)
{
    m_mindMap->nodesLoadedFromIndex(index);
}

QList<MindMapNode *> MindMapFilerBase::paintSelectionRoots(MindMap *mindMap, bool selectionOnly)
{
    if (selectionOnly)
        return mindMap->getSelectedRootNodes();
    // The list holds plain pointers while the map keeps ownership, so it is usable only as long as
    // the themes stay in the map.
    QList<MindMapNode *> roots;
    roots.reserve(mindMap->centralThemes().size());
    for (const auto &theme : mindMap->centralThemes())
        roots.append(theme.get());
    return roots;
}

void MindMapFilerBase::completeOutlineImport(bool applyStyleSheet)
{
    MindMap *map = m_mindMap;
    map->rethinkCentralThemes();
    // Index 0 covers the map from its first topic, not just the latest additions.
    nodesLoadedFromIndex(0);
    if (applyStyleSheet) {
        if (const std::shared_ptr<StyleSheet> sheet = map->styleSheet())
            sheet->applyStyleToDiagram(map);
    }
    // The strict-horizontal layout below needs the topics' sizes, not a layout of its own first.
    map->validateElementStatesWithoutLayout();
    if (UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("applyDefaultWordWrap"))) {
        const QList<std::shared_ptr<MindMapNode>> nodes = map->nodes();
        for (const auto &node : nodes)
            node->applyDefaultWrap();
    }
    // Wrapping can change the size of a topic, so the states are brought up to date again before
    // the layout that reads them.
    map->validateElementStatesWithoutLayout();
    layoutMindMapStrictHorizontal(map);
    // A map being loaded is validated and laid out in full once loading completes; doing it here
    // as well would lay out every topic twice.
    const bool loading = map->loadingState() != 0;
    if (!loading)
        map->validateElementStates();
    // Import parameters that are not an automatic layout are replaced, so the themes never receive
    // them.
    NodeLayoutParams params = NodeLayoutParams::getImportMindMapLayoutParams();
    if (!params.isAutoLayout())
        params = NodeLayoutParams(0);
    const QList<std::shared_ptr<MindMapNode>> themes = map->centralThemes();
    for (const auto &theme : themes)
        theme->setLayout(params);
    // The themes were given their layout after the previous validation, so a map that is not
    // loading needs another one for it to take effect.
    if (!loading)
        map->validateElementStates();
}

void layoutMindMapStrictHorizontal(MindMap *mindMap)
{
    MindMapLayoutEngine::layoutEngine().layoutMindMapStrictHorizontal(mindMap);
}
