/*
 * Records which element of a map is selected and finds it again later, with a SelectionParcel
 * carrying the facts between the two. The writer's capture notes the element's identity, its type
 * and the topic it hangs on; the reader's restoreSelection tries the identity first and then falls
 * back to the topic. Subclasses supply just the translation between a topic and a number,
 * getNodeId in writers and getNodeOnId in readers. A reader must therefore be paired with a writer
 * that numbers topics the same way.
 */
#include "core/formats/SelectionParcel.h"

#include "core/formats/OvmxMindMapWriter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/ParentRelation.h"

// A null parcel is replaced by a fresh one, so both capture and restoreSelection can dereference
// it without a check.
SelectionParcelFiler::SelectionParcelFiler(std::shared_ptr<SelectionParcel> parcel,
                                           MindMap *mindMap)
    : m_mindMap(mindMap)
    , m_parcel(parcel ? std::move(parcel) : std::make_shared<SelectionParcel>())
{ }

// A negative number stands for no topic; restoreSelection and locateSelectionCrossLink do not look
// such a number up.
qint64 SelectionParcelWriter::getNodeId(const MindMapNode *) const
{
    return -1;
}

void SelectionParcelWriter::recordTarget(MindMapNode *target)
{
    if (!target)
        return;
    parcel()->setNodeId(getNodeId(target));
    parcel()->setInfoText(target->text());
}

void SelectionParcelWriter::capture()
{
    MindMap *map = mindMap();
    MindMapElement *element = map ? map->selectedElement() : nullptr;
    if (!element)
        return;
    SelectionParcel &record = *parcel();
    // Asking for a missing identity would create one and mark an unchanged map modified.
    if (element->hasGuid() || map->modified())
        record.setElementGuid(element->guid());
    const int type = element->elementType();
    record.setElementType(type);
    record.setChildSelection(type == ElementTypeImage || type == ElementTypeText);
    switch (type) {
    case ElementTypeNode:
        recordTarget(static_cast<MindMapNode *>(element));
        break;
    // A cross link needs both of its ends to be found again, whereas a parent relation is reached
    // from its target topic alone.
    case ElementTypeCrossLink:
    case ElementTypeParentRelation: {
        const auto *relation = static_cast<MindMapRelation *>(element);
        if (type == ElementTypeCrossLink && relation->sourceNode())
            record.setSourceId(getNodeId(relation->sourceNode()));
        recordTarget(relation->targetNode());
        break;
    }
    // An image or text is noted by its position in its container, together with what that
    // container is and the topic that leads to it.
    case ElementTypeImage:
    case ElementTypeText: {
        const auto *contained = static_cast<ContainedElement *>(element);
        record.setChildIndex(contained->indexInContainer());
        CompositeElement *container = contained->container();
        if (!container)
            break;
        record.setContainerType(container->elementType());
        if (container->elementType() == ElementTypeNode) {
            recordTarget(container->asNode());
        } else if (isLinkElementType(container->elementType())) {
            const auto *relation = static_cast<MindMapRelation *>(container);
            if (container->elementType() == ElementTypeCrossLink && relation->sourceNode())
                record.setSourceId(getNodeId(relation->sourceNode()));
            recordTarget(relation->targetNode());
        }
        break;
    }
    default:
        break;
    }
}

MindMapNode *SelectionParcelReader::getNodeOnId(qint64) const
{
    return nullptr;
}

CrossLink *SelectionParcelReader::locateSelectionCrossLink(const MindMapNode *node) const
{
    const qint64 sourceId = parcel()->sourceId();
    if (!mindMap() || sourceId < 0)
        return nullptr;
    const MindMapNode *source = getNodeOnId(sourceId);
    if (!source)
        return nullptr;
    // When several links join the same two topics, the first in the map's list is taken.
    for (const auto &link : mindMap()->crossLinks()) {
        if (link->connects(source, node))
            return link.get();
    }
    return nullptr;
}

MindMapElement *SelectionParcelReader::restoreSelection() const
{
    MindMap *map = mindMap();
    if (!map)
        return nullptr;
    const SelectionParcel &record = *parcel();
    if (!record.elementGuid().isEmpty()) {
        // A topic standing at its recorded place spares the search of the whole map.
        const qint64 place = record.nodeId();
        // The recorded number need not be a position in this list, as that depends on the writer.
        // It is trusted as one only if the topic there has that id and the same identity;
        // otherwise the whole map is searched.
        if (record.elementType() == ElementTypeNode && place >= 0 && place < map->nodes().size()) {
            MindMapNode *node = map->nodes().at(place).get();
            if (node->id() == place && node->hasEqualGuid(record.elementGuid()))
                return node;
        }
        if (MindMapElement *element = map->elementWithGuid(record.elementGuid()))
            return element;
    }
    // Reached when no identity was recorded or no element has it. From here on the result is the
    // recorded topic, or something found through it.
    MindMapNode *node = record.nodeId() < 0 ? nullptr : getNodeOnId(record.nodeId());
    if (!node)
        return nullptr;
    switch (record.elementType()) {
    case ElementTypeCrossLink:
        if (CrossLink *link = locateSelectionCrossLink(node))
            return link;
        return node;
    case ElementTypeParentRelation:
        return node->parentRelation() ? static_cast<MindMapElement *>(node->parentRelation())
                                      : node;
    case ElementTypeImage:
    case ElementTypeText: {
        // The topic stands in as container when the relation or link is gone, so the recorded
        // index is then applied to the topic's own contents.
        CompositeElement *container = node;
        if (record.containerType() == ElementTypeParentRelation && node->parentRelation())
            container = node->parentRelation();
        else if (record.containerType() == ElementTypeCrossLink)
            if (CrossLink *link = locateSelectionCrossLink(node))
                container = link;
        const auto &contained = container->containedElements();
        const qint64 index = record.childIndex();
        // The container may hold fewer elements than at capture: index 2 in a container of 2 gives
        // the topic instead.
        if (index >= 0 && index < contained.size())
            return contained.at(index).get();
        return node;
    }
    default:
        return node;
    }
}

// The number is the topic's position in the map's list, so it holds only while that list keeps its
// order. MindMapSelectionParcelReader reads it back as an index.
qint64 MindMapSelectionParcelWriter::getNodeId(const MindMapNode *node) const
{
    if (!mindMap() || !node)
        return -1;
    const auto &nodes = mindMap()->nodes();
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (nodes.at(i).get() == node)
            return i;
    }
    return -1;
}

MindMapNode *MindMapSelectionParcelReader::getNodeOnId(qint64 id) const
{
    if (!mindMap() || id < 0 || id >= mindMap()->nodes().size())
        return nullptr;
    return mindMap()->nodes().at(id).get();
}

MindMapNode *OvmxSelectionParcelReader::getNodeOnId(qint64 id) const
{
    return mindMap() ? mindMap()->findNodeOnId(id) : nullptr;
}

// The writer is kept as a plain pointer and not owned, so it has to outlive any capture made
// through this object.
OvmxSelectionParcelWriter::OvmxSelectionParcelWriter(std::shared_ptr<SelectionParcel> parcel,
                                                     OvmxMindMapWriter *writer, MindMap *mindMap)
    : SelectionParcelWriter(std::move(parcel), mindMap)
    , m_writer(writer)
{ }

qint64 OvmxSelectionParcelWriter::getNodeId(const MindMapNode *node) const
{
    return m_writer ? m_writer->indexOfNode(node) : -1;
}
