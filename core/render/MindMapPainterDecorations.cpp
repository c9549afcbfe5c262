// Topic decorations: embedded picture, icons, checkbox, link marks, voice memo, outline numbers,
// dates and the collapse, unhide and layout markers.
#include "core/render/MindMapPainter.h"

#include "core/model/MindMap.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/icons/EmbeddedImage.h"
#include "core/model/icons/IconContainer.h"
#include "core/model/icons/NodeIcon.h"
#include "core/model/interfaces/MindMapNodeEditor.h"
#include "core/render/PaintPrimitives.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/RelationStyle.h"
#include "core/styles/StyleSheet.h"
#include "core/support/NamedColors.h"
#include "core/text/SimpleTextPainter.h"
#include "core/text/TextRenderer.h"
#include "platform/foundation/RectRules.h"
#include "platform/graphics/BezierPath.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// The checkbox and the voice memo take this side in map points; embedded pictures, row icons and
// link marks bring their own sizes.
constexpr double nodeIconSize = 16.0;
// The gap kept between the calendar picture and the date text to its right.
constexpr double dateCalendarIconHSpace = 4.0;

// The voice-memo mark: a microphone on its stand, drawn on a 16-point grid.
void paintVoiceMemoPicture(QPainter &painter, const QRectF &rect, const QColor &color)
{
    // One grid unit. The width alone sets it, so the mark keeps its proportions in a rectangle
    // that isn't square.
    const double s = rect.width() / 16;
    const double x = rect.x();
    const double y = rect.y();
    BezierPath head;
    appendRoundedRect(head, QRectF(x + 5.5 * s, y + 1 * s, 5 * s, 9 * s), 2.5 * s);
    head.fill(painter, color);
    BezierPath stand;
    stand.moveToPoint({x + 3.5 * s, y + 7 * s});
    // The cradle hangs below the head: its lowest point is at 7.5 + 4.5 = 12 units, where the stem
    // drawn next begins, so changing the radius or centre means moving the stem as well.
    stand.appendBezierPathWithArcWithCenter({x + 8 * s, y + 7.5 * s}, 4.5 * s, 180, 0, true);
    stand.moveToPoint({x + 8 * s, y + 12 * s});
    stand.lineToPoint({x + 8 * s, y + 15 * s});
    stand.moveToPoint({x + 5 * s, y + 15 * s});
    stand.lineToPoint({x + 11 * s, y + 15 * s});
    stand.setLineWidth(1.2 * s);
    stand.setLineCapStyle(LineCapStyle::Round);
    strokeIfVisible(painter, stand, color);
}

} // namespace

// Static and without any painter state of its own, so the date decoration can call it under a
// lowered opacity. The height of the rectangle plays no part; a square of side 16 gives one point
// per grid unit.
void MindMapPainter::paintCalendarPicture(QPainter &painter, const QRectF &rect)
{
    const double s = rect.width() / 16;
    const QRectF sheet(rect.x() + 1 * s, rect.y() + 2 * s, 14 * s, 13 * s);
    BezierPath page;
    appendRoundedRect(page, sheet, 2 * s);
    page.setLineWidth(s);
    page.fill(painter, Qt::white);
    BezierPath band;
    appendRoundedRect(band, QRectF(sheet.x(), sheet.y(), sheet.width(), 4 * s), 1.5 * s);
    band.fill(painter, QColor(220, 60, 50));
    // The outline comes after the band, which shares the sheet's top edge and would otherwise
    // cover the upper part of the stroke.
    strokeIfVisible(painter, page, QColor(110, 110, 110));
    // Two rows of three day cells. The columns start 2.5, 6 and 9.5 units into the 14-unit sheet
    // and are 2 wide, so the last ends at 11.5 and leaves the same 2.5 on the right. The first row
    // starts at 6, clear of the band that ends at 4.
    BezierPath grid;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column)
            grid.appendBezierPathWithRect(QRectF(sheet.x() + (2.5 + 3.5 * column) * s,
                                                 sheet.y() + (6 + 3 * row) * s, 2 * s, 2 * s));
    }
    grid.fill(painter, QColor(150, 150, 150));
}

void MindMapPainter::paintNodeIcon(const QImage &image, const QPointF &origin, const QSizeF &size,
                                   qreal alpha)
{
    paintImage(m_painter, image, QRectF(origin, size), alpha);
}

// Narrows the clip of the given painter and leaves it so: the caller has to save the painter
// before and restore it after drawing the picture. Modes outside 1 to 5 leave the clip as it was.
void MindMapPainter::applyImageClipping(QPainter &painter, quint64 clipping, const QRectF &rect)
{
    BezierPath shape;
    switch (clipping) {
    case 1:
    case 2:
        shape.appendBezierPathWithOvalInRect(rect);
        break;
    case 3:
    case 4:
        appendRoundedRect(shape, rect, 7);
        break;
    case 5:
        // Half the shorter side turns the short ends into half circles: a picture of 40 by 20 gets
        // a corner radius of 10.
        appendRoundedRect(shape, rect, std::min(rect.width(), rect.height()) / 2);
        break;
    default:
        return;
    }
    shape.addClip(painter);
}

void MindMapPainter::paintEmbeddedImage(MindMapNode *node, qreal alpha)
{
    EmbeddedImage *embedded = node->embeddedImage();
    if (!embedded)
        return;
    QImage picture;
    // The full-size picture comes from the node editor, so a map without one, or an editor that
    // answers a null image, falls back to the picture held by the topic's embedded image.
    if (m_highResImages && m_mindMap && m_mindMap->nodeEditor())
        picture = m_mindMap->nodeEditor()->getFullSizeEmbeddedImage(node);
    if (picture.isNull())
        picture = embedded->image();
    if (picture.isNull())
        return;
    const QRectF bounds = node->embeddedImageBounds();
    if (!isFiniteRect(bounds))
        return;
    // The offset is the part of the picture cut away on each side. With bounds 100 wide and an x
    // offset of 10 the picture is drawn 120 wide, and the clip, set to the plain bounds before
    // drawing, trims 10 left and right.
    const QPointF offset = embedded->clipOffset();
    m_painter.save();
    applyImageClipping(m_painter, embedded->clipping(), bounds);
    paintImage(m_painter, picture,
               bounds.adjusted(-offset.x(), -offset.y(), offset.x(), offset.y()), alpha);
    m_painter.restore();
}

// Lays the icons out from left to right without gaps, using the container's height as the row
// height. An icon of height 12 in a row of 16 is set 2 points down.
void MindMapPainter::paintNodeIconRow(MindMapNode *node, qreal alpha)
{
    IconContainer *container = node->iconContainer();
    if (!container)
        return;
    const QPointF origin = node->iconOrigin();
    const double rowHeight = container->size().height();
    double x = origin.x();
    for (const auto &icon : container->icons()) {
        const QSizeF size = icon->size();
        if (!icon->image().isNull())
            paintNodeIcon(icon->image(), {x, origin.y() + (rowHeight - size.height()) / 2}, size,
                          alpha);
        // Advanced for an icon without an image too, so the icons after it keep their places in
        // the row.
        x += size.width();
    }
}

// The progress painter is a member reused for topic after topic, so its colours, dimming, mode and
// progress are all set again before the draw; a setter skipped here would leave the previous
// topic's value in force.
void MindMapPainter::paintCheckBox(MindMapNode *node, bool dimmed)
{
    if (!node->showCheckbox())
        return;
    const MindMapStyle *mapStyle = m_mindMap ? m_mindMap->style().get() : nullptr;
    const bool tinted = mapStyle && mapStyle->tintedCheckboxColor();
    const QColor color = mapStyle ? mapStyle->checkboxColor() : QColor();
    const QColor rgb = color.toRgb();
    // A map colour that is white or nearly so, with every channel at 250 or more, switches to the
    // gray-scale look, unless checkboxes are tinted by topic or the colour is fully transparent.
    const bool grayScale = !tinted && color.isValid() && rgb.red() >= 250 && rgb.green() >= 250
        && rgb.blue() >= 250 && color.alpha() > 0;
    m_progressIconPainter.setTinted(tinted);
    m_progressIconPainter.setGrayScale(grayScale);
    // Tinted checkboxes take the topic's stroke colour, others the map's checkbox colour. The
    // stroke colour also steps in when the choice is invalid or fully transparent, as happens
    // without a map style.
    QColor tint = tinted ? node->strokeColor() : color;
    if (!tint.isValid() || tint.alpha() == 0)
        tint = node->strokeColor();
    m_progressIconPainter.setTintColor(tint);
    m_progressIconPainter.setDimmed(dimmed);
    m_progressIconPainter.setCheckboxMode(node->checkboxMode());
    m_progressIconPainter.setProgress(node->progress());
    m_progressIconPainter.draw(m_painter,
                               QRectF(node->checkboxOrigin(), QSizeF(nodeIconSize, nodeIconSize)));
}

void MindMapPainter::paintDiagramLink(MindMapNode *node, bool dimmed, qreal alpha)
{
    DiagramLink *link = node->diagramLink();
    if (!link)
        return;
    NodeIcon *icon = link->icon();
    if (!icon)
        return;
    // The margins are taken off the icon's size, so the mark and the PDF link area cover the same
    // inner rectangle.
    const QRectF rect = rectInset(QRectF(node->diagramLinkOrigin(), icon->size()), icon->hMargin(),
                                  icon->vMargin());
    if (!isFiniteRect(rect))
        return;

    // A web link is made clickable for addresses with a scheme other than file. Local files and
    // addresses without a scheme still get their visible mark below.
    if (m_insertHyperlinkUrls && link->isValid() && link->linkType() == DiagramLink::LinkTypeURL) {
        const QUrl url = DiagramLink::resolveURLString(link->linkID());
        if (!url.isLocalFile() && !url.scheme().isEmpty() && url.scheme() != QLatin1String("file"))
            insertPdfLink(rect, url);
    }

    // Contacts show the link's own image with the given alpha. The other kinds are drawn as line
    // art, for which alpha is unused and dimming goes through the colour.
    switch (link->linkType()) {
    case DiagramLink::LinkTypePhoneContact:
    case DiagramLink::LinkTypeEmailContact:
        paintImage(m_painter, icon->image(), rect, alpha);
        break;
    case DiagramLink::LinkTypeURL:
    case DiagramLink::LinkTypeCloudDocument:
        paintExternalLink(node, rect, dimmed);
        break;
    default:
        paintMindMapLink(node, rect, dimmed);
        break;
    }
}

void MindMapPainter::insertPdfLink(const QRectF &rect, const QUrl &url)
{
    // The rectangle is noted in device coordinates, ahead of the early return below, so the link
    // is recorded even when the font yields no usable box. The drawing further down works in map
    // coordinates instead, as the painter's transform is still in force.
    m_pdfLinks.append({m_urlTransform.mapRect(rect), url});
    // Qt's PDF engine turns an anchor of drawn text into a link annotation over the text's box:
    // one invisible no-break space, scaled onto the rectangle.
    QFont font(QStringLiteral("DejaVu Sans"));
    // The size has no effect on the link area, because the text is scaled to the rectangle
    // afterwards; it only has to give a width and height above zero.
    font.setPixelSize(16);
    const QString space(QChar(0x00A0));
    QTextLayout layout(space, font);
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(QString::fromUtf8(url.toEncoded()));
    format.setForeground(QColor(0, 0, 0, 0));
    layout.setFormats({{0, 1, format}});
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(TextRenderer::UnlimitedExtent);
    layout.endLayout();
    // The engine's box of a text run reaches from the descent below the line's top down to the
    // ascent; that box is mapped onto the rectangle.
    const qreal width = line.naturalTextWidth();
    const qreal height = line.ascent() - line.descent();
    if (!(width > 0) || !(height > 0))
        return;
    const qreal scaleX = rect.width() / width;
    const qreal scaleY = rect.height() / height;
    m_painter.save();
    // Moves up by the scaled descent so that the run's box, not the line's top, lands on the
    // rectangle. With ascent 15, descent 4 and a rectangle 22 high, the box is 11 high and scaleY
    // is 2; the shift is -8, so the box runs from 4 * 2 - 8 = 0 to 15 * 2 - 8 = 22. The
    // translation must come before the scaling, since it is given in unscaled points.
    m_painter.translate(rect.x(), rect.y() - line.descent() * scaleY);
    m_painter.scale(scaleX, scaleY);
    m_painter.setPen(QColor(0, 0, 0, 0));
    layout.draw(&m_painter, QPointF());
    m_painter.restore();
}

namespace {

// Shared by both link marks, so they match the checkboxes of the map: its checkbox colour, or the
// topic's stroke colour when checkboxes are tinted or that colour can't be seen.
QColor linkIconColor(const MindMap *mindMap, const MindMapNode *node)
{
    const MindMapStyle *mapStyle = mindMap ? mindMap->style().get() : nullptr;
    QColor color;
    if (mapStyle && !mapStyle->tintedCheckboxColor())
        color = mapStyle->checkboxColor();
    if (!color.isValid() || color.alpha() == 0)
        color = node->strokeColor();
    return color;
}

// Relative luminance, 0 for black to 1 for white.
double relativeLuminance(const QColor &color)
{
    // Undoes the sRGB transfer curve, which is a straight line near black and a power curve above
    // it. The weights below apply to linear light, not to the stored channel values.
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF())
        + 0.0722 * linear(rgb.blueF());
}

// The order of the colours doesn't matter. The result runs from 1 for equal luminance to 1.05 /
// 0.05 = 21 for black against white; the added 0.05 also keeps the divisor above zero.
double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The text colour when it stands out from the fill, else the scheme's black or white that does.
QColor readableOn(const QColor &text, const QColor &fill)
{
    constexpr double minimumContrast = 3.0;
    // Without a visible fill there is nothing to compare with, so the text keeps its colour. On
    // white, a gray of 128 reaches about 3.9 and stays, while a gray of 170 reaches about 2.3 and
    // is replaced. A partly transparent fill is judged as if it were opaque.
    if (!fill.isValid() || fill.alpha() == 0 || contrastRatio(text, fill) >= minimumContrast)
        return text;
    return contrastRatio(matteBlack(), fill) >= contrastRatio(matteWhite(), fill) ? matteBlack()
                                                                                  : matteWhite();
}

} // namespace

void MindMapPainter::paintMindMapLink(MindMapNode *node, const QRectF &bounds, bool dimmed)
{
    // Written as a negated comparison so that a NaN width is turned away along with zero and
    // negative ones.
    if (!(bounds.width() > 0) || !isFiniteRect(bounds))
        return;
    // The mark is drawn on a 32-unit grid fitted to the shorter side and placed at the top left
    // corner, so bounds 16 wide and high give a scale of 0.5.
    const double scale = std::min(bounds.width(), bounds.height()) / 32;
    if (!(scale > 0))
        return;
    const QColor color = getDimmedColor(linkIconColor(m_mindMap, node), dimmed);
    m_painter.save();
    m_painter.translate(bounds.topLeft());
    m_painter.scale(scale, scale);
    BezierPath path;
    for (const QPointF corner : {QPointF(2, 1), QPointF(2, 22), QPointF(17, 10.5)})
        appendRoundedRect(path, QRectF(corner, QSizeF(13, 7)), 1.5 / scale);
    // The connectors: one from below the upper box down to the lower one, the other slanting from
    // the right-hand box to the lower one's right end.
    path.moveToPoint({8.5, 9});
    path.lineToPoint({8.5, 22});
    path.moveToPoint({20, 17});
    path.lineToPoint({14, 23});
    // Dividing by the scale cancels the painter's scaling, so the stroke stays 1.5 map points wide
    // at any mark size: at a scale of 0.5 it is 3 units here.
    path.setLineWidth(1.5 / scale);
    strokeIfVisible(m_painter, path, color);
    m_painter.restore();
}

void MindMapPainter::paintExternalLink(MindMapNode *node, const QRectF &bounds, bool dimmed)
{
    // The arrow runs along the top edge of this rectangle with a stroke 2 wide; the inset of 1
    // keeps its outer half within the bounds.
    const QRectF r = rectInset(bounds, 1, 1);
    const double m = std::min(r.width(), r.height());
    if (!(m > 0) || !isFiniteRect(r))
        return;
    const QColor color = getDimmedColor(linkIconColor(m_mindMap, node), dimmed);
    // The box fills the lower left 80 percent of the square, with a and b its right and bottom
    // edges and c its top. For m = 14 it reaches 11.2 to the right and starts 2.8 below the top.
    const double a = r.x() + 0.8 * m;
    const double b = r.y() + m;
    const double c = b - 0.8 * m;

    BezierPath box;
    // Runs from partway up the right side round the bottom and left to partway along the top. The
    // upper right corner stays open for the arrow to pass through.
    box.moveToPoint({a, b - 0.55 * m});
    box.appendBezierPathWithArcWithCenter({a - 2, b - 2}, 2, 0, 90);
    box.appendBezierPathWithArcWithCenter({r.x() + 2, b - 2}, 2, 90, 180);
    box.appendBezierPathWithArcWithCenter({r.x() + 2, c + 2}, 2, 180, 270);
    box.lineToPoint({r.x() + 0.55 * m, c});
    box.setLineWidth(1.5);
    strokeIfVisible(m_painter, box, color);

    BezierPath arrow;
    // The shaft starts at the middle of the box and ends in the square's upper right corner; the
    // head is two arms along the square's edges that meet at that point.
    arrow.moveToPoint({(a + r.x()) / 2, (c + b) / 2});
    arrow.lineToPoint({r.x() + m, r.y()});
    arrow.moveToPoint({r.x() + m - 0.45 * m, r.y()});
    arrow.lineToPoint({r.x() + m, r.y()});
    arrow.lineToPoint({r.x() + m, r.y() + 0.45 * m});
    arrow.setLineCapStyle(LineCapStyle::Round);
    arrow.setLineJoinStyle(LineJoinStyle::Round);
    arrow.setLineWidth(2);
    strokeIfVisible(m_painter, arrow, color);
}

void MindMapPainter::paintVoiceMemo(MindMapNode *node, qreal alpha)
{
    const QRectF rect(node->voiceMemoOrigin(), QSizeF(nodeIconSize, nodeIconSize));
    if (!isFiniteRect(rect))
        return;
    const qreal previous = m_painter.opacity();
    // Multiplied into the current opacity rather than replacing it, so a fade already set on the
    // painter still counts. It is put back by hand below.
    m_painter.setOpacity(previous * alpha);
    paintVoiceMemoPicture(m_painter, rect, QColor(90, 90, 90));
    m_painter.setOpacity(previous);
}

void MindMapPainter::paintAutoNumberIcon(MindMapNode *node, const QPointF &origin, bool boxed,
                                         bool dimmed)
{
    QSizeF size = node->autoNumberIconSize();
    if (!isFinitePoint(origin))
        return;
    QColor textColor = node->textColor();
    if (boxed) {
        // The box lies on the background, not on the topic's fill its text colour was chosen for.
        textColor = readableOn(textColor, m_backgroundColor);
        // The widening happens before the text is placed, so the number is centred in the widened
        // box, with 3 points more on either side.
        size.setWidth(size.width() + 6);
        const QRectF box(origin, size);
        // Painting writes to the topic here: the box is handed to the node in map coordinates, and
        // just for the boxed form.
        node->setBelowAutoNumberIcon(box);
        BezierPath path;
        appendRoundedRect(path, box, 2);
        path.setLineWidth(1);
        fillIfVisible(m_painter, path, getDimmedColor(m_backgroundColor, dimmed));
        strokeIfVisible(m_painter, path, getDimmedColor(m_autoNumberStrokeColor, dimmed));
    }
    // The text rectangle starts where centred text begins but keeps the whole rounded width: for a
    // width of 30 and a text of 20 it starts 5 in and is still 30 wide, which leaves the text room
    // to spare. The box above keeps its unrounded width.
    const double width = std::round(size.width());
    const QSizeF textSize = node->autoNumberTextSize();
    // The text's own height when it is taller than the box: a renderer that drops lines below
    // its container would otherwise drop the number.
    const QRectF textRect(origin.x() + (width - textSize.width()) / 2,
                          origin.y() + (size.height() - textSize.height()) / 2, width,
                          std::max(size.height(), textSize.height()));
    SimpleTextPainter::instance().paintText(m_painter, node->autoNumberPath(),
                                            StyleSheet::autoNumberFont(),
                                            getDimmedColor(textColor, dimmed), textRect);
}

void MindMapPainter::paintDateIcon(MindMapNode *node, bool dimmed, qreal alpha)
{
    if (!node->hasDate())
        return;
    QRectF r = node->dateTextBounds();
    if (!isFiniteRect(r))
        return;
    // The calendar picture is a square as high as the date text, at the left end of the bounds.
    const double side = r.height();
    const qreal previous = m_painter.opacity();
    // The alpha applies to the picture alone; the text is drawn at the previous opacity, with
    // dimming done through its colour.
    m_painter.setOpacity(previous * alpha);
    paintCalendarPicture(m_painter, QRectF(r.topLeft(), QSizeF(side, side)));
    m_painter.setOpacity(previous);
    r.setX(r.x() + side + dateCalendarIconHSpace);
    r.setWidth(std::round(r.width() - (side + dateCalendarIconHSpace)) + dateCalendarIconHSpace);
    SimpleTextPainter::instance().paintText(m_painter, node->dateText(),
                                            StyleSheet::autoNumberFont(),
                                            getDimmedColor(node->textColor(), dimmed), r);
}

// Colours the collapse and unhide markers like the line that leads to the topic. A topic without a
// parent line, or whose line has no valid colour, takes the scheme's stroke colour, and gray is
// the last resort, so the result is a valid colour in every case.
QColor MindMapPainter::nodeMarkerColor(const MindMapNode *node) const
{
    QColor color;
    if (const ParentRelation *relation = node->parentRelation()) {
        if (relation->style())
            color = relation->style()->color();
    }
    if (!color.isValid())
        color = node->colorSchemeStrokeColor();
    if (!color.isValid())
        color = Qt::gray;
    return color;
}

void MindMapPainter::paintCollapseMarker(MindMapNode *node, bool dimmed)
{
    // Left out of thumbnails, and while designing also for a selected topic.
    if (m_thumbnailPainting || !node->collapsed() || (m_designing && node->isSelected()))
        return;
    const QRectF r = rectInset(node->getCollapseMarkerBounds(), 2, 2);
    if (!isFiniteRect(r) || !(r.width() > 0))
        return;
    // The circle and the triangle are both measured by the width alone, which takes the marker's
    // bounds to be square. At a width of 12, q is 6 and the triangle has its corners at (4.2,
    // 2.4), (9.6, 6) and (4.2, 9.6), pointing right.
    const double q = r.width() / 2;
    BezierPath circle = BezierPath::bezierPathWithOvalInRect(
        QRectF(rectMidX(r) - q, rectMidY(r) - q, 2 * q, 2 * q));
    // Filled with the background colour first, so that lines beneath don't show through the
    // marker. The triangle is added to a copy afterwards and is stroked, not filled.
    fillIfVisible(m_painter, circle, m_backgroundColor);
    BezierPath path = circle;
    path.moveToPoint({r.x() + 0.7 * q, r.y() + 0.4 * q});
    path.lineToPoint({r.x() + r.width() - 0.4 * q, r.y() + q});
    path.lineToPoint({r.x() + 0.7 * q, r.y() + r.width() - 0.4 * q});
    path.closePath();
    path.setLineWidth(1);
    strokeIfVisible(m_painter, path, getDimmedColor(nodeMarkerColor(node), dimmed));
}

void MindMapPainter::paintUnhideMarker(MindMapNode *node, bool dimmed)
{
    const QRectF r = rectInset(node->getUnhideMarkerBounds(), 4, 4);
    if (!isFiniteRect(r) || !(r.width() > 0))
        return;
    BezierPath path = BezierPath::bezierPathWithRect(r);
    fillIfVisible(m_painter, path, m_backgroundColor);
    // The plus sign is laid out from the width in both directions, so this marker too counts on
    // square bounds. At a width of 8, d is 4 and e is 1.6, and both bars run from 1.6 to 6.4.
    const double d = r.width() / 2;
    const double e = 0.4 * d;
    path.moveToPoint({r.x() + e, r.y() + d});
    path.lineToPoint({r.x() + r.width() - e, r.y() + d});
    path.moveToPoint({r.x() + d, r.y() + e});
    path.lineToPoint({r.x() + d, r.y() + r.width() - e});
    path.setLineWidth(1);
    strokeIfVisible(m_painter, path, getDimmedColor(nodeMarkerColor(node), dimmed));
}

void MindMapPainter::paintLayoutMarker(MindMapNode *node)
{
    if (node->layoutMode() == 8)
        return;
    const QRectF bounds = node->bounds();
    // Anchors the marker to the topic's lower right corner: it spans from 16 to 4 points left of
    // the right edge, and from 3 points above the bottom edge to 4 below, thus straddling the
    // border.
    const double x0 = rectMaxX(bounds) - 16;
    const double y0 = rectMaxY(bounds) - 3;
    if (!std::isfinite(x0) || !std::isfinite(y0))
        return;
    BezierPath path;
    path.moveToPoint({x0, y0 + 3.5});
    path.lineToPoint({x0 + 12, y0 + 3.5});
    // A bracket open to the right: along the top to the left, round two corners of radius 2, then
    // back along the bottom 7 points lower. The straight line drawn before it passes through the
    // bracket's middle height and sticks out 6 points on the left.
    path.moveToPoint({x0 + 12, y0});
    path.appendBezierPathWithArcWithCenter({x0 + 8, y0 + 2}, 2, 270, 180, true);
    path.appendBezierPathWithArcWithCenter({x0 + 8, y0 + 5}, 2, 180, 90, true);
    path.lineToPoint({x0 + 12, y0 + 7});
    path.setLineWidth(1.5);
    // Light gray on a dark background and dark gray otherwise, slightly see-through; neither the
    // topic's colours nor dimming have any influence.
    QColor color = QColor::fromRgbF(m_darkBackground ? 0.8f : 0.2f, m_darkBackground ? 0.8f : 0.2f,
                                    m_darkBackground ? 0.8f : 0.2f, 0.8f);
    strokeIfVisible(m_painter, path, color);
}
