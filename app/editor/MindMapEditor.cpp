/*
 * Makes the map viewer an editor. A key is looked up among the keys of the command tables;
 * printable text that matches none goes to the open text view or starts an edit. Keys and menu
 * items share the command rows, which pair a selector with a handler and an enabling rule. An edit
 * runs from startEditingElement to stopEditing, which applies or discards the text and settles
 * undo, while killInplaceEditor drops it unread. Drops and pastes go to MapDropTarget, which also
 * serves the picture commands as the image handler's editor.
 */
#include "app/editor/MindMapEditor.h"

#include "app/editor/DelayedUndoCanceller.h"
#include "app/editor/MapDropTarget.h"
#include "app/editor/Popover.h"
#include "app/editor/UrlRedirector.h"
#include "app/editor/actionbars/CheckboxMenuHandler.h"
#include "app/editor/actionbars/ContactHandler.h"
#include "app/editor/actionbars/ElementActionBars.h"
#include "app/editor/text/InplaceEditorTextView.h"
#include "app/editor/text/SpellingPanel.h"
#include "app/editor/text/TextViewSpellOptions.h"
#include "app/importexport/PdfPreviewManager.h"
#include "app/kit/ActionDispatch.h"
#include "app/kit/ActionNames.h"
#include "app/kit/CommandItems.h"
#include "app/kit/CommandTitles.h"
#include "app/kit/LinkOpeningPolicy.h"
#include "app/kit/Presenters.h"
#include "core/formats/MindMapProvider.h"
#include "core/formats/MindMapStorage.h"
#include "core/layout/NodeLayouter.h"
#include "core/model/AudioManager.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/ElementTypes.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/elements/NodeCheckBox.h"
#include "core/model/icons/EmbeddedImage.h"
#include "core/model/icons/IconContainer.h"
#include "core/model/icons/NodeIcon.h"
#include "core/model/images/CustomImageSettings.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/images/ImageSource.h"
#include "core/model/interfaces/UserInterfaceItem.h"
#include "core/operations/CustomImageHandler.h"
#include "core/operations/MindMapCommandTable.h"
#include "core/operations/NodeCreatorTools.h"
#include "core/support/ProtocolUtils.h"
#include "core/text/WordWrapState.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QTextCursor>

#include <limits>

// Selectors that only this file names; those that several files name are in
// app/kit/ActionNames.h.
namespace Action {
// These texts are what command rows and CommandIds are built from, so the colon belongs to the
// name.
constexpr QLatin1String changeSpelling("changeSpelling:");
constexpr QLatin1String checkSpelling("checkSpelling:");
constexpr QLatin1String deleteWordBackward("deleteWordBackward:");
constexpr QLatin1String ignoreSpelling("ignoreSpelling:");
constexpr QLatin1String insertLineBreak("insertLineBreak:");
constexpr QLatin1String insertNewline("insertNewline:");
constexpr QLatin1String insertTab("insertTab:");
constexpr QLatin1String invokeElementActionBar("invokeElementActionBar:");
constexpr QLatin1String showGuessPanel("showGuessPanel:");
} // namespace Action

namespace {

// The mouse click that ended an edit is not also a click on the map.
constexpr double IgnoreClickAfterEditDelay = 0.01;
// Counted from clock(): when an edit that held the focus ends, the view is given the focus once
// more after this delay.
constexpr double RefocusDelay = 0.01;
// What a new map's placeholder theme holds while it is edited: one selected space.
const QString PlaceholderEdit = QStringLiteral(" ");

bool defaultWordWrapWanted()
{
    // The editor's constructor stores true when the setting has no value yet, so a missing setting
    // does not read as off here.
    return UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("applyDefaultWordWrap"));
}

QString textOf(MindMapElement *element)
{
    // The casts rely on elementType() naming the real class. Elements other than topics and labels
    // give a null string.
    switch (element->elementType()) {
    case ElementTypeNode:
        return static_cast<MindMapNode *>(element)->text();
    case ElementTypeText:
        return static_cast<MindMapText *>(element)->text();
    default:
        return QString();
    }
}

MindMapEditor::SubmenuSource &submenuSource()
{
    // Built on the first call, so a source can be set at any point of start-up. One source serves
    // all editors.
    static MindMapEditor::SubmenuSource source;
    return source;
}

MindMapEditor::SubmenuSource &applicationSubmenuSource()
{
    static MindMapEditor::SubmenuSource source;
    return source;
}

// A detached copy of a menu's items: context menus must not take the main menu's actions,
// which belong to the menu bar. Copies send the same selectors through ActionDispatch.
void copyMenuItems(const QMenu *source, QMenu *target)
{
    // submenu() may have no menu to give; the target then simply gets no items.
    if (!source)
        return;
    for (QAction *item : source->actions()) {
        if (item->isSeparator()) {
            target->addSeparator();
            continue;
        }
        if (QMenu *sub = item->menu()) {
            QMenu *copy = target->addMenu(sub->title());
            // The checkbox menu is driven by its own handler, not by commands: a copy of its
            // items would be inert, so the copy is built by the handler too.
            if (ActionDispatch::command(item) == CommandId(Action::setupCheckboxes)) {
                ActionDispatch::setCommand(copy->menuAction(), CommandId(Action::setupCheckboxes));
                CheckboxMenuHandler::initCheckboxSetupMenu(copy);
            } else {
                copyMenuItems(sub, copy);
            }
            continue;
        }
        QAction *copy = target->addAction(item->icon(), item->text());
        copy->setShortcut(item->shortcut());
        copy->setCheckable(item->isCheckable());
        // The copy is now the sender of the command, so a handler that reads the tag from its
        // sender must find it there.
        copy->setProperty(ActionDispatch::TagProperty, item->property(ActionDispatch::TagProperty));
        if (const CommandId command = ActionDispatch::command(item); command.isValid())
            ActionDispatch::bindAction(copy, command);
        else // An item wired by hand acts through the original.
            QObject::connect(copy, &QAction::triggered, item, &QAction::trigger);
    }
}

} // namespace

// The helpers get small callbacks instead of values, because the map, the storage and the running
// edit change during the view's life. The drop target also switches on the widget's acceptDrops.
MindMapEditor::MindMapEditor(QWidget *parent)
    : MindMapViewer(parent)
    , m_undoCanceller(DelayedUndoCanceller::create(this))
    , m_drops(std::make_unique<MapDropTarget>(
          this, [this] { return isInplaceEditing(); }, [this] { return currentStorage(); }))
    , m_contactHandler(std::make_unique<ContactHandler>(
          this, [this] { return mindMap(); },
          [this](const QRectF &rect) { return mapRectToViewRect(rect); }))
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // Written only when nothing is stored, so a choice of false made by the user survives the next
    // start.
    if (!defaults.objectForKey(QStringLiteral("applyDefaultWordWrap")).isValid())
        defaults.setBool(true, QStringLiteral("applyDefaultWordWrap"));
    // Registered without a fixed object, since the view's map can change. The handler compares the
    // sender with the current map, so that an editor showing another map does not open a date
    // picker.
    NotificationCenter::defaultCenter().addObserver(this,
                                                    QLatin1String(InvokeDatePickerNotification),
                                                    nullptr, [this](const Notification &note) {
                                                        if (note.object && note.object == mindMap())
                                                            invokeDatePicker();
                                                    });
}

MindMapEditor::~MindMapEditor()
{
    // The observer goes first, so no notification can reach a view that is partly taken apart.
    NotificationCenter::defaultCenter().removeObserver(this);
    if (Popover *popover = m_datePickerPopover.data()) {
        // Disconnected before it is deleted, so that closing does not run the didClose handler on
        // a view in destruction.
        popover->disconnect(this);
        delete popover;
    }
    m_spellChecker.reset();
    killInplaceEditor();
    // Comes after killInplaceEditor, which may still schedule work with the canceller when an undo
    // or redo is running.
    m_undoCanceller->passivate();
    if (m_actionBars)
        m_actionBars->closeActionBars();
}

// ---------------------------------------------------------------- drops and pastes

void MindMapEditor::paste()
{
    m_drops->paste();
}

void MindMapEditor::dragEnterEvent(QDragEnterEvent *event)
{
    m_drops->dragEnterEvent(event);
}

void MindMapEditor::dragMoveEvent(QDragMoveEvent *event)
{
    m_drops->dragMoveEvent(event);
}

void MindMapEditor::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_drops->dragLeaveEvent(event);
}

void MindMapEditor::dropEvent(QDropEvent *event)
{
    m_drops->dropEvent(event);
}

// ---------------------------------------------------------------- in-place editing

void MindMapEditor::startEditingNewNode(MindMapNode *node, const MindMapUndoState &undoState)
{
    // Passing true gives the topic editing state 3, which lets stopEditing remove it again if
    // nothing is typed. The caller's undo state is used in place of a fresh one unless it is null.
    startEditingElement(node, undoState, true);
}

void MindMapEditor::startEditingExistingNode(MindMapNode *node)
{
    // A null undo state makes startEditingElement take one itself. The topic existed before, so
    // stopEditing keeps it even if its text is emptied.
    startEditingElement(node, MindMapUndoState(), false);
}

void MindMapEditor::startEditingText(MindMapText *label, const MindMapUndoState &undoState,
                                     bool creatingText)
{
    startEditingElement(label, undoState, creatingText);
}

void MindMapEditor::startEditingElement(MindMapElement *element, const MindMapUndoState &undoState,
                                        bool creatingElement)
{
    MindMap *map = mindMap();
    if (!element || !map)
        return;
    // One edit at a time: a running one is committed before the next starts.
    stopEditing(1);
    // Set only after stopEditing, whose last steps reset this field. The text is needed again when
    // an edit of a placeholder ends without typing.
    m_originalEditText = textOf(element);
    m_undoState = {};

    // A view zoomed out below the smallest editing scale is enlarged around the element first,
    // because the text view is created with scaleFactor() further down.
    if (userScaleFactor() < MinimumEditingScale)
        userScale(MinimumEditingScale, mapToViewSpace(element->location()));
    map->validateElementStates();
    scrollElementVisible(element);

    // Taken before the placeholder and the editing state change the element. It is pushed to the
    // undo manager by stopEditing, and only if the edit leaves something to undo.
    m_undoState = undoState.isNull()
        ? map->prepareDelayedUndoableOperation(localized("undoable_op_edit_text"))
        : undoState;
    map->setSelectedElement(element);

    // 3 marks an element created for this edit and 2 an existing one. stopEditing reads the state
    // to decide whether an empty element goes away, and sets it back to 0.
    const qint32 state = creatingElement ? 3 : 2;
    bool placeholder = false;
    if (element->elementType() == ElementTypeText) {
        static_cast<MindMapText *>(element)->setEditingState(state);
    } else if (element->elementType() == ElementTypeNode) {
        auto *node = static_cast<MindMapNode *>(element);
        // State 1 is a new map's theme that still shows its placeholder text.
        if (node->editingState() == 1) {
            // The first key typed replaces the placeholder text of a new map's theme.
            node->setText(PlaceholderEdit, 1);
            placeholder = true;
        }
        node->setEditingState(state);
    }

    // A strong reference: the element stays valid until the edit ends, even if the map lets go of
    // it before.
    m_editingElement = element->shared_from_this();
    m_editingView = newEditingViewForElement(element);
    updateElementToolsVisibility();
    // stopEditing above may just have blocked mouse presses for a moment; the new edit has to
    // answer them at once.
    setIgnoreMouseDown(false);
    m_editingView->show();
    m_editingView->adjustFrameToText();
    InplaceEditorTextView *textView = m_editingView->textView();
    textView->setFocus(Qt::OtherFocusReason);
    // An existing text is continued at its end. For a placeholder the cursor is left alone, as
    // moving it would drop the selection that the first key is to replace.
    if (!placeholder) {
        QTextCursor cursor = textView->textCursor();
        cursor.movePosition(QTextCursor::End);
        textView->setTextCursor(cursor);
    }
    update();
}

InplaceEditingView *MindMapEditor::newEditingViewForElement(MindMapElement *element)
{
    // The result is not deleted by the caller directly: stopEditing and killInplaceEditor release
    // it with deleteLater().
    return new InplaceEditingView(this, element, scaleFactor(), this);
}

void MindMapEditor::removeTextUndoActions(InplaceEditingView *view)
{
    MindMap *map = mindMap();
    const std::shared_ptr<UndoManager> undo = map ? map->undoManager() : nullptr;
    if (!undo)
        return;
    // The text's own undo steps are registered with its document as their target, so they must go
    // before the document does. Here the address serves as an identity and nothing is read through
    // it.
    const void *target = view->textView()->document();
    // The manager's stack must not change while it is running an undo or redo, so the clearing is
    // put off until after that.
    if (undo->isUndoing() || undo->isRedoing())
        m_undoCanceller->scheduleClearUndoActions(clock(), 0, target);
    else
        undo->removeAllActionsWithTarget(target);
}

// Mode 0 discards the typed text, the others apply it. A label made for this edit is removed in
// mode 0, and in modes 1 and 3 when it is empty; a topic made for it is removed in mode 0, and in
// mode 1 when it is empty. Mode 3 also leaves mouse presses unblocked. Without a running edit the
// call does nothing.
void MindMapEditor::stopEditing(qint32 mode)
{
    if (!m_editingView)
        return;
    if (mode != 3)
        setIgnoreMouseDown(true, IgnoreClickAfterEditDelay);
    InplaceEditingView *view = m_editingView.data();
    // Cleared before anything moves the focus: setFocus() below can reach focusInEvent, which
    // calls stopEditing(1) again and must find no edit.
    m_editingView = nullptr;
    removeTextUndoActions(view);

    // The text view goes away without ending the edit a second time when it loses the focus.
    InplaceEditorTextView *textView = view->textView();
    textView->dropEditor();
    QWidget *focused = window() ? window()->focusWidget() : nullptr;
    // The view takes the focus if it was in the text, already here or nowhere. If the user has
    // moved on to another widget of the window, it stays there.
    const bool takeFocus = focused == textView || focused == this || focused == nullptr;
    if (takeFocus)
        setFocus(Qt::OtherFocusReason);
    view->hide();
    // Deleted later: this may run inside the text view's own key or focus handler.
    view->deleteLater();
    if (takeFocus)
        m_undoCanceller->scheduleFocusEditor(clock(), RefocusDelay);

    quint64 format = 1;
    // The text view is hidden but not yet deleted, so its text can still be read. elementText also
    // reports the format through its argument, which starts as 1.
    const QString text = MindMapNode::validateNodeText(view->elementText(&format));
    // Moved out of the member, so the editor holds no element from here on, while the local
    // pointer keeps it alive through a removal below.
    const std::shared_ptr<MindMapElement> element = std::move(m_editingElement);
    MindMap *map = mindMap();
    const std::shared_ptr<UndoManager> undo = map ? map->undoManager() : nullptr;
    const bool undoBusy = undo && (undo->isUndoing() || undo->isRedoing());
    // Without a saved state there is nothing to push, and while an undo or redo is running a new
    // step must not be added to the stack.
    bool registerUndo = !m_undoState.isNull() && !undoBusy;

    if (element && map && element->elementType() == ElementTypeText) {
        auto *label = static_cast<MindMapText *>(element.get());
        // An unchanged text is not set again, which spares the label a pointless change.
        const bool apply = label->text() != text && mode != 0;
        if (apply)
            label->setText(text, format);
        // Default wrapping and placing are for a label made by this edit; an existing one keeps
        // its width and place. Both come after setText, when the final text is known.
        if (label->editingState() == 3) {
            if (defaultWordWrapWanted()) {
                label->validateState();
                WordWrapState::applyDefaultWrap(label, false);
            }
            label->assignDefaultLocation();
        }
        map->validateElementStates();
        scrollSelectedElementVisible();
        // Kept in a local, because the state is reset before the decision about removal is made.
        const qint32 state = label->editingState();
        label->setEditingState(0);
        if (state == 3) {
            // For example, a new label left blank in mode 1 is taken out again. No undo step is
            // registered then, as the map is back to what it was before the label.
            const bool remove = mode == 0 || (mode != 2 && label->text().isEmpty());
            if (remove) {
                map->removeContainedElement(label);
                registerUndo = false;
            }
        }
    } else if (element && map && element->elementType() == ElementTypeNode) {
        auto *node = static_cast<MindMapNode *>(element.get());
        // An edit that typed nothing over a new map's placeholder leaves the placeholder, so that
        // the next edit replaces it again instead of appending to a space.
        // The topic's own text is a single space only when the edit began on the placeholder
        // (whose text is always plain).
        const bool placeholderKept = m_originalEditText && *m_originalEditText != PlaceholderEdit
            && node->text() == PlaceholderEdit && (mode == 0 || text == PlaceholderEdit);
        if (placeholderKept) {
            // The original text returns in format 1, the same plain format in which the single
            // space was put in.
            node->setText(*m_originalEditText, 1);
            // Nothing was typed: the map is as it was, with nothing to undo.
            registerUndo = false;
        }
        const bool apply = !placeholderKept && node->text() != text && mode != 0;
        if (apply)
            node->setText(text, format);
        // Only a topic made by this edit gets default wrapping and is moved clear of its
        // neighbours. Topics placed by the layout are skipped, since the layout keeps them apart.
        if (node->editingState() == 3) {
            if (defaultWordWrapWanted())
                node->applyDefaultWrap();
            if (!node->isAutoLayout())
                NodeLayouter::avoidOverlap(node);
        }
        map->validateElementStates();
        scrollSelectedElementVisible();
        if (m_originalEditText) {
            const qint32 state = node->editingState();
            // State 1 marks the placeholder as waiting again, so the next startEditingElement
            // swaps in the single space once more.
            node->setEditingState(placeholderKept ? 1 : 0);
            // A parentless topic in a map with at most one central theme is that map's root. It
            // stays even when it was left empty, so the map does not lose its last theme.
            const bool soleTheme = map->centralThemes().size() <= 1 && !node->parent();
            if (state == 3 && !soleTheme) {
                const bool remove = mode == 0 || (mode == 1 && node->text().isEmpty());
                if (remove) {
                    map->removeMindMapNode(node);
                    registerUndo = false;
                }
            }
        }
    }

    m_originalEditText.reset();
    // Pushed when the text, wrapping and place are final. Edits that left the map as it was have
    // cleared registerUndo on the way here.
    if (registerUndo && map)
        map->pushDelayedUndoableOperation(m_undoState);
    m_undoState = {};
    update();
    updateElementToolsVisibility();
}

void MindMapEditor::applyExtractedText(const QString &text, quint64 textFormat, qint64 command)
{
    // Mode 3 applies the running edit and keeps a topic made for it even if it is empty, so that
    // topic is still there when the map applies the extracted text.
    stopEditing(3);
    if (MindMap *map = mindMap())
        map->applyExtractedText(text, textFormat, command);
}

void MindMapEditor::killInplaceEditor()
{
    // Drops the edit without reading its text and without touching the element, which may no
    // longer belong to the map. The member is cleared first, so that a focus change caused by the
    // rest finds no edit.
    if (InplaceEditingView *view = m_editingView.data()) {
        m_editingView = nullptr;
        removeTextUndoActions(view);
        view->textView()->dropEditor();
        view->hide();
        view->deleteLater();
    }
    m_originalEditText.reset();
    m_editingElement.reset();
    m_undoState = {};
}

void MindMapEditor::mindMapLoaded(qint32 loadKind)
{
    // A reload (an undo from the menu, say) replaced every element: the edited one is no longer
    // in the map, so its edit can only be dropped.
    if (m_editingView) {
        // Looked up before the text view goes, because afterwards there is nothing left to compare
        // the focus with.
        const bool hadFocus = window() && window()->focusWidget() == m_editingView->textView();
        killInplaceEditor();
        if (hadFocus)
            setFocus(Qt::OtherFocusReason);
        updateElementToolsVisibility();
    }
    // A check under way was walking through elements that the reload has replaced, so it ends
    // before the viewer takes over the new ones.
    if (m_spellChecker)
        m_spellChecker->cancelSpellCheck();
    MindMapViewer::mindMapLoaded(loadKind);
}

void MindMapEditor::performCancelEditorModes()
{
    // Cancelling the modes commits the text being edited; it does not throw it away.
    stopEditing(1);
    if (m_actionBars)
        m_actionBars->closeActionBars();
    if (m_datePickerPopover && m_datePickerPopover->isVisible())
        m_datePickerPopover->close();
}

void MindMapEditor::showPhoneContact(const QString &phoneNumber)
{
    m_contactHandler->showPhoneContact(phoneNumber);
}

void MindMapEditor::showEmailContact(const QString &emailAddress)
{
    m_contactHandler->showEmailContact(emailAddress);
}

void MindMapEditor::cancelContactPopovers()
{
    if (m_contactHandler)
        m_contactHandler->cancelPopovers();
}

void MindMapEditor::addContactLink()
{
    if (!writable())
        return;
    // The running edit and open popovers end first, so the contact link goes to the topic that is
    // selected after that.
    cancelEditorModes(true);
    m_contactHandler->addContactLink();
}

void MindMapEditor::focusInEvent(QFocusEvent *event)
{
    // Focus that comes back to the map, by a click on it for instance, commits a running edit.
    stopEditing(1);
    MindMapViewer::focusInEvent(event);
}

bool MindMapEditor::focusNextPrevChild(bool next)
{
    // Tab adds a topic here instead of leaving the map.
    if (enabled())
        return false;
    return MindMapViewer::focusNextPrevChild(next);
}

// ---------------------------------------------------------------- key commands

bool MindMapEditor::canAddTopics() const
{
    return enabled() && !readOnly();
}

namespace {

// Says why a key did nothing, so that the user does not type on into the void.
void refuseKey(const char *reasonKey)
{
    QApplication::beep();
    FeedbackCenter::feedbackCenter().showEditorMessage(localized(reasonKey), 2);
}

// Text typed while nothing is being edited starts editing the selected topic or label with it;
// false when nothing can take it (the refusal is shown).
bool typeIntoSelection(MindMapEditor *editor, QKeyEvent *event)
{
    MindMap *map = editor->mindMap();
    MindMapElement *selected = map ? map->selectedElement() : nullptr;
    // Topics and labels are the elements whose text can be edited here. For another selection, or
    // none, the user is told to select a topic.
    if (!selected
        || (selected->elementType() != ElementTypeNode
            && selected->elementType() != ElementTypeText)) {
        refuseKey("message_select_topic_to_type");
        return false;
    }
    if (editor->readOnly()) {
        refuseKey("message_map_cannot_be_changed");
        return false;
    }
    map->editText();
    // editText() returns nothing, so whether an edit began is read from the presence of an editing
    // view.
    InplaceEditingView *view = editor->editingView();
    if (!view) {
        refuseKey("message_select_topic_to_type");
        return false;
    }
    // The key goes on to the text, after the existing text (or over a new map's placeholder).
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(),
                   event->isAutoRepeat(), ushort(event->count()));
    // Sent straight to the text view, so that the character which opened the edit is also the
    // first one typed into it.
    QCoreApplication::sendEvent(view->textView(), &copy);
    return true;
}

} // namespace

CommandId MindMapEditor::commandForKey(QKeyCombination key)
{
    // Read once from the rows of the map's and the view's tables.
    static const QHash<int, CommandId> keys = [] {
        QHash<int, CommandId> found;
        const auto add = [&found](QLatin1String selector, const CommandTitle &title) {
            // Either list may be null. Both feed the same table, so a command can have a main key
            // and further ones that work just in the view.
            for (const char *list : {title.viewKey, title.moreViewKeys}) {
                if (!list)
                    continue;
                // One text can name several keys. "Alt+Backspace, Del" is split into two entries
                // that both lead to the same command.
                for (const QString &text : QString::fromLatin1(list).split(QLatin1String(", "))) {
                    const QKeySequence sequence
                        = QKeySequence::fromString(text, QKeySequence::PortableText);
                    Q_ASSERT_X(sequence.count() == 1, "MindMapEditor", "a view key one press");
                    Q_ASSERT_X(!found.contains(sequence[0].toCombined()), "MindMapEditor",
                               "a key twice");
                    // The table is keyed by key and modifiers combined into one int, which leaves
                    // no room for sequences of several presses. insert() would let a later row
                    // take over a key already listed, hence the check above.
                    found.insert(sequence[0].toCombined(), CommandId(selector));
                }
            }
        };
        for (const MindMapCommand &row : mindMapCommands().rows())
            add(row.selector, row.title);
        for (const MindMapEditorCommand &row : commands().rows())
            add(row.selector, row.title);
        return found;
    }();
    // A key that is not listed gives a default CommandId. keyPressEvent recognises it by isValid()
    // and goes on to treat the key as text.
    return keys.value(key.toCombined());
}

bool MindMapEditor::performKeyCommand(CommandId selector)
{
    // The search starts at this view and finds the responder that would answer a menu item too, so
    // keys and menus act on the same target.
    ActionResponder *target = ActionDispatch::targetForAction(selector, this);
    // The rule is asked before the command runs, so a key cannot do what its menu item would
    // refuse. The null argument says that no menu item is involved.
    if (target && target->validateUserInterfaceItem(UIValidator(selector, 0), nullptr)) {
        target->performAction(selector, this);
        return true;
    }
    // The key did nothing: say why where the user may not see it. A folded branch takes no new
    // child.
    MindMapNode *node = mindMap() ? mindMap()->selectedNode() : nullptr;
    // The message is limited to one case: a child was asked for, the map can be changed, and the
    // one selected topic is folded. Other refusals end silently with false.
    if (selector == Action::addChildNode && canAddTopics() && node && node->collapsed()
        && mindMap()->selection().size() == 1)
        refuseKey("message_cannot_add_child_to_collapsed_topic");
    return false;
}

void MindMapEditor::insertTab()
{
    static const CommandId command(Action::addChildNode);
    // Goes through the command path instead of calling the map, so that the rule and the message
    // about folded topics apply to Tab as well.
    performKeyCommand(command);
}

void MindMapEditor::insertNewline()
{
    static const CommandId command(Action::addSiblingNode);
    performKeyCommand(command);
}

void MindMapEditor::insertLineBreak()
{
    static const CommandId command(Action::insertNode);
    performKeyCommand(command);
}

void MindMapEditor::deleteBackward()
{
    // The map is not tested here: performAction does that before it runs a row's handler.
    if (enabled() && !readOnly())
        mindMap()->deleteSelection();
}

void MindMapEditor::deleteForward()
{
    // With whole elements selected there is no before or after, so both delete keys do the same.
    deleteBackward();
}

void MindMapEditor::deleteWordBackward()
{
    if (enabled() && !readOnly())
        mindMap()->deleteAlt();
}

void MindMapEditor::keyPressEvent(QKeyEvent *event)
{
    // During a slide show keys move through the slides; nothing is typed or edited.
    if (tracking() != Tracking::None || !enabled() || presentingSlides()) {
        MindMapViewer::keyPressEvent(event);
        return;
    }
    // The keypad flag is removed, so that a plus from the keypad is looked up like the one from
    // the main block.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Keys that run a command go through its row, as its menu item does; the key came to this
    // view, so the commands act on it as the focused one.
    if (const CommandId selector = commandForKey(QKeyCombination(modifiers, Qt::Key(event->key())));
        selector.isValid()) {
        if (!isFocused())
            setFocus(Qt::OtherFocusReason);
        // The key counts as used even when the command is refused, so it does not go on to be
        // typed as text.
        performKeyCommand(selector);
        return;
    }
    const QString text = event->text();
    // Shift is allowed and Ctrl, Alt and Meta are not: Shift+K types a letter, while Ctrl+K
    // without a command is left to the viewer. The first character decides for the whole text.
    const bool typing = !text.isEmpty() && text.at(0).isPrint()
        && !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (typing) {
        // A key that reaches the view while a text is open belongs to that text.
        if (InplaceEditingView *view = editingView())
            QCoreApplication::sendEvent(view->textView(), event);
        else
            typeIntoSelection(this, event);
        return;
    }
    MindMapViewer::keyPressEvent(event);
}

// ---------------------------------------------------------------- commands

// What a rule of the view's command table sees.
struct MindMapEditorCommandState
{
    // validateItem builds this on the stack for one question, so the references must not be kept.
    // The map is not null there; the selected element can be.
    const MindMapEditor &editor;
    const UserInterfaceItem &item;
    MindMap *map;
    MindMapElement *selected;
};

// The view's commands: handlers and rules are members here, so that they reach the view's parts.
struct MindMapEditorCommands
{
    using State = MindMapEditorCommandState;
    using Editor = MindMapEditor;

    static const MindMapEditorCommand rows[];

    // ---------------------------------------------------------------- rules

    static bool canAddTopics(State &s) { return s.editor.canAddTopics(); }
    static bool writable(State &s) { return !s.editor.readOnly(); }
    static bool writableSelection(State &s) { return !s.editor.readOnly() && s.selected; }
    // Asks for a selected topic, which is stricter than writableSelection: a selected label or
    // picture does not pass.
    static bool writableTopic(State &s) { return !s.editor.readOnly() && s.map->selectedNode(); }
    // The checker is made by the first checkSpelling() on a writable map, so changing and ignoring
    // words are disabled until a check has been started.
    static bool hasSpellChecker(State &s) { return s.editor.m_spellChecker != nullptr; }
    static bool selection(State &s) { return s.selected != nullptr; }
    // The spelling options are the whole application's; a selected topic or label offers them
    // as its text would, with the option's state.
    template<bool (TextViewSpellOptions::*isOn)() const>
    static CommandItemState spellingOptionItem(State &)
    {
        // The getter is a template argument, which gives each option a plain function that a table
        // row can hold.
        return {.checked = (TextViewSpellOptions::instance().*isOn)()};
    }
    static bool spellingOption(State &s)
    {
        return s.selected
            && (s.selected->elementType() == ElementTypeNode
                || s.selected->elementType() == ElementTypeText);
    }
    // Zoom, scrolling and links: as the viewer enables them.
    static bool viewerAnswers(State &s)
    {
        // Names the viewer's version explicitly. The editor's own would look up the same row and
        // ask this rule again without end.
        return s.editor.MindMapViewer::validateUserInterfaceItem(s.item);
    }

    static bool mapAnswer(State &s, bool *handled)
    {
        // The map is given a copy, since the item held by the state is const. Whether the map
        // knows the command comes back apart from its yes or no, and callers that do not need it
        // pass null.
        UserInterfaceItem copy = s.item;
        bool mapHandled = false;
        const bool answer = s.map->validateUserInterfaceItem(copy, &mapHandled);
        if (handled)
            *handled = mapHandled;
        return answer;
    }
    // The view's own read-only state counts too: such commands do nothing here.
    static bool writableMapAnswer(State &s)
    {
        // The view is asked first, so the map is not consulted at all for a read-only view.
        return !s.editor.readOnly() && mapAnswer(s, nullptr);
    }

    static bool paste(State &s)
    {
        if (s.editor.readOnly())
            return false;
        bool handled = false;
        const bool answer = mapAnswer(s, &handled);
        // If the map knows the command, its answer stands, even a no. Otherwise pasting is offered
        // when a topic is selected and the clipboard holds a picture, the case that
        // MapDropTarget::paste handles itself.
        if (handled)
            return answer;
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        return s.map->selectedNode() && data && data->hasImage();
    }

    static bool imageAsTopic(State &s)
    {
        // Relies on the numeric order of the element types: those below ElementTypeCrossLink pass.
        // Nothing selected passes as well, because the picture becomes a topic of its own.
        return !s.editor.readOnly()
            && (!s.selected || s.selected->elementType() < ElementTypeCrossLink);
    }

    static bool editImage(State &s)
    {
        // Exactly one element, and it must be a picture, since the new file replaces the one that
        // is selected.
        return !s.editor.readOnly() && s.map->selection().size() == 1 && s.selected
            && s.selected->elementType() == ElementTypeImage;
    }

    // ---------------------------------------------------------------- handlers

    // Commands that change the map do nothing on a read-only view.
    template<void (MindMap::*Method)()> static void onMap(Editor &e, QObject *)
    {
        // The map's method is a template argument, so one handler form fits many rows. The
        // read-only test is needed here because performAction runs no rule.
        if (!e.readOnly())
            (e.mindMap()->*Method)();
    }
    template<auto Method> static void whenWritable(Editor &e, QObject *)
    {
        if (!e.readOnly())
            (e.*Method)();
    }
    template<auto Method, bool Argument> static void withArgument(Editor &e, QObject *)
    {
        // Fixes the flag that tells two commands apart: addCustomImage calls
        // addImageUnlinked(false) and addUnlinkedImage calls addImageUnlinked(true).
        if (!e.readOnly())
            (e.*Method)(Argument);
    }

    static void toggleContinuousSpellChecking(Editor &, QObject *)
    {
        TextViewSpellOptions &options = TextViewSpellOptions::instance();
        // Flips the shared setting, so the change reaches the whole application and not just the
        // selected text.
        options.setContinuousSpellCheckEnabled(!options.continuousSpellCheckEnabled());
    }
    static void toggleAutomaticSpellingCorrection(Editor &, QObject *)
    {
        TextViewSpellOptions &options = TextViewSpellOptions::instance();
        options.setAutomaticSpellingCorrectionEnabled(
            !options.automaticSpellingCorrectionEnabled());
    }

    static void changeSpelling(Editor &e, QObject *sender)
    {
        // The word travels as a property of the sender. A null sender or one without the property
        // gives an empty string.
        e.changeSpelling(sender ? sender->property("correction").toString() : QString());
    }
    static void ignoreSpelling(Editor &e, QObject *sender)
    {
        e.ignoreSpelling(sender ? sender->property("word").toString() : QString());
    }
};

using E = MindMapEditor;
using EC = MindMapEditorCommands;

// Each row holds a selector, then either a member to call or a handler function, then the rule
// that enables it. What follows is optional: title data and a function for the item's state. The
// title's viewKey and moreViewKeys also feed commandForKey, so a key is added by naming it in a
// row.
const MindMapEditorCommand MindMapEditorCommands::rows[] = {
    // Keys of the view.
    {Action::insertTab, &E::insertTab, {}, EC::canAddTopics},
    {Action::insertNewline, &E::insertNewline, {}, EC::canAddTopics},
    {Action::insertLineBreak, &E::insertLineBreak, {}, EC::canAddTopics},
    {Action::deleteBackward, &E::deleteBackward, {}, writableSelection},
    {Action::deleteForward, &E::deleteForward, {}, writableSelection},
    {Action::deleteWordBackward,
     &E::deleteWordBackward,
     {},
     writableSelection,
     {.moreViewKeys = "Alt+Backspace"}},
    // Spelling.
    {Action::checkSpelling,
     &E::checkSpelling,
     {},
     EC::writable,
     {.key = "action_spell_check_document_now"}},
    {Action::showGuessPanel, &E::checkSpelling, {}, EC::writable},
    {Action::changeSpelling, {}, EC::changeSpelling, hasSpellChecker},
    {Action::ignoreSpelling, {}, EC::ignoreSpelling, hasSpellChecker},
    {Action::toggleContinuousSpellChecking,
     {},
     EC::toggleContinuousSpellChecking,
     spellingOption,
     {},
     {},
     {},
     spellingOptionItem<&TextViewSpellOptions::continuousSpellCheckEnabled>},
    {Action::toggleAutomaticSpellingCorrection,
     {},
     EC::toggleAutomaticSpellingCorrection,
     spellingOption,
     {},
     {},
     {},
     spellingOptionItem<&TextViewSpellOptions::automaticSpellingCorrectionEnabled>},
    // Action bars, links, zoom and scrolling.
    {Action::invokeElementActionBar, &E::invokeElementActionBar, {}, selection},
    {Action::hyperlinkNavigate,
     &E::hyperlinkNavigate,
     {},
     viewerAnswers,
     {.key = "hyperlink_navigate_to_linked_document"}},
    {Action::zoomIn, &E::zoomIn, {}, viewerAnswers},
    {Action::zoomOut, &E::zoomOut, {}, viewerAnswers},
    {Action::zoomActualSize, &E::zoomActualSize, {}, viewerAnswers},
    {Action::zoomContents, &E::zoomContents, {}, viewerAnswers},
    {Action::scrollMapToCenter, &E::scrollMapToCenter, {}, viewerAnswers},
    {Action::scrollSelectedElementToCenter, &E::scrollSelectedElementToCenter, {}, viewerAnswers},
    // The map's commands the view answers first.
    {Action::addChildNode, {}, onMap<&MindMap::addChildNode>, writableMapAnswer},
    {Action::addSiblingNode, {}, onMap<&MindMap::addSiblingNode>, writableMapAnswer},
    {Action::insertNode, {}, onMap<&MindMap::insertNode>, writableMapAnswer},
    {Action::editText, {}, onMap<&MindMap::editText>, writableMapAnswer},
    {Action::addLabel, {}, onMap<&MindMap::addLabel>, writableMapAnswer},
    {Action::addNestedLabel, {}, onMap<&MindMap::addNestedLabel>, writableMapAnswer},
    {Action::delete_, {}, onMap<&MindMap::deleteSelection>, writableMapAnswer},
    {Action::paste, {}, whenWritable<&E::paste>, EC::paste},
    // Links and pictures.
    {Action::addCrossLink,
     {},
     whenWritable<&E::addCrossLink>,
     writableTopic,
     {.key = "action_add_cross_link"}},
    {Action::addContactLink,
     {},
     whenWritable<&E::addContactLink>,
     writableTopic,
     {.key = "hyperlink_link_contact", .ellipsis = true}},
    {Action::addCustomImage,
     {},
     withArgument<&E::addImageUnlinked, false>,
     writableTopic,
     {.key = "action_add_linked_image"}},
    {Action::addUnlinkedImage,
     {},
     withArgument<&E::addImageUnlinked, true>,
     writableTopic,
     {.key = "action_add_image"}},
    {Action::addEmbeddedImage,
     {},
     withArgument<&E::addEmbeddedImageLinked, false>,
     writableTopic,
     {.key = "action_add_image_in_topic"}},
    {Action::addLinkedEmbeddedImage,
     {},
     withArgument<&E::addEmbeddedImageLinked, true>,
     writableTopic,
     {.key = "action_add_linked_image_in_topic"}},
    {Action::addImageAsTopic,
     {},
     whenWritable<&E::addImageAsTopic>,
     imageAsTopic,
     {.key = "action_add_topic_with_image"}},
    {Action::editImage,
     {},
     whenWritable<&E::editImage>,
     EC::editImage,
     {.key = "explorer_select_image_title"}},
};

const CommandTable<MindMapEditorCommand> &MindMapEditor::commands()
{
    // Built on the first call. Statics of one file are initialised in the order of their
    // definition, so the rows must stay above titlesRegistered, whose initialiser refers to this
    // function.
    static const CommandTable<MindMapEditorCommand> table(MindMapEditorCommands::rows);
    return table;
}

namespace {

// The main menu is built before any map view: the titles are there from the start.
[[maybe_unused]] const bool titlesRegistered = CommandTitles::registerTable(
    CommandTitles::lookupIn<CommandTable<MindMapEditorCommand>, MindMapEditor::commands>);

} // namespace

bool MindMapEditor::respondsToAction(CommandId selector) const
{
    // Says only that there is a row for the command. Whether it can run right now is the answer of
    // validateUserInterfaceItem.
    return commands().find(selector) != nullptr;
}

void MindMapEditor::performAction(CommandId selector, QObject *sender)
{
    // The row's rule is not asked here. Callers validate first, as performKeyCommand does, and the
    // handlers that change the map test for read-only on their own or through the methods they
    // call.
    if (!mindMap() || !enabled())
        return;
    if (const MindMapEditorCommand *command = commands().find(selector))
        command->perform(*this, sender);
}

bool MindMapEditor::validateUserInterfaceItem(const UIValidator &item, QAction *menuItem)
{
    UserInterfaceItem uiItem;
    uiItem.action = item.action();
    uiItem.command = item.command();
    // A key press comes without a menu item; the rules can tell the two apart by this flag.
    uiItem.isMenuItem = menuItem != nullptr;
    if (menuItem)
        uiItem.title = menuItem->text();
    return validateItem(uiItem, menuItem);
}

bool MindMapEditor::validateUserInterfaceItem(const UserInterfaceItem &item) const
{
    return validateItem(item, nullptr);
}

bool MindMapEditor::validateItem(const UserInterfaceItem &item, QAction *menuItem) const
{
    MindMap *map = mindMap();
    // No command of the view is available without a map or while the viewer or the widget is
    // disabled. The rules can therefore use the map unchecked.
    if (!map || !enabled() || !isEnabled())
        return false;
    const MindMapEditorCommand *command = commands().find(item.resolvedCommand());
    // Commands without a row are left to the viewer's own answer.
    if (!command)
        return MindMapViewer::validateUserInterfaceItem(item);
    MindMapEditorCommandState state {*this, item, map, map->selectedElement()};
    return answerCommandItem(*command, state, menuItem);
}

// ---------------------------------------------------------------- action bars

void MindMapEditor::invokeElementActionBar()
{
    // Ends the modes before the selection is read: this closes a bar that is already open and
    // commits a running edit, which can remove the edited topic.
    cancelEditorModes(true);
    MindMap *map = mindMap();
    MindMapElement *element = map ? map->selectedElement() : nullptr;
    if (!element)
        return;
    // Made on first use and then kept for the life of the view.
    if (!m_actionBars)
        m_actionBars = std::make_unique<ElementActionBars>(this);
    // The bar gets callbacks to place itself over the element and to scroll the map, so it needs
    // no knowledge of the view's scale or offset.
    const bool shown = m_actionBars->showActionBar(
        map, element, [this](const QRectF &rect) { return mapRectToViewRect(rect); },
        [this](qreal dx, qreal dy) { scrollBy(dx, dy); });
    if (shown)
        setFocus(Qt::OtherFocusReason);
}

bool MindMapEditor::isActionBarVisible() const
{
    // The date popover counts as an action bar here, even when no bar has been made yet.
    return (m_actionBars && m_actionBars->isActionBarVisible())
        || (m_datePickerPopover && m_datePickerPopover->isVisible());
}

// ---------------------------------------------------------------- date popover

void MindMapEditor::invokeDatePicker()
{
    cancelEditorModes(true);
    MindMap *map = mindMap();
    MindMapNode *node = map ? map->selectedNode() : nullptr;
    if (!node)
        return;
    scrollSelectedElementVisible();
    // The picker starts at the topic's own date, or at today when it has none.
    const QDate initial = node->date().isValid() ? node->date().date() : QDate::currentDate();
    if (m_datePickerPopover)
        m_datePickerPopover.data()->deleteLater();
    auto *popover = new Popover(this);
    popover->setContentWidget(new DatePickerViewController(this, initial));
    connect(popover, &Popover::didClose, this, [this](Popover *closed) {
        // An earlier popover may report its closing late, when the member already points to the
        // new one. The comparison keeps that from clearing the new pointer.
        if (closed == m_datePickerPopover) {
            m_datePickerPopover = nullptr;
            closed->deleteLater();
        }
    });
    m_datePickerPopover = popover;
    // The bounds are converted after scrolling, so the popover opens where the topic lies now.
    popover->showRelativeToRect(mapRectToViewRect(node->bounds()), this, Qt::BottomEdge);
}

void MindMapEditor::popoverDatePicked(Popover *, const std::optional<QDate> &date)
{
    cancelEditorModes(true);
    MindMap *map = mindMap();
    if (!map || readOnly())
        return;
    // A picked day is stored as its first moment. A missing one becomes an invalid QDateTime,
    // which hands the map no date at all.
    map->applyDate(date ? date->startOfDay() : QDateTime());
}

// ---------------------------------------------------------------- context menus

void MindMapEditor::setSubmenuSource(SubmenuSource source)
{
    // Has to happen before the first context menu is asked for, because menus are kept once they
    // are built.
    submenuSource() = std::move(source);
}

QMenu *MindMapEditor::submenu(const QString &name) const
{
    // Once a source is set for the editors, its answer stands even if it is null. The
    // application's source is asked only when there is none.
    if (submenuSource())
        return submenuSource()(name);
    return applicationSubmenuSource() ? applicationSubmenuSource()(name) : nullptr;
}

void MindMapEditor::setApplicationSubmenuSource(SubmenuSource source)
{
    applicationSubmenuSource() = std::move(source);
}

QMenu *MindMapEditor::contextMenu()
{
    // Built on the first request from the "edit" and "style" submenus and reused afterwards.
    // Validation is installed on the finished menu, so that it covers the copied submenus too.
    if (!m_contextMenu) {
        m_contextMenu = std::make_unique<QMenu>(this);
        copyMenuItems(submenu(QStringLiteral("edit")), m_contextMenu.get());
        m_contextMenu->addSeparator();
        copyMenuItems(submenu(QStringLiteral("style")), m_contextMenu.get());
        ActionDispatch::installMenuValidationRecursively(m_contextMenu.get());
    }
    return m_contextMenu.get();
}

QMenu *MindMapEditor::readOnlyMenu()
{
    if (!m_readOnlyMenu) {
        m_readOnlyMenu = std::make_unique<QMenu>(this);
        // Copies just the submenus "expansion" and "zoom", with no items for editing or styling,
        // for maps that cannot be changed.
        for (const QString &name : {QStringLiteral("expansion"), QStringLiteral("zoom")}) {
            const QMenu *source = submenu(name);
            QMenu *copy = m_readOnlyMenu->addMenu(source ? source->title() : QString());
            copyMenuItems(source, copy);
        }
        ActionDispatch::installMenuValidationRecursively(m_readOnlyMenu.get());
    }
    return m_readOnlyMenu.get();
}

QMenu *MindMapEditor::slideShowMenu()
{
    if (!m_slideShowMenu) {
        m_slideShowMenu = std::make_unique<QMenu>(this);
        QAction *stop = m_slideShowMenu->addAction(localized("action_stop_slideshow"));
        ActionDispatch::bindAction(stop, CommandId(Action::toggleSlideShow));
        // Nothing answers the item yet: validation keeps it disabled.
        ActionDispatch::installMenuValidation(m_slideShowMenu.get());
    }
    return m_slideShowMenu.get();
}

QMenu *MindMapEditor::menuForEvent(const std::optional<QPointF> &viewPoint)
{
    if (!mindMap())
        return nullptr;
    // A slide show comes before the choice by read-only state: it has a menu of its own, and the
    // click selects nothing.
    if (presentingSlides()) {
        cancelEditorModes(true);
        return slideShowMenu();
    }
    // Cancels the modes and selects what was clicked (nothing for a keyboard request).
    MindMapViewer::menuForEvent(viewPoint);
    // A map that is forcibly locked gets the full menu even though readOnly() is true. The rules
    // of the single commands still apply to its items.
    if (!readOnly() || isForcedLocked())
        return contextMenu();
    return readOnlyMenu();
}

// ---------------------------------------------------------------- detail clicks

void MindMapEditor::handleLinkNavigationError(const QString &message)
{
    FeedbackCenter::feedbackCenter().showEditorNotification(
        localized("editor_link_error_dialog_title"), message, 2);
}

bool MindMapEditor::handleLinkClick(MindMapNode *node)
{
    MindMap *map = mindMap();
    DiagramLink *link = node ? node->diagramLink() : nullptr;
    // False tells the caller that there was no link to follow. From here on the answer is true,
    // even when following the link fails.
    if (!map || !link)
        return false;
    map->setSelectedElement(node);
    switch (link->linkType()) {
    case DiagramLink::LinkTypeLocalMap:
        handleLinkNavigationError(localized("editor_linked_map_not_found"));
        break;
    case DiagramLink::LinkTypeURL: {
        bool handled = false;
        // An invalid link leaves handled false and goes straight to the error message.
        if (link->isValid()) {
            const QString address = link->linkID();
            // A page of a PDF opens in the application's own preview.
            handled = PdfPreviewManager::openPdfLink(address)
                || UrlRedirector::instance().handleOpenUrl(address);
            if (!handled) {
                // Addresses with a scheme (mailto:, https:) go to the policy as they are; only
                // paths and host-less names are resolved to files.
                const QUrl parsed(address, QUrl::StrictMode);
                // A scheme needs more than one letter, so the drive letter in "C:/docs/a.txt" is
                // taken for a path. file: addresses are resolved along with the paths.
                const bool hasScheme = parsed.isValid() && parsed.scheme().size() > 1
                    && parsed.scheme() != QLatin1String("file");
                const QUrl url = hasScheme ? parsed : DiagramLink::resolveURLString(address);
                if (!url.isEmpty() && url.isValid()) {
                    // A declined confirmation is the user's answer, not an error.
                    const LinkOpeningPolicy::Outcome outcome
                        = LinkOpeningPolicy::openUrl(url, this);
                    handled = outcome == LinkOpeningPolicy::Opened
                        || outcome == LinkOpeningPolicy::Declined;
                }
            }
        }
        if (!handled)
            handleLinkNavigationError(localized("editor_linked_invalid_doc_link"));
        break;
    }
    case DiagramLink::LinkTypeCloudMap:
    case DiagramLink::LinkTypeCloudDocument: {
        // The view does not open cloud links itself; it posts what is known about the link to
        // observers. Element and bookmark are present only when they are not empty, so a receiver
        // has to test for them.
        QVariantMap info;
        info.insert(QStringLiteral("linkInfo"), link->linkID());
        info.insert(QStringLiteral("linkType"), link->linkType());
        if (!link->element().isEmpty())
            info.insert(QStringLiteral("linkElement"), link->element());
        if (!link->encodedBookmark().isEmpty())
            info.insert(QStringLiteral("linkBookmark"), link->encodedBookmark());
        NotificationCenter::defaultCenter().postNotificationName(
            QLatin1String(MindMapViewHandleLinkClickedNotification), this, info);
        break;
    }
    case DiagramLink::LinkTypePhoneContact:
    case DiagramLink::LinkTypeEmailContact:
        handleContactLink(link->linkType(), link->linkID());
        break;
    default:
        break;
    }
    return true;
}

bool MindMapEditor::handleVoiceMemoClick(MindMapNode *node)
{
    MindMapStorage *storage = currentStorage();
    // Playback reads the recording through the storage, so without one the click is not taken.
    if (!storage || !node || !node->hasVoiceMemo() || !mindMap())
        return false;
    mindMap()->setSelectedElement(node);
    AudioManager::instance().playbackVoiceMemoLink(node->voiceMemo(), storage);
    return true;
}

bool MindMapEditor::handleCheckboxClick(MindMapNode *node, const QPointF &mapPoint)
{
    MindMap *map = mindMap();
    if (readOnly() || !node || !map)
        return false;
    // A plain checkbox, mode 1, is toggled in place and leaves the selection as it is. Other modes
    // select the topic and open the setup menu at the click.
    if (node->checkboxMode() == 1) {
        map->toggleNodeCheckedState(node);
        return true;
    }
    // Progress bars and roll-ups are set up, not toggled.
    map->setSelectedElement(node);
    auto menu = std::make_unique<QMenu>(this);
    CheckboxMenuHandler::initCheckboxSetupMenu(menu.get());
    // Ownership of the menu passes to popUpMenuAt with the move.
    popUpMenuAt(std::move(menu), mapToViewSpace(mapPoint));
    return true;
}

qsizetype MindMapEditor::iconIndexAt(const MindMapNode *node, qreal x)
{
    const IconContainer *icons = node ? node->iconContainer() : nullptr;
    if (!icons)
        return -1;
    // Walks along the right edges of the icons. With an origin of 100 and widths of 16 and 20 the
    // edges are 116 and 136: x = 120 gives index 1 and x = 140 gives -1. A point left of the
    // origin gives 0, so callers should have hit the icon row first.
    qreal right = node->iconOrigin().x();
    for (qsizetype index = 0; index < icons->icons().size(); ++index) {
        right += icons->icons().at(index)->size().width();
        if (right > x)
            return index;
    }
    return -1;
}

bool MindMapEditor::handleIconClick(MindMapNode *node, const QPointF &mapPoint)
{
    MindMap *map = mindMap();
    if (!map || !node)
        return false;
    // A topic that is already part of a selection leaves it as it is, so that the icon picked next
    // can go to several topics.
    if (!map->selection().contains(node))
        map->setSelectedElement(node);
    // On a read-only map the click still selects the topic, but false says that the icon itself
    // was not acted upon.
    if (readOnly())
        return false;
    const qsizetype index = iconIndexAt(node, mapPoint.x());
    // Without an icon under the pointer the largest qint64 is passed, an index past the end of any
    // icon list.
    map->showIconPickerPanelWithIconIndex(index < 0 ? quint64(std::numeric_limits<qint64>::max())
                                                    : quint64(index));
    return true;
}

void MindMapEditor::handleIconPicked(const QString &iconName, double customScale, bool append)
{
    if (!writable())
        return;
    mindMap()->selectIcon(iconName, customScale, append);
    // Gives the keyboard back to the map after the picker has been used.
    setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- full-size pictures

QString MindMapEditor::getFullSizeImagePath(const QString &link, const QString &hash) const
{
    MindMap *map = mindMap();
    // An empty link means that the picture is in the map's own store under its hash. With a link,
    // the hash is not looked at.
    if (link.isEmpty()) {
        // Hashes come from the document: only store names are looked up.
        if (!map || !map->imageStore() || !LinkOpeningPolicy::isImageHashName(hash))
            return QString();
        return map->imageStore()->customImageFilePath(hash);
    }
    MindMapStorage *storage = currentStorage();
    if (!storage)
        return QString();
    QString protocol;
    QString document;
    if (ProtocolUtils::convertLink(link, &protocol, &document)) {
        // Of the links that convertLink splits into protocol and rest, only cloud links lead to a
        // file here. The null string lets the callers fall back to the cached picture.
        if (protocol.compare(QLatin1String("cloud"), Qt::CaseInsensitive) != 0)
            return QString();
        const QString expanded = storage->expandCloudLink(document);
        const QUrl url(expanded);
        // The storage may expand the link to a file URL or to a path; both forms end as a path.
        return url.isLocalFile() ? url.toLocalFile() : expanded;
    }
    const QUrl url = DiagramLink::resolveURLString(link);
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

namespace {

QImage loadExisting(const QString &path)
{
    // A path from a link or the cache may name a file that is gone, or a folder. A null image is
    // the answer then, as it is for an empty path.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QImage();
    return QImage(path);
}

} // namespace

QImage MindMapEditor::getFullSizeImage(MindMapImage *image)
{
    if (!image)
        return QImage();
    // The image hash is passed only for a picture that also has a thumbnail hash. For others an
    // empty one is given, which leaves the link or the cached file.
    QString path = getFullSizeImagePath(
        image->imageLink(), image->thumbnailHash().isEmpty() ? QString() : image->imageHash());
    // The cached file is the last resort, used when neither link nor store gives a path. A path
    // that was found but cannot be loaded does not lead here.
    if (path.isEmpty() && image->imageSource())
        path = image->imageSource()->getCacheFileName();
    return loadExisting(path);
}

QImage MindMapEditor::getFullSizeEmbeddedImage(MindMapNode *node)
{
    EmbeddedImage *embedded = node ? node->embeddedImage() : nullptr;
    if (!embedded)
        return QImage();
    // No hash is passed, so for a picture embedded without a link the full size comes from its
    // source's cached file.
    QString path = getFullSizeImagePath(embedded->link(), QString());
    if (path.isEmpty() && embedded->imageSource())
        path = embedded->imageSource()->getCacheFileName();
    return loadExisting(path);
}

void MindMapEditor::openFullSizeImage()
{
    MindMap *map = mindMap();
    if (!map)
        return;
    if (MindMapImage *image = map->selectedImage()) {
        if (!image->thumbnailHash().isEmpty()) {
            const QString link = image->imageHash().isEmpty()
                ? QString()
                : QLatin1String("map_images://") + image->imageHash();
            openFullSizeImage(link, image->thumbnailHash());
        } else {
            openFullSizeImage(image->imageLink(), image->imageHash());
        }
        return;
    }
    MindMapNode *node = map->selectedNode();
    if (EmbeddedImage *embedded = node ? node->embeddedImage() : nullptr)
        openFullSizeImage(embedded->link(), embedded->imageHash());
}

void MindMapEditor::openFullSizeImage(const QString &link, const QString &hash)
{
    MindMap *map = mindMap();
    if (!map || !map->imageStore())
        return;
    if (link.isEmpty()) {
        // Works without a document storage, because the picture comes from the map's own store.
        // The links below need one.
        LinkOpeningPolicy::showImageFromAssets(*map->imageStore(), hash, this);
        return;
    }
    MindMapStorage *storage = currentStorage();
    if (!storage)
        return;
    const auto cannotOpen = [](const QString &message) {
        FeedbackCenter::feedbackCenter().showEditorNotification(
            localized("cannot_open_linked_document"), message, 2);
    };
    QString protocol;
    QString document;
    // An address that is not of the protocol form, or whose protocol is none of the three tested
    // here, goes on to be resolved as a file or web address.
    if (ProtocolUtils::convertLink(link, &protocol, &document)) {
        if (protocol.compare(QLatin1String("cloud"), Qt::CaseInsensitive) == 0) {
            if (storage->provider())
                storage->provider()->openCloudLink(storage->expandCloudLink(document));
            return;
        }
        if (protocol.compare(QLatin1String("map_images"), Qt::CaseInsensitive) == 0) {
            LinkOpeningPolicy::showImageFromAssets(*map->imageStore(), document, this);
            return;
        }
        if (protocol.compare(QLatin1String("assets-library"), Qt::CaseInsensitive) == 0) {
            cannotOpen(QStringLiteral("Cannot open iOS device specific link"));
            return;
        }
    }
    const QUrl url = DiagramLink::resolveURLString(link);
    // An address that resolves to nothing counts as invalid without asking the policy. The message
    // then shows the link as it is written in the map.
    const LinkOpeningPolicy::Outcome outcome
        = url.isEmpty() ? LinkOpeningPolicy::Invalid : LinkOpeningPolicy::openUrl(url, this);
    if (outcome != LinkOpeningPolicy::Opened && outcome != LinkOpeningPolicy::Declined)
        cannotOpen(link);
}

// ---------------------------------------------------------------- picture commands

QString MindMapEditor::pickImageFile()
{
    QStringList patterns;
    // Builds the filter from the formats that Qt can read on this system: png and jpg give "*.png
    // *.jpg", put in brackets after the label.
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns.append(QLatin1String("*.") + QString::fromLatin1(format));
    FilePanelRequest request;
    request.mode = FilePanelRequest::OpenFile;
    request.title = localized("explorer_select_image_title");
    request.nameFilters = {localized("icon_picker_image_file") + QLatin1String(" (")
                           + patterns.join(QLatin1Char(' ')) + QLatin1Char(')')};
    const QStringList chosen = FilePanelPresenter::presenter()->runPanel(request, this);
    // An empty list means that the panel was cancelled. The callers stop at the empty path without
    // a message.
    if (chosen.isEmpty())
        return QString();
    // Only local files: a panel may hand back other addresses.
    const QUrl url = QUrl::fromUserInput(chosen.constFirst());
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

bool MindMapEditor::preparePictureCommand()
{
    // The first step of the picture commands. They use mindMap() unchecked after a true answer, so
    // writable() has to cover a missing map as well.
    if (!writable())
        return false;
    // Done before the file panel opens, so that no edit is left running behind it.
    cancelEditorModes(true);
    mindMap()->forceSingleSelection();
    return true;
}

QString MindMapEditor::storePictureFile(const QString &path, std::shared_ptr<ImageSource> *source)
{
    MindMap *map = mindMap();
    QImageReader reader(path);
    // Applies the orientation stored in the file, so a photo taken with the camera turned is
    // imported upright.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull() || !map || !map->imageStore())
        return QString();
    const QString hash = map->imageStore()->importImage(
        picture, CustomImageSettings::customImageSettings().defaultEmbeddedImageSize());
    // The source is filled in only when the store took the picture. Callers test the hash before
    // they use it, and must pass a valid pointer.
    if (!hash.isEmpty())
        *source = ImageSourceCache::captureImage(picture);
    return hash;
}

void MindMapEditor::addImageUnlinked(bool unlinked)
{
    // The order counts: preparePictureCommand ends edits and narrows the selection, and only then
    // is a selected topic looked for.
    if (!preparePictureCommand() || !mindMap()->selectedNode())
        return;
    const QString path = pickImageFile();
    if (path.isEmpty())
        return;
    CustomImageHandler handler(m_drops.get());
    // True makes the handler keep the picture without a link to its file, whatever it would
    // otherwise choose.
    handler.setForceUnlinked(unlinked);
    handler.addImageFromFile(path);
}

void MindMapEditor::addEmbeddedImageLinked(bool linked)
{
    if (!preparePictureCommand() || !mindMap()->selectedNode())
        return;
    const QString path = pickImageFile();
    if (path.isEmpty())
        return;
    // A linked picture goes to the handler, which works from the path. An unlinked one is put into
    // the store here, and the empty link passed below leaves the topic with the hash alone.
    if (linked) {
        CustomImageHandler(m_drops.get()).addEmbeddedImageFromFile(path);
        return;
    }
    std::shared_ptr<ImageSource> source;
    const QString hash = storePictureFile(path, &source);
    if (!hash.isEmpty())
        mindMap()->selectEmbeddedImage(hash, source.get(), QString());
}

void MindMapEditor::addImageAsTopic()
{
    // Unlike the two commands above, this one needs no selected topic.
    if (!preparePictureCommand())
        return;
    const QString path = pickImageFile();
    if (path.isEmpty())
        return;
    std::shared_ptr<ImageSource> source;
    const QString hash = storePictureFile(path, &source);
    if (!hash.isEmpty())
        mindMap()->addImageAsTopicWithHash(hash, source.get());
}

void MindMapEditor::editImage()
{
    if (!preparePictureCommand())
        return;
    MindMapImage *image = mindMap()->selectedImage();
    if (!image)
        return;
    const QString path = pickImageFile();
    // The map can change while the panel is open. The pointer is compared with the selection
    // again, so a picture that has been replaced or deselected is not changed through it.
    if (path.isEmpty() || mindMap()->selectedImage() != image)
        return;
    CustomImageHandler(m_drops.get()).changeImage(image, path);
}

// ---------------------------------------------------------------- tool tips

QList<MindMapEditor::ToolTipArea> MindMapEditor::toolTipAreas() const
{
    // Gathered anew for each request in view coordinates, so nothing has to be kept up to date
    // when the map scrolls or zooms.
    QList<ToolTipArea> areas;
    if (MindMap *map = mindMap()) {
        for (const auto &theme : map->centralThemes())
            insertToolTipsForNode(theme.get(), areas);
    }
    return areas;
}

void MindMapEditor::insertToolTipsForNode(const MindMapNode *node, QList<ToolTipArea> &areas) const
{
    // A hidden topic hides its whole branch.
    if (!node || !node->isVisible())
        return;
    const QRectF safeArea = safeAreaRect();
    const auto add = [&](const QRectF &mapRect, const QString &text) {
        const QRectF rect = mapRectToViewRect(mapRect);
        // Areas outside the visible part and elements without a text are left out, which keeps the
        // list short on a large map.
        if (rect.intersects(safeArea) && !text.isEmpty())
            areas.append({rect, text});
    };
    // The topic's own area goes in before those of its link, checkbox and pictures, because
    // toolTipAt searches from the end.
    if (node->hasToolTip())
        add(node->bounds(), node->stringForToolTip());
    if (DiagramLink *link = node->diagramLink()) {
        if (NodeIcon *icon = link->icon()) {
            const QRectF rect(node->diagramLinkOrigin(), icon->size());
            // The icon's size includes its margins, which are taken off on both sides: a 20 by 20
            // icon with margins of 2 leaves a 16 by 16 area.
            add(rect.adjusted(icon->hMargin(), icon->vMargin(), -icon->hMargin(), -icon->vMargin()),
                link->stringForToolTip());
        }
    }
    if (node->showCheckbox()) {
        constexpr qreal NodeIconSize = 16;
        add(QRectF(node->checkboxOrigin(), QSizeF(NodeIconSize, NodeIconSize)),
            node->checkbox()->stringForToolTip());
    }
    for (const auto &contained : node->containedElements()) {
        if (contained->elementType() == ElementTypeImage)
            add(contained->bounds(),
                static_cast<const MindMapImage *>(contained.get())->stringForToolTip());
    }
    // Children follow their parent in the list, so where they overlap the child's text is found
    // first.
    for (const MindMapNode *child : node->children())
        insertToolTipsForNode(child, areas);
}

QString MindMapEditor::toolTipAt(const QPointF &viewPoint, QRectF *area) const
{
    // While a text is being edited, tips would cover it, so none are shown.
    if (isInplaceEditing())
        return QString();
    // The round handles around the selection say what they do: they carry no text of their own.
    static const char *const toolKeys[NodeCreatorTools::ToolCount] = {
        "element_tool_add_child", "element_tool_text_width",   "element_tool_actions",
        "element_tool_note",      "element_tool_add_sibling",  "element_tool_resize",
        "element_tool_collapse",  "element_tool_relink",       "element_tool_relink",
        "element_tool_hide",      "element_tool_rotate",       "element_tool_resize",
        "element_tool_unlock",    "element_tool_view_picture",
    };
    if (NodeCreatorTools *tools = const_cast<MindMapEditor *>(this)->elementTools()) {
        // The code is both the tool's number and the index into toolKeys, so the order of the keys
        // has to follow that of the tools. A miss gives a code outside the range and the search
        // goes on with the topics.
        const qint64 code = tools->hitTest(viewToMapSpace(viewPoint));
        if (code >= 0 && code < NodeCreatorTools::ToolCount) {
            if (area)
                *area = mapRectToViewRect(getElementToolBounds(tools->getToolStateAtIndex(code),
                                                               tools->attachedElement()));
            return localized(toolKeys[code]);
        }
    }
    const QList<ToolTipArea> areas = toolTipAreas();
    // The last registered wins: children and pictures lie over their topic.
    for (auto found = areas.crbegin(); found != areas.crend(); ++found) {
        if (found->rect.contains(viewPoint)) {
            if (area)
                *area = found->rect;
            return found->text;
        }
    }
    return QString();
}

// ---------------------------------------------------------------- spelling

int MindMapEditor::autoFocusMode() const
{
    return autoFocusser()->autoFocusMode();
}

void MindMapEditor::setAutoFocusMode(int mode)
{
    autoFocusser()->setAutoFocusMode(mode);
}

void MindMapEditor::checkSpelling()
{
    if (!writable())
        return;
    if (!m_spellChecker) {
        // A panel that was set beforehand is used as it is. Otherwise the shared window is
        // connected; this happens once per view, because the checker made below is kept until the
        // view is destroyed.
        SpellingPanel *panel = m_spellingPanel;
        if (!panel) {
            SpellingPanelWindow *window = SpellingPanelWindow::sharedSpellingPanel();
            // Every view's checker listens to the one panel; only the one checking answers.
            const auto busy = [this] {
                // Reads the member when a signal arrives, as the checker does not exist yet while
                // the connections are made.
                return m_spellChecker && m_spellChecker->isBusy();
            };
            connect(window, &SpellingPanelWindow::findNextRequested, this, [this, busy] {
                if (busy())
                    checkSpelling();
            });
            connect(window, &SpellingPanelWindow::changeRequested, this,
                    [this, busy](const QString &correction) {
                        if (busy())
                            changeSpelling(correction);
                    });
            connect(window, &SpellingPanelWindow::ignoreRequested, this,
                    [this, busy](const QString &word) {
                        if (busy())
                            ignoreSpelling(word);
                    });
            panel = window;
        }
        m_spellChecker = std::make_unique<MindMapSpellChecker>(this, panel);
    }
    // Starts a check or carries a running one on to its next word: the panel's request for the
    // next word ends here too.
    m_spellChecker->checkSpelling();
}

void MindMapEditor::changeSpelling(const QString &correction)
{
    // A map can become read-only while the panel is open, so this is tested for each correction
    // and not just at the start.
    if (!m_spellChecker || !writable())
        return;
    m_spellChecker->changeSpelling(correction);
    // As the desktop's spelling panels do: the check goes on to the next word, so that the
    // panel never offers a word that is no longer there.
    if (m_spellChecker->isBusy())
        m_spellChecker->checkSpelling();
}

void MindMapEditor::ignoreSpelling(const QString &word)
{
    // Ignoring a word is allowed on a read-only map as well, unlike changing one.
    if (m_spellChecker)
        m_spellChecker->ignoreSpelling(word);
}
