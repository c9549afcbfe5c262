/*
 * Shows the border shape, dash style and width of the selected topic or group, and sends the
 * user's changes to the map. selectedTypeChanged prepares the shared controls for one kind of
 * element and forgets the shown border shape and width; updateWithSelected then loads the
 * element's values through the setters. The setters skip a value that is already shown, so a
 * change of type has to be announced before the first update for it. The click handlers change
 * only the map, and the controls follow at a later update.
 */
#include "app/inspector/style/ShapeStyleViewController.h"

#include "app/controls/StyleMenuPictures.h"
#include "app/controls/StyleMenus.h"
#include "app/editor/SegmentedControl.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/NodeGroup.h"
#include "core/styles/NodeGroupStyle.h"
#include "core/styles/NodeStyle.h"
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

// The order must stay ascending, because firstEntryAtLeast stops at the first entry that is large
// enough.
const QList<double> &nodeWidths()
{
    static const QList<double> widths = {0, 0.5, 1, 1.5, 2, 2.5, 3, 4, 5, 6, 7};
    return widths;
}

// Unlike the topics' list this one has no 0.5 and goes up to 12, so a width of 0.5 is shown as 1
// on a group.
const QList<double> &groupWidths()
{
    static const QList<double> widths = {0, 1, 1.5, 2, 2.5, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    return widths;
}

// Both members are keys rather than visible text: the image goes through styleMenuImageNamed and
// the tool tip through localized.
struct StrokeSegment
{
    const char *image;
    const char *toolTip;
};

// The position in this table is the stroke style code itself: strokeStyleClicked sends the
// segment's index to the map. Reordering the rows would therefore change what a click applies.
constexpr StrokeSegment strokeSegments[] = {
    {"line_2_16", "rel_line_style_solid"},
    {"line_1_16", "line_style_small_dashes"},
    {"line_medium_dash", "line_style_medium_dashes"},
    {"line_large_dash", "line_style_large_dashes"},
};

QIcon iconOf(const QImage &image)
{
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

// Rounds a width up to an offered one. With the topics' widths, 3.5 gives index 7 (the entry 4),
// and 9 is beyond the list, so it gives index 10 (the entry 7). An empty list gives -1, which
// selects nothing in a combo box.
int firstEntryAtLeast(const QList<double> &entries, double value)
{
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i) >= value)
            return i;
    }
    return int(entries.size()) - 1;
}

ShapeStyleViewController::ShapeStyleViewController(MindMapEditor *editor, QWidget *parent)
    : StyleInspectorSubViewController(editor, QStringLiteral("ShapeStyleViewController"), parent)
{ }

// Builds one row each for shape, dashes and width, with the reset buttons in the last column. The
// other methods use these controls without checking for null, so this has to run before them.
void ShapeStyleViewController::viewDidLoad()
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(12, 8, 12, 8);
    grid->setHorizontalSpacing(6);
    m_shapeLabel = addCaption(localized("mindmap_topic"));
    grid->addWidget(m_shapeLabel, 0, 0, 1, 3);

    m_borderStyleSegments = new SegmentedControl(this);
    m_borderStyleSegments->setObjectName(QStringLiteral("borderStyleSegments"));
    m_borderStyleSegments->setTrackingMode(SegmentedControl::SelectOne);
    m_borderStyleSegments->setSegmentCount(3);
    for (int i = 0; i < 3; ++i) {
        m_borderStyleSegments->setImage(
            iconOf(nodeBorderStyleImage(qint64(m_defaultNodeBorders[i]))), i);
        m_borderStyleSegments->setToolTip(localized("node_style_border_style"), i);
    }
    connect(m_borderStyleSegments, &SegmentedControl::segmentClicked, this,
            [this] { borderStyleSegmentsClicked(); });
    m_borderStyleDropDownButton = newDropDownButton(QStringLiteral("borderStyleDropDownButton"));
    connect(m_borderStyleDropDownButton, &QToolButton::clicked, this,
            [this] { borderStyleDropDownClicked(); });
    m_defaultBorderStyleButton = newDefaultButton(QStringLiteral("defaultBorderStyleButton"));
    connect(m_defaultBorderStyleButton, &QToolButton::clicked, this,
            [this] { defaultBorderStyleButtonClicked(); });
    auto *borderRow = new QHBoxLayout;
    borderRow->setSpacing(4);
    borderRow->addWidget(m_borderStyleSegments);
    borderRow->addWidget(m_borderStyleDropDownButton);
    borderRow->addStretch(1);
    grid->addLayout(borderRow, 1, 0, 1, 2);
    grid->addWidget(m_defaultBorderStyleButton, 1, 2);

    m_strokeStyleSegments = new SegmentedControl(this);
    m_strokeStyleSegments->setObjectName(QStringLiteral("strokeStyleSegments"));
    m_strokeStyleSegments->setTrackingMode(SegmentedControl::SelectOne);
    m_strokeStyleSegments->setSegmentCount(4);
    // The count of 4 must match the rows of strokeSegments and the range check in setStrokeStyle.
    for (int i = 0; i < 4; ++i) {
        m_strokeStyleSegments->setImage(
            iconOf(styleMenuImageNamed(QLatin1String(strokeSegments[i].image))), i);
        m_strokeStyleSegments->setToolTip(localized(strokeSegments[i].toolTip), i);
    }
    connect(m_strokeStyleSegments, &SegmentedControl::segmentClicked, this,
            [this] { strokeStyleClicked(); });
    m_defaultStrokeStyleButton = newDefaultButton(QStringLiteral("defaultStrokeStyleButton"));
    connect(m_defaultStrokeStyleButton, &QToolButton::clicked, this,
            [this] { defaultStrokeStyleButtonClicked(); });
    grid->addWidget(m_strokeStyleSegments, 2, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(m_defaultStrokeStyleButton, 2, 2);

    m_borderWidthPopup = new QComboBox(this);
    m_borderWidthPopup->setObjectName(QStringLiteral("borderWidthPopup"));
    m_borderWidthPopup->setFocusPolicy(Qt::NoFocus);
    m_borderWidthPopup->setToolTip(localized("node_style_border_width"));
    // QComboBox emits activated only for a choice by the user, so selecting an entry from
    // setBorderWidth does not write back to the map.
    connect(m_borderWidthPopup, &QComboBox::activated, this, [this] { borderWidthClicked(); });
    m_defaultBorderWidthButton = newDefaultButton(QStringLiteral("defaultBorderWidthButton"));
    connect(m_defaultBorderWidthButton, &QToolButton::clicked, this,
            [this] { defaultBorderWidthButtonClicked(); });
    grid->addWidget(m_borderWidthPopup, 3, 0, 1, 2);
    grid->addWidget(m_defaultBorderWidthButton, 3, 2);
    grid->setColumnStretch(1, 1);

    // No type has been announced yet and m_elementType is 0, which widthValues also treats as a
    // topic.
    loadWidths(false);
    updateSegmentedControlAppearance(m_borderStyleSegments);
    updateSegmentedControlAppearance(m_strokeStyleSegments);
}

void ShapeStyleViewController::loadWidths(bool group)
{
    m_borderWidthPopup->clear();
    // The number is stored as item data, so borderWidthClicked can read it without parsing the
    // title.
    for (double width : group ? groupWidths() : nodeWidths())
        m_borderWidthPopup->addItem(styleWidthTitle(width), width);
    // A combo box selects its first item when it is filled from empty; without this the popup
    // would show a width of 0 before any element is loaded.
    m_borderWidthPopup->setCurrentIndex(-1);
    countControlUpdate();
}

// Must pick the same list that loadWidths last put into the popup, since setBorderWidth uses an
// index into this list as the popup's index.
QList<double> ShapeStyleViewController::widthValues() const
{
    return m_elementType == ElementTypeNodeGroup ? groupWidths() : nodeWidths();
}

// The third code is the one that showBorderStyle stored last, so a click on that segment applies
// the shape it pictures.
QList<qint64> ShapeStyleViewController::borderSegmentCodes() const
{
    QList<qint64> codes;
    for (int i = 0; i < 3; ++i)
        codes.append(m_elementType == ElementTypeNodeGroup ? qint64(m_defaultGroupBorders[i])
                                                           : qint64(m_defaultNodeBorders[i]));
    return codes;
}

void ShapeStyleViewController::selectedTypeChanged(MindMapElement *element)
{
    if (!element)
        return;
    const int type = element->elementType();
    // Other types leave the section prepared for the last topic or group.
    if (type != ElementTypeNode && type != ElementTypeNodeGroup)
        return;
    m_elementType = type;
    const bool group = type == ElementTypeNodeGroup;
    m_shapeLabel->setText(localized(group ? "mindmap_group_border" : "mindmap_topic"));
    for (int i = 0; i < 3; ++i) {
        // Topics and groups keep separate code tables, so the pictures are redrawn at each switch,
        // including a third one replaced earlier.
        m_borderStyleSegments->setImage(
            iconOf(group ? groupBorderStyleImage(m_defaultGroupBorders[i])
                         : nodeBorderStyleImage(qint64(m_defaultNodeBorders[i]))),
            i);
    }
    // Clearing the segment and the remembered style go together: with the old value kept, the
    // setter would return early for an element of the same style and no segment would be selected.
    // The stroke style is kept, as its segments are the same for both kinds.
    m_borderStyleSegments->setSelectedSegment(-1);
    if (group)
        m_groupBorderStyle = -1;
    else
        m_nodeBorderStyle = NoNodeBorderStyle;
    loadWidths(group);
    // Refilling the popup dropped its selection; -1 makes the next setBorderWidth select an entry
    // even if the width is the same as before.
    m_borderWidth = -1.0;
    // Groups have no reset here: updateWithSelected sets the state of these buttons for topics
    // only.
    for (QToolButton *button :
         {m_defaultBorderStyleButton, m_defaultStrokeStyleButton, m_defaultBorderWidthButton})
        setControlVisible(button, !group);
}

// Loads the element's values and then the enabled states. Without an element, or for one without a
// style, it returns early and the controls stay as they were.
void ShapeStyleViewController::updateWithSelected(MindMapElement *element, bool readWrite)
{
    if (!element)
        return;
    if (element->elementType() == ElementTypeNode) {
        auto *node = static_cast<MindMapNode *>(element);
        NodeStyle *style = node->style();
        if (!style)
            return;
        setNodeBorderStyle(style->borderStyle());
        setStrokeStyle(style->strokeStyle());
        // A topic is asked for its width directly, while a group's width is read from its style
        // below.
        setBorderWidth(node->borderWidth());
        // A reset button works only if the topic has its own value for that property. 64 stands
        // for the border style, 256 for the stroke style and 128 for the border width, the same
        // numbers the reset handlers pass to clearStyleCustomizationAspects.
        enableControl(m_defaultBorderStyleButton, readWrite && style->isPropCustomized(64));
        enableControl(m_defaultStrokeStyleButton, readWrite && style->isPropCustomized(256));
        enableControl(m_defaultBorderWidthButton, readWrite && style->isPropCustomized(128));
    } else if (element->elementType() == ElementTypeNodeGroup) {
        NodeGroupStyle *style = static_cast<NodeGroup *>(element)->style();
        if (!style)
            return;
        setGroupBorderStyle(style->borderStyle());
        setStrokeStyle(style->strokeStyle());
        setBorderWidth(style->borderWidth());
    } else {
        return;
    }
    enableControl(m_borderStyleSegments, readWrite);
    enableControl(m_borderStyleDropDownButton, readWrite);
    enableControl(m_strokeStyleSegments, readWrite);
    enableControl(m_borderWidthPopup, readWrite);
}

// Selects the segment that has this code, or gives the third one a new code. With topic codes {1,
// 11, 2}, a style of 11 selects segment 1; a style of 5 turns the codes into {1, 11, 5} and
// selects segment 2. A later style of 2 replaces the 5 in the same way. The search comes first, so
// no code ever stands on two segments.
void ShapeStyleViewController::showBorderStyle(qint64 style, bool group)
{
    for (int i = 0; i < 3; ++i) {
        const qint64 code
            = group ? qint64(m_defaultGroupBorders[i]) : qint64(m_defaultNodeBorders[i]);
        if (code == style) {
            m_borderStyleSegments->setSelectedSegment(i);
            return;
        }
    }
    // Not among the segments: the third one takes it and keeps it.
    if (group)
        m_defaultGroupBorders[2] = qint32(style);
    else
        m_defaultNodeBorders[2] = quint64(style);
    // The picture has to change along with the stored code, or the segment would show one shape
    // and apply another.
    m_borderStyleSegments->setImage(
        iconOf(group ? groupBorderStyleImage(style) : nodeBorderStyleImage(style)), 2);
    m_borderStyleSegments->setSelectedSegment(2);
}

void ShapeStyleViewController::setNodeBorderStyle(quint64 style)
{
    // Updates repeat at each refresh; returning here avoids touching the control when nothing has
    // changed.
    if (style == m_nodeBorderStyle)
        return;
    m_nodeBorderStyle = style;
    showBorderStyle(qint64(style), false);
}

void ShapeStyleViewController::setGroupBorderStyle(qint32 style)
{
    if (style == m_groupBorderStyle)
        return;
    m_groupBorderStyle = style;
    showBorderStyle(style, true);
}

void ShapeStyleViewController::setStrokeStyle(qint32 style)
{
    if (style == m_strokeStyle)
        return;
    m_strokeStyle = style;
    // The code doubles as the segment's index; one outside 0 to 3 leaves no segment selected.
    m_strokeStyleSegments->setSelectedSegment(style >= 0 && style < 4 ? style : -1);
}

void ShapeStyleViewController::setBorderWidth(double width)
{
    if (width == m_borderWidth)
        return;
    // Remembers the exact width, not the rounded entry: 3.5 is kept as 3.5 while the popup shows
    // 4, and the map's value stays untouched.
    m_borderWidth = width;
    selectComboIndex(m_borderWidthPopup, firstEntryAtLeast(widthValues(), width));
}

void ShapeStyleViewController::borderStyleSegmentsClicked()
{
    const int segment = m_borderStyleSegments->selectedSegment();
    MindMap *map = mindMap();
    // The range check protects the lookup below, as no segment may be selected.
    if (!map || segment < 0 || segment > 2)
        return;
    map->changeBorderStyle(QVariant(borderSegmentCodes().at(segment)));
}

void ShapeStyleViewController::borderStyleDropDownClicked()
{
    // The previous menu lives until the next opening, so its actions still exist when a chosen
    // item reports back. Deleting a null pointer on the first opening does nothing.
    delete m_menu;
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("borderStyleMenu"));
    const bool group = m_elementType == ElementTypeNodeGroup;
    if (group)
        fillGroupBorderStyleMenu(m_menu);
    else
        fillNodeBorderStyleMenu(m_menu);
    // With no topic style loaded, the sentinel becomes -1 through this cast, like the groups' one.
    const qint64 shown = group ? qint64(m_groupBorderStyle) : qint64(m_nodeBorderStyle);
    for (QAction *item : m_menu->actions()) {
        item->setEnabled(true);
        item->setCheckable(true);
        // setChecked does not emit triggered, so marking the present style does not apply it.
        item->setChecked(item->data().toLongLong() == shown);
        connect(item, &QAction::triggered, this,
                [this, item] { borderStyleMenuItemClicked(item->data().toLongLong()); });
    }
    popUpMenuBelow(m_menu, m_borderStyleDropDownButton);
}

void ShapeStyleViewController::borderStyleMenuItemClicked(qint64 tag)
{
    if (MindMap *map = mindMap())
        map->changeBorderStyle(QVariant(tag));
}

void ShapeStyleViewController::strokeStyleClicked()
{
    const int segment = m_strokeStyleSegments->selectedSegment();
    MindMap *map = mindMap();
    if (map && segment >= 0)
        map->changeLineStyle(QVariant(segment));
}

void ShapeStyleViewController::borderWidthClicked()
{
    MindMap *map = mindMap();
    // The conversion to float makes the variant carry a float rather than the double stored in the
    // item.
    if (map && m_borderWidthPopup->currentIndex() >= 0)
        map->changeStrokeWidth(QVariant(float(m_borderWidthPopup->currentData().toDouble())));
}

void ShapeStyleViewController::defaultBorderStyleButtonClicked()
{
    // Only the map is changed; the value that applies afterwards reaches the controls with the
    // next update.
    if (MindMap *map = mindMap())
        map->clearStyleCustomizationAspects(64);
}

void ShapeStyleViewController::defaultStrokeStyleButtonClicked()
{
    if (MindMap *map = mindMap())
        map->clearStyleCustomizationAspects(256);
}

void ShapeStyleViewController::defaultBorderWidthButtonClicked()
{
    if (MindMap *map = mindMap())
        map->clearStyleCustomizationAspects(128);
}
