#pragma once

#include <QLineF>
#include <QRect>
#include <QTransform>
#include <QtGlobal>

class QImage;
class QPainter;
class QPen;

// Straight lines of a solid pen wider than a device pixel, painted onto the rows of a raster
// image pixel for pixel as QPainter::drawLines paints them there, without the painter's cost per
// line (state, span buffer, blend dispatch): a big map's picture holds tens of millions of short
// pieces of its connecting lines. Only the rows asked for are written, so that strips of an image
// can be painted apart, each row getting what the whole line gives it.
class WideLinePainter
{
public:
    // Whether lines of the pen, drawn by the painter onto its device, come out here exactly as
    // Qt paints them: an antialiased raster painter on a premultiplied ARGB image at most 32767
    // pixels wide, no clip, full opacity, source-over, a transform that only scales (the same in
    // both directions) and moves; a solid, opaque, non-cosmetic pen with flat or square caps,
    // wider than a device pixel.
    static bool reproduces(const QPainter &painter, const QPen &pen);

    // For an image of the device's size (the rows' bytes at bits), the painter's transform and a
    // pen that reproduces() accepted for it.
    WideLinePainter(uchar *bits, qsizetype bytesPerLine, const QSize &device,
                    const QTransform &transform, const QPen &pen);

    // Paints the line (logical coordinates) into the rows [rowFrom, rowTo) only.
    void draw(const QLineF &line, int rowFrom, int rowTo) const;
    // The same, for a line whose pixels in those rows all lie in the columns [columnFrom,
    // columnTo): the rows at either end whose pixels there hold the pen's colour already, which
    // it would keep, are left alone.
    void draw(const QLineF &line, int rowFrom, int rowTo, int columnFrom, int columnTo) const;

private:
    void rasterize(QPointF a, QPointF b, double width, bool squareCap, int rowFrom,
                   int rowTo) const;
    void blend(int x, int len, int y, qint64 coverage) const;
    bool settledRow(int y, int columnFrom, int columnTo) const;

    uchar *m_bits;
    qsizetype m_bytesPerLine;
    QRect m_clip;
    QTransform m_transform;
    double m_width; // device pixels
    bool m_squareCap;
    bool m_flatCap;
    quint32 m_color; // premultiplied, opaque
    // A pixel of this colour keeps it under every blend of the colour: where lines lie deep on
    // the same pixels, those need no coverage worked out.
    bool m_settles;
};
