#pragma once

// The picture densities offered wherever a map is exported as a bitmap. The tag is twice the
// scale factor.
struct ExportDensity
{
    const char *titleKey;
    int tag;
};

inline constexpr ExportDensity exportDensities[] = {
    {"share_dialog_png_normal_density", 2},
    {"share_dialog_png_medium_high_density", 3},
    {"share_dialog_png_high_density", 4},
    {"share_dialog_png_xhigh_density", 6},
};
