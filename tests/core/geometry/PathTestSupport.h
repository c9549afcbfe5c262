/*
 * Small builders turn points into expected path elements, and expectElements() matches them
 * against a drawn path by type and count exactly and by coordinates within a tolerance.
 * allElementsFinite() serves tests that have no exact shape to expect.
 */
#pragma once

// Compares the element list of a drawing path with an expected table, numerically.

#include "platform/graphics/BezierPath.h"

#include <gtest/gtest.h>

#include <cmath>

struct ExpectedElement
{
    BezierPath::ElementType type;
    QList<QPointF> points; // MoveTo/LineTo: the point; CurveTo: control 1, control 2, end
};

inline ExpectedElement moveTo(QPointF p)
{
    return {BezierPath::ElementType::MoveTo, {p}};
}
inline ExpectedElement lineTo(QPointF p)
{
    return {BezierPath::ElementType::LineTo, {p}};
}
inline ExpectedElement curveTo(QPointF c1, QPointF c2, QPointF end)
{
    return {BezierPath::ElementType::CurveTo, {c1, c2, end}};
}
inline ExpectedElement closePath()
{
    return {BezierPath::ElementType::ClosePath, {}};
}

inline void expectElements(const BezierPath &path, const QList<ExpectedElement> &expected,
                           double tolerance = 1e-9)
{
    // A failed ASSERT leaves just this helper, not the calling test. It has to come before the
    // loop, which indexes the path by the expected size.
    ASSERT_EQ(path.elementCount(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "element " << i);
        const BezierPath::Element &element = path.elementAt(i);
        ASSERT_EQ(element.type, expected[i].type);
        // Compares the points that the expected element lists, so nothing is compared for a
        // closing element.
        for (qsizetype k = 0; k < expected[i].points.size(); ++k) {
            EXPECT_NEAR(element.points[k].x(), expected[i].points[k].x(), tolerance);
            EXPECT_NEAR(element.points[k].y(), expected[i].points[k].y(), tolerance);
        }
    }
}

inline bool allElementsFinite(const BezierPath &path)
{
    for (const BezierPath::Element &element : path.elements()) {
        // Looks at every stored point, including those that the element's type does not use.
        for (const QPointF &p : element.points) {
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
                return false;
        }
    }
    return true;
}
