/*
 * Shows one feedback item at a time as a banner over a map view, growing down from zero height
 * until a timer, its button or a request takes it away. The widgets are built on first use and
 * then reused: showing fills in texts, colour and height and gives the banner a parent, hiding
 * takes the parent away, so having a parent is what counts as showing. A new item must pass the
 * level check against the banner in view, then replaces it through the same hide path that the
 * button and the timer use. Both timers and the growth are measured on one clock.
 */
#include "app/window/NotificationViewController.h"

#include "app/editor/NotificationView.h"
#include "app/editor/actionbars/ActionBarPictures.h"
#include "core/model/FeedbackCenter.h"
#include "core/support/NamedColors.h"
#include "platform/foundation/Localized.h"

#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QToolButton>
#include <QWidget>

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace {

// Words wider than a line (a long file name) get a break opportunity between their characters,
// so that they wrap too instead of being cut off.
QString breakableText(const QString &text, const QFontMetrics &metrics, int width)
{
    QStringList words = text.split(u' ');
    for (QString &word : words) {
        // A word that fits stays whole, so ordinary text still breaks at its spaces only.
        if (metrics.horizontalAdvance(word) <= width)
            continue;
        QString broken;
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
        qsizetype start = 0;
        // For "abc" the boundaries are 1, 2 and 3, then -1 ends the loop, which gives a, b and c
        // with a zero-width space between neighbours and none in front. Stepping by graphemes
        // keeps surrogate pairs and combining marks together.
        while (graphemes.toNextBoundary() > 0) {
            if (start > 0)
                broken.append(QChar(0x200B));
            broken.append(word.mid(start, graphemes.position() - start));
            start = graphemes.position();
        }
        word = broken;
    }
    return words.join(u' ');
}

} // namespace

NotificationViewController::NotificationViewController(Clock *clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock ? clock : Clock::systemClock())
    , m_hideTimer(m_clock)
    , m_growTimer(m_clock)
{ }

NotificationViewController *NotificationViewController::forWindow(QWidget *window, Clock *clock)
{
    if (!window)
        return nullptr;
    // A search through all descendants could return the controller of a window nested inside this
    // one. When one is found, the clock passed in is ignored.
    if (auto *existing
        = window->findChild<NotificationViewController *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new NotificationViewController(clock, window);
}

NotificationViewController::~NotificationViewController()
{
    // The banner lives in the map view's parent; it goes with this controller.
    delete m_notificationView;
}

NotificationView *NotificationViewController::notificationView()
{
    loadView();
    return m_notificationView;
}

// Builds the banner without a parent, so it does not count as showing yet. The guarded pointer
// turns null if the banner is destroyed along with the parent it was shown in; the next call then
// builds a new banner and renews the label and button pointers.
void NotificationViewController::loadView()
{
    if (m_notificationView)
        return;
    auto *view = new NotificationView;
    view->setObjectName(QStringLiteral("notificationBanner"));
    auto *layout = new QGridLayout(view);
    layout->setContentsMargins(14, 10, 6, 10);
    m_captionText = new QLabel(view);
    // Titles and messages may hold characters such as "<", which must appear as typed and not be
    // read as markup.
    m_captionText->setTextFormat(Qt::PlainText);
    QFont bold = m_captionText->font();
    bold.setBold(true);
    m_captionText->setFont(bold);
    // A title longer than the banner (a long file name) takes more lines, as a message does.
    m_captionText->setWordWrap(true);
    m_captionText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_detailsText = new QLabel(view);
    m_detailsText->setTextFormat(Qt::PlainText);
    m_detailsText->setWordWrap(true);
    m_detailsText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_hideButton = new QToolButton(view);
    m_hideButton->setCheckable(true);
    m_hideButton->setAutoRaise(true);
    m_hideButton->setIcon(ActionBarPictures::picture(QStringLiteral("xmark")));
    m_hideButton->setToolTip(localized("close_button_title"));
    layout->addWidget(m_captionText, 0, 0);
    layout->addWidget(m_hideButton, 0, 1, Qt::AlignTop);
    layout->addWidget(m_detailsText, 1, 0, 1, 2);
    layout->setRowStretch(1, 1);
    connect(m_hideButton, &QToolButton::clicked, this,
            &NotificationViewController::hideEditorNotification);
    m_notificationView = view;
    // The level may have been set before this view existed, and setting an equal level returns
    // early; -1 makes sure the new view gets its colours.
    m_notifyLevel = -1;
    setNotifyLevel(0);
}

bool NotificationViewController::isViewLoaded() const
{
    return m_notificationView;
}

bool NotificationViewController::isShowing() const
{
    // Tests the parent, not visibility: a banner inside a hidden window still counts as showing.
    return m_notificationView && m_notificationView->parentWidget();
}

void NotificationViewController::setNotifyLevel(int level)
{
    level = std::min(level, 2);
    if (level == m_notifyLevel)
        return;
    m_notifyLevel = level;
    if (!m_notificationView)
        return;
    QColor color = level == 2 ? materialRedA200()
        : level == 1          ? materialAmber300()
                              : materialLightBlue100();
    color.setAlphaF(0.8f);
    m_notificationView->setBackgroundColor(color);
    // The banner's colours are light in every appearance: its texts stay dark.
    QPalette palette = m_notificationView->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    m_notificationView->setPalette(palette);
}

void NotificationViewController::showEditorNotification(const std::shared_ptr<FeedbackItem> &item,
                                                        QWidget *mapView, double duration)
{
    if (!item || !mapView || !mapView->parentWidget())
        return;
    loadView();
    // The limit is applied to the unsigned value before the cast, so a very large state becomes 2
    // and cannot turn negative.
    const int level = int(std::min<quint64>(item->state(), 2));
    // An equal level passes: over a warning (1), another warning or an error is shown and an
    // information is dropped. The level outlives its banner, so it counts only while one shows.
    if (isShowing() && level < m_notifyLevel)
        return;
    // Stops the old banner's timers too; its pending hide would otherwise cut the new banner
    // short.
    hideEditorNotification();
    setNotifyLevel(level);
    const QMargins margins = m_notificationView->layout()->contentsMargins();
    // 320 - 14 - 6 leaves 300 for the message, which spans both columns. The title shares its row
    // with the button, so it also loses the button's width and the column gap.
    const int lineWidth = BannerWidth - margins.left() - margins.right();
    const int captionWidth = lineWidth - m_hideButton->sizeHint().width()
        - std::max(0,
                   static_cast<QGridLayout *>(m_notificationView->layout())->horizontalSpacing());
    m_captionText->setText(
        breakableText(item->title(), m_captionText->fontMetrics(), captionWidth));
    m_detailsText->setText(breakableText(item->message(), m_detailsText->fontMetrics(), lineWidth));
    m_hideButton->setChecked(false);

    m_origin = mapView->geometry().topLeft();
    // A message longer than the banner holds (a folder's path, a store's error) makes it taller
    // rather than cut off, within the map view.
    m_bannerHeight = std::clamp(m_notificationView->layout()->totalHeightForWidth(BannerWidth),
                                BannerHeight, std::max(BannerHeight, mapView->height()));
    // Changing the parent hides a widget, so show() has to follow; raise() then puts the banner
    // above the map view, now its sibling.
    m_notificationView->setParent(mapView->parentWidget());
    m_notificationView->setGeometry(QRect(m_origin, QSize(BannerWidth, 0)));
    m_notificationView->show();
    m_notificationView->raise();
    // Only the address is kept, for comparison; it does not keep the item alive.
    m_shownItem = item.get();
    if (std::isfinite(duration))
        m_hideTimer.start(duration, [this] { hideEditorNotification(); });
    m_growStart = m_clock->now();
    m_growTimer.startRepeating(1.0 / 60, [this] { layoutBanner(); });
}

void NotificationViewController::layoutBanner()
{
    if (!isShowing())
        return;
    // Height follows elapsed time, not the number of ticks, so late ticks do not slow the growth:
    // after 0.15 of 0.3 seconds a 94 pixel banner is 47 high.
    const double progress = std::min(1.0, (m_clock->now() - m_growStart) / GrowDuration);
    if (progress >= 1)
        m_growTimer.stop();
    m_notificationView->setGeometry(
        QRect(m_origin, QSize(BannerWidth, int(std::lround(m_bannerHeight * progress)))));
}

void NotificationViewController::hideEditorNotificationOf(const FeedbackItem *item)
{
    if (item && item == m_shownItem && isShowing())
        hideEditorNotification();
}

void NotificationViewController::hideEditorNotification()
{
    m_shownItem = nullptr;
    m_hideTimer.stop();
    m_growTimer.stop();
    if (!m_notificationView)
        return;
    m_notificationView->hide();
    // Without a parent the banner survives the closing of the map view's surroundings and can be
    // shown again; the destructor deletes it.
    m_notificationView->setParent(nullptr);
}
