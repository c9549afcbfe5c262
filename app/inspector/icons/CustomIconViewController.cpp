/*
 * Runs the browser of custom pictures: a grid fed from the shared image store, in an order the
 * user can change by dragging. The controller's m_imageHashes is the one list behind the rows; the
 * model reads it through its owner, so each change to it is followed by a model reload. Outside
 * editing, selecting a picture sends it to the delegate and clears the selection; in editing mode
 * the selection stays for deletion and items can be dragged. Store notifications lead back to
 * loadImageFiles, which merges the saved order with the pictures that exist.
 */
#include "app/inspector/icons/CustomIconViewController.h"

#include "app/editor/MapDropTarget.h"
#include "app/inspector/icons/ImageGridView.h"
#include "app/kit/Presenters.h"
#include "core/model/icons/IconHistoryStore.h"
#include "core/model/icons/IconProvider.h"
#include "core/model/icons/NodeIcon.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/interfaces/IconSelectorTarget.h"
#include "core/support/AppPaths.h"
#include "core/support/ListMoves.h"
#include "core/support/PropertyList.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"

#include <QDir>
#include <QImageReader>
#include <QMenu> // MapDropTarget.h holds a QPointer<QMenu>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr char OrderFileName[] = "custom-icons-order.plist";

// Name filters of every picture format that can be read.
QStringList imageNameFilters()
{
    // Builds one filter entry of the form "title (*.png *.jpg)", with the patterns taken from the
    // formats Qt can read at run time.
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
    return {localized("action_add_image") + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
            + QLatin1Char(')')};
}

} // namespace

class CustomIconListModel : public ImageGridModel<CustomIconViewController>
{
public:
    explicit CustomIconListModel(CustomIconViewController *owner,
                                 std::shared_ptr<CustomImageStore> images)
        : ImageGridModel(owner, CustomIconDragDropType)
        , m_images(std::move(images))
    { }

    // The list is flat: only the invisible root has rows, so a valid parent reports none.
    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(owner()->imageHashes().size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The row is checked against the current list, because an index may outlast a change that
        // shortened it.
        const QStringList &hashes = owner()->imageHashes();
        if (!index.isValid() || index.row() >= hashes.size())
            return {};
        if (role == Qt::DecorationRole)
            return m_images ? m_images->customImageWithHash(hashes.at(index.row())) : QImage();
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return editableFlags(index, owner()->editing());
    }

    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int /*column*/,
                         const QModelIndex &parent) const override
    {
        if (!isOwnMove(data, action))
            return false;
        const auto [index, onItem] = dropTarget(row, parent, owner()->imageHashes().size());
        return owner()->validateDrop(index, onItem);
    }

    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override
    {
        // The drop is checked again here, and a refused one reloads the grid so that it shows the
        // unchanged order.
        if (!canDropMimeData(data, action, row, column, parent)) {
            reload();
            return false;
        }
        const auto [index, onItem] = dropTarget(row, parent, owner()->imageHashes().size());
        return owner()->acceptDrop(index, onItem);
    }

private:
    std::shared_ptr<CustomImageStore> m_images;
};

CustomIconViewController::CustomIconViewController(IconSelectorTarget *delegate, QWidget *parent)
    : IconBrowserViewController(parent)
    , m_delegate(delegate)
    , m_images(CustomImageStore::customIconStore())
{
    auto *grid = new ImageGridView(this);
    m_collectionView = grid;
    m_model = new CustomIconListModel(this, m_images);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_collectionView);
    // The hashes are loaded before the model is attached, so the view starts with its rows in
    // place.
    loadImageFiles();

    setUpImageGrid(m_collectionView, QSize(ItemSide, ItemSide));
    m_collectionView->setSpacing(ItemSpacing);
    m_collectionView->setModel(m_model);
    grid->dragEnded = [this] {
        draggingSessionEnded();
    };
    // The connection has to follow setModel, which gives the view a new selection model; one made
    // earlier would not see this model's selection changes.
    connect(m_collectionView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionDidChange(); });

    if (m_images) {
        NotificationCenter::defaultCenter().addObserver(
            this, QString::fromLatin1(customImagesChangedNotification), m_images.get(),
            [this](const Notification &) { loadImageFiles(); });
    }
    updateButtonStates();
}

// The observer's callback captures this, so it must be removed before the controller goes away.
CustomIconViewController::~CustomIconViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

QAbstractItemView *CustomIconViewController::browserView() const
{
    return m_collectionView;
}

void CustomIconViewController::setToolbar(IconPickerToolbarController *toolbar)
{
    IconBrowserViewController::setToolbar(toolbar);
    // Pictures are inserted at their own size.
    if (toolbar)
        toolbar->removeSizeSelector();
    // A toolbar that has just been attached does not yet reflect the selection, so its delete
    // button is set at once.
    updateButtonStates();
}

void CustomIconViewController::setEditing(bool editing)
{
    IconBrowserViewController::setEditing(editing);
    // A selection means a pick in one mode and a deletion candidate in the other, so none is
    // carried across the switch.
    clearSelection();
}

QString CustomIconViewController::orderedHashesFileName()
{
    // An empty result means there is no place to keep the order: loading then starts from the
    // store's own order and saving does nothing.
    const QString folder = AppPaths::instance().appSupportDirectory();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QString::fromLatin1(OrderFileName));
}

void CustomIconViewController::saveOrderedHashes() const
{
    const QString path = orderedHashesFileName();
    if (!path.isEmpty())
        writeStringArrayPropertyList(path, m_imageHashes);
}

// Merges the saved order with the store's contents. With a saved order of C, X, A and existing
// pictures A, B, C, the missing X is dropped and the unlisted B is appended, giving C, A, B. The
// merged list is not written back here; only a completed drop saves it.
void CustomIconViewController::loadImageFiles()
{
    const QString path = orderedHashesFileName();
    QStringList ordered;
    if (!path.isEmpty())
        ordered = readStringArrayPropertyList(path).value_or(QStringList());
    const QStringList existing = m_images ? m_images->imageHashes() : QStringList();
    const QSet<QString> existingSet(existing.cbegin(), existing.cend());
    // Going backwards keeps the indexes still to be visited valid after a removal.
    for (qsizetype index = ordered.size() - 1; index >= 0; --index) {
        if (!existingSet.contains(ordered.at(index)))
            ordered.removeAt(index);
    }
    QSet<QString> listed(ordered.cbegin(), ordered.cend());
    for (const QString &hash : existing) {
        if (!listed.contains(hash)) {
            ordered.append(hash);
            listed.insert(hash);
        }
    }
    // While the counter is above zero, selectionDidChange ignores what the reload does to the
    // selection, so it is not taken for a pick. A counter rather than a flag lets such sections
    // nest.
    ++m_changingSelection;
    m_imageHashes = ordered;
    if (m_model)
        m_model->reload();
    --m_changingSelection;
    updateButtonStates();
}

// Returns a null string when nothing is selected or the row is past the end of the list; callers
// test for that with isNull.
QString CustomIconViewController::selectedImageHash() const
{
    const QModelIndexList selected = m_collectionView->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return {};
    const int row = selected.first().row();
    return row >= 0 && row < m_imageHashes.size() ? m_imageHashes.at(row) : QString();
}

qsizetype CustomIconViewController::indexOfImageHash(const QString &hash) const
{
    if (hash.isEmpty())
        return -1;
    return m_imageHashes.indexOf(hash);
}

void CustomIconViewController::clearSelection()
{
    ++m_changingSelection;
    m_collectionView->selectionModel()->clearSelection();
    --m_changingSelection;
    updateButtonStates();
}

void CustomIconViewController::selectIconAtIndex(qsizetype index)
{
    selectRowQuietly(index, m_imageHashes.size());
}

void CustomIconViewController::updateButtonStates()
{
    if (toolbar())
        toolbar()->setDeleteEnabled(!selectedImageHash().isNull());
}

// Handles changes made by the user; those made in code are filtered out by the counter. Outside
// editing, a selection acts as a click on a button.
void CustomIconViewController::selectionDidChange()
{
    if (m_changingSelection > 0)
        return;
    if (editing()) {
        // The selection stays for deleting.
        updateButtonStates();
        return;
    }
    const QString hash = selectedImageHash();
    if (hash.isNull())
        return;
    if (enabled() && m_images) {
        const QImage image = m_images->customImageWithHash(hash);
        if (m_delegate && !image.isNull())
            m_delegate->customIconSelected(image, NoIconCustomScale, false);
        IconHistoryStore::instance().iconPicked(getCustomIconProvider(), hash);
    }
    // Clearing lets the same picture be picked again, since selecting an already selected item
    // signals no change. It happens even when the browser is disabled and nothing was sent.
    clearSelection();
}

void CustomIconViewController::addIcon()
{
    if (!m_images)
        return;
    FilePanelRequest request;
    request.mode = FilePanelRequest::OpenFiles;
    request.title = localized("action_add_image");
    request.nameFilters = imageNameFilters();
    const QStringList paths = FilePanelPresenter::presenter()->runPanel(request, window());
    if (paths.isEmpty())
        return;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    const QStringList hashes = m_images->importImageUrls(urls, IconImageSizeLimit);
    // The first imported picture found in the list gets selected. This method does not reload the
    // list itself; that is left to the store observer set up in the constructor. If none of the
    // hashes is listed, the index stays -1.
    qsizetype index = -1;
    for (const QString &hash : hashes) {
        index = indexOfImageHash(hash);
        if (index >= 0)
            break;
    }
    selectIconAtIndex(index);
}

void CustomIconViewController::deleteIcon()
{
    const QString hash = selectedImageHash();
    if (hash.isNull() || !m_images)
        return;
    // The position is read before deleting, while the hash is still listed.
    const qsizetype index = indexOfImageHash(hash);
    m_images->deleteCustomImage(hash);
    // Once the list has been reloaded, the selection moves to the picture that took the deleted
    // one's place, or to the new last one. Deleting row 2 of 3 leaves 2 rows, so row 1 is chosen;
    // deleting the only picture gives -1.
    selectIconAtIndex(index >= m_imageHashes.size() ? index - 1 : index);
}

// Starts a drag only in editing mode and for a valid row; otherwise it returns null. The dragged
// row is remembered in m_dragSourceIndex, and the drop code below works from that, not from the
// bytes in the payload.
QMimeData *CustomIconViewController::pasteboardWriterForItemAtIndex(qsizetype index)
{
    if (!editing() || index < 0 || index >= m_imageHashes.size())
        return nullptr;
    m_dragSourceIndex = index;
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(CustomIconDragDropType), QByteArrayLiteral("Hello"));
    return data;
}

bool CustomIconViewController::validateDrop(qsizetype index, bool onItem) const
{
    // Only reordering drags of this browser are taken.
    if (m_dragSourceIndex < 0)
        return false;
    // Refuses a drop on the dragged item itself and one in the gap just after it, as neither would
    // move anything. For source 2 these are item 2 and gap 3.
    return index != m_dragSourceIndex + (onItem ? 0 : 1);
}

bool CustomIconViewController::acceptDrop(qsizetype index, bool onItem)
{
    if (!validateDrop(index, onItem)) {
        m_dragSourceIndex = -1;
        m_model->reload();
        return false;
    }
    qsizetype source = m_dragSourceIndex;
    // Turns the drop into a gap position. Dropping on an item further down means the gap after it,
    // while dropping on one further up means the gap before it.
    qsizetype target = index + (source < index && onItem ? 1 : 0);
    m_dragSourceIndex = -1;
    if (!clampListMove(m_imageHashes.size(), source, target)) {
        m_model->reload();
        return false;
    }
    // A downward move ends one place before its gap, because taking the item out shifts the later
    // ones up. In A, B, C, D, dropping B (1) on D (3) gives gap 4 and final index 3, so the order
    // becomes A, C, D, B. Dropping D on B gives index 1 and A, D, B, C.
    moveByExchangingNeighbours(m_imageHashes, source, source > target ? target : target - 1);
    // The order must be saved before the notification is posted: this controller observes it too,
    // and loadImageFiles would otherwise read the old order from disk and undo the move.
    saveOrderedHashes();
    m_model->reload();
    NotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(customImagesChangedNotification), m_images.get());
    return true;
}

// Also covers drags that end without a drop; a source index left behind would make validateDrop
// accept a later drag that did not start here.
void CustomIconViewController::draggingSessionEnded()
{
    m_dragSourceIndex = -1;
}
