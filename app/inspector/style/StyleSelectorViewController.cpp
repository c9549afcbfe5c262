/*
 * Runs the page that shows the style sheets as a grid and applies the chosen one through the
 * delegate. A user's pick travels from the grid to applyStyleSheet() and on to the delegate, while
 * outside changes arrive as notifications and are pushed into the grid. The m_selecting flag stops
 * the first path from setting off the second. viewDidLoad() builds the browser and the buttons,
 * which the other methods use without null checks, so it has to run before any of them needs these
 * widgets.
 */
#include "app/inspector/style/StyleSelectorViewController.h"

#include "app/controls/ToolbarPictures.h"
#include "app/editor/SegmentedControl.h"
#include "app/editor/actionbars/ActionBarPictures.h"
#include "app/inspector/style/StyleSheetCollectionViewBrowser.h"
#include "app/kit/Presenters.h"
#include "app/kit/WindowUpdateTick.h"
#include "app/panels/CustomStyleEditorController.h"
#include "core/model/MindMap.h"
#include "core/styles/CustomStyleSheet.h"
#include "core/styles/StyleManager.h"
#include "core/styles/StyleSheetOptions.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"

#include <QHBoxLayout>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Draws two circles around (8, 8) and eight teeth, one every 45 degrees, from radius 4.8 to 6.8.
// For i = 2 the angle is 90 degrees and the tooth runs from (8, 12.8) to (8, 14.8).
QIcon gearPicture()
{
    return ActionBarPictures::drawnIcon([](QPainter &p, const QColor &) {
        p.drawEllipse(QPointF(8, 8), 2, 2);
        p.drawEllipse(QPointF(8, 8), 4.8, 4.8);
        for (int i = 0; i < 8; ++i) {
            const double angle = i * M_PI / 4;
            p.drawLine(QPointF(8 + 4.8 * std::cos(angle), 8 + 4.8 * std::sin(angle)),
                       QPointF(8 + 6.8 * std::cos(angle), 8 + 6.8 * std::sin(angle)));
        }
    });
}

} // namespace

StyleSelectorViewController::StyleSelectorViewController(StyleSheetSelectorDelegate *delegate,
                                                         QWidget *parent)
    : InspectorPageViewController(parent)
    , m_delegate(delegate)
{
    // The browser does not exist yet at this point. The call works because setHidden() touches the
    // grid only when hidden is false.
    setHidden(true);
    NotificationCenter &center = NotificationCenter::defaultCenter();
    for (const QString &name :
         {styleSheetChangedNotification, styleSheetAddedNotification, styleSheetRemovedNotification})
        center.addObserver(this, name, nullptr, [this](const Notification &notification) {
            // The name is passed on because a removal is handled differently from a change or an
            // addition.
            styleManagerChangedNotify(notification.name);
        });
    viewDidLoad();
}

StyleSelectorViewController::~StyleSelectorViewController()
{
    // The observers capture this page, so they must be gone before it is.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void StyleSelectorViewController::viewDidLoad()
{
    // The page passes itself twice, as delegate and as parent widget. The browser makes its first
    // selection quietly, so building the page does not apply a sheet to the map.
    m_styleSheetBrowser = new StyleSheetCollectionViewBrowser(
        m_delegate ? m_delegate->getSelectedStyleSheet() : nullptr, this, this);
    m_containerView = m_styleSheetBrowser;
    setFocusProxy(m_styleSheetBrowser->collectionView());

    m_toolbar = new QWidget(this);
    m_editModeButton = new QPushButton(localized("editor_menu_edit_group"), m_toolbar);
    m_editModeButton->setObjectName(QStringLiteral("editModeButton"));
    connect(m_editModeButton, &QPushButton::clicked, this,
            &StyleSelectorViewController::toggleEditMode);
    m_toolsSegments = new SegmentedControl(m_toolbar);
    m_toolsSegments->setSegmentCount(3);
    m_toolsSegments->setImage(ToolbarPictures::picture(QStringLiteral("square.and.pencil")),
                              EditSegment);
    m_toolsSegments->setImage(ToolbarPictures::picture(QStringLiteral("trash")), DeleteSegment);
    m_toolsSegments->setImage(gearPicture(), SettingsSegment);
    m_toolsSegments->setToolTip(localized("action_edit_stylesheet"), EditSegment);
    m_toolsSegments->setToolTip(localized("action_delete"), DeleteSegment);
    m_toolsSegments->setToolTip(localized("outline_options_options"), SettingsSegment);
    connect(m_toolsSegments, &SegmentedControl::segmentClicked, this,
            &StyleSelectorViewController::toolsSegmentClicked);

    m_settingsMenu = new QMenu(this);
    QMenu *modes = m_settingsMenu->addMenu(localized("app_appearance_dark"));
    m_automaticModeItem = modes->addAction(localized("layout_direction_automatic"));
    m_lightModeItem = modes->addAction(localized("app_appearance_light"));
    m_darkModeItem = modes->addAction(localized("app_appearance_dark"));
    // The tags follow the order of the list: 0 for automatic, 1 for light, 2 for dark. They are
    // handed to setColorMode() and compared with colorMode(), so reordering the list changes which
    // mode an item sets.
    int tag = 0;
    for (QAction *item : {m_automaticModeItem, m_lightModeItem, m_darkModeItem}) {
        item->setData(tag++);
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, item] { changeStyleColorMode(item); });
    }
    m_classicStylesItem = m_settingsMenu->addAction(localized("option_title_use_classic_styles"));
    m_classicStylesItem->setCheckable(true);
    connect(m_classicStylesItem, &QAction::triggered, this,
            &StyleSelectorViewController::toggleClassicStyle);
    connect(m_settingsMenu, &QMenu::aboutToShow, this,
            &StyleSelectorViewController::menuNeedsUpdate);
    m_toolsSegments->setMenu(m_settingsMenu, SettingsSegment);

    auto *toolbarLayout = new QHBoxLayout(m_toolbar);
    toolbarLayout->setContentsMargins(8, 4, 8, 4);
    toolbarLayout->addWidget(m_editModeButton);
    toolbarLayout->addStretch(1);
    toolbarLayout->addWidget(m_toolsSegments);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_containerView, 1);
    layout->addWidget(m_toolbar);

    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, styleSheetOptionsChangedNotification, nullptr,
                       [this](const Notification &) { styleManagerStyleOptionsChangedNotify(); });
    center.addObserver(this, QString::fromLatin1(MindMapStylesheetChangedNotification), nullptr,
                       [this](const Notification &notification) {
                           mindMapStylesheetChanged(notification.object);
                       });
    updateButtonsState();
}

void StyleSelectorViewController::setupCompletedInWindow(QWidget *window)
{
    InspectorPageViewController::setupCompletedInWindow(window);
    m_window = window;
    // The unique connection keeps a second call for the same window from doubling the updates. Qt
    // can detect the duplicate only because the slot is a member function; a lambda would not work
    // here.
    if (window)
        connect(WindowUpdateTick::forWindow(window), &WindowUpdateTick::windowDidUpdate, this,
                &StyleSelectorViewController::windowDidUpdate, Qt::UniqueConnection);
}

void StyleSelectorViewController::windowDidUpdate()
{
    if (!windowClosed())
        updateButtonsState();
}

void StyleSelectorViewController::setHidden(bool hidden)
{
    InspectorPageViewController::setHidden(hidden);
    // Catches up with the delegate's sheet when the page is shown. In edit mode the selection may
    // be on a sheet that was picked but not applied, so it is left alone.
    if (!hidden && !m_editing && m_delegate)
        selectStyleSheet(m_delegate->getSelectedStyleSheet());
}

void StyleSelectorViewController::selectStyleSheet(const std::shared_ptr<StyleSheet> &sheet)
{
    // While applyStyleSheet() is in the delegate, a map notification can come back here. The grid
    // already shows the clicked tile, and selecting it again would scroll it to the centre under
    // the user's pointer.
    if (m_selecting)
        return;
    m_styleSheetBrowser->selectStyleSheet(sheet);
}

std::shared_ptr<StyleSheet> StyleSelectorViewController::selectedStyleSheet() const
{
    const qsizetype index = m_styleSheetBrowser->selectedStyleSheetIndex();
    const QList<std::shared_ptr<StyleSheet>> &sheets
        = StyleManager::styleManager().orderedStyleSheets();
    // The range check covers both -1 for no selection and a row left over from a longer list: row
    // 4 with four sheets gives null.
    return index >= 0 && index < sheets.size() ? sheets.at(index) : nullptr;
}

void StyleSelectorViewController::applyStyleSheet(const std::shared_ptr<StyleSheet> &sheet)
{
    // Comes before the early return so that the tool strip follows the selection even when there
    // is nothing to apply.
    updateButtonsState();
    if (!sheet || !m_delegate)
        return;
    m_selecting = true;
    m_delegate->applyStyleSheet(sheet);
    m_selecting = false;
}

void StyleSelectorViewController::updateButtonsState()
{
    // With no selection both segments are disabled, and the null test below runs before
    // isCustomStyle() is called.
    const std::shared_ptr<StyleSheet> sheet = selectedStyleSheet();
    m_toolsSegments->setEnabled(sheet != nullptr, EditSegment);
    m_toolsSegments->setEnabled(sheet && sheet->isCustomStyle(), DeleteSegment);
}

void StyleSelectorViewController::toolsSegmentClicked(int segment)
{
    switch (segment) {
    case EditSegment:
        editStyleSheet();
        break;
    case DeleteSegment:
        deleteCustomStyleSheet();
        break;
    case SettingsSegment:
        settingsButtonClicked();
        break;
    default:
        break;
    }
}

void StyleSelectorViewController::editStyleSheet()
{
    if (const std::shared_ptr<StyleSheet> sheet = selectedStyleSheet())
        CustomStyleEditorController::editStyleSheet(sheet);
}

void StyleSelectorViewController::deleteCustomStyleSheet()
{
    const std::shared_ptr<StyleSheet> sheet = selectedStyleSheet();
    // The cast gives null for no selection as well as for a sheet of another class, so one test
    // covers both.
    const auto custom = std::dynamic_pointer_cast<CustomStyleSheet>(sheet);
    if (!custom || !custom->isCustomStyle())
        return;
    AlertRequest request;
    request.style = AlertRequest::Informational;
    request.messageText = localized("confirm_caption");
    request.informativeText
        = formatWithArguments(localized("delete_stylesheet_dialog_message"), {custom->description()});
    // The order of the buttons matters: answer 0 deletes, and escapeButton = 1 ties Escape to
    // cancel. An answer other than 0 leaves the sheet in place.
    request.buttons = {localized("action_delete"), localized("cancel_button_title")};
    request.escapeButton = 1;
    if (AlertPresenter::presenter()->runAlert(request, window()).button != 0)
        return;
    // The local shared pointers keep the sheet alive until this method returns, even if
    // unregistering drops the other references.
    custom->unregister();
}

void StyleSelectorViewController::toggleEditMode()
{
    setEditing(!m_editing);
}

void StyleSelectorViewController::setEditing(bool editing)
{
    if (editing == m_editing)
        return;
    m_editing = editing;
    m_styleSheetBrowser->setEditing(editing);
    m_editModeButton->setText(localized(editing ? "done_button_title" : "editor_menu_edit_group"));
    // Switching the mode in either direction puts the selection back on the delegate's sheet, so a
    // tile picked during editing, which was not applied, does not stay highlighted.
    if (m_delegate)
        selectStyleSheet(m_delegate->getSelectedStyleSheet());
    updateButtonsState();
}

void StyleSelectorViewController::settingsButtonClicked()
{
    menuNeedsUpdate();
    const int count = m_toolsSegments->segmentCount();
    // Places the menu under the left edge of the third segment, taking the segments as equally
    // wide. With a width of 90 and three segments, x is 90 / 3 * 2 + 2 = 62.
    const QPoint position(m_toolsSegments->width() / count * 2 + 2,
                          m_toolsSegments->height() + 2);
    MenuPresenter::presenter()->popUpMenu(m_settingsMenu, m_toolsSegments->mapToGlobal(position));
}

void StyleSelectorViewController::menuNeedsUpdate()
{
    // Setting check marks from code does not emit triggered, so this refresh never runs the
    // handlers that change the options. It can therefore run twice for one opening of the menu.
    const StyleSheetOptions &options = StyleManager::styleManager().options();
    m_classicStylesItem->setChecked(options.useClassicStyles());
    const quint64 mode = options.colorMode();
    for (QAction *item : {m_automaticModeItem, m_lightModeItem, m_darkModeItem})
        item->setChecked(item->data().toULongLong() == mode);
}

void StyleSelectorViewController::changeStyleColorMode(QAction *item)
{
    if (item)
        StyleManager::styleManager().options().setColorMode(item->data().toULongLong());
}

void StyleSelectorViewController::toggleClassicStyle()
{
    StyleSheetOptions &options = StyleManager::styleManager().options();
    // Flips the stored option rather than reading the check mark, which is only a copy refreshed
    // by menuNeedsUpdate().
    options.setUseClassicStyles(!options.useClassicStyles());
}

void StyleSelectorViewController::styleManagerChangedNotify(const QString &notificationName)
{
    // The sheet is read before the reload and kept by pointer, not by row. After a removal a row
    // may stand for another sheet: with A, B, C and B removed, row 1 is C, so nothing is kept.
    const std::shared_ptr<StyleSheet> selected
        = notificationName == styleSheetRemovedNotification ? nullptr : selectedStyleSheet();
    m_styleSheetBrowser->reloadData();
    m_styleSheetBrowser->selectStyleSheet(selected);
    updateButtonsState();
}

void StyleSelectorViewController::styleManagerStyleOptionsChangedNotify()
{
    if (m_reloadScheduled)
        return;
    // Notifications that arrive before the timer fires share one reload. The flag is cleared
    // before reloading, so a change raised during the reload can schedule another. With this page
    // as context, the timer does nothing once the page is destroyed.
    m_reloadScheduled = true;
    QTimer::singleShot(1, this, [this] {
        m_reloadScheduled = false;
        styleManagerChangedNotify(QString());
    });
}

void StyleSelectorViewController::mindMapStylesheetChanged(const void *mindMap)
{
    // The untyped pointer is only compared, not dereferenced. Changes to maps other than the
    // active one are ignored, and the sheet is read through the delegate's typed pointer.
    if (m_delegate && mindMap && mindMap == m_delegate->getActiveMindMap())
        selectStyleSheet(m_delegate->getActiveMindMap()->styleSheet());
}
