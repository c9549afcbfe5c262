#pragma once

#include "app/editor/SegmentedControlItem.h"

#include <QString>

#include <memory>

// A toolbar item whose view is a segmented control of ToolbarSegments. The window's update tick
// validates it; its window drops the segments' targets when it closes, since a toolbar may
// outlive the window's document and controller.
class SegmentedToolbarItem
{
public:
    SegmentedToolbarItem(const QString &itemIdentifier,
                         const SegmentedControlItem::Segments &segments);
    SegmentedToolbarItem(const QString &itemIdentifier,
                         const std::shared_ptr<ToolbarSegment> &segment);

    QString itemIdentifier() const { return m_itemIdentifier; }
    const std::shared_ptr<SegmentedControlItem> &controlItem() const { return m_controlItem; }
    SegmentedControl *segmentedControl() const { return m_controlItem->control(); }
    void validate() { m_controlItem->validate(); }
    void dropTargetReferences() { m_controlItem->dropTargetReferences(); }

private:
    QString m_itemIdentifier;
    std::shared_ptr<SegmentedControlItem> m_controlItem;
};
