#pragma once

#include <QList>
#include <QSet>

class MindMap;
class MindMapNode;

// While a drag holds the layout: re-routes only the free-form lines that depend on the topics
// moved or resized since the lines were last routed, with the results that routing every
// free-form branch gives. A line depends on its two topics, on the line into its start (the
// direction and offset carried down the walk, the connection point) and, when lines meet the
// topics' sides, on where the branch below its end hangs.
class MovedTopicsRouter
{
public:
    enum Result {
        Routed,
        // A topic whose hull may have changed: the hulls are to be rebuilt.
        RoutedHullsStale,
        // A line that more than one free-form walk routes: the caller routes every line, which
        // overwrites whatever this changed.
        Unbounded,
    };
    // Adds to `touched` every topic whose line it re-routed.
    static Result updateRelationPaths(MindMap *mindMap, const QList<MindMapNode *> &moved,
                                      QSet<MindMapNode *> &touched);
};
