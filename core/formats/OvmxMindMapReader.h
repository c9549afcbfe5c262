#pragma once

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QSet>
#include <QString>

#include <pugixml.hpp>

#include "core/styles/StyleElementReader.h"

#include <memory>

class CompositeElement;
class Error;
class LeveledMindMapStyle;
class MindMap;
class MindMapImage;
class MindMapNode;
class MindMapRelation;
class MindMapText;
class SelectionParcel;
class StyleSheet;
class MindMapStyle;
class MindMapStyleBase;
class NodeGroupStyle;
class NodeStyle;
class RelationStyle;
class TextStyle;

// Documents are outside input. A map of 100,000 topics is a few megabytes of XML; these limits
// are far above any real map and refuse a document before it is parsed or its texts are built.
inline constexpr qint64 MaximumMindMapDocumentSize = qint64(128) * 1024 * 1024;
// UTF-8 bytes of one attribute value or one run of character data.
inline constexpr qint64 MaximumDocumentTextLength = qint64(8) * 1024 * 1024;
// Error code of a document over one of the limits.
inline constexpr qint64 OvmxDocumentTooLargeError = 121;

// Reads native XML documents into a map. Reading is lenient: unknown elements and attributes are
// ignored and missing or unreadable values keep their defaults. The reader adds to the map and
// never empties it. One reader serves one operation.
class OvmxMindMapReader : public StyleElementReader
{
public:
    // A reader without a map cannot resolve custom background patterns from an image store.
    OvmxMindMapReader();
    // Not owned.
    explicit OvmxMindMapReader(MindMap *mindMap);
    ~OvmxMindMapReader() override;
    OvmxMindMapReader(const OvmxMindMapReader &) = delete;
    OvmxMindMapReader &operator=(const OvmxMindMapReader &) = delete;

    // True when the document was read. Data that is not XML hands the parser's error back; a
    // wrong root or a missing "mindmap" answers false without an error.
    static bool readMindMap(MindMap *mindMap, const QByteArray &data, Error *error = nullptr);
    // The same, parsing the handed-over bytes in place rather than a copy of them.
    static bool readOwnedMindMap(MindMap *mindMap, QByteArray &&data, Error *error = nullptr);
    // Undo and redo: the map has been emptied and is in loading state 2.
    static void loadMindMap(MindMap *mindMap, const QByteArray &undoState);
    // Pastes the native fragment of the general pasteboard; true when something was pasted or
    // the fragment was empty.
    static bool pasteFromClipboard(MindMap *mindMap, bool asCentralTheme, Error *error = nullptr);

    bool readMindMapFromData(const QByteArray &data, Error *error = nullptr);
    bool readMindMapFromOwnedData(QByteArray &&data, Error *error = nullptr);
    // Generator, its version and the document version from the root element.
    void readDocumentProperties(pugi::xml_node root);
    // The "meta" child of "mindmap"; nothing changes without it.
    void readMetaData(pugi::xml_node mindmap);
    // Undo that reads only some topics again (see OvmxUndoStateDiff): parses the target's frame
    // (with its relations, groups and style sheet) with the changed topics and those that only
    // moved; false when they do not parse into as many topics as given. The map does not change.
    bool parseTopicReload(const QByteArray &head, const QByteArray &elements, qsizetype topicCount,
                          const QByteArray &movedElements, qsizetype movedCount,
                          const QByteArray &tail);
    // After a successful parse: the frame's identity, scroll state and selection.
    void readTopicReloadFrame();
    // The parsed topics in order, each new, added to the map's list and not yet in the tree.
    QList<MindMapNode *> readTopicReloadNodes();
    // The locations of the topics that only moved, in order, as a load reads them.
    QList<QPointF> readTopicReloadLocations();
    // The location a load gives a topic whose location was written from `written`.
    QPointF locationAsLoaded(QPointF written) const;
    // The relations and groups of the frame, between the map's topics in writing order.
    void readTopicReloadRelations(const QList<MindMapNode *> &topics);
    // The map style from "style" of "meta".
    void readMapStyle(pugi::xml_node styleElement);
    // "topics" of "mindmap" or of a pasted "selection".
    void readNodes(pugi::xml_node parent);
    void readCrossLinks(pugi::xml_node parent);
    void readNodeGroups(pugi::xml_node parent);
    void readCustomRelationPath(MindMapRelation *relation, pugi::xml_node relationElement);
    // Null when the element names no picture.
    MindMapImage *readCustomImage(pugi::xml_node element, CompositeElement *container);
    MindMapText *readText(pugi::xml_node element, CompositeElement *container);
    // True when the owner element has "children".
    bool readContainedElements(pugi::xml_node element, CompositeElement *container);
    // The sheet embedded in "mindmap", settled against the registered ones; null without one.
    std::shared_ptr<StyleSheet> loadCustomStyleSheet(pugi::xml_node mindmap);
    void readSelectionState(pugi::xml_node selection);
    // Selects the recorded element when it is found.
    void restoreSelection();
    void mergeReferencedImagesFromClipboard();
    bool internalPasteFromClipboard(bool asCentralTheme, Error *error = nullptr);
    bool internalPasteNodes(pugi::xml_node selection, bool asCentralTheme, Error *error = nullptr);
    bool internalPasteImages(pugi::xml_node selection, Error *error = nullptr);
    bool internalPasteTexts(pugi::xml_node selection, Error *error = nullptr);
    void setGeneratorVersion(const QString &version) { m_generatorVersion = version; }

    qint64 mainCentralThemeId() const { return m_mainCentralThemeId; }

protected:
    QImage customImageWithHash(const QString &hash) const override;

private:
    // Refuses, with the error, a document above the size limit.
    static bool acceptsDocumentSize(const QByteArray &data, Error *error);
    // Reads the parsed document into the map, or hands the parser's error back.
    bool readParsedDocument(std::unique_ptr<pugi::xml_document> document,
                            const pugi::xml_parse_result &result, Error *error);
    // The loaded topics' ids, for the lookups of one document or fragment.
    class NodeTable;
    MindMapNode *readNode(pugi::xml_node topic);
    // "guid" and "new-map" of "meta".
    void readIdentity(pugi::xml_node meta);
    // Scroll state, selection and main theme of "meta".
    void readViewState(pugi::xml_node meta);
    void readNodeLayout(MindMapNode *node, pugi::xml_node topic);
    void readNodeCheckbox(MindMapNode *node, pugi::xml_node topic);
    void readNodeIcons(MindMapNode *node, pugi::xml_node topic);
    void readEmbeddedImage(MindMapNode *node, pugi::xml_node topic);
    void readNodeLink(MindMapNode *node, pugi::xml_node topic);
    void setMapAutoNumbering(qint32 style, bool rollUp);

    MindMap *m_mindMap = nullptr;
    // The bytes a document parsed in place points into; they outlive it.
    QByteArray m_parsedBytes;
    std::unique_ptr<pugi::xml_document> m_document;
    QSet<QString> m_referencedImages;
    std::shared_ptr<SelectionParcel> m_selectionState;
    qint64 m_mainCentralThemeId = -1;
    qint64 m_documentVersion = -1;
    qint32 m_generator = 0;
    QString m_generatorVersion;
    double m_documentScaleFactor = 1.0;
    bool m_isPasting = false;
    // The document is the reader's own: each topic's elements are dropped once read.
    bool m_releaseReadTopics = false;
    std::unique_ptr<NodeTable> m_nodeTable;
};
