#include "app/shell/MapViewFactory.h"

#include "app/editor/MindMapEditor.h"

#include <QTimer>

QWidget *createMapView(MindMap *mindMap, QWidget *parent)
{
    auto *view = new MindMapEditor(parent);
    view->setMindMap(mindMap);
    view->setFocus();
    // The map was read before the view existed: centre it once the window has its size.
    QTimer::singleShot(0, view, [view] { view->mindMapLoaded(2); });
    return view;
}
