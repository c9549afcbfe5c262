#include "app/kit/ActionDispatch.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <map>

namespace {

// Answers a fixed set of selectors and records what it was sent.
class Recorder : public ActionResponder
{
public:
    explicit Recorder(QStringList answered, bool enabled = true)
        : answered(std::move(answered))
        , enabled(enabled)
    { }
    bool respondsToAction(CommandId selector) const override
    {
        return answered.contains(selector.selector());
    }
    void performAction(CommandId selector, QObject *) override
    {
        performed.append(selector.selector());
    }
    bool validateUserInterfaceItem(const UIValidator &item, QAction *) override
    {
        validated.append(item.action() + QString::number(item.tag()));
        return enabled;
    }

    QStringList answered;
    bool enabled;
    QStringList performed;
    QStringList validated;
};

class ResponderWidget : public QWidget, public Recorder
{
public:
    explicit ResponderWidget(QStringList answered)
        : Recorder(std::move(answered))
    { }
};

} // namespace

TEST(ActionDispatchTest, FindsTheReceiverFromTheFocusUpToTheDocumentAndTheApplication)
{
    ResponderWidget window({QStringLiteral("zoomIn:")});
    auto *field = new QWidget(&window);
    field->setFocusPolicy(Qt::StrongFocus);
    Recorder document({QStringLiteral("copy:"), QStringLiteral("zoomIn:")});
    Recorder application({QStringLiteral("newDocument:"), QStringLiteral("copy:")});
    ActionDispatch::setWindowDocument(&window, &document);
    ActionDispatch::setApplicationResponder(&application);
    window.show();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    ASSERT_TRUE(field->hasFocus() || QApplication::focusWidget() == nullptr);

    EXPECT_TRUE(ActionDispatch::sendAction(QStringLiteral("zoomIn:")));
    EXPECT_EQ(window.performed, QStringList {"zoomIn:"});
    EXPECT_TRUE(ActionDispatch::sendAction(QStringLiteral("copy:")));
    EXPECT_EQ(document.performed, QStringList {"copy:"});
    EXPECT_TRUE(ActionDispatch::sendAction(QStringLiteral("newDocument:")));
    EXPECT_EQ(application.performed, QStringList {"newDocument:"});
    EXPECT_FALSE(ActionDispatch::sendAction(QStringLiteral("nobody:")));
    EXPECT_FALSE(ActionDispatch::sendAction(QString()));

    ActionDispatch::setWindowDocument(&window, nullptr);
    EXPECT_EQ(ActionDispatch::targetForAction(QStringLiteral("copy:")), &application);
    ActionDispatch::setApplicationResponder(nullptr);
    EXPECT_EQ(ActionDispatch::targetForAction(QStringLiteral("copy:")), nullptr);
}

namespace {

struct TextFieldCase
{
    const char *name;
    std::function<QWidget *(QWidget *parent)> make;
    std::function<QString(QWidget *)> text;
    // Cut, Copy, Paste, Delete with "Hello" typed and all of it selected, text on the clipboard.
    bool cut, copy, paste, del;
};

QString lineText(QWidget *w)
{
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->currentText();
    if (auto *spin = qobject_cast<QSpinBox *>(w))
        return spin->text();
    return static_cast<QLineEdit *>(w)->text();
}

QLineEdit *filledLine(QWidget *parent, QLineEdit::EchoMode mode, bool readOnly)
{
    auto *line = new QLineEdit(QStringLiteral("Hello"), parent);
    line->setEchoMode(mode);
    line->setReadOnly(readOnly);
    line->selectAll();
    return line;
}

template<typename Edit> Edit *filledEdit(QWidget *parent, bool readOnly)
{
    auto *edit = new Edit(parent);
    edit->setPlainText(QStringLiteral("Hello"));
    edit->setReadOnly(readOnly);
    edit->selectAll();
    return edit;
}

template<typename Edit> QString editText(QWidget *w)
{
    return static_cast<Edit *>(w)->toPlainText();
}

} // namespace

// Edit > Cut, Copy, Paste and Delete act on the focused text field as its keys do, never on
// the map behind it; a field that answers a command itself keeps it.
TEST(ActionDispatchTest, TextCommandsFromTheMenusActOnTheFocusedTextField)
{
    const TextFieldCase cases[] = {
        {"line", [](QWidget *p) { return filledLine(p, QLineEdit::Normal, false); }, lineText, true,
         true, true, true},
        {"read-only line", [](QWidget *p) { return filledLine(p, QLineEdit::Normal, true); },
         lineText, false, true, false, false},
        {"password", [](QWidget *p) { return filledLine(p, QLineEdit::Password, false); }, lineText,
         false, false, true, true},
        {"text edit", [](QWidget *p) { return filledEdit<QTextEdit>(p, false); },
         editText<QTextEdit>, true, true, true, true},
        {"read-only text", [](QWidget *p) { return filledEdit<QTextEdit>(p, true); },
         editText<QTextEdit>, false, true, false, false},
        {"plain text edit", [](QWidget *p) { return filledEdit<QPlainTextEdit>(p, false); },
         editText<QPlainTextEdit>, true, true, true, true},
        {"editable combo",
         [](QWidget *p) {
             auto *combo = new QComboBox(p);
             combo->setEditable(true);
             combo->setEditText(QStringLiteral("Hello"));
             combo->lineEdit()->selectAll();
             return combo;
         },
         lineText, true, true, true, true},
    };
    const QStringList selectors {"cut:", "copy:", "paste:", "delete:"};
    for (const TextFieldCase &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        Recorder document(selectors);
        ActionDispatch::setWindowDocument(&window, &document);
        QWidget *field = c.make(&window);
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));

        QMenu menu;
        QList<QAction *> items;
        for (const QString &selector : selectors) {
            items.append(menu.addAction(selector));
            ActionDispatch::bindAction(items.last(), selector);
        }
        ActionDispatch::validateMenu(&menu, field);
        EXPECT_EQ(items[0]->isEnabled(), c.cut);
        EXPECT_EQ(items[1]->isEnabled(), c.copy);
        EXPECT_EQ(items[2]->isEnabled(), c.paste);
        EXPECT_EQ(items[3]->isEnabled(), c.del);

        ActionResponder *target = ActionDispatch::targetForAction(QStringLiteral("copy:"), field);
        ASSERT_NE(target, nullptr);
        ASSERT_NE(target, &document);
        if (c.copy) {
            QGuiApplication::clipboard()->clear();
            target->performAction(QStringLiteral("copy:"), nullptr);
            EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Hello"));
        }
        if (c.del) {
            ActionDispatch::targetForAction(QStringLiteral("delete:"), field)
                ->performAction(QStringLiteral("delete:"), nullptr);
            EXPECT_EQ(c.text(field), QString());
            QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
            ActionDispatch::targetForAction(QStringLiteral("paste:"), field)
                ->performAction(QStringLiteral("paste:"), nullptr);
            EXPECT_EQ(c.text(field), QStringLiteral("pasted"));
        }
        EXPECT_TRUE(document.performed.isEmpty());
        ActionDispatch::setWindowDocument(&window, nullptr);
    }

    // Other commands, and widgets that do not edit text, still reach the document.
    QWidget window;
    Recorder document({QStringLiteral("copy:"), QStringLiteral("zoomIn:")});
    ActionDispatch::setWindowDocument(&window, &document);
    auto *line = new QLineEdit(&window);
    auto *plain = new QWidget(&window);
    EXPECT_EQ(ActionDispatch::targetForAction(QStringLiteral("zoomIn:"), line), &document);
    EXPECT_EQ(ActionDispatch::targetForAction(QStringLiteral("copy:"), plain), &document);
    ActionDispatch::setWindowDocument(&window, nullptr);

    // A text widget answering copy itself keeps it.
    class OwnCopy : public QLineEdit, public Recorder
    {
    public:
        OwnCopy()
            : Recorder({QStringLiteral("copy:")})
        { }
    } own;
    EXPECT_EQ(ActionDispatch::targetForAction(QStringLiteral("copy:"), &own),
              static_cast<ActionResponder *>(&own));
}

TEST(ActionDispatchTest, MenusValidateTheirItemsBeforeShowingAndDisabledItemsDoNothing)
{
    Recorder application({QStringLiteral("paste:"), QStringLiteral("cut:")});
    ActionDispatch::setApplicationResponder(&application);
    QMenu menu;
    QAction *paste = menu.addAction(QStringLiteral("Paste"));
    ActionDispatch::bindAction(paste, QStringLiteral("paste:"));
    paste->setProperty(ActionDispatch::TagProperty, 7);
    QAction *orphan = menu.addAction(QStringLiteral("Orphan"));
    ActionDispatch::bindAction(orphan, QStringLiteral("orphan:"));
    QAction *plain = menu.addAction(QStringLiteral("Plain"));
    ActionDispatch::installMenuValidation(&menu);
    ActionDispatch::installMenuValidation(&menu); // installing twice validates once

    Q_EMIT menu.aboutToShow();
    EXPECT_EQ(application.validated, QStringList {"paste:7"});
    EXPECT_TRUE(paste->isEnabled());
    EXPECT_FALSE(orphan->isEnabled());
    EXPECT_TRUE(plain->isEnabled());

    application.enabled = false;
    application.validated.clear();
    Q_EMIT menu.aboutToShow();
    EXPECT_FALSE(paste->isEnabled());
    // A shortcut may still trigger it: the receiver is asked again and refuses.
    paste->setEnabled(true);
    paste->trigger();
    EXPECT_TRUE(application.performed.isEmpty());
    application.enabled = true;
    paste->trigger();
    EXPECT_EQ(application.performed, QStringList {"paste:"});
    ActionDispatch::setApplicationResponder(nullptr);
}

// A submenu whose commands are all disabled is disabled where it hangs; submenus that hold no
// commands (filled on opening) or whose item names a command of its own keep their own state.
TEST(ActionDispatchTest, ASubmenuOfDisabledCommandsIsDisabledItself)
{
    Recorder application({QStringLiteral("exportToIcs:"), QStringLiteral("setupCheckboxes:")});
    ActionDispatch::setApplicationResponder(&application);
    QMenu file;
    QMenu *calendar = file.addMenu(QStringLiteral("Calendar"));
    ActionDispatch::bindAction(calendar->addAction(QStringLiteral("Export")),
                               QStringLiteral("exportToIcs:"));
    ActionDispatch::bindAction(calendar->addAction(QStringLiteral("Orphan")),
                               QStringLiteral("orphan:"));
    QMenu *recent = file.addMenu(QStringLiteral("Open Recent"));
    recent->addAction(QStringLiteral("Clear Menu"))->setEnabled(false);
    QMenu *checkboxes = file.addMenu(QStringLiteral("Checkboxes"));
    checkboxes->menuAction()->setProperty(ActionDispatch::SelectorProperty,
                                          QStringLiteral("setupCheckboxes:"));
    ActionDispatch::bindAction(checkboxes->addAction(QStringLiteral("None")),
                               QStringLiteral("orphan:"));
    ActionDispatch::installMenuValidationRecursively(&file);

    for (const bool enabled : {false, true, false}) {
        SCOPED_TRACE(enabled);
        application.enabled = enabled;
        Q_EMIT file.aboutToShow();
        EXPECT_EQ(calendar->menuAction()->isEnabled(), enabled);
        EXPECT_TRUE(recent->menuAction()->isEnabled());
        EXPECT_EQ(checkboxes->menuAction()->isEnabled(), enabled);
    }
    ActionDispatch::setApplicationResponder(nullptr);
}

TEST(ActionDispatchTest, ForgetsTheDocumentOfADestroyedWindow)
{
    Recorder document({QStringLiteral("copy:")});
    auto *window = new QWidget;
    ActionDispatch::setWindowDocument(window, &document);
    EXPECT_EQ(ActionDispatch::windowDocument(window), &document);
    delete window;
    auto *other = new QWidget;
    // A new window at the same address must not inherit the old document.
    EXPECT_EQ(ActionDispatch::windowDocument(other), nullptr);
    delete other;
}

namespace {

// A window whose focused child records the keys that reach it.
class KeyRecorder : public QWidget
{
public:
    using QWidget::QWidget;
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override { keys.append(event->key()); }
};

// A shown and active window with the focus on a view that records keys, and a menu of one bound
// item for each command, which `document` answers.
struct KeyWindow
{
    KeyWindow(const QStringList &commands, bool enabled)
        : document(commands, enabled)
    {
        view->setFocusPolicy(Qt::StrongFocus);
        window.setCentralWidget(view);
        for (const QString &command : commands) {
            items.append(menu->addAction(command));
            ActionDispatch::bindAction(items.constLast(), command);
        }
        ActionDispatch::installMenuValidation(menu);
        ActionDispatch::setWindowDocument(&window, &document);
        window.show();
        QApplication::setActiveWindow(&window);
        view->setFocus();
    }
    ~KeyWindow() { ActionDispatch::setWindowDocument(&window, nullptr); }

    QMainWindow window;
    KeyRecorder *view = new KeyRecorder(&window);
    QMenu *menu = window.menuBar()->addMenu(QStringLiteral("Edit"));
    Recorder document;
    QList<QAction *> items;
};

} // namespace

TEST(ActionDispatchTest, AShortcutActsOnTheStateAtTheKeyPressNotAtTheLastMenuOpening)
{
    KeyWindow keyWindow({QStringLiteral("undo:"), QStringLiteral("delete:")}, true);
    keyWindow.items.at(0)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    keyWindow.items.at(1)->setShortcut(QKeySequence(Qt::Key_Delete));
    QMenu *edit = keyWindow.menu;
    KeyRecorder *view = keyWindow.view;
    Recorder &document = keyWindow.document;

    struct Case
    {
        bool enabledAtMenu;
        bool enabledAtKey;
        bool performed;
    };
    const Case cases[]
        = {{false, true, true}, {true, false, false}, {true, true, true}, {false, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.enabledAtMenu << c.enabledAtKey);
        document.enabled = c.enabledAtMenu;
        Q_EMIT edit->aboutToShow();
        document.enabled = c.enabledAtKey;
        document.performed.clear();
        view->keys.clear();
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_Delete);
        const QStringList expected = c.performed ? QStringList {"undo:", "delete:"} : QStringList();
        EXPECT_EQ(document.performed, expected);
        // An unavailable item leaves the key to the focused view (Delete deletes there).
        EXPECT_EQ(view->keys.contains(Qt::Key_Delete), !c.performed);
    }
}

// A key validates the actions whose shortcut it is now: one given a shortcut after it was bound,
// one whose shortcut changed, and not one whose shortcut was taken away.
TEST(ActionDispatchTest, AShortcutChangedAfterBindingIsValidatedByItsNewKey)
{
    KeyWindow keyWindow({QStringLiteral("copy:")}, false);
    QAction *copy = keyWindow.items.at(0);
    Recorder &document = keyWindow.document;

    struct Case
    {
        QKeySequence shortcut;
        QKeyCombination pressed;
        bool performed;
    };
    const Case cases[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_C), Qt::CTRL | Qt::Key_C, true},
        {QKeySequence(Qt::CTRL | Qt::Key_K), Qt::CTRL | Qt::Key_K, true},
        {QKeySequence(Qt::CTRL | Qt::Key_K), Qt::CTRL | Qt::Key_C, false},
        {QKeySequence(), Qt::CTRL | Qt::Key_K, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shortcut.toString().toStdString());
        copy->setShortcut(c.shortcut);
        // The menu last left the item disabled: only the key's own validation enables it.
        document.enabled = false;
        Q_EMIT keyWindow.menu->aboutToShow();
        ASSERT_FALSE(copy->isEnabled());
        document.enabled = true;
        document.performed.clear();
        document.validated.clear();
        QTest::keyClick(keyWindow.view, c.pressed.key(), c.pressed.keyboardModifiers());
        EXPECT_EQ(document.performed.size(), c.performed ? 1 : 0);
        EXPECT_EQ(document.validated.isEmpty(), !c.performed);
    }
}

// Navigating the menu bar with the keyboard puts the focus into the bar; its menus are still
// validated for the widget that had the focus before.
TEST(ActionDispatchTest, MenusOpenedFromTheKeyboardValidateForTheFocusBeforeTheMenuBar)
{
    QMainWindow window;
    auto *view = new ResponderWidget({QStringLiteral("addChild:")});
    view->setFocusPolicy(Qt::StrongFocus);
    window.setCentralWidget(view);
    QMenu *edit = window.menuBar()->addMenu(QStringLiteral("Edit"));
    QMenu *add = edit->addMenu(QStringLiteral("Add"));
    QAction *child = add->addAction(QStringLiteral("Add Child"));
    ActionDispatch::bindAction(child, QStringLiteral("addChild:"));
    ActionDispatch::installMenuValidationRecursively(edit);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    view->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), view);

    window.menuBar()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), window.menuBar());
    EXPECT_EQ(ActionDispatch::commandFocusWidget(&window), view);
    child->setEnabled(false);
    Q_EMIT add->aboutToShow();
    EXPECT_TRUE(child->isEnabled());
    EXPECT_EQ(view->validated, QStringList {"addChild:0"});
}

// A window held inside another (a map window shown as a tab) answers for its own widgets; the
// widgets of the window holding it keep that window's document.
TEST(ActionDispatchTest, AWindowHeldInsideAnotherAnswersForItsOwnWidgets)
{
    Recorder outer({QStringLiteral("copy:")});
    Recorder inner({QStringLiteral("copy:")});
    QWidget window;
    auto *held = new QMainWindow(&window);
    auto *view = new QWidget(held);
    auto *beside = new QWidget(&window);
    ActionDispatch::setWindowDocument(&window, &outer);
    ActionDispatch::setWindowDocument(held, &inner);
    EXPECT_EQ(ActionDispatch::documentForWidget(view), &inner);
    EXPECT_EQ(ActionDispatch::documentForWidget(held), &inner);
    EXPECT_EQ(ActionDispatch::documentForWidget(beside), &outer);
    EXPECT_EQ(ActionDispatch::documentForWidget(nullptr), nullptr);
    // The search stops at the window: a window of its own has no document of another.
    QWidget alone;
    auto *child = new QWidget(&alone);
    EXPECT_EQ(ActionDispatch::documentForWidget(child), nullptr);
    ActionDispatch::setWindowDocument(&window, nullptr);
    ActionDispatch::setWindowDocument(held, nullptr);
}

// Shift and Tab arrive as Backtab: an item whose keys name Shift+Tab is validated at the press
// all the same, so that it acts when it became available since its menu last showed.
TEST(ActionDispatchTest, AShiftTabShortcutIsValidatedWhenTheKeyArrivesAsBacktab)
{
    KeyWindow keyWindow({QStringLiteral("selectPreviousTab:")}, false);
    QAction *previous = keyWindow.items.at(0);
    previous->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab));
    Q_EMIT keyWindow.menu->aboutToShow();
    ASSERT_FALSE(previous->isEnabled());
    keyWindow.document.enabled = true;
    QTest::keyClick(keyWindow.view, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(keyWindow.document.performed, QStringList {QStringLiteral("selectPreviousTab:")});
}

namespace {

// A receiver of a declared place that declares what the declarations give its place.
bool declaredFor(CommandPlace place, CommandId selector)
{
    const CommandAnswerers *declared = CommandAnswering::find(selector);
    return declared
        && std::any_of(declared->rules.begin(), declared->rules.end(),
                       [place](const CommandAnswerer &rule) { return rule.answerer == place; });
}

template<class Base> class Placed : public Base, public ActionResponder
{
public:
    Placed(CommandPlace place, QWidget *parent)
        : Base(parent)
        , place(place)
    { }
    bool respondsToAction(CommandId selector) const override
    {
        return declaredFor(place, selector);
    }
    void performAction(CommandId, QObject *) override { }
    CommandPlace commandPlace() const override { return place; }
    const CommandPlace place;
};

class PlacedResponder : public ActionResponder
{
public:
    explicit PlacedResponder(CommandPlace place)
        : place(place)
    { }
    bool respondsToAction(CommandId selector) const override
    {
        return declaredFor(place, selector);
    }
    void performAction(CommandId, QObject *) override { }
    CommandPlace commandPlace() const override { return place; }
    const CommandPlace place;
};

} // namespace

// Each command that several objects declare reaches, wherever the focus is, the answerer of the
// first rule of its declaration whose context the focus is in and whose answerer is there.
TEST(ActionDispatchTest, ACommandOfSeveralPlacesGoesToTheDeclaredAnswererOfTheContext)
{
    using P = CommandPlace;
    Placed<QWidget> window(P::Window, nullptr);
    auto *pane = new Placed<QWidget>(P::ViewPane, &window);
    auto *map = new Placed<QWidget>(P::MapView, pane);
    auto *mapText = new Placed<QTextEdit>(P::TextView, map);
    auto *outline = new Placed<QWidget>(P::Outline, &window);
    auto *outlineField = new QLineEdit(outline);
    auto *note = new Placed<QWidget>(P::Note, &window);
    auto *noteText = new Placed<QTextEdit>(P::TextView, note);
    auto *elsewhere = new QWidget(&window);
    PlacedResponder document(P::Document);
    PlacedResponder application(P::Application);
    ActionDispatch::setWindowDocument(&window, &document);
    ActionDispatch::setApplicationResponder(&application);

    // Where the focus is, and the places around it (a text edit that does not answer a text
    // command leaves it to its text field).
    const struct
    {
        const char *name;
        QWidget *focus;
        QList<P> places;
    } contexts[] = {
        {"map", map, {P::MapView, P::ViewPane, P::Window}},
        {"topic text", mapText, {P::TextField, P::TextView, P::MapView, P::ViewPane, P::Window}},
        {"outline", outline, {P::Outline, P::Window}},
        {"outline field", outlineField, {P::TextField, P::Outline, P::Window}},
        {"note", noteText, {P::TextField, P::TextView, P::Note, P::Window}},
        {"elsewhere", elsewhere, {P::Window}},
    };
    const std::map<const ActionResponder *, P> placeOf {
        {&window, P::Window},    {pane, P::ViewPane},      {map, P::MapView},
        {mapText, P::TextView},  {outline, P::Outline},    {note, P::Note},
        {noteText, P::TextView}, {&document, P::Document}, {&application, P::Application},
    };
    for (const CommandAnswerers &declared : CommandAnswering::declarations()) {
        const CommandId selector(declared.selector);
        for (const auto &context : contexts) {
            SCOPED_TRACE(qPrintable(selector.selector() + u' ' + QLatin1String(context.name)));
            QList<P> places = context.places;
            places << P::Document << P::Application << P::Anywhere;
            P expected = P::Other;
            for (const CommandAnswerer &rule : declared.rules) {
                if (places.contains(rule.context) && places.contains(rule.answerer)
                    && rule.answerer != P::Explorer) {
                    expected = rule.answerer;
                    break;
                }
            }
            ActionResponder *target = ActionDispatch::targetForAction(selector, context.focus);
            if (expected == P::Other) {
                EXPECT_FALSE(target);
            } else if (expected == P::TextField) {
                // The text field's own receiver, none of the placed ones.
                EXPECT_TRUE(target && !placeOf.count(target));
            } else {
                ASSERT_TRUE(target && placeOf.count(target));
                EXPECT_STREQ(CommandAnswering::placeName(placeOf.at(target)),
                             CommandAnswering::placeName(expected));
            }
        }
    }
    ActionDispatch::setApplicationResponder(nullptr);
}
