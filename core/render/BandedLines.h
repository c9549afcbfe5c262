#pragma once

#include <QLineF>
#include <QList>
#include <QPen>
#include <QRect>

#include <vector>

class QPainter;

// Straight lines drawn with one pen, as one QPainter::drawLines call.
struct PenLines
{
    QPen pen;
    QList<QLineF> lines;
};

// Draws the runs in order, as setPen and drawLines on the painter would, with the area's rows
// (device pixels) cut into bands that the helper threads draw at the same time, each into a
// transparent layer that is then laid over the picture. Source-over is associative, so the
// picture is the one drawn directly but for antialiased edges a few levels apart: a band steps
// its lines from where they enter its rows. Nothing outside the area is drawn. Returns false,
// drawing nothing, when the painter's device pixels are not those of its transform's scale and
// move; bands 0 picks a band count by the helper threads.
bool drawLinesInBands(QPainter &painter, const QRect &area, const std::vector<PenLines> &runs,
                      int bands = 0);

// The device pixels drawing the lines with the pen steps through: the work of drawing them.
qint64 lineDrawingSteps(const QTransform &transform, const QPen &pen, const QList<QLineF> &lines);
