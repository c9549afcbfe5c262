#include "core/formats/HtmlTextExtractor.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <array>
#include <utility>

namespace {

// How an element shapes the text around it. Elements not listed are inline.
enum class ElementKind { Inline, Block, ListItem, Break, Cell, Preformatted, Hidden };

ElementKind elementKind(const QString &name)
{
    static const QHash<QString, ElementKind> kinds = [] {
        QHash<QString, ElementKind> result;
        for (const char *name :
             {"p",        "div",     "tr",         "h1",     "h2",         "h3",      "h4",
              "h5",       "h6",      "blockquote", "ul",     "ol",         "dl",      "dt",
              "dd",       "table",   "thead",      "tbody",  "tfoot",      "caption", "hr",
              "center",   "address", "body",       "html",   "section",    "article", "header",
              "footer",   "nav",     "aside",      "figure", "figcaption", "main",    "form",
              "fieldset", "legend"})
            result.insert(QLatin1String(name), ElementKind::Block);
        result.insert(QStringLiteral("li"), ElementKind::ListItem);
        result.insert(QStringLiteral("br"), ElementKind::Break);
        result.insert(QStringLiteral("td"), ElementKind::Cell);
        result.insert(QStringLiteral("th"), ElementKind::Cell);
        result.insert(QStringLiteral("pre"), ElementKind::Preformatted);
        // Their content is never shown as text. The head is not among them: it is often left
        // open, and what it holds besides these is no text.
        for (const char *name : {"title", "style", "script", "template"})
            result.insert(QLatin1String(name), ElementKind::Hidden);
        return result;
    }();
    return kinds.value(name, ElementKind::Inline);
}

// Elements whose content is raw text up to their end tag, even when it holds "<".
bool holdsRawText(const QString &name)
{
    return name == QLatin1String("title") || name == QLatin1String("style")
        || name == QLatin1String("script") || name == QLatin1String("template");
}

// White space that HTML folds.
bool isFoldable(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')
        || c == QLatin1Char('\r') || c == QLatin1Char('\f') || c == QChar(0x0B);
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isTagNameCharacter(QChar c)
{
    return isAsciiLetter(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        || c == QLatin1Char('-') || c == QLatin1Char(':') || c == QLatin1Char('_');
}

char32_t namedEntity(QStringView name)
{
    static const QHash<QString, char32_t> entities = [] {
        QHash<QString, char32_t> result;
        // The Latin-1 entities in the order of their code points from 160.
        static constexpr std::array<const char *, 96> latin1
            = {"nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",
               "uml",    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",
               "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",  "para",   "middot",
               "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest",
               "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
               "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",
               "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",
               "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",
               "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
               "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
               "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
               "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};
        for (std::size_t i = 0; i < latin1.size(); ++i)
            result.insert(QLatin1String(latin1[i]), char32_t(160 + i));
        static constexpr std::pair<const char *, char32_t> others[]
            = {{"quot", 34},     {"amp", 38},      {"apos", 39},    {"lt", 60},
               {"gt", 62},       {"OElig", 338},   {"oelig", 339},  {"Scaron", 352},
               {"scaron", 353},  {"Yuml", 376},    {"fnof", 402},   {"circ", 710},
               {"tilde", 732},   {"ensp", 8194},   {"emsp", 8195},  {"thinsp", 8201},
               {"zwnj", 8204},   {"zwj", 8205},    {"lrm", 8206},   {"rlm", 8207},
               {"ndash", 8211},  {"mdash", 8212},  {"lsquo", 8216}, {"rsquo", 8217},
               {"sbquo", 8218},  {"ldquo", 8220},  {"rdquo", 8221}, {"bdquo", 8222},
               {"dagger", 8224}, {"Dagger", 8225}, {"bull", 8226},  {"hellip", 8230},
               {"permil", 8240}, {"prime", 8242},  {"Prime", 8243}, {"lsaquo", 8249},
               {"rsaquo", 8250}, {"euro", 8364},   {"trade", 8482}, {"larr", 8592},
               {"uarr", 8593},   {"rarr", 8594},   {"darr", 8595},  {"harr", 8596},
               {"lArr", 8656},   {"uArr", 8657},   {"rArr", 8658},  {"dArr", 8659},
               {"hArr", 8660},   {"minus", 8722},  {"infin", 8734}, {"asymp", 8776},
               {"ne", 8800},     {"equiv", 8801},  {"le", 8804},    {"ge", 8805}};
        for (const auto &[name, codePoint] : others)
            result.insert(QLatin1String(name), codePoint);
        return result;
    }();
    return entities.value(name.toString(), 0);
}

// A character reference's digits ("65", "x41"); 0 when they are not a number, the replacement
// character for a number that is no character.
char32_t numericEntity(QStringView digits)
{
    const bool hex = digits.startsWith(QLatin1Char('x')) || digits.startsWith(QLatin1Char('X'));
    if (hex)
        digits = digits.mid(1);
    if (digits.isEmpty() || digits.size() > 8)
        return 0;
    bool ok = false;
    const uint value = digits.toUInt(&ok, hex ? 16 : 10);
    if (!ok)
        return 0;
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0xFFFD;
    return char32_t(value);
}

enum class EntityScope {
    // Every named entity and character reference.
    All,
    // Text an XML reader has already decoded: only the names XML does not know are left.
    BeyondXml,
};

// Entities must end with ";"; anything that is no known entity stays as written.
QString decodeEntities(QStringView text, EntityScope scope)
{
    if (!text.contains(QLatin1Char('&')))
        return text.toString();
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const qsizetype end = c == QLatin1Char('&') ? text.indexOf(QLatin1Char(';'), i + 1) : -1;
        if (end < 0 || end - i > 33) {
            decoded.append(c);
            continue;
        }
        const QStringView name = text.mid(i + 1, end - i - 1);
        char32_t codePoint = 0;
        if (name.startsWith(QLatin1Char('#'))) {
            if (scope == EntityScope::All)
                codePoint = numericEntity(name.mid(1));
        } else {
            codePoint = namedEntity(name);
            if (scope == EntityScope::BeyondXml && codePoint < 128)
                codePoint = 0;
        }
        if (codePoint == 0) {
            decoded.append(c);
            continue;
        }
        decoded.append(QString::fromUcs4(&codePoint, 1));
        i = end;
    }
    return decoded;
}

// Builds the lines from the elements and texts in document order. Needs no tree: an end tag
// that was never opened, or a start tag never closed, only ends a line where a block would.
class TextBuilder
{
public:
    void startElement(const QString &name)
    {
        switch (elementKind(name)) {
        case ElementKind::Inline:
            break;
        case ElementKind::Block:
            endBlockLine(true);
            break;
        case ElementKind::ListItem:
            endBlockLine(false);
            m_bullet = QStringLiteral("\u2022 ");
            break;
        case ElementKind::Break:
            breakLine();
            break;
        case ElementKind::Cell:
            // Cells of a row stay apart by a space, even without white space between them.
            m_space = !m_line.isEmpty();
            break;
        case ElementKind::Preformatted:
            endBlockLine(true);
            ++m_preformatted;
            break;
        case ElementKind::Hidden:
            ++m_hidden;
            break;
        }
    }

    void endElement(const QString &name)
    {
        switch (elementKind(name)) {
        case ElementKind::Inline:
        case ElementKind::Break:
        case ElementKind::Cell:
            break;
        case ElementKind::Block:
        case ElementKind::ListItem:
            endBlockLine(false);
            break;
        case ElementKind::Preformatted:
            endBlockLine(false);
            if (m_preformatted > 0)
                --m_preformatted;
            break;
        case ElementKind::Hidden:
            if (m_hidden > 0)
                --m_hidden;
            break;
        }
    }

    void text(QStringView text)
    {
        if (m_hidden > 0)
            return;
        for (const QChar c : text) {
            if (c == QLatin1Char('\n') && m_preformatted > 0) {
                breakLine();
            } else if (isFoldable(c)) {
                if (!m_line.isEmpty())
                    m_space = true;
            } else {
                if (m_space)
                    m_line.append(QLatin1Char(' '));
                m_space = false;
                m_line.append(c);
            }
        }
    }

    QString result()
    {
        endBlockLine(false);
        qsizetype first = 0;
        qsizetype last = m_lines.size();
        while (first < last && m_lines.at(first).isEmpty())
            ++first;
        while (last > first && m_lines.at(last - 1).isEmpty())
            --last;
        return m_lines.mid(first, last - first).join(QLatin1Char('\n'));
    }

private:
    void appendLine()
    {
        // Non-breaking spaces are kept inside a line but not at its ends.
        const QString line = m_line.trimmed();
        m_lines.append(line.isEmpty() ? line : m_bullet + line);
        m_line.clear();
        m_bullet.clear();
        m_space = false;
    }

    // A block's edge ends a line that has text; a block opening right after a list item keeps
    // the item's bullet for its text.
    void endBlockLine(bool keepBullet)
    {
        if (!m_line.isEmpty())
            appendLine();
        else if (!keepBullet)
            m_bullet.clear();
        m_space = false;
    }

    // A line break ends the line even when it is empty.
    void breakLine()
    {
        if (m_hidden == 0)
            appendLine();
    }

    QStringList m_lines;
    QString m_line;
    QString m_bullet;
    bool m_space = false;
    int m_preformatted = 0;
    int m_hidden = 0;
};

// Element names of HTML compare without case.
QString elementName(QStringView name)
{
    return name.toString().toLower();
}

// Gives the builder the parsed tree's elements and texts; without recursion, however deep the
// markup.
class TreeFeeder : public pugi::xml_tree_walker
{
public:
    explicit TreeFeeder(TextBuilder &builder)
        : m_builder(builder)
    { }

    bool for_each(pugi::xml_node &node) override
    {
        closeDownTo(depth());
        if (node.type() == pugi::node_element) {
            const QString name = elementName(QString::fromUtf8(node.name()));
            m_builder.startElement(name);
            m_open.append(name);
        } else if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            m_builder.text(decodeEntities(QString::fromUtf8(node.value()), EntityScope::BeyondXml));
        }
        return true;
    }

    // Ends every element deeper than the given depth.
    void closeDownTo(int depth)
    {
        while (m_open.size() > depth)
            m_builder.endElement(m_open.takeLast());
    }

private:
    TextBuilder &m_builder;
    QStringList m_open;
};

// The end of a tag that starts at "from" (just after its name): the first ">" outside quoted
// attribute values, or the first ">" at all when a quote is never closed; -1 when there is none.
qsizetype tagEnd(QStringView html, qsizetype from)
{
    QChar quote;
    for (qsizetype i = from; i < html.size(); ++i) {
        const QChar c = html[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('>')) {
            return i;
        }
    }
    return quote.isNull() ? -1 : html.indexOf(QLatin1Char('>'), from);
}

} // namespace

QString HtmlTextExtractor::plainTextFromHtml(QStringView html)
{
    TextBuilder builder;
    qsizetype i = 0;
    const qsizetype size = html.size();
    while (i < size) {
        if (html[i] != QLatin1Char('<')) {
            qsizetype next = html.indexOf(QLatin1Char('<'), i);
            if (next < 0)
                next = size;
            builder.text(decodeEntities(html.mid(i, next - i), EntityScope::All));
            i = next;
            continue;
        }
        const QStringView rest = html.mid(i);
        if (rest.startsWith(QLatin1String("<!--"))) {
            const qsizetype end = html.indexOf(QLatin1String("-->"), i + 4);
            i = end < 0 ? size : end + 3;
            continue;
        }
        if (rest.startsWith(QLatin1String("<!")) || rest.startsWith(QLatin1String("<?"))) {
            const qsizetype end = html.indexOf(QLatin1Char('>'), i);
            i = end < 0 ? size : end + 1;
            continue;
        }
        const bool closing = rest.startsWith(QLatin1String("</"));
        const qsizetype nameStart = i + (closing ? 2 : 1);
        qsizetype nameEnd = nameStart;
        while (nameEnd < size && isTagNameCharacter(html[nameEnd]))
            ++nameEnd;
        const bool startsTag = nameEnd > nameStart && isAsciiLetter(html[nameStart])
            && nameEnd < size
            && (isFoldable(html[nameEnd]) || html[nameEnd] == QLatin1Char('/')
                || html[nameEnd] == QLatin1Char('>'));
        const qsizetype end = startsTag ? tagEnd(html, nameEnd) : -1;
        if (end < 0) {
            // A "<" that starts no tag ("a<b", "x <= y", "<3") is text.
            builder.text(html.mid(i, 1));
            ++i;
            continue;
        }
        const QString name = elementName(html.mid(nameStart, nameEnd - nameStart));
        i = end + 1;
        if (closing) {
            builder.endElement(name);
            continue;
        }
        builder.startElement(name);
        if (html[end - 1] == QLatin1Char('/')) {
            builder.endElement(name);
        } else if (holdsRawText(name)) {
            const qsizetype close
                = html.indexOf(QLatin1String("</") + name, i, Qt::CaseInsensitive);
            i = close < 0 ? size : close;
        }
    }
    return builder.result();
}

QString HtmlTextExtractor::plainTextFromElement(pugi::xml_node element)
{
    TextBuilder builder;
    TreeFeeder feeder(builder);
    element.traverse(feeder);
    feeder.closeDownTo(0);
    return builder.result();
}

bool HtmlTextExtractor::isHtmlDocument(QStringView text)
{
    return text.trimmed().startsWith(QLatin1String("<html"), Qt::CaseInsensitive);
}
