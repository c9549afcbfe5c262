/*
 * Offers the export options shown with a file dialog: format, range, density and transparent
 * background. The constructor builds the controls and restores the stored choices, and
 * setSavePanel() then connects them to a dialog, whose name filter, default suffix and typed name
 * follow the chosen format. A change of format, density or range ends in imageFormatChanged(),
 * which works out the image size again and shows the controls that suit the format. The choices
 * reach the user defaults only through commitSelectedExportFormat().
 */
#include "app/window/FileTypeSelectorController.h"

#include "app/controls/ExportDensities.h"
#include "app/kit/ModelessPanelController.h"
#include "core/formats/MindMapFormats.h"
#include "core/support/PictureUtils.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

const QString FileTypeSelectorController::FormatDefaultsKey
    = QStringLiteral("export.format.type.extension");
const QString FileTypeSelectorController::QualityDefaultsKey
    = QStringLiteral("export.image.quality");
const QString FileTypeSelectorController::TransparentDefaultsKey
    = QStringLiteral("export.background.transparent");

namespace {

constexpr const auto &densities = exportDensities;

// Numbers in controls read left to right in every interface direction.
QString shownNumber(double value)
{
    // The left-to-right mark comes first, so that the digits keep their place within right-to-left
    // text; 799.6 is shown as 800.
    return QChar(0x200E) + QString::number(std::round(value), 'f', 0);
}

// An empty or unknown extension counts as PDF, so callers always have a format to ask about.
quint32 exportFormatOf(const QString &extension)
{
    quint32 code = ExportFormatPDF;
    if (extension.isEmpty() || !extensionToExportFormat(extension, &code))
        return ExportFormatPDF;
    return code;
}

} // namespace

// A selection size with a width or height of zero or less means there is nothing selected to
// export, and the selection range then stays disabled for every format.
FileTypeSelectorController::FileTypeSelectorController(const QSizeF &imageSize,
                                                       const QSizeF &selectionSize, QWidget *parent)
    : QWidget(parent)
    , m_imageSize(imageSize)
    , m_selectionSize(selectionSize)
    , m_allowSelectionRange(!selectionSize.isEmpty())
{
    loadView();
}

// Built once, on first use. The order matters: the format pop-up is filled from the same
// exportPanelFormats(), so its index is also an index into this list.
const QStringList &FileTypeSelectorController::fileExtensions()
{
    static const QStringList extensions = [] {
        QStringList list;
        for (const ExportFormatDescription *format : exportPanelFormats())
            list.append(QString::fromLatin1(format->extension));
        return list;
    }();
    return extensions;
}

// Fills and restores the controls before connecting them, so that restoring sets off no handler.
// It leaves the dialog alone, as none is set yet.
void FileTypeSelectorController::loadView()
{
    auto *layout = new QGridLayout(this);
    m_typeLabel = new QLabel(this);
    m_typePopup = new QComboBox(this);
    m_qualityLabel = new QLabel(this);
    m_qualityPopup = new QComboBox(this);
    m_sizeLabel = new QLabel(this);
    m_sizeLabel->setTextFormat(Qt::PlainText);
    m_rangeLabel = new QLabel(this);
    m_rangeMindMapRadio = new QRadioButton(this);
    m_rangeSelectionRadio = new QRadioButton(this);
    auto *range = new QButtonGroup(this);
    range->addButton(m_rangeMindMapRadio);
    range->addButton(m_rangeSelectionRadio);
    m_transparentCheck = new QCheckBox(this);
    auto *radios = new QHBoxLayout;
    radios->addWidget(m_rangeMindMapRadio);
    radios->addWidget(m_rangeSelectionRadio);
    radios->addStretch();
    layout->addWidget(m_typeLabel, 0, 0, Qt::AlignRight);
    layout->addWidget(m_typePopup, 0, 1);
    layout->addWidget(m_rangeLabel, 1, 0, Qt::AlignRight);
    layout->addLayout(radios, 1, 1);
    layout->addWidget(m_qualityLabel, 2, 0, Qt::AlignRight);
    layout->addWidget(m_qualityPopup, 2, 1);
    layout->addWidget(m_transparentCheck, 3, 1);
    layout->addWidget(m_sizeLabel, 4, 1);
    layout->setColumnStretch(2, 1);

    // The tag travels as the item's data: the stored density is found by it and
    // selectedImageQuality() reads it back, so the order of the densities may change without
    // harming stored values.
    for (const ExportDensity &density : densities)
        m_qualityPopup->addItem(localized(density.titleKey), density.tag);
    m_qualityPopup->setCurrentIndex(0);
    m_transparentCheck->setText(localized("transparent_background_title"));
    m_typeLabel->setText(localized("save_to_file_dialog_file_format"));
    m_rangeSelectionRadio->setText(localized("share_dialog_print_range_selection"));
    m_rangeMindMapRadio->setText(localized("share_dialog_print_range_mindmap"));
    m_rangeLabel->setText(localized("share_dialog_export_range"));
    m_qualityLabel->setText(localized("share_dialog_png_density"));
    // In the order of fileExtensions(), which the pop-up's index reads.
    for (const ExportFormatDescription *format : exportPanelFormats())
        m_typePopup->addItem(localized(format->titleKey));

    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QVariant stored = defaults.objectForKey(FormatDefaultsKey);
    // A stored value that is not a string, or names no offered format, gives -1 and falls back to
    // PDF; if PDF is not offered either, the first format is taken.
    qsizetype selected
        = stored.typeId() == QMetaType::QString ? fileExtensions().indexOf(stored.toString()) : -1;
    if (selected < 0)
        selected = fileExtensions().indexOf(QStringLiteral("pdf"));
    m_typePopup->setCurrentIndex(int(std::max<qsizetype>(selected, 0)));
    const qint64 quality = defaults.integerForKey(QualityDefaultsKey);
    // A stored tag that no density has leaves the first one selected.
    if (quality > 0) {
        const int index = m_qualityPopup->findData(int(quality));
        if (index >= 0)
            m_qualityPopup->setCurrentIndex(index);
    }
    m_transparentCheck->setChecked(defaults.boolForKey(TransparentDefaultsKey));
    m_rangeMindMapRadio->setChecked(true);

    connect(m_typePopup, &QComboBox::activated, this,
            &FileTypeSelectorController::fileTypeFilterChanged);
    connect(m_qualityPopup, &QComboBox::activated, this,
            &FileTypeSelectorController::imageFormatChanged);
    // The two range buttons exclude each other, so this one toggles whichever of them is clicked
    // and one connection is enough.
    connect(m_rangeSelectionRadio, &QRadioButton::toggled, this,
            &FileTypeSelectorController::imageFormatChanged);
    // Must come before adjustSize(), since the rows hidden here take no space in the layout.
    imageFormatChanged();
    updateButtonImagePositions(this, true);
    adjustSize();
}

// Passes the restored format on to the dialog at once, without waiting for the user to pick one.
void FileTypeSelectorController::setSavePanel(QFileDialog *panel)
{
    m_savePanel = panel;
    fileTypeFilterChanged();
}

void FileTypeSelectorController::fileTypeFilterChanged()
{
    const QString extension = selectedExtension();
    // The extension is empty while no dialog is set, so this check also guards the uses of
    // m_savePanel below.
    if (!extension.isEmpty()) {
        const QString filter
            = m_typePopup->currentText() + QStringLiteral(" (*.") + extension + QLatin1Char(')');
        m_savePanel->setNameFilter(filter);
        m_savePanel->setDefaultSuffix(extension);
        // A typed name that ends in one of the formats' extensions takes the new one.
        if (auto *field = m_savePanel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
            const QFileInfo typed(field->text());
            // Only the last suffix is replaced: with "pdf" chosen, "plan.v2.png" becomes
            // "plan.v2.pdf". A name such as "plan.v2" stays as typed, because "v2" is not an
            // export extension.
            if (fileExtensions().contains(typed.suffix(), Qt::CaseInsensitive)
                && typed.suffix() != extension)
                field->setText(typed.completeBaseName() + QLatin1Char('.') + extension);
        }
    }
    imageFormatChanged();
}

// Empty without a dialog, even though the pop-up has a selection; imageFormatChanged() therefore
// reads the pop-up itself.
QString FileTypeSelectorController::selectedExtension() const
{
    if (!m_savePanel || !m_typePopup)
        return QString();
    return fileExtensions().value(m_typePopup->currentIndex());
}

void FileTypeSelectorController::imageFormatChanged()
{
    if (!m_typePopup)
        return;
    const quint32 format = exportFormatOf(fileExtensions().value(m_typePopup->currentIndex()));
    const bool rangeAllowed = m_allowSelectionRange && formatSupportsSelectionRange(format);
    m_rangeSelectionRadio->setEnabled(rangeAllowed);
    // Done before the size is worked out, which depends on the range. Unchecking the selection
    // button runs this method once more from within; that inner run finds the whole map already
    // checked and goes no deeper. The whole map stays chosen when the user returns to a format
    // that allows a selection.
    if (!rangeAllowed)
        m_rangeMindMapRadio->setChecked(true);

    // With a factor of 2, for example, a map of 400 by 300 is shown as 800 by 600.
    const QSizeF size = (selectionOnly() ? m_selectionSize : m_imageSize) * imageScaleFactor();
    const QString shown
        = formatWithArguments(localized("image_size_width_x_height_fmt"),
                              {shownNumber(size.width()), shownNumber(size.height())});
    // Only the WindowText colour is replaced, so the placeholder colour is still there to return
    // to after a size shown in red.
    QPalette palette = m_sizeLabel->palette();
    if (isValidPngImageSize(size.width(), size.height())) {
        m_sizeLabel->setText(shown);
        palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    } else {
        m_sizeLabel->setText(shown + QLatin1Char('\n') + localized("share_dialog_image_too_large"));
        palette.setColor(QPalette::WindowText, QColor(Qt::red));
    }
    m_sizeLabel->setPalette(palette);

    // Hidden controls keep their state, so choosing a bitmap format again brings back the earlier
    // density and transparency.
    const bool bitmap = isBitmapImageExportFormat(format);
    m_sizeLabel->setVisible(bitmap);
    m_transparentCheck->setVisible(bitmap);
    m_qualityPopup->setVisible(bitmap);
    m_qualityLabel->setVisible(bitmap);
}

int FileTypeSelectorController::selectedImageQuality() const
{
    const int tag = m_qualityPopup ? m_qualityPopup->currentData().toInt() : 0;
    return tag > 0 ? tag : 2;
}

bool FileTypeSelectorController::selectionOnly() const
{
    return m_rangeSelectionRadio && m_rangeSelectionRadio->isChecked();
}

bool FileTypeSelectorController::transparentBackground() const
{
    return m_transparentCheck && m_transparentCheck->isChecked();
}

// The extension comes from the caller, not from the pop-up, and loadView() finds it again only if
// fileExtensions() has it in the same spelling. The range is not stored: each new selector starts
// with the whole map.
void FileTypeSelectorController::commitSelectedExportFormat(const QString &extension) const
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setString(extension, FormatDefaultsKey);
    defaults.setInteger(selectedImageQuality(), QualityDefaultsKey);
    defaults.setBool(transparentBackground(), TransparentDefaultsKey);
}
