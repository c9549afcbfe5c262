#pragma once

#include <QString>
#include <QStringView>

#include <charconv>
#include <optional>

// Locale-free text forms of numbers, as files store them. Never depends on the C or Qt locale.

// Decimal with a leading minus for negatives ("%ld").
QString formatInteger(qint64 value);

// Fixed notation with exactly `decimals` decimals, correctly rounded ("%.2f" is decimals 2).
// Infinity and NaN give "inf", "-inf" and "nan".
QString formatFixed(double value, int decimals);

// Fixed notation with two decimals, as files write coordinates and sizes: correctly rounded, but
// a half hundredth, or a value within rounding noise of one, goes up. Two computations of one
// location that differ only in their last bits write the same text, and topics moved together
// onto half hundredths keep their distances as written.
std::to_chars_result hundredthsToChars(char *first, char *last, double value);

// The shortest text that reads back to the same double.
QString formatShortest(double value);

// A leading decimal integer as strtol reads it: leading white space, an optional sign, digits;
// anything after the digits is ignored. None when no digit starts the text. Clamped on overflow.
std::optional<qint64> parseLeadingInteger(QStringView text);
// The same, 0 when no digit starts the text.
inline qint64 leadingIntegerOrZero(QStringView text)
{
    return parseLeadingInteger(text).value_or(0);
}

// A leading floating-point number as strtod reads it (white space, sign, digits, point, exponent,
// "inf", "nan"); anything after it is ignored. None when no number starts the text.
std::optional<double> parseLeadingDouble(QStringView text);
