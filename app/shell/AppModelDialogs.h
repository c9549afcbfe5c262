#pragma once

#include "core/model/interfaces/ModelDialogs.h"

// The application's answers to the dialogs the model asks for. The confirmation alert runs
// through the alert presenter; the layout-mode chooser, the group-border editor and the
// linked-image question are modal panels; the map-style dialog is not built yet and answers
// as cancelled.
class AppModelDialogs : public ModelDialogs
{
public:
    void selectLayoutModeWithDelegate(LayoutModePanelDelegate *delegate,
                                      const NodeLayoutParams &params,
                                      const LayoutModeContext &context) override;
    bool editNodeGroupStyle(NodeGroupStyle *style, qint64 mode) override;
    bool editMindMapStyle(MindMap *mindMap) override;
    bool executeWithImageLinkData(ImageLinkData *data) override;
    bool confirmAlert(const QString &messageText, const QString &informativeText) override;
};
