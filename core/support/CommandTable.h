#pragma once

#include "core/support/CommandId.h"

#include <QHash>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <iterator>
#include <span>

// How a command shows in menus: the string-table key of its title, "…" after it where the
// command asks for more before it acts, its key sequence in portable text ("Ctrl+X"), and
// whether its item shows a check mark. Toolbars label their items with the short key where it
// differs from the title ("Find" for "Search Mind Map").
struct CommandTitle
{
    const char *key = nullptr;
    const char *shortcut = nullptr;
    bool ellipsis = false;
    bool checkable = false;
    const char *shortKey = nullptr;
    // The key that the map view answers itself with this command while no text is edited ("Tab"),
    // shown beside the title but never bound as a shortcut, so that text fields keep it; and
    // further such keys, not shown ("Enter, Backspace").
    const char *viewKey = nullptr;
    const char *moreViewKeys = nullptr;
};

// How a command's item shows besides being enabled, as its row answers for the state: whether it
// shows, whether it is checked, and which of the row's titles by state it shows.
struct CommandItemState
{
    bool visible = true;
    bool checked = false;
    qsizetype title = 0;
};

// What a row answers for an item: whether the object answers it at all (else the next one in the
// chain does), whether it is enabled, and how it shows.
struct CommandAnswer
{
    bool handled = true;
    bool enabled = false;
    CommandItemState item {};
};

// One command as the object that answers it declares it: the selector it travels under
// ("addChildNode:"), what runs it, the rule that says whether it is available now and how it shows
// in menus.
//
// `Target` answers the command; `Argument` is what the sender hands over (a menu item's tag,
// or the sender itself); `State` is what validation looks at. Rules only answer: the look of an
// item that follows the state (check mark, hidden, a title per state) is the row's `appearance`,
// which the code validating the item shows (answer()). A command runs a member function of the
// target, or where it needs the sender's argument or a part of the target, a small function beside
// the table. A command with neither is only validated: its item opens a menu, or another object
// runs it with a value of its own.
template<class Target, class Argument, class State> struct Command
{
    using Method = void (Target::*)();
    using Function = void (*)(Target &, Argument);
    using Validation = bool (*)(State &);
    using Appearance = CommandItemState (*)(State &);

    QLatin1String selector;
    Method method = nullptr;
    Function function = nullptr;
    Validation validate = nullptr;
    // Commands that menus place by their selector declare their title here.
    CommandTitle title {};
    // A command whose items hand it a tag (a mode to set) declares each item's title by tag.
    std::span<const CommandTitle> tagTitles {};
    // A command placed a second time under another title declares that title here (an item
    // names it as its variant 1).
    std::span<const CommandTitle> variantTitles {};
    // An item whose look follows the state declares how (no appearance: shown, unchecked, with
    // the title the menu gave it) and, where its title changes, a title for each state.
    Appearance appearance = nullptr;
    std::span<const CommandTitle> stateTitles {};
    // Where this holds, the object leaves the item to the next one in the chain.
    Validation defers = nullptr;

    bool hasHandler() const { return method || function; }
    // The rule's answer for the state; a row without a rule is enabled.
    CommandAnswer answer(State &state) const
    {
        if (defers && defers(state))
            return {.handled = false};
        return {.handled = true,
                .enabled = !validate || validate(state),
                .item = appearance ? appearance(state) : CommandItemState {}};
    }
    // The title the item shows in the answered state, or null where the row has no title by
    // state.
    const CommandTitle *stateTitle(const CommandItemState &item) const
    {
        return item.title >= 0 && item.title < qsizetype(stateTitles.size())
            ? &stateTitles[std::size_t(item.title)]
            : nullptr;
    }
    void perform(Target &target, Argument argument) const
    {
        if (method)
            (target.*method)();
        else if (function)
            function(target, argument);
    }
};

// Commands by selector, each declared once. Rows are found by their resolved selector
// (CommandId), an index; finding one by its string resolves it first.
template<class Row> class CommandTable
{
public:
    template<std::size_t Size>
    explicit CommandTable(const Row (&rows)[Size])
        : m_rows(std::begin(rows), std::end(rows))
    {
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            const CommandId id(m_rows.at(i).selector);
            if (id.index() >= m_byId.size())
                m_byId.resize(id.index() + 1, -1);
            Q_ASSERT_X(m_byId.at(id.index()) < 0, "CommandTable", "a command declared twice");
            m_byId[id.index()] = i;
        }
    }

    // The command, or null. Selectors resolved after the table was built are none of its rows.
    const Row *find(CommandId id) const
    {
        const qsizetype row
            = id.isValid() && id.index() < m_byId.size() ? m_byId.at(id.index()) : -1;
        return row < 0 ? nullptr : &m_rows.at(row);
    }
    const Row *find(const QString &selector) const { return find(CommandId(selector)); }
    const Row *find(QLatin1String selector) const { return find(CommandId(selector)); }
    const QList<Row> &rows() const { return m_rows; }
    // The selectors of the commands that something runs, sorted.
    QStringList performedSelectors() const
    {
        QStringList selectors;
        for (const Row &row : m_rows) {
            if (row.hasHandler())
                selectors.append(QString(row.selector));
        }
        selectors.sort();
        return selectors;
    }

private:
    QList<Row> m_rows;
    // Row by the index of its CommandId; -1 where the table has no such command.
    QList<qsizetype> m_byId;
};
