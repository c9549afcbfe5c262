/*
 * Works out the geometry of a topic's border from its style, bounds and line width. forNode() and
 * miniature() fix the rectangle that the path and the corner radius are built on, while
 * noteMarkerCenter() insets the bounds anew. Rounded boxes, and unknown styles with them, go
 * through roundedBox() and cornerRadius(); the other styles have path functions of their own.
 * fitAroundContent() works in the opposite direction, from a content size to the size of the topic
 * around it.
 */
#include "core/geometry/NodeOutline.h"

#include "core/geometry/CloudShapes.h"
#include "core/geometry/PathShapes.h"
#include "core/support/ValueForms.h"
#include "platform/foundation/RectRules.h"
#include "platform/graphics/BezierPath.h"

#include <algorithm>
#include <cmath>

namespace {

// The outer edge of an outline's stroke lies this far, less 3, inside the topic's bounds.
constexpr double nodeBorderSize = 8.0;

// Corners of the round and drop round rectangles, and the room they take beside the content.
constexpr double roundRectCornerRadius = 7;
constexpr double roundRectCornerRoom = 3;
// A rectangle's corners are just softened.
constexpr double rectangleCornerRadius = 1;
// A topic without border: its thin outline while selected or empty, and otherwise.
constexpr double outlinedNoneCornerRadius = 2;
constexpr double plainNoneCornerRadius = 1;

// The note marker's distance from the right edge of the shapes without corner to keep clear of.
constexpr double noteMarkerEdgeDistance = 8;

} // namespace

NodeOutline NodeOutline::forNode(const Metrics &metrics)
{
    NodeOutline outline;
    outline.m_metrics = metrics;
    const double width = metrics.lineWidth;
    // A border of width 2 gives 8 - 1 - 3 = 4, the same as borderInset(), and the two formulas
    // must stay equal or the note marker leaves the outline. Without a border, half the line width
    // keeps the stroke just within the bounds.
    const double inset
        = metrics.borderStyle == sbsNone ? width / 2 : nodeBorderSize - width / 2 - 3.0;
    outline.m_rect = rectInset(metrics.bounds, inset, inset);
    return outline;
}

NodeOutline NodeOutline::miniature(quint64 borderStyle, const QRectF &rect, double cornerScale,
                                   double halfRoundArcRadius)
{
    NodeOutline outline;
    outline.m_metrics.borderStyle = borderStyle;
    outline.m_metrics.bounds = rect;
    outline.m_metrics.halfRoundArcRadius = halfRoundArcRadius;
    // The rectangle is used as given, with no inset for a stroke. A picture 20 high gets a notch
    // of 5.
    outline.m_metrics.borderShapeInset = shapeInsetForHeight(rect.height());
    outline.m_rect = rect;
    outline.m_miniature = true;
    outline.m_cornerScale = cornerScale;
    return outline;
}

bool NodeOutline::isRoundedRect() const
{
    switch (m_metrics.borderStyle) {
    case sbsRoundRect:
    case sbsHalfRound:
    case sbsRectangle:
        return true;
    // Not a rounded box although cornerRadius() is not 0 for it: its top left corner is square.
    case sbsDropRoundRect:
    case sbsEllipse:
    case sbsCircle:
    case sbsDiamond:
    case sbsCloud:
    case sbsRightArrow:
    case sbsLeftArrow:
    case sbsParallelogram:
        return false;
    default: // sbsNone, and unknown styles are drawn as it
        return true;
    }
}

QRectF NodeOutline::roundedBox() const
{
    const quint64 style = m_metrics.borderStyle;
    // Naming the three bordered boxes lets unknown styles count as borderless. The test also holds
    // for shapes such as the ellipse, so the result has a meaning only where isRoundedRect() is
    // true.
    const bool plainNone = style != sbsRoundRect && style != sbsHalfRound && style != sbsRectangle
        && !m_metrics.outlined && !m_miniature;
    return plainNone ? rectInset(m_rect, 0.5, 0.5) : m_rect;
}

double NodeOutline::cornerRadius() const
{
    // Scaling applies to miniatures alone. At a scale of 0.5 the radius 7 becomes 3.5, while a
    // rectangle's 1 becomes 0.5 and is dropped to 0.
    const auto fixed = [this](double radius) {
        if (!m_miniature)
            return radius;
        radius *= m_cornerScale;
        return radius < 1 ? 0.0 : radius;
    };
    switch (m_metrics.borderStyle) {
    case sbsRoundRect:
    case sbsDropRoundRect:
        return fixed(roundRectCornerRadius);
    case sbsHalfRound:
        // Half the height is the limit at which the two arcs of a side meet: a box 16 high with an
        // arc radius of 10 gets 8. The corner scale is not applied.
        return std::min(m_rect.height() / 2, m_metrics.halfRoundArcRadius);
    case sbsRectangle:
        return fixed(rectangleCornerRadius);
    case sbsEllipse:
    case sbsCircle:
    case sbsDiamond:
    case sbsCloud:
    case sbsRightArrow:
    case sbsLeftArrow:
    case sbsParallelogram:
        return 0;
    default:
        if (m_miniature)
            return 0;
        return m_metrics.outlined ? outlinedNoneCornerRadius : plainNoneCornerRadius;
    }
}

void NodeOutline::appendTo(BezierPath &path) const
{
    const QRectF &rect = m_rect;
    switch (m_metrics.borderStyle) {
    case sbsDropRoundRect:
        addDropRoundRect(path, rect, cornerRadius());
        break;
    case sbsEllipse:
    case sbsCircle:
        path.appendBezierPathWithOvalInRect(rect);
        break;
    case sbsDiamond:
        addDiamond(path, rect);
        break;
    case sbsCloud:
        addCloud(path, rect);
        break;
    case sbsRightArrow:
        addRightArrow(path, rect, m_metrics.borderShapeInset);
        break;
    case sbsLeftArrow:
        addLeftArrow(path, rect, m_metrics.borderShapeInset);
        break;
    case sbsParallelogram:
        addParallelogram(path, rect, m_metrics.borderShapeInset);
        break;
    default:
        appendRoundedRect(path, roundedBox(), cornerRadius());
        break;
    }
}

QRectF NodeOutline::solidRect(double *cornerRadius) const
{
    *cornerRadius = 0;
    const quint64 style = m_metrics.borderStyle;
    // The reported radius can stay 0 because the inset passes the corners: an outline half a point
    // inside the bounds with radius 2 has its corners end 2.5 from the side, less than the 3 taken
    // off here.
    if (style == sbsNone) // an outline of width 0 or 1 and a corner radius of at most 2
        return rectInset(m_metrics.bounds, 3, 1);
    const double width = m_metrics.lineWidth;
    // The line width went into m_rect, so a width that is negative or not finite leaves no
    // rectangle to rely on.
    if (!std::isfinite(width) || width < 0)
        return {};
    switch (style) {
    // The radius is limited as in appendRoundedRect(), so it matches the corners drawn. The call
    // needs "this" because the parameter hides the method's name.
    case sbsRoundRect:
    case sbsHalfRound:
    case sbsRectangle:
        *cornerRadius
            = std::clamp(this->cornerRadius(), 0.0, std::min(m_rect.width(), m_rect.height()) / 2);
        return m_rect;
    default:
        return {};
    }
}

QPointF NodeOutline::noteMarkerCenter() const
{
    const quint64 style = m_metrics.borderStyle;
    const double inset = borderInset(style, m_metrics.lineWidth);
    const QRectF r = rectInset(m_metrics.bounds, inset, inset);
    const double maxX = rectMaxX(r);
    double x;
    switch (style) {
    case sbsRoundRect:
    case sbsDropRoundRect:
        // Clear of the corner by the marker's radius.
        x = maxX - (roundRectCornerRadius + noteMarkerRadius);
        break;
    // The marker sits where the straight top edge ends and the arc begins.
    case sbsHalfRound:
        x = maxX - std::min(r.height() / 2, m_metrics.halfRoundArcRadius);
        break;
    // These shapes reach their top at the middle, so the marker stays close to it, 8 to the right.
    case sbsEllipse:
    case sbsCircle:
    case sbsDiamond:
        x = rectMidX(r) + noteMarkerEdgeDistance;
        break;
    case sbsCloud:
        x = cloudNoteIndicatorPositionX(r);
        break;
    // The top edge stops at the notch depth before the right side, where the slope to the tip
    // starts. The left arrow and the parallelogram keep their top edge up to the right side and
    // use the default.
    case sbsRightArrow:
        x = maxX - (m_metrics.borderShapeInset + noteMarkerEdgeDistance);
        break;
    case sbsNone:
        return {maxX - noteMarkerEdgeDistance, r.y() - 2};
    default:
        x = maxX - noteMarkerEdgeDistance;
        break;
    }
    return {x, r.y()};
}

double NodeOutline::borderInset(quint64 borderStyle, double borderWidth)
{
    return borderStyle == sbsNone ? 0.0 : 5.0 - borderWidth / 2;
}

double NodeOutline::shapeInsetForHeight(double height)
{
    return height / 4;
}

void NodeOutline::fitAroundContent(quint64 borderStyle, const Content &content, double *width,
                                   double *height, double *borderShapeInset)
{
    const double w = content.width;
    const double h = content.height;
    const double minH = content.minTextHeight;
    switch (borderStyle) {
    case sbsRoundRect:
    case sbsDropRoundRect:
        *width += roundRectCornerRoom;
        break;
    case sbsHalfRound:
        *width += 2 * content.halfRoundArcRadius / 3;
        break;
    // For content 100 by 20 with a minimum text height of 15, a passed width of 100 becomes 134
    // and the height becomes 28.2 + 16 + 6 = 50.2.
    case sbsEllipse:
        *width = 1.3 * *width + 4;
        *height = 1.41 * h + 16 + 0.4 * minH;
        break;
    // The diameter starts from the content's diagonal so that its corners stay inside: 40 by 30
    // gives 50, plus the margins.
    case sbsCircle:
        *width = *height = std::sqrt(w * w + h * h) + 16 + 0.4 * minH;
        break;
    case sbsDiamond: {
        // The sides rise at 30 degrees, and a box of w + 8 by h + 4 just fits between them.
        // Content 40 by 20 gives a width of about 41.6 + 48 = 89.6. The height is taken from this
        // new width, so the width must be set first.
        const float t = std::tan(30.0f * float(M_PI) / 180.0f);
        *width = (h + 4) / t + w + 8;
        *height = *width * t + 0.4 * minH;
        break;
    }
    case sbsCloud:
        *width = (w + 16) * cCloudShapeWidthFactor;
        *height = (h + 16) * cCloudShapeHeightFactor;
        break;
    case sbsRightArrow:
    case sbsLeftArrow:
    case sbsParallelogram: {
        // The notch follows the larger of the measured and the minimum height, but *height itself
        // is not raised here. A height of 40 with a minimum of 60 gives a notch of 15 and 30 more
        // width, one notch for each side.
        double v = *height;
        if (content.minHeight > 1 && content.minHeight > v)
            v = content.minHeight;
        *borderShapeInset = shapeInsetForHeight(v);
        *width += 2 * *borderShapeInset;
        break;
    }
    case sbsNone:
        *width = w + 8;
        *height = h + 4;
        if (content.baselineConnected)
            *height += 1;
        break;
    default:
        break;
    }
}
