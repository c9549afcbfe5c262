/*
 * Routes the model's dialog requests to the user interface, keeping no state of its own. The panel
 * methods pass their arguments on unchanged and, where there is a result, hand it straight back;
 * only the confirmation builds its alert here.
 */
#include "app/shell/AppModelDialogs.h"

#include "app/kit/Presenters.h"
#include "app/kit/StandardMenuBuilder.h"
#include "app/panels/LayoutModePanelController.h"
#include "app/panels/MapStyleController.h"
#include "app/panels/NodeGroupWindowController.h"
#include "app/panels/OV2ImageLinkPanelController.h"

#include <QApplication>

void AppModelDialogs::selectLayoutModeWithDelegate(LayoutModePanelDelegate *delegate,
                                                   const NodeLayoutParams &params,
                                                   const LayoutModeContext &context)
{
    LayoutModePanelController::selectLayoutModeWithDelegate(delegate, params, context);
}

bool AppModelDialogs::editNodeGroupStyle(NodeGroupStyle *style, qint64 mode)
{
    return NodeGroupWindowController::editNodeGroupStyle(style, mode);
}

bool AppModelDialogs::editMindMapStyle(MindMap *mindMap)
{
    return MapStyleController::editMindMapStyle(mindMap);
}

bool AppModelDialogs::executeWithImageLinkData(ImageLinkData *data)
{
    return OV2ImageLinkPanelController::executeWithImageLinkData(data);
}

bool AppModelDialogs::confirmAlert(const QString &messageText, const QString &informativeText)
{
    AlertRequest alert;
    alert.style = AlertRequest::Warning;
    alert.messageText = messageText;
    alert.informativeText = informativeText;
    // The returned value identifies the OK button in the alert's result.
    const qsizetype ok = addOKButton(alert);
    addCancelButton(alert);
    // Only OK confirms; any other result gives false. The parent is null when no window of the
    // application is active.
    return AlertPresenter::presenter()->runAlert(alert, QApplication::activeWindow()).button == ok;
}
