/*
 * Gives style tests two observers: a listener that logs notifications in the order they come, and
 * a guard that diverts Qt's messages into a list. The listener writes to a log the test passes in,
 * so several can share one, or else to its own. The guard finds its list through a static pointer,
 * because a Qt message handler is a plain function that gets no object.
 */
#pragma once

#include "core/styles/ElementStyleListener.h"
#include "core/styles/NodeStyleListener.h"

#include <QList>
#include <QString>
#include <QStringList>

// Records what a style tells its owner, in order, into a shared log.
class RecordingStyleListener : public ElementStyleListener, public NodeStyleListener
{
public:
    // A log passed in must outlive the listener, which keeps just the pointer.
    explicit RecordingStyleListener(QStringList *log = nullptr)
        : m_log(log ? log : &m_ownLog)
    { }

    void styleChanged(ElementStyle *style) override
    {
        senders.append(style);
        m_log->append(QStringLiteral("styleChanged"));
    }
    void nodeStyleChanged(MindMapStyleBase * /*style*/) override
    {
        m_log->append(QStringLiteral("nodeStyleChanged"));
    }

    qsizetype count() const { return senders.size(); }
    const QStringList &log() const { return *m_log; }

    QList<ElementStyle *> senders;

private:
    QStringList m_ownLog;
    QStringList *m_log;
};

// Collects the warning lines written while it lives.
class WarningCapture
{
public:
    WarningCapture();
    ~WarningCapture();
    QStringList lines;

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);
    static WarningCapture *s_current;
    QtMessageHandler m_previous;
};

inline WarningCapture *WarningCapture::s_current = nullptr;

inline WarningCapture::WarningCapture()
{
    // Set before the handler goes in, so the first message already has a target.
    s_current = this;
    m_previous = qInstallMessageHandler(&WarningCapture::handler);
}

inline WarningCapture::~WarningCapture()
{
    qInstallMessageHandler(m_previous);
    s_current = nullptr;
}

inline void WarningCapture::handler(QtMsgType /*type*/, const QMessageLogContext & /*context*/,
                                    const QString &message)
{
    if (s_current)
        s_current->lines.append(message);
}
