/*
 * Walks through RTF bytes once and writes the visible text with its character formatting into a
 * document. The main loop splits the input into braces, control words, control symbols and
 * characters; braces push and pop a state that the others read or change. Encoded bytes wait until
 * something ends their run, are decoded, and join a text run that is inserted when its format
 * changes or a paragraph begins. Waiting bytes take codec and format from the current state, so
 * they have to be decoded before that state changes. Skipped groups are only counted by their
 * braces.
 */
#include "core/text/RtfReader.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace {

enum class Destination { Text, FontTable, ColorTable, Skip };

// An opening brace copies this state and the closing one drops the copy, so a change made inside a
// group ends with it.
struct GroupState
{
    Destination destination = Destination::Text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    int font = -1; // -1: not given
    int halfPoints = 0; // 0: not given
    int foreground = 0; // index into the colour table; 0 is the automatic colour
    int background = 0;
    int unicodeSkip = 1; // "\ucN": fallback characters after "\uN"
};

// An empty codec means that text in this font is decoded with the codec of the document.
struct FontEntry
{
    QString name;
    QByteArray codec;
};

// Destinations whose text is never shown.
bool isSkippedDestination(const QByteArray &word)
{
    static const char *const skipped[] = {
        "author",    "bkmkend",    "bkmkstart",    "buptim",
        "comment",   "company",    "creatim",      "datastore",
        "doccomm",   "fldinst",    "filetbl",      "footer",
        "footerf",   "footerl",    "footerr",      "footnote",
        "ftncn",     "ftnsep",     "ftnsepc",      "generator",
        "header",    "headerf",    "headerl",      "headerr",
        "info",      "keywords",   "latentstyles", "listoverridetable",
        "listtable", "nonshppict", "object",       "operator",
        "pict",      "pntext",     "pntxta",       "pntxtb",
        "printim",   "private",    "revtim",       "revtbl",
        "rsidtbl",   "shp",        "shpinst",      "stylesheet",
        "subject",   "themedata",  "title",        "colorschememapping",
        "xmlnstbl",  "xe",         "tc",           "userprops",
        "template",
    };
    return std::any_of(std::begin(skipped), std::end(skipped),
                       [&word](const char *name) { return word == name; });
}

// The decoder name of a Windows or Mac code page.
QByteArray codecForCodePage(int codePage)
{
    switch (codePage) {
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 10000:
        return "macintosh";
    case 65001:
        return "UTF-8";
    default:
        // 1252 becomes "windows-1252". A number in the range that names no code page gives a name
        // without a decoder, and flushBytes then reads the bytes as Latin-1.
        if (codePage >= 874 && codePage <= 1258)
            return "windows-" + QByteArray::number(codePage);
        // An empty name tells the callers to stay with the document's codec.
        return {};
    }
}

// The code page of a font's character set ("\fcharsetN").
int codePageForCharset(int charset)
{
    switch (charset) {
    case 0:
        return 1252;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        // 0 is turned into an empty codec name by codecForCodePage, so such a font falls back to
        // the document's codec.
        return 0;
    }
}

// Holds the input by reference, so the data has to outlive the parser. One object serves one run,
// as the position and the tables are not reset.
class Parser
{
public:
    Parser(const QByteArray &data, QTextDocument &document)
        : m_data(data)
        , m_cursor(&document)
    { }

    void run();

private:
    const GroupState &state() const { return m_stack.last(); }
    GroupState &state() { return m_stack.last(); }

    void openGroup();
    void closeGroup();
    void controlWord(const QByteArray &word, bool hasParameter, int parameter);
    void controlSymbol(char symbol);
    void hexByte(char byte);
    void character(QChar c);
    void appendText(const QString &text);
    void flushBytes();
    void flushText();
    void paragraph();
    QTextCharFormat currentFormat() const;
    static int hexDigit(char c);
    QByteArray currentCodec() const;

    const QByteArray &m_data;
    qsizetype m_position = 0;
    QTextCursor m_cursor;
    // The bottom entry is never removed, which is what lets state() take the last entry without a
    // check.
    QList<GroupState> m_stack {GroupState()};
    // Depth of groups opened beyond the cap, or inside a skipped group; skipped whole.
    int m_skippedDepth = 0;
    bool m_groupStart = false; // the last token opened a group
    bool m_ignorableNext = false; // "\*" just read

    QList<FontEntry> m_fonts;
    QHash<int, int> m_fontIndex; // "\fN" number -> entry
    int m_defaultFont = -1;
    int m_currentFontNumber = -1; // in the font table
    QString m_fontName;
    int m_fontCodePage = 0;
    QList<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorGiven = false;

    QByteArray m_documentCodec = "windows-1252";
    int m_pendingFallback = 0; // characters still to skip after "\uN"
    QByteArray m_bytes; // "\'hh" bytes not yet decoded
    QString m_text; // decoded text not yet inserted
    // Format that the waiting m_text will be inserted with; m_format may already belong to later
    // text.
    QTextCharFormat m_textFormat;
    QTextCharFormat m_format; // of the current state, made again when the state changed
    bool m_formatDirty = true;
    // A paragraph has ended, but its successor is begun only when more text or another break
    // comes.
    bool m_pendingParagraph = false;
    bool m_anyText = false;
};

QByteArray Parser::currentCodec() const
{
    // A state without a font of its own uses the default font; if that is not in the table either,
    // the document's codec applies.
    const int font = state().font >= 0 ? state().font : m_defaultFont;
    const auto entry = m_fontIndex.constFind(font);
    if (entry != m_fontIndex.constEnd() && !m_fonts.at(*entry).codec.isEmpty())
        return m_fonts.at(*entry).codec;
    return m_documentCodec;
}

QTextCharFormat Parser::currentFormat() const
{
    const GroupState &s = state();
    // Only properties that the state gives are set, so the others are left to the document's
    // defaults.
    QTextCharFormat format;
    if (s.bold)
        format.setFontWeight(QFont::Bold);
    if (s.italic)
        format.setFontItalic(true);
    if (s.underline)
        format.setFontUnderline(true);
    if (s.strike)
        format.setFontStrikeOut(true);
    const auto entry = m_fontIndex.constFind(s.font >= 0 ? s.font : m_defaultFont);
    if (entry != m_fontIndex.constEnd() && !m_fonts.at(*entry).name.isEmpty())
        format.setFontFamilies(QStringList {m_fonts.at(*entry).name});
    // RTF gives sizes in half points: 24 becomes 12 points.
    if (s.halfPoints > 0)
        format.setFontPointSize(s.halfPoints / 2.0);
    // An index beyond the table, or an entry without colour values, leaves the colour unset just
    // as index 0 does.
    if (s.foreground > 0 && s.foreground < m_colors.size() && m_colors.at(s.foreground).isValid())
        format.setForeground(m_colors.at(s.foreground));
    if (s.background > 0 && s.background < m_colors.size() && m_colors.at(s.background).isValid())
        format.setBackground(m_colors.at(s.background));
    return format;
}

void Parser::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    // The bytes of a run are decoded together because one character may take several of them, as
    // in Shift_JIS or UTF-8.
    const QByteArray bytes = std::exchange(m_bytes, QByteArray());
    const QByteArray codec = currentCodec();
    QString decoded;
    if (!codec.isEmpty()) {
        QStringDecoder decoder(codec.constData());
        if (decoder.isValid())
            decoded = decoder.decode(bytes);
    }
    // Reached with a null string when there is no usable decoder; Latin-1 maps every byte to a
    // character, so no text is lost.
    if (decoded.isNull())
        decoded = QString::fromLatin1(bytes);
    appendText(decoded);
}

void Parser::appendText(const QString &text)
{
    if (text.isEmpty() || state().hidden)
        return;
    if (m_formatDirty) {
        m_format = currentFormat();
        m_formatDirty = false;
    }
    const QTextCharFormat &format = m_format;
    // The waiting run belongs to the paragraph before the break, so it is inserted ahead of the
    // new block.
    if (m_pendingParagraph) {
        flushText();
        m_cursor.insertBlock();
        m_pendingParagraph = false;
    }
    // Characters arrive one at a time; those of equal format are collected and inserted with a
    // single call.
    if (!m_text.isEmpty() && format != m_textFormat)
        flushText();
    m_textFormat = format;
    m_text += text;
    m_anyText = true;
}

void Parser::flushText()
{
    if (m_text.isEmpty())
        return;
    m_cursor.insertText(m_text, m_textFormat);
    m_text.clear();
}

void Parser::paragraph()
{
    // Waiting bytes were read before the break and have to land in the paragraph that it ends.
    flushBytes();
    if (state().hidden)
        return;
    // Only between texts: a closing "\par" adds no empty line.
    if (m_anyText) {
        // A second break in a row carries out the first: "a\par\par b" gives "a", an empty
        // paragraph and "b".
        if (m_pendingParagraph) {
            flushText();
            m_cursor.insertBlock();
        }
        m_pendingParagraph = true;
    }
}

void Parser::character(QChar c)
{
    if (m_pendingFallback > 0) {
        --m_pendingFallback;
        return;
    }
    switch (state().destination) {
    case Destination::Text:
        // Bytes read earlier are decoded first to keep the text in order.
        flushBytes();
        appendText(QString(c));
        break;
    case Destination::FontTable:
        // A semicolon ends an entry. The first entry for a font number stays; later ones with the
        // same number, or beyond the size cap, are dropped.
        if (c == QLatin1Char(';')) {
            if (m_currentFontNumber >= 0 && m_fonts.size() < RtfReader::MaximumTableSize
                && !m_fontIndex.contains(m_currentFontNumber)) {
                const QByteArray codec = codecForCodePage(m_fontCodePage);
                m_fontIndex.insert(m_currentFontNumber, int(m_fonts.size()));
                m_fonts.append({m_fontName.trimmed(), codec});
            }
            m_fontName.clear();
            m_fontCodePage = 0;
        } else if (m_fontName.size() < 256) {
            m_fontName += c;
        }
        break;
    case Destination::ColorTable:
        // A semicolon also ends an entry here, even an empty one:
        // "{\colortbl;\red255\green0\blue0;}" gives an invalid colour at 0 and red at 1, so "\cf1"
        // is red.
        if (c == QLatin1Char(';')) {
            if (m_colors.size() < RtfReader::MaximumTableSize)
                m_colors.append(m_colorGiven ? QColor(m_red, m_green, m_blue) : QColor());
            m_red = m_green = m_blue = 0;
            m_colorGiven = false;
        }
        break;
    case Destination::Skip:
        break;
    }
}

void Parser::hexByte(char byte)
{
    // Each encoded byte counts as one fallback character.
    if (m_pendingFallback > 0) {
        --m_pendingFallback;
        return;
    }
    if (state().destination == Destination::Text) {
        m_bytes.append(byte);
    } else if (state().destination == Destination::FontTable) {
        // Font names in another code page: taken as Latin-1, which is right for most.
        character(QChar::fromLatin1(byte));
    }
}

void Parser::openGroup()
{
    flushBytes();
    m_pendingFallback = 0;
    m_ignorableNext = false;
    // The bottom entry counts as well, so with a cap of 100 the hundredth open group is the first
    // to be skipped. Groups inside a skipped one only raise the count, which lets closeGroup find
    // the brace that ends it.
    if (m_skippedDepth > 0 || m_stack.size() >= RtfReader::MaximumGroupDepth) {
        m_groupStart = false;
        ++m_skippedDepth;
        return;
    }
    // Copying the outer state hands on its destination too, so in "{\fonttbl{\f0 Arial;}}" the
    // inner group still fills the font table.
    m_stack.append(m_stack.last());
    m_groupStart = true;
}

void Parser::closeGroup()
{
    // This comes before the state is removed, because the bytes need the codec and format of the
    // group that is closing.
    flushBytes();
    m_pendingFallback = 0;
    m_groupStart = false;
    m_ignorableNext = false;
    if (m_skippedDepth > 0) {
        --m_skippedDepth;
        return;
    }
    // A closing brace too many is ignored and leaves the bottom state in place.
    if (m_stack.size() > 1)
        m_stack.removeLast();
    m_formatDirty = true;
}

int Parser::hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void Parser::controlSymbol(char symbol)
{
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        // Escaped braces and backslashes go the way of ordinary characters, so they also count as
        // fallback and may be part of a font name.
        character(QLatin1Char(symbol));
        break;
    case '~':
        character(QChar(0x00A0));
        break;
    case '_':
        character(QChar(0x2011));
        break;
    case '*':
        m_ignorableNext = true;
        break;
    // A backslash right before a line end means the same as "\par", while a bare line end in the
    // input is ignored.
    case '\n':
    case '\r':
        if (state().destination == Destination::Text)
            paragraph();
        break;
    default:
        // "\-" (optional hyphen) and unknown symbols leave nothing.
        break;
    }
}

void Parser::controlWord(const QByteArray &word, bool hasParameter, int parameter)
{
    m_formatDirty = true;
    // Both flags apply to this word alone and are cleared before any return below, or a later word
    // could be taken for the start of a destination.
    const bool groupStart = std::exchange(m_groupStart, false);
    const bool ignorable = std::exchange(m_ignorableNext, false);
    // This refers into the stack and is no longer valid once the group's entry has been removed
    // below.
    GroupState &s = state();

    // Destinations open a group; an ignorable one we do not read is skipped whole.
    if (groupStart) {
        // The two tables are tested before the ignorable mark, so they are read even when "\*"
        // precedes them.
        if (word == "fonttbl") {
            s.destination = Destination::FontTable;
            return;
        }
        if (word == "colortbl") {
            s.destination = Destination::ColorTable;
            return;
        }
        // The group's own state goes; its closing brace then ends the skipping.
        if ((ignorable || isSkippedDestination(word)) && m_stack.size() > 1) {
            flushBytes();
            m_stack.removeLast();
            m_skippedDepth = 1;
            return;
        }
    }

    if (m_pendingFallback > 0 && word != "u") {
        --m_pendingFallback;
        return;
    }
    // "\b" and "\b1" switch on, "\b0" switches off.
    const bool on = !hasParameter || parameter != 0;

    if (s.destination == Destination::FontTable) {
        if (word == "f") {
            m_currentFontNumber = parameter;
            m_fontName.clear();
            m_fontCodePage = 0;
        } else if (word == "fcharset") {
            m_fontCodePage = codePageForCharset(parameter);
        } else if (word == "cpg") {
            // "\cpg" and "\fcharset" set the same value, so the later of the two decides.
            m_fontCodePage = parameter;
        }
        return;
    }
    if (s.destination == Destination::ColorTable) {
        const int value = std::clamp(parameter, 0, 255);
        if (word == "red")
            m_red = value;
        else if (word == "green")
            m_green = value;
        else if (word == "blue")
            m_blue = value;
        else
            return;
        // Reached only after one of the three colour parts, so other words do not turn an empty
        // entry into black.
        m_colorGiven = true;
        return;
    }
    if (s.destination == Destination::Skip)
        return;

    if (word == "u") {
        flushBytes();
        // A signed 16-bit value: negative numbers stand for the upper half.
        const int unit = parameter < 0 ? parameter + 65536 : parameter;
        if (unit > 0 && unit <= 0xFFFF)
            appendText(QString(QChar(char16_t(unit))));
        m_pendingFallback = s.unicodeSkip;
        return;
    }
    // Any other word ends a run of "\'hh" bytes.
    flushBytes();
    if (word == "par" || word == "sect" || word == "page" || word == "row") {
        paragraph();
    } else if (word == "line") {
        // A line separator breaks the line without starting a new block.
        appendText(QString(QChar::LineSeparator));
    } else if (word == "tab" || word == "cell") {
        // Table cells are flattened: each ends in a tab, and "\row" ends the paragraph.
        appendText(QStringLiteral("\t"));
    } else if (word == "b") {
        s.bold = on;
    } else if (word == "i") {
        s.italic = on;
    } else if (word == "strike" || word == "striked") {
        s.strike = on;
    } else if (word == "ulnone") {
        // Tested before the "ul" prefix, which would match this word too and switch underlining
        // on.
        s.underline = false;
    } else if (word.startsWith("ul") && word != "ulc") {
        s.underline = on;
    } else if (word == "v") {
        s.hidden = on;
    } else if (word == "plain") {
        // Resets the character formatting only; the destination and the fallback count of the
        // group stay.
        s.bold = s.italic = s.underline = s.strike = s.hidden = false;
        s.font = -1;
        s.halfPoints = 0;
        s.foreground = s.background = 0;
    } else if (word == "f") {
        s.font = parameter;
    } else if (word == "fs") {
        s.halfPoints = hasParameter ? std::clamp(parameter, 0, 3200) : 0;
    } else if (word == "cf") {
        s.foreground = std::max(parameter, 0);
    } else if (word == "cb" || word == "highlight" || word == "chcbpat") {
        s.background = std::max(parameter, 0);
    } else if (word == "uc") {
        s.unicodeSkip = std::clamp(parameter, 0, 16);
    } else if (word == "deff") {
        // Only the number is kept and it is looked up on use, so this word may come before the
        // font table.
        m_defaultFont = parameter;
    } else if (word == "ansicpg") {
        const QByteArray codec = codecForCodePage(parameter);
        // An unknown code page leaves the codec that was set before.
        if (!codec.isEmpty())
            m_documentCodec = codec;
    } else if (word == "mac") {
        m_documentCodec = "macintosh";
    } else if (word == "pc") {
        m_documentCodec = "IBM437";
    } else if (word == "pca") {
        m_documentCodec = "IBM850";
    } else if (word == "bin") {
        // Binary data: its bytes are not RTF.
        m_position = std::min(m_data.size(), m_position + qsizetype(std::max(parameter, 0)));
    }
}

void Parser::run()
{
    const qsizetype size = m_data.size();
    const char *data = m_data.constData();
    while (m_position < size) {
        const char c = data[m_position++];
        // Braces are handled even while skipping, as they are what the skipped depth is counted
        // by.
        if (c == '{') {
            openGroup();
            continue;
        }
        if (c == '}') {
            closeGroup();
            continue;
        }
        if (c != '\\') {
            // Anything between the brace and a word, even a line end, means that the word no
            // longer names a destination.
            m_groupStart = false;
            if (m_skippedDepth > 0 || c == '\r' || c == '\n' || c == '\0')
                continue;
            // Text bytes outside the ASCII range are in the document's code page.
            if (static_cast<unsigned char>(c) >= 0x80) {
                hexByte(c);
                continue;
            }
            if (!m_bytes.isEmpty() && state().destination == Destination::Text)
                flushBytes();
            character(QLatin1Char(c));
            continue;
        }
        if (m_position >= size)
            break;
        const char next = data[m_position];
        const bool isLetter = (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z');
        if (!isLetter) {
            ++m_position;
            if (next == '\'') {
                // Two hex digits; a truncated or malformed escape is dropped.
                int value = 0;
                int digits = 0;
                while (digits < 2 && m_position < size) {
                    const int digit = hexDigit(data[m_position]);
                    if (digit < 0)
                        break;
                    // For "\'e9" the value goes from 14 to 14 * 16 + 9 = 233, which is "é" in
                    // windows-1252.
                    value = value * 16 + digit;
                    ++digits;
                    ++m_position;
                }
                m_groupStart = false;
                if (digits == 2 && m_skippedDepth == 0)
                    hexByte(char(value));
                continue;
            }
            if (m_skippedDepth == 0)
                controlSymbol(next);
            // The mark in "{\*\word" stands between brace and word, so it must not end the group's
            // start.
            if (next != '*')
                m_groupStart = false;
            continue;
        }
        // A control word: up to 32 letters, then an optional signed number, then one optional
        // space that belongs to it.
        const qsizetype wordStart = m_position;
        while (m_position < size && m_position - wordStart < 32
               && ((data[m_position] >= 'a' && data[m_position] <= 'z')
                   || (data[m_position] >= 'A' && data[m_position] <= 'Z')))
            ++m_position;
        const QByteArray word(data + wordStart, m_position - wordStart);
        bool negative = false;
        if (m_position < size && data[m_position] == '-') {
            negative = true;
            ++m_position;
        }
        qint64 number = 0;
        int digits = 0;
        while (m_position < size && data[m_position] >= '0' && data[m_position] <= '9') {
            // Further digits are read past but not added, so the number cannot overflow before it
            // is clamped below.
            if (digits < 10)
                number = number * 10 + (data[m_position] - '0');
            ++digits;
            ++m_position;
        }
        if (m_position < size && data[m_position] == ' ')
            ++m_position;
        const int parameter
            = int(std::clamp<qint64>(negative ? -number : number, -1000000000, 1000000000));
        if (m_skippedDepth > 0) {
            // Binary data has to be jumped over in skipped groups as well, or a brace value among
            // its bytes would upset the depth count.
            if (word == "bin")
                m_position = std::min(size, m_position + qsizetype(std::max(parameter, 0)));
            continue;
        }
        // The digit count tells "\b" from "\b0", as the parameter is 0 for both.
        controlWord(word, digits > 0, parameter);
    }
    // Bytes and text may still be waiting at the end of the input; a break still pending is
    // dropped, so no empty paragraph closes the document.
    flushBytes();
    flushText();
}

} // namespace

bool RtfReader::readRtf(const QByteArray &data, QTextDocument &document)
{
    // Both checks come before the document is touched, so refused data leaves its content as it
    // was.
    if (data.size() > MaximumInputSize)
        return false;
    // White space ahead of the opening brace is allowed as long as the signature still fits into
    // the first 64 bytes.
    const QByteArray start = data.left(64).trimmed();
    if (!start.startsWith("{\\rtf"))
        return false;
    const bool undo = document.isUndoRedoEnabled();
    // Undo is off while the text is replaced, so the many small insertions are not recorded; the
    // previous setting is put back afterwards.
    document.setUndoRedoEnabled(false);
    document.clear();
    Parser(data, document).run();
    document.setUndoRedoEnabled(undo);
    return true;
}
