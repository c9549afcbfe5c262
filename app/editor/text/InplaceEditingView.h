#pragma once

#include "app/editor/text/InplaceEditingData.h"
#include "core/support/CommandTable.h"

#include <QPointF>
#include <QWidget>

class InplaceEditingView;
class InplaceEditorBorder;
class InplaceEditorTextView;
class MindMapElement;
class QMenu;

// What the in-place editor asks of the view it edits on.
class InplaceEditorDelegate
{
public:
    virtual ~InplaceEditorDelegate() = default;
    // End modes: 0 cancel, 1 commit on focus loss, 2 commit by Return, 3 commit before the
    // extracted text becomes a new topic.
    virtual void stopEditing(qint32 mode) = 0;
    // Command 0 new sibling, 1 new child, 2 inserted parent; format 1 plain, 2 rich markup.
    virtual void applyExtractedText(const QString &text, quint64 textFormat, qint64 command) = 0;
    virtual QPointF mapToViewSpace(const QPointF &point) const = 0;
};

// What a rule of the in-place editor's commands sees: the editor and the menu item's tag (the
// extraction's command: 0 new sibling, 1 new child, 2 inserted parent).
struct InplaceEditingCommandState
{
    const InplaceEditingView &view;
    qint64 tag;
};
// A command of the in-place editor's extraction menu.
using InplaceEditingCommand = Command<InplaceEditingView, qint64, InplaceEditingCommandState>;

// The editor placed over an element while its text is typed: a rounded frame in the element's
// colours with a text view in the element's font scaled to the zoom. It grows and shrinks with
// the text around the element's centre and stays inside the visible part of its parent.
class InplaceEditingView : public QWidget
{
    Q_OBJECT

public:
    InplaceEditingView(InplaceEditorDelegate *delegate, MindMapElement *element, double scale,
                       QWidget *parent = nullptr);
    ~InplaceEditingView() override;

    static InplaceEditingData editingDataForElement(MindMapElement *element);

    // The content as the element's stored text; `textFormat` gets 1 (plain) or 2 (rich markup).
    QString elementText(quint64 *textFormat) const;

    void textDidChange();
    void adjustFrameToText();
    void stopEditing(qint32 mode);

    bool canExtractText() const;
    // Extraction by a menu item's tag (the command), only when text can be extracted.
    void extractText(qint64 tag);
    void extractTextCommand(qint64 command);
    bool canSplitAsSibling() const;
    void splitAsSibling();
    static const CommandTable<InplaceEditingCommand> &commands();
    bool validateUserInterfaceItem(const QString &action, qint64 tag) const;
    // Adds the extraction submenu to the text view's context menu (topics only, once).
    void extendTextViewMenu(QMenu *menu);

    InplaceEditorTextView *textView() const { return m_textView; }
    // The editing font at the zoom of the edit.
    QFont scaledFont() const;

protected:
    bool event(QEvent *event) override;

private:
    friend struct InplaceEditingCommands;

    InplaceEditorDelegate *m_delegate;
    qint32 m_elementType;
    bool m_hasParentNode = false;
    InplaceEditorBorder *m_border;
    InplaceEditorTextView *m_textView;
    QPointF m_elementCenter;
    double m_scale;
    InplaceEditingData m_editingData;
};
