/*
 * Builds the built-in style sheets and hands them, after the colour schemes, to the style manager.
 * A create function gives its sheet an identifier, a first colour scheme, a description and its
 * fixed shape, and calls styleOptionsChanged last to lay the classic and dark options over it.
 * That method can run again on the same object whenever the options change, so each branch has to
 * reset what the other one set. Sheets that announce the change themselves do so at the end, when
 * scheme, borders and lines agree.
 */
#include "core/styles/BuiltInStyleSheets.h"

#include "core/styles/KDColorScheme.h"
#include "core/styles/LeveledNodeStyle.h"
#include "core/styles/LeveledRelationStyle.h"
#include "core/styles/StyleManager.h"
#include "core/styles/StyleSheetOptions.h"
#include "core/support/NamedColors.h"
#include "core/text/MinTextSizeCalculator.h"

#include "platform/foundation/Localized.h"

namespace {

// Read from the shared options on each call and not remembered, so a sheet follows a changed
// option only when its styleOptionsChanged runs again.
bool classicOption()
{
    return StyleManager::styleManager().options().useClassicStyles();
}

bool darkOption()
{
    return StyleManager::styleManager().options().useDarkMode();
}

// Value and flag go together here: the flag marks the width as the sheet's own choice. Code that
// wants to give the width up again clears the flag and may leave the number in place.
void customizeBorderWidth(NodeStyle &style, double width)
{
    style.setBorderWidth(width);
    style.setPropCustomized(NodeStylePropBorderWidth, true);
}

void customizeLineWidth(RelationStyle &style, double width)
{
    style.setLineWidth(width);
    style.setPropCustomized(RelationStylePropLineWidth, true);
}

void customizeCheckboxColor(StyleSheet &sheet, const QColor &color)
{
    sheet.setCheckboxColor(color);
    sheet.setPropCustomized(MindMapStylePropCheckboxColor, true);
}

// Level-0 settings shared by the two natural material sheets.
void setUpNaturalMaterial(StyleSheet &sheet)
{
    // Only the starting border; shapeNaturalMaterial sets the borders anew for each level. The
    // line style, line width and connection style are not touched there and so hold in both modes.
    sheet.setBorderStyle(sbsNone);
    sheet.setLineStyle(penAutoTapered);
    customizeLineWidth(*sheet.parentRelationStyle(), 2.0);
    sheet.setConnectionStyle(connectionStyleBaseline);
}

// Called by both the light and the dark natural sheet, so a change here shows in both. Classic
// gives one borderless level, modern a half-round first level 3.0 wide above a borderless second
// one.
void shapeNaturalMaterial(StyleSheet &sheet)
{
    const auto nodes = sheet.leveledNodeStyle();
    if (classicOption()) {
        nodes->setNumberOfLevels(1);
        NodeStyle &first = *nodes->styleForLevel(0);
        first.setBorderStyle(sbsNone);
        // Takes back the 3.0 that the modern branch marks as customized; otherwise it would stay
        // marked after a switch to classic.
        first.setPropCustomized(NodeStylePropBorderWidth, false);
        return;
    }
    // The second level has to exist before styleForLevel(1) is asked for below.
    nodes->setNumberOfLevels(2);
    NodeStyle &first = *nodes->styleForLevel(0);
    first.setBorderStyle(sbsHalfRound);
    customizeBorderWidth(first, 3.0);
    NodeStyle &second = *nodes->styleForLevel(1);
    second.setBorderStyle(sbsNone);
    // The flag is cleared after the width is set, so the width ends up unmarked whatever the
    // setter does to the flag.
    second.setBorderWidth(0);
    second.setPropCustomized(NodeStylePropBorderWidth, false);
}

} // namespace

// Sheets read their options through StyleManager::styleManager() while they are created, not
// through the manager passed in, so that shared manager must already be available when this runs.
void registerSystemStyleSheets(StyleManager &manager)
{
    // The results are dropped; the calls make the first request for each font happen here, ahead
    // of the sheets.
    StyleSheet::centralThemeFont();
    StyleSheet::mainBranchFont();
    StyleSheet::subBranchFont();
    StyleSheet::textFont();
    StyleSheet::autoNumberFont();
    // Topics and labels ask for the smallest text size of these fonts all the time.
    MinTextSizeCalculator::setStyleSheetFontsProvider([] {
        return QList<QFont> {StyleSheet::centralThemeFont(), StyleSheet::mainBranchFont(),
                             StyleSheet::subBranchFont(), StyleSheet::textFont(),
                             StyleSheet::autoNumberFont()};
    });

    // Schemes go in ahead of the sheets, whose create functions already select them by key.
    for (const std::shared_ptr<KDColorScheme> &scheme : createSystemColorSchemes())
        manager.registerColorScheme(scheme);

    manager.registerStyle(BrightPaletteStyle::create());
    manager.registerStyle(SoftPaletteStyle::create());
    manager.registerStyle(NaturalMaterialColorsStyle::create());
    manager.registerStyle(BlueSteelStyle::create());
    manager.registerStyle(AquaLevelBasedStyle::create());
    manager.registerStyle(SpringLevelBasedStyle::create());
    manager.registerStyle(CompactGrayScaleStyle::create());
    manager.registerStyle(GrayScaleStyle::create());
    manager.registerStyle(NaturalGrayScaleStyle::create());
    manager.registerStyle(PastelPaletteStyle::create());
    manager.registerStyle(GoldPaletteStyle::create());
    manager.registerStyle(ColoredCirclesStyle::create());
    manager.registerStyle(ChartStyle::create());
    manager.registerStyle(NaturalMaterialDarkColorsStyle::create());
    manager.registerStyle(ColorsOnBlackPaletteStyle::create());
    manager.registerStyle(BlackAndWhiteStyle::create());
    manager.registerStyle(SoftColorsLeftRightStyle::create());
}

// Bright palette

std::shared_ptr<BrightPaletteStyle> BrightPaletteStyle::create()
{
    std::shared_ptr<BrightPaletteStyle> sheet(
        new BrightPaletteStyle(QStringLiteral("system.bright-palette")));
    sheet->initializeWithColorKey(QStringLiteral("bright-palette"));
    sheet->setStyleDescription(localized("style_bright_colors"));
    sheet->setBorderStyle(sbsHalfRound);
    sheet->setLineStyle(penCable);
    // Comes last so that the mode's settings win over the ones above. The same order holds in the
    // other create functions.
    sheet->styleOptionsChanged();
    return sheet;
}

void BrightPaletteStyle::styleOptionsChanged()
{
    // The scheme for the current mode is picked before the base class takes over, so its work and
    // whatever it announces already go with the new colours. The other palettes that hand over to
    // ClassicStyleBase keep this order.
    selectColorSchemeByMode(QStringLiteral("bright-palette"));
    ClassicStyleBase::styleOptionsChanged();
}

void BrightPaletteStyle::applyModernNodeStyle()
{
    // Changes the width alone; the half-round border from create is left as it is.
    customizeBorderWidth(*nodeStyle(), 0.25);
}

// Soft palette

std::shared_ptr<SoftPaletteStyle> SoftPaletteStyle::create()
{
    std::shared_ptr<SoftPaletteStyle> sheet(
        new SoftPaletteStyle(QStringLiteral("system.soft-palette")));
    sheet->initializeWithColorKey(QStringLiteral("soft-palette"));
    sheet->setStyleDescription(localized("style_soft_colors"));
    sheet->setBorderStyle(sbsHalfRound);
    sheet->setLineStyle(penCable);
    sheet->styleOptionsChanged();
    return sheet;
}

void SoftPaletteStyle::styleOptionsChanged()
{
    selectColorSchemeByMode(QStringLiteral("soft-palette"));
    ClassicStyleBase::styleOptionsChanged();
}

// Natural material colours

std::shared_ptr<NaturalMaterialColorsStyle> NaturalMaterialColorsStyle::create()
{
    std::shared_ptr<NaturalMaterialColorsStyle> sheet(
        new NaturalMaterialColorsStyle(QStringLiteral("system.natural-material-colors")));
    sheet->initializeWithColorKey(QStringLiteral("material-strokes"));
    sheet->setStyleDescription(localized("style_natural_colors"));
    // Shares its lines and connections with the dark variant; the two differ in identifier,
    // description and colour scheme.
    setUpNaturalMaterial(*sheet);
    sheet->styleOptionsChanged();
    return sheet;
}

void NaturalMaterialColorsStyle::styleOptionsChanged()
{
    selectColorSchemeByMode(QStringLiteral("material-strokes"));
    // Shaped after the scheme is selected and before the change is announced, so listeners don't
    // meet new colours with the old borders.
    shapeNaturalMaterial(*this);
    notifyStyleChanged();
}

// Blue steel

std::shared_ptr<BlueSteelStyle> BlueSteelStyle::create()
{
    std::shared_ptr<BlueSteelStyle> sheet(new BlueSteelStyle(QStringLiteral("system.blue-steel")));
    sheet->initializeWithColorKey(QStringLiteral("blue-steel-colors"));
    sheet->setStyleDescription(localized("style_blue_steel"));
    sheet->setBorderStyle(sbsHalfRound);
    // Marks a width of 0 as the sheet's own. Nothing in styleOptionsChanged sets the border
    // directly, so this holds for classic and modern alike.
    customizeBorderWidth(*sheet->nodeStyle(), 0);
    sheet->setLineStyle(penSolidThin);
    customizeCheckboxColor(*sheet, QColor(120, 130, 180));
    sheet->styleOptionsChanged();
    return sheet;
}

void BlueSteelStyle::styleOptionsChanged()
{
    selectColorSchemeByMode(QStringLiteral("blue-steel-colors"));
    // The two calls are counterparts: both start from the thin solid line, and the modern one
    // tapers it. Exactly one runs per change, so each has to replace what the other left.
    if (classicOption())
        applyClassicThinSolidRelationStyle();
    else
        applyModernThinSolidTaperedRelationStyle();
    notifyStyleChanged();
}

// Aqua levels

std::shared_ptr<AquaLevelBasedStyle> AquaLevelBasedStyle::create()
{
    std::shared_ptr<AquaLevelBasedStyle> sheet(
        new AquaLevelBasedStyle(QStringLiteral("system.aqua-levels")));
    sheet->initializeWithColorKey(QStringLiteral("aqua-levels"));
    sheet->setStyleDescription(localized("style_aqua_levels"));
    sheet->setBorderStyle(sbsHalfRound);
    sheet->setLineStyle(penCable);
    sheet->styleOptionsChanged();
    return sheet;
}

void AquaLevelBasedStyle::styleOptionsChanged()
{
    selectColorSchemeByMode(QStringLiteral("aqua-levels"));
    ClassicStyleBase::styleOptionsChanged();
}

// Undoes the fixed blue of the modern look once the base class has done its part. An invalid
// QColor stands for no colour, and with the flags cleared the colours come from the scheme again.
void AquaLevelBasedStyle::applyClassicStyle()
{
    ClassicStyleBase::applyClassicStyle();
    NodeStyle &first = *nodeStyle();
    first.setPropCustomized(NodeStylePropColors, false);
    first.setTextColor(QColor());
    first.setFillColor(QColor());
    first.setStrokeColor(QColor());
}

void AquaLevelBasedStyle::applyModernNodeStyle()
{
    const bool dark = darkOption();
    const auto nodes = leveledNodeStyle();
    nodes->setNumberOfLevels(2);
    NodeStyle &first = *nodes->styleForLevel(0);
    first.setBorderWidth(0.25);
    // Fill and stroke are fixed and the same in light and dark mode; only the text colour below
    // depends on the mode.
    first.setFillColor(QColor(24, 103, 146));
    first.setStrokeColor(QColor(18, 56, 76));
    // In light mode the text becomes white and is marked as customized. In dark mode it gets an
    // invalid colour and the mark is removed, which also clears the white left by an earlier light
    // mode.
    first.setTextColor(dark ? QColor() : normalizedWhiteColor());
    first.setPropCustomized(
        NodeStylePropBorderWidth | NodeStylePropStrokeColor | NodeStylePropFillColor, true);
    // Dark mode leaves the text colour to the scheme.
    first.setPropCustomized(NodeStylePropTextColor, !dark);
    NodeStyle &second = *nodes->styleForLevel(1);
    second.setBorderStyle(sbsHalfRound);
    customizeBorderWidth(second, 0.25);
    // The second level keeps only its border and width as its own; without this reset, colours set
    // on it earlier could hide those of the scheme.
    second.setPropCustomized(NodeStylePropColors, false);
    second.setTextColor(QColor());
    second.setFillColor(QColor());
    second.setStrokeColor(QColor());
}

// Spring levels

std::shared_ptr<SpringLevelBasedStyle> SpringLevelBasedStyle::create()
{
    std::shared_ptr<SpringLevelBasedStyle> sheet(
        new SpringLevelBasedStyle(QStringLiteral("system.spring-levels")));
    sheet->initializeWithColorKey(QStringLiteral("spring-levels"));
    sheet->setStyleDescription(localized("style_spring_levels"));
    sheet->setBorderStyle(sbsDropRoundRect);
    sheet->setLineStyle(penCable);
    sheet->styleOptionsChanged();
    return sheet;
}

void SpringLevelBasedStyle::styleOptionsChanged()
{
    selectColorSchemeByMode(QStringLiteral("spring-levels"));
    ClassicStyleBase::styleOptionsChanged();
}

void SpringLevelBasedStyle::applyClassicStyle()
{
    ClassicStyleBase::applyClassicStyle();
    // Needed after the base call because the modern look puts a half-round border on the node
    // style; this brings back the shape chosen in create.
    setBorderStyle(sbsDropRoundRect);
}

void SpringLevelBasedStyle::applyModernNodeStyle()
{
    NodeStyle &first = *nodeStyle();
    first.setBorderStyle(sbsHalfRound);
    // Dark mode draws the border six times as wide as light mode, 1.5 against 0.25.
    customizeBorderWidth(first, darkOption() ? 1.5 : 0.25);
}

// Compact gray scale, gray scale and natural gray scale

std::shared_ptr<CompactGrayScaleStyle> CompactGrayScaleStyle::create()
{
    std::shared_ptr<CompactGrayScaleStyle> sheet(
        new CompactGrayScaleStyle(QStringLiteral("system.compact-gray-scale")));
    sheet->initializeWithColorKey(QStringLiteral("gray-scale"));
    sheet->setStyleDescription(localized("style_compact_gray_scale"));
    sheet->setBorderStyle(sbsNone);
    sheet->setLineStyle(penSolidThin);
    sheet->styleOptionsChanged();
    return sheet;
}

void CompactGrayScaleStyle::styleOptionsChanged()
{
    // Names both schemes outright instead of going through selectColorSchemeByMode. The classic
    // option plays no part in this sheet, which keeps its borderless nodes and thin lines.
    selectColorScheme(darkOption() ? QStringLiteral("gray-scale.dark")
                                   : QStringLiteral("gray-scale"));
    notifyStyleChanged();
}

std::shared_ptr<GrayScaleStyle> GrayScaleStyle::create()
{
    std::shared_ptr<GrayScaleStyle> sheet(new GrayScaleStyle(QStringLiteral("system.gray-scale")));
    sheet->initializeWithColorKey(QStringLiteral("gray-scale-pattern"));
    sheet->setStyleDescription(localized("style_gray_scale"));
    sheet->setBorderStyle(sbsNone);
    sheet->setLineStyle(penSolidThin);
    sheet->styleOptionsChanged();
    return sheet;
}

void GrayScaleStyle::styleOptionsChanged()
{
    const auto nodes = leveledNodeStyle();
    if (classicOption()) {
        // Back to one level without a border of its own, undoing the two levels and the 1.5 of the
        // modern branch.
        nodes->setNumberOfLevels(1);
        NodeStyle &first = *nodes->styleForLevel(0);
        first.setBorderStyle(sbsNone);
        first.setPropCustomized(NodeStylePropBorderWidth, false);
        applyClassicThinSolidRelationStyle();
    } else {
        nodes->setNumberOfLevels(2);
        NodeStyle &first = *nodes->styleForLevel(0);
        first.setBorderStyle(sbsHalfRound);
        customizeBorderWidth(first, 1.5);
        // Only the first level is framed; the second stays as plain as in the classic look.
        nodes->styleForLevel(1)->setBorderStyle(sbsNone);
        applyModernThinSolidTaperedRelationStyle();
    }
    // Selects the gray scheme and announces the change, so it has to follow the level and line
    // changes above. A further notifyStyleChanged here would announce the same change twice.
    CompactGrayScaleStyle::styleOptionsChanged();
}

std::shared_ptr<NaturalGrayScaleStyle> NaturalGrayScaleStyle::create()
{
    std::shared_ptr<NaturalGrayScaleStyle> sheet(
        new NaturalGrayScaleStyle(QStringLiteral("system.natural-gray-scale")));
    sheet->initializeWithColorKey(QStringLiteral("gray-scale-pattern"));
    sheet->setStyleDescription(localized("style_natural_gray_scale"));
    sheet->setBorderStyle(sbsNone);
    sheet->setLineStyle(penSolidThin);
    // What sets this sheet's start apart from GrayScaleStyle; key, border and line style are the
    // same.
    sheet->setConnectionStyle(connectionStyleBaseline);
    sheet->styleOptionsChanged();
    return sheet;
}

// Pastel palette

std::shared_ptr<PastelPaletteStyle> PastelPaletteStyle::create()
{
    std::shared_ptr<PastelPaletteStyle> sheet(
        new PastelPaletteStyle(QStringLiteral("system.pastel-palette")));
    sheet->initializeWithColorKey(QStringLiteral("pastel-palette"));
    sheet->setStyleDescription(localized("style_pastel_colors"));
    sheet->setBorderStyle(sbsDropRoundRect);
    sheet->setLineStyle(penDouble);
    sheet->styleOptionsChanged();
    return sheet;
}

void PastelPaletteStyle::styleOptionsChanged()
{
    selectColorSchemeByMode(QStringLiteral("pastel-palette"));
    ClassicStyleBase::styleOptionsChanged();
}

// Each setting here has its opposite in applyModernStyle: the drop border against the half-round
// one, double lines against tapered ones, and dashed double cross links against cable ones. A
// change on one side needs a look at the other.
void PastelPaletteStyle::applyClassicStyle()
{
    ClassicStyleBase::applyClassicStyle();
    setBorderStyle(sbsDropRoundRect);
    parentRelationStyle()->setLineStyle(penDouble);
    crossLinkStyle()->setLineStyle(penDashedDouble);
}

void PastelPaletteStyle::applyModernStyle()
{
    // The base runs first so that the settings below have the last word.
    ClassicStyleBase::applyModernStyle();
    NodeStyle &first = *nodeStyle();
    first.setBorderWidth(0.25);
    first.setBorderStyle(sbsHalfRound);
    crossLinkStyle()->setLineStyle(penCable);
    // Replaces the double line that the classic look gives to the parent relation.
    applyModernTaperedRelationStyle();
}

// Gold palette

std::shared_ptr<GoldPaletteStyle> GoldPaletteStyle::create()
{
    std::shared_ptr<GoldPaletteStyle> sheet(
        new GoldPaletteStyle(QStringLiteral("system.gold-palette")));
    sheet->initializeWithColorKey(QStringLiteral("gold-palette"));
    sheet->setStyleDescription(localized("style_golden_colors"));
    sheet->setBorderStyle(sbsHalfRound);
    sheet->setLineStyle(penCable);
    sheet->styleOptionsChanged();
    return sheet;
}

void GoldPaletteStyle::styleOptionsChanged()
{
    selectColorSchemeByMode(QStringLiteral("gold-palette"));
    ClassicStyleBase::styleOptionsChanged();
}

// The first level has a 1.5 border in both modes. The second follows the mode: 0.25 in light mode
// sets it off from the first, while in dark mode both levels are 1.5 wide.
void GoldPaletteStyle::applyModernNodeStyle()
{
    const auto nodes = leveledNodeStyle();
    nodes->setNumberOfLevels(2);
    NodeStyle &first = *nodes->styleForLevel(0);
    first.setBorderStyle(sbsHalfRound);
    customizeBorderWidth(first, 1.5);
    NodeStyle &second = *nodes->styleForLevel(1);
    second.setBorderStyle(sbsHalfRound);
    customizeBorderWidth(second, darkOption() ? 1.5 : 0.25);
}

// Coloured circles

std::shared_ptr<ColoredCirclesStyle> ColoredCirclesStyle::create()
{
    std::shared_ptr<ColoredCirclesStyle> sheet(
        new ColoredCirclesStyle(QStringLiteral("system.colored-circles")));
    sheet->initializeWithColorKey(QStringLiteral("material-filled"));
    sheet->setStyleDescription(localized("style_colored_circles"));
    // Circle, widths, tapered lines and centred connections are set once, here, because
    // styleOptionsChanged does not set them again. The classic option therefore makes no
    // difference to this sheet's shape.
    sheet->setBorderStyle(sbsCircle);
    customizeBorderWidth(*sheet->nodeStyle(), 0.5);
    sheet->setLineStyle(penAutoTapered);
    customizeLineWidth(*sheet->parentRelationStyle(), 2.0);
    sheet->setConnectionStyle(connectionStyleCentered);
    customizeCheckboxColor(*sheet, QColor(110, 110, 110));
    sheet->styleOptionsChanged();
    return sheet;
}

void ColoredCirclesStyle::styleOptionsChanged()
{
    if (darkOption()) {
        selectColorScheme(QStringLiteral("material-filled.dark"));
        setTextColor(matteWhite());
    } else {
        selectColorScheme(QStringLiteral("material-filled"));
    }
    notifyStyleChanged();
}

// Basic chart

std::shared_ptr<ChartStyle> ChartStyle::create()
{
    std::shared_ptr<ChartStyle> sheet(new ChartStyle(QStringLiteral("system.basic-chart")));
    sheet->initializeWithColorKey(QStringLiteral("chart-colors"));
    sheet->setStyleDescription(localized("style_chart"));
    sheet->setBorderStyle(sbsRoundRect);
    sheet->setLineStyle(penSolidThin);
    // Topic connections and cross links get the same right-angled path with a single arrow at the
    // target. Plain pointers are enough, as the sheet keeps both styles alive.
    for (RelationStyle *style :
         {sheet->parentRelationStyle().get(), sheet->crossLinkStyle().get()}) {
        style->setRelationPathStyle(relationPathOrtho);
        style->setTargetArrowStyle(relationArrowSingle);
    }
    sheet->styleOptionsChanged();
    return sheet;
}

void ChartStyle::styleOptionsChanged()
{
    NodeStyle &first = *nodeStyle();
    // One mask for both branches, so that whatever the modern look marks as customized the classic
    // look gives up again.
    constexpr quint64 fontAndWidth = NodeStylePropFont | NodeStylePropBorderWidth;
    if (classicOption()) {
        first.setPropCustomized(fontAndWidth, false);
        // Classic works the cross link's line out from the sheet's own line style; the modern
        // branch sets it back to the thin solid line.
        crossLinkStyle()->deriveCrossLinkLineStyle(lineStyle(), true);
    } else {
        first.setFontScale(1.0);
        // Light mode has the heavy border here, 2.0 against 0.25 in dark mode, the reverse of the
        // spring and gold sheets.
        first.setBorderWidth(darkOption() ? 0.25 : 2.0);
        first.setPropCustomized(fontAndWidth, true);
        crossLinkStyle()->setLineStyle(penSolidThin);
    }
    selectColorSchemeByMode(QStringLiteral("chart-colors"));
    notifyStyleChanged();
}

// Natural material colours, dark

std::shared_ptr<NaturalMaterialDarkColorsStyle> NaturalMaterialDarkColorsStyle::create()
{
    std::shared_ptr<NaturalMaterialDarkColorsStyle> sheet(
        new NaturalMaterialDarkColorsStyle(QStringLiteral("system.natural-material-colors.dark")));
    sheet->initializeWithColorKey(QStringLiteral("material-strokes.dark"));
    sheet->setStyleDescription(localized("style_natural_colors_dark"));
    setUpNaturalMaterial(*sheet);
    sheet->styleOptionsChanged();
    return sheet;
}

// Selects no scheme, unlike the light variant: the dark scheme given in create stays whichever
// mode is on, and only the classic option changes the sheet.
void NaturalMaterialDarkColorsStyle::styleOptionsChanged()
{
    shapeNaturalMaterial(*this);
    notifyStyleChanged();
}

// Colours on black

std::shared_ptr<ColorsOnBlackPaletteStyle> ColorsOnBlackPaletteStyle::create()
{
    std::shared_ptr<ColorsOnBlackPaletteStyle> sheet(
        new ColorsOnBlackPaletteStyle(QStringLiteral("system.colors-on-black-palette")));
    sheet->initializeWithColorKey(QStringLiteral("colors-on-black"));
    sheet->setStyleDescription(localized("style_colors_on_black"));
    sheet->setBorderStyle(sbsHalfRound);
    sheet->setLineStyle(penCable);
    sheet->styleOptionsChanged();
    return sheet;
}

void ColorsOnBlackPaletteStyle::applyModernNodeStyle()
{
    // The same width in light and dark mode, where the spring sheet uses 1.5 for dark mode only.
    customizeBorderWidth(*nodeStyle(), 1.5);
}

// Black and white

std::shared_ptr<BlackAndWhiteStyle> BlackAndWhiteStyle::create()
{
    std::shared_ptr<BlackAndWhiteStyle> sheet(
        new BlackAndWhiteStyle(QStringLiteral("system.black-and-white")));
    sheet->initializeWithColorKey(QStringLiteral("black-and-white"));
    sheet->setStyleDescription(localized("style_black_and_white"));
    sheet->setBorderStyle(sbsDropRoundRect);
    sheet->setLineStyle(penCable);
    sheet->styleOptionsChanged();
    return sheet;
}

void BlackAndWhiteStyle::styleOptionsChanged()
{
    selectColorSchemeByMode(QStringLiteral("black-and-white"));
    // Replaces the cable line from create when the modern look is on. Only the parent relation is
    // switched here; the node border is the same in both looks.
    parentRelationStyle()->setLineStyle(classicOption() ? penCable : penSolidThin);
    notifyStyleChanged();
}

// Soft palette, left and right

std::shared_ptr<SoftColorsLeftRightStyle> SoftColorsLeftRightStyle::create()
{
    std::shared_ptr<SoftColorsLeftRightStyle> sheet(
        new SoftColorsLeftRightStyle(QStringLiteral("system.soft-palette-left-right")));
    sheet->initializeWithColorKey(QStringLiteral("soft-palette"));
    sheet->setStyleDescription(localized("style_soft_colors_left_right"));
    sheet->setBorderStyle(sbsHalfRound);
    sheet->setLineStyle(penCable);
    // The connection style is what sets this sheet's start apart from SoftPaletteStyle; scheme,
    // border and line style are the same, so a change to the soft palette's look may be wanted in
    // both places.
    sheet->setConnectionStyle(connectionStyleLeftRight);
    sheet->styleOptionsChanged();
    return sheet;
}
