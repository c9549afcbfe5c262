/*
 * Tests how styled text is laid out, measured and drawn, along with the small helpers around that.
 * Layouts from TextRenderer::layout are the reference: the sizes of sizeForText, of a Measurer, of
 * measuredExtent and of kept layouts have to equal theirs. Drawing is checked by painting on a
 * white image and looking for pixels that are not white. Some tests depend on state shared by the
 * process, such as the measuring cache, the kept layouts and the provider of style sheet fonts,
 * and clear or reset it where a leftover would change the result.
 */
#include "core/text/TextRenderer.h"
#include "core/text/LineBreaks.h"
#include "core/text/MinTextSizeCalculator.h"
#include "core/text/SimpleTextPainter.h"
#include "core/text/TextMeasureCache.h"
#include "core/text/TextSizeCalculator.h"

#include "platform/foundation/NotificationCenter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <thread>

namespace {

QFont dejaVu(int pointSize = 12)
{
    return QFont(QStringLiteral("DejaVu Sans"), pointSize);
}

// The font is set as a format over the whole text, so the default font given to the renderer does
// not decide its size. For an empty text the range has length 0, and tests that lay one out pass a
// default font as well.
StyledText styled(const QString &text, const QFont &font = dejaVu())
{
    StyledText result(text);
    result.setFont(font, 0, result.length());
    return result;
}

// The background has to be exactly opaque white: the ink helpers below count any other pixel value
// as ink, including the pale edges of antialiased letters.
QImage blankImage(int width = 400, int height = 200)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

bool rowHasInk(const QImage &image, int y)
{
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != qRgb(255, 255, 255))
            return true;
    return false;
}

// Bands of rows with ink, separated by blank rows: one per drawn line of x-height letters.
int inkBands(const QImage &image)
{
    // A band is counted where a row with ink follows a blank one or the top edge, so ink in rows 3
    // to 8 and 15 to 20 gives 2. A letter such as "i", with a gap between dot and stem, could
    // count twice, so texts whose bands are compared with exact line counts avoid such letters.
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < image.height(); ++y) {
        const bool ink = rowHasInk(image, y);
        if (ink && !inBand)
            ++bands;
        inBand = ink;
    }
    return bands;
}

// Unites one-pixel rectangles, so a blank image gives a null QRect. As QRect::right() and bottom()
// are inclusive, they name the last column and row with ink.
QRect inkBounds(const QImage &image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The parameter is a plain function pointer, so only lambdas without captures can be passed.
bool hasColour(const QImage &image, bool (*matches)(QRgb))
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (matches(image.pixel(x, y)))
                return true;
    return false;
}

} // namespace

TEST(TextRenderer, MeasuresByRules)
{
    // Stops the test if the system substitutes another font for the requested one, since the
    // comparisons below are meant for this family.
    ASSERT_EQ(QFontInfo(dejaVu()).family(), u"DejaVu Sans");
    const QSizeF short_ = TextRenderer::sizeForText(styled(QStringLiteral("ace")));
    const QSizeF long_ = TextRenderer::sizeForText(styled(QStringLiteral("ace mno rsu")));
    EXPECT_GT(short_.width(), 0);
    EXPECT_GT(short_.height(), 0);
    EXPECT_GT(long_.width(), short_.width());
    EXPECT_EQ(long_.height(), short_.height());

    QFont bold = dejaVu();
    bold.setBold(true);
    EXPECT_GT(TextRenderer::sizeForText(styled(QStringLiteral("ace"), bold)).width(),
              short_.width());
    EXPECT_GT(TextRenderer::sizeForText(styled(QStringLiteral("ace"), dejaVu(24))).height(),
              short_.height());

    // A larger run makes its line taller; a superscript run stays on the line.
    StyledText mixed = styled(QStringLiteral("ace mno"));
    // Start 4 and length 3 cover "mno", so one line holds two font sizes.
    mixed.setFont(dejaVu(24), 4, 3);
    EXPECT_GT(TextRenderer::sizeForText(mixed).height(), short_.height());
    StyledText raised = styled(QStringLiteral("ace2"));
    // Level 1 for the one character at index 3, the "2".
    raised.setSuperscript(1, 3, 1);
    EXPECT_EQ(TextRenderer::layout(raised).lineCount(), 1);

    // An empty text is one empty line of its font.
    const TextRenderer::Layout empty = TextRenderer::layout(StyledText(), {1e7, 1e7}, dejaVu());
    // No character carries a format here, so the height can only come from the default font passed
    // in.
    EXPECT_EQ(empty.lineCount(), 1);
    EXPECT_EQ(empty.usedSize().width(), 0);
    EXPECT_EQ(empty.usedSize().height(), short_.height());
}

TEST(TextRenderer, LineBreaks)
{
    const qreal lineHeight = TextRenderer::sizeForText(styled(QStringLiteral("a"))).height();
    // Breaks separate lines, so n breaks make n + 1 lines: "\n\n" gives 3 and a final break adds
    // an empty line. A CR LF pair is one break, and a tab is none.
    const struct
    {
        QString text;
        int lines;
    } cases[] = {
        {QStringLiteral("ace\nmno"), 2},   {QStringLiteral("ace\rmno"), 2},
        {QStringLiteral("ace\r\nmno"), 2}, {QStringLiteral("ace\u2028mno\u2029rsu"), 3},
        {QStringLiteral("ace\n"), 2},      {QStringLiteral("\n\n"), 3},
        {QStringLiteral("ace\tmno"), 1},
    };
    for (const auto &c : cases) {
        const TextRenderer::Layout layout = TextRenderer::layout(styled(c.text));
        EXPECT_EQ(layout.lineCount(), c.lines) << qPrintable(c.text);
        // Compared with a tolerance because the product of lines and line height may round
        // differently from the layout's own sum.
        EXPECT_NEAR(layout.usedSize().height(), c.lines * lineHeight, 0.01) << qPrintable(c.text);
    }
    // The break itself takes no width.
    EXPECT_EQ(TextRenderer::sizeForText(styled(QStringLiteral("ace\n"))).width(),
              TextRenderer::sizeForText(styled(QStringLiteral("ace"))).width());
}

TEST(TextRenderer, WrapsAndDrawsWhatItMeasured)
{
    const StyledText text = styled(QStringLiteral("ace mno rsu"));
    qreal widestWord = 0;
    for (const QString &word :
         {QStringLiteral("ace"), QStringLiteral("mno"), QStringLiteral("rsu")})
        widestWord = std::max(widestWord, TextRenderer::sizeForText(styled(word)).width());
    const TextRenderer::Layout single = TextRenderer::layout(text);
    // One unit more than the widest word leaves room for any single word but not for two of them
    // with a space, hence three lines.
    const TextRenderer::Layout wrapped = TextRenderer::layout(text, {widestWord + 1, 1e7});
    EXPECT_EQ(single.lineCount(), 1);
    EXPECT_EQ(wrapped.lineCount(), 3);
    EXPECT_GT(wrapped.usedSize().height(), single.usedSize().height());
    EXPECT_LT(wrapped.usedSize().width(), single.usedSize().width());
    EXPECT_LE(wrapped.usedSize().width(), widestWord + 1);
    const QList<std::pair<qsizetype, qsizetype>> ranges = wrapped.lineRanges();
    ASSERT_EQ(ranges.size(), 3);
    // A range is a start and a length. It may take in the space at which the line wrapped, so the
    // text is trimmed before the comparison.
    EXPECT_EQ(text.string().mid(ranges[1].first, ranges[1].second).trimmed(), u"mno");

    for (const TextRenderer::Layout *layout : {&single, &wrapped}) {
        QImage image = blankImage();
        {
            // The inner block ends the painter before the image is read.
            QPainter painter(&image);
            painter.setPen(Qt::black);
            layout->draw(painter, QPointF(10, 10));
        }
        EXPECT_EQ(inkBands(image), layout->lineCount());
        const QRect ink = inkBounds(image);
        // The text is drawn at (10, 10). One pixel of slack on the left and right allows for
        // antialiasing at the edges of letters, while top and bottom have to stay within the
        // measured height.
        EXPECT_GE(ink.left(), 9);
        EXPECT_GE(ink.top(), 10);
        EXPECT_LE(ink.right(), 10 + layout->usedSize().width() + 1);
        EXPECT_LE(ink.bottom(), 10 + layout->usedSize().height());
    }

    // A word wider than the container is broken inside, never lost.
    const TextRenderer::Layout narrow = TextRenderer::layout(text, {widestWord / 2, 1e7});
    // Half the widest word forces breaks inside words. The last range has to end at the text's
    // length, which shows that the end of the text was laid out too.
    EXPECT_GT(narrow.lineCount(), 3);
    EXPECT_EQ(narrow.lineRanges().last().first + narrow.lineRanges().last().second, text.length());
}

TEST(TextRenderer, LinesBelowTheContainerAreNotLaidOutOrDrawn)
{
    const StyledText text = styled(QStringLiteral("ace\nmno\nrsu"));
    const qreal lineHeight = TextRenderer::sizeForText(styled(QStringLiteral("a"))).height();
    // Only whole lines count: the third would end at 3 line heights, past the 2.5 available, and
    // with half a line height not even the first fits.
    EXPECT_EQ(TextRenderer::layout(text, {1e7, lineHeight * 2.5}).lineCount(), 2);
    EXPECT_EQ(TextRenderer::layout(text, {1e7, lineHeight / 2}).lineCount(), 0);

    QImage image = blankImage();
    {
        QPainter painter(&image);
        TextRenderer::draw(painter, text, QRectF(0, 0, 300, lineHeight * 2.5));
    }
    EXPECT_EQ(inkBands(image), 2);
}

// A long text is laid out in pieces: its lines are those of its paragraphs laid out one by one,
// whatever the breaks (a CR LF pair counting once, empty lines, a final break), and drawing it
// draws only the lines the picture shows.
TEST(TextRenderer, ALongTextHasTheLinesOfItsParagraphs)
{
    QStringList paragraphs;
    // Paragraphs 3, 10, 17 and so on are empty. The others repeat their word 1 to 9 times, and
    // arg() fills every %1, so paragraph 4 is "word4 " five times. Counting one character for each
    // break is enough to make the joined string at least three pieces long, as a CR LF only adds
    // to it.
    for (qsizetype length = 0, i = 0; length < 3 * TextRenderer::PieceLength; ++i) {
        paragraphs.append(i % 7 == 3 ? QString()
                                     : QStringLiteral("word%1 ").repeated(1 + i % 9).arg(i));
        length += paragraphs.last().size() + 1;
    }
    const QString breaks[] = {QStringLiteral("\n"), QStringLiteral("\r\n"), QString(QChar(0x2029))};
    QString string;
    QList<qsizetype> breakAfter; // the length of the break after each paragraph
    // The three breaks take turns, and the size of each is recorded because CR LF takes two
    // positions in the string. Without that the starts computed below would drift by one after
    // each pair.
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        string += paragraphs.at(i);
        const QString &lineBreak = breaks[i % 3];
        string += lineBreak;
        breakAfter.append(lineBreak.size());
    }
    // The text ends with a break: an empty line follows it.
    paragraphs.append(QString());
    // Nothing follows the last paragraph. The 0 keeps this list as long as the paragraphs, which
    // the loop below indexes together.
    breakAfter.append(0);
    const StyledText text = styled(string);
    // Narrow enough that the longer paragraphs wrap, so their lines have to match inside
    // paragraphs as well as at the breaks.
    const QSizeF container(160, 1e7);
    // Empty lines take the default font.
    const TextRenderer::Layout whole = TextRenderer::layout(text, container, dejaVu());

    qreal height = 0;
    qreal width = 0;
    int lines = 0;
    QList<qsizetype> starts;
    qsizetype at = 0;
    // Heights and line counts add up, and the width is that of the widest paragraph. Line starts
    // are shifted by the paragraph's place in the string: "word0 " and its "\n" take 7 characters,
    // so paragraph 1 starts at 7, and with 12 characters and a CR LF paragraph 2 starts at 21.
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const TextRenderer::Layout one
            = TextRenderer::layout(styled(paragraphs.at(i)), container, dejaVu());
        height += one.usedSize().height();
        width = std::max(width, one.usedSize().width());
        lines += one.lineCount();
        for (const auto &range : one.lineRanges())
            starts.append(at + range.first);
        at += paragraphs.at(i).size() + breakAfter.at(i);
    }
    EXPECT_EQ(whole.lineCount(), lines);
    EXPECT_DOUBLE_EQ(whole.usedSize().height(), height);
    EXPECT_DOUBLE_EQ(whole.usedSize().width(), width);
    QList<qsizetype> wholeStarts;
    for (const auto &range : whole.lineRanges())
        wholeStarts.append(range.first);
    EXPECT_EQ(wholeStarts, starts);
    EXPECT_TRUE(TextRenderer::sizeForText(text, container, dejaVu()) == whole.usedSize());

    // Drawn so that its middle shows: the picture holds the lines that cross it.
    const qreal lineHeight = whole.usedSize().height() / whole.lineCount();
    QImage image = blankImage();
    {
        QPainter painter(&image);
        painter.setPen(Qt::black);
        // Moving the origin up by half the height puts the middle of the text at the top edge of
        // the image.
        whole.draw(painter, QPointF(10, -whole.usedSize().height() / 2));
    }
    // Half the lines the image has room for is enough, since empty paragraphs leave no ink.
    EXPECT_GE(inkBands(image), int(image.height() / lineHeight) / 2);
}

TEST(TextRenderer, MeasuredExtentIsTheLayoutsWithoutLayingOut)
{
    const QSizeF unlimited(1e7, 1e7);
    QFont italic = dejaVu(14);
    italic.setItalic(true);
    StyledText mixed = styled(QStringLiteral("Budget plan\nsecond line"));
    // Covers "Budget", so the first line mixes two sizes and the second has only one.
    mixed.setFont(dejaVu(20), 0, 6);
    const struct
    {
        const char *name;
        StyledText text;
    } cases[] = {
        {"one line", styled(QStringLiteral("Quarterly budget"))},
        {"breaks of every kind", styled(QStringLiteral("ace\nmno\r\nrsu\rvwx\u2028z\u2029\f\v."))},
        {"final break", styled(QStringLiteral("ace\n"))},
        {"fonts mixed on a line", mixed},
        {"overhanging last letter", styled(QStringLiteral("staff"), italic)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Unknown until the text has been measured without limits.
        TextMeasureCache::shared().clear();
        EXPECT_FALSE(TextRenderer::measuredExtent(c.text, unlimited, QFont()));
        // Measures without limits, which is what makes the extent known for the containers below.
        const QSizeF size = TextRenderer::sizeForText(c.text);
        // In its own measured size, as topics draw their text, and in a larger container.
        for (const QSizeF &container : {size, size + QSizeF(40, 30)}) {
            const std::optional<TextRenderer::Extent> extent
                = TextRenderer::measuredExtent(c.text, container, QFont());
            ASSERT_TRUE(extent);
            const TextRenderer::Layout layout = TextRenderer::layout(c.text, container);
            EXPECT_EQ(extent->usedSize, layout.usedSize());
            EXPECT_EQ(extent->lineCount, layout.lineCount());
        }
        // Where lines would wrap or be cut off only a layout knows.
        EXPECT_FALSE(TextRenderer::measuredExtent(c.text, size - QSizeF(1, 0), QFont()));
        EXPECT_FALSE(TextRenderer::measuredExtent(c.text, size - QSizeF(0, 1), QFont()));
    }
}

// A measurer takes shortcuts (a text in one font is laid out as plain text in its own copy of
// the font); the size must be the layout's in every case.
TEST(TextRenderer, MeasuringGivesTheLayoutsSize)
{
    // These fonts set properties beyond family, size and weight. A measurer that lost one of them
    // when making its own copy would get another width, above all in texts with kerning pairs such
    // as "AV" and "Wa".
    QFont spaced = dejaVu(13);
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    spaced.setWordSpacing(4);
    QFont boldNoKerning = dejaVu(11);
    boldNoKerning.setBold(true);
    boldNoKerning.setKerning(false);
    QFont smallCaps = dejaVu(12);
    smallCaps.setCapitalization(QFont::SmallCaps);
    QFont pixels(QStringLiteral("DejaVu Serif"));
    // A font sized in pixels reports -1 as its point size, so a copy made from the point size
    // would not match it.
    pixels.setPixelSize(17);
    StyledText decorated = styled(QStringLiteral("Watering can, AV Wa"), spaced);
    decorated.setForegroundColor(Qt::red, 0, decorated.length());
    decorated.setUnderlineStyle(1, 0, decorated.length());
    decorated.setStrikethroughStyle(1, 0, decorated.length());
    StyledText raised = styled(QStringLiteral("x2 and more"));
    raised.setSuperscript(1, 0, raised.length());
    StyledText partly = styled(QStringLiteral("Budget plan"));
    partly.setFont(boldNoKerning, 0, 6);
    const QSizeF unlimited(1e7, 1e7);
    const struct
    {
        const char *name;
        StyledText text;
        QFont defaultFont;
        QSizeF container;
    } cases[] = {
        {"no format, default font", StyledText(QStringLiteral("Tea AV Wa")), spaced, unlimited},
        {"letter and word spacing", styled(QStringLiteral("Tea AV Wa office"), spaced), QFont(),
         unlimited},
        {"bold without kerning", styled(QStringLiteral("AVATAR Wave"), boldNoKerning), spaced,
         unlimited},
        {"small capitals", styled(QStringLiteral("Small Caps"), smallCaps), QFont(), unlimited},
        {"pixel size", styled(QStringLiteral("Pixel sized"), pixels), QFont(), unlimited},
        {"colour, underline, strike-out", decorated, QFont(), unlimited},
        {"superscript", raised, QFont(), unlimited},
        {"fonts mixed", partly, QFont(), unlimited},
        {"final break", styled(QStringLiteral("ace\n"), spaced), QFont(), unlimited},
        {"wrapped",
         styled(QStringLiteral("ace mno rsu and more words"), spaced),
         QFont(),
         {70, 1e7}},
        {"cut off", styled(QStringLiteral("one\ntwo\nthree"), boldNoKerning), QFont(), {200, 30}},
        {"empty", StyledText(), dejaVu(20), unlimited},
    };
    // One measurer serves all cases in turn, so a font or option left over from one case would
    // show up as a wrong size in the next.
    TextRenderer::Measurer measurer;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QSizeF expected = TextRenderer::layout(c.text, c.container, c.defaultFont).usedSize();
        EXPECT_EQ(measurer.measure(c.text, c.container, c.defaultFont), expected);
        // Again, now that the measurer keeps the font.
        EXPECT_EQ(measurer.measure(c.text, c.container, c.defaultFont), expected);
    }
    // More fonts than a measurer keeps, measured on threads at once.
    std::vector<StyledText> texts;
    std::vector<QSizeF> expected;
    // Sizes 6 to 59 make 54 fonts. Each text and its expected size share an index, which the
    // threads rely on.
    for (int size = 6; size < 60; ++size) {
        texts.push_back(styled(QStringLiteral("Topic %1 AV").arg(size), dejaVu(size)));
        expected.push_back(TextRenderer::layout(texts.back()).usedSize());
    }
    std::vector<std::thread> threads;
    // One counter for each thread. The vector keeps its size while they run and each writes only
    // its own element, so no lock is needed. The counters are read after the joins.
    std::vector<int> mismatches(4);
    for (size_t t = 0; t < mismatches.size(); ++t)
        threads.emplace_back([&, t] {
            // Each thread has a measurer of its own, so what it keeps is not shared with the
            // others.
            TextRenderer::Measurer measurer;
            for (int round = 0; round < 3; ++round) {
                // The offset starts the threads at texts 0, 7, 14 and 21, so they tend to measure
                // different fonts at the same moment. A wrong size adds 1 to the counter.
                for (size_t i = 0; i < texts.size(); ++i)
                    mismatches[t] += measurer.measure(texts[(i + t * 7) % texts.size()])
                        != expected[(i + t * 7) % texts.size()];
            }
        });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

// Words in lines of twelve, to at least the length whose measuring keeps its layout.
QString longText(const QString &word, const QString &lineEnd = QStringLiteral("\n"))
{
    // The line end follows words 11, 23, 35 and so on, so a text can stop in the middle of a line.
    // With a space as line end the whole text is one paragraph.
    QString text;
    for (int i = 0; text.size() < TextRenderer::KeptLayoutLength; ++i)
        text += word + QString::number(i) + (i % 12 == 11 ? lineEnd : QStringLiteral(" "));
    return text;
}

// What a drawing of the layout shows around the given fraction of its height.
QImage drawn(const TextRenderer::Layout &layout, qreal fraction)
{
    // The origin is moved up by the given fraction of the height: for a layout 1000 high and a
    // fraction of 0.5, y is -495, and the part at 495 appears at the top edge.
    QImage image = blankImage(500, 160);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    layout.draw(painter, QPointF(5, 5 - layout.usedSize().height() * fraction));
    return image;
}

// The layout a long text's measuring kept is drawn in place of a fresh one only where it is the
// fresh one: same lines, same breaks, same pixels.
TEST(TextRenderer, AKeptLayoutIsTheFreshOne)
{
    QFont italic = dejaVu(15);
    italic.setItalic(true);
    StyledText rich(longText(QStringLiteral("rich")));
    rich.setFont(dejaVu(11), 0, rich.length());
    // Every 997 characters a group of formats starts: 9 bold characters, red from 12 to 31 and
    // underline from 20 to 34, overlapping from 20 to 31. The bound of 40 keeps each group inside
    // the text.
    for (qsizetype at = 0; at + 40 < rich.length(); at += 997) {
        QFont bold = dejaVu(18);
        bold.setBold(true);
        rich.setFont(bold, at, 9);
        rich.setForegroundColor(Qt::red, at + 12, 20);
        rich.setUnderlineStyle(1, at + 20, 15);
    }
    QString oneLine = longText(QStringLiteral("wide"), QStringLiteral(" "));
    const QSizeF unlimited(TextRenderer::UnlimitedExtent, TextRenderer::UnlimitedExtent);
    const struct
    {
        const char *name;
        StyledText text;
        QFont defaultFont;
        QSizeF measured; // the container the measuring laid the text out in
    } cases[] = {
        {"plain lines", StyledText(longText(QStringLiteral("word"))), dejaVu(), unlimited},
        {"rich text", rich, QFont(), unlimited},
        {"right to left", styled(longText(QStringLiteral("\u05e9\u05dc\u05d5\u05dd")), italic),
         QFont(), unlimited},
        {"spaces before breaks, final break",
         styled(longText(QStringLiteral("gap"), QStringLiteral("   \r\n")) + u'\n'), QFont(),
         unlimited},
        {"wrapped to a width", styled(oneLine), QFont(), {300, 1e7}},
        {"cut off", styled(longText(QStringLiteral("cut"))), QFont(), {1e7, 2000}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both stores have to be emptied. A size still in the cache could answer without laying
        // the text out, and then there would be no new layout to keep.
        TextMeasureCache::shared().clear();
        TextRenderer::dropKeptLayouts();
        const QSizeF size = TextRenderer::sizeForText(c.text, c.measured, c.defaultFont);
        // A kept layout serves containers from its used size up to the container it was measured
        // in, both included. If a text wrapped at 300 used a width of 290, widths from 290 to 300
        // would do, but 330 would not, because more words might fit on a line.
        const struct
        {
            QSizeF container;
            bool kept;
        } draws[] = {
            {size, true}, // as a topic draws its text
            {size + QSizeF(40, 30),
             c.measured.width() >= size.width() + 40 && c.measured.height() >= size.height() + 30},
            {c.measured, true},
            {size - QSizeF(1, 0), false}, // its lines would wrap
            {size - QSizeF(0, 1), false}, // its last line would be cut off
            {c.measured + QSizeF(1, 1), false}, // more could fit than was laid out
        };
        for (const auto &d : draws) {
            SCOPED_TRACE(testing::Message()
                         << d.container.width() << " x " << d.container.height());
            const std::optional<TextRenderer::Layout> kept
                = TextRenderer::takeKeptLayout(c.text, d.container, c.defaultFont);
            ASSERT_EQ(kept.has_value(), d.kept);
            // A refused request skips the measuring at the end of the loop, so it must leave the
            // kept layout in place. Where the second container is refused, the third still has to
            // find that layout.
            if (!kept)
                continue;
            // Taking a layout removes it from the store, so the same request finds nothing the
            // second time.
            EXPECT_FALSE(TextRenderer::takeKeptLayout(c.text, d.container, c.defaultFont));
            const TextRenderer::Layout fresh
                = TextRenderer::layout(c.text, d.container, c.defaultFont);
            EXPECT_EQ(kept->usedSize(), fresh.usedSize());
            EXPECT_EQ(kept->lineCount(), fresh.lineCount());
            EXPECT_EQ(kept->lineRanges(), fresh.lineRanges());
            EXPECT_EQ(kept->linesRect(), fresh.linesRect());
            // Top, middle and near the end, so that lines far down the text are compared pixel by
            // pixel too.
            for (const qreal fraction : {0.0, 0.5, 0.97})
                EXPECT_EQ(drawn(*kept, fraction), drawn(fresh, fraction)) << fraction;
            // Taken: measured again for the next drawing.
            TextMeasureCache::shared().clear();
            // With the cache cleared this call lays the text out again and so puts back the layout
            // that was taken.
            TextRenderer::sizeForText(c.text, c.measured, c.defaultFont);
        }
        // Another font, another colour or another text finds nothing.
        TextRenderer::sizeForText(c.text, c.measured, c.defaultFont);
        // The container is one the kept layout would serve, so these refusals come from the
        // changed font, colour or text and not from the size.
        EXPECT_FALSE(TextRenderer::takeKeptLayout(c.text, size, dejaVu(30)));
        StyledText coloured = c.text;
        // Colour matters here, unlike for cached sizes, because a kept layout is drawn and would
        // bring its old colours along.
        coloured.setForegroundColor(Qt::blue, 3, 4);
        EXPECT_FALSE(TextRenderer::takeKeptLayout(coloured, size, c.defaultFont));
        // The length stays the same and only the first character of the string changes, so
        // comparing lengths would not be enough.
        const StyledText other(QStringLiteral("Q") + c.text.string().sliced(1));
        EXPECT_FALSE(TextRenderer::takeKeptLayout(other, size, c.defaultFont));
    }
    TextRenderer::dropKeptLayouts();
    const StyledText shortText = styled(QStringLiteral("Budget plan"));
    const QSizeF shortSize = TextRenderer::sizeForText(shortText);
    // At 11 characters the text is too short for measuring to keep its layout, even though the
    // container is its exact size.
    EXPECT_FALSE(TextRenderer::takeKeptLayout(shortText, shortSize));
}

TEST(TextRenderer, SameResultsFromSeveralThreads)
{
    const StyledText text = styled(QStringLiteral("ace mno rsu and more words to wrap"));
    const QSizeF expected = TextRenderer::sizeForText(text, {80, 1e7});
    std::vector<QSizeF> results(4);
    std::vector<std::thread> threads;
    // The threads share the text only for reading, and each writes its own element of a vector
    // sized beforehand. The results are read after all threads are joined.
    for (size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&, i] {
            for (int round = 0; round < 20; ++round)
                results[i] = TextRenderer::sizeForText(text, {80, 1e7});
        });
    for (std::thread &thread : threads)
        thread.join();
    for (const QSizeF &size : results)
        EXPECT_EQ(size, expected);
}

TEST(TextSizeCalculator, MeasuresInOneFontWithoutWrapping)
{
    const QString text = QStringLiteral("a rather long line of text that never wraps");
    const QSizeF size = TextSizeCalculator::instance().sizeForText(text, dejaVu());
    EXPECT_EQ(size, TextRenderer::sizeForText(styled(text)));
    EXPECT_GT(size.width(), 200);
    // An empty string is as high as the long one, which also shows that the long one stayed on a
    // single line.
    EXPECT_EQ(TextSizeCalculator::instance().sizeForText(QString(), dejaVu()).height(),
              size.height());
}

TEST(MinTextSizeCalculator, SquareOfTheSampleLineAndKeptStyleSheetFonts)
{
    MinTextSizeCalculator &calculator = MinTextSizeCalculator::instance();
    const QSizeF size = calculator.minTextSizeForFont(dejaVu());
    EXPECT_EQ(size.width(), size.height());
    // The side of the square is the line height of the sample "Wyg", not its width.
    EXPECT_EQ(size.height(),
              TextSizeCalculator::instance().sizeForText(QStringLiteral("Wyg"), dejaVu()).height());
    EXPECT_GT(calculator.minTextSizeForFont(dejaVu(20)).height(), size.height());

    const QString changed = QStringLiteral("OrvellaStyleFontsChangeNotification");
    // The provider is in place before the change is announced, so a calculator that reads the
    // fonts on the notification gets the new ones.
    MinTextSizeCalculator::setStyleSheetFontsProvider([] { return QList<QFont> {dejaVu(14)}; });
    NotificationCenter::defaultCenter().postNotificationName(changed);
    EXPECT_EQ(calculator.styleSheetFonts(), QList<QFont> {dejaVu(14)});
    // The answer for a font of the style sheet has to equal a direct calculation, whether or not
    // it was kept.
    EXPECT_EQ(calculator.minTextSizeForFont(dejaVu(14)),
              calculator.calcTextSizeForFont(dejaVu(14)));

    MinTextSizeCalculator::setStyleSheetFontsProvider([] { return QList<QFont> {dejaVu(16)}; });
    NotificationCenter::defaultCenter().postNotificationName(changed);
    // The list holds the new font alone: a change replaces the earlier fonts instead of adding to
    // them.
    EXPECT_EQ(calculator.styleSheetFonts(), QList<QFont> {dejaVu(16)});

    // The provider and the calculator outlive this test, so the provider is removed again. Without
    // one the list is empty after the next notification.
    MinTextSizeCalculator::setStyleSheetFontsProvider(nullptr);
    NotificationCenter::defaultCenter().postNotificationName(changed);
    EXPECT_TRUE(calculator.styleSheetFonts().isEmpty());
}

TEST(SimpleTextPainter, PaintsInTheColourOrThePen)
{
    // The limits pass nearly pure colour only. White fails them because all its channels are 255,
    // and so do the pale edges of antialiased letters, so a match needs a pixel that is mostly
    // covered.
    const auto isBlue = [](QRgb p) {
        return qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60;
    };
    const auto isRed = [](QRgb p) {
        return qRed(p) > 200 && qBlue(p) < 60 && qGreen(p) < 60;
    };
    const QRectF rect(5, 5, 200, 50);

    QImage image = blankImage();
    {
        QPainter painter(&image);
        // The pen differs from the colour passed in, so ink in the wrong one of the two can be
        // told apart.
        painter.setPen(Qt::red);
        SimpleTextPainter::instance().paintText(painter, QStringLiteral("12"), dejaVu(), Qt::blue,
                                                rect);
    }
    EXPECT_TRUE(hasColour(image, isBlue));
    EXPECT_FALSE(hasColour(image, isRed));

    image = blankImage();
    {
        QPainter painter(&image);
        painter.setPen(Qt::red);
        // An invalid QColor stands for "no colour given", and the painter's pen decides.
        SimpleTextPainter::instance().paintText(painter, QStringLiteral("12"), dejaVu(), QColor(),
                                                rect);
    }
    EXPECT_TRUE(hasColour(image, isRed));

    // Nothing fits into a rectangle lower than a line.
    image = blankImage();
    {
        QPainter painter(&image);
        SimpleTextPainter::instance().paintText(painter, QStringLiteral("12"), dejaVu(), Qt::blue,
                                                QRectF(5, 5, 200, 3));
    }
    EXPECT_EQ(inkBands(image), 0);
}

TEST(LineBreaks, NormalizesEveryBreakToALineFeed)
{
    const struct
    {
        QString input;
        QString output;
    } cases[] = {
        {QStringLiteral(""), QStringLiteral("")},
        {QStringLiteral(" "), QStringLiteral(" ")},
        {QStringLiteral("a"), QStringLiteral("a")},
        {QStringLiteral("\n"), QStringLiteral("\n")},
        {QStringLiteral("\r"), QStringLiteral("\n")},
        {QStringLiteral("\u2028"), QStringLiteral("\n")},
        {QStringLiteral("\r\n"), QStringLiteral("\n")},
        {QStringLiteral("\n\n"), QStringLiteral("\n\n")},
        {QStringLiteral("\r\r"), QStringLiteral("\n\n")},
        {QStringLiteral("\u2028\r"), QStringLiteral("\n\n")},
        {QStringLiteral("\r\u2028\r"), QStringLiteral("\n\n\n")},
        {QStringLiteral("\n\r\n"), QStringLiteral("\n\n")},
        {QStringLiteral("\na\n"), QStringLiteral("\na\n")},
        {QStringLiteral("\ra\r"), QStringLiteral("\na\n")},
        {QStringLiteral("\u2028a\r"), QStringLiteral("\na\n")},
        {QStringLiteral("a\ra\u2028a\r"), QStringLiteral("a\na\na\n")},
        {QStringLiteral("\t\t\n\t\n"), QStringLiteral("\t\t\n\t\n")},
        {QStringLiteral("\t\t\r\n\t\n"), QStringLiteral("\t\t\n\t\n")},
        {QStringLiteral("\f\v\u0085\u2029"), QStringLiteral("\n\n\n\n")},
    };
    // A failure prints the input as hexadecimal UTF-8, since breaks would be invisible in the
    // message: CR LF appears as 0d0a.
    for (const auto &c : cases)
        EXPECT_EQ(normalizeLineBreaks(c.input), c.output) << qPrintable(c.input.toUtf8().toHex());
    // An empty string comes back as the same object.
    QString empty;
    // Reserving gives this empty string a buffer of its own. Null strings share one static
    // address, so without it equal pointers would prove nothing.
    empty.reserve(8);
    EXPECT_EQ(normalizeLineBreaks(empty).constData(), empty.constData());
}
