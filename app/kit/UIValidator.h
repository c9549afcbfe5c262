#pragma once

#include <QString>
#include <QtGlobal>

// Stands in for a menu item or control when a receiver is asked whether a command is available.
class UIValidator
{
public:
    UIValidator() = default;
    UIValidator(const QString &action, qint64 tag)
        : m_action(action)
        , m_tag(tag)
    { }

    // The action's selector ("copy:").
    QString action() const { return m_action; }
    void setAction(const QString &action) { m_action = action; }
    qint64 tag() const { return m_tag; }

private:
    QString m_action;
    qint64 m_tag = 0;
};
