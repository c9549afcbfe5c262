#pragma once

#include "core/render/MindMapPaintSelection.h"

#include <QByteArray>
#include <QFont>
#include <QRectF>

class MindMap;
class MindMapNode;
class QPainter;
class QPagedPaintDevice;

// Writes a map as a text outline into PDF pages: one line per topic, depth first, optionally
// indented with hierarchy lines, numbered, with checkboxes, dates, notes and labels, and filtered
// to topics with notes, checkboxes, open checkboxes or dates.
class PdfOutlineGenerator
{
public:
    // Option bits.
    static constexpr quint64 OptionHierarchy = 0x1;
    static constexpr quint64 OptionNumbering = 0x2;
    static constexpr quint64 OptionCheckboxes = 0x4;
    static constexpr quint64 OptionNotes = 0x8;
    static constexpr quint64 OptionDates = 0x10;
    static constexpr quint64 OptionLabels = 0x20;
    static constexpr quint64 OptionHiddenTopics = 0x40;
    static constexpr quint64 FilterNotes = 0x80;
    static constexpr quint64 FilterCheckboxes = 0x100;
    static constexpr quint64 FilterUnchecked = 0x200;
    static constexpr quint64 FilterDates = 0x400;
    static constexpr quint64 KnownOptions = 0x7ff;
    static constexpr quint64 DefaultOptions = 0x6b;

    // The PDF, or empty data when the map cannot be written.
    static QByteArray pdfOutlineDataWithMindMap(MindMap *mindMap, bool selectionOnly,
                                                quint64 options, quint64 pageFormat);

    PdfOutlineGenerator(MindMap *mindMap, bool selectionOnly, quint64 options, quint64 pageFormat);
    QByteArray generateOutline();
    // Paints the outline's pages on a device whose page is the format's page, full page; false
    // when the device cannot be painted.
    bool paintOutline(QPagedPaintDevice &device);
    QSizeF pageSize() const { return m_pageSize; }

private:
    void buildOutline();
    void startNewPage();
    void checkNewPage(double height);
    void flushCurrentPage();
    QRectF emitLine(const QString &text, const QFont &font, double indent, bool allowPage);
    void drawCheckbox(MindMapNode *node, const QPointF &origin, double size);
    double drawDateIcon(MindMapNode *node, double indent);
    void drawHierarchyLines(MindMapNode *node, const QRectF &topicRect);

    MindMapPaintSelection m_selection;
    quint64 m_options;
    QSizeF m_pageSize;
    QRectF m_pageBounds;
    double m_currentTop = 0;
    QRectF m_topicRect;
    MindMapNode *m_cellNode = nullptr;
    bool m_pageFlushed = false;
    bool m_pageOpen = false;
    int m_pagesStarted = 0;
    double m_currentIndent = 0;
    QFont m_topicFont;
    double m_topicLineHeight = 0;
    QFont m_noteFont;
    QPagedPaintDevice *m_device = nullptr;
    QPainter *m_painter = nullptr;
};
