#pragma once

#include "core/layout/AutoFocusser.h"
#include "core/model/interfaces/MapSlidesPresenter.h"
#include "core/model/interfaces/MindMapNodeEditor.h"
#include "core/model/interfaces/SnapEngine.h"
#include "platform/foundation/Clock.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <list>
#include <memory>
#include <optional>

class DragSelector;
class EditorInterface;
class ElementMover;
class FeedbackModeViewController;
class KeyboardHandler;
class HierarchyListener;
class MapSlide;
class MindMapChangedListener;
class MindMapElement;
class MindMapModelessEditor;
class MindMapStorage;
class NodeCreatorTools;
class NodeGroup;
class QMenu;
class ScrollAnimation;
struct UserInterfaceItem;

// Names of the notifications the view posts, with itself as object.
inline constexpr char MindMapViewUserScaleChangedNotification[]
    = "MindMapViewUserScaleChangedNotification";
inline constexpr char MindMapViewEscapePressedNotification[]
    = "MindMapViewEscapePressedNotification";
inline constexpr char MindMapViewHandleLinkClickedNotification[]
    = "MindMapViewHandleLinkClickedNotification";
inline constexpr char MindMapViewVoiceMemoClickedNotification[]
    = "MindMapViewVoiceMemoClickedNotification";
inline constexpr char MindMapViewOpenFullSizeImageNotification[]
    = "MindMapViewOpenFullSizeImageNotification";

// The canvas on which a map is shown: its own zoom and scroll offset (no scroll area, since the
// offset may be negative and is kept near the map), mouse tracking as a state machine driven by
// the mouse and key events and a periodic tick of the view's clock, the cross-link and
// group-edit modes, and the element tools' commands. The map drives it as its node editor. The
// editing subclass overrides the hooks that answer "nothing" here.
class MindMapViewer : public QWidget,
                      public MindMapNodeEditor,
                      public IEditorSnapEngineAccess,
                      public AutoFocusserDelegate,
                      public MapSlidesPresenter
{
    Q_OBJECT

public:
    // One mouse press as the dispatch sees it; clickCount 2 or more is a double click.
    struct MouseInput
    {
        QPointF viewPoint;
        Qt::MouseButton button = Qt::LeftButton;
        Qt::KeyboardModifiers modifiers;
        int clickCount = 1;
    };

    // What a press turned into while the button is held.
    enum class Tracking { None, Move, Pan, Tool, Lasso };

    static constexpr double MinimumUserScale = double(0.02f);
    static constexpr double MaximumUserScale = 5.0;
    static constexpr double AutoScrollPeriod = 0.02;
    static constexpr double DragThreshold = 3.0;
    static constexpr double LongPressDelay = 0.8;
    static constexpr double RotateLongPressDelay = 1.2;

    explicit MindMapViewer(QWidget *parent = nullptr);
    ~MindMapViewer() override;

    // Every wait of the view (long presses, auto-scroll, delayed clearing, animations) reads
    // this clock; null means the system clock. Ends running timers.
    void setClock(Clock *clock);
    Clock *clock() const { return m_clock; }

    // --- Map attachment.
    MindMap *mindMap() const override { return m_mindMap; }
    void setMindMap(MindMap *mindMap);
    void setModelessEditor(MindMapModelessEditor *editor);
    void setHierarchyListener(HierarchyListener *listener);
    void setMindMapChangedListener(MindMapChangedListener *listener)
    {
        m_mindMapChangedListener = listener;
    }
    // A map is attached and enabled.
    bool enabled() const;
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    bool presentingSlides() const { return m_presentingSlides; }
    void setPresentingSlides(bool presenting);
    MapSlide *presentedSlide() const { return m_presentedSlide.get(); }
    void setPresentedSlide(const std::shared_ptr<MapSlide> &slide);
    bool isForcedLocked() const { return m_isForcedLocked; }
    void setIsForcedLocked(bool locked);
    // False while anything is half done that a save would catch in the middle.
    bool canAutoSave() const;
    // The window's document when it is an editor document, and its storage.
    EditorInterface *editorInterface() const;
    MindMapStorage *currentStorage() const;

    // --- Coordinates.
    QPointF viewToMapSpace(const QPointF &point) const;
    QPointF mapToViewSpace(const QPointF &point) const;
    QRectF mapRectToViewRect(const QRectF &rect) const;
    QRectF getMapClipRect(bool useSafeArea) const;
    QPointF getViewCenterPoint() const;
    // The part of the view not covered by bars; the whole view here.
    virtual QRectF safeAreaRect() const;

    QPointF position() const { return m_position; }
    double userScaleFactor() const { return m_userScaleFactor; }
    double scaleFactor() const { return m_scaleFactor; }
    double editorGlobalScaleFactor() const { return m_globalScaleFactor; }
    static double calcDeviceScaleFactor() { return 1.0; }

    // --- Zoom.
    void setUserScaleFactor(double scale);
    void userScale(double scale, const QPointF &focusPoint);
    void zoomAtCenterPoint(double scale);
    void setEditorGlobalScaleFactor(double scale);
    double getZoomInScaleStep() const;
    double getZoomOutScaleStep() const;
    void zoomIn();
    void zoomOut();
    void zoomInAtViewPoint(const QPointF &point);
    void zoomOutAtViewPoint(const QPointF &point);
    void zoomActualSize();
    void zoomContents();
    // While slides are presented the area is kept and fitted again when the view's size
    // changes (the window reaches its full-screen size after the first slide is shown).
    void zoomToRect(const QRectF &rect, bool animated, double maxScale);
    // One wheel or trackpad step; `precise` for pixel deltas (trackpads).
    void scrollWheel(const QPointF &delta, bool precise, Qt::KeyboardModifiers modifiers,
                     const QPointF &viewPoint);
    void magnify(double magnification);

    // --- Scrolling.
    QPointF constraintPosition(const QPointF &point) const;
    void setPosition(const QPointF &point);
    bool autoScrollWithVector(const QPointF &vector);
    void scrollBy(qreal dx, qreal dy, bool animated = false);
    void scrollMapPointToCenter(const QPointF &point, bool animated = false);
    void scrollMapRectToCenter(const QRectF &rect);
    void scrollSelectedElementToCenter();
    void scrollMapToCenter();
    void scrollSelectedElementVisible();
    void scrollPageDown();
    void scrollPageUp();
    void scrollToBeginningOfDocument();
    void scrollToEndOfDocument();
    void animationDidEnd(ScrollAnimation *animation);
    void animationDidStop(ScrollAnimation *animation);
    qsizetype runningAnimationCount() const { return qsizetype(m_animations.size()); }

    // Menu validation of this view's actions ("zoomIn:", "scrollMapToCenter:", ...).
    // Other actions answer false here; the editing view and the window add theirs.
    virtual bool validateUserInterfaceItem(const UserInterfaceItem &item) const;

    // --- Mouse handling.
    void mouseDown(const MouseInput &input);
    Tracking tracking() const { return m_tracking; }
    bool scrolling() const { return m_scrolling; }
    bool ignoreMouseDown() const { return m_ignoreMouseDown; }
    QPointF calculateAutoScrollVector(const QPointF &viewPoint) const;
    void clearSelectionTimerTick();
    NodeGroup *groupContainingSelectedNode() const;

    // --- Modes and commands.
    MindMapNode *crossLinkSource() const;
    NodeGroup *nodeGroupSource() const;
    void addCrossLink();
    bool handleCrossLinkCreation(MindMapNode *target);
    void cancelCrossLinkMode();
    void cancelGroupEditMode();
    bool isInGroupEditMode() const { return nodeGroupSource() != nullptr; }
    void externalCancelFeedbackMode();
    void showFeedbackModeView(int mode);
    void hideFeedbackModeView();
    FeedbackModeViewController *feedbackModeViewController() const
    {
        return m_feedbackModeViewController.get();
    }
    void cancelEditorModes(bool full);
    void updateElementToolsVisibility();
    bool handleNodeDetailsClick(MindMapElement *element, const QPointF &mapPoint,
                                Qt::KeyboardModifiers modifiers);
    bool handleDateClick(MindMapNode *node, bool onIcon);
    bool handleContactLink(qint32 linkType, const QString &linkId);
    void collapseToolLongPressed(const QPointF &mapPoint);
    void addSiblingToolLongPressed(const QPointF &mapPoint);
    void rotateToolLongPressed(const QPointF &mapPoint);
    void hyperlinkNavigate();
    void cancelOperation();
    void moveUp();
    void moveDown();
    void moveLeft();
    void moveRight();

    // --- Owned parts.
    ElementMover *elementMover() const { return m_elementMover.get(); }
    DragSelector *dragSelector() const { return m_dragSelector.get(); }
    AutoFocusser *autoFocusser() const { return m_autoFocusser.get(); }
    SnapEngine *getSnapEngine() override { return m_snapEngine.get(); }

    // Mirrors of the user defaults.
    bool topicHasHideTool() const { return m_topicHasHideTool; }
    void setTopicHasHideTool(bool value);
    bool topicHasResizeTool() const { return m_topicHasResizeTool; }
    void setTopicHasResizeTool(bool value);
    bool suppressDimmedElements() const { return m_suppressDimmedElements; }
    void setSuppressDimmedElements(bool value);
    bool centerConnectedCentralThemes() const { return m_centerConnectedCentralThemes; }
    void setCenterConnectedCentralThemes(bool value);
    bool autoTextAlignment() const { return m_autoTextAlignment; }
    void setAutoTextAlignment(bool value);

    // Asks for a repaint.
    void markEditorDirty();

    // Everything of the view's state that decides how a repaint simplifies and marks the map.
    struct PaintState
    {
        double scaleFactor = 1.0;
        bool moverActive = false;
        bool moverDragging = false;
        bool toolsDragging = false;
        bool scrolling = false;
        bool inplaceEditing = false;
        bool presentingSlides = false;
        // A slide is presented and marked its topics focused.
        bool slideFocused = false;
        bool suppressDimmedElements = false;
        bool autoFocusEnabled = false;
        bool readOnly = false;
    };
    static quint32 choosePaintFlags(const PaintState &state);
    PaintState paintState() const;
    // The flags of the next repaint.
    virtual quint32 paintFlags() const;
    // Paints the visible part of the map as the widget does, onto any painter of the view's size.
    void paintMap(QPainter &painter, const QRectF &viewRect);
    // A picture painted as the window was about to show still waits for the window's first paint.
    bool holdsPictureForFirstPaint() const { return m_paintedBeforeShow.has_value(); }

    // --- MindMapNodeEditor.
    void mindMapLoaded(qint32 loadKind) override;
    // Centres a map read before the view existed once the view has its size: as it is first
    // shown, or else once the events now waiting are handled.
    void centreLoadedMapWhenSized();
    void startEditingNewNode(MindMapNode *, const MindMapUndoState &) override { }
    void startEditingExistingNode(MindMapNode *) override { }
    void startEditingText(MindMapText *, const MindMapUndoState &, bool) override { }
    void cancelEditorModes() override { cancelEditorModes(true); }
    void mindMapChanged() override;
    void selectedElementChanged() override;
    void updateElementTools(MindMapElement *element) override;
    void scrollElementVisible(MindMapElement *element) override
    {
        scrollElementVisible(element, false);
    }
    void scrollElementVisible(MindMapElement *element, bool animated) override;
    void scrollElementToCenter(MindMapElement *element) override
    {
        scrollElementToCenter(element, false);
    }
    void scrollElementToCenter(MindMapElement *element, bool animated) override;
    void scrollMindMapToCenter() override;
    std::shared_ptr<BezierPath> buildDragSelectorPath() override;
    NodeCreatorTools *elementTools() override { return m_elementTools.get(); }
    void createToolInvokedAt(const QPointF &point) override;
    void createToolMoved(qint64 toolCode) override;
    void hideTopicToolLongPressed(const QPointF &point) override;
    void relinkRelationTo(bool sourceEnd, const QPointF &location) override;
    void relinkRelationToolMoved(bool sourceEnd, const QPointF &location) override;
    void invokeElementActionBar() override { }
    void openFullSizeImage() override;
    QImage getFullSizeImage(MindMapImage *) override { return QImage(); }
    QImage getFullSizeEmbeddedImage(MindMapNode *) override { return QImage(); }
    void enterGroupEditMode() override;
    void getEditorScrollState(MindMapEditorScrollState *state) override;
    void setEditorScrollState(MindMapEditorScrollState *state) override;
    bool isReadOnly() const override { return m_readOnly; }
    bool isFocused() const override;

    // --- AutoFocusserDelegate.
    void autoFocusChanged(AutoFocusser *focusser) override;

    // --- MapSlidesPresenter.
    void slideDeleted(MapSlide *slide) override;
    void allSlidesDeleted() override;

    // The topic or floating picture whose tool tip shows at the view point, or null; the view
    // rectangle it answers for goes to `area`.
    MindMapElement *toolTipElementAt(const QPointF &viewPoint, QRectF *area = nullptr) const;
    virtual QString toolTipAt(const QPointF &viewPoint, QRectF *area = nullptr) const;

protected:
    // Hooks of the editing subclass.
    virtual bool isInplaceEditing() const { return false; }
    virtual bool isActionBarVisible() const { return false; }
    virtual void performCancelEditorModes() { }
    virtual void invalidateTouchBar() { }
    virtual bool handleIconClick(MindMapNode *node, const QPointF &mapPoint);
    virtual bool handleCheckboxClick(MindMapNode *, const QPointF &) { return false; }
    virtual bool handleLinkClick(MindMapNode *node);
    virtual bool handleVoiceMemoClick(MindMapNode *node);
    // The menu for a context-menu request at the view point, or for the selection when the
    // request came from the keyboard (no point); the base selects what is under a point and has
    // no menu.
    virtual QMenu *menuForEvent(const std::optional<QPointF> &viewPoint);
    // Where a menu opened from the keyboard appears: under the selected element, kept inside
    // the view; the view's centre without a selection.
    QPoint keyboardMenuPosition() const;
    // The arrow keys, as the platform's arrow characters (0xF700 up .. 0xF703 right); the keyboard
    // navigation handles them.
    // Moves the selection through the keyboard handler.
    virtual void arrowKeyPressed(char16_t key);
    // Sent to whoever shows the slides (the slides pane answers them).
    virtual void previousSlide();
    virtual void nextSlide();
    // Contact links: showing the person, and closing what shows it.
    virtual void showPhoneContact(const QString &) { }
    virtual void showEmailContact(const QString &) { }
    virtual void cancelContactPopovers() { }

    // Presses are ignored while set; a positive delay clears the flag again after that time.
    void setIgnoreMouseDown(bool ignore, double resetDelay = 0);

    // Shows a menu built by the view without blocking, at a view point.
    void popUpMenuAt(std::unique_ptr<QMenu> menu, const QPointF &viewPoint);

    void paintEvent(QPaintEvent *event) override;
    // A window about to reach the screen gets the view's picture painted first, so that it shows
    // with it rather than empty while a big map paints.
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The map looks the same with the keyboard focus as without: taking or losing it repaints
    // nothing (a big map's whole view costs a visible pause).
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    void drawEmptyText(QPainter &painter, const QRectF &rect);
    void drawLockImage(QPainter &painter);

private:
    // Lets the auto-focus marks follow the slide or the focus mode; true when a presented slide
    // marked its topics.
    bool updateFocusForRepaint();
    // One slice of a map's first undo snapshot written ahead; schedules the next one.
    void prepareSnapshotSlice();
    MindMapElement *toolTipElementInBranch(MindMapNode *node, const QPointF &viewPoint,
                                           const QRectF &safeArea, QRectF *area) const;
    void updateScaleFactors();
    void bindUserDefaults();
    void startScrolling(const MouseInput &input);
    void startLassoSelection(const MouseInput &input);
    void moveSelectedElement(MindMapElement *element, const MouseInput &input);
    void handleElementTools(const MouseInput &input, qint64 tool);
    void trackingMoved(const QPointF &viewPoint, Qt::KeyboardModifiers modifiers, bool release);
    void trackingTick();
    void cancelTracking();
    void finishTracking(bool cancelled, bool longPress);
    void startPeriodicEvents();
    void scheduleSelectionClearing();
    void resetIgnoreMouseDown();
    void stopAnimations();
    void layoutFeedbackModeView();
    void centreAwaitingMap();
    void centreLoadedMap();
    void keepCentredOnLoad(const QSize &oldSize);
    void paintBeforeShow();
    // Brings the map's layout up to date before a paint of the dirty region draws it.
    void validateBeforePaint(const QRegion &dirty);
    std::unique_ptr<QMenu> newMenu(const char *titleKey);
    // An item of the map's command, titled and run as its row declares.
    void addMenuItem(QMenu *menu, QLatin1String action);

    Clock *m_clock;
    bool m_ignoreMouseDown = false;
    double m_globalScaleFactor = 1.0;
    double m_monitorScaleFactor = 1.0;
    double m_deviceScaleFactor = 1.0;
    std::unique_ptr<ElementMover> m_elementMover;
    bool m_cancelling = false;
    bool m_scrolling = false;
    bool m_readOnly = false;
    std::unique_ptr<NodeCreatorTools> m_elementTools;
    std::unique_ptr<DragSelector> m_dragSelector;
    std::unique_ptr<KeyboardHandler> m_keyboardHandler;
    std::list<std::unique_ptr<ScrollAnimation>> m_animations;
    std::weak_ptr<MindMapElement> m_crossLinkSource;
    std::weak_ptr<MindMapElement> m_nodeGroupSource;
    std::unique_ptr<FeedbackModeViewController> m_feedbackModeViewController;
    MindMapModelessEditor *m_modelessEditor = nullptr;
    bool m_presentingSlides = false;
    std::shared_ptr<MapSlide> m_presentedSlide;
    // The area the presented slide was zoomed to, with its largest scale.
    std::optional<std::pair<QRectF, double>> m_presentedArea;
    // The zoom and scroll position the slide show started from, given back when it ends.
    std::optional<std::pair<double, QPointF>> m_viewBeforeSlideShow;
    bool m_slideFocused = false;
    bool m_isForcedLocked = false;
    QImage m_lockImage;
    bool m_topicHasHideTool = false;
    bool m_topicHasResizeTool = false;
    bool m_suppressDimmedElements = false;
    bool m_centerConnectedCentralThemes = false;
    bool m_autoTextAlignment = false;
    MindMap *m_mindMap = nullptr;
    double m_userScaleFactor = 1.0;
    double m_scaleFactor = 1.0;
    HierarchyListener *m_hierarchyListener = nullptr;
    MindMapChangedListener *m_mindMapChangedListener = nullptr;
    std::unique_ptr<AutoFocusser> m_autoFocusser;
    std::unique_ptr<SnapEngine> m_snapEngine;
    QPointF m_position;
    // The picture painted as the window was about to show, for the first paint that finds the
    // view unchanged since; dropped by that paint or by any change.
    struct PaintedBeforeShow
    {
        QImage image;
        QPointF position;
        double scale = 1.0;
        quint32 flags = 0;
    };
    std::optional<PaintedBeforeShow> m_paintedBeforeShow;
    // A paint of the whole view is validating the map: what that reports needs no repaint.
    bool m_validatingForWholePaint = false;
    // The map read before the view existed awaits centring.
    bool m_awaitsCentring = false;
    // A map just read prepares its first undo snapshot once it has painted, rather than with the
    // user's first command: in slices of so many topics, sized by the time the last one took.
    bool m_snapshotAfterPaint = false;
    bool m_preparingSnapshot = false;
    qsizetype m_snapshotSliceTopics = 4096;
    // Where a map just read was centred: until the user takes the map in hand, a view that
    // changes its size (a window the window manager maximises only once mapped, say) centres it
    // again.
    struct CentredOnLoad
    {
        QPointF position;
        double scale = 1.0;
    };
    std::optional<CentredOnLoad> m_centredOnLoad;
    // The map's extent just worked out for centring it, for the one position check that follows:
    // a big map's extent takes a walk over every topic.
    mutable std::optional<QRectF> m_extentForNextCheck;

    // Tracking state of the press being held.
    Tracking m_tracking = Tracking::None;
    ClockTimer m_periodicTimer;
    QPointF m_pressViewPoint;
    QPointF m_lastViewPoint;
    QPointF m_lastMapPoint;
    QPointF m_autoScrollVector;
    Qt::KeyboardModifiers m_trackingModifiers;
    bool m_canSelectBranch = false;
    double m_deadline = 0;
    qint64 m_trackedTool = -1;

    ClockTimer m_clearSelectionTimer;
    ClockTimer m_resetIgnoreTimer;
    std::unique_ptr<QMenu> m_popUpMenu;
    // The mode bar unfolds from the top over this many seconds.
    static constexpr double FeedbackBarAnimationDuration = 0.25;
    ClockTimer m_feedbackBarTimer;
    double m_feedbackBarStart = 0;
    double m_feedbackBarProgress = 1;
    QList<int> m_defaultsCallbacks;
};
