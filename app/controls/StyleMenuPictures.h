#pragma once

#include <QImage>
#include <QString>

// The 16 x 16 point pictures of the style menus, drawn in code in black on transparent (so a
// menu may tint them). Each picture carries its name as the image text "name". A null image for
// an unknown name.
QImage styleMenuImageNamed(const QString &name);
