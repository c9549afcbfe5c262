#include "core/render/StylePreviewCache.h"
#include "core/render/RenderingStartup.h"
#include "core/styles/StyleManager.h"
#include "core/styles/StyleSheet.h"

#include <gtest/gtest.h>

namespace {

TEST(StylePreviewCache, RendersEachSheetOnceUntilTheManagerReportsAChange)
{
    initRendering();
    StylePreviewCache cache;
    StyleManager &manager = StyleManager::styleManager();
    const std::shared_ptr<StyleSheet> sheet = manager.defaultStyle();
    ASSERT_TRUE(sheet);
    const QImage first = cache.stylePreviewImage(sheet);
    EXPECT_EQ(first.size(), QSize(192, 108));
    const QString keep = qEnvironmentVariable("ORVELLA_TEST_PICTURES");
    if (!keep.isEmpty())
        first.save(keep + QStringLiteral("/style-preview.png"));
    // The sample map has content: more than the background and the frame.
    QSet<QRgb> colours;
    for (int y = 10; y < 98; ++y)
        for (int x = 10; x < 182; ++x)
            colours.insert(first.pixel(x, y));
    EXPECT_GT(colours.size(), 8);
    cache.stylePreviewImage(sheet);
    EXPECT_EQ(cache.renderCount(), 1);
    manager.styleChanged(sheet.get());
    cache.stylePreviewImage(sheet);
    EXPECT_EQ(cache.renderCount(), 2);
    EXPECT_TRUE(cache.stylePreviewImage(nullptr).isNull());
    // Every built-in sheet gets a picture and leaves the sample maps on the default sheet.
    for (const std::shared_ptr<StyleSheet> &each : manager.styleSheets())
        EXPECT_EQ(cache.stylePreviewImage(each).size(), QSize(192, 108))
            << each->styleKeyName().toStdString();
}

} // namespace
