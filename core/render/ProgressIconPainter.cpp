/*
 * Draws a checkbox or a progress dial from filled and stroked paths. draw() fixes the square, its
 * side and the scale, then picks the routine for the mode; the drawing routines read those
 * members, so they depend on draw() having run. Colours are chosen undimmed and pass through
 * getDimmedColor() just before they are painted, so dimming never changes which colour is chosen.
 */
#include "core/render/ProgressIconPainter.h"

#include "core/render/PaintPrimitives.h"
#include "core/styles/HSLTransformer.h"
#include "core/support/NamedColors.h"
#include "platform/graphics/BezierPath.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Colours closer than 25/255 in summed RGB distance cannot be told apart as frame and fill.
bool tooClose(const QColor &a, const QColor &b)
{
    const QColor x = a.toRgb();
    const QColor y = b.toRgb();
    const double distance = std::abs(x.redF() - y.redF()) + std::abs(x.greenF() - y.greenF())
        + std::abs(x.blueF() - y.blueF());
    // Eight steps of 255 in each channel add up to 24 and count as too close; nine in each add up
    // to 27 and do not.
    return distance < 0.09803921568627451;
}

} // namespace

ProgressIconPainter::ProgressIconPainter()
    : m_tintColor(QColor(0, 122, 255))
    , m_backgroundColor(Qt::white)
{ }

QColor ProgressIconPainter::getDimmedColor(const QColor &color) const
{
    const QColor base = color.isValid() ? color : m_backgroundColor;
    if (!m_dimmed || !base.isValid())
        return base;
    double hsl[3];
    HSLTransformer::colorToHSL(base, hsl);
    // On a dark background the colour sinks towards black, on a light one it rises towards white:
    // a lightness of 0.5 becomes 0.25 or 0.9.
    if (m_darkBackground) {
        hsl[1] *= 0.6;
        hsl[2] *= 0.5;
    } else {
        hsl[1] *= 0.7;
        hsl[2] += (1 - hsl[2]) * 0.8;
    }
    QColor dimmed = HSLTransformer::hslToColor(hsl);
    // The three HSL values carry no alpha, so a translucent colour would come back without its
    // own.
    dimmed.setAlphaF(base.alphaF());
    return dimmed;
}

void ProgressIconPainter::draw(QPainter &painter, const QRectF &rect)
{
    const double side = std::min(rect.width(), rect.height());
    // Written as !(side > 0) so that a NaN side is refused along with zero and negative ones.
    if (!(side > 0) || !std::isfinite(side) || !std::isfinite(rect.x()) || !std::isfinite(rect.y()))
        return;
    // The square sits at the top left, not in the middle: a 20 x 16 rectangle uses its left 16
    // units. A side of 32 gives a scale of 2, so the corner radius of 2 grid points becomes 4.
    // Modes other than 1 to 3 draw nothing.
    m_bounds = QRectF(rect.topLeft(), QSizeF(side, side));
    m_size = side;
    m_scale = side / 16;
    if (m_checkboxMode == 1)
        drawCheckBox(painter);
    else if (m_checkboxMode == 2 || m_checkboxMode == 3)
        drawProgressBar(painter);
}

void ProgressIconPainter::drawCheckBox(QPainter &painter)
{
    QColor fill;
    if (m_grayScale)
        fill = Qt::white;
    else
        fill = checked() ? m_tintColor : m_backgroundColor;
    if (!fill.isValid())
        fill = Qt::white;

    BezierPath path;
    appendRoundedRect(path, m_bounds, 2 * m_scale);
    path.fill(painter, getDimmedColor(fill));

    const double lightness = HSLTransformer::colorToLuminance(fill);
    QColor frame;
    double width = checked() ? m_scale : m_scale * 1.5;
    if (m_grayScale) {
        frame = materialGrey500();
        width = m_scale * 1.5;
    } else if (checked()) {
        frame = fill;
    } else {
        frame = m_tinted ? m_tintColor : materialGrey500();
        // A frame that would vanish into the fill, such as a white tint on a white box, is
        // replaced by white on a darker fill or grey on a light one.
        if (!frame.isValid() || tooClose(frame, fill))
            frame = lightness < 0.75 ? QColor(Qt::white) : materialGrey700();
    }
    path.setLineWidth(width);
    path.stroke(painter, getDimmedColor(frame));

    if (checked()) {
        QColor tick;
        if (m_grayScale)
            tick = materialGrey800();
        else
            tick = lightness < 0.75 ? QColor(Qt::white) : materialGrey700();
        drawCheckboxTick(painter, tick);
    }
}

void ProgressIconPainter::drawCheckboxTick(QPainter &painter, const QColor &color)
{
    // The tick's points lie on a 24-unit grid, but its line width follows the 16-point scale. With
    // a side of 48, u is 2 and the first point is at (7, 23) from the corner, while the line is 3
    // * 1.8 = 5.4 wide.
    const double u = m_size / 24;
    const double x0 = m_bounds.x();
    const double y0 = m_bounds.y();
    BezierPath tick;
    tick.moveToPoint({x0 + 3.5 * u, y0 + 11.5 * u});
    tick.lineToPoint({x0 + 9.5 * u, y0 + 17.5 * u});
    tick.lineToPoint({x0 + 20.5 * u, y0 + 5.5 * u});
    tick.setLineWidth(m_scale * 1.8);
    tick.stroke(painter, getDimmedColor(color));
}

void ProgressIconPainter::drawProgressBar(QPainter &painter)
{
    const QPointF center = m_bounds.center();
    const double width = m_scale * 1.5;
    QColor background;
    QColor ring;
    QColor pie;
    QColor tick;
    if (m_grayScale) {
        background = Qt::white;
        ring = materialGrey500();
        pie = materialGrey700();
        tick = materialGrey700();
    } else {
        background = m_backgroundColor.isValid() ? m_backgroundColor : QColor(Qt::white);
        ring = m_tintColor;
        pie = m_tintColor;
        tick = HSLTransformer::colorToLuminance(m_tintColor) > 0.75 ? materialGrey700()
                                                                    : QColor(Qt::white);
    }

    // The square goes first because the disc, wedge and tick are painted over it.
    if (m_checkboxMode == 3) {
        BezierPath square;
        appendRoundedRect(square, m_bounds, 2 * m_scale);
        square.setLineWidth(width);
        square.fill(painter, getDimmedColor(m_grayScale ? QColor(Qt::white) : m_tintColor));
        square.stroke(painter, getDimmedColor(m_grayScale ? materialGrey500() : m_tintColor));
    }

    BezierPath disc = BezierPath::bezierPathWithOvalInRect(m_bounds);
    disc.setLineWidth(width);
    if (m_grayScale) {
        // In grey inside the square, the ring shows for progress below 10, goes from 10 on, where
        // the wedge stands alone, and returns at exactly 100 around the tick.
        const bool skip = m_checkboxMode == 3 && !checked() && m_progress >= 10;
        if (!skip) {
            if (m_checkboxMode == 2)
                disc.fill(painter, getDimmedColor(Qt::white));
            disc.stroke(painter, getDimmedColor(materialGrey500()));
        }
    } else if (m_checkboxMode == 2) {
        disc.fill(painter, getDimmedColor(checked() ? m_tintColor : background));
        disc.stroke(painter, getDimmedColor(m_tintColor));
    } else if (!checked()) {
        disc.fill(painter, getDimmedColor(background));
        disc.stroke(painter, getDimmedColor(m_tintColor));
    }

    if (checked()) {
        drawCheckboxTick(painter, tick);
    } else if (m_progress > 0) {
        BezierPath wedge;
        wedge.moveToPoint(center);
        // The wedge starts at -90 degrees and grows by 3.6 degrees per percent: 25 ends at 0, 50
        // at 90. Its radius is 0.375 of the side, 6 for a side of 16.
        wedge.appendBezierPathWithArcWithCenter(center, m_size * 0.75 * 0.5, -90,
                                                double(m_progress) * 360 / 100 - 90);
        wedge.closePath();
        wedge.fill(painter, getDimmedColor(pie));
    }

    if (!m_grayScale && m_checkboxMode == 3) {
        // For a side of 16 the inset is 1.2, so this ring has radius 6.8 and its 1.5 wide line
        // begins at about 6.05, just outside the wedge.
        const double inset = m_size * 0.075;
        BezierPath inner
            = BezierPath::bezierPathWithOvalInRect(m_bounds.adjusted(inset, inset, -inset, -inset));
        inner.setLineWidth(width);
        inner.stroke(painter, getDimmedColor(checked() ? tick : background));
    }
}
