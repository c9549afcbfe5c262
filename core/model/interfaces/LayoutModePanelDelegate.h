#pragma once

#include <QtGlobal>

class NodeLayoutParams;

// What the layout-mode dialog is told about the selection it edits.
struct LayoutModeContext
{
    // The focused topic's effective layout mode.
    qint32 layoutMode = 0;
    // 1 when more than one element is selected, else 0.
    quint64 multipleSelection = 0;
};

// Receives the layout chosen in the layout-mode dialog; nothing is called on cancel.
class LayoutModePanelDelegate
{
public:
    virtual ~LayoutModePanelDelegate() = default;
    virtual void layoutModeSelected(const NodeLayoutParams &params) = 0;
};
