// The load cycle of MindMap: emptying the map, filling it through the reader or importer that the
// formats give (MindMapFiling), completing the structure and telling the listeners once; writing
// by format code is handed to the formats.

#include "core/geometry/NodeLayoutParams.h"
#include "core/model/DocumentInformation.h"
#include "core/model/MindMap.h"
#include "core/model/MindMapEditorScrollState.h"
#include "core/model/MindMapExportOptions.h"
#include "core/model/RollUpNotes.h"
#include "core/model/TopicRelease.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/NodeGroup.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/interfaces/MindMapFiling.h"
#include "core/model/interfaces/MindMapLayoutEngine.h"
#include "core/model/interfaces/MindMapNodeEditor.h"
#include "core/model/interfaces/MindMapSnapshots.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/StyleSheet.h"
#include "core/support/StringUtils.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UndoManager.h"

#include <utility>

namespace {

constexpr quint64 AllChanges = 0xFFFFFFFF;
// What the node editor is told a load was.
constexpr qint32 LoadKindDocument = 2;
constexpr qint32 LoadKindUndoState = 3;

} // namespace

// A full load and the reload of changed topics after an undo open and close the same cycle, so a
// step added to one reaches the other.
void MindMap::beginLoadCycle(quint64 state)
{
    // A reload relinks topics directly: what is kept of the order of topics is taken again.
    MindMapNode::treeChanged();
    beginUpdate();
    m_editorScrollState.reset();
    if (m_undoManager)
        m_undoManager->disableUndoRegistration();
    m_loadingState = state;
}

void MindMap::dropTransientState()
{
    cancelEditorModes();
    // Dropping the selection leaves the flags, which a full clear releases with the topics; the
    // reload of changed topics keeps the others, and one still flagged would be taken for a
    // member and put back into the selection when it is deleted.
    clearSelectionFlags();
    dropSelection();
    setDropTarget(nullptr);
    dropRearrangeMarkers(nullptr);
    m_searchMatches.clear();
    recordChanges(cHierarchyChanged | cSearchMatchesChanged);
    m_documentInformation->reset();
}

void MindMap::beginLoading(quint64 state)
{
    beginLoadCycle(state);
    internalClearDiagram();
}

void MindMap::unhookCrossLinks()
{
    for (const auto &crossLink : std::as_const(m_crossLinks)) {
        crossLink->setSourceNode(nullptr);
        crossLink->setTargetNode(nullptr);
    }
    m_crossLinks.clear();
    m_nodeGroups.clear();
}

void MindMap::internalClearDiagram()
{
    dropTransientState();
    m_mainCentralTheme = nullptr;
    unhookCrossLinks();
    m_centralThemes.clear();
    m_progressDirty = true;
    rollUpAllTopics(this);
    // What snapshots kept of the topics serves no other topics, and what was written ahead of the
    // first snapshot holds the topics.
    MindMapSnapshots::snapshots().forgetState(this);
    // Every tree link is cut first, so that releasing a deep or wide tree walks nothing; a topic
    // that someone still holds no longer reports to the map.
    if (!leaveTopicsToProcessEnd(m_nodes)) {
        for (const auto &node : std::as_const(m_nodes))
            node->detachForTeardown();
        releaseTopics(m_nodes);
    }
    elementStatesPending();
    m_style->reset();
    requestLayout();
}

void MindMap::resetIdsForExistingNodes()
{
    for (const auto &node : std::as_const(m_nodes)) {
        node->setId(-100);
        node->setParentId(-100);
    }
}

void MindMap::nodesLoadedFromIndex(qsizetype index)
{
    const QList<std::shared_ptr<MindMapNode>> themes = m_centralThemes;
    for (const auto &theme : themes)
        theme->updateChildrenVisibility();
    const QList<std::shared_ptr<MindMapNode>> nodes = m_nodes;
    for (qsizetype i = std::max<qsizetype>(index, 0); i < nodes.size(); ++i)
        nodes.at(i)->loaded();
    // Topics read into a map that has others (a paste) told no one of their tasks while they
    // were read: their roll-ups are worked out with the next validation, wherever they stand.
    if (index > 0) {
        for (qsizetype i = index; i < nodes.size(); ++i)
            noteRollUpChange(this, nodes.at(i).get());
        m_progressDirty = true;
    }
    // Each loaded topic listed itself; a whole map is walked at once.
    if (index <= 0)
        elementStatesPending();
}

void MindMap::loadingCompleted()
{
    completeLoading(nullptr);
}

// Each step in the order a load completes; a reload does for the topics it read and their
// neighbours what a full load does for the whole map.
void MindMap::completeLoading(PartialLoad *reload)
{
    // The central themes, and the cross-links that lost an end; a reload settled both where it
    // placed its topics and read its relations.
    if (!reload) {
        rethinkCentralThemes();
        checkCrossLinksIntegrity();
    }
    // Styles, inherited colours and visibility.
    if (reload) {
        reload->completeFreshTopics();
    } else if (const std::shared_ptr<StyleSheet> sheet = m_styleSheet) {
        sheet->applyStyleToDiagram(this);
    }
    if (!selectedElement())
        setSelectedElement(mainCentralTheme());
    if (!reload) {
        const QList<std::shared_ptr<MindMapNode>> themes = m_centralThemes;
        for (const auto &theme : themes)
            theme->updateChildrenVisibility();
    }
    // Numbers: a loaded topic works its own out; a kept one whose place changed is told.
    if (reload)
        reload->renumberTopics();
    if (reload)
        reload->layOutWhatChanged();
    else
        requestLayout();
    endLoadCycle(reload && reload->compressLayoutModes());
}

void MindMap::endLoadCycle(bool modesCompressed)
{
    MindMapNode::treeChanged();
    // A reload listed the topics it read and those it changed; a load walks the whole map.
    if (m_loadingState == ReloadingUndoState)
        m_elementStatesPending = true;
    else
        elementStatesPending();
    m_progressDirty = true;
    if (!modesCompressed)
        MindMapLayoutEngine::layoutEngine().compressLayoutModes(this);
    m_layoutModeRoots.clear();
    m_compressAllLayoutModes = false;
    validateElementStates();
    m_measureTextsAhead = false;
    const qint32 loadKind
        = m_loadingState == ReloadingUndoState ? LoadKindUndoState : LoadKindDocument;
    m_loadingState = NotLoading;
    recordChanges(AllChanges);
    if (m_undoManager)
        m_undoManager->enableUndoRegistration();
    endUpdate();
    doMindMapLoaded(loadKind);
}

void MindMap::doMindMapLoaded(qint32 loadKind)
{
    if (m_imageStore)
        m_imageStore->dropUnusedImages();
    if (m_nodeEditor)
        m_nodeEditor->mindMapLoaded(loadKind);
}

bool MindMap::readFromData(const QByteArray &data, const QString &guid, qint32 fileFormat,
                           Error *error)
{
    return loadThrough(
        [&] { return MindMapFiling::filing().readMindMap(this, data, fileFormat, error); }, guid);
}

bool MindMap::readFromData(QByteArray &&data, const QString &guid, qint32 fileFormat, Error *error)
{
    return loadThrough(
        [&] {
            return MindMapFiling::filing().readOwnedMindMap(this, std::exchange(data, {}),
                                                            fileFormat, error);
        },
        guid);
}

bool MindMap::importWithImporter(MindMapImporterBase *importer, const QString &guid)
{
    return loadThrough([importer] { return MindMapFiling::filing().importMindMap(importer); },
                       guid);
}

bool MindMap::loadThrough(const std::function<bool()> &fill, const QString &guid)
{
    if (m_undoManager)
        m_undoManager->removeAllActions();
    changeIdentity(guid);
    beginLoading();
    const bool result = fill();
    if (guid.isEmpty())
        changeIdentity(m_documentInformation->loadedGuid());
    loadingCompleted();
    if (result)
        setEnabled(true);
    else
        clearAndDisableDiagram();
    return result;
}

void MindMap::newMindMap(const QString &guid, bool addDefaultTheme, const QString &themeText)
{
    beginUpdate();
    if (m_undoManager)
        m_undoManager->removeAllActions();
    const QString identity = guid.isEmpty() ? createGUIDString() : guid;
    changeIdentity(identity);
    internalClearDiagram();
    m_documentInformation->setLoadedGuid(identity);
    if (addDefaultTheme) {
        MindMapNode *theme = internalAddCentralTheme(
            themeText.isNull() ? localized("mindmap_default_central_theme_text") : themeText);
        setSelectedElement(theme);
        theme->setDefaultLayoutMode(0);
        const NodeLayoutParams params = NodeLayoutParams::getNewMindMapLayoutParams();
        if (params.isAutoLayout())
            theme->setLayout(params);
        scrollSelectedElementVisible();
    }
    endUpdate();
    setEnabled(true);
    doMindMapLoaded(1);
}

void MindMap::clearAndDisableDiagram()
{
    beginUpdate();
    if (m_undoManager)
        m_undoManager->removeAllActions();
    changeIdentity(QStringLiteral(""));
    internalClearDiagram();
    setEnabled(false);
    recordChanges(cSelectionChanged);
    endUpdate();
    doMindMapLoaded(0);
}

QByteArray MindMap::dataOfType(qint32 format, Error *error)
{
    // The file holds the laid-out map, which waits for texts still being measured.
    if (measuringTextsAhead())
        validateElementStates();
    return MindMapFiling::filing().dataOfType(this, format, error);
}

QByteArray MindMap::exportDataOfFormat(quint32 format, const MindMapExportOptions &options)
{
    return MindMapFiling::filing().exportDataOfFormat(this, format, options);
}

QByteArray MindMap::exportDataOfFormat(quint32 format)
{
    return exportDataOfFormat(format, *MindMapExportOptions::exportOptionsSelectionOnly(false));
}

qint32 MindMap::detectMindMapFormat(const QByteArray &data)
{
    return MindMapFiling::filing().detectMindMapFormat(data);
}
