#pragma once

#include <QImage>
#include <QString>

// What the icon picker hands a chosen icon to. A target stores a picture it receives in the map's
// image store and inserts it as a "#" picture icon.
class IconSelectorTarget
{
public:
    virtual ~IconSelectorTarget() = default;

    // append: add to the topic's icons instead of replacing them.
    virtual void stockIconSelected(const QString &name, bool append) = 0;
    virtual void customIconSelected(const QImage &image, double customScale, bool append) = 0;
};
