#pragma once

#include "app/inspector/EmbeddedNotePanelController.h"

#include <QDialog>

#include <memory>

class MindMapNode;
class QLabel;
class QPushButton;

// A window-modal sheet over the editor window that edits one topic's note in a note pane of its
// own. OK writes the note as one map undo step (nothing when the text was not changed); Cancel
// writes nothing. Open it with open(); it finishes with 1 for OK and 0 for Cancel.
class NoteWindowController : public QDialog, public EmbeddedNotePanelControllerDelegate
{
    Q_OBJECT

public:
    explicit NoteWindowController(MindMapNode *node, QWidget *parent = nullptr);
    ~NoteWindowController() override;

    MindMapNode *node() const { return m_node.get(); }
    EmbeddedNotePanelController *noteEditor() const { return m_noteEditor; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QLabel *titleLabel() const { return m_titleLabel; }

    MindMap *getActiveMindMap() const override;

    void okButtonClick();
    void cancelButtonClick();

private:
    std::shared_ptr<MindMapNode> m_node;
    EmbeddedNotePanelController *m_noteEditor = nullptr;
    QWidget *m_noteView = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QLabel *m_titleLabel = nullptr;
};
