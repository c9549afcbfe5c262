/*
 * Pins the built-in colour schemes (their order, keys, defaults and sample colours) and the rules
 * by which a scheme picks a palette entry for a topic. The applying tests build topics in a
 * MindMap, run applyDefaultNodeColors on them with parents before children, and compare the
 * colours left on the nodes with the scheme's own entries. Entries count from 0, while a node's
 * paletteInfo stores the entry plus one, so that 0 can mean that nothing was chosen. A scheme also
 * carries a cursor, which beforeApplyingToDiagram sets back to 0, and the pattern lookup is state
 * shared by the whole process.
 */
#include "core/styles/KDColorScheme.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/styles/HSLTransformer.h"
#include "core/styles/PalletizedColorScheme.h"
#include "core/styles/PatternManager.h"
#include "core/styles/SimpleColorScheme.h"
#include "core/support/NamedColors.h"

#include <gtest/gtest.h>

namespace {

using SchemeList = QList<std::shared_ptr<KDColorScheme>>;

// Searches by exact key instead of calling getColorSchemeOnKey, which answers an unknown key with
// the first scheme and would hide a misspelled sample key. The list is built on the first call and
// kept for the rest of the process. A missing key records a failure and returns null, so the
// caller has to check before using the result.
std::shared_ptr<KDColorScheme> systemScheme(const QString &key)
{
    static const SchemeList schemes = createSystemColorSchemes();
    for (const auto &scheme : schemes) {
        if (scheme->colorSchemeKeyName() == key)
            return scheme;
    }
    ADD_FAILURE() << "no scheme " << key.toStdString();
    return nullptr;
}

// Expected colours built with this go through the same function the schemes are expected to use,
// so they prove only that an entry is derived from the right base colour. The arithmetic is
// checked by ReducedLuminanceStroke and by the literal colour at the end of PaletteSamples.
QColor reduced(int red, int green, int blue)
{
    return KDColorScheme::getReducedLuminanceStrokeColor(QColor(red, green, blue));
}

// Prints the components as fractions, because a hex name rounds to eight bits and could show two
// unequal colours as the same text. The clear colour gets its own word, since it does not compare
// equal to a transparent black.
QString describe(const QColor &color)
{
    if (isNormalizedClearColor(color))
        return QStringLiteral("clear");
    return QStringLiteral("%1 %2 %3 %4")
        .arg(color.redF())
        .arg(color.greenF())
        .arg(color.blueF())
        .arg(color.alphaF());
}

// A null parent makes the topic a central theme. The palette number is stored before a scheme sees
// the node, as if it had been loaded or chosen earlier; 0 leaves the choice to the scheme.
MindMapNode *addTopic(MindMap &map, MindMapNode *parent, qint64 paletteInfo = 0)
{
    MindMapNode *node = map.addMindMapNodeAsChild(parent, {});
    node->setPaletteInfo(paletteInfo);
    return node;
}

// Takes the zero-based entry, not the paletteInfo number, which is one higher. Only colours are
// compared, so tests that care about the stored number check it separately.
void expectEntry(const KDColorScheme &scheme, const MindMapNode *node, qint64 entry)
{
    EXPECT_EQ(node->colorSchemeFillColor(), scheme.fillColorAtIndex(entry))
        << describe(node->colorSchemeFillColor()).toStdString();
    EXPECT_EQ(node->colorSchemeStrokeColor(), scheme.strokeColorAtIndex(entry))
        << describe(node->colorSchemeStrokeColor()).toStdString();
}

} // namespace

TEST(KDColorScheme, NewSchemeDefaults)
{
    KDColorScheme scheme;
    EXPECT_TRUE(scheme.colorSchemeKeyName().isNull());
    EXPECT_EQ(scheme.backgroundColor(), normalizedWhiteColor());
    EXPECT_EQ(scheme.fontColor(), matteBlack());
    EXPECT_EQ(scheme.backgroundPattern(), nullptr);
    EXPECT_FALSE(scheme.isLevelBased());
    // There is one colour pair here, and an index past it, such as 5, gets that same pair.
    EXPECT_EQ(scheme.paletteCount(), 1);
    EXPECT_EQ(scheme.fillColorAtIndex(5), normalizedWhiteColor());
    EXPECT_EQ(scheme.strokeColorAtIndex(5), matteBlack());

    // An empty palette scheme colours only the text and answers defaults for any index.
    const auto empty = PalletizedColorScheme::create<PalletizedColorScheme>();
    EXPECT_EQ(empty->paletteCount(), 0);
    EXPECT_EQ(empty->fillColorAtIndex(0), normalizedWhiteColor());
    EXPECT_EQ(empty->strokeColorAtIndex(-1), matteBlack());
    MindMap map;
    MindMapNode *theme = addTopic(map, nullptr);
    // Remembered because an empty palette has no fill to give and must leave the node's present
    // one as it is.
    const QColor before = theme->colorSchemeFillColor();
    empty->applyDefaultNodeColors(theme);
    EXPECT_EQ(theme->colorSchemeFillColor(), before);
    EXPECT_EQ(theme->colorSchemeTextColor(), matteBlack());
    EXPECT_EQ(theme->paletteInfo(), 0);
    empty->applyDefaultNodeColors(nullptr);
    // Taking the cursor modulo the palette count would divide by zero here. The expected 1 lies
    // outside the empty palette, so it is no proof that such an entry exists.
    EXPECT_EQ(empty->getNextPaletteColor(), 1);
}

TEST(KDColorScheme, ReducedLuminanceStroke)
{
    double hsl[3];
    // Both inputs have no hue to keep and must end as a middle grey. For 254 the lightness is 254
    // / 255 = 0.996, and half of that is 0.498, which is why the tolerance is 0.003.
    for (const QColor &white : {QColor(255, 255, 255), QColor(254, 254, 254)}) {
        HSLTransformer::colorToHSL(KDColorScheme::getReducedLuminanceStrokeColor(white), hsl);
        EXPECT_EQ(hsl[1], 0);
        EXPECT_NEAR(hsl[2], 0.5, 0.003);
    }
    double original[3];
    // This blue has lightness 0.5 and full saturation. Halving the lightness to 0.25 at the same
    // hue and saturation brings the largest channel, blue, from 1 down to 0.5.
    HSLTransformer::colorToHSL(QColor(0, 51, 255), original);
    const QColor darker = reduced(0, 51, 255);
    EXPECT_EQ(darker.spec(), QColor::Rgb);
    HSLTransformer::colorToHSL(darker, hsl);
    EXPECT_NEAR(hsl[0], original[0], 1e-4);
    EXPECT_NEAR(hsl[2], original[2] / 2, 1e-4);
    EXPECT_NEAR(darker.blueF(), 0.5, 1e-4);
    // Nothing to convert still gives a colour.
    EXPECT_TRUE(KDColorScheme::getReducedLuminanceStrokeColor(QColor()).isValid());
}

TEST(KDColorScheme, SystemSchemesInRegistrationOrder)
{
    // One expected scheme per row, in the order createSystemColorSchemes returns them. The rows
    // are matched by position, so a scheme inserted in the middle needs its row at the same place,
    // and the fixed positions in LookupByKey move with it.
    struct Row
    {
        const char *key;
        const char *kind; // palette, levels or single
        QColor background;
        QColor font;
        qint64 count;
    };
    const QColor white = normalizedWhiteColor();
    const Row rows[] = {
        {"bright-palette", "palette", white, matteBlack(), 8},
        {"bright-palette.dark", "palette", matteBlack(), matteWhite(), 8},
        {"colors-on-black", "palette", matteBlack(), matteWhite(), 8},
        {"soft-palette", "palette", white, matteBlack(), 8},
        {"soft-palette.dark", "palette", matteBlack(), matteWhite(), 8},
        {"pastel-palette", "palette", QColor(255, 247, 228), matteBlack(), 9},
        {"pastel-palette.dark", "palette", matteBlack(), matteWhite(), 9},
        {"gold-palette", "palette", QColor(254, 249, 203), matteBlack(), 8},
        {"gold-palette.dark", "palette", matteBlack(), matteWhite(), 8},
        {"gray-scale", "levels", white, matteBlack(), 3},
        {"gray-scale-pattern", "levels", white, matteBlack(), 3},
        {"gray-scale.dark", "levels", matteBlack(), matteWhite(), 3},
        {"gray-scale-pattern.dark", "levels", matteBlack(), matteWhite(), 3},
        {"black-and-white", "single", white, normalizedBlackColor(), 1},
        {"black-and-white.dark", "single", matteBlack(), matteWhite(), 1},
        {"chart-colors", "single", white, materialBlueGrey800(), 1},
        {"chart-colors.dark", "single", matteBlack(), materialIndigo50(), 1},
        {"blue-steel-colors", "single", white, QColor(45, 55, 115), 1},
        {"blue-steel-colors.dark", "single", matteBlack(), QColor(233, 235, 248), 1},
        {"spring-levels", "levels", white, matteBlack(), 5},
        {"spring-levels.dark", "levels", matteBlack(), matteWhite(), 5},
        {"aqua-levels", "levels", white, matteBlack(), 5},
        {"aqua-levels.dark", "levels", matteBlack(), matteWhite(), 5},
        {"material-strokes", "palette", white, matteBlack(), 11},
        {"material-strokes.dark", "palette", matteBlack(), matteWhite(), 11},
        {"material-filled", "palette", white, matteBlack(), 14},
        {"material-filled.dark", "palette", matteBlack(), matteBlack(), 14},
    };
    // Patterns are found only through the pattern registry; other tests may have brought it up.
    PatternManager::resetInstance();
    // The destructor brings the registry back even when the ASSERT below leaves the test early, so
    // tests that run later in the process still find it.
    struct RestorePatterns
    {
        ~RestorePatterns() { PatternManager::instance(); }
    } restorePatterns;
    // The pattern is asked for while a scheme is being created, so this has to come after the
    // reset. That is why even the two pattern schemes are expected to have a null background
    // pattern.
    const SchemeList schemes = createSystemColorSchemes();
    // Has to stop the test, because the loop runs over the schemes and a surplus one would read
    // past the end of rows.
    ASSERT_EQ(schemes.size(), qsizetype(std::size(rows)));
    for (qsizetype i = 0; i < schemes.size(); ++i) {
        const Row &row = rows[i];
        const KDColorScheme &scheme = *schemes.at(i);
        SCOPED_TRACE(row.key);
        EXPECT_EQ(scheme.colorSchemeKeyName(), QLatin1String(row.key));
        const QString kind = QLatin1String(row.kind);
        const auto *palette = dynamic_cast<const PalletizedColorScheme *>(&scheme);
        EXPECT_EQ(dynamic_cast<const SimpleColorScheme *>(&scheme) != nullptr, kind == "single");
        // Level schemes are palette schemes too, so this cast holds for both kinds and
        // isLevelBased alone tells them apart.
        EXPECT_EQ(palette != nullptr, kind != "single");
        EXPECT_EQ(scheme.isLevelBased(), kind == "levels");
        EXPECT_EQ(scheme.backgroundColor(), row.background);
        EXPECT_EQ(scheme.fontColor(), row.font);
        EXPECT_EQ(scheme.paletteCount(), row.count);
        EXPECT_EQ(scheme.backgroundPattern(), nullptr);
        if (palette) {
            // One entry index reads from both lists, so a shorter list would leave some entry
            // without its fill or stroke.
            EXPECT_EQ(palette->strokeColors().size(), palette->fillColors().size());
        }
    }
}

TEST(KDColorScheme, PaletteSamples)
{
    // The index counts from 0, so the last entry of an 8 colour palette is 7 and that of the 14
    // colour one is 13. Most samples take the two ends of a palette, where a missing or shifted
    // entry shows.
    struct Sample
    {
        const char *key;
        qint64 index;
        QColor fill;
        QColor stroke;
    };
    const QColor clear = normalizedClearColor();
    // In the dark pastel rows the stroke is the light fill with its lightness halved once, and the
    // fill is halved twice. For 227, 200, 174 the lightness goes from about 0.786 to 0.393 for the
    // stroke and 0.197 for the fill.
    const Sample samples[] = {
        {"bright-palette", 0, QColor(193, 204, 255), QColor(0, 51, 255)},
        {"bright-palette", 3, materialYellow150(), materialYellow700()},
        {"bright-palette", 7, QColor(255, 193, 224), QColor(255, 128, 192)},
        {"bright-palette.dark", 0, QColor(23, 122, 233), QColor(0, 51, 255)},
        {"bright-palette.dark", 1, reduced(255, 0, 0), QColor(255, 0, 0)},
        {"bright-palette.dark", 7, reduced(255, 128, 192), QColor(255, 128, 192)},
        {"colors-on-black", 0, matteBlack(), QColor(0, 51, 255)},
        {"colors-on-black", 7, matteBlack(), QColor(255, 128, 192)},
        {"soft-palette", 0, QColor(223, 228, 255), QColor(85, 111, 255)},
        {"soft-palette", 3, materialYellow100(), materialYellow600()},
        {"soft-palette", 7, QColor(255, 230, 242), QColor(255, 149, 202)},
        {"soft-palette.dark", 0, clear, QColor(85, 111, 255)},
        {"soft-palette.dark", 7, clear, QColor(255, 149, 202)},
        {"pastel-palette", 0, QColor(227, 200, 174), reduced(227, 200, 174)},
        {"pastel-palette", 8, QColor(216, 184, 194), reduced(216, 184, 194)},
        {"pastel-palette.dark", 0,
         KDColorScheme::getReducedLuminanceStrokeColor(reduced(227, 200, 174)),
         reduced(227, 200, 174)},
        {"pastel-palette.dark", 8,
         KDColorScheme::getReducedLuminanceStrokeColor(reduced(216, 184, 194)),
         reduced(216, 184, 194)},
        {"gold-palette", 0, QColor(253, 244, 172), reduced(253, 244, 172)},
        {"gold-palette", 7, QColor(181, 145, 40), reduced(181, 145, 40)},
        {"gold-palette.dark", 0, clear, reduced(253, 244, 172)},
        {"gold-palette.dark", 7, clear, reduced(181, 145, 40)},
        {"gray-scale", 0, clear, QColor(64, 64, 64)},
        {"gray-scale", 2, clear, normalizedMediumGray()},
        {"gray-scale-pattern", 0, clear, QColor(64, 64, 64)},
        {"gray-scale-pattern", 2, clear, normalizedMediumGray()},
        {"gray-scale.dark", 0, clear, matteWhite()},
        {"gray-scale.dark", 2, clear, normalizedMediumGray()},
        {"gray-scale-pattern.dark", 0, clear, matteWhite()},
        {"gray-scale-pattern.dark", 2, clear, normalizedMediumGray()},
        {"black-and-white", 0, normalizedWhiteColor(), normalizedBlackColor()},
        {"black-and-white.dark", 0, matteBlack(), matteWhite()},
        {"chart-colors", 0, materialIndigo50(), materialIndigo500()},
        {"chart-colors.dark", 0, QColor(45, 51, 108), materialIndigo400()},
        {"blue-steel-colors", 0, QColor(233, 235, 248), QColor(200, 207, 233)},
        {"blue-steel-colors.dark", 0, QColor(29, 35, 73), QColor(60, 73, 151)},
        {"spring-levels", 0, QColor(140, 208, 255), QColor(63, 133, 148)},
        {"spring-levels", 4, materialYellow75(), materialYellow700()},
        {"spring-levels.dark", 0, clear, QColor(84, 165, 182)},
        {"spring-levels.dark", 2, clear, materialYellowA700()},
        {"spring-levels.dark", 4, clear, materialYellow600()},
        {"aqua-levels", 0, QColor(48, 124, 165), QColor(27, 80, 114)},
        {"aqua-levels", 4, QColor(237, 247, 252), QColor(36, 154, 210)},
        {"aqua-levels.dark", 0, reduced(31, 130, 177), QColor(37, 153, 209)},
        {"aqua-levels.dark", 1, reduced(31, 130, 177), QColor(31, 130, 177)},
        {"aqua-levels.dark", 4, reduced(16, 68, 92), QColor(16, 68, 92)},
        {"material-strokes", 0, clear, materialIndigo500()},
        {"material-strokes", 10, clear, materialPurple400()},
        {"material-strokes.dark", 0, clear, materialIndigo500()},
        {"material-strokes.dark", 10, clear, materialPurple400()},
        {"material-filled", 0, materialBlue200(), materialBlue400()},
        {"material-filled", 13, materialPink100(), materialPink200()},
        {"material-filled.dark", 0, materialBlue200(), materialBlue400()},
        {"material-filled.dark", 13, materialPink100(), materialPink200()},
    };
    for (const Sample &sample : samples) {
        SCOPED_TRACE(std::string(sample.key) + " " + std::to_string(sample.index));
        const auto scheme = systemScheme(QLatin1String(sample.key));
        // The scheme is dereferenced right below, so an unknown key must end the test here.
        ASSERT_TRUE(scheme);
        EXPECT_EQ(scheme->fillColorAtIndex(sample.index), sample.fill)
            << describe(scheme->fillColorAtIndex(sample.index)).toStdString();
        EXPECT_EQ(scheme->strokeColorAtIndex(sample.index), sample.stroke)
            << describe(scheme->strokeColorAtIndex(sample.index)).toStdString();
    }
    // Spot-check the derivation itself, not only its wiring.
    EXPECT_EQ(reduced(0, 51, 255), QColor::fromRgbF(0, 0.1f, 0.5f));
}

TEST(KDColorScheme, LookupByKey)
{
    const SchemeList schemes = createSystemColorSchemes();
    // Positions 9 and 26 are those of the same keys in the table of
    // SystemSchemesInRegistrationOrder, counted from 0; 26 is the last of 27.
    EXPECT_EQ(getColorSchemeOnKey(schemes, QStringLiteral("gray-scale")), schemes.at(9));
    EXPECT_EQ(getColorSchemeOnKey(schemes, QStringLiteral("material-filled.dark")), schemes.at(26));
    // Keys are compared with case, and a wrong, null or empty key falls back to the first scheme,
    // so a caller with a filled list gets a usable scheme. Only an empty list gives null.
    for (const QString &key : {QStringLiteral("Gray-Scale"), QStringLiteral("GRAY-SCALE"),
                               QStringLiteral("no-such-scheme"), QString(), QStringLiteral("")})
        EXPECT_EQ(getColorSchemeOnKey(schemes, key), schemes.first()) << key.toStdString();
    EXPECT_EQ(getColorSchemeOnKey({}, QStringLiteral("gray-scale")), nullptr);
    // A scheme without a key is never found by a missing key.
    const SchemeList keyless = {schemes.at(3), std::make_shared<SimpleColorScheme>()};
    EXPECT_EQ(getColorSchemeOnKey(keyless, QString()), schemes.at(3));
}

namespace {

// Written by recordPatternKey and read by the test below. Only the latest key is kept, so it has
// to be read after each scheme is created and before the next one.
QString lastPatternKey;
int patternLookups = 0;

// Stands in for the pattern registry and finds nothing, which also shows that a pattern scheme can
// be created without its pattern.
std::shared_ptr<PatternInfo> recordPatternKey(const QString &key)
{
    lastPatternKey = key;
    ++patternLookups;
    return nullptr;
}

} // namespace

TEST(KDColorScheme, PatternSchemesAskForTheirPattern)
{
    setColorSchemePatternLookup(recordPatternKey);
    // The count lives as long as the process, so a repeated run of the test in one process would
    // otherwise start from the old total.
    patternLookups = 0;
    PalletizedColorScheme::create<GrayScalePatternColorScheme>();
    EXPECT_EQ(lastPatternKey, QStringLiteral(".system.dust_scratches"));
    PalletizedColorScheme::create<DarkGrayScalePatternColorScheme>();
    EXPECT_EQ(lastPatternKey, QStringLiteral(".system.low_contrast_linen"));
    // Builds a fresh set, since schemes that already exist, like those kept by systemScheme, ask
    // no more. The set holds one light and one dark pattern scheme, which with the two created
    // above makes four lookups; the other schemes must ask for none.
    createSystemColorSchemes();
    EXPECT_EQ(patternLookups, 4);
    // Takes the recording function out again so that schemes created later do not call it. With no
    // lookup installed, a query for a key must answer null.
    setColorSchemePatternLookup(nullptr);
    EXPECT_EQ(colorSchemePatternOnKey(QStringLiteral(".system.dust_scratches")), nullptr);
}

TEST(KDColorScheme, MainBranchesTakeFreeEntriesAndPassThemDown)
{
    const auto scheme = PalletizedColorScheme::create<BrightPaletteColorScheme>();
    MindMap map;
    MindMapNode *theme = addTopic(map, nullptr);
    QList<MindMapNode *> branches;
    QList<MindMapNode *> leaves;
    for (int i = 0; i < 3; ++i) {
        branches.append(addTopic(map, theme));
        // The leaf sits two levels below its branch, so the branch's entry has to reach it past a
        // topic in between.
        leaves.append(addTopic(map, addTopic(map, branches.last())));
    }
    QList<MindMapNode *> all;
    // The expected numbers rely on this list holding the branches in the order they were added,
    // because free entries are handed out in the order nodes are coloured.
    theme->collectNodeAndChildrenInArray(all);

    scheme->beforeApplyingToDiagram();
    for (MindMapNode *node : all)
        scheme->applyDefaultNodeColors(node);

    expectEntry(*scheme, theme, 0);
    // The theme takes entry 0 and stores 1. The first branch then takes entry 1 and stores 2, the
    // second takes entry 2 and stores 3, and so on.
    EXPECT_EQ(theme->paletteInfo(), 1);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        expectEntry(*scheme, branches.at(i), i + 1);
        EXPECT_EQ(branches.at(i)->paletteInfo(), i + 2);
        expectEntry(*scheme, leaves.at(i), i + 1);
        // A deeper topic shows its branch's colours but stores no number of its own, so the next
        // application again derives its entry from the branch.
        EXPECT_EQ(leaves.at(i)->paletteInfo(), 0);
        EXPECT_EQ(leaves.at(i)->colorSchemeTextColor(), matteBlack());
    }
    // The mask picks out the two flags that must both be set after colouring; other flags may be
    // set as well.
    EXPECT_EQ(theme->updateState() & (NodeUpdateColors | NodeUpdateText),
              quint64(NodeUpdateColors | NodeUpdateText));

    // A branch added later skips the entries its siblings keep, and a second application changes
    // nothing.
    MindMapNode *fourth = addTopic(map, theme);
    scheme->beforeApplyingToDiagram();
    for (MindMapNode *node : all)
        scheme->applyDefaultNodeColors(node);
    scheme->applyDefaultNodeColors(fourth);
    expectEntry(*scheme, fourth, 4);
    EXPECT_EQ(fourth->paletteInfo(), 5);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(branches.at(i)->paletteInfo(), i + 2);
}

TEST(KDColorScheme, ExplicitAndDamagedPaletteInfo)
{
    const auto scheme = PalletizedColorScheme::create<BrightPaletteColorScheme>();
    MindMap map;
    MindMapNode *theme = addTopic(map, nullptr, 3);
    // Number 20 means entry 19, past the end of the 8 colours, so the last entry 7 is used. The
    // stored 20 stays as it is.
    MindMapNode *large = addTopic(map, theme, 20);
    // A negative number counts as no choice. On a main branch it is replaced by the number of the
    // entry found, here 2.
    MindMapNode *negative = addTopic(map, theme, -4);
    // A deep topic with a valid number of its own keeps it: 3 gives entry 2 although its branch
    // shows entry 7.
    MindMapNode *explicitDeep = addTopic(map, large, 3);
    // Deep topics with a negative number are set back to 0 and take the branch's entry, here the 7
    // that large ended up with.
    MindMapNode *negativeDeep = addTopic(map, large, -1);
    for (MindMapNode *node : {theme, large, negative, explicitDeep, negativeDeep})
        scheme->applyDefaultNodeColors(node);

    expectEntry(*scheme, theme, 2);
    EXPECT_EQ(theme->paletteInfo(), 3);
    expectEntry(*scheme, large, 7);
    EXPECT_EQ(large->paletteInfo(), 20);
    // Entry 2 is held by no sibling (the theme is not one), so the first free entry is 1.
    expectEntry(*scheme, negative, 1);
    EXPECT_EQ(negative->paletteInfo(), 2);
    expectEntry(*scheme, explicitDeep, 2);
    EXPECT_EQ(explicitDeep->paletteInfo(), 3);
    expectEntry(*scheme, negativeDeep, 7);
    EXPECT_EQ(negativeDeep->paletteInfo(), 0);

    // Central themes past the palette size take its last entry.
    MindMapNode *secondTheme = addTopic(map, nullptr, 99);
    scheme->applyDefaultNodeColors(secondTheme);
    expectEntry(*scheme, secondTheme, 7);
}

TEST(KDColorScheme, FullPaletteFallsBackToRoundRobin)
{
    const auto scheme = PalletizedColorScheme::create<BrightPaletteColorScheme>();
    MindMap map;
    MindMapNode *theme = addTopic(map, nullptr);
    // These topics are never coloured; their stored numbers 2 to 8 alone mark entries 1 to 7 as
    // taken. Entry 0 is the theme's and is not handed to a branch.
    for (qint64 entry = 1; entry < 8; ++entry)
        addTopic(map, theme, entry + 1);

    scheme->beforeApplyingToDiagram();
    QList<qint64> infos;
    // Nine topics are two more than the seven entries open to branches, so the wrap from entry 7
    // back to entry 1 is seen as well.
    for (int i = 0; i < 9; ++i) {
        MindMapNode *extra = addTopic(map, theme);
        scheme->applyDefaultNodeColors(extra);
        infos.append(extra->paletteInfo());
    }
    // Entries 1 to 7, then the cursor wraps past entry 0.
    EXPECT_EQ(infos, QList<qint64>({2, 3, 4, 5, 6, 7, 8, 2, 3}));

    scheme->beforeApplyingToDiagram();
    EXPECT_EQ(scheme->lastColor(), 0);
    // With no free entry this call moves the same cursor as getNextPaletteColor, so the three
    // lines depend on their order: the cursor goes from 0 to 1 here and to 2 in the next call.
    EXPECT_EQ(scheme->getFirstUnusedPaletteColor(theme), 1);
    EXPECT_EQ(scheme->getNextPaletteColor(), 2);
}

TEST(KDColorScheme, LevelBasedSchemesIgnorePaletteInfo)
{
    const auto scheme = PalletizedColorScheme::create<GrayScaleColorScheme>();
    MindMap map;
    MindMapNode *node = addTopic(map, nullptr, 1);
    QList<MindMapNode *> chain = {node};
    // The topic at level 5 gets number 2, which a palette scheme would read as entry 1. The levels
    // between get -3, which it would treat as damaged.
    for (int level = 1; level <= 5; ++level)
        chain.append(node = addTopic(map, node, level == 5 ? 2 : -3));
    for (MindMapNode *topic : chain)
        scheme->applyDefaultNodeColors(topic);

    expectEntry(*scheme, chain.at(0), 0);
    expectEntry(*scheme, chain.at(1), 1);
    expectEntry(*scheme, chain.at(2), 2);
    // Grey scale has three entries, so levels beyond 2 stay on the last one: level 5 gives entry
    // 2, not the entry 1 its stored number names.
    expectEntry(*scheme, chain.at(5), 2);
    EXPECT_EQ(chain.at(0)->paletteInfo(), 1);
    // A level scheme neither reads nor repairs the stored numbers, so even -3 survives and is
    // there again when a palette scheme is applied later.
    EXPECT_EQ(chain.at(1)->paletteInfo(), -3);
    EXPECT_EQ(chain.at(5)->paletteInfo(), 2);
    EXPECT_TRUE(isNormalizedClearColor(chain.at(5)->colorSchemeFillColor()));
}

TEST(KDColorScheme, SimpleSchemeColoursEveryLevelAlike)
{
    ChartColorScheme scheme;
    MindMap map;
    MindMapNode *theme = addTopic(map, nullptr);
    // The topic is two levels down and carries number 4, so neither its depth nor its number may
    // lead away from the single colour pair.
    MindMapNode *deep = addTopic(map, addTopic(map, theme), 4);
    for (MindMapNode *node : {theme, deep}) {
        scheme.applyDefaultNodeColors(node);
        expectEntry(scheme, node, 0);
        EXPECT_EQ(node->colorSchemeTextColor(), materialBlueGrey800());
    }
    // Applying the scheme leaves the stored number alone, which keeps the earlier choice for a
    // later palette scheme.
    EXPECT_EQ(deep->paletteInfo(), 4);
    EXPECT_EQ(scheme.fillColorAtIndex(3), materialIndigo50());
}
