/*
 * Runs the inspector's Style page: a tool strip on top and, below it, the sections that fit the
 * selected element. All sections are built once and kept, and a change of selected type only
 * decides which of them are visible and in what order. Each window update tick reads the selection
 * afresh and passes it to selectionChanged, which rebuilds the list if the type differs and then
 * updates the visible sections. A hidden page ignores the ticks and asks for a new one when it is
 * shown again.
 */
#include "app/inspector/style/StyleInspectorViewController.h"

#include "app/controls/ColorWell.h"
#include "app/controls/EditorWindowPaneHost.h"
#include "app/editor/MindMapEditor.h"
#include "app/editor/SegmentedControl.h"
#include "app/editor/SegmentedControlItem.h"
#include "app/editor/ToolbarBackground.h"
#include "app/editor/ToolbarSegment.h"
#include "app/editor/actionbars/ActionBarPictures.h"
#include "app/inspector/style/ColorStyleViewController.h"
#include "app/inspector/style/FontStyleViewController.h"
#include "app/inspector/style/GroupStyleViewController.h"
#include "app/inspector/style/ImageStyleViewController.h"
#include "app/inspector/style/LabelStyleViewController.h"
#include "app/inspector/style/MapStyleViewController.h"
#include "app/inspector/style/RelationStyleViewController.h"
#include "app/inspector/style/ShapeStyleViewController.h"
#include "app/inspector/style/SizeStyleViewController.h"
#include "app/kit/ActionNames.h"
#include "app/kit/CommandTitles.h"
#include "app/kit/ModelessPanelController.h"
#include "app/kit/WindowUpdateTick.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapElement.h"
#include "core/support/PictureUtils.h"

#include <QColorDialog>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>
#include <QtDebug>

#include <cmath>

namespace {

// Ten corners, 36 degrees apart, alternate between the outer and the inner radius. The first angle
// is -90 degrees, which points up because y grows downwards: with centre (8, 8.5) and outer radius
// 7 the star begins at (8, 1.5).
QPolygonF starPolygon(const QPointF &centre, double outer, double inner)
{
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 ? inner : outer;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        star << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    return star;
}

// The tool strip's pictures, drawn at 16 x 16 points in the palette's text colour of the moment,
// as the other bars' pictures: a change of appearance redraws them, and a disabled one takes the
// disabled text colour.
QIcon toolbarPicture(const QString &name)
{
    if (name == QLatin1String("eraser"))
        return QIcon(QPixmap::fromImage(eraserImage()));
    // The name is captured by value because the drawing can run again after this function has
    // returned.
    return ActionBarPictures::drawnIcon([name](QPainter &painter, const QColor &color) {
        if (name == QLatin1String("star")) {
            painter.drawPolygon(starPolygon(QPointF(8, 8.5), 7, 3));
        } else if (name == QLatin1String("star_add")) {
            painter.drawPolygon(starPolygon(QPointF(6.5, 7.5), 6, 2.6));
            painter.setPen(QPen(color, 1.6));
            painter.drawLine(QPointF(12.5, 9.5), QPointF(12.5, 15.5));
            painter.drawLine(QPointF(9.5, 12.5), QPointF(15.5, 12.5));
        } else {
            // A brush over a sheet (copy) or over a clipboard (paste).
            const bool paste = name == QLatin1String("paste_style");
            if (paste) {
                painter.drawRoundedRect(QRectF(2.5, 3.5, 9, 11.5), 1.5, 1.5);
                painter.drawRect(QRectF(5, 2, 4, 2.5));
            } else {
                painter.drawRect(QRectF(2.5, 5.5, 7.5, 9));
                painter.drawRect(QRectF(5, 2.5, 7.5, 9));
            }
            // A thick line makes the handle; the pen is then switched off so that the tip is a
            // filled dot without an outline.
            QPainterPath brush;
            brush.moveTo(15, 6);
            brush.lineTo(10.5, 10.5);
            painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
            painter.drawPath(brush);
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(QRectF(8.2, 10, 3.6, 3.6));
        }
    });
}

} // namespace

StyleInspectorViewController::StyleInspectorViewController(EditorWindowPaneHost *controller,
                                                           QWidget *parent)
    : InspectorPageViewController(parent)
    , m_controller(controller)
    , m_editor(controller ? controller->mindMapEditor() : nullptr)
{
    // Construction goes on without an editor: the sections receive a null one, and windowDidUpdate
    // returns early.
    if (!m_editor)
        qWarning("EDITOR NOT INITIALIZED YET");
    // Both states are set before viewDidLoad, while the list of sections is still empty, so the
    // final showViewControllers call there finds the page's hidden state in place.
    setHidden(true);
    setReadOnly(true);
    viewDidLoad();
}

StyleInspectorViewController::~StyleInspectorViewController()
{
    // The strip's segments hold the window and document responders as targets. They are released
    // here, while the strip still exists; QWidget deletes its children only after this body.
    disconnect();
    if (m_toolbar)
        m_toolbar->dropTargetReferences();
}

void StyleInspectorViewController::viewDidLoad()
{
    // Read once here; layoutToolbar relies on it for each later placement.
    m_rtl = hasRtlLayout(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolbar = new ToolbarBackground(this);
    m_toolbar->setObjectName(QStringLiteral("styleToolbar"));
    layout->addWidget(m_toolbar);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_container = new QWidget;
    m_container->setObjectName(QStringLiteral("container"));
    m_containerLayout = new QVBoxLayout(m_container);
    m_containerLayout->setContentsMargins(0, 4, 0, 4);
    m_containerLayout->setSpacing(0);
    // The closing stretch is added before any section, and showViewControllers inserts in front of
    // it, so spare height gathers at the bottom.
    m_containerLayout->addStretch(1);
    scroll->setWidget(m_container);
    layout->addWidget(scroll, 1);
    setupToolbar();

    m_fontStyleController = new FontStyleViewController(m_editor);
    addSection(m_fontStyleController);
    m_shapeStyleController = new ShapeStyleViewController(m_editor);
    addSection(m_shapeStyleController);
    m_labelStyleController = new LabelStyleViewController(m_editor);
    addSection(m_labelStyleController);
    m_groupStyleController = new GroupStyleViewController(m_editor);
    addSection(m_groupStyleController);
    m_colorStyleController = new ColorStyleViewController(m_controller);
    addSection(m_colorStyleController);
    m_sizeStyleController = new SizeStyleViewController(m_editor);
    addSection(m_sizeStyleController);
    m_imageStyleViewController = new ImageStyleViewController(m_editor);
    addSection(m_imageStyleViewController);
    m_relationStyleController = new RelationStyleViewController(m_editor);
    addSection(m_relationStyleController);
    m_mapStyleController = new MapStyleViewController(m_editor);
    addSection(m_mapStyleController);
    // Starts with every section hidden until a first tick reports the selection.
    showViewControllers({});
}

// The section gets its parent before it builds its controls, and the container owns it from then
// on. It is not put into the layout here; showViewControllers does that when the section is first
// needed.
void StyleInspectorViewController::addSection(StyleInspectorSubViewController *section)
{
    section->setParent(m_container);
    section->viewDidLoad();
    m_styleViewControllers.append(section);
}

void StyleInspectorViewController::setupToolbar()
{
    ActionResponder *window = m_controller ? m_controller->windowResponder() : nullptr;
    ActionResponder *document = m_controller ? m_controller->toolbarDocument() : nullptr;
    // The action supplies both the command and its label, so strip and command titles cannot
    // differ.
    const auto segment = [&](const char *picture, ActionResponder *target, const QString &action) {
        return ToolbarSegment::toolbarSegment(toolbarPicture(QLatin1String(picture)), target,
                                              action, CommandTitles::label(action));
    };
    // Preset actions go to the window, while copying, pasting and clearing a style go to the
    // document.
    const SegmentedControlItem::Segments segments = {
        segment("star", window, Action::applyPreset),
        segment("star_add", window, Action::addPresetFromSelection),
        segment("copy_style", document, Action::copyStyle),
        segment("paste_style", document, Action::pasteStyle),
        segment("eraser", document, Action::clearStyleCustomization),
    };
    m_toolbarItem = std::make_shared<SegmentedControlItem>(segments);
    m_toolbarItem->control()->setObjectName(QStringLiteral("styleToolbarControl"));
    // The minimum widths must be set before adjustSize, and that must come before layoutToolbar,
    // which reads the control's final size.
    for (int i = 0; i < m_toolbarItem->control()->segmentCount(); ++i)
        m_toolbarItem->control()->segmentButton(i)->setMinimumWidth(30);
    m_toolbarItem->control()->adjustSize();
    m_toolbar->addSegmentedControlItems({m_toolbarItem});
    layoutToolbar();
}

void StyleInspectorViewController::layoutToolbar()
{
    // A resize may arrive before the strip has been built.
    if (!m_toolbar || !m_toolbarItem)
        return;
    QWidget *control = m_toolbarItem->control();
    m_toolbar->setFixedHeight(control->height() + 2 * ToolbarBackground::RowTopInset);
    // In a right-to-left layout the control keeps its distance from the right edge, so its
    // position depends on the page's width: at a width of 260, a control of 160 and an inset of 10
    // would give 90. The lower bound of 0 keeps the start of the control visible on a very narrow
    // page.
    const int x = m_rtl ? std::max(0, width() - control->width() - ToolbarBackground::RowLeftInset)
                        : ToolbarBackground::RowLeftInset;
    control->move(x, ToolbarBackground::RowTopInset);
}

void StyleInspectorViewController::resizeEvent(QResizeEvent *event)
{
    InspectorPageViewController::resizeEvent(event);
    layoutToolbar();
}

// Connects the page to its window. Both connections have this page as receiver, so they end with
// it.
void StyleInspectorViewController::setupCompletedInWindow(QWidget *window)
{
    InspectorPageViewController::setupCompletedInWindow(window);
    m_window = window;
    if (!window)
        return;
    connect(WindowUpdateTick::forWindow(window), &WindowUpdateTick::windowDidUpdate, this,
            &StyleInspectorViewController::windowDidUpdate);
    // Another window of ours becoming active lets go of the wells; the shared colour dialog
    // taking the focus does not.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focused) {
        // No focus window at all means that the whole application lost the focus, which leaves the
        // wells alone.
        if (!focused || !m_window)
            return;
        if (focused == m_window->windowHandle())
            return;
        // The panel's handle can be null, but the focused window is not null by now, so the
        // comparison cannot match by accident.
        QWidget *panel = ColorWell::sharedColorPanel();
        if (panel && focused == panel->windowHandle())
            return;
        windowDidResignMain();
    });
}

// The selection is polled at each tick; without a map it counts as empty, so the sections of the
// last element are taken away.
void StyleInspectorViewController::windowDidUpdate()
{
    if (windowClosed() || !m_editor)
        return;
    MindMap *map = m_editor->mindMap();
    selectionChanged(map ? map->selectedElement() : nullptr);
}

void StyleInspectorViewController::windowDidResignMain()
{
    // Goes through all sections rather than the visible ones, as a well may belong to a section
    // that has since been hidden.
    for (StyleInspectorSubViewController *section : std::as_const(m_styleViewControllers))
        section->deactivateColorWells();
}

// Works in two stages. The list of sections is rebuilt only when the type changes, or when the map
// itself comes to stand as the selection; the values are refreshed every time. Going from one
// topic to another therefore skips the first stage and only loads the new topic's values.
void StyleInspectorViewController::selectionChanged(MindMapElement *element)
{
    // Returning before the type is remembered means that a change made while hidden is still
    // noticed at the first refresh after showing.
    if (hidden())
        return;
    MindMap *map = m_editor ? m_editor->mindMap() : nullptr;
    int type = 0;
    bool isMindMap = false;
    // An element of type 0 is treated like no selection; then the map's own section is shown,
    // provided the map is enabled.
    if (element && element->elementType() != 0)
        type = element->elementType();
    else
        isMindMap = map && map->enabled();
    if (type != m_elementType || isMindMap != m_isMindMap) {
        m_elementType = type;
        m_isMindMap = isMindMap;
        QList<StyleInspectorSubViewController *> shown;
        const auto add = [&shown](StyleInspectorSubViewController *section) {
            if (section)
                shown.append(section);
        };
        // The order of the calls is the order on the page, top to bottom.
        switch (type) {
        case ElementTypeNode:
            add(m_fontStyleController);
            add(m_shapeStyleController);
            add(m_colorStyleController);
            add(m_sizeStyleController);
            add(m_imageStyleViewController);
            break;
        case ElementTypeCrossLink:
        case ElementTypeParentRelation:
            add(m_relationStyleController);
            break;
        case ElementTypeImage:
            add(m_imageStyleViewController);
            break;
        case ElementTypeText:
            add(m_fontStyleController);
            add(m_labelStyleController);
            add(m_colorStyleController);
            break;
        case ElementTypeNodeGroup:
            add(m_shapeStyleController);
            add(m_groupStyleController);
            add(m_colorStyleController);
            break;
        default:
            if (isMindMap)
                add(m_mapStyleController);
            break;
        }
        showViewControllers(shown);
        // Must precede updateWithSelected: a section drops its remembered values here, and without
        // that it could take the new element's equal values for already shown.
        for (StyleInspectorSubViewController *section : std::as_const(m_visibleViewControllers))
            section->selectedTypeChanged(element);
    }
    // Editing is off without an editor. The editor's own state decides here, not the read-only
    // flag of this page.
    const bool readWrite = m_editor && !m_editor->isReadOnly();
    for (StyleInspectorSubViewController *section : std::as_const(m_visibleViewControllers))
        section->updateWithSelected(element, readWrite);
    // Done at every refresh, since the strip's actions can become possible or impossible while the
    // type stays the same.
    m_toolbar->validateSegmentedControlItems();
}

// Two kinds of hiding are used: the plain setHidden call tells the section its state, while the
// QWidget-qualified one changes the widget's visibility in the layout.
void StyleInspectorViewController::showViewControllers(
    const QList<StyleInspectorSubViewController *> &controllers)
{
    m_visibleViewControllers = controllers;
    for (StyleInspectorSubViewController *section : std::as_const(m_styleViewControllers)) {
        if (!controllers.contains(section))
            section->setHidden(true);
    }
    // Listed sections top to bottom, in the given order, above the closing stretch.
    for (int i = 0; i < controllers.size(); ++i) {
        StyleInspectorSubViewController *section = controllers.at(i);
        // Moving each section to index i pushes the leftovers down. From font, shape, colour,
        // size, image for a topic, a text element gives font, label, colour, followed by shape,
        // size, image, which are hidden below and take no space. Removing a section that is not
        // yet in the layout does nothing.
        m_containerLayout->removeWidget(section);
        m_containerLayout->insertWidget(i, section);
        section->QWidget::setHidden(false);
        // A listed section still counts as hidden while the page itself is.
        section->setHidden(hidden());
    }
    for (StyleInspectorSubViewController *section : std::as_const(m_styleViewControllers)) {
        if (!controllers.contains(section))
            section->QWidget::setHidden(true);
    }
}

void StyleInspectorViewController::setHidden(bool hidden)
{
    // Compared before the base class stores the new state; afterwards the two would be equal.
    const bool changed = hidden != this->hidden();
    InspectorPageViewController::setHidden(hidden);
    if (!changed)
        return;
    for (StyleInspectorSubViewController *section : std::as_const(m_styleViewControllers))
        section->setHidden(hidden);
    // A page shown again refreshes at the next tick.
    if (!hidden)
        WindowUpdateTick::scheduleForWindow(this);
}

void StyleInspectorViewController::setReadOnly(bool readOnly)
{
    // Sections are not told here; selectionChanged gives them their editing state at each refresh.
    InspectorPageViewController::setReadOnly(readOnly);
}

// Asks only the sections on display, unlike windowDidResignMain, which goes through all of them.
bool StyleInspectorViewController::isColorWellActive() const
{
    for (StyleInspectorSubViewController *section : m_visibleViewControllers) {
        if (section->isColorWellActive())
            return true;
    }
    return false;
}
