#pragma once

#include <QtGlobal>

#include <pugixml.hpp>

class QColor;
class QString;

// A running 64-bit digest of what a writer would write. Equal digests stand for equal bytes;
// different digests may still stand for equal bytes (a double and its rounded form).
class XmlDigest
{
public:
    void add(quint64 value)
    {
        m_state = (m_state ^ value) * 0x9E3779B97F4A7C15ULL;
        m_state ^= m_state >> 31;
    }
    void addBytes(const void *data, qsizetype size);
    void addString(const char *value);
    quint64 value() const { return m_state; }

private:
    quint64 m_state = 0x243F6A8885A308D3ULL;
};

// Stands for an element in code that writes a pugixml tree or an XmlStreamNode alike: instead of
// writing, it adds to a digest what would be written, so that a writer can tell whether an
// element it wrote before would come out the same, at a fraction of the cost of writing it.
class XmlDigestNode
{
public:
    XmlDigestNode() = default;
    XmlDigestNode(XmlDigest *digest, int depth)
        : m_digest(digest)
        , m_depth(depth)
    { }

    explicit operator bool() const { return m_digest != nullptr; }
    XmlDigestNode append_child(const char *name) const;
    XmlDigest *digest() const { return m_digest; }
    // A pugixml element and everything below it, as its copy would be written here.
    void appendCopy(pugi::xml_node node) const;

private:
    XmlDigest *m_digest = nullptr;
    int m_depth = 0;
};

// The value forms of XmlElementUtils.h, digested.
void addIntAttribute(XmlDigestNode element, const char *name, qint64 value);
void addFloatAttribute(XmlDigestNode element, const char *name, double value);
void addBoolAttribute(XmlDigestNode element, const char *name, bool value);
void addStringAttribute(XmlDigestNode element, const char *name, const QString &value);
void setColor(XmlDigestNode element, const QColor &color, const char *name);
void setElementText(XmlDigestNode element, const char *value);
