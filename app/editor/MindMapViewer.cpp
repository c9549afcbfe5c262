/*
 * Shows a mind map in a widget and turns mouse, wheel, key and gesture input into scrolling,
 * zooming, selection and edits of the attached map. A press goes to mouseDown, which may start one
 * tracking mode; trackingMoved and the periodic trackingTick then feed that mode, and
 * finishTracking ends it. View and map coordinates are tied together by m_position and
 * m_scaleFactor, so new positions pass through constraintPosition and new scales through
 * updateScaleFactors. The map reports back through the node-editor callbacks, which repaint the
 * view and keep the element tools on the selection. cancelEditorModes is the common way out of
 * edits, popovers and modes, and it runs before most changes of map, zoom or position take hold.
 */
#include "app/editor/MindMapViewer.h"

#include "app/editor/DragSelector.h"
#include "app/editor/FeedbackModeViewController.h"
#include "app/editor/KeyboardHandler.h"
#include "app/editor/MindMapChangedListener.h"
#include "app/editor/ScrollAnimation.h"
#include "app/kit/ActionDispatch.h"
#include "app/kit/ActionNames.h"
#include "app/kit/CommandTitles.h"
#include "app/kit/Presenters.h"
#include "app/kit/WindowUpdateTick.h"
#include "core/model/MindMap.h"
#include "core/model/MindMapEditorScrollState.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/ElementTypes.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapRelation.h"
#include "core/model/elements/NodeGroup.h"
#include "core/model/interfaces/HierarchyListener.h"
#include "core/model/interfaces/MindMapModelessEditor.h"
#include "core/model/interfaces/UserInterfaceItem.h"
#include "core/model/slides/MapSlide.h"
#include "core/operations/ElementMover.h"
#include "core/operations/MindMapCommandTable.h"
#include "core/operations/NodeCreatorTools.h"
#include "core/render/MindMapPaintSelection.h"
#include "core/render/MindMapPainter.h"
#include "core/render/PaintFlags.h"
#include "core/styles/MindMapStyle.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RectRules.h"
#include "platform/foundation/UserDefaults.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// The float value of a tenth lies slightly above the double 0.1. A scale of exactly 0.1 is
// therefore not greater than it, and getZoomOutScaleStep answers 0.05 for it instead of
// subtracting down to about zero.
constexpr double FloatTenth = double(0.1f);
constexpr char EditorGlobalScaleFactorKey[] = "editorGlobalScaleFactor";
constexpr char CustomImageSettingsChangedNotification[] = "CustomImageSettingsChangedNotification";

QPointF roundedPoint(const QPointF &point)
{
    return QPointF(std::round(point.x()), std::round(point.y()));
}

// The distance is measured on each axis by itself, so the pointer has to leave a square around the
// origin, and landing exactly on the threshold already counts as leaving.
bool leftThreshold(const QPointF &point, const QPointF &origin)
{
    return std::abs(point.x() - origin.x()) >= MindMapViewer::DragThreshold
        || std::abs(point.y() - origin.y()) >= MindMapViewer::DragThreshold;
}

double doubleClickInterval()
{
    // Qt gives milliseconds, while the timers here take seconds: 400 becomes 0.4.
    return QApplication::doubleClickInterval() / 1000.0;
}

// Set, even when the element has gone since.
bool isSet(const std::weak_ptr<MindMapElement> &element)
{
    // A weak pointer whose element has died still holds its control block, so it orders
    // differently from an empty one. expired() is true for both and could not tell them apart.
    // cancelCrossLinkMode needs the difference to clear the drop target even after the source
    // topic was deleted.
    const std::weak_ptr<MindMapElement> empty;
    return element.owner_before(empty) || empty.owner_before(element);
}

// The cast is unchecked, so the caller must know which type was stored. The temporary owner ends
// with the return statement, so the raw pointer is good only while something else owns the
// element; handleCrossLinkCreation takes its own shared pointer for that reason.
template<typename T> T *lockedAs(const std::weak_ptr<MindMapElement> &element)
{
    return static_cast<T *>(element.lock().get());
}

} // namespace

MindMapViewer::MindMapViewer(QWidget *parent)
    : QWidget(parent)
    , m_clock(Clock::systemClock())
    , m_periodicTimer(m_clock)
    , m_clearSelectionTimer(m_clock)
    , m_resetIgnoreTimer(m_clock)
    , m_feedbackBarTimer(m_clock)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer erases the background before a paint, so painting has to cover the whole dirty
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Move events arrive only while a button is held, which is all that the tracking modes need.
    setMouseTracking(false);

    m_elementTools = std::make_unique<NodeCreatorTools>(this);
    m_elementMover = std::make_unique<ElementMover>(this);
    // The lambda reads m_clock when it is called, so the mover follows a later setClock without
    // being told.
    m_elementMover->setClock([this] { return m_clock->now(); });
    m_elementMover->setCursorHandler([this](bool dragCursor) {
        if (dragCursor)
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
    });
    m_dragSelector = std::make_unique<DragSelector>(this);
    m_keyboardHandler = std::make_unique<KeyboardHandler>(this);
    m_autoFocusser = std::make_unique<AutoFocusser>(this);
    m_snapEngine = std::make_unique<SnapEngine>();

    m_monitorScaleFactor = calcDeviceScaleFactor();
    m_userScaleFactor = 1.0;
    const double stored = UserDefaults::standardUserDefaults().doubleForKey(
        QLatin1String(EditorGlobalScaleFactorKey));
    // A stored factor below 0.25, such as 0, counts as not set and becomes 1.0, and one above 4
    // becomes 4. The setter treats small values differently: 0.1 gives 1.0 here but 0.25 through
    // setEditorGlobalScaleFactor.
    m_globalScaleFactor = float(stored) < 0.25f ? 1.0 : std::min(double(float(stored)), 4.0);
    updateScaleFactors();
    bindUserDefaults();

    NotificationCenter::defaultCenter().addObserver(
        this, QLatin1String(CustomImageSettingsChangedNotification), nullptr,
        [this](const Notification &) { markEditorDirty(); });
}

MindMapViewer::~MindMapViewer()
{
    // The timers, observers and default callbacks hold this object, so they are cut off before the
    // state they use is taken apart.
    m_clearSelectionTimer.stop();
    m_resetIgnoreTimer.stop();
    m_periodicTimer.stop();
    NotificationCenter::defaultCenter().removeObserver(this);
    stopAnimations();
    m_animations.clear();
    m_feedbackModeViewController.reset();
    for (int token : std::as_const(m_defaultsCallbacks))
        UserDefaults::standardUserDefaults().removeChangeCallback(token);
    // Ends drags and gestures while the map is still attached, then detaches it.
    if (m_tracking == Tracking::Move)
        m_elementMover->cancelMoveOperation();
    else if (m_tracking == Tracking::Tool)
        m_elementTools->cancelToolMove();
    // Cleared by hand because the drag was ended just above; otherwise setMindMap would run
    // finishTracking for it a second time.
    m_tracking = Tracking::None;
    // The derived part of the object is already gone, so the virtual hooks that cancelEditorModes
    // calls reach this class's versions. A subclass has to end its own edits and popovers in its
    // own destructor.
    setMindMap(nullptr);
}

void MindMapViewer::bindUserDefaults()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // The tokens are kept so that the destructor can remove the callbacks, which capture this
    // object.
    m_defaultsCallbacks.append(defaults.addChangeCallback(
        QLatin1String(EditorGlobalScaleFactorKey), [this](const QString &key) {
            setEditorGlobalScaleFactor(UserDefaults::standardUserDefaults().doubleForKey(key));
        }));
    struct Binding
    {
        const char *key;
        void (MindMapViewer::*setter)(bool);
    };
    // A further switch needs only a row here. Its setter runs once in the constructor, before
    // setMindMap can have been called, so it must cope with having no map, and it runs again
    // whenever the default changes.
    static const Binding bindings[] = {
        {"topicHasHideTool", &MindMapViewer::setTopicHasHideTool},
        {"topicHasResizeTool", &MindMapViewer::setTopicHasResizeTool},
        {"centerConnectedCentralThemes", &MindMapViewer::setCenterConnectedCentralThemes},
        {"autoTextAlignment", &MindMapViewer::setAutoTextAlignment},
        {"suppressDimmedElements", &MindMapViewer::setSuppressDimmedElements},
    };
    for (const Binding &binding : bindings) {
        const QString key = QLatin1String(binding.key);
        (this->*binding.setter)(defaults.boolForKey(key));
        const auto setter = binding.setter;
        m_defaultsCallbacks.append(
            defaults.addChangeCallback(key, [this, setter](const QString &k) {
                (this->*setter)(UserDefaults::standardUserDefaults().boolForKey(k));
            }));
    }
}

// Null goes back to the system clock. Each timer keeps its own reference to the clock, so a new
// timer member must be added to this list.
void MindMapViewer::setClock(Clock *clock)
{
    m_clock = clock ? clock : Clock::systemClock();
    m_periodicTimer.setClock(m_clock);
    m_clearSelectionTimer.setClock(m_clock);
    m_resetIgnoreTimer.setClock(m_clock);
    m_feedbackBarTimer.setClock(m_clock);
    // The start time of the feedback bar's opening was read from the old clock and means nothing
    // on the new one, so the bar jumps to its full height instead of continuing to open.
    m_feedbackBarProgress = 1;
    layoutFeedbackModeView();
    // Running animations were created with the old clock, so they are ended rather than switched
    // over.
    stopAnimations();
}

// ---------------------------------------------------------------- map attachment

void MindMapViewer::setMindMap(MindMap *mindMap)
{
    if (mindMap == m_mindMap)
        return;
    // The old map must still be attached here, because cancelling commits its modeless editor.
    // This call ends only lasso and move drags, so the check after it catches a pan or a tool drag
    // that is still running.
    cancelEditorModes(true);
    if (m_tracking != Tracking::None)
        cancelTracking();
    if (m_mindMap) {
        m_mindMap->setNodeEditor(nullptr);
        m_mindMap->setModelessEditor(nullptr);
        m_mindMap->setHierarchyListener(nullptr);
    }
    m_mindMap = mindMap;
    // The remembered position and zoom describe the old map, and a later resize must not take them
    // for the user's view of the new one.
    m_centredOnLoad.reset();
    if (m_presentedSlide && m_presentedSlide->mindMap() != m_mindMap)
        m_presentedSlide.reset();
    // Locked focus refers to topics of the old map.
    m_autoFocusser->mindMapReloaded();
    if (m_mindMap) {
        m_mindMap->setNodeEditor(this);
        m_mindMap->setModelessEditor(m_modelessEditor);
        m_mindMap->setHierarchyListener(m_hierarchyListener);
    }
    // The listeners hear of the change only once the new map is attached, and a null map reports a
    // null selection. The element tools are attached after that, since they read the selection of
    // the new map.
    if (m_hierarchyListener)
        m_hierarchyListener->hierarchyChanged();
    if (m_modelessEditor)
        m_modelessEditor->afterChangingSelection(m_mindMap ? m_mindMap->selectedElement()
                                                           : nullptr);
    m_elementTools->attachToSelection();
    updateElementToolsVisibility();
    markEditorDirty();
}

void MindMapViewer::setModelessEditor(MindMapModelessEditor *editor)
{
    m_modelessEditor = editor;
    if (m_mindMap)
        m_mindMap->setModelessEditor(editor);
}

void MindMapViewer::setHierarchyListener(HierarchyListener *listener)
{
    m_hierarchyListener = listener;
    if (m_mindMap)
        m_mindMap->setHierarchyListener(listener);
}

bool MindMapViewer::enabled() const
{
    return m_mindMap && m_mindMap->enabled();
}

bool MindMapViewer::isFocused() const
{
    return window() && ActionDispatch::commandFocusWidget(window()) == this;
}

// ---------------------------------------------------------------- coordinates

QPointF MindMapViewer::viewToMapSpace(const QPointF &point) const
{
    // m_position is the scroll offset in scaled view pixels, not in map units. With an offset of
    // 100 and a scale of 2, view x 50 is map x (50 + 100) / 2 = 75, and mapToViewSpace takes it
    // back as 75 * 2 - 100 = 50.
    return (point + m_position) / m_scaleFactor;
}

QPointF MindMapViewer::mapToViewSpace(const QPointF &point) const
{
    return point * m_scaleFactor - m_position;
}

QRectF MindMapViewer::mapRectToViewRect(const QRectF &rect) const
{
    return QRectF(mapToViewSpace(rect.topLeft()),
                  QSizeF(rect.width() * m_scaleFactor, rect.height() * m_scaleFactor));
}

QRectF MindMapViewer::safeAreaRect() const
{
    return QRectF(rect());
}

QRectF MindMapViewer::getMapClipRect(bool useSafeArea) const
{
    const QRectF area = useSafeArea ? safeAreaRect() : QRectF(rect());
    return QRectF(viewToMapSpace(area.topLeft()),
                  QSizeF(area.width() / m_scaleFactor, area.height() / m_scaleFactor));
}

QPointF MindMapViewer::getViewCenterPoint() const
{
    return rectCenter(safeAreaRect());
}

void MindMapViewer::updateScaleFactors()
{
    // Both products are cached, so this has to run after a change of any of the three factors.
    // With global 1.5, monitor 2 and user 0.5 the device scale is 3 and the full scale 1.5;
    // zoomContents and zoomToRect divide by the device scale to get back to a user scale.
    m_deviceScaleFactor = m_globalScaleFactor * m_monitorScaleFactor;
    m_scaleFactor = m_deviceScaleFactor * m_userScaleFactor;
}

// ---------------------------------------------------------------- zoom

void MindMapViewer::setUserScaleFactor(double scale)
{
    // Clamping comes before the comparison, so zooming further at a limit changes nothing, cancels
    // no edit and posts no notification. The position is left alone, so the map shifts in the view
    // unless the caller scrolls afterwards, as userScale and zoomContents do.
    scale = std::min(scale, MaximumUserScale);
    scale = std::max(scale, MinimumUserScale);
    if (scale == m_userScaleFactor)
        return;
    m_userScaleFactor = scale;
    updateScaleFactors();
    cancelEditorModes(true);
    updateElementToolsVisibility();
    markEditorDirty();
    NotificationCenter::defaultCenter().postNotificationName(
        QLatin1String(MindMapViewUserScaleChangedNotification), this);
}

void MindMapViewer::userScale(double scale, const QPointF &focusPoint)
{
    if (scale == m_userScaleFactor)
        return;
    // Keeps the map point under the focus where it is on screen. From offset 0 and scale 1,
    // zooming to 2 at view x 100 moves map x 100 to view x 200, so the view scrolls by 100 and the
    // point is back at 100. The point is measured again after setUserScaleFactor, so a clamped
    // scale still works out, though constraintPosition may limit the scroll.
    const QPointF mapPoint = viewToMapSpace(focusPoint);
    setUserScaleFactor(scale);
    const QPointF moved = mapToViewSpace(mapPoint);
    scrollBy(moved.x() - focusPoint.x(), moved.y() - focusPoint.y());
}

void MindMapViewer::zoomAtCenterPoint(double scale)
{
    // A selected topic is the fixed point of the zoom, even when it lies outside the view;
    // otherwise the centre of the view is.
    QPointF focus = getViewCenterPoint();
    if (m_mindMap) {
        if (MindMapNode *node = m_mindMap->selectedNode())
            focus = mapToViewSpace(node->location());
    }
    userScale(scale, focus);
}

void MindMapViewer::setEditorGlobalScaleFactor(double scale)
{
    // Same fixed-point method as userScale, but for the centre of the view. The repaint is asked
    // for separately because setPosition returns early when the offset stays the same, while the
    // scale has changed all the same.
    scale = std::min(std::max(scale, 0.25), 4.0);
    if (scale == m_globalScaleFactor)
        return;
    const QPointF centre = getViewCenterPoint();
    const QPointF mapPoint = viewToMapSpace(centre);
    m_globalScaleFactor = scale;
    updateScaleFactors();
    const QPointF moved = mapToViewSpace(mapPoint);
    scrollBy(moved.x() - centre.x(), moved.y() - centre.y());
    markEditorDirty();
}

double MindMapViewer::getZoomInScaleStep() const
{
    // Small scales climb fixed rungs, because a step of a tenth would be far too coarse there:
    // 0.03 goes to 0.05 and 0.07 to 0.1. From 0.1 on a tenth is added, so 1.0 goes to about 1.1.
    const double u = m_userScaleFactor;
    if (u < 0.02)
        return 0.02;
    if (u < 0.05)
        return 0.05;
    if (u < 0.1)
        return 0.1;
    return u + FloatTenth;
}

double MindMapViewer::getZoomOutScaleStep() const
{
    // The way down subtracts a tenth while that leaves something, so 1.1 goes to about 1.0, and
    // then uses fixed rungs: 0.08 goes to 0.05 and 0.05 to 0.02. setUserScaleFactor applies the
    // lower limit.
    const double u = m_userScaleFactor;
    if (u > FloatTenth)
        return u - FloatTenth;
    if (u > 0.05)
        return 0.05;
    return 0.02;
}

void MindMapViewer::zoomIn()
{
    if (!m_presentingSlides)
        zoomAtCenterPoint(getZoomInScaleStep());
}

void MindMapViewer::zoomOut()
{
    if (!m_presentingSlides)
        zoomAtCenterPoint(getZoomOutScaleStep());
}

void MindMapViewer::zoomInAtViewPoint(const QPointF &point)
{
    if (!m_presentingSlides)
        userScale(getZoomInScaleStep(), point);
}

void MindMapViewer::zoomOutAtViewPoint(const QPointF &point)
{
    if (!m_presentingSlides)
        userScale(getZoomOutScaleStep(), point);
}

void MindMapViewer::zoomActualSize()
{
    if (!m_presentingSlides)
        zoomAtCenterPoint(1.0);
}

void MindMapViewer::magnify(double magnification)
{
    // The value is a relative change: 0.1 at a scale of 0.5 gives 0.55, and -0.1 gives 0.45.
    if (!m_presentingSlides)
        zoomAtCenterPoint((1 + magnification) * m_userScaleFactor);
}

void MindMapViewer::zoomContents()
{
    if (m_presentingSlides || !m_mindMap)
        return;
    // An empty extent has nothing to fit and would lead to a division by zero below.
    const QRectF visual = m_mindMap->getVisualArea(false);
    if (rectIsEmpty(visual))
        return;
    const QRectF safe = safeAreaRect();
    double ratio = std::min(safe.width() / visual.width(), safe.height() / visual.height());
    // The factor of 0.9 leaves some room around the map: 900 pixels for a map 1000 wide give 0.9
    // and then 0.81. It is skipped for a map so small that the user scale would still be 5 or more
    // with it.
    if (ratio / m_deviceScaleFactor < 5.0 / 0.9)
        ratio = 0.9 * ratio;
    setUserScaleFactor(ratio / m_deviceScaleFactor);
    // The scale is read again because setUserScaleFactor may have clamped it. The new offset
    // centres the extent: with x 100, width 400, scale 1 and a view 1000 wide it is 100 - 300 =
    // -200, which shows the map's left edge at view x 300 and leaves 300 on either side.
    const double k = m_scaleFactor;
    setPosition(QPointF(visual.x() * k - (safe.width() - visual.width() * k) / 2 - safe.x(),
                        visual.y() * k - (safe.height() - visual.height() * k) / 2 - safe.y()));
}

void MindMapViewer::zoomToRect(const QRectF &rect, bool animated, double maxScale)
{
    if (rectIsEmpty(rect))
        return;
    // Remembered so that resizeEvent can fit the same area again when the view changes its size
    // during the slide show.
    if (m_presentingSlides)
        m_presentedArea.emplace(rect, maxScale);
    const QRectF safe = safeAreaRect();
    double scale = std::min(safe.width() / rect.width(), safe.height() / rect.height())
        / m_deviceScaleFactor;
    // A maxScale of 0.1 or less means that there is no upper limit.
    if (maxScale > 0.1)
        scale = std::min(scale, maxScale);
    // Only the resulting scale matters here, not the point zoomed around, because the scroll that
    // follows centres the area anyway.
    zoomAtCenterPoint(scale);
    scrollMapPointToCenter(rectCenter(rect), animated);
}

void MindMapViewer::scrollWheel(const QPointF &delta, bool precise, Qt::KeyboardModifiers modifiers,
                                const QPointF &viewPoint)
{
    if (m_presentingSlides)
        return;
    // Alt as the Parts give it, and Ctrl as other desktop programs zoom.
    if (modifiers & (Qt::AltModifier | Qt::ControlModifier)) {
        // Both axes count, as some platforms report a vertical wheel as horizontal while Alt is
        // held. Only the sign is used, so one event is one zoom step however large its delta.
        const double sum = delta.x() + delta.y();
        if (sum > 0)
            zoomInAtViewPoint(viewPoint);
        else if (sum < 0)
            zoomOutAtViewPoint(viewPoint);
        return;
    }
    // Precise deltas are pixels and scroll one to one, while a wheel notch scrolls 10 pixels. The
    // sign turns because a positive delta shows what lies above or to the left, which means a
    // smaller offset.
    const double factor = precise ? -1.0 : -10.0;
    scrollBy(delta.x() * factor, delta.y() * factor);
}

// ---------------------------------------------------------------- scrolling

QPointF MindMapViewer::constraintPosition(const QPointF &point) const
{
    const QRectF safe = safeAreaRect();
    // The extent left by scrollMindMapToCenter serves for one check only and is emptied as it is
    // taken, so later checks ask the map again.
    const QRectF visual = m_extentForNextCheck ? *std::exchange(m_extentForNextCheck, std::nullopt)
        : m_mindMap                            ? m_mindMap->getVisualArea(false)
                                               : QRectF();
    const double k = m_scaleFactor;
    // Keeps the map from being scrolled out of sight: a strip of 15% of the shorter view side
    // stays covered by its extent. In a view of 1000 by 800 the margin is 120, so a map from x 0
    // to 500 at scale 1 allows offsets from -880 to 380; at 380 its right edge stands at view x
    // 120.
    const double margin = 0.15 * std::min(safe.width(), safe.height());
    const double upperX = (visual.x() + visual.width()) * k - safe.x() - margin;
    const double lowerX = visual.x() * k - (safe.x() + safe.width() - margin);
    const double upperY = (visual.y() + visual.height()) * k - safe.y() - margin;
    const double lowerY = visual.y() * k - (safe.y() + safe.height() - margin);
    return QPointF(std::max(lowerX, std::min(point.x(), upperX)),
                   std::max(lowerY, std::min(point.y(), upperY)));
}

void MindMapViewer::setPosition(const QPointF &point)
{
    // A scroll that the limits swallow completely returns before cancelEditorModes, so it does not
    // end an edit. A real move ends edits and popovers but leaves cross-link and group mode
    // running.
    const QPointF constrained = constraintPosition(point);
    if (constrained == m_position)
        return;
    m_position = constrained;
    cancelEditorModes(false);
    markEditorDirty();
}

// Scrolls during a drag. It sets the offset itself instead of calling setPosition, because that
// would cancel the editor modes and with them a running lasso. The result tells the caller whether
// the view moved, in which case the same view point now lies over another map point and must be
// sent to the drag again.
bool MindMapViewer::autoScrollWithVector(const QPointF &vector)
{
    if (m_position + vector == m_position)
        return false;
    const QPointF constrained = constraintPosition(m_position + vector);
    if (constrained == m_position)
        return false;
    m_position = constrained;
    markEditorDirty();
    return true;
}

void MindMapViewer::scrollBy(qreal dx, qreal dy, bool animated)
{
    // Read before pending animations are stopped, so the distance counts from the offset on entry.
    // A move of at most one pixel on both axes is made at once even when an animation was asked
    // for.
    const QPointF start = m_position;
    if (!m_animations.empty()) {
        qInfo("Cancelling pending animations");
        stopAnimations();
    }
    if (animated && (std::abs(dx) > 1 || std::abs(dy) > 1)) {
        m_animations.push_back(std::make_unique<ScrollAnimation>(this, QPointF(dx, dy), m_clock));
        m_animations.back()->startAnimation();
    } else {
        setPosition(QPointF(start.x() + dx, start.y() + dy));
    }
}

void MindMapViewer::stopAnimations()
{
    // Each stopped animation removes itself from the list.
    while (!m_animations.empty()) {
        // An animation that is not running would not report back and remove itself, so it is
        // popped here; without that branch the loop would never end.
        ScrollAnimation *animation = m_animations.front().get();
        if (animation->isAnimating())
            animation->stopAnimation();
        else
            m_animations.pop_front();
    }
}

void MindMapViewer::animationDidEnd(ScrollAnimation *animation)
{
    // The list owns the animations, so this destroys the one passed in. It must not touch its own
    // members after making this call.
    m_animations.remove_if([animation](const auto &entry) { return entry.get() == animation; });
}

void MindMapViewer::animationDidStop(ScrollAnimation *animation)
{
    animationDidEnd(animation);
}

void MindMapViewer::scrollMapPointToCenter(const QPointF &point, bool animated)
{
    const QPointF view = mapToViewSpace(point);
    const QPointF centre = rectCenter(safeAreaRect());
    scrollBy(view.x() - centre.x(), view.y() - centre.y(), animated);
}

void MindMapViewer::scrollMapRectToCenter(const QRectF &rect)
{
    scrollMapPointToCenter(rectCenter(rect));
}

void MindMapViewer::scrollElementToCenter(MindMapElement *element, bool animated)
{
    if (element)
        scrollMapPointToCenter(element->location(), animated);
}

void MindMapViewer::scrollSelectedElementToCenter()
{
    if (m_mindMap && !m_presentingSlides)
        scrollElementToCenter(m_mindMap->selectedElement(), true);
}

void MindMapViewer::scrollMindMapToCenter()
{
    const QRectF visual = m_mindMap ? m_mindMap->getVisualArea(false) : QRectF();
    // Nothing changes the map before the new position is checked against it.
    m_extentForNextCheck = visual;
    scrollMapRectToCenter(visual);
    // Dropped here too in case no check took it, so that a later scroll is not limited by an
    // outdated extent.
    m_extentForNextCheck.reset();
}

void MindMapViewer::scrollMapToCenter()
{
    if (!m_presentingSlides)
        scrollMindMapToCenter();
}

void MindMapViewer::scrollElementVisible(MindMapElement *element, bool animated)
{
    if (!element)
        return;
    const QRectF e = element->bounds();
    const QRectF w = getMapClipRect(true);
    // Gives the smallest move, in map units, that shows the element with 30 units to spare. In a
    // window from 0 to 500 an element at 480, 50 wide, needs 560 - 500 = 60; one at -10 needs -40;
    // one at 100 needs 0. An element that does not fit with its margins is centred instead.
    const auto axis = [](qreal eMin, qreal eSize, qreal wMin, qreal wSize) -> qreal {
        if (wSize <= eSize + 60)
            return (eMin + eSize / 2) - (wMin + wSize / 2);
        qreal d = (eMin - 30) - wMin;
        if (d > 0) {
            d = (eMin + eSize + 30) - (wMin + wSize);
            if (d < 0)
                d = 0;
        }
        return d;
    };
    const qreal dx = axis(e.x(), e.width(), w.x(), w.width());
    const qreal dy = axis(e.y(), e.height(), w.y(), w.height());
    scrollBy(dx * m_scaleFactor, dy * m_scaleFactor, animated);
}

void MindMapViewer::scrollSelectedElementVisible()
{
    if (m_mindMap && m_mindMap->enabled())
        scrollElementVisible(m_mindMap->selectedElement());
}

void MindMapViewer::scrollPageDown()
{
    // Three quarters of the height, so a quarter of the old view stays visible for orientation.
    if (!m_presentingSlides)
        scrollBy(0, 0.75 * safeAreaRect().height());
}

void MindMapViewer::scrollPageUp()
{
    if (!m_presentingSlides)
        scrollBy(0, -0.75 * safeAreaRect().height());
}

void MindMapViewer::scrollToBeginningOfDocument()
{
    // Moves sideways by three quarters of the width, not to an end of the map; constraintPosition
    // stops it at the border. The Home key comes here, and End goes the same distance to the
    // right.
    if (!m_presentingSlides)
        scrollBy(-0.75 * width(), 0);
}

void MindMapViewer::scrollToEndOfDocument()
{
    if (!m_presentingSlides)
        scrollBy(0.75 * width(), 0);
}

void MindMapViewer::arrowKeyPressed(char16_t key)
{
    if (enabled())
        m_keyboardHandler->arrowKeyPressed(key);
}

void MindMapViewer::mindMapLoaded(qint32 loadKind)
{
    m_autoFocusser->mindMapReloaded();
    // Kind 1 centres the selected element, kind 2 centres the whole map and asks for a snapshot
    // after the next paint, and kind 3 scrolls only as far as the selection needs. Other kinds
    // leave the view where it is.
    switch (loadKind) {
    case 1:
        if (m_mindMap)
            scrollElementToCenter(m_mindMap->selectedElement());
        break;
    case 2:
        centreLoadedMap();
        m_snapshotAfterPaint = true;
        break;
    case 3:
        scrollSelectedElementVisible();
        break;
    default:
        break;
    }
}

void MindMapViewer::centreLoadedMap()
{
    // The whole map is centred first, then the view moves just enough to show the selection, which
    // a large map may have left outside. The result is remembered so that keepCentredOnLoad can
    // tell later whether the view has been moved.
    scrollMapToCenter();
    scrollSelectedElementVisible();
    m_centredOnLoad = CentredOnLoad {m_position, m_userScaleFactor};
}

void MindMapViewer::centreLoadedMapWhenSized()
{
    // The zero timer fires once the event loop runs again, so that pending layout can give the
    // view its size first. The flag is taken by the first shot, so several calls in a row load
    // only once, and clearing it elsewhere calls the centring off.
    m_awaitsCentring = true;
    m_centredOnLoad.reset();
    QTimer::singleShot(0, this, [this] {
        if (std::exchange(m_awaitsCentring, false))
            mindMapLoaded(2);
    });
}

void MindMapViewer::keepCentredOnLoad(const QSize &oldSize)
{
    if (!m_centredOnLoad || m_presentingSlides || size() == oldSize)
        return;
    // Moved or zoomed since: the map is where the user put it.
    if (m_centredOnLoad->position != m_position || m_centredOnLoad->scale != m_userScaleFactor) {
        m_centredOnLoad.reset();
        return;
    }
    // Also stores the new position, so the map stays centred through a whole series of resizes
    // until the user moves or zooms it.
    centreLoadedMap();
}

void MindMapViewer::getEditorScrollState(MindMapEditorScrollState *state)
{
    if (!state)
        return;
    state->setOffsetValid(true);
    // A slide show's zoom is not the map's.
    const auto [scale, position] = m_presentingSlides && m_viewBeforeSlideShow
        ? *m_viewBeforeSlideShow
        : std::pair(m_userScaleFactor, m_position);
    // The offset is in scaled pixels and only makes sense together with the zoom it was taken at,
    // so both come from the same pair.
    state->setOffset(position);
    state->setZoomScale(scale);
}

void MindMapViewer::setEditorScrollState(MindMapEditorScrollState *state)
{
    if (!state)
        return;
    // RestoreOffset leaves the zoom alone. RestoreCentred ignores the stored offset and takes the
    // stored zoom only when the user default asks for it.
    switch (state->restoreMode()) {
    case MindMapEditorScrollState::RestoreOffset:
        if (state->offsetValid())
            setPosition(state->offset());
        break;
    case MindMapEditorScrollState::RestoreCentred:
        if (UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("restoreZoomFactor")))
            setUserScaleFactor(state->zoomScale());
        scrollMapToCenter();
        scrollSelectedElementVisible();
        break;
    case MindMapEditorScrollState::RestoreZoomAndOffset:
        // The zoom has to come first: setPosition checks the offset against the current scale, and
        // the wrong scale would cut it off at the wrong place.
        setUserScaleFactor(state->zoomScale());
        if (state->offsetValid())
            setPosition(state->offset());
        break;
    default:
        break;
    }
}

bool MindMapViewer::validateUserInterfaceItem(const UserInterfaceItem &item) const
{
    // Being enabled implies that a map is attached, so the checks below use m_mindMap without
    // testing it again.
    if (!enabled())
        return false;
    const QString &action = item.action;
    if (action == Action::zoomIn)
        return !m_presentingSlides && m_userScaleFactor < MaximumUserScale;
    if (action == Action::zoomOut)
        return !m_presentingSlides && m_userScaleFactor > MinimumUserScale;
    if (action == Action::zoomActualSize)
        return !m_presentingSlides && m_userScaleFactor != 1.0;
    if (action == Action::zoomContents || action == Action::scrollMapToCenter)
        return !m_presentingSlides;
    if (action == Action::scrollSelectedElementToCenter)
        return !m_presentingSlides && m_mindMap->selectedElement();
    if (action == Action::hyperlinkNavigate) {
        MindMapNode *node = m_mindMap->selectedNode();
        return node && node->diagramLink();
    }
    // Other actions belong to the window.
    return false;
}

// ---------------------------------------------------------------- painting

void MindMapViewer::markEditorDirty()
{
    m_paintedBeforeShow.reset();
    // The paint that is validating the map draws what the validation reports next.
    if (m_validatingForWholePaint)
        return;
    update();
}

void MindMapViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutFeedbackModeView();
    keepCentredOnLoad(event->oldSize());
    // A slide stays fitted and centred whatever size the view takes meanwhile.
    if (m_presentingSlides && m_presentedSlide && m_presentedArea
        && event->size() != event->oldSize()) {
        // Copied out of the optional on purpose. zoomToRect takes its rectangle by reference and
        // writes m_presentedArea anew, so passing the stored one would have it read a value that
        // is just being replaced.
        const auto [area, maxScale] = *m_presentedArea;
        zoomToRect(area, false, maxScale);
    }
}

void MindMapViewer::autoFocusChanged(AutoFocusser *)
{
    markEditorDirty();
}

// ---------------------------------------------------------------- Qt events

namespace {

MindMapViewer::MouseInput mouseInput(const QMouseEvent *event, int clickCount)
{
    MindMapViewer::MouseInput input;
    input.viewPoint = event->position();
    input.button = event->button();
    input.modifiers = event->modifiers();
    input.clickCount = clickCount;
    return input;
}

} // namespace

// A further button pressed during a gesture is ignored, and the release of whichever button comes
// first ends the gesture.
void MindMapViewer::mousePressEvent(QMouseEvent *event)
{
    if (m_tracking != Tracking::None)
        return;
    m_centredOnLoad.reset();
    setFocus(Qt::MouseFocusReason);
    mouseDown(mouseInput(event, 1));
}

// Qt sends this in place of the second press, so the first click has already gone through
// mouseDown with a count of 1. What that click started, such as the delayed clearing of the
// selection, has to allow for a second one.
void MindMapViewer::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_tracking != Tracking::None)
        return;
    mouseDown(mouseInput(event, 2));
}

void MindMapViewer::mouseMoveEvent(QMouseEvent *event)
{
    if (m_tracking != Tracking::None)
        trackingMoved(event->position(), event->modifiers(), false);
}

void MindMapViewer::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_tracking != Tracking::None)
        trackingMoved(event->position(), event->modifiers(), true);
}

void MindMapViewer::keyPressEvent(QKeyEvent *event)
{
    // A modifier pressed on its own (the Ctrl of a shortcut) does not move the map.
    switch (event->key()) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        break;
    default:
        m_centredOnLoad.reset();
        break;
    }
    if (m_tracking != Tracking::None) {
        // While a button is held only Escape counts: it cancels the gesture.
        if (event->key() == Qt::Key_Escape)
            cancelTracking();
        return;
    }
    // Without an enabled map the key goes to QWidget, which ignores it and so lets the parent
    // widget have it.
    if (!enabled()) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        cancelOperation();
        return;
    case Qt::Key_Up:
        moveUp();
        return;
    case Qt::Key_Down:
        moveDown();
        return;
    case Qt::Key_Left:
        moveLeft();
        return;
    case Qt::Key_Right:
        moveRight();
        return;
    case Qt::Key_PageDown:
        scrollPageDown();
        return;
    case Qt::Key_PageUp:
        scrollPageUp();
        return;
    case Qt::Key_Home:
        scrollToBeginningOfDocument();
        return;
    case Qt::Key_End:
        scrollToEndOfDocument();
        return;
    case Qt::Key_F10:
        // The desktop's other key for the context menu; the platform sends only the Menu key's.
        if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
            // The centre only fills in the event. For a keyboard event contextMenuEvent works out
            // the place of the menu from the selection.
            const QPoint centre = rect().center();
            QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, centre, mapToGlobal(centre),
                                        event->modifiers());
            contextMenuEvent(&menuEvent);
            return;
        }
        QWidget::keyPressEvent(event);
        return;
    case Qt::Key_Space:
        // A presenter's key: on to the next slide, back with Shift.
        if (m_presentingSlides) {
            if (event->modifiers() & Qt::ShiftModifier)
                previousSlide();
            else
                nextSlide();
            return;
        }
        QWidget::keyPressEvent(event);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void MindMapViewer::wheelEvent(QWheelEvent *event)
{
    m_centredOnLoad.reset();
    // Touchpads and similar devices report pixels, which are taken as they are. A plain wheel
    // reports angles: 240 is 2 notches, which scrollWheel turns into 20 pixels.
    const bool precise = !event->pixelDelta().isNull();
    // Notches of a wheel mouse come in eighths of a degree, 120 to a notch.
    const QPointF delta
        = precise ? QPointF(event->pixelDelta()) : QPointF(event->angleDelta()) / 120.0;
    // Positive when the wheel turns away from the user: the view shows what lies above.
    scrollWheel(delta, precise, event->modifiers(), event->position());
    event->accept();
}

bool MindMapViewer::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        QRectF area;
        const QString text = toolTipAt(help->pos(), &area);
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // The area is passed on so that Qt hides the tip once the pointer leaves it.
            QToolTip::showText(help->globalPos(), text, this, area.toAlignedRect());
        }
        return true;
    }
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        // The value of a zoom gesture is a relative change since the last event, which is just
        // what magnify expects.
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            magnify(gesture->value());
            return true;
        }
    }
    return QWidget::event(event);
}

void MindMapViewer::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_tracking != Tracking::None)
        return;
    // The Menu key (and Shift+F10) act on the selection, wherever the platform puts the event.
    const bool fromKeyboard = event->reason() == QContextMenuEvent::Keyboard;
    QMenu *menu = menuForEvent(fromKeyboard ? std::nullopt : std::optional<QPointF>(event->pos()));
    if (menu)
        MenuPresenter::presenter()->popUpMenu(
            menu, fromKeyboard ? mapToGlobal(keyboardMenuPosition()) : event->globalPos());
}

QMenu *MindMapViewer::menuForEvent(const std::optional<QPointF> &viewPoint)
{
    if (!window() || !m_mindMap)
        return nullptr;
    // Modes are cancelled even when no menu follows. This version only selects the element under
    // the point and returns no menu; a subclass that has menus overrides it. An element that is
    // already the selected one is not selected again.
    cancelEditorModes(true);
    if (!viewPoint)
        return nullptr;
    if (MindMapElement *element
        = m_mindMap->hitTestNodes(viewToMapSpace(*viewPoint), nullptr, true)) {
        if (element != m_mindMap->selectedElement())
            m_mindMap->setSelectedElement(element);
    }
    return nullptr;
}

QPoint MindMapViewer::keyboardMenuPosition() const
{
    const QRect view = rect();
    MindMapElement *selected = m_mindMap ? m_mindMap->selectedElement() : nullptr;
    if (!selected)
        return view.center();
    const QRectF bounds = mapRectToViewRect(selected->bounds());
    // The menu opens below the selected element. When the element lies outside, the corner is
    // clamped into the view: with a view 800 wide, a corner at x 950 is moved to the last column,
    // 799.
    const QPointF corner = bounds.bottomLeft();
    return QPoint(std::clamp(qRound(corner.x()), view.left(), view.right()),
                  std::clamp(qRound(corner.y()), view.top(), view.bottom()));
}

// ---------------------------------------------------------------- mouse press dispatch

void MindMapViewer::mouseDown(const MouseInput &input)
{
    // Read before cancelEditorModes, which ends the edit and clears m_ignoreMouseDown. A press
    // that closes an editor or an action bar does nothing else, and a press after a handled detail
    // click is swallowed.
    const bool blocked = isInplaceEditing() || m_ignoreMouseDown || isActionBarVisible();
    MindMapNode *crossSource = crossLinkSource();
    cancelEditorModes(false);
    if (!enabled() || blocked || m_presentingSlides)
        return;
    MindMap *map = m_mindMap;
    const QPointF p = viewToMapSpace(input.viewPoint);
    const bool leftPress = input.button == Qt::LeftButton;

    // Alt pans with any button and comes before every hit test, so it works over topics and also
    // while a cross link or a group is being edited.
    if (input.modifiers & Qt::AltModifier) {
        startScrolling(input);
        return;
    }
    if (crossSource) {
        if (!leftPress) {
            externalCancelFeedbackMode();
            return;
        }
    } else {
        // Tools are tested before elements, so a tool that overlaps a topic wins. While a cross
        // link is being made they are skipped, because the next press has to name the target
        // topic.
        const qint64 tool = m_elementTools->hitTest(p);
        if (tool >= 0) {
            if (isInGroupEditMode())
                cancelGroupEditMode();
            handleElementTools(input, tool);
            return;
        }
        if (!leftPress && isInGroupEditMode()) {
            externalCancelFeedbackMode();
            return;
        }
    }

    MindMapElement *element = map->hitTestNodes(p, nullptr, !crossSource);
    if (!element && !crossSource) {
        // Markers, relations and groups are tried in this order and only where no topic was hit. A
        // marker on a visible topic toggles its collapsed state, and one on a hidden topic shows
        // that topic again.
        if (MindMapNode *marked = map->hitTestMarkerTools(p)) {
            cancelEditorModes(true);
            if (marked->isVisible()) {
                map->setSelectedElement(marked);
                map->toggleCollapsed();
            } else {
                // Keeps the topic alive while its branch is shown again.
                const std::shared_ptr<MindMapElement> keep = marked->shared_from_this();
                if (MindMapRelation *relation = marked->parentRelation())
                    map->setSelectedElement(relation);
                map->showTopic(marked);
                map->setSelectedElement(marked);
            }
            return;
        }
        element = map->hitTestRelations(p);
        if (!element)
            element = map->hitTestNodeGroups(p);
    }

    if (!element) {
        if (!leftPress)
            return;
        // A single press on empty canvas starts a lasso with Ctrl and a pan without it. The
        // selection is not cleared at once, because a double click here adds a child to the topic
        // that is still selected.
        if (input.clickCount < 2) {
            if (input.modifiers & Qt::ControlModifier) {
                startLassoSelection(input);
                return;
            }
            if (!isInGroupEditMode())
                scheduleSelectionClearing();
            startScrolling(input);
            return;
        }
        if (crossSource)
            cancelCrossLinkMode();
        cancelGroupEditMode();
        if (m_readOnly)
            return;
        if (!map->selectedElement()) {
            map->addCentralThemeAtLocation(p);
        } else {
            // When something contained in another element is selected, its container is selected
            // first, so that the new child is added from there.
            if (ContainedElement *contained = map->selectedContainedElement()) {
                if (MindMapElement *container = contained->container())
                    map->setSelectedElement(container);
            }
            map->addChildNodeAtLocation(p);
        }
        return;
    }

    if (crossSource) {
        handleCrossLinkCreation(static_cast<MindMapNode *>(element));
        return;
    }
    // In group mode a press on a topic adds it to the group or takes it out. Presses on other
    // elements are swallowed, so they cannot change the selection and thereby end the mode.
    if (NodeGroup *group = nodeGroupSource()) {
        if (element->elementType() == ElementTypeNode)
            map->toggleNode(static_cast<MindMapNode *>(element), group);
        return;
    }
    if (!leftPress) {
        // A right press inside a multiple selection keeps it, so that the context menu can act on
        // all of it. On a read-only view, or outside the selection, the pressed element becomes
        // the selection.
        const bool keep
            = !m_readOnly && map->hasMultipleSelection() && map->selection().contains(element);
        if (!keep)
            map->setSelectedElement(element);
        return;
    }
    if (input.clickCount < 2) {
        // A detail such as a link or a checkbox may use up the press. When it does not, the press
        // goes on to select or drag the element.
        if (!(input.modifiers & (Qt::ControlModifier | Qt::AltModifier))
            && handleNodeDetailsClick(element, p, input.modifiers))
            return;
        // Such an element cannot be dragged, so the press selects it and the drag moves the canvas
        // instead.
        const bool lockedImage = element->elementType() == ElementTypeImage
            && static_cast<MindMapImage *>(element)->positionLocked();
        if (lockedImage || m_readOnly) {
            map->setSelectedElement(element);
            startScrolling(input);
            return;
        }
        moveSelectedElement(element, input);
        return;
    }

    // From here on it is a double click with the left button. On a read-only view it only opens
    // pictures; otherwise it edits a group, a label or a topic, or opens the picture.
    map->setSelectedElement(element);
    const int type = element->elementType();
    if (m_readOnly) {
        if (type == ElementTypeImage)
            openFullSizeImage();
    } else if (type == ElementTypeNodeGroup) {
        enterGroupEditMode();
    } else if (type == ElementTypeText || type == ElementTypeNode) {
        map->editText();
    } else if (type == ElementTypeImage) {
        openFullSizeImage();
    }
    updateElementToolsVisibility();
}

void MindMapViewer::scheduleSelectionClearing()
{
    // Waits slightly longer than a double click may take. The second press stops the timer through
    // cancelEditorModes, and so does a pan that really moves the view, through setPosition;
    // dragging the canvas therefore keeps the selection.
    m_clearSelectionTimer.start(doubleClickInterval() + 0.1, [this] { clearSelectionTimerTick(); });
}

void MindMapViewer::clearSelectionTimerTick()
{
    if (!m_mindMap)
        return;
    // Each call widens or drops the selection by one step. With three topics selected, the first
    // call leaves one, the second selects the group that holds it, if there is one, and the next
    // clears the selection. cancelOperation uses the same steps for Escape.
    if (m_mindMap->hasMultipleSelection())
        m_mindMap->forceSingleSelection();
    else
        m_mindMap->setSelectedElement(groupContainingSelectedNode());
}

NodeGroup *MindMapViewer::groupContainingSelectedNode() const
{
    MindMapNode *node = m_mindMap ? m_mindMap->selectedNode() : nullptr;
    if (!node)
        return nullptr;
    for (const std::shared_ptr<NodeGroup> &group : m_mindMap->nodeGroups()) {
        if (group->containsNode(node))
            return group.get();
    }
    return nullptr;
}

QPointF MindMapViewer::calculateAutoScrollVector(const QPointF &v) const
{
    const QRectF s = safeAreaRect();
    // A band of 20 pixels along each edge scrolls by 5 a tick, and the edge itself and beyond by
    // 10. In a view 500 wide, x 15 gives -5, x 0 gives -10, x 485 gives 5, x 500 gives 10 and x
    // 250 gives 0.
    const auto axis = [](qreal value, qreal origin, qreal size) -> qreal {
        if (value < origin + 20)
            return value > origin ? -5 : -10;
        if (value > origin + size - 20)
            return value < origin + size ? 5 : 10;
        return 0;
    };
    return QPointF(axis(v.x(), s.x(), s.width()), axis(v.y(), s.y(), s.height()));
}

// ---------------------------------------------------------------- tracking

void MindMapViewer::startPeriodicEvents()
{
    // A pointer held still sends no move events, so long presses and scrolling at the edge need a
    // tick of their own.
    m_periodicTimer.startRepeating(AutoScrollPeriod, [this] { trackingTick(); });
}

void MindMapViewer::moveSelectedElement(MindMapElement *element, const MouseInput &input)
{
    m_tracking = Tracking::Move;
    m_pressViewPoint = input.viewPoint;
    m_lastViewPoint = input.viewPoint;
    m_lastMapPoint = viewToMapSpace(input.viewPoint);
    m_autoScrollVector = QPointF();
    m_trackingModifiers = input.modifiers;
    // Cleared before beginMoveOperation, which gets its address and decides whether holding the
    // button may select the branch. Nothing is dragged yet: trackingMoved starts the drag once the
    // pointer has left the threshold.
    m_canSelectBranch = false;
    m_deadline = m_clock->now() + ElementMover::childMoveDelay();
    startPeriodicEvents();
    m_elementMover->beginMoveOperation(element, input.modifiers, m_lastMapPoint,
                                       &m_canSelectBranch);
}

void MindMapViewer::startScrolling(const MouseInput &input)
{
    m_tracking = Tracking::Pan;
    m_scrolling = false;
    // Rounded so that a pan moves the map by whole pixels. The cursor changes only once the
    // pointer has left the threshold, so a plain click does not make it flicker.
    m_pressViewPoint = roundedPoint(input.viewPoint);
    m_lastViewPoint = m_pressViewPoint;
}

void MindMapViewer::startLassoSelection(const MouseInput &input)
{
    m_tracking = Tracking::Lasso;
    m_pressViewPoint = roundedPoint(input.viewPoint);
    m_lastViewPoint = m_pressViewPoint;
    m_autoScrollVector = QPointF();
    startPeriodicEvents();
    m_dragSelector->beginMoveOperation(viewToMapSpace(m_pressViewPoint),
                                       input.modifiers & Qt::ShiftModifier);
}

void MindMapViewer::handleElementTools(const MouseInput &input, qint64 tool)
{
    // With nothing selected there is no tool to drag, so tracking stays off, and mouseDown treats
    // the press as used.
    if (!m_mindMap || m_mindMap->selectedElementType() == 0)
        return;
    m_tracking = Tracking::Tool;
    m_trackedTool = tool;
    m_pressViewPoint = input.viewPoint;
    m_lastViewPoint = input.viewPoint;
    m_autoScrollVector = QPointF();
    m_trackingModifiers = input.modifiers;
    m_deadline = m_clock->now() + (tool == rotateToolIndex ? RotateLongPressDelay : LongPressDelay);
    startPeriodicEvents();
    m_elementTools->beginToolMove(tool, viewToMapSpace(input.viewPoint), input.modifiers);
}

void MindMapViewer::trackingMoved(const QPointF &viewPoint, Qt::KeyboardModifiers modifiers,
                                  bool release)
{
    m_trackingModifiers = modifiers;
    switch (m_tracking) {
    case Tracking::None:
        return;
    case Tracking::Move: {
        const QPointF v = viewPoint;
        m_autoScrollVector = calculateAutoScrollVector(v);
        const QPointF m = viewToMapSpace(v);
        // Until the drag starts, m_lastViewPoint stays at the press point, so the threshold is
        // measured from there and many small moves add up. The start also rules out the branch
        // selection by holding.
        if (!m_elementMover->isDragging() && leftThreshold(v, m_lastViewPoint)) {
            m_canSelectBranch = false;
            m_elementMover->startMoving();
            updateElementToolsVisibility();
        }
        if (m_elementMover->isDragging()) {
            if (m != m_lastMapPoint)
                m_elementMover->moveSelection(m, modifiers);
            m_lastViewPoint = v;
            m_lastMapPoint = m;
            markEditorDirty();
        }
        break;
    }
    case Tracking::Pan: {
        const QPointF w = roundedPoint(viewPoint);
        if (!m_scrolling && leftThreshold(w, m_lastViewPoint)) {
            m_scrolling = true;
            setCursor(Qt::ClosedHandCursor);
        }
        if (m_scrolling && w != m_lastViewPoint) {
            // The difference is old minus new, so the map follows the pointer: moving 10 to the
            // right lowers the offset by 10. scrollBy also cancels the editor modes, but that
            // leaves a pan running.
            scrollBy(m_lastViewPoint.x() - w.x(), m_lastViewPoint.y() - w.y());
            m_lastViewPoint = w;
        }
        break;
    }
    case Tracking::Tool:
        m_lastViewPoint = viewPoint;
        m_autoScrollVector = calculateAutoScrollVector(viewPoint);
        // There is no threshold at this level; the tool itself decides when its drag begins, which
        // trackingTick asks through isDragging.
        m_elementTools->moveActiveToolTo(viewToMapSpace(viewPoint));
        markEditorDirty();
        break;
    case Tracking::Lasso: {
        const QPointF v = roundedPoint(viewPoint);
        if (!m_dragSelector->isSelecting() && leftThreshold(v, m_lastViewPoint))
            m_dragSelector->startMoving();
        if (m_dragSelector->isSelecting()) {
            m_autoScrollVector = calculateAutoScrollVector(v);
            if (v != m_lastViewPoint) {
                m_dragSelector->moveSelection(viewToMapSpace(v));
                m_lastViewPoint = v;
            }
        }
        break;
    }
    }
    // The release is handled as a last move first, so the gesture ends at the point where the
    // button was let go.
    if (release)
        finishTracking(false, false);
}

void MindMapViewer::trackingTick()
{
    switch (m_tracking) {
    case Tracking::None:
    case Tracking::Pan:
        return;
    case Tracking::Move:
        // Holding the button still until the deadline selects the branch, once for each press.
        if (m_canSelectBranch && m_clock->now() >= m_deadline) {
            m_canSelectBranch = false;
            m_elementMover->branchSelectionTimerTick();
            markEditorDirty();
        } else if (m_elementMover->isDragging() && autoScrollWithVector(m_autoScrollVector)) {
            // The pointer has not moved, but the map has moved under it, so the same view point is
            // converted again and sent on.
            m_elementMover->moveSelection(viewToMapSpace(m_lastViewPoint), m_trackingModifiers);
        }
        return;
    case Tracking::Tool: {
        const qint64 t = m_trackedTool;
        const bool longPressTool = t == rightWrapToolIndex || t == addSiblingToolIndex
            || t == collapseToolIndex || t == hideTopicToolIndex || t == rotateToolIndex;
        // Most of these tools count as long pressed only while they have not been dragged; the
        // hide and collapse tools fire at the deadline in either case. The gesture ends while the
        // button is still down, and the later release finds nothing to track.
        if (longPressTool && m_clock->now() >= m_deadline
            && (t == hideTopicToolIndex || t == collapseToolIndex
                || !m_elementTools->isDragging())) {
            finishTracking(false, true);
            return;
        }
        if (m_elementTools->supportsAutoScroll() && autoScrollWithVector(m_autoScrollVector))
            m_elementTools->moveActiveToolTo(viewToMapSpace(m_lastViewPoint));
        return;
    }
    case Tracking::Lasso:
        if (autoScrollWithVector(m_autoScrollVector))
            m_dragSelector->moveSelection(viewToMapSpace(m_lastViewPoint));
        return;
    }
}

void MindMapViewer::cancelTracking()
{
    if (m_tracking != Tracking::None)
        finishTracking(true, false);
}

void MindMapViewer::finishTracking(bool cancelled, bool longPress)
{
    // Tracking is switched off before the helpers are called, so a call back into cancelTracking
    // or trackingMoved while they finish does nothing. The local copy remembers what has to be
    // ended.
    const Tracking tracking = m_tracking;
    m_tracking = Tracking::None;
    m_periodicTimer.stop();
    m_autoScrollVector = QPointF();
    switch (tracking) {
    case Tracking::None:
        return;
    case Tracking::Move:
        // A cancelled drag is undone first and then ended like any other, so the mover cleans up
        // in one place.
        if (cancelled)
            m_elementMover->cancelMoveOperation();
        m_elementMover->endMoveOperation();
        updateElementToolsVisibility();
        break;
    case Tracking::Pan:
        if (m_scrolling) {
            m_scrolling = false;
            unsetCursor();
            markEditorDirty();
        }
        break;
    case Tracking::Lasso:
        if (cancelled)
            m_dragSelector->cancelMoveOperation();
        m_dragSelector->endMoveOperation();
        break;
    case Tracking::Tool: {
        const qint64 tool = m_trackedTool;
        m_trackedTool = -1;
        if (m_mindMap)
            m_mindMap->setDropTarget(nullptr);
        // A long press opens a menu or resets the wrap instead of applying the tool, so whatever
        // the tool has started is withdrawn first.
        if (cancelled || longPress) {
            m_elementTools->cancelToolMove();
        } else {
            m_elementTools->endToolMove(m_trackingModifiers);
        }
        markEditorDirty();
        if (!longPress)
            break;
        const QPointF location = m_elementTools->toolLocation(tool);
        if (tool == collapseToolIndex) {
            collapseToolLongPressed(location);
        } else if (tool == addSiblingToolIndex) {
            addSiblingToolLongPressed(location);
        } else if (tool == rotateToolIndex) {
            rotateToolLongPressed(location);
        } else if (tool == hideTopicToolIndex) {
            hideTopicToolLongPressed(location);
        } else if (tool == rightWrapToolIndex && m_mindMap) {
            // The wrap tool has no menu; its long press applies the default width at once and
            // scrolls, as the topic may have changed its size.
            m_mindMap->applyDefaultWordWrap();
            scrollSelectedElementVisible();
        }
        break;
    }
    }
}

// ---------------------------------------------------------------- modes

MindMapNode *MindMapViewer::crossLinkSource() const
{
    return lockedAs<MindMapNode>(m_crossLinkSource);
}

NodeGroup *MindMapViewer::nodeGroupSource() const
{
    return lockedAs<NodeGroup>(m_nodeGroupSource);
}

void MindMapViewer::cancelEditorModes(bool full)
{
    // Cancelling commits edits and ends drags, which can change the map or scroll the view and so
    // come back here. The flag turns such nested calls into nothing.
    if (m_cancelling)
        return;
    m_cancelling = true;
    performCancelEditorModes();
    // A lasso ends on any cancel, but a move only on a full one. Tool drags and pans are not ended
    // here, which lets scrolling with setPosition go on during a pan.
    if (m_tracking == Tracking::Lasso)
        cancelTracking();
    m_dragSelector->cancelMoveOperation();
    // A reload or an undo under a running drag ends the drag first.
    if (full && m_tracking == Tracking::Move)
        cancelTracking();
    cancelContactPopovers();
    if (m_mindMap)
        m_mindMap->commitModelessEditor();
    // Scrolling and mouse presses cancel without the full flag, because the user must be able to
    // move the map and press a target while a cross link or a group is being edited.
    if (full) {
        cancelCrossLinkMode();
        cancelGroupEditMode();
    }
    m_clearSelectionTimer.stop();
    m_resetIgnoreTimer.stop();
    m_ignoreMouseDown = false;
    m_cancelling = false;
}

void MindMapViewer::updateElementToolsVisibility()
{
    // The tools appear only when all of these hold, and from a user scale of 0.4 on: at 0.39 they
    // are hidden. Code that changes one of the conditions has to call this method afterwards.
    const bool visible = m_mindMap && m_mindMap->selectedElement() && !isInplaceEditing()
        && !m_presentingSlides && !m_elementMover->isDragging() && m_userScaleFactor >= 0.4
        && !crossLinkSource();
    m_elementTools->setVisible(visible);
}

void MindMapViewer::addCrossLink()
{
    if (!m_mindMap)
        return;
    // Ends a previous link or group mode, including its bar, before the new source is set. Only a
    // weak pointer is kept, since the topic may be deleted while the user looks for the target;
    // the next press in mouseDown supplies that target.
    cancelEditorModes(true);
    m_mindMap->forceSingleSelection();
    MindMapNode *source = m_mindMap->selectedNode();
    m_crossLinkSource = source ? source->weak_from_this() : std::weak_ptr<MindMapElement>();
    if (source) {
        m_mindMap->setDropTarget(source);
        updateElementToolsVisibility();
        showFeedbackModeView(FeedbackModeViewController::AddCrossLinkMode);
    }
}

bool MindMapViewer::handleCrossLinkCreation(MindMapNode *target)
{
    MindMapNode *source = crossLinkSource();
    if (!source)
        return false;
    // Keeps both ends alive while the mode ends and the link is made.
    const std::shared_ptr<MindMapElement> keepSource = source->shared_from_this();
    // The mode ends whatever was pressed. Pressing the source itself therefore just leaves the
    // mode, and the result is true because the press was used; false means that no link was being
    // made.
    cancelCrossLinkMode();
    if (target == source || !m_mindMap || !target)
        return true;
    if (CrossLink *link = m_mindMap->addCrossLinkFromSource(source, target))
        m_mindMap->setSelectedElement(link);
    return true;
}

void MindMapViewer::cancelCrossLinkMode()
{
    // Tests whether a source was set, not whether it is still alive: the drop target needs
    // clearing even when the source topic has been deleted since.
    if (isSet(m_crossLinkSource)) {
        m_crossLinkSource.reset();
        if (m_mindMap)
            m_mindMap->setDropTarget(nullptr);
        updateElementToolsVisibility();
    }
    hideFeedbackModeView();
}

void MindMapViewer::enterGroupEditMode()
{
    if (!m_mindMap)
        return;
    // Comes before the group is stored, because a full cancel would empty m_nodeGroupSource again.
    cancelEditorModes(true);
    m_mindMap->forceSingleSelection();
    NodeGroup *group = m_mindMap->selectedNodeGroup();
    m_nodeGroupSource = group ? group->weak_from_this() : std::weak_ptr<MindMapElement>();
    if (group)
        showFeedbackModeView(FeedbackModeViewController::GroupEditMode);
}

void MindMapViewer::cancelGroupEditMode()
{
    m_nodeGroupSource.reset();
    hideFeedbackModeView();
}

void MindMapViewer::externalCancelFeedbackMode()
{
    cancelCrossLinkMode();
    cancelGroupEditMode();
    updateElementToolsVisibility();
    markEditorDirty();
}

void MindMapViewer::showFeedbackModeView(int mode)
{
    // The mode counts only when a new controller is made. Both callers run cancelEditorModes(true)
    // first, which destroys an earlier controller, so a bar for the other mode is not reused.
    if (!m_feedbackModeViewController)
        m_feedbackModeViewController = std::make_unique<FeedbackModeViewController>(this, mode);
    QWidget *bar = m_feedbackModeViewController->view();
    // A bar that is already showing stays as it is, so its opening does not start over.
    if (bar->parentWidget() && !bar->isHidden())
        return;
    if (!bar->parentWidget())
        bar->setParent(this);
    m_feedbackBarProgress = 0;
    m_feedbackBarStart = m_clock->now();
    layoutFeedbackModeView();
    bar->show();
    bar->raise();
    m_feedbackBarTimer.startRepeating(1.0 / 60, [this] {
        // The progress comes from the elapsed time and not from counting ticks, so late ticks do
        // not slow the opening. The last tick stops the timer and still lays the bar out at its
        // full height.
        m_feedbackBarProgress
            = std::min(1.0, (m_clock->now() - m_feedbackBarStart) / FeedbackBarAnimationDuration);
        if (m_feedbackBarProgress >= 1)
            m_feedbackBarTimer.stop();
        layoutFeedbackModeView();
    });
}

void MindMapViewer::layoutFeedbackModeView()
{
    if (!m_feedbackModeViewController)
        return;
    const QRectF safe = safeAreaRect();
    const QSize size = m_feedbackModeViewController->fittingSize();
    // The bar opens downwards from the top: halfway through, one 40 pixels high is laid out at 20.
    // Its width is limited to that of the view, which is why resizeEvent calls this as well.
    m_feedbackModeViewController->view()->setGeometry(
        int(safe.x()), int(safe.y()), std::min(size.width(), width()),
        int(std::round(size.height() * m_feedbackBarProgress)));
}

void MindMapViewer::hideFeedbackModeView()
{
    if (m_feedbackModeViewController && m_feedbackModeViewController->view()
        && m_feedbackModeViewController->view()->parentWidget()) {
        m_feedbackBarTimer.stop();
        m_feedbackModeViewController.reset();
    }
}

// ---------------------------------------------------------------- node-editor callbacks

void MindMapViewer::mindMapChanged()
{
    markEditorDirty();
    WindowUpdateTick::scheduleForWindow(this);
    if (m_mindMapChangedListener)
        m_mindMapChangedListener->mindMapChanged(m_mindMap);
}

void MindMapViewer::selectedElementChanged()
{
    // Group mode edits the selected group, so selecting anything else, or nothing, ends it.
    if (NodeGroup *group = nodeGroupSource()) {
        if (!m_mindMap || m_mindMap->selectedElement() != group)
            cancelGroupEditMode();
    }
    markEditorDirty();
    WindowUpdateTick::scheduleForWindow(this);
    // A tool that is being dragged keeps its place; attaching it again would pull it away from the
    // pointer.
    if (!m_elementTools->isActive())
        m_elementTools->attachToSelection();
    updateElementToolsVisibility();
    invalidateTouchBar();
}

void MindMapViewer::updateElementTools(MindMapElement *)
{
    if (!m_elementTools->isActive())
        m_elementTools->attachToSelection();
    markEditorDirty();
}

std::shared_ptr<BezierPath> MindMapViewer::buildDragSelectorPath()
{
    return m_dragSelector->buildDragSelectorPath();
}

void MindMapViewer::createToolMoved(qint64 toolCode)
{
    if (toolCode == creatorToolIndex && m_mindMap) {
        const QPointF q = m_elementTools->toolLocation(creatorToolIndex);
        MindMapNode *hit = m_mindMap->hitTestNodes(q, nullptr);
        MindMapNode *selected = m_mindMap->selectedNode();
        // Highlights the topic under the tool only when a link to it is allowed, so the highlight
        // shows in advance what letting go will do. Null removes an earlier highlight.
        m_mindMap->setDropTarget(
            hit && MindMap::canCreateCrossLinkFromSource(selected, hit) ? hit : nullptr);
    }
    markEditorDirty();
}

void MindMapViewer::createToolInvokedAt(const QPointF &point)
{
    markEditorDirty();
    if (!m_mindMap)
        return;
    MindMapNode *selected = m_mindMap->selectedNode();
    MindMapNode *hit = m_mindMap->hitTestNodes(point, nullptr);
    // Letting go over the selected topic itself does nothing, over empty canvas it adds a child at
    // that point, and over another topic it links the two.
    if (!selected || hit == selected)
        return;
    if (!hit) {
        m_mindMap->addChildNodeAtLocation(point);
        return;
    }
    if (CrossLink *link = m_mindMap->addCrossLinkFromSource(selected, hit))
        m_mindMap->setSelectedElement(link);
}

void MindMapViewer::relinkRelationToolMoved(bool sourceEnd, const QPointF &location)
{
    markEditorDirty();
    if (!m_mindMap)
        return;
    MindMapRelation *relation = m_mindMap->selectedRelation();
    MindMapNode *target = nullptr;
    if (relation) {
        // The end that is not being dragged stays fixed. On a parent relation only the source end,
        // which is the parent, can be moved, and only to another topic that the child accepts as
        // its parent.
        MindMapNode *fixed = sourceEnd ? relation->targetNode() : relation->sourceNode();
        MindMapNode *hit = m_mindMap->hitTestNodes(location, fixed);
        if (hit && fixed) {
            const int type = relation->elementType();
            if (type == ElementTypeParentRelation && sourceEnd && fixed->isValidParentNode(hit)
                && hit != relation->sourceNode())
                target = hit;
            else if (type == ElementTypeCrossLink
                     && MindMap::canCreateCrossLinkFromSource(fixed, hit))
                target = hit;
        }
    }
    m_mindMap->setDropTarget(target);
}

void MindMapViewer::relinkRelationTo(bool sourceEnd, const QPointF &location)
{
    markEditorDirty();
    if (!m_mindMap)
        return;
    MindMapRelation *relation = m_mindMap->selectedRelation();
    if (!relation)
        return;
    MindMapNode *fixed = sourceEnd ? relation->targetNode() : relation->sourceNode();
    MindMapNode *hit = m_mindMap->hitTestNodes(location, fixed);
    if (!hit || !fixed)
        return;
    // The preview leaves no result behind, so the rules are checked again at the final point. All
    // checks come before prepareUndoableOperation, so a refused drop adds no undo step.
    if (relation->elementType() == ElementTypeParentRelation) {
        if (!sourceEnd || !fixed->isValidParentNode(hit) || hit == relation->sourceNode())
            return;
        m_mindMap->prepareUndoableOperation(localized("undoable_op_change_parent"));
        fixed->setParent(hit);
        // The new parent is expanded, as a collapsed one would hide the topic that was just moved
        // there.
        hit->setCollapsed(false);
    } else if (relation->elementType() == ElementTypeCrossLink) {
        auto *link = static_cast<CrossLink *>(relation);
        if (sourceEnd)
            m_mindMap->reconnectCrossLink(link, hit, fixed);
        else
            m_mindMap->reconnectCrossLink(link, fixed, hit);
    }
}

void MindMapViewer::openFullSizeImage()
{
    MindMapImage *image = m_mindMap ? m_mindMap->selectedImage() : nullptr;
    if (!image)
        return;
    QVariantMap info;
    info.insert(QStringLiteral("imageHash"), image->imageHash());
    if (!image->imageLink().isEmpty())
        info.insert(QStringLiteral("linkInfo"), image->imageLink());
    NotificationCenter::defaultCenter().postNotificationName(
        QLatin1String(MindMapViewOpenFullSizeImageNotification), this, info);
}

// ---------------------------------------------------------------- detail clicks

bool MindMapViewer::handleNodeDetailsClick(MindMapElement *element, const QPointF &mapPoint,
                                           Qt::KeyboardModifiers)
{
    if (!element || element->elementType() != ElementTypeNode)
        return false;
    auto *node = static_cast<MindMapNode *>(element);
    bool handled = false;
    const int detail = node->getHitTestInfo(mapPoint);
    switch (detail) {
    case NodeHitIcon:
        handled = handleIconClick(node, mapPoint);
        break;
    case NodeHitDiagramLink:
        handled = handleLinkClick(node);
        break;
    case NodeHitVoiceMemo:
        handled = handleVoiceMemoClick(node);
        break;
    case NodeHitCheckbox:
        handled = handleCheckboxClick(node, mapPoint);
        break;
    case NodeHitDateIcon:
    case NodeHitDateText:
        handled = handleDateClick(node, detail == NodeHitDateIcon);
        break;
    default:
        return false;
    }
    if (!handled)
        return false;
    // Swallows the second press of a double click, which would otherwise edit the topic. It is set
    // after the handler, because a cancelEditorModes on the way would clear it. The next press
    // clears it as well, so one press at most is lost.
    m_ignoreMouseDown = true;
    m_resetIgnoreTimer.start(doubleClickInterval(), [this] { resetIgnoreMouseDown(); });
    return true;
}

void MindMapViewer::resetIgnoreMouseDown()
{
    m_ignoreMouseDown = false;
}

void MindMapViewer::setIgnoreMouseDown(bool ignore, double resetDelay)
{
    m_ignoreMouseDown = ignore;
    // Without a delay the flag stays until it is reset or until cancelEditorModes clears it.
    if (ignore && resetDelay > 0)
        m_resetIgnoreTimer.start(resetDelay, [this] { resetIgnoreMouseDown(); });
    else
        m_resetIgnoreTimer.stop();
}

bool MindMapViewer::handleIconClick(MindMapNode *node, const QPointF &)
{
    // A topic inside a multiple selection keeps that selection. The answer is false in any case,
    // so the press goes on and can still start a drag.
    if (m_mindMap && !m_mindMap->selection().contains(node))
        m_mindMap->setSelectedElement(node);
    return false;
}

bool MindMapViewer::handleLinkClick(MindMapNode *node)
{
    // False leaves the press unused, so a topic without a valid link is selected or dragged as
    // usual.
    if (!node || !node->diagramLink() || !node->diagramLink()->isValid())
        return false;
    m_mindMap->setSelectedElement(node);
    QVariantMap info;
    info.insert(QStringLiteral("linkInfo"), node->diagramLink()->linkID());
    info.insert(QStringLiteral("linkType"), node->diagramLink()->linkType());
    NotificationCenter::defaultCenter().postNotificationName(
        QLatin1String(MindMapViewHandleLinkClickedNotification), this, info);
    return true;
}

bool MindMapViewer::handleVoiceMemoClick(MindMapNode *node)
{
    if (!node || !node->hasVoiceMemo())
        return false;
    m_mindMap->setSelectedElement(node);
    QVariantMap info;
    info.insert(QStringLiteral("linkInfo"), node->voiceMemo());
    NotificationCenter::defaultCenter().postNotificationName(
        QLatin1String(MindMapViewVoiceMemoClickedNotification), this, info);
    return true;
}

bool MindMapViewer::handleDateClick(MindMapNode *node, bool onIcon)
{
    if (m_readOnly || !node || !m_mindMap)
        return false;
    // When the topic shows nothing but its date, a press on the date text goes on to select or
    // drag the topic; the icon still opens the picker.
    if (!onIcon && node->showsOnlyDate())
        return false;
    m_mindMap->setSelectedElement(node);
    m_mindMap->showDatePickerPanel();
    return true;
}

bool MindMapViewer::handleContactLink(qint32 linkType, const QString &linkId)
{
    if (linkType == 4) {
        showPhoneContact(linkId);
        return true;
    }
    if (linkType == 5) {
        showEmailContact(linkId);
        return true;
    }
    return false;
}

void MindMapViewer::hyperlinkNavigate()
{
    cancelEditorModes(true);
    MindMapNode *node = m_mindMap ? m_mindMap->selectedNode() : nullptr;
    if (node && node->diagramLink())
        handleLinkClick(node);
}

// ---------------------------------------------------------------- long-press menus

std::unique_ptr<QMenu> MindMapViewer::newMenu(const char *titleKey)
{
    auto menu = std::make_unique<QMenu>(this);
    if (titleKey)
        menu->setTitle(localized(titleKey));
    return menu;
}

void MindMapViewer::addMenuItem(QMenu *menu, QLatin1String action)
{
    const MindMapCommand *command = mindMapCommands().find(action);
    // Only debug builds stop here; the handler below therefore tests the command again.
    Q_ASSERT_X(command && command->hasHandler(), "addMenuItem", "not a command of the map");
    QAction *item = menu->addAction(CommandTitles::label(action));
    item->setObjectName(action);
    // The map and its state are tested when the item is chosen, not when the menu is built, as the
    // map may have been replaced or disabled while the menu was open.
    connect(item, &QAction::triggered, this, [this, command] {
        if (m_mindMap && enabled() && command)
            command->perform(*m_mindMap, 0);
    });
}

void MindMapViewer::popUpMenuAt(std::unique_ptr<QMenu> menu, const QPointF &viewPoint)
{
    // The previous menu may still be shown; it goes when the next one takes its place.
    if (m_popUpMenu)
        m_popUpMenu.release()->deleteLater();
    // The view owns the menu from here on, so it outlives this call for as long as it is shown.
    m_popUpMenu = std::move(menu);
    MenuPresenter::presenter()->popUpMenu(m_popUpMenu.get(), mapToGlobal(viewPoint.toPoint()));
}

void MindMapViewer::collapseToolLongPressed(const QPointF &mapPoint)
{
    std::unique_ptr<QMenu> menu = newMenu("collapse_menu_title");
    for (const QLatin1String action : {Action::collapseChildren, Action::expandChildren,
                                       Action::fullCollapse, Action::fullExpand})
        addMenuItem(menu.get(), action);
    popUpMenuAt(std::move(menu), mapToViewSpace(mapPoint));
}

void MindMapViewer::hideTopicToolLongPressed(const QPointF &mapPoint)
{
    MindMapNode *selected = m_mindMap ? m_mindMap->selectedNode() : nullptr;
    // A topic without a parent cannot be hidden itself, so the two entries for the topic are left
    // out and only those for its children and the whole branch remain. Without a selected topic
    // all entries are listed.
    const bool canHideSelf = !selected || selected->parent();
    std::unique_ptr<QMenu> menu = newMenu("hide_show_menu_title");
    if (canHideSelf)
        addMenuItem(menu.get(), Action::hideSelected);
    addMenuItem(menu.get(), Action::hideChildren);
    addMenuItem(menu.get(), Action::fullHide);
    menu->addSeparator();
    if (canHideSelf)
        addMenuItem(menu.get(), Action::showSelected);
    addMenuItem(menu.get(), Action::showChildren);
    addMenuItem(menu.get(), Action::fullShow);
    popUpMenuAt(std::move(menu), mapToViewSpace(mapPoint));
}

void MindMapViewer::addSiblingToolLongPressed(const QPointF &mapPoint)
{
    std::unique_ptr<QMenu> menu = newMenu(nullptr);
    addMenuItem(menu.get(), Action::addSiblingNode);
    addMenuItem(menu.get(), Action::insertSiblingNode);
    popUpMenuAt(std::move(menu), mapToViewSpace(mapPoint));
}

void MindMapViewer::rotateToolLongPressed(const QPointF &mapPoint)
{
    std::unique_ptr<QMenu> menu = newMenu("rotate_flip_title");
    for (const QLatin1String action : {Action::rotate90CW, Action::rotate90CCW, Action::rotate180,
                                       Action::flipBranchHorizontal, Action::flipBranchVertical})
        addMenuItem(menu.get(), action);
    popUpMenuAt(std::move(menu), mapToViewSpace(mapPoint));
}

// ---------------------------------------------------------------- keyboard

void MindMapViewer::cancelOperation()
{
    // Escape takes one step at a time: it first ends a running mode or action bar, then reduces
    // the selection, and only with nothing left tells the window through the notification. During
    // a slide show it goes straight to the notification.
    if (!m_presentingSlides && (crossLinkSource() || isActionBarVisible() || isInGroupEditMode())) {
        cancelEditorModes(true);
        return;
    }
    if (!m_presentingSlides && m_mindMap && m_mindMap->selectedElement()) {
        clearSelectionTimerTick();
        return;
    }
    NotificationCenter::defaultCenter().postNotificationName(
        QLatin1String(MindMapViewEscapePressedNotification), this);
}

void MindMapViewer::moveUp()
{
    if (!enabled())
        return;
    // In a slide show the arrows turn the slides, up and left going back and down and right going
    // on. Otherwise they go to the keyboard handler with a code for the direction.
    if (m_presentingSlides)
        previousSlide();
    else
        arrowKeyPressed(char16_t(0xF700));
}

void MindMapViewer::moveDown()
{
    if (!enabled())
        return;
    if (m_presentingSlides)
        nextSlide();
    else
        arrowKeyPressed(char16_t(0xF701));
}

void MindMapViewer::moveLeft()
{
    if (!enabled())
        return;
    if (m_presentingSlides)
        previousSlide();
    else
        arrowKeyPressed(char16_t(0xF702));
}

void MindMapViewer::moveRight()
{
    if (!enabled())
        return;
    if (m_presentingSlides)
        nextSlide();
    else
        arrowKeyPressed(char16_t(0xF703));
}
