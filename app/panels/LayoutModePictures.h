#pragma once

#include <QIcon>
#include <QSize>
#include <QString>

class QPalette;

// Small schematic maps that show what each layout mode does, by the mode's picture name
// ("layout_free_form", "layout_radial"...), drawn in the palette's colours. Null for an empty
// or unknown name.
QIcon layoutModePicture(const QString &name, const QPalette &palette);
QSize layoutModePictureSize();
