#pragma once

#include <QByteArray>
#include <QPointF>
#include <QRectF>

#include <array>

class BezierPath;

// The cloud outline: one closed curve of nine cubic segments through 28 points, kept in unit
// coordinates centred on the origin and scaled into a rectangle when drawn.

inline constexpr qint64 cloudShapeSegmentCount = 9;
// Size of a cloud relative to the content it surrounds.
inline constexpr double cCloudShapeWidthFactor = 1.3357664233576643;
inline constexpr double cCloudShapeHeightFactor = 1.4857142857142858;

using CloudPoints = std::array<QPointF, 3 * cloudShapeSegmentCount + 1>;

// Loads the outline from the "cloud_shape_points.txt" resource; once per process, before painting.
void initCloudShapePoints();
// Loads the outline from the resource's text: lines of "x,y" raw integer points.
void initCloudShapePointsFromData(const QByteArray &data);

// The outline's points scaled into r.
void calculateCloudPoints(CloudPoints &points, const QRectF &r);
// Appends the closed outline scaled into r and sets the path's join to round.
void addCloudToPath(BezierPath &path, const QRectF &r);
// The x of the note indicator on the right side of a cloud drawn in r.
double cloudNoteIndicatorPositionX(const QRectF &r);
