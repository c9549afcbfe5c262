/*
 * Lets the user choose one of three call-out shapes for a label or return to the default one.
 * updateWithSelected loads the shape from the label's style, and clicks go to the MindMap as a
 * change or as a request to clear the customization. The segment index is the call-out value, so
 * no mapping is needed in either direction.
 */
#include "app/inspector/style/LabelStyleViewController.h"

#include "app/controls/StyleMenus.h"
#include "app/editor/SegmentedControl.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapText.h"
#include "core/styles/TextStyle.h"
#include "platform/foundation/Localized.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>

namespace {

// Indexed by call-out value, as are the pictures from calloutStyleImage; the order has to stay the
// same in both.
constexpr const char *callOutToolTips[]
    = {"text_style_callout_none", "text_style_callout_tapered", "text_style_callout_line"};

} // namespace

LabelStyleViewController::LabelStyleViewController(MindMapEditor *editor, QWidget *parent)
    : StyleInspectorSubViewController(editor, QStringLiteral("LabelStyleViewController"), parent)
{ }

void LabelStyleViewController::viewDidLoad()
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(12, 8, 12, 8);
    m_captionLabel = addCaption(localized("text_style_callout_style"));
    grid->addWidget(m_captionLabel, 0, 0, 1, 2);
    m_callOutSegments = new SegmentedControl(this);
    m_callOutSegments->setObjectName(QStringLiteral("callOutSegments"));
    m_callOutSegments->setTrackingMode(SegmentedControl::SelectOne);
    m_callOutSegments->setSegmentCount(3);
    for (int i = 0; i < 3; ++i) {
        m_callOutSegments->setImage(QIcon(QPixmap::fromImage(calloutStyleImage(i))), i);
        m_callOutSegments->setToolTip(localized(callOutToolTips[i]), i);
    }
    connect(m_callOutSegments, &SegmentedControl::segmentClicked, this,
            [this] { callOutSegmentsClicked(); });
    m_defaultCallOutButton = newDefaultButton(QStringLiteral("defaultCallOutButton"));
    connect(m_defaultCallOutButton, &QToolButton::clicked, this,
            [this] { defaultShapeButtonClicked(); });
    grid->addWidget(m_callOutSegments, 1, 0, Qt::AlignLeft);
    grid->addWidget(m_defaultCallOutButton, 1, 1, Qt::AlignRight);
    grid->setColumnStretch(0, 1);
    updateSegmentedControlAppearance(m_callOutSegments);
}

// Leaves the controls untouched for anything but a label that has a style.
void LabelStyleViewController::updateWithSelected(MindMapElement *element, bool readWrite)
{
    if (!element || element->elementType() != ElementTypeText)
        return;
    TextStyle *style = static_cast<MindMapText *>(element)->style().get();
    if (!style)
        return;
    setCallOutStyle(style->callOut());
    // The 16 is the property that defaultShapeButtonClicked clears; keep the two equal, or the
    // button would be enabled for a different property than it resets.
    enableControl(m_defaultCallOutButton, readWrite && style->isPropCustomized(16));
    enableControl(m_callOutSegments, readWrite);
}

// A value of 3 or more has no segment and clears the selection: 2 selects the last segment, 3
// selects none.
void LabelStyleViewController::setCallOutStyle(quint64 callOut)
{
    if (callOut == m_callOutStyle)
        return;
    m_callOutStyle = callOut;
    m_callOutSegments->setSelectedSegment(callOut < 3 ? int(callOut) : -1);
}

void LabelStyleViewController::callOutSegmentsClicked()
{
    const int segment = m_callOutSegments->selectedSegment();
    MindMap *map = mindMap();
    // Without a selected segment the index is -1, which is not a call-out value and is not sent.
    if (map && segment >= 0)
        map->changeCallOutStyle(QVariant(segment));
}

void LabelStyleViewController::defaultShapeButtonClicked()
{
    if (MindMap *map = mindMap())
        map->clearStyleCustomizationAspects(16);
}
