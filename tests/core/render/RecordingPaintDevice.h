/*
 * Lets a real QPainter run against an in-memory log. QPainter reports state changes through
 * updateState, the engine keeps the latest pen, brush, transform, opacity and clip flag, and its
 * draw overrides stamp a copy of them into a PaintCall. Geometry goes through the transform held
 * at that moment, so logged positions are device coordinates whatever scaling the tested code
 * applied. The log lives in the engine, grows with each draw and is not emptied here, so a test
 * wanting a fresh log uses a new device or clears it.
 */
#pragma once

// A paint device whose engine draws nothing and logs every call with the painter state it was
// made in, so tests can check what the map painter draws and in what order.

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QString>
#include <QTransform>

#include <vector>

struct PaintCall
{
    enum Kind { Path, Image, Text, Other };
    Kind kind = Other;
    QPainterPath path; // in device coordinates
    QRectF rect; // device bounds of what was drawn
    QPen pen;
    QBrush brush;
    qreal opacity = 1;
    QString text;
    bool clipped = false;

    // Pen and brush are copied into image and text calls too, so the kind has to be checked before
    // a style says that something was stroked or filled.
    bool stroked() const { return pen.style() != Qt::NoPen && kind == Path; }
    bool filled() const { return brush.style() != Qt::NoBrush && kind == Path; }
    QColor penColor() const { return pen.color(); }
    QColor brushColor() const { return brush.color(); }
};

class RecordingPaintEngine : public QPaintEngine
{
public:
    explicit RecordingPaintEngine(Type type)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , m_type(type)
    { }

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return m_type; }

    // Only the parts flagged as dirty are read; the others keep the value from an earlier update.
    // Dropping a flag here would make later calls log stale state.
    void updateState(const QPaintEngineState &state) override
    {
        const QPaintEngine::DirtyFlags flags = state.state();
        if (flags & DirtyPen)
            m_pen = state.pen();
        if (flags & DirtyBrush)
            m_brush = state.brush();
        if (flags & DirtyTransform)
            m_transform = state.transform();
        if (flags & DirtyOpacity)
            m_opacity = state.opacity();
        if (flags & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled))
            m_clipped = state.isClipEnabled() && state.clipOperation() != Qt::NoClip;
    }

    void drawPath(const QPainterPath &path) override
    {
        PaintCall call = current(PaintCall::Path);
        call.path = m_transform.map(path);
        // These are the bounds of the geometry alone: the width of the pen is not added.
        call.rect = call.path.boundingRect();
        calls.push_back(call);
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        QPolygonF polygon;
        for (int i = 0; i < count; ++i)
            polygon << points[i];
        QPainterPath path;
        path.addPolygon(polygon);
        // A polyline stays open, while the other modes are closed back to their first point, so
        // the logged path has the outline QPainter asked for.
        if (mode != PolylineMode)
            path.closeSubpath();
        drawPath(path);
    }
    void drawPixmap(const QRectF &r, const QPixmap &, const QRectF &) override
    {
        PaintCall call = current(PaintCall::Image);
        // Under a rotation this is the upright box around the turned picture, not the picture's
        // own outline.
        call.rect = m_transform.mapRect(r);
        calls.push_back(call);
    }
    void drawImage(const QRectF &r, const QImage &, const QRectF &,
                   Qt::ImageConversionFlags) override
    {
        PaintCall call = current(PaintCall::Image);
        call.rect = m_transform.mapRect(r);
        calls.push_back(call);
    }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        PaintCall call = current(PaintCall::Text);
        call.text = item.text();
        // The point is on the text's baseline, so the box starts one ascent above it: with y 20,
        // ascent 12 and descent 4 it runs from 8 to 24 before the transform.
        call.rect = m_transform.mapRect(
            QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
        calls.push_back(call);
    }

    std::vector<PaintCall> calls;

private:
    PaintCall current(PaintCall::Kind kind) const
    {
        PaintCall call;
        call.kind = kind;
        call.pen = m_pen;
        call.brush = m_brush;
        call.opacity = m_opacity;
        call.clipped = m_clipped;
        return call;
    }

    Type m_type;
    QPen m_pen;
    QBrush m_brush;
    QTransform m_transform;
    qreal m_opacity = 1;
    bool m_clipped = false;
};

class RecordingPaintDevice : public QPaintDevice
{
public:
    // Not the raster type: QPainter would take the engine for its own raster engine.
    explicit RecordingPaintDevice(QPaintEngine::Type type = QPaintEngine::User,
                                  QSize size = {2000, 2000})
        : m_engine(type)
        , m_size(size)
    { }
    ~RecordingPaintDevice() override = default;

    QPaintEngine *paintEngine() const override
    {
        // The override is const, but QPainter needs an engine it can change, and logging a call
        // alters the member.
        return const_cast<RecordingPaintEngine *>(&m_engine);
    }
    std::vector<PaintCall> &calls() { return m_engine.calls; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            // Millimetres at 72 dots per inch, in whole numbers: 25.4 / 72 is written as 254 /
            // 720, so 2000 pixels give 705.
            return m_size.width() * 254 / 720;
        case PdmHeightMM:
            return m_size.height() * 254 / 720;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 72;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt reads this metric as the ratio multiplied by a fixed scale, so returning the
            // scale itself means a ratio of 1.
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    RecordingPaintEngine m_engine;
    QSize m_size;
};
