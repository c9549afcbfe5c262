#pragma once

#include "app/editor/MindMapEditor.h"
#include "app/kit/ActionDispatch.h"
#include "platform/foundation/Clock.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class BrainstormBarViewController;
class EditorViewController;
class QToolButton;

// What a rule of the editor view's commands sees: the enabled map and its view.
struct EditorViewCommandState
{
    const MindMap &map;
    const MindMapEditor &editor;
};
// A command of the editor view: search steps and the brainstorm bar.
using EditorViewCommand = Command<EditorViewController, QObject *, EditorViewCommandState>;

// The editor pane of a window: the map view, with the full-screen button and the next- and
// previous-slide buttons over it, and the brainstorm bar on first use. It answers the find and
// brainstorm commands while the focus is in the map view or the bar.
class EditorViewController : public QWidget, public ActionResponder
{
    Q_OBJECT

public:
    // Takes the map view as its child; null clock means the system clock.
    explicit EditorViewController(MindMapEditor *mindMapEditor, Clock *clock = nullptr,
                                  QWidget *parent = nullptr);
    ~EditorViewController() override;

    MindMapEditor *mindMapEditor() const { return m_mindMapEditor; }
    QToolButton *fullscreenButton() const { return m_fullscreenButton; }
    QToolButton *nextSlideButton() const { return m_nextSlideButton; }
    QToolButton *previousSlideButton() const { return m_previousSlideButton; }
    BrainstormBarViewController *brainstormBarController() const
    {
        return m_brainstormBarController.get();
    }

    void updateFullScreenButton(bool fullScreen);
    void findNext();
    void findPrevious();
    void showBrainstormbar();
    void hideBrainstormbar();

    static const CommandTable<EditorViewCommand> &commands();
    bool respondsToAction(CommandId selector) const override;
    CommandPlace commandPlace() const override { return CommandPlace::ViewPane; }
    void performAction(CommandId selector, QObject *sender) override;
    bool validateUserInterfaceItem(const UIValidator &item, QAction *menuItem) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeButtons();

    QPointer<MindMapEditor> m_mindMapEditor;
    Clock *m_clock;
    QToolButton *m_fullscreenButton = nullptr;
    QToolButton *m_nextSlideButton = nullptr;
    QToolButton *m_previousSlideButton = nullptr;
    std::unique_ptr<BrainstormBarViewController> m_brainstormBarController;
};
