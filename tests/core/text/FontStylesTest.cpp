/*
 * Checks the number codes for alignment and font traits against their Qt counterparts, then
 * derives fonts from a base font, a trait mask and a size. A derived font comes back as an
 * optional, which is empty when the family or the size can't be used.
 */
#include "core/text/FontStyles.h"

#include <gtest/gtest.h>

TEST(FontStyles, TextAlignmentCentresAutomaticAndUnknown)
{
    EXPECT_EQ(textAlignmentToNSTextAlignment(0), Qt::AlignHCenter);
    EXPECT_EQ(textAlignmentToNSTextAlignment(1), Qt::AlignHCenter);
    EXPECT_EQ(textAlignmentToNSTextAlignment(2), Qt::AlignLeft);
    EXPECT_EQ(textAlignmentToNSTextAlignment(3), Qt::AlignRight);
    EXPECT_EQ(textAlignmentToNSTextAlignment(-7), Qt::AlignHCenter);
}

TEST(FontStyles, TraitMaskSwapsBoldAndItalicBits)
{
    EXPECT_EQ(fontTraitMaskToFontStyle(0), 0u);
    EXPECT_EQ(fontTraitMaskToFontStyle(1), 2u); // italic
    EXPECT_EQ(fontTraitMaskToFontStyle(2), 1u); // bold
    // Both low bits are set, so the swap still gives 3, and the bit 0x100 is dropped.
    EXPECT_EQ(fontTraitMaskToFontStyle(3 | 0x100), 3u);
}

TEST(FontStyles, DerivedFontKeepsFamilyAndSetsTraitsAndSize)
{
    QFont base(QStringLiteral("DejaVu Sans"));
    base.setBold(true);
    base.setItalic(true);
    base.setPointSizeF(9);

    const auto boldItalic = getDerivedFont(base, 3, 21);
    ASSERT_TRUE(boldItalic.has_value());
    EXPECT_EQ(boldItalic->family(), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(boldItalic->bold());
    EXPECT_TRUE(boldItalic->italic());
    EXPECT_EQ(boldItalic->pointSizeF(), 21.0);

    // The base is bold and italic, so a mask of 0 has to clear both traits and not merely add
    // none.
    const auto plain = getDerivedFont(base, 0, 14);
    ASSERT_TRUE(plain.has_value());
    EXPECT_FALSE(plain->bold());
    EXPECT_FALSE(plain->italic());

    // Effects (strike-through 4, underline 8) are not font traits.
    const auto effects = getDerivedFont(base, 4 | 8, 14);
    ASSERT_TRUE(effects.has_value());
    EXPECT_FALSE(effects->bold());
    EXPECT_FALSE(effects->underline());
}

TEST(FontStyles, DerivedFontNeedsAKnownFamilyAndAPositiveSize)
{
    const QFont base(QStringLiteral("DejaVu Sans"));
    EXPECT_FALSE(getDerivedFont(QFont(QStringLiteral("No Such Family 7f3a")), 0, 14));
    EXPECT_FALSE(getDerivedFont(base, 0, 0));
    EXPECT_FALSE(getDerivedFont(base, 0, -3));
    // NaN compares false with everything, so a test for size <= 0 alone would let it through.
    EXPECT_FALSE(getDerivedFont(base, 0, std::nan("")));
}
