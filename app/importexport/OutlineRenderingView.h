#pragma once

#include <QtGlobal>

class Error;
class MindMap;
class QWidget;

// Prints a map's text outline: the pages of the outline PDF, through the print preview, on the
// application's printer.
class OutlineRenderingView
{
public:
    // False, with the error, when a printed PDF file could not be written.
    static bool printMindMapOutline(MindMap *mindMap, bool selectionOnly, quint64 options,
                                    quint64 pageFormat, QWidget *parent = nullptr,
                                    Error *error = nullptr);
};
