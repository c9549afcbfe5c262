/*
 * Builds a fixed-height strip holding two bars, one for picking and one for editing, and shows one
 * of them at a time. Clicks on edit, done, add and delete are passed to the delegate, while the
 * size switch is handled here: it writes the choice to the user defaults and posts a notification,
 * on which the other strips read the setting again. The bars follow setEditing, not the click
 * itself, so the delegate's side has to call it for the strip to change.
 */
#include "app/inspector/icons/IconPickerToolbarController.h"

#include "app/editor/SegmentedControl.h"
#include "app/editor/ToolbarBackground.h"
#include "app/inspector/icons/IconPickerPictures.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// NoFocus keeps the keyboard focus where it was when a button is clicked.
QToolButton *makeButton(QWidget *parent, const QString &objectName)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QHBoxLayout *barLayout(QWidget *bar)
{
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(ToolbarBackground::RowLeftInset, 2, ToolbarBackground::RowLeftInset,
                               2);
    layout->setSpacing(4);
    return layout;
}

} // namespace

IconPickerToolbarController::IconPickerToolbarController(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("iconPickerToolbar"));
    m_selectToolbar = new ToolbarBackground(this);
    m_editToolbar = new ToolbarBackground(this);
    m_editButton = makeButton(m_selectToolbar, QStringLiteral("editButton"));
    m_clearIconButton = makeButton(m_selectToolbar, QStringLiteral("clearIconButton"));
    m_sizeSegments = new SegmentedControl(m_selectToolbar);
    m_sizeSegments->setObjectName(QStringLiteral("sizeSegments"));
    m_doneButton = makeButton(m_editToolbar, QStringLiteral("doneButton"));
    m_addButton = makeButton(m_editToolbar, QStringLiteral("addButton"));
    m_deleteButton = makeButton(m_editToolbar, QStringLiteral("deleteButton"));

    QHBoxLayout *select = barLayout(m_selectToolbar);
    select->addWidget(m_editButton);
    select->addStretch();
    select->addWidget(m_clearIconButton);
    select->addWidget(m_sizeSegments);
    QHBoxLayout *edit = barLayout(m_editToolbar);
    edit->addWidget(m_addButton);
    edit->addWidget(m_deleteButton);
    edit->addStretch();
    edit->addWidget(m_doneButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_selectToolbar);
    layout->addWidget(m_editToolbar);
    // The strip keeps this height whichever bar is visible, so the browser below does not move
    // when editing starts or ends.
    setFixedHeight(StripHeight);

    // Edit and done share one handler, since each is visible in just one of the two states. The
    // clear button gets no connection here; clearIconButton() hands it out.
    connect(m_editButton, &QToolButton::clicked, this, [this] { toggleEditing(); });
    connect(m_doneButton, &QToolButton::clicked, this, [this] { toggleEditing(); });
    connect(m_addButton, &QToolButton::clicked, this, [this] { addIcon(); });
    connect(m_deleteButton, &QToolButton::clicked, this, [this] { deleteIcon(); });
    connect(m_sizeSegments, &SegmentedControl::segmentClicked, this,
            [this] { iconSizeSegmentsChanged(); });
    // Runs last because it fills in the buttons and segments created above.
    viewDidLoad();
}

IconPickerToolbarController::~IconPickerToolbarController()
{
    // The registered callback captures this, so it must not outlive the strip.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void IconPickerToolbarController::viewDidLoad()
{
    m_addButton->setIcon(iconPickerPicture(QStringLiteral("plus")));
    m_addButton->setToolTip(localized("image_drop_handler_add_as_icon"));
    m_deleteButton->setIcon(iconPickerPicture(QStringLiteral("trash")));
    m_deleteButton->setToolTip(localized("action_remove_icon"));
    m_clearIconButton->setIcon(iconPickerPicture(QStringLiteral("eraser")));
    m_clearIconButton->setToolTip(localized("action_remove_icon"));
    m_sizeSegments->setTrackingMode(SegmentedControl::SelectOne);
    // Segment 0 is small and segment 1 is large. The same numbers are relied on when the choice is
    // stored, restored and read, so the order cannot change in one place alone.
    m_sizeSegments->setSegmentCount(2);
    m_sizeSegments->setImage(iconPickerPicture(QStringLiteral("size.small")), 0);
    m_sizeSegments->setImage(iconPickerPicture(QStringLiteral("size.large")), 1);
    m_sizeSegments->setToolTip(localized("icon_size_small"), 0);
    m_sizeSegments->setToolTip(localized("icon_size_large"), 1);
    m_sizeSegments->adjustSize();
    m_editButton->setText(localized("editor_menu_edit_group"));
    m_editButton->setToolTip(localized("icon_picker_edit_toggle_button_hint"));
    m_doneButton->setText(localized("done_button_title"));
    m_doneButton->setToolTip(m_editButton->toolTip());

    // Forces the bars into the non-editing state.
    m_editing = true;
    // With m_editing still at its initial false, this call would return at the equality check and
    // neither bar would be hidden.
    setEditing(false);
    // The stored size is shown before observing starts; later changes arrive through the
    // notification. No sender is named, since the handler has to hear the other strips.
    restoreLargeIconSize();
    NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(IconSizeChangedNotification), nullptr,
        [this](const Notification &notification) { iconSizeChangedNotification(notification); });
}

// Expects a view with no layout or with a QVBoxLayout, as a QWidget takes no second layout.
// Inserting at 0 puts the strip above what the layout already holds and makes the view its parent,
// which then owns it. A null view is ignored.
void IconPickerToolbarController::insertInTabView(QWidget *view)
{
    if (!view)
        return;
    auto *layout = qobject_cast<QVBoxLayout *>(view->layout());
    if (!layout) {
        layout = new QVBoxLayout(view);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    layout->insertWidget(0, this);
}

void IconPickerToolbarController::setEditing(bool editing)
{
    if (m_editing == editing)
        return;
    m_editing = editing;
    m_selectToolbar->setHidden(editing);
    m_editToolbar->setHidden(!editing);
}

// Changes neither m_editing nor the bars, and does nothing without a delegate.
void IconPickerToolbarController::toggleEditing()
{
    if (m_delegate)
        m_delegate->toggleEditing();
}

void IconPickerToolbarController::addIcon()
{
    if (m_delegate)
        m_delegate->addIcon();
}

void IconPickerToolbarController::deleteIcon()
{
    if (m_delegate)
        m_delegate->deleteIcon();
}

// The setting is stored before the post, because the other strips read it while handling the
// notification. A click on the large segment stores true; another strip then reads true and
// selects its own segment 1.
void IconPickerToolbarController::iconSizeSegmentsChanged()
{
    UserDefaults::standardUserDefaults().setBool(m_sizeSegments->selectedSegment() == 1,
                                                 QString::fromLatin1(IconPickerLargeIconSizeKey));
    NotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(IconSizeChangedNotification), this);
}

void IconPickerToolbarController::iconSizeChangedNotification(const Notification &notification)
{
    // The strip that was clicked shows its choice already.
    if (notification.object != this)
        restoreLargeIconSize();
}

void IconPickerToolbarController::restoreLargeIconSize()
{
    setLargeSizeIcons(UserDefaults::standardUserDefaults().boolForKey(
        QString::fromLatin1(IconPickerLargeIconSizeKey)));
}

// Answers from the switch itself, not from the stored setting, so setLargeSizeIcons alone is
// enough to change the result.
bool IconPickerToolbarController::largeSizeIcons() const
{
    return m_sizeSegments->selectedSegment() == 1;
}

void IconPickerToolbarController::setLargeSizeIcons(bool large)
{
    m_sizeSegments->setSelectedSegment(large ? 1 : 0);
}

bool IconPickerToolbarController::deleteEnabled() const
{
    return m_deleteButton->isEnabled();
}

void IconPickerToolbarController::setDeleteEnabled(bool enabled)
{
    m_deleteButton->setEnabled(enabled);
}

// Like the three methods below, this hides the widget instead of deleting it, so the accessors
// stay valid. Qt keeps an explicitly hidden child hidden when its bar is shown again, so
// setEditing does not bring it back.
void IconPickerToolbarController::removeEditButton()
{
    m_editButton->hide();
}

void IconPickerToolbarController::removeSizeSelector()
{
    m_sizeSegments->hide();
}

void IconPickerToolbarController::removeAddButton()
{
    m_addButton->hide();
}

void IconPickerToolbarController::removeDeleteButton()
{
    m_deleteButton->hide();
}
