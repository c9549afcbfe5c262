#pragma once

#include "app/editor/text/TextViewEx.h"

#include <memory>

class InplaceEditingView;
class QMenu;

// The text view of an in-place edit. Escape cancels the edit, a plain Return commits it,
// Shift-Tab splits the topic at the caret, and losing the focus commits it.
class InplaceEditorTextView : public TextViewEx
{
    Q_OBJECT

public:
    explicit InplaceEditorTextView(InplaceEditingView *editor);
    ~InplaceEditorTextView() override;

    // Detaches the view from its editing view: from now on nothing it does ends an edit.
    void dropEditor() { m_inplaceEditor = nullptr; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    InplaceEditingView *m_inplaceEditor;
    std::unique_ptr<QMenu> m_contextMenu;
};
