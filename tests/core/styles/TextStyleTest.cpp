/*
 * Checks how a TextStyle finds its values: from its parent until a property is customised, and
 * from its own fields after that. The change calls compare the new value with the inherited or
 * default one and drop the customisation when they match. The last test follows values and the
 * customisation mask through assign, merge and equals, with a listener counting notifications and
 * a capture collecting warnings.
 */
#include "core/styles/TextStyle.h"
#include "core/styles/StyleTestSupport.h"
#include "core/text/SpanStyling.h"

#include <gtest/gtest.h>

namespace {

// Each value differs from the one a fresh style reports, so an inherited value cannot be mistaken
// for a reset one.
std::shared_ptr<TextStyle> customisedParent()
{
    auto parent = std::make_shared<TextStyle>();
    parent->setTextColor(Qt::darkBlue);
    parent->setFillColor(Qt::yellow);
    parent->setAlignment(textAlignmentCenter);
    parent->setCallOut(callOutTapered);
    parent->setFontScale(2.0);
    parent->setFontStyle(SpanFontEffectItalic);
    return parent;
}

} // namespace

TEST(TextStyle, ResolvesThroughTheParentUntilCustomised)
{
    const auto parent = customisedParent();
    TextStyle label(parent);
    EXPECT_EQ(label.textColor(), QColor(Qt::darkBlue));
    EXPECT_EQ(label.fillColor(), QColor(Qt::yellow));
    EXPECT_EQ(label.alignment(), textAlignmentCenter);
    EXPECT_EQ(label.callOut(), quint64(callOutTapered));
    // The inherited scale of 2.0 doubles a base size of 14.
    EXPECT_EQ(label.fontSize(), 28.0);

    label.changeAlignment(textAlignmentLeft);
    EXPECT_EQ(label.alignment(), textAlignmentLeft);
    // Centre is the parent's value, so going back to it removes the customisation instead of
    // storing an equal value.
    label.changeAlignment(textAlignmentCenter);
    EXPECT_FALSE(label.isPropCustomized(TextStylePropAlignment));

    label.changeCallOutStyle(callOutLine);
    EXPECT_EQ(label.callOut(), quint64(callOutLine));
    label.changeCallOutStyle(callOutTapered);
    EXPECT_EQ(label.customizedProps(), 0u);
}

TEST(TextStyle, ResetValues)
{
    TextStyle style;
    EXPECT_FALSE(style.textColor().isValid());
    EXPECT_FALSE(style.fillColor().isValid());
    EXPECT_EQ(style.alignment(), textAlignmentAuto);
    EXPECT_EQ(style.callOut(), quint64(callOutNone));
    EXPECT_EQ(style.fontScale(), 1.0);
    EXPECT_EQ(style.fontStyle(), 0u);
    EXPECT_FALSE(style.isStored());
}

TEST(TextStyle, DefaultFontComesFromAParentThatDefinesIt)
{
    auto parent = std::make_shared<TextStyle>();
    TextStyle label(parent);
    // The 7s are markers: a lookup that finds no default has to leave the style argument as it
    // was.
    quint64 style = 7;
    double size = 7;
    EXPECT_FALSE(label.getDefaultFontStyle(style, size));
    EXPECT_EQ(style, 7u);
    EXPECT_FALSE(label.hasCustomFont());

    // Label was created earlier, so it must look at the parent on each call and not keep a result
    // from construction.
    parent->changeFontSize(18, SpanFontEffectBold, 14);
    ASSERT_TRUE(label.getDefaultFontStyle(style, size));
    EXPECT_EQ(style, quint64(SpanFontEffectBold));
    EXPECT_EQ(size, 18.0);
    EXPECT_TRUE(label.hasCustomFont());
    const QFont derived = label.derivedFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    EXPECT_TRUE(derived.bold());
    EXPECT_EQ(derived.pointSizeF(), 18.0);
}

TEST(TextStyle, FontChangesReturnToTheDefaults)
{
    TextStyle label(std::make_shared<TextStyle>());
    label.changeFontStyleAspect(SpanFontEffectUnderline, true, 0, 14);
    EXPECT_TRUE(label.isPropCustomized(TextStylePropFont));
    EXPECT_EQ(label.fontStyle(), quint64(SpanFontEffectUnderline));
    label.changeFontStyleAspect(SpanFontEffectUnderline, false, 0, 14);
    EXPECT_FALSE(label.isPropCustomized(TextStylePropFont));

    // The later style change must keep size 10 and not fall back to the 14 passed with it.
    label.changeFontSize(10, 0, 14);
    label.changeFontStyle(SpanFontEffectBold, 0, 14);
    EXPECT_EQ(label.fontSize(), 10.0);
    EXPECT_EQ(label.fontStyle(), quint64(SpanFontEffectBold));
}

TEST(TextStyle, AssignMergeEqualsAndColourBits)
{
    const auto parent = customisedParent();
    TextStyle source(parent);
    source.changeAlignment(textAlignmentRight);

    TextStyle copy;
    RecordingStyleListener listener;
    copy.setListener(&listener);
    copy.assign(&source);
    // One assign sends a single notification, however many properties it copies.
    EXPECT_EQ(listener.count(), 1);
    // The mask holds just what source customised itself, although the copy, which has no parent,
    // also receives the values source inherits.
    EXPECT_EQ(copy.customizedProps(), quint64(TextStylePropAlignment));
    EXPECT_EQ(copy.fillColor(), QColor(Qt::yellow)); // resolved value
    EXPECT_EQ(copy.fontScale(), 2.0);
    EXPECT_TRUE(copy.equals(&source));
    EXPECT_FALSE(copy.equals(nullptr));

    TextStyle merged;
    merged.setFillColor(Qt::white);
    // Source customises its alignment but merely inherits yellow, so merge takes the first and
    // leaves the white fill alone.
    merged.merge(&source);
    EXPECT_EQ(merged.alignment(), textAlignmentRight);
    EXPECT_EQ(merged.fillColor(), QColor(Qt::white));

    copy.setCustomizedProps(0x1F);
    copy.clearColorCustomization();
    // 0x1F without the two lowest bits is 0x1C; the fill value itself stays in place.
    EXPECT_EQ(copy.customizedProps(), 0x1Cu);
    EXPECT_EQ(copy.fillColor(), QColor(Qt::yellow));

    WarningCapture warnings;
    copy.assign(nullptr);
    copy.merge(nullptr);
    EXPECT_EQ(warnings.lines,
              QStringList({QStringLiteral("TextStyle.assign(nil)"),
                           QStringLiteral("TextStyle.merge(nil)")}));
}
