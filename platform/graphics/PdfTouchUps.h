#pragma once

#include <QByteArray>
#include <QRectF>

// Touch-ups of a finished PDF that QPdfWriter cannot make itself.

// Replaces the MediaBox of every page with `box` (in PDF points, y up) and moves the
// cross-reference offsets by what the new numbers add or take away. Answers an empty array when
// the data is not a PDF with a classic cross-reference table, or has no MediaBox.
QByteArray pdfWithMediaBox(const QByteArray &pdf, const QRectF &box);

// A number as a PDF writes it: at most four decimals, no trailing zeros, never an exponent.
QByteArray pdfNumber(double value);
