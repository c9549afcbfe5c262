#pragma once

#include <QString>
#include <QStringView>

#include <pugixml.hpp>

// The text a reader sees in HTML that other mind-mapping programs store for formatted texts and
// notes: inline elements join the running line, blocks and line breaks end it, list items start
// with a bullet, white space folds. Markup never shows; empty lines at both ends are dropped.
class HtmlTextExtractor
{
public:
    // Reads HTML leniently from a string: unclosed and upper-case tags, entities of HTML and
    // stray "<" characters in text are all accepted.
    static QString plainTextFromHtml(QStringView html);
    // The text of an already parsed element and everything below it. Entities the XML reader
    // left undecoded (such as "&nbsp;") are decoded here.
    static QString plainTextFromElement(pugi::xml_node element);

    // True when a text is an HTML document: it starts, after white space, with "<html" in any
    // case.
    static bool isHtmlDocument(QStringView text);
};
