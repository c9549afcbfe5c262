#pragma once

#include <QIcon>
#include <QString>

// The small pictures of the icon picker's tab switch and tool strip, drawn in code: "clock",
// "leaf", "face.smiling", "photo", "plus", "trash", "eraser", "size.small", "size.large".
QIcon iconPickerPicture(const QString &name);
