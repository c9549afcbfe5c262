/*
 * Turns QPainter drawing into an Encapsulated PostScript document. The painter passes its state to
 * updateState(), and the draw calls that follow read the transform, pen, brush, opacity and clip
 * kept there and append PostScript operators to m_body, while glyph outlines go to m_prolog as
 * procedures. Transparency is mixed with white beforehand, since the operators written take opaque
 * colours. data() puts header, prolog and body together and turns the y axis over, so the body can
 * keep Qt's downward y. begin() empties both buffers, so the device holds the latest painting and
 * its text is to be read before the next one starts.
 */
#include "platform/graphics/EpsPaintDevice.h"

#include "platform/graphics/PdfTouchUps.h"

#include <QBrush>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPen>
#include <QPixmap>
#include <QRawFont>
#include <QTextLayout>
#include <QTransform>

#include <cmath>

namespace {

// Over white: the page of a printed EPS.
QColor flattened(const QColor &color, qreal opacity)
{
    const QColor rgb = color.toRgb();
    // The colour's own alpha and the painter's opacity multiply. Black at alpha 0.5 under opacity
    // 0.5 gives 0.25, so each channel becomes 1 - 0.25 + 0 = 0.75, a light grey.
    const qreal alpha = rgb.alphaF() * opacity;
    return QColor::fromRgbF(float(1 - alpha + rgb.redF() * alpha),
                            float(1 - alpha + rgb.greenF() * alpha),
                            float(1 - alpha + rgb.blueF() * alpha));
}

// A brush PostScript can fill with: its colour, or the mean of a gradient's stops or a texture.
QColor brushColor(const QBrush &brush)
{
    if (const QGradient *gradient = brush.gradient()) {
        const QGradientStops stops = gradient->stops();
        if (stops.isEmpty())
            return QColor();
        // Stops count equally, whatever their positions: red and blue stops give (0.5, 0, 0.5).
        // Alpha is averaged too and applied later by flattened().
        double r = 0, g = 0, b = 0, a = 0;
        for (const QGradientStop &stop : stops) {
            r += stop.second.redF();
            g += stop.second.greenF();
            b += stop.second.blueF();
            a += stop.second.alphaF();
        }
        const double n = double(stops.size());
        return QColor::fromRgbF(float(r / n), float(g / n), float(b / n), float(a / n));
    }
    if (brush.style() == Qt::TexturePattern) {
        // A tiled picture: its mean colour.
        const QImage texture = brush.textureImage();
        // An invalid colour tells the callers to draw nothing.
        if (texture.isNull())
            return QColor();
        return texture.convertToFormat(QImage::Format_ARGB32)
            .scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .pixelColor(0, 0);
    }
    // Hatched and dense patterns end up here as well and are painted solid in their colour.
    return brush.color();
}

} // namespace

class EpsPaintEngine : public QPaintEngine
{
public:
    // Claiming all features makes QPainter hand over transforms, opacity, clips and brushes as
    // state instead of emulating them, so the methods below have to deal with each.
    EpsPaintEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    { }

    bool begin(QPaintDevice *) override
    {
        m_body.clear();
        m_prolog.clear();
        // The names refer to procedures in m_prolog, so both are cleared together; a name that
        // outlived its procedure would make the body call something undefined.
        m_glyphNames.clear();
        m_clipEnabled = false;
        m_clip = QPainterPath();
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &state) override
    {
        const DirtyFlags flags = state.state();
        // The transform is taken before the clip below, which is mapped with it.
        if (flags & DirtyTransform)
            m_transform = state.transform();
        if (flags & DirtyPen)
            m_pen = state.pen();
        if (flags & DirtyBrush)
            m_brush = state.brush();
        if (flags & DirtyOpacity)
            m_opacity = state.opacity();
        if (flags & DirtyClipEnabled)
            m_clipEnabled = state.isClipEnabled();
        if (flags & (DirtyClipPath | DirtyClipRegion)) {
            QPainterPath clip;
            if (flags & DirtyClipPath) {
                clip = state.clipPath();
            } else {
                clip.addRegion(state.clipRegion());
            }
            // The clip is kept in device coordinates, so later changes of the transform leave it
            // where it was set.
            clip = m_transform.map(clip);
            switch (state.clipOperation()) {
            case Qt::NoClip:
                m_clipEnabled = false;
                m_clip = QPainterPath();
                break;
            case Qt::ReplaceClip:
                m_clipEnabled = true;
                m_clip = clip;
                break;
            case Qt::IntersectClip:
                // Without a clip in force there is nothing to intersect with, and m_clip may still
                // hold an area from before clipping was switched off, so the new area is taken
                // alone.
                m_clip = m_clipEnabled ? m_clip.intersected(clip) : clip;
                m_clipEnabled = true;
                break;
            }
        }
    }

    void drawPath(const QPainterPath &path) override
    {
        // The fill comes first so that the stroke lies on top of it. It is mapped to device space
        // here, while strokePath() gets the path unmapped because the transform must also shape
        // the pen.
        if (m_brush.style() != Qt::NoBrush)
            fillDevicePath(m_transform.map(path), brushColor(m_brush));
        if (m_pen.style() != Qt::NoPen && m_pen.brush().style() != Qt::NoBrush)
            strokePath(path);
    }

    void drawPolygon(const QPointF *points, int pointCount, PolygonDrawMode mode) override
    {
        if (pointCount < 2)
            return;
        QPainterPath path;
        path.moveTo(points[0]);
        for (int i = 1; i < pointCount; ++i)
            path.lineTo(points[i]);
        // An open polyline is stroked but not filled, even when a brush is set.
        if (mode == PolylineMode) {
            if (m_pen.style() != Qt::NoPen)
                strokePath(path);
            return;
        }
        // Adds the edge back to the first point, which emitPath() then writes as an ordinary line.
        path.closeSubpath();
        path.setFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
        drawPath(path);
    }

    void drawPixmap(const QRectF &rect, const QPixmap &pixmap, const QRectF &source) override
    {
        drawImage(rect, pixmap.toImage(), source, Qt::AutoColor);
    }

    void drawImage(const QRectF &rect, const QImage &image, const QRectF &source,
                   Qt::ImageConversionFlags) override
    {
        // ARGB32 holds colours not premultiplied by alpha, so the blend below applies alpha once,
        // and its rows can be read as QRgb.
        const QImage part
            = image.copy(source.toAlignedRect()).convertToFormat(QImage::Format_ARGB32);
        if (part.isNull() || rect.isEmpty())
            return;
        const int w = part.width();
        const int h = part.height();
        QByteArray &out = m_body;
        out += "gsave\n";
        // The clip is in device coordinates and has to be written before the matrix is
        // concatenated.
        emitClip();
        out += '[' + pdfNumber(m_transform.m11()) + ' ' + pdfNumber(m_transform.m12()) + ' '
            + pdfNumber(m_transform.m21()) + ' ' + pdfNumber(m_transform.m22()) + ' '
            + pdfNumber(m_transform.dx()) + ' ' + pdfNumber(m_transform.dy()) + "] concat\n";
        // The image operator paints into a unit square, which this stretches over the target
        // rectangle.
        out += pdfNumber(rect.x()) + ' ' + pdfNumber(rect.y()) + " translate "
            + pdfNumber(rect.width()) + ' ' + pdfNumber(rect.height()) + " scale\n";
        // One row of samples, three bytes a pixel, is read at a time.
        out += "/picstr " + QByteArray::number(w * 3) + " string def\n";
        // The image matrix maps the unit square to w by h samples with row 0 at y = 0. That is the
        // top, because data() has turned the page's y axis over.
        out += QByteArray::number(w) + ' ' + QByteArray::number(h) + " 8 [" + QByteArray::number(w)
            + " 0 0 " + QByteArray::number(h)
            + " 0 0] {currentfile picstr readhexstring pop} false 3 colorimage\n";
        static const char hex[] = "0123456789abcdef";
        QByteArray line;
        for (int y = 0; y < h; ++y) {
            const QRgb *row = reinterpret_cast<const QRgb *>(part.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                const double alpha = qAlpha(row[x]) / 255.0 * m_opacity;
                for (int channel : {qRed(row[x]), qGreen(row[x]), qBlue(row[x])}) {
                    // Mixes with white as flattened() does, in bytes: a black channel at alpha 128
                    // and full opacity gives 255 - 128 = 127, written as 7f. Fully transparent
                    // pixels become white.
                    const int value = int(std::lround(255 - alpha * (255 - channel)));
                    line += hex[value >> 4];
                    line += hex[value & 15];
                }
                // A pixel takes six digits, so lines break after 12 pixels, regardless of row
                // ends; readhexstring skips the line breaks.
                if (line.size() >= 72) {
                    out += line + '\n';
                    line.clear();
                }
            }
        }
        if (!line.isEmpty())
            out += line + '\n';
        out += "grestore\n";
    }

    // Page operators in painting order, in device coordinates until a matrix is concatenated.
    // Public because data() reads it.
    QByteArray m_body;

private:
    // PostScript strokes in user space, so widths, dashes, caps and joins follow the transform
    // as Qt's do; cosmetic pens are stroked in device space.
    void strokePath(const QPainterPath &path)
    {
        const QColor color = brushColor(m_pen.brush());
        if (!color.isValid() || color.alpha() == 0 || path.isEmpty())
            return;
        const QColor flat = flattened(color, m_opacity);
        // A pen of width 0 is drawn one unit wide.
        const double width = m_pen.widthF() > 0 ? m_pen.widthF() : 1.0;
        QByteArray &out = m_body;
        out += "gsave\n";
        emitClip();
        // With no matrix concatenated, a cosmetic pen's width stays in page units however the
        // painter is scaled.
        if (m_pen.isCosmetic()) {
            emitPath(m_transform.map(path));
        } else {
            emitMatrix(m_transform);
            emitPath(path);
        }
        out += pdfNumber(width) + " setlinewidth ";
        switch (m_pen.capStyle()) {
        case Qt::RoundCap:
            out += "1 setlinecap ";
            break;
        case Qt::SquareCap:
            out += "2 setlinecap ";
            break;
        default:
            out += "0 setlinecap ";
            break;
        }
        switch (m_pen.joinStyle()) {
        case Qt::RoundJoin:
            out += "1 setlinejoin ";
            break;
        case Qt::BevelJoin:
            out += "2 setlinejoin ";
            break;
        default:
            // Qt measures the limit from the join point and PostScript over the whole miter
            // length, hence the doubling: Qt's 2 becomes 4. The floor of 1 is there because
            // setmiterlimit refuses smaller values.
            out += "0 setlinejoin " + pdfNumber(std::max(1.0, 2 * m_pen.miterLimit()))
                + " setmiterlimit ";
            break;
        }
        if (m_pen.style() != Qt::SolidLine) {
            // Qt's dashes are in pen widths.
            QByteArray dashes;
            // A dash of 3 with a pen 2 wide is written as 6. The small minimum keeps zero lengths
            // out, as setdash fails on a pattern of nothing but zeros.
            for (qreal dash : m_pen.dashPattern())
                dashes += pdfNumber(std::max<qreal>(dash * width, 0.001)) + ' ';
            out += '[' + dashes.trimmed() + "] " + pdfNumber(m_pen.dashOffset() * width)
                + " setdash ";
        }
        out += pdfNumber(flat.redF()) + ' ' + pdfNumber(flat.greenF()) + ' '
            + pdfNumber(flat.blueF()) + " setrgbcolor stroke\ngrestore\n";
    }

    void emitMatrix(const QTransform &t)
    {
        m_body += '[' + pdfNumber(t.m11()) + ' ' + pdfNumber(t.m12()) + ' ' + pdfNumber(t.m21())
            + ' ' + pdfNumber(t.m22()) + ' ' + pdfNumber(t.dx()) + ' ' + pdfNumber(t.dy())
            + "] concat\n";
    }

    // Glyphs become outlines once per font and glyph, kept as procedures and placed by
    // position: a map repeats few glyphs many times.
    void drawTextItem(const QPointF &origin, const QTextItem &item) override
    {
        const QColor color = brushColor(m_pen.brush());
        if (!color.isValid() || color.alpha() == 0)
            return;
        // Glyph runs drawn without their text take the plain outline path.
        if (item.text().isEmpty()) {
            // The base class draws the text as a path, which comes back through this engine's
            // drawing methods.
            QPaintEngine::drawTextItem(origin, item);
            return;
        }
        // Laid out again as the item was; its width tells the resolution it was shaped at.
        QTextLayout layout(item.text(), item.font());
        layout.setCacheEnabled(true);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            layout.endLayout();
            return;
        }
        line.setPosition(QPointF());
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        if (runs.isEmpty()) {
            QPaintEngine::drawTextItem(origin, item);
            return;
        }
        const QColor flat = flattened(color, m_opacity);
        QByteArray &out = m_body;
        out += "gsave\n";
        emitClip();
        emitMatrix(m_transform);
        out += pdfNumber(flat.redF()) + ' ' + pdfNumber(flat.greenF()) + ' '
            + pdfNumber(flat.blueF()) + " setrgbcolor\n";
        const double natural = line.naturalTextWidth();
        // If the item is 150 wide and the new layout 100, glyphs and positions are scaled by 1.5.
        // An empty width on either side means no scaling.
        const double scale = natural > 0 && item.width() > 0 ? double(item.width()) / natural : 1.0;
        // Differences up to half a percent still move the positions but leave the glyph size
        // alone, which allows the shorter call below.
        const bool scaled = std::abs(scale - 1) > 0.005;
        // Glyph positions count from the top of the line, while the origin lies on the baseline.
        // With an ascent of 10 and a scale of 1.5, the base is 15 above the origin and a baseline
        // glyph at y = 10 comes back to it.
        const QPointF base = origin - QPointF(0, line.ascent() * scale);
        for (const QGlyphRun &run : runs) {
            const QRawFont font = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            // Glyph indexes mean something only within one font, and outlines depend on the pixel
            // size, so family, style and size all go into the key.
            const QByteArray fontKey = font.familyName().toUtf8() + '/' + font.styleName().toUtf8()
                + '/' + QByteArray::number(font.pixelSize(), 'g', 6);
            for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
                const QByteArray key = fontKey + '/' + QByteArray::number(glyphs.at(i));
                QByteArray name = m_glyphNames.value(key);
                // Stored names are never empty, so an empty one means the glyph has no procedure
                // yet.
                if (name.isEmpty()) {
                    const QPainterPath outline = font.pathForGlyph(glyphs.at(i));
                    // The count is taken before the insertion, which gives g0, g1 and so on
                    // without repeats.
                    name = "g" + QByteArray::number(m_glyphNames.size());
                    m_glyphNames.insert(key, name);
                    // The procedure takes x and y from the stack for its translate. It sets no
                    // colour, so one outline serves text of any colour.
                    m_prolog += '/' + name + " {gsave translate\n";
                    // emitPath() writes to m_body, so the body is set aside while the outline is
                    // made and put back afterwards. `out` refers to m_body itself and stays
                    // usable.
                    QByteArray body = m_body;
                    m_body.clear();
                    emitPath(outline);
                    m_prolog += m_body;
                    m_body = body;
                    m_prolog += "fill grestore} bind def\n";
                }
                const QPointF at = base + positions.at(i) * scale;
                if (scaled) {
                    // The position is already applied by this translate, so the procedure gets 0
                    // 0; translating after the scale would scale the position again.
                    out += "gsave " + pdfNumber(at.x()) + ' ' + pdfNumber(at.y()) + " translate "
                        + pdfNumber(scale) + ' ' + pdfNumber(scale) + " scale 0 0 " + name
                        + " grestore\n";
                } else {
                    out += pdfNumber(at.x()) + ' ' + pdfNumber(at.y()) + ' ' + name + '\n';
                }
            }
        }
        out += "grestore\n";
    }

public:
    QByteArray m_prolog;

private:
    // Maps font and glyph index to the name of the procedure in m_prolog.
    QHash<QByteArray, QByteArray> m_glyphNames;

    void emitPath(const QPainterPath &path)
    {
        QByteArray &out = m_body;
        // Starting afresh also drops the path that a preceding clip leaves behind.
        out += "newpath\n";
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            switch (e.type) {
            case QPainterPath::MoveToElement:
                out += pdfNumber(e.x) + ' ' + pdfNumber(e.y) + " m\n";
                break;
            case QPainterPath::LineToElement:
                out += pdfNumber(e.x) + ' ' + pdfNumber(e.y) + " l\n";
                break;
            // QPainterPath spreads a curve over three elements: the first control point here, then
            // the second control point and the end as data elements.
            case QPainterPath::CurveToElement: {
                if (i + 2 >= path.elementCount())
                    return;
                const QPainterPath::Element c2 = path.elementAt(i + 1);
                const QPainterPath::Element end = path.elementAt(i + 2);
                out += pdfNumber(e.x) + ' ' + pdfNumber(e.y) + ' ' + pdfNumber(c2.x) + ' '
                    + pdfNumber(c2.y) + ' ' + pdfNumber(end.x) + ' ' + pdfNumber(end.y) + " c\n";
                // Together with the loop's own step this passes the two data elements just used.
                i += 2;
                break;
            }
            case QPainterPath::CurveToDataElement:
                break;
            }
        }
    }

    // To be called after gsave and before any matrix is concatenated. PostScript's clip can only
    // narrow the current area, so without a grestore after each drawing the clips would pile up.
    // An enabled but empty clip hides the drawing altogether.
    void emitClip()
    {
        if (!m_clipEnabled)
            return;
        emitPath(m_clip);
        m_body += m_clip.fillRule() == Qt::OddEvenFill ? "eoclip\n" : "clip\n";
    }

    void fillDevicePath(const QPainterPath &path, const QColor &color)
    {
        // An invalid colour from brushColor() ends here, as does a fully transparent one, which
        // would otherwise be painted as opaque white.
        if (path.isEmpty() || !color.isValid() || color.alpha() == 0)
            return;
        const QColor flat = flattened(color, m_opacity);
        m_body += "gsave\n";
        emitClip();
        emitPath(path);
        m_body += pdfNumber(flat.redF()) + ' ' + pdfNumber(flat.greenF()) + ' '
            + pdfNumber(flat.blueF()) + " setrgbcolor "
            + (path.fillRule() == Qt::OddEvenFill ? "eofill" : "fill") + "\ngrestore\n";
    }

    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
    qreal m_opacity = 1.0;
    bool m_clipEnabled = false;
    // In device coordinates; it applies only while m_clipEnabled is set.
    QPainterPath m_clip;
};

// A size with a negative side, such as a default QSizeF, becomes 1 by 1; zero sides pass
// unchanged.
EpsPaintDevice::EpsPaintDevice(const QSizeF &size, const QByteArray &title)
    : m_size(size.isValid() ? size : QSizeF(1, 1))
    , m_title(title)
    , m_engine(std::make_unique<EpsPaintEngine>())
{ }

EpsPaintDevice::~EpsPaintDevice() = default;

QPaintEngine *EpsPaintDevice::paintEngine() const
{
    return m_engine.get();
}

// One device unit is a point, 1/72 inch. A width of 595.2 is reported as 596 units, so that the
// fraction still fits, and as 210 mm.
int EpsPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return int(std::ceil(m_size.width()));
    case PdmHeight:
        return int(std::ceil(m_size.height()));
    case PdmWidthMM:
        return int(std::lround(m_size.width() * 25.4 / 72));
    case PdmHeightMM:
        return int(std::lround(m_size.height() * 25.4 / 72));
    case PdmNumColors:
        return INT_MAX;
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
        return int(devicePixelRatioFScale());
    default:
        return 0;
    }
}

QByteArray EpsPaintDevice::data() const
{
    // Titles are outside input: only printable ASCII and no parentheses reach the comment.
    QByteArray title;
    // Line breaks are replaced too, so a title cannot end its comment line and start PostScript of
    // its own. A non-ASCII character in UTF-8 gives one underscore for each of its bytes.
    for (char c : m_title)
        title += (c >= 32 && c < 127 && c != '(' && c != ')' && c != '\\') ? c : '_';
    QByteArray out = "%!PS-Adobe-3.0 EPSF-3.0\n";
    // The plain bounding box takes whole numbers and is rounded up to hold the drawing; the exact
    // size follows in the high-resolution one.
    out += "%%BoundingBox: 0 0 " + QByteArray::number(int(std::ceil(m_size.width()))) + ' '
        + QByteArray::number(int(std::ceil(m_size.height()))) + '\n';
    out += "%%HiResBoundingBox: 0 0 " + pdfNumber(m_size.width()) + ' ' + pdfNumber(m_size.height())
        + '\n';
    out += "%%Creator: Orvella\n";
    if (!title.isEmpty())
        out += "%%Title: " + title + '\n';
    out += "%%LanguageLevel: 2\n%%Pages: 1\n%%EndComments\n%%BeginProlog\n"
           "/m {moveto} bind def /l {lineto} bind def /c {curveto} bind def\n";
    // The glyph procedures have to be defined before the body that calls them, and they use m, l
    // and c from the line above.
    out += m_engine->m_prolog;
    // Moves the origin to the top and turns y downwards as in Qt: on a page 100 high, y = 10 lands
    // at 90. The save is matched by the restore after the body, so the flip does not outlast the
    // page.
    out += "%%EndProlog\n%%Page: 1 1\n"
           "save\n0 "
        + pdfNumber(m_size.height()) + " translate 1 -1 scale\n";
    out += m_engine->m_body;
    out += "restore\nshowpage\n%%Trailer\n%%EOF\n";
    return out;
}
