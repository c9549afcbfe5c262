#pragma once

#include "app/editor/MindMapViewer.h"
#include "app/editor/Popover.h"
#include "app/editor/actionbars/DatePickerViewController.h"
#include "app/editor/text/InplaceEditingView.h"
#include "app/editor/text/MindMapSpellChecker.h"
#include "app/kit/ActionDispatch.h"
#include "core/support/CommandTable.h"

#include "core/model/MindMapUndoState.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ContactHandler;
class DelayedUndoCanceller;
class ElementActionBars;
class ImageSource;
class MindMapElement;
class MindMapImage;
class QCalendarWidget;
class QMenu;

// The map view of a document window, which changes the map from the canvas: the keys that add
// and delete topics, and the in-place editing of topic and label texts.
class MapDropTarget;
class MindMapEditor;
class MindMapStorage;
struct MindMapEditorCommandState;

// A command of the map view: run with the sender, validated with the view's state.
using MindMapEditorCommand = Command<MindMapEditor, QObject *, MindMapEditorCommandState>;

class MindMapEditor : public MindMapViewer,
                      public InplaceEditorDelegate,
                      public ActionResponder,
                      public MindMapSpellCheckHost,
                      public PopoverDatePickerDelegate
{
    Q_OBJECT

public:
    // The zoom below which starting an edit zooms in, so that the typed text stays readable.
    static constexpr double MinimumEditingScale = 0.65;

    explicit MindMapEditor(QWidget *parent = nullptr);
    ~MindMapEditor() override;

    void mindMapLoaded(qint32 loadKind) override;

    // --- In-place editing (the node editor's requests).
    void startEditingNewNode(MindMapNode *node, const MindMapUndoState &undoState) override;
    void startEditingExistingNode(MindMapNode *node) override;
    void startEditingText(MindMapText *label, const MindMapUndoState &undoState,
                          bool creatingText) override;
    // A null undo state captures one named "undoable_op_edit_text".
    void startEditingElement(MindMapElement *element, const MindMapUndoState &undoState,
                             bool creatingElement);
    InplaceEditingView *newEditingViewForElement(MindMapElement *element);
    bool isInplaceEditing() const override { return m_editingView != nullptr; }
    InplaceEditingView *editingView() const { return m_editingView.data(); }
    MindMapElement *editingElement() const { return m_editingElement.get(); }
    // Drops a running edit without committing anything; only while the view goes away.
    void killInplaceEditor();

    // --- InplaceEditorDelegate.
    void stopEditing(qint32 mode) override;
    void applyExtractedText(const QString &text, quint64 textFormat, qint64 command) override;
    QPointF mapToViewSpace(const QPointF &point) const override
    {
        return MindMapViewer::mapToViewSpace(point);
    }

    // The document's current storage, which stored pictures of drops and pastes need; the
    // window's document's when not set.
    void setStorageLookup(std::function<MindMapStorage *()> lookup)
    {
        m_storageLookup = std::move(lookup);
    }
    // Pastes the clipboard onto the map.
    void paste();

    // --- Commands, sent by menus, action bars and keys through ActionDispatch.
    static const CommandTable<MindMapEditorCommand> &commands();
    bool respondsToAction(CommandId selector) const override;
    CommandPlace commandPlace() const override { return CommandPlace::MapView; }
    void performAction(CommandId selector, QObject *sender) override;
    bool validateUserInterfaceItem(const UIValidator &item, QAction *menuItem) override;
    bool validateUserInterfaceItem(const UserInterfaceItem &item) const override;

    // --- Action bars.
    void invokeElementActionBar() override;
    bool isActionBarVisible() const override;

    // --- Context menus. A view locked with its document (isForcedLocked) still offers the
    // editing menu.
    QMenu *menuForEvent(const std::optional<QPointF> &viewPoint) override;
    QMenu *contextMenu();
    QMenu *readOnlyMenu();
    QMenu *slideShowMenu();
    // Where the context menus copy the main menu's submenus from ("edit", "style", "expansion",
    // "zoom"); the application's menu when not set. Tests set their own.
    using SubmenuSource = std::function<QMenu *(const QString &name)>;
    static void setSubmenuSource(SubmenuSource source);
    // The application's menu, set by the document controller that builds it.
    static void setApplicationSubmenuSource(SubmenuSource source);

    // --- Clicks on a topic's details.
    bool handleLinkClick(MindMapNode *node) override;
    bool handleVoiceMemoClick(MindMapNode *node) override;
    bool handleCheckboxClick(MindMapNode *node, const QPointF &mapPoint) override;
    bool handleIconClick(MindMapNode *node, const QPointF &mapPoint) override;
    // The index of the icon at the map x coordinate, or -1 when none is there.
    static qsizetype iconIndexAt(const MindMapNode *node, qreal x);
    void handleLinkNavigationError(const QString &message);
    void handleIconPicked(const QString &iconName, double customScale, bool append);
    void addContactLink();

    // --- The date popover, asked for by the map for its selected topic.
    void invokeDatePicker();
    Popover *datePickerPopover() const { return m_datePickerPopover.data(); }
    void popoverDatePicked(Popover *popover, const std::optional<QDate> &date) override;

    // --- Full-size pictures. Paths of local files only: the painter and the viewer load them.
    QString getFullSizeImagePath(const QString &link, const QString &hash) const;
    QImage getFullSizeImage(MindMapImage *image) override;
    QImage getFullSizeEmbeddedImage(MindMapNode *node) override;
    void openFullSizeImage() override;
    void openFullSizeImage(const QString &link, const QString &hash);

    // --- Picture commands: each asks for a picture file first.
    // The chosen local file, or empty when the panel was cancelled.
    QString pickImageFile();
    void addImageUnlinked(bool unlinked);
    void addEmbeddedImageLinked(bool linked);
    void addImageAsTopic();
    void editImage();

    // --- Tool tips: areas of the view, each with the text of what lies there, for topics, their
    // hyperlink and checkbox, and floating pictures. Later areas lie on top of earlier ones.
    struct ToolTipArea
    {
        QRectF rect; // view coordinates
        QString text;
    };
    QList<ToolTipArea> toolTipAreas() const;
    void insertToolTipsForNode(const MindMapNode *node, QList<ToolTipArea> &areas) const;
    // The text for a view point, empty where there is none.
    QString toolTipAt(const QPointF &viewPoint, QRectF *area = nullptr) const override;

    // --- MindMapSpellCheckHost and the spelling panel's actions.
    MindMap *spellCheckedMindMap() const override { return mindMap(); }
    int autoFocusMode() const override;
    void setAutoFocusMode(int mode) override;
    void checkSpelling();
    void changeSpelling(const QString &correction);
    void ignoreSpelling(const QString &word = QString());
    MindMapSpellChecker *spellChecker() const { return m_spellChecker.get(); }
    // The panel a check shows its findings in; the application's shared one when not set.
    // Only before the first check.
    void setSpellingPanel(SpellingPanel *panel) { m_spellingPanel = panel; }

    // --- Key commands.
    // The command that a key the view answers itself runs (the rows' view keys), or empty.
    static CommandId commandForKey(QKeyCombination key);
    // Runs a key's command as its menu item would: where its row enables it, its row's handler.
    // False when the row refuses it.
    bool performKeyCommand(CommandId selector);
    void insertTab();
    void insertNewline();
    void insertLineBreak();
    void deleteBackward();
    void deleteForward();
    void deleteWordBackward();

protected:
    void performCancelEditorModes() override;
    void showPhoneContact(const QString &phoneNumber) override;
    void showEmailContact(const QString &emailAddress) override;
    void cancelContactPopovers() override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    friend struct MindMapEditorCommands;

    bool validateItem(const UserInterfaceItem &item, QAction *menuItem) const;
    bool canAddTopics() const;
    bool writable() const { return enabled() && !readOnly(); }
    // The lookup's storage, or else that of the window's document.
    MindMapStorage *currentStorage() const
    {
        return m_storageLookup ? m_storageLookup() : MindMapViewer::currentStorage();
    }
    QMenu *submenu(const QString &name) const;
    // Cancels the modes and keeps only the focused element selected; false on a read-only view.
    bool preparePictureCommand();
    // Stores the picture file in the map at the embedded size; empty when it cannot be stored.
    QString storePictureFile(const QString &path, std::shared_ptr<ImageSource> *source);
    void removeTextUndoActions(InplaceEditingView *view);

    std::shared_ptr<DelayedUndoCanceller> m_undoCanceller;
    std::shared_ptr<MindMapElement> m_editingElement;
    std::optional<QString> m_originalEditText;
    QPointer<InplaceEditingView> m_editingView;
    MindMapUndoState m_undoState;
    std::function<MindMapStorage *()> m_storageLookup;
    std::unique_ptr<MapDropTarget> m_drops;
    std::unique_ptr<ElementActionBars> m_actionBars;
    std::unique_ptr<ContactHandler> m_contactHandler;
    QPointer<Popover> m_datePickerPopover;
    std::unique_ptr<MindMapSpellChecker> m_spellChecker;
    std::unique_ptr<QMenu> m_contextMenu;
    std::unique_ptr<QMenu> m_readOnlyMenu;
    std::unique_ptr<QMenu> m_slideShowMenu;
    SpellingPanel *m_spellingPanel = nullptr;
};
