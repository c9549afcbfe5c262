/*
 * Shows the background patterns in a grid and lets the user pick, add, delete and reorder them.
 * PatternManager owns the real list; the window keeps a filtered copy that the model reads row by
 * row, so each change goes to the manager first and is followed by reloadFilteredPatterns. Drops
 * pass from the model to validateDrop and acceptDrop, which tell pictures and files from a
 * reordering drag by the data and by m_dragSourceIndex. Selection changes made by the window
 * itself are bracketed with m_changingSelection, so that only the user's own reach the handler.
 */
#include "app/panels/PatternsWindow.h"

#include "app/editor/SegmentedControl.h"
#include "app/inspector/icons/IconPickerPictures.h"
#include "app/inspector/icons/ImageGridView.h"
#include "app/kit/Presenters.h"
#include "core/styles/PatternInfo.h"
#include "core/styles/PatternManager.h"
#include "core/support/PictureUtils.h"
#include "platform/foundation/Localized.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int SectionInset = ImageGridView::SectionInset;
// These delays are in milliseconds.
constexpr int InitialSelectionDelay = 10;
constexpr int AddedPatternScrollDelay = 100;
constexpr int DroppedPatternScrollDelay = 300;

// Name filters of every picture format that can be read.
QStringList imageNameFilters()
{
    // Gives a single filter in the form "title (*.png *.jpg)", with one wildcard for each format
    // Qt can read here.
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
    return {localized("map_style_background_pattern") + QStringLiteral(" (")
            + patterns.join(QLatin1Char(' ')) + QLatin1Char(')')};
}

// Whether the data offers a picture in a format that can be read.
bool hasPictureData(const QMimeData *data)
{
    if (!data)
        return false;
    // An image set inside the application is listed under Qt's own type, which need not be among
    // the readable types below.
    if (data->hasImage())
        return true;
    const QStringList readable = imageUTTypes();
    const QStringList formats = data->formats();
    for (const QString &format : formats) {
        if (readable.contains(format))
            return true;
    }
    return false;
}

// The first picture the data holds, decoded under the picture limits; null when none can be.
QImage pictureFromData(const QMimeData *data)
{
    if (!data)
        return {};
    const QStringList readable = imageUTTypes();
    const QStringList formats = data->formats();
    // Formats are tried in the order the data offers them; one that fails to decode gives way to
    // the next.
    for (const QString &format : formats) {
        if (!readable.contains(format))
            continue;
        const QImage image = decodePictureData(data->data(format));
        if (!image.isNull())
            return image;
    }
    // A picture handed over inside the application is already decoded.
    const QVariant variant = data->imageData();
    // This picture did not pass through decodePictureData, so its size has to be checked here.
    if (variant.canConvert<QImage>()) {
        const QImage image = variant.value<QImage>();
        if (!image.isNull() && sizeWithinLimits(image.size()))
            return image;
    }
    return {};
}

// A regular local file whose content is a picture type that can be read.
bool isPictureFile(const QUrl &url)
{
    return url.isLocalFile() && isReadablePictureFile(url.toLocalFile());
}

// The local picture files among the data's URLs.
QStringList pictureFiles(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    const QList<QUrl> urls = data->urls();
    for (const QUrl &url : urls) {
        if (isPictureFile(url))
            paths.append(url.toLocalFile());
    }
    return paths;
}

} // namespace

// A thin adapter between the grid and the window. It keeps no patterns of its own: rows are
// indexes into filteredPatterns, and every decision about dragging and dropping is left to the
// window.
class PatternListModel : public ImageGridModel<PatternsWindow>
{
public:
    explicit PatternListModel(PatternsWindow *window)
        : ImageGridModel(window, PatternDragDropType)
    { }

    // Qt's item views let a drag enter by these types alone. The list is therefore wider than what
    // is accepted: files and pictures are named even when custom patterns are not allowed, and
    // validateDrop then refuses them.
    QStringList mimeTypes() const override
    {
        QStringList types
            = {QString::fromLatin1(PatternDragDropType), QStringLiteral("text/uri-list")};
        types += imageUTTypes();
        return types;
    }

    Qt::DropActions supportedDropActions() const override
    {
        // Move is the answer validateDrop gives to reordering, copy the one for added pictures.
        return Qt::MoveAction | Qt::CopyAction;
    }

    int rowCount(const QModelIndex &parent) const override
    {
        // A flat list: items have no children.
        return parent.isValid() ? 0 : int(owner()->filteredPatterns().size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DecorationRole || !index.isValid())
            return {};
        const QImage preview = owner()->previewImageAtIndex(index.row());
        // An invalid variant tells the view that there is no picture to draw.
        return preview.isNull() ? QVariant() : QVariant(preview);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // The invalid index stands for the empty space of the grid. It must take drops, or nothing
        // could be dropped after the last item.
        if (!index.isValid())
            return Qt::ItemIsDropEnabled;
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
        if (owner()->canDragItemsAtIndex(index.row()))
            flags |= Qt::ItemIsDragEnabled;
        return flags;
    }

    // The proposed action is ignored, since the kind of data alone decides between move and copy.
    bool canDropMimeData(const QMimeData *data, Qt::DropAction /*action*/, int row, int /*column*/,
                         const QModelIndex &parent) const override
    {
        const auto [index, operation] = proposal(row, parent);
        return owner()->validateDrop(data, index, operation) != Qt::IgnoreAction;
    }

    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override
    {
        if (!canDropMimeData(data, action, row, column, parent))
            return false;
        const auto [index, operation] = proposal(row, parent);
        return owner()->acceptDrop(data, index, operation);
    }

private:
    // The view names a drop onto an item by the item as parent, a drop between items by the row
    // before which it lands, and a drop on empty space by neither (after the last item).
    std::pair<qsizetype, PatternsWindow::DropOperation> proposal(int row,
                                                                 const QModelIndex &parent) const
    {
        // With five patterns, a drop onto item 3 gives {3, DropOn}, one in the gap before it {3,
        // DropBefore}, and one on empty space {5, DropBefore}.
        if (parent.isValid() && row < 0)
            return {parent.row(), PatternsWindow::DropOn};
        if (row >= 0)
            return {row, PatternsWindow::DropBefore};
        return {rowCount({}), PatternsWindow::DropBefore};
    }
};

// The dialog lives on the stack for the length of the run, so the selection is read before it goes
// away; the shared pointer keeps the pattern alive for the caller. OK with nothing selected
// answers null as well.
std::shared_ptr<PatternInfo> PatternsWindow::pickPattern(PatternSelectedHandler *handler,
                                                         const QString &initialPatternKey,
                                                         bool allowCustomPatterns)
{
    QPointer<QWidget> keyWindow = QApplication::activeWindow();
    PatternsWindow window(handler, initialPatternKey, allowCustomPatterns, keyWindow);
    // runModal makes the remembered window active again.
    const int response = window.runModal();
    return response == ModalResponseOK ? window.selectedPattern() : nullptr;
}

PatternsWindow::PatternsWindow(PatternSelectedHandler *handler, const QString &initialPatternKey,
                               bool allowCustomPatterns, QWidget *parent)
    : ModalDialog(ModalResponseClosed, parent)
    , m_handler(handler)
    , m_allowCustomPatterns(allowCustomPatterns)
    , m_initialPatternKey(initialPatternKey)
{
    setObjectName(QStringLiteral("PatternsWindow"));
    windowDidLoad();
}

PatternsWindow::~PatternsWindow() = default;

// Builds the window in an order that matters: the model before the selection connection, and all
// buttons before the list is filled and the first pattern selected, because selecting updates the
// delete segment.
void PatternsWindow::windowDidLoad()
{
    m_dragSourceIndex = -1;
    auto *grid = new ImageGridView(this);
    m_collectionView = grid;
    m_collectionView->setObjectName(QStringLiteral("collectionView"));
    m_model = new PatternListModel(this);
    setUpImageGrid(m_collectionView, QSize(ItemWidth, ItemHeight));
    // Four items a row, three rows in view.
    m_collectionView->setMinimumSize(4 * ItemWidth + 2 * SectionInset + 24,
                                     3 * ItemHeight + 2 * SectionInset);
    m_collectionView->setModel(m_model);
    // Called when a drag ends, so that a cancelled or refused drag does not leave its source index
    // behind.
    grid->dragEnded = [this] {
        draggingSessionEnded();
    };
    // setModel gives the view a new selection model, so connecting before it would listen to the
    // wrong object.
    connect(m_collectionView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionDidChange(); });

    m_okButton = new QPushButton(this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_cancelButton = new QPushButton(this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_editModeButton = new QPushButton(this);
    m_editModeButton->setObjectName(QStringLiteral("editModeButton"));
    m_toolsSegments = new SegmentedControl(this);
    m_toolsSegments->setObjectName(QStringLiteral("toolsSegments"));
    m_toolsSegments->setSegmentCount(2);
    m_toolsSegments->setImage(iconPickerPicture(QStringLiteral("plus")), 0);
    m_toolsSegments->setImage(iconPickerPicture(QStringLiteral("trash")), 1);
    m_toolsSegments->setToolTip(localized("action_add"), 0);
    m_toolsSegments->setToolTip(localized("action_delete"), 1);
    m_toolsSegments->adjustSize();
    // Hiding these two leaves the user no way to add, delete or rearrange, and so m_editMode stays
    // off.
    m_toolsSegments->setVisible(m_allowCustomPatterns);
    m_editModeButton->setVisible(m_allowCustomPatterns);

    setWindowTitle(localized("map_style_background_pattern"));
    // With a handler each choice has already been delivered, so there is nothing to cancel. The
    // remaining button reads Close but still ends the run with the OK code.
    if (m_handler) {
        m_okButton->setText(localized("close_button_title"));
        m_cancelButton->hide();
    } else {
        m_okButton->setText(localized("ok_button_title"));
        m_cancelButton->setText(localized("cancel_button_title"));
    }
    m_editModeButton->setText(localized("action_rearrange"));
    m_okButton->setDefault(true);
    m_okButton->setAutoDefault(true);
    // An auto-default button becomes the default one when it gets the focus; switching that off
    // keeps the Enter key from triggering these two.
    for (QPushButton *button : {m_cancelButton, m_editModeButton})
        button->setAutoDefault(false);

    connect(m_okButton, &QPushButton::clicked, this, [this] { okButtonClicked(); });
    // Cancel closes the window, which ends the run with the closed code.
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { close(); });
    connect(m_editModeButton, &QPushButton::clicked, this, [this] { editModeButtonClicked(); });
    connect(m_toolsSegments, &SegmentedControl::segmentClicked, this,
            [this](int segment) { toolsSegmentsClicked(segment); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_toolsSegments);
    buttons->addWidget(m_editModeButton);
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_collectionView, 1);
    layout->addLayout(buttons);

    reloadFilteredPatterns();
    m_collectionView->setFocus();
    selectInitialPattern();
}

void PatternsWindow::showEvent(QShowEvent *event)
{
    ModalDialog::showEvent(event);
    // Centring the selection needs the grid laid out.
    QTimer::singleShot(InitialSelectionDelay, this, [this] {
        const QModelIndexList selected = m_collectionView->selectionModel()->selectedIndexes();
        if (!selected.isEmpty())
            m_collectionView->scrollTo(selected.first(), QAbstractItemView::PositionAtCenter);
    });
}

// Takes a fresh copy of the manager's list, so removing custom patterns here leaves the manager's
// own list whole. Call it after every change made through the manager.
void PatternsWindow::reloadFilteredPatterns()
{
    QList<std::shared_ptr<PatternInfo>> patterns = PatternManager::instance().getPatterns();
    if (!m_allowCustomPatterns) {
        patterns.removeIf(
            [](const std::shared_ptr<PatternInfo> &pattern) { return pattern->isCustomPattern(); });
    }
    // The new list must be in place before the model reloads, as the model reads its rows from it.
    // The counter keeps selection changes caused by the reload from reaching the handler.
    ++m_changingSelection;
    m_filteredPatterns = std::move(patterns);
    if (m_model)
        m_model->reload();
    --m_changingSelection;
}

void PatternsWindow::selectInitialPattern()
{
    PatternManager &manager = PatternManager::instance();
    std::shared_ptr<PatternInfo> pattern = manager.patternOnKey(m_initialPatternKey);
    // The key may be unknown, or may belong to a custom pattern that was filtered out; the blank
    // pattern is selected in both cases.
    if (!pattern || indexOfPattern(pattern) < 0)
        pattern = manager.blankPattern();
    selectPattern(pattern);
}

// Selects without calling the handler. A pattern outside the filtered list leaves the selection as
// it is, and only the buttons are brought up to date.
void PatternsWindow::selectPattern(const std::shared_ptr<PatternInfo> &pattern)
{
    const qsizetype index = indexOfPattern(pattern);
    if (index >= 0) {
        const QModelIndex item = m_model->index(int(index), 0);
        ++m_changingSelection;
        m_collectionView->selectionModel()->setCurrentIndex(item,
                                                            QItemSelectionModel::ClearAndSelect);
        --m_changingSelection;
        m_collectionView->scrollTo(item, QAbstractItemView::PositionAtCenter);
    }
    updateButtonsState();
}

void PatternsWindow::scrollPatternVisible(const std::shared_ptr<PatternInfo> &pattern)
{
    const qsizetype index = indexOfPattern(pattern);
    if (index >= 0)
        m_collectionView->scrollTo(m_model->index(int(index), 0),
                                   QAbstractItemView::PositionAtCenter);
    updateButtonsState();
}

// Holds the pattern weakly, so a waiting timer does not keep a deleted one alive. The index is
// looked up when the timer fires, so a list that changed meanwhile does no harm: a pattern no
// longer in it is simply not scrolled to.
void PatternsWindow::scrollToIndexLater(const std::shared_ptr<PatternInfo> &pattern, int delay)
{
    std::weak_ptr<PatternInfo> weak = pattern;
    QTimer::singleShot(delay, this, [this, weak] {
        if (std::shared_ptr<PatternInfo> shown = weak.lock())
            scrollPatternVisible(shown);
    });
}

std::shared_ptr<PatternInfo> PatternsWindow::selectedPattern() const
{
    const QModelIndexList selected = m_collectionView->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return nullptr;
    // The row is checked against the current list, which may have become shorter than the one the
    // selection was made in.
    const qsizetype row = selected.first().row();
    if (row < 0 || row >= m_filteredPatterns.size())
        return nullptr;
    return m_filteredPatterns.at(row);
}

void PatternsWindow::updateButtonsState()
{
    const std::shared_ptr<PatternInfo> pattern = selectedPattern();
    // Segment 1 deletes, which is offered for custom patterns only.
    m_toolsSegments->setEnabled(pattern && pattern->isCustomPattern(), 1);
}

void PatternsWindow::okButtonClicked()
{
    stopModal(ModalResponseOK);
}

// Entering and leaving both clear the selection. While the mode is on, selectionDidChange does not
// call the handler, so clicking an item in order to drag it does not apply it.
void PatternsWindow::editModeButtonClicked()
{
    m_editMode = !m_editMode;
    m_editModeButton->setText(localized(m_editMode ? "done_button_title" : "action_rearrange"));
    deselectAll();
    updateButtonsState();
}

void PatternsWindow::toolsSegmentsClicked(int segment)
{
    if (segment == 0)
        addButtonClicked();
    else if (segment == 1)
        deleteButtonClicked();
}

void PatternsWindow::addButtonClicked()
{
    if (!m_allowCustomPatterns)
        return;
    FilePanelRequest request;
    request.mode = FilePanelRequest::OpenFiles;
    request.title = localized("map_style_background_pattern");
    request.nameFilters = imageNameFilters();
    const QStringList paths = FilePanelPresenter::presenter()->runPanel(request, this);
    // An empty list means there is nothing to add, as when the panel was cancelled.
    if (paths.isEmpty())
        return;
    const std::shared_ptr<PatternInfo> added = PatternManager::instance().addCustomPatterns(paths);
    if (!added)
        return;
    reloadFilteredPatterns();
    // The added pattern is scrolled into view but not selected, so adding does not count as
    // choosing.
    deselectAll();
    updateButtonsState();
    scrollToIndexLater(added, AddedPatternScrollDelay);
}

void PatternsWindow::deleteButtonClicked()
{
    // The selected pattern has to be read before the reload and the deselection below, which would
    // lose it.
    PatternManager::instance().deleteCustomPattern(selectedPattern());
    reloadFilteredPatterns();
    deselectAll();
    updateButtonsState();
}

bool PatternsWindow::canDragItemsAtIndex(qsizetype index) const
{
    // Index 0 holds the blank pattern, which stays first.
    return m_editMode && index > 0 && index < m_filteredPatterns.size();
}

// The payload is only a marker, since a drop looks at its format and not at its bytes. Which item
// is moving is known from m_dragSourceIndex alone, so this must run at the start of each
// reordering drag. The window keeps no pointer to the returned data.
QMimeData *PatternsWindow::pasteboardWriterForItemAtIndex(qsizetype index)
{
    if (!canDragItemsAtIndex(index))
        return nullptr;
    m_dragSourceIndex = index;
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(PatternDragDropType), QByteArrayLiteral("Hello"));
    return data;
}

Qt::DropAction PatternsWindow::validateDrop(const QMimeData *data, qsizetype index,
                                            DropOperation operation) const
{
    if (!data)
        return Qt::IgnoreAction;
    // Pictures and files are looked at before reordering. URLs without a single readable picture
    // are refused outright and do not fall through to the reordering checks.
    if (m_allowCustomPatterns) {
        if (hasPictureData(data))
            return Qt::CopyAction;
        if (data->hasUrls())
            return pictureFiles(data).isEmpty() ? Qt::IgnoreAction : Qt::CopyAction;
    }
    // Without a source index the private type is not enough: the drag did not start in this
    // window.
    if (m_dragSourceIndex < 0 || !data->hasFormat(QString::fromLatin1(PatternDragDropType)))
        return Qt::IgnoreAction;
    // Nothing goes before the blank pattern.
    if (index <= 0)
        return Qt::IgnoreAction;
    // Dropping item 3 onto itself, or before item 4, would put it back where it is, so for source
    // 3 these two are refused.
    if (index == m_dragSourceIndex + (operation == DropOn ? 0 : 1))
        return Qt::IgnoreAction;
    return Qt::MoveAction;
}

// Repeats the order of checks in validateDrop, so a change to one needs the same change in the
// other. The source index may be cleared only after validation, which depends on it.
bool PatternsWindow::acceptDrop(const QMimeData *data, qsizetype index, DropOperation operation)
{
    if (validateDrop(data, index, operation) == Qt::IgnoreAction)
        return false;
    PatternManager &manager = PatternManager::instance();
    if (m_allowCustomPatterns && hasPictureData(data)) {
        m_dragSourceIndex = -1;
        const std::shared_ptr<PatternInfo> added
            = manager.addCustomPatternWithImage(pictureFromData(data));
        if (!added)
            return false;
        reloadFilteredPatterns();
        scrollToIndexLater(added, DroppedPatternScrollDelay);
        return true;
    }
    // A drop that passed validation, was not taken as a picture and has no URLs is a reordering
    // drag.
    if (!data->hasUrls()) {
        // The grid shows the manager's list less nothing while rearranging is possible, so
        // its indexes are the manager's. A pattern dropped onto an item takes that item's
        // place; dropped before one it lands just before it.
        const qsizetype source = m_dragSourceIndex;
        // Taking the source out moves later items down by one. Source 2 dropped before 5 therefore
        // gets target 4; dropped onto 5 it gets 5, and source 5 dropped before 2 gets 2.
        const qsizetype target = source < index && operation == DropBefore ? index - 1 : index;
        m_dragSourceIndex = -1;
        if (manager.movePatternFromIndex(source, target))
            reloadFilteredPatterns();
        updateButtonsState();
        // The drop counts as handled even when the manager reports that nothing moved.
        return true;
    }
    m_dragSourceIndex = -1;
    // Only the readable pictures are handed over; other files in the same drop are passed over
    // silently.
    const std::shared_ptr<PatternInfo> added = manager.addCustomPatterns(pictureFiles(data));
    if (!added)
        return false;
    reloadFilteredPatterns();
    scrollToIndexLater(added, DroppedPatternScrollDelay);
    return true;
}

void PatternsWindow::draggingSessionEnded()
{
    m_dragSourceIndex = -1;
}

// Previews are made on first use and kept by pattern key, in a mutable cache because this method
// is const. Entries are never removed, so a key has to mean the same picture for as long as the
// window lives. A null preview is kept too and not tried again.
QImage PatternsWindow::previewImageAtIndex(qsizetype index) const
{
    if (index < 0 || index >= m_filteredPatterns.size())
        return {};
    const std::shared_ptr<PatternInfo> &pattern = m_filteredPatterns.at(index);
    auto it = m_previews.constFind(pattern->key());
    if (it == m_previews.constEnd()) {
        it = m_previews.insert(pattern->key(),
                               pattern->previewImageOfSize(QSize(PreviewWidth, PreviewHeight), 0));
    }
    return it.value();
}

// The handler hears only of changes the user made outside rearranging mode, and only when a
// pattern is selected afterwards. Clicking the pattern that is already selected changes nothing
// and so calls nobody. The buttons are updated in every case.
void PatternsWindow::selectionDidChange()
{
    if (m_changingSelection == 0 && !m_editMode) {
        if (const std::shared_ptr<PatternInfo> pattern = selectedPattern(); pattern && m_handler)
            m_handler->patternSelected(pattern);
    }
    updateButtonsState();
}

// Clears the selection silently; callers update the buttons themselves.
void PatternsWindow::deselectAll()
{
    ++m_changingSelection;
    m_collectionView->selectionModel()->clearSelection();
    --m_changingSelection;
}

qsizetype PatternsWindow::indexOfPattern(const std::shared_ptr<PatternInfo> &pattern) const
{
    // Shared pointers compare by address, so the very object held in the list is needed; another
    // object with the same key gives -1, as null does.
    return pattern ? m_filteredPatterns.indexOf(pattern) : -1;
}
