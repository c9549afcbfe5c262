/*
 * Runs a modal grid in which one template is picked, imported or deleted, and hands the picked
 * entry back to the caller. The controller owns the list of entries, and the grid's model reads
 * that same list through a pointer, so replacing the list must be followed by a model reset.
 * Selection changes in the grid flow through selectionDidChange into setSelectedTemplate, which
 * keeps the current entry and the button states in step. Import and delete go to TemplatesManager,
 * after which the list is fetched anew and its first entry selected.
 */
#include "app/panels/TemplatesWindowController.h"

#include "app/editor/SegmentedControl.h"
#include "app/inspector/icons/CollectionViewEx.h"
#include "app/inspector/icons/IconPickerPictures.h"
#include "app/inspector/icons/ImageGridView.h"
#include "app/kit/ModelessPanelController.h"
#include "app/kit/Presenters.h"
#include "app/panels/TemplateCollectionViewItem.h"
#include "app/storage/TemplatesManager.h"
#include "core/styles/StyleManager.h"
#include "core/styles/StyleSheetOptions.h"
#include "core/support/StringUtils.h"
#include "platform/foundation/Localized.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Between cells and around them: half of it is the grid's inset, half each cell's margin.
constexpr int ItemSpacing = 8;
constexpr int VisibleColumns = 4;
constexpr int VisibleRows = 3;

// Holds no entries of its own: it reads the controller's list through a pointer, so that list must
// outlive the model, and row numbers are positions in it.
class TemplatesListModel : public QAbstractListModel
{
public:
    TemplatesListModel(const QList<std::shared_ptr<TemplateInfo>> *templates, QObject *parent)
        : QAbstractListModel(parent)
        , m_templates(templates)
    { }

    int rowCount(const QModelIndex &parent) const override
    {
        // The list is flat, so a valid parent, meaning one of the entries, has no children.
        return parent.isValid() ? 0 : int(m_templates->size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_templates->size())
            return QVariant();
        const std::shared_ptr<TemplateInfo> &info = m_templates->at(index.row());
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return info->title();
        if (role == Qt::DecorationRole)
            return info->thumbnail();
        return QVariant();
    }

    // Fetches nothing. The reset makes the views ask for rows and data again after the list behind
    // the pointer was replaced. It also drops the view's selection without a selectionChanged
    // signal, so callers set the selected entry themselves.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }

private:
    const QList<std::shared_ptr<TemplateInfo>> *m_templates;
};

} // namespace

std::shared_ptr<TemplateInfo> TemplatesWindowController::pickMindMapTemplate()
{
    TemplatesWindowController controller;
    const int code = controller.runModal();
    // The shared pointer keeps the entry alive after the controller, a local object, is gone. The
    // new title below is written to this shared entry, not to a copy.
    std::shared_ptr<TemplateInfo> chosen = controller.selectedTemplate();
    if (code != ModalResponseChosen || !chosen)
        return nullptr;
    // The caller names the new map after it.
    chosen->setTitle(stringByRemovingInvalidFileNameCharsAllowSpaces(chosen->title(), true));
    return chosen;
}

TemplatesWindowController::TemplatesWindowController(QWidget *parent)
    : ModalDialog(ModalResponseCancelled, parent)
{
    // The list has to be filled before windowDidLoad, which attaches the model to it and may
    // select the first entry at once.
    m_templates = TemplatesManager::instance().getTemplates(useDarkMode());
    windowDidLoad();
}

TemplatesWindowController::~TemplatesWindowController() = default;

bool TemplatesWindowController::useDarkMode()
{
    return StyleManager::styleManager().options().useDarkMode();
}

void TemplatesWindowController::windowDidLoad()
{
    setWindowTitle(localized("action_new_mindmap_from_template"));
    auto *layout = new QVBoxLayout(this);

    m_collectionView = new ImageGridView(this);
    m_collectionView->setViewMode(QListView::ListMode);
    // Left-to-right flow with wrapping turns the list into rows of cells, and Adjust lays them out
    // again whenever the view is resized.
    m_collectionView->setFlow(QListView::LeftToRight);
    m_collectionView->setWrapping(true);
    m_collectionView->setResizeMode(QListView::Adjust);
    m_collectionView->setUniformItemSizes(true);
    m_collectionView->setSpacing(ItemSpacing / 2);
    m_collectionView->setItemDelegate(new TemplateCollectionViewItem(m_collectionView));
    m_collectionView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_collectionView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Room for 4 by 3 cells without scrolling: 4 * (192 + 8) + 8 = 808 wide plus scroll bar, frame
    // and 4 spare pixels, and 3 * (127 + 8) + 8 = 413 high plus frame. It is only a minimum; a
    // wider window shows more columns.
    m_collectionView->setMinimumSize(
        VisibleColumns * (TemplateCollectionViewItem::ItemWidth + ItemSpacing) + ItemSpacing
            + m_collectionView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                     m_collectionView)
            + 2 * m_collectionView->frameWidth() + 4,
        VisibleRows * (TemplateCollectionViewItem::ItemHeight + ItemSpacing) + ItemSpacing
            + 2 * m_collectionView->frameWidth());
    m_model = new TemplatesListModel(&m_templates, this);
    m_collectionView->setModel(m_model);
    // Mouse events of a scroll area arrive at its viewport, not at the view, so eventFilter has to
    // watch the viewport.
    m_collectionView->viewport()->installEventFilter(this);
    // setModel gives the view a new selection model, so this connection must come after it, and
    // would have to be made again if another model were set.
    connect(m_collectionView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TemplatesWindowController::selectionDidChange);
    connect(m_collectionView, &QAbstractItemView::doubleClicked, this,
            &TemplatesWindowController::templateItemDoubleClick);
    layout->addWidget(m_collectionView, 1);

    auto *row = new QHBoxLayout;
    m_toolsSegments = new SegmentedControl(this);
    m_toolsSegments->setSegmentCount(2);
    m_toolsSegments->setImage(iconPickerPicture(QStringLiteral("plus")), 0);
    m_toolsSegments->setImage(iconPickerPicture(QStringLiteral("trash")), 1);
    m_toolsSegments->setToolTip(localized("action_add_template"), 0);
    m_toolsSegments->setToolTip(localized("action_delete"), 1);
    connect(m_toolsSegments, &SegmentedControl::segmentClicked, this,
            &TemplatesWindowController::toolsSegmentsClicked);
    row->addWidget(m_toolsSegments);
    row->addStretch();
    m_cancelButton = new QPushButton(localized("cancel_button_title"), this);
    m_okButton = new QPushButton(localized("ok_button_title"), this);
    m_okButton->setDefault(true);
    // Cancel only closes the window, which ends the dialog as cancelled.
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::close);
    connect(m_okButton, &QPushButton::clicked, this, &TemplatesWindowController::okButtonClicked);
    row->addWidget(m_cancelButton);
    row->addWidget(m_okButton);
    layout->addLayout(row);
    updateButtonImagePositions(this, true);

    // A right-to-left grid lays itself out before it is filled.
    if (hasRtlLayout(m_collectionView))
        QTimer::singleShot(1, this, &TemplatesWindowController::delayedInitialReload);
    else
        delayedInitialReload();
}

// Reached directly or through the timer. The timer is bound to this object, so it does not fire
// once the controller is destroyed.
void TemplatesWindowController::delayedInitialReload()
{
    static_cast<TemplatesListModel *>(m_model)->reload();
    selectDefaultTemplate();
}

void TemplatesWindowController::selectDefaultTemplate()
{
    if (m_templates.isEmpty()) {
        m_collectionView->clearSelection();
        setSelectedTemplate(nullptr);
        m_okButton->setEnabled(false);
        m_toolsSegments->setEnabled(false, 1);
        return;
    }
    const QModelIndex first = m_model->index(0, 0);
    // Selecting the row normally emits selectionChanged and so already runs selectionDidChange.
    // The explicit setSelectedTemplate at the end also covers a row that was selected before, for
    // which no signal comes.
    m_collectionView->selectionModel()->select(first, QItemSelectionModel::ClearAndSelect);
    m_collectionView->setCurrentIndex(first);
    m_collectionView->scrollTo(first, QAbstractItemView::PositionAtCenter);
    setSelectedTemplate(m_templates.constFirst());
}

// The selection is cleared while the rows still match the old list; only then is the list replaced
// and the model reset. The earlier choice is not restored, even if its entry is still there.
void TemplatesWindowController::reloadTemplates()
{
    m_collectionView->clearSelection();
    setSelectedTemplate(nullptr);
    m_templates = TemplatesManager::instance().getTemplates(useDarkMode());
    static_cast<TemplatesListModel *>(m_model)->reload();
    selectDefaultTemplate();
}

// Sets the entry and the buttons only, and leaves the grid's selection alone. The button states
// are refreshed even when the entry stays the same. A system entry can be chosen with OK but
// leaves the delete segment disabled.
void TemplatesWindowController::setSelectedTemplate(const std::shared_ptr<TemplateInfo> &info)
{
    if (info != m_selectedTemplate)
        m_selectedTemplate = info;
    m_okButton->setEnabled(bool(m_selectedTemplate));
    m_toolsSegments->setEnabled(m_selectedTemplate && !m_selectedTemplate->isSystem(), 1);
}

void TemplatesWindowController::selectionDidChange()
{
    const QModelIndexList selected = m_collectionView->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        setSelectedTemplate(nullptr);
        return;
    }
    // Single selection mode allows one row at most, so the first index is the whole selection.
    const int row = selected.constFirst().row();
    setSelectedTemplate(row >= 0 && row < m_templates.size() ? m_templates.at(row) : nullptr);
}

void TemplatesWindowController::okButtonClicked()
{
    stopModal(ModalResponseChosen);
}

// The index only tells whether a cell was hit. The result is the entry that the first press of the
// double click has already selected.
void TemplatesWindowController::templateItemDoubleClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    okButtonClicked();
}

void TemplatesWindowController::toolsSegmentsClicked(int segment)
{
    if (segment == 0)
        addButtonClicked();
    else if (segment == 1)
        deleteButtonClicked();
}

void TemplatesWindowController::addButtonClicked()
{
    FilePanelRequest panel;
    panel.mode = FilePanelRequest::OpenFiles;
    panel.title = localized("action_add_template");
    panel.nameFilters = {localized("save_panel_mindmap_filter")};
    const QStringList chosen = FilePanelPresenter::presenter()->runPanel(panel, this);
    // With no file chosen, the list and the current selection stay as they are.
    if (chosen.isEmpty())
        return;
    TemplatesManager::instance().importTemplates(chosen);
    reloadTemplates();
}

// Does not check the entry itself: it relies on setSelectedTemplate enabling segment 1 only for a
// selected entry that is not a system one. Deletion happens without a question to the user.
void TemplatesWindowController::deleteButtonClicked()
{
    TemplatesManager::instance().deleteTemplate(m_selectedTemplate);
    reloadTemplates();
}

bool TemplatesWindowController::eventFilter(QObject *watched, QEvent *event)
{
    // A click beside the cells clears the selection.
    if (watched == m_collectionView->viewport() && event->type() == QEvent::MouseButtonPress) {
        // The position is relative to the viewport, which is what indexAt expects. Clearing the
        // selection reaches setSelectedTemplate through the signal, so OK and delete are disabled
        // as well.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_collectionView->indexAt(mouse->position().toPoint()).isValid())
            m_collectionView->clearSelection();
    }
    return ModalDialog::eventFilter(watched, event);
}
