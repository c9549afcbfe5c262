#pragma once

#include <QImage>
#include <QString>

class NodeIcon;

// What icons need of whoever holds them: pictures by hash, and someone to hear about changes.
class NodeIconOwner
{
public:
    virtual ~NodeIconOwner() = default;

    // An icon changed its picture, size or membership; null when no single icon is meant.
    virtual void nodeIconChanged(NodeIcon *icon) = 0;
    // Something of an icon that is saved with it changed (its name, scale, clipping, link or
    // source), whether or not its size did.
    virtual void iconSavedFormChanged() { }
    // Null when the owner's image store has no such picture.
    virtual QImage customImageWithHash(const QString &hash) = 0;
};
