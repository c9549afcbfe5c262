#pragma once

#include "core/support/CommandId.h"

#include <QHash>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <span>

class ActionBarSegments;
class ActionResponder;
class EditorActionBar;
class MindMapElement;
class QWidget;

// One segment of a bar's row: the command it sends, whose row's title is its tool tip, or where
// the segment drops down a menu of its own, the string key of its tool tip; and its picture.
struct ActionBarSegment
{
    QLatin1String action;
    const char *toolTipKey;
    const char *image;
};
using ActionBarSegmentRow = std::span<const ActionBarSegment>;

// The common behaviour of the floating action bars: a bar is a view of one or two segment rows
// whose segments either drop down a menu or send one command to whoever answers it now.
class EditorActionBarController : public QObject
{
    Q_OBJECT

public:
    ~EditorActionBarController() override;

    // The bar, built on first use; the controller deletes it unless a popover took it over and
    // was deleted first.
    EditorActionBar *view();

    // The command of a segment of one of this bar's rows; empty for a segment with a menu, an
    // index out of the table or a row that is not this bar's.
    QString getActionForSegments(const ActionBarSegments *control, int segmentIndex) const;
    // The declared segments of one of this bar's rows; empty for a control that is not this
    // bar's.
    virtual ActionBarSegmentRow segmentsOf(const ActionBarSegments *control) const;
    // Called before the bar is shown.
    virtual void prepareDisplayForElement(MindMapElement *element);
    // The rectangle, in map coordinates, next to which the bar is shown.
    virtual QRectF elementPopupBounds(const MindMapElement *element) const;

    // Tags each segment with its index and gives it the standard width and height.
    static void initSegmentDefault(ActionBarSegments *control);
    // The receiver that would run the action now and answers it, or null.
    ActionResponder *findActionHandler(CommandId action) const;
    // Opens the clicked segment's menu, or sends its command.
    void segmentedControlClicked(ActionBarSegments *control);
    // Enables the command segments of every row as their receivers answer.
    void validateSegments();
    void validateSegmentButtons(ActionBarSegments *control);

    // The editor view the bar belongs to: its window's document answers when the focus chain
    // has no receiver (for example while the focus is nowhere). Not owned.
    void setEditorView(QWidget *view) { m_editorView = view; }

    // Standard size of a segment.
    static constexpr int SegmentWidth = 32;
    static constexpr int SegmentHeight = 28;
    // Margin of the rows inside the bar.
    static constexpr int BarMargin = 4;
    static constexpr int RowSpacing = 2;

protected:
    EditorActionBarController() = default;
    // Builds the rows of the bar inside `bar`.
    virtual void loadView(EditorActionBar *bar) = 0;
    // A new row in the bar, wired to segmentedControlClicked.
    ActionBarSegments *addSegments(EditorActionBar *bar, int count);
    // A new row of the declared segments, with their tool tips and pictures.
    ActionBarSegments *addSegments(EditorActionBar *bar, ActionBarSegmentRow segments);
    // Stacks the rows inside the bar and sizes the bar to them plus its margins.
    static void layoutRows(EditorActionBar *bar, const QList<ActionBarSegments *> &rows);
    // Gives a segment its tool tip and its picture.
    static void setSegment(ActionBarSegments *control, int index, const ActionBarSegment &segment);

private:
    // The segments' commands, resolved when their row was built.
    CommandId commandForSegment(const ActionBarSegments *control, int segmentIndex) const;

    QHash<const ActionBarSegments *, QList<CommandId>> m_commands;
    QPointer<EditorActionBar> m_view;
    QPointer<QWidget> m_editorView;
};
