/*
 * Checks the fixed colours against their expected components, and the functions that classify or
 * convert colours. Colour functions go into a table of samples, and one helper calls each and
 * compares the result. The clear colour gets its own test because styles must tell it from a
 * merely transparent one. The dark mode test changes the application's palette and the probe, both
 * shared by the whole process, and puts them back at the end.
 */
#include "core/support/NamedColors.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

TEST(NamedColors, ClearColourKeepsItsIdentityOnlyInItsOwnModel)
{
    // The identity has to survive copying, as styles pass colours around by value.
    const QColor clear = normalizedClearColor();
    EXPECT_TRUE(isNormalizedClearColor(clear));
    EXPECT_TRUE(isNormalizedClearColor(QColor(clear)));
    // A transparent colour is not the clear colour: styles tell them apart.
    EXPECT_FALSE(isNormalizedClearColor(QColor(0, 0, 0, 0)));
    // Alpha 0 is not enough in either form, 8-bit or floating point, and neither an invalid colour
    // nor opaque black counts as clear.
    EXPECT_FALSE(isNormalizedClearColor(QColor::fromRgbF(0, 0, 0, 0)));
    EXPECT_FALSE(isNormalizedClearColor(QColor()));
    EXPECT_FALSE(isNormalizedClearColor(normalizedBlackColor()));
}

TEST(NamedColors, RgbColorConvertsOrAnswersInvalid)
{
    EXPECT_FALSE(rgbColor(QColor()).isValid());
    // Hue 120 at full saturation and value is pure green, so the converted green component must be
    // 255.
    const QColor hsv = QColor::fromHsv(120, 255, 255);
    const QColor rgb = rgbColor(hsv);
    EXPECT_EQ(rgb.spec(), QColor::Rgb);
    EXPECT_EQ(rgb.green(), 255);
    // The clear colour has to come through still recognisable; turned into plain transparent black
    // it would fail the check above.
    EXPECT_TRUE(isNormalizedClearColor(rgbColor(normalizedClearColor())));
}

namespace {

// Holds the function and not its result, so the colour is made inside the loop, where the trace
// already names the sample.
struct Sample
{
    const char *name;
    QColor (*color)();
    double red, green, blue, alpha;
};

// The tolerance of 1e-5 covers rounding to 16 bits, at most half a step or about 0.0000076, and is
// far below the 0.0039 between neighbouring 8-bit values, so a component wrong by one still fails.
void expectSamples(const std::initializer_list<Sample> &samples)
{
    for (const Sample &sample : samples) {
        SCOPED_TRACE(sample.name);
        const QColor color = sample.color();
        EXPECT_EQ(color.spec(), QColor::Rgb);
        // Qt keeps 16 bits per component; k/255 is exact in it.
        EXPECT_NEAR(color.redF(), sample.red, 1e-5);
        EXPECT_NEAR(color.greenF(), sample.green, 1e-5);
        EXPECT_NEAR(color.blueF(), sample.blue, 1e-5);
        EXPECT_EQ(color.alphaF(), sample.alpha);
    }
}

// Turns the function's name into the trace label and scales 8-bit components to the range 0 to 1;
// for example 244, 67, 54 become about 0.957, 0.263, 0.212. Dividing by 255.0 avoids integer
// division, which would give 0 for values under 255. Alpha is fixed at 1.
#define SAMPLE8(name, r, g, b)                                                                     \
    {                                                                                              \
#name, name, (r) / 255.0, (g) / 255.0, (b) / 255.0, 1                                      \
    }

} // namespace

TEST(NamedColors, NormalisedColoursAndControlBackgrounds)
{
    // Colours defined by fractions are written out, because 0.5 or 0.7 has no exact 8-bit value;
    // the others use the macro.
    expectSamples({
        {"normalizedWhiteColor", normalizedWhiteColor, 1, 1, 1, 1},
        {"normalizedBlackColor", normalizedBlackColor, 0, 0, 0, 1},
        {"normalizedGrayColor", normalizedGrayColor, 0.5, 0.5, 0.5, 1},
        SAMPLE8(normalizedLightGray, 192, 192, 192),
        SAMPLE8(normalizedMediumGray, 160, 160, 164),
        SAMPLE8(normalizedDarkGray, 128, 128, 128),
        SAMPLE8(normalizedDarkGrayColor, 85, 85, 85),
        SAMPLE8(matteWhite, 223, 223, 223),
        SAMPLE8(matteBlack, 24, 24, 24),
        {"disabledControlColorLightMode", disabledControlColorLightMode, 0.7, 0.7, 0.7, 1},
        {"readOnlyControlColorLightMode", readOnlyControlColorLightMode, 0.9, 0.9, 0.9, 1},
    });
    // Half grey and 128/255 are different colours.
    EXPECT_NE(normalizedGrayColor(), normalizedDarkGray());
}

TEST(NamedColors, MaterialPaletteSamples)
{
    expectSamples({
        SAMPLE8(materialRed50, 255, 235, 238),     SAMPLE8(materialRed500, 244, 67, 54),
        SAMPLE8(materialRedA700, 213, 0, 0),       SAMPLE8(materialPink900, 136, 14, 79),
        SAMPLE8(materialPurpleA400, 213, 0, 249),  SAMPLE8(materialDeepPurple300, 149, 117, 205),
        SAMPLE8(materialIndigoA200, 83, 109, 254), SAMPLE8(materialBlue100, 187, 222, 251),
        SAMPLE8(materialBlue700, 25, 118, 210),    SAMPLE8(materialLightBlue600, 3, 155, 229),
        SAMPLE8(materialCyanA100, 132, 255, 255),  SAMPLE8(materialTeal800, 0, 105, 92),
        SAMPLE8(materialGreenA400, 0, 230, 118),   SAMPLE8(materialLightGreen200, 197, 225, 165),
        SAMPLE8(materialLime900, 130, 119, 23),    SAMPLE8(materialYellow50, 255, 253, 231),
        SAMPLE8(materialYellow75, 255, 251, 209),  SAMPLE8(materialYellow150, 255, 246, 169),
        SAMPLE8(materialYellowA200, 255, 255, 0),  SAMPLE8(materialAmber400, 255, 202, 40),
        SAMPLE8(materialOrangeA700, 255, 109, 0),  SAMPLE8(materialDeepOrange50, 251, 233, 231),
        SAMPLE8(materialBrown500, 121, 85, 72),    SAMPLE8(materialGrey50, 250, 250, 250),
        SAMPLE8(materialGrey500, 158, 158, 158),   SAMPLE8(materialBlueGrey50, 236, 239, 241),
        SAMPLE8(materialBlueGrey900, 38, 50, 56),
    });
}

TEST(NamedColors, DarkModeFollowsTheWindowColourUnlessAProbeDecides)
{
    // The palette belongs to the application, so it is kept here and put back for later tests.
    const QPalette saved = QGuiApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Window, QColor(30, 30, 30));
    QGuiApplication::setPalette(palette);
    EXPECT_TRUE(isAppInDarkMode());
    palette.setColor(QPalette::Window, QColor(236, 236, 236));
    QGuiApplication::setPalette(palette);
    EXPECT_FALSE(isAppInDarkMode());

    // The light window colour is still set, so a true answer can come just from the probe.
    setDarkModeProbe([] { return true; });
    EXPECT_TRUE(isAppInDarkMode());
    // A null probe removes the override, and the window colour decides again.
    setDarkModeProbe(nullptr);
    EXPECT_FALSE(isAppInDarkMode());
    QGuiApplication::setPalette(saved);
}
