/*
 * Finds who receives a segment's action, enables the segment by that receiver's answer, and sends
 * the action on a click. Validation and clicking follow the same order, explicit target first and
 * responder chain second, so a segment is enabled by the receiver its click will reach.
 */
#include "app/editor/ToolbarSegment.h"

#include "app/kit/ActionDispatch.h"

ToolbarSegment::ToolbarSegment(const QIcon &image, ActionResponder *target, const QString &action,
                               const QString &toolTip)
    : m_image(image)
    , m_target(target)
    , m_action(action)
    , m_command(action)
    , m_toolTip(toolTip)
{ }

std::shared_ptr<ToolbarSegment> ToolbarSegment::toolbarSegment(const QIcon &image,
                                                               ActionResponder *target,
                                                               const QString &action,
                                                               const QString &toolTip)
{
    return std::make_shared<ToolbarSegment>(image, target, action, toolTip);
}

ActionResponder *ToolbarSegment::findActionHandler() const
{
    if (m_action.isEmpty())
        return nullptr;
    if (m_target && m_target->respondsToAction(m_command))
        return m_target;
    return ActionDispatch::targetForAction(m_command);
}

bool ToolbarSegment::validateSegment() const
{
    // A segment without an action counts as enabled, yet a click on it does nothing, because
    // doClicked returns early for it.
    if (m_action.isEmpty())
        return true;
    ActionResponder *handler = findActionHandler();
    return handler && handler->validateUserInterfaceItem(UIValidator(m_command, tag()), nullptr);
}

void ToolbarSegment::doClicked(QObject *control)
{
    // A segment whose command went away since it was last validated does nothing.
    if (m_action.isEmpty() || !validateSegment())
        return;
    // This repeats the test in findActionHandler because the two routes report different senders.
    // A target that does not answer the command is passed over.
    if (m_target && m_target->respondsToAction(m_command)) {
        m_target->performAction(m_command, this);
        return;
    }
    ActionDispatch::sendAction(m_command, control);
}
