/*
 * Turns a mind map's topics into a paged text outline, either as PDF bytes or on a paged device
 * that the caller supplies. Topics are gathered into one flat list, filtered, and written row by
 * row, each row's text, date, note and labels passing through one layout routine that also breaks
 * pages. The rows share a running vertical position, m_currentTop, which that routine advances and
 * the connecting lines are drawn down to. So a topic's lines come after its text, and on a page
 * break they must be drawn before the new page starts.
 */
#include "app/importexport/PdfOutlineGenerator.h"

#include "app/kit/ModalPanelController.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/render/MindMapPainter.h"
#include "core/render/ProgressIconPainter.h"
#include "core/styles/StyleSheet.h"
#include "core/support/NamedColors.h"
#include "platform/foundation/Localized.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextLayout>

#include <cmath>

namespace {

// Lengths here are in points; this one is 20 mm (20 / 25.4 * 72).
constexpr double Margin = 56.69291338582678;
constexpr double LevelIndent = 11.25;
constexpr double CheckboxGap = 3.6;
constexpr double TopicGap = 3.6;
constexpr double NoteGap = 2.25;
constexpr double TickLength = 2.8125;

// Notes and labels keep their line breaks; QTextLayout breaks only at line separators.
QString withLineSeparators(QString text)
{
    // The pair goes first: replaced one character at a time, "\r\n" would become two separators
    // and show an empty line.
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

// Fonts measured at 72 dots per inch: one unit is one point.
const QPaintDevice *metricsDevice()
{
    // Built once and kept, because layouts and font metrics hold on to the pointer. 72 / 0.0254 is
    // 2834.6, rounded to 2835 dots per metre, which is still 72 dots per inch to the nearest whole
    // number.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(qRound(72 / 0.0254));
        image.setDotsPerMeterY(qRound(72 / 0.0254));
        return image;
    }();
    return &device;
}

} // namespace

QByteArray PdfOutlineGenerator::pdfOutlineDataWithMindMap(MindMap *mindMap, bool selectionOnly,
                                                          quint64 options, quint64 pageFormat)
{
    if (!mindMap)
        return {};
    mindMap->validateElementStates();
    PdfOutlineGenerator generator(mindMap, selectionOnly, options, pageFormat);
    return generator.generateOutline();
}

PdfOutlineGenerator::PdfOutlineGenerator(MindMap *mindMap, bool selectionOnly, quint64 options,
                                         quint64 pageFormat)
    : m_selection(MindMapPaintSelection::mindMapPaintSelection(mindMap, selectionOnly))
    , m_options(options & KnownOptions)
    , m_pageSize(pageFormatToSize(pageFormat))
    , m_pageBounds(Margin, Margin, m_pageSize.width() - 2 * Margin,
                   m_pageSize.height() - 2 * Margin)
    , m_topicFont(StyleSheet::outlineFont())
{
    m_noteFont = m_topicFont;
    m_noteFont.setBold(false);
    m_noteFont.setWeight(QFont::Normal);
}

QByteArray PdfOutlineGenerator::generateOutline()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer before the buffer is read, and the buffer, declared
        // outside, outlives the writer that points to it.
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(m_pageSize, QPageSize::Point, QString(),
                                     QPageSize::ExactMatch));
        // The page's margins are already in m_pageBounds; margins on the writer as well would
        // shift everything twice.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        writer.setCreator(QStringLiteral("Orvella"));
        if (!paintOutline(writer))
            return {};
    }
    return buffer.data();
}

bool PdfOutlineGenerator::paintOutline(QPagedPaintDevice &device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Text is laid out in points and drawn on a painter scaled to points, whatever the
    // device's resolution, so a print and the PDF break lines and pages alike.
    painter.scale(device.logicalDpiX() / 72.0, device.logicalDpiY() / 72.0);
    painter.setRenderHint(QPainter::Antialiasing);
    // Both pointers refer to objects of this call or its caller, so the drawing methods may run
    // only between here and the reset below.
    m_device = &device;
    m_painter = &painter;
    m_pagesStarted = 0;
    // Needed before buildOutline, which sizes and centres the checkboxes by it.
    m_topicLineHeight = QFontMetricsF(m_topicFont, metricsDevice()).lineSpacing();
    buildOutline();
    painter.end();
    m_painter = nullptr;
    m_device = nullptr;
    return true;
}

void PdfOutlineGenerator::startNewPage()
{
    // The device opens its first page by itself.
    if (m_pagesStarted > 0)
        m_device->newPage();
    ++m_pagesStarted;
    m_pageOpen = true;
    m_currentTop = Margin;
}

// Breaks the page only when the height would cross the bottom margin; an exact fit stays. With the
// bottom at 785, a row of 14 at 770 stays and one of 16 moves on.
void PdfOutlineGenerator::checkNewPage(double height)
{
    if (m_currentTop + height > m_pageBounds.bottom()) {
        flushCurrentPage();
        startNewPage();
    }
}

// Finishes the page but does not open the next one: m_currentTop must still be the old page's end
// while the lines are drawn. m_pageFlushed is set after drawing, so the first break within a topic
// still draws its tick.
void PdfOutlineGenerator::flushCurrentPage()
{
    // A note or labels running over the page break carry their topic's lines to its bottom.
    if (m_cellNode)
        drawHierarchyLines(m_cellNode, m_topicRect);
    m_pageOpen = false;
    m_pageFlushed = true;
}

// Lays out the text, draws it at m_currentTop and moves that below it. The returned rectangle is
// in page coordinates and covers only the last run when the text spans pages.
QRectF PdfOutlineGenerator::emitLine(const QString &text, const QFont &font, double indent,
                                     bool allowPage)
{
    m_currentIndent = indent;
    // Deep levels can use up the width: at 480 points, level 43 already indents by 483.75. The
    // minimum keeps the line width positive.
    const double width = std::max(1.0, m_pageBounds.width() - indent);
    const double pageHeight = m_pageSize.height() - 2 * Margin;
    QTextLayout layout(text, font, metricsDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();

    // The lines in page-sized runs: the first run fills what is left of this page when the
    // text may flow over pages and enough is left, every further run a whole page.
    const double remaining = m_pageBounds.bottom() - m_currentTop - Margin;
    // In the whole-page case checkNewPage decides: a text that still fits stays on this page, a
    // longer one moves to the next. Text taller than a page is split even without allowPage.
    double capacity = allowPage && remaining >= Margin ? remaining : pageHeight;
    QRectF drawn;
    int first = 0;
    bool firstRun = true;
    // firstRun makes the loop run once even for a layout without lines, so the caller still gets a
    // rectangle at the current position.
    while (first < layout.lineCount() || firstRun) {
        int end = first;
        double height = 0;
        double used = 0;
        while (end < layout.lineCount()) {
            const QTextLine line = layout.lineAt(end);
            // A run takes at least one line, however tall; otherwise the outer loop would never
            // advance.
            if (end > first && height + line.height() > capacity)
                break;
            height += line.height();
            used = std::max(used, line.naturalTextWidth());
            ++end;
        }
        if (firstRun) {
            checkNewPage(height);
        } else {
            flushCurrentPage();
            startNewPage();
        }
        const QPointF origin(m_pageBounds.x() + indent, m_currentTop);
        if (end > first) {
            // Line positions count from the start of the whole text. Subtracting the run's first
            // one, say 140 for the eleventh line of height 14, puts that line at m_currentTop.
            const double runTop = layout.lineAt(first).y();
            for (int i = first; i < end; ++i)
                layout.lineAt(i).draw(m_painter, origin - QPointF(0, runTop));
        }
        drawn = QRectF(origin, QSizeF(used, height));
        m_currentTop += height;
        first = end;
        firstRun = false;
        capacity = pageHeight;
    }
    return drawn;
}

void PdfOutlineGenerator::drawCheckbox(MindMapNode *node, const QPointF &origin, double size)
{
    ProgressIconPainter painter;
    painter.setGrayScale(true);
    painter.setProgress(node->progress());
    painter.setCheckboxMode(node->checkboxMode());
    painter.draw(*m_painter, QRectF(origin, QSizeF(size, size)));
}

double PdfOutlineGenerator::drawDateIcon(MindMapNode *node, double indent)
{
    // The text goes first, since emitLine may turn the page and only its result tells where the
    // icon belongs. The extra LevelIndent leaves room for the icon on the left.
    const QRectF line = emitLine(node->dateText(), m_noteFont, indent + LevelIndent, false);
    const double side = std::min(line.height(), LevelIndent);
    MindMapPainter::paintCalendarPicture(
        *m_painter, QRectF(m_pageBounds.x() + indent, line.y() + (line.height() - side) * 0.5,
                           side, side));
    return line.height();
}

void PdfOutlineGenerator::drawHierarchyLines(MindMapNode *node, const QRectF &topicRect)
{
    // Lines are drawn only for the unfiltered hierarchy: a filter can drop siblings or parents,
    // and lines would then lead to rows that are not there.
    if ((m_options & (OptionHierarchy | FilterNotes | FilterCheckboxes | FilterUnchecked
                      | FilterDates))
        != OptionHierarchy)
        return;
    const double left = m_pageBounds.x();
    const double level = double(node->nodeLevel());
    QPainterPath path;
    const auto vertical = [&path](double x, double from, double to) {
        path.moveTo(x, from);
        path.lineTo(x, to);
    };
    // An ancestor with later siblings needs its line carried past this row. One at level 2 has it
    // 1.5 * 11.25 = 16.875 points from the left edge.
    for (MindMapNode *ancestor = node->parent(); ancestor && ancestor->nodeLevel() >= 1;
         ancestor = ancestor->parent()) {
        if (!ancestor->isLastChild())
            vertical(left + (double(ancestor->nodeLevel()) - 0.5) * LevelIndent, topicRect.top(),
                     m_currentTop);
    }
    // Leads past the note to the children; level + 0.5 is the same position a child computes for
    // its own line.
    if (node->hasNote() && !node->children().isEmpty())
        vertical(left + (level + 0.5) * LevelIndent,
                 m_pageFlushed ? Margin : topicRect.bottom() + NoteGap, m_currentTop);
    if (node->parent()) {
        const double x = left + (level - 0.5) * LevelIndent;
        const double tick = topicRect.y() + topicRect.height() * 0.5;
        const auto drawTick = [&path, x, tick] {
            path.moveTo(x, tick);
            path.lineTo(x + TickLength, tick);
        };
        // A topic with later siblings gets a line through its whole row, a last child only a
        // corner down to the tick. After a page break the tick is already on the earlier page, so
        // a last child needs nothing more here.
        if (!node->isLastChild()) {
            vertical(x, topicRect.top(), m_currentTop);
            if (!m_pageFlushed)
                drawTick();
        } else if (!m_pageFlushed) {
            vertical(x, topicRect.top(), tick);
            drawTick();
        }
    }
    if (path.isEmpty())
        return;
    m_painter->save();
    m_painter->setPen(QPen(materialGrey500(), 0.45));
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawPath(path);
    m_painter->restore();
}

void PdfOutlineGenerator::buildOutline()
{
    QList<MindMapNode *> topics;
    for (MindMapNode *root : m_selection.roots())
        root->collectNodeAndChildrenInArray(topics);
    startNewPage();
    const double checkbox = 0.7 * m_topicLineHeight;
    // The list is flat and each topic is tested by itself, so skipping one does not skip its
    // subtopics, which keep the indent of their own level.
    for (MindMapNode *node : std::as_const(topics)) {
        if ((m_options & FilterNotes) && !node->hasNote())
            continue;
        if (!(m_options & OptionHiddenTopics) && !node->isVisible())
            continue;
        // FilterUnchecked has an effect only together with FilterCheckboxes.
        if ((m_options & FilterCheckboxes)
            && (!node->showCheckbox()
                || ((m_options & FilterUnchecked) && node->checkedState() != 0)))
            continue;
        if ((m_options & FilterDates) && !node->hasDate())
            continue;

        double indent = (m_options & OptionHierarchy) ? double(node->nodeLevel()) * LevelIndent : 0;
        const bool checkboxShown = (m_options & OptionCheckboxes) && node->showCheckbox();
        // At level 2 with a line height of 14 the text starts at 22.5 + 3.6 + 9.8 = 35.9.
        if (checkboxShown)
            indent += CheckboxGap + checkbox;
        QString text = node->displayText().string();
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text.replace(QChar::LineSeparator, QLatin1Char(' '));
        text.replace(QChar::ParagraphSeparator, QLatin1Char(' '));
        // Tested before the number is added, so an empty topic gets both its number and the
        // placeholder.
        if (text.isEmpty())
            text = localized("outline_cell_empty_topic");
        if (m_options & OptionNumbering)
            text = node->calcAutoNumberPath() + QLatin1Char(' ') + text;
        QRectF rect = emitLine(text, m_topicFont, indent, false);
        if (checkboxShown)
            drawCheckbox(node,
                         QPointF(rect.x() - checkbox - CheckboxGap,
                                 rect.y() + (m_topicLineHeight - checkbox) * 0.5),
                         checkbox);
        // The taller rectangle also lowers the tick, which sits at half its height.
        if ((m_options & OptionDates) && node->hasDate())
            rect.setHeight(rect.height() + drawDateIcon(node, indent));
        // Reset only now, so that just the breaks inside this topic's note or labels count, not
        // one made for its own text or date.
        m_pageFlushed = false;
        if ((m_options & OptionNotes) && node->hasNote()) {
            // Set before emitLine, because a page break inside it draws this topic's lines from
            // these two members.
            m_cellNode = node;
            m_topicRect = rect;
            m_currentTop += NoteGap;
            emitLine(withLineSeparators(node->noteAsPlainText().trimmed()), m_noteFont,
                     indent + LevelIndent, true);
        }
        const QStringList labels = node->getLabelsAsText();
        if ((m_options & OptionLabels) && !labels.isEmpty()) {
            m_cellNode = node;
            m_topicRect = rect;
            m_currentTop += NoteGap;
            emitLine(withLineSeparators(labels.join(QLatin1Char('\n')).trimmed()), m_noteFont,
                     indent + LevelIndent, true);
        }
        // Cleared so that a page break in the next topic's text does not draw this topic's lines
        // again.
        m_cellNode = nullptr;
        // After a break the lines start at the top of the current page, from a rectangle without
        // height. Otherwise the gap is added before drawing, so that vertical lines reach the next
        // row.
        if (m_pageFlushed)
            rect = QRectF(rect.x(), Margin, rect.width(), 0);
        else
            m_currentTop += TopicGap;
        drawHierarchyLines(node, rect);
    }
    flushCurrentPage();
}
