/*
 * Checks the style manager singleton together with the state it keeps outside itself: two keys in
 * the user defaults and an order file in the application support directory. The fixture drops the
 * instance and clears that state around each test, so a test prepares defaults, file or dark
 * appearance first and then calls styleManager() to get a fresh manager. Persistence is tested by
 * releasing the instance and fetching it again, after which references into the old manager are
 * stale. Notifications are recorded by a scoped observer that compares senders by address.
 */
#include "core/styles/StyleManager.h"
#include "core/styles/BuiltInStyleSheets.h"
#include "core/styles/CustomStyleSheet.h"
#include "core/styles/KDColorScheme.h"
#include "core/styles/LeveledNodeStyle.h"
#include "core/styles/StyleSheetOptions.h"
#include "core/styles/TextStyle.h"
#include "core/support/AppPaths.h"
#include "core/support/NamedColors.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeInterval.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pugixml.hpp>

namespace {

// The order matters: tests use positions in this list of 17, such as 0 for the fallback sheet, 1
// for its successor and 3 for the blue-steel lookup.
const QStringList builtInKeys = {
    "system.bright-palette",
    "system.soft-palette",
    "system.natural-material-colors",
    "system.blue-steel",
    "system.aqua-levels",
    "system.spring-levels",
    "system.compact-gray-scale",
    "system.gray-scale",
    "system.natural-gray-scale",
    "system.pastel-palette",
    "system.gold-palette",
    "system.colored-circles",
    "system.basic-chart",
    "system.natural-material-colors.dark",
    "system.colors-on-black-palette",
    "system.black-and-white",
    "system.soft-palette-left-right",
};

// Lives at namespace scope because the probe lambda reads it without a capture. A test sets it
// before it fetches the manager.
bool darkAppearance = false;

// Comparing keys instead of pointers lets one expected list serve managers built before and after
// a release.
QStringList keysOf(const QList<std::shared_ptr<StyleSheet>> &sheets)
{
    QStringList keys;
    for (const auto &sheet : sheets)
        keys.append(sheet->styleKeyName());
    return keys;
}

// Counts the notifications of one name and the senders that posted them.
struct NotificationCounter
{
    // The null object filter accepts notifications from any sender, which lets one counter see
    // changes of all the sheets.
    explicit NotificationCounter(const QString &name)
    {
        // Both the observer identity and the lambda hold this address, so a counter must stay
        // where it was constructed and must not be copied.
        NotificationCenter::defaultCenter().addObserver(
            this, name, nullptr,
            [this](const Notification &notification) { senders.append(notification.object); });
    }
    // Runs before the member list is destroyed, so no notification can reach a dead list.
    ~NotificationCounter() { NotificationCenter::defaultCenter().removeObserver(this); }
    // One entry per notification in order of arrival, repeats included. The pointers are compared
    // and not dereferenced.
    QList<const void *> senders;
};

class StyleManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drops an instance left by earlier code, so that the next styleManager() call builds one
        // from the state cleared below.
        StyleManager::releaseStyleManagerInstance();
        darkAppearance = false;
        setDarkModeProbe([] { return darkAppearance; });
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        defaults.removeObjectForKey(StyleSheetOptionsUseClassicStylesKey);
        defaults.removeObjectForKey(StyleSheetOptionsColorModeKey);
        // The result is ignored because remove() simply returns false when there is no file.
        QFile::remove(orderFilePath());
    }
    void TearDown() override
    {
        // The same state is cleared again here, so that later tests in the process do not inherit
        // stored options, the probe or an order file.
        StyleManager::releaseStyleManagerInstance();
        setDarkModeProbe(nullptr);
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        defaults.removeObjectForKey(StyleSheetOptionsUseClassicStylesKey);
        defaults.removeObjectForKey(StyleSheetOptionsColorModeKey);
        QFile::remove(orderFilePath());
    }

    static QString orderFilePath()
    {
        return QDir(AppPaths::instance().appSupportDirectory())
            .filePath(QStringLiteral("stylesheet-order.plist"));
    }
    // A failed assertion leaves only this helper, and the calling test carries on. WriteOnly
    // truncates, so a second call replaces the earlier content, and the QFile destructor flushes
    // and closes before the manager reads.
    static void writeOrderFile(const QByteArray &data)
    {
        QFile file(orderFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    // Keys are inserted without XML escaping, so they must not contain characters such as an
    // ampersand or an angle bracket.
    static QByteArray plistWithKeys(const QStringList &keys)
    {
        QByteArray data
            = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>";
        for (const QString &key : keys)
            data += "<string>" + key.toUtf8() + "</string>";
        return data + "</array></plist>\n";
    }
};

} // namespace

TEST_F(StyleManagerTest, RegistersSchemesAndSheetsInOrder)
{
    StyleManager &manager = StyleManager::styleManager();
    EXPECT_EQ(manager.colorSchemes().size(), 27);
    EXPECT_EQ(manager.colorSchemes().first()->colorSchemeKeyName(), "bright-palette");
    EXPECT_EQ(keysOf(manager.styleSheets()), builtInKeys);
    // Without an order file the display order is the registration order.
    manager.loadStyleSheetOrder();
    EXPECT_EQ(keysOf(manager.orderedStyleSheets()), builtInKeys);
    for (const auto &sheet : manager.styleSheets()) {
        SCOPED_TRACE(sheet->styleKeyName().toStdString());
        EXPECT_FALSE(sheet->isCustomStyle());
        EXPECT_FALSE(sheet->description().isEmpty());
        EXPECT_FALSE(sheet->description().startsWith(QStringLiteral("style_")));
        // Asserts rather than expects, so the first sheet without a colour scheme ends the test.
        ASSERT_NE(sheet->colorScheme(), nullptr);
    }
    EXPECT_EQ(manager.defaultStyle()->styleKeyName(), OrvellaDefaultStyleName);
}

TEST_F(StyleManagerTest, FindsSheetsAndSchemesByKey)
{
    StyleManager &manager = StyleManager::styleManager();
    // Sheet keys match without regard to case. The second argument chooses what an unknown key
    // gives: null for false, the bright palette for true.
    EXPECT_EQ(manager.getStyleOnKey(QStringLiteral("SYSTEM.GOLD-PALETTE"), false)->styleKeyName(),
              "system.gold-palette");
    EXPECT_EQ(manager.getStyleOnKey(QStringLiteral("system.none"), false), nullptr);
    EXPECT_EQ(manager.getStyleOnKey(QStringLiteral("system.none"), true)->styleKeyName(),
              "system.bright-palette");
    EXPECT_EQ(manager.getStyleOnKey(QString(), true)->styleKeyName(), "system.bright-palette");
    // The index lookup has no fallback: an empty key gives -1, although getStyleOnKey with true
    // still finds a sheet for it.
    EXPECT_EQ(manager.indexOfStyleKey(QString()), -1);
    EXPECT_EQ(manager.indexOfStyleKey(QStringLiteral("System.Blue-Steel")), 3);
    // Scheme keys compare exactly.
    EXPECT_EQ(manager.getColorSchemeOnKey(QStringLiteral("gray-scale"))->colorSchemeKeyName(),
              "gray-scale");
    // Wrong case counts as an unknown scheme key, and the lookup then returns the first registered
    // scheme instead of null.
    EXPECT_EQ(manager.getColorSchemeOnKey(QStringLiteral("Gray-Scale"))->colorSchemeKeyName(),
              "bright-palette");
}

TEST_F(StyleManagerTest, RegistrationNotifiesAndForgetsTheDefault)
{
    StyleManager &manager = StyleManager::styleManager();
    // The counters start after the manager exists, so registering the built-in sheets cannot add
    // to their lists.
    NotificationCounter added(styleSheetAddedNotification);
    NotificationCounter removed(styleSheetRemovedNotification);

    // This local pointer keeps the sheet alive after it is unregistered, which the address
    // comparisons and the last setDefaultStyle call rely on.
    auto extra = StyleSheet::create(QStringLiteral("user.extra"), QStringLiteral("gold-palette"));
    manager.registerStyle(extra);
    EXPECT_EQ(added.senders, QList<const void *> {extra.get()});
    // A new sheet goes to the end of the display order, even though loadStyleSheetOrder has not
    // been called.
    EXPECT_EQ(manager.orderedStyleSheets().last(), extra);
    EXPECT_EQ(extra->textStyle()->textColor(), extra->colorScheme()->fontColor());

    manager.setDefaultStyle(extra);
    EXPECT_EQ(manager.defaultStyle(), extra);
    // Unregistering has to clear three places: the registration list, the display order and the
    // remembered default.
    manager.unregisterStyle(extra);
    EXPECT_EQ(removed.senders, QList<const void *> {extra.get()});
    EXPECT_FALSE(manager.styleSheets().contains(extra));
    EXPECT_FALSE(manager.orderedStyleSheets().contains(extra));
    EXPECT_EQ(manager.defaultStyle()->styleKeyName(), "system.bright-palette");

    // Once the default sheet is gone the first registered one stands in.
    manager.unregisterStyle(manager.defaultStyle());
    // With the bright palette removed, the next entry of the registration order moves to the front
    // and becomes the default.
    EXPECT_EQ(manager.defaultStyle()->styleKeyName(), "system.soft-palette");
    // An unregistered sheet is not cached.
    manager.setDefaultStyle(extra);
    EXPECT_EQ(manager.defaultStyle()->styleKeyName(), "system.soft-palette");
}

TEST_F(StyleManagerTest, OrderFileKeepsKnownKeysFirst)
{
    // The four entries cover a known key, an unknown one, a known one in other case and a repeat.
    // What remains is gold, then blue-steel, then the other 15 sheets in registration order.
    writeOrderFile(plistWithKeys(
        {"system.gold-palette", "no.such.sheet", "SYSTEM.BLUE-STEEL", "system.gold-palette"}));
    StyleManager &manager = StyleManager::styleManager();
    manager.loadStyleSheetOrder();
    QStringList expected = builtInKeys;
    expected.removeAll("system.gold-palette");
    expected.removeAll("system.blue-steel");
    // The keys are prepended in reverse, so gold, added last, ends up first.
    expected.prepend("system.blue-steel");
    expected.prepend("system.gold-palette");
    EXPECT_EQ(keysOf(manager.orderedStyleSheets()), expected);
}

TEST_F(StyleManagerTest, DamagedOrderFileGivesRegistrationOrder)
{
    // Covers an empty file, plain text, XML cut off after a valid key, and well-formed XML with a
    // dictionary in place of the array. In the cut-off case the gold key already read must not
    // move its sheet to the front.
    const QList<QByteArray> damaged = {
        "",
        "not xml at all",
        "<?xml version=\"1.0\"?><plist><array><string>system.gold-palette</string>",
        "<?xml version=\"1.0\"?><plist><dict><key>a</key></dict></plist>",
    };
    for (const QByteArray &data : damaged) {
        SCOPED_TRACE(data.toStdString());
        writeOrderFile(data);
        StyleManager &manager = StyleManager::styleManager();
        manager.loadStyleSheetOrder();
        EXPECT_EQ(keysOf(manager.orderedStyleSheets()), builtInKeys);
        // Without the release the next pass would reuse this manager and its order. The reference
        // above is dead from here on.
        StyleManager::releaseStyleManagerInstance();
    }
}

TEST_F(StyleManagerTest, MovesSheetsAndRoundTripsTheOrder)
{
    StyleManager &manager = StyleManager::styleManager();
    manager.loadStyleSheetOrder();
    const qsizetype count = manager.orderedStyleSheets().size();

    // A move onto itself returns false and must not write the order file, which the fixture has
    // removed.
    EXPECT_FALSE(manager.moveStyleSheetFromIndex(5, 5));
    EXPECT_FALSE(QFile::exists(orderFilePath()));

    // A target equal to the count means the end: the first of 17 sheets lands at index 16, which
    // is count - 1 in the expected list.
    EXPECT_TRUE(manager.moveStyleSheetFromIndex(0, count));
    QStringList expected = builtInKeys;
    expected.move(0, count - 1);
    EXPECT_EQ(keysOf(manager.orderedStyleSheets()), expected);

    EXPECT_TRUE(manager.moveStyleSheetFromIndex(10, 2));
    expected.move(10, 2);
    EXPECT_EQ(keysOf(manager.orderedStyleSheets()), expected);

    // Out-of-range indexes are limited, not trusted.
    EXPECT_TRUE(manager.moveStyleSheetFromIndex(100, -3));
    // The source 100 becomes the last index, 16, and the target -3 becomes 0.
    expected.move(count - 1, 0);
    EXPECT_EQ(keysOf(manager.orderedStyleSheets()), expected);
    // Moves change only the display order, and the registration order stays as it was.
    EXPECT_EQ(keysOf(manager.styleSheets()), builtInKeys);

    // The test calls no save, so each move must have stored the order itself for the reloaded
    // manager to find it.
    StyleManager::releaseStyleManagerInstance();
    StyleManager &reloaded = StyleManager::styleManager();
    reloaded.loadStyleSheetOrder();
    EXPECT_EQ(keysOf(reloaded.orderedStyleSheets()), expected);
}

TEST_F(StyleManagerTest, ColorModeChangesNotifyOnlyWhenTheLookChanges)
{
    darkAppearance = true;
    StyleManager &manager = StyleManager::styleManager();
    StyleSheetOptions &options = manager.options();
    // Mode 0 follows the probe, which reports dark here. Below, mode 1 forces light and mode 2
    // forces dark.
    EXPECT_EQ(options.colorMode(), 0u);
    EXPECT_TRUE(options.useDarkMode());

    NotificationCounter optionsChanged(styleSheetOptionsChangedNotification);
    NotificationCounter sheetChanged(styleSheetChangedNotification);
    // Going from 0 to 2 keeps the look dark, so nobody is notified, yet the new mode must still be
    // stored.
    options.setColorMode(2);
    EXPECT_TRUE(optionsChanged.senders.isEmpty());
    EXPECT_TRUE(sheetChanged.senders.isEmpty());
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey(StyleSheetOptionsColorModeKey), 2);

    options.setColorMode(1);
    EXPECT_FALSE(options.useDarkMode());
    EXPECT_EQ(optionsChanged.senders.size(), 1);
    options.setColorMode(7); // unknown: the look stays
    // The probe still says dark, so a light result shows that an unknown mode does not fall back
    // to it.
    EXPECT_FALSE(options.useDarkMode());
    // Dropping the earlier entries leaves only the notifications of the next change, from light to
    // dark.
    optionsChanged.senders.clear();
    sheetChanged.senders.clear();
    options.setColorMode(2);
    EXPECT_TRUE(options.useDarkMode());
    // The options notification is posted without a sender, unlike the sheet notifications, which
    // carry their sheet.
    EXPECT_EQ(optionsChanged.senders, QList<const void *> {nullptr});
    // Exactly one change per sheet, in registration order.
    QList<const void *> sheets;
    for (const auto &sheet : manager.styleSheets())
        sheets.append(sheet.get());
    EXPECT_EQ(sheetChanged.senders, sheets);
}

TEST_F(StyleManagerTest, ClassicOptionIsStoredAndReadBack)
{
    StyleManager &manager = StyleManager::styleManager();
    auto gold = manager.getStyleOnKey(QStringLiteral("system.gold-palette"), false);
    EXPECT_EQ(gold->leveledNodeStyle()->numberOfLevels(), 2);
    manager.options().setUseClassicStyles(true);
    // The sheet fetched before the switch changes in place, from two levels to one, with no new
    // lookup.
    EXPECT_EQ(gold->leveledNodeStyle()->numberOfLevels(), 1);
    EXPECT_TRUE(
        UserDefaults::standardUserDefaults().boolForKey(StyleSheetOptionsUseClassicStylesKey));

    StyleManager::releaseStyleManagerInstance();
    StyleManager &reloaded = StyleManager::styleManager();
    EXPECT_TRUE(reloaded.options().useClassicStyles());
    // Until this assignment the pointer still holds the sheet of the released manager, which would
    // not show what the new one loaded.
    gold = reloaded.getStyleOnKey(QStringLiteral("system.gold-palette"), false);
    EXPECT_EQ(gold->leveledNodeStyle()->numberOfLevels(), 1);
    reloaded.options().setUseClassicStyles(false);
    EXPECT_EQ(gold->leveledNodeStyle()->numberOfLevels(), 2);
}

TEST_F(StyleManagerTest, ExportWritesClassicDarkSheetsAndKeepsTheOptions)
{
    StyleManager &manager = StyleManager::styleManager();
    // A custom sheet is registered to show that the export leaves it out.
    auto custom = CustomStyleSheet::createWithStyle(manager.defaultStyle().get());
    custom->setStyleKeyName(QStringLiteral("user.custom"));
    manager.registerStyle(custom);
    const auto gold = manager.getStyleOnKey(QStringLiteral("system.gold-palette"), false);
    // The folder and its content are deleted when this object goes out of scope. Both passes write
    // to the same path in it.
    const QTemporaryDir folder;
    UserDefaults &defaults = UserDefaults::standardUserDefaults();

    // Modern light with nothing stored, then classic dark with the option stored.
    for (const bool classic : {false, true}) {
        SCOPED_TRACE(classic);
        manager.options().setUseClassicStyles(classic);
        // The probe reports light in this test, so mode 0 gives light and the dark look equals the
        // classic flag in both passes.
        manager.options().setColorMode(classic ? 2 : 0);
        // Clears whatever the setter stored, so the check after the export can tell that the
        // export left no value behind.
        if (!classic)
            defaults.removeObjectForKey(StyleSheetOptionsUseClassicStylesKey);
        // Taken before the export, because the export writes the classic dark look and must leave
        // the live sheets showing the current one.
        const qint64 goldLevels = gold->leveledNodeStyle()->numberOfLevels();
        const QColor goldBackground = gold->backgroundColor();

        const QString path = folder.filePath(QStringLiteral("export.xml"));
        ASSERT_TRUE(manager.exportSystemStyleSheets(path));
        EXPECT_EQ(manager.options().useClassicStyles(), classic);
        EXPECT_EQ(manager.options().useDarkMode(), classic);
        EXPECT_EQ(defaults.hasUserValue(StyleSheetOptionsUseClassicStylesKey), classic);
        EXPECT_EQ(gold->leveledNodeStyle()->numberOfLevels(), goldLevels);
        EXPECT_EQ(gold->backgroundColor(), goldBackground);

        pugi::xml_document document;
        ASSERT_TRUE(document.load_file(path.toLocal8Bit().constData()));
        const pugi::xml_node root = document.document_element();
        EXPECT_STREQ(root.name(), "styles");
        QStringList names;
        for (pugi::xml_node style : root.children("style")) {
            names.append(QString::fromUtf8(style.attribute("name").value()));
            // Both attributes are true even in the first pass, where the current options are
            // modern and light.
            EXPECT_STREQ(style.attribute("classic-styles").value(), "true");
            EXPECT_STREQ(style.attribute("dark-mode").value(), "true");
            // The timestamp is the fixed reference date, not the time of the export.
            EXPECT_EQ(CustomStyleSheet::stringToTimestamp(
                          QString::fromUtf8(style.child("general").attribute("timestamp").value())),
                      dateWithTimeIntervalSinceReferenceDate(0));
            // Classic: one level, with the border and line styles always written.
            const pugi::xml_node topics = style.child("style").child("topics");
            EXPECT_FALSE(topics.child("levels"));
            EXPECT_TRUE(topics.attribute("borderstyle"));
            // In pugixml a missing child gives a null handle, so a gap anywhere in this chain
            // fails the check instead of crashing.
            EXPECT_TRUE(style.child("style")
                            .child("relations")
                            .child("hierarchical-relations")
                            .attribute("line-style"));
            EXPECT_TRUE(style.child("palette").child("item"));
        }
        QStringList expected;
        for (const auto &sheet : manager.styleSheets()) {
            if (!sheet->isCustomStyle())
                expected.append(sheet->description());
        }
        EXPECT_EQ(names, expected);
        // The expected names come from the manager itself, so the fixed count of 17 guards against
        // both lists being short in the same way.
        EXPECT_EQ(names.size(), builtInKeys.size());
    }
}
