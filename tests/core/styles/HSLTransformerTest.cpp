/*
 * Checks the conversion between QColor and hue, saturation and lightness, each as a fraction from
 * 0 to 1. Known triples pin colorToHSL, Qt's own HSL values serve as a second opinion, and
 * converting back through hslToColor must restore the 8-bit colour. The last test feeds both
 * directions missing and out-of-range input.
 */
#include "core/styles/HSLTransformer.h"

#include "core/support/NamedColors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Hsl
{
    double hue, saturation, lightness;
};

Hsl toHsl(const QColor &color)
{
    // The -1 values lie outside the valid range, so a component that colorToHSL leaves unwritten
    // shows up in the comparisons.
    double hsl[3] = {-1, -1, -1};
    HSLTransformer::colorToHSL(color, hsl);
    return {hsl[0], hsl[1], hsl[2]};
}

} // namespace

TEST(HSLTransformer, ColourToHslOfPrimariesAndGrey)
{
    // The 0.2, 0.1, 0.1 row has lightness 0.15 and saturation 0.1 / 0.3; the 0.9, 0.8, 0.8 row has
    // lightness 0.85 and saturation 0.1 / (2 - 1.7), again a third.
    const struct
    {
        QColor color;
        Hsl expected;
    } cases[] = {
        {QColor(255, 0, 0), {0, 1, 0.5}},
        {QColor(0, 255, 0), {1.0 / 3, 1, 0.5}},
        {QColor(0, 0, 255), {2.0 / 3, 1, 0.5}},
        // Blue above green puts the hue just under 1, not below 0.
        {QColor::fromRgbF(1, 0, 0.5), {11.0 / 12, 1, 0.5}},
        {normalizedGrayColor(), {0, 0, 0.5}},
        {normalizedWhiteColor(), {0, 0, 1}},
        {QColor::fromRgbF(0.2, 0.1, 0.1), {0, 1.0 / 3, 0.15}},
        // Light colours take the saturation formula of the upper half.
        {QColor::fromRgbF(0.9, 0.8, 0.8), {0, 1.0 / 3, 0.85}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.color.name().toStdString());
        const Hsl hsl = toHsl(c.color);
        EXPECT_NEAR(hsl.hue, c.expected.hue, 1e-4);
        EXPECT_NEAR(hsl.saturation, c.expected.saturation, 1e-4);
        EXPECT_NEAR(hsl.lightness, c.expected.lightness, 1e-4);
    }
}

TEST(HSLTransformer, AgreesWithQtsHslAndRoundTrips)
{
    const QColor colors[]
        = {materialRed500(),   materialPurpleA400(),  materialTeal800(),     materialYellow150(),
           materialAmber400(), materialBlueGrey900(), materialLightBlue50(), materialGreenA700()};
    for (const QColor &color : colors) {
        SCOPED_TRACE(color.name().toStdString());
        const Hsl hsl = toHsl(color);
        const QColor qtHsl = color.toHsl();
        // Qt reports hue -1 for a colour without saturation while colorToHSL gives 0, so a grey
        // added to the list would fail here.
        EXPECT_NEAR(hsl.hue, qtHsl.hslHueF(), 1e-3);
        EXPECT_NEAR(hsl.saturation, qtHsl.hslSaturationF(), 1e-3);
        EXPECT_NEAR(hsl.lightness, qtHsl.lightnessF(), 1e-3);
        EXPECT_DOUBLE_EQ(HSLTransformer::colorToLuminance(color), hsl.lightness);

        const double values[3] = {hsl.hue, hsl.saturation, hsl.lightness};
        const QColor back = HSLTransformer::hslToColor(values);
        EXPECT_EQ(back.spec(), QColor::Rgb);
        EXPECT_EQ(back.alphaF(), 1);
        EXPECT_EQ(back.rgb(), color.rgb());
    }
}

TEST(HSLTransformer, HslToColour)
{
    const double blue[3] = {2.0 / 3, 1, 0.5};
    EXPECT_EQ(HSLTransformer::hslToColor(blue).rgb(), QColor(0, 0, 255).rgb());
    // With saturation 0 the hue of 0.4 must have no effect, and the channels equal the lightness.
    const double grey[3] = {0.4, 0, 0.25};
    const QColor greyColor = HSLTransformer::hslToColor(grey);
    EXPECT_NEAR(greyColor.redF(), 0.25, 1e-4);
    EXPECT_NEAR(greyColor.blueF(), 0.25, 1e-4);
}

TEST(HSLTransformer, BadInputGivesValidColours)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double wild[][3] = {{nan, nan, nan}, {5, 3, 2}, {-4, 1, 0.5}, {0.2, 1, 1e300}};
    for (const auto &values : wild)
        EXPECT_TRUE(HSLTransformer::hslToColor(values).isValid());
    EXPECT_TRUE(HSLTransformer::hslToColor(nullptr).isValid());

    // No colour reads as black; no output pointer is ignored.
    const Hsl none = toHsl(QColor());
    EXPECT_EQ(none.lightness, 0);
    HSLTransformer::colorToHSL(materialRed500(), nullptr);
    // Extended components stay inside 0 to 1.
    const Hsl extended = toHsl(QColor::fromRgbF(1.5f, -0.5f, 0.5f));
    // With a largest component of 1.5 and a smallest of -0.5 the lightness is 0.5, and the plain
    // formula would give a saturation of 2.
    EXPECT_GE(extended.saturation, 0);
    EXPECT_LE(extended.saturation, 1);
    EXPECT_LE(extended.lightness, 1);
    EXPECT_FALSE(std::isnan(extended.hue));
}
