#include "app/importexport/PdfConverter.h"

#include "app/importexport/PdfOutlineCheck.h"

#include "core/geometry/NodeLayoutParams.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/images/CustomImageStore.h"
#include "core/support/StringUtils.h"

#include <QBuffer>
#include <QFileInfo>
#include <QList>
#include <QPdfBookmarkModel>
#include <QPdfDocument>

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
                                         bool isCloud)
{
    MindMap map(CustomImageStore::nullImageStore());
    PdfConverter converter(&map, pdfData, path, isCloud);
    if (!map.importWithImporter(&converter, createGUIDString()))
        return QByteArray();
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
    if (!map || !map->isEmpty() || m_pdfData.isEmpty() || m_pdfData.size() > MaximumPdfSize)
        return false;
    // An outline that loops would take Qt's bookmark model down with it.
    if (!pdfOutlineIsSafe(m_pdfData))
        return false;
    QPdfDocument document;
    QBuffer buffer(&m_pdfData);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready
        || document.error() != QPdfDocument::Error::None)
        return false;

    MindMapNode *theme = addNodeLoadingAtLocation(QPointF());
    theme->setText(QFileInfo(m_path).completeBaseName(), PlainTextFormat);
    linkTopic(theme, m_path);
    theme->setDefaultLayoutMode(2);

    QPdfBookmarkModel outline;
    outline.setDocument(&document);
    emitOutline(outline, QModelIndex(), theme, document.pageCount());

    map->rethinkCentralThemes();
    nodesLoadedFromIndex(0);
    map->validateElementStates();
    theme->setDefaultLayoutMode(0);
    const NodeLayoutParams params = NodeLayoutParams::getImportMindMapLayoutParams();
    if (params.isAutoLayout())
        theme->setLayout(params);
    map->validateElementStates();
    return true;
}

void PdfConverter::emitOutline(const QPdfBookmarkModel &outline, const QModelIndex &item,
                               MindMapNode *node, int pageCount)
{
    // Depth first without recursion: each level keeps its parent item, the next row and the
    // topic its entries go below.
    struct Level
    {
        QModelIndex parent;
        int row;
        MindMapNode *topic;
    };
    QList<Level> pending {{item, 0, node}};
    qsizetype emitted = 0;
    while (!pending.isEmpty() && emitted < MaximumOutlineItems) {
        Level &level = pending.last();
        if (level.row >= outline.rowCount(level.parent)) {
            pending.removeLast();
            continue;
        }
        const QModelIndex child = outline.index(level.row++, 0, level.parent);
        MindMapNode *parentTopic = level.topic;
        MindMapNode *topic = addNodeLoadingAtLocation(QPointF());
        ++emitted;
        topic->linkToParent(parentTopic);
        topic->setText(outline.data(child, int(QPdfBookmarkModel::Role::Title)).toString(),
                       PlainTextFormat);
        topic->applyDefaultWrap();
        // Pages count from 0; -1 stands for an entry without destination.
        const int page = outline.data(child, int(QPdfBookmarkModel::Role::Page)).toInt();
        if (page >= 0 && page < pageCount)
            linkTopic(topic, m_path + QStringLiteral("#page=") + QString::number(page + 1));
        if (pending.size() < MaximumOutlineDepth)
            pending.append({child, 0, topic});
    }
}
