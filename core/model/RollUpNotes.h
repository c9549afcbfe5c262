#pragma once

#include <QList>

class MindMap;
class MindMapNode;

// Which topics' task states changed since a map's last progress roll-up, so that the next one
// recomputes only them and the topics above them. Topics whose children changed are the layout's
// notes (TopicLayoutNotes), which the roll-up reads too.

// The topic's checkbox, progress or roll-up mode changed.
void noteRollUpChange(MindMap *mindMap, MindMapNode *node);
// Something beyond single topics changed (a load, an undo, the detection setting): the next
// roll-up takes in the whole map.
void rollUpAllTopics(MindMap *mindMap);
// After a roll-up of the whole map or of the noted topics.
void allTopicsRolledUp(MindMap *mindMap);
// The live topics of the map's branches whose roll-ups may be stale, those above them not
// included, or false when the whole map is to be rolled up.
bool topicsToRollUp(MindMap *mindMap, QList<MindMapNode *> &topics);
// The map goes.
void forgetRollUpNotes(const MindMap *mindMap);

// The topic's roll-up progress from its children's, as they stand; with autoDetect a topic with
// two or more children showing a checkbox becomes a roll-up.
void updateTopicRollUp(MindMapNode *node, bool autoDetect);
