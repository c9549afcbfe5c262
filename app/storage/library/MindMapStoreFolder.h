#pragma once

#include "app/storage/library/MindMapStoreItem.h"

#include <QList>

// A folder of the old library. It owns its children in storage order and keeps a second list in
// display order.
class MindMapStoreFolder : public MindMapStoreItem
{
public:
    enum FolderKind : qint32 { OrdinaryFolder = 0, RootFolder = 1, RecycleBin = 2 };

    MindMapStoreFolder(MindMapStoreFolder *parent, const QString &title, const QString &guid);
    ~MindMapStoreFolder() override;

    bool isFolder() const override { return true; }
    qsizetype childCount() const override { return m_children.size(); }
    MindMapStoreItem *childAtIndex(qsizetype index) const override;
    // -1 when the item is no child of this folder.
    qsizetype indexOfChild(const MindMapStoreItem *item) const;
    const QList<std::shared_ptr<MindMapStoreItem>> &children() const { return m_children; }
    const QList<std::shared_ptr<MindMapStoreItem>> &orderedChildren() const
    {
        return m_orderedChildren;
    }
    qint32 folderKind() const { return m_folderKind; }
    void setFolderKind(qint32 kind) { m_folderKind = kind; }

    // Appends the child and makes this its folder; removing clears that. Both report a change.
    void insertChild(const std::shared_ptr<MindMapStoreItem> &child);
    void removeChild(MindMapStoreItem *child);

    // This folder or the first sub-folder, depth first, whose GUID matches ignoring case; null
    // for an empty GUID.
    MindMapStoreFolder *folderByGuid(const QString &guid);

    // Display order for this folder and every sub-folder: 1 by name, 2 by date, else storage
    // order.
    void updateOrderedChildren(quint32 mode);

private:
    QList<std::shared_ptr<MindMapStoreItem>> m_children;
    QList<std::shared_ptr<MindMapStoreItem>> m_orderedChildren;
    qint32 m_folderKind = OrdinaryFolder;
};
