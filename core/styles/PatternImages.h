#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The built-in background pictures: small seamless tiles generated in code from fixed seeds, so
// every run makes the same pixels. Named by their resource name, "pattern_" followed by the
// pattern's name.

// A new picture on each call; null for an unknown name.
QImage builtInPatternImage(const QString &resource);
bool hasBuiltInPatternImage(const QString &resource);
// The shipped order of the patterns: UTF-8, one key a line, the blank entry first.
QByteArray bundledPatternsOrder();
// The picture of the blank entry: a grey cross on a clear ground.
QImage blankPatternImage();
