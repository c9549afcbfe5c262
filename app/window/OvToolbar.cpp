/*
 * Builds the editor's toolbar from a list of identifiers, lays its items out in one row and keeps
 * the list in the user defaults. Loading and customising both go through setItemIdentifiers(),
 * which makes an item for each identifier, hands its view to the row and then looks up the split
 * view. The row cuts the items into sections at the split view's dividers, so events of the split
 * view lead back to relayout(). The host supplies command targets, split view and inspector tab
 * bar, and may be null. Subclasses supply the item lists and call loadConfiguration() from their
 * constructor.
 */
#include "app/window/OvToolbar.h"

#include "app/controls/ToolbarPictures.h"
#include "app/editor/SegmentedControl.h"
#include "app/editor/SegmentedToolbarItem.h"
#include "app/editor/ToolbarSegment.h"
#include "app/editor/actionbars/CheckboxMenuHandler.h"
#include "app/kit/ActionDispatch.h"
#include "app/kit/ActionNames.h"
#include "app/kit/CommandTitles.h"
#include "app/kit/Presenters.h"
#include "app/kit/StandardMenuBuilder.h"
#include "app/kit/WindowUpdateTick.h"
#include "app/window/HistoryMenu.h"
#include "app/window/OvToolbarHost.h"
#include "app/window/ToolbarCustomizationDialog.h"
#include "app/window/ToolbarItem.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QSplitterHandle>
#include <QToolButton>

#include <cmath>

const QString OvToolbar::SpaceItemIdentifier = QStringLiteral("Space");
const QString OvToolbar::FlexibleSpaceItemIdentifier = QStringLiteral("FlexibleSpace");
const QString OvToolbar::SidebarTrackingSeparatorItemIdentifier
    = QStringLiteral("SidebarTrackingSeparator");
const QString OvToolbar::InspectorTabBarItemIdentifier = QStringLiteral("InspectorTabBar");
const QString OvToolbar::InspectorTrackerItemIdentifier = QStringLiteral("InspectorTracker");
const QString OvToolbar::ZoomItemIdentifier = QStringLiteral("Zoom");

namespace {

// Put before percentages, so that the digits and the percent sign keep their order in a
// right-to-left interface.
const QChar LeftToRightMark(0x200e);

constexpr int RowMargin = 6;
constexpr int ItemSpacing = 6;
constexpr int SpaceWidth = 16;
// What a flexible space keeps when its section has no room to share out.
constexpr int FlexibleSpaceMinimum = 8;
constexpr int TrackingSeparatorWidth = 1;

// The spacing items draw nothing but the tracking separator, a line that continues the divider.
class SpacingView : public QWidget
{
public:
    explicit SpacingView(ToolbarItem::Kind kind)
        : m_kind(kind)
    {
        // Mouse events pass through to the row, so a right click on a space still reaches the
        // toolbar's context menu.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_kind != ToolbarItem::TrackingSeparator)
            return;
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Mid));
    }

private:
    ToolbarItem::Kind m_kind;
};

// A tracking separator whose divider is not shown (its pane is closed) takes no room.
bool isIdleSeparator(const ToolbarItem &item)
{
    // Asks isHidden() and not isVisible(): a view counts as hidden only when relayout() hid it,
    // not because the toolbar itself is not on screen yet.
    return item.kind() == ToolbarItem::TrackingSeparator && item.view() && item.view()->isHidden();
}

int naturalWidth(const ToolbarItem &item)
{
    switch (item.kind()) {
    case ToolbarItem::Space:
        return SpaceWidth;
    case ToolbarItem::FlexibleSpace:
        return FlexibleSpaceMinimum;
    case ToolbarItem::TrackingSeparator:
        return TrackingSeparatorWidth;
    case ToolbarItem::Plain:
        break;
    }
    // An item without a view has no width, though the callers still add the spacing after it.
    return item.view() ? item.view()->sizeHint().width() : 0;
}

} // namespace

// The one row of items. Lays them out left to right; a tracking separator with a divider to
// follow ends a section at the divider's x, and the flexible spaces of each section share the
// room left in it.
class OvToolbarRow : public QWidget
{
public:
    explicit OvToolbarRow(OvToolbar *toolbar)
        : QWidget(toolbar)
        , m_toolbar(toolbar)
    {
        // The row has no QLayout. It takes the full width offered to it and places the views
        // itself in relayout().
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Adds up the natural widths with flexible spaces at their minimum. Only plain items decide
    // the height: with none taller than 24 the row is 28 high.
    QSize sizeHint() const override
    {
        int width = 2 * RowMargin;
        int height = 0;
        const QList<ToolbarItem *> items = m_toolbar->items();
        for (const ToolbarItem *item : items) {
            if (isIdleSeparator(*item))
                continue;
            width += naturalWidth(*item) + ItemSpacing;
            if (item->kind() == ToolbarItem::Plain && item->view())
                height = std::max(height, item->view()->sizeHint().height());
        }
        return {width, std::max(height, 24) + 4};
    }

    // The window may be narrower than the items; they are clipped, never forced.
    QSize minimumSizeHint() const override { return {2 * RowMargin, sizeHint().height()}; }

    // Hides or shows the separators first, because the layout below skips the hidden ones. It then
    // walks the items once, closing a section at each separator that has a divider. It has to be
    // called whenever items or dividers change, since such a change need not resize the row.
    void relayout()
    {
        const QList<ToolbarItem *> items = m_toolbar->items();
        // Without its divider a separator would stand anywhere: it is hidden until the divider
        // shows again.
        for (ToolbarItem *item : items) {
            if (item->kind() == ToolbarItem::TrackingSeparator && item->view())
                item->view()->setHidden(m_toolbar->trackedDividerPosition(item->itemIdentifier())
                                        < 0);
        }
        int x = RowMargin;
        int sectionStart = 0;
        // Runs one step past the last item, so that the closing section, which ends at the right
        // margin instead of a divider, goes through the same code.
        for (int i = 0; i <= items.size(); ++i) {
            const bool last = i == items.size();
            int target = -1;
            if (!last) {
                const ToolbarItem *item = items.at(i);
                if (item->kind() != ToolbarItem::TrackingSeparator || isIdleSeparator(*item))
                    continue;
                target = m_toolbar->trackedDividerPosition(item->itemIdentifier());
                if (target < 0)
                    continue;
            }
            // The spacing after the last item is left out of the section's end. With a divider at
            // 300 the items end at 294, and x comes back as 300, right on the divider.
            const int end = last ? width() - RowMargin : target - ItemSpacing;
            // If the items need more room than the section has, x comes back beyond the target.
            // With x at 340 and a divider at 300 the separator stands at 340 and the next section
            // starts at 347.
            x = layoutSection(items, sectionStart, i, x, end);
            if (last)
                break;
            // The separator sits on the divider unless the items before it need the room.
            const int left = std::max(x, target);
            place(items.at(i), left, TrackingSeparatorWidth);
            x = left + TrackingSeparatorWidth + ItemSpacing;
            sectionStart = i + 1;
        }
    }

protected:
    void resizeEvent(QResizeEvent *) override { relayout(); }

private:
    // Places items [from, to) from x on, widening the flexible spaces to reach `end`; answers
    // the x after the last item and its spacing.
    int layoutSection(const QList<ToolbarItem *> &items, int from, int to, int x, int end)
    {
        // The first pass measures the section and counts its flexible spaces; the second needs
        // both totals before it can place the first item.
        int natural = 0;
        int flexible = 0;
        for (int i = from; i < to; ++i) {
            if (isIdleSeparator(*items.at(i)))
                continue;
            natural += naturalWidth(*items.at(i)) + ItemSpacing;
            if (items.at(i)->kind() == ToolbarItem::FlexibleSpace)
                ++flexible;
        }
        // The natural sum includes a spacing after the last item that needs no room, so it is
        // added back. With x 307, end 594, a flexible space of 8 and a control of 100: 594 - 307 -
        // 120 + 6 = 173. The space becomes 181 wide and the control runs from 494 to exactly 594.
        int extra = std::max(0, end - x - natural + ItemSpacing);
        for (int i = from; i < to; ++i) {
            ToolbarItem *item = items.at(i);
            if (isIdleSeparator(*item))
                continue;
            int width = naturalWidth(*item);
            if (item->kind() == ToolbarItem::FlexibleSpace && flexible > 0) {
                // Dividing what is left by the spaces still to come loses no pixel to rounding: 10
                // over three spaces gives 3, 3 and 4.
                const int share = extra / flexible;
                width += share;
                extra -= share;
                --flexible;
            }
            place(item, x, width);
            x += width + ItemSpacing;
        }
        return x;
    }

    // Centres the view vertically. Plain items keep their preferred height unless the row is
    // lower, a separator leaves 2 pixels above and below, and the other spacing items fill the
    // row.
    void place(ToolbarItem *item, int x, int width)
    {
        QWidget *view = item->view();
        if (!view)
            return;
        int height = height_();
        if (item->kind() == ToolbarItem::Plain)
            height = std::min(height, view->sizeHint().height());
        if (item->kind() == ToolbarItem::TrackingSeparator)
            height = height_() - 4;
        const QRect geometry(x, (height_() - height) / 2, width, height);
        if (view->geometry() != geometry)
            view->setGeometry(geometry);
    }

    // In place() a local variable named height hides QWidget::height(), so the row's height is
    // read through this.
    int height_() const { return QWidget::height(); }

    OvToolbar *m_toolbar;
};

// Leaves the bar empty. Item lists come from virtual methods, which would still resolve to this
// class's empty ones here, so loading is left to the subclass. The controller may be null;
// commands then go without a target of their own.
OvToolbar::OvToolbar(OvToolbarHost *controller, const QString &identifier, bool singleWindow,
                     QWidget *parent)
    : QToolBar(parent)
    , m_editorController(controller)
    , m_identifier(identifier)
    , m_singleWindow(singleWindow)
    , m_row(new OvToolbarRow(this))
{
    setObjectName(identifier);
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    addWidget(m_row);
}

// Clears the item pointers before the items they point to. The row and the views in it are child
// widgets and go later, with the QWidget base.
OvToolbar::~OvToolbar()
{
    m_zoomItem = nullptr;
    m_inspectorTabBarItem = nullptr;
    m_editorController = nullptr;
    m_items.clear();
}

QStringList OvToolbar::toolbarDefaultItemIdentifiers() const
{
    return {};
}

// With this empty list every stored identifier is rejected, so a subclass has to override both
// lists to show anything.
QStringList OvToolbar::toolbarAllowedItemIdentifiers() const
{
    return {};
}

QSet<QString> OvToolbar::toolbarImmovableItemIdentifiers() const
{
    return {InspectorTabBarItemIdentifier, InspectorTrackerItemIdentifier};
}

// Exempts both kinds of space from the duplicate check in savedItemIdentifiers().
bool OvToolbar::isRepeatableItemIdentifier(const QString &identifier)
{
    return identifier == SpaceItemIdentifier || identifier == FlexibleSpaceItemIdentifier;
}

// Wraps itemForItemIdentifier() so that an item which set no palette label gets its label there.
// Answers null for an identifier that is unknown or does not fit this toolbar's style.
std::unique_ptr<ToolbarItem> OvToolbar::toolbarItemForItemIdentifier(const QString &identifier,
                                                                     bool willBeInserted)
{
    std::unique_ptr<ToolbarItem> item = itemForItemIdentifier(identifier, willBeInserted);
    if (item && item->paletteLabel().isEmpty())
        item->setPaletteLabel(item->label());
    return item;
}

namespace {

// The label and palette label are shown as they are.
std::unique_ptr<ToolbarItem> segmentedItem(const QString &identifier,
                                           const SegmentedControlItem::Segments &segments,
                                           const QString &label,
                                           const QString &paletteLabel = QString())
{
    auto segmented = std::make_shared<SegmentedToolbarItem>(identifier, segments);
    auto item = std::make_unique<ToolbarItem>(identifier);
    item->setSegmentedItem(segmented);
    // The first segment's picture stands for the whole item, so the list of segments must not be
    // empty.
    item->setImage(segments.first()->image());
    item->setLabel(label);
    if (!paletteLabel.isEmpty())
        item->setPaletteLabel(paletteLabel);
    return item;
}

// A segment that sends the command, its tool tip the title the command's row declares.
std::shared_ptr<ToolbarSegment> commandSegment(const QString &image, ActionResponder *target,
                                               const QString &action)
{
    // Checked in debug builds only. The tool tip is taken from the command's row, so a new command
    // needs a title there first.
    Q_ASSERT_X(CommandTitles::find(action), "commandSegment", "a command without a title");
    return ToolbarSegment::toolbarSegment(ToolbarPictures::picture(image), target, action,
                                          CommandTitles::label(action));
}

QMenu *attachMenu(const ToolbarItem &item, int segment)
{
    SegmentedControl *control = item.segmentedItem()->segmentedControl();
    // The control is the menu's parent, so the menu is deleted together with it.
    auto *menu = new QMenu(control);
    control->setMenu(menu, segment);
    return menu;
}

} // namespace

// Turns an identifier into a new item that belongs to the caller. Spacing items, the inspector tab
// bar and items with menus of their own are tried first, then the table of simple commands. Null
// means that the item cannot be had here, and insertItemWithItemIdentifier() then skips it.
std::unique_ptr<ToolbarItem> OvToolbar::itemForItemIdentifier(const QString &identifier,
                                                              bool willBeInserted)
{
    if (identifier == SpaceItemIdentifier || identifier == FlexibleSpaceItemIdentifier
        || identifier == SidebarTrackingSeparatorItemIdentifier
        || identifier == InspectorTrackerItemIdentifier) {
        // Only the one-window style has a sidebar divider; trackedDividerIndex() answers -1 for it
        // in the other style.
        if (identifier == SidebarTrackingSeparatorItemIdentifier && !m_singleWindow)
            return nullptr;
        const ToolbarItem::Kind kind = identifier == SpaceItemIdentifier ? ToolbarItem::Space
            : identifier == FlexibleSpaceItemIdentifier ? ToolbarItem::FlexibleSpace
                                                        : ToolbarItem::TrackingSeparator;
        auto item = std::make_unique<ToolbarItem>(identifier, kind);
        const QString key = identifier == SpaceItemIdentifier ? QStringLiteral("toolbar_item_space")
            : identifier == FlexibleSpaceItemIdentifier
            ? QStringLiteral("toolbar_item_flexible_space")
            : identifier == InspectorTrackerItemIdentifier
            ? QStringLiteral("toolbar_item_inspector_tracker")
            : QStringLiteral("toolbar_item_sidebar_tracker");
        item->setLabel(localized(key));
        item->setTrackedDivider(trackedDividerIndex(identifier));
        item->setView(new SpacingView(kind));
        return item;
    }
    if (identifier == InspectorTabBarItemIdentifier) {
        // The host builds the control and is told whether it is for display only, which is the
        // reverse of willBeInserted. Without a host or a control there is no item.
        SegmentedControl *control = m_editorController
            ? m_editorController->buildInspectorTabBar(!willBeInserted)
            : nullptr;
        if (!control)
            return nullptr;
        control->adjustSize();
        auto item = std::make_unique<ToolbarItem>(identifier);
        item->setView(control);
        item->setVisibilityPriority(1000);
        item->setLabel(localized("inspector_title"));
        item->setPaletteLabel(localized("inspector_title"));
        item->setImage(control->image(0));
        return item;
    }
    if (identifier == QLatin1String("Add MindMap"))
        return getAddMindMapItem(identifier);
    if (identifier == QLatin1String("Share"))
        return getShareItem(identifier);
    if (identifier == QLatin1String("Add Commands"))
        return getAddCommandsItem(identifier);
    if (identifier == ZoomItemIdentifier)
        return getZoomItem(identifier);
    if (identifier == QLatin1String("AutoFocus"))
        return getAutoFocusItem(identifier);
    if (identifier == QLatin1String("Navigate"))
        return getNavigateItem(identifier);
    // Has to come before the table, which has a row for this identifier and would build the item
    // in either style.
    if (identifier == QLatin1String("MindMaps") && !m_singleWindow)
        return nullptr;
    if (identifier == QLatin1String("Undo Commands"))
        return segmentedItem(
            identifier,
            {commandSegment(QStringLiteral("arrow.uturn.backward"), nullptr, Action::undo),
             commandSegment(QStringLiteral("arrow.uturn.forward"), nullptr, Action::redo)},
            CommandTitles::shortLabel(Action::undo));

    // An item with a command shows its row's title as the tool tip and its short title as the
    // label; one with only a menu names its own.
    struct Row
    {
        const char *identifier;
        const char *image;
        // 0 the responder chain, 1 the window controller, 2 the document.
        int target;
        QLatin1String action;
        const char *toolTipKey;
        const char *labelKey;
        // The customisation palette shows the full title rather than the label.
        bool paletteShowsTitle;
    };
    // A row without a tool tip key takes its title from the command, so its action must have one
    // in CommandTitles. Image and Link have no action and name both of their texts, because they
    // only open a menu.
    static const Row rows[] = {
        {"MindMaps", "sidebar.left", 1, Action::toggleMindMapExplorer, nullptr, nullptr, false},
        {"Save", "square.and.arrow.down", 2, Action::saveDocument, nullptr, nullptr, false},
        {"Delete", "trash", 2, Action::delete_, nullptr, nullptr, false},
        {"Cut", "scissors", 0, Action::cut, nullptr, nullptr, false},
        {"Copy", "doc.on.doc", 0, Action::copy, nullptr, nullptr, false},
        {"Paste", "doc.on.clipboard", 0, Action::paste, nullptr, nullptr, false},
        {"Image", "photo", 0, {}, "action_add_image", "editor_menu_share_image_condensed", false},
        {"Label", "character.textbox", 2, Action::addLabel, nullptr, nullptr, false},
        {"Link", "link", 0, {}, "link_options_dialog_title", "doc_link_dialog_link_button", false},
        {"Checkbox", "checkmark.square", 2, Action::setupCheckboxes, nullptr, nullptr, false},
        {"Date", "calendar", 2, Action::showDatePickerPanel, nullptr, nullptr, false},
        {"Hull", "hull_16", 2, Action::toggleShowHull, nullptr, nullptr, false},
        {"Layout", "layout", 2, Action::changeLayoutMode, nullptr, nullptr, false},
        {"Sort", "sort", 2, Action::sortChildren, nullptr, nullptr, false},
        {"Search", "magnifyingglass", 1, Action::showMapSearchbar, nullptr, nullptr, true},
        {"Brainstorm", "lightbulb", 1, Action::showBrainstormbar, nullptr, nullptr, false},
    };
    for (const Row &row : rows) {
        if (identifier != QLatin1String(row.identifier))
            continue;
        ActionResponder *target = nullptr;
        // Without a host the target stays null for every row, the same value that rows sent
        // through the responder chain have.
        if (m_editorController)
            target = row.target == 1 ? m_editorController->toolbarController()
                : row.target == 2    ? m_editorController->toolbarDocument()
                                     : nullptr;
        const QString action = row.action;
        auto segment = row.toolTipKey
            ? ToolbarSegment::toolbarSegment(ToolbarPictures::picture(QLatin1String(row.image)),
                                             target, action, localized(row.toolTipKey))
            : commandSegment(QLatin1String(row.image), target, action);
        // A single segment is passed here; the row's menu, if it has one, is attached to it below
        // as segment 0.
        auto segmented = std::make_shared<SegmentedToolbarItem>(identifier, segment);
        auto item = std::make_unique<ToolbarItem>(identifier);
        item->setSegmentedItem(segmented);
        item->setImage(segment->image());
        item->setLabel(row.labelKey ? localized(row.labelKey) : CommandTitles::shortLabel(action));
        if (row.paletteShowsTitle)
            item->setPaletteLabel(CommandTitles::label(action));
        SegmentedControl *control = segmented->segmentedControl();
        QMenu *menu = nullptr;
        if (identifier == QLatin1String("Image")) {
            menu = new QMenu(control);
            StandardMenuBuilder::buildImageMenu(menu, false);
        } else if (identifier == QLatin1String("Link")) {
            menu = new QMenu(control);
            StandardMenuBuilder::buildLinkMenu(menu, false);
        } else if (identifier == QLatin1String("Checkbox")) {
            menu = new QMenu(control);
            CheckboxMenuHandler::initCheckboxSetupMenu(menu);
        } else if (identifier == QLatin1String("Hull")) {
            menu = new QMenu(control);
            StandardMenuBuilder::buildHullMenu(menu);
        }
        // One place for all four menus: validation is installed after the items have been added,
        // and recursively so that submenus are covered.
        if (menu) {
            ActionDispatch::installMenuValidationRecursively(menu);
            control->setMenu(menu, 0);
        }
        return item;
    }
    return nullptr;
}

std::unique_ptr<ToolbarItem> OvToolbar::getAddMindMapItem(const QString &identifier)
{
    auto item = segmentedItem(
        identifier,
        {commandSegment(QStringLiteral("square.and.pencil"), nullptr, Action::newDocument)},
        CommandTitles::shortLabel(Action::newDocument), CommandTitles::label(Action::newDocument));
    // The button itself sends the new document command. The menu offers that command again, next
    // to duplicating and making a map from the selection.
    QMenu *menu = attachMenu(*item, 0);
    for (const QLatin1String selector :
         {Action::newDocument, Action::duplicateDocument, Action::mindMapFromSelection})
        StandardMenuBuilder::addCommandItem(menu, selector);
    ActionDispatch::installMenuValidation(menu);
    return item;
}

std::unique_ptr<ToolbarItem> OvToolbar::getShareItem(const QString &identifier)
{
    // The segment's own command, printing, is aimed at the document, or at no particular target
    // when there is no host.
    ActionResponder *document
        = m_editorController ? m_editorController->toolbarDocument() : nullptr;
    // The item is the share menu's button: its texts are its own.
    auto item = segmentedItem(
        identifier,
        {ToolbarSegment::toolbarSegment(
            ToolbarPictures::picture(QStringLiteral("square.and.arrow.up")), document,
            Action::printDocument, localized("editor_menu_share_condensed"))},
        localized("editor_menu_share_condensed"));
    QMenu *menu = attachMenu(*item, 0);
    StandardMenuBuilder::addCommandItem(menu, Action::sendEmailMessage);
    menu->addSeparator();
    StandardMenuBuilder::addCommandItem(menu, Action::printDocument);
    StandardMenuBuilder::addCommandItem(menu, Action::printOutline);
    menu->addSeparator();
    StandardMenuBuilder::addCommandItem(menu, Action::exportDocument);
    StandardMenuBuilder::addCommandItem(menu, Action::exportOutline);
    StandardMenuBuilder::addCommandItem(menu, Action::exportAsWebsite);
    menu->addSeparator();
    QMenu *calendar = menu->addMenu(localized("menu_group_calendar_title"));
    StandardMenuBuilder::buildCalendarMenu(calendar);
    // The calendar group is a submenu, so validation has to descend into it. It is installed last,
    // when both levels have their items.
    ActionDispatch::installMenuValidationRecursively(menu);
    return item;
}

std::unique_ptr<ToolbarItem> OvToolbar::getAddCommandsItem(const QString &identifier)
{
    // The segment has no command of its own, as its empty action shows; adding topics happens
    // through the menu.
    auto item = segmentedItem(
        identifier,
        {ToolbarSegment::toolbarSegment(ToolbarPictures::picture(QStringLiteral("plus")), nullptr,
                                        QString(), localized("action_add_topic"))},
        localized("action_add"));
    QMenu *menu = attachMenu(*item, 0);
    for (const QLatin1String selector :
         {Action::addChildNode, Action::addSiblingNode, Action::insertNode,
          Action::insertSiblingNode, Action::addCentralTheme})
        StandardMenuBuilder::addCommandItem(menu, selector);
    ActionDispatch::installMenuValidation(menu);
    return item;
}

// The steps offered in the zoom menu, in ascending order. getZoomItem() uses each number both as
// the item's text and as its tag.
const QList<int> &OvToolbar::zoomPercentages()
{
    static const QList<int> percentages {2, 5, 10, 20, 30, 40, 50, 60, 70, 80, 100, 120, 150, 200};
    return percentages;
}

QString OvToolbar::zoomFactorTextForScale(double userScaleFactor)
{
    // Rounds to whole percent: 0.333 gives 33% and 1.256 gives 126%. A scale that is infinite or
    // not a number shows 0%, because converting such a value to an integer is undefined.
    const double percent = std::isfinite(userScaleFactor) ? std::round(userScaleFactor * 100) : 0;
    return LeftToRightMark + QString::number(qint64(percent)) + QLatin1Char('%');
}

// Adds a menu item whose value travels as the action's tag. The menu owns the action, and the
// toolbar is the context of the connection, so nothing is sent once the toolbar is destroyed.
QAction *OvToolbar::addControllerItem(QMenu *menu, const QString &title, CommandId selector,
                                      qint64 tag)
{
    auto *action = new QAction(title, menu);
    // Keeps Qt on macOS from moving the item to the application menu because of its text.
    action->setMenuRole(QAction::NoRole);
    action->setProperty(ActionDispatch::TagProperty, tag);
    // The controller is asked when the item is chosen, so that a toolbar outliving its window
    // sends nothing to a controller that is gone.
    connect(action, &QAction::triggered, this, [this, action, selector] {
        ActionResponder *controller
            = m_editorController ? m_editorController->toolbarController() : nullptr;
        // A controller that is gone or does not know the command leaves the choice to the general
        // dispatch.
        if (controller && controller->respondsToAction(selector))
            controller->performAction(selector, action);
        else
            ActionDispatch::sendAction(selector, action);
    });
    menu->addAction(action);
    return action;
}

std::unique_ptr<ToolbarItem> OvToolbar::getZoomItem(const QString &identifier)
{
    ActionResponder *controller
        = m_editorController ? m_editorController->toolbarController() : nullptr;
    auto segment = ToolbarSegment::toolbarSegment(
        ToolbarPictures::picture(QStringLiteral("magnifyingglass")), controller,
        Action::zoomFactorSelected, localized("editor_menu_zoom"));
    // Sized for the widest text first, so that the control keeps its width as the zoom changes.
    segment->setLabel(QStringLiteral("888%"));
    auto item = segmentedItem(identifier, {segment}, localized("editor_menu_zoom"));
    SegmentedControl *control = item->segmentedItem()->segmentedControl();
    // The minimum width is fixed while the wide placeholder is still showing. Setting the real
    // text first would size the button for that text instead.
    if (QToolButton *button = control->segmentButton(0))
        button->setMinimumWidth(button->sizeHint().width());
    // Stands until toolbarWillAddItem() has the host report the real zoom; an item that is never
    // placed keeps 100%.
    control->setLabel(zoomFactorTextForScale(1.0), 0);
    QMenu *menu = attachMenu(*item, 0);
    // Choosing 150% sends zoomFactorSelected with the tag 150, so the handler needs no parsing of
    // the title.
    for (const int percent : zoomPercentages())
        addControllerItem(menu, LeftToRightMark + QString::number(percent) + QLatin1Char('%'),
                          CommandId(Action::zoomFactorSelected), percent);
    menu->addSeparator();
    StandardMenuBuilder::addCommandItem(menu, Action::zoomContents);
    ActionDispatch::installMenuValidation(menu);
    return item;
}

std::unique_ptr<ToolbarItem> OvToolbar::getAutoFocusItem(const QString &identifier)
{
    auto item = segmentedItem(
        identifier,
        {ToolbarSegment::toolbarSegment(ToolbarPictures::picture(QStringLiteral("target")),
                                        m_editorController ? m_editorController->toolbarController()
                                                           : nullptr,
                                        QString(), localized("editor_menu_auto_focus"))},
        localized("editor_menu_auto_focus_condensed"), localized("editor_menu_auto_focus"));
    QMenu *menu = attachMenu(*item, 0);
    // Each mode's item carries its mode as its tag.
    qint64 tag = 0;
    // The order of this list sets the tags, from 0 for autoFocusDisabled to 4 for
    // autoFocusLockBranch. Moving an entry changes the mode that its tag stands for. The
    // cross-link toggle below is not a mode and is given no tag here.
    for (const QLatin1String selector :
         {Action::autoFocusDisabled, Action::autoFocusSelected, Action::autoFocusChildren,
          Action::autoFocusBranch, Action::autoFocusLockBranch}) {
        QAction *action = StandardMenuBuilder::addCommandItem(menu, selector);
        action->setProperty(ActionDispatch::TagProperty, tag++);
    }
    menu->addSeparator();
    StandardMenuBuilder::addCommandItem(menu, Action::toggleAFIncludeCrossLinkedNodes);
    ActionDispatch::installMenuValidation(menu);
    return item;
}

std::unique_ptr<ToolbarItem> OvToolbar::getNavigateItem(const QString &identifier)
{
    ActionResponder *document
        = m_editorController ? m_editorController->toolbarDocument() : nullptr;
    // In the one-window style the button also opens the history, and is named after it.
    const QString label = CommandTitles::shortLabel(Action::navigateBackward);
    const QString historyTitle = localized("navigation_history_title");
    auto segment = m_singleWindow
        ? ToolbarSegment::toolbarSegment(ToolbarPictures::picture(QStringLiteral("go_back")),
                                         document, Action::navigateBackward, historyTitle)
        : commandSegment(QStringLiteral("go_back"), document, Action::navigateBackward);
    auto item = segmentedItem(identifier, {segment}, label, m_singleWindow ? historyTitle : label);
    if (m_singleWindow) {
        // A click goes back; the history itself opens from the segment's context menu.
        segment->setHandleMenu(false);
        SegmentedControl *control = item->segmentedItem()->segmentedControl();
        auto *history = new HistoryMenu(control);
        control->setMenu(history, 0);
        if (QToolButton *button = control->segmentButton(0)) {
            // With this policy the button emits a signal for the right click. Otherwise the event
            // could travel up to the toolbar, which would show its customise menu instead of the
            // history.
            button->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(button, &QWidget::customContextMenuRequested, history,
                    [history, button](const QPoint &position) {
                        history->popUpAt(button->mapToGlobal(position));
                    });
        }
    }
    return item;
}

// Lists the items as they stand, repeated spaces included. This is the form that
// saveConfiguration() stores.
QStringList OvToolbar::itemIdentifiers() const
{
    QStringList identifiers;
    for (const auto &item : m_items)
        identifiers.append(item->itemIdentifier());
    return identifiers;
}

// The pointers are borrowed: the toolbar still owns the items, and removing one leaves its pointer
// dangling.
QList<ToolbarItem *> OvToolbar::items() const
{
    QList<ToolbarItem *> list;
    for (const auto &item : m_items)
        list.append(item.get());
    return list;
}

// Answers the first match from the left, which matters only for the spaces, since they may occur
// more than once.
ToolbarItem *OvToolbar::itemWithIdentifier(const QString &identifier) const
{
    for (const auto &item : m_items) {
        if (item->itemIdentifier() == identifier)
            return item.get();
    }
    return nullptr;
}

// Takes ownership of the item, which must not be null, and puts the index into range: -1 becomes 0
// and a large index appends. It does not lay out the row; that is up to the caller.
void OvToolbar::placeItem(std::unique_ptr<ToolbarItem> item, int index)
{
    index = std::clamp(index, 0, int(m_items.size()));
    // The unique pointer is empty after the move, so the plain pointer is kept for the steps that
    // follow.
    ToolbarItem *raw = item.get();
    m_items.insert(m_items.begin() + index, std::move(item));
    if (QWidget *view = raw->view()) {
        // The row becomes the view's parent and so its owner. Changing the parent hides a widget,
        // hence the explicit show() after it.
        view->setParent(m_row);
        view->show();
    }
    toolbarWillAddItem(raw);
}

// Hands the item over with its view still in the row. The index must be valid; removeItemAtIndex()
// checks it first.
std::unique_ptr<ToolbarItem> OvToolbar::takeItem(int index)
{
    std::unique_ptr<ToolbarItem> item = std::move(m_items.at(index));
    m_items.erase(m_items.begin() + index);
    // The shortcuts to the zoom and inspector items are cleared while the item still exists, so
    // that they cannot dangle after the caller destroys it.
    toolbarDidRemoveItem(item.get());
    return item;
}

// Replaces the whole arrangement: all views are deleted and built anew, even for identifiers that
// stay. Nothing is written to the defaults here.
void OvToolbar::setItemIdentifiers(const QStringList &identifiers)
{
    while (!m_items.empty())
        removeItemAtIndex(int(m_items.size()) - 1);
    for (const QString &identifier : identifiers)
        insertItemWithItemIdentifier(identifier, int(m_items.size()));
    updateTrackingSeparators();
    validateVisibleItems();
}

void OvToolbar::insertItemWithItemIdentifier(const QString &identifier, int index)
{
    std::unique_ptr<ToolbarItem> item = toolbarItemForItemIdentifier(identifier, true);
    if (!item)
        return;
    placeItem(std::move(item), index);
    // The new size hint alone may leave the row's size as it was, and then no resize event comes.
    // The row is therefore laid out directly as well.
    m_row->updateGeometry();
    m_row->relayout();
}

void OvToolbar::removeItemAtIndex(int index)
{
    if (index < 0 || index >= int(m_items.size()))
        return;
    std::unique_ptr<ToolbarItem> item = takeItem(index);
    // The view is a child of the row and would otherwise stay visible in it after its item is
    // gone.
    delete item->view();
    m_row->updateGeometry();
    m_row->relayout();
}

void OvToolbar::toolbarWillAddItem(ToolbarItem *item)
{
    if (item->itemIdentifier() == ZoomItemIdentifier) {
        // Set before the host is asked, since setZoomFactorText() does nothing without it. The
        // toolbar passes itself along because the first load runs inside its constructor, before
        // the host can hold a pointer to it.
        m_zoomItem = item;
        // A zoom item added later shows the current zoom at once, not 100%.
        if (m_editorController)
            m_editorController->zoomFactorChangedNotification(this);
    } else if (item->itemIdentifier() == InspectorTabBarItemIdentifier) {
        // Set first, so that inspectorTabBar() already answers the new control when the host
        // synchronises its segments.
        m_inspectorTabBarItem = item;
        if (m_editorController)
            m_editorController->syncInspectorSegments();
    }
}

// Compares pointers and not identifiers, so only the removal of the very item that is remembered
// clears the shortcut.
void OvToolbar::toolbarDidRemoveItem(ToolbarItem *item)
{
    if (item == m_zoomItem)
        m_zoomItem = nullptr;
    if (item == m_inspectorTabBarItem)
        m_inspectorTabBarItem = nullptr;
}

// Answers the identifiers to show, which are the defaults if the user has stored nothing. If Save
// is stored twice, Space twice and a name that is not allowed once, the result is one Save and two
// Spaces.
QStringList OvToolbar::savedItemIdentifiers() const
{
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    if (!defaults.hasUserValue(m_identifier))
        return toolbarDefaultItemIdentifiers();
    // A stored list is outside input: keep the allowed items, each at most once.
    const QStringList allowed = toolbarAllowedItemIdentifiers();
    QStringList identifiers;
    const QStringList stored = defaults.stringArrayForKey(m_identifier);
    for (const QString &identifier : stored) {
        if (!allowed.contains(identifier))
            continue;
        if (identifiers.contains(identifier) && !isRepeatableItemIdentifier(identifier))
            continue;
        identifiers.append(identifier);
    }
    // A stored list with nothing usable in it counts as none, so even a bar that was saved empty
    // comes back with the default items.
    return identifiers.isEmpty() ? toolbarDefaultItemIdentifiers() : identifiers;
}

void OvToolbar::loadConfiguration()
{
    setItemIdentifiers(savedItemIdentifiers());
}

void OvToolbar::saveConfiguration() const
{
    // Saved under the toolbar's identifier, so toolbars with the same identifier share one
    // arrangement.
    UserDefaults::standardUserDefaults().setObject(itemIdentifiers(), m_identifier);
}

bool OvToolbar::runCustomizationPalette()
{
    ToolbarCustomizationDialog dialog(this, window());
    if (dialog.runModal() != 1)
        return false;
    // The order matters: saveConfiguration() reads the items in the bar, so the choice has to be
    // applied before it is stored. Identifiers that yielded no item are thus not stored either.
    setItemIdentifiers(dialog.itemIdentifiers());
    saveConfiguration();
    return true;
}

// Null while the bar has no inspector item, which callers have to expect, as the item can be
// missing from a saved arrangement.
SegmentedControl *OvToolbar::inspectorTabBar() const
{
    return m_inspectorTabBarItem ? qobject_cast<SegmentedControl *>(m_inspectorTabBarItem->view())
                                 : nullptr;
}

// Does nothing when the user's arrangement has no zoom item, so it can be called on every change
// of zoom.
void OvToolbar::setZoomFactorText(const QString &text)
{
    if (!m_zoomItem || !m_zoomItem->segmentedItem())
        return;
    m_zoomItem->segmentedItem()->segmentedControl()->setLabel(text, 0);
}

QString OvToolbar::zoomFactorText() const
{
    if (!m_zoomItem || !m_zoomItem->segmentedItem())
        return {};
    return m_zoomItem->segmentedItem()->segmentedControl()->label(0);
}

// Runs on each update tick of the window once the toolbar has been shown, and after the items are
// replaced.
void OvToolbar::validateVisibleItems()
{
    for (const auto &item : m_items)
        item->validate();
}

// For a host that goes away before the toolbar. The items let go of their targets, and the null
// controller makes menu choices and later calls skip the host.
void OvToolbar::dropTargetReferences()
{
    for (const auto &item : m_items)
        item->dropTargetReferences();
    m_editorController = nullptr;
}

// Gives the divider's number counted from 0, or -1 for none. The one-window style has the
// sidebar's divider at 0 and the inspector's at 1; the other style has only the inspector's, at 0.
int OvToolbar::trackedDividerIndex(const QString &identifier) const
{
    if (identifier == InspectorTrackerItemIdentifier)
        return m_singleWindow ? 1 : 0;
    if (identifier == SidebarTrackingSeparatorItemIdentifier)
        return m_singleWindow ? 0 : -1;
    return -1;
}

// Answers the divider's x in the row's coordinates, or -1 when there is nothing to follow, which
// makes relayout() hide the separator.
int OvToolbar::trackedDividerPosition(const QString &identifier) const
{
    const int divider = trackedDividerIndex(identifier);
    // The split view found when the separators were last updated: the layout also runs from
    // the split view's own events, which arrive while the window (often the host itself) is
    // being destroyed, when the host must no longer be asked.
    auto *splitView = qobject_cast<QSplitter *>(m_watchedSplitView.data());
    // QSplitter's handle 0 is never shown; divider d lies between panes d and d + 1.
    if (divider < 0 || !splitView || divider + 1 >= splitView->count())
        return -1;
    // Divider 1 is handle 2, which needs at least three panes; the check above has made sure of
    // them.
    QSplitterHandle *handle = splitView->handle(divider + 1);
    // A closed pane hides its handle, which keeps its last place or none at all.
    if (!handle || handle->isHidden() || !splitView->isVisible() || !isVisible())
        return -1;
    // Goes through global coordinates because the handle and the row are not inside one another.
    const QPoint centre = handle->mapToGlobal(QPoint(handle->width() / 2, 0));
    return m_row->mapFromGlobal(centre).x();
}

// Tells where the separator really stands, in the toolbar's coordinates. This can be to the right
// of the divider when the items before it need the room. Answers -1 if it is missing or not
// visible.
int OvToolbar::trackingSeparatorPosition(const QString &identifier) const
{
    ToolbarItem *item = itemWithIdentifier(identifier);
    if (!item || !item->view() || !item->view()->isVisible())
        return -1;
    return m_row->mapTo(this, item->view()->geometry().topLeft()).x();
}

// Can be called at any time: it takes up a split view that has changed and adds the handles that
// are new, without watching anything twice.
void OvToolbar::watchSplitView()
{
    QSplitter *splitView = m_editorController ? m_editorController->mainSplitView() : nullptr;
    if (static_cast<QObject *>(splitView) != m_watchedSplitView.data()) {
        if (m_watchedSplitView)
            m_watchedSplitView->removeEventFilter(this);
        m_watchedSplitView = splitView;
        // eventFilter() reacts only to handles in this set, so emptying it is enough to ignore
        // those of the former split view.
        m_watchedHandles.clear();
        if (splitView) {
            splitView->installEventFilter(this);
            // The unique connection keeps a split view that is taken up again from calling the
            // slot twice for each move.
            connect(splitView, &QSplitter::splitterMoved, this,
                    &OvToolbar::updateTrackingSeparators, Qt::UniqueConnection);
        }
    }
    if (!splitView)
        return;
    // Collapsing or restoring a pane moves the handles without a splitterMoved signal.
    for (int i = 1; i < splitView->count(); ++i) {
        QSplitterHandle *handle = splitView->handle(i);
        // The set also guards the connection below: Qt cannot check a lambda for uniqueness, so
        // each pass would add another one.
        if (handle && !m_watchedHandles.contains(handle)) {
            m_watchedHandles.insert(handle);
            handle->installEventFilter(this);
            // Forgets a handle when it dies. Otherwise a new handle at the same address would be
            // taken for one already watched. Only the address is used, as the object is already
            // being destroyed.
            connect(handle, &QObject::destroyed, this,
                    [this, handle] { m_watchedHandles.remove(handle); });
        }
    }
}

void OvToolbar::updateTrackingSeparators()
{
    // Comes first, because the layout reads the split view that is remembered here.
    watchSplitView();
    m_row->relayout();
}

// Only observes: the events go on to the base class. It lays out the row but does not look the
// split view up again, since that would ask the host, which may be in the middle of its
// destruction.
bool OvToolbar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedSplitView.data() || m_watchedHandles.contains(watched)) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ChildAdded:
            m_row->relayout();
            break;
        default:
            break;
        }
    }
    return QToolBar::eventFilter(watched, event);
}

void OvToolbar::contextMenuEvent(QContextMenuEvent *event)
{
    auto *menu = new QMenu(this);
    // A new menu is made for each click, and it deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *customise = menu->addAction(localized("toolbar_customize"));
    connect(customise, &QAction::triggered, this, [this] { runCustomizationPalette(); });
    MenuPresenter::presenter()->popUpMenu(menu, event->globalPos());
    // Accepted, so that the event does not go on to the main window, which would offer its own
    // menu of toolbars.
    event->accept();
}

void OvToolbar::showEvent(QShowEvent *event)
{
    QToolBar::showEvent(event);
    // A toolbar can be shown many times, and the unique connection keeps the items from being
    // validated several times for each tick.
    connect(WindowUpdateTick::forWindow(this), &WindowUpdateTick::windowDidUpdate, this,
            &OvToolbar::validateVisibleItems, Qt::UniqueConnection);
    // Until now the toolbar was not visible, so trackedDividerPosition() answered -1 and the
    // separators were hidden. This first pass on screen puts them at their dividers.
    updateTrackingSeparators();
}
