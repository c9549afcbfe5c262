/*
 * Builds a map from a PDF's outline. ovmxDataFromPdf sets up a temporary map and hands it this
 * importer; importMindMap reads the outline, creates the central topic, lets emitOutline hang the
 * entries below it and then lays the map out. Nothing is added to the map until the outline has
 * been read.
 */
#include "app/importexport/PdfConverter.h"

#include "app/importexport/PdfOutlineCheck.h"

#include "core/geometry/NodeLayoutParams.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/images/CustomImageStore.h"
#include "core/support/StringUtils.h"

#include <QFileInfo>
#include <QList>

namespace {

constexpr quint64 PlainTextFormat = 1;

} // namespace

PdfConverter::PdfConverter(MindMap *mindMap, const QByteArray &pdfData, const QString &path,
                           bool isCloud)
    : MindMapImporterBase(mindMap)
    , m_pdfData(pdfData)
    , m_path(path)
    , m_isCloud(isCloud)
{ }

QByteArray PdfConverter::ovmxDataFromPdf(const QByteArray &pdfData, const QString &path,
                                         bool isCloud, bool *outlineCut)
{
    MindMap map(CustomImageStore::nullImageStore());
    PdfConverter converter(&map, pdfData, path, isCloud);
    // On failure the caller's outlineCut is left untouched.
    if (!map.importWithImporter(&converter, createGUIDString()))
        return QByteArray();
    if (outlineCut)
        *outlineCut = converter.outlineCut();
    return map.dataOfType(1);
}

void PdfConverter::linkTopic(MindMapNode *node, const QString &target) const
{
    if (m_isCloud)
        node->linkToCloudDocument(target, QString());
    else
        node->linkToURL(target);
}

bool PdfConverter::importMindMap()
{
    MindMap *map = mindMap();
    // Only an empty map is filled; empty or oversized data is turned away before the outline is
    // read.
    if (!map || !map->isEmpty() || m_pdfData.isEmpty() || m_pdfData.size() > MaximumPdfSize)
        return false;
    // Qt's bookmark model is built once, in a child process: an outline that loops would take
    // the model down with it.
    PdfOutline outline;
    if (!readPdfOutline(m_pdfData, MaximumOutlineItems, MaximumOutlineDepth, &outline))
        return false;
    m_outlineCut = outline.cut;

    MindMapNode *theme = addNodeLoadingAtLocation(QPointF());
    // Only the last suffix goes: "report.v2.pdf" gives "report.v2".
    theme->setText(QFileInfo(m_path).completeBaseName(), PlainTextFormat);
    linkTopic(theme, m_path);
    theme->setDefaultLayoutMode(2);

    emitOutline(outline, theme);

    map->rethinkCentralThemes();
    nodesLoadedFromIndex(0);
    map->validateElementStates();
    theme->setDefaultLayoutMode(0);
    const NodeLayoutParams params = NodeLayoutParams::getImportMindMapLayoutParams();
    if (params.isAutoLayout())
        theme->setLayout(params);
    // Run again because the layout may have changed the topics since the call above.
    map->validateElementStates();
    return true;
}

void PdfConverter::emitOutline(const PdfOutline &outline, MindMapNode *theme)
{
    // The topic of the last entry at each depth; an entry goes below the one of the depth above.
    QList<MindMapNode *> parents {theme};
    for (const PdfOutlineItem &item : outline.items) {
        // Drops the topics at this depth and deeper, leaving the parent last. Depths 0, 1, 0 cut
        // the list to 1, 2 and 1 entries, so the third topic hangs below the theme again. This
        // needs depths that rise by at most one, which readPdfOutline checks; a bigger jump would
        // leave null parents.
        parents.resize(item.depth + 1);
        MindMapNode *topic = addNodeLoadingAtLocation(QPointF());
        topic->linkToParent(parents.constLast());
        topic->setText(item.title, PlainTextFormat);
        topic->applyDefaultWrap();
        // Pages count from 0; -1 stands for an entry without destination.
        if (item.page >= 0 && item.page < outline.pageCount)
            linkTopic(topic, m_path + QStringLiteral("#page=") + QString::number(item.page + 1));
        parents.append(topic);
    }
}
