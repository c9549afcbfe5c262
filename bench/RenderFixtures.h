#pragma once

// Maps built in code to show what the painter draws: every border shape, line style and arrow
// head, labels with both call-outs, checkboxes and progress dials, and every topic decoration.

#include <QString>
#include <QStringList>

#include <memory>

class CustomImageStore;
class MindMap;
class QPainter;

// The names fixtureMap() knows.
QStringList renderFixtureNames();
// A new map for the named fixture, pictures kept in the given store; null for an unknown name.
std::unique_ptr<MindMap> fixtureMap(const QString &name,
                                    const std::shared_ptr<CustomImageStore> &store);
// Draws the editor overlays of the "overlays" fixture over its painted map; nothing for other
// fixtures.
void paintFixtureOverlays(const QString &name, QPainter &painter, MindMap *map);
// A generated map of about `topicCount` topics: central themes with balanced branches, a few
// labels, checkboxes and cross-links, laid out on a grid by its own positions.
std::unique_ptr<MindMap> generatedMap(int topicCount);
