/*
 * Checks that a colour stored for a role comes back in the same form and with the same parts. One
 * test sends colours of many forms through a single role and the clear colour through another, the
 * other test fills three roles and makes sure they do not disturb one another. sameColor() does
 * the strict comparison for both.
 */
#include "core/model/elements/SchemeColors.h"

#include "core/support/NamedColors.h"

#include <gtest/gtest.h>

namespace {

// The same colour to the bit: form and parts, which QColor's own comparison does not tell
// (it compares extended colours fuzzily).
bool sameColor(const QColor &a, const QColor &b)
{
    // rgba64() has 16 bits for each part, which is too coarse for extended colours: a red of 1e-6
    // comes to 0.07 of 65535 and rounds to 0, and 1.75 lies outside its range. Those are compared
    // as floats as well.
    return a.spec() == b.spec() && a.isValid() == b.isValid()
        && (!a.isValid() || a.rgba64() == b.rgba64())
        && (a.spec() != QColor::ExtendedRgb
            || (a.redF() == b.redF() && a.greenF() == b.greenF() && a.blueF() == b.blueF()
                && a.alphaF() == b.alphaF()));
}

TEST(SchemeColorsTest, ColoursComeBackExactlyInTheirForm)
{
    const struct
    {
        const char *name;
        QColor color;
    } cases[] = {
        {"invalid", QColor()},
        {"8-bit", QColor(12, 200, 255, 128)},
        {"16-bit", QColor::fromRgba64(1, 65534, 32768, 40000)},
        {"from floats", QColor::fromRgbF(1.0, 0.5, 0.0)},
        {"from HSV", QColor::fromHsvF(0.3f, 0.7f, 0.2f).toRgb()},
        {"clear", normalizedClearColor()},
        {"extended within range",
         QColor::fromRgbF(0.1f, 0.2f, 0.3f, 0.4f).convertTo(QColor::ExtendedRgb)},
        {"extended tiny", QColor::fromRgbF(1e-6f, 3e-5f, 0, 1).convertTo(QColor::ExtendedRgb)},
        {"extended outside range", QColor::fromRgbF(-0.5f, 1.75f, 0.25f, 0.5f)},
    };
    for (const auto &c : cases) {
        SchemeColors colors;
        colors.setColor(SchemeColors::Stroke, c.color);
        const QColor back = colors.color(SchemeColors::Stroke);
        EXPECT_TRUE(sameColor(back, c.color)) << c.name;
        EXPECT_EQ(back, c.color) << c.name;
    }
    EXPECT_TRUE(isNormalizedClearColor([] {
        SchemeColors colors;
        colors.setColor(SchemeColors::Fill, normalizedClearColor());
        return colors.color(SchemeColors::Fill);
    }()));
}

TEST(SchemeColorsTest, RolesAreKeptApart)
{
    SchemeColors colors;
    for (const auto role : {SchemeColors::Fill, SchemeColors::Stroke, SchemeColors::Text})
        EXPECT_FALSE(colors.color(role).isValid());

    const QColor fill = normalizedClearColor();
    const QColor stroke(10, 20, 30);
    // A red of 2.0 is outside 0 to 1, so QColor makes this an extended colour and the three roles
    // hold different forms.
    const QColor text = QColor::fromRgbF(2.0f, 0, 0);
    colors.setColor(SchemeColors::Fill, fill);
    colors.setColor(SchemeColors::Stroke, stroke);
    colors.setColor(SchemeColors::Text, text);
    EXPECT_TRUE(sameColor(colors.color(SchemeColors::Fill), fill));
    EXPECT_TRUE(sameColor(colors.color(SchemeColors::Stroke), stroke));
    EXPECT_TRUE(sameColor(colors.color(SchemeColors::Text), text));

    // Dropping one leaves the others as they were.
    colors.setColor(SchemeColors::Stroke, QColor());
    // An invalid colour empties the role, which then reads like one that was not set.
    EXPECT_FALSE(colors.color(SchemeColors::Stroke).isValid());
    EXPECT_TRUE(sameColor(colors.color(SchemeColors::Fill), fill));
    EXPECT_TRUE(sameColor(colors.color(SchemeColors::Text), text));
}

} // namespace
