#pragma once

#include <QRect>
#include <QStyledItemDelegate>

class OutlineViewAdapter;
class MindMapElement;

// Text drawn centred vertically in a taller rectangle (the outline's dated rows).
class VerticalAlignedTextCell
{
public:
    // The part of `bounds` that the text takes when centred vertically.
    static QRectF titleRect(const QRectF &bounds, const QString &text, const QFont &font);
    static void draw(QPainter &painter, const QRectF &bounds, const QString &text,
                     const QFont &font, const QColor &color);
};

// Paints every row of the outline: outline number, checkbox or progress icon, the element's
// single-line text, the note (or match) button and, for topics with a date, the date with its
// button. Clicks on the icon, note and date parts are hit-tested here and handed to the adapter;
// the text is edited in a line edit.
class OutlineCellView : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The parts of a row, in the row's coordinates.
    struct Layout
    {
        QRect number;
        QRect progressIcon;
        QRect text;
        QRect noteButton;
        QRect dateText;
        QRect dateButton;
    };

    static constexpr int IconSize = 14;
    static constexpr int ButtonSize = 16;

    explicit OutlineCellView(OutlineViewAdapter *adapter, QObject *parent = nullptr);

    // Where each part of the row goes; empty rectangles for parts the row does not show.
    Layout layoutForRow(const QModelIndex &index, const QRect &rect, const QFont &font) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    enum class NoteButton { None, Note, NoteMatch, Link, Label };
    NoteButton noteButtonOf(const MindMapElement *element) const;
    QString noteToolTip(const MindMapElement *element) const;

    OutlineViewAdapter *m_adapter;
};
