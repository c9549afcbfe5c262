#pragma once

#include "app/editor/InplaceEditingView.h"
#include "app/editor/MindMapViewer.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DelayedUndoCanceller;
class MindMapElement;

// The map view of a document window, which changes the map from the canvas: the keys that add
// and delete topics, and the in-place editing of topic and label texts.
class MapDropTarget;
class MindMapStorage;

class MindMapEditor : public MindMapViewer, public InplaceEditorDelegate
{
    Q_OBJECT

public:
    // The zoom below which starting an edit zooms in, so that the typed text stays readable.
    static constexpr double MinimumEditingScale = 0.65;

    explicit MindMapEditor(QWidget *parent = nullptr);
    ~MindMapEditor() override;

    void mindMapLoaded(qint32 loadKind) override;

    // --- In-place editing (the node editor's requests).
    void startEditingNewNode(MindMapNode *node, const QByteArray &undoState) override;
    void startEditingExistingNode(MindMapNode *node) override;
    void startEditingText(MindMapText *label, const QByteArray &undoState,
                          bool creatingText) override;
    // A null undo state captures one named "undoable_op_edit_text".
    void startEditingElement(MindMapElement *element, const QByteArray &undoState,
                             bool creatingElement);
    InplaceEditingView *newEditingViewForElement(MindMapElement *element);
    bool isInplaceEditing() const override { return m_editingView != nullptr; }
    InplaceEditingView *editingView() const { return m_editingView.data(); }
    MindMapElement *editingElement() const { return m_editingElement.get(); }
    const QByteArray &undoState() const { return m_undoState; }
    void editingViewEndedEditing() { stopEditing(1); }
    // Drops a running edit without committing anything; only while the view goes away.
    void killInplaceEditor();
    void clearDelayedUndoState() { m_undoState = QByteArray(); }
    DelayedUndoCanceller *undoCanceller() const { return m_undoCanceller.get(); }

    // --- InplaceEditorDelegate.
    void stopEditing(qint32 mode) override;
    void applyExtractedText(const QString &text, quint64 textFormat, qint64 command) override;
    QPointF mapToViewSpace(const QPointF &point) const override
    {
        return MindMapViewer::mapToViewSpace(point);
    }

    // The document's current storage, which stored pictures of drops and pastes need; none
    // until the document sets it.
    void setStorageLookup(std::function<MindMapStorage *()> lookup)
    {
        m_storageLookup = std::move(lookup);
    }
    // Pastes the clipboard onto the map.
    void paste();

    // --- Key commands.
    void insertTab();
    void insertNewline();
    void insertLineBreak();
    void deleteBackward();
    void deleteForward();
    void deleteWordBackward();

protected:
    void performCancelEditorModes() override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool canAddTopics() const;
    void removeTextUndoActions(InplaceEditingView *view);

    std::shared_ptr<DelayedUndoCanceller> m_undoCanceller;
    std::shared_ptr<MindMapElement> m_editingElement;
    std::optional<QString> m_originalEditText;
    QPointer<InplaceEditingView> m_editingView;
    QByteArray m_undoState;
    std::function<MindMapStorage *()> m_storageLookup;
    std::unique_ptr<MapDropTarget> m_drops;
};
