#pragma once

#include <QColor>

// The one shared clear colour. It stands for "no colour" where a style must tell that apart from a
// colour that merely has alpha 0, so it is held in a colour model that nothing else in the system
// produces (extended RGB, all components 0): copies keep its identity, conversions lose it.
QColor normalizedClearColor();
bool isNormalizedClearColor(const QColor &color);

// The colour in RGB; an invalid colour when it cannot be converted.
QColor rgbColor(const QColor &color);
