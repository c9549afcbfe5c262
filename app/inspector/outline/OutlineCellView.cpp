/*
 * Draws each outline row and turns mouse, help and editor events on it into calls on the adapter,
 * which holds the rows. layoutForRow() is the shared geometry: painting, editor placement, clicks
 * and tooltips all compute their rectangles through it from the row's rectangle and font, so what
 * is drawn is also what is hit. An edit runs from createEditor() through setEditorData() to
 * setModelData(), and in between the adapter keeps a pointer to the open line edit so that it can
 * close it itself. The delegate has no state of its own besides the adapter pointer.
 */
#include "app/inspector/outline/OutlineCellView.h"

#include "app/editor/actionbars/ActionBarPictures.h"
#include "app/inspector/outline/OutlineViewAdapter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/ElementTypes.h"
#include "core/model/elements/MindMapNode.h"
#include "core/render/ProgressIconPainter.h"
#include "platform/foundation/Localized.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

constexpr int Gap = 3;

bool isTopic(const MindMapElement *element)
{
    return element && element->elementType() == ElementTypeNode;
}

// Null for a null element and for one that is not a topic, so callers test a single pointer before
// they read topic data.
MindMapNode *topicOf(const MindMapElement *element)
{
    return isTopic(element) ? static_cast<MindMapNode *>(const_cast<MindMapElement *>(element))
                            : nullptr;
}

// The rows are one text line (or a text line over a date line) high.
QRect centredSquare(int left, const QRect &band, int side)
{
    // The spare height is halved: a 14 pixel icon in an 18 pixel band starts 2 pixels below the
    // top of the band.
    return QRect(left, band.top() + (band.height() - side) / 2, side, side);
}

} // namespace

QRectF VerticalAlignedTextCell::titleRect(const QRectF &bounds, const QString &text,
                                          const QFont &font)
{
    const QFontMetricsF metrics(font);
    // The height is measured for the text itself, so it follows the font passed in, for example
    // the smaller one of the date line.
    const qreal height
        = metrics.boundingRect(bounds, Qt::AlignLeft | Qt::TextSingleLine, text).height();
    // Text as high as the bounds or higher gets the whole bounds; centring it would move its top
    // above them.
    if (bounds.height() <= height)
        return bounds;
    QRectF rect = bounds;
    // setTop() keeps the bottom edge, so the height must be set after it. With bounds 20 high and
    // text 14 high the top moves down by 3 and the result is 14 high.
    rect.setTop(bounds.top() + (bounds.height() - height) / 2);
    rect.setHeight(height);
    return rect;
}

void VerticalAlignedTextCell::draw(QPainter &painter, const QRectF &bounds, const QString &text,
                                   const QFont &font, const QColor &color)
{
    const QRectF rect = titleRect(bounds, text, font);
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    // Text too wide for its rectangle ends in an ellipsis instead of running into the next part of
    // the row.
    painter.drawText(rect, Qt::AlignLeft | Qt::TextSingleLine,
                     metrics.elidedText(text, Qt::ElideRight, rect.width()));
    painter.restore();
}

OutlineCellView::OutlineCellView(OutlineViewAdapter *adapter, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_adapter(adapter)
{ }

// Decides which button a row carries; layoutForRow() reserves room by it and paint() picks the
// picture by it, so the two agree. Elements other than topics get the label button, which in
// practice means rows of the match list, as the hierarchy holds topics only.
OutlineCellView::NoteButton OutlineCellView::noteButtonOf(const MindMapElement *element) const
{
    MindMapNode *node = topicOf(element);
    if (!node)
        return element ? NoteButton::Label : NoteButton::None;
    if (m_adapter->isHierarchyDisplayed())
        return node->hasNote() ? NoteButton::Note : NoteButton::None;
    // In the match list the button tells where the search hit. A topic matching in both its link
    // and its note shows the link.
    if (node->linkSearchMatch())
        return NoteButton::Link;
    if (node->noteSearchMatch())
        return NoteButton::NoteMatch;
    return NoteButton::None;
}

QString OutlineCellView::noteToolTip(const MindMapElement *element) const
{
    MindMapNode *node = topicOf(element);
    if (!node)
        return QString();
    switch (noteButtonOf(element)) {
    case NoteButton::Note:
    case NoteButton::NoteMatch:
        return node->noteAsPlainText();
    case NoteButton::Link:
        return node->diagramLink() ? node->diagramLink()->linkID() : QString();
    default:
        return QString();
    }
}

// Works inwards from both edges: number and icon push the left side, the button pushes the right
// side, and the text takes what remains. Parts that are not shown keep their default rectangle,
// which is empty and contains no point; painting and hit testing rely on that.
OutlineCellView::Layout OutlineCellView::layoutForRow(const QModelIndex &index, const QRect &rect,
                                                      const QFont &font) const
{
    Layout layout;
    const MindMapElement *element = m_adapter->elementForIndex(index);
    MindMapNode *node = topicOf(element);
    const bool dated = node && node->hasDate();
    // A dated row shows its text in the upper half and the date below.
    const QRect textBand
        = dated ? QRect(rect.left(), rect.top(), rect.width(), rect.height() / 2) : rect;
    int left = rect.left() + Gap;
    if (node && m_adapter->mindMap() && m_adapter->mindMap()->autoNumberStyle() != 0) {
        const QString number = node->validatedAutoNumberPath();
        if (!number.isEmpty()) {
            // One pixel of slack, since draw() measures with fractional metrics and could
            // otherwise elide a number that just fits.
            const int width = QFontMetrics(font).horizontalAdvance(number) + 1;
            layout.number = QRect(left, textBand.top(), width, textBand.height());
            left += width + Gap;
        }
    }
    // The icon column is kept in every row once any row shows a checkbox.
    if (m_adapter->hasCheckboxes()) {
        // Only topics with a checkbox get an icon rectangle, but the left edge moves on for every
        // row, so the texts of neighbouring rows stay aligned.
        if (node && node->checkboxMode() != 0)
            layout.progressIcon = centredSquare(left, textBand, IconSize);
        left += IconSize + 4;
    }
    int right = rect.right() - Gap;
    if (noteButtonOf(element) != NoteButton::None) {
        // QRect edges are inclusive, hence the +1. With the right limit at 196 the button covers
        // 181 to 196, and the text then ends at 179, one pixel clear of it.
        layout.noteButton = centredSquare(right - ButtonSize + 1, textBand, ButtonSize);
        right -= ButtonSize + 1;
    }
    layout.text = QRect(QPoint(left, textBand.top()), QPoint(right, textBand.bottom()));
    if (dated) {
        // The date takes all that the text band left over, including the odd pixel: a row 35 high
        // gives 17 to the text and 18 to the date.
        const QRect dateBand(rect.left(), textBand.bottom() + 1, rect.width(),
                             rect.bottom() - textBand.bottom());
        layout.dateButton = centredSquare(left, dateBand, IconSize);
        layout.dateText = QRect(QPoint(left + IconSize + Gap, dateBand.top()),
                                QPoint(rect.right() - Gap, dateBand.bottom()));
    }
    return layout;
}

void OutlineCellView::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // With the text cleared the style draws only the background, selection and focus. The text is
    // drawn further down, in the rectangle that layoutForRow() assigns to it.
    background.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const MindMapElement *element = m_adapter->elementForIndex(index);
    // An index without a live element still gets its background, but none of the parts.
    if (!element)
        return;
    MindMapNode *node = topicOf(element);
    const Layout layout = layoutForRow(index, option.rect, option.font);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QPalette::ColorGroup group
        = option.state.testFlag(QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    const QColor textColor
        = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    QColor detailColor = textColor;
    detailColor.setAlphaF(0.6f);

    // A number or icon rectangle exists only for topics, so node needs no null check inside these
    // branches.
    if (!layout.number.isEmpty())
        VerticalAlignedTextCell::draw(*painter, layout.number, node->validatedAutoNumberPath(),
                                      option.font, detailColor);
    if (!layout.progressIcon.isEmpty()) {
        ProgressIconPainter icon;
        icon.setCheckboxMode(node->checkboxMode());
        icon.setProgress(node->progress());
        icon.setBackgroundColor(m_adapter->darkMode() ? QColor(Qt::darkGray) : QColor(Qt::white));
        icon.setDarkBackground(m_adapter->darkMode());
        icon.setDimmed(m_adapter->readOnly());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        icon.draw(*painter, layout.progressIcon);
        painter->restore();
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    VerticalAlignedTextCell::draw(*painter, layout.text, text, option.font, textColor);

    QString picture;
    switch (noteButtonOf(element)) {
    case NoteButton::Note:
    case NoteButton::NoteMatch:
        picture = QStringLiteral("text.bubble");
        break;
    case NoteButton::Link:
        picture = QStringLiteral("link");
        break;
    case NoteButton::Label:
        picture = QStringLiteral("character.textbox");
        break;
    case NoteButton::None:
        break;
    }
    // The picture is empty exactly when noteButtonOf() gives None, the same case in which the
    // layout has no button rectangle.
    if (!picture.isEmpty())
        ActionBarPictures::picture(picture).paint(painter, layout.noteButton);
    if (!layout.dateText.isEmpty()) {
        ActionBarPictures::picture(QStringLiteral("date")).paint(painter, layout.dateButton);
        QFont small = option.font;
        // One point smaller than the row's font but not below 7: 12 becomes 11, and 7.5 becomes 7.
        // A font sized in pixels reports -1 and also ends at 7.
        small.setPointSizeF(std::max<qreal>(small.pointSizeF() - 1, 7));
        VerticalAlignedTextCell::draw(*painter, layout.dateText, node->validatedDateText(), small,
                                      detailColor);
    }
}

QSize OutlineCellView::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The model gives the height; the width is the column's.
    const QSize hint = index.data(Qt::SizeHintRole).toSize();
    // 18 pixels stand in when the model gives no height, as for an index without an element.
    return QSize(std::max(option.rect.width(), 0), hint.height() > 0 ? hint.height() : 18);
}

QWidget *OutlineCellView::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                       const QModelIndex &) const
{
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setPlaceholderText(localized("outline_cell_empty_topic"));
    editor->installEventFilter(const_cast<OutlineCellView *>(this));
    // From here on cancelEditing() can close this editor; setModelData() or Escape takes the
    // pointer back.
    m_adapter->setCurrentEditor(editor);
    return editor;
}

void OutlineCellView::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(index.data(Qt::EditRole).toString());
        // The text is not selected: typing goes to its end.
        line->deselect();
        line->end(false);
    }
}

void OutlineCellView::setModelData(QWidget *editor, QAbstractItemModel *,
                                   const QModelIndex &index) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line)
        return;
    // Cleared before the text is handed over, because the change to the map may refresh the
    // outline, and a refresh cancels the editor it finds registered.
    if (m_adapter->currentEditor() == line)
        m_adapter->setCurrentEditor(nullptr);
    // The text goes to the adapter rather than through the model's setData(). It is reduced to one
    // line first, the form in which cellEndEdit() compares it with the old text.
    m_adapter->cellEndEdit(index, OutlineViewAdapter::singleLineText(line->text()));
}

void OutlineCellView::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    const Layout layout = layoutForRow(index, option.rect, option.font);
    // The editor covers the text part only, so number, icon and buttons stay visible beside it.
    editor->setGeometry(layout.text.adjusted(-2, 0, 0, 0));
}

bool OutlineCellView::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // The pointer goes first: cancelOperation() may remove a topic that was just added, and a
        // refresh caused by that must not find this editor still registered.
        if (m_adapter->currentEditor() == object)
            m_adapter->setCurrentEditor(nullptr);
        // The edit still ends: the base class closes the editor without committing.
        m_adapter->cancelOperation();
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

bool OutlineCellView::editorEvent(QEvent *event, QAbstractItemModel *model,
                                  const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonPress
        && event->type() != QEvent::MouseButtonDblClick)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const Layout layout = layoutForRow(index, option.rect, option.font);
    const QPoint point = mouse->position().toPoint();
    const MindMapElement *element = m_adapter->elementForIndex(index);
    const NoteButton note = noteButtonOf(element);
    const bool onIcon = layout.progressIcon.contains(point);
    // Link and label buttons do not react to clicks. A click there goes on to the base class like
    // one on the text.
    const bool onNote = layout.noteButton.contains(point)
        && (note == NoteButton::Note || note == NoteButton::NoteMatch);
    const bool onDate = layout.dateButton.contains(point);
    if (!onIcon && !onNote && !onDate)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // The parts act on release; the press and double click are theirs too, so that they neither
    // start an edit nor a drag.
    if (event->type() != QEvent::MouseButtonRelease)
        return true;
    if (onIcon)
        m_adapter->outlineProgressIconClicked(index, mouse->globalPosition().toPoint());
    else if (onNote)
        m_adapter->cellNoteClicked(index);
    else
        m_adapter->dateIconClicked(index, layout.dateButton);
    return true;
}

bool OutlineCellView::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event && event->type() == QEvent::ToolTip) {
        const Layout layout = layoutForRow(index, option.rect, option.font);
        // Without a tip, as on a label button, the event falls through to the base class.
        if (layout.noteButton.contains(event->pos())) {
            const QString tip = noteToolTip(m_adapter->elementForIndex(index));
            if (!tip.isEmpty()) {
                QToolTip::showText(event->globalPos(), tip, view);
                return true;
            }
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
