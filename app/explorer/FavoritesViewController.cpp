/*
 * Shows a list of maps in one of two roles fixed at construction: the user's favourites, or the
 * matches of a search in chosen directories. Both roles fill m_fileListItems, sort it and hand it
 * to the adapter in reloadTable, and selecting a row opens its map. The m_reloading count keeps
 * selection changes caused by a reload from opening anything. In the favourites role the delegate
 * only paints a remove button; clicks on it are caught by the event filter on the table's
 * viewport, and the store's change notification then rebuilds the list.
 */
#include "app/explorer/FavoritesViewController.h"

#include "app/explorer/FileThumbnailGenerator.h"
#include "app/explorer/SearchDirectoriesWindowController.h"
#include "app/storage/FavoritesStore.h"
#include "app/storage/FileListItem.h"
#include "app/storage/search/OVSearchServices.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

constexpr int DisclosureMargin = 6;

// Shared by painting and hit testing, so the button drawn is the button clicked. QRect::right() is
// the last pixel inside, hence the + 1: with a side of 16 and a row covering 0 to 199, the button
// covers 178 to 193 and leaves the margin of 6 free.
QRect disclosureRectInRow(const QRect &row)
{
    const int side = FavoritesViewController::DisclosureButtonSide;
    return QRect(row.right() - DisclosureMargin - side + 1, row.center().y() - side / 2 + 1, side,
                 side);
}

// The rows of the list, with a round remove button at the right end in the favourites role.
class FavoritesCellDelegate : public FileListCellDelegate
{
public:
    FavoritesCellDelegate(FileListAdapter *adapter, bool withDisclosure, QObject *parent)
        : FileListCellDelegate(adapter, parent)
        , m_withDisclosure(withDisclosure)
    {
        // Names read from their start, as in the other lists of maps.
        setNameElideMode(Qt::ElideRight);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        if (!m_withDisclosure) {
            FileListCellDelegate::paint(painter, option, index);
            return;
        }
        // The background spans the row; name and details stop short of the button.
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        background.icon = QIcon();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);
        QStyleOptionViewItem content = option;
        content.rect.setRight(option.rect.right() - DisclosureButtonReserve);
        FileListCellDelegate::paint(painter, content, index);

        // Drawn in by one pixel on each side, because a pen 1.2 wide spreads 0.6 beyond its path
        // and would otherwise leave the button's square.
        const QRectF button = QRectF(disclosureRectInRow(option.rect)).adjusted(1, 1, -1, -1);
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QColor ring = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        ring.setAlphaF(0.55);
        painter->setPen(QPen(ring, 1.2));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(button);
        painter->drawLine(QPointF(button.left() + 4, button.center().y()),
                          QPointF(button.right() - 4, button.center().y()));
        painter->restore();
    }

    // One margin on each side of the button. With a side of 16 this is 28, so in a row ending at
    // 199 the text stops at 171 and the button starts at 178.
    static constexpr int DisclosureButtonReserve
        = FavoritesViewController::DisclosureButtonSide + 2 * DisclosureMargin;

private:
    bool m_withDisclosure;
};

// Each role has its own keys, so changing the view of the search list leaves the favourites as
// they were.
QString showThumbnailsKey(bool searching)
{
    return QLatin1String(searching ? FavoritesViewController::SearchShowThumbnailsKey
                                   : FavoritesViewController::FavoritesShowThumbnailsKey);
}

QString sortOnDateKey(bool searching)
{
    return QLatin1String(searching ? FavoritesViewController::SearchSortOnDateKey
                                   : FavoritesViewController::FavoritesSortOnDateKey);
}

} // namespace

FavoritesViewController::FavoritesViewController(bool searching, QWidget *parent, Clock *clock)
    : QWidget(parent)
    , m_isSearching(searching)
    , m_sizeText(localized("node_style_dialog_font_size_label").toLower())
    , m_optionsTimer(clock)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // Read as a QVariant to tell a setting never stored, which means thumbnails are shown, from a
    // stored false.
    const QVariant shown = defaults.objectForKey(showThumbnailsKey(searching));
    m_showThumbnails = shown.isValid() ? shown.toBool() : true;
    m_sortOnDate = defaults.boolForKey(sortOnDateKey(searching));
    // The sidebar names its segment after the page's title.
    setWindowTitle(title());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_isSearching) {
        auto *bar = new QHBoxLayout;
        bar->setContentsMargins(6, 6, 6, 6);
        m_searchField = new QLineEdit(this);
        m_searchField->setClearButtonEnabled(true);
        m_searchField->setPlaceholderText(localized("favorites_search_placeholder"));
        m_optionsButton = new QToolButton(this);
        m_optionsButton->setText(QString(QChar(0x2026)));
        m_optionsButton->setToolTip(localized("outline_options_options"));
        bar->addWidget(m_searchField, 1);
        bar->addWidget(m_optionsButton);
        layout->addLayout(bar);
        connect(m_searchField, &QLineEdit::textChanged, this,
                &FavoritesViewController::searchTextChanged);
        connect(m_optionsButton, &QToolButton::clicked, this,
                &FavoritesViewController::optionsButtonClick);
    }

    m_tableView = new CloudTableView(this);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_tableView->setController(this);
    layout->addWidget(m_tableView, 1);
    // The hint exists only in the favourites role, so m_emptyHint is null when searching. It takes
    // the table's place in the layout while the list is empty.
    if (!m_isSearching) {
        m_emptyHint = new QLabel(formatWithArguments(localized("favorites_empty_hint"),
                                                     {localized("action_add_to_favorites")}),
                                 this);
        m_emptyHint->setWordWrap(true);
        m_emptyHint->setAlignment(Qt::AlignCenter);
        m_emptyHint->setTextFormat(Qt::PlainText);
        m_emptyHint->setForegroundRole(QPalette::PlaceholderText);
        m_emptyHint->setContentsMargins(16, 16, 16, 16);
        m_emptyHint->hide();
        layout->addWidget(m_emptyHint, 1);
    }

    m_thumbnailGenerator = new FileThumbnailGenerator(this);
    m_adapter = std::make_unique<FileListAdapter>(this);
    m_adapter->setReadOnly(true);
    m_adapter->setShowThumbnails(m_showThumbnails);
    m_adapter->setThumbnailGenerator(m_thumbnailGenerator);
    m_adapter->setTableView(m_tableView);
    m_tableView->setItemDelegate(new FavoritesCellDelegate(m_adapter.get(), !m_isSearching, this));
    // Qt makes a new selection model when a view is given its model, so this must come after the
    // adapter has been given the table.
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FavoritesViewController::tableViewSelectionDidChange);
    // A scroll area gets its mouse and tooltip events through the viewport, so the filter goes
    // there and not on the table.
    m_tableView->viewport()->installEventFilter(this);
    m_tableView->viewport()->setMouseTracking(true);

    m_tableMenu = new QMenu(this);
    connect(m_tableMenu, &QMenu::aboutToShow, this, &FavoritesViewController::menuNeedsUpdate);

    if (m_isSearching) {
        // With no directory to search in, the dialog for choosing them is opened after a delay
        // without a click.
        if (OVSearchServices::instance().searchDirectoryURLs().isEmpty())
            scheduleOptions(NoSearchFolderDelay);
    } else {
        NotificationCenter::defaultCenter().addObserver(
            this, QLatin1String(FavoritesChangedNotification), &FavoritesStore::instance(),
            [this](const Notification &) { favoritesChanged(); });
    }
    updateList();
}

// The timer's callback holds this page, so it is stopped first. The adapter lets go of the table
// here because members are destroyed before child widgets: the table outlives the adapter for a
// moment and must not be left attached to it.
FavoritesViewController::~FavoritesViewController()
{
    m_optionsTimer.stop();
    NotificationCenter::defaultCenter().removeObserver(this);
    m_thumbnailGenerator->cancelAll();
    m_adapter->setTableView(nullptr);
    if (m_isSearching)
        OVSearchServices::instance().dropSearchCache();
}

QString FavoritesViewController::title() const
{
    return localized(m_isSearching ? "action_search_in_directories" : "action_favorites");
}

// May be called again: the filter is taken off the former window first, and null just detaches.
// The window is watched for its close event, and its pixel ratio sets the thumbnail scale.
void FavoritesViewController::setupCompletedInWindow(QWidget *window)
{
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (!window)
        return;
    window->installEventFilter(this);
    m_adapter->setThumbnailScale(window->devicePixelRatioF());
}

void FavoritesViewController::updateList()
{
    if (m_isSearching)
        updateSearchMatches();
    else
        favoritesChanged();
}

// Rebuilds the whole list from the store, reading size and date from disk each time. A favourite
// whose file is gone keeps its row, so that the user can still remove it.
void FavoritesViewController::favoritesChanged()
{
    m_fileListItems.clear();
    for (const QString &path : FavoritesStore::instance().favorites()) {
        if (path.isEmpty())
            continue;
        auto item = std::make_shared<FileListItem>(FileListItem::NativeMap);
        item->setPath(path);
        item->setFileName(QFileInfo(path).fileName());
        // An unreadable file is listed with size 0 and no date.
        const QFileInfo info(path);
        item->setSize(info.isFile() ? quint64(info.size()) : 0);
        item->setModified(getDateOfItemAtPath(path));
        m_fileListItems.append(item);
    }
    sortFileListItems();
    reloadTable();
}

// Matches arrive by value and are copied into shared items, the form that sorting and the adapter
// take in both roles.
void FavoritesViewController::updateSearchMatches()
{
    m_fileListItems.clear();
    const QString text = m_searchField ? m_searchField->text() : QString();
    QList<FileListItem> matches;
    OVSearchServices::instance().getSearchMatches(text, matches);
    for (const FileListItem &match : std::as_const(matches))
        m_fileListItems.append(std::make_shared<FileListItem>(match));
    sortFileListItems();
    reloadTable();
}

// Text typed while no search directory is set also schedules the directory dialog. The list is
// brought up to date either way.
void FavoritesViewController::searchTextChanged()
{
    if (m_searchField && !m_searchField->text().isEmpty()
        && OVSearchServices::instance().searchDirectoryURLs().isEmpty())
        scheduleOptions(TypingWithoutSearchFolderDelay);
    updateList();
}

void FavoritesViewController::scheduleOptions(double delay)
{
    m_optionsTimer.start(delay, [this] { optionsButtonClick(); });
}

// Reached from the button and from the timer. Stopping the timer first keeps a pending start from
// opening the dialog again after a click, and the list is rebuilt only if the dialog reports true.
void FavoritesViewController::optionsButtonClick()
{
    m_optionsTimer.stop();
    if (SearchDirectoriesWindowController::editSearchDirectories(window()))
        updateList();
}

// Has to run before reloadTable, since table rows are later used as indexes into m_fileListItems.
void FavoritesViewController::sortFileListItems()
{
    FileListAdapter::sortItems(m_fileListItems, m_sortOnDate);
}

// Assigning items can change the selection, which would look like a user's choice and open a map.
// m_reloading is a count and not a flag, so a reload inside another does not lift the guard early.
void FavoritesViewController::reloadTable()
{
    ++m_reloading;
    m_adapter->assignItems(m_fileListItems);
    --m_reloading;
    if (m_emptyHint) {
        m_emptyHint->setVisible(m_fileListItems.isEmpty());
        m_tableView->setVisible(!m_fileListItems.isEmpty());
    }
}

// Selecting is opening, by mouse or by keyboard. A selection that was merely cleared has no rows
// and opens nothing.
void FavoritesViewController::tableViewSelectionDidChange()
{
    if (m_reloading > 0)
        return;
    const QModelIndexList selected = m_tableView->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    const FileListItem *item = m_adapter->itemAt(selected.first().row());
    if (!item)
        return;
    // A copy: opening may rebuild the list.
    const QString path = item->path();
    if (m_isSearching)
        OVSearchServices::instance().openSearchMatch(path);
    else
        FavoritesStore::instance().openFavorite(path);
}

// Takes a table row as an index into m_fileListItems, so the adapter and this list must be in the
// same order.
void FavoritesViewController::disclosureButtonClicked(int row)
{
    if (m_isSearching || row < 0 || row >= m_fileListItems.size())
        return;
    // The store's notification rebuilds the list.
    const QString path = m_fileListItems.at(row)->path();
    FavoritesStore::instance().removeFromFavorites(path);
}

// Goes through updateList and not a plain sort, so the favourites are read from disk again, or the
// search is run again. Setting the present value does nothing.
void FavoritesViewController::setSortOnDate(bool sortOnDate)
{
    if (sortOnDate == m_sortOnDate)
        return;
    m_sortOnDate = sortOnDate;
    UserDefaults::standardUserDefaults().setBool(sortOnDate, sortOnDateKey(m_isSearching));
    updateList();
}

void FavoritesViewController::setShowThumbnails(bool show)
{
    if (show == m_showThumbnails)
        return;
    m_showThumbnails = show;
    UserDefaults::standardUserDefaults().setBool(show, showThumbnailsKey(m_isSearching));
    // Guarded like a reload, so that a selection change caused by the new row layout opens
    // nothing.
    ++m_reloading;
    m_adapter->setShowThumbnails(show);
    --m_reloading;
}

// Runs each time the menu is about to show, so the wording and check marks match the present
// state. Both marks come from m_sortOnDate, so exactly one of the two is set.
void FavoritesViewController::menuNeedsUpdate()
{
    m_tableMenu->clear();
    m_tableMenu->addAction(
        localized(m_showThumbnails ? "explorer_hide_thumbnails" : "explorer_show_thumbnails"), this,
        &FavoritesViewController::toggleShowThumbnails);
    QMenu *sorting = m_tableMenu->addMenu(localized("map_list_sorting"));
    QAction *byName = sorting->addAction(localized("map_list_sort_on_name"), this,
                                         &FavoritesViewController::sortListByName);
    byName->setCheckable(true);
    byName->setChecked(!m_sortOnDate);
    QAction *byDate = sorting->addAction(localized("map_list_sort_on_date"), this,
                                         &FavoritesViewController::sortListByDate);
    byDate->setCheckable(true);
    byDate->setChecked(m_sortOnDate);
}

QMenu *FavoritesViewController::menuForEvent(QContextMenuEvent *)
{
    return m_tableMenu;
}

// Returns an empty rectangle when searching or for a row out of range. It contains no point, so
// the event filter can pass on the -1 that indexAt gives below the last row.
QRect FavoritesViewController::disclosureButtonRect(int row) const
{
    if (m_isSearching || row < 0 || row >= m_adapter->rowCount())
        return {};
    const QRect rowRect = m_tableView->visualRect(m_adapter->index(row));
    return rowRect.isValid() ? disclosureRectInRow(rowRect) : QRect();
}

bool FavoritesViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Tested before the viewport check, since it applies to both roles. Returning false lets the
    // window handle its own close.
    if (watched == m_window && event->type() == QEvent::Close) {
        // The window is going: no more thumbnails for it.
        m_terminated = true;
        m_thumbnailGenerator->cancelAll();
        m_adapter->setThumbnailGenerator(nullptr);
        return false;
    }
    if (watched != m_tableView->viewport() || m_isSearching)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    // The second press of a quick pair arrives as a double click, so both kinds are handled alike.
    // Only the left button counts; other presses go on to the list.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // The button's clicks never reach the list, so that they neither select nor open.
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint point = mouse->position().toPoint();
        const int row = m_tableView->indexAt(point).row();
        if (mouse->button() == Qt::LeftButton && disclosureButtonRect(row).contains(point)) {
            m_pressedDisclosureRow = row;
            return true;
        }
        break;
    }
    // While the button is held, moves are kept from the list, which could otherwise select rows
    // under the pointer.
    case QEvent::MouseMove:
        if (m_pressedDisclosureRow >= 0)
            return true;
        break;
    case QEvent::MouseButtonRelease: {
        if (m_pressedDisclosureRow < 0)
            break;
        auto *mouse = static_cast<QMouseEvent *>(event);
        const int row = m_pressedDisclosureRow;
        // Reset before the click is carried out, because removing the favourite rebuilds the list.
        // The release must fall on the button that was pressed: pressing in row 3 and letting go
        // over row 4 removes nothing, though the release is still swallowed.
        m_pressedDisclosureRow = -1;
        if (disclosureButtonRect(row).contains(mouse->position().toPoint()))
            disclosureButtonClicked(row);
        return true;
    }
    case QEvent::ToolTip: {
        auto *help = static_cast<QHelpEvent *>(event);
        const int row = m_tableView->indexAt(help->pos()).row();
        if (disclosureButtonRect(row).contains(help->pos())) {
            // Given the button's rectangle, Qt hides the tip once the pointer leaves it.
            QToolTip::showText(help->globalPos(), localized("action_remove_from_favorites"),
                               m_tableView->viewport(), disclosureButtonRect(row));
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
