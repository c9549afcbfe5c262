/*
 * Checks how a text label cleans, measures, places, aligns and styles its text. The usual path is
 * to add a label to a map's topic, change it, call validateState() and read the results. Changes
 * such as new text or a new parent style leave pending bits in updateState(), and validateState()
 * works them off and brings it to 0. One piece of state lies outside the maps, the automatic
 * alignment switch, and the test that changes it turns it back on at its end.
 */
#include "core/model/ModelFakes.h"

#include "core/model/elements/MindMapText.h"
#include "core/styles/KDColorScheme.h"
#include "core/styles/StyleSheet.h"
#include "core/styles/TextStyle.h"
#include "core/support/NamedColors.h"
#include "core/text/TextRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The outline the label gets around a measured text.
QSizeF expectedSize(const QSizeF &textSize, const QSizeF &minSize)
{
    // The width margin grows with the minimum height, the height margin is a fixed 6, and neither
    // side goes below 24. A 100 x 20 text with a minimum height of 16 gives 100 + 4 + 6 = 110 by
    // 26.
    return QSizeF(std::max(24.0, textSize.width() + minSize.height() / 4 + 6),
                  std::max(24.0, textSize.height() + 6));
}

TEST(MindMapTextTest, NewLabelIsEmptyAtLeastMinimumSize)
{
    MindMap map;
    MindMapText *label = addTheme(map)->addLabel();
    EXPECT_EQ(label->updateState(), 3u);
    EXPECT_EQ(label->textFormat(), 0u);
    EXPECT_TRUE(label->text().isEmpty());
    EXPECT_FALSE(label->minSize().isEmpty());

    label->validateState();
    EXPECT_EQ(label->updateState(), 0u);
    EXPECT_TRUE(label->isEmpty());
    // With no text to measure, the minimum size stands in for the text size, and the margins are
    // added to that.
    EXPECT_EQ(label->textSize(), label->minSize());
    EXPECT_EQ(label->size(), expectedSize(label->minSize(), label->minSize()));
    EXPECT_GE(label->size().width(), 24);
    EXPECT_GE(label->size().height(), 24);
    EXPECT_EQ(label->requiredWidth(), label->size().width());
}

TEST(MindMapTextTest, TextIsCleanedAndConvertedByFormat)
{
    struct Case
    {
        const char *name;
        QString text;
        quint64 format;
        QString stored;
        QString shown;
    };
    // The display text depends on the format: 0 reads Markdown, 1 shows the text as it is, 2
    // resolves backslash markup, and 7 matches none and leaves a new label's display text empty.
    // The control character literal is split because \x01 would otherwise take the following c as
    // another hex digit.
    const QList<Case> cases {
        {"only spaces", QStringLiteral("   \n\t "), 0, QString(), QString()},
        {"trimmed", QStringLiteral("  hello\n"), 1, QStringLiteral("hello"),
         QStringLiteral("hello")},
        {"line breaks normalised", QStringLiteral("a\r\nb\rc"), 1, QStringLiteral("a\nb\nc"),
         QStringLiteral("a\nb\nc")},
        {"control characters",
         QStringLiteral("a\tb\x01"
                        "c"),
         1, QStringLiteral("a b c"), QStringLiteral("a b c")},
        {"markdown", QStringLiteral("**bold**"), 0, QStringLiteral("**bold**"),
         QStringLiteral("bold")},
        {"plain keeps markup", QStringLiteral("**bold**"), 1, QStringLiteral("**bold**"),
         QStringLiteral("**bold**")},
        {"rich markup", QStringLiteral("\\*bold\\*"), 2, QStringLiteral("\\*bold\\*"),
         QStringLiteral("bold")},
        {"unknown format leaves display text", QStringLiteral("x"), 7, QStringLiteral("x"),
         QString()},
    };
    for (const Case &c : cases) {
        MindMap map;
        MindMapText *label = addTheme(map)->addLabel();
        label->setText(c.text, c.format);
        label->validateState();
        EXPECT_EQ(label->text(), c.stored) << c.name;
        EXPECT_EQ(label->displayText().string(), c.shown) << c.name;
    }
}

TEST(MindMapTextTest, MeasuresDisplayTextAndAddsMargins)
{
    MindMap map;
    MindMapText *label = addTheme(map)->addLabel();
    label->setText(QStringLiteral("A longer label\nwith two lines"), 1);
    label->validateState();

    const QSizeF measured = TextRenderer::sizeForText(
        label->displayText(), QSizeF(TextRenderer::UnlimitedExtent, TextRenderer::UnlimitedExtent),
        label->font());
    const QSizeF minSize = label->minSize();
    EXPECT_EQ(label->textSize(),
              QSizeF(std::max(minSize.width(), measured.width()),
                     std::max(minSize.height(), measured.height())));
    // Makes sure the text, not the minimum, decided the width, or the comparison above would prove
    // little.
    EXPECT_GT(label->textSize().width(), minSize.width());
    EXPECT_EQ(label->size(), expectedSize(label->textSize(), minSize));
    EXPECT_EQ(label->requiredSize(), label->size());

    // Equal text and format do no work; clearing the text goes back to the minimum size.
    label->setText(QStringLiteral("A longer label\nwith two lines"), 1);
    EXPECT_EQ(label->updateState(), 0u);
    label->setText(QString(), 1);
    EXPECT_EQ(label->updateState(), quint64(MindMapText::UpdateSize));
    label->validateState();
    EXPECT_EQ(label->textSize(), minSize);
}

TEST(MindMapTextTest, GeometryFollowsContainerAndCell)
{
    MindMap map;
    MindMapNode *topic = addTheme(map);
    MindMapText *label = topic->addLabel();
    label->setText(QStringLiteral("label text"), 1);
    label->validateState();
    // The relative location is the offset of the label's centre from the topic's location, not of
    // its top left corner.
    label->setRelLocation(QPointF(10, -20));

    const QPointF center = topic->location() + QPointF(10, -20);
    const QSizeF size = label->size();
    EXPECT_EQ(label->bounds(),
              QRectF(center.x() - size.width() / 2, center.y() - size.height() / 2, size.width(),
                     size.height()));
    EXPECT_EQ(label->textBounds().center(), center);
    EXPECT_TRUE(label->hitTest(center));

    // A nested label widened by its cell moves left and right aligned text to the cell edges.
    label->setNested(true);
    // The first argument is the cell's top, the second its width. The label drops its own offset
    // of (10, -20), is centred on the topic's x and hangs from the top, so its centre lies at 40
    // plus half its height.
    label->alignInCell(40, size.width() + 50);
    EXPECT_EQ(label->size().width(), size.width() + 50);
    EXPECT_EQ(label->relLocation(), QPointF(0, 40 + size.height() / 2));
    const qreal textX = topic->location().x() - label->textSize().width() / 2;
    struct Case
    {
        qint32 alignment;
        qreal shift;
    };
    // The cell is 50 wider than the label needs, which leaves 25 on either side of the centred
    // text. Alignment 2 moves the text by -25, 3 by +25 and 1 not at all.
    for (const Case &c : {Case {1, 0}, Case {2, -25}, Case {3, 25}}) {
        label->style()->changeAlignment(c.alignment);
        label->validateState();
        label->alignInCell(40, size.width() + 50);
        EXPECT_EQ(label->textBounds().x(), textX + c.shift) << c.alignment;
    }
    // A narrower cell never shrinks the label below what it needs.
    label->alignInCell(0, 1);
    EXPECT_EQ(label->size().width(), label->requiredWidth());
}

TEST(MindMapTextTest, NestingOnlyInsideTopics)
{
    MindMap map;
    MindMapNode *topic = addTheme(map);
    MindMapNode *child = addChild(map, topic);
    MindMapText *relationLabel = child->parentRelation()->addLabel();
    relationLabel->setNested(true);
    EXPECT_FALSE(relationLabel->isNestedLabel());

    MindMapText *label = topic->addLabel();
    // Works off the new label's pending bits, so that the 0 below speaks for setNested(true)
    // alone.
    label->validateState();
    label->setNested(true);
    EXPECT_TRUE(label->isNestedLabel());
    EXPECT_EQ(label->updateState(), 0u);
    label->setNested(false);
    EXPECT_FALSE(label->nested());
    // Leaving the nested state asks for the font again, while entering it left no bit.
    EXPECT_EQ(label->updateState(), quint64(MindMapText::UpdateFont));

    label->remove();
    EXPECT_FALSE(topic->hasContainedElements());
}

TEST(MindMapTextTest, AlignmentRules)
{
    struct Case
    {
        const char *name;
        qint32 styleAlignment;
        bool autoAlignment;
        bool nested;
        qint32 topicAlignment;
        qint32 expected;
    };
    // A non-zero style alignment comes first. Otherwise the topic's alignment is taken if the
    // switch is on, the label is nested and the topic has one; the fallback is 1. Style 0, switch
    // on, nested and topic 2 give 2, and the same values without nesting give 1.
    const QList<Case> cases {
        {"style wins", 3, true, true, 2, 3},
        {"nested follows topic", 0, true, true, 2, 2},
        {"free label centred", 0, true, false, 2, 1},
        {"switch off centres", 0, false, true, 2, 1},
        {"topic without alignment", 0, true, true, 0, 1},
    };
    for (const Case &c : cases) {
        MindMap map;
        MindMapNode *topic = addTheme(map);
        topic->setAutoAlignment(c.topicAlignment);
        MindMapText *label = topic->addLabel();
        label->setNested(c.nested);
        label->style()->changeAlignment(c.styleAlignment);
        setAutoTextAlignment(c.autoAlignment);
        label->setText(QStringLiteral("x"), 1);
        label->validateState();
        EXPECT_EQ(label->alignment(), c.expected) << c.name;
        EXPECT_EQ(label->appliedAlignment(), c.expected) << c.name;
    }
    // The switch belongs to no map and outlives this test, so it is put back on for the tests that
    // follow.
    setAutoTextAlignment(true);
}

TEST(MindMapTextTest, StyleLayersColoursAndFonts)
{
    MindMap map;
    MindMapText *label = addTheme(map)->addLabel();
    label->validateState();
    EXPECT_TRUE(isNormalizedClearColor(label->resolvedFillColor()));
    // Without a colour of its own, the sheet's label colour: its scheme's text colour.
    EXPECT_EQ(label->resolvedTextColor(), map.styleSheet()->colorScheme()->fontColor());

    auto parent = std::make_shared<TextStyle>();
    parent->setFillColor(QColor(10, 20, 30));
    parent->setTextColor(QColor(1, 2, 3));
    // setColor() gives the label a fill of its own, which the parent set next cannot cover. The
    // text colour is not customised and so gives way to the parent's.
    label->setColor(QColor(200, 0, 0));
    label->setParentStyle(parent);
    EXPECT_EQ(label->style()->parentStyle(), parent);
    // The own customised fill stays; the text colour comes from the parent.
    EXPECT_EQ(label->resolvedFillColor(), QColor(200, 0, 0));
    EXPECT_EQ(label->resolvedTextColor(), QColor(1, 2, 3));
    EXPECT_EQ(label->updateState(), quint64(MindMapText::UpdateFont));

    label->clearStyleCustomizationAspects(TextStylePropFillColor);
    EXPECT_EQ(label->resolvedFillColor(), QColor(10, 20, 30));
    // An invalid colour sets no fill, so the parent's still shows.
    label->setColor(QColor());
    EXPECT_EQ(label->resolvedFillColor(), QColor(10, 20, 30));

    // A custom font in the style derives the label's font at validation.
    label->validateState();
    const QFont base = label->font();
    label->style()->changeFontSize(30, 0, base.pointSizeF());
    label->style()->changeFontStyleAspect(1, true, 0, 30);
    EXPECT_NE(label->updateState(), 0u);
    label->validateState();
    EXPECT_EQ(label->getFontSize(), 30);
    EXPECT_EQ(label->getFontStyle() & 1, 1u);
    EXPECT_EQ(label->font(), label->style()->derivedFont(StyleSheet::textFont()));
    EXPECT_EQ(label->fontEffects(), unsigned(label->style()->fontStyle()));

    TextStyle copy;
    // The copy receives resolved values: the text colour comes from the parent style, the size
    // from the label's own.
    label->assignToStyle(&copy);
    EXPECT_EQ(copy.textColor(), QColor(1, 2, 3));
    EXPECT_EQ(copy.fontSize(), 30);

    label->clearStyleCustomization();
    EXPECT_EQ(label->style()->customizedProps(), 0u);
    label->validateState();
    EXPECT_EQ(label->fontEffects(), 0u);

    // Presets of another kind are ignored.
    TextStyle preset;
    preset.setPropCustomized(TextStylePropAlignment, true);
    preset.setAlignment(3);
    // This preset is a text style with its alignment marked as customised, so the label takes over
    // the 3. The null preset after it has no expectation and just has to return.
    label->applyPreset(&preset);
    EXPECT_EQ(label->style()->alignment(), 3);
    label->applyPreset(nullptr);
}

TEST(MindMapTextTest, BadPositionsDoNotHit)
{
    MindMap map;
    MindMapText *label = addTheme(map)->addLabel();
    label->validateState();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    label->setRelLocation(QPointF(nan, nan));
    // Ordered comparisons with NaN are false, so the hit test must not take a failed "outside"
    // comparison for a hit.
    EXPECT_FALSE(label->hitTest(QPointF(0, 0)));
    EXPECT_TRUE(std::isnan(label->textBounds().x()));
    label->setRelLocation(QPointF(1e300, -1e300));
    EXPECT_FALSE(label->hitTest(QPointF(0, 0)));
}

TEST(MindMapTextTest, WordWrappingRewrapsTheText)
{
    MindMap map;
    MindMapText *label = addTheme(map)->addLabel();
    label->setText(QStringLiteral("several words to wrap here"), 1);
    label->validateState();
    EXPECT_FALSE(label->isWordWrapping());
    // The wrap width is set between wordWrappingStarted(), after which the limits span a range,
    // and wordWrappingEnded(), which puts the maximum back to 0.
    label->wordWrappingStarted();
    EXPECT_TRUE(label->isWordWrapping());
    EXPECT_GT(label->maxWrapWidth(), label->minWrapWidth());
    label->setWrapWidth(label->minWrapWidth());
    // Wrapping writes its line breaks into the stored text, not just into the display.
    EXPECT_TRUE(label->text().contains(QLatin1Char('\n')));
    label->wordWrappingEnded();
    EXPECT_FALSE(label->isWordWrapping());
    EXPECT_EQ(label->maxWrapWidth(), 0);
}

} // namespace
