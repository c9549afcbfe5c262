/*
 * Checks the menu layer with Google Test: the table of translated titles, the reader that turns a
 * JSON definition into a QMenu tree, the builders of the shared submenus and the handler that
 * takes over a finished main menu. The usual path is that a definition is loaded or given inline,
 * translated or handed to OV2MenuHandler, and the resulting actions are compared by selector,
 * title, key or tag. The handler takes the menu by std::move, so afterwards a test reaches the
 * tree through handler.mainMenu(). The last two tests cover the command line's printed answers and
 * the application icon.
 */
#include "TestSupport.h"
#include "app/ScriptedPresenters.h"
#include "app/editor/actionbars/CheckboxMenuHandler.h"
#include "app/kit/ActionDispatch.h"
#include "app/kit/CommandTitles.h"
#include "app/kit/MenuDefinition.h"
#include "app/kit/MenuTranslator.h"
#include "app/kit/StandardMenuBuilder.h"
#include "app/shell/ApplicationMain.h"
#include "app/shell/OV2MenuHandler.h"
#include "app/shell/SingleWindowDocController.h"
#include "platform/foundation/Localized.h"

#include <gtest/gtest.h>

#include <QHash>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QMenu>

namespace {

// The ellipsis is the one character U+2026, not three dots, so "Save" grows from four characters
// to five. A text ending in "..." would not match the endsWith check below.
const QChar Ellipsis(0x2026);

// Flattens one level of a menu into a list. A separator stands as "-", so a single list comparison
// checks the order and the grouping together. Submenus are not entered: an item that opens one
// counts as one entry.
QStringList selectors(const QMenu *menu)
{
    QStringList result;
    for (const QAction *action : menu->actions())
        result.append(action->isSeparator() ? QStringLiteral("-")
                                            : ActionDispatch::selector(action));
    return result;
}

} // namespace

TEST(MenuTranslatorTest, TitlesComeFromTheTableWithOneEllipsis)
{
    const MenuTranslator translator;
    const QHash<QString, QString> &titles = translator.menuTitles();
    const QString find = localized("action_find");
    // Guards the next expectation. If the localized text already carried the character, find +
    // Ellipsis would ask for two of them and the test would fail for the wrong reason.
    ASSERT_FALSE(find.endsWith(Ellipsis));
    EXPECT_EQ(titles.value(QStringLiteral("Find")), find + Ellipsis);
    EXPECT_EQ(titles.value(QStringLiteral("Edit")), localized("editor_menu_edit_group"));
    EXPECT_EQ(titles.value(QStringLiteral("Orvella")), QStringLiteral("Orvella"));
    // The exact size catches an entry added to the table or dropped from it, even one that the
    // lookups above do not name.
    EXPECT_EQ(titles.size(), 21);

    struct Case
    {
        QString title;
        QString expected;
    };
    // The function gives the same result when applied to its own output: both "Save" and "Save…"
    // end as "Save…". An empty title is not passed through as empty but becomes the lone ellipsis.
    const Case cases[] = {
        {QStringLiteral("Save"), QStringLiteral("Save") + Ellipsis},
        {QString(QStringLiteral("Save")) + Ellipsis, QStringLiteral("Save") + Ellipsis},
        {QString(), QString(Ellipsis)},
    };
    for (const Case &entry : cases)
        EXPECT_EQ(menuTitleWithEllipsis(entry.title), entry.expected) << entry.title.toStdString();
}

TEST(MenuTranslatorTest, TranslatesTheWholeTreeAndLeavesUnknownTitles)
{
    // A small tree with one case per branch of the translation: a menu title and an item that are
    // known, a submenu inside a menu, an item whose selector no command declares, and a menu whose
    // title is unknown although its item is a real command.
    const QByteArray definition = R"({"menus": [
        {"title": "Edit", "items": [
            {"title": "Spelling", "action": "showGuessPanel:"},
            {"title": "Collapse / Expand", "items": [{"title": "Reorder", "action": "reorder:"}]},
            {"title": "Not in the table", "action": "unknown:"}]},
        {"title": "Gadgets", "items": [{"title": "Zoom", "action": "zoomGadget:"}]}]})";
    std::unique_ptr<QMenu> menu = MenuDefinition::menuFromDefinition(definition);
    ASSERT_TRUE(menu);
    // The translation works in place on the tree it is given and goes down into submenus, so the
    // pointers taken from the menu afterwards show the new texts.
    MenuTranslator::translateMainMenu(menu.get());
    QMenu *edit = menu->actions().at(0)->menu();
    EXPECT_EQ(edit->title(), localized("editor_menu_edit_group"));
    EXPECT_EQ(edit->actions().at(0)->text(), localized("spelling_menu_title"));
    EXPECT_EQ(edit->actions().at(1)->menu()->title(), localized("collapse_menu_title"));
    EXPECT_EQ(edit->actions().at(1)->menu()->actions().at(0)->text(),
              localized("undoable_op_reorder_element"));
    EXPECT_EQ(edit->actions().at(2)->text(), QStringLiteral("Not in the table"));
    // A menu of an unknown title still has its items translated.
    QMenu *gadgets = menu->actions().at(1)->menu();
    EXPECT_EQ(gadgets->title(), QStringLiteral("Gadgets"));
    EXPECT_EQ(gadgets->actions().at(0)->text(), localized("editor_menu_zoom"));
}

namespace {

// Goes through the tree depth first and records a title just for the actions that open a submenu;
// plain items add nothing. A title used by two menus is appended twice, so the caller removes
// duplicates.
void collectMenuTitles(const QMenu *menu, QStringList &titles)
{
    for (const QAction *action : menu->actions()) {
        if (const QMenu *submenu = action->menu()) {
            titles.append(submenu->title());
            collectMenuTitles(submenu, titles);
        }
    }
}

} // namespace

// The items take their titles from the commands' rows; the table translates the titles of the
// menus, and only those.
TEST(MenuTranslatorTest, TheTableHoldsTheTitlesOfTheMenusOfTheDefinition)
{
    const std::unique_ptr<QMenu> menu = MenuDefinition::loadMainMenu();
    ASSERT_TRUE(menu);
    QStringList menuTitles;
    collectMenuTitles(menu.get(), menuTitles);
    menuTitles.sort();
    menuTitles.removeDuplicates();
    // QHash::keys gives no particular order, so both lists are sorted before they are compared.
    // The menus' list also loses its duplicates, because a hash holds each key once while two
    // menus may share a title.
    QStringList tableTitles = MenuTranslator().menuTitles().keys();
    tableTitles.sort();
    // Joined into one std::string per side, a mismatch prints both lists as readable text, and an
    // entry found on one side alone stands out.
    EXPECT_EQ(tableTitles.join(u'|').toStdString(), menuTitles.join(u'|').toStdString());
}

// A definition that cannot be read gives a null menu and puts the cause into the optional reason.
// The good case is checked by position, so a change in the order of the application's menus has to
// be repeated here.
TEST(MenuDefinitionTest, ReadsTheApplicationMenuAndRefusesBrokenDefinitions)
{
    QString reason;
    std::unique_ptr<QMenu> menu = MenuDefinition::loadMainMenu(
        QString::fromLatin1(MenuDefinition::MainMenuResource), &reason);
    ASSERT_TRUE(menu) << reason.toStdString();
    QStringList titles;
    for (QAction *action : menu->actions())
        titles.append(action->text());
    EXPECT_EQ(titles,
              (QStringList {"Orvella", "File", "Edit", "Style", "Select", "View", "Zoom", "Window",
                            "Help"}));
    // Both indexes count from zero: the second top-level menu is File, and its second item is
    // Open. An item placed before Open in the definition shifts the inner index.
    QAction *open = menu->actions().at(1)->menu()->actions().at(1);
    EXPECT_EQ(ActionDispatch::selector(open), QStringLiteral("openDocument:"));
    EXPECT_EQ(open->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));

    // Three depths of damage: bytes that are no JSON at all, a menu object without a title, and an
    // items array holding a number where an object belongs. One bad item is enough to refuse the
    // whole definition, rather than to build a menu with a gap.
    for (const QByteArray &broken :
         {QByteArray("not json"), QByteArray(R"({"menus": [{"items": []}]})"),
          QByteArray(R"({"menus": [{"title": "File", "items": [3]}]})")}) {
        // Cleared in each round, since a reason left by the previous definition would satisfy the
        // check below even if this one reported nothing.
        reason.clear();
        EXPECT_FALSE(MenuDefinition::menuFromDefinition(broken, &reason)) << broken.constData();
        EXPECT_FALSE(reason.isEmpty());
    }
    EXPECT_FALSE(MenuDefinition::loadMainMenu(QStringLiteral("/nonexistent/menu.json")));
}

// The flag adds a closing group to the link menu. The full list has eleven entries, separators
// included; without the tools the last separator and hyperlinkNavigate: are gone, which leaves
// nine and makes clearHyperlink: the last one.
TEST(StandardMenuBuilderTest, LinkAndImageMenusAddTheToolsOnlyWhenAsked)
{
    QMenu withTools;
    StandardMenuBuilder::buildLinkMenu(&withTools, true);
    EXPECT_EQ(selectors(&withTools),
              (QStringList {
                  "addDiagramLink:", "addCloudDocumentLink:", "addURLLink:", "addContactLink:", "-",
                  "copyLink:", "pasteLink:", "-", "clearHyperlink:", "-", "hyperlinkNavigate:"}));
    // Separators count as actions: indexes 0 to 3 are the four ways to add a link, 4 is the
    // separator, so 5 is copyLink:.
    EXPECT_EQ(withTools.actions().at(5)->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
    EXPECT_EQ(withTools.actions().last()->shortcut(),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));

    QMenu withoutTools;
    StandardMenuBuilder::buildLinkMenu(&withoutTools, false);
    EXPECT_EQ(selectors(&withoutTools).last(), QStringLiteral("clearHyperlink:"));
    EXPECT_EQ(withoutTools.actions().size(), 9);

    QMenu images;
    StandardMenuBuilder::buildImageMenu(&images, false);
    EXPECT_EQ(selectors(&images).last(), QStringLiteral("addImageAsTopic:"));
    QMenu imagesWithTools;
    StandardMenuBuilder::buildImageMenu(&imagesWithTools, true);
    EXPECT_EQ(selectors(&imagesWithTools).mid(selectors(&imagesWithTools).size() - 2),
              (QStringList {"embedSelectedImage:", "toggleImagePositionLocked:"}));

    QMenu others;
    StandardMenuBuilder::buildLabelMenu(&others);
    StandardMenuBuilder::buildHullMenu(&others);
    StandardMenuBuilder::buildCalendarMenu(&others);
    // The three builders append to the menu they get and do not clear it, so one menu collects the
    // items of all of them in the order of the calls. The check-box menu below behaves differently
    // and replaces its items.
    EXPECT_EQ(selectors(&others),
              (QStringList {"addLabel:", "addNestedLabel:", "toggleShowHull:", "addNodeGroup:",
                            "exportToReminders:", "exportToCalendar:", "exportToIcs:"}));
    EXPECT_EQ(others.actions().first()->text(), localized("topic_menu_add_label"));
}

// The helpers return the index of the button they append. OK leaves escapeButton at -1, meaning
// that no button answers Escape, while Cancel and Close store their own index there.
TEST(AlertButtonsTest, OkIsTheDefaultAndCancelOrCloseAnswerEscape)
{
    AlertRequest alert;
    EXPECT_EQ(addOKButton(alert), 0);
    EXPECT_EQ(alert.escapeButton, -1);
    EXPECT_EQ(addCancelButton(alert), 1);
    EXPECT_EQ(alert.escapeButton, 1);
    EXPECT_EQ(alert.buttons,
              (QStringList {localized("ok_button_title"), localized("cancel_button_title")}));

    // The alert already has a button, so Close lands at index 1. This shows that the index comes
    // from the length of the list and is not fixed by the kind of button.
    AlertRequest closing;
    closing.buttons.append(QStringLiteral("Open"));
    EXPECT_EQ(addCloseButton(closing), 1);
    EXPECT_EQ(closing.escapeButton, 1);
    EXPECT_EQ(closing.buttons.last(), localized("close_button_title"));
}

TEST(CheckboxMenuTest, BuildsTheTaggedItemsAndDoesNothingWithoutAMap)
{
    QMenu menu;
    CheckboxMenuHandler::initCheckboxSetupMenu(&menu);
    QList<qint64> tags;
    for (QAction *item : menu.actions())
        tags.append(ActionDispatch::tag(item));
    // The later checks index into this list. Position 1 is tag -7, position 3 is tag -2, position
    // 6 is tag 0, the start of the run 0, 10 up to 100, and position 20 is tag -8, the item that
    // opens a submenu.
    EXPECT_EQ(tags, (QList<qint64> {-1, -7, -100, -2, -3, -100, 0,    10, 20,   30, 40,
                                    50, 60, 70,   80, 90, 100,  -100, -4, -100, -8, -6}));
    EXPECT_EQ(menu.actions().at(6)->text(),
              localizedFormat(QStringLiteral("checkbox_mode_progress_bar_fmt"), {"0"}));
    EXPECT_EQ(ActionDispatch::selector(menu.actions().at(1)),
              QStringLiteral("toggleCheckedState:"));
    QMenu *smart = menu.actions().at(20)->menu();
    ASSERT_TRUE(smart);
    EXPECT_EQ(smart->actions().size(), 2);

    // Building again replaces the items rather than adding to them.
    CheckboxMenuHandler::initCheckboxSetupMenu(&menu);
    EXPECT_EQ(menu.actions().size(), tags.size());

    // No document: opening and choosing change nothing and do not crash.
    ASSERT_EQ(CheckboxMenuHandler::instance().getMindMap(), nullptr);
    Q_EMIT menu.aboutToShow();
    menu.actions().at(3)->trigger();
}

// Gives the handler a menu that lacks the usual top-level menus and contains one entry without
// items. The constructor has to place the application's name, drop the item it does not want and
// leave the fields of absent menus null.
TEST(MenuHandlerTest, PutsTheApplicationNameInAndCopesWithAMenuLackingSubmenus)
{
    const QByteArray definition = R"({"menus": [
        {"title": "Orvella", "items": [
            {"title": "Quit Orvella", "action": "terminate:"},
            {"title": "Export Orvella Store", "action": "exportLocalStore:"},
            {"title": "Screenshot", "action": "makeScreenshotSize:"}]},
        {"title": "Loose item"},
        {"title": "Gadgets", "items": [{"title": "Zoom In", "action": "zoomIn:"}]}]})";
    std::unique_ptr<QMenu> menu = MenuDefinition::menuFromDefinition(definition);
    ASSERT_TRUE(menu);
    const QString name = QCoreApplication::applicationName();
    // The name is read while the handler is constructed, so it is changed just around that line.
    // It is put back before the first assertion, because a failing ASSERT returns at once and
    // would leave the name to the tests that follow.
    QCoreApplication::setApplicationName(QStringLiteral("Mapper"));
    OV2MenuHandler handler(std::move(menu));
    QCoreApplication::setApplicationName(name);

    // No Edit, File or View menu: their fields stay empty and nothing else fails.
    EXPECT_EQ(handler.editMenu(), nullptr);
    EXPECT_EQ(handler.linkMenu(), nullptr);
    EXPECT_EQ(handler.calendarMenu(), nullptr);
    EXPECT_FALSE(handler.updateFileMenu());
    // A null menu is a permitted argument: there is nothing to remove, so the answer is false.
    EXPECT_FALSE(OV2MenuHandler::removeAction(QStringLiteral("terminate:"), nullptr));

    QMenu *application = handler.orvellaMenu();
    ASSERT_TRUE(application);
    QStringList titles;
    for (QAction *item : application->actions())
        titles.append(item->text());
    // The expected title is made from the localized text, so the check does not depend on the
    // language. The second title keeps its word: the name is put into the Quit item, not into the
    // item that exports the store, and the screenshot item has disappeared from the list.
    QString quit = localized("menu_quit_orvella");
    quit.replace(QLatin1String("Orvella"), QLatin1String("Mapper"));
    EXPECT_EQ(titles, (QStringList {quit, QStringLiteral("Export Orvella Store")}));
    // Unknown top-level menus are still translated.
    EXPECT_EQ(handler.mainMenu()->actions().at(2)->menu()->actions().first()->text(),
              localized("editor_menu_zoom_in"));
}

TEST(MenuHandlerTest, TheDesktopsKeysAndMnemonicsComeBesideTheMenusOwn)
{
    QString reason;
    std::unique_ptr<QMenu> menu
        = MenuDefinition::loadMainMenu(QStringLiteral(":/menus/mainmenu.json"), &reason);
    ASSERT_TRUE(menu) << reason.toStdString();
    OV2MenuHandler handler(std::move(menu));
    // Searches the actions at any depth of the finished menu and returns the first with that
    // selector, or null. The rounds below assert the result before they use it.
    const auto item = [&](const char *selector) -> QAction * {
        for (QAction *action : handler.mainMenu()->findChildren<QAction *>()) {
            if (ActionDispatch::selector(action) == QLatin1String(selector))
                return action;
        }
        return nullptr;
    };
    // The order of the keys matters here: the first is the menu's own, the second the one added
    // for desktop users. For example, redo: answers both Ctrl+Shift+Z and Ctrl+Y.
    const struct
    {
        const char *selector;
        QList<QKeySequence> keys;
    } bound[] = {
        {"zoomIn:",
         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}},
        {"redo:",
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}},
    };
    for (const auto &b : bound) {
        SCOPED_TRACE(b.selector);
        QAction *action = item(b.selector);
        ASSERT_TRUE(action);
        for (const QKeySequence &key : b.keys)
            EXPECT_TRUE(action->shortcuts().contains(key)) << key.toString().toStdString();
        // QAction::shortcut returns the first key of the list, which is the one a menu displays,
        // so an added key must go behind the menu's own.
        EXPECT_EQ(action->shortcut(), b.keys.first());
    }
    // Keys the editing view answers are shown, not bound.
    const struct
    {
        const char *selector;
        const char *shown;
    } shown[] = {{"addChildNode:", "Tab"}, {"addSiblingNode:", "Return"}, {"editText:", "F2"}};
    // Qt draws the text behind a tab in the shortcut column of a menu. The key is therefore
    // visible to the user, while the empty shortcut list leaves the key press to the view that has
    // the focus.
    for (const auto &s : shown) {
        SCOPED_TRACE(s.selector);
        QAction *action = item(s.selector);
        ASSERT_TRUE(action);
        EXPECT_TRUE(action->text().endsWith(QLatin1Char('\t') + QLatin1String(s.shown)))
            << action->text().toStdString();
        EXPECT_TRUE(action->shortcuts().isEmpty());
    }
    // Every menu of the bar has its own Alt+letter.
    QStringList letters;
    // The mnemonic is the character after the ampersand: "&File" has it at index 0, so the letter
    // is "f". Letters are lowered before they are compared, since Alt with either case of a letter
    // is the same key press.
    for (QAction *bar : handler.mainMenu()->actions()) {
        if (!bar->menu())
            continue;
        const QString title = bar->menu()->title();
        const qsizetype amp = title.indexOf(QLatin1Char('&'));
        ASSERT_GE(amp, 0) << title.toStdString();
        const QString letter = title.mid(amp + 1, 1).toLower();
        EXPECT_FALSE(letters.contains(letter)) << title.toStdString();
        letters.append(letter);
    }
    EXPECT_TRUE(handler.fileMenu() && handler.fileMenu()->title() == QStringLiteral("&File"));
    // A key bound to two items does nothing at all: every key has one item.
    QHash<QKeySequence, QString> owners;
    for (QAction *action : handler.mainMenu()->findChildren<QAction *>()) {
        for (const QKeySequence &key : action->shortcuts()) {
            const QString selector = ActionDispatch::selector(action);
            EXPECT_FALSE(owners.contains(key))
                << key.toString().toStdString() << ": " << owners.value(key).toStdString()
                << " and " << selector.toStdString();
            // Inserted after the check, so that a key held by two items is reported with both
            // selectors in the failure message.
            owners.insert(key, selector);
        }
    }
    // This key belongs to copyLink: in a submenu, so finding it shows that the search went below
    // the first level and that the loop above had keys to compare.
    EXPECT_TRUE(owners.contains(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C)));
}

namespace {

// One line per item: where it sits, its displayed title, its keys, selector, tag and check mark.
void dumpMenu(const QMenu *menu, const QString &path, QStringList &lines)
{
    // The path of the top level is empty, so its lines begin with the bar. An item that opens a
    // menu is written before the items inside it, and these carry the menu's title in their path:
    // a menu titled &File gives the path /&File.
    for (const QAction *item : menu->actions()) {
        if (item->isSeparator()) {
            lines.append(path + QStringLiteral(" | ---"));
            continue;
        }
        QStringList keys;
        // PortableText writes keys the same way on any platform and in any language, which lines
        // compared with a stored file need.
        for (const QKeySequence &key : item->shortcuts())
            keys.append(key.toString(QKeySequence::PortableText));
        lines.append(path + QStringLiteral(" | ") + item->text() + QStringLiteral(" | ")
                     + keys.join(u' ') + QStringLiteral(" | ") + ActionDispatch::selector(item)
                     + QStringLiteral(" | ") + QString::number(ActionDispatch::tag(item))
                     + (item->isCheckable() ? QStringLiteral(" | checkable") : QString()));
        if (item->menu())
            dumpMenu(item->menu(), path + u'/' + item->menu()->title(), lines);
    }
}

} // namespace

// The main menu as the user sees it, titles and keys included, stays as it was whichever way
// the items get their titles and keys, in both window styles.
TEST(MenuHandlerTest, TheMainMenuShowsTheTitlesAndKeysItAlwaysHad)
{
    const struct
    {
        const char *fixture;
        bool oneWindow;
    } styles[] = {{"menus/main-menu.txt", false}, {"menus/main-menu-one-window.txt", true}};
    for (const auto &style : styles) {
        SCOPED_TRACE(style.fixture);
        // The one-window style's controller makes the handler build that style's menu.
        std::unique_ptr<SingleWindowDocController> controller;
        // The controller is declared before the handler, so it is there when the handler is
        // constructed and, as locals are destroyed in reverse order, it is still there when the
        // handler goes.
        if (style.oneWindow)
            controller = std::make_unique<SingleWindowDocController>();
        std::unique_ptr<QMenu> menu = MenuDefinition::loadMainMenu();
        ASSERT_TRUE(menu);
        OV2MenuHandler handler(std::move(menu));
        QStringList lines;
        dumpMenu(handler.mainMenu(), QString(), lines);
        const QString expectedPath = fixturePath(QString::fromLatin1(style.fixture));
        QFile expected(expectedPath);
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly | QIODevice::Text))
            << expectedPath.toStdString();
        // Empty parts are skipped because the file ends with a line break, which would otherwise
        // give one extra empty line that the dump does not have.
        const QStringList expectedLines
            = QString::fromUtf8(expected.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // On a difference the menu as built is written to the temporary folder, for instance as
        // main-menu.actual.txt for main-menu.txt. It can then be compared with the expected file,
        // which is easier than reading two long lists in the test's output.
        if (lines != expectedLines) {
            QFile actual(QDir::temp().filePath(QFileInfo(expectedPath).completeBaseName()
                                               + QStringLiteral(".actual.txt")));
            if (actual.open(QIODevice::WriteOnly | QIODevice::Text))
                actual.write(lines.join(u'\n').toUtf8() + '\n');
        }
        EXPECT_EQ(lines, expectedLines);
    }
}

namespace {

// Every leaf item of the menu definition that names a command.
void collectItems(const QJsonArray &items, QList<QJsonObject> &leaves)
{
    // An object with "items" is a submenu and is entered, even if it also had an action. An object
    // with neither field, such as a separator, is passed over.
    for (const QJsonValue &value : items) {
        const QJsonObject item = value.toObject();
        if (item.contains(QLatin1String("items")))
            collectItems(item.value(QLatin1String("items")).toArray(), leaves);
        else if (item.contains(QLatin1String("action")))
            leaves.append(item);
    }
}

} // namespace

// The menu definition only places commands: every command item takes its title, keys and check
// mark from its command's declaration, at its tag or variant where it has one.
TEST(MenuHandlerTest, EveryItemOfACommandOnlyPlacesIt)
{
    // The raw JSON is read instead of the menu built from it, because a finished QAction no longer
    // tells whether its title or key came from the definition or from the command.
    QFile file(QString::fromLatin1(MenuDefinition::MainMenuResource));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<QJsonObject> leaves;
    for (const QJsonValue &menu :
         QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("menus")).toArray())
        collectItems(menu.toObject().value(QLatin1String("items")).toArray(), leaves);
    // Without this lower bound an unreadable or restructured definition would give an empty list,
    // and the loop below would pass without checking anything.
    ASSERT_GT(leaves.size(), 100);
    for (const QJsonObject &item : std::as_const(leaves)) {
        const QString selector = item.value(QLatin1String("action")).toString();
        SCOPED_TRACE(qPrintable(selector + u' ' + item.value(QLatin1String("tag")).toString()));
        // The tag stays unset for an item that has none, which is a different placement from tag
        // 0. An absent variant reads as 0, the value toInt gives for a missing field.
        CommandTitles::Placement placement;
        if (item.contains(QLatin1String("tag")))
            placement.tag = item.value(QLatin1String("tag")).toInteger();
        placement.variant = item.value(QLatin1String("variant")).toInt();
        const CommandTitle *title = CommandTitles::find(selector, placement);
        ASSERT_TRUE(title);
        // A text that is not found comes back as its key, so a title equal to the key means that
        // the command has no translation.
        EXPECT_NE(CommandTitles::displayedTitle(*title), QString::fromLatin1(title->key))
            << "no text for " << title->key;
        for (const char *own : {"title", "shortcut", "checkable"})
            EXPECT_FALSE(item.contains(QLatin1String(own))) << own;
    }
    // A tag or variant that the command does not declare has no title.
    EXPECT_FALSE(CommandTitles::find(QStringLiteral("setAutoFocusMode:"), {.tag = 4}));
    EXPECT_FALSE(CommandTitles::find(QStringLiteral("performClose:"), {.tag = {}, .variant = 2}));
}

TEST(CommandLineTest, HelpAndVersionArePrintedInsteadOfStarting)
{
    const QString help
        = commandLineInformation({QStringLiteral("orvella"), QStringLiteral("--help")});
    EXPECT_TRUE(help.startsWith(QStringLiteral("Usage: orvella")));
    EXPECT_TRUE(help.contains(QStringLiteral("--version")));
    EXPECT_EQ(commandLineInformation({QStringLiteral("orvella"), QStringLiteral("-h")}), help);
    EXPECT_TRUE(commandLineInformation({QStringLiteral("orvella"), QStringLiteral("--version")})
                    .startsWith(QStringLiteral("orvella ")));
    // A null string is the sign to start normally. Any other arguments, such as a file to open,
    // must give it, and so must a program that is itself named like an option, since the first
    // argument is skipped.
    EXPECT_TRUE(
        commandLineInformation({QStringLiteral("orvella"), QStringLiteral("map.ovmx")}).isNull());
    // The program's own name is no option.
    EXPECT_TRUE(commandLineInformation({QStringLiteral("--help")}).isNull());
}

TEST(CommandLineTest, TheWindowIconIsDrawnAtEverySizeTheDesktopsAsk)
{
    const QIcon icon = applicationIcon();
    // The sizes are checked twice: the icon must list each one, and the pixmap asked for must come
    // in that size, so no desktop has to scale another one.
    for (const int size : {16, 32, 48, 64, 256, 512}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
        // The centre node is opaque, the rounded corner clear.
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        // The exact size must hold before pixels are read. For 16 the two samples are (8, 8), the
        // middle, and (0, 0), the corner; in a smaller image they would fall elsewhere or outside
        // it.
        ASSERT_EQ(image.size(), QSize(size, size));
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    }
}
