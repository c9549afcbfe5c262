#include "app/editor/text/InplaceEditorTextView.h"

#include "app/editor/text/InplaceEditingView.h"
#include "app/kit/Presenters.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>

InplaceEditorTextView::InplaceEditorTextView(InplaceEditingView *editor)
    : TextViewEx(editor)
    , m_inplaceEditor(editor)
{ }

InplaceEditorTextView::~InplaceEditorTextView() = default;

void InplaceEditorTextView::keyPressEvent(QKeyEvent *event)
{
    if (!m_inplaceEditor) {
        TextViewEx::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    switch (event->key()) {
    case Qt::Key_Escape:
        m_inplaceEditor->stopEditing(0);
        return;
    case Qt::Key_Return:
        // Only a bare Return ends the edit; with a modifier it is the text's own line break.
        if (modifiers == Qt::NoModifier) {
            m_inplaceEditor->stopEditing(2);
            return;
        }
        break;
    case Qt::Key_Backtab:
        m_inplaceEditor->splitAsSibling();
        return;
    case Qt::Key_Tab:
        if (modifiers & Qt::ShiftModifier) {
            m_inplaceEditor->splitAsSibling();
            return;
        }
        // A single-field editor: Tab leaves the field for the map, which ends the edit as a
        // loss of focus does.
        if (modifiers == Qt::NoModifier) {
            m_inplaceEditor->stopEditing(1);
            return;
        }
        break;
    default:
        break;
    }
    TextViewEx::keyPressEvent(event);
}

void InplaceEditorTextView::focusOutEvent(QFocusEvent *event)
{
    TextViewEx::focusOutEvent(event);
    // A pop-up (the context menu) or another window taking the keyboard leaves the edit open.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return;
    if (m_inplaceEditor)
        m_inplaceEditor->stopEditing(1);
}

void InplaceEditorTextView::contextMenuEvent(QContextMenuEvent *event)
{
    m_contextMenu.reset(createStandardContextMenu(event->pos()));
    if (m_inplaceEditor)
        m_inplaceEditor->extendTextViewMenu(m_contextMenu.get());
    MenuPresenter::presenter()->popUpMenu(m_contextMenu.get(), event->globalPos());
}
