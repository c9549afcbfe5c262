#pragma once

#include <QSizeF>
#include <QString>

// An element whose text can be wrapped by writing line feeds into it (topics and free labels).
class WordWrappableElement
{
public:
    virtual ~WordWrappableElement() = default;

    virtual QString text() const = 0;
    // Size of a string laid out in the element's font.
    virtual QSizeF calcTextSize(const QString &string) const = 0;
    virtual QSizeF textSize() const = 0;
    // Smallest useful text size of the element's font.
    virtual QSizeF minTextSize() const = 0;
    // Replaces the text by its wrapped form, keeping the text format.
    virtual void applyWrappedText(const QString &text) = 0;
    virtual bool isWordWrapping() const = 0;
};
