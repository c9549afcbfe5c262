#pragma once

#include <QImage>
#include <QList>
#include <QStringList>

class MindMap;
class MindMapNode;

// A saved view of a map: the topics it focuses on and the topics shown collapsed or hidden.
// Topics are kept by GUID only, so a slide survives the deletion of its topics.
class MapSlide
{
public:
    explicit MapSlide(MindMap *mindMap);

    // Records the map's folding state; the given topics become the focused ones.
    void captureState(const QList<MindMapNode *> &nodes);
    // Records the folding state of one branch (appends to the lists).
    void captureNodeState(MindMapNode *node);
    // Re-applies the recorded folding state inside one change batch of the map.
    void restoreState();
    void restoreNodeState(MindMapNode *node);
    // The focused topics that still exist, in list order.
    QList<MindMapNode *> getNodes() const;
    // Drops every GUID whose topic no longer exists.
    void validate();
    void setStateGuids(const QStringList &guids, const QStringList &collapsed,
                       const QStringList &hidden);
    // Marks the focused topics and what belongs to them as auto-focused; false (and nothing
    // changed) when none of them exists any more.
    bool updateAutoFocus();

    MindMap *mindMap() const { return m_mindMap; }
    QImage preview() const { return m_preview; }
    void setPreview(const QImage &preview) { m_preview = preview; }
    const QStringList &guids() const { return m_guids; }
    const QStringList &collapsed() const { return m_collapsed; }
    const QStringList &hidden() const { return m_hidden; }

private:
    QStringList m_guids;
    QStringList m_collapsed;
    QStringList m_hidden;
    MindMap *m_mindMap = nullptr;
    QImage m_preview;
};
