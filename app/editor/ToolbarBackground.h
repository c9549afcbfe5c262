#pragma once

#include <QList>
#include <QWidget>

#include <memory>

class ToolbarSegment;

// What the strip needs of a segmented control item of the toolbar kit.
class SegmentedControlRowItem
{
public:
    virtual ~SegmentedControlRowItem() = default;
    virtual QWidget *segmentedControl() const = 0;
    virtual bool containsSegment(const ToolbarSegment *segment) const = 0;
    virtual void validate() = 0;
    virtual void dropTargetReferences() = 0;
};

// The strip that hosts a pane's segmented controls in one row.
class ToolbarBackground : public QWidget
{
    Q_OBJECT

public:
    static constexpr int RowLeftInset = 8;
    static constexpr int RowTopInset = 5;
    static constexpr int ControlSpacing = 10;

    explicit ToolbarBackground(QWidget *parent = nullptr);

    // Keeps the items and lays their controls out left to right; answers the strip's height
    // (0 for no items).
    int addSegmentedControlItems(const QList<std::shared_ptr<SegmentedControlRowItem>> &items);
    void validateSegmentedControlItems();
    void dropTargetReferences();
    QWidget *locateToolbarSegment(const ToolbarSegment *segment) const;
    // Hook for a look that follows the appearance; nothing to do by default.
    virtual void updateMaterial();

protected:
    void changeEvent(QEvent *event) override;
    // Validates the segments on every update tick of the window it is shown in.
    void showEvent(QShowEvent *event) override;

private:
    QList<std::shared_ptr<SegmentedControlRowItem>> m_segmentedControlItems;
};
