/*
 * Checks how a named action finds its receiver, how menus ask that receiver whether an item is
 * enabled, and how a window's document is forgotten. Recorders play the window, the document and
 * the application, and log what reaches them. Documents and the application responder are
 * registered globally by pointer, so tests take them out again before the local recorders go away.
 */
#include "app/shell/ActionDispatch.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>

namespace {

// Answers a fixed set of selectors and records what it was sent.
class Recorder : public ActionResponder
{
public:
    explicit Recorder(QStringList answered, bool enabled = true)
        : answered(std::move(answered))
        , enabled(enabled)
    { }
    bool respondsToAction(const QString &selector) const override
    {
        return answered.contains(selector);
    }
    void performAction(const QString &selector, QObject *) override { performed.append(selector); }
    bool validateUserInterfaceItem(const UIValidator &item, QAction *) override
    {
        // Joins the selector and the tag, so one string shows both: "paste:" with tag 7 becomes
        // "paste:7".
        validated.append(item.action() + QString::number(item.tag()));
        return enabled;
    }

    QStringList answered;
    // Left open to tests, which change the answer between two validations.
    bool enabled;
    QStringList performed;
    QStringList validated;
};

// Both a widget and a responder, so the search can meet it on the way up from a focused child.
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
    // The selectors overlap on purpose: the window and the document both answer zoomIn:, the
    // document and the application both answer copy:. Whichever recorder logs the action shows who
    // comes first.
    ResponderWidget window({QStringLiteral("zoomIn:")});
    auto *field = new QLineEdit(&window);
    Recorder document({QStringLiteral("copy:"), QStringLiteral("zoomIn:")});
    Recorder application({QStringLiteral("newDocument:"), QStringLiteral("copy:")});
    ActionDispatch::setWindowDocument(&window, &document);
    ActionDispatch::setApplicationResponder(&application);
    window.show();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    // Some platforms do not grant focus to a test window, so having no focus widget at all is
    // accepted too.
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
    // With the document gone, copy: falls through to the application; once that is removed too,
    // the target is null.
    EXPECT_EQ(ActionDispatch::targetForAction(QStringLiteral("copy:")), &application);
    ActionDispatch::setApplicationResponder(nullptr);
    EXPECT_EQ(ActionDispatch::targetForAction(QStringLiteral("copy:")), nullptr);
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
    // Nobody answers this selector, so the item must be disabled. The plain item has no selector
    // and is left as it is.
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
    // trigger() does nothing on a disabled QAction, which is why it was enabled by hand. The empty
    // list then shows that validation stopped it.
    paste->trigger();
    EXPECT_TRUE(application.performed.isEmpty());
    application.enabled = true;
    paste->trigger();
    EXPECT_EQ(application.performed, QStringList {"paste:"});
    ActionDispatch::setApplicationResponder(nullptr);
}

TEST(ActionDispatchTest, ForgetsTheDocumentOfADestroyedWindow)
{
    Recorder document({QStringLiteral("copy:")});
    auto *window = new QWidget;
    ActionDispatch::setWindowDocument(window, &document);
    EXPECT_EQ(ActionDispatch::windowDocument(window), &document);
    delete window;
    // The allocator may or may not reuse the address just freed; the expected result is the same
    // either way.
    auto *other = new QWidget;
    // A new window at the same address must not inherit the old document.
    EXPECT_EQ(ActionDispatch::windowDocument(other), nullptr);
    delete other;
}
