#pragma once

#include "app/kit/ActionDispatch.h"

#include <QObject>
#include <QSet>
#include <QStringList>

// Answers a set of actions, refuses to validate some, and records what it was asked and sent.
class RecordingResponder : public ActionResponder
{
public:
    explicit RecordingResponder(QStringList answered, QStringList disabled = {})
        : answered(std::move(answered))
        , disabled(std::move(disabled))
    { }

    bool respondsToAction(CommandId selector) const override
    {
        return answered.contains(selector.selector());
    }
    void performAction(CommandId selector, QObject *sender) override
    {
        performed.append(selector.selector());
        senders.append(sender);
    }
    bool validateUserInterfaceItem(const UIValidator &item, QAction *) override
    {
        validated.append(item.action() + QString::number(item.tag()));
        return !disabled.contains(item.action());
    }

    QStringList answered;
    QStringList disabled;
    QStringList performed;
    QList<QObject *> senders;
    QStringList validated;
};

// Registers the responder as the application's last receiver for the test's duration.
class ScopedApplicationResponder
{
public:
    explicit ScopedApplicationResponder(ActionResponder *responder)
    {
        ActionDispatch::setApplicationResponder(responder);
    }
    ~ScopedApplicationResponder() { ActionDispatch::setApplicationResponder(nullptr); }
    ScopedApplicationResponder(const ScopedApplicationResponder &) = delete;
    ScopedApplicationResponder &operator=(const ScopedApplicationResponder &) = delete;
};
