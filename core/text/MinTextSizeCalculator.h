#pragma once

#include <QFont>
#include <QHash>
#include <QMutex>
#include <QSizeF>

#include <functional>

struct Notification;

// The smallest useful text size of a font: a square as high as a line of the sample "Wyg".
// The sizes of the global style-sheet fonts are kept, since every topic and label asks for its
// font's size when the font is set.
class MinTextSizeCalculator
{
public:
    using StyleSheetFontsProvider = std::function<QList<QFont>()>;

    static MinTextSizeCalculator &instance();
    // The style sheets name their global fonts through this; without one nothing is kept.
    static void setStyleSheetFontsProvider(StyleSheetFontsProvider provider);

    MinTextSizeCalculator();
    ~MinTextSizeCalculator();
    MinTextSizeCalculator(const MinTextSizeCalculator &) = delete;
    MinTextSizeCalculator &operator=(const MinTextSizeCalculator &) = delete;

    QSizeF minTextSizeForFont(const QFont &font) const;
    // Measures without looking at the kept sizes.
    QSizeF calcTextSizeForFont(const QFont &font) const;
    // Refills the kept sizes from the current global fonts.
    void styleSheetFontsChanged(const Notification &notification);

    // Fonts whose size is kept (tests and diagnostics).
    QList<QFont> styleSheetFonts() const;

private:
    void fillStyleSheetFonts();

    mutable QMutex m_mutex;
    QHash<QFont, QSizeF> m_styleSheetFonts;
};
