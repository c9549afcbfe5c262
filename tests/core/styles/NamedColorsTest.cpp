/*
 * Checks that the clear colour is recognised by its own identity, not by being transparent, and
 * survives copying and conversion to RGB.
 */
#include "core/styles/NamedColors.h"

#include <gtest/gtest.h>

TEST(NamedColors, ClearColourKeepsItsIdentityOnlyInItsOwnModel)
{
    const QColor clear = normalizedClearColor();
    EXPECT_TRUE(isNormalizedClearColor(clear));
    EXPECT_TRUE(isNormalizedClearColor(QColor(clear)));
    // A transparent colour is not the clear colour: styles tell them apart.
    EXPECT_FALSE(isNormalizedClearColor(QColor(0, 0, 0, 0)));
    EXPECT_FALSE(isNormalizedClearColor(QColor()));
}

TEST(NamedColors, RgbColorConvertsOrAnswersInvalid)
{
    EXPECT_FALSE(rgbColor(QColor()).isValid());
    // Hue 120 at full saturation and value is pure green, hence the 255 below.
    const QColor hsv = QColor::fromHsv(120, 255, 255);
    const QColor rgb = rgbColor(hsv);
    EXPECT_EQ(rgb.spec(), QColor::Rgb);
    EXPECT_EQ(rgb.green(), 255);
    EXPECT_TRUE(isNormalizedClearColor(rgbColor(normalizedClearColor())));
}
