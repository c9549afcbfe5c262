#pragma once

#include <QByteArray>

#include <memory>

class MindMap;

// Ten children below every topic, numbered level by level up to topicCount. With `decorated`,
// every tenth topic has a note of two paragraphs and every seventh a web link.
QByteArray generatedFreemindFile(int topicCount, bool decorated);

// The file imported the way a document opens.
std::unique_ptr<MindMap> importedFreemindMap(const QByteArray &data);
