/*
 * Lets the user choose between several map windows and a single window with an explorer, each
 * choice shown with a small drawn picture. The constructor builds both rows, renders the pictures
 * for the widget's pixel ratio and wires the help button to a page of the link table. The choice
 * is held only in the radio buttons, and the owner reads it through singleWindowModeSelected.
 */
#include "app/panels/AppStyleSetupViewController.h"

#include "app/editor/UrlRedirector.h"
#include "platform/foundation/Localized.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// In logical pixels, as are the coordinates drawn below; changing it means redoing the frames too.
constexpr QSize PictureSize(120, 80);

void drawWindow(QPainter &painter, const QRectF &frame, const QPalette &palette)
{
    painter.setPen(QPen(palette.color(QPalette::Mid), 1.0));
    painter.setBrush(palette.color(QPalette::Base));
    painter.drawRoundedRect(frame, 3, 3);
    painter.setBrush(palette.color(QPalette::Button));
    painter.drawRect(QRectF(frame.left(), frame.top(), frame.width(), 8));
}

// Draws four branches around a centre, placed by fractions of the area: with an area 68 wide and
// 34 high, the first branch ends 21.76 left of and 8.5 above the centre. The boxes have fixed
// sizes, so a much smaller area would let them stick out.
void drawMap(QPainter &painter, const QRectF &area, const QColor &color)
{
    const QPointF centre = area.center();
    painter.setPen(QPen(color, 1.2));
    for (const QPointF &offset :
         {QPointF(-0.32, -0.25), QPointF(0.32, -0.2), QPointF(0.3, 0.25), QPointF(-0.3, 0.28)}) {
        const QPointF end(centre.x() + offset.x() * area.width(),
                          centre.y() + offset.y() * area.height());
        painter.drawLine(centre, end);
        painter.setBrush(color.lighter(160));
        painter.drawRoundedRect(QRectF(end.x() - 6, end.y() - 3, 12, 6), 2, 2);
    }
    // Drawn last, so that the centre covers the inner ends of the lines.
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(centre.x() - 9, centre.y() - 4.5, 18, 9), 3, 3);
}

} // namespace

QImage AppStyleSetupViewController::windowStylePicture(bool singleWindow, qreal devicePixelRatio)
{
    // At a ratio of 2 the image has 240 by 160 pixels. The ratio is set before the painter starts,
    // so that the painter works in the 120 by 80 logical ones.
    QImage image(PictureSize * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    // A new QImage holds uninitialized pixels, and the parts outside the windows are not painted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A default palette is the application's, so the pictures take its colours.
    const QPalette palette;
    const QColor accent = palette.color(QPalette::Highlight);
    if (singleWindow) {
        const QRectF frame(4, 6, 112, 68);
        drawWindow(painter, frame, palette);
        // The explorer beside the map.
        const QRectF explorer(frame.left() + 1, frame.top() + 9, 30, frame.height() - 10);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.color(QPalette::AlternateBase));
        painter.drawRect(explorer);
        painter.setBrush(palette.color(QPalette::Mid));
        // The explorer spans 5 to 35 across and 15 to 73 down. The rows start at 20, 30, 40, 50
        // and 60, so the last ends at 63, inside it.
        for (int row = 0; row < 5; ++row)
            painter.drawRect(QRectF(explorer.left() + 4, explorer.top() + 5 + row * 10, 20, 3));
        drawMap(painter, QRectF(explorer.right() + 4, explorer.top() + 4, 74, 50), accent);
    } else {
        for (int i = 0; i < 3; ++i) {
            // The windows cascade, each over the one before: they start at (6, 4), (24, 16) and
            // (42, 28), and the last reaches (118, 76), just within the picture. A fourth would
            // not fit.
            const QRectF frame(6 + i * 18, 4 + i * 12, 76, 48);
            drawWindow(painter, frame, palette);
            // The 10 at the top clears the title bar, which is 8 high.
            drawMap(painter, frame.adjusted(4, 10, -4, -4), accent);
        }
    }
    return image;
}

AppStyleSetupViewController::AppStyleSetupViewController(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    const qreal ratio = devicePixelRatioF();

    m_multiWindowRadio = new QRadioButton(localized("app_style_multiple_windows"), this);
    m_multiWindowImage = new QLabel(this);
    m_multiWindowImage->setPixmap(QPixmap::fromImage(windowStylePicture(false, ratio)));
    m_multiWindowLabel = new QLabel(localized("app_style_multiple_windows_hint"), this);
    m_singleWindowRadio
        = new QRadioButton(localized("app_style_single_window_with_explorer"), this);
    m_singleWindowImage = new QLabel(this);
    m_singleWindowImage->setPixmap(QPixmap::fromImage(windowStylePicture(true, ratio)));
    m_singleWindowLabel = new QLabel(localized("app_style_single_window_hint"), this);
    for (QLabel *label : {m_multiWindowLabel, m_singleWindowLabel}) {
        // Keeps Qt from guessing rich text in a translated hint.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setMinimumWidth(220);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    auto *group = new QButtonGroup(this);
    group->addButton(m_multiWindowRadio);
    group->addButton(m_singleWindowRadio);
    // One choice is checked from the start, and the exclusive group keeps it so; the owner
    // therefore always reads a valid answer, several windows unless changed.
    m_multiWindowRadio->setChecked(true);

    // Each picture spans the row of its radio button and that of the hint below it.
    grid->addWidget(m_multiWindowImage, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(m_multiWindowRadio, 0, 1);
    grid->addWidget(m_multiWindowLabel, 1, 1);
    grid->addWidget(m_singleWindowImage, 2, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(m_singleWindowRadio, 2, 1);
    grid->addWidget(m_singleWindowLabel, 3, 1);
    // The texts take the spare width, so that each picture stays beside its choice.
    grid->setColumnStretch(1, 1);
    grid->setRowMinimumHeight(1, 56);
    grid->setRowMinimumHeight(3, 56);
    layout->addLayout(grid);

    m_helpButton = new QPushButton(localized("action_more_info"), this);
    // In a dialog a push button is otherwise an auto-default one, and Return could open the help
    // instead of accepting.
    m_helpButton->setAutoDefault(false);
    // Offered only where the link table has a page to show.
    m_helpButton->setVisible(
        !UrlRedirector::instance().urlForKey(QString::fromLatin1(HelpLinkKey)).isEmpty());
    connect(m_helpButton, &QPushButton::clicked, this,
            &AppStyleSetupViewController::helpButtonClicked);
    auto *helpRow = new QHBoxLayout;
    helpRow->addWidget(m_helpButton);
    helpRow->addStretch();
    layout->addLayout(helpRow);
    adjustSize();
}

// With exactly two exclusive choices, false means several windows.
bool AppStyleSetupViewController::singleWindowModeSelected() const
{
    return m_singleWindowRadio->isChecked();
}

void AppStyleSetupViewController::helpButtonClicked()
{
    // Uses the same key that decided whether the button is visible, so change both together.
    UrlRedirector::instance().openUrlByKey(QString::fromLatin1(HelpLinkKey));
}
