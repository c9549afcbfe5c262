#pragma once

#include "core/geometry/AreaEdges.h"
#include "core/model/MindMapUndoState.h"
#include "core/styles/ElementStyleListener.h"
#include "core/styles/NodeStyleListener.h"

#include <QByteArray>
#include <QCalendar>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CompositeElement;
class ContainedElement;
class CustomImageStore;
class CrossLink;
class DocumentInformation;
class Error;
class TextMeasureBatch;
class LayoutModePanelDelegate;
class MapHull;
class MindMapExportOptions;
class NodeLayoutParams;
struct UserInterfaceItem;
class HierarchyListener;
class IconContainer;
class ImageSource;
class QDateTime;
class LeveledMindMapStyle;
class MindMapDocument;
class MindMapEditorScrollState;
class MindMapElement;
class MindMapImage;
class MindMapImporterBase;
class MindMapModelessEditor;
class MindMapNode;
class MindMapNodeEditor;
class MindMapRelation;
class MindMapStyle;
class MindMapText;
class NodeGroup;
class OvmxUndoStateDiff;
class ParentRelation;
class SearchMatchListener;
class MindMapSearchData;
class RearrangeMarker;
class PatternInfo;
class QColor;
class QVariant;
class StyleSheet;
class StyledText;
struct Notification;
class UndoManager;

// Change bits recorded while a batch is open.
inline constexpr quint64 cMindMapChanged = 0x1;
inline constexpr quint64 cSelectionChanged = 0x2;
inline constexpr quint64 cElementToolsChanged = 0x4;
inline constexpr quint64 cScrollSelectionVisible = 0x10;
inline constexpr quint64 cEditorScrollStateChanged = 0x20;
inline constexpr quint64 cSearchMatchesChanged = 0x40;
inline constexpr quint64 cHierarchyChanged = 0x80;
inline constexpr quint64 cStyleSheetChanged = 0x100;

// Posted with the map as object when a batch that changed the style sheet closes.
inline constexpr char MindMapStylesheetChangedNotification[] = "MindMapStylesheetChanged";
// Posted with the map as object by the icon and date commands; the editor window opens the picker.
inline constexpr char InvokeIconPickerNotification[] = "MindMap.InvokeIconPicker";
inline constexpr char IconPickerNotificationIconIndex[] = "MindMap.InvokeIconPicker.iconIndex";
inline constexpr char InvokeDatePickerNotification[] = "MindMap.InvokeDatePicker";

// The in-memory document: owns every element of one map, its selection and its identity, and
// tells the attached editor view, outliner and note pane about changes once per batch.
class MindMap : public ElementStyleListener, public NodeStyleListener
{
public:
    MindMap();
    // Adopts the document's undo manager and keeps the document as a weak back-pointer.
    explicit MindMap(MindMapDocument *document);
    // A null store means the process-wide local store.
    explicit MindMap(std::shared_ptr<CustomImageStore> imageStore);
    MindMap(MindMapDocument *document, std::shared_ptr<CustomImageStore> imageStore);
    ~MindMap() override;
    MindMap(const MindMap &) = delete;
    MindMap &operator=(const MindMap &) = delete;

    const QList<std::shared_ptr<MindMapNode>> &nodes() const { return m_nodes; }
    const QList<std::shared_ptr<MindMapNode>> &centralThemes() const { return m_centralThemes; }
    const QList<std::shared_ptr<CrossLink>> &crossLinks() const { return m_crossLinks; }
    // Drawing order: the last group is drawn on top.
    const QList<std::shared_ptr<NodeGroup>> &nodeGroups() const { return m_nodeGroups; }
    // The branch hulls of the last layout run, inner hulls before the hulls enclosing them.
    const QList<std::shared_ptr<MapHull>> &branchHulls() const { return m_branchHulls; }
    void setBranchHulls(QList<std::shared_ptr<MapHull>> hulls) { m_branchHulls = std::move(hulls); }
    const QList<std::shared_ptr<MindMapElement>> &searchMatches() const { return m_searchMatches; }
    MindMapNode *dropTarget() const { return m_dropTarget.get(); }
    qint32 autoNumberStyle() const { return m_autoNumberStyle; }
    bool autoRollUpDetection() const { return m_autoRollUpDetection; }
    quint64 loadingState() const { return m_loadingState; }
    bool autoLayoutBusy() const { return m_autoLayoutBusy; }
    bool needsLayout() const { return m_needsLayout; }
    void setNeedsLayout(bool needsLayout)
    {
        if (needsLayout)
            requestLayout();
        else
            m_needsLayout = false;
    }
    bool progressDirty() const { return m_progressDirty; }
    void setProgressDirty(bool dirty) { m_progressDirty = dirty; }

    MindMapNodeEditor *nodeEditor() const { return m_nodeEditor; }
    // An editor takes the map laid out, as after any load.
    void setNodeEditor(MindMapNodeEditor *editor);
    void setSearchListener(SearchMatchListener *listener) { m_searchListener = listener; }
    MindMapModelessEditor *modelessEditor() const { return m_modelessEditor; }
    void setModelessEditor(MindMapModelessEditor *editor) { m_modelessEditor = editor; }
    HierarchyListener *hierarchyListener() const { return m_hierarchyListener; }
    void setHierarchyListener(HierarchyListener *listener) { m_hierarchyListener = listener; }

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    void setDelayedUndoOperation(const QString &name) { m_delayedUndoOperation = name; }
    const std::shared_ptr<UndoManager> &undoManager() const { return m_undoManager; }
    // Keeps the manager and limits it to 30 levels.
    void setUndoManager(std::shared_ptr<UndoManager> undoManager);
    DocumentInformation *documentInformation() const { return m_documentInformation.get(); }

    // The store of the map's pictures; never null after construction.
    const std::shared_ptr<CustomImageStore> &imageStore() const { return m_imageStore; }
    void setImageStore(std::shared_ptr<CustomImageStore> imageStore);

    // The editor's zoom and scroll position stored with the map.
    MindMapEditorScrollState *getEditorScrollState();
    void setEditorScrollState(const MindMapEditorScrollState &state);
    MindMapEditorScrollState *loadedEditorScrollState() const { return m_editorScrollState.get(); }

    // The owning document.
    MindMapDocument *document() const { return m_document; }
    void dropDocument(MindMapDocument *document);
    void markModified();
    bool modified() const;

    // Central theme and titles.
    MindMapNode *mainCentralTheme();
    void setMainCentralTheme(MindMapNode *node);
    QString centralThemeTitle();
    QString title();
    QString singleLineTitle();
    static QString exportFileName(const QString &title);
    QString exportFileName();
    bool isEmpty() const { return m_nodes.isEmpty(); }

    // Identity and lookups; no lookup ever creates an identity.
    void changeIdentity(const QString &guid);
    void assertIdentity(const QString &guid);
    MindMapNode *nodeWithGuid(const QString &guid) const;
    MindMapElement *elementWithGuid(const QString &guid) const;
    MindMapNode *findNodeOnId(qint64 id) const;
    QString selectedElementGuid() const;
    void collectHierarchicallyOrderedNodes(QList<MindMapNode *> &nodes) const;
    void collectReferencedImages(QSet<QString> &hashes) const;

    // Adding topics and keeping the central themes. A topic added without parent is not listed
    // as a central theme; callers do that.
    MindMapNode *addMindMapNodeAsChild(MindMapNode *parent, const QPointF &location);
    MindMapNode *addNodeLoadingAtLocation(const QPointF &location);
    MindMapNode *internalAddCentralTheme(const QString &text);
    // Where new central themes go: the middle of what the map shows.
    QPointF center() const;
    void rethinkCentralThemes();
    void invalidateAutoNumberPaths();
    // Unhides the topic, and unhides and expands its ancestors.
    void forceNodeVisible(MindMapNode *node);
    void forceElementVisible(MindMapElement *element);

    // Removing topics. Nothing keeps pointing at a removed element: selection, search matches,
    // drop target, main central theme, cross-links and groups are cleaned up.
    void removeMindMapNode(MindMapNode *node);
    void removeChildNodes(MindMapNode *node);
    void nodeDeleted(MindMapNode *node);
    void checkRemovedContainedElements(CompositeElement *composite);
    // Refused (false) for a new parent that is the topic itself or one of its descendants.
    bool reconnectNode(MindMapNode *node, MindMapNode *parent, qsizetype index);

    // Cross-links.
    static bool canCreateCrossLinkFromSource(const MindMapNode *source, const MindMapNode *target);
    bool containsCrossLinkBetween(const MindMapNode *first, const MindMapNode *second) const;
    // No checks and no undo: for readers and the add command.
    CrossLink *internalAddCrossLinkFromSource(MindMapNode *source, MindMapNode *target);
    CrossLink *addCrossLinkFromSource(MindMapNode *source, MindMapNode *target);
    void reconnectCrossLink(CrossLink *crossLink, MindMapNode *source, MindMapNode *target);
    void removeCrossLink(CrossLink *crossLink);
    void removeCrossLinksBetween(const MindMapNode *first, const MindMapNode *second);
    // Removes the cross-links that lack an end.
    void checkCrossLinksIntegrity();

    // Parent relations and contained elements.
    void removeParentRelation(ParentRelation *relation);
    // Opens no batch; callers hold one.
    void removeContainedElement(ContainedElement *element);

    // Node groups.
    NodeGroup *createNodeGroupLoading(const QList<MindMapNode *> &nodes);
    void addNodeGroup();
    void removeNodeGroup(NodeGroup *group);
    void orderNodeGroupForward(NodeGroup *group);
    void orderNodeGroupBackward(NodeGroup *group);
    void orderSelectedNodeGroupInDirection(bool forward);
    void toggleNode(MindMapNode *node, NodeGroup *group);

    // Undo preambles of the editing commands. Answers the snapshot registered, null when none.
    MindMapUndoState pushStateToUndoManager(const QString &actionName);
    void clearDelayedUndoState();
    void prepareUndoableOperation(const QString &actionName);
    MindMapNode *prepareUndoableNodeOperation(const QString &actionName);
    MindMapUndoState delayedUndoState() const { return m_delayedUndoState; }

    // Style-sheet binding. The chain of every element ends in `style`, then `defaultStyle` (the
    // map's copy of its sheet), then the sheet.
    const std::shared_ptr<StyleSheet> &styleSheet() const { return m_styleSheet; }
    const std::shared_ptr<LeveledMindMapStyle> &defaultStyle() const { return m_defaultStyle; }
    const std::shared_ptr<MindMapStyle> &style() const { return m_style; }
    void styleChanged(ElementStyle *style) override;
    void nodeStyleChanged(MindMapStyleBase *style) override;
    void invalidateTextStyles();
    // No undo step; a null sheet only drops the current one.
    void assignStyleSheet(const std::shared_ptr<StyleSheet> &sheet);
    // One undo step unless loading.
    void setStyleSheet(const std::shared_ptr<StyleSheet> &sheet);
    // An unknown key gives the default sheet.
    void applyStyleSheetWithKey(const QString &key);
    void styleSheetFontsChangedNotify(const Notification &notification);
    void styleSheetChangedNotify(const Notification &notification);
    void styleSheetRemovedNotify(const Notification &notification);
    void markdownSupportChanged(const Notification &notification);

    // Change batches.
    void beginUpdate();
    void endUpdate();
    void forceDispatchEvents();
    qint64 updateCount() const { return m_updateCount; }
    quint64 lockedChanges() const { return m_lockedChanges; }
    // Grows whenever a topic's icons or the set of topics may have changed, so that lists of the
    // map's icons are collected again only then.
    quint64 iconsRevision() const { return m_iconsRevision; }
    void iconsChanged() { ++m_iconsRevision; }

    // Reports from elements and commands.
    void elementInvalidated(MindMapElement *element);
    // Some element may hold pending state; the next validation walks every topic. Has no other
    // effect, so elements that go stale without a report call it too.
    void elementStatesPending()
    {
        m_elementStatesPending = true;
        m_validateAllTopics = true;
    }
    // The topic may hold pending state (its own, its contained elements' or its line's); the next
    // validation works it off without walking the others.
    void topicStatesPending(MindMapNode *node);
    bool elementStatesPendingFlag() const { return m_elementStatesPending; }
    // The topic's branch may hold layout modes that what is above it no longer allows: moved,
    // added, read or given a mode of its own. They are reset at the end of the batch.
    void layoutModesMayBeRedundant(MindMapNode *node);
    void updateElementTools(MindMapElement *element);
    void elementBoundsChanged(MindMapElement *element);
    void hierarchyChanged();
    void selectedElementChanged();
    void beforeChangingSelection(MindMapElement *element);
    void invalidateSearchMatches();
    void updateSearchMatches();
    void scrollSelectedElementVisible();
    void modelessAttributeChanged(MindMapElement *element, quint64 attribute);

    // Coordination with the editors.
    MindMapNode *cancelEditorModes();
    void commitModelessEditor();
    void startEditingNewNode(MindMapNode *node, const MindMapUndoState &undoState);

    // Selection; index 0 is the focused element.
    const QList<MindMapElement *> &selection() const { return m_selection; }
    MindMapElement *selectedElement() const;
    int selectedElementType() const;
    bool hasMultipleSelection() const { return m_selection.size() > 1; }
    MindMapNode *selectedNode() const;
    MindMapRelation *selectedRelation() const;
    CrossLink *selectedCrossLink() const;
    MindMapImage *selectedImage() const;
    MindMapText *selectedTextElement() const;
    ContainedElement *selectedContainedElement() const;
    NodeGroup *selectedNodeGroup() const;
    // The whole selection when every selected element's type is in the mask, else an empty list.
    const QList<MindMapElement *> &selection(int typeMask) const;
    bool selectionContains(int typeMask) const;
    QList<MindMapNode *> getSelectedRootNodes() const;
    void setSelectedElement(MindMapElement *element);
    void setSelectedNode(MindMapNode *node);
    void toggleSelection(MindMapElement *element, bool focus);
    void focusSelectedElement(MindMapElement *element);
    void forceSingleSelection();
    void excludeHiddenElementsFromSelection();
    void dropSelection();
    void selectContainedElements(CompositeElement *composite, int elementType);
    void selectAll(int elementType);
    void selectSearchMatches();
    MindMapElement *selectElementWithGuid(const QString &guid);
    void setDropTarget(MindMapNode *node);

    // Element-state validation and layout coordination.
    void validateElementStates();
    // The topics' states and sizes alone; the layout they need waits for the next validation.
    void validateElementStatesWithoutLayout();
    // The next validation that has many texts to measure measures them on other threads and
    // returns; the validation after it waits for them and ends the work. An opening window is
    // built meanwhile; the editor that attaches (setNodeEditor) waits for them.
    void measureTextsAheadOnce() { m_measureTextsAhead = true; }
    bool measuringTextsAhead() const { return m_textsMeasuredAhead != nullptr; }
    void updateRollUpProgress();
    void updatePathTapers();
    void updateCrossLinkPaths();
    void updateNodeGroups();
    // A layout of the whole map; while a drag holds the layout, every line is re-routed.
    void requestLayout();
    // Something that lines depend on beyond the topics' places and sizes changed (a layout mode,
    // a collapse, a visibility): the next re-route during a drag takes in every line.
    void invalidateRelationRouting();
    void performAutoLayout();
    void lockAutoLayout();
    void unlockAutoLayout() { --m_autoLayoutLock; }
    qint64 autoLayoutLock() const { return m_autoLayoutLock; }
    void lockLabelLayout() { ++m_labelLayoutLock; }
    void unlockLabelLayout() { --m_labelLayoutLock; }
    bool labelLayoutLocked() const { return m_labelLayoutLock > 0; }
    void setAutoNumberStyle(qint32 style);
    void setAutoRollUpDetection(bool detection);
    void changeLayoutMode();
    void layoutModeSelected(const NodeLayoutParams &params);
    // Map coordinates: topics, cross-links and group borders, hidden ones on request.
    QRectF getVisualArea(bool includeHidden) const;
    // The same, walking every topic instead of taking what each branch keeps.
    QRectF measureVisualArea(bool includeHidden) const;
    // What a branch of this map covers, as it keeps it.
    BranchArea branchAreaOf(MindMapNode *root) const;
    // The topics whose own bounds may reach into the rectangle, and some that do not: the
    // branches whose kept bounds lie wholly beside it are passed over. False, finding nothing,
    // when some topic lies outside the themes' branches, as while a branch is being removed.
    bool topicsNear(const QRectF &rect, QList<MindMapNode *> &found) const;
    // The visual area grown by 30 on every side.
    QSizeF imageExportSize() const;
    // Hit tests in map coordinates; what is drawn on top is tested first.
    MindMapElement *hitTestNodes(const QPointF &point, const CompositeElement *excluded,
                                 bool includeContainedElements) const;
    MindMapNode *hitTestNodes(const QPointF &point, const CompositeElement *excluded) const;
    MindMapElement *hitTestRelations(const QPointF &point) const;
    MindMapNode *hitTestMarkerTools(const QPointF &point) const;
    MindMapElement *hitTestNodeGroups(const QPointF &point) const;

    // Load cycle and format dispatch.
    // What `loadingState` holds.
    static constexpr quint64 NotLoading = 0;
    static constexpr quint64 LoadingDocument = 1;
    static constexpr quint64 ReloadingUndoState = 2;
    static constexpr quint64 InsertingPastedData = 3;
    void setLoadingState(quint64 state) { m_loadingState = state; }
    void beginLoading(quint64 state = LoadingDocument);
    void internalClearDiagram();
    // The steps a full load and the reload of changed topics share: the cycle's start and end,
    // and dropping what belonged to the map that was there.
    void beginLoadCycle(quint64 state);
    void dropTransientState();
    // Without `modesCompressed` the layout modes of the whole map are normalised.
    void endLoadCycle(bool modesCompressed = false);
    void resetIdsForExistingNodes();
    void nodesLoadedFromIndex(qsizetype index);
    void loadingCompleted();
    void doMindMapLoaded(qint32 loadKind);
    bool readFromData(const QByteArray &data, const QString &guid, qint32 fileFormat,
                      Error *error = nullptr);
    // The same; the bytes handed over are let go once the topics are read, before the load's
    // validation measures them.
    bool readFromData(QByteArray &&data, const QString &guid, qint32 fileFormat,
                      Error *error = nullptr);
    bool importWithImporter(MindMapImporterBase *importer, const QString &guid);
    void newMindMap(const QString &guid, bool addDefaultTheme, const QString &themeText);
    void clearAndDisableDiagram();
    QByteArray dataOfType(qint32 format, Error *error = nullptr);
    QByteArray exportDataOfFormat(quint32 format, const MindMapExportOptions &options);
    QByteArray exportDataOfFormat(quint32 format);
    static qint32 detectMindMapFormat(const QByteArray &data);

    // Snapshot undo beyond the plain preambles. Delayed tokens are compared by identity.
    CrossLink *prepareUndoableCrossLinkOperation(const QString &actionName);
    MindMapImage *prepareUndoableImageOperation(const QString &actionName);
    MindMapText *prepareUndoableTextOperation(const QString &actionName);
    ContainedElement *prepareUndoableContainedElementOperation(const QString &actionName);
    CompositeElement *prepareUndoableCompositeElementOperation(const QString &actionName);
    void performMultipleSelectionNodeOperation(const std::function<void(MindMapNode *)> &operation,
                                               const QString &opName);
    MindMapUndoState prepareDelayedUndoableOperation(const QString &actionName);
    void pushDelayedUndoableOperation(const MindMapUndoState &token);
    void cancelDelayedUndoableOperation(const MindMapUndoState &token);
    MindMapUndoState imageTransformBegan();

    // Command execution and validation.
    bool isEditorFocused() const;
    // `item.action` is the action name ("copy:"); may change the title of a menu item.
    bool validateUserInterfaceItem(UserInterfaceItem &item, bool *handled);

    // Branch commands.
    void expand();
    void collapse();
    void expandChildren();
    void collapseChildren();
    void fullExpand();
    void fullCollapse();
    void sortChildren();
    void toggleCollapsed();
    void hideSelected();
    void hideChildren();
    void fullHide();
    void showSelected();
    void showChildren();
    void fullShow();
    void hideTopic(MindMapNode *node);
    void showTopic(MindMapNode *node);
    void rotateBranchBy(qreal angle);
    void flipBranch(bool horizontal);
    void orderElementForward();
    void orderElementBackward();
    void orderSelectedElementInDirection(bool forward);
    void orderContainedElementForward();
    void orderContainedElementBackward();
    void orderSelectedContainedElementInDirection(bool forward);
    void orderSelectedNodeInDirection(bool forward);
    void orderUpSelectedNode();
    void orderDownSelectedNode();

    // Adding topics and central themes. The menu forms place the new topic and start in-place
    // editing; the forms that take a topic create it only and record no undo step.
    void addCentralTheme();
    void addCentralThemeAtLocation(const QPointF &location);
    void addChildNode();
    void addChildNodeAtLocation(const QPointF &location);
    void addSiblingNode();
    void addSiblingNodeAtLocation(const QPointF &location);
    void insertSiblingNode();
    void insertNode();
    MindMapNode *addChildToNode(MindMapNode *node);
    MindMapNode *addSiblingToNode(MindMapNode *node);
    MindMapNode *insertSiblingToNode(MindMapNode *node);
    // Command 0 adds a sibling after the focused topic, 1 a child, 2 a topic in between.
    void applyExtractedText(const QString &text, quint64 textFormat, qint64 command);
    MindMapNode *textDropped(const QString &text, const QPointF &location);
    MindMapNode *textDropped(const StyledText &text, const QPointF &location, bool asPlainText);
    MindMapNode *addBrainstormNodeWithText(const QString &text);
    void editText();
    void makeMainCentralTheme();
    // Null when no topic could be made (no parent, collapsed parent).
    MindMapNode *internalAddChildNode(MindMapNode *parent);
    MindMapNode *internalAddSiblingNode(MindMapNode *node);
    MindMapNode *internalInsertSiblingNode(MindMapNode *node);
    MindMapNode *internalInsertNode(MindMapNode *node);

    // Delete, cut, copy and paste through the general pasteboard. `deleteSelection` is the
    // "delete:" action.
    void deleteSelection();
    void deleteAlt();
    void cut();
    void copy();
    bool internalCopy();
    void paste();
    void pasteAsCentralTheme();
    void internalPaste(bool asCentralTheme);
    void pasteTextAsList();
    // Replaces the map's content by the pasteboard's; true when the map then has topics.
    bool newFromClipboard(Error *error = nullptr);
    void copyImage();
    // A PNG of the map or its selection, when the renderer gives one.
    void copyAsImage();
    void copySelectionAsImage();
    void copyAsImageSelectionOnly(bool selectionOnly);
    void copyAsOutline();
    void copySelectionAsOutline();
    void copyAsOutlineSelectionOnly(bool selectionOnly);
    void copyAsOpml();
    void copySelectionAsOpml();
    void copyAsOpmlSelectionOnly(bool selectionOnly);
    bool selectionContainsAllNodes() const;
    // Shows the error as an editor notification.
    void presentErrorAlt(const Error &error);

    // Hyperlink, icon, checkbox, date and branch-border commands.
    void linkToFileURL(const QString &fileUrl, const QString &pathBasedLink,
                       const QString &element);
    // Types: 0 local map, 1 web address, 2 cloud map, 3 cloud document, 4 phone contact, 5 email
    // contact.
    void addDiagramLink(const QString &linkId, const QString &nativeLink, qint64 linkType);
    void addContactLink(const QString &contactId, const QString &imageHash, qint64 linkType);
    void linkNode(MindMapNode *node, const QString &url);
    void clearHyperlink();
    void showIconPickerPanel();
    void showIconPickerPanelWithIconIndex(quint64 index);
    // An empty name means no icon.
    void selectIcon(const QString &iconName, double customScale, bool append);
    void assignIcons(const IconContainer *icons);
    void applyCheckedState(qint32 mode, qint64 progress);
    void toggleCheckedState();
    void toggleNodeCheckedState(MindMapNode *node);
    void doToggleNodeCheckedState(MindMapNode *node);
    void resetCheckedState();
    void smartRollUpDetection(bool selectedOnly);
    void showDatePickerPanel();
    // An invalid date removes it.
    void applyDate(const QDateTime &date);
    void toggleShowHull();

    // Image commands.
    MindMapImage *addCustomImageWithHash(const QString &imageHash, const QString &thumbnailHash,
                                         const QString &imageLink, const ImageSource *imageSource);
    // A scale of 0.01 or less means the default scale.
    MindMapImage *addCustomImageWithHash(const QString &imageHash, const QString &thumbnailHash,
                                         const QString &imageLink, double scale,
                                         const ImageSource *imageSource);
    void changeImage(MindMapImage *image, const QString &imageHash, const QString &thumbnailHash,
                     const QString &imageLink, const ImageSource *imageSource);
    MindMapNode *addImageAsTopicWithHash(const QString &hash, const ImageSource *imageSource);
    // An empty hash removes the embedded pictures.
    void selectEmbeddedImage(const QString &hash, const ImageSource *imageSource,
                             const QString &link);
    void clearEmbeddedImage();
    void detachEmbeddedImage();
    void embedSelectedImage();
    void toggleImagePositionLocked();
    void changeImageClipping(quint64 clipping);
    void customImagesChangedNotify(const Notification &notification);

    // In-map search.
    const MindMapSearchData &searchData() const { return *m_searchData; }
    bool searching() const;
    // Null clears the search.
    void setSearchData(const MindMapSearchData *searchData);
    void selectNextMatch();
    void selectPreviousMatch();
    void scrollMatch(MindMapElement *element);

    // Drag-and-drop restructuring. The markers never outlive the topic they refer to.
    RearrangeMarker *rearrangeMarker() const { return m_rearrangeMarker.get(); }
    RearrangeMarker *labelRearrangeMarker() const { return m_labelRearrangeMarker.get(); }
    MindMapNode *canDragChangeNodeParent(MindMapNode *draggedNode,
                                         const QList<MindMapNode *> &rootNodes,
                                         const QPointF &point) const;
    void nodeDragEnded(MindMapNode *target, const QList<MindMapNode *> &rootNodes, bool childMoving,
                       const MindMapUndoState &undoState);
    void hitTestRearrangeMarker(MindMapNode *draggedNode, const QList<MindMapNode *> &rootNodes,
                                const QPointF &point);
    void rearrangeNodeDragEnded(const QList<MindMapNode *> &nodes,
                                const MindMapUndoState &undoState, const QPointF &dragStart);
    // The view passes the keys held during the drag: Meta keeps a label or picture off its own
    // topic (it floats, or stays nested).
    MindMapNode *canDragChangeContainmentParent(ContainedElement *element, const QPointF &point,
                                                Qt::KeyboardModifiers modifiers
                                                = Qt::NoModifier) const;
    void containedElementDragEnded(MindMapNode *target,
                                   const QList<ContainedElement *> &draggedElements,
                                   const MindMapUndoState &undoState,
                                   Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void hitTestLabelRearrangeMarker(ContainedElement *label, const QPointF &point);

    // Label and style commands. Commands taking a QVariant do nothing unless it holds a number.
    void addLabel();
    void addNestedLabel();
    void addLabelNested(bool nested);
    void changeFontSize(const QVariant &size);
    void toggleFontStyleAspect(quint64 aspect);
    void changeFontStyle(const QVariant &fontStyle);
    // Aspects: 1 text colour, 2 fill colour, 32 stroke colour.
    void changeElementColor(const QColor &color, quint64 aspect);
    void changeTextAlignment(const QVariant &alignment);
    void changeMinWidth(const QVariant &width);
    void changeMinHeight(const QVariant &height);
    void changeBorderStyle(const QVariant &borderStyle);
    void changeStrokeWidth(const QVariant &width);
    void changeLineStyle(const QVariant &lineStyle);
    void changeCallOutStyle(const QVariant &callOut);
    void changeGroupPadding(const QVariant &padding);
    void changePathStyle(const QVariant &pathStyle);
    void changeSourceArrowStyle(const QVariant &arrowStyle);
    void changeTargetArrowStyle(const QVariant &arrowStyle);
    void clearPathCustomization();
    void applyDefaultWordWrap();
    void applyStylePresetToSelection(const ElementStyle *preset);
    void clearStyleCustomization();
    void clearStyleCustomizationAspects(quint64 aspects);
    void applyPaletteIndex(qint64 index);
    void toggleCrossLinkStyledAsHierarchy();
    void copyStyle();
    void pasteStyle();
    // The process-wide style clipboard; null while nothing was copied.
    static const std::shared_ptr<ElementStyle> &styleClipboard();
    // Tests only.
    static void resetStyleClipboard();
    void changeAutoNumberingStyle(qint32 style);
    void changeAutoRollUpDetection(bool detection);
    void changeConnectionStyle(qint32 style);
    void changeBackgroundColor(const QColor &color);
    // Null or blank: no pattern.
    void changeBackgroundPattern(const std::shared_ptr<PatternInfo> &pattern);
    void changeCheckboxColor(const QColor &color);
    void changeNoteIndicatorColor(const QColor &color);
    void clearMapStyleCustomizationAspects(quint64 aspects);
    void editMindMapStyle();

private:
    void validateElementStates(bool layOut);
    void completeTextsMeasuredAhead();
    friend class ModelTestAccess;

    bool insideBatch() const { return m_updateCount != 0; }
    void recordChanges(quint64 bits)
    {
        m_lockedChanges |= bits;
        if (bits & cHierarchyChanged)
            ++m_iconsRevision;
    }
    void dispatchChanges();
    void clearSelectionFlags();
    // Structure-edit helpers.
    bool isInNodes(const MindMapNode *node) const;
    void removeBranch(MindMapNode *root);
    void releaseRemovedNodes();
    void nodeDeletedInBranch(MindMapNode *node, bool parentGoesToo);
    void deselectRemovedElement(MindMapElement *element);
    void dropSearchMatches(const QSet<const MindMapElement *> &elements);
    void applyUndoState(const MindMapUndoState &state);
    void initializeStyles();
    MindMapUndoState captureUndoState();

    QList<std::shared_ptr<MindMapNode>> m_nodes;
    QList<std::shared_ptr<MindMapNode>> m_centralThemes;
    QList<std::shared_ptr<CrossLink>> m_crossLinks;
    MindMapNode *m_mainCentralTheme = nullptr;
    // Members are not retained here: the element lists own them.
    QList<MindMapElement *> m_selection;
    const QList<MindMapElement *> m_emptySelection;
    std::shared_ptr<MindMapNode> m_dropTarget;
    qint32 m_autoNumberStyle = 0;
    MindMapNodeEditor *m_nodeEditor = nullptr;
    SearchMatchListener *m_searchListener = nullptr;
    MindMapModelessEditor *m_modelessEditor = nullptr;
    MindMapUndoState m_delayedUndoState;
    QString m_delayedUndoOperation;
    qint64 m_updateCount = 0;
    quint64 m_iconsRevision = 0;
    quint64 m_lockedChanges = 0;
    bool m_autoLayoutBusy = false;
    bool m_needsLayout = false;
    bool m_elementStatesPending = true;
    // Until a validation walks them all, the topics that reported pending state, each once.
    bool m_validateAllTopics = true;
    QList<std::weak_ptr<MindMapNode>> m_pendingTopics;
    // Branches whose layout modes are reset at the end of the batch; the rest of the map is
    // normalised already, so an edit walks only what it changed.
    QList<std::weak_ptr<MindMapNode>> m_layoutModeRoots;
    bool m_compressAllLayoutModes = false;
    bool m_compressingLayoutModes = false;
    void compressPendingLayoutModes();
    // The noted topics still below a central theme and below no other noted topic.
    QList<MindMapNode *> outermostLayoutModeRoots() const;
    // Held while the kept areas of the branches are brought up to date.
    mutable std::mutex m_keptAreaMutex;
    QRectF keptVisualArea(bool includeHidden) const;
    quint32 m_validationPass = 0;
    void noteElementPending(MindMapElement *element);
    QList<std::shared_ptr<MindMapNode>> takePendingTopics(quint32 pass);
    bool m_validatingElements = false;
    bool m_measureTextsAhead = false;
    // The texts being measured ahead, and the topics that wait for them.
    std::unique_ptr<TextMeasureBatch> m_textsMeasuredAhead;
    QList<std::shared_ptr<MindMapNode>> m_topicsMeasuredAhead;
    bool m_cancelling = false;
    bool m_committing = false;
    bool m_enabled = false;
    bool m_readOnly = false;
    std::shared_ptr<DocumentInformation> m_documentInformation;
    QList<std::shared_ptr<MindMapElement>> m_searchMatches;
    std::shared_ptr<UndoManager> m_undoManager;
    MindMapDocument *m_document = nullptr;
    bool m_progressDirty = false;
    QList<std::shared_ptr<NodeGroup>> m_nodeGroups;
    QList<std::shared_ptr<MapHull>> m_branchHulls;
    bool m_autoRollUpDetection = false;
    HierarchyListener *m_hierarchyListener = nullptr;
    quint64 m_loadingState = 0;
    std::shared_ptr<CustomImageStore> m_imageStore;
    std::shared_ptr<MindMapEditorScrollState> m_editorScrollState;
    std::shared_ptr<StyleSheet> m_styleSheet;
    std::shared_ptr<LeveledMindMapStyle> m_defaultStyle;
    std::shared_ptr<MindMapStyle> m_style;
    // Topics taken out of the tree whose release waits until the removal that took them out
    // ends; they count as no longer in `nodes`.
    QSet<const MindMapNode *> m_removedNodes;
    int m_removalDepth = 0;
    // The topic whose bookkeeping runs; it may no longer become the focus.
    const MindMapNode *m_nodeBeingDeleted = nullptr;

    // Validation, loading and delayed undo.
    void hideOrShowSelection(int mode);
    // `current` is a snapshot of the map as it stands, when one was just taken: with it, topics
    // whose elements did not change are kept instead of read again.
    void reloadFromUndoState(const MindMapUndoState &state, const MindMapUndoState &current = {});
    // False, with the map untouched, when the snapshots differ in more than topics' own elements.
    bool reloadChangedTopics(const MindMapUndoState &state, const MindMapUndoState &current);
    // What a reload of some topics completes for itself, where a full load completes the whole
    // map; the reload lives with the undo commands, the completion with the model.
    struct PartialLoad
    {
        virtual ~PartialLoad() = default;
        virtual void completeFreshTopics() = 0;
        virtual void renumberTopics() = 0;
        virtual void layOutWhatChanged() = 0;
        // Normalises the layout modes below the topics read again; false leaves it to the
        // whole map's.
        virtual bool compressLayoutModes() = 0;
    };
    // One such reload, phase by phase.
    struct TopicReload;
    // The end of every load: of the whole map, or (with a reload) of the topics an undo read
    // again. A step added here reaches every load and every undo.
    void completeLoading(PartialLoad *reload);
    void unhookCrossLinks();
    void replaceNodeInTree(MindMapNode *old, const std::shared_ptr<MindMapNode> &fresh);
    void replaceTopicsInPlace(QList<MindMapNode *> &ordered, const QList<MindMapNode *> &fresh,
                              const OvmxUndoStateDiff &diff,
                              QList<std::shared_ptr<MindMapNode>> &released);
    // Links the target's tree; `regrouped` gets the kept topics whose children changed.
    QList<MindMapNode *> placeTopicsInTree(const QList<MindMapNode *> &current,
                                           const QList<MindMapNode *> &fresh,
                                           const OvmxUndoStateDiff &diff,
                                           QList<std::shared_ptr<MindMapNode>> &released,
                                           QList<MindMapNode *> &regrouped);
    // The same where kept topics keep their order: only the lists of the parents that gain or
    // lose children are touched. False, with nothing changed, where it does not apply.
    bool relinkChangedBranches(const QList<MindMapNode *> &current, QList<MindMapNode *> &target,
                               const std::vector<bool> &kept, const OvmxUndoStateDiff &diff,
                               QList<MindMapNode *> &regrouped);
    void setNodesInOrder(const QList<MindMapNode *> &ordered);
    // The load cycle around one reader or importer.
    bool loadThrough(const std::function<bool()> &fill, const QString &guid);
    qint64 m_autoLayoutLock = 0;
    // While a drag holds the layout: the topics moved or resized since the lines were last
    // routed, unless every line is to be re-routed anyway.
    QHash<MindMapNode *, std::weak_ptr<MindMapElement>> m_topicsMovedWhileLocked;
    bool m_routeAllRelations = true;
    void noteBoundsChanged(MindMapElement *element);
    bool routeMovedTopicsOnly();
    qint64 m_labelLayoutLock = 0;
    std::shared_ptr<LayoutModePanelDelegate> m_layoutModeDelegate;
    // Search, drag markers.
    std::shared_ptr<MindMapSearchData> m_searchData;
    QCalendar m_calendar;
    std::shared_ptr<RearrangeMarker> m_rearrangeMarker;
    std::shared_ptr<RearrangeMarker> m_labelRearrangeMarker;
    void searchNode(MindMapNode *node);
    void searchContainedElements(CompositeElement *composite);
    void dropRearrangeMarkers(const MindMapNode *node);
    void leaveCentralThemes(MindMapNode *node);
};
