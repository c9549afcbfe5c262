/*
 * Generates a Freemind document as text and imports such text into a new map. The generator walks
 * the topics depth first with a stack of its own, so each start tag is followed by its whole
 * branch and then its end tag. The same arguments give the same bytes, which keeps runs
 * comparable.
 */
#include "FreemindBenchMaps.h"

#include "core/formats/MindMapConverter.h"
#include "core/model/MindMap.h"

#include <QList>

QByteArray generatedFreemindFile(int topicCount, bool decorated)
{
    // Children of topic i are the topics 10 * i + 1 to 10 * i + 10.
    QByteArray data("<map version=\"1.0.1\">\n");
    QList<std::pair<int, bool>> stack {{0, false}};
    while (!stack.isEmpty()) {
        auto [index, closing] = stack.takeLast();
        if (closing) {
            data += "</node>\n";
            continue;
        }
        data += "<node ID=\"ID_" + QByteArray::number(index) + "\" TEXT=\"Topic number "
            + QByteArray::number(index) + "\"";
        // Links go to topics 3, 10, 17 and notes to 5, 15, 25; topic 45 gets both.
        if (decorated && index % 7 == 3)
            data += " LINK=\"https://example.org/topics/" + QByteArray::number(index) + "\"";
        data += ">\n";
        if (decorated && index % 10 == 5)
            data
                += "<richcontent TYPE=\"NOTE\"><html><head></head><body><p>First line of the "
                   "note</p><p>Second line with <b>bold</b> text</p></body></html></richcontent>\n";
        // Lies under the children on the stack, so it is popped after them.
        stack.append({index, true});
        // Counts down so that the lowest child is popped, and written, first.
        for (int child = 10 * index + 10; child >= 10 * index + 1; --child) {
            if (child < topicCount)
                stack.append({child, false});
        }
    }
    return data + "</map>\n";
}

std::unique_ptr<MindMap> importedFreemindMap(const QByteArray &data)
{
    auto map = std::make_unique<MindMap>();
    map->beginLoading();
    MindMapConverter::importFromFreemind(map.get(), data);
    map->loadingCompleted();
    return map;
}
