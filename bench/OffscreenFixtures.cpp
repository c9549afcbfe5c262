/*
 * Builds ten-way topic trees through the loading calls, spreads them by level, then replaces those
 * first places with ones from a strict layout run. The container function writes such a map into a
 * native archive. The region function compares straight distances between parent and child
 * locations, not the drawn curves.
 */
#include "OffscreenFixtures.h"

#include "core/formats/OvmxArchiveWriter.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/layout/NestedNodeLayouter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"

#include <QList>

#include <cmath>

std::unique_ptr<MindMap> spreadMap(int topicCount)
{
    auto map = std::make_unique<MindMap>();
    map->beginLoading();
    QList<MindMapNode *> nodes;
    QList<int> rowOfDepth(8, 0);
    QList<int> depth;
    nodes.reserve(topicCount);
    for (int i = 0; i < topicCount; ++i) {
        // Topics 1 to 10 hang below topic 0 and 11 to 20 below topic 1. A parent has a lower index
        // than its children, so its depth and node are already in the lists.
        const int parent = i == 0 ? -1 : (i - 1) / 10;
        const int level = parent < 0 ? 0 : depth.at(parent) + 1;
        depth.append(level);
        if (level >= rowOfDepth.size())
            rowOfDepth.resize(level + 1);
        const int row = rowOfDepth[level]++;
        MindMapNode *node
            = map->addNodeLoadingAtLocation({double(level) * 220.0, double(row) * 36.0});
        node->setText(QStringLiteral("Topic number ") + QString::number(i), 1);
        if (parent >= 0)
            node->setParent(nodes.at(parent));
        nodes.append(node);
    }
    map->nodesLoadedFromIndex(0);
    map->rethinkCentralThemes();
    map->loadingCompleted();
    placeAsUsersDo(map.get());
    return map;
}

void placeAsUsersDo(MindMap *map)
{
    // Sizes first: the strict layout needs every text measured.
    map->validateElementStates();
    const auto themes = map->centralThemes();
    // Mode 2 holds just for the layout call. Mode 0 has to be back before the last validation, or
    // that could arrange the branches again.
    for (const auto &theme : themes)
        theme->setDefaultLayoutMode(2);
    NestedNodeLayouter::layoutMindMap(map);
    for (const auto &theme : themes)
        theme->setDefaultLayoutMode(0);
    map->validateElementStates();
}

QByteArray spreadMapContainer(int topicCount)
{
    const std::unique_ptr<MindMap> map = spreadMap(topicCount);
    std::unique_ptr<OvmxArchiveWriter> writer = OvmxArchiveWriter::createWithTempFile();
    writer->addMindMapDocumentData(OvmxMindMapWriter::writeMindMap(map.get()));
    return writer->getArchiveData();
}

QPointF longLinesRegion(const MindMap &map)
{
    QPointF centre;
    // Starting below zero lets even a line of length 0 count; a map without parent lines gives the
    // point (0, 0).
    double longest = -1;
    for (const auto &node : map.nodes()) {
        const MindMapNode *parent = node->parent();
        if (!parent)
            continue;
        const QPointF a = parent->location();
        const QPointF b = node->location();
        const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
        if (length > longest) {
            longest = length;
            centre = (a + b) / 2;
        }
    }
    return centre;
}
