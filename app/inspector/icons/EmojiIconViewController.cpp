/*
 * Shows the emoji of the shared EmojiIconStore in a grid and turns clicks, drops and edits into
 * calls on the target or the store. The list model holds no emoji itself: it reads the store on
 * each request, and the store's change notification reloads the grid. In a reordering drag
 * m_dragSourceIndex carries the source row from pasteboardWriterForItemAtIndex to acceptDrop.
 * Dropped text and text from the palette field both go through insertEmojisFromText instead.
 * Selection changes made by the code raise m_changingSelection, so that selectionDidChange does
 * not take them for clicks.
 */
#include "app/inspector/icons/EmojiIconViewController.h"

#include "app/inspector/icons/EmojiPaletteField.h"
#include "app/inspector/icons/ImageGridView.h"
#include "app/kit/Presenters.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/icons/EmojiIconStore.h"
#include "core/model/icons/IconHistoryStore.h"
#include "core/model/icons/IconProvider.h"
#include "core/model/interfaces/IconSelectorTarget.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QLineEdit>
#include <QMimeData>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

namespace {

// Only the start of a long dropped text is looked at.
constexpr qsizetype MaximumExaminedTextLength = 8192;

} // namespace

class EmojiIconListModel : public ImageGridModel<EmojiIconViewController>
{
public:
    explicit EmojiIconListModel(EmojiIconViewController *owner)
        : ImageGridModel(owner, EmojiIconDragDropType)
    { }

    QStringList mimeTypes() const override
    {
        // The private type lets the grid take its own reordering drags, and plain text lets it
        // take emoji from elsewhere.
        return {QString::fromLatin1(EmojiIconDragDropType), QStringLiteral("text/plain")};
    }

    Qt::DropActions supportedDropActions() const override
    {
        // Reordering is a move; copy is offered as well because the source of a text drag may not
        // allow a move.
        return Qt::MoveAction | Qt::CopyAction;
    }

    int rowCount(const QModelIndex &parent) const override
    {
        // The list is flat, so a valid parent, which is an item, has no children.
        return parent.isValid() ? 0 : int(EmojiIconStore::instance().emojis().size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const QStringList &emojis = EmojiIconStore::instance().emojis();
        // The list is read afresh, so an index made before the store shrank can point past its
        // end; it gets no data.
        if (!index.isValid() || index.row() >= emojis.size())
            return {};
        if (role == Qt::DecorationRole)
            return EmojiIconStore::instance().emojiImage(emojis.at(index.row()),
                                                         EmojiIconViewController::PreviewSize);
        if (role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
            return emojis.at(index.row());
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Text may be dropped at any time; reordering needs edit mode.
        if (!index.isValid())
            return Qt::ItemIsDropEnabled;
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
        if (owner()->editing())
            flags |= Qt::ItemIsDragEnabled;
        return flags;
    }

    bool canDropMimeData(const QMimeData *data, Qt::DropAction /*action*/, int row, int /*column*/,
                         const QModelIndex &parent) const override
    {
        // dropMimeData converts the position in the same way, so the place that was validated is
        // the place that is used.
        const auto [index, onItem]
            = dropTarget(row, parent, EmojiIconStore::instance().emojis().size());
        return owner()->validateDrop(data, index, onItem);
    }

    bool dropMimeData(const QMimeData *data, Qt::DropAction /*action*/, int row, int /*column*/,
                      const QModelIndex &parent) override
    {
        const auto [index, onItem]
            = dropTarget(row, parent, EmojiIconStore::instance().emojis().size());
        return owner()->acceptDrop(data, index, onItem);
    }
};

EmojiIconViewController::EmojiIconViewController(IconSelectorTarget *delegate, QWidget *parent)
    : IconBrowserViewController(parent)
    , m_delegate(delegate)
{
    auto *grid = new ImageGridView(this);
    m_collectionView = grid;
    m_model = new EmojiIconListModel(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_collectionView);

    setUpImageGrid(m_collectionView, QSize(ItemWidth, ItemHeight));
    m_collectionView->setSpacing(0);
    // The model must be set before the connection below, because setting a model gives the view a
    // new selection model.
    m_collectionView->setModel(m_model);
    grid->dragEnded = [this] {
        draggingSessionEnded();
    };
    connect(m_collectionView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionDidChange(); });

    // Only notifications of this one store are wanted. The callback captures this, so the
    // destructor has to remove the observer.
    NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(EmojiIconsChangedNotification), &EmojiIconStore::instance(),
        [this](const Notification &) { emojisChangedNotify(); });
}

EmojiIconViewController::~EmojiIconViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    // The field is a child of the window, not of this widget, so it would outlive the browser. If
    // the window has already deleted it, the QPointer is null and the delete does nothing.
    delete m_paletteField;
}

QAbstractItemView *EmojiIconViewController::browserView() const
{
    return m_collectionView;
}

void EmojiIconViewController::setEditing(bool editing)
{
    IconBrowserViewController::setEditing(editing);
    // A selection means a pick outside edit mode and a deletion candidate inside it, so none is
    // carried over from one mode to the other.
    clearSelection();
}

QString EmojiIconViewController::selectedImageHash() const
{
    const QModelIndexList selected = m_collectionView->selectionModel()->selectedIndexes();
    const QStringList &emojis = EmojiIconStore::instance().emojis();
    // The selected row is checked against the current list, since the store can have become
    // shorter than the grid last knew.
    if (selected.isEmpty() || selected.first().row() >= emojis.size())
        return {};
    return emojis.at(selected.first().row());
}

void EmojiIconViewController::clearSelection()
{
    // A counter rather than a flag, so that nested changes stay covered until the outermost one is
    // done.
    ++m_changingSelection;
    m_collectionView->selectionModel()->clearSelection();
    --m_changingSelection;
    // selectionDidChange returned early for this change, so the delete button has to be refreshed
    // here.
    updateButtonStates();
}

void EmojiIconViewController::selectEmojiAtIndex(qsizetype index)
{
    selectRowQuietly(index, EmojiIconStore::instance().emojis().size());
}

void EmojiIconViewController::updateButtonStates()
{
    if (toolbar())
        toolbar()->setDeleteEnabled(!selectedImageHash().isNull());
}

void EmojiIconViewController::emojisChangedNotify()
{
    ++m_changingSelection;
    m_model->reload();
    --m_changingSelection;
    // A reload can drop the selection without a selection signal, so the button is brought up to
    // date explicitly.
    updateButtonStates();
}

void EmojiIconViewController::selectionDidChange()
{
    if (m_changingSelection > 0)
        return;
    // In edit mode the selection stays, as deleteIcon works on it, and nothing is handed to the
    // target.
    if (editing()) {
        updateButtonStates();
        return;
    }
    const QString emoji = selectedImageHash();
    if (emoji.isNull())
        return;
    if (enabled()) {
        // Without a toolbar the small size applies: the emoji is rendered at 48 pixels instead of
        // 96.
        const bool large = toolbar() && toolbar()->largeSizeIcons();
        const QImage image = EmojiIconStore::instance().unscaledEmojiImage(
            emoji, large ? LargeIconPixels : SmallIconPixels);
        if (m_delegate)
            m_delegate->customIconSelected(image, EmojiCustomScale, false);
        IconHistoryStore::instance().iconPicked(getEmojiIconProvider(), emoji);
    }
    // Clicking an item that is already selected changes nothing and sends no signal, so the
    // selection is dropped to let the same emoji be picked twice in a row. This also happens when
    // the browser is disabled and the pick was ignored.
    clearSelection();
}

// The explanation is an alert the first time and an editor notification from then on; the palette
// field opens in both cases.
void EmojiIconViewController::addIcon()
{
    const QString title = localized("action_add_emojis");
    const QString message = localized("drag_drop_emojis_from_character_viewer_app");
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    if (!defaults.boolForKey(QLatin1String(AddEmojisMessageDisplayedKey))) {
        AlertRequest request;
        request.style = AlertRequest::Informational;
        request.messageText = title;
        request.informativeText = message;
        request.buttons = {localized("ok_button_title")};
        AlertPresenter::presenter()->runAlert(request, window());
        defaults.setBool(true, QLatin1String(AddEmojisMessageDisplayedKey));
    } else {
        FeedbackCenter::feedbackCenter().showEditorNotification(title, message, 0);
    }
    orderFrontCharacterPalette();
}

void EmojiIconViewController::orderFrontCharacterPalette()
{
    // Created on first use and kept for later calls. Should the window delete it, the QPointer
    // turns null and the next call builds a new one.
    if (!m_paletteField) {
        m_paletteField = new EmojiPaletteField(window());
        connect(m_paletteField, &EmojiPaletteField::textSubmitted, this,
                [this](const QString &text) {
                    // The size is read when the text arrives, not when the field is made, so the
                    // emoji go to the current end of the list.
                    insertEmojisFromText(text, EmojiIconStore::instance().emojis().size());
                });
    }
    const QPoint corner = mapToGlobal(QPoint(0, height()));
    // Lines the field up with the lower left corner of the browser: with that corner at y 700 and
    // a field 80 high, its top goes to 620.
    m_paletteField->move(corner.x(), corner.y() - m_paletteField->height());
    m_paletteField->show();
    m_paletteField->raise();
    m_paletteField->activateWindow();
    m_paletteField->field()->setFocus(Qt::OtherFocusReason);
}

void EmojiIconViewController::deleteIcon()
{
    const QModelIndexList selected = m_collectionView->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    const qsizetype index = selected.first().row();
    EmojiIconStore &store = EmojiIconStore::instance();
    store.deleteEmojiAtIndex(index);
    // The size is read after the deletion. Of five emoji, deleting index 4 leaves four and selects
    // 3, while deleting index 1 keeps 1, now the following emoji. Deleting the last remaining one
    // gives -1, which selects nothing.
    selectEmojiAtIndex(index >= store.emojis().size() ? index - 1 : index);
}

QStringList EmojiIconViewController::emojisInText(const QString &text)
{
    QString examined = text;
    if (examined.size() > MaximumExaminedTextLength) {
        // Cut between two clusters, never inside one.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        finder.setPosition(MaximumExaminedTextLength);
        if (!finder.isAtBoundary())
            finder.toPreviousBoundary();
        // A negative position has to become 0, because left() returns the whole text for a
        // negative count.
        examined = text.left(std::max<qsizetype>(finder.position(), 0));
    }
    QStringList emojis;
    for (const QString &cluster : EmojiIconStore::graphemeClusters(examined)) {
        // Letters, spaces and other clusters between the emoji are skipped, so mixed text is
        // accepted. Repeated emoji are kept here.
        if (!EmojiIconStore::isPictographicCluster(cluster))
            continue;
        emojis.append(cluster);
        if (emojis.size() == MaximumEmojisPerDrop)
            break;
    }
    return emojis;
}

bool EmojiIconViewController::insertEmojisFromText(const QString &text, qsizetype index)
{
    // Text without emoji leaves the store untouched.
    const QStringList emojis = emojisInText(text);
    if (emojis.isEmpty())
        return false;
    EmojiIconStore::instance().addEmojiList(emojis, index);
    return true;
}

QMimeData *EmojiIconViewController::pasteboardWriterForItemAtIndex(qsizetype index)
{
    if (!editing() || index < 0 || index >= EmojiIconStore::instance().emojis().size())
        return nullptr;
    // Set only once the drag is certain to start; a refused one leaves the index alone.
    m_dragSourceIndex = index;
    auto *data = new QMimeData;
    // The bytes are a mere filler: the drop code tests for the format and takes the source row
    // from m_dragSourceIndex.
    data->setData(QString::fromLatin1(EmojiIconDragDropType), QByteArrayLiteral("Hello"));
    return data;
}

bool EmojiIconViewController::validateDrop(const QMimeData *data, qsizetype index,
                                           bool onItem) const
{
    if (!data)
        return false;
    // Refuses drops that would leave the order as it is. With source 2, both a drop on item 2 and
    // one before item 3 are refused. Without a source index the private type is ignored and only
    // text counts.
    if (m_dragSourceIndex >= 0 && data->hasFormat(QString::fromLatin1(EmojiIconDragDropType)))
        return index != m_dragSourceIndex + (onItem ? 0 : 1);
    // Text from elsewhere, when it holds any emoji at all.
    return data->hasText() && !emojisInText(data->text()).isEmpty();
}

bool EmojiIconViewController::acceptDrop(const QMimeData *data, qsizetype index, bool onItem)
{
    // Worked out before m_dragSourceIndex is reset below, as is the validation, because both read
    // it.
    const bool ownMove = m_dragSourceIndex >= 0 && data
        && data->hasFormat(QString::fromLatin1(EmojiIconDragDropType));
    const qsizetype source = m_dragSourceIndex;
    const bool valid = validateDrop(data, index, onItem);
    m_dragSourceIndex = -1;
    if (!valid) {
        // The grid is reloaded after a refused drop, so that it shows the order of the store.
        emojisChangedNotify();
        return false;
    }
    if (ownMove) {
        // Dropped on an item further down, the emoji goes behind it: source 1 on item 4 gives
        // target 5. Dropped on an item further up, it goes before it: source 5 on item 2 gives 2.
        // A drop between items uses the index unchanged.
        const qsizetype target = index + (source < index && onItem ? 1 : 0);
        return EmojiIconStore::instance().moveEmojiFromIndex(source, target);
    }
    return insertEmojisFromText(data->text(), index);
}

void EmojiIconViewController::draggingSessionEnded()
{
    // Also covers a drag that ended without a drop, whose source row must not be taken for that of
    // a later one.
    m_dragSourceIndex = -1;
}
