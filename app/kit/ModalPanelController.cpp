/*
 * Lays out a modal panel around a hosted view and reduces its result to confirmed or not: OK stops
 * the run with OkCode, while Cancel closes the window and so ends with the base's closed code. The
 * rest serves print options. The page-format functions read one table through pageFormat, so they
 * agree on what an index means and on the fallback for an unknown one.
 */
#include "app/kit/ModalPanelController.h"

#include "platform/foundation/Localized.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

ModalPanelController::ModalPanelController(QWidget *viewController, const QString &infoText,
                                           QWidget *parent)
    : ModalDialog(ClosedCode, parent)
    , m_viewController(viewController)
    , m_infoText(infoText)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(Margin, Margin, Margin, Margin);
    layout->setSpacing(Margin);
    m_infoLabel = new QLabel(this);
    // Plain text keeps characters such as "<" in the message from being read as markup.
    m_infoLabel->setTextFormat(Qt::PlainText);
    m_infoLabel->setWordWrap(true);
    m_infoLabel->setText(infoText.isEmpty() ? QString() : infoText);
    m_infoLabel->setVisible(!infoText.isEmpty());
    layout->addWidget(m_infoLabel);
    // Without a view the panel is just the text and the buttons. The stretch of 1 gives the view
    // the extra height when the panel grows.
    if (m_viewController)
        layout->addWidget(m_viewController, 1);

    auto *row = new QHBoxLayout;
    row->addStretch();
    m_cancelButton = new QPushButton(localized("cancel_button_title"), this);
    m_okButton = new QPushButton(localized("ok_button_title"), this);
    m_okButton->setDefault(true);
    row->addWidget(m_cancelButton);
    row->addWidget(m_okButton);
    layout->addLayout(row);
    // Cancel has no code of its own: it closes the panel.
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_okButton, &QPushButton::clicked, this, &ModalPanelController::okButtonClicked);
}

bool ModalPanelController::showPanelModal()
{
    // QDialog::accept also ends with 1, the value of OkCode, so it counts as confirmed too.
    return runModal() == OkCode;
}

void ModalPanelController::okButtonClicked()
{
    stopModal(OkCode);
}

namespace {

// A row's position in the table is its format index, so reordering rows changes what
// DefaultPageFormat and indexes held by callers refer to.
struct PageFormat
{
    const char *name;
    qreal width;
    qreal height;
};

// Sizes in points, rounded up from the papers' millimetres.
constexpr std::array<PageFormat, 12> pageFormats {{
    {"A1", 1684, 2384},
    {"A2", 1191, 1684},
    {"A3", 842, 1191},
    {"A4", 596, 842},
    {"A5", 420, 596},
    {"B4", 709, 1001},
    {"B5", 499, 709},
    {"US Letter", 612, 792},
    {"US Legal", 612, 1008},
    {"US Tabloid", 792, 1224},
    {"JIS-B4", 729, 1032},
    {"JIS-B5", 516, 729},
}};

const PageFormat &pageFormat(quint64 index)
{
    // The index is unsigned, so one comparison is enough: 12 gives A1, and so does a negative
    // number converted to quint64.
    return index < pageFormats.size() ? pageFormats[index] : pageFormats[0];
}

} // namespace

QSizeF pageFormatToSize(quint64 index)
{
    const PageFormat &format = pageFormat(index);
    return QSizeF(format.width, format.height);
}

QString pageFormatToString(quint64 index)
{
    return QString::fromLatin1(pageFormat(index).name);
}

quint64 lastPageFormat()
{
    // The last valid index, 11 for the 12 rows, not the count; loops over the formats therefore
    // use <=.
    return pageFormats.size() - 1;
}

QPageSize pageFormatToPageSize(quint64 index)
{
    // Index 3 gives 596 x 842 points under the name "A4". Without ExactMatch, Qt may take its own
    // A4 of 595 x 842 instead.
    return QPageSize(pageFormatToSize(index), QPageSize::Point, pageFormatToString(index),
                     QPageSize::ExactMatch);
}

QRectF visualAreaToPrintBounds(const QRectF &visualArea)
{
    // An area at (0, 0) of 100 x 50 becomes one at (-18, -18) of 136 x 86.
    return visualArea.adjusted(-18, -18, 18, 18);
}

void fillPageFormatPopup(QComboBox *popup)
{
    // Emptied first, so that a refilled popup's row numbers still equal the format indexes.
    popup->clear();
    for (quint64 format = 0; format <= lastPageFormat(); ++format)
        popup->addItem(pageFormatToString(format));
    popup->setCurrentIndex(int(DefaultPageFormat));
}

PrintRangeRadios addPrintRangeRadios(QFormLayout *form, QWidget *parent, bool allowSelection)
{
    // Radio buttons with the same parent exclude one another, so a widget of their own keeps these
    // two apart from others in the form. It also owns them; the returned struct merely points to
    // them.
    auto *ranges = new QWidget(parent);
    auto *layout = new QVBoxLayout(ranges);
    layout->setContentsMargins(0, 0, 0, 0);
    PrintRangeRadios radios;
    radios.mindMap = new QRadioButton(localized("share_dialog_print_range_mindmap"), ranges);
    radios.selection = new QRadioButton(localized("share_dialog_print_range_selection"), ranges);
    layout->addWidget(radios.mindMap);
    layout->addWidget(radios.selection);
    radios.mindMap->setChecked(true);
    radios.selection->setEnabled(allowSelection);
    form->addRow(localized("share_dialog_print_range"), ranges);
    return radios;
}
