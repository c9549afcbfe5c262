/*
 * Builds and runs the style section for a selected relation: path style, line style, line width,
 * the two arrow styles and colour. Values flow in through updateWithSelected, whose setters move
 * the controls, and flow out through click handlers that call change methods on the map instead of
 * altering the style themselves. The three code arrays tie the sides together, since they hold the
 * value behind each line and arrow segment and can be rewritten while loading. viewDidLoad creates
 * the controls, so it has to run before the methods that load values or touch the colour well.
 */
#include "app/inspector/style/RelationStyleViewController.h"

#include "app/controls/ColorWell.h"
#include "app/controls/StyleMenus.h"
#include "app/editor/SegmentedControl.h"
#include "app/inspector/style/ShapeStyleViewController.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapRelation.h"
#include "core/styles/RelationStyle.h"
#include "platform/foundation/Localized.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>

namespace {

// Tells the shared picture, segment and menu code which of the three properties it serves. The
// enum is local to this file, so the class's methods take it as a plain int.
enum Kind { LineKind, SourceKind, TargetKind };

// Built once and then shared. The popup gets its entries in this order and setLineWidth uses a
// position computed from the same list as the popup index, so the two have to match: 2.5 sits at
// index 3 in both. Keep the values ascending when adding a width.
const QList<double> &lineWidths()
{
    static const QList<double> widths = {1, 1.5, 2, 2.5, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    return widths;
}

QIcon pictureOf(int kind, qint64 value)
{
    const QImage image = kind == LineKind ? relationLineStyleImage(value)
                                          : arrowStyleImage(value, kind == SourceKind);
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

RelationStyleViewController::RelationStyleViewController(MindMapEditor *editor, QWidget *parent)
    : StyleInspectorSubViewController(editor, QStringLiteral("RelationStyleViewController"), parent)
{ }

void RelationStyleViewController::viewDidLoad()
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(12, 8, 12, 8);
    grid->setHorizontalSpacing(6);
    m_captionLabel = addCaption(localized("relation_style_dialog_default_title"));
    grid->addWidget(m_captionLabel, 0, 0, 1, 3);

    const auto newSegments = [this](const char *name, int count) {
        auto *control = new SegmentedControl(this);
        control->setObjectName(QLatin1String(name));
        control->setTrackingMode(SegmentedControl::SelectOne);
        control->setSegmentCount(count);
        return control;
    };
    // Lays out one property: the control and its optional drop-down share columns 0 and 1, and the
    // default button stands alone in column 2, so these buttons line up across the rows. The
    // stretch keeps the control at its own width on the leading side. Pass null for dropDown when
    // the property has no menu.
    const auto row = [this, grid](int line, QWidget *control, QToolButton *dropDown,
                                  QToolButton *defaultButton) {
        auto *layout = new QHBoxLayout;
        layout->setSpacing(4);
        layout->addWidget(control);
        if (dropDown)
            layout->addWidget(dropDown);
        layout->addStretch(1);
        grid->addLayout(layout, line, 0, 1, 2);
        grid->addWidget(defaultButton, line, 2);
    };

    m_pathStyleSegments = newSegments("pathStyleSegments", 4);
    // A path style's code is its segment index, 0 to 3, so unlike the line and arrow styles it
    // needs no code array.
    for (int i = 0; i < 4; ++i) {
        m_pathStyleSegments->setImage(QIcon(QPixmap::fromImage(relationPathStyleImage(i))), i);
        m_pathStyleSegments->setToolTip(relationPathStyleTitle(i), i);
    }
    connect(m_pathStyleSegments, &SegmentedControl::segmentClicked, this,
            [this] { pathStyleSegmentsClicked(); });
    m_defaultPathStyleButton = newDefaultButton(QStringLiteral("defaultPathStyleButton"));
    connect(m_defaultPathStyleButton, &QToolButton::clicked, this,
            [this] { defaultPathStyleButtonClicked(); });
    row(1, m_pathStyleSegments, nullptr, m_defaultPathStyleButton);

    m_lineStyleSegments = newSegments("lineStyleSegments", 3);
    m_sourceArrowSegments = newSegments("sourceArrowSegments", 3);
    m_targetArrowSegments = newSegments("targetArrowSegments", 3);
    // Picture i has to come from code i, because a click on segment i sends that same array entry
    // to the map.
    for (int i = 0; i < 3; ++i) {
        m_lineStyleSegments->setImage(pictureOf(LineKind, m_defaultLineStyles[i]), i);
        m_lineStyleSegments->setToolTip(localized("relation_style_line_style"), i);
        m_sourceArrowSegments->setImage(pictureOf(SourceKind, m_defaultSourceArrows[i]), i);
        m_sourceArrowSegments->setToolTip(localized("relation_style_source_arrow"), i);
        m_targetArrowSegments->setImage(pictureOf(TargetKind, m_defaultTargetArrows[i]), i);
        m_targetArrowSegments->setToolTip(localized("relation_style_target_arrow"), i);
    }
    connect(m_lineStyleSegments, &SegmentedControl::segmentClicked, this,
            [this] { lineStyleSegmentsClicked(); });
    connect(m_sourceArrowSegments, &SegmentedControl::segmentClicked, this,
            [this] { sourceArrowStyleSegmentsClicked(); });
    connect(m_targetArrowSegments, &SegmentedControl::segmentClicked, this,
            [this] { targetArrowStyleSegmentsClicked(); });
    m_lineStyleDropDown = newDropDownButton(QStringLiteral("lineStyleDropDown"));
    m_sourceArrowDropDown = newDropDownButton(QStringLiteral("sourceArrowDropDown"));
    m_targetArrowDropDown = newDropDownButton(QStringLiteral("targetArrowDropDown"));
    connect(m_lineStyleDropDown, &QToolButton::clicked, this,
            [this] { lineStyleDropDownClicked(); });
    connect(m_sourceArrowDropDown, &QToolButton::clicked, this,
            [this] { sourceArrowDropDownClicked(); });
    connect(m_targetArrowDropDown, &QToolButton::clicked, this,
            [this] { targetArrowDropDownClicked(); });
    m_defaultLineStyleBtn = newDefaultButton(QStringLiteral("defaultLineStyleBtn"));
    m_defaultSourceArrowButton = newDefaultButton(QStringLiteral("defaultSourceArrowButton"));
    m_defaultTargetArrowButton = newDefaultButton(QStringLiteral("defaultTargetArrowButton"));
    connect(m_defaultLineStyleBtn, &QToolButton::clicked, this,
            [this] { defaultLineStyleButtonClicked(); });
    connect(m_defaultSourceArrowButton, &QToolButton::clicked, this,
            [this] { defaultSourceArrowButtonClicked(); });
    connect(m_defaultTargetArrowButton, &QToolButton::clicked, this,
            [this] { defaultTargetArrowButtonClicked(); });
    row(2, m_lineStyleSegments, m_lineStyleDropDown, m_defaultLineStyleBtn);

    m_lineWidthPopup = new QComboBox(this);
    m_lineWidthPopup->setObjectName(QStringLiteral("lineWidthPopup"));
    m_lineWidthPopup->setFocusPolicy(Qt::NoFocus);
    m_lineWidthPopup->setToolTip(localized("relation_style_line_width"));
    for (double width : lineWidths())
        m_lineWidthPopup->addItem(styleWidthTitle(width), width);
    // QComboBox selects its first entry when items are added to an empty box. Clearing that keeps
    // the popup from showing width 1 before a relation has been loaded.
    m_lineWidthPopup->setCurrentIndex(-1);
    // Qt emits activated for a user's choice but not for setCurrentIndex, so loading a width
    // doesn't come back as a map change.
    connect(m_lineWidthPopup, &QComboBox::activated, this, [this] { lineWidthClicked(); });
    m_defaultLineWidthBtn = newDefaultButton(QStringLiteral("defaultLineWidthBtn"));
    connect(m_defaultLineWidthBtn, &QToolButton::clicked, this,
            [this] { defaultLineWidthButtonClicked(); });
    row(3, m_lineWidthPopup, nullptr, m_defaultLineWidthBtn);
    row(4, m_sourceArrowSegments, m_sourceArrowDropDown, m_defaultSourceArrowButton);
    row(5, m_targetArrowSegments, m_targetArrowDropDown, m_defaultTargetArrowButton);

    m_colorWell = new ColorWell(this);
    m_colorWell->setObjectName(QStringLiteral("colorWell"));
    m_colorWell->setToolTip(localized("relation_style_color"));
    connect(m_colorWell, &ColorWell::colorSelected, this, [this] { lineColorSelected(); });
    m_defaultColorBtn = newDefaultButton(QStringLiteral("defaultColorBtn"));
    connect(m_defaultColorBtn, &QToolButton::clicked, this,
            [this] { defaultColorButtonClicked(); });
    row(6, m_colorWell, nullptr, m_defaultColorBtn);
    // Column 1 takes the spare width, which pushes the default buttons to the far edge.
    grid->setColumnStretch(1, 1);

    for (SegmentedControl *control :
         {m_pathStyleSegments, m_lineStyleSegments, m_sourceArrowSegments, m_targetArrowSegments})
        updateSegmentedControlAppearance(control);
}

// Loads the values of a relation into the controls. A null element, one that is not a link or a
// relation without a style leaves the section exactly as it was, including which controls are
// enabled. The link test also has to come first because the static_cast checks nothing itself.
void RelationStyleViewController::updateWithSelected(MindMapElement *element, bool readWrite)
{
    if (!element || !element->isLinkType())
        return;
    auto *relation = static_cast<MindMapRelation *>(element);
    RelationStyle *style = relation->style();
    if (!style)
        return;
    // Covers the rest of the method, so that a colour signal raised while values are being loaded
    // is dropped by lineColorSelected instead of being written to the map.
    LoadingGuard guard(m_loading);
    setPathStyle(style->relationPathStyle());
    setLineStyle(style->lineStyle());
    setLineWidth(style->lineWidth());
    setSourceArrow(style->sourceArrowStyle());
    setTargetArrow(style->targetArrowStyle());
    // While the user is picking a colour for this same relation, the well keeps its own colour and
    // a reload doesn't overwrite it. A different element always gets its colour loaded, even with
    // the well active. The comparison needs the previous element, so m_loadedElement is updated
    // only afterwards.
    if (!(element == m_loadedElement && m_colorWell->isActive())) {
        if (m_colorWell->setColor(relation->strokeColor()))
            countControlUpdate();
    }
    m_loadedElement = element;
    // The casts give the list one common element type, which the braced loop needs to be deduced.
    for (QWidget *control :
         {static_cast<QWidget *>(m_pathStyleSegments), static_cast<QWidget *>(m_colorWell),
          static_cast<QWidget *>(m_lineStyleSegments), static_cast<QWidget *>(m_lineStyleDropDown),
          static_cast<QWidget *>(m_lineWidthPopup), static_cast<QWidget *>(m_sourceArrowSegments),
          static_cast<QWidget *>(m_sourceArrowDropDown),
          static_cast<QWidget *>(m_targetArrowSegments),
          static_cast<QWidget *>(m_targetArrowDropDown)})
        enableControl(control, readWrite);
    // A default button is usable only when the map is writable and the style has its own value for
    // that property. The numbers are one bit per property: 1 line style, 2 path style, 4 source
    // arrow, 8 target arrow, 16 colour, 32 line width. The default handlers below pass the same
    // bits, so change both places together.
    enableControl(m_defaultPathStyleButton, readWrite && style->isPropCustomized(2));
    enableControl(m_defaultColorBtn, readWrite && style->isPropCustomized(16));
    enableControl(m_defaultLineStyleBtn, readWrite && style->isPropCustomized(1));
    enableControl(m_defaultLineWidthBtn, readWrite && style->isPropCustomized(32));
    enableControl(m_defaultSourceArrowButton, readWrite && style->isPropCustomized(4));
    enableControl(m_defaultTargetArrowButton, readWrite && style->isPropCustomized(8));
}

bool RelationStyleViewController::isColorWellActive() const
{
    return m_colorWell->isActive();
}

void RelationStyleViewController::deactivateColorWells()
{
    m_colorWell->deactivate();
}

// Returns a copy of the codes behind the segments at this moment. The third can differ from its
// initial value once showOnSegments has replaced it.
QList<qint32> RelationStyleViewController::lineStyleCodes() const
{
    return {m_defaultLineStyles[0], m_defaultLineStyles[1], m_defaultLineStyles[2]};
}

QList<qint32> RelationStyleViewController::sourceArrowCodes() const
{
    return {m_defaultSourceArrows[0], m_defaultSourceArrows[1], m_defaultSourceArrows[2]};
}

// A code outside 0 to 3 passes -1 as the segment, so an unknown style isn't shown as one of the
// four.
void RelationStyleViewController::setPathStyle(qint32 style)
{
    if (style == m_pathStyle)
        return;
    m_pathStyle = style;
    m_pathStyleSegments->setSelectedSegment(style >= 0 && style < 4 ? style : -1);
}

// Skips the popup when the width is unchanged. Otherwise the popup index is looked up in
// lineWidths(), while m_lineWidth keeps the exact value, even one that is not in the list.
void RelationStyleViewController::setLineWidth(double width)
{
    if (width == m_lineWidth)
        return;
    m_lineWidth = width;
    selectComboIndex(m_lineWidthPopup, firstEntryAtLeast(lineWidths(), width));
}

// Selects the segment whose code equals the value. If none does, the third segment is given over
// to it, code and picture together, while the first two never change. With codes 1, 2, 3 and value
// 7, the array becomes 1, 2, 7 and segment 2 is selected; a later 3 is then no longer found and
// takes the third place back. The array is the caller's member, so click handlers see the
// replacement.
void RelationStyleViewController::showOnSegments(SegmentedControl *segments, qint32 *codes,
                                                 qint32 value, int kind)
{
    for (int i = 0; i < 3; ++i) {
        if (codes[i] == value) {
            segments->setSelectedSegment(i);
            return;
        }
    }
    codes[2] = value;
    segments->setImage(pictureOf(kind, value), 2);
    segments->setSelectedSegment(2);
}

void RelationStyleViewController::setLineStyle(qint32 style)
{
    if (style == m_lineStyle)
        return;
    m_lineStyle = style;
    showOnSegments(m_lineStyleSegments, m_defaultLineStyles, style, LineKind);
}

void RelationStyleViewController::setSourceArrow(qint32 arrow)
{
    if (arrow == m_sourceArrow)
        return;
    m_sourceArrow = arrow;
    showOnSegments(m_sourceArrowSegments, m_defaultSourceArrows, arrow, SourceKind);
}

void RelationStyleViewController::setTargetArrow(qint32 arrow)
{
    if (arrow == m_targetArrow)
        return;
    m_targetArrow = arrow;
    showOnSegments(m_targetArrowSegments, m_defaultTargetArrows, arrow, TargetKind);
}

// The segment index is sent as the style code, the reverse of setPathStyle.
void RelationStyleViewController::pathStyleSegmentsClicked()
{
    const int segment = m_pathStyleSegments->selectedSegment();
    MindMap *map = mindMap();
    if (map && segment >= 0)
        map->changePathStyle(QVariant(segment));
}

// The code is looked up at click time, so a third segment replaced by showOnSegments sends the
// style it currently shows. The bounds check protects the three-entry array. Both arrow handlers
// work the same way.
void RelationStyleViewController::lineStyleSegmentsClicked()
{
    const int segment = m_lineStyleSegments->selectedSegment();
    MindMap *map = mindMap();
    if (map && segment >= 0 && segment < 3)
        map->changeLineStyle(QVariant(m_defaultLineStyles[segment]));
}

// The width leaves as a float inside the variant. The listed widths are whole or half numbers,
// which a float holds exactly.
void RelationStyleViewController::lineWidthClicked()
{
    MindMap *map = mindMap();
    if (map && m_lineWidthPopup->currentIndex() >= 0)
        map->changeStrokeWidth(QVariant(float(m_lineWidthPopup->currentData().toDouble())));
}

void RelationStyleViewController::sourceArrowStyleSegmentsClicked()
{
    const int segment = m_sourceArrowSegments->selectedSegment();
    MindMap *map = mindMap();
    if (map && segment >= 0 && segment < 3)
        map->changeSourceArrowStyle(QVariant(m_defaultSourceArrows[segment]));
}

void RelationStyleViewController::targetArrowStyleSegmentsClicked()
{
    const int segment = m_targetArrowSegments->selectedSegment();
    MindMap *map = mindMap();
    if (map && segment >= 0 && segment < 3)
        map->changeTargetArrowStyle(QVariant(m_defaultTargetArrows[segment]));
}

// Shows the full list of styles for one kind, with the item matching the last loaded value
// checked. The menu is rebuilt on each call, so the check mark follows the current relation.
void RelationStyleViewController::popUpMenu(int kind, QToolButton *button)
{
    // The previous menu is kept until the next one is wanted, and its actions and their
    // connections go with it. Deleting null on the first call is harmless.
    delete m_menu;
    m_menu = new QMenu(this);
    m_menu->setObjectName(kind == LineKind         ? QStringLiteral("lineStyleMenu")
                              : kind == SourceKind ? QStringLiteral("sourceArrowMenu")
                                                   : QStringLiteral("targetArrowMenu"));
    if (kind == LineKind)
        fillRelationLineStyleMenu(m_menu);
    else
        fillArrowStyleMenu(m_menu, kind == TargetKind);
    const qint32 shown = kind == LineKind ? m_lineStyle
        : kind == SourceKind              ? m_sourceArrow
                                          : m_targetArrow;
    for (QAction *item : m_menu->actions()) {
        if (item->isSeparator())
            continue;
        item->setEnabled(true);
        item->setCheckable(true);
        item->setChecked(item->data().toInt() == shown);
        // The map is fetched when the item is triggered, not when the menu is built, so a map that
        // has gone by then is simply skipped. Capturing the item is sound because the connection
        // ends when the item is destroyed.
        connect(item, &QAction::triggered, this, [this, item, kind] {
            MindMap *map = mindMap();
            if (!map)
                return;
            const QVariant tag(item->data().toInt());
            if (kind == LineKind)
                map->changeLineStyle(tag);
            else if (kind == SourceKind)
                map->changeSourceArrowStyle(tag);
            else
                map->changeTargetArrowStyle(tag);
        });
    }
    popUpMenuBelow(m_menu, button);
}

void RelationStyleViewController::lineStyleDropDownClicked()
{
    popUpMenu(LineKind, m_lineStyleDropDown);
}

void RelationStyleViewController::sourceArrowDropDownClicked()
{
    popUpMenu(SourceKind, m_sourceArrowDropDown);
}

void RelationStyleViewController::targetArrowDropDownClicked()
{
    popUpMenu(TargetKind, m_targetArrowDropDown);
}

// Ignores colours set by loading, so only a pick outside updateWithSelected reaches the map.
void RelationStyleViewController::lineColorSelected()
{
    if (isLoading())
        return;
    if (MindMap *map = mindMap())
        map->changeElementColor(m_colorWell->color(), 0);
}

// Clears the customization for bit 2, the one that enables this button. The section's controls are
// not touched here; they change when updateWithSelected next runs.
void RelationStyleViewController::defaultPathStyleButtonClicked()
{
    if (MindMap *map = mindMap())
        map->clearStyleCustomizationAspects(2);
}

void RelationStyleViewController::defaultLineStyleButtonClicked()
{
    if (MindMap *map = mindMap())
        map->clearStyleCustomizationAspects(1);
}

void RelationStyleViewController::defaultLineWidthButtonClicked()
{
    if (MindMap *map = mindMap())
        map->clearStyleCustomizationAspects(32);
}

void RelationStyleViewController::defaultSourceArrowButtonClicked()
{
    if (MindMap *map = mindMap())
        map->clearStyleCustomizationAspects(4);
}

void RelationStyleViewController::defaultTargetArrowButtonClicked()
{
    if (MindMap *map = mindMap())
        map->clearStyleCustomizationAspects(8);
}

// The well is deactivated first because updateWithSelected leaves an active well alone for the
// same relation, and the restored colour would then not appear in it.
void RelationStyleViewController::defaultColorButtonClicked()
{
    deactivateColorWells();
    if (MindMap *map = mindMap())
        map->clearStyleCustomizationAspects(16);
}
