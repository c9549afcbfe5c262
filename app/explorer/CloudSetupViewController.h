#pragma once

#include "app/storage/DirectoryProvider.h"

#include <QListWidget>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;

// Keeps the folder list of the sidebar; the set-up page changes it through this.
class DirectoryProvidersEditor
{
public:
    virtual ~DirectoryProvidersEditor() = default;
    virtual QList<std::shared_ptr<DirectoryProvider>> directoryProviders() const = 0;
    virtual void addDirectoryProvider(const DirectoryProviderProps &props) = 0;
    virtual void deleteDirectoryProvider(DirectoryProvider *provider) = 0;
    virtual bool moveDirectoryProvider(DirectoryProvider *provider, qsizetype fromIndex,
                                       qsizetype toIndex)
        = 0;
};

// The set-up page's list: rows move by dragging, under a drag type of our own.
class CloudSetupTableView : public QListWidget
{
    Q_OBJECT

public:
    static constexpr char DragType[] = "com.brindlecraft.CloudSetupDragDropData";

    explicit CloudSetupTableView(QWidget *parent = nullptr);

    // (row, on the row) as a drop at the point would land; row == count() below the last row.
    std::pair<int, bool> proposedDrop(const QPoint &position) const;
    bool validateDrop(int row, bool onRow, const QObject *source) const;
    // The move a drop makes, through the callback; false when refused.
    bool acceptDrop(int row, bool onRow);
    void beginDrag(int row);

    std::function<void(qsizetype from, qsizetype to)> moveHandler;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    qsizetype m_dragSourceIndex = -1;
};

// The last sidebar page: the folders added to the explorer, a button to add one, a remove button
// per folder and drag-and-drop reordering. It owns no data.
class CloudSetupViewController : public QWidget
{
    Q_OBJECT

public:
    // Asks the user for a folder, its title and icon; none when cancelled.
    using FolderChooser = std::function<std::optional<DirectoryProviderProps>(QWidget *parent)>;
    static void setFolderChooser(FolderChooser chooser);

    explicit CloudSetupViewController(DirectoryProvidersEditor *editor, QWidget *parent = nullptr);

    void reloadDirectoryProviders();
    void addDirectoryClicked();
    void deleteProviderClicked(int row);
    CloudSetupTableView *tableView() const { return m_tableView; }

private:
    DirectoryProvidersEditor *m_editor;
    QList<std::shared_ptr<DirectoryProvider>> m_providers;
    QPushButton *m_addButton = nullptr;
    QLabel *m_headerLabel = nullptr;
    CloudSetupTableView *m_tableView = nullptr;
};
