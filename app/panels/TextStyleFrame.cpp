/*
 * Adds a call-out choice, a check box with three picture segments, to the text rows of the base
 * frame and moves it between a TextStyle and the controls. loadFromTextStyle fills the controls
 * and commitToTextStyle writes them back, each leaving the common text properties to the base
 * class. The check box stands for the style's "customized" flag of the call-out. After
 * makeImplicitCustomProps that flag is written as set regardless of the box.
 */
#include "app/panels/TextStyleFrame.h"

#include "app/controls/StyleInspectorSubViewController.h"
#include "app/controls/StyleMenus.h"
#include "app/editor/SegmentedControl.h"
#include "app/editor/UIStylingUtils.h"
#include "app/panels/StyleFrameKit.h"
#include "core/styles/TextStyle.h"
#include "core/support/ValueForms.h"
#include "platform/foundation/Localized.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPixmap>

TextStyleFrame::TextStyleFrame(QWidget *parent)
    : BaseTextStyleFrame(parent)
{
    m_callOutCheck = new QCheckBox(this);
    m_callOutCheck->setObjectName(QStringLiteral("callOutCheck"));
    m_callOutSegments = new SegmentedControl(this);
    m_callOutSegments->setObjectName(QStringLiteral("callOutSegments"));
    m_callOutSegments->setTrackingMode(SegmentedControl::SelectOne);

    // The row counter is handed from one helper to the next, which places the call-out between the
    // style rows and the colour rows.
    int row = addStyleRows(m_grid, 0);
    m_grid->addWidget(m_callOutCheck, row, 0);
    m_grid->addWidget(m_callOutSegments, row++, 1, Qt::AlignLeft);
    row = addColorRows(m_grid, row);
    addFontRows(m_grid, row);

    // Must come last, since loadView fills the call-out segments created above.
    loadView();
}

QList<int> TextStyleFrame::callOutTags()
{
    return {callOutNone, callOutTapered, callOutLine};
}

void TextStyleFrame::loadView()
{
    BaseTextStyleFrame::loadView();
    const QList<int> tags = callOutTags();
    // Matched to callOutTags by position: both need the same order and length, as titles are read
    // by the tag's index.
    const char *titles[]
        = {"text_style_callout_none", "text_style_callout_tapered", "text_style_callout_line"};
    m_callOutSegments->setSegmentCount(int(tags.size()));
    for (int i = 0; i < tags.size(); ++i) {
        m_callOutSegments->setImage(QIcon(QPixmap::fromImage(calloutStyleImage(tags.at(i)))), i);
        m_callOutSegments->setToolTip(localized(titles[i]), i);
    }
    connect(m_callOutSegments, &SegmentedControl::segmentClicked, this,
            [this] { callOutSelected(); });
    connect(m_callOutCheck, &QCheckBox::clicked, this, [this] { checkBoxClicked(); });
    adjustSize();
}

void TextStyleFrame::localizeControls()
{
    BaseTextStyleFrame::localizeControls();
    m_callOutCheck->setText(localized("text_style_custom_call_out"));
    UIStylingUtils::applyDefaultSegmentedControlWidths(m_callOutSegments);
}

void TextStyleFrame::attributesChanged()
{
    if (m_trackDocumentChanges)
        StyleFrameKit::markWindowEdited(this);
}

void TextStyleFrame::loadFromTextStyle(const TextStyle *style)
{
    if (!style)
        return;
    loadFromITextStyle(style);
    LoadingGuard guard(m_loading);
    setCheckBox(m_callOutCheck,
                m_implicitCustomProps || style->isPropCustomized(TextStylePropCallOut));
    // The style's call-out is shown even when it is not customized; only the check box tells the
    // two cases apart.
    StyleFrameKit::selectSegmentWithTag(m_callOutSegments, callOutTags(), qint64(style->callOut()));
}

void TextStyleFrame::commitToTextStyle(TextStyle *style)
{
    if (!style)
        return;
    // Ticked before commitToITextStyle runs, so that the base commit finds the alignment box
    // checked.
    if (m_implicitCustomProps)
        setCheckBox(m_alignmentCheck, true);
    commitToITextStyle(style);
    const bool callOut = m_implicitCustomProps || m_callOutCheck->isChecked();
    style->setPropCustomized(TextStylePropCallOut, callOut);
    // A negative tag means no segment is selected; the style then keeps its call-out value. With
    // the box unchecked and the tapered segment selected, the flag is cleared and the value is not
    // written either.
    const int tag = StyleFrameKit::selectedSegmentTag(m_callOutSegments, callOutTags());
    if (callOut && tag >= 0)
        style->setCallOut(quint64(tag));
}

void TextStyleFrame::makeImplicitCustomProps()
{
    if (m_implicitCustomProps)
        return;
    m_implicitCustomProps = true;
    StyleFrameKit::replaceCheckboxWithLabel(m_alignmentCheck,
                                            localized("node_style_text_alignment"));
    StyleFrameKit::replaceCheckboxWithLabel(m_callOutCheck, localized("text_style_callout_style"));
}

void TextStyleFrame::callOutSelected()
{
    userEdited(m_callOutCheck);
}
