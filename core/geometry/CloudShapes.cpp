/*
 * Holds the points of a cloud outline and draws them into rectangles. The init functions parse raw
 * integer points into one table shared by the whole process, centred and scaled to unit size.
 * calculateCloudPoints maps that table into a rectangle, and addCloudToPath joins the result into
 * curves. Until an init function has run the table is all zeros, which puts every point on the
 * rectangle's centre.
 */
#include "core/geometry/CloudShapes.h"

#include "platform/foundation/NumberForms.h"
#include "platform/graphics/BezierPath.h"

#include <QDebug>
#include <QFile>

namespace {

// Raw resource points are integers in a frame 366 wide and 208 high around (222, 163), y up.
constexpr double kRawCenterX = 222;
constexpr double kRawCenterY = 163;
constexpr double kRawWidth = 366;
// Negative because raw y grows upwards: dividing by it flips the outline. Raw y 224 gives (224 -
// 163) / -208, about -0.293, above the centre when drawn.
constexpr double kRawHeight = -208;

// Where every point not given by the resource ends up: the raw point (79, 224).
constexpr QPointF kFillPoint(-0.3907103825136612, -0.2932692307692308);

CloudPoints g_cloudPoints = {};

} // namespace

void initCloudShapePoints()
{
    QFile file(QStringLiteral(":/shapes/cloud_shape_points.txt"));
    QByteArray data;
    if (file.open(QIODevice::ReadOnly))
        data = file.readAll();
    initCloudShapePointsFromData(data);
}

void initCloudShapePointsFromData(const QByteArray &data)
{
    QString text = QString::fromUtf8(data);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    std::size_t count = 0;
    for (const QString &line : lines) {
        if (count == g_cloudPoints.size())
            break;
        if (line.isEmpty())
            continue;
        const QStringList parts = line.split(QLatin1Char(','));
        if (parts.size() != 2) {
            qWarning().noquote() << "Invalid line:" << line;
            // A rejected line does not advance count, so later points move up one place.
            continue;
        }
        const double x = static_cast<double>(leadingIntegerOrZero(parts.at(0)));
        const double y = static_cast<double>(leadingIntegerOrZero(parts.at(1)));
        g_cloudPoints[count++] = {(x - kRawCenterX) / kRawWidth, (y - kRawCenterY) / kRawHeight};
    }
    // Goes on from where parsing stopped, so a short or missing resource still leaves every entry
    // defined.
    for (; count < g_cloudPoints.size(); ++count)
        g_cloudPoints[count] = kFillPoint;
}

void calculateCloudPoints(CloudPoints &points, const QRectF &r)
{
    const double width = r.width();
    const double height = r.height();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QPointF &p = g_cloudPoints[i];
        // Unit coordinates are relative to the centre: with x 10 and width 100, -0.5 lands on 10
        // and 0.5 on 110.
        points[i] = {p.x() * width + r.x() + width / 2, p.y() * height + r.y() + height / 2};
    }
}

void addCloudToPath(BezierPath &path, const QRectF &r)
{
    CloudPoints points;
    calculateCloudPoints(points, r);
    path.moveToPoint(points[0]);
    // Neighbouring segments share an end point, and the end is passed before the two control
    // points. The last segment, j = 8, uses 25 and 26 and ends at index 27.
    for (std::size_t j = 0; j < static_cast<std::size_t>(cloudShapeSegmentCount); ++j)
        path.curveToPoint(points[3 * j + 3], points[3 * j + 1], points[3 * j + 2]);
    path.closePath();
    path.setLineJoinStyle(LineJoinStyle::Round);
}

double cloudNoteIndicatorPositionX(const QRectF &r)
{
    return r.x() + r.width() / 2 + r.width() * 0.3633879781420765;
}
