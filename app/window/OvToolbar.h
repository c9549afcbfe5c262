#pragma once

#include "core/support/CommandId.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QToolBar>

#include <memory>
#include <vector>

class OvToolbarHost;
class OvToolbarRow;
class QMenu;
class QSplitter;
class SegmentedControl;
class ToolbarItem;

// The editor window's customisable toolbar. It builds every item from its identifier, mostly as
// segmented controls of toolbar segments, keeps the zoom and inspector items that other code
// updates, and saves the user's arrangement in the user defaults under its identifier. The item
// lists come from a subclass (OvProToolbar). Items lie in one row; a tracking separator keeps
// the items after it lined up with a divider of the window's split view.
class OvToolbar : public QToolBar
{
    Q_OBJECT

public:
    // The spacing items every toolbar offers.
    static const QString SpaceItemIdentifier;
    static const QString FlexibleSpaceItemIdentifier;
    static const QString SidebarTrackingSeparatorItemIdentifier;
    // The items the user may neither move nor remove.
    static const QString InspectorTabBarItemIdentifier;
    static const QString InspectorTrackerItemIdentifier;
    static const QString ZoomItemIdentifier;

    // The controller is not owned; `singleWindow` tells the window style.
    OvToolbar(OvToolbarHost *controller, const QString &identifier, bool singleWindow,
              QWidget *parent = nullptr);
    ~OvToolbar() override;

    QString identifier() const { return m_identifier; }
    bool isSingleWindowStyle() const { return m_singleWindow; }

    virtual QStringList toolbarDefaultItemIdentifiers() const;
    virtual QStringList toolbarAllowedItemIdentifiers() const;
    QSet<QString> toolbarImmovableItemIdentifiers() const;
    // Whether the identifier may appear more than once (the spacing items).
    static bool isRepeatableItemIdentifier(const QString &identifier);

    // The item for the identifier with its palette label filled in, or null; `willBeInserted` is
    // false when it is built for the customisation dialog.
    std::unique_ptr<ToolbarItem> toolbarItemForItemIdentifier(const QString &identifier,
                                                              bool willBeInserted);
    virtual std::unique_ptr<ToolbarItem> itemForItemIdentifier(const QString &identifier,
                                                               bool willBeInserted);

    // The arrangement shown now.
    QStringList itemIdentifiers() const;
    QList<ToolbarItem *> items() const;
    // The first shown item of the identifier, or null.
    ToolbarItem *itemWithIdentifier(const QString &identifier) const;
    // Shows these items in this order (unknown identifiers are skipped); does not save.
    void setItemIdentifiers(const QStringList &identifiers);
    void insertItemWithItemIdentifier(const QString &identifier, int index);
    void removeItemAtIndex(int index);

    // The saved arrangement, kept to the allowed items; the default list when none is saved.
    QStringList savedItemIdentifiers() const;
    // Shows the saved arrangement.
    void loadConfiguration();
    void saveConfiguration() const;
    // Lets the user arrange the items in the customisation dialog; applies and saves on OK.
    // Answers whether the arrangement was applied.
    bool runCustomizationPalette();

    ToolbarItem *zoomItem() const { return m_zoomItem; }
    // The inspector's segmented control in the toolbar, or null.
    SegmentedControl *inspectorTabBar() const;
    // The label of the zoom item's first segment; nothing without a zoom item.
    void setZoomFactorText(const QString &text);
    QString zoomFactorText() const;
    // The zoom as the toolbar shows it: a left-to-right mark and the rounded percentage.
    static QString zoomFactorTextForScale(double userScaleFactor);
    static const QList<int> &zoomPercentages();

    // Enables every segment through its receiver's validation; runs on each window update tick.
    void validateVisibleItems();
    // Lets every segment go, so that none keeps the document or the controller alive.
    void dropTargetReferences();
    // Lines the tracking separators up with the split view's dividers again; the window calls it
    // when the dividers moved (the toolbar also follows the split view's own moves).
    void updateTrackingSeparators();
    // The x of a tracking separator's line in the toolbar's coordinates; -1 when not shown.
    int trackingSeparatorPosition(const QString &identifier) const;
    // The x of the split view divider it follows in the toolbar's coordinates; -1 for none.
    int trackedDividerPosition(const QString &identifier) const;
    // The divider a tracking separator follows in this window style, -1 for none.
    int trackedDividerIndex(const QString &identifier) const;

protected:
    virtual void toolbarWillAddItem(ToolbarItem *item);
    virtual void toolbarDidRemoveItem(ToolbarItem *item);

    std::unique_ptr<ToolbarItem> getAddMindMapItem(const QString &identifier);
    std::unique_ptr<ToolbarItem> getShareItem(const QString &identifier);
    std::unique_ptr<ToolbarItem> getAddCommandsItem(const QString &identifier);
    std::unique_ptr<ToolbarItem> getZoomItem(const QString &identifier);
    std::unique_ptr<ToolbarItem> getAutoFocusItem(const QString &identifier);
    std::unique_ptr<ToolbarItem> getNavigateItem(const QString &identifier);

    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeItem(std::unique_ptr<ToolbarItem> item, int index);
    std::unique_ptr<ToolbarItem> takeItem(int index);
    void watchSplitView();
    // Adds a menu item that sends the action to the window controller when it answers it.
    QAction *addControllerItem(QMenu *menu, const QString &title, CommandId selector, qint64 tag);

    OvToolbarHost *m_editorController;
    QString m_identifier;
    bool m_singleWindow;
    OvToolbarRow *m_row;
    std::vector<std::unique_ptr<ToolbarItem>> m_items;
    ToolbarItem *m_zoomItem = nullptr;
    ToolbarItem *m_inspectorTabBarItem = nullptr;
    // Compared with event receivers, also while the split view is being destroyed.
    QPointer<QObject> m_watchedSplitView;
    QSet<QObject *> m_watchedHandles;
};
