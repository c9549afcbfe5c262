/*
 * Finds the object that handles a named action and runs the action there. A triggered QAction goes
 * through sendAction to targetForAction, which asks the focused widget and its parents, then the
 * window's document, then the application's responder. The target may refuse by validation before
 * it performs the action. Menus use the same search when they open, so an item is enabled by the
 * target that would receive it.
 */
#include "app/shell/ActionDispatch.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace {

// The pointers are borrowed. A destroyed window takes its entry along, but nothing here follows
// the life of a document or of the application's responder: their owners must clear them with null
// before they go.
struct DispatchState
{
    QHash<QWidget *, ActionResponder *> windowDocuments;
    ActionResponder *applicationResponder = nullptr;
};

DispatchState &state()
{
    static DispatchState dispatchState;
    return dispatchState;
}

} // namespace

namespace ActionDispatch {

// A null or unbound action gives an empty string, which targetForAction answers with no target.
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
    QPointer<QAction> guarded(action);
    // The selector is read from the property at each trigger, so changing the property later
    // redirects the action. Binding an action twice would send it twice. The call is qualified
    // because the parameter hides the function of the same name.
    QObject::connect(action, &QAction::triggered, action, [guarded] {
        if (guarded)
            sendAction(ActionDispatch::selector(guarded), guarded);
    });
}

ActionResponder *targetForAction(const QString &selector)
{
    if (selector.isEmpty())
        return nullptr;
    QWidget *window = QApplication::activeWindow();
    QWidget *widget = QApplication::focusWidget();
    // With no focused widget the search starts at the active window itself; if there is none
    // either, only the application's responder is left.
    if (!widget)
        widget = window;
    for (; widget; widget = widget->parentWidget()) {
        auto *responder = dynamic_cast<ActionResponder *>(widget);
        if (responder && responder->respondsToAction(selector))
            return responder;
        // The walk stops at the window that holds the focus. A dialog's parentWidget is the window
        // it belongs to, so going on would let actions in a dialog reach the widgets behind it.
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

// Returns false both when nobody handles the action and when the target refuses it. A sender that
// is null or no QAction skips validation.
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
    // An action without a selector keeps the enabled state it has; one with a selector but no
    // target is disabled below.
    if (name.isEmpty())
        return;
    ActionResponder *target = targetForAction(name);
    action->setEnabled(
        target && target->validateUserInterfaceItem(UIValidator(name, tag(action)), action));
}

void installMenuValidation(QMenu *menu)
{
    // The property marks a menu already connected, so installing twice does not validate its items
    // twice.
    if (!menu || menu->property("orvellaValidated").toBool())
        return;
    menu->setProperty("orvellaValidated", true);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        const QList<QAction *> actions = menu->actions();
        for (QAction *action : actions)
            validateAction(action);
    });
}

void installMenuValidationRecursively(QMenu *menu)
{
    if (!menu)
        return;
    installMenuValidation(menu);
    // Covers the submenus present at this moment; one added later needs its own call. Items
    // without a submenu pass null, which returns at once.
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
    // Replacing a window's document must not connect again. The handler uses the window's address
    // only as a key, since the window is already being destroyed when it runs.
    if (!dispatch.windowDocuments.contains(window))
        QObject::connect(window, &QObject::destroyed,
                         [window] { state().windowDocuments.remove(window); });
    dispatch.windowDocuments.insert(window, document);
}

ActionResponder *windowDocument(QWidget *window)
{
    return window ? state().windowDocuments.value(window) : nullptr;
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
