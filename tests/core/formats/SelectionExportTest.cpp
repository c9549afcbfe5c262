// Every export format that says it can hold the selection alone: its export of a selected branch
// leaves out the topics outside the branch.

#include "TestSupport.h"

#include "core/formats/MindMapFormats.h"
#include "core/model/MindMap.h"
#include "core/model/MindMapExportOptions.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/images/CustomImageStore.h"
#include "core/render/MindMapPaintSelection.h"
#include "core/render/OffscreenRenderer.h"
#include "core/render/RenderingStartup.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The size of a picture or page the export holds; invalid for anything else.
QSizeF pictureSize(const QByteArray &data)
{
    // The MediaBox holds two opposite corners, so the size is their difference: [10 20 210 120]
    // gives 200 by 100. Only the first box in the file is read.
    if (data.startsWith("%PDF-")) {
        static const QRegularExpression box(
            QStringLiteral("/MediaBox \\[([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+)\\]"));
        const QRegularExpressionMatch match = box.match(QString::fromLatin1(data));
        if (!match.hasMatch())
            return {};
        return QSizeF(match.captured(3).toDouble() - match.captured(1).toDouble(),
                      match.captured(4).toDouble() - match.captured(2).toDouble());
    }
    // PostScript states its box in the leading comments, so only the first 4096 bytes are
    // searched. A missing or non-numeric box gives an invalid size, and the test then treats the
    // export as text.
    if (data.startsWith("%!PS")) {
        static const QRegularExpression box(
            QStringLiteral("%%BoundingBox: ([-0-9]+) ([-0-9]+) ([-0-9]+) ([-0-9]+)"));
        const QRegularExpressionMatch match = box.match(QString::fromLatin1(data.left(4096)));
        if (!match.hasMatch())
            return {};
        return QSizeF(match.captured(3).toDouble() - match.captured(1).toDouble(),
                      match.captured(4).toDouble() - match.captured(2).toDouble());
    }
    // Qt detects the image format from the bytes. Data it cannot decode gives a null image and so
    // the invalid size that marks a text export.
    const QImage picture = QImage::fromData(data);
    return picture.isNull() ? QSizeF() : QSizeF(picture.size());
}

// Measures the area to paint without going through an exporter, so that the exports have something
// to be compared with. The selection must be set on the map before this is called with
// selectionOnly.
QSizeF paintedSize(MindMap *map, bool selectionOnly)
{
    return visualAreaToImageBounds(
               MindMapPaintSelection::mindMapPaintSelection(map, selectionOnly).visualArea())
        .size();
}

} // namespace

TEST(SelectionExport, EveryFormatThatHoldsTheSelectionLeavesOutTheRest)
{
    initRendering();
    QFile file(fixturePath(QStringLiteral("extensions/trip.xml")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    MindMap map(CustomImageStore::nullImageStore());
    ASSERT_TRUE(map.readFromData(file.readAll(), QString(), ImportFormatNativeXML));
    MindMapNode *branch = nullptr;
    for (MindMapNode *topic : map.mainCentralTheme()->children()) {
        if (topic->text() == u"Packing list")
            branch = topic;
    }
    ASSERT_TRUE(branch);
    // The added child gives the branch a descendant, so the text check also shows that a selected
    // topic brings its subtree along.
    map.addMindMapNodeAsChild(branch, branch->location() + QPointF(200, 0))
        ->setText(QStringLiteral("Sunscreen"), 1);
    map.setSelectedElement(branch);
    map.validateElementStates();
    const QSizeF wholeArea = paintedSize(&map, false);
    const QSizeF selectedArea = paintedSize(&map, true);
    // Without a narrower selection, the size checks below could pass for an export that ignored
    // the option.
    ASSERT_LT(selectedArea.width(), wholeArea.width());

    int checked = 0;
    for (const ExportFormatDescription &format : exportFormatTable()) {
        if (!format.selectionRange)
            continue;
        SCOPED_TRACE(format.extension);
        ++checked;
        MindMapExportOptions options;
        options.setSelectionOnly(true);
        const QByteArray selected = format.exporter(&map, options);
        options.setSelectionOnly(false);
        const QByteArray whole = format.exporter(&map, options);
        ASSERT_FALSE(selected.isEmpty());
        ASSERT_FALSE(whole.isEmpty());
        const QSizeF selectedSize = pictureSize(selected);
        if (selectedSize.isValid()) {
            // A picture or page: the selection's area at the scale the whole map's has.
            const QSizeF wholeSize = pictureSize(whole);
            ASSERT_TRUE(wholeSize.isValid());
            // Formats may export at different resolutions, so the scale is taken from the whole
            // map. If a 400 wide area exports 800 wide, the scale is 2, and a 150 by 50 selection
            // must come out about 300 by 100.
            const double scale = wholeSize.width() / wholeArea.width();
            EXPECT_NEAR(wholeSize.height() / wholeArea.height(), scale, 0.01);
            EXPECT_NEAR(selectedSize.width(), selectedArea.width() * scale, 1.5);
            EXPECT_NEAR(selectedSize.height(), selectedArea.height() * scale, 1.5);
            continue;
        }
        // Text: the branch, and nothing of the other branches. (The theme may name the map in a
        // title.)
        const QString text = QString::fromUtf8(selected);
        for (const char *shown : {"Packing list", "Sunscreen"})
            EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown;
        for (const char *left : {"Train tickets", "Hotel in Lyon", "Budget", "Guide books"})
            EXPECT_FALSE(text.contains(QLatin1String(left))) << left;
        // Finding an outside topic in the whole export shows that its absence above comes from the
        // selection option.
        EXPECT_TRUE(QString::fromUtf8(whole).contains(QLatin1String("Hotel in Lyon")));
    }
    // Fails if no format in the table has selectionRange set, as the loop would then have tested
    // nothing.
    EXPECT_GE(checked, 1);
}
