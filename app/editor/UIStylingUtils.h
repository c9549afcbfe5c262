#pragma once

#include <QColor>

class QWidget;

// Sizes and colours shared by the segmented tool controls of inspector and pane toolbars.
class UIStylingUtils
{
public:
    // The background of a selected segment in an inactive (unemphasised) control.
    static QColor selectedSegmentedColor();
    static constexpr int toolbarSegmentWidth() { return 30; }
    // Gives every segment (the control's direct button children) the toolbar segment width.
    static void applyDefaultSegmentedControlWidths(QWidget *segmentedControl);
};
