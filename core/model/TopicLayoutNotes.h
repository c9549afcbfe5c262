#pragma once

#include <QList>

class MindMap;
class MindMapElement;
class MindMapNode;

// What changed in a map since its last layout, so that the next layout may take in only the
// changed topics. Main thread only, as the maps are.

// The topic's size, place, children or contained elements changed. Nothing when the whole map
// is to be laid out anyway.
void noteTopicToLayOut(MindMap *mindMap, MindMapNode *node);
// The element's bounds changed: its topic is noted; cross-links and groups follow every layout;
// anything else takes in the whole map.
void noteLayoutChange(MindMap *mindMap, MindMapElement *element);
// Something beyond single topics changed (a layout mode, a collapse, a visibility, a style): the
// next layout takes in the whole map. Asks for no layout by itself.
void layOutAllTopics(MindMap *mindMap);
// After a layout of the whole map.
void allTopicsLaidOut(MindMap *mindMap);
// The live topics of the map noted since its last layout, or false when the whole map is to be
// laid out. Clears nothing.
bool topicsToLayOut(MindMap *mindMap, QList<MindMapNode *> &topics);
// The map goes.
void forgetTopicsToLayOut(const MindMap *mindMap);
