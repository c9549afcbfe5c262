#pragma once

#include "core/formats/MindMapImporterBase.h"

#include <QByteArray>
#include <QString>

class MindMapNode;
struct PdfOutline;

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

    // The native XML of the new map; null when the data is no readable PDF. outlineCut tells
    // whether outline entries were left out beyond MaximumOutlineItems.
    static QByteArray ovmxDataFromPdf(const QByteArray &pdfData, const QString &path, bool isCloud,
                                      bool *outlineCut = nullptr);

    bool importMindMap() override;
    // Whether the last import left out entries beyond MaximumOutlineItems.
    bool outlineCut() const { return m_outlineCut; }

private:
    // Adds a topic for each entry below the central theme, in document order.
    void emitOutline(const PdfOutline &outline, MindMapNode *theme);
    void linkTopic(MindMapNode *node, const QString &target) const;

    QByteArray m_pdfData;
    QString m_path;
    bool m_isCloud = true;
    bool m_outlineCut = false;
};
