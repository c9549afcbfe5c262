#include "app/editor/actionbars/RelationActionBarController.h"

#include "app/editor/actionbars/ActionBarSegments.h"
#include "app/editor/actionbars/EditorActionBar.h"
#include "app/kit/ActionNames.h"
#include "core/model/elements/MindMapElement.h"

QString RelationActionBarController::getActionForSegments(const ActionBarSegments *control,
                                                          int segmentIndex) const
{
    if (!control || control != m_tools)
        return {};
    switch (segmentIndex) {
    case 0:
        return Action::addLabel;
    case 1:
        return Action::clearPathCustomization;
    case 2:
        return Action::toggleCrossLinkStyledAsHierarchy;
    default:
        return {};
    }
}

QRectF RelationActionBarController::elementPopupBounds(const MindMapElement *element) const
{
    if (!element)
        return {};
    // A 2 x 2 square centred on the relation's label location.
    const QPointF location = element->location();
    return QRectF(location.x() - 1, location.y() - 1, 2, 2);
}

void RelationActionBarController::setIsCrossLink(bool isCrossLink)
{
    EditorActionBar *bar = view();
    const int count = isCrossLink ? 3 : 2;
    if (!m_tools || m_tools->segmentCount() == count)
        return;
    m_tools->setSegmentCount(count);
    if (isCrossLink)
        setSegment(m_tools, 2,
                   QStringLiteral("action_toggle_cross_link_styled_as_hierarchy_relation"),
                   QStringLiteral("style_as_hierarchy_16"));
    initSegmentDefault(m_tools);
    m_tools->sizeToFit();
    bar->resize(m_tools->width() + 2 * BarMargin, bar->height());
}

void RelationActionBarController::loadView(EditorActionBar *bar)
{
    m_tools = addSegments(bar, 3);
    setSegment(m_tools, 0, QStringLiteral("topic_menu_add_label"),
               QStringLiteral("character.textbox"));
    setSegment(m_tools, 1, QStringLiteral("undoable_op_clear_path_customization"),
               QStringLiteral("clear_custom_path"));
    setSegment(m_tools, 2, QStringLiteral("action_toggle_cross_link_styled_as_hierarchy_relation"),
               QStringLiteral("style_as_hierarchy_16"));
    layoutRows(bar, {m_tools});
}
