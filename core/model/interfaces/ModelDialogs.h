#pragma once

#include <QString>
#include <QtGlobal>

#include "platform/foundation/ServiceRegistry.h"

class ImageLinkData;
class LayoutModePanelDelegate;
class MindMap;
class NodeGroupStyle;
class NodeLayoutParams;
struct LayoutModeContext;

// The modal dialogs that model commands open. The application registers its dialogs in
// ServiceRegistry<ModelDialogs> at start-up; without a registration (the extension programs)
// nothing opens and every dialog answers as cancelled.
class ModelDialogs
{
public:
    virtual ~ModelDialogs() = default;

    // Layout-mode dialog over the key window; calls the delegate's layoutModeSelected() on OK.
    virtual void selectLayoutModeWithDelegate(LayoutModePanelDelegate *delegate,
                                              const NodeLayoutParams &params,
                                              const LayoutModeContext &context)
        = 0;
    // Group-border dialog; mode 0 adds a border, any other mode edits one. On OK writes the
    // edited style into `style` and answers true; on cancel leaves it unchanged.
    virtual bool editNodeGroupStyle(NodeGroupStyle *style, qint64 mode) = 0;
    // Map-style dialog; OK commits to the map as one undoable operation. True when confirmed.
    virtual bool editMindMapStyle(MindMap *mindMap) = 0;
    // Linked-image dialog; on OK writes the choice back into the data and answers true.
    virtual bool executeWithImageLinkData(ImageLinkData *data) = 0;
    // Informational alert with OK and Cancel; true only for OK. Not overridden: cancelled.
    virtual bool confirmAlert(const QString & /*messageText*/, const QString & /*informativeText*/)
    {
        return false;
    }
};
