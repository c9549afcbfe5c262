#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QList>
#include <QString>

#include <pugixml.hpp>

#include <cstddef>
#include <cstring>

// Writes XML straight into bytes, exactly as pugixml saves the same tree (indented with two
// spaces, or raw), without building the tree first. Elements are written in document order: an
// element's attributes come before its first child, and appending a child to an element closes
// whatever is still open below it. Element names must stay alive until their element is closed.
class XmlStreamWriter
{
public:
    enum class Format { Indented, Raw };

    // The capacity is a hint: the bytes grow beyond it as needed.
    explicit XmlStreamWriter(Format format, qsizetype capacity = 0);
    // The bytes are written through a pointer into them: a copy would write into shared data.
    XmlStreamWriter(const XmlStreamWriter &) = delete;
    XmlStreamWriter &operator=(const XmlStreamWriter &) = delete;
    XmlStreamWriter(XmlStreamWriter &&) = default;

    // A writer whose bytes continue this one's after a closed child of the innermost open
    // element, so that parts of a long list of children can be written apart (on other threads)
    // and joined by appendContinuation().
    XmlStreamWriter continuation(qsizetype capacity) const;
    // Appends what a continuation wrote, its elements closed down to this writer's depth; this
    // writer must be at the depth the continuation was made at. Answers where the continuation's
    // bytes begin in this writer's.
    qsizetype appendContinuation(XmlStreamWriter &continuation);

    void appendRaw(const char *data, qsizetype size)
    {
        std::memcpy(reserveBytes(size), data, std::size_t(size));
        m_size += size;
    }

    // Opens a child of the innermost open element (or a top-level element at depth 0).
    void startElement(const char *name);
    void endElement();
    // Closes the innermost start tag and goes on as after a closed child of that element: its
    // children are written elsewhere, and what follows here comes after them.
    void openForChildren();
    // Closes elements until the given number remain open.
    void closeTo(int depth);
    int depth() const { return int(m_open.size()); }
    // Whether attributes may still go on the innermost open element.
    bool startTagOpen() const { return m_startTagOpen; }

    // The value is escaped as pugixml escapes attribute values.
    void attribute(const char *name, const char *value, std::size_t length);
    // UTF-16 value, cut at the first NUL as its UTF-8 C string would be.
    void attribute(const char *name, const QString &value);
    // Character data of the innermost open element; no element may follow it there.
    void text(const char *value, std::size_t length);

    // Writes a node of a pugixml tree and everything below it as that tree would be saved:
    // elements, character data, declarations and document types.
    void copy(pugi::xml_node node);
    // The start tag and attributes of a tree's element, left open for children.
    void startElementFrom(pugi::xml_node element);

    // Closes every open element and ends the document as pugixml does.
    QByteArray finish();

    // The bytes written so far, and a copy of those from an offset on.
    qsizetype size() const { return m_size; }
    QByteArrayView view() const { return QByteArrayView(m_data, m_size); }
    QByteArray bytesFrom(qsizetype offset) const
    {
        return QByteArray(m_data + offset, m_size - offset);
    }
    // Ends the innermost open element, its start tag still open, with bytes an earlier write of
    // the same element gave for the rest of it at this depth: further attributes, its content and
    // its end tag.
    void endElementWith(QByteArrayView rest);

private:
    // Room for that many more bytes at the end; the fast path stays inline, as nearly every
    // call asks for a few bytes.
    char *reserveBytes(qsizetype count)
    {
        if (m_size + count > m_capacity)
            grow(count);
        return m_data + m_size;
    }
    void grow(qsizetype count);
    void writeIndentBeforeElement();
    void writeEscaped(const char *value, std::size_t length, const unsigned char *special);

    QByteArray m_bytes;
    char *m_data = nullptr;
    qsizetype m_capacity = 0;
    qsizetype m_size = 0;
    Format m_format;
    QList<const char *> m_open;
    bool m_startTagOpen = false;
    // What pugixml writes before the next element: a line break, the indentation, or neither.
    bool m_newline = false;
    bool m_indent = true;
};

// An open element of a stream writer, used like a pugi::xml_node by code that writes both.
class XmlStreamNode
{
public:
    XmlStreamNode() = default;
    XmlStreamNode(XmlStreamWriter *writer, int depth)
        : m_writer(writer)
        , m_depth(depth)
    { }

    explicit operator bool() const { return m_writer != nullptr; }
    XmlStreamNode append_child(const char *name) const;
    // The start tag is still open for attributes: the element is the innermost open one.
    bool acceptsAttributes() const;
    XmlStreamWriter *writer() const { return m_writer; }
    int depth() const { return m_depth; }
    // A copy of a pugixml element as this element's next child.
    void appendCopy(pugi::xml_node node) const;

private:
    XmlStreamWriter *m_writer = nullptr;
    int m_depth = 0;
};

// The value forms of XmlElementUtils.h for streamed elements, byte for byte.
void addIntAttribute(XmlStreamNode element, const char *name, qint64 value);
void addFloatAttribute(XmlStreamNode element, const char *name, double value);
void addBoolAttribute(XmlStreamNode element, const char *name, bool value);
void addStringAttribute(XmlStreamNode element, const char *name, const QString &value);
void setColor(XmlStreamNode element, const QColor &color, const char *name);
// Character data as pugi::xml_text::set() stores it: up to the first NUL.
void setElementText(XmlStreamNode element, const char *value);
void setElementText(pugi::xml_node element, const char *value);
