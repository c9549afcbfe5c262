#pragma once

#include <QPointF>
#include <QRectF>
#include <QtGlobal>

class BezierPath;

// The outline of a topic's border style, stated once: the path drawn for it, the rectangle its
// opaque fill surely covers, its corner radius, where the note marker sits and the room the shape
// takes around the content. Painting, the hiding of lines and topics under topics, the style
// previews and menus and the measuring all ask it, so a changed shape changes all of them.
class NodeOutline
{
public:
    // What a topic's outline depends on.
    struct Metrics
    {
        quint64 borderStyle = 0;
        QRectF bounds;
        // The width the outline is stroked with.
        double lineWidth = 0;
        double halfRoundArcRadius = 10;
        double borderShapeInset = 0;
        // A topic without border shows a thin outline while selected or empty.
        bool outlined = false;
    };

    // The outline of a topic with these metrics, inside its bounds.
    static NodeOutline forNode(const Metrics &metrics);
    // The outline of a border style as a small picture draws it, in `rect`: fixed corners scaled
    // by `cornerScale` (those that come out under a point are square), a topic without border as
    // its box, the arrows notched for the rectangle's height.
    static NodeOutline miniature(quint64 borderStyle, const QRectF &rect, double cornerScale,
                                 double halfRoundArcRadius);

    // The rectangle the outline is built in.
    QRectF rect() const { return m_rect; }
    // Whether the outline is roundedBox() with corners of cornerRadius().
    bool isRoundedRect() const;
    QRectF roundedBox() const;
    // The corner radius of the rounded outlines, 0 for the others.
    double cornerRadius() const;
    void appendTo(BezierPath &path) const;

    // A rectangle inside the outline, with corners of `*cornerRadius`, that the outline's opaque
    // fill surely covers; empty where the shape is not one to rely on.
    QRectF solidRect(double *cornerRadius) const;

    // The centre of the note marker, on the outline's top edge (for a topic measured with its
    // own border width), and the marker's usual radius.
    QPointF noteMarkerCenter() const;
    static constexpr double noteMarkerRadius = 4;

    // How far inside a topic's bounds the outer edge of its outline's stroke lies, where lines
    // meet the outline.
    static double borderInset(quint64 borderStyle, double borderWidth);
    // The notch of the arrows and the parallelogram for an outline of this height.
    static double shapeInsetForHeight(double height);

    // The content of a topic to fit an outline around.
    struct Content
    {
        double width = 0;
        double height = 0;
        // The height of the topic's minimum text size.
        double minTextHeight = 0;
        double halfRoundArcRadius = 10;
        // The style's minimum height (counts above 1).
        double minHeight = 0;
        // Lines are drawn along the text's baseline.
        bool baselineConnected = false;
    };
    // Grows the size measured around the content, *width and *height, by the room this border
    // style takes. *borderShapeInset is written only for the styles that are notched.
    static void fitAroundContent(quint64 borderStyle, const Content &content, double *width,
                                 double *height, double *borderShapeInset);

private:
    NodeOutline() = default;

    Metrics m_metrics;
    QRectF m_rect;
    bool m_miniature = false;
    double m_cornerScale = 1;
};
