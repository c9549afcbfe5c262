#pragma once

#include <QColor>
#include <QtGlobal>

// The text side of topic and label styles, through which the font commands work on any element.
// The default style and size passed to the font changes are what the element shows without a
// font customisation of its own.
class ITextStyle
{
public:
    virtual ~ITextStyle() = default;

    virtual void changeFontStyleAspect(quint64 aspect, bool enable, quint64 defaultStyle,
                                       double defaultSize)
        = 0;
    virtual void changeFontStyle(quint64 fontStyle, quint64 defaultStyle, double defaultSize) = 0;
    virtual void changeFontSize(double fontSize, quint64 defaultStyle, double defaultSize) = 0;
    // False, writing nothing, when the parent chain defines no font.
    virtual bool getDefaultFontStyle(quint64 &fontStyle, double &fontSize) const = 0;
    virtual qint32 alignment() const = 0;
    virtual void setAlignment(qint32 alignment) = 0;
    virtual bool hasCustomFont() const = 0;
    virtual quint64 fontStyle() const = 0;
    virtual void setFontStyle(quint64 fontStyle) = 0;
    virtual double fontScale() const = 0;
    virtual void setFontScale(double fontScale) = 0;
    virtual double fontSize() const = 0;
    virtual void setFontSize(double fontSize) = 0;
    virtual QColor fillColor() const = 0;
    virtual void setFillColor(const QColor &color) = 0;
    virtual QColor textColor() const = 0;
    virtual void setTextColor(const QColor &color) = 0;
};
