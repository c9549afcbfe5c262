#pragma once

#include "core/formats/MindMapImporterBase.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <pugixml.hpp>

class MindMapNode;

// Reads the "mapdata.xml" of an iThoughts archive into an empty map: topics with their texts,
// notes, icons, ticks, links and pictures, and the relationships as cross links.
class IThoughtsMindMapReader : public MindMapImporterBase
{
public:
    IThoughtsMindMapReader(MindMap *mindMap, const QByteArray &itmData);

    bool importMindMap() override;
    bool handleRootElement(const pugi::xml_document &document);
    // Reads the topic and its whole branch; answers the topic.
    MindMapNode *handleNodeElement(pugi::xml_node element, MindMapNode *parent);
    void handleCrossLinkElement(pugi::xml_node element);
    // A path relative to the map's folder unless it already names a folder of its own.
    static QString convertDocumentLink(const QString &link);
    // iThoughts icon names to ours; the lookup is exact.
    static const QHash<QString, QString> &initIconMap();
    // True for a picture name of letters, digits, "_" and "-" only.
    static bool isSafeImageHash(const QString &hash);

private:
    MindMapNode *addTopic(pugi::xml_node element, MindMapNode *parent);

    QByteArray m_itmData;
    QHash<QString, QString> m_iconMap;
    // Topics by their GUID from the file: relationships look their ends up here.
    QHash<QString, MindMapNode *> m_nodesByGuid;
};
