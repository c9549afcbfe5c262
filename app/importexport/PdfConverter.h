#pragma once

#include "core/formats/MindMapImporterBase.h"

#include <QByteArray>
#include <QString>

class MindMapNode;
class QModelIndex;
class QPdfBookmarkModel;

// Turns a PDF's outline into a map: a central topic named after the file and linked to it, with
// one topic per outline entry, each linked to its page.
class PdfConverter : public MindMapImporterBase
{
public:
    // Outlines come from outside: what is read of them is bounded.
    static constexpr int MaximumOutlineDepth = 64;
    static constexpr qsizetype MaximumOutlineItems = 20000;
    // Larger files are not read.
    static constexpr qint64 MaximumPdfSize = qint64(256) * 1024 * 1024;

    // isCloud: the links are document links, else web-style links.
    PdfConverter(MindMap *mindMap, const QByteArray &pdfData, const QString &path, bool isCloud);

    // The native XML of the new map; null when the data is no readable PDF.
    static QByteArray ovmxDataFromPdf(const QByteArray &pdfData, const QString &path, bool isCloud);

    bool importMindMap() override;
    // Adds a topic below the given one for each entry below the outline item, in document order,
    // down to the depth limit and up to the item limit.
    void emitOutline(const QPdfBookmarkModel &outline, const QModelIndex &item, MindMapNode *node,
                     int pageCount);

private:
    void linkTopic(MindMapNode *node, const QString &target) const;

    QByteArray m_pdfData;
    QString m_path;
    bool m_isCloud = true;
};
