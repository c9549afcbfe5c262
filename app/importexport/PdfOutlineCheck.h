#pragma once

#include <QByteArray>

// Qt's bookmark model walks a PDF's outline without remembering where it has been: an outline
// item that is its own descendant or sibling makes it recurse until the stack overflows. This
// reads the outline's links from the file itself (plain objects and compressed object streams)
// and answers false when an item is reached twice or the outline is larger than any real one.
bool pdfOutlineIsTree(const QByteArray &pdf);
