#pragma once

#include "app/inspector/InspectorPageViewController.h"
#include "app/kit/ActionDispatch.h"
#include "core/model/interfaces/HierarchyListener.h"
#include "core/support/CommandTable.h"

#include <QTreeView>

class MindMap;
class MindMapElement;
class MindMapNode;
class OutlinerViewController;
class OutlineViewAdapter;
class OutlinerSearchBarController;
class QMenu;

// What a rule of the Outline page's commands sees: the page's map, the selected row's element and
// topic, whether the outline shows the hierarchy (not search matches) and whether it may change
// the map.
struct OutlinerCommandState
{
    MindMap &map;
    MindMapElement *element;
    MindMapNode *node;
    bool hierarchy;
    bool writable;
};
// A command of the Outline page: the shared editing commands acting on the selected row.
using OutlinerCommand = Command<OutlinerViewController, QObject *, OutlinerCommandState>;

// The outline itself: its keys reach the page's commands.
class OutlineTreeView : public QTreeView
{
    Q_OBJECT

public:
    using QTreeView::edit;
    using QTreeView::QTreeView;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    // A click that brings the focus into the outline selects its row without renaming it, even
    // when the map had selected that row already; the next click renames.
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    bool m_focusedByMouse = false;
    bool m_clickFocused = false;
};

// The Outline page: the search bar over the outline of the map's topics (or of the search
// matches), with the commands that act on the selected row's topic. The page is the map's
// hierarchy listener.
class OutlinerViewController : public InspectorPageViewController,
                               public HierarchyListener,
                               public ActionResponder
{
    Q_OBJECT

public:
    // The map is not owned.
    explicit OutlinerViewController(MindMap *mindMap, QWidget *parent = nullptr);
    ~OutlinerViewController() override;

    OutlineViewAdapter *adapter() const { return m_adapter; }
    OutlinerSearchBarController *searchBar() const { return m_searchBar; }
    QTreeView *outlineView() const { return m_outlineView; }

    bool hidden() const override;
    void setHidden(bool hidden) override;
    bool readOnly() const override;
    void setReadOnly(bool readOnly) override;
    bool enabled() const;
    void setEnabled(bool enabled);
    void windowWillClose() override;

    void startSearch();
    void cancelSearch();
    void focusOutliner();

    // The map's hierarchy listener.
    void hierarchyChanged() override;
    bool isFocused() const override;
    void beforeChangingSelection(MindMapElement *element) override;
    void afterChangingSelection(MindMapElement *element) override;
    void dropSelection() override;
    void attributeChanged(MindMapElement *element, quint64 attribute) override;

    MindMapElement *selectedElement() const;
    MindMapNode *selectedNode() const;

    static const CommandTable<OutlinerCommand> &commands();
    bool respondsToAction(CommandId selector) const override;
    CommandPlace commandPlace() const override { return CommandPlace::Outline; }
    void performAction(CommandId selector, QObject *sender) override;
    bool validateUserInterfaceItem(const UIValidator &item, QAction *menuItem) override;
    // Validation without the focus condition (the context menu is validated for its row).
    bool validateAction(CommandId selector) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend struct OutlinerCommands;

    void buildContextMenu();
    void addNode(const QString &selector);
    void delayedStartEdit();
    void moveSelected(int step);
    void expandOrCollapse(const QString &selector);

    MindMap *m_mindMap;
    OutlineViewAdapter *m_adapter = nullptr;
    OutlinerSearchBarController *m_searchBar = nullptr;
    OutlineTreeView *m_outlineView = nullptr;
    QMenu *m_contextMenu = nullptr;
};
