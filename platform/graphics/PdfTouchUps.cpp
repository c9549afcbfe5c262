/*
 * Changes the page boxes of a finished PDF by cutting and pasting bytes rather than parsing its
 * objects. One pass notes where each box stands before the cross-reference table, a second copies
 * the data with the new box in place, and the table's in-use offsets and the startxref number are
 * then shifted to match. Input that departs from the expected layout gives an empty array, so a
 * half-edited file is never returned.
 */
#include "platform/graphics/PdfTouchUps.h"

#include <QList>

#include <cmath>

namespace {

// Positions count bytes of the old data. The list must stay in ascending order, because shifted()
// stops at the first edit that lies at or beyond its offset.
struct Edit
{
    qsizetype position;
    qsizetype removed;
    qsizetype added;
};

// Where a byte of the old data lands in the new one.
qsizetype shifted(qsizetype offset, const QList<Edit> &edits)
{
    qsizetype delta = 0;
    for (const Edit &edit : edits) {
        if (edit.position >= offset)
            break;
        delta += edit.added - edit.removed;
    }
    return offset + delta;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

qsizetype skipSpace(const QByteArray &data, qsizetype at)
{
    while (at < data.size() && isSpace(data.at(at)))
        ++at;
    return at;
}

// Reads an unsigned decimal number; -1 when there is none or it is absurdly long.
qint64 readNumber(const QByteArray &data, qsizetype &at)
{
    qint64 value = 0;
    const qsizetype start = at;
    while (at < data.size() && data.at(at) >= '0' && data.at(at) <= '9') {
        // Fifteen digits at most keep the value far inside qint64, so the multiplication cannot
        // overflow.
        if (at - start >= 15)
            return -1;
        value = value * 10 + (data.at(at) - '0');
        ++at;
    }
    return at == start ? -1 : value;
}

} // namespace

QByteArray pdfNumber(double value)
{
    if (!std::isfinite(value))
        return QByteArrayLiteral("0");
    // 595 comes out as 595.0000, then 595. and finally 595; -0.00001 ends as -0 and is turned into
    // 0 below.
    QByteArray text = QByteArray::number(value, 'f', 4);
    if (text.contains('.')) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    if (text == "-0")
        text = "0";
    return text;
}

QByteArray pdfWithMediaBox(const QByteArray &pdf, const QRectF &box)
{
    if (!pdf.startsWith("%PDF-") || !box.isValid())
        return {};
    const QByteArray replacement = QByteArrayLiteral("/MediaBox [") + pdfNumber(box.left()) + ' '
        + pdfNumber(box.top()) + ' ' + pdfNumber(box.right()) + ' ' + pdfNumber(box.bottom()) + ']';

    const qsizetype startXrefKeyword = pdf.lastIndexOf("startxref");
    if (startXrefKeyword < 0)
        return {};
    qsizetype at = skipSpace(pdf, startXrefKeyword + 9);
    const qsizetype startXrefValue = at;
    const qint64 xrefOffset = readNumber(pdf, at);
    const qsizetype startXrefValueEnd = at;
    // The number must lead to the word xref ahead of the keyword; a file with a cross-reference
    // stream has an object there and is refused.
    if (xrefOffset < 0 || xrefOffset >= startXrefKeyword || !pdf.mid(xrefOffset).startsWith("xref"))
        return {};

    QList<Edit> edits;
    for (qsizetype found = pdf.indexOf("/MediaBox"); found >= 0 && found < xrefOffset;
         found = pdf.indexOf("/MediaBox", found + 1)) {
        const qsizetype open = skipSpace(pdf, found + 9);
        if (open >= pdf.size() || pdf.at(open) != '[')
            return {};
        const qsizetype close = pdf.indexOf(']', open);
        if (close < 0 || close > xrefOffset)
            return {};
        edits.append({found, close + 1 - found, replacement.size()});
    }
    if (edits.isEmpty())
        return {};

    QByteArray out;
    out.reserve(pdf.size() + edits.size() * 16);
    qsizetype copied = 0;
    for (const Edit &edit : edits) {
        out.append(pdf.constData() + copied, edit.position - copied);
        out.append(replacement);
        copied = edit.position + edit.removed;
    }
    // The cross-reference table: subsections of fixed 20-byte entries whose offsets move.
    out.append(pdf.constData() + copied, xrefOffset - copied);
    const qsizetype newXrefOffset = out.size();
    at = xrefOffset + 4;
    qsizetype tableCopied = xrefOffset;
    for (;;) {
        at = skipSpace(pdf, at);
        if (pdf.mid(at, 7) == "trailer")
            break;
        const qint64 first = readNumber(pdf, at);
        at = skipSpace(pdf, at);
        const qint64 count = readNumber(pdf, at);
        // readNumber() answers -1 at the end of the data too, so a table without a trailer ends
        // the loop here.
        if (first < 0 || count < 0 || count > 10000000)
            return {};
        while (at < pdf.size() && (pdf.at(at) == ' ' || pdf.at(at) == '\r'))
            ++at;
        if (at >= pdf.size() || pdf.at(at) != '\n')
            return {};
        ++at;
        for (qint64 entry = 0; entry < count; ++entry) {
            // An entry is ten offset digits, a space, five generation digits, a space, the type at
            // byte 17 and a two-byte line end.
            if (at + 20 > pdf.size() || pdf.at(at + 17) == '\0')
                return {};
            if (pdf.at(at + 17) == 'n') {
                qsizetype digits = at;
                const qint64 offset = readNumber(pdf, digits);
                if (offset < 0 || digits != at + 10)
                    return {};
                out.append(pdf.constData() + tableCopied, at - tableCopied);
                // With one edit before it that swaps 30 bytes for 25, offset 1234 becomes
                // 0000001229; the width stays ten.
                out.append(
                    QByteArray::number(qint64(shifted(offset, edits))).rightJustified(10, '0'));
                tableCopied = at + 10;
            } else if (pdf.at(at + 17) != 'f') {
                return {};
            }
            // Free entries hold an object number instead of an offset, so they are copied
            // unchanged.
            at += 20;
        }
    }
    out.append(pdf.constData() + tableCopied, startXrefValue - tableCopied);
    out.append(QByteArray::number(qint64(newXrefOffset)));
    out.append(pdf.constData() + startXrefValueEnd, pdf.size() - startXrefValueEnd);
    return out;
}
