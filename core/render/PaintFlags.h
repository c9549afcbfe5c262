#pragma once

#include <QtGlobal>

// Paint flags: every caller of the map painter says with them what kind of picture it wants.
inline constexpr quint32 paintFlagDesigning = 0x1;
inline constexpr quint32 paintFlagSimplifyLines = 0x2;
inline constexpr quint32 paintFlagThumbnail = 0x4;
inline constexpr quint32 paintFlagHighResThumbnail = 0x8;
inline constexpr quint32 paintFlagHyperlinks = 0x10;
inline constexpr quint32 paintFlagDragging = 0x20;
inline constexpr quint32 paintFlagSimplifyFineDashes = 0x40;
inline constexpr quint32 paintFlagAutoFocus = 0x80;
inline constexpr quint32 paintFlagSuppressDimmed = 0x100;
inline constexpr quint32 paintFlagPresentation = 0x200;
inline constexpr quint32 paintFlagSlideshow = 0x400;
// An option of the thumbnail maker, not of the painter, which ignores it.
inline constexpr quint32 thumbnailOptionNoFrame = 0x800;
inline constexpr quint32 paintFlagHighResImages = 0x1000;
inline constexpr quint32 paintFlagWhiteBackground = 0x2000;
// The interactive view's cheaper picture of details too small to see at its scale, also asked
// for by the desktop's thumbnailer and for the application's thumbnails of big maps; export and
// printing never set it.
inline constexpr quint32 paintFlagLevelOfDetail = 0x4000;
