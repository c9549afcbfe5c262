#pragma once

#include <QByteArray>
#include <QList>

// A PDF written byte by byte from its objects (object 1 is the catalog), with a correct cross
// reference table: for outlines that no PDF writer would make.
inline QByteArray handMadePdf(const QList<QByteArray> &objects)
{
    QByteArray data = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype index = 0; index < objects.size(); ++index) {
        offsets.append(data.size());
        data += QByteArray::number(index + 1) + " 0 obj\n" + objects.at(index) + "\nendobj\n";
    }
    const qsizetype xref = data.size();
    data += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        data += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    data += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1)
        + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return data;
}

// One page whose outline holds the one item given as object 5 (object 4 is the outline root,
// object 6 a sibling "B" of it).
inline QByteArray pdfWithOutlineItem(const QByteArray &item)
{
    return handMadePdf({
        "<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
        "<< /Type /Outlines /First 5 0 R /Last 5 0 R /Count 1 >>",
        item,
        "<< /Title (B) /Parent 4 0 R /Next 5 0 R /Dest [3 0 R /Fit] >>",
    });
}
