#pragma once

class MindMap;
class QWidget;

// The central widget of a document window showing the map. The map is not owned and must
// outlive the widget.
QWidget *createMapView(MindMap *mindMap, QWidget *parent);
