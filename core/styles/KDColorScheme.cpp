/*
 * Supplies the base colour scheme, which stores font colour, background and pattern and answers
 * one fixed fill and stroke pair. The file also builds the list of built-in schemes, finds a
 * scheme in such a list by key, and holds the function pointer through which patterns are looked
 * up by key.
 */
#include "core/styles/KDColorScheme.h"

#include "core/styles/HSLTransformer.h"
#include "core/styles/PalletizedColorScheme.h"
#include "core/styles/SimpleColorScheme.h"
#include "core/support/NamedColors.h"

namespace {

// Shared by the whole process. It stays null until setColorSchemePatternLookup runs, and a pattern
// asked for before then comes back null.
ColorSchemePatternLookup patternLookup = nullptr;

} // namespace

KDColorScheme::KDColorScheme()
    : m_fontColor(matteBlack())
    , m_backgroundColor(normalizedWhiteColor())
{ }

KDColorScheme::~KDColorScheme() = default;

QColor KDColorScheme::getReducedLuminanceStrokeColor(const QColor &color)
{
    // A colour without an RGB form counts as black, which halving leaves black. In the test below,
    // an 8-bit channel passes only at 255, since 254/255 is 0.99608.
    QColor rgb = rgbColor(color);
    if (!rgb.isValid())
        rgb = normalizedBlackColor();
    // Near-white fills would otherwise keep a faint tint of their colour model.
    if (rgb.redF() >= 0.9961 && rgb.greenF() >= 0.9961 && rgb.blueF() >= 0.9961)
        rgb = normalizedWhiteColor();
    double hsl[3];
    HSLTransformer::colorToHSL(rgb, hsl);
    // Hue and saturation stay as they are. Pure red goes from lightness 0.5 to 0.25 and returns as
    // (0.5, 0, 0); white becomes mid grey.
    hsl[2] /= 2;
    return HSLTransformer::hslToColor(hsl);
}

QString KDColorScheme::colorSchemeKeyName() const
{
    // getColorSchemeOnKey skips a scheme with a null key, so it can be returned only as the
    // first-entry fallback.
    return {};
}

// The base keeps no state per map or branch, so this hook and the two walk hooks have nothing to
// do.
void KDColorScheme::beforeApplyingToDiagram() { }

void KDColorScheme::beginBranchWalk() { }

void KDColorScheme::endBranchWalk() { }

qint64 KDColorScheme::paletteCount() const
{
    return 1;
}

// The index is ignored here and in strokeColorAtIndex, so any value, even a negative one, gives
// the same pair.
QColor KDColorScheme::fillColorAtIndex(qint64) const
{
    return normalizedWhiteColor();
}

QColor KDColorScheme::strokeColorAtIndex(qint64) const
{
    return matteBlack();
}

QColor KDColorScheme::fontColor() const
{
    return m_fontColor;
}

void KDColorScheme::setFontColor(const QColor &color)
{
    // The setters of this class store the value and notify no one.
    m_fontColor = color;
}

QColor KDColorScheme::backgroundColor() const
{
    return m_backgroundColor;
}

void KDColorScheme::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
}

std::shared_ptr<PatternInfo> KDColorScheme::backgroundPattern() const
{
    return m_backgroundPattern;
}

void KDColorScheme::setBackgroundPattern(const std::shared_ptr<PatternInfo> &pattern)
{
    m_backgroundPattern = pattern;
}

bool KDColorScheme::isLevelBased() const
{
    return m_isLevelBased;
}

void KDColorScheme::setIsLevelBased(bool levelBased)
{
    m_isLevelBased = levelBased;
}

void setColorSchemePatternLookup(ColorSchemePatternLookup lookup)
{
    patternLookup = lookup;
}

std::shared_ptr<PatternInfo> colorSchemePatternOnKey(const QString &key)
{
    return patternLookup ? patternLookup(key) : nullptr;
}

QList<std::shared_ptr<KDColorScheme>> createSystemColorSchemes()
{
    using P = PalletizedColorScheme;
    // The order matters beyond display: getColorSchemeOnKey falls back to the first entry, so with
    // this list an unknown key gives the bright palette scheme.
    return {
        P::create<BrightPaletteColorScheme>(),
        P::create<DarkBrightPaletteColorScheme>(),
        P::create<ColorsOnBlackColorScheme>(),
        P::create<SoftPaletteColorScheme>(),
        P::create<DarkSoftColorScheme>(),
        P::create<PastelPaletteColorScheme>(),
        P::create<DarkPastelColorScheme>(),
        P::create<GoldPaletteColorScheme>(),
        P::create<DarkGoldPaletteColorScheme>(),
        P::create<GrayScaleColorScheme>(),
        P::create<GrayScalePatternColorScheme>(),
        P::create<DarkGrayScaleColorScheme>(),
        P::create<DarkGrayScalePatternColorScheme>(),
        std::make_shared<BlackAndWhiteColorScheme>(),
        std::make_shared<DarkBlackAndWhiteColorScheme>(),
        std::make_shared<ChartColorScheme>(),
        std::make_shared<DarkChartColorScheme>(),
        std::make_shared<BlueSteelColorScheme>(),
        std::make_shared<DarkBlueSteelColorScheme>(),
        P::create<SpringLevelsColorScheme>(),
        P::create<DarkSpringLevelsColorScheme>(),
        P::create<AquaLevelsColorScheme>(),
        P::create<DarkAquaLevelsColorScheme>(),
        P::create<MaterialStrokesColorScheme>(),
        P::create<DarkMaterialStrokesColorScheme>(),
        P::create<MaterialFilledColorScheme>(),
        P::create<DarkMaterialFilledColorScheme>(),
    };
}

// QString's == treats null and empty strings as equal, so the isNull checks are what keep a null
// key from matching. With duplicate keys the earliest entry wins, and null entries are passed
// over.
std::shared_ptr<KDColorScheme>
getColorSchemeOnKey(const QList<std::shared_ptr<KDColorScheme>> &schemes, const QString &key)
{
    for (const std::shared_ptr<KDColorScheme> &scheme : schemes) {
        // A missing key names no scheme, not even one without a key.
        if (scheme && !key.isNull() && !scheme->colorSchemeKeyName().isNull()
            && scheme->colorSchemeKeyName() == key)
            return scheme;
    }
    return schemes.isEmpty() ? nullptr : schemes.first();
}
