#pragma once

#include "core/support/CommandId.h"

#include <QString>
#include <QtGlobal>

// Stands in for a menu item or control when a receiver is asked whether a command is available.
class UIValidator
{
public:
    UIValidator() = default;
    UIValidator(CommandId command, qint64 tag)
        : m_command(command)
        , m_tag(tag)
    { }

    // The action's selector ("copy:").
    QString action() const { return m_command.selector(); }
    // The action resolved, for finding its row.
    CommandId command() const { return m_command; }
    void setAction(CommandId command) { m_command = command; }
    qint64 tag() const { return m_tag; }

private:
    CommandId m_command;
    qint64 m_tag = 0;
};
