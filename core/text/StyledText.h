#pragma once

#include <QTextLayout>

// Font trait masks of the font manager: italic 1, bold 2.
enum FontTraitMask : unsigned { ItalicFontMask = 1, BoldFontMask = 2 };

// The font with the traits added or removed; traits outside the two masks are ignored.
QFont convertFontToHaveTrait(const QFont &font, unsigned traits);
QFont convertFontToNotHaveTrait(const QFont &font, unsigned traits);
// The bold and italic traits the font carries.
unsigned fontSymbolicTraits(const QFont &font);

// A string with per-range attributes: font, foreground colour, underline, strike-through and
// superscript level. Each attribute is kept in its own property of the format ranges, next to the
// Qt properties that draw it, so the ranges can go straight into a QTextLayout.
class StyledText
{
public:
    enum Attribute {
        FontAttribute = QTextFormat::UserProperty + 1,
        ForegroundColorAttribute,
        UnderlineStyleAttribute,
        StrikethroughStyleAttribute,
        SuperscriptAttribute,
    };

    // A maximal stretch of characters with the same attributes.
    struct Run
    {
        qsizetype start = 0;
        qsizetype length = 0;
        QTextCharFormat format;
    };

    StyledText() = default;
    explicit StyledText(const QString &string)
        : m_string(string)
    { }

    const QString &string() const { return m_string; }
    qsizetype length() const { return m_string.size(); }

    // Sets one attribute on a range, keeping the others; ranges are clamped to the string.
    void setFont(const QFont &font, qsizetype start, qsizetype length);
    void setForegroundColor(const QColor &color, qsizetype start, qsizetype length);
    void setUnderlineStyle(int style, qsizetype start, qsizetype length);
    void setStrikethroughStyle(int style, qsizetype start, qsizetype length);
    void setSuperscript(int level, qsizetype start, qsizetype length);
    // An invalid value removes the attribute from the range.
    void setAttribute(Attribute attribute, const QVariant &value, qsizetype start,
                      qsizetype length);

    // The attributes at index and the run they belong to; an empty format outside the string.
    Run runAt(qsizetype index) const;
    // Runs covering the whole string in order, unattributed stretches included.
    QList<Run> runs() const;
    // Attributed ranges only, sorted and disjoint: what a QTextLayout takes.
    const QList<QTextLayout::FormatRange> &formats() const { return m_formats; }

    static std::optional<QFont> font(const QTextCharFormat &format);
    static QColor foregroundColor(const QTextCharFormat &format); // invalid when none
    static int underlineStyle(const QTextCharFormat &format);
    static int strikethroughStyle(const QTextCharFormat &format);
    static int superscript(const QTextCharFormat &format);

    bool operator==(const StyledText &other) const;

    // The string with one format over all of it, as the setters give when they set attributes
    // on the whole of a string without any; the format is shared, not copied.
    static StyledText withWholeFormat(const QString &string, const QTextCharFormat &format);
    // Put back together from what formats() and string() gave, for holders that keep the string
    // apart; both are shared, not copied.
    static StyledText fromParts(const QString &string,
                                const QList<QTextLayout::FormatRange> &formats);

private:
    void splitAt(qsizetype position);
    void coalesce();

    QString m_string;
    QList<QTextLayout::FormatRange> m_formats;
};
