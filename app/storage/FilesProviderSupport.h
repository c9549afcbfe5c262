#pragma once

#include <QImage>
#include <QString>

// Shared by the files providers of the two window styles.

// A blue folder of the given side, drawn rather than shipped.
QImage filesProviderFolderImage(int side);

// One file name in its folder: not empty, not "." or "..", no separator. Names that come from
// documents or from the user must pass before they reach the file system.
bool isPlainFileName(const QString &name);
