/*
 * Runs a tool panel from placement to self-deletion. showPanel places and shows it; after that
 * changeEvent notices lost activation, and a filter on the whole application notices menus and
 * shortcuts. These all lead to closeSoon, which closes the panel from the event loop. While it is
 * visible, moves and resizes store its frame under the autosave name, but not before showPanel has
 * finished placing it.
 */
#include "app/kit/ModelessPanelController.h"

#include "platform/foundation/UserDefaults.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

ModelessPanelController::ModelessPanelController(QWidget *parent)
    : QWidget(parent,
              Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    // Closing deletes the panel, so it must be created with new, and a plain pointer to it dangles
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    qApp->installEventFilter(this);
}

ModelessPanelController::~ModelessPanelController()
{
    qApp->removeEventFilter(this);
}

QString ModelessPanelController::frameDefaultsKey(const QString &name)
{
    return QStringLiteral("PanelFrame.") + name;
}

void ModelessPanelController::showPanel()
{
    const QVariant stored = m_frameAutosaveName.isEmpty()
        ? QVariant()
        : UserDefaults::standardUserDefaults().objectForKey(frameDefaultsKey(m_frameAutosaveName));
    // With nothing stored this is a null rectangle, which is not valid and leads to centring.
    const QRect frame = stored.toRect();
    // A stored frame wins over a size the caller has set. Without one, WA_Resized shows that the
    // caller chose a size, and adjustSize would overwrite it.
    if (frame.isValid())
        setGeometry(frame);
    else if (!testAttribute(Qt::WA_Resized))
        adjustSize();
    show();
    if (!frame.isValid()) {
        // Centred with its frame, which is known once the window shows.
        const QWidget *host = parentWidget() ? parentWidget()->window() : nullptr;
        // Centres over the parent's window, or on the screen's available area when there is none.
        // A 400 x 300 panel over a 1000 x 800 window at (0, 0) lands at (300, 250).
        QRect area = host ? host->frameGeometry() : QRect();
        if (!area.isValid() && screen())
            area = screen()->availableGeometry();
        QRect centred = frameGeometry();
        centred.moveCenter(area.center());
        move(centred.topLeft());
    }
    // Set after placement, so that moves delivered while the panel is being shown and centred are
    // not stored as the user's choice.
    m_placed = true;
    raise();
    activateWindow();
}

void ModelessPanelController::saveWindowFrame()
{
    if (!m_placed || m_frameAutosaveName.isEmpty())
        return;
    // geometry() leaves out the window's border, as setGeometry in showPanel expects; storing
    // frameGeometry would shift the panel at each opening.
    UserDefaults::standardUserDefaults().setObject(geometry(),
                                                   frameDefaultsKey(m_frameAutosaveName));
}

void ModelessPanelController::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (isVisible())
        saveWindowFrame();
}

void ModelessPanelController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (isVisible())
        saveWindowFrame();
}

void ModelessPanelController::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // This event comes on gaining activation as well as on losing it, hence the isActiveWindow
    // test.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        closeSoon();
}

// Only watches: the event is passed on to the base class, so the menu or action still receives it.
bool ModelessPanelController::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        // A menu of the panel's own controls belongs to the panel.
        if (auto *menu = qobject_cast<QMenu *>(watched); menu && isVisible() && !isAncestorOf(menu)
            && menu->parentWidget() != this
            && !(menu->parentWidget() && isAncestorOf(menu->parentWidget())))
            closeSoon();
        break;
    case QEvent::Shortcut:
        // A shortcut that belongs to a widget, such as a button's mnemonic, is delivered to that
        // widget and not to a QAction, so it leaves the panel open.
        if (qobject_cast<QAction *>(watched) && isVisible())
            closeSoon();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ModelessPanelController::closeSoon()
{
    // One click can trigger this twice, by opening a menu and by taking the activation. The flag
    // is not reset, as the panel is about to be deleted.
    if (m_closing)
        return;
    m_closing = true;
    // Out of the event being delivered: the menu or action goes on as if the panel were not there.
    QTimer::singleShot(0, this, &QWidget::close);
}

bool hasRtlLayout(const QWidget *view)
{
    return view && view->layoutDirection() == Qt::RightToLeft;
}

void updateButtonImagePositions(QWidget *view, bool recursive)
{
    // Repeated for each child in a recursive run, so a left-to-right child ends the walk for its
    // own subtree.
    if (!hasRtlLayout(view))
        return;
    const QList<QWidget *> children = view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        auto *button = qobject_cast<QAbstractButton *>(child);
        auto *toolButton = qobject_cast<QToolButton *>(child);
        // A tool button may have a text and still show just its icon, so its style is checked as
        // well as the text.
        const bool imageOnly = button
            && (button->text().isEmpty()
                || (toolButton && toolButton->toolButtonStyle() == Qt::ToolButtonIconOnly));
        // Qt draws a mirrored button with its picture on the right of the title already; the
        // property tells the picture's side to styles and to callers that place it otherwise.
        if (button && !button->icon().isNull() && !imageOnly)
            button->setProperty(ImagePositionProperty, QStringLiteral("right"));
        if (recursive)
            updateButtonImagePositions(child, true);
    }
}
