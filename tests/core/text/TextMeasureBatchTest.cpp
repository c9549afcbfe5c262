// Texts measured together on several threads get the sizes they get one by one, also when they
// share their formats and font, as the topics of one style do.

#include "core/text/TextMeasureBatch.h"
#include "core/text/TextMeasureCache.h"
#include "core/text/TextRenderer.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

TEST(TextMeasureBatchTest, TextsSharingFormatsAndAFontMeasureOnThreadsAsOneByOne)
{
    const QSizeF unlimited(TextRenderer::UnlimitedExtent, TextRenderer::UnlimitedExtent);
    constexpr int Texts = 1000;
    struct Case
    {
        const char *name;
        qsizetype start; // of the styled part
        qsizetype length; // 0: to the end
    };
    const Case cases[] = {{"one format over the whole text", 0, 0}, {"a format over a part", 2, 5}};
    // Threads racing over what a shared format or font makes when first asked corrupt memory
    // only now and then: fresh ones, many rounds.
    for (int round = 0; round < 40; ++round) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", round " << round);
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPointSizeF(10 + round % 4);
            QFont styled = font;
            styled.setBold(round % 2 == 0);
            styled.setPointSizeF(13 + round % 3);
            StyledText text(QStringLiteral("Topic number %1 of a style").arg(round));
            text.setFont(styled, c.start, c.length > 0 ? c.length : text.length() - c.start);
            TextMeasureCache::shared().clear();
            std::vector<QSizeF> sizes(Texts);
            {
                TextMeasureBatch batch;
                for (int i = 0; i < Texts; ++i) {
                    // The copies share the formats and the font.
                    const std::optional<QSizeF> size = batch.cachedSizeOrDefer(
                        StyledText(text), QFont(font),
                        [&sizes, i](const QSizeF &measured) { sizes[size_t(i)] = measured; });
                    ASSERT_FALSE(size);
                }
                batch.finish(8);
            }
            // Measured apart, in a font and text of their own.
            QFont own(QStringLiteral("DejaVu Sans"));
            own.setPointSizeF(font.pointSizeF());
            StyledText ownText(text.string());
            ownText.setFont(styled, c.start, c.length > 0 ? c.length : text.length() - c.start);
            const QSizeF alone = TextRenderer::layout(ownText, unlimited, own).usedSize();
            ASSERT_GT(alone.width(), 0);
            for (int i = 0; i < Texts; ++i)
                ASSERT_EQ(sizes[size_t(i)], alone) << i;
        }
    }
    TextMeasureCache::shared().clear();
}

// Helpers give up their font engines after each pass: a font and formats shared over passes,
// whose engines a helper made in the last pass, measure alike in the next.
TEST(TextMeasureBatchTest, AFontSharedOverPassesMeasuresAlikeInEach)
{
    const QSizeF unlimited(TextRenderer::UnlimitedExtent, TextRenderer::UnlimitedExtent);
    constexpr int Texts = 1000;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(11);
    QFont styled = font;
    styled.setBold(true);
    StyledText text(QStringLiteral("A topic measured again"));
    text.setFont(styled, 2, 5);
    const QSizeF alone = TextRenderer::layout(text, unlimited, font).usedSize();
    ASSERT_GT(alone.width(), 0);
    for (int pass = 0; pass < 10; ++pass) {
        SCOPED_TRACE(testing::Message() << "pass " << pass);
        TextMeasureCache::shared().clear();
        std::vector<QSizeF> sizes(Texts);
        {
            TextMeasureBatch batch;
            for (int i = 0; i < Texts; ++i) {
                ASSERT_FALSE(batch.cachedSizeOrDefer(
                    StyledText(text), QFont(font),
                    [&sizes, i](const QSizeF &measured) { sizes[size_t(i)] = measured; }));
            }
            batch.finish(8);
        }
        for (int i = 0; i < Texts; ++i)
            ASSERT_EQ(sizes[size_t(i)], alone) << i;
        // Between passes this thread lays the text out with the same font, as painting does.
        ASSERT_EQ(TextRenderer::layout(text, unlimited, font).usedSize(), alone);
    }
    TextMeasureCache::shared().clear();
}

// Texts in Chinese, Japanese or Korean among Latin ones: the fonts Qt falls back to for them are
// loaded by one thread only, and every text still gets the size it gets alone.
TEST(TextMeasureBatchTest, TextsInLargeFontsAmongOthersMeasureAsOneByOne)
{
    const QSizeF unlimited(TextRenderer::UnlimitedExtent, TextRenderer::UnlimitedExtent);
    const QStringList samples = {
        QStringLiteral("Topic number one"),
        QString::fromUtf8("\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xbb\xe9\xa2\x98"),
        QString::fromUtf8("Mixed \xe6\x97\xa5\xe6\x9c\xac text"),
        QString::fromUtf8("\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4"), QStringLiteral("Another topic")};
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(12);
    constexpr int Texts = 400;
    TextMeasureCache::shared().clear();
    std::vector<QSizeF> sizes(Texts);
    {
        TextMeasureBatch batch;
        for (int i = 0; i < Texts; ++i) {
            const StyledText text(samples.at(i % samples.size()) + QString::number(i / 5));
            ASSERT_FALSE(batch.cachedSizeOrDefer(
                text, font, [&sizes, i](const QSizeF &measured) { sizes[size_t(i)] = measured; }));
        }
        batch.finish(8);
    }
    for (int i = 0; i < Texts; ++i) {
        const StyledText text(samples.at(i % samples.size()) + QString::number(i / 5));
        ASSERT_EQ(sizes[size_t(i)], TextRenderer::layout(text, unlimited, font).usedSize()) << i;
        ASSERT_GT(sizes[size_t(i)].width(), 0) << i;
    }
    TextMeasureCache::shared().clear();
}

// A load asks for every topic's text at once; they are measured and called back a part at a
// time, and every requester is still called back once, in the order asked, with its own size.
TEST(TextMeasureBatchTest, ManyRequestsAreCalledBackInOrderWithTheirOwnSizes)
{
    const QSizeF unlimited(TextRenderer::UnlimitedExtent, TextRenderer::UnlimitedExtent);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(11);
    // Forty distinct widths, repeated over more requests than several parts hold.
    constexpr int Widths = 40;
    constexpr int Texts = 40000;
    const auto textAt = [](int i) {
        return StyledText(QString(i % Widths + 1, QLatin1Char('w')));
    };
    std::vector<QSizeF> alone;
    for (int i = 0; i < Widths; ++i)
        alone.push_back(TextRenderer::layout(textAt(i), unlimited, font).usedSize());
    for (const int threads : {1, 8}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        TextMeasureCache::shared().clear();
        std::vector<int> order;
        std::vector<QSizeF> sizes(Texts);
        {
            TextMeasureBatch batch;
            for (int i = 0; i < Texts; ++i) {
                ASSERT_FALSE(batch.cachedSizeOrDefer(textAt(i), font, [&, i](const QSizeF &size) {
                    order.push_back(i);
                    sizes[size_t(i)] = size;
                }));
            }
            batch.finish(threads);
        }
        ASSERT_EQ(order.size(), size_t(Texts));
        for (int i = 0; i < Texts; ++i) {
            ASSERT_EQ(order[size_t(i)], i);
            ASSERT_EQ(sizes[size_t(i)], alone[size_t(i % Widths)]) << i;
        }
    }
    TextMeasureCache::shared().clear();
}
