/*
 * Builds the outline's search bar on first use and turns the state of its controls into a
 * MindMapSearchData for the map. The field, the checkbox segments, the date filter and the icon
 * filter all end in searchCriteriaChanged, which gathers the whole criteria afresh from the
 * widgets and the mode, date and icon members. The widgets exist only after loadView, so methods
 * that can run earlier test m_view first. Advanced mode decides whether date and icon count, and
 * toggling it is remembered in the user defaults. Recent searches are held in a list that is
 * mirrored into the field's menu.
 */
#include "app/inspector/outline/OutlinerSearchBarController.h"

#include "app/editor/SegmentedControl.h"
#include "app/editor/actionbars/ActionBarPictures.h"
#include "app/inspector/outline/SearchBarContainer.h"
#include "app/kit/Presenters.h"
#include "core/model/MindMap.h"
#include "core/model/MindMapSearchData.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/icons/StockIcons.h"
#include "core/model/images/CustomImageStore.h"
#include "core/support/PictureUtils.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

// Posted with the view as its object when the clear button or Escape is used while no search is
// running.
const QString OutlinerSearchBarController::CancelledNotification
    = QStringLiteral("OutlinerSearchBarCancelledNotification");
// Posted with the controller itself, not the view, as its object when Down is pressed in the
// field.
const QString OutlinerSearchBarController::FocusOutlineNotification
    = QStringLiteral("OutlinerSearchBarFocusOutlineNotification");
const QString OutlinerSearchBarController::AdvancedSearchDefaultsKey
    = QStringLiteral("Outliner.SearchBar.AdvancedSearch");
// Stands in m_iconName where an icon's name would go, so it must never equal the name of a real
// icon.
const QString OutlinerSearchBarController::AnyIconFilter = QStringLiteral(".any.icon.filter$");

namespace {

// The position in this table is the date mode itself: the filter menu numbers its items by it and
// that number goes into the criteria. Reordering the entries would change what each item searches
// for.
const char *const dateTitleKeys[] = {
    "search_filter_date_filter_none",   "search_filter_date_filter_all_dates",
    "search_filter_date_filter_before", "search_filter_date_filter_today",
    "search_filter_date_filter_after",
};

// Modes 2 and 4 show a date picker beside the button and take a condensed caption; the others
// reuse their menu title. The clamp keeps the index inside the table, so a mode of 7 reads entry
// 4.
const char *dateButtonKey(quint64 mode)
{
    switch (mode) {
    case 2:
        return "search_filter_before_date_condensed";
    case 4:
        return "search_filter_after_date_condensed";
    default:
        return dateTitleKeys[std::min<quint64>(mode, 4)];
    }
}

// A picture no taller than the height, scaled to whole points over a clear background.
QImage limitedToHeight(const QImage &image, int height)
{
    // Smaller pictures are returned as they are, never enlarged. A null image also leaves here,
    // before its zero height could be used as a divisor.
    if (image.isNull() || image.height() <= height)
        return image;
    // The width follows the same ratio as the height: a 48 by 96 picture limited to 32 becomes 16
    // by 32.
    const QSize size(int(std::round(image.width() * double(height) / image.height())), height);
    QImage scaled(size, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size holds uninitialised pixels, so it has to be cleared before a
    // picture with transparent parts is painted over it.
    scaled.fill(Qt::transparent);
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(), size), image);
    return scaled;
}

} // namespace

OutlinerSearchBarController::OutlinerSearchBarController(MindMap *mindMap, QObject *parent)
    : QObject(parent)
    , m_mindMap(mindMap)
{
    for (const char *key : dateTitleKeys)
        m_dateStrings.append(localized(key));
}

OutlinerSearchBarController::~OutlinerSearchBarController()
{
    // The menu is created without a parent, so no widget frees it; its actions go with it.
    delete m_searchMenu;
}

SearchBarContainer *OutlinerSearchBarController::view()
{
    loadView();
    return m_view;
}

void OutlinerSearchBarController::loadView()
{
    if (m_view)
        return;
    // From here on m_view is set although most controls are still missing, so nothing in the
    // building steps may reach searchCriteria before the last control exists.
    m_view = new SearchBarContainer;
    m_view->setObjectName(QStringLiteral("outlinerSearchBar"));
    auto *rows = new QVBoxLayout(m_view);
    rows->setContentsMargins(6, 6, 6, 6);
    rows->setSpacing(4);
    auto *simple = new QHBoxLayout;
    m_searchField = new QLineEdit(m_view);
    m_searchField->setPlaceholderText(localized("action_search"));
    // Lets eventFilter see Escape, Return and Down before the line edit handles them.
    m_searchField->installEventFilter(this);
    m_searchMenu = new QMenu(localized("action_search"));
    // The recent searches come between their title and the separator after them; the title, that
    // separator and the clear item show only while there are searches to list.
    QAction *recentsTitle = m_searchMenu->addAction(localized("recent_searches_menu_caption"));
    recentsTitle->setProperty("tag", int(RecentsTitleTag));
    recentsTitle->setEnabled(false);
    QAction *placeholder = m_searchMenu->addAction(QString());
    placeholder->setProperty("tag", int(RecentsPlaceholderTag));
    // Never shown: it only marks the place before which updateRecentsMenu inserts the recent
    // searches.
    placeholder->setVisible(false);
    QAction *recentsSeparator = m_searchMenu->addSeparator();
    // Shares the title's tag so that updateRecentsMenu shows and hides the two together.
    recentsSeparator->setProperty("tag", int(RecentsTitleTag));
    QAction *clearRecents = m_searchMenu->addAction(localized("action_clear_recent_searches"));
    clearRecents->setProperty("tag", int(ClearRecentsTag));
    connect(clearRecents, &QAction::triggered, this, [this] { clearRecentSearches(); });
    m_searchMenu->addSeparator();
    QAction *advancedItem = m_searchMenu->addAction(localized("search_menu_advanced_search_mode"));
    advancedItem->setCheckable(true);
    advancedItem->setProperty("tag", 1);
    connect(advancedItem, &QAction::triggered, this, [this] { toggleAdvancedSearch(); });
    // The advanced mode item carries the mode's check mark.
    connect(m_searchMenu, &QMenu::aboutToShow, this, [this, advancedItem] {
        // Triggering a checkable action flips its own mark, and the mode can also change through
        // the button, so the mark is set from the mode each time the menu opens.
        advancedItem->setChecked(m_advancedSearch);
        updateRecentsMenu();
    });
    updateRecentsMenu();
    QAction *menuAction = m_searchField->addAction(
        ActionBarPictures::picture(QStringLiteral("magnifyingglass")), QLineEdit::LeadingPosition);
    connect(menuAction, &QAction::triggered, this, [this] {
        MenuPresenter::presenter()->popUpMenu(
            m_searchMenu, m_searchField->mapToGlobal(QPoint(0, m_searchField->height())));
    });
    connect(m_searchField, &QLineEdit::textChanged, this,
            &OutlinerSearchBarController::searchCriteriaChanged);
    simple->addWidget(m_searchField, 1);

    m_clearButton = new QToolButton(m_view);
    m_clearButton->setIcon(QIcon(QPixmap::fromImage(eraserImage())));
    m_clearButton->setToolTip(localized("clear_date_caption"));
    m_clearButton->setAutoRaise(true);
    connect(m_clearButton, &QToolButton::clicked, this,
            &OutlinerSearchBarController::clearButtonClick);
    simple->addWidget(m_clearButton);

    m_checkedModeSegments = new SegmentedControl(m_view);
    // Both segments can be on at once. Segment 0 stands for unchecked topics and segment 1 for
    // checked ones, the order searchCriteria relies on.
    m_checkedModeSegments->setTrackingMode(SegmentedControl::SelectAny);
    m_checkedModeSegments->setSegmentCount(2);
    m_checkedModeSegments->setImage(ActionBarPictures::picture(QStringLiteral("checkbox.empty")),
                                    0);
    m_checkedModeSegments->setImage(ActionBarPictures::picture(QStringLiteral("checkbox")), 1);
    m_checkedModeSegments->setToolTip(localized("search_filter_unchecked_states"), 0);
    m_checkedModeSegments->setToolTip(localized("search_filter_checked_states"), 1);
    connect(m_checkedModeSegments, &SegmentedControl::segmentClicked, this,
            &OutlinerSearchBarController::searchCriteriaChanged);
    simple->addWidget(m_checkedModeSegments);

    m_advancedModeButton = new QToolButton(m_view);
    m_advancedModeButton->setCheckable(true);
    m_advancedModeButton->setAutoRaise(true);
    m_advancedModeButton->setIcon(ActionBarPictures::picture(QStringLiteral("slider.horizontal")));
    m_advancedModeButton->setToolTip(localized("search_menu_advanced_search_mode"));
    connect(m_advancedModeButton, &QToolButton::clicked, this,
            &OutlinerSearchBarController::toggleAdvancedSearch);
    simple->addWidget(m_advancedModeButton);
    rows->addLayout(simple);

    auto *advanced = new QHBoxLayout;
    m_dateFilter = new QToolButton(m_view);
    m_dateFilter->setToolTip(localized("topic_date"));
    m_dateFilter->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(m_dateFilter, &QToolButton::clicked, this,
            &OutlinerSearchBarController::dateFilterClicked);
    advanced->addWidget(m_dateFilter);
    m_datePicker = new QDateEdit(QDate::currentDate(), m_view);
    m_datePicker->setCalendarPopup(true);
    connect(m_datePicker, &QDateEdit::dateChanged, this,
            &OutlinerSearchBarController::searchCriteriaChanged);
    advanced->addWidget(m_datePicker);
    advanced->addStretch();
    m_iconLabel = new QLabel(m_view);
    m_iconLabel->setTextFormat(Qt::PlainText);
    advanced->addWidget(m_iconLabel);
    m_iconImageView = new QLabel(m_view);
    advanced->addWidget(m_iconImageView);
    m_iconFilter = new QToolButton(m_view);
    m_iconFilter->setToolTip(localized("search_filter_icon_filter_title"));
    m_iconFilter->setIcon(ActionBarPictures::picture(QStringLiteral("face.smiling")));
    connect(m_iconFilter, &QToolButton::clicked, this,
            &OutlinerSearchBarController::iconFilterClicked);
    advanced->addWidget(m_iconFilter);
    rows->addLayout(advanced);

    updateDateFilter();
    updateIconFilter(QImage());
    // The setter returns early when the value is unchanged, so the member is first set to the
    // opposite; that forces one full pass that hides the advanced controls.
    m_advancedSearch = true;
    setAdvancedSearch(false);
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // Without a stored choice the bar stays in simple mode.
    if (defaults.objectForKey(AdvancedSearchDefaultsKey).isValid())
        setAdvancedSearch(defaults.boolForKey(AdvancedSearchDefaultsKey));
    // The same trick as for the advanced mode: the pass through setEnabled really disables the
    // controls and clears the search. The bar therefore leaves loadView disabled, whatever was set
    // before, and has to be enabled afterwards.
    m_enabled = true;
    setEnabled(false);
}

void OutlinerSearchBarController::startSearch()
{
    if (m_view)
        m_searchField->setFocus(Qt::OtherFocusReason);
}

void OutlinerSearchBarController::clearSearch()
{
    // With no controls to reset, the map's search is ended directly by passing null.
    if (!m_view) {
        if (m_mindMap)
            m_mindMap->setSearchData(nullptr);
        return;
    }
    // Clearing the text would otherwise send criteria while the other filters are still set. With
    // the field silent, the map gets a single update from the call at the end.
    const QSignalBlocker blockText(m_searchField);
    m_searchField->clear();
    m_checkedModeSegments->setSelected(false, 0);
    m_checkedModeSegments->setSelected(false, 1);
    m_dateMode = 0;
    updateDateFilter();
    // The name has to be emptied before updateIconFilter, which picks the label's text from it.
    m_iconName.clear();
    updateIconFilter(QImage());
    searchCriteriaChanged();
}

void OutlinerSearchBarController::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // Disabling drops a running search too, and does so even when the view was never loaded.
    if (!enabled)
        clearSearch();
    if (!m_view)
        return;
    // The advanced mode button is not in this list, so the mode can still be switched while the
    // bar is disabled.
    for (QWidget *control :
         {static_cast<QWidget *>(m_searchField), static_cast<QWidget *>(m_clearButton),
          static_cast<QWidget *>(m_checkedModeSegments), static_cast<QWidget *>(m_dateFilter),
          static_cast<QWidget *>(m_datePicker), static_cast<QWidget *>(m_iconFilter)})
        control->setEnabled(enabled);
}

// Changes the mode without storing it; toggleAdvancedSearch does that. The chosen date mode and
// icon are kept in simple mode and merely left out of the criteria, so they apply again on return.
void OutlinerSearchBarController::setAdvancedSearch(bool advanced)
{
    if (advanced == m_advancedSearch)
        return;
    m_advancedSearch = advanced;
    if (m_view) {
        m_advancedModeButton->setChecked(advanced);
        m_dateFilter->setVisible(advanced);
        updateDateFilter();
        // Hands the current picture back in, because the call is needed for the visibility of the
        // icon controls and a null image would drop the picture.
        updateIconFilter(m_iconImage);
    }
    searchCriteriaChanged();
}

void OutlinerSearchBarController::toggleAdvancedSearch()
{
    setAdvancedSearch(!m_advancedSearch);
    UserDefaults::standardUserDefaults().setBool(m_advancedSearch, AdvancedSearchDefaultsKey);
}

// Works in two stages, for the button and for Escape: while the map is searching it clears the
// search, and otherwise it announces that the bar was cancelled.
void OutlinerSearchBarController::clearButtonClick()
{
    if (m_mindMap && m_mindMap->searching())
        clearSearch();
    else
        NotificationCenter::defaultCenter().postNotificationName(CancelledNotification,
                                                                 m_view.data());
}

// Each filter in use adds its own bit to the scope. Typed text with segment 1 selected gives
// ScopeText and ScopeCheckbox together; with nothing set the scope is 0.
MindMapSearchData OutlinerSearchBarController::searchCriteria() const
{
    MindMapSearchData criteria;
    if (!m_view)
        return criteria;
    const QString text = m_searchField->text();
    criteria.setSearchText(text);
    quint64 checkboxMode = 0;
    if (m_checkedModeSegments->isSelectedForSegment(0))
        checkboxMode |= MindMapSearchData::CheckboxUnchecked;
    if (m_checkedModeSegments->isSelectedForSegment(1))
        checkboxMode |= MindMapSearchData::CheckboxChecked;
    criteria.setCheckboxMode(checkboxMode);
    quint64 scope = 0;
    if (!text.isEmpty())
        scope |= MindMapSearchData::ScopeText;
    if (checkboxMode)
        scope |= MindMapSearchData::ScopeCheckbox;
    if (m_advancedSearch) {
        if (!m_iconName.isEmpty()) {
            // Icon mode 1 means any icon and 0 the named one; the marker name is still passed
            // along as the icon.
            criteria.setIconMode(m_iconName == AnyIconFilter ? 1 : 0);
            criteria.setIcon(m_iconName);
            scope |= MindMapSearchData::ScopeIcon;
        }
        if (m_dateMode != 0) {
            criteria.setDateMode(m_dateMode);
            // The picker holds only a day, so the criteria carry the first moment of that day.
            criteria.setDate(m_datePicker->date().startOfDay());
            scope |= MindMapSearchData::ScopeDate;
        }
    }
    criteria.setScope(scope);
    return criteria;
}

void OutlinerSearchBarController::searchCriteriaChanged()
{
    if (!m_mindMap || !m_view)
        return;
    const MindMapSearchData criteria = searchCriteria();
    // The criteria are a local object, so the address passed is valid only during this call.
    m_mindMap->setSearchData(&criteria);
}

void OutlinerSearchBarController::dateFilterSelected(quint64 mode)
{
    m_dateMode = std::min<quint64>(mode, 4);
    updateDateFilter();
    searchCriteriaChanged();
}

void OutlinerSearchBarController::updateDateFilter()
{
    if (!m_view)
        return;
    m_dateFilter->setText(localized(dateButtonKey(m_dateMode)));
    // Only the before and after modes need a day from the user.
    m_datePicker->setVisible(m_advancedSearch && (m_dateMode == 2 || m_dateMode == 4));
}

// Returns a menu without a parent, so the caller has to see to its deletion.
QMenu *OutlinerSearchBarController::dateFilterMenu()
{
    auto *menu = new QMenu;
    for (int mode = 0; mode < m_dateStrings.size(); ++mode) {
        QAction *item = menu->addAction(m_dateStrings.at(mode));
        item->setProperty("tag", mode);
        connect(item, &QAction::triggered, this,
                [this, mode] { dateFilterSelected(quint64(mode)); });
    }
    return menu;
}

void OutlinerSearchBarController::dateFilterClicked()
{
    QMenu *menu = dateFilterMenu();
    // A new menu is built for each click, and this attribute frees it once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    MenuPresenter::presenter()->popUpMenu(
        menu, m_dateFilter->mapToGlobal(QPoint(0, m_dateFilter->height() + 4)));
}

// The first two entries, no icon filter and any icon, are there even without a map. The rest are
// the icons the map's topics refer to, each listed once. The caller owns the menu.
QMenu *OutlinerSearchBarController::iconFilterMenu()
{
    auto *menu = new QMenu;
    connect(menu->addAction(QStringLiteral("---")), &QAction::triggered, this,
            [this] { iconSelected(QString(), QImage()); });
    connect(menu->addAction(localized("search_filter_icon_filter_all_icons")), &QAction::triggered,
            this, [this] { iconSelected(AnyIconFilter, QImage()); });
    if (!m_mindMap)
        return menu;
    QSet<QString> names;
    for (const std::shared_ptr<MindMapNode> &node : m_mindMap->nodes())
        node->collectReferencedIcons(names);
    QStringList sorted(names.begin(), names.end());
    // A set has no dependable order; sorting keeps the icons in the same places each time the menu
    // opens.
    sorted.sort();
    for (const QString &name : std::as_const(sorted)) {
        QImage image;
        // A leading # marks a custom image, and what follows is its hash in the map's image store;
        // other names are looked up among the stock icons. Custom images may be 32 high, stock
        // icons 24.
        if (name.startsWith(QLatin1Char('#'))) {
            if (m_mindMap->imageStore())
                image = limitedToHeight(m_mindMap->imageStore()->customImageWithHash(name.mid(1)),
                                        32);
        } else {
            image = limitedToHeight(StockIcons::instance().iconNamed(name), 24);
        }
        // A name with no picture to show, such as a custom image when the map has no store, gets
        // no item, since the items carry no text.
        if (image.isNull())
            continue;
        QAction *item = menu->addAction(QIcon(QPixmap::fromImage(image)), QString());
        item->setData(name);
        // Name and picture are captured by value: the loop's variables are gone when the item is
        // chosen, and the picture can then be shown without a second lookup.
        connect(item, &QAction::triggered, this,
                [this, name, image] { iconSelected(name, image); });
    }
    return menu;
}

void OutlinerSearchBarController::iconFilterClicked()
{
    QMenu *menu = iconFilterMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    MenuPresenter::presenter()->popUpMenu(
        menu, m_iconFilter->mapToGlobal(QPoint(0, m_iconFilter->height() + 4)));
}

void OutlinerSearchBarController::iconSelected(const QString &name, const QImage &image)
{
    // Set first, because both updateIconFilter and the criteria read it.
    m_iconName = name;
    updateIconFilter(image);
    searchCriteriaChanged();
}

// Shows either the label or the picture, never both. With the any icon filter the image is null,
// so the label carries the text and the picture is hidden; with a real icon it is the reverse.
void OutlinerSearchBarController::updateIconFilter(const QImage &image)
{
    m_iconImage = image;
    if (!m_view)
        return;
    m_iconImageView->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    if (m_iconName.isEmpty())
        m_iconLabel->setText(QStringLiteral("---"));
    else if (m_iconName == AnyIconFilter)
        m_iconLabel->setText(localized("all_button_title"));
    else
        m_iconLabel->clear();
    m_iconLabel->setVisible(m_advancedSearch && image.isNull());
    m_iconImageView->setVisible(m_advancedSearch && !image.isNull());
    m_iconFilter->setVisible(m_advancedSearch);
}

// Keeps the list newest first and without duplicates. With "b", "a" stored, recording " a " is
// trimmed to "a" and gives "a", "b". The comparison is case sensitive, and the oldest entries fall
// off beyond MaximumRecents.
void OutlinerSearchBarController::recordRecentSearch(const QString &text)
{
    const QString search = text.trimmed();
    if (search.isEmpty())
        return;
    m_recentSearches.removeAll(search);
    m_recentSearches.prepend(search);
    while (m_recentSearches.size() > MaximumRecents)
        m_recentSearches.removeLast();
    updateRecentsMenu();
}

void OutlinerSearchBarController::clearRecentSearches()
{
    m_recentSearches.clear();
    updateRecentsMenu();
}

void OutlinerSearchBarController::recentSearchSelected(const QString &text)
{
    // Before the view is loaded there is no field to fill, and a disabled bar must not start a
    // search.
    if (!m_view || !m_enabled)
        return;
    // The field's change sends the criteria.
    m_searchField->setText(text);
    recordRecentSearch(text);
}

void OutlinerSearchBarController::updateRecentsMenu()
{
    // Before loadView there is no menu to fill; the list itself is kept and shown when the menu is
    // built.
    if (!m_searchMenu)
        return;
    for (QAction *item : std::as_const(m_recentItems)) {
        m_searchMenu->removeAction(item);
        // Choosing a recent search rebuilds this menu from within that item's own triggered
        // signal, so the item must outlive the call. It leaves the menu at once and is deleted
        // later from the event loop.
        item->deleteLater();
    }
    m_recentItems.clear();
    QAction *placeholder = nullptr;
    const bool hasRecents = !m_recentSearches.isEmpty();
    for (QAction *item : m_searchMenu->actions()) {
        const int tag = item->property("tag").toInt();
        if (tag == RecentsPlaceholderTag)
            placeholder = item;
        else if (tag == RecentsTitleTag || tag == ClearRecentsTag)
            item->setVisible(hasRecents);
    }
    if (!placeholder)
        return;
    for (const QString &search : std::as_const(m_recentSearches)) {
        auto *item = new QAction(search, m_searchMenu);
        connect(item, &QAction::triggered, this, [this, search] { recentSearchSelected(search); });
        // Each item goes directly before the same placeholder, and so after the ones already
        // inserted, which keeps the order of the list.
        m_searchMenu->insertAction(placeholder, item);
        m_recentItems.append(item);
    }
}

// Returning true keeps a handled key from the field and its parents; other keys pass through to
// normal editing.
bool OutlinerSearchBarController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_searchField && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            clearButtonClick();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Return only records the text as a recent search; the search itself has already run
            // with each change of the field.
            recordRecentSearch(m_searchField->text());
            return true;
        }
        if (key->key() == Qt::Key_Down) {
            NotificationCenter::defaultCenter().postNotificationName(FocusOutlineNotification,
                                                                     this);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
