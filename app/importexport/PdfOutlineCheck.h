#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Qt's bookmark model walks a PDF's outline without remembering where it has been: an outline
// item that is its own descendant or sibling makes it recurse until the stack overflows. This
// reads the outline's links from the file itself (plain objects and compressed object streams, as
// a scan of the file and as its cross-reference tables name them) and answers false when an item
// is reached twice or the outline is larger than any real one. The page tree and the tree of
// named destinations must be trees too: Qt's library walks them for every entry.
bool pdfOutlineIsTree(const QByteArray &pdf);

// Whether Qt's bookmark model can be given the PDF: pdfOutlineIsTree, and then the model built
// once in a child process, which answers whether it came through. A damaged file can look like a
// tree to the reading above and still loop for Qt's PDF library, which rebuilds such files its
// own way; only that library itself can tell, and its overflow then ends the child, not us. The
// child may take memory only in proportion to the file's size.
bool pdfOutlineIsSafe(const QByteArray &pdf);

// An entry of a PDF's outline: its depth below the outline's root (0 for the first level), the
// page it leads to (counting from 0; -1 without one) and its title.
struct PdfOutlineItem
{
    int depth = 0;
    int page = -1;
    QString title;
};

// What readPdfOutline reads of a PDF: its page count and its outline's first entries in
// document order; cut when entries were left out for the limit of entries.
struct PdfOutline
{
    int pageCount = 0;
    QList<PdfOutlineItem> items;
    bool cut = false;
};

// A readable PDF's outline, read where pdfOutlineIsSafe builds Qt's bookmark model, so that the
// model is built once: at most maximumItems entries, none deeper than maximumDepth levels (their
// branches are left out). False when the PDF cannot be read or is not safe to read.
bool readPdfOutline(const QByteArray &pdf, qsizetype maximumItems, int maximumDepth,
                    PdfOutline *outline);
