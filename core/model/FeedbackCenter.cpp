/*
 * Collects feedback items and running progress reports for the process and passes what should be
 * shown to one optional delegate. Items go into a capped list whose changes are posted as
 * notifications, while banners bypass that list. Progress reports form a stack, and the delegate
 * follows its top entry once a report changes or ends. TargetScope objects record in the shared
 * centre which window current banners belong to.
 */
#include "core/model/FeedbackCenter.h"

#include "platform/foundation/NotificationCenter.h"

namespace {

// Held by pointer so that the centre can be dropped and built anew on the next access.
std::unique_ptr<FeedbackCenter> &sharedCenter()
{
    static std::unique_ptr<FeedbackCenter> center;
    return center;
}

} // namespace

FeedbackItem::FeedbackItem(const QString &title, const QString &message, quint64 state,
                           const QImage &image, const QString &guid)
    : m_title(title)
    , m_message(message)
    , m_image(image)
    , m_state(state)
    , m_guid(guid)
    , m_timeStamp(QDateTime::currentDateTimeUtc())
{ }

FeedbackItem::FeedbackItem(const QString &title, const QString &message, quint64 state)
    : FeedbackItem(title, message, state, QImage(), QString())
{ }

QString FeedbackItem::title() const
{
    return m_title.isNull() ? QStringLiteral("") : m_title;
}

QString FeedbackItem::message() const
{
    return m_message.isNull() ? QStringLiteral("") : m_message;
}

FeedbackCenter &FeedbackCenter::feedbackCenter()
{
    std::unique_ptr<FeedbackCenter> &center = sharedCenter();
    if (!center)
        center = std::make_unique<FeedbackCenter>();
    return *center;
}

// References obtained from feedbackCenter() dangle after this call.
void FeedbackCenter::resetFeedbackCenter()
{
    sharedCenter().reset();
}

std::shared_ptr<FeedbackItem> FeedbackCenter::addItemWithTitle(const QString &title,
                                                               const QString &message,
                                                               quint64 state, const QImage &image,
                                                               const QString &guid)
{
    auto item = std::make_shared<FeedbackItem>(title, message, state, image, guid);
    m_items.prepend(item);
    // Items are prepended, so the oldest sits last: adding a 51st drops the first one added.
    // Observers are notified after the trim and see at most 50.
    while (m_items.size() > MaximumItemCount)
        m_items.removeLast();
    dispatchChangedNotification();
    return item;
}

void FeedbackCenter::deleteAtIndex(qsizetype index)
{
    // An index out of range changes nothing and posts nothing.
    if (index < 0 || index >= m_items.size())
        return;
    m_items.removeAt(index);
    dispatchChangedNotification();
}

void FeedbackCenter::clearFeedbackItems()
{
    if (m_items.isEmpty())
        return;
    m_items.clear();
    dispatchChangedNotification();
}

void FeedbackCenter::dispatchChangedNotification()
{
    NotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(feedbackCenterChangedNotification), this);
}

std::shared_ptr<ProgressItem> FeedbackCenter::startProgress(double progress, const QString &title)
{
    auto item = std::make_shared<ProgressItem>(title, progress);
    m_progressStack.append(item);
    // The delegate is told to start for the first report alone. A second one started on top stays
    // unseen until it changes or the one below it ends.
    if (m_progressStack.size() == 1 && m_delegate)
        m_delegate->startProgress(progress, title);
    return item;
}

void FeedbackCenter::changeProgressItem(const std::shared_ptr<ProgressItem> &item,
                                        const QString &title, double progress)
{
    if (!item)
        return;
    item->setTitle(title);
    item->setProgress(progress);
    // A covered item still stores its new values, so they are right when it comes back to the top.
    if (m_delegate && !m_progressStack.isEmpty() && m_progressStack.last() == item)
        m_delegate->progress(progress, title);
}

// Reports may end in any order, since the item is removed wherever it stands in the stack.
void FeedbackCenter::endProgress(const std::shared_ptr<ProgressItem> &item)
{
    m_progressStack.removeOne(item);
    if (!m_delegate)
        return;
    if (m_progressStack.isEmpty()) {
        m_delegate->endProgress();
    } else {
        // If B runs over A at 0.4, ending B shows A's 0.4 and title again; ending A first just
        // repeats B's values.
        const std::shared_ptr<ProgressItem> top = m_progressStack.last();
        m_delegate->progress(top->progress(), top->title());
    }
}

void FeedbackCenter::showEditorNotification(const std::shared_ptr<FeedbackItem> &item,
                                            double duration)
{
    if (m_delegate && item)
        m_delegate->showEditorNotification(item, duration);
}

// The item is returned even when no delegate was there to show it.
std::shared_ptr<FeedbackItem> FeedbackCenter::showEditorNotification(const QString &title,
                                                                     const QString &message,
                                                                     quint64 state, double duration)
{
    auto item = std::make_shared<FeedbackItem>(title, message, state);
    showEditorNotification(item, duration);
    return item;
}

std::shared_ptr<FeedbackItem> FeedbackCenter::showEditorMessage(const QString &message,
                                                                quint64 state, double duration)
{
    return showEditorNotification(QStringLiteral(""), message, state, duration);
}

// Saves the outer target for the destructor, so scopes must end in reverse order of creation. Both
// are QPointers, so a target destroyed meanwhile reads as null.
FeedbackCenter::TargetScope::TargetScope(QObject *target)
{
    FeedbackCenter &center = feedbackCenter();
    m_previous = center.m_notificationTarget;
    center.m_notificationTarget = target;
}

FeedbackCenter::TargetScope::~TargetScope()
{
    feedbackCenter().m_notificationTarget = m_previous;
}
