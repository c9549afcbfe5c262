#pragma once

#include <QByteArray>

// Qt's bookmark model walks a PDF's outline without remembering where it has been: an outline
// item that is its own descendant or sibling makes it recurse until the stack overflows. This
// reads the outline's links from the file itself (plain objects and compressed object streams)
// and answers false when an item is reached twice or the outline is larger than any real one.
bool pdfOutlineIsTree(const QByteArray &pdf);

// Whether Qt's bookmark model can be given the PDF: pdfOutlineIsTree, and then the model built
// once in a child process, which answers whether it came through. A damaged file can look like a
// tree to the reading above and still loop for Qt's PDF library, which rebuilds such files its
// own way; only that library itself can tell, and its overflow then ends the child, not us.
bool pdfOutlineIsSafe(const QByteArray &pdf);
