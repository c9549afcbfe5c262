/*
 * Supplies the row shared by parent relations and cross-links. The row is built with three
 * segments, and setIsCrossLink cuts it to two or restores the third before the bar is shown.
 */
#include "app/editor/actionbars/RelationActionBarController.h"

#include "app/editor/actionbars/ActionBarSegments.h"
#include "app/editor/actionbars/EditorActionBar.h"
#include "app/kit/ActionNames.h"
#include "core/model/elements/MindMapElement.h"

namespace {

// The third segment is shown for a cross-link only.
const ActionBarSegment relationSegments[] = {
    {Action::addLabel, nullptr, "character.textbox"},
    {Action::clearPathCustomization, nullptr, "clear_custom_path"},
    {Action::toggleCrossLinkStyledAsHierarchy, nullptr, "style_as_hierarchy_16"},
};

} // namespace

ActionBarSegmentRow RelationActionBarController::segmentsOf(const ActionBarSegments *control) const
{
    return control && control == m_tools ? ActionBarSegmentRow(relationSegments)
                                         : ActionBarSegmentRow();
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
    // m_tools stays null until loadView has run, so view() is called before it is read.
    EditorActionBar *bar = view();
    const int count = isCrossLink ? 3 : 2;
    // When the count already fits, the row and the bar's width are left as they are.
    if (!m_tools || m_tools->segmentCount() == count)
        return;
    m_tools->setSegmentCount(count);
    // Going from two to three adds a segment without content, so it is filled from the table
    // again.
    if (isCrossLink)
        setSegment(m_tools, 2, relationSegments[2]);
    initSegmentDefault(m_tools);
    m_tools->sizeToFit();
    // The width is that of the refitted row plus BarMargin on both sides; the height stays, as
    // there is still one row.
    bar->resize(m_tools->width() + 2 * BarMargin, bar->height());
}

void RelationActionBarController::loadView(EditorActionBar *bar)
{
    m_tools = addSegments(bar, relationSegments);
    layoutRows(bar, {m_tools});
}
