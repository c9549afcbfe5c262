#pragma once

#include <QString>

#include <cstdint>

// Which layouter arranges a topic's branch; 0 inherits the nearest ancestor's mode.
using LayoutMode = std::int32_t;
// To which side a branch grows.
using LayoutDirection = std::int32_t;
// In which order or compactness children follow each other.
using LayoutFlow = std::uint64_t;
// The single direction of older documents, which folded direction and flow together.
using LegacyLayoutDirection = std::uint64_t;

// The highest layout mode (matrix).
extern const LayoutMode highLayoutMode;
// The mode of a central theme whose own mode is 0 (free form).
extern const LayoutMode cDefaultRootLayoutMode;

LayoutDirection defaultLayoutDirection2(LayoutMode mode);
LayoutFlow defaultLayoutFlow(LayoutMode mode);
LegacyLayoutDirection defaultLayoutDirection1(LayoutMode mode);

// The file strings. Out of range: a null string for modes, an empty one for the others.
QString layoutModeToString(LayoutMode mode);
QString layoutDirection2ToString(LayoutDirection direction);
QString layoutFlowToString(LayoutFlow flow);
QString layoutDirection1ToString(LegacyLayoutDirection direction);

// Case-insensitive look-ups of file strings; a string that matches nothing gives the default
// (0 for modes, and "parent" gives 0 as well because the search starts at mode 1).
LayoutMode stringToLayoutMode(const QString &string);
LayoutDirection stringToLayoutDirection2(const QString &string, LayoutDirection defaultValue);
LayoutFlow stringToLayoutFlow(const QString &string, LayoutFlow defaultValue);
LegacyLayoutDirection stringToLayoutDirection1(const QString &string,
                                               LegacyLayoutDirection defaultValue);

// Display names from the string table; empty for values out of range.
QString localizedLayoutModeName(LayoutMode mode);
QString localizedLayoutDirectionName(LayoutDirection direction);
QString localizedLayoutFlowName(LayoutFlow flow);

// The picture resource name of a mode; null above the highest mode.
QString layoutModeImageName(LayoutMode mode);
