/*
 * Shows the recently used icons and, below a header, the icons found in the current mind map, all
 * in one flat list. entryAtRow translates rows for the model and for clicks: history first, then
 * the header, then m_mapIcons. mindMapChanged and selectMapIcon rescan the map when it or its icon
 * revision differs from the last scan. A click goes to the entry's provider with this controller
 * as the target, and the resulting callbacks are passed on to the delegate.
 */
#include "app/inspector/icons/IconHistoryViewController.h"

#include "app/inspector/icons/ImageGridView.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/icons/CustomIcon.h"
#include "core/model/icons/IconContainer.h"
#include "core/model/icons/IconHistoryStore.h"
#include "core/model/icons/IconProvider.h"
#include "core/model/icons/NodeIcon.h"
#include "core/model/icons/StockIcons.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"

#include "core/support/Parallel.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <mutex>

#include <unordered_set>

namespace {

// Marks the header row, so that the delegate and flags() need not work out its position.
constexpr int HeaderRole = Qt::UserRole + 1;

// FNV-1a over the UTF-16 units: icon names are short, and a scan hashes tens of thousands.
struct NameHash
{
    size_t operator()(QStringView name) const noexcept
    {
        size_t hash = 14695981039346656037ULL;
        for (const QChar unit : name) {
            hash ^= unit.unicode();
            hash *= 1099511628211ULL;
        }
        return hash;
    }
};
constexpr double MapIconCustomScale = 0.5;

// Grid items, and the section header drawn as an item as wide as the grid, which puts it on a
// line of its own.
class IconHistoryItemDelegate : public CollectionImageViewItem
{
public:
    IconHistoryItemDelegate(QListView *view)
        : CollectionImageViewItem(
            QSize(IconHistoryViewController::ItemWidth, IconHistoryViewController::ItemHeight),
            view)
        , m_view(view)
    { }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        if (!index.data(HeaderRole).toBool()) {
            CollectionImageViewItem::paint(painter, option, index);
            return;
        }
        painter->save();
        painter->fillRect(option.rect, option.palette.color(QPalette::Midlight));
        painter->setPen(option.palette.color(QPalette::PlaceholderText));
        painter->drawText(option.rect.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!index.data(HeaderRole).toBool())
            return CollectionImageViewItem::sizeHint(option, index);
        // Slightly less than the viewport, so that the item fits on the line: with no spacing, a
        // viewport of 300 gives 299. A very narrow grid still gets the width of one icon.
        const int width = m_view->viewport()->width() - 2 * m_view->spacing() - 1;
        return {std::max(width, IconHistoryViewController::ItemWidth),
                IconHistoryViewController::HeaderHeight};
    }

private:
    QListView *m_view;
};

} // namespace

class IconHistoryListModel : public QAbstractListModel
{
public:
    explicit IconHistoryListModel(IconHistoryViewController *owner)
        : QAbstractListModel(owner)
        , m_owner(owner)
    { }

    // A full reset, because both the history and the map icons can change length and so move the
    // header.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex &parent) const override
    {
        if (parent.isValid())
            return 0;
        // The 1 is the header, which is there even when the map has no icons. Three history
        // entries and two map icons give 6 rows.
        return int(IconHistoryStore::instance().items().size() + 1 + m_owner->mapIcons().size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        int section = 0;
        const std::shared_ptr<IconHistoryEntry> entry = m_owner->entryAtRow(index.row(), &section);
        // Within the row count, only the header has no entry.
        if (!entry) {
            if (role == HeaderRole)
                return true;
            if (role == Qt::DisplayRole)
                return localized("mindmap_mindmap");
            return {};
        }
        if (role == Qt::DecorationRole) {
            // A provider may have no picture for the name; the locked picture stands in, and if
            // that cannot be had either, the one for missing icons.
            QImage image = entry->provider()->getPreviewImage(entry->name());
            if (image.isNull())
                image = StockIcons::bundleImageNamed(QStringLiteral("locked_64"));
            if (image.isNull())
                image = StockIcons::missingStockIconImage();
            return image;
        }
        if (role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
            return entry->name();
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // Enabled but not selectable, so a click on the header never reaches selectionDidChange as
        // a pick.
        if (index.data(HeaderRole).toBool())
            return Qt::ItemIsEnabled;
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    }

private:
    IconHistoryViewController *m_owner;
};

IconHistoryViewController::IconHistoryViewController(IconSelectorTarget *delegate, QWidget *parent)
    : IconBrowserViewController(parent)
    , m_delegate(delegate)
    , m_collectionView(new ImageGridView(this))
    , m_model(new IconHistoryListModel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_collectionView);

    setUpImageGrid(m_collectionView, QSize(ItemWidth, ItemHeight));
    // Set after setUpImageGrid, like the settings below, so that these choices have the last word.
    m_collectionView->setItemDelegate(new IconHistoryItemDelegate(m_collectionView));
    // The header is not the size of an item.
    m_collectionView->setUniformItemSizes(false);
    m_collectionView->setSpacing(0);
    m_collectionView->setDragEnabled(false);
    m_collectionView->setAcceptDrops(false);
    m_collectionView->setDragDropMode(QAbstractItemView::NoDragDrop);
    // The view gets its selection model together with the model, so the connection has to follow.
    m_collectionView->setModel(m_model);
    connect(m_collectionView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionDidChange(); });

    NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(IconHistoryStoreChangedNotification),
        &IconHistoryStore::instance(),
        [this](const Notification &notification) { iconHistoryStoreChanged(notification); });
    m_model->reload();
}

IconHistoryViewController::~IconHistoryViewController()
{
    // The observer's callback captures this and must not be called after destruction.
    NotificationCenter::defaultCenter().removeObserver(this);
}

QAbstractItemView *IconHistoryViewController::browserView() const
{
    return m_collectionView;
}

void IconHistoryViewController::setToolbar(IconPickerToolbarController *toolbar)
{
    IconBrowserViewController::setToolbar(toolbar);
    // Nothing here is edited.
    if (toolbar)
        toolbar->removeEditButton();
}

void IconHistoryViewController::setEditing(bool editing)
{
    IconBrowserViewController::setEditing(editing);
    clearSelection();
}

void IconHistoryViewController::clearSelection()
{
    // The counter is not raised here: selectionDidChange is called, finds nothing selected and
    // returns.
    m_collectionView->selectionModel()->clearSelection();
}

std::shared_ptr<IconHistoryEntry> IconHistoryViewController::entryAtRow(qsizetype row,
                                                                        int *section) const
{
    const QList<std::shared_ptr<IconHistoryEntry>> &history = IconHistoryStore::instance().items();
    // The header row counts as section 1 too, although it has no entry.
    if (section)
        *section = row < history.size() ? 0 : 1;
    if (row >= 0 && row < history.size())
        return history.at(row);
    // Skips the history and the header: with three history entries, row 3 gives -1 and so null,
    // and row 4 gives map icon 0.
    const qsizetype index = row - history.size() - 1;
    if (index >= 0 && index < m_mapIcons.size())
        return m_mapIcons.at(index);
    return nullptr;
}

// The inverse of the map part of entryAtRow: with three history entries, map icon 0 is at row 4.
qsizetype IconHistoryViewController::rowOfMapIcon(qsizetype index) const
{
    return IconHistoryStore::instance().items().size() + 1 + index;
}

void IconHistoryViewController::selectionDidChange()
{
    // A selection made to show an icon is not the user's pick.
    if (m_changingSelection > 0)
        return;
    const QModelIndexList selected = m_collectionView->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    int section = 0;
    // The shared pointer keeps the entry alive even if the history list changes while the icon is
    // applied.
    const std::shared_ptr<IconHistoryEntry> entry = entryAtRow(selected.first().row(), &section);
    // Deselected first: applying and recording the icon reload the grid.
    clearSelection();
    if (!enabled() || !entry)
        return;
    const bool large = toolbar() && toolbar()->largeSizeIcons();
    // The provider reports the chosen picture back to this controller, which forwards it to the
    // delegate. The last argument asks for no appending.
    entry->provider()->selectIcon(entry->name(), large, this, false);
    // Icons of the map are not recorded: they are on show below anyway.
    if (section == 0)
        IconHistoryStore::instance().iconPicked(entry->provider(), entry->name());
}

void IconHistoryViewController::iconHistoryStoreChanged(const Notification & /*notification*/)
{
    m_model->reload();
}

void IconHistoryViewController::mindMapChanged(MindMap *mindMap)
{
    // While disabled the map is not scanned and the revision not recorded, so the next call after
    // enabling still sees the change.
    if (!enabled() || !mindMap)
        return;
    // Scanning walks all topics, so it is skipped when neither the map nor its icon revision has
    // changed.
    if (mindMap == m_scannedMap && mindMap->iconsRevision() == m_scannedRevision)
        return;
    collectMapIcons(mindMap);
    m_model->reload();
}

void IconHistoryViewController::collectMapIcons(MindMap *mindMap)
{
    ++m_scanCount;
    m_scannedMap = mindMap;
    m_scannedRevision = mindMap->iconsRevision();
    m_mapIcons.clear();
    // The keys contain provider addresses, and the map providers are replaced below, so old keys
    // must go together with the old entries.
    m_mapIconKeys.clear();
    // The window's map outlives its Icon page, so the providers need not own it.
    const std::shared_ptr<MindMap> map(std::shared_ptr<MindMap>(), mindMap);
    m_scaledMapProvider = std::make_shared<MapCustomIconProvider>(map);
    // Only this provider gets the scale; pictures without a custom scale go through the other one,
    // so one picture used both ways is listed twice.
    m_scaledMapProvider->setCustomScale(MapIconCustomScale);
    m_unscaledMapProvider = std::make_shared<MapCustomIconProvider>(map);
    const std::shared_ptr<IconProvider> stock = getStockIconProvider();
    // Most icons of a large map repeat a few names: each piece of the topic list keeps the
    // first icon of every name it meets, with or without a custom scale, in topic order. The
    // pieces are read side by side (the walk waits on memory), then joined in order, so the
    // icons are listed as a walk over all topics in order would find them. The icons keep their
    // names alive for the scan, so the sets hold views of them.
    struct Piece
    {
        qsizetype begin = 0;
        QList<const NodeIcon *> firstIcons;
    };
    const QList<std::shared_ptr<MindMapNode>> &nodes = mindMap->nodes();
    QList<Piece> pieces;
    std::mutex piecesLock;
    forRangesInParallel(nodes.size(), 2048, [&](qsizetype begin, qsizetype end) {
        Piece piece {begin, {}};
        // One set for names without a custom scale and one for names with it. They are local to
        // the piece, so they need no lock.
        std::unordered_set<QStringView, NameHash> seen[2];
        for (qsizetype index = begin; index < end; ++index) {
            const IconContainer *container = nodes.at(index)->iconContainer();
            if (!container)
                continue;
            for (const std::shared_ptr<NodeIcon> &icon : container->icons()) {
                if (seen[icon->hasCustomScale() ? 1 : 0].insert(QStringView(icon->imageName())).second)
                    piece.firstIcons.append(icon.get());
            }
        }
        // Pieces can finish at the same time; only adding to the shared list is locked, not the
        // walk itself.
        const std::lock_guard<std::mutex> lock(piecesLock);
        pieces.append(std::move(piece));
    });
    // Pieces are added in the order they finish, so their starting index restores the topic order.
    std::sort(pieces.begin(), pieces.end(),
              [](const Piece &a, const Piece &b) { return a.begin < b.begin; });
    // A name can be the first of its kind in several pieces. Going through them in order keeps the
    // earliest: a name found in pieces starting at 0 and 2048 is taken from the first.
    std::unordered_set<QStringView, NameHash> seen[2];
    for (const Piece &piece : std::as_const(pieces)) {
        for (const NodeIcon *icon : piece.firstIcons) {
            const QString &imageName = icon->imageName();
            const bool scaled = icon->hasCustomScale();
            if (!seen[scaled ? 1 : 0].insert(QStringView(imageName)).second)
                continue;
            auto [provider, name] = mapIconEntry(icon, stock);
            // The second check works on canonical names. It also catches a stock icon that occurs
            // with and without a custom scale: it passes both name sets, but has the same provider
            // and name.
            auto key = std::make_pair<const IconProvider *, QString>(provider.get(),
                                                                     provider->canonicalName(name));
            if (m_mapIconKeys.contains(key))
                continue;
            m_mapIconKeys.insert(std::move(key));
            m_mapIcons.append(std::make_shared<IconHistoryEntry>(std::move(provider), name));
        }
    }
}

std::pair<std::shared_ptr<IconProvider>, QString>
IconHistoryViewController::mapIconEntry(const NodeIcon *icon,
                                        const std::shared_ptr<IconProvider> &stock) const
{
    // A picture is identified by its hash and needs a provider of this map; any other icon is
    // looked up by name in the stock provider.
    if (const auto *picture = dynamic_cast<const CustomIcon *>(icon))
        return {icon->hasCustomScale() ? m_scaledMapProvider : m_unscaledMapProvider,
                picture->imageHash()};
    return {stock, icon->imageName()};
}

// Works while the browser is disabled too, unlike mindMapChanged, and so brings the scan up to
// date itself.
void IconHistoryViewController::selectMapIcon(MindMap *mindMap, const NodeIcon *icon)
{
    if (!mindMap || !icon)
        return;
    if (mindMap != m_scannedMap || mindMap->iconsRevision() != m_scannedRevision) {
        collectMapIcons(mindMap);
        m_model->reload();
    }
    // Uses the same mapping as the scan, so the provider and name can be compared with the listed
    // entries.
    const auto [provider, name] = mapIconEntry(icon, getStockIconProvider());
    for (qsizetype index = 0; index < m_mapIcons.size(); ++index) {
        if (m_mapIcons.at(index)->isEqualToProvider(provider.get(), name)) {
            // Selected quietly, because otherwise selectionDidChange would apply the icon as
            // though it had been clicked.
            selectRowQuietly(rowOfMapIcon(index), m_model->rowCount(QModelIndex()));
            return;
        }
    }
    // A row outside the count clears the selection, so no earlier icon stays marked when this one
    // is not listed.
    selectRowQuietly(-1, 0);
}

bool IconHistoryViewController::mapIconsContains(const IconProvider *provider,
                                                 const QString &name) const
{
    // Answers from the last scan without starting a new one. Providers are compared by address and
    // names in canonical form, as they were stored.
    return provider && m_mapIconKeys.contains({provider, provider->canonicalName(name)});
}

// Called back by the provider during a pick; without a delegate the pick ends here.
void IconHistoryViewController::stockIconSelected(const QString &name, bool append)
{
    if (m_delegate)
        m_delegate->stockIconSelected(name, append);
}

void IconHistoryViewController::customIconSelected(const QImage &image, double customScale,
                                                   bool append)
{
    if (m_delegate)
        m_delegate->customIconSelected(image, customScale, append);
}
