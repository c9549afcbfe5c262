#pragma once

#include <QByteArray>

class MindMap;

// A text dump of what a layout run wrote, for golden-file tests and the dump program: per topic
// (map order) its location, size, measured size, layout offset, connection point and flow, and
// the geometry of its line to the parent. Numbers are fixed to three decimals.
QByteArray layoutDump(const MindMap *mindMap);
