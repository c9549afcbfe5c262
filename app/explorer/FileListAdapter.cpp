/*
 * Presents a flat list of files and folders as a one-column Qt model and paints its rows. The
 * owner hands the items over with assignItems; the view then pulls names, images, details and
 * heights through data() and the cell delegate, which reads both from the adapter. Thumbnails
 * travel the other way: painting a row asks for one, the generator answers later through a queued
 * signal, and thumbnailReady stores the framed picture in the item and announces the row. Renames
 * and drops are only checked here; the FileListAdapterDelegate carries them out. An open editor is
 * aborted before the model resets, and a counter makes setData ignore whatever that editor still
 * commits.
 */
#include "app/explorer/FileListAdapter.h"

#include "app/explorer/CloudTableView.h"
#include "app/explorer/FileThumbnailGenerator.h"
#include "app/kit/FileNameFormatter.h"
#include "app/storage/FilesProviderSupport.h"
#include "platform/foundation/Localized.h"

#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>
#include <charconv>

namespace {

// Put before byte counts so that digits and unit keep their order inside right-to-left text.
const QChar LeftToRightMark(0x200E);
const QColor ThumbnailFrameColor(0, 122, 255);

// Every map of the list is a native one: its extension says nothing; other files keep theirs.
QString listedName(const FileListItem &item)
{
    return item.isOvmxMindMap() ? item.justFileName() : item.fileName();
}

constexpr int IconSide = 16;
// A row without a thumbnail starts its name 16 + 2 * 4 = 24 pixels from the left edge; nameRect
// and paint must use the same two values.
constexpr int Margin = 4;

// A page with a folded corner and a coloured band naming the type; drawn, not shipped.
QImage drawPageImage(const QColor &band, const QString &letters)
{
    // All coordinates below lie on a 32-pixel grid, twice the final side; the smooth scaling at
    // the end halves it.
    const int side = 32;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath page;
    page.moveTo(6, 2);
    page.lineTo(20, 2);
    page.lineTo(27, 9);
    page.lineTo(27, 30);
    page.lineTo(6, 30);
    page.closeSubpath();
    painter.fillPath(page, Qt::white);
    painter.setPen(QPen(QColor(0x8a, 0x8a, 0x8a), 1.2));
    painter.drawPath(page);
    painter.drawLine(QPointF(20, 2), QPointF(20, 9));
    painter.drawLine(QPointF(20, 9), QPointF(27, 9));
    // The default file type passes an invalid colour and so gets a bare page without band or
    // letters.
    if (band.isValid()) {
        painter.fillRect(QRectF(3, 16, 26, 10), band);
        QFont font = painter.font();
        font.setPixelSize(8);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(3, 16, 26, 10), Qt::AlignCenter, letters);
    }
    painter.end();
    return image.scaled(IconSide, IconSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Formats with one decimal, and with a dot whatever the locale, since std::to_chars knows none:
// 1.5 gives "1.5". The result is not null-terminated, so its length comes from the returned end
// pointer. A value that does not fit the buffer gives an empty string.
QString formatBytes(double value)
{
    char buffer[32];
    const auto [end, ec]
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    return ec == std::errc() ? QString::fromLatin1(buffer, end - buffer) : QString();
}

} // namespace

// The size label is looked up once, so it keeps the language that was active when the adapter was
// built. Only the file formatter is told about extensions; the directory formatter stays at its
// defaults.
FileListAdapter::FileListAdapter(FileListAdapterDelegate *delegate, QObject *parent)
    : QAbstractListModel(parent)
    , m_fileNameFormatter(std::make_unique<FileNameFormatter>())
    , m_directoryFormatter(std::make_unique<FileNameFormatter>())
    , m_delegate(delegate)
    , m_sizeText(localized("node_style_dialog_font_size_label").toLower())
{
    // A file's name is edited without its extension, which the rename keeps: typing at the end
    // of the field must not land behind ".ovmx".
    m_fileNameFormatter->setSuppressExtension(m_suppressExtensionsWhileEditing);
}

// Detaches the view, which may outlive the adapter, while this object is still whole; otherwise
// the view would keep a model and a cell delegate that are being destroyed.
FileListAdapter::~FileListAdapter()
{
    setTableView(nullptr);
}

// The sort is stable: items that compare equal keep the order they had, so sorting by name and
// then by date leaves files of the same date in name order.
void FileListAdapter::sortItems(QList<std::shared_ptr<FileListItem>> &items, bool byDate)
{
    std::stable_sort(
        items.begin(), items.end(),
        [byDate](const std::shared_ptr<FileListItem> &a, const std::shared_ptr<FileListItem> &b) {
            return (byDate ? a->compareDate(*b) : a->compare(*b)) < 0;
        });
}

// Counts in steps of 1024 and prints one decimal above the first step. 1023 gives "1023 bytes";
// 1536 ends the loop with exponent 1 and unit 1024, giving "1.5 kB"; 1048576 reaches exponent 2
// and gives "1.0 MB".
QString FileListAdapter::humanReadableByteCount(quint64 bytes)
{
    if (bytes < 1024)
        return LeftToRightMark + QString::number(bytes) + QStringLiteral(" bytes");
    // The exponent counted in integers: a logarithm may fall just short at exact powers.
    int exponent = 0;
    quint64 unit = 1;
    // The limit of 6 keeps unit at 2^60 or less, which fits 64 bits, and keeps the letter lookup
    // below inside its string.
    while (exponent < 6 && bytes / unit >= 1024) {
        unit *= 1024;
        ++exponent;
    }
    // The early return for small counts guarantees at least one round of the loop, so the index
    // starts at 0 for 'k'.
    const char letter = "kMGTPE"[exponent - 1];
    return LeftToRightMark + formatBytes(double(bytes) / double(unit)) + QLatin1Char(' ')
        + QLatin1Char(letter) + QLatin1Char('B');
}

// dimmedTypeImageForFileType uses this name as its cache key. A type that gets a picture of its
// own must therefore get a name of its own here too, or its dimmed form would be shared with
// another type.
QString FileListAdapter::typeImageNameForFileType(qint32 type)
{
    switch (type) {
    case FileListItem::Folder:
        return QStringLiteral("folder_blue_16");
    case FileListItem::NativeMap:
        return QStringLiteral("ov-icon-16x16");
    case FileListItem::Opml:
        return QStringLiteral("opml");
    case FileListItem::Freemind:
        return QStringLiteral("freemind");
    case FileListItem::Image:
        return QStringLiteral("gallery-color-16");
    case FileListItem::Pdf:
        return QStringLiteral("pdf_icon_16");
    default:
        return QStringLiteral("page_white");
    }
}

// Draws each type's image on first use and keeps it for the life of the program. The cache has no
// lock, so calls belong on one thread.
QImage FileListAdapter::typeImageForFileType(qint32 type)
{
    static QHash<qint32, QImage> cache;
    const auto found = cache.constFind(type);
    if (found != cache.cend())
        return found.value();
    QImage image;
    switch (type) {
    case FileListItem::Folder:
        image = filesProviderFolderImage(IconSide);
        break;
    case FileListItem::NativeMap:
        image = drawPageImage(QColor(0x2b, 0x7c, 0xe0), QStringLiteral("MAP"));
        break;
    case FileListItem::Opml:
        image = drawPageImage(QColor(0x3a, 0x9a, 0x4a), QStringLiteral("OPML"));
        break;
    case FileListItem::Freemind:
        image = drawPageImage(QColor(0xd0, 0x7a, 0x1c), QStringLiteral("MM"));
        break;
    case FileListItem::Image:
        image = drawPageImage(QColor(0x9b, 0x4d, 0xca), QStringLiteral("IMG"));
        break;
    case FileListItem::Pdf:
        image = drawPageImage(QColor(0xcc, 0x2b, 0x2b), QStringLiteral("PDF"));
        break;
    default:
        image = drawPageImage(QColor(), QString());
        break;
    }
    cache.insert(type, image);
    return image;
}

// Paints the normal type image at 40 percent opacity onto a transparent one and caches the result
// by image name, so all types without a name of their own share one entry.
QImage FileListAdapter::dimmedTypeImageForFileType(qint32 type)
{
    static QHash<QString, QImage> cache;
    const QString name = typeImageNameForFileType(type);
    const auto found = cache.constFind(name);
    if (found != cache.cend())
        return found.value();
    const QImage source = typeImageForFileType(type);
    QImage dimmed(source.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without the fill they would show through the
    // translucent drawing.
    dimmed.fill(Qt::transparent);
    QPainter painter(&dimmed);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(0.4);
    painter.drawImage(0, 0, source);
    painter.end();
    cache.insert(name, dimmed);
    return dimmed;
}

// Moves the adapter from one view to another; null only detaches. Setting the same view again does
// nothing, so the scroll bar is not connected twice.
void FileListAdapter::setTableView(CloudTableView *tableView)
{
    if (m_tableView == tableView)
        return;
    if (m_tableView) {
        disconnect(m_tableView->verticalScrollBar(), nullptr, this, nullptr);
        QAbstractItemDelegate *cells = m_tableView->itemDelegate();
        m_tableView->setModel(nullptr);
        // Only the cell delegate made below is taken away; one that somebody else installed on the
        // view stays.
        if (cells && cells->parent() == this)
            m_tableView->setItemDelegate(nullptr);
    }
    m_tableView = tableView;
    if (!m_tableView)
        return;
    // The cell delegate goes in before the model, so the view does not lay out these rows with a
    // delegate that knows nothing of their heights. It is a child of the adapter and lives as long
    // as the adapter does.
    m_tableView->setItemDelegate(new FileListCellDelegate(this, this));
    m_tableView->setModel(this);
    // Scrolling holds thumbnail work back until the list rests.
    connect(m_tableView->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_generator)
            m_generator->holdFor(FileThumbnailGenerator::ScrollHold);
    });
    // Without a drag format the list neither starts nor accepts drags; setDragDataFormat keeps
    // this in step when the format changes later.
    m_tableView->setDragEnabled(!m_dragDataFormat.isEmpty());
    m_tableView->setAcceptDrops(!m_dragDataFormat.isEmpty());
    m_tableView->updateEmptyText();
}

void FileListAdapter::setDragDataFormat(const QString &format)
{
    m_dragDataFormat = format;
    if (m_tableView) {
        m_tableView->setDragEnabled(!format.isEmpty());
        m_tableView->setAcceptDrops(!format.isEmpty());
    }
}

FileThumbnailGenerator *FileListAdapter::thumbnailGenerator() const
{
    return m_generator;
}

// Switches the source of thumbnails; pictures already stored in the items stay. The queued
// connection makes thumbnailReady run on a later turn of the event loop, so a row never changes in
// the middle of the call that asked for its picture.
void FileListAdapter::setThumbnailGenerator(FileThumbnailGenerator *generator)
{
    if (m_generator)
        disconnect(m_generator, nullptr, this, nullptr);
    m_generator = generator;
    if (m_generator) {
        connect(m_generator, &FileThumbnailGenerator::thumbnailReady, this,
                &FileListAdapter::thumbnailReady, Qt::QueuedConnection);
    }
}

// Returns null for a row outside the list. An invalid QModelIndex has row -1, so callers can pass
// index.row() unchecked and test only the result.
FileListItem *FileListAdapter::itemAt(int row) const
{
    return row >= 0 && row < m_items.size() ? m_items.at(row).get() : nullptr;
}

// Replaces the whole list. The item objects stay shared with the caller, so thumbnails stored here
// show up in the caller's list as well. The order matters: a running drag is disowned and the
// editor closed while the old rows still exist, and the search flag changes inside the reset
// because details and item flags depend on it.
void FileListAdapter::assignItems(const QList<std::shared_ptr<FileListItem>> &items, bool searching)
{
    m_dragValid = false;
    cancelEditing();
    beginResetModel();
    m_items = items;
    m_isSearching = searching;
    endResetModel();
    if (m_tableView)
        m_tableView->updateEmptyText();
}

// Empties the list and also leaves search mode, so a later assignment has to say again whether it
// holds search results.
void FileListAdapter::removeAllObjects()
{
    m_dragValid = false;
    m_isSearching = false;
    cancelEditing();
    beginResetModel();
    m_items.clear();
    endResetModel();
    if (m_tableView)
        m_tableView->updateEmptyText();
}

// Call this before a reset or a change of the items, while the edited row is still there. If the
// closing editor commits its text, setModelData calls setData, which refuses it as long as the
// counter is above zero. A counter, unlike a flag, also survives nested calls.
void FileListAdapter::cancelEditing()
{
    if (!m_tableView)
        return;
    // The edit ends without renaming: the model ignores what the closing editor hands back.
    ++m_cancelEdit;
    m_tableView->abortEditing();
    --m_cancelEdit;
}

// Row heights depend on this flag, so the whole model is reset rather than repainted.
void FileListAdapter::setShowThumbnails(bool show)
{
    if (show == m_showThumbnails)
        return;
    cancelEditing();
    m_showThumbnails = show;
    reloadKeepingSelection();
}

// Makes the native maps ask for new pictures at their next paint. Both the picture and the
// unavailable mark must go, because requestThumbnail skips the generator for an item that has
// either.
void FileListAdapter::invalidateThumbnails()
{
    if (!m_showThumbnails || !m_tableView)
        return;
    cancelEditing();
    for (const std::shared_ptr<FileListItem> &item : std::as_const(m_items)) {
        if (item->isOvmxMindMap()) {
            item->setThumbnail({});
            item->setThumbnailUnavailable(false);
        }
    }
    reloadKeepingSelection();
}

// A model reset clears the view's selection, so it is saved as row numbers and selected again.
// That only works while the items and their order stay the same; use assignItems when they change.
// The current index is not restored, and selecting again emits selection signals that a listener
// should not mistake for clicks.
void FileListAdapter::reloadKeepingSelection()
{
    if (!m_tableView) {
        beginResetModel();
        endResetModel();
        return;
    }
    QList<int> rows;
    if (QItemSelectionModel *selection = m_tableView->selectionModel()) {
        for (const QModelIndex &index : selection->selectedRows())
            rows.append(index.row());
    }
    // Sorted so that the first entry is the topmost selected row, the one scrolled into view
    // below.
    std::sort(rows.begin(), rows.end());
    beginResetModel();
    endResetModel();
    if (QItemSelectionModel *selection = m_tableView->selectionModel()) {
        for (int row : rows)
            selection->select(index(row), QItemSelectionModel::Select);
    }
    if (!rows.isEmpty())
        m_tableView->scrollTo(index(rows.first()));
}

// Compares the strings as they are, apart from case: "/maps/a" and "/maps/a/" count as different
// paths.
bool FileListAdapter::sourcePathIsEqualToPath(const QString &path, const QString &other) const
{
    return path.compare(other, m_caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

// With a generator and thumbnails on, every file row is tall from the start, so a picture that
// arrives later shifts nothing. Without one, a row is tall only if its item has a thumbnail after
// the delegate was asked. Layout, painting and editor placement all come through here, so
// fetchThumbnail has to be cheap when called repeatedly.
int FileListAdapter::rowHeight(int row) const
{
    FileListItem *item = itemAt(row);
    if (!item || item->isDirectory())
        return FolderRowHeight;
    // Without a generator the owner knows the thumbnail (or that there is none) before the row
    // is laid out.
    if (m_showThumbnails && !m_generator && m_delegate)
        m_delegate->fetchThumbnail(item);
    if (m_showThumbnails && (m_generator || !item->thumbnail().isNull()))
        return ThumbnailRowHeight;
    return FileRowHeight;
}

// Called at each paint of a row. The delegate may supply the picture first; the generator is asked
// only if there is still none and no earlier attempt failed. Without the unavailable mark, a file
// that yields no picture would be requested again at every repaint.
void FileListAdapter::requestThumbnail(int row) const
{
    FileListItem *item = itemAt(row);
    if (!m_showThumbnails || !item || item->isDirectory())
        return;
    if (m_delegate)
        m_delegate->fetchThumbnail(item);
    if (m_generator && item->thumbnail().isNull() && !item->thumbnailUnavailable())
        m_generator->requestThumbnail(item->path(), ThumbnailSize, m_thumbnailScale);
}

// Takes the finished picture for a path; a null image means that none could be made. Items are
// found by path, not by row, because the list may have changed since the request.
void FileListAdapter::thumbnailReady(const QString &path, const QImage &image)
{
    QImage framed;
    if (!image.isNull()) {
        // The image is sized in device pixels but painted in logical ones: at a scale of 2 it has
        // twice the pixels each way, and the device pixel ratio set below maps the logical
        // rectangle onto all of them.
        const QSize pixels(qRound(ThumbnailSize.width() * m_thumbnailScale),
                           qRound(ThumbnailSize.height() * m_thumbnailScale));
        framed = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        framed.setDevicePixelRatio(m_thumbnailScale);
        framed.fill(Qt::transparent);
        QPainter painter(&framed);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF rect(0, 0, ThumbnailSize.width(), ThumbnailSize.height());
        painter.drawImage(rect, image);
        painter.setPen(QPen(ThumbnailFrameColor, 1));
        // A one-pixel pen is centred on its line; the inset of 0.5 makes it cover exactly the
        // outermost pixel instead of being cut off at the edge.
        painter.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    bool heightsChanged = false;
    // Looks at every row without stopping at the first match, so a file listed twice gets its
    // picture in both places.
    for (int row = 0; row < m_items.size(); ++row) {
        FileListItem *item = m_items.at(row).get();
        if (item->path() != path || item->isDirectory())
            continue;
        if (framed.isNull()) {
            item->setThumbnailUnavailable(true);
            continue;
        }
        item->setThumbnail(framed);
        heightsChanged = true;
        const QModelIndex changed = index(row);
        Q_EMIT dataChanged(changed, changed, {Qt::DecorationRole, ThumbnailRole});
    }
    // With a generator the file rows already have their final height; only without one does a new
    // picture make a row taller.
    if (heightsChanged && m_tableView && !m_generator)
        m_tableView->rowHeightsChanged();
}

// The list is flat: a valid parent is a row, and rows have no children.
int FileListAdapter::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant FileListAdapter::data(const QModelIndex &index, int role) const
{
    const FileListItem *item = itemAt(index.row());
    if (!item || index.column() != 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return listedName(*item);
    case Qt::EditRole:
        return (item->isDirectory() ? m_directoryFormatter : m_fileNameFormatter)
            ->editingStringForObjectValue(item->fileName());
    case Qt::ToolTipRole:
        return item->path();
    case Qt::DecorationRole:
        // Graying wins over thumbnails, so a grayed list shows dimmed type images only.
        if (m_displayFilesGrayed)
            return dimmedTypeImageForFileType(item->type());
        if (m_showThumbnails && !item->thumbnail().isNull())
            return item->thumbnail();
        return typeImageForFileType(item->type());
    case ThumbnailRole:
        return m_showThumbnails ? item->thumbnail() : QImage();
    case ItemTypeRole:
        return item->type();
    case PathRole:
        return item->path();
    // Search results may come from different folders, so they show the folder that holds them.
    // Other files give date and time, a line break, then the size; without a modification date
    // just the size remains, with no line break. The cell delegate relies on that break to split
    // the text.
    case DetailsRole: {
        if (m_isSearching)
            return QFileInfo(item->path()).path();
        if (item->isDirectory())
            return QString();
        QStringList parts;
        if (item->modified()) {
            const QDateTime date = item->modified()->toDateTime().toLocalTime();
            const QLocale locale;
            parts.append(locale.toString(date.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                         + locale.toString(date.time(), QLocale::ShortFormat));
        }
        // The size on a line of its own where the row has room for it (the delegate decides).
        const QString size = m_sizeText + QLatin1Char(' ') + humanReadableByteCount(item->size());
        return parts.isEmpty() ? size : parts.join(QLatin1Char(' ')) + QLatin1Char('\n') + size;
    }
    case Qt::SizeHintRole:
        return QSize(-1, rowHeight(index.row()));
    default:
        return {};
    }
}

// Turns edited text into a rename request. Nothing in the model changes here and no dataChanged is
// emitted; both are up to the delegate. True means the name was acceptable, not that the rename
// succeeded.
bool FileListAdapter::setData(const QModelIndex &index, const QVariant &value, int role)
{
    FileListItem *item = itemAt(index.row());
    if (!item || role != Qt::EditRole || m_readOnly || m_cancelEdit > 0
        || (m_tableView && m_tableView->isReloadingData()))
        return false;
    QString newName;
    m_fileNameFormatter->getObjectValue(&newName, value.toString(), nullptr);
    if (m_suppressExtensionsWhileEditing && !item->isDirectory() && !newName.isEmpty()) {
        // The extension was not offered for editing; a name typed with it keeps just one.
        const QString extension = item->fileName().mid(item->justFileName().size());
        if (!newName.endsWith(extension, Qt::CaseInsensitive))
            newName += extension;
    }
    // What the formatter leaves of a name may still not be one: then nothing is renamed.
    if (!isPlainFileName(newName) || newName == item->fileName())
        return false;
    // An implementation may assign a new list during this call, so the item must not be used after
    // it.
    if (m_delegate)
        m_delegate->renameFileItem(item, newName);
    return true;
}

// Without a delegate, rows are editable unless the list is read-only. Dragging needs a format and
// is off for search results; only folders take drops.
Qt::ItemFlags FileListAdapter::flags(const QModelIndex &index) const
{
    const FileListItem *item = itemAt(index.row());
    if (!item)
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!m_readOnly && (!m_delegate || m_delegate->allowInplaceEditing()))
        result |= Qt::ItemIsEditable;
    if (!m_dragDataFormat.isEmpty() && !m_isSearching && !m_readOnly) {
        result |= Qt::ItemIsDragEnabled;
        if (item->isDirectory())
            result |= Qt::ItemIsDropEnabled;
    }
    return result;
}

QStringList FileListAdapter::mimeTypes() const
{
    if (m_dragDataFormat.isEmpty())
        return {};
    return {m_dragDataFormat};
}

// Carries the path of the first index only. The drag mark goes up just when data is really handed
// out, and dropTarget demands it, so data of the same format from another list is refused.
// Returning null keeps the view from starting a drag.
QMimeData *FileListAdapter::mimeData(const QModelIndexList &indexes) const
{
    m_dragValid = false;
    if (m_isSearching || m_readOnly || m_dragDataFormat.isEmpty() || indexes.isEmpty())
        return nullptr;
    const FileListItem *item = itemAt(indexes.first().row());
    if (!item)
        return nullptr;
    m_dragValid = true;
    auto *data = new QMimeData;
    data->setData(m_dragDataFormat, item->path().toUtf8());
    return data;
}

// Finds the dragged item and the folder it is dropped on, or gives two nulls. The source must
// still be in this list, and a folder cannot be dropped on itself.
std::pair<FileListItem *, FileListItem *>
FileListAdapter::dropTarget(const QMimeData *data, int row, const QModelIndex &parent) const
{
    if (!m_dragValid || !data || m_dragDataFormat.isEmpty() || !data->hasFormat(m_dragDataFormat))
        return {};
    // A drop between rows lands on the row below the gap.
    const int targetRow = parent.isValid() ? parent.row() : row;
    FileListItem *target = itemAt(targetRow);
    const QString path = QString::fromUtf8(data->data(m_dragDataFormat));
    if (!target || path.isEmpty() || !target->isDirectory()
        || sourcePathIsEqualToPath(target->path(), path))
        return {};
    for (const std::shared_ptr<FileListItem> &item : m_items) {
        if (sourcePathIsEqualToPath(item->path(), path))
            return {item.get(), target};
    }
    return {};
}

bool FileListAdapter::canDropMimeData(const QMimeData *data, Qt::DropAction action, int row,
                                      int column, const QModelIndex &parent) const
{
    (void)column;
    if (action != Qt::MoveAction)
        return false;
    return dropTarget(data, row, parent).second != nullptr;
}

bool FileListAdapter::dropMimeData(const QMimeData *data, Qt::DropAction action, int row,
                                   int column, const QModelIndex &parent)
{
    (void)column;
    if (action != Qt::MoveAction)
        return false;
    // Looks everything up again instead of relying on an earlier canDropMimeData, since the list
    // may have changed while the drag was under way.
    const auto [source, target] = dropTarget(data, row, parent);
    if (!source || !target || !m_delegate)
        return false;
    return m_delegate->moveSourceItem(source, target);
}

FileListCellDelegate::FileListCellDelegate(FileListAdapter *adapter, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_adapter(adapter)
{ }

QSize FileListCellDelegate::sizeHint(const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    // Heights only: thumbnails are asked for when rows paint, and made later.
    return QSize(option.rect.width() > 0 ? option.rect.width() : 200,
                 m_adapter->rowHeight(index.row()));
}

// Shared by paint and updateEditorGeometry, so the editor opens exactly over the painted name.
QRect FileListCellDelegate::nameRect(const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    const FileListItem *item = m_adapter->itemAt(index.row());
    const QRect rect = option.rect;
    const bool thumbnailRow
        = m_adapter->rowHeight(index.row()) == FileListAdapter::ThumbnailRowHeight;
    const int left = thumbnailRow ? FileListAdapter::ThumbnailSize.width() + 2 * Margin
                                  : IconSide + 2 * Margin;
    const int lineHeight = option.fontMetrics.height();
    // A folder has one line, centred in the row; a file has two, centred as a pair with the name
    // on top. In a row 40 high with lines of 16, a folder's name starts at 12 and a file's at 4.
    int top = rect.top() + (rect.height() - lineHeight) / 2;
    if (item && !item->isDirectory())
        top = rect.top() + (rect.height() - 2 * lineHeight) / 2;
    return QRect(rect.left() + left, top, rect.width() - left - Margin, lineHeight);
}

void FileListCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const FileListItem *item = m_adapter->itemAt(index.row());
    if (!item)
        return;
    // Asks only: the generator makes the picture on a later turn of the event loop.
    m_adapter->requestThumbnail(index.row());

    // The style draws only the background, with selection and hover in the platform's look. Text
    // and icon are removed from the option first, because they are painted by hand below.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    background.icon = QIcon();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);

    // The view uses one painter for many rows; font and pen changes must not leak into the next.
    painter->save();
    const QRect rect = option.rect;
    const bool thumbnailRow
        = m_adapter->rowHeight(index.row()) == FileListAdapter::ThumbnailRowHeight;
    const QImage picture = index.data(Qt::DecorationRole).value<QImage>();
    if (thumbnailRow) {
        const QRect frame(rect.left() + Margin, rect.top() + (rect.height() - 72) / 2,
                          FileListAdapter::ThumbnailSize.width(),
                          FileListAdapter::ThumbnailSize.height());
        // A tall row whose picture is still pending or could not be made, or whose list is grayed,
        // shows the small type image in the middle of the thumbnail frame instead.
        if (!item->thumbnail().isNull() && m_adapter->showThumbnails()
            && !m_adapter->displayFilesGrayed())
            painter->drawImage(frame, item->thumbnail());
        else
            painter->drawImage(QRect(frame.center() - QPoint(IconSide / 2, IconSide / 2),
                                     QSize(IconSide, IconSide)),
                               picture);
    } else {
        painter->drawImage(QRect(rect.left() + Margin, rect.top() + (rect.height() - IconSide) / 2,
                                 IconSide, IconSide),
                           picture);
    }

    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group
        = (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    QColor textColor
        = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    // Comes after the selection colour on purpose: grayed rows keep the disabled colour even when
    // selected.
    if (m_adapter->displayFilesGrayed())
        textColor = option.palette.color(QPalette::Disabled, QPalette::Text);
    const QRect name = nameRect(option, index);
    painter->setPen(textColor);
    painter->setFont(option.font);
    painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                      displayedName(option.fontMetrics, listedName(*item), name.width()));
    if (!item->isDirectory()) {
        QFont small = option.font;
        small.setPointSizeF(option.font.pointSizeF() * 0.85);
        painter->setFont(small);
        QColor detailColor = textColor;
        detailColor.setAlphaF(selected ? 0.85 : 0.6);
        painter->setPen(detailColor);
        const QRect details = name.translated(0, name.height());
        const QString text = index.data(FileListAdapter::DetailsRole).toString();
        const QFontMetrics metrics(small);
        QString oneLine = text;
        oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
        const bool thumbnailRow
            = m_adapter->rowHeight(index.row()) == FileListAdapter::ThumbnailRowHeight;
        // A narrow sidebar cuts the date short: a tall row gives the size a line of its own.
        if (thumbnailRow && metrics.horizontalAdvance(oneLine) > details.width()) {
            QRect line = details;
            // Date and size are cut separately, so a long date cannot push the size out of sight.
            // A search result's folder path has no line break and stays a single shortened line.
            for (const QString &part : text.split(QLatin1Char('\n'))) {
                painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                                  metrics.elidedText(part, Qt::ElideRight, line.width()));
                line.translate(0, metrics.height() + 1);
            }
        } else {
            painter->drawText(details, Qt::AlignLeft | Qt::AlignVCenter,
                              metrics.elidedText(oneLine, Qt::ElideRight, details.width()));
        }
    }
    painter->restore();
}

QString FileListCellDelegate::displayedName(const QFontMetrics &metrics, const QString &name,
                                            int width) const
{
    return metrics.elidedText(name, m_nameElideMode, width);
}

QWidget *FileListCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                            const QModelIndex &) const
{
    auto *editor = new QLineEdit(parent);
    // Invalid characters disappear as they are typed or pasted.
    editor->setValidator(new FileNameFormatter(editor));
    editor->setFrame(true);
    return editor;
}

void FileListCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    const FileListItem *item = m_adapter->itemAt(index.row());
    if (!line || !item)
        return;
    // A file's name comes without its extension, which the rename keeps.
    line->setText(index.data(Qt::EditRole).toString());
    // With everything selected, the first key typed replaces the old name.
    line->selectAll();
}

// The result of setData is ignored: a refused name leaves the item untouched, and the row goes on
// showing the old one.
void FileListCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                        const QModelIndex &index) const
{
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        model->setData(index, line->text(), Qt::EditRole);
}

void FileListCellDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                const QModelIndex &index) const
{
    QRect rect = nameRect(option, index);
    // A framed line edit may need more height than a line of text; it then grows downwards over
    // the details rather than cutting off its own text.
    rect.setHeight(std::max(rect.height(), editor->sizeHint().height()));
    editor->setGeometry(rect);
}
