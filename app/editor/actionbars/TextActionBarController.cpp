#include "app/editor/actionbars/TextActionBarController.h"

#include "app/editor/actionbars/ActionBarPictures.h"
#include "app/editor/actionbars/ActionBarSegments.h"
#include "app/editor/actionbars/EditorActionBar.h"
#include "app/kit/ActionNames.h"
#include "core/model/elements/MindMapText.h"

QString TextActionBarController::getActionForSegments(const ActionBarSegments *control,
                                                      int segmentIndex) const
{
    if (!control || control != m_tools)
        return {};
    switch (segmentIndex) {
    case 0:
        return Action::copy;
    case 1:
        return Action::orderContainedElementBackward;
    case 2:
        return Action::orderContainedElementForward;
    default:
        return {};
    }
}

void TextActionBarController::prepareDisplayForElement(MindMapElement *element)
{
    view();
    if (!m_tools || m_tools->segmentCount() < 3)
        return;
    // A nested label moves up and down in its topic's stack; a free one in front or behind.
    const auto *label = dynamic_cast<const MindMapText *>(element);
    const bool nested = label && label->nested();
    const QString backward = nested ? QStringLiteral("arrow.up") : QStringLiteral("send_to_back");
    const QString forward
        = nested ? QStringLiteral("arrow.down") : QStringLiteral("bring_to_front");
    m_tools->setImageForSegment(1, ActionBarPictures::picture(backward), backward);
    m_tools->setImageForSegment(2, ActionBarPictures::picture(forward), forward);
}

void TextActionBarController::loadView(EditorActionBar *bar)
{
    m_tools = addSegments(bar, 3);
    setSegment(m_tools, 0, QStringLiteral("action_copy"), QStringLiteral("copy"));
    setSegment(m_tools, 1, QStringLiteral("topic_menu_order_image_backward"),
               QStringLiteral("send_to_back"));
    setSegment(m_tools, 2, QStringLiteral("topic_menu_order_image_forward"),
               QStringLiteral("bring_to_front"));
    layoutRows(bar, {m_tools});
}
