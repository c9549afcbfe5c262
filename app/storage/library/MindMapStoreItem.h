#pragma once

#include <QString>

#include <memory>

class MindMapStore;
class MindMapStoreFolder;

// A node of the old library's folder tree: a folder or a map. Its folder holds it; the parent
// pointer is weak and cleared when the folder goes.
class MindMapStoreItem : public std::enable_shared_from_this<MindMapStoreItem>
{
public:
    // The item joins the folder's library; the folder's insertChild makes it a child.
    MindMapStoreItem(MindMapStoreFolder *parent, const QString &guid);
    virtual ~MindMapStoreItem();
    MindMapStoreItem(const MindMapStoreItem &) = delete;
    MindMapStoreItem &operator=(const MindMapStoreItem &) = delete;

    const QString &guid() const { return m_guid; }
    const QString &title() const { return m_title; }
    // Ignored for a null or equal title; otherwise reports a change to the library.
    void setTitle(const QString &title);
    // The title with every line feed shown as one blank.
    QString singleLineTitle() const;

    MindMapStoreFolder *parent() const { return m_parent; }
    // Leaves the old folder and is appended to the new one; nothing when unchanged or when the
    // new folder is this item or lies inside it.
    void setParent(MindMapStoreFolder *folder);

    virtual bool isFolder() const { return false; }
    virtual qsizetype childCount() const { return 0; }
    virtual MindMapStoreItem *childAtIndex(qsizetype index) const;

    // Negative, zero or positive: folders first, then the single-line titles as a file manager
    // sorts names (digits by their numeric value).
    int compare(const MindMapStoreItem &other) const;
    virtual int compareDate(const MindMapStoreItem &other) const;

    // The library told about changes; null for items made outside one.
    MindMapStore *store() const { return m_store; }
    void setStore(MindMapStore *store) { m_store = store; }

protected:
    void reportChange() const;

private:
    friend class MindMapStoreFolder;

    QString m_guid;
    QString m_title = QStringLiteral("");
    MindMapStoreFolder *m_parent = nullptr;
    MindMapStore *m_store = nullptr;
};
