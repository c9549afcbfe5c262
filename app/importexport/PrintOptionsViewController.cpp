/*
 * Builds the print options form and keeps its page summary in step with the choices. Mode and
 * range radios, scale slider and page format popup all lead to tileScaleChanged(), which takes the
 * map or selection size, derives the page grid and hands it to the labels and the preview. The
 * widgets themselves hold the chosen values, and the getters read them from there. loadSettings()
 * fills them during construction; commitSettings() has to be called from outside to store them.
 */
#include "app/importexport/PrintOptionsViewController.h"

#include "app/importexport/PrintUtils.h"
#include "app/kit/ModalPanelController.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString PrintModeKey = QStringLiteral("PrintOptions.PrintMode");
const QString TileScaleKey = QStringLiteral("PrintOptions.TileScale");
const QString PageFormatKey = QStringLiteral("PrintOptions.PageFormat");
const QString PageBorderKey = QStringLiteral("PrintOptions.PageBorder");
const QString TransparentBackgroundKey = QStringLiteral("PrintOptions.TransparentBackground");
const QChar LeftToRightMark(0x200E);

// A size is empty when a side is below a hundredth of a point.
bool isEmptySize(const QSizeF &size)
{
    return size.width() < 0.01 || size.height() < 0.01;
}

} // namespace

PrintMatrixPreview::PrintMatrixPreview(QWidget *parent)
    : QWidget(parent)
{
    // Qt then no longer clears the background, so paintEvent() must fill the whole widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(120, 90);
}

void PrintMatrixPreview::setPrintMatrix(const PrintMatrix &matrix)
{
    m_printMatrix = matrix;
    // paintEvent() divides by both counts, so neither may be 0.
    m_printMatrix.validate();
    update();
}

void PrintMatrixPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(Qt::lightGray));
    // Only the ratio matters, as f scales the cell to the widget. The preview uses this one page
    // shape whatever format is chosen.
    const QSizeF cell = m_printMatrix.isPortrait() ? QSizeF(210, 290) : QSizeF(290, 210);
    const double columns = double(m_printMatrix.columns());
    const double rows = double(m_printMatrix.rows());
    const double availableWidth = std::floor(width() - 4.0);
    const double availableHeight = std::floor(height() - 4.0);
    // The tighter direction decides, so the grid fits both ways. For a 300 x 200 widget with 2 x 1
    // portrait pages it is min(296 / 420, 196 / 290) = 0.676, set by the height.
    const double f = std::min(availableWidth / (columns * cell.width()),
                              availableHeight / (rows * cell.height()));
    // True when the widget is too small to leave room inside the margin; written this way it would
    // catch NaN as well.
    if (!(f > 0))
        return;
    // Centres the grid: in the same example it is about 284 wide, which leaves 8 on each side.
    const double x0 = (width() - columns * cell.width() * f) * 0.5;
    const double y0 = (height() - rows * cell.height() * f) * 0.5;
    QPainterPath path;
    // Thousands of pages would draw as one grey block anyway.
    const qint64 shownColumns = std::min<qint64>(m_printMatrix.columns(), 200);
    const qint64 shownRows = std::min<qint64>(m_printMatrix.rows(), 200);
    for (qint64 c = 0; c < shownColumns; ++c) {
        for (qint64 r = 0; r < shownRows; ++r) {
            // Shrinking each page by 2 on every side leaves a gap of 4 between neighbours.
            path.addRect(QRectF(x0 + double(c) * f * cell.width(),
                                y0 + double(r) * f * cell.height(), f * cell.width(),
                                f * cell.height())
                             .adjusted(2, 2, -2, -2));
        }
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(Qt::darkGray), 1));
    painter.setBrush(Qt::white);
    painter.drawPath(path);
}

PrintOptionsViewController::PrintOptionsViewController(const QSizeF &mapSize,
                                                       const QSizeF &selectionSize,
                                                       QWidget *parent)
    : QWidget(parent)
    , m_mapSize(mapSize)
    , m_selectionSize(selectionSize)
    , m_allowSelectionRange(!isEmptySize(selectionSize))
{
    auto *form = new QFormLayout(this);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignTop);

    auto *modes = new QWidget(this);
    auto *modeLayout = new QVBoxLayout(modes);
    modeLayout->setContentsMargins(0, 0, 0, 0);
    auto *modeGroup = new QButtonGroup(this);
    // The position in this list is the print mode: printMode() returns it, the settings store it
    // and tileScaleChanged() compares against it. Reordering the keys would change what saved
    // settings mean.
    for (const char *key : {"print_mode_fit_to_page", "print_mode_shrink_to_page",
                            "print_mode_tile_fit", "print_mode_tile_scaled"}) {
        auto *radio = new QRadioButton(localized(QLatin1String(key)), modes);
        modeGroup->addButton(radio);
        modeLayout->addWidget(radio);
        m_modeRadios.append(radio);
        // clicked comes only from the user, so setting a radio from code does not refresh the
        // summary.
        connect(radio, &QRadioButton::clicked, this, &PrintOptionsViewController::tileScaleChanged);
    }
    form->addRow(localized("print_mode"), modes);

    const PrintRangeRadios ranges = addPrintRangeRadios(form, this, m_allowSelectionRange);
    m_rangeMindMapRadio = ranges.mindMap;
    m_rangeSelectionRadio = ranges.selection;
    for (QRadioButton *radio : {m_rangeMindMapRadio, m_rangeSelectionRadio})
        connect(radio, &QRadioButton::clicked, this, &PrintOptionsViewController::tileScaleChanged);

    auto *scaleBox = new QWidget(this);
    auto *scaleLayout = new QVBoxLayout(scaleBox);
    scaleLayout->setContentsMargins(0, 0, 0, 0);
    m_scaleSlider = new QSlider(Qt::Horizontal, scaleBox);
    // Tile scales 0.1 to 4.0: value 45 is 1.0.
    m_scaleSlider->setRange(0, 195);
    m_scaleSlider->setMinimumWidth(220);
    // Unlike the radios' clicked, valueChanged also fires when code moves the slider, so
    // setTileScale() can run tileScaleChanged() by itself.
    connect(m_scaleSlider, &QSlider::valueChanged, this,
            &PrintOptionsViewController::tileScaleChanged);
    m_scaleLabel = new QLabel(scaleBox);
    scaleLayout->addWidget(m_scaleSlider);
    scaleLayout->addWidget(m_scaleLabel);
    form->addRow(QString(), scaleBox);

    auto *pagesBox = new QWidget(this);
    auto *pagesLayout = new QHBoxLayout(pagesBox);
    pagesLayout->setContentsMargins(0, 0, 0, 0);
    m_pagesLabel = new QLabel(pagesBox);
    m_preview = new PrintMatrixPreview(pagesBox);
    pagesLayout->addWidget(m_pagesLabel, 0, Qt::AlignTop);
    pagesLayout->addWidget(m_preview, 1);
    form->addRow(localized("print_dialog_required_pages_title"), pagesBox);

    m_pageFormatPopup = new QComboBox(this);
    initPageFormatPopup();
    // activated, too, comes only from the user; setPageFormat() alone does not refresh the
    // summary.
    connect(m_pageFormatPopup, &QComboBox::activated, this,
            &PrintOptionsViewController::tileScaleChanged);
    form->addRow(localized("page_size_caption"), m_pageFormatPopup);

    m_pageBorderPopup = new QComboBox(this);
    // The order matters here as well: printOptions() maps the index to option bits, and the index
    // is what gets saved.
    for (const char *key : {"page_border_no_border", "page_border_rectangle_border",
                            "page_border_corner_markers"})
        m_pageBorderPopup->addItem(localized(QLatin1String(key)));
    form->addRow(localized("page_border_caption"), m_pageBorderPopup);

    m_transparentBackgroundCheck = new QCheckBox(localized("transparent_background_title"), this);
    form->addRow(QString(), m_transparentBackgroundCheck);

    // Defaults go in before the stored settings, so a value that is missing or out of range leaves
    // a valid choice. This has to come after all widgets are built, because moving the slider runs
    // tileScaleChanged(), which reads or writes most of them.
    setPrintMode(0);
    m_pageBorderPopup->setCurrentIndex(0);
    setTileScale(1.0);
    loadSettings();
    // Still needed after the slider's own updates, as a loaded mode or page format sends no signal
    // that is connected here.
    tileScaleChanged();
}

void PrintOptionsViewController::initPageFormatPopup()
{
    fillPageFormatPopup(m_pageFormatPopup);
}

QRadioButton *PrintOptionsViewController::modeRadio(quint64 mode) const
{
    // A negative stored mode becomes a huge number when cast to quint64, so this one comparison
    // refuses it too, and setPrintMode() then keeps the current choice.
    return mode < quint64(m_modeRadios.size()) ? m_modeRadios.at(qsizetype(mode)) : nullptr;
}

quint64 PrintOptionsViewController::printMode() const
{
    for (qsizetype i = 0; i < m_modeRadios.size(); ++i) {
        if (m_modeRadios.at(i)->isChecked())
            return quint64(i);
    }
    return 0;
}

void PrintOptionsViewController::setPrintMode(quint64 mode)
{
    if (QRadioButton *radio = modeRadio(mode))
        radio->setChecked(true);
}

bool PrintOptionsViewController::selectionOnly() const
{
    return m_allowSelectionRange && m_rangeSelectionRadio->isChecked();
}

double PrintOptionsViewController::tileScale() const
{
    // Each slider step is 0.02: value 0 gives 0.1, 45 gives (90 + 10) / 100 = 1.0 and 195 gives
    // 4.0.
    return (m_scaleSlider->value() * 2 + 10) / 100.0;
}

// The inverse of tileScale(), rounded to the nearest step: 1.25 gives 57.5, so value 58, which
// reads back as 1.26. The slider clamps results outside its range.
void PrintOptionsViewController::setTileScale(double scale)
{
    // Halves away from zero.
    m_scaleSlider->setValue(int(std::round((scale * 100 - 10) * 0.5)));
}

quint64 PrintOptionsViewController::pageFormat() const
{
    // The index is -1 when nothing is selected, which counts as format 0.
    return quint64(qMax(0, m_pageFormatPopup->currentIndex()));
}

void PrintOptionsViewController::setPageFormat(quint64 format)
{
    // Formats past the last one are ignored, as are negative stored values, which arrive here as
    // huge numbers.
    if (format <= lastPageFormat())
        m_pageFormatPopup->setCurrentIndex(int(format));
}

quint64 PrintOptionsViewController::printOptions() const
{
    // Bit 1 is the rectangle border, 2 the corner markers and 4 the transparent background. The
    // two borders exclude each other, so the result runs from 0 to 6: corner markers on a
    // transparent background give 2 | 4 = 6.
    quint64 options = 0;
    if (m_pageBorderPopup->currentIndex() == 1)
        options = 1;
    else if (m_pageBorderPopup->currentIndex() == 2)
        options = 2;
    if (m_transparentBackgroundCheck->isChecked())
        options |= 4;
    return options;
}

void PrintOptionsViewController::loadSettings()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // Testing the object first tells a key that was never stored from a stored 0, so the defaults
    // set in the constructor survive.
    if (defaults.objectForKey(PrintModeKey).isValid())
        setPrintMode(quint64(defaults.integerForKey(PrintModeKey)));
    if (defaults.objectForKey(TileScaleKey).isValid())
        setTileScale(defaults.doubleForKey(TileScaleKey));
    if (defaults.objectForKey(PageFormatKey).isValid())
        setPageFormat(quint64(defaults.integerForKey(PageFormatKey)));
    if (defaults.objectForKey(PageBorderKey).isValid()) {
        const qint64 border = defaults.integerForKey(PageBorderKey);
        // An index outside the list would leave the popup with no selection.
        if (border >= 0 && border < m_pageBorderPopup->count())
            m_pageBorderPopup->setCurrentIndex(int(border));
    }
    if (defaults.objectForKey(TransparentBackgroundKey).isValid())
        m_transparentBackgroundCheck->setChecked(defaults.boolForKey(TransparentBackgroundKey));
}

void PrintOptionsViewController::commitSettings() const
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setInteger(qint64(printMode()), PrintModeKey);
    // The lost float precision does no harm: setTileScale() rounds to the nearest step, so the
    // slider returns to the same position.
    defaults.setObject(QVariant::fromValue(float(tileScale())), TileScaleKey);
    defaults.setInteger(qint64(pageFormat()), PageFormatKey);
    defaults.setInteger(m_pageBorderPopup->currentIndex(), PageBorderKey);
    defaults.setBool(m_transparentBackgroundCheck->isChecked(), TransparentBackgroundKey);
}

void PrintOptionsViewController::tileScaleChanged()
{
    QSizeF size = selectionOnly() ? m_selectionSize : m_mapSize;
    // An empty map still needs a size to derive a grid from, so 800 x 500 is used.
    if (isEmptySize(size))
        size = QSizeF(800, 500);
    const QRectF bounds = visualAreaToPrintBounds(QRectF(QPointF(), size));
    const quint64 mode = printMode();
    PrintMatrix matrix;
    QString scaleText;
    if (mode == 0 || mode == 1) {
        // Both one-page modes keep the default 1 x 1 grid; only the orientation comes from the
        // bounds.
        matrix = PrintMatrix(bounds.size());
        scaleText = localized(mode == 0 ? "print_mode_fit_to_page" : "print_mode_shrink_to_page");
    } else {
        // The mark keeps number and percent sign in left-to-right order inside right-to-left text.
        scaleText = LeftToRightMark + QString::asprintf("%.0f%%", tileScale() * 100);
        matrix = PrintUtils::calcPrintMatrix(bounds.size() * PrintUtils::MapPrintScale,
                                             PrintUtils::printableSize(
                                                 pageFormatToSize(pageFormat())),
                                             tileScale());
    }
    m_scaleLabel->setText(localizedFormat(QStringLiteral("print_dialog_scale_format"), {scaleText}));
    m_scaleSlider->setEnabled(mode == 2 || mode == 3);
    // Total first, then columns by rows: a grid of 3 columns and 2 rows reads "6: 3 x 2".
    m_pagesLabel->setText(LeftToRightMark
                          + QStringLiteral("%1: %2 x %3")
                                .arg(matrix.pages())
                                .arg(matrix.columns())
                                .arg(matrix.rows()));
    m_preview->setPrintMatrix(matrix);
}
