#pragma once

#include <QImage>
#include <QRectF>

class BezierPath;
class NodeGroupStyle;
class NodeStyle;
class RelationStyle;
class TextStyle;

// The preview pictures of the style preset grid. Each shows the preset's customised properties
// over a reference style (the picked element's effective look); without a reference the preset's
// own values stand in.

inline constexpr int cStylePresetImageSide = 40;

// Group outlines for the bounds' width, built at the origin and moved to the bounds' origin.
void addHullToPath(BezierPath &path, const QRectF &bounds);
void addCloudHullToPath(BezierPath &path, const QRectF &bounds);

QImage textStylePresetImage(const TextStyle &preset, const TextStyle *reference);
QImage nodeStylePresetImage(const NodeStyle &preset, const NodeStyle *reference);
QImage relationStylePresetImage(const RelationStyle &preset, const RelationStyle *reference);
QImage nodeGroupStylePresetImage(const NodeGroupStyle &preset);
