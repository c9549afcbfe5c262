/*
 * Offers a popup of picture densities and turns the choice into a number the export can use; the
 * controls are built late, either by an explicit loadView() or by the first show.
 */
#include "app/inspector/slides/SlidesExportViewController.h"

#include "app/controls/ExportDensities.h"
#include "app/kit/ModelessPanelController.h"
#include "platform/foundation/Localized.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr const auto &densities = exportDensities;

} // namespace

SlidesExportViewController::SlidesExportViewController(QWidget *parent)
    : QWidget(parent)
{ }

void SlidesExportViewController::loadView()
{
    // A show after an explicit loadView() must not build a second layout or reset the chosen
    // density.
    if (isViewLoaded())
        return;
    auto *layout = new QHBoxLayout(this);
    m_qualityLabel = new QLabel(this);
    m_qualityPopup = new QComboBox(this);
    layout->addWidget(m_qualityLabel);
    layout->addWidget(m_qualityPopup);
    layout->addStretch();
    for (const ExportDensity &density : densities)
        m_qualityPopup->addItem(localized(density.titleKey), density.tag);
    m_qualityPopup->setCurrentIndex(0);
    m_qualityLabel->setText(localized("share_dialog_png_density"));
    updateButtonImagePositions(this, true);
    adjustSize();
}

void SlidesExportViewController::showEvent(QShowEvent *event)
{
    loadView();
    QWidget::showEvent(event);
}

int SlidesExportViewController::selectedImageQuality() const
{
    const int tag = m_qualityPopup ? m_qualityPopup->currentData().toInt() : 0;
    // Without a popup, or with item data that is not a positive number, the tag is 0 and 2 is
    // answered.
    return tag > 0 ? tag : 2;
}
