/*
 * Builds the editor pane around a map view, and finds that view again from a window, whether the
 * window is an EditorWindowController or holds the pane as its central widget.
 */
#include "app/shell/MapViewFactory.h"

#include "app/editor/MindMapEditor.h"
#include "app/window/EditorViewController.h"
#include "app/window/EditorWindowController.h"

#include <QMainWindow>

EditorViewController *createMapView(MindMap *mindMap, QWidget *parent)
{
    auto *view = new MindMapEditor;
    view->setMindMap(mindMap);
    auto *pane = new EditorViewController(view, nullptr, parent);
    // Focus given to the pane lands on the map view.
    pane->setFocusProxy(view);
    view->setFocus();
    view->centreLoadedMapWhenSized();
    return pane;
}

MindMapEditor *mapViewOfWindow(const QMainWindow *window)
{
    if (const auto *editorWindow = qobject_cast<const EditorWindowController *>(window))
        return editorWindow->mindMapEditor();
    const auto *pane
        = window ? qobject_cast<EditorViewController *>(window->centralWidget()) : nullptr;
    return pane ? pane->mindMapEditor() : nullptr;
}
