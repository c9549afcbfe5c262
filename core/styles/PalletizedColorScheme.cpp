/*
 * Fills the fill and stroke lists of the palette schemes and answers colour lookups by index. A
 * scheme's constructor sets only the background, font, pattern and level flag; its
 * initializePalette runs afterwards and fills the lists. A palette is given either as pairs or as
 * one list from which the other is computed, so the source list has to be complete before the
 * deriving step runs. Several dark variants run their light parent's initializePalette first and
 * then replace the fills, keeping the strokes. The lists are paired by index, and each palette
 * here ends with both at the same length.
 */
#include "core/styles/PalletizedColorScheme.h"

#include "core/support/NamedColors.h"

#include <algorithm>
#include <vector>

namespace {

// Called from the constructors of dark schemes, after the parent constructor, so it replaces any
// light background the parent has set.
void setDarkColors(KDColorScheme &scheme)
{
    scheme.setBackgroundColor(matteBlack());
    scheme.setFontColor(matteWhite());
}

} // namespace

// The key is unnamed because it carries no data; being able to pass one is the whole check. Both
// colour lists are still empty when this returns.
PalletizedColorScheme::PalletizedColorScheme(InitKey) { }

// A scheme that does not override this keeps empty lists, so paletteCount is 0 and colour lookups
// go to KDColorScheme.
void PalletizedColorScheme::initializePalette() { }

// Adds to both lists in step. A pair shares one index only if the lists had equal lengths before
// the call.
void PalletizedColorScheme::appendPalette(
    std::initializer_list<std::pair<QColor, QColor>> fillAndStrokeColors)
{
    for (const auto &[fill, stroke] : fillAndStrokeColors) {
        m_fillColors.append(fill);
        m_strokeColors.append(stroke);
    }
}

// Lengthens the fills alone, so deriveStrokeColorsFromFillColors has to follow to give the new
// entries strokes.
void PalletizedColorScheme::appendFillColors(std::initializer_list<QColor> colors)
{
    m_fillColors.append(colors);
}

// Lengthens the strokes alone. paletteCount does not see them until one of the setFillColors
// methods has built a fill for each.
void PalletizedColorScheme::appendStrokeColors(std::initializer_list<QColor> colors)
{
    m_strokeColors.append(colors);
}

// Discards the current fills and computes one per stroke, so the fill list also takes on the
// length of the stroke list.
void PalletizedColorScheme::setFillColorsToReducedStrokeColors()
{
    m_fillColors.clear();
    // The const view keeps the loop from detaching the implicitly shared QList.
    for (const QColor &stroke : std::as_const(m_strokeColors))
        m_fillColors.append(getReducedLuminanceStrokeColor(stroke));
}

// Starts at the first index without a stroke, so strokes already present are kept. With 2 strokes
// and 5 fills it adds strokes for indexes 2, 3 and 4; with at least as many strokes as fills it
// does nothing.
void PalletizedColorScheme::deriveStrokeColorsFromFillColors()
{
    for (qsizetype index = m_strokeColors.size(); index < m_fillColors.size(); ++index)
        m_strokeColors.append(getReducedLuminanceStrokeColor(m_fillColors.at(index)));
}

void PalletizedColorScheme::setFillColorsToClearColors()
{
    // One clear fill per stroke is needed even though nothing is painted with colour, because
    // paletteCount and the round robin go by the number of fills.
    m_fillColors = QList<QColor>(m_strokeColors.size(), normalizedClearColor());
}

void PalletizedColorScheme::beforeApplyingToDiagram()
{
    // Restarts the round robin, so the next getNextPaletteColor returns 1 whatever an earlier pass
    // handed out.
    m_lastColor = 0;
}

void PalletizedColorScheme::beginBranchWalk()
{
    // Walks may nest; the depth lets an inner walk end without dropping the counts the outer walk
    // still uses.
    ++m_branchWalkDepth;
}

void PalletizedColorScheme::endBranchWalk()
{
    // An end without a begin is ignored, so the depth cannot go negative. Only the outermost end
    // drops the cached counts, which would be stale once the children of that parent change
    // outside a walk.
    if (m_branchWalkDepth > 0 && --m_branchWalkDepth == 0) {
        m_usageParent = nullptr;
        m_entryUsage.clear();
    }
}

// Fills decide the size; a stroke beyond the last fill is not counted.
qint64 PalletizedColorScheme::paletteCount() const
{
    return m_fillColors.size();
}

// An index outside the list is answered by the base class, so callers may pass -1 or an index left
// over from a longer palette.
QColor PalletizedColorScheme::fillColorAtIndex(qint64 index) const
{
    if (index < 0 || index >= m_fillColors.size())
        return KDColorScheme::fillColorAtIndex(index);
    return m_fillColors.at(index);
}

// Checked against the stroke list itself rather than paletteCount, so it stays in bounds even
// while the two lists differ in length.
QColor PalletizedColorScheme::strokeColorAtIndex(qint64 index) const
{
    if (index < 0 || index >= m_strokeColors.size())
        return KDColorScheme::strokeColorAtIndex(index);
    return m_strokeColors.at(index);
}

// Hands out the stored entry and stores the following one. With 8 entries the results are 1, 2 and
// so on up to 7; then (7 + 1) % 8 stores 0, which the next call reads as 1, so entry 0 is skipped
// on each round.
qint64 PalletizedColorScheme::getNextPaletteColor()
{
    const qint64 color = m_lastColor == 0 ? 1 : m_lastColor;
    const qint64 count = paletteCount();
    // The check avoids a modulo by zero for an empty palette. With 0 or 1 entries the stored value
    // stays 0 and each call returns 1.
    m_lastColor = count > 0 ? (color + 1) % count : 0;
    return color;
}

// Built-in palettes.

BrightPaletteColorScheme::BrightPaletteColorScheme(InitKey key)
    : PalletizedColorScheme(key)
{ }

QString BrightPaletteColorScheme::colorSchemeKeyName() const
{
    return QStringLiteral("bright-palette");
}

void BrightPaletteColorScheme::initializePalette()
{
    // The position in this list is the palette index. The two dark schemes built on this class
    // keep these strokes and replace only the fills.
    appendPalette({
        {QColor(193, 204, 255), QColor(0, 51, 255)},
        {QColor(255, 192, 180), QColor(255, 0, 0)},
        {QColor(255, 213, 149), QColor(255, 153, 0)},
        {materialYellow150(), materialYellow700()},
        {QColor(172, 255, 151), QColor(51, 255, 0)},
        {QColor(185, 241, 255), QColor(0, 204, 255)},
        {QColor(227, 185, 255), QColor(153, 0, 255)},
        {QColor(255, 193, 224), QColor(255, 128, 192)},
    });
}

DarkBrightPaletteColorScheme::DarkBrightPaletteColorScheme(InitKey key)
    : BrightPaletteColorScheme(key)
{
    setDarkColors(*this);
}

QString DarkBrightPaletteColorScheme::colorSchemeKeyName() const
{
    // Without this override the scheme would report its parent's key. Dark variants append .dark
    // to the light key; colors-on-black, which shares this parent, has a key of its own.
    return QStringLiteral("bright-palette.dark");
}

void DarkBrightPaletteColorScheme::initializePalette()
{
    // The order matters: the parent supplies the strokes, the fills are computed from them, and
    // only then can entry 0 be overwritten without being lost again.
    BrightPaletteColorScheme::initializePalette();
    setFillColorsToReducedStrokeColors();
    // Replaces the computed fill of the first entry only; its stroke stays QColor(0, 51, 255).
    m_fillColors[0] = QColor(23, 122, 233);
}

ColorsOnBlackColorScheme::ColorsOnBlackColorScheme(InitKey key)
    : BrightPaletteColorScheme(key)
{
    setDarkColors(*this);
}

QString ColorsOnBlackColorScheme::colorSchemeKeyName() const
{
    return QStringLiteral("colors-on-black");
}

void ColorsOnBlackColorScheme::initializePalette()
{
    BrightPaletteColorScheme::initializePalette();
    // Fills equal the background set by setDarkColors, so only the strokes carry the branch
    // colour. The list is sized by the strokes to keep all 8 entries countable.
    m_fillColors = QList<QColor>(m_strokeColors.size(), matteBlack());
}

SoftPaletteColorScheme::SoftPaletteColorScheme(InitKey key)
    : PalletizedColorScheme(key)
{ }

QString SoftPaletteColorScheme::colorSchemeKeyName() const
{
    return QStringLiteral("soft-palette");
}

void SoftPaletteColorScheme::initializePalette()
{
    appendPalette({
        {QColor(223, 228, 255), QColor(85, 111, 255)},
        {QColor(255, 223, 223), QColor(255, 85, 85)},
        {QColor(255, 238, 213), QColor(255, 187, 85)},
        {materialYellow100(), materialYellow600()},
        {QColor(230, 255, 223), QColor(102, 255, 64)},
        {QColor(223, 249, 255), QColor(102, 198, 255)},
        {QColor(244, 230, 255), QColor(187, 85, 255)},
        {QColor(255, 230, 242), QColor(255, 149, 202)},
    });
}

DarkSoftColorScheme::DarkSoftColorScheme(InitKey key)
    : SoftPaletteColorScheme(key)
{
    setDarkColors(*this);
}

QString DarkSoftColorScheme::colorSchemeKeyName() const
{
    return QStringLiteral("soft-palette.dark");
}

void DarkSoftColorScheme::initializePalette()
{
    // The parent's fills are needed only until the next step; its 8 strokes stay and set the
    // number of clear fills.
    SoftPaletteColorScheme::initializePalette();
    setFillColorsToClearColors();
}

PastelPaletteColorScheme::PastelPaletteColorScheme(InitKey key)
    : PalletizedColorScheme(key)
{
    setBackgroundColor(QColor(255, 247, 228));
}

QString PastelPaletteColorScheme::colorSchemeKeyName() const
{
    return QStringLiteral("pastel-palette");
}

void PastelPaletteColorScheme::initializePalette()
{
    // Only fills are listed; each stroke is the reduced-luminance form of the fill at the same
    // index.
    appendFillColors({
        QColor(227, 200, 174),
        QColor(243, 177, 191),
        QColor(235, 188, 74),
        QColor(223, 208, 79),
        QColor(158, 198, 174),
        QColor(130, 176, 199),
        QColor(200, 180, 222),
        QColor(222, 160, 222),
        QColor(216, 184, 194),
    });
    deriveStrokeColorsFromFillColors();
}

DarkPastelColorScheme::DarkPastelColorScheme(InitKey key)
    : PastelPaletteColorScheme(key)
{
    // Replaces the cream background that the parent constructor has just set.
    setDarkColors(*this);
}

QString DarkPastelColorScheme::colorSchemeKeyName() const
{
    return QStringLiteral("pastel-palette.dark");
}

void DarkPastelColorScheme::initializePalette()
{
    PastelPaletteColorScheme::initializePalette();
    // The strokes are already reduced forms of the pastel fills, so reducing them again gives
    // fills that went through the function twice.
    setFillColorsToReducedStrokeColors();
}

GoldPaletteColorScheme::GoldPaletteColorScheme(InitKey key)
    : PalletizedColorScheme(key)
{
    setBackgroundColor(QColor(254, 249, 203));
}

QString GoldPaletteColorScheme::colorSchemeKeyName() const
{
    return QStringLiteral("gold-palette");
}

void GoldPaletteColorScheme::initializePalette()
{
    appendFillColors({
        QColor(253, 244, 172),
        QColor(243, 231, 134),
        QColor(247, 221, 97),
        QColor(241, 207, 52),
        QColor(225, 180, 85),
        QColor(206, 167, 52),
        QColor(199, 154, 45),
        QColor(181, 145, 40),
    });
    // Has to come after the fills are appended, since it would find nothing to derive from before.
    deriveStrokeColorsFromFillColors();
}

DarkGoldPaletteColorScheme::DarkGoldPaletteColorScheme(InitKey key)
    : GoldPaletteColorScheme(key)
{
    setDarkColors(*this);
}

QString DarkGoldPaletteColorScheme::colorSchemeKeyName() const
{
    return QStringLiteral("gold-palette.dark");
}

void DarkGoldPaletteColorScheme::initializePalette()
{
    // The light gold fills must exist first because the strokes are derived from them; they are
    // cleared only after that.
    GoldPaletteColorScheme::initializePalette();
    setFillColorsToClearColors();
}

// Level-based palettes.

GrayScaleColorScheme::GrayScaleColorScheme(InitKey key)
    : PalletizedColorScheme(key)
{
    // Marks the palette as chosen by tree level rather than by branch, so the order of the entries
    // is the order of the levels.
    setIsLevelBased(true);
}

QString GrayScaleColorScheme::colorSchemeKeyName() const
{
    return QStringLiteral("gray-scale");
}

void GrayScaleColorScheme::initializePalette()
{
    // Three strokes produce three clear fills, so paletteCount is 3.
    appendStrokeColors({
        QColor(64, 64, 64),
        normalizedDarkGray(),
        normalizedMediumGray(),
    });
    setFillColorsToClearColors();
}

GrayScalePatternColorScheme::GrayScalePatternColorScheme(InitKey key)
    : GrayScaleColorScheme(key)
{
    // Only the background differs from the parent; the palette is inherited through its
    // initializePalette.
    setBackgroundPattern(colorSchemePatternOnKey(QStringLiteral(".system.dust_scratches")));
}

QString GrayScalePatternColorScheme::colorSchemeKeyName() const
{
    return QStringLiteral("gray-scale-pattern");
}

// Derives from the palette base rather than the light gray scheme, because its strokes are a
// different list and appending to the parent's would give six entries.
DarkGrayScaleColorScheme::DarkGrayScaleColorScheme(InitKey key)
    : PalletizedColorScheme(key)
{
    setDarkColors(*this);
    setIsLevelBased(true);
}

QString DarkGrayScaleColorScheme::colorSchemeKeyName() const
{
    return QStringLiteral("gray-scale.dark");
}

void DarkGrayScaleColorScheme::initializePalette()
{
    // Runs from the lightest to the darker grays, the reverse of the light scheme, so the first
    // levels stand out most against the dark background.
    appendStrokeColors({
        matteWhite(),
        normalizedLightGray(),
        normalizedMediumGray(),
    });
    setFillColorsToClearColors();
}

DarkGrayScalePatternColorScheme::DarkGrayScalePatternColorScheme(InitKey key)
    : DarkGrayScaleColorScheme(key)
{
    // The pattern key has to match a known pattern, here one of those listed by
    // bundledPatternsOrder.
    setBackgroundPattern(colorSchemePatternOnKey(QStringLiteral(".system.low_contrast_linen")));
}

QString DarkGrayScalePatternColorScheme::colorSchemeKeyName() const
{
    return QStringLiteral("gray-scale-pattern.dark");
}

SpringLevelsColorScheme::SpringLevelsColorScheme(InitKey key)
    : PalletizedColorScheme(key)
{
    setIsLevelBased(true);
}

QString SpringLevelsColorScheme::colorSchemeKeyName() const
{
    return QStringLiteral("spring-levels");
}

void SpringLevelsColorScheme::initializePalette()
{
    // The last three levels share one stroke and differ only in their fill.
    appendPalette({
        {QColor(140, 208, 255), QColor(63, 133, 148)},
        {QColor(197, 238, 154), QColor(98, 168, 28)},
        {materialYellow150(), materialYellow700()},
        {materialYellow100(), materialYellow700()},
        {materialYellow75(), materialYellow700()},
    });
}

DarkSpringLevelsColorScheme::DarkSpringLevelsColorScheme(InitKey key)
    : PalletizedColorScheme(key)
{
    setDarkColors(*this);
    setIsLevelBased(true);
}

QString DarkSpringLevelsColorScheme::colorSchemeKeyName() const
{
    return QStringLiteral("spring-levels.dark");
}

void DarkSpringLevelsColorScheme::initializePalette()
{
    // The last two entries are equal on purpose of count: the palette keeps five levels, as many
    // as the light scheme has.
    appendStrokeColors({
        QColor(84, 165, 182),
        QColor(98, 168, 28),
        materialYellowA700(),
        materialYellow600(),
        materialYellow600(),
    });
    setFillColorsToClearColors();
}

AquaLevelsColorScheme::AquaLevelsColorScheme(InitKey key)
    : PalletizedColorScheme(key)
{
    setIsLevelBased(true);
}

QString AquaLevelsColorScheme::colorSchemeKeyName() const
{
    return QStringLiteral("aqua-levels");
}

void AquaLevelsColorScheme::initializePalette()
{
    // From the second entry on, the fills get lighter with depth, so deeper levels recede towards
    // a light background.
    appendPalette({
        {QColor(48, 124, 165), QColor(27, 80, 114)},
        {QColor(91, 180, 227), QColor(25, 134, 199)},
        {QColor(199, 230, 248), QColor(25, 134, 199)},
        {QColor(221, 238, 247), QColor(44, 140, 191)},
        {QColor(237, 247, 252), QColor(36, 154, 210)},
    });
}

DarkAquaLevelsColorScheme::DarkAquaLevelsColorScheme(InitKey key)
    : PalletizedColorScheme(key)
{
    setDarkColors(*this);
    setIsLevelBased(true);
}

QString DarkAquaLevelsColorScheme::colorSchemeKeyName() const
{
    return QStringLiteral("aqua-levels.dark");
}

void DarkAquaLevelsColorScheme::initializePalette()
{
    // Here the strokes darken with depth, which makes deeper levels recede on a dark background.
    appendStrokeColors({
        QColor(37, 153, 209),
        QColor(31, 130, 177),
        QColor(26, 107, 147),
        QColor(20, 87, 120),
        QColor(16, 68, 92),
    });
    setFillColorsToReducedStrokeColors();
    // The first level takes the second level's fill, the reduced form of QColor(31, 130, 177).
    // This has to follow the step above, which rebuilds the whole list.
    m_fillColors[0] = m_fillColors.at(1);
}

// Material palettes.

MaterialStrokesColorScheme::MaterialStrokesColorScheme(InitKey key)
    : PalletizedColorScheme(key)
{ }

QString MaterialStrokesColorScheme::colorSchemeKeyName() const
{
    return QStringLiteral("material-strokes");
}

void MaterialStrokesColorScheme::initializePalette()
{
    // Eleven strokes with clear fills; the dark variant inherits them unchanged and alters only
    // the background and font.
    appendStrokeColors({
        materialIndigo500(),
        materialRedA700(),
        materialOrange600(),
        materialYellowA700(),
        materialLimeA700(),
        materialLightGreenA400(),
        materialGreenA700(),
        materialLightBlueA400(),
        materialBlueA700(),
        materialDeepPurple300(),
        materialPurple400(),
    });
    setFillColorsToClearColors();
}

DarkMaterialStrokesColorScheme::DarkMaterialStrokesColorScheme(InitKey key)
    : MaterialStrokesColorScheme(key)
{
    setDarkColors(*this);
}

QString DarkMaterialStrokesColorScheme::colorSchemeKeyName() const
{
    return QStringLiteral("material-strokes.dark");
}

MaterialFilledColorScheme::MaterialFilledColorScheme(InitKey key)
    : PalletizedColorScheme(key)
{ }

QString MaterialFilledColorScheme::colorSchemeKeyName() const
{
    return QStringLiteral("material-filled");
}

void MaterialFilledColorScheme::initializePalette()
{
    // Both columns are listed because the gap between fill and stroke shade varies from row to
    // row, so neither could be computed from the other by one rule.
    appendPalette({
        {materialBlue200(), materialBlue400()},
        {materialRed200(), materialRed500()},
        {materialOrange300(), materialOrange500()},
        {materialAmber200(), materialAmber400()},
        {materialYellow200(), materialYellow400()},
        {materialLime200(), materialLime400()},
        {materialLightGreen100(), materialLightGreen300()},
        {materialGreen200(), materialGreen500()},
        {materialTeal200(), materialTeal400()},
        {materialLightBlue100(), materialLightBlue300()},
        {materialIndigo100(), materialIndigo200()},
        {materialDeepPurple100(), materialDeepPurple200()},
        {materialPurple100(), materialPurple200()},
        {materialPink100(), materialPink200()},
    });
}

// Does not use setDarkColors, which would set a matteWhite font.
DarkMaterialFilledColorScheme::DarkMaterialFilledColorScheme(InitKey key)
    : MaterialFilledColorScheme(key)
{
    // Its light fills need dark text even on the dark background.
    setBackgroundColor(matteBlack());
    setFontColor(matteBlack());
}

QString DarkMaterialFilledColorScheme::colorSchemeKeyName() const
{
    return QStringLiteral("material-filled.dark");
}
