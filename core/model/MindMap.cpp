/*
 * Holds the shared state of one map and decides when its editor and listeners hear of a change.
 * Between beginUpdate() and the matching endUpdate() most reports only set bits in
 * m_lockedChanges; the outermost endUpdate() first resets pending layout modes, then has
 * dispatchChanges() call the same report methods again, now outside the batch, so that they act.
 * Style changes arrive through listener callbacks and notifications, and refresh the topics inside
 * such a batch. Reports of stale elements also collect topics in m_pendingTopics for a later
 * validation. The destructor depends on its order: callbacks and raw pointers are cut before the
 * elements they refer to are released.
 */
#include "core/model/MindMap.h"
#include "core/model/RollUpNotes.h"
#include "core/model/TopicLayoutNotes.h"
#include "core/model/VisualAreaHold.h"

#include "core/model/DocumentInformation.h"
#include "core/model/MindMapEditorScrollState.h"
#include "core/model/MindMapSearchData.h"
#include "core/model/TopicRelease.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/NodeGroup.h"
#include "core/model/elements/ParentRelation.h"
#include "core/model/elements/RearrangeMarker.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/interfaces/HierarchyListener.h"
#include "core/model/interfaces/MindMapDocument.h"
#include "core/model/interfaces/MindMapLayoutEngine.h"
#include "core/model/interfaces/MindMapModelessEditor.h"
#include "core/model/interfaces/MindMapNodeEditor.h"
#include "core/model/interfaces/MindMapRenderingView.h"
#include "core/model/interfaces/MindMapSnapshots.h"
#include "core/model/interfaces/SearchMatchListener.h"
#include "core/styles/LeveledMindMapStyle.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/StyleManager.h"
#include "core/styles/StyleSheet.h"
#include "core/styles/StyleSheetOptions.h"
#include "core/support/StringUtils.h"
#include "core/text/MarkdownSettingsNexus.h"
#include "core/text/TextMeasureBatch.h"
#include "core/text/TextRenderer.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"

#include <algorithm>

namespace {

// Applied to whatever manager setUndoManager() adopts, so a document's own manager gets this limit
// too.
constexpr int UndoLevels = 30;

} // namespace

MindMap::MindMap()
    : MindMap(std::shared_ptr<CustomImageStore>())
{ }

// The store, styles and undo manager are in place before any observer is registered. The style and
// markdown observers name no sender, so the handlers for one sheet must compare the notification's
// object themselves. Each callback captures this, which is why the destructor has to unregister
// them.
MindMap::MindMap(std::shared_ptr<CustomImageStore> imageStore)
    : m_documentInformation(std::make_shared<DocumentInformation>())
    , m_searchData(std::make_shared<MindMapSearchData>())
    , m_rearrangeMarker(std::make_shared<RearrangeMarker>())
    , m_labelRearrangeMarker(std::make_shared<RearrangeMarker>())
{
    setImageStore(std::move(imageStore));
    initializeStyles();
    setUndoManager(std::make_shared<UndoManager>());
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, OrvellaStyleFontsChangeNotification, nullptr,
                       [this](const Notification &note) { styleSheetFontsChangedNotify(note); });
    center.addObserver(this, styleSheetChangedNotification, nullptr,
                       [this](const Notification &note) { styleSheetChangedNotify(note); });
    center.addObserver(this, styleSheetRemovedNotification, nullptr,
                       [this](const Notification &note) { styleSheetRemovedNotify(note); });
    center.addObserver(this, markdownSyntaxSupportChangedNotification, nullptr,
                       [this](const Notification &note) { markdownSupportChanged(note); });
}

// The sheet is stored directly instead of through assignStyleSheet(), so choosing the initial one
// records no style-sheet change and marks nothing modified. The listeners are set first, so
// changes made while the sheet is applied already reach this map.
void MindMap::initializeStyles()
{
    m_defaultStyle = LeveledMindMapStyle::createDefault();
    m_style = MindMapStyle::create(m_defaultStyle);
    m_styleSheet = StyleManager::styleManager().defaultStyle();
    m_defaultStyle->setListener(this);
    m_style->setListener(this);
    m_defaultStyle->setNodeStyleListener(this);
    m_style->setNodeStyleListener(this);
    if (m_styleSheet)
        m_styleSheet->applyStyleToDiagram(this);
}

MindMap::MindMap(MindMapDocument *document)
    : MindMap(document, std::shared_ptr<CustomImageStore>())
{ }

// The delegated constructor installs a manager of its own, which the document's replaces when it
// has one. m_document is set last; until then markModified() does nothing, so construction cannot
// mark the document edited.
MindMap::MindMap(MindMapDocument *document, std::shared_ptr<CustomImageStore> imageStore)
    : MindMap(std::move(imageStore))
{
    if (document) {
        if (std::shared_ptr<UndoManager> manager = document->undoManager())
            setUndoManager(std::move(manager));
    }
    m_document = document;
}

MindMap::~MindMap()
{
    forgetTopicsToLayOut(this);
    forgetRollUpNotes(this);
    // What snapshots and paints keep of a big map is as big as the map: it goes with it.
    MindMapSnapshots::snapshots().forgetState(this);
    MindMapRenderingView::forgetMindMap(this);
    // Texts still being measured ahead call nobody back: the topics go with the map.
    if (m_textsMeasuredAhead)
        m_textsMeasuredAhead->abandon();
    // Layouts of long texts measured but never drawn: their memory goes with the map.
    TextRenderer::dropKeptLayouts();
    // The document's undo manager may outlive the map; its snapshots must not call back.
    if (m_undoManager)
        m_undoManager->removeAllActionsWithTarget(this);
    // Cleared before the selection and drop target are reset below, so that whatever those steps
    // report finds no editor and no document to call.
    m_nodeEditor = nullptr;
    m_document = nullptr;
    NotificationCenter::defaultCenter().removeObserver(this);
    setDropTarget(nullptr);
    setSelectedElement(nullptr);
    m_selection.clear();
    m_mainCentralTheme = nullptr;
    // Cross-links hold their topics, so they go first.
    m_crossLinks.clear();
    // These lists, like the search matches, share ownership of their elements. Emptying them here
    // leaves m_nodes as the map's remaining hold on its topics before they are released.
    m_nodeGroups.clear();
    m_centralThemes.clear();
    m_searchMatches.clear();
    // Cut every tree link before the topics go, so that releasing even a very deep or very wide
    // tree neither walks sibling lists nor reports anything. A big map's topics may go in slices
    // after the map: the pictures only they showed leave the store's cache once they are gone.
    if (!leaveTopicsToProcessEnd(m_nodes)) {
        for (const auto &node : std::as_const(m_nodes))
            node->detachForTeardown();
        std::function<void()> afterwards;
        if (m_imageStore)
            afterwards = [store = m_imageStore] {
                // The callback captures its own share of the store because it may run after the
                // map, and with it m_imageStore, is gone.
                store->dropUnusedImages();
            };
        releaseTopics(m_nodes, std::move(afterwards));
    }
    // A document's undo manager may outlive the map.
    if (m_undoManager)
        m_undoManager->removeAllActionsWithTarget(this);
    m_undoManager.reset();
    m_documentInformation.reset();
    m_editorScrollState.reset();
    // Element styles may outlive the map through their own holders; none may report to it.
    m_styleSheet.reset();
    const std::initializer_list<MindMapStyleBase *> mapStyles
        = {m_style.get(), m_defaultStyle.get()};
    for (MindMapStyleBase *mapStyle : mapStyles) {
        mapStyle->setListener(nullptr);
        mapStyle->setNodeStyleListener(nullptr);
    }
    m_style.reset();
    m_defaultStyle.reset();
    // The elements are gone, so pictures only they showed can leave the store's cache.
    if (m_imageStore)
        m_imageStore->dropUnusedImages();
    m_imageStore.reset();
}

// Moves the map and its change observer from one picture store to another. The observer is bound
// to a particular store, so the old registration has to be removed while m_imageStore still points
// to the old one.
void MindMap::setImageStore(std::shared_ptr<CustomImageStore> imageStore)
{
    // Without a local store (the extension programs never create one) the map keeps nothing.
    if (!imageStore)
        imageStore = CustomImageStore::localOrNullImageStore();
    // Compared after null has been replaced, so passing null while the local store is already in
    // use changes nothing.
    if (imageStore == m_imageStore)
        return;
    NotificationCenter &center = NotificationCenter::defaultCenter();
    const QString changed = QString::fromLatin1(customImagesChangedNotification);
    if (m_imageStore) {
        center.removeObserver(this, changed, m_imageStore.get());
        m_imageStore->dropUnusedImages();
    }
    m_imageStore = std::move(imageStore);
    center.addObserver(this, changed, m_imageStore.get(),
                       [this](const Notification &note) { customImagesChangedNotify(note); });
}

// With an editor attached, the kept object is refreshed from it on each call; without one it
// answers what was last stored. The map keeps ownership of the returned object.
MindMapEditorScrollState *MindMap::getEditorScrollState()
{
    if (!m_editorScrollState)
        m_editorScrollState = MindMapEditorScrollState::scrollState();
    if (m_nodeEditor)
        m_nodeEditor->getEditorScrollState(m_editorScrollState.get());
    return m_editorScrollState.get();
}

void MindMap::setEditorScrollState(const MindMapEditorScrollState &state)
{
    if (!m_editorScrollState)
        m_editorScrollState = MindMapEditorScrollState::scrollState();
    m_editorScrollState->setScrollState(state);
    // In a batch only the bit is recorded, and the editor reads m_editorScrollState when the batch
    // closes. Two calls in one batch therefore reach the editor once, with the second state.
    if (insideBatch())
        recordChanges(cEditorScrollStateChanged);
    else if (m_nodeEditor)
        m_nodeEditor->setEditorScrollState(m_editorScrollState.get());
}

void MindMap::setUndoManager(std::shared_ptr<UndoManager> undoManager)
{
    // Setting the same manager again must return here, as the next step would otherwise wipe the
    // map's undo history.
    if (undoManager == m_undoManager)
        return;
    if (m_undoManager)
        m_undoManager->removeAllActionsWithTarget(this);
    m_undoManager = std::move(undoManager);
    if (m_undoManager)
        m_undoManager->setLevelsOfUndo(UndoLevels);
}

// Only the document the map currently points to can detach itself. A call from another one leaves
// the pointer as it is and logs a warning.
void MindMap::dropDocument(MindMapDocument *document)
{
    if (document == m_document)
        m_document = nullptr;
    else
        qWarning("Unexpected dropDocument");
}

void MindMap::markModified()
{
    if (m_document && !m_readOnly)
        m_document->updateChangeCount(ChangeDone);
}

bool MindMap::modified() const
{
    return m_document && m_document->isDocumentEdited();
}

// Falls back to the first listed central theme and remembers it, so the answer stays the same if
// the list is reordered later. Null means that there is no central theme.
MindMapNode *MindMap::mainCentralTheme()
{
    if (!m_mainCentralTheme && !m_centralThemes.isEmpty())
        m_mainCentralTheme = m_centralThemes.constFirst().get();
    return m_mainCentralTheme;
}

void MindMap::setMainCentralTheme(MindMapNode *node)
{
    // A topic with a parent is refused, since central themes are the roots of their trees.
    if (!node || node->parent() || node == m_mainCentralTheme)
        return;
    // Only a listed central theme may become the main one.
    const bool listed = std::any_of(m_centralThemes.cbegin(), m_centralThemes.cend(),
                                    [node](const auto &theme) { return theme.get() == node; });
    if (!listed)
        return;
    // The undo step comes before the assignment, while the old main theme is still in place.
    // During any kind of load no step is made.
    if (m_loadingState == 0)
        prepareUndoableOperation(localized("action_set_main_central_theme"));
    m_mainCentralTheme = node;
}

QString MindMap::centralThemeTitle()
{
    MindMapNode *theme = mainCentralTheme();
    if (!theme)
        return {};
    return theme->textAsPlainText().trimmed();
}

// Gives an empty string for a disabled map, a localized text for a map without themes, and another
// when the theme's text is blank. A theme text of three spaces trims to nothing and so gives the
// unnamed title.
QString MindMap::title()
{
    if (!m_enabled)
        return QStringLiteral("");
    if (!mainCentralTheme())
        return localized("mindmap_empty_map");
    const QString themeTitle = centralThemeTitle();
    return themeTitle.isEmpty() ? localized("mindmap_unnamed_map") : themeTitle;
}

QString MindMap::singleLineTitle()
{
    // Inner line breaks survive the trimming in centralThemeTitle(), so they are replaced here:
    // "Plan\nBudget" becomes "Plan Budget".
    return title().replace(QLatin1Char('\n'), QLatin1Char(' '));
}

QString MindMap::exportFileName(const QString &title)
{
    // Invalid characters go first and the length is limited afterwards. A title with nothing left
    // after both steps gets the localized default name.
    const QString name = stringWithSaneFileNameLength(
        stringByRemovingInvalidFileNameCharsAllowSpaces(title, true));
    return name.isEmpty() ? localized("mindmap_mindmap") : name;
}

QString MindMap::exportFileName()
{
    return exportFileName(title());
}

void MindMap::changeIdentity(const QString &guid)
{
    m_documentInformation->setGuid(guid);
}

// Unlike changeIdentity(), this ignores an empty guid and leaves an identity that already matches
// untouched.
void MindMap::assertIdentity(const QString &guid)
{
    if (guid.isEmpty())
        return;
    if (m_documentInformation->guid() != guid)
        m_documentInformation->setGuid(guid);
}

MindMapNode *MindMap::nodeWithGuid(const QString &guid) const
{
    if (guid.isEmpty())
        return nullptr;
    for (const auto &node : m_nodes) {
        if (node->hasEqualGuid(guid))
            return node.get();
    }
    return nullptr;
}

namespace {

MindMapElement *findInComposite(CompositeElement *composite, const QString &guid)
{
    if (!composite)
        return nullptr;
    if (composite->hasEqualGuid(guid))
        return composite;
    return composite->findContainedElementWithGuid(guid);
}

} // namespace

// Searches each topic with its contained elements, then that topic's line with its own, then the
// cross-links with theirs, and answers the first match. Groups come last and are compared only
// themselves.
MindMapElement *MindMap::elementWithGuid(const QString &guid) const
{
    if (guid.isEmpty())
        return nullptr;
    for (const auto &node : m_nodes) {
        if (MindMapElement *found = findInComposite(node.get(), guid))
            return found;
        if (MindMapElement *found = findInComposite(node->parentRelation(), guid))
            return found;
    }
    for (const auto &crossLink : m_crossLinks) {
        if (MindMapElement *found = findInComposite(crossLink.get(), guid))
            return found;
    }
    for (const auto &group : m_nodeGroups) {
        if (group->hasEqualGuid(guid))
            return group.get();
    }
    return nullptr;
}

MindMapNode *MindMap::findNodeOnId(qint64 id) const
{
    for (const auto &node : m_nodes) {
        if (node->id() == id)
            return node.get();
    }
    return nullptr;
}

QString MindMap::selectedElementGuid() const
{
    MindMapElement *element = selectedElement();
    // hasGuid() is asked first, so an element without an identity gives an empty string and guid()
    // is not called on it.
    return element && element->hasGuid() ? element->guid() : QStringLiteral("");
}

// Walks down from the central themes instead of along m_nodes, so the result follows the tree. A
// topic that hangs below no listed theme is left out.
void MindMap::collectHierarchicallyOrderedNodes(QList<MindMapNode *> &nodes) const
{
    for (const auto &theme : m_centralThemes)
        theme->collectNodeAndChildrenInArray(nodes);
}

void MindMap::collectReferencedImages(QSet<QString> &hashes) const
{
    for (const auto &node : m_nodes)
        node->collectReferencedImages(hashes);
}

void MindMap::beginUpdate()
{
    // Only the outermost batch clears the record; a nested one must keep the bits its surrounding
    // batch has already collected.
    if (m_updateCount == 0)
        m_lockedChanges = 0;
    ++m_updateCount;
}

// Every beginUpdate() needs exactly one call of this, on early exits too. With two batches open,
// the first call lowers the count from 2 to 1 and reports nothing; the second lowers it to 0 and
// dispatches everything recorded in both.
void MindMap::endUpdate()
{
    // Still inside the batch, so that what the reset changes is reported with the rest.
    if (m_updateCount == 1)
        compressPendingLayoutModes();
    // The count must reach zero before dispatchChanges() runs. Otherwise insideBatch() would still
    // hold, and hierarchyChanged() and the others would record their bits again instead of calling
    // anyone.
    --m_updateCount;
    if (m_updateCount != 0)
        return;
    // Without an attached editor the recorded bits are discarded undelivered.
    if (m_nodeEditor && m_lockedChanges != 0) {
        const VisualAreaHold hold;
        dispatchChanges();
    }
    m_lockedChanges = 0;
}

// Sets all the defined change bits in a batch of its own. Called inside an open batch, it only
// adds them to that batch's record, and they are reported when the outermost one closes.
void MindMap::forceDispatchEvents()
{
    beginUpdate();
    recordChanges(0xFFFFFFFF);
    endUpdate();
}

// The steps run in a fixed order, with the selection reported before it is scrolled into view. A
// callback may open a batch of its own, which clears m_lockedChanges, or may detach the editor, so
// both are read afresh at each step.
void MindMap::dispatchChanges()
{
    if (m_lockedChanges & cHierarchyChanged)
        hierarchyChanged();
    if (m_lockedChanges & cSelectionChanged)
        selectedElementChanged();
    if ((m_lockedChanges & cElementToolsChanged) && m_nodeEditor)
        m_nodeEditor->updateElementTools(nullptr);
    if ((m_lockedChanges & cMindMapChanged) && m_nodeEditor)
        m_nodeEditor->mindMapChanged();
    if ((m_lockedChanges & cEditorScrollStateChanged) && m_nodeEditor && m_editorScrollState)
        m_nodeEditor->setEditorScrollState(m_editorScrollState.get());
    // Scrolling may lay the map out in a batch of its own, which clears the record; the last two
    // steps therefore also honour what was recorded before it.
    const quint64 beforeScrolling = m_lockedChanges;
    if (m_lockedChanges & cScrollSelectionVisible)
        scrollSelectedElementVisible();
    if ((beforeScrolling | m_lockedChanges) & cSearchMatchesChanged)
        updateSearchMatches();
    if ((beforeScrolling | m_lockedChanges) & cStyleSheetChanged)
        NotificationCenter::defaultCenter().postNotificationName(
            QString::fromLatin1(MindMapStylesheetChangedNotification), this);
}

namespace {

// The topic whose validation works off an element's pending state: a topic's own, its line's or
// that of a label or picture on either. Null for the rest, which validation reaches otherwise.
MindMapNode *topicValidating(MindMapElement *element, bool &unknown)
{
    if (!element)
        return nullptr;
    switch (element->elementType()) {
    case ElementTypeNode:
        return static_cast<MindMapNode *>(element);
    case ElementTypeParentRelation:
        return static_cast<ParentRelation *>(element)->node();
    case ElementTypeImage:
    case ElementTypeText: {
        // A label or picture is validated through what contains it: on a topic that is the topic,
        // on a line it is the topic the line belongs to.
        CompositeElement *container = static_cast<ContainedElement *>(element)->container();
        if (!container)
            return nullptr;
        if (MindMapNode *node = container->asNode())
            return node;
        if (container->elementType() == ElementTypeParentRelation)
            return static_cast<ParentRelation *>(container)->node();
        // Any container other than a topic, a line or a cross-link has no known topic to list, so
        // the caller is told to have all topics validated.
        if (container->elementType() != ElementTypeCrossLink)
            unknown = true;
        return nullptr;
    }
    case ElementTypeCrossLink:
    case ElementTypeNodeGroup:
        return nullptr;
    default:
        unknown = true;
        return nullptr;
    }
}

} // namespace

void MindMap::topicStatesPending(MindMapNode *node)
{
    m_elementStatesPending = true;
    // m_pendingListed keeps a topic from being listed twice. Once all topics are due for
    // validation, listing single ones would add nothing.
    if (!node || node->m_pendingListed || m_validateAllTopics)
        return;
    // The list holds weak pointers, so it does not keep a removed topic alive. A topic not yet
    // owned by a shared pointer cannot be held that way, and validating all topics takes the place
    // of listing it.
    const std::shared_ptr<MindMapElement> held = node->weak_from_this().lock();
    if (!held) {
        m_validateAllTopics = true;
        return;
    }
    node->m_pendingListed = true;
    m_pendingTopics.append(std::static_pointer_cast<MindMapNode>(held));
}

void MindMap::noteElementPending(MindMapElement *element)
{
    m_elementStatesPending = true;
    bool unknown = false;
    if (MindMapNode *node = topicValidating(element, unknown))
        topicStatesPending(node);
    else if (unknown)
        m_validateAllTopics = true;
}

void MindMap::elementInvalidated(MindMapElement *element)
{
    noteElementPending(element);
    if (insideBatch())
        recordChanges(cMindMapChanged);
    else if (m_nodeEditor)
        m_nodeEditor->mindMapChanged();
}

// The batch record does not say which element was meant, so dispatchChanges() later calls the
// editor with null instead of an element. Outside a batch the tools are updated only when the
// element is the focused one.
void MindMap::updateElementTools(MindMapElement *element)
{
    if (insideBatch()) {
        recordChanges(cMindMapChanged | cElementToolsChanged);
        return;
    }
    if (!m_nodeEditor)
        return;
    m_nodeEditor->mindMapChanged();
    // The editor is tested again because its mindMapChanged() may have led to its being detached.
    if (element == selectedElement() && m_nodeEditor)
        m_nodeEditor->updateElementTools(element);
}

void MindMap::elementBoundsChanged(MindMapElement *element)
{
    MindMapNode::geometryChangedAt(element);
    // Set directly instead of through requestLayout(), which would have every line re-routed while
    // a drag holds the layout. noteBoundsChanged() keeps track of just the element that moved or
    // was resized.
    m_needsLayout = true;
    noteBoundsChanged(element);
    noteLayoutChange(this, element);
    // Contained elements are created stale and report only through this when they are added.
    if (!m_validatingElements)
        noteElementPending(element);
    updateElementTools(element);
}

// Outside a batch this tells the listener at once, then resets any layout modes still pending by
// opening and closing an empty batch, since endUpdate() is where that happens.
void MindMap::hierarchyChanged()
{
    m_progressDirty = true;
    invalidateRelationRouting();
    if (insideBatch()) {
        recordChanges(cHierarchyChanged);
        return;
    }
    if (m_hierarchyListener)
        m_hierarchyListener->hierarchyChanged();
    if (m_layoutModeRoots.isEmpty() && !m_compressAllLayoutModes)
        return;
    // This may run while a batch's changes are being reported; those must survive the batch of
    // the reset.
    const quint64 reporting = m_lockedChanges;
    // beginUpdate() sets the record to 0 here, as no batch is open. If dispatchChanges() is
    // working through 0x82, hierarchy and selection, putting 0x82 back afterwards lets it still
    // report the selection.
    beginUpdate();
    endUpdate();
    m_lockedChanges = reporting;
}

// Notes a branch for the reset at the end of the batch. Reports made while the reset itself runs
// are ignored, and so are single branches once the whole map is due. The same topic may be noted
// repeatedly; outermostLayoutModeRoots() sorts out the duplicates.
void MindMap::layoutModesMayBeRedundant(MindMapNode *node)
{
    // A load resets the whole map at its end.
    if (m_compressingLayoutModes || m_compressAllLayoutModes || !node
        || m_loadingState == LoadingDocument || m_loadingState == ReloadingUndoState)
        return;
    const std::shared_ptr<MindMapElement> held = node->weak_from_this().lock();
    if (!held) {
        m_compressAllLayoutModes = true;
        m_layoutModeRoots.clear();
        return;
    }
    m_layoutModeRoots.append(std::static_pointer_cast<MindMapNode>(held));
}

// Say theme T has child A, A has child B, and A and B are noted. For A, the lookup on T gives in
// the tree and not noted, so A is a root. For B, the lookup on A reuses T's entry and finds A
// noted, so B is skipped. The result is A alone, whose reset covers B.
QList<MindMapNode *> MindMap::outermostLayoutModeRoots() const
{
    QSet<const MindMapNode *> noted;
    QList<MindMapNode *> candidates;
    for (const auto &weak : std::as_const(m_layoutModeRoots)) {
        const std::shared_ptr<MindMapNode> node = weak.lock();
        // Drops topics that have expired, belong to another map or are waiting for release after a
        // removal, and keeps each remaining one once.
        if (node && node->mindMap() == this && !m_removedNodes.contains(node.get())
            && !noted.contains(node.get())) {
            noted.insert(node.get());
            candidates.append(node.get());
        }
    }
    // What is known of a topic on the way up: whether it hangs below a listed central theme, and
    // whether it or a topic above it was noted. Remembered, so that many noted topics in one
    // deep branch cost the branch's depth once, not once each.
    struct Above
    {
        bool inTree;
        bool noted;
    };
    QHash<const MindMapNode *, Above> known;
    const auto above = [&](const MindMapNode *start) {
        QList<const MindMapNode *> path;
        const MindMapNode *node = start;
        Above top {false, false};
        // Climbs until it meets a topic whose answer is already known, or runs off the top of the
        // tree with node null.
        for (; node; node = node->parent()) {
            if (const auto it = known.constFind(node); it != known.cend()) {
                top = *it;
                break;
            }
            path.append(node);
        }
        // Only a climb that reached the top needs the search through the central themes. After
        // stopping at a known topic, top already holds that topic's answer.
        if (!node && !path.isEmpty()) {
            const MindMapNode *theme = path.constLast();
            top.inTree = std::any_of(m_centralThemes.cbegin(), m_centralThemes.cend(),
                                     [theme](const auto &listed) { return listed.get() == theme; });
            top.noted = false;
        }
        // Runs from the uppermost topic down, so that a noted topic marks itself and everything
        // below it on the path.
        for (auto it = path.crbegin(); it != path.crend(); ++it) {
            top.noted = top.noted || noted.contains(*it);
            known.insert(*it, top);
        }
        return top;
    };
    QList<MindMapNode *> roots;
    for (MindMapNode *node : std::as_const(candidates)) {
        // Cut off, released or not yet listed: no branch to reset. Below another noted topic: reset
        // from there.
        if (!node->parent()) {
            // A topic without parent counts only when it is itself a listed central theme.
            if (above(node).inTree)
                roots.append(node);
            continue;
        }
        const Above parent = above(node->parent());
        if (parent.inTree && !parent.noted)
            roots.append(node);
    }
    return roots;
}

void MindMap::compressPendingLayoutModes()
{
    if (m_layoutModeRoots.isEmpty() && !m_compressAllLayoutModes)
        return;
    // A load resets the whole map at its end; what it reads meanwhile waits for that.
    if (m_loadingState == LoadingDocument || m_loadingState == ReloadingUndoState)
        return;
    // The roots are worked out before the list they are read from is cleared. The notes are
    // cleared before the engine runs, so batches it opens and closes find nothing pending and do
    // not start the reset again.
    QList<MindMapNode *> roots = outermostLayoutModeRoots();
    const bool all = m_compressAllLayoutModes;
    m_layoutModeRoots.clear();
    m_compressAllLayoutModes = false;
    // While this is set, layoutModesMayBeRedundant() ignores the changes the engine itself makes;
    // noting them would queue another reset.
    m_compressingLayoutModes = true;
    if (all)
        MindMapLayoutEngine::layoutEngine().compressLayoutModes(this);
    else if (!roots.isEmpty())
        MindMapLayoutEngine::layoutEngine().compressLayoutModesOfBranches(this, roots);
    m_compressingLayoutModes = false;
}

void MindMap::selectedElementChanged()
{
    if (insideBatch()) {
        recordChanges(cSelectionChanged);
        return;
    }
    if (m_nodeEditor)
        m_nodeEditor->selectedElementChanged();
    if (m_modelessEditor)
        m_modelessEditor->afterChangingSelection(selectedElement());
    if (m_hierarchyListener)
        m_hierarchyListener->afterChangingSelection(selectedElement());
}

// Called straight away even inside a batch, because the listeners have to hear of it while the old
// selection still stands.
void MindMap::beforeChangingSelection(MindMapElement *element)
{
    if (m_modelessEditor)
        m_modelessEditor->beforeChangingSelection(element);
    if (m_hierarchyListener)
        m_hierarchyListener->beforeChangingSelection(element);
}

void MindMap::invalidateSearchMatches()
{
    if (!insideBatch()) {
        updateSearchMatches();
        return;
    }
    // The hierarchy bit is recorded too, so the hierarchy listener is told before the matches are
    // updated at the end of the batch.
    recordChanges(cHierarchyChanged | cSearchMatchesChanged);
    m_progressDirty = true;
}

void MindMap::scrollSelectedElementVisible()
{
    if (insideBatch()) {
        recordChanges(cScrollSelectionVisible);
        return;
    }
    MindMapElement *element = selectedElement();
    if (element && m_nodeEditor)
        m_nodeEditor->scrollElementVisible(element);
}

void MindMap::modelessAttributeChanged(MindMapElement *element, quint64 attribute)
{
    if (m_modelessEditor)
        m_modelessEditor->attributeChanged(element, attribute);
    if (m_hierarchyListener)
        m_hierarchyListener->attributeChanged(element, attribute);
}

MindMapNode *MindMap::cancelEditorModes()
{
    MindMapNode *focused = selectedNode();
    // m_cancelling stops the recursion that would arise if the editor, while leaving its modes,
    // called back into this method.
    if (m_nodeEditor && !m_cancelling) {
        m_cancelling = true;
        m_nodeEditor->cancelEditorModes();
        m_cancelling = false;
    }
    // Only compared, never used, unless it is still the focused element.
    if (m_enabled && focused && static_cast<MindMapElement *>(focused) == selectedElement())
        return focused;
    return nullptr;
}

// Runs the callbacks that precede a selection change with the current element and leaves the
// selection as it is. m_committing makes a nested call return at once.
void MindMap::commitModelessEditor()
{
    if (!m_modelessEditor || m_committing)
        return;
    m_committing = true;
    beforeChangingSelection(selectedElement());
    m_committing = false;
}

void MindMap::startEditingNewNode(MindMapNode *node, const MindMapUndoState &undoState)
{
    setSelectedElement(node);
    if (m_nodeEditor)
        m_nodeEditor->startEditingNewNode(node, undoState);
}

// The style that changed is not looked at: the map listens to styles that every element's chain
// ends in, so all texts are refreshed and a layout is requested.
void MindMap::styleChanged(ElementStyle *)
{
    beginUpdate();
    invalidateTextStyles();
    recordChanges(cMindMapChanged);
    requestLayout();
    endUpdate();
}

void MindMap::nodeStyleChanged(MindMapStyleBase *)
{
    // Colours a topic writes may resolve through the map's topic style, loading or not.
    for (const auto &node : std::as_const(m_nodes))
        node->savedFormChanged();
    if (m_loadingState != 0)
        return;
    beginUpdate();
    for (const auto &node : std::as_const(m_nodes))
        node->mapNodeStyleChanged();
    if (m_styleSheet) {
        // Iterates over a copy, which stays valid and keeps the themes alive should applying the
        // sheet alter m_centralThemes.
        const QList<std::shared_ptr<MindMapNode>> themes = m_centralThemes;
        for (const auto &theme : themes)
            m_styleSheet->applyStyleToSubTree(theme.get());
    }
    endUpdate();
}

// Covers the texts of topics, of their lines and of cross-links. It relies on every topic in
// m_nodes having a parent relation, as the pointer is used without a test.
void MindMap::invalidateTextStyles()
{
    beginUpdate();
    for (const auto &node : std::as_const(m_nodes)) {
        node->textStyleChanged();
        node->parentRelation()->textStyleChanged();
    }
    for (const auto &crossLink : std::as_const(m_crossLinks))
        crossLink->textStyleChanged();
    endUpdate();
}

void MindMap::assignStyleSheet(const std::shared_ptr<StyleSheet> &sheet)
{
    if (sheet == m_styleSheet)
        return;
    m_styleSheet = sheet;
    if (!m_styleSheet)
        return;
    // The sheet may be dropped while it is applied (a removal notification), so hold it.
    const std::shared_ptr<StyleSheet> applied = m_styleSheet;
    // Colours a topic writes may resolve through the sheet.
    for (const auto &node : std::as_const(m_nodes))
        node->savedFormChanged();
    beginUpdate();
    applied->applyStyleToDiagram(this);
    // Recorded while the batch is open, so the style-sheet notification goes out after the sheet
    // has been applied and the batch closes.
    recordChanges(cStyleSheetChanged | cMindMapChanged);
    if (m_loadingState == 0)
        markModified();
    endUpdate();
}

void MindMap::setStyleSheet(const std::shared_ptr<StyleSheet> &sheet)
{
    // assignStyleSheet() makes the same test, but it is needed before the undo step as well:
    // choosing the current sheet again must not leave a step that undoes nothing.
    if (sheet == m_styleSheet)
        return;
    if (m_loadingState == 0)
        prepareUndoableOperation(localized("undoable_op_change_style"));
    assignStyleSheet(sheet);
}

void MindMap::applyStyleSheetWithKey(const QString &key)
{
    setStyleSheet(StyleManager::styleManager().getStyleOnKey(key, true));
}

// Reapplies the sheet for its new fonts and refreshes every text, even when the map has no sheet.
// Unlike styleSheetChangedNotify(), it does not itself mark the document as modified.
void MindMap::styleSheetFontsChangedNotify(const Notification &)
{
    for (const auto &node : std::as_const(m_nodes))
        node->savedFormChanged();
    beginUpdate();
    if (const std::shared_ptr<StyleSheet> sheet = m_styleSheet)
        sheet->applyStyleToDiagram(this);
    invalidateTextStyles();
    endUpdate();
}

void MindMap::styleSheetChangedNotify(const Notification &notification)
{
    const std::shared_ptr<StyleSheet> sheet = m_styleSheet;
    // The observer hears of changes to any sheet, so those to sheets this map does not use are
    // filtered out by address.
    if (!sheet || notification.object != static_cast<const void *>(sheet.get()))
        return;
    for (const auto &node : std::as_const(m_nodes))
        node->savedFormChanged();
    beginUpdate();
    sheet->applyStyleToDiagram(this);
    recordChanges(cMindMapChanged);
    // A new appearance redraws the map but changes nothing in it.
    if (m_loadingState == 0 && !StyleManager::styleManager().options().reshapingSheets())
        markModified();
    endUpdate();
}

void MindMap::styleSheetRemovedNotify(const Notification &notification)
{
    if (!m_styleSheet || notification.object != static_cast<const void *>(m_styleSheet.get()))
        return;
    // Goes through assignStyleSheet(), so falling back to the default sheet adds no undo step,
    // though outside a load it marks the document modified.
    assignStyleSheet(StyleManager::styleManager().defaultStyle());
}

void MindMap::markdownSupportChanged(const Notification &)
{
    beginUpdate();
    // The copied list keeps the loop valid and the topics alive if a topic's reaction changes
    // m_nodes. The texts of lines and cross-links are reached by invalidateTextStyles()
    // afterwards.
    const QList<std::shared_ptr<MindMapNode>> nodes = m_nodes;
    for (const auto &node : nodes)
        node->styleChanged(nullptr);
    invalidateTextStyles();
    endUpdate();
}
