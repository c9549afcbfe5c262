/*
 * Keeps the children of a folder in two lists that share ownership: one in storage order, which
 * inserting and removing work on, and one for display. The display list is rebuilt by
 * updateOrderedChildren, which the store calls on the root after a reported change, so while the
 * store is locked a new child is missing from it.
 */
#include "app/storage/library/MindMapStoreFolder.h"

#include <algorithm>

MindMapStoreFolder::MindMapStoreFolder(MindMapStoreFolder *parent, const QString &title,
                                       const QString &guid)
    : MindMapStoreItem(parent, guid)
{
    setTitle(title);
}

// Children can outlive the folder, since the store's own list holds maps too; their bare parent
// pointers must not dangle.
MindMapStoreFolder::~MindMapStoreFolder()
{
    for (const std::shared_ptr<MindMapStoreItem> &child : std::as_const(m_children))
        child->m_parent = nullptr;
}

MindMapStoreItem *MindMapStoreFolder::childAtIndex(qsizetype index) const
{
    return index >= 0 && index < m_children.size() ? m_children.at(index).get() : nullptr;
}

qsizetype MindMapStoreFolder::indexOfChild(const MindMapStoreItem *item) const
{
    for (qsizetype i = 0; i < m_children.size(); ++i) {
        if (m_children.at(i).get() == item)
            return i;
    }
    return -1;
}

// Does not take the child out of an earlier folder; setParent does that before it calls this.
void MindMapStoreFolder::insertChild(const std::shared_ptr<MindMapStoreItem> &child)
{
    if (!child)
        return;
    m_children.append(child);
    child->m_parent = this;
    if (!child->store())
        child->setStore(store());
    reportChange();
}

void MindMapStoreFolder::removeChild(MindMapStoreItem *child)
{
    const qsizetype index = indexOfChild(child);
    if (index < 0)
        return;
    // The list may hold the last reference: the child goes only after its link is cleared.
    const std::shared_ptr<MindMapStoreItem> held = m_children.takeAt(index);
    held->m_parent = nullptr;
    // Removed here at once, so that the display list does not keep a departed child alive until
    // the next sort.
    m_orderedChildren.removeAll(held);
    reportChange();
}

MindMapStoreFolder *MindMapStoreFolder::folderByGuid(const QString &guid)
{
    if (guid.isEmpty())
        return nullptr;
    if (this->guid().compare(guid, Qt::CaseInsensitive) == 0)
        return this;
    for (const std::shared_ptr<MindMapStoreItem> &child : std::as_const(m_children)) {
        if (!child->isFolder())
            continue;
        if (MindMapStoreFolder *found
            = static_cast<MindMapStoreFolder *>(child.get())->folderByGuid(guid))
            return found;
    }
    return nullptr;
}

void MindMapStoreFolder::updateOrderedChildren(quint32 mode)
{
    // Starts from storage order each time, and the sorts are stable, so children that compare
    // equal stay in storage order.
    m_orderedChildren = m_children;
    if (mode == 1) {
        std::stable_sort(m_orderedChildren.begin(), m_orderedChildren.end(),
                         [](const auto &a, const auto &b) { return a->compare(*b) < 0; });
    } else if (mode == 2) {
        std::stable_sort(m_orderedChildren.begin(), m_orderedChildren.end(),
                         [](const auto &a, const auto &b) { return a->compareDate(*b) < 0; });
    }
    for (const std::shared_ptr<MindMapStoreItem> &child : std::as_const(m_children)) {
        if (child->isFolder())
            static_cast<MindMapStoreFolder *>(child.get())->updateOrderedChildren(mode);
    }
}
