#pragma once

#include "app/editor/SegmentedControl.h"
#include "app/editor/ToolbarBackground.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class ToolbarSegment;

// Builds a segmented control from segment descriptions and drives it: a click opens the
// segment's menu or sends its action, and validate enables each segment through whoever will
// handle its action.
class SegmentedControlItem : public QObject, public SegmentedControlRowItem
{
    Q_OBJECT

public:
    using Segments = QList<std::shared_ptr<ToolbarSegment>>;

    // Builds a new momentary control.
    explicit SegmentedControlItem(const Segments &segments);
    ~SegmentedControlItem() override;

    SegmentedControl *control() const { return m_control; }
    QWidget *segmentedControl() const override;
    const Segments &segments() const { return m_segments; }
    bool containsSegment(const ToolbarSegment *segment) const override;

    void handleSegmentClicked(int index);
    void validate() override;
    // Lets the segments go; the control keeps its look but no longer sends or validates.
    void dropTargetReferences() override;

private:
    void configure();

    Segments m_segments;
    QPointer<SegmentedControl> m_control;
    bool m_ownsControl;
};
