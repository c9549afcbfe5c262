#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

// A small tree of HTML elements and texts, serialised with indentation. Void elements (br, hr,
// img, link, area) are written without an end tag, every other element with one; texts and
// attribute values have &, <, > and " escaped. An element holding text keeps its content on one
// line, so that indentation never adds spaces to what is shown.
class HtmlElement
{
public:
    explicit HtmlElement(const QString &name);

    // Attributes keep the order in which they were set.
    HtmlElement *setAttribute(const QString &name, const QString &value);
    HtmlElement *addElement(const QString &name);
    void addText(const QString &text);

    static bool isVoidElement(const QString &name);
    static QString escape(const QString &text);

    // The document: the doctype line, then the element; UTF-8 with a leading byte-order mark.
    QByteArray documentData() const;
    void write(QString &out, int depth) const;

private:
    struct Child
    {
        std::unique_ptr<HtmlElement> element;
        QString text;
    };

    bool holdsText() const;
    void writeInline(QString &out) const;
    void writeStartTag(QString &out) const;

    QString m_name;
    QList<QPair<QString, QString>> m_attributes;
    std::vector<Child> m_children;
};
