/*
 * Fills a pane with the map view and floats the full-screen and slide buttons over it, outside the
 * layout, so placeButtons sets their positions again on a resize. The slide buttons send their
 * commands through ActionDispatch, while the full-screen button first looks for a responder and
 * otherwise switches the window itself. Find and brainstorm commands arrive at performAction and
 * are matched against one static table, whose rows also hold the rules that
 * validateUserInterfaceItem asks. The map view is held by a QPointer, so the methods test it
 * before use.
 */
#include "app/window/EditorViewController.h"

#include "app/editor/MindMapEditor.h"
#include "app/editor/actionbars/ActionBarPictures.h"
#include "app/kit/ActionDispatch.h"
#include "app/kit/ActionNames.h"
#include "app/window/BrainstormBarViewController.h"
#include "core/model/MindMap.h"
#include "platform/foundation/Localized.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The button takes no focus, so a click leaves the keyboard with the map and the command lookup
// still starts from there. It is sized by hand because no layout holds it. An invalid action
// leaves it unconnected, which the full-screen button relies on to add a handler of its own.
QToolButton *overlayButton(QWidget *parent, const QString &picture, CommandId action)
{
    auto *button = new QToolButton(parent);
    button->setIcon(ActionBarPictures::picture(picture));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->resize(button->sizeHint());
    if (action.isValid())
        QObject::connect(button, &QToolButton::clicked, button,
                         [button, action] { ActionDispatch::sendAction(action, button); });
    return button;
}

} // namespace

EditorViewController::EditorViewController(MindMapEditor *mindMapEditor, Clock *clock,
                                           QWidget *parent)
    : QWidget(parent)
    , m_mindMapEditor(mindMapEditor)
    , m_clock(clock)
{
    setObjectName(QStringLiteral("editorPane"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (mindMapEditor)
        layout->addWidget(mindMapEditor);
    m_fullscreenButton
        = overlayButton(this, QStringLiteral("arrow.up.left.and.arrow.down.right"), CommandId());
    connect(m_fullscreenButton, &QToolButton::clicked, this, [this] {
        // The window runs full screen when it knows how; a bare pane toggles its window.
        static const CommandId toggleFullScreen(Action::toggleFullScreen);
        QWidget *focus = ActionDispatch::commandFocusWidget(window());
        if (ActionResponder *target
            = ActionDispatch::targetForAction(toggleFullScreen, focus ? focus : window())) {
            target->performAction(toggleFullScreen, m_fullscreenButton);
            return;
        }
        QWidget *shown = window();
        // Read before the switch, since the icon has to show the coming state. The exclusive or
        // flips just the full-screen bit, so a maximized window keeps its maximized flag.
        const bool fullScreen = !shown->isFullScreen();
        shown->setWindowState(shown->windowState() ^ Qt::WindowFullScreen);
        updateFullScreenButton(fullScreen);
    });
    m_nextSlideButton
        = overlayButton(this, QStringLiteral("chevron.right"), CommandId(Action::nextSlide));
    m_previousSlideButton
        = overlayButton(this, QStringLiteral("chevron.left"), CommandId(Action::previousSlide));
    m_nextSlideButton->setToolTip(localized("action_next_slide"));
    m_previousSlideButton->setToolTip(localized("action_previous_slide"));
    m_nextSlideButton->hide();
    m_previousSlideButton->hide();
    updateFullScreenButton(false);
}

EditorViewController::~EditorViewController()
{
    // The pages and panes that listen to the map go before the view that tells them.
    if (m_mindMapEditor) {
        // The view is still there at this point: as a child widget it is deleted later, by the
        // QWidget destructor.
        m_mindMapEditor->setModelessEditor(nullptr);
        m_mindMapEditor->setHierarchyListener(nullptr);
        m_mindMapEditor->setMindMapChangedListener(nullptr);
    }
}

void EditorViewController::updateFullScreenButton(bool fullScreen)
{
    m_fullscreenButton->setIcon(ActionBarPictures::picture(
        fullScreen ? QStringLiteral("arrow.down.right.and.arrow.up.left")
                   : QStringLiteral("arrow.up.left.and.arrow.down.right")));
}

void EditorViewController::findNext()
{
    if (m_mindMapEditor && m_mindMapEditor->mindMap())
        m_mindMapEditor->mindMap()->selectNextMatch();
}

void EditorViewController::findPrevious()
{
    if (m_mindMapEditor && m_mindMapEditor->mindMap())
        m_mindMapEditor->mindMap()->selectPreviousMatch();
}

void EditorViewController::showBrainstormbar()
{
    if (!m_mindMapEditor)
        return;
    if (!m_brainstormBarController)
        m_brainstormBarController
            = std::make_unique<BrainstormBarViewController>(m_mindMapEditor, m_clock);
    m_brainstormBarController->show();
}

void EditorViewController::hideBrainstormbar()
{
    // Closes through the bar's own close step; a bar that was not made yet or is not shown needs
    // nothing.
    if (m_brainstormBarController && m_brainstormBarController->isShown())
        m_brainstormBarController->closeButtonClick();
}

namespace {

bool hasSearchMatches(EditorViewCommandState &s)
{
    return !s.map.searchMatches().isEmpty();
}

// The map and the view can be read-only independently, so both are asked, and a running slide show
// rules the bar out as well.
bool brainstormAllowed(EditorViewCommandState &s)
{
    return !s.map.readOnly() && !s.editor.readOnly() && !s.editor.presentingSlides();
}

const EditorViewCommand editorViewRows[] = {
    {Action::findNext, &EditorViewController::findNext, {}, hasSearchMatches},
    {Action::findPrevious, &EditorViewController::findPrevious, {}, hasSearchMatches},
    {Action::showBrainstormBar, &EditorViewController::showBrainstormbar, {}, brainstormAllowed},
};

} // namespace

const CommandTable<EditorViewCommand> &EditorViewController::commands()
{
    static const CommandTable<EditorViewCommand> table(editorViewRows);
    return table;
}

bool EditorViewController::respondsToAction(CommandId selector) const
{
    return commands().find(selector) != nullptr;
}

void EditorViewController::performAction(CommandId selector, QObject *sender)
{
    if (const EditorViewCommand *command = commands().find(selector))
        command->perform(*this, sender);
}

// The map is tested first because EditorViewCommandState holds references, which need a real map
// and view behind them; the rules can then use both without null checks.
bool EditorViewController::validateUserInterfaceItem(const UIValidator &item, QAction *)
{
    const MindMap *map = m_mindMapEditor ? m_mindMapEditor->mindMap() : nullptr;
    // The one-window style keeps an empty, disabled map while no map is open.
    if (!map || !map->enabled())
        return false;
    const EditorViewCommand *command = commands().find(item.command());
    if (!command)
        return true;
    EditorViewCommandState state {*map, *m_mindMapEditor};
    return command->validate(state);
}

void EditorViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

// The slide buttons stand on either side of the middle, margin apart. In a pane 800 wide the next
// button starts at 404 and the previous one ends at 396. The three share one y, taken from the
// height of the full-screen button, and are raised because the map view is a sibling that could
// otherwise cover them.
void EditorViewController::placeButtons()
{
    const int margin = 8;
    const QSize size = m_fullscreenButton->sizeHint();
    const int y = height() - size.height() - margin;
    m_fullscreenButton->move(width() - size.width() - margin, y);
    m_nextSlideButton->move(width() / 2 + margin / 2, y);
    m_previousSlideButton->move(
        width() / 2 - margin / 2 - m_previousSlideButton->sizeHint().width(), y);
    for (QToolButton *button : {m_fullscreenButton, m_nextSlideButton, m_previousSlideButton})
        button->raise();
}
