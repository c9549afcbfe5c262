/*
 * Edits an element's text in a small frame placed over the map. The constructor copies the
 * element's look and centre and loads its text at the given scale; later text changes and a change
 * of parent recompute the frame around that centre. elementText turns the content back into
 * markup, while extracting and splitting cut text out and hand it to the delegate. A command table
 * holds the handlers and validation rules, which the menu built here also consults.
 */
#include "app/editor/text/InplaceEditingView.h"

#include "app/editor/MindMapViewer.h"
#include "app/editor/text/InplaceEditorBorder.h"
#include "app/editor/text/InplaceEditorTextView.h"
#include "app/editor/text/StyledTextDocument.h"
#include "app/editor/text/TextViewSpellOptions.h"
#include "app/kit/ActionNames.h"
#include "core/model/MindMap.h"
#include "core/model/elements/ElementTypes.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/StyleSheet.h"
#include "core/support/NamedColors.h"
#include "core/text/FontStyles.h"
#include "core/text/MarkdownSpanParser.h"
#include "core/text/MinTextSizeCalculator.h"
#include "core/text/RichTextSpanParser.h"
#include "platform/foundation/Localized.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <cmath>

// Selectors that only this file names; those that several files name are in
// app/kit/ActionNames.h.
namespace Action {
constexpr QLatin1String extractText("extractText:");
constexpr QLatin1String splitAsSibling("splitAsSibling:");
} // namespace Action

namespace {

// Marks the submenu's action, so extendTextViewMenu can tell that a menu already has it.
constexpr char ExtractionMenuProperty[] = "inplaceExtraction";

// The element's own fill wins unless it is invalid or clear; then comes the background of the
// map's style, and white when there is no map or style.
QColor backgroundOrFill(MindMapElement *element, const QColor &fill)
{
    if (fill.isValid() && !isNormalizedClearColor(fill))
        return fill;
    MindMap *map = element->mindMap();
    if (map && map->style())
        return map->style()->effectiveBackgroundColor();
    return QColor(Qt::white);
}

// Format 0 is read as Markdown, 2 as rich markup and other values as plain text. An element that
// is neither a topic nor a label starts with empty plain text. Format 0 occurs only on the way in,
// as elementText reports 1 or 2.
StyledText elementContent(MindMapElement *element, const QFont &font, unsigned effects)
{
    QString text;
    quint64 format = 1;
    if (element->elementType() == ElementTypeNode) {
        auto *node = static_cast<MindMapNode *>(element);
        text = node->text();
        format = node->textFormat();
    } else if (element->elementType() == ElementTypeText) {
        auto *label = static_cast<MindMapText *>(element);
        text = label->text();
        format = label->textFormat();
    }
    switch (format) {
    case 0:
        return MarkdownSpanParser::markdownToAttributedString(text, font, effects, QColor());
    case 2:
        return RichTextSpanParser::markupToAttributedString(text, font, effects, QColor());
    default:
        return MarkdownSpanParser::plainTextAsAttributedString(text, font, effects, QColor());
    }
}

qreal roundHalfAway(qreal value)
{
    return std::round(value);
}

} // namespace

InplaceEditingView::InplaceEditingView(InplaceEditorDelegate *delegate, MindMapElement *element,
                                       double scale, QWidget *parent)
    : QWidget(parent)
    , m_delegate(delegate)
    , m_elementType(element->elementType())
    , m_border(new InplaceEditorBorder(this))
    , m_textView(nullptr)
    , m_scale(scale)
{
    // Noted once here, since the rules for extracting and splitting depend on it later.
    if (m_elementType == ElementTypeNode)
        m_hasParentNode = static_cast<MindMapNode *>(element)->parent() != nullptr;
    // Topics and labels use the bounds of their text, so the editor is centred on the words and
    // not on the whole shape. The centre is in map coordinates and is converted when the frame is
    // computed.
    QRectF textBounds;
    if (m_elementType == ElementTypeNode)
        textBounds = static_cast<MindMapNode *>(element)->textBounds();
    else if (m_elementType == ElementTypeText)
        textBounds = static_cast<MindMapText *>(element)->textBounds();
    else
        textBounds = element->bounds();
    m_elementCenter = textBounds.center();
    m_editingData = editingDataForElement(element);

    m_textView = new InplaceEditorTextView(this);
    InplaceEditorTextView *view = m_textView;
    const QFont font = scaledFont();
    const auto effects = unsigned(m_editingData.fontStyle());
    view->setFrameStyle(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without wrapping, lines break only where the text itself does, so the document's ideal width
    // follows the longest line and the frame can grow with it.
    view->setLineWrapMode(QTextEdit::NoWrap);
    view->setAcceptRichText(true);
    view->setTabChangesFocus(false);
    view->setUndoRedoEnabled(true);
    view->viewport()->setAutoFillBackground(false);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, m_editingData.textColor());
    view->setPalette(palette);
    // Widget, base font and document get the same scaled font before the content is set.
    // adjustFrameToText later reads the widget's font to find the minimum size.
    view->setFont(font);
    view->setBaseFont(font);
    view->setBaseFontEffects(effects);
    QTextDocument *document = view->document();
    document->setDefaultFont(font);
    // With no document margin the measured size is that of the text alone; adjustFrameToText adds
    // its own padding.
    document->setDocumentMargin(0);
    QTextOption option = document->defaultTextOption();
    option.setAlignment(textAlignmentToNSTextAlignment(m_editingData.alignment()));
    option.setWrapMode(QTextOption::NoWrap);
    document->setDefaultTextOption(option);
    view->setStyledText(elementContent(element, font, effects));
    view->selectAll();

    m_border->setFillColor(m_editingData.fillColor());
    m_border->setStrokeColor(m_editingData.strokeColor());
    m_border->setScale(scale);

    // Connected after the text is loaded, so the first fill does not reach textDidChange. When one
    // edit raises both signals, the second pass finds the geometry unchanged and stops.
    connect(view, &QTextEdit::textChanged, this, &InplaceEditingView::textDidChange);
    connect(view, &TextViewEx::textDidChange, this, &InplaceEditingView::textDidChange);
    TextViewSpellOptions::instance().registerTextView(view);
}

InplaceEditingView::~InplaceEditingView()
{
    // The delegate is cleared and the signals are cut first, so that changes to the text view
    // during the next steps cannot call back into an object being destroyed. Turning undo off also
    // discards the undo history.
    m_delegate = nullptr;
    disconnect(m_textView, nullptr, this, nullptr);
    m_textView->setUndoRedoEnabled(false);
    m_textView->dropEditor();
}

// The font is stored unscaled; scaledFont applies the zoom when it is needed. The last branch also
// serves a null element.
InplaceEditingData InplaceEditingView::editingDataForElement(MindMapElement *element)
{
    InplaceEditingData data;
    if (element && element->elementType() == ElementTypeNode) {
        auto *node = static_cast<MindMapNode *>(element);
        data.setFont(node->font().value_or(StyleSheet::textFont()));
        data.setFontStyle(node->fontEffects());
        data.setAlignment(node->alignment());
        data.setTextColor(node->textColor());
        data.setFillColor(backgroundOrFill(element, node->fillColor()));
        data.setStrokeColor(node->strokeColor());
    } else if (element && element->elementType() == ElementTypeText) {
        auto *label = static_cast<MindMapText *>(element);
        data.setFont(label->font());
        data.setFontStyle(label->fontEffects());
        data.setAlignment(label->alignment());
        data.setTextColor(label->resolvedTextColor());
        data.setFillColor(backgroundOrFill(element, label->resolvedFillColor()));
        // A label gets a clear stroke, so only topics bring a frame colour of their own.
        data.setStrokeColor(normalizedClearColor());
    } else {
        data.setFont(StyleSheet::textFont());
        data.setFontStyle(0);
        data.setAlignment(1);
        data.setTextColor(normalizedGrayColor());
        data.setFillColor(Qt::white);
        data.setStrokeColor(Qt::darkGray);
    }
    return data;
}

// A QFont is sized in points or in pixels, and the unused one reads -1, hence the two branches. At
// scale 1.5, 12 points become 18. A 10 pixel font at scale 0.04 would round to 0, which Qt does
// not accept, so 1 is the least.
QFont InplaceEditingView::scaledFont() const
{
    QFont font = m_editingData.font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * m_scale);
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * m_scale))));
    return font;
}

// The content is compared with the same scaled font and effects it was built from. The reported
// format is 1 when the parser finds the content plain and 2 otherwise; textFormat may be null.
QString InplaceEditingView::elementText(quint64 *textFormat) const
{
    const StyledText content = m_textView->styledText();
    bool plain = true;
    QString markup = RichTextSpanParser::attributedStringToMarkup(
        content, scaledFont(), unsigned(m_editingData.fontStyle()), &plain);
    if (textFormat)
        *textFormat = plain ? 1 : 2;
    return markup;
}

void InplaceEditingView::textDidChange()
{
    adjustFrameToText();
}

// Works in the parent's coordinates: measure the text, centre the frame on the element, shrink it
// to the room available, push it inside the edges, then round it and lay out the children.
void InplaceEditingView::adjustFrameToText()
{
    QTextDocument *document = m_textView->document();
    const QSizeF textSize(document->idealWidth(), document->size().height());
    const QSizeF minSize = MinTextSizeCalculator::instance().minTextSizeForFont(m_textView->font());
    // Text of 100.2 by 15.5, if above the minimum, gives 101 + 12 = 113 by 16 + 2 = 18. The
    // minimum keeps room for the cursor when the text is empty.
    QSizeF size(std::ceil(std::max(textSize.width(), minSize.width())) + 12,
                std::ceil(std::max(textSize.height(), minSize.height())) + 2);
    const QPointF center = m_delegate ? m_delegate->mapToViewSpace(m_elementCenter) : QPointF();
    QRectF frame(center.x() - size.width() / 2, center.y() - size.height() / 2, size.width(),
                 size.height());
    // With a stroke width of 1 the margin is 4, and 113 by 18 becomes 121 by 26. The same margin
    // is later the inset of the text view.
    const qreal margin = roundHalfAway(4 * m_border->strokeWidth());
    frame.adjust(-margin, -margin, margin, margin);

    if (QWidget *superview = parentWidget()) {
        const auto *mapView = qobject_cast<const MindMapViewer *>(superview);
        const QRectF safe = mapView ? mapView->safeAreaRect() : QRectF(superview->rect());
        // The excess is taken equally from both sides, which keeps the centre. With 300 available,
        // a margin of 4 and a frame of 320, the excess is 28, and the frame becomes 292, leaving 4
        // on either side.
        if (frame.width() + 2 * margin > safe.width()) {
            const qreal excess = frame.width() + 2 * margin - safe.width();
            frame.adjust(excess / 2, 0, -excess / 2, 0);
        }
        if (frame.height() + 2 * margin > safe.height()) {
            const qreal excess = frame.height() + 2 * margin - safe.height();
            frame.adjust(0, excess / 2, 0, -excess / 2);
        }
        if (frame.right() + margin > safe.width())
            frame.moveLeft(frame.left() - (frame.right() + margin - safe.width()));
        const qreal bottom = safe.y() + safe.height();
        if (frame.bottom() + margin > bottom)
            frame.moveTop(frame.top() - (frame.bottom() + margin - bottom));
        // The left and top limits come after the right and bottom ones, so they win when both
        // cannot be met and the start of the text stays in view.
        if (frame.left() < margin)
            frame.moveLeft(margin);
        if (frame.top() < safe.y() + margin)
            frame.moveTop(safe.y() + margin);
    }

    // Sizes are rounded up to an even number so that the text is not cut: 121 becomes 2 *
    // ceil(60.5) = 122, while 26 stays.
    const QRect result(int(roundHalfAway(frame.x())), int(roundHalfAway(frame.y())),
                       int(2 * std::ceil(frame.width() / 2)),
                       int(2 * std::ceil(frame.height() / 2)));
    // Stops here when nothing moved, which spares the children a new layout and lets repeated
    // calls cost little.
    if (result == geometry())
        return;
    setGeometry(result);
    m_border->setGeometry(QRect(QPoint(0, 0), result.size()));
    const int inset = int(margin);
    // The border fills the whole widget and the text view sits inside it by the margin. The lower
    // limit of 0 prevents negative sizes in a very small parent.
    m_textView->setGeometry(inset, inset, std::max(0, result.width() - 2 * inset),
                            std::max(0, result.height() - 2 * inset));
    m_textView->ensureCursorVisible();
}

void InplaceEditingView::stopEditing(qint32 mode)
{
    if (m_delegate)
        m_delegate->stopEditing(mode);
}

bool InplaceEditingView::canExtractText() const
{
    return m_elementType == ElementTypeNode && m_textView->textCursor().hasSelection();
}

// Checks again what the menu has checked, as the selection may have changed by the time the
// command runs.
void InplaceEditingView::extractText(qint64 tag)
{
    if (canExtractText())
        extractTextCommand(tag);
}

// Does the cutting for both commands and does not check for a selection itself. The command number
// goes to the delegate unchanged; the menu uses 0 for a sibling, 1 for a child and 2 for a parent
// topic.
void InplaceEditingView::extractTextCommand(qint64 command)
{
    QTextCursor cursor = m_textView->textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    // Copied with its styles before the removal, after which these positions would cover other
    // text.
    const StyledText extracted = styledTextFromTextDocument(*m_textView->document(), start, end);
    cursor.removeSelectedText();
    m_textView->setTextCursor(cursor);

    const QFont font = scaledFont();
    const auto effects = unsigned(m_editingData.fontStyle());
    bool restPlain = true;
    const StyledText rest = m_textView->styledText();
    RichTextSpanParser::attributedStringToMarkup(rest, font, effects, &restPlain);
    // Plain remaining text is trimmed: taking "budget" from "Plan budget" leaves "Plan " and then
    // "Plan". Styled text is left alone, because rebuilding it from the bare string would lose its
    // styles.
    if (restPlain) {
        m_textView->setStyledText(MarkdownSpanParser::plainTextAsAttributedString(
            rest.string().trimmed(), font, effects, QColor()));
    }
    bool extractedPlain = true;
    QString text
        = RichTextSpanParser::attributedStringToMarkup(extracted, font, effects, &extractedPlain);
    // Only plain text is trimmed; markup is passed on as the parser wrote it.
    if (extractedPlain)
        text = text.trimmed();
    if (m_delegate)
        m_delegate->applyExtractedText(text, extractedPlain ? 1 : 2, command);
}

// A topic without a parent has no place for a sibling.
bool InplaceEditingView::canSplitAsSibling() const
{
    return m_elementType == ElementTypeNode && m_hasParentNode;
}

void InplaceEditingView::splitAsSibling()
{
    if (!canSplitAsSibling())
        return;
    QTextCursor cursor = m_textView->textCursor();
    // Without a selection, the text from the cursor to the end is taken: with the cursor before
    // "budget" in "Plan budget", "budget" moves out. With the cursor at the end, the extracted
    // text is empty.
    if (!cursor.hasSelection() && !m_textView->document()->isEmpty()) {
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        m_textView->setTextCursor(cursor);
    }
    extractTextCommand(0);
}

// The editor's handlers and rules; the extraction rule reaches whether the topic has a parent.
struct InplaceEditingCommands
{
    using State = InplaceEditingCommandState;

    static void extractText(InplaceEditingView &view, qint64 tag) { view.extractText(tag); }
    // Without a parent topic only a new child can take the text.
    static bool canExtractText(State &s)
    {
        // For a topic without a parent and with text selected, tag 1 passes while 0 and 2 are
        // refused.
        return s.view.canExtractText() && (s.view.m_hasParentNode || s.tag == 1);
    }
    static bool canSplitAsSibling(State &s) { return s.view.canSplitAsSibling(); }

    static const InplaceEditingCommand rows[];
};

// A row fills one of two handler places: extracting needs the tag and uses the second, splitting
// takes no argument and uses the first.
const InplaceEditingCommand InplaceEditingCommands::rows[] = {
    {Action::extractText,
     {},
     &InplaceEditingCommands::extractText,
     InplaceEditingCommands::canExtractText},
    {Action::splitAsSibling,
     &InplaceEditingView::splitAsSibling,
     {},
     InplaceEditingCommands::canSplitAsSibling},
};

// Built on the first call and then shared by the editors, since the rows hold no state of a single
// one.
const CommandTable<InplaceEditingCommand> &InplaceEditingView::commands()
{
    static const CommandTable<InplaceEditingCommand> table(InplaceEditingCommands::rows);
    return table;
}

bool InplaceEditingView::validateUserInterfaceItem(const QString &action, qint64 tag) const
{
    const InplaceEditingCommand *command = commands().find(action);
    if (!command)
        return false;
    // The tag travels in the state, because extraction is one action whose rule differs by target.
    InplaceEditingCommandState state {*this, tag};
    return command->validate(state);
}

void InplaceEditingView::extendTextViewMenu(QMenu *menu)
{
    if (!menu || m_elementType != ElementTypeNode)
        return;
    // Taken before the submenu is added, so the search for its place below sees only the entries
    // that were there already.
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions)
        if (action->property(ExtractionMenuProperty).toBool())
            return;
    auto *submenu = new QMenu(localized("action_extract"), menu);
    const struct
    {
        const char *title;
        qint64 tag;
    } items[] = {{"action_add_sibling_topic", 0},
                 {"node_editor_add_child_topic", 1},
                 {"action_insert_parent_topic", 2}};
    for (const auto &item : items) {
        QAction *action = submenu->addAction(localized(item.title));
        ActionDispatch::setCommand(action, CommandId(Action::extractText));
        action->setProperty("tag", item.tag);
        // Enabled according to the selection at the time the menu is built.
        action->setEnabled(validateUserInterfaceItem(Action::extractText, item.tag));
        // Copied so that the lambda holds its own value; the loop's item is gone when the action
        // is triggered.
        const qint64 tag = item.tag;
        connect(action, &QAction::triggered, this, [this, tag] { extractText(tag); });
    }
    QAction *split = submenu->addAction(localized("action_split_as_sibling"));
    ActionDispatch::setCommand(split, CommandId(Action::splitAsSibling));
    split->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Tab));
    split->setEnabled(canSplitAsSibling());
    connect(split, &QAction::triggered, this, &InplaceEditingView::splitAsSibling);

    QAction *extraction = submenu->menuAction();
    extraction->setProperty(ExtractionMenuProperty, true);
    QAction *before = nullptr;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (actions[i]->objectName() == QLatin1String("edit-paste")) {
            // The submenu goes right after the paste entry: among Cut, Copy, Paste and Delete it
            // lands before Delete. When paste is last, before is null and insertAction appends.
            before = i + 1 < actions.size() ? actions[i + 1] : nullptr;
            menu->insertAction(before, extraction);
            return;
        }
    }
    // Without a paste entry the submenu comes first, and in an empty menu the null position
    // appends it.
    menu->insertAction(actions.isEmpty() ? nullptr : actions.constFirst(), extraction);
}

bool InplaceEditingView::event(QEvent *event)
{
    const bool result = QWidget::event(event);
    // The frame is fitted to the parent's area, so it is computed again when the parent changes.
    // Removal from a parent raises the same event, but then there is no area to fit.
    if (event->type() == QEvent::ParentChange && parentWidget())
        adjustFrameToText();
    return result;
}
