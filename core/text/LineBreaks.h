#pragma once

#include <QString>

// Every line break (LF, CR, CR LF, FF, VT, U+0085, U+2028, U+2029) as one line feed.
QString normalizeLineBreaks(const QString &string);
