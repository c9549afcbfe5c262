#pragma once

class QColor;
class QPainter;
class QPainterPath;

// Fills the path with an antialiased opaque colour on a raster image, pixel for pixel as
// QPainter::fillPath does there, at the cost of the cells its edges cross in the image's rows.
// Qt's rasteriser follows every straight edge of a path over its whole height, and again for each
// few dozen rows of the image it fills: a long line of a big map painted into a picture band by
// band costs its whole length for every band it crosses. It also keeps each row's cells in a
// list that it walks for every cell it adds, so a long flat shape (the tapered line to a far
// child of a wide row) costs it the square of the columns it crosses in a row. Here the cells of
// the image's rows are worked out as Qt's rasteriser works them out, the rows an edge crosses
// outside the image are passed over at once, and the cells are sorted once.
//
// False, painting nothing, when the painter is not one that this reproduces exactly (not an
// antialiased raster painter on a premultiplied ARGB image, a clip, an opacity, a composition
// other than source-over, a transform that turns or shears, a colour that is not opaque), or
// when the path is small enough that Qt fills it as cheaply: the caller fills the path itself
// then.
bool fillPathOnRows(QPainter &painter, const QPainterPath &path, const QColor &color);
