/*
 * Supplies the row of a label's bar and swaps the pictures of its ordering commands to suit the
 * label. The commands stay the same for nested and free labels; only the pictures differ.
 */
#include "app/editor/actionbars/TextActionBarController.h"

#include "app/editor/actionbars/ActionBarPictures.h"
#include "app/editor/actionbars/ActionBarSegments.h"
#include "app/editor/actionbars/EditorActionBar.h"
#include "app/kit/ActionNames.h"
#include "core/model/elements/MindMapText.h"

namespace {

const ActionBarSegment labelSegments[] = {
    {Action::copy, nullptr, "copy"},
    {Action::orderContainedElementBackward, nullptr, "send_to_back"},
    {Action::orderContainedElementForward, nullptr, "bring_to_front"},
};

} // namespace

ActionBarSegmentRow TextActionBarController::segmentsOf(const ActionBarSegments *control) const
{
    return control && control == m_tools ? ActionBarSegmentRow(labelSegments)
                                         : ActionBarSegmentRow();
}

void TextActionBarController::prepareDisplayForElement(MindMapElement *element)
{
    // Called for its effect, before m_tools is read, since m_tools is null until loadView has run.
    view();
    if (!m_tools || m_tools->segmentCount() < 3)
        return;
    // A nested label moves up and down in its topic's stack; a free one in front or behind.
    const auto *label = dynamic_cast<const MindMapText *>(element);
    // An element that is null or not a label makes the cast null and gets the pictures of a free
    // label.
    const bool nested = label && label->nested();
    const QString backward = nested ? QStringLiteral("arrow.up") : QStringLiteral("send_to_back");
    const QString forward
        = nested ? QStringLiteral("arrow.down") : QStringLiteral("bring_to_front");
    // Positions 1 and 2 are the backward and forward entries of labelSegments. Both pictures are
    // set whichever case applies, because the reused row may still show those of the last label.
    m_tools->setImageForSegment(1, ActionBarPictures::picture(backward), backward);
    m_tools->setImageForSegment(2, ActionBarPictures::picture(forward), forward);
}

void TextActionBarController::loadView(EditorActionBar *bar)
{
    m_tools = addSegments(bar, labelSegments);
    layoutRows(bar, {m_tools});
}
