/*
 * Builds a floating bar on demand and sends its segments' commands to whichever responder answers
 * them at that moment. A subclass creates its rows in loadView through addSegments, which records
 * each segment's command in m_commands and wires the click. A click then opens the segment's menu
 * or looks up the command and its receiver with findActionHandler. validateSegments uses the same
 * lookup to enable or disable the segments, so both agree on who would run a command.
 */
#include "app/editor/actionbars/EditorActionBarController.h"

#include "app/editor/actionbars/ActionBarPictures.h"
#include "app/editor/actionbars/ActionBarSegments.h"
#include "app/editor/actionbars/EditorActionBar.h"
#include "app/kit/ActionDispatch.h"
#include "app/kit/CommandTitles.h"
#include "app/kit/Presenters.h"
#include "core/model/elements/MindMapElement.h"
#include "platform/foundation/Localized.h"

#include <QMenu>
#include <QToolButton>

EditorActionBarController::~EditorActionBarController()
{
    // m_view is a QPointer: if a popover has already deleted the bar, it is null and this delete
    // does nothing.
    delete m_view;
}

EditorActionBar *EditorActionBarController::view()
{
    if (!m_view) {
        auto *bar = new EditorActionBar;
        // Set before loadView, so a call to view() while the rows are being built returns this bar
        // and does not build a second one.
        m_view = bar;
        loadView(bar);
    }
    return m_view;
}

QString EditorActionBarController::getActionForSegments(const ActionBarSegments *control,
                                                        int segmentIndex) const
{
    // The action comes from the declared row, not from m_commands. The base segmentsOf declares
    // nothing, so the result is empty unless a subclass overrides it.
    const ActionBarSegmentRow segments = control ? segmentsOf(control) : ActionBarSegmentRow();
    if (segmentIndex < 0 || segmentIndex >= int(segments.size()))
        return {};
    return segments[segmentIndex].action;
}

ActionBarSegmentRow EditorActionBarController::segmentsOf(const ActionBarSegments *) const
{
    return {};
}

void EditorActionBarController::prepareDisplayForElement(MindMapElement *) { }

QRectF EditorActionBarController::elementPopupBounds(const MindMapElement *element) const
{
    return element ? element->bounds() : QRectF();
}

void EditorActionBarController::initSegmentDefault(ActionBarSegments *control)
{
    if (!control)
        return;
    for (int i = 0; i < control->segmentCount(); ++i) {
        control->setTagForSegment(i, i);
        control->setWidthForSegment(i, SegmentWidth);
    }
    control->setSegmentHeight(SegmentHeight);
}

CommandId EditorActionBarController::commandForSegment(const ActionBarSegments *control,
                                                       int segmentIndex) const
{
    // value() gives an empty list for an unknown control, such as a row made only with a segment
    // count; the index then fails the range test and the default CommandId is returned.
    const QList<CommandId> commands = m_commands.value(control);
    return segmentIndex >= 0 && segmentIndex < commands.size() ? commands.at(segmentIndex)
                                                               : CommandId();
}

// Asks in a fixed order: the regular dispatch first, then the editor view and its parents up to
// the window, last the document. The first one that responds wins.
ActionResponder *EditorActionBarController::findActionHandler(CommandId action) const
{
    if (!action.isValid())
        return nullptr;
    if (ActionResponder *target = ActionDispatch::targetForAction(action))
        return target;
    if (!m_editorView)
        return nullptr;
    // No focus chain to follow: ask the editor view's own window chain and its document.
    for (QWidget *widget = m_editorView; widget; widget = widget->parentWidget()) {
        auto *responder = dynamic_cast<ActionResponder *>(widget);
        if (responder && responder->respondsToAction(action))
            return responder;
        // The window itself has been asked by now; its parents belong to another window and are
        // left out.
        if (widget->isWindow())
            break;
    }
    ActionResponder *document = ActionDispatch::documentForWidget(m_editorView);
    return document && document->respondsToAction(action) ? document : nullptr;
}

void EditorActionBarController::segmentedControlClicked(ActionBarSegments *control)
{
    if (!control)
        return;
    // A negative index means that no segment is selected.
    const int index = control->selectedSegment();
    if (index < 0)
        return;
    if (QMenu *menu = control->menuForSegment(index)) {
        const int count = std::max(1, control->segmentCount());
        // Places the menu just below its segment, taking all segments as equally wide. With 4
        // segments, a width of 128 and a height of 28, index 2 gives x = 2 * 32 - 2 = 62 and y =
        // 30.
        const QPoint position(index * (control->width() / count) - 2, control->height() + 2);
        MenuPresenter::presenter()->popUpMenu(menu, control->mapToGlobal(position));
        return;
    }
    const CommandId action = commandForSegment(control, index);
    ActionResponder *receiver = findActionHandler(action);
    if (!receiver)
        return;
    receiver->performAction(action, this);
}

void EditorActionBarController::validateSegments()
{
    if (!m_view)
        return;
    const QList<ActionBarSegments *> controls
        = m_view->findChildren<ActionBarSegments *>(Qt::FindDirectChildrenOnly);
    for (ActionBarSegments *control : controls)
        validateSegmentButtons(control);
}

// A segment with a menu, without a valid command or without a receiver is skipped and keeps its
// present state; it is not disabled.
void EditorActionBarController::validateSegmentButtons(ActionBarSegments *control)
{
    if (!control)
        return;
    UIValidator validator;
    for (int i = 0; i < control->segmentCount(); ++i) {
        if (control->menuForSegment(i))
            continue;
        const CommandId action = commandForSegment(control, i);
        if (!action.isValid())
            continue;
        ActionResponder *receiver = findActionHandler(action);
        if (!receiver)
            continue;
        validator.setAction(action);
        control->setEnabledForSegment(i, receiver->validateUserInterfaceItem(validator, nullptr));
    }
}

ActionBarSegments *EditorActionBarController::addSegments(EditorActionBar *bar, int count)
{
    auto *control = new ActionBarSegments(bar);
    control->setSegmentCount(count);
    initSegmentDefault(control);
    // Sized after initSegmentDefault, because the segment widths and height have to be set first.
    control->sizeToFit();
    connect(control, &ActionBarSegments::clicked, this,
            [this, control] { segmentedControlClicked(control); });
    return control;
}

ActionBarSegments *EditorActionBarController::addSegments(EditorActionBar *bar,
                                                          ActionBarSegmentRow segments)
{
    ActionBarSegments *control = addSegments(bar, int(segments.size()));
    // Commands are appended in segment order, so a position in this list is the segment's index. A
    // menu segment must take its place too, or the later commands would shift. The reference stays
    // valid because the loop adds nothing else to m_commands.
    QList<CommandId> &commands = m_commands[control];
    for (int i = 0; i < int(segments.size()); ++i) {
        setSegment(control, i, segments[i]);
        commands.append(CommandId(segments[i].action));
    }
    return control;
}

void EditorActionBarController::setSegment(ActionBarSegments *control, int index,
                                           const ActionBarSegment &segment)
{
    const QString image = QString::fromLatin1(segment.image);
    // A segment with its own key uses that text; the others take the title of their command. A
    // missing title stops a debug build at the assertion below.
    const QString toolTip
        = segment.toolTipKey ? localized(segment.toolTipKey) : CommandTitles::label(segment.action);
    Q_ASSERT_X(!toolTip.isEmpty(), "setSegment", "a command without a title");
    control->setToolTipForSegment(index, toolTip);
    control->setImageForSegment(index, ActionBarPictures::picture(image), image);
}

// Two rows 28 high and 128 wide land at y = 4 and y = 34; y ends at 64, loses the spacing after
// the last row and gives a bar of 136 x 66. Without rows only the margins remain, 8 x 8.
void EditorActionBarController::layoutRows(EditorActionBar *bar,
                                           const QList<ActionBarSegments *> &rows)
{
    int width = 0;
    int y = BarMargin;
    for (ActionBarSegments *row : rows) {
        row->sizeToFit();
        row->move(BarMargin, y);
        y += row->height() + RowSpacing;
        width = std::max(width, row->width());
    }
    if (!rows.isEmpty())
        y -= RowSpacing;
    bar->resize(width + 2 * BarMargin, y + BarMargin);
}
