#pragma once

class EditorViewController;
class MindMap;
class MindMapEditor;
class QMainWindow;
class QWidget;

// The central widget of a document window: the editor pane around the map view. The map is not
// owned and must outlive the widget.
EditorViewController *createMapView(MindMap *mindMap, QWidget *parent);
// The map view of a document window; null when it shows none.
MindMapEditor *mapViewOfWindow(const QMainWindow *window);
