/*
 * Declares the concrete style sheets as thin classes over ClassicStyleBase, over StyleSheet
 * directly, or over another built-in sheet. Each is made through its own static create(), which
 * hands out shared ownership, and is then driven through virtual calls: styleOptionsChanged() and,
 * on ClassicStyleBase, the apply methods. A sheet that leaves one of these out runs the version of
 * its nearest base, so an edit to a base reaches the sheets that do not override it. The inherited
 * constructors keep the access they have in the base, whatever section the using-declaration
 * stands in.
 */
#pragma once

#include "core/styles/StyleSheet.h"

// A forward declaration is enough here, since the manager is only passed by reference.
class StyleManager;

// Creates and registers the built-in colour schemes and style sheets, in display order, and the
// global style-sheet fonts.
void registerSystemStyleSheets(StyleManager &manager);

// The built-in style sheets. Each fixes its key, scheme and description when created and
// reshapes itself when the style options change.

class BrightPaletteStyle : public ClassicStyleBase
{
public:
    static std::shared_ptr<BrightPaletteStyle> create();
    void styleOptionsChanged() override;
    void applyModernNodeStyle() override;

protected:
    using ClassicStyleBase::ClassicStyleBase;
};

class SoftPaletteStyle : public ClassicStyleBase
{
public:
    static std::shared_ptr<SoftPaletteStyle> create();
    void styleOptionsChanged() override;

protected:
    using ClassicStyleBase::ClassicStyleBase;
};

class NaturalMaterialColorsStyle : public StyleSheet
{
public:
    static std::shared_ptr<NaturalMaterialColorsStyle> create();
    void styleOptionsChanged() override;

protected:
    using StyleSheet::StyleSheet;
};

class BlueSteelStyle : public StyleSheet
{
public:
    static std::shared_ptr<BlueSteelStyle> create();
    void styleOptionsChanged() override;

protected:
    using StyleSheet::StyleSheet;
};

class AquaLevelBasedStyle : public ClassicStyleBase
{
public:
    static std::shared_ptr<AquaLevelBasedStyle> create();
    void styleOptionsChanged() override;
    void applyClassicStyle() override;
    void applyModernNodeStyle() override;

protected:
    using ClassicStyleBase::ClassicStyleBase;
};

class SpringLevelBasedStyle : public ClassicStyleBase
{
public:
    static std::shared_ptr<SpringLevelBasedStyle> create();
    void styleOptionsChanged() override;
    void applyClassicStyle() override;
    void applyModernNodeStyle() override;

protected:
    using ClassicStyleBase::ClassicStyleBase;
};

class CompactGrayScaleStyle : public StyleSheet
{
public:
    static std::shared_ptr<CompactGrayScaleStyle> create();
    void styleOptionsChanged() override;

protected:
    using StyleSheet::StyleSheet;
};

// Whatever this class does not override comes from CompactGrayScaleStyle, not straight from
// StyleSheet.
class GrayScaleStyle : public CompactGrayScaleStyle
{
public:
    // Hides the base's create(); without it GrayScaleStyle::create() would still compile but
    // return a CompactGrayScaleStyle.
    static std::shared_ptr<GrayScaleStyle> create();
    void styleOptionsChanged() override;

protected:
    using CompactGrayScaleStyle::CompactGrayScaleStyle;
};

// Has no styleOptionsChanged() of its own: an option change runs GrayScaleStyle's version, so an
// edit there affects both sheets.
class NaturalGrayScaleStyle : public GrayScaleStyle
{
public:
    static std::shared_ptr<NaturalGrayScaleStyle> create();

protected:
    using GrayScaleStyle::GrayScaleStyle;
};

class PastelPaletteStyle : public ClassicStyleBase
{
public:
    static std::shared_ptr<PastelPaletteStyle> create();
    void styleOptionsChanged() override;
    void applyClassicStyle() override;
    // The hook here is applyModernStyle(), while the other sheets with a modern override replace
    // applyModernNodeStyle().
    void applyModernStyle() override;

protected:
    using ClassicStyleBase::ClassicStyleBase;
};

class GoldPaletteStyle : public ClassicStyleBase
{
public:
    static std::shared_ptr<GoldPaletteStyle> create();
    void styleOptionsChanged() override;
    void applyModernNodeStyle() override;

protected:
    using ClassicStyleBase::ClassicStyleBase;
};

class ColoredCirclesStyle : public StyleSheet
{
public:
    static std::shared_ptr<ColoredCirclesStyle> create();
    void styleOptionsChanged() override;

protected:
    using StyleSheet::StyleSheet;
};

class ChartStyle : public StyleSheet
{
public:
    static std::shared_ptr<ChartStyle> create();
    void styleOptionsChanged() override;

protected:
    using StyleSheet::StyleSheet;
};

class NaturalMaterialDarkColorsStyle : public StyleSheet
{
public:
    static std::shared_ptr<NaturalMaterialDarkColorsStyle> create();
    void styleOptionsChanged() override;

protected:
    using StyleSheet::StyleSheet;
};

// Without a styleOptionsChanged() of its own, this sheet answers an option change with the version
// it inherits through ClassicStyleBase.
class ColorsOnBlackPaletteStyle : public ClassicStyleBase
{
public:
    static std::shared_ptr<ColorsOnBlackPaletteStyle> create();
    void applyModernNodeStyle() override;

protected:
    using ClassicStyleBase::ClassicStyleBase;
};

class BlackAndWhiteStyle : public StyleSheet
{
public:
    static std::shared_ptr<BlackAndWhiteStyle> create();
    void styleOptionsChanged() override;

protected:
    using StyleSheet::StyleSheet;
};

// Shares SoftPaletteStyle's styleOptionsChanged(), so the two sheets can differ only in what
// create() sets up or what that method reads from the sheet.
class SoftColorsLeftRightStyle : public SoftPaletteStyle
{
public:
    static std::shared_ptr<SoftColorsLeftRightStyle> create();

protected:
    using SoftPaletteStyle::SoftPaletteStyle;
};
