/*
 * Shows the options for sharing a map as exported files: formats, range, picture density,
 * background and target service. The widgets themselves hold the state, and the getters read it
 * from them. Changes of format, density or range run imageFormatChanged, which works out anew what
 * is enabled, what is shown and whether OK is possible. restoreState and commitState carry
 * formats, density and transparency between the widgets and the user defaults; range and service
 * are not stored. The constructor does not restore anything, so the owner has to call restoreState
 * itself.
 */
#include "app/panels/MailOptionsViewController.h"

#include "app/controls/ExportDensities.h"
#include "app/kit/ModelessPanelController.h"
#include "app/panels/SharingService.h"
#include "core/support/PictureUtils.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

const QString MailOptionsViewController::FormatsDefaultsKey = QStringLiteral("MailExportFormats");
const QString MailOptionsViewController::QualityDefaultsKey
    = QStringLiteral("MailExport.ImageExportQuality");
const QString MailOptionsViewController::TransparentDefaultsKey
    = QStringLiteral("MailExport.TransparentBackground");

namespace {

constexpr const auto &densities = exportDensities;

QString shownNumber(double value)
{
    // The leading left-to-right mark keeps the number in order inside right-to-left text. 1023.6
    // is shown as 1024.
    return QChar(0x200E) + QString::number(std::round(value), 'f', 0);
}

} // namespace

// A selection size of 0 by 0 means that there is no selection, and the selection radio then stays
// disabled. The sizes are set before loadView() because it ends with a refresh that reads them.
MailOptionsViewController::MailOptionsViewController(const QSizeF &imageSize,
                                                     const QSizeF &selectionSize, QWidget *parent)
    : QWidget(parent)
    , m_imageSize(imageSize)
    , m_selectionSize(selectionSize)
    , m_allowSelectionRange(selectionSize != QSizeF(0, 0))
{
    loadView();
}

MailOptionsViewController::~MailOptionsViewController() = default;

void MailOptionsViewController::loadView()
{
    auto *layout = new QGridLayout(this);
    auto *formats = new QGridLayout;
    int index = 0;
    for (const ExportFormatDescription *format : shareableExportFormats()) {
        auto *check = new QCheckBox(localized(format->titleKey), this);
        formats->addWidget(check, index / 2, index % 2);
        ++index;
        m_formatBoxes.append({format->code, check});
        connect(check, &QCheckBox::toggled, this, &MailOptionsViewController::imageFormatChanged);
    }
    layout->addLayout(formats, 0, 0, 1, 2);

    m_rangeLabel = new QLabel(localized("share_dialog_export_range"), this);
    m_rangeMindMapRadio = new QRadioButton(localized("share_dialog_print_range_mindmap"), this);
    m_rangeSelectionRadio = new QRadioButton(localized("share_dialog_print_range_selection"), this);
    auto *range = new QButtonGroup(this);
    range->addButton(m_rangeMindMapRadio);
    range->addButton(m_rangeSelectionRadio);
    auto *radios = new QHBoxLayout;
    radios->addWidget(m_rangeMindMapRadio);
    radios->addWidget(m_rangeSelectionRadio);
    radios->addStretch();
    layout->addWidget(m_rangeLabel, 1, 0, Qt::AlignRight);
    layout->addLayout(radios, 1, 1);

    m_qualityLabel = new QLabel(localized("share_dialog_png_density"), this);
    m_qualityPopup = new QComboBox(this);
    // The tag goes in as item data, where selectedImageQuality reads it and restoreState searches
    // for it.
    for (const ExportDensity &density : densities)
        m_qualityPopup->addItem(localized(density.titleKey), density.tag);
    m_qualityPopup->setCurrentIndex(0);
    layout->addWidget(m_qualityLabel, 2, 0, Qt::AlignRight);
    layout->addWidget(m_qualityPopup, 2, 1);
    m_transparentCheck = new QCheckBox(localized("transparent_background_title"), this);
    layout->addWidget(m_transparentCheck, 3, 1);
    m_sizeLabel = new QLabel(this);
    m_sizeLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_sizeLabel, 4, 1);

    m_serviceLabel = new QLabel(localized("editor_menu_share_condensed"), this);
    m_serviceSelector = new QComboBox(this);
    layout->addWidget(m_serviceLabel, 5, 0, Qt::AlignRight);
    layout->addWidget(m_serviceSelector, 5, 1);
    layout->setColumnStretch(1, 1);

    m_rangeMindMapRadio->setChecked(true);
    m_services = SharingService::sharingServices();
    // The entries follow m_services one for one, so selectedService can use the popup's index in
    // that list.
    for (const std::shared_ptr<SharingService> &service : std::as_const(m_services))
        m_serviceSelector->addItem(service->image(), service->menuItemTitle());
    const QString email = sharingServiceIdentifier(*SharingService::composeEmailService());
    // Starts from the first service, or none when the list is empty, and moves to the mail service
    // if its identifier is found, ignoring case.
    int selected = m_services.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_services.size(); ++i) {
        if (sharingServiceIdentifier(*m_services.at(i)).compare(email, Qt::CaseInsensitive) == 0) {
            selected = i;
            break;
        }
    }
    m_serviceSelector->setCurrentIndex(selected);

    // activated reports only choices made by the user, so code that sets the index has to refresh
    // the view itself, as restoreState does.
    connect(m_qualityPopup, &QComboBox::activated, this,
            &MailOptionsViewController::imageFormatChanged);
    // The two radios exclude each other, so the signal of one covers changes in both directions.
    connect(m_rangeSelectionRadio, &QRadioButton::toggled, this,
            &MailOptionsViewController::imageFormatChanged);
    // Runs before adjustSize(), so that the widget is sized without the picture options this may
    // hide.
    imageFormatChanged();
    updateButtonImagePositions(this, true);
    adjustSize();
}

void MailOptionsViewController::setOkButton(QPushButton *button)
{
    // The button may arrive long after the widgets were built, so its state is brought up to date
    // at once.
    m_okButton = button;
    updateOkButtonEnabledState();
}

QCheckBox *MailOptionsViewController::checkBoxForFormat(quint32 code) const
{
    for (const FormatBox &box : m_formatBoxes) {
        if (box.code == code)
            return box.checkBox;
    }
    // Reached when the code is not among the shareable formats.
    return nullptr;
}

ExportFormatSet MailOptionsViewController::exportFormats() const
{
    // Zero stands for no format; imageFormatChanged disables OK on it.
    ExportFormatSet formats = 0;
    for (const FormatBox &box : m_formatBoxes) {
        if (box.checkBox->isChecked())
            formats = includeExportFormat(formats, box.code);
    }
    return formats;
}

void MailOptionsViewController::setExportFormats(ExportFormatSet formats)
{
    // Each box that changes emits toggled, so the refresh also runs on half-applied sets; the last
    // change leaves it with the final one.
    for (const FormatBox &box : m_formatBoxes)
        setCheckBox(box.checkBox, isExportFormatIncluded(formats, box.code));
}

void MailOptionsViewController::setCheckBox(QCheckBox *checkBox, bool checked)
{
    if (checkBox)
        checkBox->setChecked(checked);
}

bool MailOptionsViewController::selectionOnly() const
{
    return m_rangeSelectionRadio && m_rangeSelectionRadio->isChecked();
}

bool MailOptionsViewController::transparentBackground() const
{
    return m_transparentCheck && m_transparentCheck->isChecked();
}

int MailOptionsViewController::selectedImageQuality() const
{
    const int tag = m_qualityPopup ? m_qualityPopup->currentData().toInt() : 0;
    // With no current entry the data converts to 0, so the result is 2; callers get a positive
    // number in any case.
    return tag > 0 ? tag : 2;
}

std::shared_ptr<SharingService> MailOptionsViewController::selectedService() const
{
    const int index = m_serviceSelector ? m_serviceSelector->currentIndex() : -1;
    if (index >= 0 && index < m_services.size() && m_services.at(index))
        return m_services.at(index);
    // Reached when nothing is selected, as with an empty list, or when the entry holds no service.
    return SharingService::composeEmailService();
}

QString MailOptionsViewController::sharingServiceIdentifier(const SharingService &service)
{
    const QString description = service.serviceDescription();
    const qsizetype open = description.indexOf(QLatin1Char('['));
    if (open >= 0) {
        const qsizetype close = description.indexOf(QLatin1Char(']'), open + 1);
        // Takes the text between the first bracket pair: "x [a.b] y" gives "a.b". Empty brackets
        // or a missing closing one fail the test, and the title is used instead.
        if (close > open + 1)
            return description.mid(open + 1, close - open - 1);
    }
    return service.title();
}

void MailOptionsViewController::restoreState()
{
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const qint64 formats = defaults.integerForKey(FormatsDefaultsKey);
    // Zero or less counts as nothing stored and selects PDF alone. That also covers a commit made
    // with no box checked, which stores 0.
    setExportFormats(formats > 0 ? ExportFormatSet(formats)
                                 : includeExportFormat(0, ExportFormatPDF));
    const qint64 quality = defaults.integerForKey(QualityDefaultsKey);
    if (quality > 0) {
        // The cap comes before the cast, so that a stored number too large for an int cannot wrap
        // into a valid tag: 5000000000 becomes 1000. If no entry has the tag, the popup keeps its
        // current one.
        const int index = m_qualityPopup->findData(int(std::min<qint64>(quality, 1000)));
        if (index >= 0)
            m_qualityPopup->setCurrentIndex(index);
    }
    m_transparentCheck->setChecked(defaults.boolForKey(TransparentDefaultsKey));
    // Needed because setCurrentIndex() does not emit activated, so a restored density would not
    // reach the size text.
    updateOkButtonEnabledState();
}

void MailOptionsViewController::commitState()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setInteger(qint64(exportFormats()), FormatsDefaultsKey);
    // Density and transparency are read from the widgets even while these are hidden, so they
    // outlast a run without pictures.
    defaults.setInteger(selectedImageQuality(), QualityDefaultsKey);
    defaults.setBool(transparentBackground(), TransparentDefaultsKey);
}

void MailOptionsViewController::updateOkButtonEnabledState()
{
    imageFormatChanged();
}

bool MailOptionsViewController::isPngSizeValid() const
{
    // The same size as the one shown by imageFormatChanged; the two expressions must stay alike,
    // or the warning would not match the numbers.
    const QSizeF size = (selectionOnly() ? m_selectionSize : m_imageSize) * imageScaleFactor();
    return isValidPngImageSize(size.width(), size.height());
}

void MailOptionsViewController::imageFormatChanged()
{
    // The format boxes are connected to this slot before the label is made, and without the label
    // there is nothing to refresh.
    if (!m_sizeLabel)
        return;
    const ExportFormatSet formats = exportFormats();
    bool rangeFormat = false;
    bool bitmap = false;
    for (const FormatBox &box : m_formatBoxes) {
        if (!isExportFormatIncluded(formats, box.code))
            continue;
        // One checked format that supports a range is enough to allow it, and one bitmap format is
        // enough to show the picture options.
        rangeFormat = rangeFormat || formatSupportsSelectionRange(box.code);
        bitmap = bitmap || isBitmapImageExportFormat(box.code);
    }
    const bool rangeAllowed = m_allowSelectionRange && rangeFormat;
    m_rangeSelectionRadio->setEnabled(rangeAllowed);
    // Must come before the size is worked out, since it changes selectionOnly(). If the selection
    // was on, its toggled signal runs this method once more, nested, and that run finds the whole
    // map chosen already. The selection is not remembered: it stays off when a range becomes
    // possible again.
    if (!rangeAllowed)
        m_rangeMindMapRadio->setChecked(true);

    const QSizeF size = (selectionOnly() ? m_selectionSize : m_imageSize) * imageScaleFactor();
    const bool valid = isPngSizeValid();
    const QString shown
        = formatWithArguments(localized("image_size_width_x_height_fmt"),
                              {shownNumber(size.width()), shownNumber(size.height())});
    QPalette palette = m_sizeLabel->palette();
    if (valid) {
        m_sizeLabel->setText(shown);
        // Only WindowText is ever changed, so PlaceholderText is still there to restore the normal
        // look after a red warning.
        palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    } else {
        m_sizeLabel->setText(shown + QLatin1Char('\n') + localized("share_dialog_image_too_large"));
        palette.setColor(QPalette::WindowText, QColor(Qt::red));
    }
    m_sizeLabel->setPalette(palette);

    // The density, background and size concern the pictures (PNG).
    m_sizeLabel->setVisible(bitmap);
    m_transparentCheck->setVisible(bitmap);
    m_qualityPopup->setVisible(bitmap);
    m_qualityLabel->setVisible(bitmap);

    // No button is known until setOkButton is called. An oversized picture blocks OK only if a
    // bitmap format is checked: PDF alone passes, and adding PNG disables the button.
    if (m_okButton)
        m_okButton->setEnabled(formats != 0 && (valid || !bitmap));
}
