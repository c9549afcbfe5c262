#include "app/editor/actionbars/ImageActionBarController.h"

#include "app/editor/actionbars/ActionBarSegments.h"
#include "app/editor/actionbars/EditorActionBar.h"
#include "app/kit/ActionNames.h"

namespace {

struct ImageSegment
{
    QLatin1String action;
    const char *toolTipKey;
    const char *image;
};

constexpr ImageSegment ImageSegments[] = {
    {Action::copy, "action_copy", "copy"},
    {Action::orderContainedElementBackward, "topic_menu_order_image_backward", "send_to_back"},
    {Action::orderContainedElementForward, "topic_menu_order_image_forward", "bring_to_front"},
    {Action::toggleImagePositionLocked, "action_lock_position", "lock"},
    {Action::embedSelectedImage, "action_move_image_inside_topic", "embed"},
    {Action::editImage, "explorer_select_image_title", "edit_image"},
};

} // namespace

QString ImageActionBarController::getActionForSegments(const ActionBarSegments *control,
                                                       int segmentIndex) const
{
    if (!control || control != m_tools || segmentIndex < 0
        || segmentIndex >= int(std::size(ImageSegments)))
        return {};
    return ImageSegments[segmentIndex].action;
}

void ImageActionBarController::loadView(EditorActionBar *bar)
{
    m_tools = addSegments(bar, int(std::size(ImageSegments)));
    for (int i = 0; i < int(std::size(ImageSegments)); ++i)
        setSegment(m_tools, i, QString::fromLatin1(ImageSegments[i].toolTipKey),
                   QString::fromLatin1(ImageSegments[i].image));
    layoutRows(bar, {m_tools});
}
