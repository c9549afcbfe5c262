/*
 * Translates layout modes, directions and flows between integer codes, file strings, localized
 * names and image names, and chooses the default direction and flow for a mode. A code is an index
 * into a table here, so reordering entries or inserting one in the middle changes what existing
 * codes mean. Conversions to text check the range first. Conversions from text search the table
 * and fall back to the caller's default or, for modes, to 0.
 */
#include "core/geometry/LayoutModes.h"

#include "platform/foundation/Localized.h"

#include <array>
#include <cstddef>
#include <type_traits>

// The last index of modeEntries and the bound of the search in stringToLayoutMode. It must grow
// with the table, or an added mode could be written but not read back.
const LayoutMode highLayoutMode = 8;
const LayoutMode cDefaultRootLayoutMode = 1;

namespace {

// fileString is written and matched untranslated, while nameKey is only a key for localized().
struct ModeEntry
{
    const char *fileString;
    const char *nameKey;
    const char *imageName;
};

// The entry at 0 has an empty image name, so layoutModeImageName gives an empty string for it.
constexpr std::array<ModeEntry, 9> modeEntries {{
    {"parent", "layout_parent_defined_layout", ""},
    {"free", "layout_free_form_layout", "layout_free_form"},
    {"strict-horizontal", "layout_horizontal_layout", "layout_horizontal"},
    {"strict-vertical", "layout_vertical_layout", "layout_vertical"},
    {"list", "layout_list_layout", "layout_list"},
    {"top-down", "layout_top_down_layout", "layout_top_down"},
    {"h-linear", "layout_horizontal_linear_layout", "layout_h_linear"},
    {"radial", "layout_radial_layout", "layout_radial"},
    {"matrix", "layout_matrix_layout", "layout_matrix"},
}};

struct NamedValue
{
    const char *fileString;
    const char *nameKey;
};

// The results of defaultLayoutDirection2 index this table: 5 is bottom, 6 manual and 8
// alternating-compact.
constexpr std::array<NamedValue, 10> directionEntries {{
    {"auto", "layout_direction_automatic"},
    {"auto-cw", "layout_direction_automatic_clockwise"},
    {"right", "layout_direction_right"},
    {"left", "layout_direction_left"},
    {"top", "layout_direction_top"},
    {"bottom", "layout_direction_bottom"},
    {"manual", "layout_direction_manual"},
    {"alternating", "layout_direction_alternating"},
    {"alternating-compact", "layout_direction_alternating_compact"},
    {"equal-angles", "layout_direction_equal_angles"},
}};

constexpr std::array<NamedValue, 5> flowEntries {{
    {"default", "default_button_title"},
    {"ltr", "layout_direction_left_to_right"},
    {"rtl", "layout_direction_right_to_left"},
    {"auto", "layout_direction_automatic"},
    {"compact", "layout_direction_compact"},
}};

// Numbered differently from directionEntries: left is 1 here and 3 there, manual 8 here and 6
// there. A code of one kind must not be used as the other.
constexpr std::array<const char *, 9> legacyDirectionStrings {
    "auto", "left", "right", "top", "top-ltr", "top-rtl", "bottom", "bottom-rtl", "manual"};

template<typename Value, std::size_t count> bool inRange(Value value)
{
    // Compiled for signed types only, since an unsigned value cannot be below zero.
    if constexpr (std::is_signed_v<Value>)
        if (value < 0)
            return false;
    return static_cast<std::uint64_t>(value) < count;
}

bool matches(const QString &string, const char *fileString)
{
    // Case is ignored on reading, so "Top-Down" is found as mode 5, while writing uses the table's
    // spelling.
    return string.compare(QLatin1String(fileString), Qt::CaseInsensitive) == 0;
}

// An empty, not null, string: callers tell "no string" (modes) from "empty" (the others).
QString emptyString()
{
    return QStringLiteral("");
}

} // namespace

LayoutDirection defaultLayoutDirection2(LayoutMode mode)
{
    // Free gets manual, h-linear gets alternating-compact and matrix gets bottom. Other modes, out
    // of range ones included, get automatic.
    switch (mode) {
    case 1:
        return 6;
    case 6:
        return 8;
    case 8:
        return 5;
    default:
        return 0;
    }
}

LayoutFlow defaultLayoutFlow(LayoutMode mode)
{
    // List, top-down, h-linear and matrix get the automatic flow, the rest the entry named
    // default.
    switch (mode) {
    case 4:
    case 5:
    case 6:
    case 8:
        return 3;
    default:
        return 0;
    }
}

LegacyLayoutDirection defaultLayoutDirection1(LayoutMode mode)
{
    // Top-down and matrix get 6, which is bottom in legacyDirectionStrings but manual in
    // directionEntries.
    return mode == 5 || mode == 8 ? 6 : 0;
}

QString layoutModeToString(LayoutMode mode)
{
    // A mode out of range gives a null string, unlike directions and flows, which give an empty
    // one.
    if (!inRange<LayoutMode, modeEntries.size()>(mode))
        return {};
    return QString::fromLatin1(modeEntries[std::size_t(mode)].fileString);
}

QString layoutDirection2ToString(LayoutDirection direction)
{
    if (!inRange<LayoutDirection, directionEntries.size()>(direction))
        return emptyString();
    return QString::fromLatin1(directionEntries[std::size_t(direction)].fileString);
}

QString layoutFlowToString(LayoutFlow flow)
{
    if (!inRange<LayoutFlow, flowEntries.size()>(flow))
        return emptyString();
    return QString::fromLatin1(flowEntries[std::size_t(flow)].fileString);
}

QString layoutDirection1ToString(LegacyLayoutDirection direction)
{
    if (!inRange<LegacyLayoutDirection, legacyDirectionStrings.size()>(direction))
        return emptyString();
    return QString::fromLatin1(legacyDirectionStrings[std::size_t(direction)]);
}

LayoutMode stringToLayoutMode(const QString &string)
{
    if (string.isEmpty())
        return 0;
    // Skips entry 0, because "parent" reaches 0 through the final return anyway. The caller
    // therefore cannot tell it from unknown text.
    for (LayoutMode mode = 1; mode <= highLayoutMode; ++mode) {
        if (matches(string, modeEntries[std::size_t(mode)].fileString))
            return mode;
    }
    return 0;
}

LayoutDirection stringToLayoutDirection2(const QString &string, LayoutDirection defaultValue)
{
    if (string.isEmpty())
        return defaultValue;
    // Starts at 0, unlike the search for modes, since the default may be another code: "auto" has
    // to give 0 even when the default is 6.
    for (std::size_t i = 0; i < directionEntries.size(); ++i) {
        if (matches(string, directionEntries[i].fileString))
            return LayoutDirection(i);
    }
    return defaultValue;
}

LayoutFlow stringToLayoutFlow(const QString &string, LayoutFlow defaultValue)
{
    if (string.isEmpty())
        return defaultValue;
    // "auto" is 3 among the flows but 0 among the directions, so the attribute read decides which
    // function applies.
    for (std::size_t i = 0; i < flowEntries.size(); ++i) {
        if (matches(string, flowEntries[i].fileString))
            return LayoutFlow(i);
    }
    return defaultValue;
}

LegacyLayoutDirection stringToLayoutDirection1(const QString &string,
                                               LegacyLayoutDirection defaultValue)
{
    if (string.isEmpty())
        return defaultValue;
    // "bottom" gives 6 here and 5 from stringToLayoutDirection2.
    for (std::size_t i = 0; i < legacyDirectionStrings.size(); ++i) {
        if (matches(string, legacyDirectionStrings[i]))
            return LegacyLayoutDirection(i);
    }
    return defaultValue;
}

QString localizedLayoutModeName(LayoutMode mode)
{
    if (!inRange<LayoutMode, modeEntries.size()>(mode))
        return emptyString();
    return localized(modeEntries[std::size_t(mode)].nameKey);
}

QString localizedLayoutDirectionName(LayoutDirection direction)
{
    if (!inRange<LayoutDirection, directionEntries.size()>(direction))
        return emptyString();
    return localized(directionEntries[std::size_t(direction)].nameKey);
}

QString localizedLayoutFlowName(LayoutFlow flow)
{
    if (!inRange<LayoutFlow, flowEntries.size()>(flow))
        return emptyString();
    // Flow 3 and direction 0 share a name key and so show the same text.
    return localized(flowEntries[std::size_t(flow)].nameKey);
}

QString layoutModeImageName(LayoutMode mode)
{
    if (!inRange<LayoutMode, modeEntries.size()>(mode))
        return {};
    return QString::fromLatin1(modeEntries[std::size_t(mode)].imageName);
}
