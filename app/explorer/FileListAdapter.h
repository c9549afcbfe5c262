#pragma once

#include "app/storage/FileListItem.h"

#include <QAbstractListModel>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QStyledItemDelegate>

#include <memory>

class CloudTableView;
class FileNameFormatter;
class FileThumbnailGenerator;
class QFontMetrics;

// What the owning explorer does for its list: renames, moves and thumbnails.
class FileListAdapterDelegate
{
public:
    virtual ~FileListAdapterDelegate() = default;
    // The name is already cleaned by the file-name formatter and differs from the old one.
    virtual void renameFileItem(FileListItem *item, const QString &newName) = 0;
    virtual bool allowInplaceEditing() { return true; }
    virtual bool moveSourceItem(FileListItem *item, FileListItem *directory) = 0;
    // Asked while rows are laid out (when the list has no generator of its own, also for their
    // heights): may take a picture that is kept already, must never make one right away.
    virtual void fetchThumbnail(FileListItem *) { }
};

// The rows of an explorer list: a folder or file per row with icon or thumbnail, name (renamable
// in place) and a details line. Thumbnails of files come from a generator of our own when one is
// set; they are asked for when a row is shown and delivered later, never made while painting.
class FileListAdapter : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        DetailsRole = Qt::UserRole + 1,
        ItemTypeRole,
        ThumbnailRole,
        PathRole,
    };

    static constexpr int FolderRowHeight = 18;
    static constexpr int FileRowHeight = 31;
    static constexpr int ThumbnailRowHeight = 73;
    static constexpr QSize ThumbnailSize {108, 72};

    explicit FileListAdapter(FileListAdapterDelegate *delegate, QObject *parent = nullptr);
    ~FileListAdapter() override;

    // Folders first, then names with numbers by value; or newest files first.
    static void sortItems(QList<std::shared_ptr<FileListItem>> &items, bool byDate);
    static QString humanReadableByteCount(quint64 bytes);
    static QString typeImageNameForFileType(qint32 type);
    static QImage typeImageForFileType(qint32 type);
    // The type picture at 40 % opacity, kept per image name for the process's life.
    static QImage dimmedTypeImageForFileType(qint32 type);

    // Detaches from the previous view and becomes the model of this one, with its painting
    // delegate.
    void setTableView(CloudTableView *tableView);
    // A drag type enables moving rows onto folders; empty disables dragging.
    void setDragDataFormat(const QString &format);
    void setThumbnailGenerator(FileThumbnailGenerator *generator);
    FileThumbnailGenerator *thumbnailGenerator() const;

    const QList<std::shared_ptr<FileListItem>> &items() const { return m_items; }
    FileListItem *itemAt(int row) const;
    void assignItems(const QList<std::shared_ptr<FileListItem>> &items, bool searching = false);
    void removeAllObjects();
    void cancelEditing();
    bool isSearching() const { return m_isSearching; }
    bool showThumbnails() const { return m_showThumbnails; }
    void setShowThumbnails(bool show);
    void invalidateThumbnails();
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool displayFilesGrayed() const { return m_displayFilesGrayed; }
    void setDisplayFilesGrayed(bool grayed) { m_displayFilesGrayed = grayed; }
    void setCaseSensitive(bool caseSensitive) { m_caseSensitive = caseSensitive; }
    bool sourcePathIsEqualToPath(const QString &path, const QString &other) const;
    int rowHeight(int row) const;
    // The scale thumbnails are made at (the screen's pixel ratio).
    void setThumbnailScale(double scale) { m_thumbnailScale = scale; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    // Asks for the row's thumbnail when one is wanted and missing; queues only.
    void requestThumbnail(int row) const;

private:
    void thumbnailReady(const QString &path, const QImage &image);
    // The dragged item and the folder row a drop at (row, parent) lands on; null when refused.
    std::pair<FileListItem *, FileListItem *> dropTarget(const QMimeData *data, int row,
                                                         const QModelIndex &parent) const;
    void reloadKeepingSelection();

    qint64 m_cancelEdit = 0;
    QList<std::shared_ptr<FileListItem>> m_items;
    std::unique_ptr<FileNameFormatter> m_fileNameFormatter;
    std::unique_ptr<FileNameFormatter> m_directoryFormatter;
    FileListAdapterDelegate *m_delegate;
    QString m_sizeText;
    mutable bool m_dragValid = false;
    bool m_isSearching = false;
    bool m_suppressExtensionsWhileEditing = true;
    bool m_displayFilesGrayed = false;
    bool m_showThumbnails = true;
    bool m_readOnly = false;
    bool m_caseSensitive = true;
    QPointer<CloudTableView> m_tableView;
    QString m_dragDataFormat;
    QPointer<FileThumbnailGenerator> m_generator;
    double m_thumbnailScale = 1.0;
};

// Paints a row: icon or thumbnail, the name and the details line; edits names through the
// file-name formatter.
class FileListCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit FileListCellDelegate(FileListAdapter *adapter, QObject *parent = nullptr);

    // How a name too long for its row is shortened: in the middle (the file list, where the
    // ends tell files apart) unless set otherwise.
    void setNameElideMode(Qt::TextElideMode mode) { m_nameElideMode = mode; }
    // The name as a row of that width shows it.
    QString displayedName(const QFontMetrics &metrics, const QString &name, int width) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

private:
    QRect nameRect(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    FileListAdapter *m_adapter;
    Qt::TextElideMode m_nameElideMode = Qt::ElideMiddle;
};
