/*
 * Checks that sizes answered from the cache equal those of a direct layout, and that the cache
 * keeps no more entries than its capacity. The first test goes through TextRenderer::sizeForText
 * and the shared cache, which it clears beforehand, and compares with sizes read from
 * TextRenderer::layout. The second gives a cache of its own a measuring callback that counts its
 * calls, so a hit shows as a counter that did not move.
 */
#include "core/text/TextMeasureCache.h"
#include "core/text/TextRenderer.h"

#include <gtest/gtest.h>

namespace {

// The reference size: read from a layout made for this call instead of asked of sizeForText.
QSizeF freshSize(const StyledText &text, const QSizeF &container, const QFont &font)
{
    return TextRenderer::layout(text, container, font).usedSize();
}

} // namespace

TEST(TextMeasureCacheTest, EveryInputOfTheLayoutChangesTheKey)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(12);
    QFont bigger = font;
    bigger.setPointSizeF(20);
    QFont bold = font;
    bold.setBold(true);
    const QSizeF unlimited(TextRenderer::UnlimitedExtent, TextRenderer::UnlimitedExtent);

    StyledText plain(QStringLiteral("Measured once, reused often"));
    StyledText longer(QStringLiteral("Measured once, reused often, and then some"));
    StyledText styled = plain;
    styled.setFont(bigger, 0, 8);
    StyledText coloured = plain;
    coloured.setForegroundColor(Qt::red, 0, 8);
    struct Case
    {
        const char *name;
        StyledText text;
        QSizeF container;
        QFont font;
    };
    // Each case after the first changes one input of it, so a key that left out an input affecting
    // the size would return the size of another case.
    const QList<Case> cases {
        {"plain", plain, unlimited, font},
        {"text", longer, unlimited, font},
        {"default font size", plain, unlimited, bigger},
        {"default font weight", plain, unlimited, bold},
        {"range font", styled, unlimited, font},
        {"range colour", coloured, unlimited, font},
        {"wrap width", plain, {60, TextRenderer::UnlimitedExtent}, font},
        {"height", plain, {TextRenderer::UnlimitedExtent, 5}, font},
    };
    // Measured through the cache in both orders: no case may answer another's size.
    TextMeasureCache::shared().clear();
    for (int round = 0; round < 2; ++round) {
        for (qsizetype i = 0; i < cases.size(); ++i) {
            // With eight cases the second round reads index 7 - i. The cache is not cleared in
            // between, so sizes stored in the first round may answer here.
            const Case &c = cases.at(round == 0 ? i : cases.size() - 1 - i);
            EXPECT_EQ(TextRenderer::sizeForText(c.text, c.container, c.font),
                      freshSize(c.text, c.container, c.font))
                << c.name << " round " << round;
        }
    }
    // If these inputs gave equal sizes, mixed-up keys would go unnoticed in the loop above.
    EXPECT_NE(freshSize(longer, unlimited, font), freshSize(plain, unlimited, font));
    EXPECT_NE(freshSize(plain, unlimited, bigger), freshSize(plain, unlimited, font));
    EXPECT_NE(freshSize(plain, {60, TextRenderer::UnlimitedExtent}, font),
              freshSize(plain, unlimited, font));
}

TEST(TextMeasureCacheTest, HitsSkipMeasuringAndTheSizeIsBounded)
{
    // Far fewer entries than the 100 texts asked for below, so some have to be dropped.
    TextMeasureCache cache(8);
    int measured = 0;
    const QFont font;
    const QSizeF container(100, 100);
    auto sizeOf = [&](int i) {
        return cache.size(StyledText(QString::number(i)), font, container, [&] {
            ++measured;
            return QSizeF(i, 1);
        });
    };
    EXPECT_EQ(sizeOf(1), QSizeF(1, 1));
    EXPECT_EQ(sizeOf(1), QSizeF(1, 1));
    EXPECT_EQ(measured, 1);

    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(sizeOf(i), QSizeF(i, 1));
    EXPECT_LE(cache.count(), cache.capacity());
    // The most recent ones are still there; the oldest were dropped and are measured again.
    measured = 0;
    EXPECT_EQ(sizeOf(99), QSizeF(99, 1));
    EXPECT_EQ(measured, 0);
    // 97 other texts were asked for since this one, more than the 8 entries can outlast.
    EXPECT_EQ(sizeOf(2), QSizeF(2, 1));
    EXPECT_EQ(measured, 1);

    // Another colour lays out the same; another font does not.
    StyledText red(QStringLiteral("coloured"));
    red.setFont(font, 0, red.length());
    red.setForegroundColor(Qt::red, 0, red.length());
    StyledText blue = red;
    blue.setForegroundColor(Qt::blue, 0, blue.length());
    StyledText bold = red;
    QFont boldFont = font;
    boldFont.setBold(true);
    bold.setFont(boldFont, 0, bold.length());
    measured = 0;
    auto measureOnce = [&] {
        ++measured;
        return QSizeF(1, 1);
    };
    // Red is measured and stored, and blue has to hit that entry, so the count stays at 1 until
    // bold raises it to 2.
    cache.size(red, font, container, measureOnce);
    cache.size(blue, font, container, measureOnce);
    EXPECT_EQ(measured, 1);
    cache.size(bold, font, container, measureOnce);
    EXPECT_EQ(measured, 2);

    cache.clear();
    EXPECT_EQ(cache.count(), 0);
    // Starting at 1, the expected 2 stands for one new measurement after the clearing.
    measured = 1;
    EXPECT_EQ(sizeOf(99), QSizeF(99, 1));
    EXPECT_EQ(measured, 2);
}
