/*
 * Keeps one process-wide set of notes for progress roll-ups and computes a single topic's roll-up.
 * The note functions only forward to that shared object, which does the locking.
 */
#include "core/model/RollUpNotes.h"

#include "core/model/NotedTopics.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/NodeCheckBox.h"

namespace {

NotedTopics &rollUpNotes()
{
    static NotedTopics notes;
    return notes;
}

} // namespace

void noteRollUpChange(MindMap *mindMap, MindMapNode *node)
{
    rollUpNotes().note(mindMap, node);
}

void rollUpAllTopics(MindMap *mindMap)
{
    rollUpNotes().noteAll(mindMap);
}

void allTopicsRolledUp(MindMap *mindMap)
{
    rollUpNotes().clear(mindMap);
}

bool topicsToRollUp(MindMap *mindMap, QList<MindMapNode *> &topics)
{
    return rollUpNotes().liveTopics(mindMap, topics);
}

void forgetRollUpNotes(const MindMap *mindMap)
{
    rollUpNotes().forget(mindMap);
}

// Reads only direct children, so update deeper topics first.
void updateTopicRollUp(MindMapNode *node, bool autoDetect)
{
    qint64 shown = 0;
    qint64 sum = 0;
    for (const MindMapNode *child : node->children()) {
        if (child->showCheckbox()) {
            ++shown;
            sum += child->progress();
        }
    }
    // Detection only switches the mode on; dropping below two checkboxes does not undo it.
    if (autoDetect && node->checkboxMode() != NodeCheckBox::ModeRollUp && shown >= 2)
        node->setCheckboxMode(NodeCheckBox::ModeRollUp);
    // Children at 100, 50 and 50 give 200 / 3 = 66; with no checkbox shown, progress becomes 0.
    if (node->checkboxMode() == NodeCheckBox::ModeRollUp)
        node->setProgress(shown > 0 ? sum / shown : 0);
}
