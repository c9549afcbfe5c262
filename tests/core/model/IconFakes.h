#pragma once

// Test doubles for icons: an owner that serves pictures by hash and records change notices, and
// pictures of a chosen pixel size.

#include "core/model/icons/NodeIconOwner.h"

#include <QColor>
#include <QHash>
#include <QList>

inline QImage pictureOfSize(int width, int height)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(QColor(Qt::darkCyan));
    return picture;
}

class RecordingIconOwner : public NodeIconOwner
{
public:
    void nodeIconChanged(NodeIcon *icon) override { changes.append(icon); }
    QImage customImageWithHash(const QString &hash) override { return pictures.value(hash); }

    QHash<QString, QImage> pictures;
    QList<NodeIcon *> changes;
};
