/*
 * Shows a topic's note for editing and writes it back as one undo step of the map.
 * afterChangingSelection() loads the topic, textDidChange() marks the text as modified, and
 * beforeChangingSelection() stores it; losing the focus asks the window's editor to commit. Two
 * counters keep these paths apart: m_loading hides the pane's own text changes from
 * textDidChange(), and m_locked keeps its own commit from reloading the text. A commit has to come
 * before the next load, because loading clears m_modified.
 */
#include "app/inspector/EmbeddedNotePanelController.h"

#include "app/editor/text/SpellingHighlighter.h"
#include "app/editor/text/TextViewEx.h"
#include "app/kit/ActionDispatch.h"
#include "app/kit/ActionNames.h"
#include "app/kit/Presenters.h"
#include "core/model/MindMap.h"
#include "core/model/elements/ElementTypes.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/interfaces/EditorInterface.h"
#include "core/model/interfaces/MindMapDocument.h"
#include "core/support/NamedColors.h"
#include "core/text/MarkdownSpanParser.h"
#include "core/text/RichTextSpanParser.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QEvent>
#include <QFocusEvent>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The note's attribute code in attributeChanged().
constexpr quint64 NoteAttribute = 0;
constexpr int MinimumNoteWidth = 150;

// Stored with the note. Loading parses markup for NoteFormatRichMarkup alone and shows the other
// two as plain text; a commit writes NoteFormatPlain or NoteFormatRichMarkup.
enum NoteTextFormat : quint64 {
    NoteFormatMarkdown = 0,
    NoteFormatPlain = 1,
    NoteFormatRichMarkup = 2,
};

// Loads and commits must not count as the user's typing.
class Counter
{
public:
    explicit Counter(int &counter)
        : m_counter(counter)
    {
        // A count rather than a flag, since the scopes nest: afterChangingSelection() raises
        // m_loading to 1, loadNoteFromNode() to 2, and the inner exit leaves 1, so the outer scope
        // still counts as loading.
        ++m_counter;
    }
    ~Counter() { --m_counter; }

private:
    int &m_counter;
};

// Holds the text view: while it has the focus, Undo and Redo from the menus act on the note's own
// typing, not on the map.
class NoteMemoFrame : public QWidget, public ActionResponder
{
public:
    explicit NoteMemoFrame(QWidget *parent)
        : QWidget(parent)
    { }
    // Must be set before a command arrives, for performing and validating dereference it without a
    // check.
    TextViewEx *memo = nullptr;

    bool respondsToAction(CommandId selector) const override
    {
        return EmbeddedNotePanelController::noteMemoCommands().find(selector) != nullptr;
    }
    CommandPlace commandPlace() const override { return CommandPlace::Note; }
    void performAction(CommandId selector, QObject *sender) override
    {
        if (const NoteMemoCommand *command
            = EmbeddedNotePanelController::noteMemoCommands().find(selector))
            command->perform(*memo, sender);
    }
    bool validateUserInterfaceItem(const UIValidator &item, QAction *) override
    {
        const NoteMemoCommand *command
            = EmbeddedNotePanelController::noteMemoCommands().find(item.command());
        // A command outside the table is not judged here and stays enabled.
        if (!command)
            return true;
        NoteMemoCommandState state {*memo, item.command()};
        return command->validate(state);
    }
};

} // namespace

namespace {

// The text view knows whether its own typing has a step to undo or redo.
bool memoValidates(NoteMemoCommandState &state)
{
    // Both rows share this rule; the selector in the state tells the text view whether undo or
    // redo is meant.
    return state.memo.validateUserInterfaceItem(state.selector);
}

const NoteMemoCommand noteMemoRows[] = {
    {Action::undo, &TextViewEx::undo, {}, memoValidates},
    {Action::redo, &TextViewEx::redo, {}, memoValidates},
};

} // namespace

const CommandTable<NoteMemoCommand> &EmbeddedNotePanelController::noteMemoCommands()
{
    // Built on the first call and shared by all panes; the rows take the text view as an argument,
    // so the table holds no pane's state.
    static const CommandTable<NoteMemoCommand> table(noteMemoRows);
    return table;
}

const QString EmbeddedNotePanelController::NoteFontSizeKey = QStringLiteral("NoteFontSize");

// Builds the text view inside the frame that answers Undo and Redo, then hooks up typing, the
// context menu and the font size preference. The pane starts disabled and empty until a topic is
// loaded.
EmbeddedNotePanelController::EmbeddedNotePanelController(
    EmbeddedNotePanelControllerDelegate *delegate, QWidget *parent)
    : InspectorPageViewController(parent)
    , m_delegate(delegate)
    , m_darkMode(isAppInDarkMode())
    , m_notePanelFontSize(int(UserDefaults::standardUserDefaults().integerForKey(NoteFontSizeKey)))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *frame = new NoteMemoFrame(this);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    m_noteMemo = new TextViewEx(frame);
    frame->memo = m_noteMemo;
    m_noteMemo->setObjectName(QStringLiteral("noteMemo"));
    m_noteMemo->setMinimumWidth(MinimumNoteWidth);
    frameLayout->addWidget(m_noteMemo);
    layout->addWidget(frame);
    // Focus given to the page lands in the text, which is also what
    // InspectorViewController::focusPage() looks for.
    setFocusProxy(m_noteMemo);

    initializeAsPlainText(m_noteMemo, m_notePanelFontSize);
    m_noteMemo->document()->setDocumentMargin(4);
    m_noteMemo->setReadOnly(true);
    m_noteMemo->setPlaceholder(localized("note_title"));
    m_noteMemo->setBaseFont(TextViewEx::controlContentFont(m_notePanelFontSize));
    m_noteMemo->setBaseFontEffects(0);
    m_noteMemo->setContextMenuPolicy(Qt::CustomContextMenu);
    m_noteMemo->installEventFilter(this);
    connect(m_noteMemo, &QTextEdit::textChanged, this, [this] { textDidChange(); });
    connect(m_noteMemo, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        QMenu *menu = m_noteMemo->createStandardContextMenu(point);
        // The standard menu belongs to the caller, so it deletes itself once closed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        extendContextMenu(menu);
        MenuPresenter::presenter()->popUpMenu(menu, m_noteMemo->mapToGlobal(point));
    });
    // The fonts preference page changes the size elsewhere.
    m_fontSizeCallback = UserDefaults::standardUserDefaults().addChangeCallback(
        NoteFontSizeKey, [this](const QString &) {
            // Comparing first ends the loop with setNotePanelFontSize(), which stores the same
            // key: it updates m_notePanelFontSize before writing, so its own change is found equal
            // here.
            const int size
                = int(UserDefaults::standardUserDefaults().integerForKey(NoteFontSizeKey));
            if (size != m_notePanelFontSize)
                setNotePanelFontSize(size);
        });
    updateNoteMemoState();
}

EmbeddedNotePanelController::~EmbeddedNotePanelController()
{
    // The callback captures this pane, and the defaults object outlives it.
    UserDefaults::standardUserDefaults().removeChangeCallback(m_fontSizeCallback);
    m_noteMemo->removeEventFilter(this);
}

void EmbeddedNotePanelController::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    updateNoteMemoState();
}

void EmbeddedNotePanelController::setReadOnly(bool readOnly)
{
    if (InspectorPageViewController::readOnly() == readOnly)
        return;
    // The base must hold the new value first, as updateNoteMemoState() reads it back through
    // readOnly().
    InspectorPageViewController::setReadOnly(readOnly);
    updateNoteMemoState();
}

void EmbeddedNotePanelController::setHidden(bool hidden)
{
    if (InspectorPageViewController::hidden() == hidden)
        return;
    // Set before the reload below, because afterChangingSelection() returns at once while the page
    // is hidden.
    InspectorPageViewController::setHidden(hidden);
    if (hidden) {
        dropSelection();
    } else {
        // Selection changes are ignored while hidden, so showing the page has to fetch the map's
        // current selection anew.
        MindMap *map = m_delegate ? m_delegate->getActiveMindMap() : nullptr;
        afterChangingSelection(map ? map->selectedElement() : nullptr);
    }
    updateNoteMemoState();
}

// Derives the text view's read-only state and background from m_enabled, hidden and read-only.
// Whoever changes one of these, or m_darkMode, calls this afterwards.
void EmbeddedNotePanelController::updateNoteMemoState()
{
    const bool writable = m_enabled && !hidden() && !readOnly();
    m_noteMemo->setReadOnly(!writable);
    QColor background = palette().color(QPalette::Base);
    // Disabled wins over read-only: a light-mode pane with no topic in a read-only window takes
    // the disabled colour. In dark mode the palette's own base colour stays in both cases.
    if (!m_darkMode && !m_enabled)
        background = disabledControlColorLightMode();
    else if (!m_darkMode && readOnly())
        background = readOnlyControlColorLightMode();
    QPalette colors = m_noteMemo->palette();
    colors.setColor(QPalette::Base, background);
    m_noteMemo->setPalette(colors);
}

// The commit: stores the typed text in the given topic, which must still be the one the text was
// loaded from. Without typing since the last load or commit it does nothing, so a mere visit to a
// note adds no undo step.
void EmbeddedNotePanelController::beforeChangingSelection(MindMapElement *element)
{
    if (!m_modified || !m_enabled || readOnly() || hidden() || !element
        || element->elementType() != ElementTypeNode)
        return;
    auto *node = static_cast<MindMapNode *>(element);
    MindMap *map = node->mindMap();
    if (!map)
        return;
    // Cleared before the write, so a commit on losing the focus followed by one for the selection
    // change makes one undo step, not two.
    m_modified = false;
    QString text;
    quint64 format = NoteFormatPlain;
    if (m_noteMemo->isRichText()) {
        // Text without any formatting is stored as plain even though the view is in rich mode;
        // markup is kept for notes that need it.
        bool isPlainText = false;
        text = RichTextSpanParser::attributedStringToMarkup(m_noteMemo->styledText(), QFont(), 0,
                                                            &isPlainText);
        format = isPlainText ? NoteFormatPlain : NoteFormatRichMarkup;
    } else {
        text = m_noteMemo->toPlainText();
    }
    // Held until the update has ended: attributeChanged() would otherwise reload the note just
    // written and throw away the cursor and the typing undo.
    Counter locked(m_locked);
    // The undo step is opened before the note changes, so that undoing it brings back the old
    // text.
    map->prepareUndoableOperation(localized("action_edit_note"));
    map->beginUpdate();
    node->setNote(text, format);
    map->endUpdate();
}

// Loads the note of a selected topic; with no element, or one that is not a topic, the pane is
// emptied and disabled. Text not committed by then is lost, hence beforeChangingSelection() comes
// first.
void EmbeddedNotePanelController::afterChangingSelection(MindMapElement *element)
{
    if (hidden())
        return;
    Counter loading(m_loading);
    m_modified = false;
    if (element && element->elementType() == ElementTypeNode) {
        loadNoteFromNode(static_cast<MindMapNode *>(element));
        // Otherwise Undo in the new note could bring back the text of the topic shown before.
        clearNoteUndo();
        return;
    }
    showEmptyText();
    setEnabled(false);
    clearNoteUndo();
}

void EmbeddedNotePanelController::showEmptyText()
{
    Counter loading(m_loading);
    m_noteMemo->setAcceptRichText(false);
    setPlainTextString(m_noteMemo, QString(), m_notePanelFontSize);
}

// Replaces the whole text with the topic's note and enables the pane. It leaves m_modified and the
// typing undo alone; the callers in this class reset both.
void EmbeddedNotePanelController::loadNoteFromNode(MindMapNode *node)
{
    if (!node)
        return;
    // Counts for itself as well, since attributeChanged() calls in without a loading scope, and
    // moving from topic to topic finds the pane still enabled.
    Counter loading(m_loading);
    const QFont font = TextViewEx::controlContentFont(m_notePanelFontSize);
    m_noteMemo->setAcceptRichText(true);
    // The format for newly typed characters: the base font with underline, strikeout and raised or
    // lowered text switched off, so typing does not inherit them from the note's first characters.
    QTextCharFormat typing;
    typing.setFont(font, QTextCharFormat::FontPropertiesAll);
    typing.setVerticalAlignment(QTextCharFormat::AlignNormal);
    typing.setFontUnderline(false);
    typing.setFontStrikeOut(false);
    m_noteMemo->setFont(font);
    const QColor textColor = palette().color(QPalette::Text);
    StyledText text = node->noteFormat() == NoteFormatRichMarkup
        ? RichTextSpanParser::markupToAttributedString(node->note(), font, 0, textColor)
        : MarkdownSpanParser::plainTextAsAttributedString(node->note(), font, 0, textColor);
    // Coloured before it goes in: colouring a long text in the document would lay all of it
    // out again at once.
    text.setForegroundColor(textColor, 0, text.length());
    m_noteMemo->setStyledText(text);
    // A note opens at its start; only what is in view needs laying out now.
    m_noteMemo->setTextCursor(QTextCursor(m_noteMemo->document()));
    // Comes after the cursor is placed, because moving the cursor resets the current format to
    // that of the text around it.
    m_noteMemo->setCurrentCharFormat(typing);
    m_noteMemo->horizontalScrollBar()->setValue(0);
    m_noteMemo->verticalScrollBar()->setValue(0);
    setEnabled(true);
    // The new text is checked in slices; what is in view is underlined before it is shown.
    if (SpellingHighlighter *highlighter = SpellingHighlighter::existingForTextEdit(m_noteMemo))
        highlighter->checkVisibleBlocks();
}

// Empties the pane without storing anything; an edit that is to be kept has to go through
// beforeChangingSelection() earlier.
void EmbeddedNotePanelController::dropSelection()
{
    showEmptyText();
    m_modified = false;
    setEnabled(false);
    clearNoteUndo();
}

// Reloads the text when the note was changed from outside the pane, for example by the map's undo.
// Changes arriving during the pane's own commit are skipped through m_locked.
void EmbeddedNotePanelController::attributeChanged(MindMapElement *element, quint64 attribute)
{
    if (attribute != NoteAttribute || !element || element->elementType() != ElementTypeNode
        || hidden() || m_locked > 0)
        return;
    loadNoteFromNode(static_cast<MindMapNode *>(element));
    // The reloaded text equals the topic's note, so there is nothing left to commit, and the old
    // typing steps no longer fit it.
    m_modified = false;
    clearNoteUndo();
}

void EmbeddedNotePanelController::clearNoteUndo()
{
    m_noteMemo->document()->clearUndoRedoStacks();
}

void EmbeddedNotePanelController::textDidChange()
{
    if (m_loading > 0 || !m_enabled)
        return;
    // The topic gets the text only on commit, so the document is marked as changed already while
    // typing; in a window whose document is no editor, the mark is left out.
    m_modified = true;
    MindMap *map = m_delegate ? m_delegate->getActiveMindMap() : nullptr;
    if (map && map->document() && editorInterface())
        map->document()->updateChangeCount(ChangeDone);
}

void EmbeddedNotePanelController::textDidEndEditing()
{
    // Setting text while loading or hiding the page is not the end of an edit by the user.
    if (m_loading > 0 || hidden())
        return;
    if (EditorInterface *editor = editorInterface())
        editor->commitModelessEditors();
}

EditorInterface *EmbeddedNotePanelController::editorInterface() const
{
    // A pane that is itself the top-level widget has no host window, and window() then returns the
    // pane.
    QWidget *host = window();
    if (!host || host == this)
        return nullptr;
    return dynamic_cast<EditorInterface *>(ActionDispatch::windowDocument(host));
}

// Takes a point size or 0 for the default. With 12 stored and 14 chosen, the member becomes 14,
// then the default is written, and the preference callback finds 14 equal to 14 and stops.
void EmbeddedNotePanelController::setNotePanelFontSize(int size)
{
    m_notePanelFontSize = size;
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    if (defaults.integerForKey(NoteFontSizeKey) != size)
        defaults.setInteger(size, NoteFontSizeKey);
    m_noteMemo->setBaseFont(TextViewEx::controlContentFont(size));
    // Resizing is formatting, not typing.
    Counter loading(m_loading);
    m_noteMemo->changeBaseFontSize(size);
}

void EmbeddedNotePanelController::extendContextMenu(QMenu *menu)
{
    if (!m_enabled || readOnly())
        return;
    menu->addSeparator();
    QMenu *sizes = menu->addMenu(localized("font_size_title"));
    auto addSize = [this, sizes](const QString &title, int size) {
        QAction *item = sizes->addAction(title);
        item->setCheckable(true);
        // A size set elsewhere that is not in the list, such as 17, leaves every item unchecked.
        item->setChecked(size == m_notePanelFontSize);
        item->setData(size);
        connect(item, &QAction::triggered, this, [this, size] { setNotePanelFontSize(size); });
    };
    // Size 0 stands for the default control font instead of a fixed size.
    addSize(localized("node_style_dialog_default_font"), 0);
    // The mark before the number gives the title a left-to-right direction in right-to-left
    // languages too.
    for (int size : {9, 10, 11, 12, 13, 14, 15, 16, 18, 20})
        addSize(QStringLiteral("\u200E") + QString::number(size), size);
}

bool EmbeddedNotePanelController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_noteMemo && event->type() == QEvent::FocusOut) {
        // A context menu borrows the focus only for a moment.
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            textDidEndEditing();
    }
    // The base class watches the window's Close event through this same filter, so every event is
    // handed on.
    return InspectorPageViewController::eventFilter(watched, event);
}

void EmbeddedNotePanelController::changeEvent(QEvent *event)
{
    InspectorPageViewController::changeEvent(event);
    // A new appearance: the box takes its background at once, for the text takes the new
    // palette's colour by itself.
    if (event->type() == QEvent::PaletteChange) {
        // Read again before the update, which picks the background by it. The update sets the
        // palette of the text view, not of the pane, so it does not lead back here.
        m_darkMode = isAppInDarkMode();
        updateNoteMemoState();
    }
}
