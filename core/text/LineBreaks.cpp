/*
 * Rewrites every kind of line break as a line feed, copying the stretches between breaks whole.
 */
#include "core/text/LineBreaks.h"

#include <algorithm>

namespace {

bool isNewline(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v' || c == 0x0085 || c == 0x2028
        || c == 0x2029;
}

} // namespace

QString normalizeLineBreaks(const QString &string)
{
    // Text without any break is returned as it is, sharing its data.
    if (std::none_of(string.cbegin(), string.cend(), [](QChar c) { return isNewline(c.unicode()); }))
        return string;
    const QStringView source(string);
    const qsizetype length = source.size();
    QString result;
    result.reserve(length);
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = source[i].unicode();
        if (!isNewline(c))
            continue;
        result.append(source.mid(runStart, i - runStart));
        result.append(u'\n');
        // CR LF counts as one break: in "a\r\nb" the CR at 1 moves i to 2, the next stretch starts
        // at 3, and the result has a single line feed.
        if (c == u'\r' && i + 1 < length && source[i + 1] == u'\n')
            ++i;
        runStart = i + 1;
    }
    result.append(source.mid(runStart));
    return result;
}
