#pragma once

#include "app/editor/Popover.h"
#include "app/editor/actionbars/DatePickerViewController.h"
#include "core/model/MindMapUndoState.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTreeView>

#include <memory>

class MindMap;
class MindMapElement;
class MindMapNode;
class OutlineCellView;
class QLineEdit;

// The outline of the Outline page as an item model over the map's topic tree, or over the
// search matches while the map is searching. Rows are rebuilt with one model reset after a
// hierarchy change; the expanded state lives in each topic's outline-collapsed flag, so it
// survives the reset by topic identity. The adapter keeps the outline's selection and the map's
// in step, commits in-place edits with undo, moves topics dropped onto rows, toggles checkboxes
// and opens the note sheet and the date popover.
class OutlineViewAdapter : public QAbstractItemModel, public PopoverDatePickerDelegate
{
    Q_OBJECT

public:
    static const QString DragType;
    static constexpr int RowHeight = 18;
    static constexpr int DateRowHeight = 32;
    static constexpr int HierarchyIndentation = 16;

    // The map is not owned.
    explicit OutlineViewAdapter(MindMap *mindMap, QObject *parent = nullptr);
    ~OutlineViewAdapter() override;

    MindMap *mindMap() const { return m_mindMap; }
    // Makes the adapter the view's model and gives it the cell delegate; null detaches.
    void setOutlineView(QTreeView *view);
    OutlineCellView *cellView() const { return m_cellView; }

    bool hidden() const { return m_hidden; }
    void setHidden(bool hidden);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    bool darkMode() const { return m_darkMode; }
    void setDarkMode(bool darkMode);
    bool showsSearchMatches() const { return m_showsSearchMatches; }
    bool isHierarchyDisplayed() const { return !m_showsSearchMatches; }
    bool hasCheckboxes() const { return m_hasCheckboxes; }

    void refreshOutline();
    void syncSelectedElement();
    void autoSyncSelectedElement();
    void updateOutlineState();
    // Ends an in-place edit without committing it and closes the date popover.
    void cancelEditing();

    // The delayed undo state of a topic the page has just added and not yet named.
    void setUndoState(const MindMapUndoState &state) { m_undoState = state; }

    // The element of a row while it is still part of the map, else null.
    MindMapElement *elementForIndex(const QModelIndex &index) const;
    QModelIndex indexForElement(const MindMapElement *element) const;
    // The row of the map's selected element when the outline shows it.
    QModelIndex selectedIndex() const;
    MindMapElement *selectedElement() const;
    MindMapNode *selectedNode() const;

    // The cells' controls.
    void cellEndEdit(const QModelIndex &index, const QString &text);
    // Escape in a cell's editor: a topic just added goes again, without an undo step.
    void cancelOperation();
    void outlineProgressIconClicked(const QModelIndex &index, const QPoint &globalPosition);
    void cellNoteClicked(const QModelIndex &index);
    void dateIconClicked(const QModelIndex &index, const QRect &anchor);
    void invokeDatePicker();
    void closeDatePicker();
    Popover *datePickerPopover() const { return m_datePickerPopover; }
    void popoverDatePicked(Popover *popover, const std::optional<QDate> &date) override;

    // The open cell editor, told by the delegate.
    void setCurrentEditor(QLineEdit *editor);
    QLineEdit *currentEditor() const;

    static QString singleLineText(const QString &text);

    // The model.
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    MindMapNode *dragItem() const;

private:
    struct Row
    {
        std::weak_ptr<MindMapElement> element;
        const MindMapElement *key = nullptr;
        qsizetype parent = -1;
        int indexInParent = 0;
        QList<qsizetype> children;
    };

    void rebuildRows();
    qsizetype addRow(MindMapElement *element, qsizetype parent, int indexInParent);
    void addBranch(MindMapNode *node, qsizetype parent, int indexInParent);
    void restoreExpansion();
    void clearRows();
    void selectionDidChange();
    void itemExpansionChanged(const QModelIndex &index, bool expanded);
    void selectRow(const QModelIndex &index);
    bool isRowShown(const QModelIndex &index) const;
    // The drop's parent topic (null: the top level) and index, or false when refused.
    bool dropTarget(const QMimeData *data, const QModelIndex &parent, int row, MindMapNode **target,
                    qsizetype *index) const;
    void showDatePicker(MindMapNode *node, const QRect &anchor);

    MindMap *m_mindMap;
    QPointer<QTreeView> m_outlineView;
    OutlineCellView *m_cellView = nullptr;
    QList<Row> m_rows;
    QList<qsizetype> m_topRows;
    QHash<const MindMapElement *, qsizetype> m_rowOfElement;
    bool m_showsSearchMatches = false;
    bool m_hasCheckboxes = false;
    bool m_darkMode = false;
    bool m_readOnly = false;
    bool m_enabled = false;
    bool m_hidden = true;
    int m_reloading = 0;
    int m_cancelEdit = 0;
    mutable std::weak_ptr<MindMapElement> m_dragItem;
    QPointer<Popover> m_datePickerPopover;
    MindMapUndoState m_undoState;
    QPointer<QLineEdit> m_currentEditor;
};
