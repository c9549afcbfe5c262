#pragma once

#include <QImage>

// The pictures of the seven icon choices of a folder in the explorer (DirectoryProvider's icon
// codes): drawn here, plain shapes of our own that name no service. Code 0 is the application's
// own storage, 6 a plain folder; codes beyond the table give the plain folder.
QImage providerIconPicture(quint32 icon, int side = 16);
