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
#include <QSet>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

namespace {

struct DispatchState
{
    QHash<QWidget *, ActionResponder *> windowDocuments;
    ActionResponder *applicationResponder = nullptr;
    // Bound actions, for validating the ones whose shortcut is being pressed.
    QSet<QAction *> boundActions;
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
    static bool answers(const QString &selector)
    {
        return selector == Action::cut || selector == Action::copy || selector == Action::paste
            || selector == Action::delete_;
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

    bool respondsToAction(const QString &selector) const override { return answers(selector); }

    void performAction(const QString &selector, QObject *) override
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
        const QString &selector = item.action();
        // Asking for the clipboard may wait for its owner: only Paste needs it.
        if (selector == Action::paste) {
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
    template<typename Field, typename Delete>
    static void perform(const QString &selector, Field &field, Delete deleteSelection)
    {
        if (selector == Action::cut)
            field.cut();
        else if (selector == Action::copy)
            field.copy();
        else if (selector == Action::paste)
            field.paste();
        else if (selector == Action::delete_)
            deleteSelection();
    }

    // Cut, Copy and Delete.
    static bool allowed(const QString &selector, bool readOnly, bool selection, bool shown)
    {
        if (selector == Action::copy)
            return selection && shown;
        if (selector == Action::cut)
            return !readOnly && selection && shown;
        return selector == Action::delete_ && !readOnly && selection;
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

bool shortcutMatches(const QAction *action, QKeyCombination pressed)
{
    // Shifted symbols ("Ctrl++") arrive with or without Shift depending on the keyboard.
    const QKeyCombination unshifted(pressed.keyboardModifiers() & ~Qt::ShiftModifier,
                                    pressed.key());
    // Shift and Tab arrive as Backtab; shortcuts name them as Shift+Tab.
    const QKeyCombination tab = pressed.key() == Qt::Key_Backtab
        ? QKeyCombination(pressed.keyboardModifiers() | Qt::ShiftModifier, Qt::Key_Tab)
        : pressed;
    const QList<QKeySequence> shortcuts = action->shortcuts();
    for (const QKeySequence &shortcut : shortcuts) {
        if (!shortcut.isEmpty()
            && (shortcut[0] == pressed || shortcut[0] == unshifted || shortcut[0] == tab))
            return true;
    }
    return false;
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
        // Validation may run any receiver's code: walk a copy, skipping actions deleted by it.
        const QSet<QAction *> actions = state().boundActions;
        for (QAction *action : actions) {
            if (state().boundActions.contains(action) && shortcutMatches(action, pressed))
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

void bindAction(QAction *action, const QString &selector)
{
    action->setProperty(SelectorProperty, selector);
    assureShortcutValidation();
    if (!state().boundActions.contains(action)) {
        state().boundActions.insert(action);
        QObject::connect(action, &QObject::destroyed,
                         [action] { state().boundActions.remove(action); });
    }
    QPointer<QAction> guarded(action);
    QObject::connect(action, &QAction::triggered, action, [guarded] {
        if (guarded)
            sendAction(ActionDispatch::selector(guarded), guarded);
    });
}

ActionResponder *targetForAction(const QString &selector)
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

ActionResponder *targetForAction(const QString &selector, QWidget *focus)
{
    if (selector.isEmpty())
        return nullptr;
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

bool sendAction(const QString &selector, QObject *sender)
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
    const QString name = selector(action);
    if (name.isEmpty())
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
        const QString name = selector(action);
        if (name.isEmpty()) {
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
