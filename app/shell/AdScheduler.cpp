/*
 * Shows messages to the user one at a time at set intervals, with the plan kept in the user
 * defaults. checkScheduledAds makes a short-lived scheduler, and displayScheduledMessage decides
 * whether a check is due and which message is next. handleMessage leads to the alert, whose answer
 * tells whether the message is finished or may come again. A finished message is marked by a date
 * under the prefix and its id, which resetAds removes.
 */
#include "app/shell/AdScheduler.h"

#include "app/kit/Presenters.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/ServiceRegistry.h"
#include "platform/foundation/UserDefaults.h"

#include <optional>

const QString AdScheduler::ScheduledDateKey = QStringLiteral("AdScheduler.ScheduledDate");
const QString AdScheduler::LastMessageKey = QStringLiteral("AdScheduler.LastMessage");
// Finished marks are stored under this prefix followed by the message id, as in
// AdScheduler.EDITOR. The two keys above share the prefix, so no message may be called
// ScheduledDate or LastMessage.
const QString AdScheduler::KeyPrefix = QStringLiteral("AdScheduler.");

namespace {

// The ids become part of stored keys, so a renamed message would count as not yet finished.
const QString editorMessageId = QStringLiteral("EDITOR");
const QString rateMessageId = QStringLiteral("RATE");

bool &checkRunning()
{
    static bool running = false;
    return running;
}

// A stored date; a value that is no date counts as absent.
std::optional<TimeInterval> dateForKey(const UserDefaults &defaults, const QString &key)
{
    const QVariant value = defaults.objectForKey(key);
    if (!value.isValid())
        return std::nullopt;
    const QDateTime date = value.toDateTime();
    if (!date.isValid())
        return std::nullopt;
    return timeIntervalSinceReferenceDate(date);
}

void setDate(UserDefaults &defaults, TimeInterval date, const QString &key)
{
    defaults.setObject(dateWithTimeIntervalSinceReferenceDate(date), key);
}

// Three buttons: follow, maybe later, no thanks. Closing the alert otherwise counts as later.
bool runMessageAlert(AdScheduler *scheduler, const char *title, const char *message,
                     const char *followButton,
                     void (AdSchedulerActionTarget::*follow)(AdScheduler *))
{
    AlertRequest request;
    request.style = AlertRequest::Warning;
    request.messageText = localized(title);
    request.informativeText = localized(message);
    // The order fixes the answers tested below: 0 follows, 1 is later, 2 is no thanks.
    request.buttons = {localized(followButton), localized("action_dismiss_maybe_later"),
                       localized("action_dismiss_no_thanks")};
    const AlertAnswer answer = AlertPresenter::presenter()->runAlert(request, nullptr);
    // True means finished and false means that the message may return. Following counts as
    // finished even when no target is registered to act on it.
    switch (answer.button) {
    case 0:
        if (AdSchedulerActionTarget *target
            = ServiceRegistry<AdSchedulerActionTarget>::registered())
            (target->*follow)(scheduler);
        return true;
    case 2:
        return true;
    default:
        return false;
    }
}

} // namespace

void AdScheduler::checkScheduledAds(Clock *clock)
{
    // The alert waits for its answer inside the call, and events handled meanwhile could start
    // another check. The flag makes such a nested check return at once.
    if (checkRunning())
        return;
    checkRunning() = true;
    // The scheduler lives only for this call; an action target given its pointer must not keep it.
    AdScheduler scheduler(clock);
    scheduler.displayScheduledMessage();
    checkRunning() = false;
}

// A null clock means the system clock. The list sets which messages take turns, and in which
// order.
AdScheduler::AdScheduler(Clock *clock)
    : m_clock(clock ? clock : Clock::systemClock())
    , m_messages {editorMessageId}
{ }

void AdScheduler::displayScheduledMessage()
{
    if (m_messages.isEmpty())
        return;
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const std::optional<TimeInterval> scheduled = dateForKey(defaults, ScheduledDateKey);
    // The first run only plans: it stores a date FirstCheckDelay ahead and shows nothing.
    if (!scheduled) {
        setDate(defaults, m_clock->currentTimeInterval() + FirstCheckDelay, ScheduledDateKey);
        defaults.synchronize();
        return;
    }
    const TimeInterval now = m_clock->currentTimeInterval();
    if (now < *scheduled)
        return;
    // The next check is counted from now and not from the missed date, so a long absence does not
    // lead to several messages in a row. It is set before the alert, whatever the answer will be.
    setDate(defaults, now + CheckInterval, ScheduledDateKey);

    // With nothing shown yet, the first message stands in for the last one, so a longer list would
    // start with its second.
    const QString lastMessage = defaults.hasUserValue(LastMessageKey)
        ? defaults.stringForKey(LastMessageKey)
        : m_messages.first();
    const qsizetype lastIndex = indexOfMessageId(lastMessage);
    // Starts after the last message and wraps round: with three messages and the last at 2, (2 +
    // 1) % 3 = 0. A single message follows itself, as 1 % 1 = 0. An id no longer in the list
    // starts at 0.
    const qsizetype start = lastIndex < 0 ? 0 : (lastIndex + 1) % m_messages.size();
    for (qsizetype step = 0; step < m_messages.size(); ++step) {
        const qsizetype index = (start + step) % m_messages.size();
        const QString &messageId = m_messages.at(index);
        // A stored value means finished, and the search moves on. One round is enough; if every
        // message is finished, nothing is shown.
        if (defaults.objectForKey(KeyPrefix + messageId).isValid())
            continue;
        // Noted before the alert, so that an answer of later still passes the turn to the next
        // message. The break below limits a check to one message.
        defaults.setString(messageId, LastMessageKey);
        if (handleMessage(index))
            setDate(defaults, now, KeyPrefix + messageId);
        break;
    }
    defaults.synchronize();
}

qsizetype AdScheduler::indexOfMessageId(const QString &messageId) const
{
    return m_messages.indexOf(messageId);
}

// An index out of range or an id without an alert counts as finished, so that the caller does not
// offer it again.
bool AdScheduler::handleMessage(qsizetype index)
{
    if (index < 0 || index >= m_messages.size())
        return true;
    const QString &messageId = m_messages.at(index);
    if (messageId == editorMessageId)
        return showEditorMessage();
    if (messageId == rateMessageId)
        return showRateMessage();
    return true;
}

bool AdScheduler::showEditorMessage()
{
    return runMessageAlert(this, "help_ad_dialog_title", "help_ad_dialog_message_ios",
                           "help_ad_dialog_help_button", &AdSchedulerActionTarget::showFAQ);
}

bool AdScheduler::showRateMessage()
{
    return runMessageAlert(this, "rate_dialog_title", "rate_dialog_message_ios",
                           "rate_dialog_rate_button", &AdSchedulerActionTarget::showRatingWebPage);
}

// Clears the finished marks of the messages in the list. The planned date and the last message
// stay, so the next alert still waits for its date.
void AdScheduler::resetAds()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    for (const QString &messageId : std::as_const(m_messages))
        defaults.removeObjectForKey(KeyPrefix + messageId);
    defaults.synchronize();
}
