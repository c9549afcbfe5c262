/*
 * Builds an element tree and turns it into text by appending to one output string that is handed
 * down the recursion. documentData starts the walk at depth 0, and write gives elements their own
 * indented lines. At the first element that holds text, write hands over to writeInline, which
 * puts the whole subtree on a single line.
 */
#include "app/importexport/HtmlWriter.h"

#include <algorithm>

HtmlElement::HtmlElement(const QString &name)
    : m_name(name)
{ }

HtmlElement *HtmlElement::setAttribute(const QString &name, const QString &value)
{
    m_attributes.append({name, value});
    return this;
}

// Returns the new child, whereas setAttribute returns the element itself, so calls chained after
// this one act on the child. The pointer survives later additions because the vector moves only
// the owning unique_ptr; it ends with the parent.
HtmlElement *HtmlElement::addElement(const QString &name)
{
    m_children.push_back({std::make_unique<HtmlElement>(name), QString()});
    return m_children.back().element.get();
}

void HtmlElement::addText(const QString &text)
{
    // The null element is what marks a child as text for holdsText and writeInline, so even an
    // empty text keeps its parent on one line.
    m_children.push_back({nullptr, text});
}

bool HtmlElement::isVoidElement(const QString &name)
{
    return name == QLatin1String("br") || name == QLatin1String("hr")
        || name == QLatin1String("img") || name == QLatin1String("link")
        || name == QLatin1String("area");
}

QString HtmlElement::escape(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            result += QLatin1String("&amp;");
            break;
        case u'<':
            result += QLatin1String("&lt;");
            break;
        case u'>':
            result += QLatin1String("&gt;");
            break;
        case u'"':
            result += QLatin1String("&quot;");
            break;
        default:
            result += c;
        }
    }
    return result;
}

bool HtmlElement::holdsText() const
{
    return std::any_of(m_children.cbegin(), m_children.cend(),
                       [](const Child &child) { return !child.element; });
}

void HtmlElement::writeStartTag(QString &out) const
{
    out += QLatin1Char('<') + m_name;
    for (const auto &[name, value] : m_attributes)
        out += QLatin1Char(' ') + name + QStringLiteral("=\"") + escape(value) + QLatin1Char('"');
    out += QLatin1Char('>');
}

void HtmlElement::writeInline(QString &out) const
{
    writeStartTag(out);
    // Children added to a void element are dropped here.
    if (isVoidElement(m_name))
        return;
    for (const Child &child : m_children) {
        if (child.element)
            child.element->writeInline(out);
        else
            out += escape(child.text);
    }
    out += QStringLiteral("</") + m_name + QLatin1Char('>');
}

void HtmlElement::write(QString &out, int depth) const
{
    const QString indent(depth * 2, QLatin1Char(' '));
    out += indent;
    if (isVoidElement(m_name) || m_children.empty() || holdsText()) {
        writeInline(out);
        out += QLatin1Char('\n');
        return;
    }
    writeStartTag(out);
    out += QLatin1Char('\n');
    // Each child has an element here, since holdsText was false above.
    for (const Child &child : m_children)
        child.element->write(out, depth + 1);
    out += indent + QStringLiteral("</") + m_name + QStringLiteral(">\n");
}

QByteArray HtmlElement::documentData() const
{
    QString text = QStringLiteral("<!DOCTYPE html>\n");
    write(text, 0);
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}
