#pragma once

#include <QtGlobal>

class NodeLayoutParams;

// Who asks the layout-mode dialog, which decides the modes it offers.
struct LayoutModeContext
{
    // The layout in force at the topic (the focused topic's effective mode, or free form for
    // the defaults of new maps).
    qint32 effectiveMode = 0;
    // 0: one topic selected; 1: several topics selected; 2: the defaults for new maps.
    quint64 viewMode = 0;
};

// Receives the layout chosen in the layout-mode dialog; nothing is called on cancel.
class LayoutModePanelDelegate
{
public:
    virtual ~LayoutModePanelDelegate() = default;
    virtual void layoutModeSelected(const NodeLayoutParams &params) = 0;
};
