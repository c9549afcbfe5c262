#include "app/editor/actionbars/ImageActionBarController.h"

#include "app/editor/actionbars/ActionBarSegments.h"
#include "app/editor/actionbars/EditorActionBar.h"
#include "app/kit/ActionNames.h"

namespace {

const ActionBarSegment imageSegments[] = {
    {Action::copy, "action_copy", "copy"},
    {Action::orderContainedElementBackward, "topic_menu_order_image_backward", "send_to_back"},
    {Action::orderContainedElementForward, "topic_menu_order_image_forward", "bring_to_front"},
    {Action::toggleImagePositionLocked, "action_lock_position", "lock"},
    {Action::embedSelectedImage, "action_move_image_inside_topic", "embed"},
    {Action::editImage, "explorer_select_image_title", "edit_image"},
};

} // namespace

ActionBarSegmentRow ImageActionBarController::segmentsOf(const ActionBarSegments *control) const
{
    return control && control == m_tools ? ActionBarSegmentRow(imageSegments)
                                         : ActionBarSegmentRow();
}

void ImageActionBarController::loadView(EditorActionBar *bar)
{
    m_tools = addSegments(bar, imageSegments);
    layoutRows(bar, {m_tools});
}
