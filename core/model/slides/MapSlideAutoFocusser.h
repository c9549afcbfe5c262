#pragma once

#include <QList>

class CompositeElement;
class MindMap;
class MindMapNode;

// Marks the topics of a slide, the lines between them and everything they carry as
// auto-focused, and everything else as not, so that the painter can dim the rest.
class MapSlideAutoFocusser
{
public:
    static void updateMindMap(MindMap *mindMap, const QList<MindMapNode *> &nodes);
    void doUpdateMindMap(MindMap *mindMap, const QList<MindMapNode *> &nodes);
    // The element and each of its labels and floating pictures.
    void focusCompositeElement(CompositeElement *element, bool autoFocused);
};
