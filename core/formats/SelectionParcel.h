#pragma once

#include <QString>

#include <memory>

class CompositeElement;
class CrossLink;
class MindMap;
class MindMapElement;
class MindMapNode;
class OvmxMindMapWriter;

// Which element of a map has the focus, recorded so that it survives a reload: by identity when
// the element has one, otherwise by its topic, its kind and its place among its siblings.
class SelectionParcel
{
public:
    qint32 elementType() const { return m_elementType; }
    void setElementType(qint32 type) { m_elementType = type; }
    qint32 containerType() const { return m_containerType; }
    void setContainerType(qint32 type) { m_containerType = type; }
    bool childSelection() const { return m_childSelection; }
    void setChildSelection(bool childSelection) { m_childSelection = childSelection; }
    qint64 nodeId() const { return m_nodeId; }
    void setNodeId(qint64 id) { m_nodeId = id; }
    qint64 childIndex() const { return m_childIndex; }
    void setChildIndex(qint64 index) { m_childIndex = index; }
    qint64 sourceId() const { return m_sourceId; }
    void setSourceId(qint64 id) { m_sourceId = id; }
    QString infoText() const { return m_infoText; }
    void setInfoText(const QString &text) { m_infoText = text; }
    QString elementGuid() const { return m_elementGuid; }
    // An empty identity is stored as none.
    void setElementGuid(const QString &guid) { m_elementGuid = guid.isEmpty() ? QString() : guid; }

private:
    qint32 m_elementType = 0;
    qint32 m_containerType = 0;
    bool m_childSelection = false;
    qint64 m_nodeId = -1;
    qint64 m_childIndex = -1;
    qint64 m_sourceId = -1;
    QString m_infoText;
    QString m_elementGuid;
};

// The map and the recording that a capture or a restore works on.
class SelectionParcelFiler
{
public:
    SelectionParcelFiler(std::shared_ptr<SelectionParcel> parcel, MindMap *mindMap);
    virtual ~SelectionParcelFiler() = default;

    MindMap *mindMap() const { return m_mindMap; }
    const std::shared_ptr<SelectionParcel> &parcel() const { return m_parcel; }

private:
    // The map outlives every filer, which serves one capture or restore.
    MindMap *m_mindMap = nullptr;
    std::shared_ptr<SelectionParcel> m_parcel;
};

class SelectionParcelWriter : public SelectionParcelFiler
{
public:
    using SelectionParcelFiler::SelectionParcelFiler;

    // -1 unless a subclass knows the topic.
    virtual qint64 getNodeId(const MindMapNode *node) const;
    // Records the map's focused element; nothing without a map or a focus.
    void capture();

private:
    void recordTarget(MindMapNode *target);
};

class SelectionParcelReader : public SelectionParcelFiler
{
public:
    using SelectionParcelFiler::SelectionParcelFiler;

    // None unless a subclass knows the id.
    virtual MindMapNode *getNodeOnId(qint64 id) const;
    // The recorded element in the map as it is now, or none.
    MindMapElement *restoreSelection() const;
    // The first cross-link between the recorded source topic and the topic.
    CrossLink *locateSelectionCrossLink(const MindMapNode *node) const;
};

// Topic ids are positions in the map's topic list.
class MindMapSelectionParcelWriter : public SelectionParcelWriter
{
public:
    using SelectionParcelWriter::SelectionParcelWriter;
    qint64 getNodeId(const MindMapNode *node) const override;
};

class MindMapSelectionParcelReader : public SelectionParcelReader
{
public:
    using SelectionParcelReader::SelectionParcelReader;
    MindMapNode *getNodeOnId(qint64 id) const override;
};

// Topic ids are the positions among the topics a native writer writes.
class OvmxSelectionParcelWriter : public SelectionParcelWriter
{
public:
    // The writer is not owned; it outlives the capture.
    OvmxSelectionParcelWriter(std::shared_ptr<SelectionParcel> parcel, OvmxMindMapWriter *writer,
                              MindMap *mindMap);
    qint64 getNodeId(const MindMapNode *node) const override;

private:
    OvmxMindMapWriter *m_writer = nullptr;
};

// Topic ids are those of the document just read.
class OvmxSelectionParcelReader : public SelectionParcelReader
{
public:
    using SelectionParcelReader::SelectionParcelReader;
    MindMapNode *getNodeOnId(qint64 id) const override;
};
