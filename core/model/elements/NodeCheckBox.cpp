/*
 * Holds a topic's task mode and its progress, and reports each real change to the topic through
 * report(). The checked state is not stored but read from the progress, so the two cannot
 * disagree.
 */
#include "core/model/elements/NodeCheckBox.h"

#include "core/model/elements/MindMapNode.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NumberForms.h"

#include <algorithm>

NodeCheckBox::NodeCheckBox(MindMapNode *node)
    : m_node(node)
{ }

QString NodeCheckBox::stringForToolTip() const
{
    switch (m_mode) {
    case ModeCheckbox:
        return localized(checkedState() ? "checkbox_mode_checkbox_checked"
                                        : "checkbox_mode_checkbox_unchecked");
    case ModeProgressBar:
        return localizedFormat(QStringLiteral("checkbox_mode_progress_bar_fmt"),
                               {formatInteger(m_progress)});
    case ModeRollUp:
        return localized("checkbox_mode_roll_up_progress") + QLatin1Char('\n')
            + localizedFormat(QStringLiteral("checkbox_progress_value"),
                              {formatInteger(m_progress)});
    default:
        return QStringLiteral("");
    }
}

void NodeCheckBox::setShowCheckbox(bool show)
{
    setMode(show ? ModeCheckbox : ModeNone);
}

// Switching a progress bar at 60 to a checkbox resets it to 0, while 100 stays and shows as
// checked. One bit is reported: going from none to a checkbox changes visibility, going from
// checkbox to bar counts as a value change.
void NodeCheckBox::setMode(qint32 mode)
{
    if (mode == m_mode)
        return;
    const bool showed = showCheckbox();
    m_mode = mode;
    // A checkbox is either unchecked or fully done.
    if (mode == ModeNone || (mode == ModeCheckbox && m_progress < 100))
        m_progress = 0;
    report(showed != showCheckbox() ? VisibilityChanged : ValueChanged);
}

void NodeCheckBox::setProgress(qint64 progress)
{
    // Clamped before narrowing, so 5000000000 becomes 100 instead of overflowing.
    const auto clamped = qint32(std::clamp<qint64>(progress, 0, 100));
    if (clamped == m_progress)
        return;
    m_progress = clamped;
    report(ValueChanged);
}

// Only 1 means checked; other values clear the progress.
void NodeCheckBox::setCheckedState(qint64 state)
{
    setProgress(state == 1 ? 100 : 0);
}

void NodeCheckBox::report(quint64 bits)
{
    if (m_node)
        m_node->taskChanged(bits);
}
