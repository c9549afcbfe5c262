#pragma once

#include "core/text/StyledText.h"

#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

// Lays out styled text for measuring and drawing. A measurement and a drawing made from the same
// Layout share its line breaks, so what was measured is what gets drawn. The renderer keeps no
// state: maps on different threads may use it at the same time.
class TextRenderer
{
public:
    // The side of a container that never wraps or clips in practice.
    static constexpr qreal UnlimitedExtent = 10'000'000;
    // Texts longer than twice this many characters are laid out in pieces of about this many.
    static constexpr qsizetype PieceLength = 32768;

    // Text laid out into a container: lines fill its width (wrapping at word boundaries, inside a
    // word only when it is wider than a line), and a line that would end below its height is not
    // laid out, like every line after it.
    class Layout
    {
    public:
        Layout() = default;

        // Widest line and total height of the laid-out lines.
        QSizeF usedSize() const { return m_usedSize; }
        int lineCount() const { return m_lineCount; }
        // Start and length of each laid-out line in the string.
        QList<std::pair<qsizetype, qsizetype>> lineRanges() const;
        // Draws the laid-out lines with the container's top left at origin; text without a
        // colour of its own takes the painter's pen.
        void draw(QPainter &painter, const QPointF &origin) const;
        // The box of the laid-out lines, relative to the container's top left.
        QRectF linesRect() const;
        // The same object for every copy of this layout, and for as long as one lives; none for
        // a text laid out in pieces.
        const std::shared_ptr<QTextLayout> &textLayout() const { return m_layout; }

    private:
        friend class TextRenderer;
        // Lines of the text from start on, in Qt's layout of that part.
        struct Piece
        {
            std::shared_ptr<QTextLayout> layout;
            qsizetype start = 0;
            int lineCount = 0;
        };
        std::vector<Piece> m_pieces;
        std::shared_ptr<QTextLayout> m_layout;
        QSizeF m_usedSize;
        int m_lineCount = 0;
        qsizetype m_textLength = 0;
    };

    // The area, in the painter's coordinates, that drawing can change: its device, within its
    // clip; none when that is not known.
    static std::optional<QRectF> paintableArea(const QPainter &painter);

    // Characters without a font attribute use defaultFont. Line feeds, carriage returns (a CR LF
    // pair counting once), form feeds, vertical tabs, U+0085, U+2028 and U+2029 end lines; a
    // break at the end adds an empty line, and an empty text is one empty line.
    static Layout layout(const StyledText &text,
                         const QSizeF &containerSize = QSizeF(UnlimitedExtent, UnlimitedExtent),
                         const QFont &defaultFont = QFont());
    // What layout() gives for usedSize(), for many texts measured on several threads at once.
    // Qt takes its process-wide font lock whenever a layout asks a font for its engine; a font
    // shared by threads keeps the engine of one of them only, so every other thread loads it
    // again under that lock, and a format's font is made afresh, and loaded, for every layout.
    // A measurer lays a text in one font out as plain text in its own copy of that font, made
    // once. One per thread and piece of work: its fonts belong to the thread that used them.
    class Measurer
    {
    public:
        QSizeF measure(const StyledText &text,
                       const QSizeF &containerSize = QSizeF(UnlimitedExtent, UnlimitedExtent),
                       const QFont &defaultFont = QFont());

    private:
        static constexpr size_t Capacity = 16;
        struct Seen
        {
            QTextCharFormat format;
            QFont defaultFont;
            std::optional<QFont> font; // none: the format needs the full layout
        };
        QFont ownFont(const QFont &font);
        template<typename T> static const T &remember(std::vector<T> &list, size_t &next, T &&item);

        std::vector<Seen> m_seen;
        std::vector<QFont> m_fonts;
        size_t m_nextSeen = 0;
        size_t m_nextFont = 0;
    };
    // What layout() gives for usedSize() and lineCount(), found without laying the text out: known
    // when its size without limits is in TextMeasureCache and fits the container, so that no
    // line wraps and none is cut off.
    struct Extent
    {
        QSizeF usedSize;
        int lineCount = 0;
    };
    static std::optional<Extent> measuredExtent(const StyledText &text, const QSizeF &containerSize,
                                                const QFont &defaultFont = QFont());
    // Cached by text, container size and font (TextMeasureCache). A text of at least
    // KeptLayoutLength characters measured here keeps its layout on this thread for its drawing.
    static QSizeF sizeForText(const StyledText &text,
                              const QSizeF &containerSize
                              = QSizeF(UnlimitedExtent, UnlimitedExtent),
                              const QFont &defaultFont = QFont());
    // Texts this long cost more to lay out than to keep: their measuring keeps the layout.
    static constexpr qsizetype KeptLayoutLength = 2 * PieceLength;
    // What layout() gives for the text in that container, when sizeForText() on this thread
    // kept the layout of the same text in the same font, made for that container or for a larger
    // one whose laid-out lines all fit this one. The layout is handed over: a second call finds
    // nothing.
    static std::optional<Layout> takeKeptLayout(const StyledText &text, const QSizeF &containerSize,
                                                const QFont &defaultFont = QFont());
    // Forgets the layouts kept on this thread.
    static void dropKeptLayouts();
    // Lays the text out into the rectangle and draws it there.
    static void draw(QPainter &painter, const StyledText &text, const QRectF &rect,
                     const QFont &defaultFont = QFont());

private:
    static Layout layout(const StyledText &text, QList<QTextLayout::FormatRange> formats,
                         const QSizeF &containerSize, const QFont &defaultFont);
};
