#pragma once

#include "platform/foundation/Clock.h"

#include <QObject>
#include <QPointer>

#include <limits>
#include <memory>

class FeedbackItem;
class NotificationView;
class QLabel;
class QToolButton;
class QWidget;

// The coloured banner over the top of a map view that shows the editor's notifications: one at a
// time per window, replaced by the next, hidden after its duration or by its button. While a
// banner shows, a notification of a lower level (information 0, warning 1, error 2) is dropped.
class NotificationViewController : public QObject
{
    Q_OBJECT

public:
    static constexpr int BannerWidth = 320;
    static constexpr int BannerHeight = 94;
    static constexpr double GrowDuration = 0.3;

    // Timers run on the clock; null means the system clock.
    explicit NotificationViewController(Clock *clock = nullptr, QObject *parent = nullptr);
    ~NotificationViewController() override;

    // The banners of a window, made on first use; they live as long as the window.
    static NotificationViewController *forWindow(QWidget *window, Clock *clock = nullptr);

    int notifyLevel() const { return m_notifyLevel; }
    // Limited to 2; the banner takes the level's colour.
    void setNotifyLevel(int level);

    // The duration of a banner that stays until its button or its sender takes it away.
    static constexpr double UntilDismissed = std::numeric_limits<double>::infinity();

    // Shows the item over the map view for `duration` seconds (UntilDismissed: until
    // dismissed).
    void showEditorNotification(const std::shared_ptr<FeedbackItem> &item, QWidget *mapView,
                                double duration);
    // Cancels a pending hide and takes the banner away.
    void hideEditorNotification();
    // The same, when the banner shows that item.
    void hideEditorNotificationOf(const FeedbackItem *item);
    bool isShowing() const;

    bool isViewLoaded() const;
    NotificationView *notificationView();
    QLabel *captionText() const { return m_captionText; }
    QLabel *detailsText() const { return m_detailsText; }
    QToolButton *hideButton() const { return m_hideButton; }

private:
    void loadView();
    void layoutBanner();

    Clock *m_clock;
    int m_notifyLevel = -1;
    QPointer<NotificationView> m_notificationView;
    QLabel *m_captionText = nullptr;
    QLabel *m_detailsText = nullptr;
    QToolButton *m_hideButton = nullptr;
    const FeedbackItem *m_shownItem = nullptr;
    QPoint m_origin;
    int m_bannerHeight = BannerHeight;
    double m_growStart = 0;
    ClockTimer m_hideTimer;
    ClockTimer m_growTimer;
};
