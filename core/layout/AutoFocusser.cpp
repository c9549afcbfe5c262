/*
 * Sets the focus flags of a map's elements from the current mode and either the selection or a
 * list of locked topics. Changing the mode, the lock or the cross-link setting does not touch the
 * flags; it only tells the delegate through changed(), and the flags follow at the next
 * updateMindMap(). The cross-link setting is shared by all focussers and announced by a
 * notification, so that each can tell its own delegate. Locked topics are held as references with
 * a GUID, which lets them outlive the node objects.
 */
#include "core/layout/AutoFocusser.h"

#include "core/model/FeedbackCenter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/CompositeElement.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/NodeGroup.h"
#include "core/model/elements/ParentRelation.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QSet>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

const QString IncludeCrossLinkedNodesKey = QStringLiteral("autofocus.include_cross_linked_nodes");

bool &sharedIncludeCrossLinkedNodes()
{
    static bool include = false;
    return include;
}

} // namespace

AutoFocusser::AutoFocusser(AutoFocusserDelegate *delegate)
    : m_delegate(delegate)
{
    // Each new focusser reads the shared flag again from the user defaults. The setter writes both
    // places, so this does not undo an earlier change.
    sharedIncludeCrossLinkedNodes()
        = UserDefaults::standardUserDefaults().boolForKey(IncludeCrossLinkedNodesKey);
    NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(AutoFocusGlobalStateChangedNotification), nullptr,
        [this](const Notification &) { changed(); });
}

AutoFocusser::~AutoFocusser()
{
    // The registered callback captures this and must not outlive the object.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void AutoFocusser::setAutoFocusMode(int mode)
{
    if (mode == m_autoFocusMode)
        return;
    m_autoFocusMode = mode;
    m_enabled = mode != 0;
    switch (mode) {
    case 2:
        m_childLevel = 1;
        break;
    case 3:
        // focusChildren() takes one off per generation, so the largest value works as no limit at
        // all.
        m_childLevel = std::numeric_limits<qint64>::max();
        break;
    case 0:
    case 1:
    case 4:
        m_childLevel = 0;
        break;
    default:
        break;
    }
    // Entering mode 4 keeps the list, so lockFocus() has to fill it before it switches the mode.
    if (mode != 4)
        m_lockedNodeReferences.clear();
    changed();
}

void AutoFocusser::lockFocus(MindMap *map)
{
    // A null map counts as an empty selection and ends in the same message.
    const QList<MindMapNode *> roots = map ? map->getSelectedRootNodes() : QList<MindMapNode *>();
    if (roots.isEmpty()) {
        FeedbackCenter::feedbackCenter().showEditorMessage(localized("error_no_topic_selected"), 1);
        return;
    }
    m_lockedNodeReferences.clear();
    for (MindMapNode *root : roots)
        m_lockedNodeReferences.append(NodeReference(root));
    // When branches are already locked, setAutoFocusMode(4) would return early as unchanged and
    // the delegate would not hear of the new ones.
    if (m_autoFocusMode == 4)
        changed();
    else
        setAutoFocusMode(4);
}

bool AutoFocusser::includeCrossLinkedNodes()
{
    return sharedIncludeCrossLinkedNodes();
}

void AutoFocusser::setIncludeCrossLinkedNodes(bool include)
{
    if (include == sharedIncludeCrossLinkedNodes())
        return;
    sharedIncludeCrossLinkedNodes() = include;
    UserDefaults::standardUserDefaults().setBool(include, IncludeCrossLinkedNodesKey);
    // This focusser observes the notification as well, so changed() is not called here directly.
    NotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(AutoFocusGlobalStateChangedNotification), this);
}

void AutoFocusser::changed()
{
    if (m_delegate)
        m_delegate->autoFocusChanged(this);
}

void AutoFocusser::mindMapReloaded()
{
    // Only the pointer is dropped, since the nodes may be gone. The reference stays in the list
    // for updateLockedFocus() to resolve by GUID.
    for (NodeReference &reference : m_lockedNodeReferences)
        reference.setNode(nullptr);
}

void AutoFocusser::focusCompositeElement(MindMapElement *element, bool autoFocused)
{
    // Callers rely on this: a topic without a parent relation or a cross link without an end is
    // passed in as null.
    if (!element)
        return;
    element->setIsAutoFocused(autoFocused);
    const int type = element->elementType();
    // The cast below is unchecked, so other element types must leave here. Topics and links hand
    // their flag on to what they contain.
    if (type != ElementTypeNode && !isLinkElementType(type))
        return;
    for (const auto &contained : static_cast<CompositeElement *>(element)->containedElements())
        contained->setIsAutoFocused(autoFocused);
}

// Only sets flags and never clears them, and leaves the starting topic itself alone. With a level
// of 1 its children are flagged and queued with level 0, where they are skipped, so grandchildren
// stay as they were.
void AutoFocusser::focusChildren(MindMapNode *node, qint64 childLevel)
{
    // An explicit stack: whole branches may be far deeper than the call stack.
    QList<std::pair<MindMapNode *, qint64>> pending {{node, childLevel}};
    while (!pending.isEmpty()) {
        const auto [parent, level] = pending.takeLast();
        if (level <= 0)
            continue;
        for (MindMapNode *child : parent->children()) {
            focusCompositeElement(child, true);
            focusCompositeElement(child->parentRelation(), true);
            pending.append({child, level - 1});
        }
    }
}

void AutoFocusser::updateMindMap(MindMap *map)
{
    if (!m_enabled || !map)
        return;
    if (m_autoFocusMode == 4)
        updateLockedFocus(map);
    else
        updateSelectionFocus(map);
}

void AutoFocusser::updateSelectionFocus(MindMap *map)
{
    // This pass must come first: it overwrites the flags of the previous run for every topic and
    // parent line, and the steps after it only add topics to the focus.
    for (const auto &node : map->nodes()) {
        const bool selected = node->isSelected();
        focusCompositeElement(node.get(), selected);
        if (ParentRelation *relation = node->parentRelation())
            focusCompositeElement(relation, relation->isSelected());
    }
    const QList<MindMapElement *> &selectedTopics = map->selection(ElementTypeNode);
    if (m_childLevel > 0 && !selectedTopics.isEmpty()) {
        for (MindMapElement *topic : selectedTopics)
            focusChildren(static_cast<MindMapNode *>(topic), m_childLevel);
        if (includeCrossLinkedNodes()) {
            // With whole branches in focus (mode 3), a link counts from any focused topic,
            // descendants included. With one level (mode 2) it counts only from a selected topic,
            // not from that topic's children.
            const bool byFocus = m_childLevel >= 2;
            const auto counts = [byFocus](const MindMapNode *node) {
                return node && (byFocus ? node->isAutoFocused() : node->isSelected());
            };
            for (const auto &link : map->crossLinks()) {
                MindMapNode *source = link->sourceNode();
                MindMapNode *target = link->targetNode();
                if (counts(source) || counts(target)) {
                    focusCompositeElement(source, true);
                    focusCompositeElement(target, true);
                }
            }
        }
    }
    // A cross link is in focus when both its ends are, so this has to wait until the topics' flags
    // are final.
    for (const auto &link : map->crossLinks()) {
        const MindMapNode *source = link->sourceNode();
        const MindMapNode *target = link->targetNode();
        focusCompositeElement(
            link.get(),
            link->isSelected()
                || (source && target && source->isAutoFocused() && target->isAutoFocused()));
    }
    // Comes after the passes above because focusCompositeElement() overwrites the flags of
    // contained elements with their owner's.
    for (MindMapElement *element : map->selection(ElementTypeImage | ElementTypeText))
        element->setIsAutoFocused(element->isSelected());
    for (const auto &group : map->nodeGroups())
        group->setIsAutoFocused(group->isSelected());
}

void AutoFocusser::updateLockedFocus(MindMap *map)
{
    // Lets a stored pointer be tested for belonging to this map by address alone.
    QSet<const MindMapNode *> mapNodes;
    mapNodes.reserve(map->nodes().size());
    for (const auto &node : map->nodes())
        mapNodes.insert(node.get());
    // Runs backwards so that removeAt() does not shift the entries still to be visited. The GUID
    // comparison catches a new topic that happens to sit at an old address. A reference whose GUID
    // is no longer in the map is removed.
    for (qsizetype i = m_lockedNodeReferences.size() - 1; i >= 0; --i) {
        NodeReference &reference = m_lockedNodeReferences[i];
        // Identity first: a reference left over from before a reload is never dereferenced.
        if (reference.node()
            && (!mapNodes.contains(reference.node())
                || !reference.node()->hasEqualGuid(reference.guid())))
            reference.setNode(nullptr);
        if (!reference.node())
            reference.setNode(map->nodeWithGuid(reference.guid()));
        if (!reference.node())
            m_lockedNodeReferences.removeAt(i);
    }
    if (m_lockedNodeReferences.isEmpty()) {
        // With no locked topic left, focus switches itself off. This notifies the delegate from
        // within the update, and the element flags stay as they are.
        setAutoFocusMode(0);
        return;
    }

    QList<MindMapNode *> collected;
    for (const NodeReference &reference : std::as_const(m_lockedNodeReferences))
        reference.node()->collectNodeAndChildrenInArray(collected);
    // Gives fast lookups for the passes below, and holds a topic once even if it was locked both
    // by itself and within a larger branch.
    QSet<const MindMapNode *> inFocus;
    inFocus.reserve(collected.size());
    for (const MindMapNode *node : std::as_const(collected))
        inFocus.insert(node);

    for (const auto &node : map->nodes()) {
        const bool focused = inFocus.contains(node.get());
        focusCompositeElement(node.get(), focused);
        // The line into a locked root stays dimmed.
        focusCompositeElement(node->parentRelation(), focused && inFocus.contains(node->parent()));
    }
    for (const auto &link : map->crossLinks()) {
        const MindMapNode *source = link->sourceNode();
        const MindMapNode *target = link->targetNode();
        // Unlike in the selection modes, a selected link gets no focus of its own here.
        focusCompositeElement(
            link.get(), source && target && source->isAutoFocused() && target->isAutoFocused());
    }
    for (const auto &group : map->nodeGroups()) {
        const auto &members = group->nodes();
        // One member in focus is enough for the group, while an empty group is out of focus.
        group->setIsAutoFocused(std::any_of(members.cbegin(), members.cend(),
                                            [&inFocus](const std::shared_ptr<MindMapNode> &node) {
                                                return inFocus.contains(node.get());
                                            }));
    }
}
