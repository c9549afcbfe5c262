/*
 * Builds the font controls of the inspector and carries values both ways between them and the
 * selected topic or label. Loading runs from updateWithSelected through the setters, which skip a
 * value equal to the one last shown and otherwise move the matching control. Clicks run the other
 * way: a handler hands the control's value, or a request to clear a customization, to the current
 * MindMap and leaves the cached fields for the next load to change. viewDidLoad has to run first,
 * because the setters use the controls without null checks.
 */
#include "app/inspector/style/FontStyleViewController.h"

#include "app/controls/StyleMenus.h"
#include "app/editor/SegmentedControl.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/TextStyle.h"
#include "platform/foundation/Localized.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>

#include <cmath>

namespace {

struct StyleSegment
{
    // Cannot be worked out from the segment's position: underline is segment 2 but bit 8,
    // strike-through is segment 3 but bit 4. Go through the table in both directions.
    quint64 bit;
    const char *label;
    const char *toolTip;
};

// Segment order: bold, italic, underline, strike-through.
constexpr StyleSegment styleSegments[] = {
    {1, "B", "node_style_dialog_bold"},
    {2, "I", "node_style_dialog_italic"},
    {8, "U", "node_style_dialog_underline"},
    {4, "S", "node_style_dialog_strike_through"},
};

struct AlignmentSegment
{
    // Differs from the segment's position for two entries: left is segment 1 with code 2, centre
    // is segment 2 with code 1.
    qint32 code;
    const char *toolTip;
};

// Segment order: auto, left, centre, right; each segment's tag is its code.
constexpr AlignmentSegment alignmentSegmentTable[] = {
    {0, "node_style_align_auto"},
    {2, "node_style_align_left"},
    {1, "node_style_align_center"},
    {3, "node_style_align_right"},
};

} // namespace

FontStyleViewController::FontStyleViewController(MindMapEditor *editor, QWidget *parent)
    : StyleInspectorSubViewController(editor, QStringLiteral("FontStyleViewController"), parent)
{ }

// Creates the controls and connects them. The loops rely on the segment counts being equal to the
// lengths of the two tables above, so a new table entry needs the 4s in this class changed too.
void FontStyleViewController::viewDidLoad()
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(12, 8, 12, 8);
    grid->setHorizontalSpacing(6);
    m_fontLabel = addCaption(localized("text_style_font"));
    grid->addWidget(m_fontLabel, 0, 0, 1, 3);

    m_fontStyleSegments = new SegmentedControl(this);
    m_fontStyleSegments->setObjectName(QStringLiteral("fontStyleSegments"));
    m_fontStyleSegments->setTrackingMode(SegmentedControl::SelectAny);
    m_fontStyleSegments->setSegmentCount(4);
    for (int i = 0; i < 4; ++i) {
        m_fontStyleSegments->setLabel(QLatin1String(styleSegments[i].label), i);
        m_fontStyleSegments->setToolTip(localized(styleSegments[i].toolTip), i);
        // Each letter is drawn in the style it switches on. The indexes compared here follow the
        // order of styleSegments and must move with it.
        QFont font = m_fontStyleSegments->segmentButton(i)->font();
        font.setBold(i == 0);
        font.setItalic(i == 1);
        font.setUnderline(i == 2);
        font.setStrikeOut(i == 3);
        m_fontStyleSegments->segmentButton(i)->setFont(font);
    }
    connect(m_fontStyleSegments, &SegmentedControl::segmentClicked, this,
            [this] { fontStyleSegmentsClick(); });

    m_fontSizePopup = new QComboBox(this);
    m_fontSizePopup->setObjectName(QStringLiteral("fontSizePopup"));
    m_fontSizePopup->setFocusPolicy(Qt::NoFocus);
    // Each item carries its size as item data, which setFontSize searches and fontSizeClick reads,
    // so neither depends on the item text. The leading U+200E is the left-to-right mark, which
    // keeps number and unit in order in right-to-left text.
    for (int size = MinimumFontSize; size <= MaximumFontSize; ++size)
        m_fontSizePopup->addItem(QChar(0x200E) + QString::number(size) + QStringLiteral(" pt"),
                                 size);
    // QComboBox selects the first item added to it; this clears that choice so that no size shows
    // before the first load.
    m_fontSizePopup->setCurrentIndex(-1);
    // QComboBox emits activated for a user's choice and not for setCurrentIndex, so filling in the
    // popup does not send a size back to the map.
    connect(m_fontSizePopup, &QComboBox::activated, this, [this] { fontSizeClick(); });

    m_defaultFontButton = newDefaultButton(QStringLiteral("defaultFontButton"));
    connect(m_defaultFontButton, &QToolButton::clicked, this, [this] { defaultFontButtonClick(); });

    auto *fontRow = new QHBoxLayout;
    fontRow->setSpacing(6);
    fontRow->addWidget(m_fontStyleSegments);
    fontRow->addWidget(m_fontSizePopup, 1);
    grid->addLayout(fontRow, 1, 0, 1, 2);
    grid->addWidget(m_defaultFontButton, 1, 2);

    m_alignmentSegments = new SegmentedControl(this);
    m_alignmentSegments->setObjectName(QStringLiteral("alignmentSegments"));
    m_alignmentSegments->setTrackingMode(SegmentedControl::SelectOne);
    m_alignmentSegments->setSegmentCount(4);
    for (int i = 0; i < 4; ++i) {
        const AlignmentSegment &segment = alignmentSegmentTable[i];
        m_alignmentSegments->setImage(QIcon(QPixmap::fromImage(textAlignmentImage(segment.code))),
                                      i);
        m_alignmentSegments->setToolTip(localized(segment.toolTip), i);
    }
    connect(m_alignmentSegments, &SegmentedControl::segmentClicked, this,
            [this] { alignmentSegmentsClick(); });
    m_defaultAlignmentButton = newDefaultButton(QStringLiteral("defaultAlignmentButton"));
    connect(m_defaultAlignmentButton, &QToolButton::clicked, this,
            [this] { defaultAlignmentButtonClick(); });
    grid->addWidget(m_alignmentSegments, 2, 0, Qt::AlignLeft);
    grid->addWidget(m_defaultAlignmentButton, 2, 2);
    grid->setColumnStretch(1, 1);

    updateSegmentedControlAppearance(m_fontStyleSegments);
    updateSegmentedControlAppearance(m_alignmentSegments);
}

// Loads the values of a topic or label; for another element type, or none, the controls stay as
// they were. A missing style gives alignment 0 and leaves both default buttons disabled.
void FontStyleViewController::updateWithSelected(MindMapElement *element, bool readWrite)
{
    if (!element)
        return;
    quint64 fontStyle = 0;
    double fontSize = 0;
    ElementStyle *style = nullptr;
    qint32 alignment = 0;
    if (element->elementType() == ElementTypeNode) {
        auto *node = static_cast<MindMapNode *>(element);
        fontStyle = node->getFontStyle();
        fontSize = node->getFontSize();
        style = node->style();
        alignment = node->style() ? node->style()->alignment() : 0;
    } else if (element->elementType() == ElementTypeText) {
        auto *text = static_cast<MindMapText *>(element);
        fontStyle = text->getFontStyle();
        fontSize = text->getFontSize();
        style = text->style().get();
        alignment = text->style() ? text->style()->alignment() : 0;
    } else {
        return;
    }
    setFontStyle(fontStyle);
    // The popup holds whole sizes, so a fractional one is rounded, with halves going up: 12.5 is
    // shown as 13.
    setFontSize(qint64(std::round(fontSize)));
    setTextAlignment(alignment);
    enableControl(m_fontStyleSegments, readWrite);
    enableControl(m_fontSizePopup, readWrite);
    enableControl(m_alignmentSegments, readWrite);
    // The 8 here and the 4 below name style properties, not font style bits. They are the same
    // values that the two default button handlers clear, so a button is enabled just when its
    // click has something to reset.
    enableControl(m_defaultFontButton, readWrite && style && style->isPropCustomized(8));
    enableControl(m_defaultAlignmentButton, readWrite && style && style->isPropCustomized(4));
}

// Reads the buttons themselves rather than m_fontStyle, so it already includes a click that the
// model has not yet reported back. Bold and underline pressed give 1 | 8 = 9.
quint64 FontStyleViewController::getFontStyle() const
{
    quint64 bits = 0;
    for (int i = 0; i < 4; ++i) {
        if (m_fontStyleSegments->isSelectedForSegment(i))
            bits |= styleSegments[i].bit;
    }
    return bits;
}

// Spreads the bits over the segments: 9 presses segments 0 and 2 and releases 1 and 3. Bits
// outside the table are kept in m_fontStyle but show nowhere.
void FontStyleViewController::setFontStyle(quint64 fontStyle)
{
    if (fontStyle == m_fontStyle)
        return;
    m_fontStyle = fontStyle;
    for (int i = 0; i < 4; ++i)
        m_fontStyleSegments->setSelected((fontStyle & styleSegments[i].bit) != 0, i);
}

void FontStyleViewController::setFontSize(qint64 fontSize)
{
    if (fontSize == m_fontSize)
        return;
    // Sizes beyond the popup's range show as its nearest end, so 40 is held and shown as 30. After
    // the clamp findData has a matching item to find.
    fontSize = std::clamp<qint64>(fontSize, MinimumFontSize, MaximumFontSize);
    m_fontSize = fontSize;
    selectComboIndex(m_fontSizePopup, m_fontSizePopup->findData(int(fontSize)));
}

// Finds the segment by code, so code 1 selects segment 2. A code that is not in the table clears
// the selection.
void FontStyleViewController::setTextAlignment(qint32 alignment)
{
    if (alignment == m_textAlignment)
        return;
    m_textAlignment = alignment;
    for (int i = 0; i < 4; ++i) {
        if (alignmentSegmentTable[i].code == alignment) {
            m_alignmentSegments->setSelectedSegment(i);
            return;
        }
    }
    m_alignmentSegments->setSelectedSegment(-1);
}

// Sends the complete set of pressed styles, not just the segment that was clicked.
void FontStyleViewController::fontStyleSegmentsClick()
{
    if (MindMap *map = mindMap())
        map->changeFontStyle(QVariant::fromValue(getFontStyle()));
}

void FontStyleViewController::fontSizeClick()
{
    MindMap *map = mindMap();
    if (map && m_fontSizePopup->currentIndex() >= 0)
        map->changeFontSize(double(m_fontSizePopup->currentData().toInt()));
}

void FontStyleViewController::alignmentSegmentsClick()
{
    const int segment = m_alignmentSegments->selectedSegment();
    // With no segment selected the automatic alignment, code 0, is sent.
    if (MindMap *map = mindMap())
        map->changeTextAlignment(segment >= 0 ? alignmentSegmentTable[segment].code : 0);
}

void FontStyleViewController::defaultFontButtonClick()
{
    if (MindMap *map = mindMap())
        map->clearStyleCustomizationAspects(8);
}

void FontStyleViewController::defaultAlignmentButtonClick()
{
    if (MindMap *map = mindMap())
        map->clearStyleCustomizationAspects(4);
}
