#include "core/text/TextRenderer.h"

#include "core/text/TextMeasureCache.h"

#include <QPaintDevice>
#include <QPainter>

#include <limits>

namespace {

bool isLineBreak(char16_t c)
{
    switch (c) {
    case u'\n':
    case u'\r':
    case u'\f':
    case u'\v':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// QTextLayout breaks lines only at U+2028. Every other break becomes one; the CR of a CR LF pair
// becomes a zero-width space so positions keep matching the styled string.
QString withLayoutLineBreaks(const QString &string)
{
    QString result = string;
    const qsizetype length = result.size();
    QChar *data = nullptr;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = string.at(i).unicode();
        if (!isLineBreak(c) || c == 0x2028)
            continue;
        if (!data)
            data = result.data();
        const bool crBeforeLf = c == u'\r' && i + 1 < length && string.at(i + 1) == u'\n';
        data[i] = crBeforeLf ? QChar(0x200B) : QChar(QChar::LineSeparator);
    }
    return result;
}

} // namespace

QList<std::pair<qsizetype, qsizetype>> TextRenderer::Layout::lineRanges() const
{
    QList<std::pair<qsizetype, qsizetype>> ranges;
    ranges.reserve(m_lineCount);
    for (const Piece &piece : m_pieces) {
        for (int i = 0; i < piece.lineCount; ++i) {
            const QTextLine line = piece.layout->lineAt(i);
            const qsizetype start
                = std::min<qsizetype>(piece.start + line.textStart(), m_textLength);
            ranges.append({start, std::min<qsizetype>(line.textLength(), m_textLength - start)});
        }
    }
    return ranges;
}

void TextRenderer::Layout::draw(QPainter &painter, const QPointF &origin) const
{
    // A long text shows a few of its lines: those outside what the painter can change are not
    // drawn. A line's glyphs may reach a line's height beyond its box.
    double top = -std::numeric_limits<double>::infinity();
    double bottom = std::numeric_limits<double>::infinity();
    if (const std::optional<QRectF> reach = paintableArea(painter)) {
        top = reach->top() - origin.y();
        bottom = reach->bottom() - origin.y();
    }
    for (const Piece &piece : m_pieces) {
        for (int i = 0; i < piece.lineCount; ++i) {
            const QTextLine line = piece.layout->lineAt(i);
            if (line.y() + 2 * line.height() < top)
                continue;
            if (line.y() - line.height() > bottom)
                return;
            line.draw(&painter, origin);
        }
    }
}

std::optional<QRectF> TextRenderer::paintableArea(const QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    const QTransform transform = painter.combinedTransform();
    // A device without a size (a recording) keeps whatever is drawn.
    if (!device || device->width() <= 0 || device->height() <= 0 || !transform.isInvertible())
        return std::nullopt;
    QRectF area = transform.inverted().mapRect(QRectF(0, 0, device->width(), device->height()));
    if (painter.hasClipping())
        area &= painter.clipBoundingRect();
    return area;
}

QRectF TextRenderer::Layout::linesRect() const
{
    QRectF rect;
    for (const Piece &piece : m_pieces) {
        for (int i = 0; i < piece.lineCount; ++i)
            rect = rect.united(piece.layout->lineAt(i).naturalTextRect());
    }
    return rect;
}

namespace {

// The properties a format may hold while its whole text measures as plain text in its font.
bool measuresAsItsFont(const QTextCharFormat &format)
{
    const QMap<int, QVariant> properties = format.properties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        const int id = it.key();
        // Everything the format's font is made of: the layout takes it from format.font().
        const bool fontProperty
            = (id >= QTextFormat::FirstFontProperty && id <= QTextFormat::LastFontProperty)
            || id == QTextFormat::TextUnderlineStyle;
        const bool paintOnly = id == QTextFormat::ForegroundBrush
            || id == QTextFormat::TextUnderlineColor || id == StyledText::FontAttribute
            || id == StyledText::ForegroundColorAttribute
            || id == StyledText::UnderlineStyleAttribute
            || id == StyledText::StrikethroughStyleAttribute;
        if (!fontProperty && !paintOnly)
            return false;
    }
    // Qt splits capitalised text into items of its own only when the capitals come from a format.
    return format.fontCapitalization() == QFont::MixedCase;
}

} // namespace

TextRenderer::Layout TextRenderer::layout(const StyledText &text, const QSizeF &containerSize,
                                          const QFont &defaultFont)
{
    return layout(text, text.formats(), containerSize, defaultFont);
}

QSizeF TextRenderer::Measurer::measure(const StyledText &text, const QSizeF &containerSize,
                                       const QFont &defaultFont)
{
    const QList<QTextLayout::FormatRange> &formats = text.formats();
    if (formats.isEmpty())
        return layout(text, {}, containerSize, ownFont(defaultFont)).usedSize();
    const QTextLayout::FormatRange &whole = formats.first();
    if (formats.size() > 1 || whole.start != 0 || whole.length != text.length())
        return layout(text, formats, containerSize, ownFont(defaultFont)).usedSize();
    // One format over the whole text: laid out as plain text in the font Qt would take from it.
    // Texts of one style share their format, so the formats looked at are kept.
    const Seen *found = nullptr;
    for (const Seen &entry : m_seen) {
        if (entry.format == whole.format && entry.defaultFont == defaultFont) {
            found = &entry;
            break;
        }
    }
    if (!found) {
        Seen entry {whole.format, defaultFont, std::nullopt};
        if (measuresAsItsFont(whole.format))
            entry.font = ownFont(whole.format.font().resolve(defaultFont));
        found = &remember(m_seen, m_nextSeen, std::move(entry));
    }
    if (!found->font)
        return layout(text, formats, containerSize, ownFont(defaultFont)).usedSize();
    return layout(text, {}, containerSize, *found->font).usedSize();
}

QFont TextRenderer::Measurer::ownFont(const QFont &font)
{
    for (const QFont &own : m_fonts) {
        if (own == font)
            return own;
    }
    QFont own = font;
    // Setting a property that is not marked as set makes the copy its own, without an engine:
    // this setter copies nothing of the engine another thread may be changing.
    const uint mask = own.resolveMask();
    own.setResolveMask(0);
    own.setHintingPreference(own.hintingPreference());
    own.setResolveMask(mask);
    if (!(own == font))
        return font;
    return remember(m_fonts, m_nextFont, std::move(own));
}

template<typename T>
const T &TextRenderer::Measurer::remember(std::vector<T> &list, size_t &next, T &&item)
{
    if (list.size() < Capacity) {
        list.push_back(std::move(item));
        return list.back();
    }
    list[next] = std::move(item);
    const T &kept = list[next];
    next = (next + 1) % Capacity;
    return kept;
}

TextRenderer::Layout TextRenderer::layout(const StyledText &text,
                                          QList<QTextLayout::FormatRange> formats,
                                          const QSizeF &containerSize, const QFont &defaultFont)
{
    Layout result;
    result.m_textLength = text.length();
    QString string = withLayoutLineBreaks(text.string());
    if (!string.isEmpty() && isLineBreak(text.string().back().unicode())) {
        // The empty line after a final break takes the last character's font: give it a
        // zero-width character to hold that font.
        string.append(QChar(0x200B));
        if (!formats.isEmpty() && formats.last().start + formats.last().length == text.length())
            ++formats.last().length;
    }
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Fractional advances: the same widths on screen, in PDF and in print.
    option.setUseDesignMetrics(true);

    const qreal width = std::max<qreal>(0, containerSize.width());
    const qreal height = containerSize.height();
    qreal y = 0;
    qreal usedWidth = 0;
    // Qt's layout of one text grows its buffers item by item, each line break starting an
    // item: a text of many lines costs the square of its length. A long text is laid out in
    // pieces of whole lines, the break between two pieces left to their order.
    qsizetype start = 0;
    bool full = false;
    while (!full) {
        qsizetype end = string.size();
        if (end - start > 2 * PieceLength) {
            end = string.indexOf(QChar(QChar::LineSeparator), start + PieceLength);
            if (end < 0)
                end = string.size();
        }
        Layout::Piece piece;
        piece.start = start;
        const bool whole = start == 0 && end == string.size();
        piece.layout = std::make_shared<QTextLayout>(
            whole ? string : string.sliced(start, end - start), defaultFont);
        QTextLayout &layout = *piece.layout;
        layout.setTextOption(option);
        if (whole) {
            layout.setFormats(formats);
        } else {
            QList<QTextLayout::FormatRange> within;
            for (const QTextLayout::FormatRange &range : std::as_const(formats)) {
                const qsizetype from = std::max<qsizetype>(range.start, start);
                const qsizetype to = std::min<qsizetype>(range.start + range.length, end);
                if (from < to)
                    within.append({int(from - start), int(to - from), range.format});
            }
            layout.setFormats(within);
        }
        layout.setCacheEnabled(true);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            if (y + line.height() > height) {
                full = true;
                break;
            }
            line.setPosition(QPointF(0, y));
            y += line.height();
            usedWidth = std::max(usedWidth, line.naturalTextWidth());
            ++piece.lineCount;
        }
        layout.endLayout();
        result.m_lineCount += piece.lineCount;
        result.m_pieces.push_back(std::move(piece));
        // The break between this piece and the next ends the line; the next starts after it.
        if (end >= string.size())
            break;
        start = end + 1;
    }
    if (result.m_pieces.size() == 1)
        result.m_layout = result.m_pieces.front().layout;
    result.m_usedSize = QSizeF(usedWidth, y);
    return result;
}

std::optional<TextRenderer::Extent> TextRenderer::measuredExtent(const StyledText &text,
                                                                 const QSizeF &containerSize,
                                                                 const QFont &defaultFont)
{
    static const QSizeF unlimited(UnlimitedExtent, UnlimitedExtent);
    const std::optional<QSizeF> size
        = TextMeasureCache::shared().find(text, defaultFont, unlimited);
    if (!size || !(size->width() <= containerSize.width())
        || !(size->height() <= containerSize.height()))
        return std::nullopt;
    // One line more than breaks, a CR LF pair counting once.
    const QString &string = text.string();
    int lines = 1;
    for (qsizetype i = 0; i < string.size(); ++i) {
        const char16_t c = string.at(i).unicode();
        if (isLineBreak(c) && !(c == u'\r' && i + 1 < string.size() && string.at(i + 1) == u'\n'))
            ++lines;
    }
    return Extent {*size, lines};
}

namespace {

struct KeptLayout
{
    StyledText text;
    QFont font;
    QSizeF containerSize;
    TextRenderer::Layout layout;
};

// Qt's layouts hold the font engines of the thread that made them: they stay on that thread.
thread_local std::vector<KeptLayout> t_keptLayouts;
// A laid-out character costs tens of bytes: a few long texts at the most.
constexpr size_t KeptLayoutsMaximum = 4;
constexpr qsizetype KeptCharactersMaximum = 16 * 1024 * 1024;

void keepLayout(KeptLayout &&kept)
{
    qsizetype characters = kept.text.length();
    for (const KeptLayout &earlier : t_keptLayouts)
        characters += earlier.text.length();
    // The oldest go first.
    auto end = t_keptLayouts.begin();
    while (end != t_keptLayouts.end()
           && (characters > KeptCharactersMaximum
               || size_t(t_keptLayouts.end() - end) >= KeptLayoutsMaximum)) {
        characters -= end->text.length();
        ++end;
    }
    t_keptLayouts.erase(t_keptLayouts.begin(), end);
    if (kept.text.length() <= KeptCharactersMaximum)
        t_keptLayouts.push_back(std::move(kept));
}

} // namespace

QSizeF TextRenderer::sizeForText(const StyledText &text, const QSizeF &containerSize,
                                 const QFont &defaultFont)
{
    return TextMeasureCache::shared().size(text, defaultFont, containerSize, [&] {
        if (text.length() < KeptLayoutLength)
            return layout(text, containerSize, defaultFont).usedSize();
        KeptLayout kept {text, defaultFont, containerSize,
                         layout(text, containerSize, defaultFont)};
        const QSizeF size = kept.layout.usedSize();
        keepLayout(std::move(kept));
        return size;
    });
}

std::optional<TextRenderer::Layout> TextRenderer::takeKeptLayout(const StyledText &text,
                                                                 const QSizeF &containerSize,
                                                                 const QFont &defaultFont)
{
    if (text.length() < KeptLayoutLength)
        return std::nullopt;
    for (auto kept = t_keptLayouts.begin(); kept != t_keptLayouts.end(); ++kept) {
        const QSizeF used = kept->layout.usedSize();
        const QSizeF &larger = kept->containerSize;
        // Lines that fit a container break and end alike in any container at least that large:
        // one between the kept layout's lines and its own container lays them out the same.
        const bool same = larger == containerSize;
        const bool fits = used.width() <= containerSize.width()
            && used.height() <= containerSize.height() && containerSize.width() <= larger.width()
            && containerSize.height() <= larger.height();
        if ((!same && !fits) || !(kept->font == defaultFont) || !(kept->text == text))
            continue;
        Layout layout = std::move(kept->layout);
        t_keptLayouts.erase(kept);
        return layout;
    }
    return std::nullopt;
}

void TextRenderer::dropKeptLayouts()
{
    t_keptLayouts.clear();
}

void TextRenderer::draw(QPainter &painter, const StyledText &text, const QRectF &rect,
                        const QFont &defaultFont)
{
    layout(text, rect.size(), defaultFont).draw(painter, rect.topLeft());
}
