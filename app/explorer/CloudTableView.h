#pragma once

#include <QListView>

class QMenu;

// What the owning explorer may handle of its list; every operation is optional.
class CloudTableViewDelegate
{
public:
    virtual ~CloudTableViewDelegate() = default;
    virtual QMenu *menuForEvent(QContextMenuEvent *) { return nullptr; }
    virtual bool tableViewMoveLeft() { return false; }
    virtual bool tableViewMoveRight() { return false; }
    virtual bool tableViewEnterKeyDown() { return false; }
};

// The one-column list of the explorers: shows a text while it is empty and hands Return, the
// left and right arrows and context menus to its controller.
class CloudTableView : public QListView
{
    Q_OBJECT

public:
    explicit CloudTableView(QWidget *parent = nullptr);

    void setEmptyText(const QString &text);
    void updateEmptyText();
    // True while the text is shown (empty list, text set).
    bool showsEmptyText() const { return m_showsEmptyText; }
    void setController(CloudTableViewDelegate *controller) { m_controller = controller; }

    bool isReloadingData() const { return m_isReloadingData > 0; }
    // Ends an in-place edit without taking the typed text.
    void abortEditing();
    // Row heights changed (a thumbnail arrived): lay the rows out again.
    void rowHeightsChanged() { scheduleDelayedItemsLayout(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QString m_emptyText;
    CloudTableViewDelegate *m_controller = nullptr;
    qint64 m_isReloadingData = 0;
    bool m_showsEmptyText = false;
};
