/*
 * Supplies the single row of commands for a picture's bar. loadView builds the row from a fixed
 * table, and segmentsOf gives the same table back for that row.
 */
#include "app/editor/actionbars/ImageActionBarController.h"

#include "app/editor/actionbars/ActionBarSegments.h"
#include "app/editor/actionbars/EditorActionBar.h"
#include "app/kit/ActionNames.h"

namespace {

const ActionBarSegment imageSegments[] = {
    {Action::copy, nullptr, "copy"},
    {Action::orderContainedElementBackward, nullptr, "send_to_back"},
    {Action::orderContainedElementForward, nullptr, "bring_to_front"},
    {Action::toggleImagePositionLocked, nullptr, "lock"},
    {Action::embedSelectedImage, nullptr, "embed"},
    {Action::editImage, nullptr, "edit_image"},
};

} // namespace

ActionBarSegmentRow ImageActionBarController::segmentsOf(const ActionBarSegments *control) const
{
    // m_tools is null until loadView has run, so a null control would match it without the first
    // test.
    return control && control == m_tools ? ActionBarSegmentRow(imageSegments)
                                         : ActionBarSegmentRow();
}

void ImageActionBarController::loadView(EditorActionBar *bar)
{
    m_tools = addSegments(bar, imageSegments);
    layoutRows(bar, {m_tools});
}
