#include "platform/foundation/NumberForms.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Skips white space as the C library's isspace does in the C locale.
qsizetype skipSpace(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size()) {
        const char16_t c = text.at(i).unicode();
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\v' && c != u'\f')
            break;
        ++i;
    }
    return i;
}

} // namespace

QString formatInteger(qint64 value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString formatFixed(double value, int decimals)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    // Large enough for every finite double in fixed notation.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, decimals < 0 ? 0 : decimals);
    if (result.ec != std::errc())
        return {};
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

std::to_chars_result hundredthsToChars(char *first, char *last, double value)
{
    // Far beyond every coordinate, where doubles are too coarse for hundredths to tie.
    constexpr double Largest = 1e12;
    // Relative to the value: far above the noise of a few additions, far below a hundredth.
    constexpr double Noise = 1e-9;
    const double scaled = value * 100;
    const double below = std::floor(scaled);
    if (std::abs(value) < Largest
        && std::abs(scaled - (below + 0.5)) <= Noise * std::max(1.0, std::abs(scaled))) {
        value = std::copysign((below + 1) / 100, value);
    }
    return std::to_chars(first, last, value, std::chars_format::fixed, 2);
}

QString formatShortest(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (result.ec != std::errc())
        return {};
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

std::optional<qint64> parseLeadingInteger(QStringView text)
{
    qsizetype i = skipSpace(text);
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    const qsizetype digitsStart = i;
    // Accumulate as a negative number so that the minimum value fits.
    qint64 value = 0;
    bool overflow = false;
    constexpr qint64 minimum = std::numeric_limits<qint64>::min();
    while (i < text.size() && text.at(i).unicode() >= u'0' && text.at(i).unicode() <= u'9') {
        const int digit = text.at(i).unicode() - u'0';
        if (!overflow) {
            if (value < (minimum + digit) / 10)
                overflow = true;
            else
                value = value * 10 - digit;
        }
        ++i;
    }
    if (i == digitsStart)
        return std::nullopt;
    if (overflow)
        return negative ? minimum : std::numeric_limits<qint64>::max();
    if (!negative)
        return value == minimum ? std::numeric_limits<qint64>::max() : -value;
    return value;
}

std::optional<double> parseLeadingDouble(QStringView text)
{
    qsizetype i = skipSpace(text);
    // Copy the plausible characters of a number to Latin-1 for from_chars.
    std::string buffer;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    for (; i < text.size() && buffer.size() < 1024; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c > 127)
            break;
        const char ascii = char(c);
        if (!((ascii >= '0' && ascii <= '9') || ascii == '.' || ascii == 'e' || ascii == 'E'
              || ascii == '+' || ascii == '-' || (ascii >= 'a' && ascii <= 'z')
              || (ascii >= 'A' && ascii <= 'Z')))
            break;
        buffer.push_back(ascii);
    }
    // from_chars takes no sign of its own before the number.
    if (buffer.empty() || buffer.front() == '+' || buffer.front() == '-')
        return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                        std::chars_format::general);
    if (result.ptr == buffer.data())
        return std::nullopt;
    if (result.ec == std::errc::result_out_of_range) {
        // strtod answers infinity or zero; from_chars leaves the value alone.
        const auto exponent = buffer.find_first_of("eE");
        const bool tiny = exponent != std::string::npos && exponent + 1 < buffer.size()
                          && buffer[exponent + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}
