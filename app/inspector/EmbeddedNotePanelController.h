#pragma once

#include "app/inspector/InspectorPageViewController.h"
#include "core/model/interfaces/MindMapModelessEditor.h"
#include "core/support/CommandTable.h"

#include <QPointer>

class EditorInterface;
class MindMap;
class MindMapNode;
class QMenu;
class TextViewEx;

// What a rule of the note's commands sees: the note's text view and the command's selector.
struct NoteMemoCommandState
{
    const TextViewEx &memo;
    CommandId selector;
};
// A command the note answers while its text has the focus (its own typing undo).
using NoteMemoCommand = Command<TextViewEx, QObject *, NoteMemoCommandState>;

// Gives the note pane the map whose selection it follows.
class EmbeddedNotePanelControllerDelegate
{
public:
    virtual ~EmbeddedNotePanelControllerDelegate() = default;
    virtual MindMap *getActiveMindMap() const = 0;
};

// The Note page: the selected topic's note in a text view with its own typing undo. An edit is
// written back to the topic as one map undo step when editing ends or before the selection
// changes; the map reaches the pane as its modeless editor. The note sheet embeds one too.
class EmbeddedNotePanelController : public InspectorPageViewController, public MindMapModelessEditor
{
    Q_OBJECT

public:
    static const QString NoteFontSizeKey;

    // The delegate is not owned.
    explicit EmbeddedNotePanelController(EmbeddedNotePanelControllerDelegate *delegate,
                                         QWidget *parent = nullptr);
    ~EmbeddedNotePanelController() override;

    TextViewEx *noteMemo() const { return m_noteMemo; }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool modified() const { return m_modified; }
    void setReadOnly(bool readOnly) override;
    void setHidden(bool hidden) override;

    void beforeChangingSelection(MindMapElement *element) override;
    void afterChangingSelection(MindMapElement *element) override;
    void dropSelection() override;
    void attributeChanged(MindMapElement *element, quint64 attribute) override;

    void loadNoteFromNode(MindMapNode *node);
    void clearNoteUndo();

    // 0: the default control size.
    int notePanelFontSize() const { return m_notePanelFontSize; }
    void setNotePanelFontSize(int size);
    // Adds the font-size submenu to the text view's standard menu (when the note is writable).
    void extendContextMenu(QMenu *menu);

    static const CommandTable<NoteMemoCommand> &noteMemoCommands();

    // The document of the window that shows the pane, when it is an editor.
    EditorInterface *editorInterface() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateNoteMemoState();
    void textDidChange();
    void textDidEndEditing();
    void showEmptyText();

    EmbeddedNotePanelControllerDelegate *m_delegate;
    TextViewEx *m_noteMemo = nullptr;
    bool m_enabled = false;
    bool m_modified = false;
    bool m_darkMode = false;
    int m_loading = 0;
    int m_locked = 0;
    int m_notePanelFontSize = 0;
    int m_fontSizeCallback = -1;
};
