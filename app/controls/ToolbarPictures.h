#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

// The pictures of the editor toolbar's items, by the names the items use ("square.and.pencil",
// "hull_16", "sort"...): the desktop theme's icon where the theme has a matching one, otherwise
// drawn in code at 16 x 16 points in the palette's text colour.
class ToolbarPictures
{
public:
    // A null icon for an unknown name.
    static QIcon picture(const QString &name);
    // Our own drawing, ignoring the theme (null for an unknown name).
    static QIcon drawnPicture(const QString &name);
};
