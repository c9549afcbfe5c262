#pragma once

#include <QtGlobal>

// Points per image pixel at display scale 1.0.
inline constexpr double cDeviceScaleFactor = 0.5333333333333333;
// Largest side, in pixels, of a picture embedded in a topic.
inline constexpr qint64 MaximumEmbeddedImageSize = 640;
// Links to full-size pictures inside the map's image store start with this.
inline constexpr char ImageAssetsProtocolPrefix[] = "map_images://";
// MinimumImageSize (24) lives with the image store, which also checks imports against it.
