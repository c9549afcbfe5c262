/*
 * Pairs an identifier with a shared SegmentedControlItem made from the given segments; the
 * single-segment constructor wraps its segment in a list and delegates to the other one.
 */
#include "app/editor/SegmentedToolbarItem.h"

SegmentedToolbarItem::SegmentedToolbarItem(const QString &itemIdentifier,
                                           const SegmentedControlItem::Segments &segments)
    : m_itemIdentifier(itemIdentifier)
    , m_controlItem(std::make_shared<SegmentedControlItem>(segments))
{ }

SegmentedToolbarItem::SegmentedToolbarItem(const QString &itemIdentifier,
                                           const std::shared_ptr<ToolbarSegment> &segment)
    : SegmentedToolbarItem(itemIdentifier, SegmentedControlItem::Segments {segment})
{ }
