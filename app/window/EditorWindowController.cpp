/*
 * Runs a map window: a splitter holding an optional explorer, the editor pane and the inspector,
 * with a toolbar above. windowDidLoad builds the parts, restores the stored layout and then sets
 * m_windowLoaded, the flag that lets layout changes be written to the user defaults until
 * windowWillClose clears it. Slide shows and full screen drive one another: setPresentingSlides
 * switches the window state, and the state change comes back through windowStateChanged, which
 * ends the show on leaving. Menu and toolbar commands go through a static table whose rows pair a
 * handler with the rule that enables it.
 */
#include "app/window/EditorWindowController.h"

#include "app/editor/MindMapEditor.h"
#include "app/importexport/PdfPreviewManager.h"
#include "app/inspector/EmbeddedIconPickerController.h"
#include "app/inspector/EmbeddedNotePanelController.h"
#include "app/inspector/InspectorPageViewController.h"
#include "app/inspector/outline/OutlinerViewController.h"
#include "app/inspector/slides/SlidesViewController.h"
#include "app/inspector/style/StyleInspectorViewController.h"
#include "app/inspector/style/StyleSelectorViewController.h"
#include "app/kit/ActionNames.h"
#include "app/kit/CommandItems.h"
#include "app/kit/CommandTitles.h"
#include "app/kit/LinkOpeningPolicy.h"
#include "app/kit/WindowUpdateTick.h"
#include "app/panels/StylePresetsWindow.h"
#include "app/storage/ExternalProvider.h"
#include "app/window/EditorViewController.h"
#include "app/window/MapTabWindow.h"
#include "app/window/NotificationViewController.h"
#include "app/window/OvProToolbar.h"
#include "app/window/WindowPlacement.h"
#include "core/formats/MindMapStorage.h"
#include "core/formats/OvmxDataCache.h"
#include "core/layout/AutoFocusser.h"
#include "core/model/MindMap.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapRelation.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/elements/NodeGroup.h"
#include "core/model/elements/TopicLinkBuffer.h"
#include "core/model/interfaces/EditorInterface.h"
#include "core/model/interfaces/MindMapNodeEditor.h"
#include "core/model/slides/MapSlide.h"
#include "core/model/slides/MapSlides.h"
#include "core/styles/NodeGroupStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/RelationStyle.h"
#include "core/styles/StylePreset.h"
#include "core/styles/StylePresets.h"
#include "core/styles/TextStyle.h"
#include "core/support/StringUtils.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/UserDefaults.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDir>
#include <QFontDialog>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QUrlQuery>

#include <cmath>
#include <limits>
#include <utility>

// Selectors that only this file names; those that several files name are in
// app/kit/ActionNames.h.
namespace Action {
constexpr QLatin1String focusEditor("focusEditor:");
constexpr QLatin1String hideInspectorPanel("hideInspectorPanel:");
constexpr QLatin1String invokeMindMapStyle("invokeMindMapStyle:");
constexpr QLatin1String runToolbarCustomizationPalette("runToolbarCustomizationPalette:");
constexpr QLatin1String selectStyleSheet("selectStyleSheet:");
constexpr QLatin1String showElementStyle("showElementStyle:");
constexpr QLatin1String showIcons("showIcons:");
constexpr QLatin1String showSlides("showSlides:");
constexpr QLatin1String showStyleInspectorPanel("showStyleInspectorPanel:");
constexpr QLatin1String showStyleSelectorPanel("showStyleSelectorPanel:");
constexpr QLatin1String showStyleSheets("showStyleSheets:");
constexpr QLatin1String toggleIconPickerPanel("toggleIconPickerPanel:");
constexpr QLatin1String toggleNotePanel("toggleNotePanel:");
constexpr QLatin1String toggleOutlinerPanel("toggleOutlinerPanel:");
constexpr QLatin1String toggleSlidesPanel("toggleSlidesPanel:");
constexpr QLatin1String toggleStyleInspectorPanel("toggleStyleInspectorPanel:");
constexpr QLatin1String toggleStyleSelectorPanel("toggleStyleSelectorPanel:");
constexpr QLatin1String toggleToolbarShown("toggleToolbarShown:");
} // namespace Action

// Holds the geometry blob that saveWindowFrame writes at closing and restoreWindowLayout reads at
// opening.
const QString EditorWindowController::MainWindowFrameKey
    = QStringLiteral("Orvella.MainWindowFrame");
// The splitter state has two keys because the number of panes differs: three with an explorer, two
// without. splitAutosaveKey chooses, so a state is restored into the same set of panes it was
// saved from.
const QString EditorWindowController::SplitFramesMultiWindowKey
    = QStringLiteral("mainwindow.splitframes.multiwindow");
const QString EditorWindowController::SplitFramesSingleWindowKey
    = QStringLiteral("mainwindow.splitframes.singlewindow");
// Says whether the inspector was closed. While a slide show has closed it for a time, false is
// stored, so that the next start opens it again.
const QString EditorWindowController::InspectorClosedKey
    = QStringLiteral("mainwindow.inspector.closed");
// Names the page to reopen. An open inspector with no usable page stored here stays hidden at the
// next start.
const QString EditorWindowController::InspectorActiveTabKey
    = QStringLiteral("mainwindow.inspector.activetab");
// Says whether the explorer was closed; an explorer that was put away for full screen is stored as
// open.
const QString EditorWindowController::ExplorerClosedKey
    = QStringLiteral("mainwindow.explorer.closed");
// Read on entering full screen. Reading mode and slide shows hide the toolbars whatever this says.
const QString EditorWindowController::AutoHideToolbarFullScreenKey
    = QStringLiteral("autoHideToolbarFullScreen2");
const QString EditorWindowController::OpenDocumentsInTabsKey
    = QStringLiteral("openDocumentsInTabs");

namespace {

// Called when the editor mode changes and when a slide show starts, since these dialogs are
// top-level windows and would otherwise stay open over a map that has just become read-only.
void closeSharedPanels()
{
    // The shared colour and font panels are tool windows of their own.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QColorDialog *>(widget) || qobject_cast<QFontDialog *>(widget))
            widget->close();
    }
}

// The casts rest on elementType naming the concrete class; cross links and parent relations share
// one. A null element counts as type 0 and gives null, as does a kind not listed. The pointer
// returned is borrowed from the element, so it must not be kept longer than the element's style
// lives.
ElementStyle *styleOfElement(MindMapElement *element)
{
    switch (element ? element->elementType() : 0) {
    case ElementTypeNode:
        return static_cast<MindMapNode *>(element)->style();
    case ElementTypeCrossLink:
    case ElementTypeParentRelation:
        return static_cast<MindMapRelation *>(element)->style();
    case ElementTypeText:
        return static_cast<MindMapText *>(element)->style().get();
    case ElementTypeNodeGroup:
        return static_cast<NodeGroup *>(element)->style();
    default:
        return nullptr;
    }
}

} // namespace

// Sets up just the name, the menus and a first size. The panes, the toolbar and the observers come
// in windowDidLoad, so until then mindMapEditor answers null.
EditorWindowController::EditorWindowController(EditorWindowDocument *document, QMenu *mainMenu,
                                               Clock *clock)
    : m_document(document)
    , m_clock(clock)
{
    setObjectName(QStringLiteral("MindMapEditorWindow"));
    if (mainMenu) {
        // The menu bar shows the actions of mainMenu without owning them: QWidget::addAction
        // leaves ownership where it was, so mainMenu has to outlive their use here.
        const QList<QAction *> menus = mainMenu->actions();
        for (QAction *menu : menus)
            menuBar()->addAction(menu);
    }
    // A fallback size; a frame stored by an earlier window replaces it in restoreWindowLayout.
    resize(1100, 720);
}

EditorWindowController::~EditorWindowController()
{
    // The observers registered in windowDidLoad capture this, so they have to go before the object
    // does.
    NotificationCenter::defaultCenter().removeObserver(this);
    // A window that held this map as a tab keeps its menus.
    restoreMenuBarAfterSlideShow();
    // Cleared just when it is still this window's view: another view may have taken over as
    // presenter meanwhile, and its registration must stay. windowWillClose does the same, but a
    // window can also be destroyed without a close event.
    if (m_document && m_document->slides() && m_document->slides()->presenter() == mindMapEditor())
        m_document->slides()->setPresenter(nullptr);
}

// Null until windowDidLoad has made the pane, and again once the view is gone, so callers check
// the result.
MindMapEditor *EditorWindowController::mindMapEditor() const
{
    return m_editorViewController ? m_editorViewController->mindMapEditor() : nullptr;
}

MindMapNodeEditor *EditorWindowController::EditorHost::mindMapEditor() const
{
    return m_owner->mindMapEditor();
}

MindMap *EditorWindowController::mindMap() const
{
    return m_document ? m_document->mindMap() : nullptr;
}

// The order matters: panes first, then the toolbar and the inspector pages, then the map, then the
// stored layout, which needs the pages to be in place. Observers are added after that, and saving
// is switched on at the very end.
void EditorWindowController::windowDidLoad()
{
    // Tabs are preferred only if the window permits automatic tabbing and the user has asked for
    // documents in tabs; failing either one, they are disallowed.
    m_tabbingMode = allowsAutomaticWindowTabbing()
            && UserDefaults::standardUserDefaults().boolForKey(OpenDocumentsInTabsKey)
        ? TabbingMode::Preferred
        : TabbingMode::Disallowed;
    m_hasRtlLayout = layoutDirection() == Qt::RightToLeft;
    m_splitView = new QSplitter(Qt::Horizontal, this);
    m_splitView->setObjectName(QStringLiteral("mainSplitView"));
    // Lets the side panes be dragged down to nothing, which splitterMoved takes as closing them.
    // The editor is exempted below, so the map keeps some width.
    m_splitView->setChildrenCollapsible(true);
    // A window without an explorer gets null here and starts its splitter with the editor pane.
    if (QWidget *explorer = instantiateExplorerViewController()) {
        m_explorerViewController = explorer;
        m_splitView->addWidget(explorer);
    }
    auto *view = new MindMapEditor;
    m_editorViewController = new EditorViewController(view, m_clock);
    // Focus given to the pane goes on to the map view inside it.
    m_editorViewController->setFocusProxy(view);
    m_splitView->addWidget(m_editorViewController);
    view->centreLoadedMapWhenSized();
    m_inspectorViewController = new InspectorViewController(this);
    m_splitView->addWidget(m_inspectorViewController);
    // The editor takes the width the window gains; the panes keep theirs.
    m_splitView->setStretchFactor(m_splitView->indexOf(m_editorViewController), 1);
    m_splitView->setCollapsible(m_splitView->indexOf(m_editorViewController), false);
    setCentralWidget(m_splitView);
    // The map is where typing goes when the window opens.
    view->setFocus();
    if (m_document && m_document->slides())
        m_document->slides()->setPresenter(view);
    m_editorViewController->nextSlideButton()->hide();
    m_editorViewController->previousSlideButton()->hide();

    setupToolbar();
    installInspectorPages();
    // Given the map last: a map just opened may still have its texts measured meanwhile.
    view->setMindMap(mindMap());
    m_inspectorViewController->setupCompletedInWindow(this);
    // Comes after installInspectorPages, because the stored page is reopened only if the inspector
    // answers hasRealPage for it.
    restoreWindowLayout();
    WindowPlacement::placeNewWindow(this);
    updateFullScreenButton();

    connect(m_splitView, &QSplitter::splitterMoved, this, [this] { splitterMoved(); });
    // The page shown is remembered as soon as it changes, not only when the window closes.
    connect(m_inspectorViewController->inspectorTabs(), &QStackedWidget::currentChanged, this,
            [this] { saveInspectorState(); });
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, QLatin1String(MindMapViewUserScaleChangedNotification), view,
                       [this](const Notification &) { zoomFactorChanged(); });
    center.addObserver(this, QLatin1String(MindMapViewEscapePressedNotification), view,
                       [this](const Notification &) { editorEscapePressed(); });
    // This request and the map change below are observed from whatever sender, so their handlers
    // compare the object with this window's map or document and ignore the rest. The two above are
    // bound to this window's view.
    center.addObserver(this, QLatin1String(InvokeIconPickerNotification), nullptr,
                       [this](const Notification &notification) {
                           showIconPickerRequest(notification.object, notification.userInfo);
                       });
    center.addObserver(
        this, QStringLiteral("AfterChangingMindMapNotification"), nullptr,
        [this](const Notification &notification) { currentMindMapChanged(notification.object); });
    connect(WindowUpdateTick::forWindow(this), &WindowUpdateTick::windowDidUpdate, this,
            [this] { windowDidUpdate(); });
    // No scale notification has reached this window yet, so the toolbar gets its first zoom text
    // from this direct call.
    zoomFactorChanged();
    // Set after the layout is restored: with it set earlier, the intermediate states of restoring
    // would be saved over the stored ones.
    m_windowLoaded = true;
    updateReadOnly();
}

// Needs the editor view to exist, as three pages are registered with it: the notes as its modeless
// editor, the outliner as hierarchy listener and the icons as map change listener. These are
// therefore made at once. EditorViewController takes the three registrations back in its
// destructor.
void EditorWindowController::installInspectorPages()
{
    auto *notes = new EmbeddedNotePanelController(m_inspectorViewController);
    m_inspectorViewController->setPage(QStringLiteral("Note"), notes);
    mindMapEditor()->setModelessEditor(notes);
    auto *outliner = new OutlinerViewController(mindMap(), m_inspectorViewController);
    m_inspectorViewController->setPage(QStringLiteral("Outline"), outliner);
    mindMapEditor()->setHierarchyListener(outliner);
    auto *icons = new EmbeddedIconPickerController(m_inspectorViewController);
    m_inspectorViewController->setPage(QStringLiteral("Icon"), icons);
    mindMapEditor()->setMindMapChangedListener(icons);
    InspectorViewController *inspector = m_inspectorViewController;
    // The two style pages are handed over as makers, so they are built when the inspector calls
    // for them. The document adds its own pages last.
    inspector->setPageMaker(QStringLiteral("Stylesheet"),
                            [inspector] { return new StyleSelectorViewController(inspector); });
    inspector->setPageMaker(QStringLiteral("Style"),
                            [this] { return new StyleInspectorViewController(this); });
    if (m_document)
        m_document->installInspectorPages(this);
}

// Null when the inspector has no such page or holds something else under that name. The slide
// steps then fall back on presentSlideAtIndex.
SlidesViewController *EditorWindowController::slidesPage() const
{
    return m_inspectorViewController ? qobject_cast<SlidesViewController *>(
               m_inspectorViewController->page(QStringLiteral("Slides")))
                                     : nullptr;
}

// Can be called again to replace the toolbar. The old one lives on until control returns to the
// event loop, so its references to targets are dropped now and not with its deletion.
void EditorWindowController::setupToolbar()
{
    if (m_toolbar) {
        removeToolBar(m_toolbar);
        m_toolbar->dropTargetReferences();
        m_toolbar->deleteLater();
    }
    m_toolbar = new OvProToolbar(this, hasExplorer(), this);
    addToolBar(m_toolbar);
}

// A cross cast: the document may implement EditorInterface beside EditorWindowDocument. If it does
// not, or there is no document, the result is null.
EditorInterface *EditorWindowController::windowEditorInterface() const
{
    return dynamic_cast<EditorInterface *>(m_document);
}

ActionResponder *EditorWindowController::toolbarDocument()
{
    return dynamic_cast<ActionResponder *>(m_document);
}

SegmentedControl *EditorWindowController::buildInspectorTabBar(bool forPalette)
{
    return m_inspectorViewController ? m_inspectorViewController->buildInspectorSegments(forPalette)
                                     : nullptr;
}

void EditorWindowController::syncInspectorSegments()
{
    if (m_inspectorViewController)
        m_inspectorViewController->syncInspectorSegments();
}

void EditorWindowController::zoomFactorChangedNotification(QObject *sender)
{
    // Called while the toolbar is being made, before this window keeps it.
    auto *toolbar = qobject_cast<OvToolbar *>(sender);
    MindMapEditor *view = mindMapEditor();
    if (toolbar && view)
        toolbar->setZoomFactorText(OvToolbar::zoomFactorTextForScale(view->userScaleFactor()));
}

SegmentedControl *EditorWindowController::inspectorTabBar() const
{
    return m_toolbar ? m_toolbar->inspectorTabBar() : nullptr;
}

// Gives -1 before the splitter exists. Widths are mostly looked up with QList::value, which turns
// an index that does not exist into 0.
int EditorWindowController::inspectorIndex() const
{
    return m_splitView ? m_splitView->indexOf(m_inspectorViewController) : -1;
}

QString EditorWindowController::splitAutosaveKey() const
{
    return hasExplorer() ? SplitFramesSingleWindowKey : SplitFramesMultiWindowKey;
}

// Closing stores the pane's width in m_explorerWidth or m_inspectorWidth; opening takes that width
// back from the editor. Callers save the new state themselves.
void EditorWindowController::setPaneCollapsed(QWidget *pane, bool collapsed)
{
    if (!pane || !m_splitView)
        return;
    // isHidden reports explicit hiding, so the test also works before the window is shown, when
    // isVisible would be false for both panes. Leaving early keeps a second close from touching
    // the stored width.
    if (collapsed == pane->isHidden())
        return;
    const int index = m_splitView->indexOf(pane);
    if (collapsed) {
        // A pane already at zero keeps the width remembered earlier, so it does not reopen at
        // nothing.
        const int width = m_splitView->sizes().value(index);
        if (width > 0)
            (pane == m_explorerViewController ? m_explorerWidth : m_inspectorWidth) = width;
        pane->hide();
        return;
    }
    // The editor gives up the width the pane had before it closed.
    QList<int> sizes = m_splitView->sizes();
    // A pane left narrow by a drag still opens wide enough to read its rows and search field;
    // in a narrow window the map gives up more room for that.
    const int readable = std::max(240, pane->minimumSizeHint().width());
    // At least 240, or the pane's own minimum hint if that is larger, even when a smaller width
    // was remembered.
    const int wanted
        = std::max(readable, pane == m_explorerViewController ? m_explorerWidth : m_inspectorWidth);
    const int editorIndex = m_splitView->indexOf(m_editorViewController);
    pane->show();
    if (sizes.size() == m_splitView->count() && editorIndex >= 0) {
        // First the editor is left 200; if that makes the pane too narrow, it is left just 80.
        // With 240 readable and 300 wanted, an editor of 700 gives 300 and keeps 400. One of 400
        // could give 200, too little, so it gives 240 and keeps 160. One of 280 gives 200 and
        // keeps 80.
        int give = std::min(wanted, std::max(0, sizes[editorIndex] - 200));
        if (give < readable)
            give = std::min(readable, std::max(0, sizes[editorIndex] - 80));
        sizes[editorIndex] -= give;
        // With nothing to give, the full width is asked for and QSplitter fits the sum of the
        // sizes to its own width.
        sizes[index] = give > 0 ? give : wanted;
        m_splitView->setSizes(sizes);
    }
}

// Moves that come before the window is loaded are not the user's and are ignored. Afterwards the
// split state and the open or closed state of the panes are stored with each move.
void EditorWindowController::splitterMoved()
{
    if (!m_windowLoaded)
        return;
    // Dragging a pane to nothing closes it.
    const QList<int> sizes = m_splitView->sizes();
    for (QWidget *pane : {static_cast<QWidget *>(m_explorerViewController.data()),
                          static_cast<QWidget *>(m_inspectorViewController)}) {
        const int index = pane ? m_splitView->indexOf(pane) : -1;
        // Hiding it makes the pane count as closed. Left shown at zero width it would count as
        // open, and setPaneCollapsed would return early when asked to open it. The last useful
        // width is kept for reopening.
        if (index >= 0 && !pane->isHidden() && sizes.value(index) == 0)
            pane->hide();
    }
    saveSplitState();
    updateInspectorVisibility();
    if (hasExplorer())
        saveExplorerState();
}

bool EditorWindowController::isInspectorVisible() const
{
    return m_inspectorViewController && !m_inspectorViewController->isHidden();
}

// An explicit hide cancels a pending reopening at the end of a slide show; setPresentingSlides,
// which uses this method too, sets the flag again afterwards. The focus goes to the map, as the
// hidden pane may have held it.
void EditorWindowController::hideInspectorPanel(QObject *)
{
    m_restoreClosedInspector = false;
    setPaneCollapsed(m_inspectorViewController, true);
    updateInspectorVisibility();
    if (m_windowLoaded)
        focusEditor();
}

void EditorWindowController::showInspectorPanel()
{
    m_restoreClosedInspector = false;
    setPaneCollapsed(m_inspectorViewController, false);
    updateInspectorVisibility();
}

// Brings everything in line after the pane was shown or hidden: an open inspector needs no
// reopening later, the inspector updates itself, and the new state is stored. The flag has to be
// settled before the saving, which reads it.
void EditorWindowController::updateInspectorVisibility()
{
    if (!m_inspectorViewController)
        return;
    if (isInspectorVisible())
        m_restoreClosedInspector = false;
    m_inspectorViewController->updateInspectorVisibility();
    saveInspectorState();
}

bool EditorWindowController::isExplorerVisible() const
{
    return m_explorerViewController && !m_explorerViewController->isHidden();
}

// The user's own choice replaces what entering full screen had noted, so leaving full screen does
// not change the explorer a second time.
void EditorWindowController::showMindMapExplorer()
{
    m_restoreClosedExplorer = false;
    if (!hasExplorer())
        return;
    setPaneCollapsed(m_explorerViewController, false);
    saveExplorerState();
}

void EditorWindowController::toggleMindMapExplorer()
{
    m_restoreClosedExplorer = false;
    if (!hasExplorer())
        return;
    // The current visibility serves as the wish to collapse: a visible explorer closes, a hidden
    // one opens.
    setPaneCollapsed(m_explorerViewController, isExplorerVisible());
    saveExplorerState();
    if (!isExplorerVisible())
        focusEditor();
}

// Works from the outside in: the window frame, the splitter, then which panes are shown. The
// splitter state is applied twice, because showing or hiding panes in between changes the widths.
// The inspector is shown only if it was not closed and its stored page exists.
void EditorWindowController::restoreWindowLayout()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QByteArray frame = defaults.dataForKey(MainWindowFrameKey);
    // Full screen belongs to the moment (a slide show, say), not to the window's frame.
    if (!frame.isEmpty() && restoreGeometry(frame) && windowState().testFlag(Qt::WindowFullScreen))
        setWindowState(windowState() & ~Qt::WindowFullScreen);
    const QByteArray split = defaults.dataForKey(splitAutosaveKey());
    if (!split.isEmpty()) {
        m_splitView->restoreState(split);
        // The stored widths become the ones a pane reopens with.
        const QList<int> sizes = m_splitView->sizes();
        // Zero widths are passed over, so a pane that was closed when the state was saved keeps
        // its former reopening width.
        if (hasExplorer() && sizes.value(explorerIndex()) > 0)
            m_explorerWidth = sizes.value(explorerIndex());
        if (sizes.value(inspectorIndex()) > 0)
            m_inspectorWidth = sizes.value(inspectorIndex());
    }
    if (hasExplorer())
        m_explorerViewController->setHidden(defaults.boolForKey(ExplorerClosedKey));
    bool shown = false;
    if (!defaults.boolForKey(InspectorClosedKey)) {
        const QString identifier = defaults.stringForKey(InspectorActiveTabKey);
        if (!identifier.isEmpty() && m_inspectorViewController->hasRealPage(identifier)) {
            m_inspectorViewController->inspectorTabs()->setCurrentWidget(
                m_inspectorViewController->page(identifier));
            shown = true;
        }
    }
    // A window opened for the first time starts with the inspector closed.
    m_inspectorViewController->setHidden(!shown);
    if (shown && m_splitView->sizes().value(inspectorIndex()) == 0) {
        QList<int> sizes = m_splitView->sizes();
        sizes[inspectorIndex()] = m_inspectorWidth;
        m_splitView->setSizes(sizes);
    }
    // Showing a pane that was hidden while the widths were restored gives it its size hint:
    // the stored widths hold for the panes as they are shown now.
    if (!split.isEmpty())
        m_splitView->restoreState(split);
    m_inspectorViewController->updateInspectorVisibility();
}

void EditorWindowController::saveInspectorState()
{
    if (!m_windowLoaded)
        return;
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // A show that closed the inspector sets m_restoreClosedInspector, and the inspector is then
    // stored as open although it is hidden. Quitting during the show therefore does not lose it.
    defaults.setBool(m_restoreClosedInspector ? false : !isInspectorVisible(), InspectorClosedKey);
    const QString selected = m_inspectorViewController->selectedIdentifier();
    if (!selected.isEmpty() && m_inspectorViewController->hasRealPage(selected))
        defaults.setString(selected, InspectorActiveTabKey);
}

// Works as saveInspectorState does, with the flag that entering full screen sets: an explorer
// closed for full screen is stored as open.
void EditorWindowController::saveExplorerState()
{
    if (!m_windowLoaded || !hasExplorer())
        return;
    UserDefaults::standardUserDefaults().setBool(
        m_restoreClosedExplorer ? false : !isExplorerVisible(), ExplorerClosedKey);
}

// Does not test m_windowLoaded itself; its callers do. Several also leave it out in full screen,
// where the panes are arranged differently.
void EditorWindowController::saveSplitState()
{
    UserDefaults::standardUserDefaults().setData(m_splitView->saveState(), splitAutosaveKey());
}

void EditorWindowController::saveWindowFrame()
{
    // A map window held as a tab keeps the frame of the window holding it.
    UserDefaults::standardUserDefaults().setData(window()->saveGeometry(), MainWindowFrameKey);
}

// Combines three causes: the reading mode (editor mode 1), a running show and a document that
// forces it. It runs with each window update, so a change in the document is picked up without a
// notification of its own; comparing first keeps those repeated calls from setting the view again.
// The forced part is also passed on separately as a lock.
void EditorWindowController::updateReadOnly()
{
    MindMapEditor *view = mindMapEditor();
    if (!view || !m_document)
        return;
    const bool forced = m_document->forcedReadOnly();
    const bool readOnly = m_editorMode == 1 || m_presentingSlides || forced;
    view->setIsForcedLocked(forced);
    if (view->isReadOnly() != readOnly)
        view->setReadOnly(readOnly);
    m_inspectorViewController->setReadOnly(readOnly);
}

void EditorWindowController::setEditorMode(quint64 mode)
{
    if (mode == m_editorMode)
        return;
    // Text still being edited is committed while the view accepts changes, before updateReadOnly
    // may lock it.
    if (m_editorMode == 0 && m_document)
        m_document->commitEditor();
    m_editorMode = mode;
    if (mode == 1)
        m_editorViewController->hideBrainstormbar();
    updateReadOnly();
    closeSharedPanels();
}

// Starts or ends a show. The inspector is put away or brought back first, then the map's folding
// is kept or restored, then the view, the slides page and the buttons are told, and the window
// state and the menu bar come last. Switching the window state can lead back here through
// didExitFullScreen; the flag is already changed by then, so that inner call returns at once.
void EditorWindowController::setPresentingSlides(bool presenting)
{
    if (presenting == m_presentingSlides)
        return;
    if (presenting) {
        // Kept for the next start, should the application quit during the show.
        if (m_windowLoaded && !isFullScreen())
            saveSplitState();
        if (isInspectorVisible()) {
            // hideInspectorPanel clears the flag and stores the inspector as closed. So the flag
            // is set after the call, and the state is stored once more, now as open.
            hideInspectorPanel(this);
            m_restoreClosedInspector = true;
            saveInspectorState();
        }
    } else if (m_restoreClosedInspector) {
        m_restoreClosedInspector = false;
        showInspectorPanel();
    }
    m_presentingSlides = presenting;
    if (presenting) {
        m_editorViewController->hideBrainstormbar();
        closeSharedPanels();
    } else {
        // Still read-only here: putting the map back marks nothing changed.
        restoreStateBeforeSlideShow();
    }
    // When a show starts, the map is locked before its folding and selection are recorded, and
    // they are recorded before the view enters the show and slides begin to change them.
    updateReadOnly();
    if (presenting)
        saveStateBeforeSlideShow();
    if (MindMapEditor *view = mindMapEditor()) {
        view->setPresentingSlides(presenting);
        // Both ends of a show begin without a slide. After a switch to full screen,
        // didEnterFullScreen chooses the first one.
        view->setPresentedSlide(nullptr);
    }
    if (SlidesViewController *page = slidesPage())
        page->setPresentingSlides(presenting);
    m_editorViewController->nextSlideButton()->setVisible(presenting);
    m_editorViewController->previousSlideButton()->setVisible(presenting);
    // A slide show runs in full screen, and leaving full screen ends it.
    if (presenting != isFullScreen())
        toggleFullScreen();
    // A slide show is the slides alone, also in a window that was in full screen already.
    if (presenting)
        hideMenuBarForSlideShow();
    else
        restoreMenuBarAfterSlideShow();
    // Sets the enabled state of the slide buttons now and not with the next update tick.
    windowDidUpdate();
}

// Records the collapsed and hidden state of the topics, walking down from the central themes with
// a stack instead of recursion. Siblings are pushed in reverse so that they come off in order: for
// themes A and B, with A1 and A2 under A, the record reads A, A1, A2, B. A null map gives an empty
// record.
MapFolding::MapFolding(MindMap *map)
    : m_mindMap(map)
{
    if (!map)
        return;
    QList<MindMapNode *> stack;
    const QList<std::shared_ptr<MindMapNode>> &themes = map->centralThemes();
    for (auto theme = themes.crbegin(); theme != themes.crend(); ++theme)
        stack.append(theme->get());
    while (!stack.isEmpty()) {
        MindMapNode *node = stack.takeLast();
        // A weak reference, so the record neither keeps a deleted topic alive nor points to freed
        // memory.
        m_topics.append({node->weak_from_this(), node->collapsed(), node->isHidden()});
        const QList<MindMapNode *> &children = node->children();
        for (auto child = children.crbegin(); child != children.crend(); ++child)
            stack.append(*child);
    }
}

// Topics deleted since the recording no longer lock and are skipped; topics added since then keep
// the state they have. The changes are enclosed in a single update of the map.
void MapFolding::restore() const
{
    if (!m_mindMap)
        return;
    m_mindMap->beginUpdate();
    for (const Topic &topic : m_topics) {
        if (const std::shared_ptr<MindMapElement> element = topic.node.lock()) {
            auto *node = static_cast<MindMapNode *>(element.get());
            node->setIsHidden(topic.hidden);
            node->setCollapsed(topic.collapsed);
        }
    }
    m_mindMap->endUpdate();
}

// Older state is dropped first, so without a map nothing stale is left behind. The selection is
// kept as a guid and not as a pointer, since the element may be gone by the end of the show; an
// empty guid means that nothing was selected.
void EditorWindowController::saveStateBeforeSlideShow()
{
    MindMap *map = m_document ? m_document->mindMap() : nullptr;
    m_stateBeforeSlideShow.reset();
    m_selectionBeforeSlideShow.clear();
    if (!map)
        return;
    // Each slide folds and hides branches of its own; the show ends with the map as it was.
    m_stateBeforeSlideShow = std::make_shared<MapFolding>(map);
    if (MindMapElement *selected = map->selectedElement())
        m_selectionBeforeSlideShow = selected->guid();
}

void EditorWindowController::restoreStateBeforeSlideShow()
{
    // Taking the state out of the members means it is used up by this call, and a second call
    // finds none. It is also dropped when the document holds a different map by now, to whose
    // topics the record does not belong.
    const std::shared_ptr<MapFolding> state = std::exchange(m_stateBeforeSlideShow, nullptr);
    const QString selection = std::exchange(m_selectionBeforeSlideShow, QString());
    MindMap *map = m_document ? m_document->mindMap() : nullptr;
    if (!state || !map || state->mindMap() != map)
        return;
    map->beginUpdate();
    state->restore();
    if (selection.isEmpty())
        map->setSelectedElement(nullptr);
    else
        map->selectElementWithGuid(selection);
    map->endUpdate();
    map->validateElementStates();
}

// Runs work with the map folded and selected as before the show, then puts the slide's state back.
// Without a show, without a record or with another map in the document, work runs on the map as it
// stands. The whole exchange lies between beginUpdate and endUpdate.
void EditorWindowController::withMapAsBeforeSlideShow(const std::function<void()> &work)
{
    MindMap *map = m_document ? m_document->mindMap() : nullptr;
    if (!m_presentingSlides || !m_stateBeforeSlideShow || !map
        || m_stateBeforeSlideShow->mindMap() != map) {
        work();
        return;
    }
    // The slides fold the map and select for the audience only: what is written is the user's
    // map, folded and selected as before the show.
    map->beginUpdate();
    // What the slide shows is recorded before the older state goes in, or there would be nothing
    // to return to. The selection is copied as plain pointers, so work must not delete elements of
    // the map.
    const MapFolding shown(map);
    const QList<MindMapElement *> shownSelection = map->selection();
    m_stateBeforeSlideShow->restore();
    // Neither scrolled to nor unfolded: the audience keeps seeing the slide.
    map->setSelectedElement(m_selectionBeforeSlideShow.isEmpty()
                                ? nullptr
                                : map->elementWithGuid(m_selectionBeforeSlideShow));
    map->validateElementStates();
    work();
    shown.restore();
    // The selection is emptied and built up again one element at a time. For A, B and C the second
    // argument is true for A alone, so the first of the list is marked out from those that follow.
    map->setSelectedElement(nullptr);
    for (MindMapElement *element : shownSelection)
        map->toggleSelection(element, element == shownSelection.constFirst());
    map->validateElementStates();
    map->endUpdate();
}

// Asks the window this one is shown in, which may be one that holds it as a tab. Before loading
// and after closing the answer is false.
bool EditorWindowController::isFullScreen() const
{
    return m_windowLoaded && window()->windowState().testFlag(Qt::WindowFullScreen);
}

// The preparing step runs before the state changes, while the panes still have their normal
// widths. The follow-up comes from windowStateChanged once the state has changed. Other state
// flags, such as maximized, are left as they are.
void EditorWindowController::toggleFullScreen()
{
    QWidget *shown = window();
    if (shown->windowState().testFlag(Qt::WindowFullScreen)) {
        willExitFullScreen();
        shown->setWindowState(shown->windowState() & ~Qt::WindowFullScreen);
    } else {
        willEnterFullScreen();
        shown->setWindowState(shown->windowState() | Qt::WindowFullScreen);
    }
}

void EditorWindowController::willEnterFullScreen()
{
    if (MindMapEditor *view = mindMapEditor())
        view->cancelEditorModes(true);
    // Stored before the explorer is closed below, so the saved widths are those of the normal
    // window.
    if (m_windowLoaded)
        saveSplitState();
    if (hasExplorer()) {
        // Noted before the pane is collapsed, since afterwards the explorer would count as closed
        // and would not come back on leaving.
        m_restoreClosedExplorer = isExplorerVisible();
        setPaneCollapsed(m_explorerViewController, true);
    }
    // The toolbar gives its room to the map while the user reads or presents.
    const bool autoHide
        = UserDefaults::standardUserDefaults().boolForKey(AutoHideToolbarFullScreenKey)
        || m_editorMode == 1 || m_presentingSlides;
    m_toolbarsHiddenForFullScreen.clear();
    if (autoHide) {
        for (QToolBar *bar : findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly)) {
            // Only the bars showing now are noted, so a toolbar the user had hidden does not
            // appear on leaving full screen.
            if (bar->isVisible()) {
                m_toolbarsHiddenForFullScreen.append(bar);
                bar->hide();
            }
        }
    }
    focusEditor();
}

namespace {

// Goes down into submenus and gathers the entries that have a shortcut; separators and entries
// without a key have nothing to lend.
void collectMenuActions(const QList<QAction *> &actions, QList<QPointer<QAction>> &into)
{
    for (QAction *action : actions) {
        if (QMenu *menu = action->menu())
            collectMenuActions(menu->actions(), into);
        else if (!action->isSeparator() && !action->shortcuts().isEmpty())
            into.append(action);
    }
}

} // namespace

// Lends the menu's keyed actions to the window before hiding the bar. Anything lent earlier is
// returned first, so a second call cannot add to the list or lose track of the window that holds
// the actions.
void EditorWindowController::hideMenuBarForSlideShow()
{
    restoreMenuBarAfterSlideShow();
    auto *shown = qobject_cast<QMainWindow *>(window());
    // menuWidget gives null when the window has no menu bar, whereas menuBar would create one.
    QWidget *bar = shown ? shown->menuWidget() : nullptr;
    if (!bar || bar->isHidden())
        return;
    // Shortcuts of a hidden menu bar do not fire: the window holds its menus' keys meanwhile.
    collectMenuActions(bar->actions(), m_menuActionsLent);
    for (const QPointer<QAction> &action : std::as_const(m_menuActionsLent))
        shown->addAction(action);
    m_windowLentMenuActions = shown;
    m_menuBarHiddenForSlideShow = bar;
    bar->hide();
}

// Undoes hideMenuBarForSlideShow and changes nothing when nothing is lent. That matters because
// several paths come here: the end of a show, leaving full screen, the destructor and the start of
// another hiding.
void EditorWindowController::restoreMenuBarAfterSlideShow()
{
    if (m_windowLentMenuActions) {
        for (const QPointer<QAction> &action : std::as_const(m_menuActionsLent)) {
            // Menus can be rebuilt during a show, so an action may have been deleted and its
            // pointer be null.
            if (action)
                m_windowLentMenuActions->removeAction(action);
        }
    }
    m_menuActionsLent.clear();
    m_windowLentMenuActions = nullptr;
    if (QWidget *bar = std::exchange(m_menuBarHiddenForSlideShow, nullptr))
        bar->show();
}

void EditorWindowController::didEnterFullScreen()
{
    if (m_presentingSlides)
        selectFirstSlide();
    updateFullScreenButton();
}

// Brings back what willEnterFullScreen and the show put away: the explorer, the toolbars and the
// menu bar. m_exitPrepared tells windowStateChanged that this has been done.
void EditorWindowController::willExitFullScreen()
{
    m_exitPrepared = true;
    if (NotificationViewController *banner = NotificationViewController::forWindow(this, m_clock))
        banner->hideEditorNotification();
    if (MindMapEditor *view = mindMapEditor())
        view->cancelEditorModes(true);
    if (m_restoreClosedExplorer && hasExplorer()) {
        m_restoreClosedExplorer = false;
        setPaneCollapsed(m_explorerViewController, false);
    }
    for (const QPointer<QToolBar> &bar : std::as_const(m_toolbarsHiddenForFullScreen)) {
        if (bar)
            bar->show();
    }
    m_toolbarsHiddenForFullScreen.clear();
    restoreMenuBarAfterSlideShow();
}

// Ends a running show however full screen was left; without a show the call returns at once. The
// window is no longer full screen here, so setPresentingSlides does not toggle it again.
void EditorWindowController::didExitFullScreen()
{
    setPresentingSlides(false);
    updateFullScreenButton();
}

void EditorWindowController::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // A map window held as a tab is not a window of its own, so its own events are passed over
    // here.
    if (event->type() == QEvent::WindowStateChange && isWindow())
        windowStateChanged();
}

void EditorWindowController::windowStateChanged()
{
    if (!m_windowLoaded)
        return;
    const bool fullScreen = window()->windowState().testFlag(Qt::WindowFullScreen);
    // Minimizing and maximizing also arrive as state changes; comparing with the last known value
    // lets through just a real change of full screen.
    if (fullScreen == m_wasFullScreen)
        return;
    m_wasFullScreen = fullScreen;
    if (fullScreen) {
        didEnterFullScreen();
        return;
    }
    // The window manager may leave full screen without asking us first.
    if (!m_exitPrepared)
        willExitFullScreen();
    // Reset for the next exit. When toggleFullScreen began the exit, the preparation had run and
    // was skipped here; when the window manager did, the flag was false and the preparation ran
    // just above.
    m_exitPrepared = false;
    didExitFullScreen();
}

void EditorWindowController::updateFullScreenButton()
{
    if (m_editorViewController)
        m_editorViewController->updateFullScreenButton(isFullScreen());
}

void EditorWindowController::focusEditor()
{
    if (MindMapEditor *view = mindMapEditor())
        view->setFocus(Qt::OtherFocusReason);
}

// In a window that is not full screen Escape does nothing here. During a show it ends the show as
// well, by way of didExitFullScreen.
void EditorWindowController::editorEscapePressed()
{
    if (isFullScreen())
        toggleFullScreen();
}

void EditorWindowController::currentMindMapChanged(const void *object)
{
    // The cast to void gives the address of the whole document object. With several base classes a
    // plain interface pointer may hold another address and would then not match the one in the
    // notification.
    if (!m_document || object != dynamic_cast<const void *>(m_document))
        return;
    // Another map (or the same one read again): the state kept at the start is not its own.
    if (m_presentingSlides)
        m_stateBeforeSlideShow.reset();
    if (!m_presentingSlides || !isFullScreen())
        return;
    MapSlides *slides = m_document->slides();
    // A new map without slides ends the show; otherwise the show goes on from the first slide of
    // the new map.
    if (!slides || slides->count() == 0)
        setPresentingSlides(false);
    else
        selectFirstSlide();
}

// Rounds to whole percent, so a scale of 1.254 reads 125%. The leading character is the
// left-to-right mark, which keeps the number and the percent sign in order within right-to-left
// text. The text goes to the toolbar and to whoever listens to the signal.
void EditorWindowController::zoomFactorChanged()
{
    MindMapEditor *view = mindMapEditor();
    if (!view)
        return;
    const qint64 percent = qRound64(view->userScaleFactor() * 100.0);
    m_zoomFactorText = QString(QChar(0x200E)) + QString::number(percent) + QLatin1Char('%');
    if (m_toolbar)
        m_toolbar->setZoomFactorText(m_zoomFactorText);
    Q_EMIT zoomFactorTextChanged(m_zoomFactorText);
}

void EditorWindowController::showIconPickerRequest(const void *object, const QVariantMap &userInfo)
{
    // The observer hears requests for other maps too; only those for the map of this window go on.
    // A null object is turned away separately, because mindMap may be null as well and would then
    // match.
    if (!object || object != mindMap())
        return;
    if (!m_inspectorViewController->hasRealPage(QStringLiteral("Icon")))
        return;
    m_inspectorViewController->showIconPickerPanel();
    // Clicking beside the icons names none: the request carries an index past every icon.
    const QVariant index = userInfo.value(QLatin1String(IconPickerNotificationIconIndex));
    // Without an index the request just opens the page and leaves the icon selection alone.
    if (!index.isValid())
        return;
    bool valid = false;
    const qulonglong value = index.toULongLong(&valid);
    auto *icons = qobject_cast<EmbeddedIconPickerController *>(
        m_inspectorViewController->page(QStringLiteral("Icon")));
    // The number arrives unsigned and is checked against the signed limit first; past that limit
    // the conversion would turn it into a negative index.
    if (valid && icons && value <= qulonglong(std::numeric_limits<qsizetype>::max()))
        icons->selectIconAtIndex(qsizetype(value));
}

// Finds the slide by identity, not by content. Returns -1 if no slide is presented or if the
// presented one is no longer in the list.
qsizetype EditorWindowController::presentedSlideIndex() const
{
    MindMapEditor *view = mindMapEditor();
    MapSlides *slides = m_document ? m_document->slides() : nullptr;
    if (!view || !slides || !view->presentedSlide())
        return -1;
    for (qsizetype i = 0; i < slides->count(); ++i) {
        if (slides->slides().at(i).get() == view->presentedSlide())
            return i;
    }
    return -1;
}

// An index outside the list is ignored, so stepping past the last slide keeps it on screen. The
// buttons are updated at once.
void EditorWindowController::presentSlideAtIndex(qsizetype index)
{
    MindMapEditor *view = mindMapEditor();
    MapSlides *slides = m_document ? m_document->slides() : nullptr;
    if (!view || !slides || index < 0 || index >= slides->count())
        return;
    view->setPresentedSlide(slides->slides().at(index));
    windowDidUpdate();
}

// If the slides page exists it makes the step itself, and this window just updates its buttons;
// without the page the view is given the slide directly. The next and previous steps work the same
// way.
void EditorWindowController::selectFirstSlide()
{
    if (SlidesViewController *page = slidesPage()) {
        page->selectFirstSlide();
        windowDidUpdate();
        return;
    }
    presentSlideAtIndex(0);
}

void EditorWindowController::selectNextSlide()
{
    if (SlidesViewController *page = slidesPage()) {
        page->selectNextSlide();
        windowDidUpdate();
        return;
    }
    // With no slide presented the index is -1, so this step goes to slide 0. From the last of
    // three slides it asks for index 3, which presentSlideAtIndex ignores.
    presentSlideAtIndex(presentedSlideIndex() + 1);
}

void EditorWindowController::selectPreviousSlide()
{
    if (SlidesViewController *page = slidesPage()) {
        page->selectPreviousSlide();
        windowDidUpdate();
        return;
    }
    const qsizetype index = presentedSlideIndex();
    // Leaves out both 0, the first slide, and -1, no slide at all.
    if (index > 0)
        presentSlideAtIndex(index - 1);
}

// Runs with the window's update tick and after slide steps. With three slides, index 0 enables
// next alone, 1 enables both and 2 previous alone; -1 disables both. The buttons are set only on a
// change, as this runs often.
void EditorWindowController::windowDidUpdate()
{
    if (!m_windowLoaded)
        return;
    const qsizetype index = presentedSlideIndex();
    const qsizetype count = m_document && m_document->slides() ? m_document->slides()->count() : 0;
    QToolButton *next = m_editorViewController->nextSlideButton();
    QToolButton *previous = m_editorViewController->previousSlideButton();
    const bool nextEnabled = index >= 0 && index + 1 < count;
    const bool previousEnabled = index > 0;
    if (next->isEnabled() != nextEnabled)
        next->setEnabled(nextEnabled);
    if (previous->isEnabled() != previousEnabled)
        previous->setEnabled(previousEnabled);
    updateReadOnly();
}

bool EditorWindowController::isEditorFocused() const
{
    MindMapEditor *view = mindMapEditor();
    if (!view)
        return false;
    const QWidget *focus
        = ActionDispatch::commandFocusWidget(const_cast<EditorWindowController *>(this));
    return focus == view;
}

// Asks the map alone. The window's reading mode and a running show are separate matters, which the
// brainstorm rule adds itself.
bool EditorWindowController::isWritable() const
{
    const MindMap *map = mindMap();
    return map && map->enabled() && !map->readOnly();
}

// One single topic has to be selected. Whether the map is read-only does not matter, since its
// branch is copied and not changed.
bool EditorWindowController::canCreateMapFromSelection() const
{
    const MindMap *map = mindMap();
    return map && map->enabled() && !map->hasMultipleSelection() && map->selectedNode();
}

// Puts the link in two places: TopicLinkBuffer, from which pasteLink takes it, and the general
// pasteboard as a URL in text form. In that text a "#" in the path becomes "%23" and a "?" becomes
// "%3F", so neither is taken for the start of the fragment or of the guid query.
void EditorWindowController::copyPathBasedLink(const QString &path, const QString &nodeGuid)
{
    TopicLinkBuffer &buffer = TopicLinkBuffer::instance();
    buffer.clear();
    buffer.assureLink()->linkToFileURL(QString(), path, nodeGuid);
    // Set through the URL's own setters, so that "#", "?" and blanks in the path survive.
    QUrl url;
    url.setScheme(QStringLiteral("orvella"));
    url.setHost(QString());
    url.setPath(path);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("guid"), nodeGuid);
    url.setQuery(query);
    Pasteboard &pasteboard = Pasteboard::generalPasteboard();
    pasteboard.declareTypes({PasteboardTypeString});
    pasteboard.setString(url.toString(QUrl::FullyEncoded), PasteboardTypeString);
}

void EditorWindowController::copyLink()
{
    if (!m_document)
        return;
    m_document->commitModelessEditors();
    const QString path = m_document->documentFilePath();
    if (path.isEmpty()) {
        FeedbackCenter::feedbackCenter().showEditorMessage(
            localized("message_linking_requires_filename"), 2);
        return;
    }
    MindMap *map = mindMap();
    // A link names one topic, so a multiple selection is reduced before its guid is read.
    map->forceSingleSelection();
    if (MindMapNode *node = map->selectedNode())
        copyPathBasedLink(path, node->guid());
}

// Links the selected topic to the one that copyLink put in the buffer. The reasons to refuse are
// checked before the undo step is prepared, so a refused paste leaves no empty step behind.
void EditorWindowController::pasteLink()
{
    if (!m_document)
        return;
    m_document->commitModelessEditors();
    TopicLinkBuffer &buffer = TopicLinkBuffer::instance();
    const DiagramLink *link = buffer.link();
    if (!link || link->linkType() != DiagramLink::LinkTypeCloudMap)
        return;
    // This map needs a file too, because the target is stored as a path relative to it.
    if (m_document->documentFilePath().isEmpty()) {
        FeedbackCenter::feedbackCenter().showEditorMessage(
            localized("message_linking_requires_filename"), 2);
        return;
    }
    MindMap *map = mindMap();
    map->forceSingleSelection();
    MindMapNode *node = map->selectedNode();
    MindMapStorage *storage = m_document->currentStorage();
    if (!node || !storage)
        return;
    map->prepareUndoableOperation(localized("hyperlink_link_mindmap"));
    const QString relative = storage->makeCloudLinkRelative(link->pathBasedLink());
    // The last argument is the target topic, the guid that copyPathBasedLink stored in the buffer.
    node->linkToFileURL(QString(), relative, link->element());
}

// Makes a new map out of a branch by way of copy and paste: the source copies it, a temporary map
// in a cache folder takes it in, and the bytes exported from there are opened by the document. An
// edit still open is committed first, so that the copy contains it.
void EditorWindowController::mindMapFromSelection()
{
    MindMap *source = mindMap();
    MindMapNode *node = source ? source->selectedNode() : nullptr;
    if (!node || !m_document)
        return;
    m_document->commitEditor();
    source->copy();
    QString title = node->textAsPlainText();
    // The title also becomes a file name, so line breaks turn into blanks: a topic reading "Plan",
    // a line break and "B" gives "Plan B". A topic without text takes the default map name.
    title.replace(QLatin1Char('\n'), QLatin1Char(' '));
    title = title.trimmed();
    if (title.isEmpty())
        title = localized("mindmap_default_mind_map_name");
    // The branch's pictures travel through the working copy's image store.
    const QString folder = ExternalProvider::createCacheDirectory();
    if (folder.isEmpty())
        return;
    // Declared outside the block, so the bytes outlive the cache and the map. Both are destroyed
    // at the end of the block, before their folder is deleted.
    QByteArray data;
    {
        // Declared before the map so that it is destroyed after it: the map uses the cache's image
        // store.
        OvmxDataCache cache(folder);
        MindMap map;
        // Set before the paste, which needs the store for the pictures it brings in. The style
        // sheet of the source is likewise in place before the branch arrives.
        map.setImageStore(cache.imageStore());
        map.newMindMap(createGUIDString(), false, QString());
        map.setStyleSheet(source->styleSheet());
        map.paste();
        if (cache.commitMindMap(&map, nullptr))
            data = cache.getMindMapExportData();
    }
    // Deleted whether or not the commit succeeded. After a failure data is empty, and no map is
    // opened.
    QDir(folder).removeRecursively();
    if (data.isEmpty())
        return;
    m_document->openMapFromSelection(
        data,
        stringWithSaneFileNameLength(stringByRemovingInvalidFileNameCharsAllowSpaces(title, true)));
}

// The path is what gets opened; link appears just in the message shown on failure.
void EditorWindowController::openDocumentLink(const QString &link, const QString &path)
{
    // A page of a PDF opens in the application's own preview.
    if (PdfPreviewManager::openPdfLink(path))
        return;
    const LinkOpeningPolicy::Outcome outcome = LinkOpeningPolicy::openLocalFile(path, this);
    // A declined confirmation is the user's answer, not a failure.
    if (outcome != LinkOpeningPolicy::Opened && outcome != LinkOpeningPolicy::Declined)
        FeedbackCenter::feedbackCenter().showEditorNotification(
            localized("cannot_open_linked_document"), link, 2);
}

// The topic is made visible before the view is asked to centre it, as it may lie in a folded
// branch. A map without an editor is merely selected and unfolded.
void EditorWindowController::showLinkedTopic(MindMap *map, MindMapNode *node)
{
    map->setSelectedElement(node);
    map->forceNodeVisible(node);
    if (MindMapNodeEditor *editor = map->nodeEditor())
        editor->scrollElementToCenter(node, true);
}

// The preset is looked for by the selected element but applied to the whole selection. Picking
// none, or one without a style, changes nothing.
void EditorWindowController::applyPreset()
{
    MindMap *map = mindMap();
    if (!map)
        return;
    if (MindMapEditor *view = mindMapEditor())
        view->cancelEditorModes(true);
    const std::shared_ptr<StylePreset> preset
        = StylePresetsWindow::pickStylePresetForElement(map->selectedElement());
    if (preset && preset->style())
        map->applyStylePresetToSelection(preset->style().get());
}

// Chooses the preset list by the kind of the selected element. An element of another kind, or no
// element, ends quietly.
void EditorWindowController::addPresetFromSelection()
{
    MindMap *map = mindMap();
    if (!map)
        return;
    if (MindMapEditor *view = mindMapEditor())
        view->cancelEditorModes(true);
    MindMapElement *element = map->selectedElement();
    const ElementStyle *style = styleOfElement(element);
    StylePresets *presets = nullptr;
    switch (element ? element->elementType() : 0) {
    case ElementTypeNode:
        presets = &NodeStylePresets::nodeStylePresets();
        break;
    case ElementTypeCrossLink:
    case ElementTypeParentRelation:
        presets = &RelationStylePresets::relationStylePresets();
        break;
    case ElementTypeText:
        presets = &TextStylePresets::textStylePresets();
        break;
    case ElementTypeNodeGroup:
        // Groups are added here directly and so skip the test for customized properties that the
        // other kinds go through below.
        if (style)
            NodeGroupStylePresets::nodeGroupStylePresets().addPreset(style);
        return;
    default:
        return;
    }
    // A style without customized properties would make a preset that changes nothing, so the user
    // gets a message instead.
    if (!style || style->customizedProps() == 0) {
        FeedbackCenter::feedbackCenter().showEditorNotification(
            localized("error_caption"), localized("style_preset_uncustomized_style_not_added"), 2);
        return;
    }
    presets->addPreset(style);
}

// The selection is cleared before the page opens, so that it opens with no element selected.
void EditorWindowController::invokeMindMapStyle()
{
    if (MindMap *map = mindMap())
        map->setSelectedElement(nullptr);
    m_inspectorViewController->showStyleInspectorPanel();
}

// The menu item's tag is the zoom in percent: 150 becomes a scale of 1.5. Tags of zero or less are
// ignored.
void EditorWindowController::zoomFactorSelected(QObject *sender)
{
    const qint64 tag = ActionDispatch::tag(qobject_cast<QAction *>(sender));
    MindMapEditor *view = mindMapEditor();
    if (tag > 0 && view)
        view->zoomAtCenterPoint(double(tag) / 100.0);
}

void EditorWindowController::showEditorNotification(const std::shared_ptr<FeedbackItem> &item,
                                                    double duration)
{
    if (NotificationViewController *banner = NotificationViewController::forWindow(this, m_clock))
        banner->showEditorNotification(item, mindMapEditor(), duration);
}

// What a rule of the window's command table sees: the window, the item asked about and the map.
struct EditorWindowCommandState
{
    EditorWindowCommandState(EditorWindowController &window, const UIValidator &item,
                             QAction *menuItem)
        : window(window)
        , item(item)
        , menuItem(menuItem)
        , map(window.mindMap())
        , enabled(map && map->enabled())
    {
        const MindMapElement *selected = map ? map->selectedElement() : nullptr;
        type = selected ? selected->elementType() : 0;
    }

    // References, so a state serves for answering one question and must not be kept after it.
    EditorWindowController &window;
    const UIValidator &item;
    QAction *menuItem;
    MindMap *map;
    // Worked out from map, so it has to stay declared after it: members are initialized in the
    // order of their declaration.
    const bool enabled;
    // Stays 0 while nothing is selected, so the rules can compare kinds without a null check.
    int type = 0;
};

// The window's commands: handlers and rules are members here, so that they reach the window's
// parts.
struct EditorWindowCommands
{
    using State = EditorWindowCommandState;
    using Window = EditorWindowController;

    static const EditorWindowCommand rows[];

    // ---------------------------------------------------------------- rules

    static bool always(State &) { return true; }
    // The menu's item: there is nothing to hide while the inspector is closed.
    static bool inspectorShown(State &s) { return s.window.isInspectorVisible(); }
    static bool mapEnabled(State &s) { return s.enabled; }
    static bool hasToolbar(State &s) { return s.window.m_toolbar != nullptr; }
    // Switching needs another tab, and is not offered while the window is full screen.
    static bool otherTab(State &s)
    {
        const MapTabWindow *tabs = MapTabWindow::holding(&s.window);
        return tabs && tabs->count() > 1 && !s.window.isFullScreen();
    }
    static bool tabMovable(State &s) { return MapTabWindow::canMoveTabToNewWindow(&s.window); }
    static bool windowsToMerge(State &s) { return MapTabWindow::canMergeAllWindows(&s.window); }
    static bool hasExplorer(State &s) { return s.window.hasExplorer(); }
    static bool presenting(State &s) { return s.window.m_presentingSlides; }

    // Commands of inspector pages that are not built yet have nothing to show.
    template<const char *Page> static bool pageBuilt(State &s)
    {
        return s.window.m_inspectorViewController->hasRealPage(QLatin1String(Page));
    }
    template<const char *Page> static bool pageBuiltWithMap(State &s)
    {
        return pageBuilt<Page>(s) && s.enabled;
    }
    // The Edit menu's Select Icon picks for a topic; View's Show Icons only shows the page.
    static bool iconPage(State &s) { return pageBuilt<IconPage>(s) && s.enabled; }

    // Keeps the full-screen item disabled in menus. The command still runs, because performAction
    // does not ask the rules, and the button in the editor pane depends on that.
    static bool never(State &) { return false; }
    static CommandItemState hiddenItem(State &) { return {.visible = false}; }

    static bool searchMatches(State &s) { return s.enabled && !s.map->searchMatches().isEmpty(); }

    static bool brainstorm(State &s)
    {
        // The buttons and menus are refused in any editor mode but 0, and so is the bar while
        // slides are shown.
        return s.window.isWritable() && !s.window.m_presentingSlides && s.window.m_editorMode == 0;
    }

    static bool preset(State &s)
    {
        // The kinds listed are those for which styleOfElement finds a style.
        return s.window.isEditorFocused() && s.window.isWritable()
            && (s.type == ElementTypeNode || s.type == ElementTypeCrossLink
                || s.type == ElementTypeParentRelation || s.type == ElementTypeText
                || s.type == ElementTypeNodeGroup);
    }

    // Links to a topic name the map's file: a map without one offers none.
    static bool hasStorage(const State &s)
    {
        return s.window.m_document && s.window.m_document->currentStorage();
    }
    // Decides whether the item is there at all; copyLink and pasteLink below decide whether it is
    // enabled.
    static CommandItemState topicLinkItem(State &s) { return {.visible = hasStorage(s)}; }
    static bool topicLink(State &s, bool paste)
    {
        if (!hasStorage(s) || !s.window.isEditorFocused() || !s.window.isWritable()
            || s.type != ElementTypeNode)
            return false;
        return !paste || TopicLinkBuffer::instance().hasLink();
    }
    static bool copyLink(State &s) { return topicLink(s, false); }
    static bool pasteLink(State &s) { return topicLink(s, true); }

    static bool mapFromSelection(State &s)
    {
        return s.window.isEditorFocused() && s.window.canCreateMapFromSelection();
    }

    static CommandItemState shownItem(State &) { return {}; }
    static bool fileLink(State &s)
    {
        // The order of the tests counts: isWritable is true only with a map, so selectedNode is
        // not called on null.
        return s.window.m_document && s.window.m_document->currentStorage()
            && s.window.isEditorFocused() && s.window.isWritable() && s.map->selectedNode();
    }

    // The auto-focus items show the mode in force, by their tag.
    static bool autoFocus(State &s)
    {
        MindMapEditor *view = s.window.mindMapEditor();
        AutoFocusser *focusser = view ? view->autoFocusser() : nullptr;
        return s.enabled && focusser;
    }
    // Each item is checked while its mode (4: the locked branch) is in force.
    template<int Mode> static CommandItemState autoFocusItem(State &s)
    {
        MindMapEditor *view = s.window.mindMapEditor();
        const AutoFocusser *focusser = view ? view->autoFocusser() : nullptr;
        return {.checked = focusser && focusser->autoFocusMode() == Mode};
    }
    static bool includeCrossLinked(State &s)
    {
        MindMapEditor *view = s.window.mindMapEditor();
        return s.enabled && view && view->autoFocusser();
    }
    static CommandItemState includeCrossLinkedItem(State &)
    {
        // This choice is static in AutoFocusser, so it is the same for all windows, unlike the
        // focus mode above, which belongs to a view.
        return {.checked = AutoFocusser::includeCrossLinkedNodes()};
    }

    // The view enables its zoom and scroll commands.
    static bool editorAnswers(State &s)
    {
        MindMapEditor *view = s.window.mindMapEditor();
        return view && view->validateUserInterfaceItem(s.item, s.menuItem);
    }

    static CommandItemState readOnlyModeItem(State &s)
    {
        return {.checked = s.window.m_editorMode == 1};
    }

    // A menu item starts the show of the map's slides once it has some; the toolbar's needs some.
    static bool slideShow(State &s)
    {
        if (s.menuItem)
            return s.window.m_presentingSlides || s.enabled;
        const MapSlides *slides = s.window.m_document ? s.window.m_document->slides() : nullptr;
        return s.window.m_presentingSlides || (slides && slides->count() > 0);
    }

    // The slide show item stops the show while it runs.
    static CommandItemState slideShowItem(State &s)
    {
        // The number is an index into slideShowTitles: 0 shows the start title, 1 the stop title.
        return {.title = s.window.m_presentingSlides ? 1 : 0};
    }
    static constexpr CommandTitle slideShowTitles[]
        = {{.key = "action_start_slideshow"}, {.key = "action_stop_slideshow"}};

    // ---------------------------------------------------------------- handlers

    // The window commands act on the window this map window is in, itself or the one holding
    // it as a tab.
    static void minimize(Window &w, QObject *) { w.window()->showMinimized(); }
    static void zoom(Window &w, QObject *)
    {
        QWidget *shown = w.window();
        shown->isMaximized() ? shown->showNormal() : shown->showMaximized();
    }
    static void arrangeInFront(Window &w, QObject *) { w.window()->raise(); }

    static void selectNextTab(Window &w, QObject *)
    {
        if (MapTabWindow *tabs = MapTabWindow::holding(&w))
            tabs->selectNextTab();
    }
    static void selectPreviousTab(Window &w, QObject *)
    {
        if (MapTabWindow *tabs = MapTabWindow::holding(&w))
            tabs->selectPreviousTab();
    }
    static void moveTabToNewWindow(Window &w, QObject *) { MapTabWindow::moveTabToNewWindow(&w); }
    static void mergeAllWindows(Window &w, QObject *) { MapTabWindow::mergeAllWindows(&w); }

    // One function is generated per selector, and each keeps its own static CommandId, made at the
    // first call. The view then carries the command out.
    template<const QLatin1String &Selector> static void toEditor(Window &w, QObject *sender)
    {
        static const CommandId command(Selector);
        if (MindMapEditor *view = w.mindMapEditor())
            view->performAction(command, sender);
    }

    static void toggleSlideShow(Window &w, QObject *)
    {
        w.setPresentingSlides(!w.m_presentingSlides);
    }
    static void nextSlide(Window &w, QObject *)
    {
        // Tested again here, as performAction runs a command without asking its rule.
        if (MindMapEditor *view = w.mindMapEditor(); view && view->presentingSlides())
            w.selectNextSlide();
    }
    static void previousSlide(Window &w, QObject *)
    {
        if (MindMapEditor *view = w.mindMapEditor(); view && view->presentingSlides())
            w.selectPreviousSlide();
    }
    static void toggleReadOnlyMode(Window &w, QObject *)
    {
        w.setEditorMode(w.m_editorMode == 1 ? 0 : 1);
    }

    // The method is a template argument, so a table row can name a method of the pane without a
    // wrapper of its own. The pane must exist, so such commands need windowDidLoad to have run.
    template<void (EditorViewController::*Method)()> static void toEditorView(Window &w, QObject *)
    {
        (w.m_editorViewController->*Method)();
    }
    template<void (InspectorViewController::*Method)()>
    static void toInspector(Window &w, QObject *)
    {
        (w.m_inspectorViewController->*Method)();
    }

    static void hideInspectorPanel(Window &w, QObject *sender) { w.hideInspectorPanel(sender); }
    static void zoomFactorSelected(Window &w, QObject *sender) { w.zoomFactorSelected(sender); }

    static void customizeToolbar(Window &w, QObject *)
    {
        if (w.m_toolbar)
            w.m_toolbar->runCustomizationPalette();
    }
    static void toggleToolbarShown(Window &w, QObject *)
    {
        if (w.m_toolbar)
            w.m_toolbar->setVisible(!w.m_toolbar->isVisible());
    }

    static AutoFocusser *autoFocusser(Window &w)
    {
        MindMapEditor *view = w.mindMapEditor();
        return view ? view->autoFocusser() : nullptr;
    }
    template<int Mode> static void setAutoFocusMode(Window &w, QObject *)
    {
        if (AutoFocusser *focusser = autoFocusser(w))
            focusser->setAutoFocusMode(Mode);
    }
    static void lockAutoFocus(Window &w, QObject *)
    {
        // Locking needs the map as well as a mode, so it has its own handler beside
        // setAutoFocusMode; its menu item is checked while the mode is 4.
        if (AutoFocusser *focusser = autoFocusser(w))
            focusser->lockFocus(w.mindMap());
    }
    static void toggleIncludeCrossLinked(Window &w, QObject *)
    {
        if (AutoFocusser *focusser = autoFocusser(w))
            focusser->setIncludeCrossLinkedNodes(!AutoFocusser::includeCrossLinkedNodes());
    }

    static void shareDocument(Window &w, QObject *)
    {
        if (w.m_document)
            w.m_document->shareDocument();
    }
    static void mindMapFromSelection(Window &w, QObject *)
    {
        if (w.canCreateMapFromSelection())
            w.mindMapFromSelection();
    }
    static void addDiagramLink(Window &w, QObject *) { w.addFileLink(true); }
    static void addCloudDocumentLink(Window &w, QObject *) { w.addFileLink(false); }

    // The page names are arrays because a template cannot take a string literal as its argument.
    // They have to match the identifiers under which the pages are installed, or the rules would
    // not find the page.
    static constexpr char OutlinePage[] = "Outline";
    static constexpr char NotePage[] = "Note";
    static constexpr char IconPage[] = "Icon";
    static constexpr char StylesheetPage[] = "Stylesheet";
    static constexpr char StylePage[] = "Style";
    static constexpr char SlidesPage[] = "Slides";
};

using C = EditorWindowCommands;
using W = EditorWindowController;
using I = InspectorViewController;

// A row holds the selector, then a window method or a static handler, then the rule and the title;
// some add a function for the item's look. Each row fills one of the two handler places. Selectors
// may share a handler and differ in rule or title: hideInspectorPanel is enabled at all times,
// hideInspector just while the inspector is shown.
const EditorWindowCommand EditorWindowCommands::rows[] = {
    // The window itself.
    {Action::performMiniaturize,
     {},
     minimize,
     always,
     {.key = "action_minimize_window", .shortcut = "Ctrl+M"}},
    {Action::performZoom, {}, zoom, always, {.key = "action_zoom_window"}},
    {Action::arrangeInFront,
     {},
     C::arrangeInFront,
     always,
     {.key = "action_bring_all_windows_to_front"}},
    // Maps held as tabs of one window.
    {Action::selectPreviousTab,
     {},
     C::selectPreviousTab,
     otherTab,
     {.key = "action_show_previous_tab", .shortcut = "Ctrl+Shift+Tab"}},
    {Action::selectNextTab,
     {},
     C::selectNextTab,
     otherTab,
     {.key = "action_show_next_tab", .shortcut = "Ctrl+Tab"}},
    {Action::moveTabToNewWindow,
     {},
     C::moveTabToNewWindow,
     tabMovable,
     {.key = "action_move_tab_to_new_window"}},
    {Action::mergeAllWindows,
     {},
     C::mergeAllWindows,
     windowsToMerge,
     {.key = "action_merge_all_windows"}},
    {Action::toggleFullScreen, &W::toggleFullScreen, {}, never, {}, {}, {}, hiddenItem},
    {Action::focusEditor, &W::focusEditor, {}, mapEnabled, {.key = "action_focus_editor"}},
    {Action::toggleMindMapExplorer,
     &W::toggleMindMapExplorer,
     {},
     C::hasExplorer,
     {.key = "action_toggle_mindmap_explorer", .shortKey = "mindmaps_title"}},
    {Action::runToolbarCustomizationPalette,
     {},
     customizeToolbar,
     hasToolbar,
     {.key = "toolbar_customization_dialog_title", .ellipsis = true}},
    {Action::toggleToolbarShown,
     {},
     C::toggleToolbarShown,
     hasToolbar,
     {.key = "action_toggle_toolbar"}},
    {Action::toggleReadOnlyMode, {}, C::toggleReadOnlyMode, always, {}, {}, {}, readOnlyModeItem},
    {Action::toggleReadOnly,
     {},
     C::toggleReadOnlyMode,
     always,
     {.key = "status_read_only", .checkable = true},
     {},
     {},
     readOnlyModeItem},
    // Zoom and scrolling, run by the view.
    {Action::zoomIn,
     {},
     toEditor<Action::zoomIn>,
     editorAnswers,
     {.key = "editor_menu_zoom_in", .shortcut = "Ctrl++"}},
    {Action::zoomOut,
     {},
     toEditor<Action::zoomOut>,
     editorAnswers,
     {.key = "editor_menu_zoom_out", .shortcut = "Ctrl+-"}},
    {Action::zoomActualSize,
     {},
     toEditor<Action::zoomActualSize>,
     editorAnswers,
     {.key = "editor_menu_zoom_actual", .shortcut = "Ctrl+0"}},
    {Action::zoomContents,
     {},
     toEditor<Action::zoomContents>,
     editorAnswers,
     {.key = "editor_menu_zoom_contents", .shortcut = "Ctrl+9"}},
    {Action::scrollMapToCenter,
     {},
     toEditor<Action::scrollMapToCenter>,
     editorAnswers,
     {.key = "action_center_mind_map"}},
    {Action::scrollSelectedElementToCenter,
     {},
     toEditor<Action::scrollSelectedElementToCenter>,
     editorAnswers,
     {.key = "action_center_selected_element"}},
    {Action::zoomFactorSelected, {}, C::zoomFactorSelected, mapEnabled},
    // Slides.
    {Action::toggleSlideShow,
     {},
     C::toggleSlideShow,
     slideShow,
     {},
     {},
     {},
     slideShowItem,
     slideShowTitles},
    {Action::startSlideShow,
     {},
     C::toggleSlideShow,
     slideShow,
     {.key = "action_start_slideshow"},
     {},
     {},
     slideShowItem,
     slideShowTitles},
    {Action::nextSlide, {}, C::nextSlide, presenting},
    {Action::previousSlide, {}, C::previousSlide, presenting},
    // Search and brainstorming.
    {Action::findNext,
     {},
     toEditorView<&EditorViewController::findNext>,
     searchMatches,
     {.key = "action_find_next", .shortcut = "Ctrl+G", .ellipsis = true}},
    {Action::findPrevious,
     {},
     toEditorView<&EditorViewController::findPrevious>,
     searchMatches,
     {.key = "action_find_previous", .shortcut = "Ctrl+Shift+G", .ellipsis = true}},
    {Action::showBrainstormbar,
     {},
     toEditorView<&EditorViewController::showBrainstormbar>,
     brainstorm,
     {.key = "action_show_brainstorm_bar"}},
    {Action::showBrainstormBar,
     {},
     toEditorView<&EditorViewController::showBrainstormbar>,
     brainstorm,
     {.key = "action_show_brainstorm_bar", .ellipsis = true}},
    {Action::showMapSearchbar,
     {},
     toInspector<&I::startOutlinerSearch>,
     pageBuiltWithMap<OutlinePage>,
     {.key = "action_search_mind_map", .shortKey = "action_find"}},
    {Action::searchMindMap,
     {},
     toInspector<&I::startOutlinerSearch>,
     pageBuiltWithMap<OutlinePage>,
     {.key = "action_search_mind_map", .shortcut = "Ctrl+F", .ellipsis = true}},
    // The inspector's pages.
    {Action::hideInspectorPanel, {}, C::hideInspectorPanel, always},
    {Action::hideInspector,
     {},
     C::hideInspectorPanel,
     inspectorShown,
     {.key = "action_hide_inspector"}},
    {Action::toggleOutlinerPanel, {}, toInspector<&I::toggleOutlinerPanel>, pageBuilt<OutlinePage>},
    {Action::showOutline,
     {},
     toInspector<&I::toggleOutlinerPanel>,
     pageBuilt<OutlinePage>,
     {.key = "outliner_title", .shortcut = "Ctrl+1"}},
    {Action::showNotePanel, {}, toInspector<&I::showNotePanel>, pageBuilt<NotePage>},
    {Action::showNote,
     {},
     toInspector<&I::showNotePanel>,
     pageBuilt<NotePage>,
     {.key = "note_title", .shortcut = "Ctrl+2"}},
    {Action::toggleNotePanel, {}, toInspector<&I::toggleNotePanel>, pageBuilt<NotePage>},
    {Action::showIconPickerPanel, {}, toInspector<&I::showIconPickerPanel>, iconPage},
    {Action::showIcons,
     {},
     toInspector<&I::showIconPickerPanel>,
     pageBuilt<IconPage>,
     {.key = "icon_picker_tab_title", .shortcut = "Ctrl+3"}},
    {Action::toggleIconPickerPanel,
     {},
     toInspector<&I::toggleIconPickerPanel>,
     pageBuilt<IconPage>},
    {Action::showStyleSelectorPanel,
     {},
     toInspector<&I::showStyleSelectorPanel>,
     pageBuilt<StylesheetPage>},
    {Action::selectStyleSheet,
     {},
     toInspector<&I::showStyleSelectorPanel>,
     pageBuilt<StylesheetPage>,
     {.key = "mindmap_style_sheet", .ellipsis = true}},
    {Action::showStyleSheets,
     {},
     toInspector<&I::showStyleSelectorPanel>,
     pageBuilt<StylesheetPage>,
     {.key = "mindmap_style_sheet", .shortcut = "Ctrl+4"}},
    {Action::toggleStyleSelectorPanel,
     {},
     toInspector<&I::toggleStyleSelectorPanel>,
     pageBuilt<StylesheetPage>},
    {Action::showStyleInspectorPanel,
     {},
     toInspector<&I::showStyleInspectorPanel>,
     pageBuilt<StylePage>},
    {Action::showElementStyle,
     {},
     toInspector<&I::showStyleInspectorPanel>,
     pageBuilt<StylePage>,
     {.key = "element_style_single"}},
    {Action::showStyle,
     {},
     toInspector<&I::showStyleInspectorPanel>,
     pageBuilt<StylePage>,
     {.key = "style_title", .shortcut = "Ctrl+5"}},
    {Action::toggleStyleInspectorPanel,
     {},
     toInspector<&I::toggleStyleInspectorPanel>,
     pageBuilt<StylePage>},
    {Action::invokeMindMapStyle, &W::invokeMindMapStyle, {}, pageBuilt<StylePage>},
    {Action::toggleSlidesPanel, {}, toInspector<&I::toggleSlidesPanel>, pageBuilt<SlidesPage>},
    {Action::showSlides,
     {},
     toInspector<&I::toggleSlidesPanel>,
     pageBuilt<SlidesPage>,
     {.key = "slideshow_tab_title", .shortcut = "Ctrl+6"}},
    // Style presets.
    {Action::applyPreset, &W::applyPreset, {}, preset, {.key = "action_apply_style_preset"}},
    {Action::addPresetFromSelection,
     &W::addPresetFromSelection,
     {},
     preset,
     {.key = "style_preset_add_as_preset"}},
    // Auto focus.
    {Action::autoFocusDisabled,
     {},
     setAutoFocusMode<0>,
     autoFocus,
     {.key = "auto_focus_disabled", .checkable = true},
     {},
     {},
     autoFocusItem<0>},
    {Action::autoFocusSelected,
     {},
     setAutoFocusMode<1>,
     autoFocus,
     {.key = "auto_focus_selection", .checkable = true},
     {},
     {},
     autoFocusItem<1>},
    {Action::autoFocusChildren,
     {},
     setAutoFocusMode<2>,
     autoFocus,
     {.key = "auto_focus_selection_plus_children", .checkable = true},
     {},
     {},
     autoFocusItem<2>},
    {Action::autoFocusBranch,
     {},
     setAutoFocusMode<3>,
     autoFocus,
     {.key = "auto_focus_selected_branch", .checkable = true},
     {},
     {},
     autoFocusItem<3>},
    {Action::autoFocusLockBranch,
     {},
     lockAutoFocus,
     autoFocus,
     {.key = "auto_focus_lock_selected_branch", .checkable = true},
     {},
     {},
     autoFocusItem<4>},
    {Action::toggleAFIncludeCrossLinkedNodes,
     {},
     toggleIncludeCrossLinked,
     includeCrossLinked,
     {.key = "auto_focus_include_cross_linked_topics", .checkable = true},
     {},
     {},
     includeCrossLinkedItem},
    // Links, sharing and new maps.
    {Action::copyLink,
     &W::copyLink,
     {},
     C::copyLink,
     {.key = "hyperlink_link_copy_link"},
     {},
     {},
     topicLinkItem},
    {Action::pasteLink,
     &W::pasteLink,
     {},
     C::pasteLink,
     {.key = "hyperlink_link_paste_link"},
     {},
     {},
     topicLinkItem},
    {Action::addDiagramLink,
     {},
     C::addDiagramLink,
     fileLink,
     {.key = "hyperlink_link_mindmap", .ellipsis = true},
     {},
     {},
     shownItem},
    {Action::addCloudDocumentLink,
     {},
     C::addCloudDocumentLink,
     fileLink,
     {.key = "action_link_to_document"},
     {},
     {},
     shownItem},
    {Action::sendEmailMessage, {}, shareDocument, mapEnabled, {.key = "editor_menu_share"}},
    {Action::mindMapFromSelection,
     {},
     C::mindMapFromSelection,
     mapFromSelection,
     {.key = "editor_menu_map_from_selection"}},
};

// The table is built at the first call and shared by the windows. The title registration below is
// given this function and not a finished table.
const CommandTable<EditorWindowCommand> &EditorWindowController::commands()
{
    static const CommandTable<EditorWindowCommand> table(EditorWindowCommands::rows);
    return table;
}

namespace {

// The main menu is built before any window: the titles are there from the start.
[[maybe_unused]] const bool titlesRegistered = CommandTitles::registerTable(
    CommandTitles::lookupIn<CommandTable<EditorWindowCommand>, EditorWindowController::commands>);

} // namespace

// Says whether the window knows the command, not whether it is enabled now.
bool EditorWindowController::respondsToAction(CommandId selector) const
{
    return commands().find(selector) != nullptr;
}

// Does not ask the row's rule, so handlers with conditions of their own check them again. Unknown
// selectors are ignored.
void EditorWindowController::performAction(CommandId selector, QObject *sender)
{
    if (const EditorWindowCommand *command = commands().find(selector))
        command->perform(*this, sender);
}

// A command not in the table is refused. menuItem may be null, which the slide show rule uses to
// tell the toolbar from a menu.
bool EditorWindowController::validateUserInterfaceItem(const UIValidator &item, QAction *menuItem)
{
    const EditorWindowCommand *command = commands().find(item.command());
    if (!command)
        return false;
    EditorWindowCommandState state(*this, item, menuItem);
    return answerCommandItem(*command, state, menuItem);
}

// The document may refuse, and it is asked before anything is saved or taken apart. After that the
// layout is stored while the panes still exist, listeners get windowClosed, and the document is
// told last.
void EditorWindowController::closeEvent(QCloseEvent *event)
{
    if (m_document && !m_document->shouldCloseWindow()) {
        event->ignore();
        return;
    }
    event->accept();
    windowWillClose();
    Q_EMIT windowClosed();
    if (m_document)
        m_document->windowDidClose();
}

// Stores the layout and unhooks the toolbar and the presenter. Later calls return at the first
// test, because the loaded flag is cleared at the end.
void EditorWindowController::windowWillClose()
{
    if (!m_windowLoaded)
        return;
    saveInspectorState();
    saveExplorerState();
    saveWindowFrame();
    // In full screen the panes are laid out for the moment; what was saved on entering stays.
    if (m_splitView && !isFullScreen())
        saveSplitState();
    if (m_toolbar)
        m_toolbar->dropTargetReferences();
    if (m_document && m_document->slides() && m_document->slides()->presenter() == mindMapEditor())
        m_document->slides()->setPresenter(nullptr);
    // Cleared after the saving, which needs it: saveInspectorState and saveExplorerState do
    // nothing without it, and isFullScreen would answer false. From here on, late signals from the
    // panes no longer change the stored layout.
    m_windowLoaded = false;
}
