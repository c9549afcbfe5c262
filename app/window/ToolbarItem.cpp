/*
 * Settles who deletes an item's widget and passes validation on to its segments. A view without a
 * parent is deleted by the item, while one with a parent is left to it; the QPointer turns null if
 * the view is destroyed elsewhere.
 */
#include "app/window/ToolbarItem.h"

#include "app/editor/SegmentedToolbarItem.h"

ToolbarItem::ToolbarItem(const QString &itemIdentifier, Kind kind)
    : m_itemIdentifier(itemIdentifier)
    , m_kind(kind)
{ }

ToolbarItem::~ToolbarItem()
{
    // Once placed, the view belongs to the toolbar row; its segments go with this item.
    if (m_view && !m_view->parent())
        delete m_view;
}

void ToolbarItem::setView(QWidget *view)
{
    // Setting the same view again must not delete it.
    if (m_view == view)
        return;
    if (m_view && !m_view->parent())
        delete m_view;
    m_view = view;
}

void ToolbarItem::setSegmentedItem(const std::shared_ptr<SegmentedToolbarItem> &item)
{
    m_segmentedItem = item;
    setView(item ? item->segmentedControl() : nullptr);
}

void ToolbarItem::validate()
{
    if (m_segmentedItem)
        m_segmentedItem->validate();
}

void ToolbarItem::dropTargetReferences()
{
    if (m_segmentedItem)
        m_segmentedItem->dropTargetReferences();
}
