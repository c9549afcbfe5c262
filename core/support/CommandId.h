#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringView>

// A command's selector resolved to a small number once, where a menu item, toolbar item or key
// is built, so that finding its row in a table is an index instead of a string lookup. Numbers
// are handed out per process in the order selectors are first seen.
class CommandId
{
public:
    CommandId() = default;
    // Resolves the selector (the one lookup by string); an empty selector is no command. The
    // application resolves where it builds an item; tests and one-off senders may pass names.
    CommandId(QStringView selector);
    CommandId(QLatin1String selector);
    CommandId(const QString &selector)
        : CommandId(QStringView(selector))
    { }
    CommandId(const char *selector)
        : CommandId(QLatin1String(selector))
    { }

    bool isValid() const { return m_index >= 0; }
    qsizetype index() const { return m_index; }
    // The selector the command travels under ("copy:"); empty for no command.
    const QString &selector() const;
    // How many selectors have been resolved so far.
    static qsizetype count();

    friend bool operator==(CommandId a, CommandId b) { return a.m_index == b.m_index; }
    friend bool operator==(CommandId id, QLatin1String selector)
    {
        return id.selector() == selector;
    }

private:
    qsizetype m_index = -1;
};
