// Paints the benchmark's long-lines view of the 10,000-topic spread map into a PNG, as the editor's
// view does (with the level of detail) or exactly (without), to compare the two by eye and with
// image tools: long_lines_shot ZOOM_PERCENT OUT.png [--exact]

#include "OffscreenFixtures.h"

#include "core/model/MindMap.h"
#include "core/render/MindMapPaintSelection.h"
#include "core/render/MindMapPainter.h"
#include "core/render/PaintFlags.h"
#include "core/render/RenderingStartup.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    const bool exact = arguments.removeAll(QStringLiteral("--exact")) > 0;
    bool ok = false;
    const double zoom = arguments.value(0).toDouble(&ok) / 100.0;
    if (arguments.size() != 2 || !ok || !(zoom > 0) || zoom > 100) {
        std::fprintf(stderr, "usage: long_lines_shot ZOOM_PERCENT OUT.png [--exact]\n");
        return 2;
    }
    initRendering();
    std::unique_ptr<MindMap> map = spreadMap(10000);
    map->validateElementStates();
    const QPointF centre = longLinesRegion(*map);
    const QSizeF view(1200, 800);
    const QRectF clip(centre - QPointF(view.width(), view.height()) / (2 * zoom), view / zoom);
    const MindMapPaintSelection selection = MindMapPaintSelection::wholeMapForView(map.get());
    QImage image(view.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(zoom, zoom);
    painter.translate(-clip.topLeft());
    MindMapPainter::paintMindMap(painter, selection,
                                 paintFlagDesigning | (exact ? 0 : paintFlagLevelOfDetail), clip);
    painter.end();
    if (!image.save(arguments.at(1), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    return 0;
}
