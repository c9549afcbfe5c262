/*
 * Serialises XML straight into a byte buffer whose array is kept larger than the bytes in use. The
 * free functions at the end format a value and hand it to a node, which checks its writer's state
 * and passes it on; the writer escapes it and appends it. The ">" of a start tag is held back
 * until a child, text or the end of the element shows which form is needed. The list of open names
 * and the flags for the pending tag, line break and indentation carry that state from call to
 * call, so calls must come in document order.
 */
#include "core/support/XmlStreamWriter.h"

#include "core/support/NamedColors.h"
#include "core/support/XmlElementUtils.h"
#include "platform/foundation/NumberForms.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr qsizetype indentWidth = 2;

// The characters pugixml replaces by references: in attribute values every control character,
// "&", "<" and the quote; in character data the control characters other than tab, line feed
// and carriage return, "&", "<" and ">".
constexpr std::array<unsigned char, 256> specialTable(bool attribute)
{
    std::array<unsigned char, 256> table {};
    for (int c = 0; c < 32; ++c)
        table[c] = 1;
    table['&'] = 1;
    table['<'] = 1;
    if (attribute) {
        table['"'] = 1;
    } else {
        table['\t'] = 0;
        table['\n'] = 0;
        table['\r'] = 0;
        table['>'] = 1;
    }
    return table;
}
constexpr std::array<unsigned char, 256> attributeSpecial = specialTable(true);
constexpr std::array<unsigned char, 256> textSpecial = specialTable(false);
// The longest reference a character becomes: "&quot;".
constexpr qsizetype maxReference = 6;

// Writes at most maxReference bytes, which the caller must have reserved, and answers the position
// after them. Control characters take two decimal digits, so a tab (9) becomes "&#09;"; the two
// digits suffice because the tables mark only characters below 32 besides the named ones.
char *writeReference(char *out, unsigned char c)
{
    const auto put = [&out](const char *reference) {
        const std::size_t length = std::strlen(reference);
        std::memcpy(out, reference, length);
        out += length;
    };
    switch (c) {
    case '&':
        put("&amp;");
        break;
    case '<':
        put("&lt;");
        break;
    case '>':
        put("&gt;");
        break;
    case '"':
        put("&quot;");
        break;
    default:
        *out++ = '&';
        *out++ = '#';
        *out++ = char('0' + c / 10);
        *out++ = char('0' + c % 10);
        *out++ = ';';
        break;
    }
    return out;
}

// A null node or name is ignored. Once the start tag is closed there is no place left for an
// attribute, so without assertions it is dropped.
void putAttribute(XmlStreamNode element, const char *name, const char *value, std::size_t length)
{
    if (!element || !name)
        return;
    Q_ASSERT(element.acceptsAttributes());
    if (element.acceptsAttributes())
        element.writer()->attribute(name, value, length);
}

} // namespace

XmlStreamWriter::XmlStreamWriter(Format format, qsizetype capacity)
    : m_format(format)
{
    // The array's own size serves as the capacity, while m_size counts the bytes written. The
    // minimum of 256 gives grow() something to double.
    m_bytes.resize(std::max<qsizetype>(capacity, 256));
    m_data = m_bytes.data();
    m_capacity = m_bytes.size();
    m_open.reserve(16);
}

XmlStreamWriter XmlStreamWriter::continuation(qsizetype capacity) const
{
    XmlStreamWriter writer(m_format, capacity);
    // The copied list gives the continuation the same depth and indentation: with two elements
    // open, its first child is indented by four spaces. Only the name pointers are copied, so the
    // names must outlive both writers.
    writer.m_open = m_open;
    writer.m_newline = true;
    writer.m_indent = true;
    return writer;
}

qsizetype XmlStreamWriter::appendContinuation(XmlStreamWriter &continuation)
{
    Q_ASSERT(continuation.depth() >= depth());
    continuation.closeTo(depth());
    // An empty continuation leaves the start tag open, so an element without children can still
    // end as "<a />".
    if (continuation.m_size == 0)
        return m_size;
    // The continuation's first child assumed a closed start tag before it.
    if (m_startTagOpen) {
        appendRaw(">", 1);
        m_startTagOpen = false;
    }
    const qsizetype start = m_size;
    appendRaw(continuation.m_data, continuation.m_size);
    m_newline = continuation.m_newline;
    m_indent = continuation.m_indent;
    return start;
}

// Doubles, or takes exactly what is needed if that is more: 250 bytes used of 256 and 600 asked
// for give 850. The bytes may move, so a pointer from an earlier reserveBytes() is invalid
// afterwards.
void XmlStreamWriter::grow(qsizetype count)
{
    m_bytes.resize(std::max(m_capacity * 2, m_size + count));
    m_data = m_bytes.data();
    m_capacity = m_bytes.size();
}

// Counts the elements open at the moment of the call. startElement() therefore calls it before
// adding its name and endElement() after removing it, which puts both tags of an element in the
// same column. Before the first top-level element neither a line break nor spaces are written.
void XmlStreamWriter::writeIndentBeforeElement()
{
    if (m_format == Format::Raw)
        return;
    const qsizetype indent = m_indent ? m_open.size() * indentWidth : 0;
    char *out = reserveBytes(indent + 1);
    if (m_newline)
        *out++ = '\n';
    std::memset(out, ' ', std::size_t(indent));
    m_size = out + indent - m_data;
}

void XmlStreamWriter::startElement(const char *name)
{
    if (m_startTagOpen) {
        appendRaw(">", 1);
        m_startTagOpen = false;
    }
    writeIndentBeforeElement();
    const qsizetype length = qsizetype(std::strlen(name));
    char *out = reserveBytes(length + 1);
    *out = '<';
    std::memcpy(out + 1, name, std::size_t(length));
    m_size += length + 1;
    m_open.append(name);
    m_startTagOpen = true;
    m_newline = true;
    m_indent = true;
}

void XmlStreamWriter::endElement()
{
    Q_ASSERT(!m_open.isEmpty());
    if (m_open.isEmpty())
        return;
    const char *name = m_open.takeLast();
    // A start tag still open means that neither children nor text came, so the element collapses.
    // Otherwise an end tag is written: on its own line after a child, directly behind the text
    // after text.
    if (m_startTagOpen) {
        if (m_format == Format::Raw)
            appendRaw("/>", 2);
        else
            appendRaw(" />", 3);
        m_startTagOpen = false;
    } else {
        writeIndentBeforeElement();
        const qsizetype length = qsizetype(std::strlen(name));
        char *out = reserveBytes(length + 3);
        out[0] = '<';
        out[1] = '/';
        std::memcpy(out + 2, name, std::size_t(length));
        out[length + 2] = '>';
        m_size += length + 3;
    }
    m_newline = true;
    m_indent = true;
}

void XmlStreamWriter::endElementWith(QByteArrayView rest)
{
    Q_ASSERT(!m_open.isEmpty() && m_startTagOpen);
    if (m_open.isEmpty())
        return;
    // The name is dropped without being written, as the given bytes must already hold the end of
    // the element, for example " x=\"1\" />".
    m_open.removeLast();
    appendRaw(rest.data(), rest.size());
    // As endElement() leaves it.
    m_startTagOpen = false;
    m_newline = true;
    m_indent = true;
}

// The element can no longer collapse to "<a />" after this, even if nothing else is written into
// it here.
void XmlStreamWriter::openForChildren()
{
    if (m_startTagOpen) {
        appendRaw(">", 1);
        m_startTagOpen = false;
    }
    m_newline = true;
    m_indent = true;
}

// Does nothing if no more than that many are open. The depth must be zero or more, as the loop
// ends only when the count is reached.
void XmlStreamWriter::closeTo(int depth)
{
    while (m_open.size() > depth)
        endElement();
}

// Copies whole runs of ordinary bytes and replaces the special ones between them: "a<b" goes out
// as "a", "&lt;" and "b". The casts to unsigned char keep UTF-8 bytes from 0x80 up from becoming
// negative indices.
void XmlStreamWriter::writeEscaped(const char *value, std::size_t length,
                                   const unsigned char *special)
{
    const char *end = value + length;
    while (value < end) {
        const char *run = value;
        while (value < end && !special[static_cast<unsigned char>(*value)])
            ++value;
        appendRaw(run, value - run);
        if (value == end)
            break;
        char *out = reserveBytes(maxReference);
        m_size += writeReference(out, static_cast<unsigned char>(*value++)) - out;
    }
}

void XmlStreamWriter::attribute(const char *name, const char *value, std::size_t length)
{
    Q_ASSERT(m_startTagOpen);
    const qsizetype nameLength = qsizetype(std::strlen(name));
    char *out = reserveBytes(nameLength + 3);
    *out = ' ';
    std::memcpy(out + 1, name, std::size_t(nameLength));
    out[nameLength + 1] = '=';
    out[nameLength + 2] = '"';
    m_size += nameLength + 3;
    // This may move the bytes, so the pointer above must not be used from here on.
    writeEscaped(value, length, attributeSpecial.data());
    appendRaw("\"", 1);
}

void XmlStreamWriter::attribute(const char *name, const QString &value)
{
    // ASCII without NUL, nearly every value, goes straight from the UTF-16 characters.
    const QChar *characters = value.constData();
    const qsizetype size = value.size();
    bool ascii = true;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = characters[i].unicode();
        if (c == 0 || c >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (!ascii) {
        const QByteArray utf8 = value.toUtf8();
        // Measuring with strlen() makes the cut at the first NUL.
        attribute(name, utf8.constData(), std::strlen(utf8.constData()));
        return;
    }
    Q_ASSERT(m_startTagOpen);
    const qsizetype nameLength = qsizetype(std::strlen(name));
    // Reserves for the worst case, every character becoming the longest reference, plus a space,
    // "=" and two quotes. A name of 4 and a value of 10 characters reserve 68 bytes. No further
    // growth can happen in the loop, so the pointer stays valid, and only the bytes really written
    // are counted at the end.
    char *out = reserveBytes(nameLength + 4 + size * maxReference);
    char *const start = out;
    *out++ = ' ';
    std::memcpy(out, name, std::size_t(nameLength));
    out += nameLength;
    *out++ = '=';
    *out++ = '"';
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(characters[i].unicode());
        if (attributeSpecial[c])
            out = writeReference(out, c);
        else
            *out++ = char(c);
    }
    *out++ = '"';
    m_size += out - start;
}

void XmlStreamWriter::text(const char *value, std::size_t length)
{
    if (m_startTagOpen) {
        appendRaw(">", 1);
        m_startTagOpen = false;
    }
    writeEscaped(value, length, textSpecial.data());
    // Any white space before the end tag would become part of the text. Empty text also closes the
    // start tag, giving "<a></a>".
    m_newline = false;
    m_indent = false;
}

void XmlStreamWriter::startElementFrom(pugi::xml_node element)
{
    // The name stays in the pugixml tree's memory, so the tree must live until this element is
    // closed.
    startElement(element.name());
    for (const pugi::xml_attribute attribute : element.attributes())
        this->attribute(attribute.name(), attribute.value(), std::strlen(attribute.value()));
}

void XmlStreamWriter::copy(pugi::xml_node node)
{
    switch (node.type()) {
    case pugi::node_element:
        startElementFrom(node);
        for (const pugi::xml_node child : node.children())
            copy(child);
        endElement();
        break;
    case pugi::node_pcdata:
        text(node.value(), std::strlen(node.value()));
        break;
    case pugi::node_declaration:
        writeIndentBeforeElement();
        appendRaw("<?", 2);
        appendRaw(node.name(), qsizetype(std::strlen(node.name())));
        // Set only so that attribute() accepts the call. The declaration never joins the open
        // elements, and the flag must be cleared again or the next element would put a stray ">"
        // first.
        m_startTagOpen = true;
        for (const pugi::xml_attribute attribute : node.attributes())
            this->attribute(attribute.name(), attribute.value(), std::strlen(attribute.value()));
        m_startTagOpen = false;
        appendRaw("?>", 2);
        m_newline = true;
        m_indent = true;
        break;
    case pugi::node_doctype:
        writeIndentBeforeElement();
        appendRaw("<!DOCTYPE ", 10);
        appendRaw(node.value(), qsizetype(std::strlen(node.value())));
        appendRaw(">", 1);
        m_newline = true;
        m_indent = true;
        break;
    default:
        // No writer of the system produces comments, processing instructions or CDATA.
        Q_ASSERT(false);
        break;
    }
}

QByteArray XmlStreamWriter::finish()
{
    closeTo(0);
    // A document to which nothing was written gets no line break and stays empty.
    if (m_format == Format::Indented && m_newline)
        appendRaw("\n", 1);
    m_bytes.resize(m_size);
    // Kept snapshots should not carry a capacity that a larger document asked for.
    if (m_bytes.capacity() - m_size > m_size / 8 + 4096)
        m_bytes.squeeze();
    // The bytes leave the writer here while its pointer and capacity stay as they were, so this
    // must be the last call on it.
    return std::move(m_bytes);
}

// The depth counts the open elements including this one. Appending to a node of depth 1 while
// three are open closes two, and the new child gets depth 2. A null node answers a null node, so
// chained calls do nothing.
XmlStreamNode XmlStreamNode::append_child(const char *name) const
{
    if (!m_writer)
        return {};
    Q_ASSERT(m_writer->depth() >= m_depth);
    m_writer->closeTo(m_depth);
    m_writer->startElement(name);
    return {m_writer, m_depth + 1};
}

// An element is known by its depth alone. A node must not be used after a later sibling was
// appended, since that sibling has the same depth.
bool XmlStreamNode::acceptsAttributes() const
{
    return m_writer && m_writer->depth() == m_depth && m_writer->startTagOpen();
}

void XmlStreamNode::appendCopy(pugi::xml_node node) const
{
    if (!m_writer)
        return;
    m_writer->closeTo(m_depth);
    m_writer->copy(node);
}

void addIntAttribute(XmlStreamNode element, const char *name, qint64 value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars() writes no terminating NUL, so the length is passed along.
    putAttribute(element, name, buffer, std::size_t(result.ptr - buffer));
}

void addFloatAttribute(XmlStreamNode element, const char *name, double value)
{
    char buffer[400];
    const auto result = std::isfinite(value)
        ? hundredthsToChars(buffer, buffer + sizeof buffer - 1, value)
        : std::to_chars_result {nullptr, std::errc::invalid_argument};
    // NaN, infinity and whatever hundredthsToChars() refuses are formatted here instead.
    if (result.ec != std::errc()) {
        const QByteArray latin1 = formatFixed(value, 2).toLatin1();
        putAttribute(element, name, latin1.constData(), std::strlen(latin1.constData()));
        return;
    }
    putAttribute(element, name, buffer, std::size_t(result.ptr - buffer));
}

void addBoolAttribute(XmlStreamNode element, const char *name, bool value)
{
    if (value)
        putAttribute(element, name, "true", 4);
    else
        putAttribute(element, name, "false", 5);
}

void addStringAttribute(XmlStreamNode element, const char *name, const QString &value)
{
    // An empty value leaves the attribute out altogether, where the writer itself would give
    // name="".
    if (value.isEmpty() || !element || !name)
        return;
    Q_ASSERT(element.acceptsAttributes());
    if (element.acceptsAttributes())
        element.writer()->attribute(name, value);
}

void setColor(XmlStreamNode element, const QColor &color, const char *name)
{
    if (!element || !name)
        return;
    // The child's start tag stays open for the attributes below and is closed by whatever is
    // written next.
    const XmlStreamNode child = element.append_child(name);
    const QColor rgb = isNormalizedClearColor(color) ? QColor() : rgbColor(color);
    if (!rgb.isValid()) {
        addBoolAttribute(child, "none", true);
        return;
    }
    addIntAttribute(child, "r", colorComponentForm(rgb.redF()));
    addIntAttribute(child, "g", colorComponentForm(rgb.greenF()));
    addIntAttribute(child, "b", colorComponentForm(rgb.blueF()));
}

void setElementText(XmlStreamNode element, const char *value)
{
    if (!element || !value)
        return;
    // Text follows the attributes; it never shares an element with child elements here.
    Q_ASSERT(element.acceptsAttributes());
    if (element.acceptsAttributes())
        element.writer()->text(value, std::strlen(value));
}

// Setting the text again replaces it in a tree, whereas a streamed element takes text only once.
void setElementText(pugi::xml_node element, const char *value)
{
    element.text().set(value);
}
