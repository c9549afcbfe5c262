/*
 * Runs tables of rectangles through WindowPlacement's two calculations, one for a new window's
 * frame and one for a stored window's inside. Both are corrected against one fixed area, 1600 wide
 * with y from 30 up to 1000. A result must equal its row and, with its decoration, lie in that
 * area.
 */
#include "app/window/WindowPlacement.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct PlacementCase
{
    const char *name;
    QSize frameSize;
    // Without a value the requested point is the start. With one, the frame goes 24 pixels right
    // and down from it, (200, 100) to (224, 124), and the requested (0, 0) plays no part.
    std::optional<QRect> last;
    QPoint requested;
    QRect expected;
};

// A 1600x1000 screen whose panel takes the top 30 pixels.
const QRect Available(0, 30, 1600, 970);

} // namespace

TEST(WindowPlacementTest, NewWindowsCascadeFromTheLastOneAndStayOnTheScreen)
{
    // A cascade that runs out restarts on that axis alone: 240 + 24 + 750 = 1014 is past 1000, so
    // y goes back to 30 while x still becomes 324.
    const PlacementCase cases[] = {
        {"first window where it asked",
         {1100, 750},
         std::nullopt,
         {200, 100},
         {200, 100, 1100, 750}},
        {"one step from the last window",
         {1100, 750},
         QRect(200, 100, 1100, 750),
         {0, 0},
         {224, 124, 1100, 750}},
        // Opened lower than the screen allows: moved up so that its bottom shows.
        {"bottom off the screen", {1100, 750}, std::nullopt, {200, 400}, {200, 250, 1100, 750}},
        {"cascade past the bottom starts at the top",
         {1100, 750},
         QRect(300, 240, 1100, 750),
         {0, 0},
         {324, 30, 1100, 750}},
        {"cascade past the right edge starts at the left",
         {1100, 750},
         QRect(490, 40, 1100, 750),
         {0, 0},
         {0, 64, 1100, 750}},
        {"taller than the screen is shrunk to it",
         {1100, 1200},
         std::nullopt,
         {100, 0},
         {100, 30, 1100, 970}},
        {"left of and above the screen", {800, 600}, std::nullopt, {-50, -20}, {0, 30, 800, 600}},
    };
    for (const PlacementCase &c : cases) {
        const QRect frame
            = WindowPlacement::cascadedFrame(Available, c.frameSize, c.last, c.requested);
        EXPECT_EQ(frame, c.expected) << c.name;
        EXPECT_TRUE(Available.contains(frame)) << c.name;
    }
}

TEST(WindowPlacementTest, AStoredPlaceKeepsTheInsideWhereItWas)
{
    // A title bar of 20 pixels and borders of 1.
    const QMargins decoration(1, 20, 1, 1);
    // The decoration has to fit too, so the inside starts no higher than 30 + 20 = 50 and ends by
    // 1000 - 1 = 999: a height of 600 stored at 500 moves up to 399, and one of 1200 shrinks to
    // 949.
    const struct
    {
        const char *name;
        QRect inside;
        QRect expected;
    } cases[] = {
        {"inside the area", {301, 220, 900, 600}, {301, 220, 900, 600}},
        {"title bar under the panel", {200, 40, 900, 600}, {200, 50, 900, 600}},
        {"bottom off the screen", {200, 500, 900, 600}, {200, 399, 900, 600}},
        {"taller than the area", {10, 60, 900, 1200}, {10, 50, 900, 949}},
    };
    for (const auto &c : cases) {
        const QRect inside = WindowPlacement::keptPlace(Available, c.inside, decoration);
        EXPECT_EQ(inside, c.expected) << c.name;
        EXPECT_TRUE(Available.contains(inside.marginsAdded(decoration))) << c.name;
    }
}
