/*
 * Stores text attributes as a list of format ranges and answers queries about them. The typed
 * setters funnel into setAttribute(), which cuts existing ranges at the borders of the change,
 * rebuilds the formats inside, fills the holes and lets coalesce() merge equal neighbours. That
 * keeps m_formats sorted, disjoint and free of empty formats, with bare text simply absent from
 * the list. runAt() and runs() rely on this order to work out the bare stretches between ranges.
 * The font trait helpers at the top treat weight as a yes or no for bold.
 */
#include "core/text/StyledText.h"

#include <QHash>

#include <algorithm>

unsigned fontSymbolicTraits(const QFont &font)
{
    unsigned traits = 0;
    // DemiBold and heavier count as bold; Medium does not.
    if (font.weight() >= QFont::DemiBold)
        traits |= BoldFontMask;
    if (font.italic())
        traits |= ItalicFontMask;
    return traits;
}

QFont convertFontToHaveTrait(const QFont &font, unsigned traits)
{
    QFont result = font;
    // A font that is bold already keeps its weight.
    if ((traits & BoldFontMask) && !(fontSymbolicTraits(font) & BoldFontMask))
        result.setWeight(QFont::Bold);
    if (traits & ItalicFontMask)
        result.setItalic(true);
    return result;
}

// Removing and adding a trait does not round-trip: a Black font becomes Normal here, and
// convertFontToHaveTrait() then makes it Bold, not Black.
QFont convertFontToNotHaveTrait(const QFont &font, unsigned traits)
{
    QFont result = font;
    // Only a bold weight is taken back; a light font stays light.
    if ((traits & BoldFontMask) && (fontSymbolicTraits(font) & BoldFontMask))
        result.setWeight(QFont::Normal);
    if (traits & ItalicFontMask)
        result.setItalic(false);
    return result;
}

namespace {

constexpr int attributeIds[] = {
    StyledText::FontAttribute,           StyledText::ForegroundColorAttribute,
    StyledText::UnderlineStyleAttribute, StyledText::StrikethroughStyleAttribute,
    StyledText::SuperscriptAttribute,
};

// A format holding the attributes and the Qt properties that draw them. It is rebuilt from the
// attributes alone, so a font never leaves an underline or strike-out of its own behind.
QTextCharFormat formatWithAttribute(const QTextCharFormat &format, int attribute,
                                    const QVariant &value)
{
    // Filled in the order of attributeIds, and the code below reads it by fixed index, so
    // reordering or extending that array means changing these indexes too.
    QVariant values[std::size(attributeIds)];
    for (size_t i = 0; i < std::size(attributeIds); ++i)
        values[i] = attributeIds[i] == attribute ? value : format.property(attributeIds[i]);

    QTextCharFormat result;
    const QVariant &font = values[0];
    if (font.isValid()) {
        // The font goes first because FontPropertiesAll also writes underline and strike-out;
        // applied later, it would overwrite the values set from the attributes below.
        result.setFont(font.value<QFont>(), QTextCharFormat::FontPropertiesAll);
        result.setProperty(StyledText::FontAttribute, font);
    }
    const QVariant &color = values[1];
    if (color.isValid()) {
        result.setForeground(color.value<QColor>());
        result.setProperty(StyledText::ForegroundColorAttribute, color);
    }
    const QVariant &underline = values[2];
    if (underline.isValid()) {
        result.setFontUnderline(underline.toInt() != 0);
        result.setProperty(StyledText::UnderlineStyleAttribute, underline);
    }
    const QVariant &strikethrough = values[3];
    if (strikethrough.isValid()) {
        result.setFontStrikeOut(strikethrough.toInt() != 0);
        result.setProperty(StyledText::StrikethroughStyleAttribute, strikethrough);
    }
    const QVariant &superscript = values[4];
    if (superscript.isValid()) {
        const int level = superscript.toInt();
        result.setVerticalAlignment(level > 0       ? QTextCharFormat::AlignSuperScript
                                        : level < 0 ? QTextCharFormat::AlignSubScript
                                                    : QTextCharFormat::AlignNormal);
        result.setProperty(StyledText::SuperscriptAttribute, superscript);
    }
    return result;
}

} // namespace

void StyledText::setFont(const QFont &font, qsizetype start, qsizetype length)
{
    setAttribute(FontAttribute, QVariant::fromValue(font), start, length);
}

void StyledText::setForegroundColor(const QColor &color, qsizetype start, qsizetype length)
{
    // An invalid colour is passed on as an empty QVariant, since a QVariant wrapping an invalid
    // QColor still counts as valid and would be stored instead of removing the attribute.
    setAttribute(ForegroundColorAttribute, color.isValid() ? QVariant(color) : QVariant(), start,
                 length);
}

void StyledText::setUnderlineStyle(int style, qsizetype start, qsizetype length)
{
    // Style 0 is a valid value, so it is stored as an explicit "no underline" and the range does
    // not compare equal to one without the attribute.
    setAttribute(UnderlineStyleAttribute, style, start, length);
}

void StyledText::setStrikethroughStyle(int style, qsizetype start, qsizetype length)
{
    setAttribute(StrikethroughStyleAttribute, style, start, length);
}

void StyledText::setSuperscript(int level, qsizetype start, qsizetype length)
{
    setAttribute(SuperscriptAttribute, level, start, length);
}

void StyledText::setAttribute(Attribute attribute, const QVariant &value, qsizetype start,
                              qsizetype length)
{
    const qsizetype size = m_string.size();
    // A negative start loses the part before the string: start -2 with length 5 becomes start 0
    // with length 3.
    if (start < 0) {
        length += start;
        start = 0;
    }
    if (length <= 0 || start >= size)
        return;
    const qsizetype end = std::min(size, start + length);

    // After both cuts no range crosses start or end, so the loop below can treat a range as wholly
    // inside or wholly outside. With a range over 0 to 4, a change over 2 to 6 sees 0 to 2 kept, 2
    // to 4 rebuilt and 4 to 6 added as a gap.
    splitAt(start);
    splitAt(end);

    QList<QTextLayout::FormatRange> result;
    result.reserve(m_formats.size() + 2);
    qsizetype position = start; // next position inside [start, end) not yet covered
    // Covers bare text from position up to gapEnd. An invalid value adds nothing, because text
    // without a range has no attribute to remove.
    auto addGap = [&](qsizetype gapEnd) {
        if (gapEnd > position && value.isValid())
            result.append({int(position), int(gapEnd - position),
                           formatWithAttribute(QTextCharFormat(), attribute, value)});
    };
    for (const QTextLayout::FormatRange &range : std::as_const(m_formats)) {
        const qsizetype rangeEnd = range.start + range.length;
        if (rangeEnd <= start || range.start >= end) {
            if (range.start >= end) {
                // The first range past the end closes the last gap before it is appended itself;
                // moving position to end turns the later addGap(end) calls into no-ops.
                addGap(end);
                position = end;
            }
            result.append(range);
            continue;
        }
        addGap(range.start);
        result.append(
            {range.start, range.length, formatWithAttribute(range.format, attribute, value)});
        position = rangeEnd;
    }
    addGap(end);
    std::sort(result.begin(), result.end(),
              [](const auto &a, const auto &b) { return a.start < b.start; });
    m_formats = std::move(result);
    coalesce();
}

void StyledText::splitAt(qsizetype position)
{
    for (qsizetype i = 0; i < m_formats.size(); ++i) {
        // A copy, because the entry is shortened and the list grows before the old length and
        // format are used for the tail. Splitting start 2, length 5 at 4 gives 2 with length 2 and
        // 4 with length 3.
        const QTextLayout::FormatRange range = m_formats.at(i);
        if (range.start < position && position < range.start + range.length) {
            const int head = int(position - range.start);
            m_formats[i].length = head;
            m_formats.insert(i + 1, {int(position), range.length - head, range.format});
            return;
        }
    }
}

void StyledText::coalesce()
{
    QList<QTextLayout::FormatRange> result;
    result.reserve(m_formats.size());
    for (const QTextLayout::FormatRange &range : std::as_const(m_formats)) {
        // Removing the last attribute of a range leaves a format without properties; dropping it
        // keeps bare text out of the list.
        if (range.length <= 0 || range.format.propertyCount() == 0)
            continue;
        if (!result.isEmpty()) {
            QTextLayout::FormatRange &last = result.last();
            // Only touching ranges merge: 0 with length 2 and 2 with length 3 become 0 with length
            // 5, while a bare character between them keeps them apart.
            if (last.start + last.length == range.start && last.format == range.format) {
                last.length += range.length;
                continue;
            }
        }
        result.append(range);
    }
    m_formats = std::move(result);
}

StyledText::Run StyledText::runAt(qsizetype index) const
{
    if (index < 0 || index >= m_string.size())
        return {};
    // End of the previous range, where a bare stretch would begin. With one range over 2 to 5 in
    // nine characters, index 1 gives start 0, length 2, and index 7 gives start 5, length 4.
    qsizetype gapStart = 0;
    for (const QTextLayout::FormatRange &range : m_formats) {
        if (index < range.start)
            return {gapStart, range.start - gapStart, {}};
        if (index < range.start + range.length)
            return {range.start, range.length, range.format};
        gapStart = range.start + range.length;
    }
    return {gapStart, m_string.size() - gapStart, {}};
}

QList<StyledText::Run> StyledText::runs() const
{
    QList<Run> result;
    // At most one bare stretch before each range and one after the last.
    result.reserve(m_formats.size() * 2 + 1);
    qsizetype position = 0;
    for (const QTextLayout::FormatRange &range : m_formats) {
        if (range.start > position)
            result.append({position, range.start - position, {}});
        result.append({range.start, range.length, range.format});
        position = range.start + range.length;
    }
    if (position < m_string.size())
        result.append({position, m_string.size() - position, {}});
    return result;
}

std::optional<QFont> StyledText::font(const QTextCharFormat &format)
{
    const QVariant value = format.property(FontAttribute);
    // Absence needs its own answer here, since a default QFont would look like a real one.
    if (!value.isValid())
        return std::nullopt;
    return value.value<QFont>();
}

QColor StyledText::foregroundColor(const QTextCharFormat &format)
{
    return format.property(ForegroundColorAttribute).value<QColor>();
}

int StyledText::underlineStyle(const QTextCharFormat &format)
{
    // A missing attribute reads as 0, the same as a stored 0.
    return format.property(UnderlineStyleAttribute).toInt();
}

int StyledText::strikethroughStyle(const QTextCharFormat &format)
{
    return format.property(StrikethroughStyleAttribute).toInt();
}

int StyledText::superscript(const QTextCharFormat &format)
{
    return format.property(SuperscriptAttribute).toInt();
}

namespace {

// The lists of one format over texts of one length, shared: every topic of a style gets its text's
// format this way, and a large map held one list per topic.
struct WholeFormatLists
{
    static constexpr qsizetype MaximumKept = 256;
    QTextCharFormat format;
    QHash<int, QList<QTextLayout::FormatRange>> byLength;
};

} // namespace

StyledText StyledText::fromParts(const QString &string,
                                 const QList<QTextLayout::FormatRange> &formats)
{
    StyledText result(string);
    // Taken as it is, without sorting, clamping or merging, so the list must already fit this
    // string.
    result.m_formats = formats;
    return result;
}

StyledText StyledText::withWholeFormat(const QString &string, const QTextCharFormat &format)
{
    StyledText result(string);
    // No range is made for these cases, matching what the setters leave, so both ways of building
    // compare equal.
    if (string.isEmpty() || format.propertyCount() == 0)
        return result;
    // One per thread, so no lock is needed. It holds lists for a single format, and a different
    // one empties it.
    thread_local WholeFormatLists kept;
    if (!(kept.format == format)) {
        kept.format = format;
        kept.byLength.clear();
    }
    const int length = int(string.size());
    auto list = kept.byLength.constFind(length);
    if (list == kept.byLength.cend()) {
        // Bounds the memory when lengths vary widely. Texts that already took a list keep their
        // share of it after the clear.
        if (kept.byLength.size() >= WholeFormatLists::MaximumKept)
            kept.byLength.clear();
        list = kept.byLength.insert(length, {{0, length, format}});
    }
    result.m_formats = *list;
    return result;
}

bool StyledText::operator==(const StyledText &other) const
{
    // Compares range by range, which works as a comparison of attributes because coalesce() leaves
    // one form for the same styling.
    return m_string == other.m_string && m_formats == other.m_formats;
}
