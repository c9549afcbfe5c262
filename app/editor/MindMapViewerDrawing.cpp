// The map view's repaint, tool tips, slide presentation and mirrored settings.

#include "app/editor/MindMapViewer.h"
#include "app/kit/ActionNames.h"

#include "app/kit/ActionDispatch.h"
#include "core/layout/NestedNodeLayouter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/ElementTypes.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/interfaces/EditorInterface.h"
#include "core/model/interfaces/MindMapSnapshots.h"
#include "core/model/slides/MapSlide.h"
#include "core/operations/ElementMover.h"
#include "core/operations/NodeCreatorTools.h"
#include "core/render/MindMapPaintSelection.h"
#include "core/render/MindMapPainter.h"
#include "core/render/PaintFlags.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/PatternInfo.h"
#include "core/support/NamedColors.h"
#include "platform/foundation/Localized.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Paints the map view and answers for what surrounds the painting: tool tips, slide presentation,
// mirrored settings and the read-only state. A paint event either copies a picture made before the
// window appeared or validates the map's layout and calls paintMap, which lays down background,
// padlock and map in that order. Paint flags come from a snapshot of the viewer's state, so the
// stored picture can be compared with what a fresh paint would use. Setters mostly return early
// when nothing changes, otherwise store the value and ask for a repaint or new layout. Position
// and scale are shared by painting, tool tips and slide shows.
constexpr double LockImageInset = 24;
constexpr int LockImageSide = 64;
constexpr qreal EmptyTextTop = 16;
constexpr qreal EmptyTextPadding = 5;
constexpr qreal ClipOutset = 10;

// A closed padlock drawn in code, 64 x 64 pixels.
QImage drawnLockImage()
{
    QImage image(LockImageSide, LockImageSide, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before the antialiased edges blend
    // into it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor outline(70, 70, 70);
    QPen shackle(outline, 7, Qt::SolidLine, Qt::FlatCap);
    painter.setPen(shackle);
    painter.setBrush(Qt::NoBrush);
    QPainterPath arc;
    arc.moveTo(19, 30);
    arc.lineTo(19, 21);
    // The arc's box is centred at y = 21, where the left leg ends. Starting at 180 degrees and
    // sweeping -180 runs clockwise over the top, from (19, 21) to (45, 21), ready for the right
    // leg.
    arc.arcTo(QRectF(19, 6, 26, 30), 180, -180);
    arc.lineTo(45, 30);
    painter.drawPath(arc);
    painter.setPen(QPen(outline, 2));
    painter.setBrush(QColor(226, 178, 62));
    // The body starts at y = 28 and is drawn after the shackle, so it covers the flat leg ends at
    // y = 30.
    painter.drawRoundedRect(QRectF(11, 28, 42, 31), 5, 5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(outline);
    painter.drawEllipse(QRectF(28, 37, 8, 8));
    painter.drawRect(QRectF(30.5, 43, 3, 8));
    return image;
}

// Gradients, textures and hatched patterns count as not opaque whatever their colours are; the
// price is just an extra white fill beneath them in paintMap.
bool isOpaque(const QBrush &brush)
{
    return brush.style() == Qt::SolidPattern && brush.color().alpha() == 255;
}

} // namespace

// ---------------------------------------------------------------- paint flags

quint32 MindMapViewer::choosePaintFlags(const PaintState &state)
{
    // The result depends on the given state alone, so equal states give equal flags. paintEvent
    // relies on this when it compares a stored picture's flags with the present ones.
    quint32 flags = paintFlagDesigning;
    if (state.moverActive)
        flags |= paintFlagDragging;
    // While something moves or is being edited, detail is given up sooner. At scale 0.6 fine
    // dashes are simplified only during such activity; at 0.5 and below they are simplified at
    // rest too.
    if (state.scrolling || state.toolsDragging || state.moverDragging || state.inplaceEditing) {
        flags |= paintFlagSimplifyLines;
        if (state.scaleFactor < 0.7)
            flags |= paintFlagSimplifyFineDashes;
    }
    if (state.scaleFactor <= 0.5)
        flags |= paintFlagSimplifyFineDashes;
    if (state.presentingSlides) {
        flags |= paintFlagSlideshow;
        if (state.slideFocused && state.suppressDimmedElements)
            flags |= paintFlagSuppressDimmed;
        // The mask clears bit 0, bit 7 and everything from bit 11 up, including flags set above.
        // Auto focus is added after it, so that flag is set in a slide show whatever the mask
        // holds and whatever autoFocusEnabled says.
        flags &= 0x77E;
        flags |= paintFlagAutoFocus;
    } else {
        if (state.autoFocusEnabled)
            flags |= paintFlagAutoFocus;
        // Read-only adds its flag only outside a slide show.
        if (state.readOnly)
            flags |= paintFlagPresentation;
    }
    return flags;
}

MindMapViewer::PaintState MindMapViewer::paintState() const
{
    PaintState state;
    state.scaleFactor = m_scaleFactor;
    state.moverActive = m_elementMover->isActive();
    state.moverDragging = m_elementMover->isDragging();
    state.toolsDragging = m_elementTools->isDragging();
    state.scrolling = m_scrolling;
    state.inplaceEditing = isInplaceEditing();
    state.presentingSlides = m_presentingSlides;
    // m_slideFocused keeps the result of the last paint, so it counts only while a slide is
    // actually being presented.
    state.slideFocused = m_presentingSlides && m_presentedSlide && m_slideFocused;
    state.suppressDimmedElements = m_suppressDimmedElements;
    state.autoFocusEnabled = m_autoFocusser->enabled();
    state.readOnly = m_readOnly;
    return state;
}

quint32 MindMapViewer::paintFlags() const
{
    return choosePaintFlags(paintState());
}

// Returns true only when a presented slide reports a focus of its own. Outside a slide show the
// auto focusser updates the map directly and the result is false.
bool MindMapViewer::updateFocusForRepaint()
{
    if (m_presentingSlides)
        return m_presentedSlide && m_presentedSlide->updateAutoFocus();
    if (m_autoFocusser->enabled())
        m_autoFocusser->updateMindMap(m_mindMap);
    return false;
}

// ---------------------------------------------------------------- repaint

void MindMapViewer::paintMap(QPainter &painter, const QRectF &viewRect)
{
    // Everything below dereferences the map without a check, so it depends on enabled() being
    // false when there is none.
    if (!enabled()) {
        drawEmptyText(painter, viewRect);
        return;
    }
    const MindMapStyle *style = m_mindMap->style().get();
    bool drawn = false;
    // A pattern that reports it could not draw falls through to the plain fill, so the view gets a
    // background either way.
    if (style && style->useBackgroundPattern())
        drawn = style->backgroundPattern()->stretchDrawBackgroundImage(painter, QSizeF(size()));
    if (!drawn) {
        const QBrush fill = style ? style->backgroundFillColor() : QBrush(Qt::white);
        // The canvas shows white through a clear or translucent background.
        if (!isOpaque(fill))
            painter.fillRect(viewRect, Qt::white);
        painter.fillRect(viewRect, fill);
    }
    // Drawn before the painter is moved and scaled, so the padlock keeps its place in the view's
    // corner while the map scrolls and zooms. The map is painted later and may cover it.
    if (m_isForcedLocked)
        drawLockImage(painter);

    // Must come before paintFlags() is called below, which reads m_slideFocused through
    // paintState().
    m_slideFocused = updateFocusForRepaint();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Translating before scaling means m_position is in view pixels: at scale 2 and position 50,
    // map coordinate 100 lands at 100 * 2 - 50 = 150.
    painter.translate(-m_position);
    painter.scale(m_scaleFactor, m_scaleFactor);
    // Only what lies in the rectangle being repainted, in map coordinates.
    QRectF clip = getMapClipRect(false);
    if (viewRect.isValid() && m_scaleFactor > 0)
        clip = clip.intersected(
            QRectF(viewToMapSpace(viewRect.topLeft()), viewRect.size() / m_scaleFactor));
    // The margin is in map units. At scale 2 a repaint 100 pixels wide covers 50 units, and 70
    // with 10 added on each side.
    clip.adjust(-ClipOutset, -ClipOutset, ClipOutset, ClipOutset);
    const MindMapPaintSelection selection = MindMapPaintSelection::wholeMapForView(m_mindMap);
    MindMapPainter::paintMindMap(painter, selection, paintFlags() | paintFlagLevelOfDetail, clip);
    painter.restore();
}

// Does one slice of preparation, then queues itself again until prepareState reports that it is
// done. The conditions are checked anew for each slice, because the map may be replaced, become
// read-only or start loading in between.
void MindMapViewer::prepareSnapshotSlice()
{
    // Only a map that commands may edit; what is written ahead is registered nowhere, the next
    // snapshot takes it over.
    if (!m_mindMap || !m_mindMap->undoManager() || m_mindMap->readOnly()
        || m_mindMap->loadingState() != MindMap::NotLoading) {
        // Clearing the flag lets paintEvent start another run later.
        m_preparingSnapshot = false;
        return;
    }
    QElapsedTimer clock;
    clock.start();
    if (MindMapSnapshots::snapshots().prepareState(m_mindMap, m_snapshotSliceTopics)) {
        m_preparingSnapshot = false;
        return;
    }
    // The next slice sized to take about the time a slice should, growing or shrinking at most
    // twofold a step.
    constexpr double SliceNanoseconds = 8e6;
    // A slice of 4000 topics that took 16 ms gives 8 / 16 = 0.5, so the next takes 2000. The
    // elapsed time is raised to at least 1 ns to avoid dividing by zero, and the size stays
    // between 512 and 65536.
    const double scale = std::clamp(
        SliceNanoseconds / double(std::max<qint64>(clock.nsecsElapsed(), 1)), 0.5, 2.0);
    m_snapshotSliceTopics
        = std::clamp<qsizetype>(qsizetype(double(m_snapshotSliceTopics) * scale), 512, 65536);
    // A zero timer returns to the event loop between slices. With this as its context object, the
    // call is dropped if the viewer is destroyed first.
    QTimer::singleShot(0, this, &MindMapViewer::prepareSnapshotSlice);
}

void MindMapViewer::paintEvent(QPaintEvent *event)
{
    if (std::exchange(m_snapshotAfterPaint, false) && !m_preparingSnapshot) {
        // After this paint, when the window's thread is idle: a big map's first snapshot writes
        // every topic, which is done ahead of it in slices that leave input and paints their turn.
        m_preparingSnapshot = true;
        QTimer::singleShot(0, this, &MindMapViewer::prepareSnapshotSlice);
    }
    QPainter painter(this);
    // The exchange empties the stored picture whether or not it fits, so it serves one paint event
    // at most. A change of position, scale, flags, size or pixel ratio since it was made leads to
    // an ordinary paint instead.
    if (auto painted = std::exchange(m_paintedBeforeShow, std::nullopt); painted
        && painted->position == m_position && painted->scale == m_scaleFactor
        && painted->flags == paintFlags()
        && painted->image.deviceIndependentSize() == QSizeF(size())
        && painted->image.devicePixelRatio() == devicePixelRatioF()) {
        const QRect dirty = event->rect();
        const qreal ratio = painted->image.devicePixelRatio();
        // The target is in widget coordinates and the source in image pixels. At ratio 2, a dirty
        // area at (10, 20) of 100 x 50 reads from (20, 40) and 200 x 100.
        painter.drawImage(dirty, painted->image,
                          QRectF(QPointF(dirty.topLeft()) * ratio, QSizeF(dirty.size()) * ratio));
        return;
    }
    validateBeforePaint(event->region());
    paintMap(painter, QRectF(event->rect()));
}

// Must run before paintMap, so that the paint shows the finished layout. The flag is true only if
// nothing of the view is left after subtracting the dirty region; a partial paint leaves it false,
// since changes elsewhere still need a repaint. The rollback restores the former value on leaving.
void MindMapViewer::validateBeforePaint(const QRegion &dirty)
{
    if (!enabled())
        return;
    // Laying out what a command changed reports the change, which asks for a repaint; when this
    // paint covers the whole view it draws that already, and a second one would paint it again.
    const QScopedValueRollback hold(m_validatingForWholePaint,
                                    QRegion(rect()).subtracted(dirty).isEmpty());
    m_mindMap->validateElementStates();
}

void MindMapViewer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A picture from an earlier showing may be out of date.
    m_paintedBeforeShow.reset();
    // The view shows before its window does, and may still change its size as the window's other
    // parts show: it is centred and painted once the window itself is about to be mapped.
    QWidget *top = window();
    const QWindow *handle = top->windowHandle();
    if (top != this && handle && !handle->isExposed()) {
        // Showing again before the window appears does no harm: Qt keeps one installation of the
        // same filter on an object.
        top->installEventFilter(this);
        return;
    }
    // Reached when this view is itself the window, or the window has no handle yet or is already
    // exposed. Centring comes first because the stored picture records the position and would be
    // rejected if it changed afterwards.
    centreAwaitingMap();
    paintBeforeShow();
}

bool MindMapViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched == window()) {
        // The filter removes itself, so later showings of the window do not centre or paint again
        // unless showEvent installs it anew. The event still goes on to the window.
        watched->removeEventFilter(this);
        centreAwaitingMap();
        paintBeforeShow();
    }
    return QWidget::eventFilter(watched, event);
}

void MindMapViewer::centreAwaitingMap()
{
    // The flag is cleared before the call, so a nested call cannot centre the map twice.
    if (std::exchange(m_awaitsCentring, false))
        mindMapLoaded(2);
}

void MindMapViewer::paintBeforeShow()
{
    // Painting before the window is mapped keeps it off the screen until its first picture is
    // ready, rather than showing it empty while a big map paints.
    const QWindow *handle = window()->windowHandle();
    if (!enabled() || !isVisible() || !handle || handle->isExposed() || width() <= 0
        || height() <= 0)
        return;
    const qreal ratio = devicePixelRatioF();
    // Sizes are rounded up so that the image covers the whole view: 101 points at ratio 1.5 are
    // 151.5 pixels and become 152.
    QImage image(QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio))),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    {
        // The inner scope ends the painter before the image is moved into the stored picture.
        QPainter painter(&image);
        paintMap(painter, QRectF(rect()));
    }
    // The flags are read after painting, so they include the slide focus that paintMap has just
    // updated.
    m_paintedBeforeShow
        = PaintedBeforeShow {std::move(image), m_position, m_scaleFactor, paintFlags()};
}

void MindMapViewer::focusInEvent(QFocusEvent *event)
{
    // QWidget's own handler would ask for a repaint; leaving it out keeps a mere change of focus
    // from repainting a big map. The same holds for losing focus.
    event->accept();
}

void MindMapViewer::focusOutEvent(QFocusEvent *event)
{
    event->accept();
}

void MindMapViewer::drawEmptyText(QPainter &painter, const QRectF &rect)
{
    // Neutral greys that sit with the window around them, light or dark.
    const bool dark = isAppInDarkMode();
    painter.fillRect(rect, dark ? QColor(44, 44, 44) : QColor(128, 128, 128));
    const QString text = localized(QStringLiteral("editor_no_mindmap_selected"));
    if (text.isEmpty())
        return;
    const QRectF safe = safeAreaRect();
    // Whole device pixels keep the text sharp.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // With the safe area's top at 1 and ratio 1.5, 17 * 1.5 = 25.5 rounds to pixel 26, which is
    // 17.33 in view units.
    const qreal top = std::round((safe.top() + EmptyTextTop) * ratio) / ratio;
    const qreal left = std::round(safe.left() * ratio) / ratio;
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(14);
    painter.save();
    painter.setFont(font);
    painter.setPen(dark ? QColor(150, 150, 150) : QColor(85, 85, 85));
    // The box comes from the safe area, not from the repainted rectangle, so a partial repaint
    // places the text exactly where a full one does.
    const QRectF box(left + EmptyTextPadding, top, safe.width() - 2 * EmptyTextPadding,
                     safe.height());
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
    painter.restore();
}

void MindMapViewer::drawLockImage(QPainter &painter)
{
    // Drawn on first use and kept for later paints.
    if (m_lockImage.isNull())
        m_lockImage = drawnLockImage();
    if (m_lockImage.isNull())
        return;
    // Qt windows keep their title bar out of the content, so there is no top inset to add.
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    painter.drawImage(QPointF(LockImageInset, LockImageInset), m_lockImage);
    painter.restore();
}

// ---------------------------------------------------------------- tool tips

MindMapElement *MindMapViewer::toolTipElementInBranch(MindMapNode *node, const QPointF &viewPoint,
                                                      const QRectF &safeArea, QRectF *area) const
{
    // An invisible topic ends the search for its whole branch, pictures and children included.
    if (!node->isVisible())
        return nullptr;
    MindMapElement *found = nullptr;
    // A later match replaces an earlier one. The area is written together with the element, so the
    // two belong together; when nothing is found the caller's area is left untouched.
    const auto consider = [&](MindMapElement *element) {
        const QRectF rect = mapRectToViewRect(element->bounds());
        if (rect.intersects(safeArea) && rect.contains(viewPoint)) {
            found = element;
            if (area)
                *area = rect;
        }
    };
    if (node->hasToolTip())
        consider(node);
    if (node->hasContainedElements()) {
        for (const auto &element : node->containedElements()) {
            if (element->elementType() == ElementTypeImage)
                consider(element.get());
        }
    }
    // Later areas lie above earlier ones, as children and pictures are drawn over their topic.
    for (MindMapNode *child : node->children()) {
        QRectF childArea;
        if (MindMapElement *inChild
            = toolTipElementInBranch(child, viewPoint, safeArea, area ? &childArea : nullptr)) {
            found = inChild;
            if (area)
                *area = childArea;
        }
    }
    return found;
}

MindMapElement *MindMapViewer::toolTipElementAt(const QPointF &viewPoint, QRectF *area) const
{
    if (!m_mindMap || m_presentingSlides || isInplaceEditing())
        return nullptr;
    const QRectF safeArea = safeAreaRect();
    MindMapElement *found = nullptr;
    // When branches overlap, the last matching central theme wins, as with children inside a
    // branch.
    for (const auto &theme : m_mindMap->centralThemes()) {
        QRectF themeArea;
        if (MindMapElement *element = toolTipElementInBranch(theme.get(), viewPoint, safeArea,
                                                             area ? &themeArea : nullptr)) {
            found = element;
            if (area)
                *area = themeArea;
        }
    }
    return found;
}

QString MindMapViewer::toolTipAt(const QPointF &viewPoint, QRectF *area) const
{
    MindMapElement *element = toolTipElementAt(viewPoint, area);
    if (!element)
        return QString();
    // The search yields only topics and pictures, which is what makes both casts valid. Another
    // kind of element added there would need a case here.
    if (element->elementType() == ElementTypeImage)
        return static_cast<MindMapImage *>(element)->stringForToolTip();
    return static_cast<MindMapNode *>(element)->stringForToolTip();
}

// ---------------------------------------------------------------- slides

void MindMapViewer::setPresentingSlides(bool presenting)
{
    if (m_presentingSlides == presenting)
        return;
    // The view is saved before any slide can change it. The early return above keeps a repeated
    // call from overwriting it with a slide's zoom.
    if (presenting)
        m_viewBeforeSlideShow.emplace(m_userScaleFactor, m_position);
    m_presentingSlides = presenting;
    m_presentedArea.reset();
    if (!presenting && m_viewBeforeSlideShow) {
        // The slides zoomed and scrolled for the audience; the user's view comes back as it was.
        const auto [scale, position] = *std::exchange(m_viewBeforeSlideShow, std::nullopt);
        // Animations stop first, so none goes on moving the restored view. The position is set
        // last and therefore stands whatever setting the scale does to it.
        stopAnimations();
        setUserScaleFactor(scale);
        m_position = position;
    }
    updateElementToolsVisibility();
    markEditorDirty();
}

void MindMapViewer::setPresentedSlide(const std::shared_ptr<MapSlide> &slide)
{
    if (m_presentedSlide == slide)
        return;
    m_presentedSlide = slide;
    // The new slide's area follows with its zoom.
    m_presentedArea.reset();
    // Outside a slide show the slide is only remembered, as painting does not use it then.
    if (m_presentingSlides)
        markEditorDirty();
}

void MindMapViewer::slideDeleted(MapSlide *slide)
{
    // Lets go of the slide only if it is the presented one; deleting others changes nothing here.
    if (slide && m_presentedSlide.get() == slide)
        setPresentedSlide(nullptr);
}

void MindMapViewer::allSlidesDeleted()
{
    setPresentedSlide(nullptr);
}

// Only sends the command; the slide to show comes back through setPresentedSlide.
void MindMapViewer::nextSlide()
{
    static const CommandId command(Action::nextSlide);
    ActionDispatch::sendAction(command, this);
}

void MindMapViewer::previousSlide()
{
    static const CommandId command(Action::previousSlide);
    ActionDispatch::sendAction(command, this);
}

// ---------------------------------------------------------------- settings

void MindMapViewer::setTopicHasHideTool(bool value)
{
    if (m_topicHasHideTool == value)
        return;
    m_topicHasHideTool = value;
    setTopicHasCollapseHideTools(value);
    selectedElementChanged();
}

void MindMapViewer::setTopicHasResizeTool(bool value)
{
    if (m_topicHasResizeTool == value)
        return;
    m_topicHasResizeTool = value;
    ::setTopicHasResizeTool(value);
    selectedElementChanged();
}

void MindMapViewer::setCenterConnectedCentralThemes(bool value)
{
    // The setting has the opposite sense, hence the negation. It is passed on before the equality
    // check, so it is written even when the member already holds this value.
    setConnectCTAtEgdes(!value);
    if (m_centerConnectedCentralThemes == value)
        return;
    m_centerConnectedCentralThemes = value;
    if (m_mindMap)
        m_mindMap->requestLayout();
    selectedElementChanged();
}

void MindMapViewer::setAutoTextAlignment(bool value)
{
    ::setAutoTextAlignment(value);
    if (m_autoTextAlignment == value)
        return;
    m_autoTextAlignment = value;
    if (m_mindMap)
        m_mindMap->requestLayout();
    selectedElementChanged();
}

void MindMapViewer::setSuppressDimmedElements(bool value)
{
    if (m_suppressDimmedElements == value)
        return;
    m_suppressDimmedElements = value;
    // choosePaintFlags looks at this setting only during a slide show, so elsewhere no repaint is
    // needed.
    if (m_presentingSlides)
        markEditorDirty();
}

// ---------------------------------------------------------------- read-only, lock, saving

void MindMapViewer::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    // Modes are cancelled and the selection reduced while the map still has its former read-only
    // state. The tools attach after the reduction, so they follow the selection that remains, and
    // the map itself switches last.
    cancelEditorModes(true);
    if (m_mindMap)
        m_mindMap->forceSingleSelection();
    m_elementTools->attachToSelection();
    if (m_mindMap)
        m_mindMap->setReadOnly(readOnly);
    markEditorDirty();
}

void MindMapViewer::setIsForcedLocked(bool locked)
{
    if (m_isForcedLocked == locked)
        return;
    // Affects the padlock in paintMap; m_readOnly and the map's own state are not touched here.
    m_isForcedLocked = locked;
    markEditorDirty();
}

// Holds saving back while something is unfinished: a cancellation, text being edited in place, a
// cross link being drawn or an open action bar. A read-only view or one without an enabled map
// does not save either.
bool MindMapViewer::canAutoSave() const
{
    if (m_cancelling || m_readOnly)
        return false;
    return enabled() && !isInplaceEditing() && !crossLinkSource() && !isActionBarVisible();
}

EditorInterface *MindMapViewer::editorInterface() const
{
    // The cast gives null when the widget's document does not implement EditorInterface, so
    // callers must check, as currentStorage does.
    return dynamic_cast<EditorInterface *>(
        ActionDispatch::documentForWidget(const_cast<MindMapViewer *>(this)));
}

MindMapStorage *MindMapViewer::currentStorage() const
{
    EditorInterface *editor = editorInterface();
    return editor ? editor->currentStorage() : nullptr;
}
