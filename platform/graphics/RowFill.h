#pragma once

class QColor;
class QPainter;
class QPainterPath;

// Fills the path with an antialiased opaque colour on a raster image, pixel for pixel as
// QPainter::fillPath does there, at the cost of the rows of the image the path reaches. Qt's
// rasteriser follows every straight edge of a path over its whole height, and again for each
// few dozen rows of the image it fills: a long line of a big map painted into a picture band by
// band costs its whole length for every band it crosses. Here the cells of the image's rows are
// worked out as Qt's rasteriser works them out, and the rows an edge crosses outside the image
// are passed over at once.
//
// False, painting nothing, when the painter is not one that this reproduces exactly (not an
// antialiased raster painter on a premultiplied ARGB image of at most 32767 pixels a row, a
// clip, an opacity, a composition other than source-over, a transform that turns or shears, a
// colour that is not opaque): the caller fills the path itself then.
bool fillPathOnRows(QPainter &painter, const QPainterPath &path, const QColor &color);
