/*
 * Checks the built-in style sheets: their global fonts, the schemes and line settings they take in
 * each look, and the colours they give to nodes and labels. Sheets come from the shared
 * StyleManager by key, and changing its options restyles sheets already held, so tests fetch a
 * sheet once and switch the look around it. Fonts are shared by the sheets, saved in UserDefaults
 * and announced through the NotificationCenter. This state outlives a single test, so the fixture
 * resets it before and after each one.
 */
#include "core/styles/StyleSheet.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "core/styles/KDColorScheme.h"
#include "core/styles/LeveledNodeStyle.h"
#include "core/styles/LeveledRelationStyle.h"
#include "core/styles/PalletizedColorScheme.h"
#include "core/styles/StyleManager.h"
#include "core/styles/StyleSheetOptions.h"
#include "core/styles/TextStyle.h"
#include "core/support/NamedColors.h"
#include "core/text/FontDefaults.h"
#include "core/text/MinTextSizeCalculator.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A function: the key constants live in another translation unit.
QStringList fontKeys()
{
    // The central theme's key must stay first: two tests read fontKeys().first() to see whether
    // fonts were saved.
    return {CentralThemeNormalizedUserFontKeyName, MainBranchNormalizedUserFontKeyName,
            SubBranchNormalizedUserFontKeyName, TextNormalizedUserFontKeyName,
            OutlineNormalizedUserFontKeyName};
}

// What the fixture's dark-mode probe reports. At namespace scope the probe's lambda can read it
// without a capture.
bool darkAppearance = false;

void clearDefaults()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    for (const QString &key : fontKeys())
        defaults.removeObjectForKey(key);
    defaults.removeObjectForKey(StyleSheetOptionsUseClassicStylesKey);
    defaults.removeObjectForKey(StyleSheetOptionsColorModeKey);
}

class StyleSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The next styleManager call builds a new manager. Nothing in here makes that call, so it
        // happens after the probe and the cleared defaults are in place.
        StyleManager::releaseStyleManagerInstance();
        StyleSheet::resetStyleSheetFonts();
        darkAppearance = false;
        setDarkModeProbe([] { return darkAppearance; });
        clearDefaults();
    }
    void TearDown() override
    {
        StyleManager::releaseStyleManagerInstance();
        StyleSheet::resetStyleSheetFonts();
        setDarkModeProbe(nullptr);
        clearDefaults();
    }

    static std::shared_ptr<StyleSheet> sheet(const char *key)
    {
        // An ASSERT cannot be used in a function that returns a value. An unknown key therefore
        // records a failure and still returns null, so callers have to pass existing keys.
        auto found = StyleManager::styleManager().getStyleOnKey(QString::fromLatin1(key), false);
        EXPECT_NE(found, nullptr) << key;
        return found;
    }
    static QString schemeKey(const char *key)
    {
        return sheet(key)->colorScheme()->colorSchemeKeyName();
    }
    static void setLook(bool classic, bool dark)
    {
        // Both options are set whatever they were before. Colour mode 2 is dark and 1 is light;
        // sheets already fetched follow the change.
        StyleSheetOptions &options = StyleManager::styleManager().options();
        options.setUseClassicStyles(classic);
        options.setColorMode(dark ? 2 : 1);
    }
};

struct FontCounter
{
    // The object's address identifies the observer, and the callback writes through it, so the
    // destructor has to unregister before the memory goes.
    FontCounter()
    {
        NotificationCenter::defaultCenter().addObserver(this, OrvellaStyleFontsChangeNotification,
                                                        nullptr,
                                                        [this](const Notification &) { ++count; });
    }
    ~FontCounter() { NotificationCenter::defaultCenter().removeObserver(this); }
    int count = 0;
};

} // namespace

TEST_F(StyleSheetTest, GlobalFontsStartFromTheirDefaults)
{
    struct Case
    {
        QFont font;
        double size;
        bool bold;
    };
    const Case cases[] = {
        {StyleSheet::centralThemeFont(), 20, true}, {StyleSheet::mainBranchFont(), 16, true},
        {StyleSheet::subBranchFont(), 14, false},   {StyleSheet::textFont(), 14, false},
        {StyleSheet::outlineFont(), 9, false},      {StyleSheet::autoNumberFont(), 12, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(c.font.pointSizeF(), c.size);
        EXPECT_EQ(c.font.bold(), c.bold);
        EXPECT_FALSE(c.font.italic());
    }
    EXPECT_EQ(StyleSheet::centralThemeFont(), StyleSheet::defaultCentralThemeFont());
}

TEST_F(StyleSheetTest, ChangingFontsNotifiesOnceAndSavesAll)
{
    FontCounter counter;
    // An empty argument leaves its font alone, and passing the font already in use is no change,
    // so neither call notifies or saves.
    StyleSheet::changeStyleSheetFonts({}, {}, {}, {}, {});
    StyleSheet::changeStyleSheetFonts(StyleSheet::centralThemeFont(), {}, {}, {}, {});
    EXPECT_EQ(counter.count, 0);
    EXPECT_TRUE(UserDefaults::standardUserDefaults().dataForKey(fontKeys().first()).isEmpty());

    QFont bigger = StyleSheet::defaultMainBranchFont();
    bigger.setPointSizeF(30);
    // One changed font gives one notification, yet all five keys are written, including those of
    // fonts still at their default.
    StyleSheet::changeStyleSheetFonts({}, bigger, {}, {}, {});
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(StyleSheet::mainBranchFont(), bigger);
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    for (const QString &key : fontKeys())
        EXPECT_TRUE(fontForKey(defaults, key).has_value()) << key.toStdString();
    EXPECT_EQ(fontForKey(defaults, MainBranchNormalizedUserFontKeyName)->pointSizeF(), 30);

    StyleSheet::restoreDefaultFonts();
    EXPECT_EQ(counter.count, 2);
    EXPECT_EQ(StyleSheet::mainBranchFont(), StyleSheet::defaultMainBranchFont());
}

TEST_F(StyleSheetTest, LoadingFontsNeitherNotifiesNorSaves)
{
    // Stored straight under its key, past changeStyleSheetFonts, so that only loading can bring it
    // into the sheets.
    QFont stored = StyleSheet::defaultTextFont();
    stored.setPointSizeF(22);
    setFont(UserDefaults::standardUserDefaults(), stored, TextNormalizedUserFontKeyName);
    // Damaged data counts as missing.
    UserDefaults::standardUserDefaults().setData("\xff\xfe", OutlineNormalizedUserFontKeyName);

    FontCounter counter;
    StyleSheet::loadStyleSheetUserDefaults();
    EXPECT_EQ(counter.count, 0);
    EXPECT_EQ(StyleSheet::textFont().pointSizeF(), 22);
    EXPECT_EQ(StyleSheet::centralThemeFont(), StyleSheet::defaultCentralThemeFont());
    EXPECT_EQ(StyleSheet::outlineFont(), StyleSheet::defaultOutlineFont());
    // The central font fell back to its default in memory only; loading does not write it under
    // the missing key.
    EXPECT_TRUE(UserDefaults::standardUserDefaults().dataForKey(fontKeys().first()).isEmpty());
}

TEST_F(StyleSheetTest, MinTextSizesKeepTheGlobalFonts)
{
    StyleManager::styleManager();
    MinTextSizeCalculator calculator;
    const QList<QFont> kept = calculator.styleSheetFonts();
    EXPECT_TRUE(kept.contains(StyleSheet::centralThemeFont()));
    EXPECT_TRUE(kept.contains(StyleSheet::subBranchFont()));

    QFont changed = StyleSheet::defaultCentralThemeFont();
    changed.setPointSizeF(40);
    StyleSheet::changeStyleSheetFonts(changed, {}, {}, {}, {});
    // The same calculator returns the new font without being told, so it must not hold on to an
    // old list.
    EXPECT_TRUE(calculator.styleSheetFonts().contains(changed));
    // The provider is static and would outlive this test, so it is taken out at the end.
    MinTextSizeCalculator::setStyleSheetFontsProvider(nullptr);
}

TEST_F(StyleSheetTest, ColourSchemesFollowTheMode)
{
    struct Case
    {
        const char *sheet;
        const char *light;
        const char *dark;
    };
    // Three patterns occur: a scheme that swaps to its .dark partner, colors-on-black, which is
    // the same in both modes, and the .dark sheet, which stays dark even in light mode.
    const Case cases[] = {
        {"system.bright-palette", "bright-palette", "bright-palette.dark"},
        {"system.colors-on-black-palette", "colors-on-black", "colors-on-black"},
        {"system.compact-gray-scale", "gray-scale", "gray-scale.dark"},
        {"system.gray-scale", "gray-scale", "gray-scale.dark"},
        {"system.natural-gray-scale", "gray-scale", "gray-scale.dark"},
        {"system.natural-material-colors", "material-strokes", "material-strokes.dark"},
        {"system.natural-material-colors.dark", "material-strokes.dark", "material-strokes.dark"},
        {"system.colored-circles", "material-filled", "material-filled.dark"},
        {"system.basic-chart", "chart-colors", "chart-colors.dark"},
        {"system.soft-palette-left-right", "soft-palette", "soft-palette.dark"},
    };
    // Ten sheets in four looks make 40 checks. The expected key depends on dark alone, so classic
    // must not change it.
    for (bool classic : {false, true}) {
        for (bool dark : {false, true}) {
            setLook(classic, dark);
            for (const Case &c : cases) {
                SCOPED_TRACE(std::string(c.sheet) + (dark ? " dark" : " light"));
                EXPECT_EQ(schemeKey(c.sheet), dark ? c.dark : c.light);
            }
        }
    }
    setLook(false, true);
    EXPECT_EQ(sheet("system.bright-palette")->textStyle()->textColor(), matteWhite());
    EXPECT_EQ(sheet("system.colored-circles")->textStyle()->textColor(), matteWhite());
    for (const char *key : {"system.gray-scale", "system.natural-gray-scale"}) {
        EXPECT_EQ(sheet(key)->backgroundPattern(), nullptr);
        setLook(false, false);
        EXPECT_EQ(sheet(key)->backgroundPattern(), nullptr);
    }
}

TEST_F(StyleSheetTest, CreationSettings)
{
    // No look is set here, so the values are those with the stored options cleared and the probe
    // reporting light.
    StyleManager::styleManager();
    auto circles = sheet("system.colored-circles");
    EXPECT_EQ(circles->nodeStyle()->borderStyle(), sbsCircle);
    EXPECT_EQ(circles->nodeStyle()->borderWidth(), 0.5);
    EXPECT_TRUE(circles->nodeStyle()->isPropCustomized(NodeStylePropBorderWidth));
    EXPECT_EQ(circles->lineStyle(), penAutoTapered);
    EXPECT_EQ(circles->parentRelationStyle()->lineWidth(), 2.0);
    EXPECT_TRUE(circles->parentRelationStyle()->isPropCustomized(RelationStylePropLineWidth));
    EXPECT_EQ(circles->checkboxColor(), QColor(110, 110, 110));
    EXPECT_TRUE(circles->isPropCustomized(MindMapStylePropCheckboxColor));

    auto steel = sheet("system.blue-steel");
    EXPECT_EQ(steel->checkboxColor(), QColor(120, 130, 180));
    EXPECT_EQ(steel->nodeStyle()->borderWidth(), 0.0);
    // The flag tells a width of zero that the sheet has chosen from one that was left unset.
    EXPECT_TRUE(steel->nodeStyle()->isPropCustomized(NodeStylePropBorderWidth));

    EXPECT_EQ(sheet("system.soft-palette-left-right")->connectionStyle(), connectionStyleLeftRight);
    EXPECT_EQ(sheet("system.natural-gray-scale")->connectionStyle(), connectionStyleBaseline);
    EXPECT_EQ(sheet("system.natural-material-colors")->connectionStyle(), connectionStyleBaseline);
    EXPECT_EQ(sheet("system.gray-scale")->connectionStyle(), connectionStyleCentered);

    auto chart = sheet("system.basic-chart");
    EXPECT_EQ(chart->nodeStyle()->borderStyle(), sbsRoundRect);
    for (const RelationStyle *style :
         {chart->parentRelationStyle().get(), chart->crossLinkStyle().get()}) {
        EXPECT_EQ(style->relationPathStyle(), relationPathOrtho);
        EXPECT_EQ(style->targetArrowStyle(), relationArrowSingle);
    }
}

TEST_F(StyleSheetTest, ClassicAndModernLooks)
{
    setLook(false, false);
    auto gold = sheet("system.gold-palette");
    // Kept across the look changes below: the same object goes from two levels to one, so a switch
    // has to update it in place.
    auto relations = gold->leveledRelationStyle();
    ASSERT_EQ(relations->numberOfLevels(), 2);
    EXPECT_EQ(relations->styleForLevel(0)->lineStyle(), penTapered);
    EXPECT_EQ(relations->styleForLevel(1)->lineStyle(), penSolidThick);
    EXPECT_EQ(relations->styleForLevel(1)->lineWidth(), 2.0);
    EXPECT_EQ(gold->leveledNodeStyle()->styleForLevel(1)->borderWidth(), 0.25);
    setLook(false, true);
    EXPECT_EQ(gold->leveledNodeStyle()->styleForLevel(1)->borderWidth(), 1.5);
    setLook(true, true);
    EXPECT_EQ(gold->leveledNodeStyle()->numberOfLevels(), 1);
    EXPECT_EQ(relations->numberOfLevels(), 1);
    EXPECT_EQ(relations->styleForLevel(0)->lineStyle(), penCable);
    // The classic look treats neither width as customised, so switching must leave no such flag
    // behind from the modern look.
    EXPECT_FALSE(relations->styleForLevel(0)->isPropCustomized(RelationStylePropLineWidth));
    EXPECT_FALSE(gold->nodeStyle()->isPropCustomized(NodeStylePropBorderWidth));

    // The chart's cross-links: thin solid in the modern look, derived from its line otherwise.
    auto chart = sheet("system.basic-chart");
    RelationStyle derived;
    // The look is still classic dark from the gold checks. The expected line comes from the same
    // derivation, not from a fixed constant.
    derived.deriveCrossLinkLineStyle(penSolidThin, true);
    EXPECT_EQ(chart->crossLinkStyle()->lineStyle(), derived.lineStyle());
    EXPECT_FALSE(chart->nodeStyle()->isPropCustomized(NodeStylePropBorderWidth));
    setLook(false, false);
    EXPECT_EQ(chart->crossLinkStyle()->lineStyle(), penSolidThin);
    EXPECT_EQ(chart->nodeStyle()->borderWidth(), 2.0);
    EXPECT_TRUE(chart->nodeStyle()->isPropCustomized(NodeStylePropFont | NodeStylePropBorderWidth));
    setLook(false, true);
    // Dark has the thinner border here, 0.25 against 2.0, the reverse of the gold sheet's level 1.
    EXPECT_EQ(chart->nodeStyle()->borderWidth(), 0.25);

    // Aqua levels customise the central colours in the modern look only.
    auto aqua = sheet("system.aqua-levels");
    // The mask keeps the bits 0x80, 0x20, 0x02 and 0x01. In the modern dark look set above, 0x01
    // is off, giving 0xA2; in modern light it is on, giving 0xA3.
    EXPECT_EQ(aqua->nodeStyle()->customizedProps() & 0xA3, 0xA2u);
    setLook(false, false);
    EXPECT_EQ(aqua->nodeStyle()->customizedProps() & 0xA3, 0xA3u);
    EXPECT_EQ(aqua->nodeStyle()->fillColor(), QColor(24, 103, 146));
    EXPECT_EQ(aqua->leveledNodeStyle()->styleForLevel(1)->customizedProps() & NodeStylePropColors,
              0u);
    setLook(true, false);
    EXPECT_EQ(aqua->nodeStyle()->customizedProps() & NodeStylePropColors, 0u);
    // An invalid QColor means that no fill is set, unlike a valid black or transparent one.
    EXPECT_FALSE(aqua->nodeStyle()->fillColor().isValid());

    // Pastel: classic dashed double cross-links, modern plain ones.
    auto pastel = sheet("system.pastel-palette");
    // The look is still classic light from the aqua checks, so these lines have to stay ahead of
    // the next setLook.
    EXPECT_EQ(pastel->crossLinkStyle()->lineStyle(), penDashedDouble);
    EXPECT_EQ(pastel->lineStyle(), penDouble);
    EXPECT_EQ(pastel->nodeStyle()->borderStyle(), sbsDropRoundRect);
    setLook(false, false);
    EXPECT_EQ(pastel->crossLinkStyle()->lineStyle(), penCable);
    EXPECT_EQ(pastel->lineStyle(), penTapered);
    EXPECT_EQ(pastel->nodeStyle()->borderStyle(), sbsHalfRound);

    auto blackAndWhite = sheet("system.black-and-white");
    EXPECT_EQ(blackAndWhite->lineStyle(), penSolidThin);
    setLook(true, false);
    EXPECT_EQ(blackAndWhite->lineStyle(), penCable);
}

TEST_F(StyleSheetTest, AppliesSchemeColoursToABranch)
{
    auto bright = sheet("system.bright-palette");
    MindMap map;
    MindMapNode *theme = map.addMindMapNodeAsChild(nullptr, {});
    MindMapNode *first = map.addMindMapNodeAsChild(theme, {});
    MindMapNode *second = map.addMindMapNodeAsChild(theme, {});
    MindMapNode *grandchild = map.addMindMapNodeAsChild(first, {});

    bright->colorScheme()->beforeApplyingToDiagram();
    bright->applyStyleToSubTree(theme);
    const KDColorScheme &scheme = *bright->colorScheme();
    EXPECT_EQ(theme->colorSchemeFillColor(), scheme.fillColorAtIndex(0));
    // paletteInfo counts from 1 and fillColorAtIndex from 0. The theme has index 0, so the
    // branches get entries 2 and 3, and entry 3 is index 2.
    EXPECT_EQ(first->paletteInfo(), 2);
    EXPECT_EQ(second->paletteInfo(), 3);
    EXPECT_EQ(second->colorSchemeFillColor(), scheme.fillColorAtIndex(2));
    EXPECT_EQ(grandchild->colorSchemeFillColor(), first->colorSchemeFillColor());
    // A null root must be accepted; returning normally is the whole check.
    bright->applyStyleToSubTree(nullptr);
}

TEST_F(StyleSheetTest, WideBranchCountsPaletteEntriesOnce)
{
    // The first half of the main branches hold the central theme's entry, which frees nothing,
    // so no early stop can save a scan of them for each branch of the second half.
    auto bright = sheet("system.bright-palette");
    // The read counter belongs to the palletised class, hence the cast. The pointer owns nothing;
    // bright keeps the scheme alive.
    auto *scheme = dynamic_cast<PalletizedColorScheme *>(bright->colorScheme().get());
    ASSERT_NE(scheme, nullptr);
    MindMap map;
    MindMapNode *theme = map.addNodeLoadingAtLocation({});
    constexpr int BranchCount = 2000;
    QList<MindMapNode *> chosen;
    for (int i = 0; i < BranchCount; ++i) {
        MindMapNode *branch = map.addNodeLoadingAtLocation({});
        branch->setParent(theme);
        // 1 is the theme's own entry and 0 means none yet, so branches 1000 to 1999 are the ones
        // waiting for an entry.
        branch->setPaletteInfo(i < BranchCount / 2 ? 1 : 0);
        if (i >= BranchCount / 2)
            chosen.append(branch);
    }
    for (const auto &node : map.nodes())
        node->loaded();

    // Only the difference counts, as the scheme may have counted reads before. The limit is 2 *
    // 2000 = 4000, while scanning the 1000 held entries for each of the 1000 chosen branches would
    // take 1,000,000.
    const qint64 readsBefore = scheme->siblingPaletteReads();
    scheme->beforeApplyingToDiagram();
    bright->applyStyleToSubTree(theme);
    EXPECT_LE(scheme->siblingPaletteReads() - readsBefore, 2 * BranchCount);

    // The free entries in order, then round robin over entries 1 to 7.
    for (qsizetype k = 0; k < chosen.size(); ++k) {
        SCOPED_TRACE(k);
        // As paletteInfo, entries 1 to 7 read 2 to 8: k = 0 gives 2, k = 6 gives 8, and k = 7
        // starts again at 2.
        const qint64 expected = k < 7 ? k + 2 : (k - 7) % 7 + 2;
        // ASSERT stops at the first wrong branch instead of reporting up to 1000 of them.
        ASSERT_EQ(chosen.at(k)->paletteInfo(), expected);
        ASSERT_EQ(chosen.at(k)->colorSchemeFillColor(), scheme->fillColorAtIndex(expected - 1));
    }
    EXPECT_EQ(theme->childAtIndex(0)->paletteInfo(), 1);
}

// A label without a colour of its own takes the sheet's label colour, the scheme's text colour:
// readable on the map's background in either appearance, and following a switch at once. A
// label's own colour stays.
TEST_F(StyleSheetTest, LabelsTakeTheSchemeTextColourOfTheMode)
{
    for (const char *key : {"system.bright-palette", "system.soft-palette-left-right"}) {
        for (const bool startDark : {false, true}) {
            SCOPED_TRACE(std::string(key) + (startDark ? " from dark" : " from light"));
            // As at a launch in that appearance: the sheets are made following it.
            StyleManager::releaseStyleManagerInstance();
            // Set after the old manager is gone and before the map asks for a sheet, so the new
            // sheets start in this appearance.
            darkAppearance = startDark;
            MindMap map;
            map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
            map.applyStyleSheetWithKey(QString::fromLatin1(key));
            MindMapNode *theme = map.centralThemes().constFirst().get();
            MindMapText *plain = theme->addLabel();
            MindMapText *coloured = theme->addLabel();
            // The flag makes the colour the label's own; without it the label would follow the
            // scheme like the plain one.
            coloured->style()->setPropCustomized(TextStylePropTextColor, true);
            coloured->style()->setTextColor(QColor(200, 0, 0));
            // Goes to the other mode and back, for example light, dark, light, so the same labels
            // are checked in both directions.
            for (const bool dark : {startDark, !startDark, startDark}) {
                SCOPED_TRACE(dark ? "dark" : "light");
                setLook(false, dark);
                // Fetched again in each pass, because the switch changes the sheet's scheme. The
                // reference relies on the sheet keeping that scheme alive.
                const KDColorScheme &scheme = *map.styleSheet()->colorScheme();
                EXPECT_EQ(scheme.colorSchemeKeyName().endsWith(QLatin1String(".dark")), dark);
                EXPECT_EQ(plain->resolvedTextColor(), scheme.fontColor());
                EXPECT_EQ(plain->resolvedTextColor(), dark ? matteWhite() : matteBlack());
                const int background = map.styleSheet()->backgroundColor().lightness();
                // lightness runs from 0 to 255, so on a background of 240 the text must be below
                // 90. abs lets one check serve light text on dark and dark text on light.
                EXPECT_GT(std::abs(plain->resolvedTextColor().lightness() - background), 150);
                EXPECT_EQ(coloured->resolvedTextColor(), QColor(200, 0, 0));
            }
        }
    }
}
