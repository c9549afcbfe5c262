#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "core/model/MindMapUndoState.h"
#include "core/styles/StyleElementWriter.h"

class CompositeElement;
class Error;
class LeveledMindMapStyle;
class MindMap;
class MindMapImage;
class MindMapNode;
class MindMapRelation;
class MindMapStyle;
class MindMapStyleBase;
class MindMapText;
class NodeGroup;
class NodeGroupStyle;
class NodeStyle;
class RelationStyle;
class TextStyle;
class XmlStreamNode;
class XmlStreamWriter;
struct OvmxTopicPiece;
struct OvmxPieceRun;

// Name of the native document's root element.
inline constexpr char cOrvellaRootTagName[] = "orvella-mindmaps";
// The document version this system writes.
inline constexpr qint64 lastOvmxDocumentVersion = 3;
// The generator type this system writes.
inline constexpr qint64 DefaultOSXGeneratorType = 2;
// Pasteboard types of copied map fragments and of the style-sheet key that travels with them.
inline constexpr char MindMapPasteboardType[] = "Orvella MindMap type";
inline constexpr char StyleSheetRefPasteboardType[] = "Orvella.StyleSheet.KeyName";

// Writes maps as native XML documents. A writer object serves one operation on one map.
class OvmxMindMapWriter : public StyleElementWriter
{
public:
    // The map is not owned and must outlive the writer.
    explicit OvmxMindMapWriter(MindMap *mindMap);

    // The whole document, indented, with the byte-order mark. Never fails.
    static QByteArray writeMindMap(MindMap *mindMap, Error *error = nullptr);
    // The same bytes as writeMindMap(), built as a whole pugixml tree and saved.
    static QByteArray writeMindMapThroughDocument(MindMap *mindMap);
    // Exactly the saved form, so that undo reloads through the ordinary reader, kept as the
    // topics' pieces: only the topics marked as changed since the map's last state are written
    // again; the others, however they were renumbered, share the pieces of that state, whole
    // runs of them where nothing in a run changed. Tells how many topics were written.
    static MindMapUndoState captureUndoState(MindMap *mindMap, qsizetype *topicsWritten = nullptr);
    // Writes the pieces of the map's next undo snapshot ahead of it, up to `topics` topics a
    // call, so that the first snapshot of a map just opened costs what a later one does. True
    // once every topic has its piece, or a snapshot has left the map's pieces.
    static bool prepareUndoPieces(MindMap *mindMap, qsizetype topics);
    // Drops the pieces kept for the map's next undo snapshot.
    static void forgetUndoPieces(const MindMap *mindMap);
    // The topics in the order the map's last undo state wrote them, with the places of their
    // parents (-1 for a theme), while `state` is that state and no tree has changed since.
    static bool keptUndoOrder(const MindMap *mindMap, const MindMapUndoState &state,
                              QList<MindMapNode *> &order, QList<qint64> &parents);
    // The map was put back to `state` by reading again only what differed: its topics stand in
    // `order`, and the next undo state starts from that state's pieces instead of walking the
    // tree.
    static void keepReloadedOrder(const MindMap *mindMap, const MindMapUndoState &state,
                                  const QList<MindMapNode *> &order);
    // Checking, undo snapshots digest also the topics not marked as changed since the last
    // snapshot, and count each whose digest is not its kept piece's: a change that did not mark
    // its topic. The kept piece is written all the same.
    static void setCheckingUndoPieces(bool checking);
    // How many such topics the checks found so far.
    static qsizetype unmarkedChanges();
    // The pieces of one undo snapshot (defined with the writer).
    struct TopicPieces;
    // The selection as a fragment, its plain text and the sheet key on the general pasteboard;
    // the pictures it refers to go to the clipboard image store.
    static void copySelectionToClipboard(MindMap *mindMap);
    // The selection fragment copySelectionToClipboard() puts on the pasteboard, built as a
    // whole pugixml tree; nothing goes to the pasteboard.
    static QByteArray selectionThroughDocument(MindMap *mindMap);
    // The focused picture as the pasteboard's only content; nothing without one.
    static void copyImageToClipboard(MindMap *mindMap);
    // The template of a new map: only "meta" with the identity and the "new-map" request.
    static QByteArray getEmptyMindMapData(const QString &guid, const QString &defaultTheme);
    // Declaration, document type and the root with version and generator.
    static void createOvmxDocument(pugi::xml_document &document);

    QByteArray writeMindMap();
    QByteArray writeMindMapThroughDocument();
    void copySelectionToClipboard();
    void copyImageToClipboard();

    void buildNodeIndexMap();
    // -1 for none and for a topic that is not written. Not to be asked on several threads at
    // once: the first few answers search the written topics, later ones fill the table.
    qint64 indexOfNode(const MindMapNode *node) const;
    void writeMetaData(pugi::xml_node root);
    void writeSelectedElement(pugi::xml_node root);
    void writeMapStyle(pugi::xml_node root);
    // Each writes into a pugixml tree or a stream (an XmlStreamNode) alike.
    template<class Element> void writeNodes(Element root);
    void writeNodesInParallel(XmlStreamNode topics);
    template<class Element> void writeParentRelation(Element root, MindMapNode *node);
    template<class Element> void writeCrossLinks(Element root);
    template<class Element>
    void writeRelationCustomPath(const MindMapRelation *relation, Element relationElement);
    template<class Element> void writeCustomImage(Element root, MindMapImage *image);
    template<class Element> void writeText(Element root, MindMapText *text);
    template<class Element> void writeContainedElements(Element root, CompositeElement *container);
    template<class Element> void writeNodeGroups(Element root);
    bool isGroupStored(const NodeGroup *group) const;
    void writeCustomStyleSheet(pugi::xml_node root);

private:
    // The level is the topic's level in its map, written only into pasteboard data.
    template<class Element>
    void writeNode(Element topics, MindMapNode *node, qint64 id, qint64 parentId,
                   qint64 originalLevel);
    // The map's topics in writing order and each one's parent id, in one walk of the tree.
    void collectNodes();
    // An undo snapshot's order of topics and parent ids, as the last snapshot left them, brought
    // up to date where the tree changed since; false when there are none to take.
    bool takeKeptOrder();
    // Takes the marks of an order kept whole from the topics marked since, when they are known.
    bool takeRecentMarks();
    // After "meta" is written: the mark that the selection's new identity gave its topic.
    void takeSelectionMark();
    // Everything of a topic's element after its id, parent and level.
    template<class Element> void writeNodeContent(Element topic, MindMapNode *node);
    // Undo states: the topics go to runs of pieces, the document's bytes get none of them.
    void writeUndoTopics(XmlStreamNode topics);
    // The runs of the topics that m_pieces planned to write; the others' runs are taken over.
    std::vector<std::shared_ptr<const OvmxPieceRun>> writePieceRuns();
    // The piece of the topic at `index`, at the depth of a document's topics: the earlier one
    // when the topic is unmarked or came out the same, else written again.
    void writePiece(XmlStreamWriter &out, int depth, qsizetype index, OvmxTopicPiece &piece);
    // Checking: whether an unmarked topic still comes out as its kept piece.
    void checkKeptPiece(MindMapNode *node, const OvmxTopicPiece &piece);
    static bool checkingUndoPieces();
    // The selection fragment, with the pictures it refers to and its plain text.
    QByteArray writeSelection(bool throughDocument, QSet<QString> &referencedImages,
                              QString &plainText);
    template<class Element>
    void writeSelectionContent(Element selection, int type, QSet<QString> &referencedImages,
                               QString &plainText);
    // The topic fragment of the selection: topics, cross-links and groups.
    template<class Element>
    void writeSelectedNodes(Element selection, QSet<QString> &referencedImages);
    QString selectedNodesPlainText() const;

    MindMap *m_mindMap = nullptr;
    QList<MindMapNode *> m_nodes;
    // The parent id of each topic of m_nodes; empty while a fragment is copied.
    QList<qint64> m_parentIds;
    // While an undo snapshot walked the tree: whether each topic of m_nodes was marked as
    // changed (the walk took the marks).
    std::vector<char> m_marked;
    bool m_copying = false;
    // While an undo snapshot is written: the pieces of the last one and those of this one.
    std::shared_ptr<TopicPieces> m_pieces;
    mutable QHash<const MindMapNode *, qint64> m_nodeIndexMap;
    mutable bool m_nodeIndexMapBuilt = false;
    mutable int m_nodeLookups = 0;
};

// The document serialised: indented with the byte-order mark, or compact without it.
QByteArray serializeOvmxDocument(const pugi::xml_document &document, bool indented);
