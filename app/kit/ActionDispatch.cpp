#include "app/kit/ActionDispatch.h"

#include "core/support/ActionNames.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

namespace {

struct DispatchState
{
    QHash<QWidget *, ActionResponder *> windowDocuments;
    ActionResponder *applicationResponder = nullptr;
    // Actions given a command, with it resolved.
    QHash<const QAction *, CommandId> commands;
    // Bound actions with the first key of each of their shortcuts, and the other way round, for
    // validating the ones whose shortcut is being pressed: a key press looks at its own few
    // actions, not at every window's. Kept as each action's shortcuts change.
    QHash<const QAction *, QList<int>> boundActions;
    QHash<int, QList<QAction *>> actionsByKey;
    QPointer<QObject> shortcutValidator;
    // Where the focus was before the menu bar or an open menu took it.
    QPointer<QWidget> focusBeforeMenu;
    // Containers whose focused widgets hand their commands on.
    QHash<QWidget *, std::function<QWidget *()>> forwarding;
};

DispatchState &state()
{
    static DispatchState dispatchState;
    return dispatchState;
}

// Keyboard navigation of the menu bar moves the focus into the bar, and open menus may take it
// too; the actions of their items still belong to where it was before.
bool isMenuFocus(const QWidget *widget)
{
    return widget
        && (qobject_cast<const QMenuBar *>(widget) || qobject_cast<const QMenu *>(widget)
            || widget->window()->windowType() == Qt::Popup);
}

// Widgets that take the commands for themselves: text editors with their own undo and copy,
// and receivers with actions of their own (the outliner, the note).
bool keepsOwnCommands(QWidget *widget)
{
    if (dynamic_cast<ActionResponder *>(widget))
        return true;
    if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QTextEdit *>(widget)
        || qobject_cast<QPlainTextEdit *>(widget) || qobject_cast<QAbstractSpinBox *>(widget))
        return true;
    const auto *combo = qobject_cast<QComboBox *>(widget);
    return combo && combo->isEditable();
}

// The line edit a focused control types into, if any.
QLineEdit *lineEditOf(QWidget *widget)
{
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return line;
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    if (qobject_cast<QAbstractSpinBox *>(widget))
        return widget->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

// Cut, Copy, Paste and Delete from the menus act on the focused text field's selection, as its
// keys do; otherwise they would reach the map and copy or delete the topic around the text.
class TextFieldResponder : public ActionResponder
{
public:
    static bool answers(CommandId selector)
    {
        return selector == ids().cut || selector == ids().copy || selector == ids().paste
            || selector == ids().delete_;
    }
    // Null when the widget does not edit text.
    static TextFieldResponder *forWidget(QWidget *widget)
    {
        static TextFieldResponder responder;
        responder.m_line = lineEditOf(widget);
        responder.m_text = qobject_cast<QTextEdit *>(widget);
        responder.m_plain = qobject_cast<QPlainTextEdit *>(widget);
        if (!responder.m_line && !responder.m_text && !responder.m_plain)
            return nullptr;
        return &responder;
    }

    bool respondsToAction(CommandId selector) const override { return answers(selector); }

    void performAction(CommandId selector, QObject *) override
    {
        if (m_line) {
            perform(selector, *m_line, [this] { m_line->del(); });
        } else if (m_text) {
            perform(selector, *m_text, [this] { m_text->textCursor().removeSelectedText(); });
        } else if (m_plain) {
            perform(selector, *m_plain, [this] { m_plain->textCursor().removeSelectedText(); });
        }
    }

    bool validateUserInterfaceItem(const UIValidator &item, QAction *) override
    {
        const CommandId selector = item.command();
        // Asking for the clipboard may wait for its owner: only Paste needs it.
        if (selector == ids().paste) {
            if (m_line) {
                const QMimeData *data = QGuiApplication::clipboard()->mimeData();
                return !m_line->isReadOnly() && data && data->hasText();
            }
            if (m_text)
                return !m_text->isReadOnly() && m_text->canPaste();
            return m_plain && !m_plain->isReadOnly() && m_plain->canPaste();
        }
        // A password field hands nothing out.
        if (m_line)
            return allowed(selector, m_line->isReadOnly(), m_line->hasSelectedText(),
                           m_line->echoMode() == QLineEdit::Normal);
        if (m_text)
            return allowed(selector, m_text->isReadOnly(), m_text->textCursor().hasSelection(),
                           true);
        return m_plain
            && allowed(selector, m_plain->isReadOnly(), m_plain->textCursor().hasSelection(), true);
    }

private:
    struct Ids
    {
        CommandId cut {Action::cut};
        CommandId copy {Action::copy};
        CommandId paste {Action::paste};
        CommandId delete_ {Action::delete_};
    };
    static const Ids &ids()
    {
        static const Ids resolved;
        return resolved;
    }

    template<typename Field, typename Delete>
    static void perform(CommandId selector, Field &field, Delete deleteSelection)
    {
        if (selector == ids().cut)
            field.cut();
        else if (selector == ids().copy)
            field.copy();
        else if (selector == ids().paste)
            field.paste();
        else if (selector == ids().delete_)
            deleteSelection();
    }

    // Cut, Copy and Delete.
    static bool allowed(CommandId selector, bool readOnly, bool selection, bool shown)
    {
        if (selector == ids().copy)
            return selection && shown;
        if (selector == ids().cut)
            return !readOnly && selection && shown;
        return selector == ids().delete_ && !readOnly && selection;
    }

    QPointer<QLineEdit> m_line;
    QPointer<QTextEdit> m_text;
    QPointer<QPlainTextEdit> m_plain;
};

QWidget *forwardedFocus(QWidget *focus)
{
    const DispatchState &dispatch = state();
    if (!focus || dispatch.forwarding.isEmpty())
        return focus;
    for (QWidget *widget = focus; widget; widget = widget->parentWidget()) {
        if (const auto found = dispatch.forwarding.constFind(widget);
            found != dispatch.forwarding.constEnd()) {
            QWidget *target = found.value()();
            return target && target->window() == focus->window() ? target : focus;
        }
        if (keepsOwnCommands(widget) || widget->isWindow())
            return focus;
    }
    return focus;
}

QWidget *chainStart()
{
    QWidget *focus = QApplication::focusWidget();
    if (!isMenuFocus(focus))
        return forwardedFocus(focus);
    QWidget *active = QApplication::activeWindow();
    QWidget *before = ActionDispatch::commandFocusWidget(active);
    return before && !isMenuFocus(before) ? before : active;
}

QList<int> firstKeysOf(const QAction *action)
{
    QList<int> keys;
    for (const QKeySequence &shortcut : action->shortcuts()) {
        if (!shortcut.isEmpty() && !keys.contains(shortcut[0].toCombined()))
            keys.append(shortcut[0].toCombined());
    }
    return keys;
}

void unindexAction(const QAction *action)
{
    DispatchState &dispatch = state();
    for (const int key : dispatch.boundActions.take(action)) {
        const auto found = dispatch.actionsByKey.find(key);
        if (found == dispatch.actionsByKey.end())
            continue;
        found->removeAll(action);
        if (found->isEmpty())
            dispatch.actionsByKey.erase(found);
    }
}

void indexAction(QAction *action)
{
    DispatchState &dispatch = state();
    QList<int> keys = firstKeysOf(action);
    if (const auto known = dispatch.boundActions.constFind(action);
        known != dispatch.boundActions.constEnd() && known.value() == keys)
        return;
    unindexAction(action);
    for (const int key : keys)
        dispatch.actionsByKey[key].append(action);
    dispatch.boundActions.insert(action, std::move(keys));
}

// The first keys of the shortcuts that a pressed key stands for.
QList<int> shortcutKeysOf(QKeyCombination pressed)
{
    QList<int> keys {pressed.toCombined()};
    // Shifted symbols ("Ctrl++") arrive with or without Shift depending on the keyboard.
    keys.append(QKeyCombination(pressed.keyboardModifiers() & ~Qt::ShiftModifier, pressed.key())
                    .toCombined());
    // Shift and Tab arrive as Backtab; shortcuts name them as Shift+Tab.
    if (pressed.key() == Qt::Key_Backtab)
        keys.append(QKeyCombination(pressed.keyboardModifiers() | Qt::ShiftModifier, Qt::Key_Tab)
                        .toCombined());
    return keys;
}

// Qt fires only enabled actions, and menu items are validated only when their menu opens: so the
// items whose shortcut is being pressed are validated just before Qt looks for the shortcut,
// which comes right after the override event to the focused object.
class ShortcutValidator : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // The event climbs from the focused widget to its window: validate at its first stop.
            if (!isAncestorOfLastReceiver(watched))
                validateShortcutsOf(static_cast<QKeyEvent *>(event));
            m_lastReceiver = watched;
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            m_lastReceiver = nullptr;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool isAncestorOfLastReceiver(QObject *watched) const
    {
        if (!m_lastReceiver || !watched->isWidgetType() || !m_lastReceiver->isWidgetType())
            return false;
        const auto *ancestor = static_cast<QWidget *>(watched);
        const auto *last = static_cast<QWidget *>(m_lastReceiver.data());
        return ancestor != last && ancestor->isAncestorOf(last);
    }

    static void validateShortcutsOf(const QKeyEvent *event)
    {
        if (event->key() == 0 || event->key() == Qt::Key_unknown)
            return;
        const QKeyCombination pressed(event->modifiers() & ~Qt::KeypadModifier,
                                      Qt::Key(event->key()));
        const QList<int> keys = shortcutKeysOf(pressed);
        // Validation may run any receiver's code: walk a copy, skipping actions deleted by it or
        // no longer on the key.
        QList<QAction *> actions;
        for (const int key : keys) {
            for (QAction *action : state().actionsByKey.value(key)) {
                if (!actions.contains(action))
                    actions.append(action);
            }
        }
        const auto onTheKey = [&keys](QAction *action) {
            const auto bound = state().boundActions.constFind(action);
            return bound != state().boundActions.constEnd()
                && std::any_of(keys.cbegin(), keys.cend(),
                               [&bound](int key) { return bound->contains(key); });
        };
        for (QAction *action : std::as_const(actions)) {
            if (onTheKey(action))
                ActionDispatch::validateAction(action);
        }
    }

    QPointer<QObject> m_lastReceiver;
};

void assureShortcutValidation()
{
    DispatchState &dispatch = state();
    if (dispatch.shortcutValidator || !QCoreApplication::instance())
        return;
    auto *validator = new ShortcutValidator(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(validator);
    dispatch.shortcutValidator = validator;
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance()))
        QObject::connect(application, &QApplication::focusChanged, validator,
                         [](QWidget *old, QWidget *now) {
                             if (isMenuFocus(now) && old && !isMenuFocus(old))
                                 state().focusBeforeMenu = old;
                         });
}

// The receivers of the focus chain with their places, innermost first.
struct ChainLink
{
    CommandPlace place;
    ActionResponder *responder;
};

QList<ChainLink> focusChain(CommandId selector, QWidget *focus)
{
    QList<ChainLink> chain;
    QWidget *window = focus ? focus->window() : nullptr;
    if (auto *own = dynamic_cast<ActionResponder *>(focus);
        TextFieldResponder::answers(selector) && !(own && own->respondsToAction(selector))) {
        if (TextFieldResponder *field = TextFieldResponder::forWidget(focus))
            chain.append({CommandPlace::TextField, field});
    }
    for (QWidget *widget = focus; widget; widget = widget->parentWidget()) {
        if (auto *responder = dynamic_cast<ActionResponder *>(widget))
            chain.append({responder->commandPlace(), responder});
        if (widget->isWindow()) {
            window = widget;
            break;
        }
    }
    if (ActionResponder *document = ActionDispatch::windowDocument(window))
        chain.append({CommandPlace::Document, document});
    if (ActionResponder *application = state().applicationResponder)
        chain.append({CommandPlace::Application, application});
    return chain;
}

ActionResponder *declaredTarget(const CommandAnswerers &declared, CommandId selector,
                                QWidget *focus)
{
    const QList<ChainLink> chain = focusChain(selector, focus);
    const auto in = [&chain](CommandPlace place) {
        return std::any_of(chain.cbegin(), chain.cend(),
                           [place](const ChainLink &link) { return link.place == place; });
    };
    for (const CommandAnswerer &rule : declared.rules) {
        if (rule.context != CommandPlace::Anywhere && !in(rule.context))
            continue;
        for (const ChainLink &link : chain) {
            if (link.place == rule.answerer && link.responder->respondsToAction(selector))
                return link.responder;
        }
    }
    // Receivers that declare no place of their own keep their place in the chain.
    for (const ChainLink &link : chain) {
        if (link.responder->commandPlace() == CommandPlace::Other
            && link.responder->respondsToAction(selector))
            return link.responder;
    }
    return nullptr;
}

} // namespace

namespace ActionDispatch {

QString selector(const QAction *action)
{
    return action ? action->property(SelectorProperty).toString() : QString();
}

qint64 tag(const QAction *action)
{
    return action ? action->property(TagProperty).toLongLong() : 0;
}

CommandId command(const QAction *action)
{
    if (!action)
        return {};
    if (const auto found = state().commands.constFind(action); found != state().commands.constEnd())
        return found.value();
    return CommandId(selector(action));
}

void setCommand(QAction *action, CommandId command)
{
    action->setProperty(SelectorProperty, command.selector());
    if (!state().commands.contains(action))
        QObject::connect(action, &QObject::destroyed,
                         [action] { state().commands.remove(action); });
    state().commands.insert(action, command);
}

void bindAction(QAction *action, CommandId command)
{
    setCommand(action, command);
    assureShortcutValidation();
    if (!state().boundActions.contains(action)) {
        indexAction(action);
        QObject::connect(action, &QObject::destroyed, [action] { unindexAction(action); });
        QObject::connect(action, &QAction::changed, action, [action] { indexAction(action); });
    }
    QPointer<QAction> guarded(action);
    QObject::connect(action, &QAction::triggered, action, [guarded] {
        if (guarded)
            sendAction(ActionDispatch::command(guarded), guarded);
    });
}

ActionResponder *targetForAction(CommandId selector)
{
    QWidget *widget = chainStart();
    return targetForAction(selector, widget ? widget : QApplication::activeWindow());
}

QWidget *commandFocusWidget(QWidget *window)
{
    if (!window)
        return nullptr;
    QWidget *focus = window->focusWidget();
    QWidget *before = state().focusBeforeMenu;
    if (isMenuFocus(focus) && before && before->window() == window)
        return forwardedFocus(before);
    return forwardedFocus(focus);
}

ActionResponder *targetForAction(CommandId selector, QWidget *focus)
{
    if (!selector.isValid())
        return nullptr;
    if (const CommandAnswerers *declared = CommandAnswering::find(selector))
        return declaredTarget(*declared, selector, focus);
    QWidget *window = focus ? focus->window() : nullptr;
    // A text field that does not answer the command itself takes the text commands.
    if (auto *own = dynamic_cast<ActionResponder *>(focus);
        TextFieldResponder::answers(selector) && !(own && own->respondsToAction(selector))) {
        if (TextFieldResponder *field = TextFieldResponder::forWidget(focus))
            return field;
    }
    for (QWidget *widget = focus; widget; widget = widget->parentWidget()) {
        auto *responder = dynamic_cast<ActionResponder *>(widget);
        if (responder && responder->respondsToAction(selector))
            return responder;
        if (widget->isWindow()) {
            window = widget;
            break;
        }
    }
    if (ActionResponder *document = windowDocument(window);
        document && document->respondsToAction(selector))
        return document;
    ActionResponder *application = state().applicationResponder;
    if (application && application->respondsToAction(selector))
        return application;
    return nullptr;
}

bool sendAction(CommandId selector, QObject *sender)
{
    ActionResponder *target = targetForAction(selector);
    if (!target)
        return false;
    // An item disabled since its menu last showed does nothing.
    if (auto *action = qobject_cast<QAction *>(sender);
        action && !target->validateUserInterfaceItem(UIValidator(selector, tag(action)), action))
        return false;
    target->performAction(selector, sender);
    return true;
}

void validateAction(QAction *action)
{
    const CommandId name = command(action);
    if (!name.isValid())
        return;
    ActionResponder *target = targetForAction(name);
    action->setEnabled(
        target && target->validateUserInterfaceItem(UIValidator(name, tag(action)), action));
}

bool validateMenu(QMenu *menu, QWidget *focus)
{
    if (!menu)
        return false;
    bool anyEnabled = false;
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        if (QMenu *submenu = action->menu()) {
            anyEnabled = validateMenu(submenu, focus) || anyEnabled;
            continue;
        }
        const CommandId name = command(action);
        if (!name.isValid()) {
            anyEnabled = anyEnabled || action->isEnabled();
            continue;
        }
        if (focus) {
            ActionResponder *target = targetForAction(name, focus);
            action->setEnabled(
                target
                && target->validateUserInterfaceItem(UIValidator(name, tag(action)), action));
        } else {
            validateAction(action);
        }
        anyEnabled = anyEnabled || action->isEnabled();
    }
    return anyEnabled;
}

namespace {

// Whether the menu or a submenu holds an item that names a command.
bool hasCommandItems(const QMenu *menu)
{
    const QList<QAction *> actions = menu->actions();
    return std::any_of(actions.begin(), actions.end(), [](const QAction *action) {
        if (action->isSeparator() || !action->isVisible())
            return false;
        if (const QMenu *submenu = action->menu())
            return hasCommandItems(submenu);
        return !selector(action).isEmpty();
    });
}

} // namespace

void installMenuValidation(QMenu *menu)
{
    if (!menu || menu->property("orvellaValidated").toBool())
        return;
    menu->setProperty("orvellaValidated", true);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        const QList<QAction *> actions = menu->actions();
        for (QAction *action : actions) {
            QMenu *submenu = action->menu();
            // A submenu of commands that are all disabled would open onto nothing. One whose
            // item has a command of its own, or that holds no commands, keeps its own state.
            if (submenu && selector(action).isEmpty() && hasCommandItems(submenu))
                action->setEnabled(validateMenu(submenu));
            else
                validateAction(action);
        }
    });
}

void installMenuValidationRecursively(QMenu *menu)
{
    if (!menu)
        return;
    installMenuValidation(menu);
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions)
        installMenuValidationRecursively(action->menu());
}

void setWindowDocument(QWidget *window, ActionResponder *document)
{
    if (!window)
        return;
    DispatchState &dispatch = state();
    if (!document) {
        dispatch.windowDocuments.remove(window);
        return;
    }
    if (!dispatch.windowDocuments.contains(window))
        QObject::connect(window, &QObject::destroyed,
                         [window] { state().windowDocuments.remove(window); });
    dispatch.windowDocuments.insert(window, document);
}

void setCommandForwarding(QWidget *container, std::function<QWidget *()> target)
{
    if (!container)
        return;
    DispatchState &dispatch = state();
    if (!target) {
        dispatch.forwarding.remove(container);
        return;
    }
    if (!dispatch.forwarding.contains(container))
        QObject::connect(container, &QObject::destroyed,
                         [container] { state().forwarding.remove(container); });
    dispatch.forwarding.insert(container, std::move(target));
}

ActionResponder *windowDocument(QWidget *window)
{
    return window ? state().windowDocuments.value(window) : nullptr;
}

ActionResponder *documentForWidget(QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (ActionResponder *document = state().windowDocuments.value(widget))
            return document;
        if (widget->isWindow())
            break;
    }
    return nullptr;
}

void setApplicationResponder(ActionResponder *responder)
{
    state().applicationResponder = responder;
}

ActionResponder *applicationResponder()
{
    return state().applicationResponder;
}

} // namespace ActionDispatch
