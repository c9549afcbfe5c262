#pragma once

#include <QString>
#include <QStringList>

class AdScheduler;
class Clock;

// Whoever follows the messages' links (the document controller): the help pages and the rating
// page. Registered in ServiceRegistry<AdSchedulerActionTarget>; without one, following a message
// only marks it done.
class AdSchedulerActionTarget
{
public:
    virtual ~AdSchedulerActionTarget() = default;
    virtual void showFAQ(AdScheduler *sender) = 0;
    virtual void showRatingWebPage(AdScheduler *sender) = 0;
};

// Now and then shows a short message in an alert (a pointer to the help pages, a request to rate
// the application). The first due check comes five days after the first check, later ones seven
// days apart; a message stays in rotation until the user follows or declines it. All state is in
// the user defaults.
class AdScheduler
{
public:
    static const QString ScheduledDateKey; // "AdScheduler.ScheduledDate"
    static const QString LastMessageKey; // "AdScheduler.LastMessage"
    static const QString KeyPrefix; // "AdScheduler." + message id: done with that message
    static constexpr double FirstCheckDelay = 432000.0; // 5 days
    static constexpr double CheckInterval = 604800.0; // 7 days

    // Runs one check unless a check is already running (an alert is modal inside it).
    static void checkScheduledAds(Clock *clock = nullptr);

    explicit AdScheduler(Clock *clock = nullptr);

    void setMessages(const QStringList &messages) { m_messages = messages; }

    void displayScheduledMessage();
    qsizetype indexOfMessageId(const QString &messageId) const;
    // True when the message is done with; false when it should come back at a later check.
    bool handleMessage(qsizetype index);
    bool showEditorMessage();
    bool showRateMessage();
    // Every message of the list may be shown again.
    void resetAds();

private:
    Clock *m_clock;
    QStringList m_messages;
};
