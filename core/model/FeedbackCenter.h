#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

// Seconds a banner message stays when the caller names no duration.
inline constexpr double DefaultEditorFeedbackDuration = 6.0;
// Posted with the centre as object whenever its item list changed.
inline constexpr char feedbackCenterChangedNotification[]
    = "com.brindlecraft.Orvella.FeedbackCenter.Changed";

// One message for the user. State 2 marks errors and refused actions.
class FeedbackItem
{
public:
    FeedbackItem(const QString &title, const QString &message, quint64 state, const QImage &image,
                 const QString &guid);
    FeedbackItem(const QString &title, const QString &message, quint64 state);

    // Unset texts read as the empty string.
    QString title() const;
    QString message() const;
    quint64 state() const { return m_state; }
    QDateTime timeStamp() const { return m_timeStamp; }

private:
    QString m_title;
    QString m_message;
    QImage m_image;
    quint64 m_state = 0;
    QString m_guid;
    QDateTime m_timeStamp;
};

// One running progress report; what the value means is up to the caller.
class ProgressItem
{
public:
    ProgressItem(const QString &title, double progress)
        : m_title(title)
        , m_progress(progress)
    { }

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    double progress() const { return m_progress; }
    void setProgress(double progress) { m_progress = progress; }

private:
    QString m_title;
    double m_progress = 0;
};

// Presents feedback: the document controller at start-up, later an editor window's banner.
class FeedbackProgressDelegate
{
public:
    virtual ~FeedbackProgressDelegate() = default;

    virtual void startProgress(double progress, const QString &title) = 0;
    virtual void progress(double progress, const QString &title) = 0;
    virtual void endProgress() = 0;
    virtual void showEditorNotification(const std::shared_ptr<FeedbackItem> &item, double duration)
        = 0;
};

// Process-wide collector of non-interrupting messages and progress reports. Without a delegate
// every show and progress call goes nowhere; the item list still works.
class FeedbackCenter
{
public:
    static constexpr qsizetype MaximumItemCount = 50;

    static FeedbackCenter &feedbackCenter();
    // Tests only: drops the shared centre so the next call starts empty.
    static void resetFeedbackCenter();

    qsizetype count() const { return m_items.size(); }
    // Newest first.
    const QList<std::shared_ptr<FeedbackItem>> &items() const { return m_items; }
    // The last entry is the top of the stack.
    const QList<std::shared_ptr<ProgressItem>> &progressStack() const { return m_progressStack; }
    // Weak; the presenter clears it before it goes away.
    FeedbackProgressDelegate *delegate() const { return m_delegate; }
    void setDelegate(FeedbackProgressDelegate *delegate) { m_delegate = delegate; }

    std::shared_ptr<FeedbackItem> addItemWithTitle(const QString &title, const QString &message,
                                                   quint64 state, const QImage &image = {},
                                                   const QString &guid = {});
    void deleteAtIndex(qsizetype index);
    void clearFeedbackItems();
    void dispatchChangedNotification();

    std::shared_ptr<ProgressItem> startProgress(double progress, const QString &title);
    void changeProgressItem(const std::shared_ptr<ProgressItem> &item, const QString &title,
                            double progress);
    void endProgress(const std::shared_ptr<ProgressItem> &item);

    // Banner messages; they are not added to the item list.
    void showEditorNotification(const std::shared_ptr<FeedbackItem> &item,
                                double duration = DefaultEditorFeedbackDuration);
    std::shared_ptr<FeedbackItem>
    showEditorNotification(const QString &title, const QString &message, quint64 state,
                           double duration = DefaultEditorFeedbackDuration);
    std::shared_ptr<FeedbackItem> showEditorMessage(const QString &message, quint64 state,
                                                    double duration
                                                    = DefaultEditorFeedbackDuration);

    // Names, while it lives, the window whose command runs: its banners belong there, whichever
    // window is in front when they come (a modal panel may have just closed). Scopes nest.
    class TargetScope
    {
    public:
        explicit TargetScope(QObject *target);
        ~TargetScope();
        TargetScope(const TargetScope &) = delete;
        TargetScope &operator=(const TargetScope &) = delete;

    private:
        QPointer<QObject> m_previous;
    };
    // The innermost scope's target; null outside any scope or once the target is gone.
    QObject *notificationTarget() const { return m_notificationTarget; }

private:
    QList<std::shared_ptr<FeedbackItem>> m_items;
    QList<std::shared_ptr<ProgressItem>> m_progressStack;
    FeedbackProgressDelegate *m_delegate = nullptr;
    QPointer<QObject> m_notificationTarget;
};
