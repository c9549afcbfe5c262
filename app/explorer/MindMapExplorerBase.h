#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

class EditorInterface;
class MindMapProvider;
class MindMapSearchField;

// The picker window that hosts an explorer: told when the user confirmed a choice.
class MindMapBrowserDelegate
{
public:
    virtual ~MindMapBrowserDelegate() = default;
    virtual void endBrowserWithSelection(const QString &selection) = 0;
};

// What an explorer page is used for; fixed at creation.
enum ExplorerMode : qint32 {
    NavigateMode = 0,   // sidebar page: a selected map opens
    DocumentLinkMode = 1, // pick any document but a native map
    MapLinkMode = 2,    // pick a native map
    MoveToFolderMode = 3, // pick a folder; files greyed
};

inline bool isMoveToFolderMode(qint32 mode)
{
    return mode == MoveToFolderMode;
}

// The common base of the pages that list maps (folders and recent documents): the mode, the
// active flag (the page is shown) and the operations the sidebar and the picker window call.
class MindMapExplorerBase : public QWidget
{
    Q_OBJECT

public:
    explicit MindMapExplorerBase(qint32 mode, QWidget *parent = nullptr);
    ~MindMapExplorerBase() override;

    qint32 explorerMode() const { return m_explorerMode; }
    bool active() const { return m_active; }
    // Calls onActivated or onDeactivated only when the value changes.
    void setActive(bool active);
    void setBrowserDelegate(MindMapBrowserDelegate *delegate) { m_browserDelegate = delegate; }
    // The editor of the window the page is in, else the main one.
    EditorInterface *editorInterface() const;

    virtual MindMapProvider *provider() const { return nullptr; }
    virtual QString title() const;
    virtual void setInitialSelection(const QString &) { }
    virtual QString selectedBrowserItem() const { return QString(); }
    virtual QString selectedBrowserItemTitle() const { return selectedBrowserItem(); }
    virtual void willReturnSelectedItem(const QString &) { }
    virtual void setSearchBar(MindMapSearchField *) { }
    virtual void cancelSearchFilter() { }
    virtual void setDefaultFocus() { }
    virtual void addFolder() { }
    virtual void rename() { }
    virtual void moveToFolder() { }
    // Whether the page's command is available now.
    virtual bool validateAction(const QString &) const { return false; }

protected:
    virtual void onActivated() { }
    virtual void onDeactivated() { }

private:
    qint32 m_explorerMode;
    bool m_active = false;
    MindMapBrowserDelegate *m_browserDelegate = nullptr;
};

// A sidebar entry: the segment's picture and tool tip, and what it forwards to its page.
class CloudNavigationItem
{
public:
    explicit CloudNavigationItem(QWidget *viewController);
    virtual ~CloudNavigationItem();

    QWidget *viewController() const { return m_viewController; }
    virtual QImage icon() const { return QImage(); }
    virtual QString title() const;
    virtual void setActive(bool) { }
    virtual void setSearchBar(MindMapSearchField *) { }
    virtual void setDefaultFocus() { }
    virtual MindMapProvider *provider() const { return nullptr; }

private:
    QPointer<QWidget> m_viewController;
};

// The entry of an explorer page; the provider is taken once at creation.
class ProviderNavigationItem : public CloudNavigationItem
{
public:
    explicit ProviderNavigationItem(MindMapExplorerBase *explorer);

    MindMapExplorerBase *explorer() const;
    QImage icon() const override;
    QString title() const override;
    void setActive(bool active) override;
    void setSearchBar(MindMapSearchField *field) override;
    void setDefaultFocus() override;
    MindMapProvider *provider() const override { return m_provider; }

private:
    MindMapProvider *m_provider;
};

class SetupNavigationItem : public CloudNavigationItem
{
public:
    using CloudNavigationItem::CloudNavigationItem;
    QImage icon() const override;
};

class FavoritesNavigationItem : public CloudNavigationItem
{
public:
    using CloudNavigationItem::CloudNavigationItem;
    QImage icon() const override;
};

// Pictures of the sidebar's own segments, drawn at 16 points and two pixels per point.
QImage explorerSegmentImage(const QString &name);
