#pragma once

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>

#include <memory>

class MindMap;
class MindMapNode;

// Candidate angles for placing a topic, stored in single precision.
class AngleList
{
public:
    void add(double angle) { m_angles.append(float(angle)); }
    double getAngle(qsizetype index) const { return m_angles.at(index); }
    qsizetype count() const { return m_angles.size(); }
    // Within 1 degree of a stored angle.
    bool containsAngle(double angle) const;
    // 0, step, 2 step ... up to max, each followed by its negative, skipping angles present.
    void addAnglesStep(double step, double maxAngle);
    void addBranchAngles();
    void addRootAngles();
    void addDefaultRootAngles();
    // The angles from index k to the end, then those before k.
    AngleList rotatedAngles(qsizetype k) const;

private:
    QList<float> m_angles;
};

// Buckets the obstacles' bounds on a grid, so a candidate is tested only against the obstacles
// near it. Answers the same as testing every obstacle. Only the obstacles in a window around the
// queries go on the grid: a placement searches near one topic, and on a big map filing every
// topic would cost far more than the search. The window grows when a query leaves it.
class ObstacleIndex
{
public:
    void clear();
    // Every topic of the list but the excluded ones, read when first asked. With the list's map,
    // a window reads only the branches that reach into it.
    void setNodes(const QList<std::shared_ptr<MindMapNode>> *nodes,
                  const QList<MindMapNode *> &excluded, const MindMap *map = nullptr);
    void insert(MindMapNode *node);
    // Every obstacle whose bounds may intersect the rectangle, each once.
    QList<MindMapNode *> query(const QRectF &rect) const;
    bool isEmpty() const;

private:
    bool isExcluded(const MindMapNode *node) const { return m_excluded.contains(node); }
    void fileWindow(const QRectF &rect) const;
    void file(MindMapNode *node, const QRectF &bounds) const;
    void bucket(qsizetype index) const;

    struct Entry
    {
        MindMapNode *node;
        QRectF bounds;
    };
    const QList<std::shared_ptr<MindMapNode>> *m_source = nullptr;
    const MindMap *m_map = nullptr;
    QSet<const MindMapNode *> m_excluded;
    QList<MindMapNode *> m_inserted;
    QList<QRectF> m_insertedBounds;
    // The obstacles filed so far: those not wholly beside the window.
    mutable QList<Entry> m_nodes;
    mutable QRectF m_window;
    mutable bool m_hasWindow = false;
    mutable bool m_everything = false;
    mutable int m_windows = 0;
    mutable qsizetype m_insertedFiled = 0;
    mutable QHash<quint64, QList<qsizetype>> m_cells;
    mutable QList<qsizetype> m_oversized;
    mutable QList<quint32> m_stamps;
    mutable quint32 m_stamp = 0;
};

// Chooses where a new, pasted, dropped or brainstormed topic of a free-form branch goes: the
// first candidate around its parent that keeps a minimum gap to every other topic.
class NodeLayouter
{
public:
    explicit NodeLayouter(MindMap *mindMap, double minNodeDistance = 30.0);

    static void assignDefaultNodeLocation(MindMapNode *node);
    static void assignDefaultSiblingLocation(MindMapNode *node);
    static void assignBrainstormNodeLocation(MindMapNode *node);
    static void layoutSubTree(MindMapNode *node, bool includeNode);
    static void positionBranch(MindMapNode *node);
    static void avoidOverlap(MindMapNode *node);
    static QPointF newCentralThemeLocation(MindMap *mindMap);

    bool isAcceptedCenter(const QPointF &center, const MindMapNode *node) const;
    bool findNodeLocation(MindMapNode *node, const MindMapNode *anchor, const AngleList &angles,
                          double rotation, double startDist, double maxDist);
    bool findMainBranchLocation(MindMapNode *node, const MindMapNode *anchor,
                                qsizetype startAngleIndex);
    void assignRandomLocation(MindMapNode *node);
    void internalAssignDefaultNodeLocation(MindMapNode *node);
    void internalAssignDefaultSiblingLocation(MindMapNode *node);
    void internalAssignBrainstormNodeLocation(MindMapNode *node);
    void doLayoutSubTree(MindMapNode *node, bool includeNode);
    void doPositionBranch(MindMapNode *node);
    bool nodeOverlaps(const MindMapNode *node) const;
    bool moveAway(MindMapNode *node);
    void doAvoidOverlap(MindMapNode *node);

private:
    void setAllNodesExcept(const QList<MindMapNode *> &excluded);
    const ObstacleIndex &obstacles() const;

    MindMap *m_mindMap;
    ObstacleIndex m_nodes;
    bool m_obstaclesSet = false;
    double m_minNodeDistance;
    AngleList m_defaultRootAngles;
    AngleList m_rootAngles;
    AngleList m_branchAngles;
};

// Where a new central theme goes: on the outline of all content grown by 75, at the point
// nearest the middle of the existing central themes.
class CentralThemeLocationCalculator
{
public:
    explicit CentralThemeLocationCalculator(MindMap *mindMap);
    QPointF calcCentralThemeLocation();

    void buildScan();
    QPointF getCenterPoint() const;
    // The squared distance from the point to the hull edge from vertex i; the nearest point of
    // the edge in `intersection`.
    double segmentDistance(qsizetype index, const QPointF &center, QPointF *intersection) const;
    const QList<QPointF> &points() const { return m_points; }

private:
    MindMap *m_mindMap;
    QList<QPointF> m_points;
};

// Where an ellipse inscribed in the rectangle meets the ray from its centre through the point.
QPointF ellipseBoundaryPoint(const QPointF &point, const QRectF &rect);
double ellipseRadiusAtAngle(double angle, const QRectF &rect);
