/*
 * Builds an inspector page with four icon pickers behind a row of picture segments, and passes
 * what is picked there to the delegate. The segments and the stacked pages share one index, and
 * the page's object name is what the user defaults remember. A click goes through selectTab to the
 * stack, whose change signal stores the tab and refreshes the history. The window's update tick
 * keeps m_enabled in step with the editor, and that flag gates both the controls and the picks
 * sent on. Map icons are refreshed only while the history is on show, so showing the page or
 * switching to that tab has to catch up.
 */
#include "app/inspector/EmbeddedIconPickerController.h"

#include "app/editor/MindMapEditor.h"
#include "app/editor/SegmentedControl.h"
#include "app/inspector/icons/CustomIconViewController.h"
#include "app/inspector/icons/EmojiIconViewController.h"
#include "app/inspector/icons/IconHistoryViewController.h"
#include "app/inspector/icons/IconPickerPanelDelegate.h"
#include "app/inspector/icons/IconPickerPictures.h"
#include "app/inspector/icons/IconPickerToolbarController.h"
#include "app/inspector/icons/StockIconViewController.h"
#include "app/kit/WindowUpdateTick.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/icons/IconContainer.h"
#include "core/model/icons/NodeIcon.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The identifier serves twice, as the object name of the tab's page and as the value stored for
// the selected tab. Changing one makes a choice stored earlier unknown, and the default tab opens
// instead.
struct TabInfo
{
    const char *identifier;
    const char *picture;
    const char *toolTipKey;
};

// Looked up by tab index, so the order must match the tab constants that viewDidLoad uses to place
// the pickers.
constexpr TabInfo tabInfos[] = {
    {"history", "clock", "icon_picker_history_tab"},
    {"stock", "leaf", "icon_picker_stock_icons_tab"},
    {"emoji", "face.smiling", "icon_picker_emoji_icons_tab"},
    {"custom", "photo", "icon_picker_my_icons_tab"},
};

} // namespace

QString EmbeddedIconPickerController::tabIdentifier(int index)
{
    return index >= 0 && index < TabCount ? QLatin1String(tabInfos[index].identifier) : QString();
}

// The whole page is built here, so the segments, tabs and pickers exist before a caller can use
// the object.
EmbeddedIconPickerController::EmbeddedIconPickerController(IconPickerPanelDelegate *delegate,
                                                           QWidget *parent)
    : InspectorPageViewController(parent)
    , m_delegate(delegate)
{
    viewDidLoad();
}

EmbeddedIconPickerController::~EmbeddedIconPickerController() = default;

// The order matters: the empty pages come first because the pickers are put into them, and
// setupTabSwitch comes last because it looks at the page names and at the stock picker.
void EmbeddedIconPickerController::viewDidLoad()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->setSpacing(6);
    m_tabSegments = new SegmentedControl(this);
    m_tabSegments->setObjectName(QStringLiteral("tabSegments"));
    auto *segmentsRow = new QHBoxLayout;
    segmentsRow->addStretch();
    segmentsRow->addWidget(m_tabSegments);
    segmentsRow->addStretch();
    layout->addLayout(segmentsRow);
    m_tabs = new QStackedWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    layout->addWidget(m_tabs, 1);
    for (int index = 0; index < TabCount; ++index) {
        auto *tab = new QWidget(m_tabs);
        tab->setObjectName(tabIdentifier(index));
        m_tabs->addWidget(tab);
    }
    createHistoryPickerInTab(m_tabs->widget(HistoryTab));
    createStockIconsPickerInTab(m_tabs->widget(StockIconsTab));
    createEmojiPickerInTab(m_tabs->widget(EmojiTab));
    createCustomIconPickerInTab(m_tabs->widget(MyIconsTab));
    setupTabSwitch();
    setMinimumWidth(MinimumWidth);
}

// Each tab has its own toolbar, but all their clear buttons lead to the same clearButtonClicked.
IconPickerToolbarController *EmbeddedIconPickerController::createToolbarInTab(QWidget *tab)
{
    auto *toolbar = new IconPickerToolbarController(tab);
    toolbar->insertInTabView(tab);
    connect(toolbar->clearIconButton(), &QToolButton::clicked, this,
            [this] { clearButtonClicked(); });
    return toolbar;
}

void EmbeddedIconPickerController::insertBrowser(IconBrowserViewController *browser,
                                                 IconPickerToolbarController *toolbar, QWidget *tab)
{
    // The toolbar has to be in the tab by now, as its height is used to place the browser.
    browser->insertInTabView(tab, toolbar->height(), 0);
    browser->setToolbar(toolbar);
    // A new browser takes the present state here, because setPickerEnabled does nothing until the
    // state changes.
    browser->setBrowserEnabled(m_enabled);
    toolbar->clearIconButton()->setEnabled(m_enabled);
}

// The four create methods share one order: toolbar, then picker, then insertBrowser, which ties
// the two together.
void EmbeddedIconPickerController::createHistoryPickerInTab(QWidget *tab)
{
    m_historyToolbar = createToolbarInTab(tab);
    m_historyIconPicker = new IconHistoryViewController(this, tab);
    insertBrowser(m_historyIconPicker, m_historyToolbar, tab);
}

void EmbeddedIconPickerController::createStockIconsPickerInTab(QWidget *tab)
{
    m_stockIconToolbar = createToolbarInTab(tab);
    m_stockIconPicker = new StockIconViewController(this, tab);
    insertBrowser(m_stockIconPicker, m_stockIconToolbar, tab);
}

void EmbeddedIconPickerController::createEmojiPickerInTab(QWidget *tab)
{
    m_emojisToolbar = createToolbarInTab(tab);
    m_emojiIconPicker = new EmojiIconViewController(this, tab);
    insertBrowser(m_emojiIconPicker, m_emojisToolbar, tab);
}

void EmbeddedIconPickerController::createCustomIconPickerInTab(QWidget *tab)
{
    m_customIconToolbar = createToolbarInTab(tab);
    m_customIconPicker = new CustomIconViewController(this, tab);
    insertBrowser(m_customIconPicker, m_customIconToolbar, tab);
}

void EmbeddedIconPickerController::setupTabSwitch()
{
    m_tabSegments->setTrackingMode(SegmentedControl::SelectOne);
    m_tabSegments->setSegmentCount(TabCount);
    for (int index = 0; index < TabCount; ++index) {
        // The segments show a picture only; the tool tip carries the tab's name.
        m_tabSegments->setLabel(QString(), index);
        m_tabSegments->setImage(iconPickerPicture(QLatin1String(tabInfos[index].picture)), index);
        m_tabSegments->setToolTip(localized(tabInfos[index].toolTipKey), index);
    }
    m_tabSegments->adjustSize();
    connect(m_tabSegments, &SegmentedControl::segmentClicked, this,
            [this] { tabSegmentClicked(); });

    const QString stored
        = UserDefaults::standardUserDefaults().stringForKey(QLatin1String(SelectedTabKey));
    // The stored tab is matched by name rather than by number, so a choice survives a new tab
    // order. With nothing stored, or a name no page has, the index stays -1.
    int index = -1;
    for (int candidate = 0; candidate < m_tabs->count(); ++candidate) {
        if (!stored.isEmpty() && m_tabs->widget(candidate)->objectName() == stored)
            index = candidate;
    }
    // Without a usable stored tab the stock icons open, or the history if there is no stock
    // picker.
    if (index < 0 || index >= m_tabSegments->segmentCount())
        index = m_stockIconPicker ? int(StockIconsTab) : int(HistoryTab);
    m_tabSegments->setSelectedSegment(index);
    m_tabs->setCurrentIndex(index);
    // Connected only after the first tab is set, so that restoring it neither writes the setting
    // again nor asks the delegate for the map.
    connect(m_tabs, &QStackedWidget::currentChanged, this,
            [this](int selected) { tabViewDidSelectTabViewItem(selected); });
}

void EmbeddedIconPickerController::tabSegmentClicked()
{
    const int index = m_tabSegments->selectedSegment();
    if (index >= 0)
        selectTab(index);
}

// Used by clicks and by selectIconAtIndex, so it moves the segment as well as the page. The stack
// reports a change only when the index differs; choosing the current tab again stores and
// refreshes nothing.
void EmbeddedIconPickerController::selectTab(int index)
{
    if (index < 0 || index >= m_tabs->count())
        return;
    m_tabSegments->setSelectedSegment(index);
    m_tabs->setCurrentIndex(index);
}

void EmbeddedIconPickerController::tabViewDidSelectTabViewItem(int index)
{
    // The stack can report -1 when it has no current page, and widget then returns null, so
    // nothing is stored.
    if (QWidget *tab = m_tabs->widget(index))
        UserDefaults::standardUserDefaults().setString(tab->objectName(),
                                                       QLatin1String(SelectedTabKey));
    // The map's icons were left alone while another tab was shown.
    if (index == HistoryTab && !hidden() && m_delegate) {
        MindMapEditor *editor = m_delegate->mindMapEditor();
        mindMapChanged(editor ? editor->mindMap() : nullptr);
    }
}

void EmbeddedIconPickerController::setupCompletedInWindow(QWidget *window)
{
    InspectorPageViewController::setupCompletedInWindow(window);
    m_window = window;
    // Without a window there is no update tick to listen to, and the enabled state stays as it is.
    if (!window)
        return;
    connect(WindowUpdateTick::forWindow(window), &WindowUpdateTick::windowDidUpdate, this,
            &EmbeddedIconPickerController::windowDidUpdate);
}

// Runs on the window's update tick and works the state out afresh, so changes of map, selection or
// read-only mode need no signals of their own here.
void EmbeddedIconPickerController::windowDidUpdate()
{
    if (windowClosed() || !m_delegate)
        return;
    MindMapEditor *editor = m_delegate->mindMapEditor();
    MindMap *map = editor ? editor->mindMap() : nullptr;
    // A map can only have come from an editor, so the checks before it ensure that readOnly is
    // asked only when there is one.
    setPickerEnabled(map && map->enabled() && map->selectedNode() && !editor->readOnly());
}

QList<IconBrowserViewController *> EmbeddedIconPickerController::browsers() const
{
    return {m_historyIconPicker, m_stockIconPicker, m_emojiIconPicker, m_customIconPicker};
}

void EmbeddedIconPickerController::setPickerEnabled(bool enabled)
{
    // The tick calls this again and again, mostly with the same value; stopping here leaves the
    // widgets alone.
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    for (IconBrowserViewController *browser : browsers()) {
        browser->setBrowserEnabled(enabled);
        // A browser may have no toolbar set, in which case only the browser itself is switched.
        if (IconPickerToolbarController *toolbar = browser->toolbar())
            toolbar->clearIconButton()->setEnabled(enabled);
    }
}

void EmbeddedIconPickerController::stockIconSelected(const QString &name, bool append)
{
    // The flag is checked here as well as on the widgets, so a pick that arrives while the page is
    // disabled is dropped.
    if (m_enabled && m_delegate)
        m_delegate->iconPickerIconPicked(name, append);
}

void EmbeddedIconPickerController::customIconSelected(const QImage &image, double customScale,
                                                      bool append)
{
    if (m_enabled && m_delegate)
        m_delegate->addIconFromImage(image, customScale, append);
}

// Clearing uses the same delegate call as picking a stock icon, with append off, and is held back
// by the same flag.
void EmbeddedIconPickerController::clearButtonClicked()
{
    if (m_enabled && m_delegate)
        m_delegate->iconPickerIconPicked(QStringLiteral(""), false);
}

void EmbeddedIconPickerController::setHidden(bool hidden)
{
    // Compared before the base class takes the new value, since afterwards the change could not be
    // seen. The refresh has to follow the base call, because mindMapChanged ignores a page that
    // still counts as hidden.
    const bool changed = hidden != this->hidden();
    InspectorPageViewController::setHidden(hidden);
    if (changed && !hidden && m_delegate) {
        MindMapEditor *editor = m_delegate->mindMapEditor();
        mindMapChanged(editor ? editor->mindMap() : nullptr);
    }
}

// Callers may pass null when there is no editor or map; the history then keeps the list it has.
void EmbeddedIconPickerController::mindMapChanged(MindMap *mindMap)
{
    // Only a shown history lists the map's icons; switching to it brings them up to date.
    if (!hidden() && mindMap && m_tabs->currentIndex() == HistoryTab)
        m_historyIconPicker->mindMapChanged(mindMap);
}

// The index counts from 0 within the selected topic's icons: with 3 icons, 0 to 2 are accepted. No
// delegate, editor, map or selected topic means no icons, and then not even the tab changes.
void EmbeddedIconPickerController::selectIconAtIndex(qsizetype index)
{
    MindMapEditor *editor = m_delegate ? m_delegate->mindMapEditor() : nullptr;
    MindMap *map = editor ? editor->mindMap() : nullptr;
    const MindMapNode *node = map ? map->selectedNode() : nullptr;
    const IconContainer *icons = node ? node->iconContainer() : nullptr;
    if (!icons || index < 0 || index >= icons->icons().size() || !m_historyIconPicker)
        return;
    // The map's icons, shown in the first tab, hold every icon a topic can have.
    selectTab(HistoryTab);
    // Comes after selectTab because a real switch on a shown page has by then refreshed the
    // history from the editor's map, so the icon can be found in the list.
    m_historyIconPicker->selectMapIcon(map, icons->icons().at(index).get());
}
