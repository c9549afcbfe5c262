/*
 * Supplies fixed colours by name and answers whether the application looks dark. The named colours
 * are built anew at each call from constants, so they need no application object and do not change
 * with the mode. They are opaque, except for normalizedClearColor, which isNormalizedClearColor
 * recognises by its storage format as well as by its zeros. rgbColor brings other colours to plain
 * RGB but lets that extended format through. Only the dark mode answer depends on state: the
 * installed probe decides, and without one the application's palette does.
 */
#include "core/support/NamedColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// Components must lie within 0 to 255: QColor turns invalid when one is outside. Alpha is left at
// its default of 255, so the result is opaque.
QColor rgb8(int red, int green, int blue)
{
    return QColor(red, green, blue);
}

// Three equal components give a colour without hue, so one number sets the whole shade.
QColor grey8(int value)
{
    return QColor(value, value, value);
}

// Lightness of the window colour decides: Qt 6.4 has no explicit colour scheme to ask.
bool paletteIsDark()
{
    // The pointer is null until an application object exists. Asking that early counts as light
    // mode instead of reading a palette nobody has set up.
    if (!qGuiApp)
        return false;
    // HSL lightness is the mean of the largest and the smallest component. A window colour of (30,
    // 30, 30) gives about 0.12 and is dark; (240, 240, 240) gives about 0.94 and is light. Exactly
    // 0.5 counts as light.
    return QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
}

// Empty means that the palette decides. Nothing guards this variable, so the probe has to be
// installed while no other thread is asking for the mode.
DarkModeProbe darkModeProbe = nullptr;

} // namespace

// QColor keeps 16 bits per component, and a fraction of 1 becomes 65535, which is also 255 * 257.
// The result therefore equals QColor(255, 255, 255).
QColor normalizedWhiteColor()
{
    return QColor::fromRgbF(1, 1, 1);
}

QColor normalizedBlackColor()
{
    return QColor::fromRgbF(0, 0, 0);
}

// Not interchangeable with grey8(128) in an exact comparison: 0.5 is stored as 32768 of 65535,
// whereas 128 is stored as 128 * 257 = 32896.
QColor normalizedGrayColor()
{
    return QColor::fromRgbF(0.5, 0.5, 0.5);
}

// The same value as Qt::lightGray. The next two match Qt::gray and Qt::darkGray.
QColor normalizedLightGray()
{
    return grey8(192);
}

// Slightly bluish, with 164 in blue against 160 in the others, so it cannot be written with grey8.
QColor normalizedMediumGray()
{
    return rgb8(160, 160, 164);
}

// A different shade from normalizedDarkGrayColor, despite the similar name: 128 here, 85 there.
// Swapping them visibly changes what is drawn.
QColor normalizedDarkGray()
{
    return grey8(128);
}

// 85 is exactly a third of 255, so this is black lightened by one third.
QColor normalizedDarkGrayColor()
{
    return grey8(85);
}

// Stops short of full white, at about 87 percent (223 of 255). matteBlack likewise stays above
// full black, at about 9 percent (24 of 255).
QColor matteWhite()
{
    return grey8(223);
}

QColor matteBlack()
{
    return grey8(24);
}

// The conversion matters: fromRgbF with components between 0 and 1 yields the ordinary Rgb format,
// which isNormalizedClearColor rejects. Passing the result through toRgb() would lose the mark in
// the same way.
QColor normalizedClearColor()
{
    return QColor::fromRgbF(0, 0, 0, 0).convertTo(QColor::ExtendedRgb);
}

// The format is part of the test: QColor(0, 0, 0, 0) and Qt::transparent look the same but are
// stored as ordinary Rgb, so they answer false. An invalid colour answers false too. Comparing
// exactly with 0 works because normalizedClearColor stores true zeros.
bool isNormalizedClearColor(const QColor &color)
{
    return color.spec() == QColor::ExtendedRgb && color.alphaF() == 0 && color.redF() == 0
        && color.greenF() == 0 && color.blueF() == 0;
}

// Does not look at the mode itself: the same grey comes back in dark mode, so the caller has to
// ask isAppInDarkMode first. The same holds for readOnlyControlColorLightMode.
QColor disabledControlColorLightMode()
{
    return QColor::fromRgbF(0.7, 0.7, 0.7);
}

QColor readOnlyControlColorLightMode()
{
    return QColor::fromRgbF(0.9, 0.9, 0.9);
}

// clang-format off
QColor materialRed50() { return rgb8(255, 235, 238); }
// Higher plain numbers are darker, but single channels need not fall steadily: red goes 239 at
// 200, 229 at 300, 239 at 400 and 244 at 500. The values are a table and cannot be derived from
// one another.
QColor materialRed100() { return rgb8(255, 205, 210); }
QColor materialRed200() { return rgb8(239, 154, 154); }
QColor materialRed300() { return rgb8(229, 115, 115); }
QColor materialRed400() { return rgb8(239, 83, 80); }
QColor materialRed500() { return rgb8(244, 67, 54); }
QColor materialRed600() { return rgb8(229, 57, 53); }
QColor materialRed700() { return rgb8(211, 47, 47); }
QColor materialRed800() { return rgb8(198, 40, 40); }
QColor materialRed900() { return rgb8(183, 28, 28); }
// The A shades are a separate, more vivid series whose numbers do not line up with the plain ones:
// red 100 is (255, 205, 210), while A100 is (255, 138, 128).
QColor materialRedA100() { return rgb8(255, 138, 128); }
QColor materialRedA200() { return rgb8(255, 82, 82); }
QColor materialRedA400() { return rgb8(255, 23, 68); }
QColor materialRedA700() { return rgb8(213, 0, 0); }
QColor materialPink50() { return rgb8(252, 228, 236); }
QColor materialPink100() { return rgb8(248, 187, 208); }
QColor materialPink200() { return rgb8(244, 143, 177); }
QColor materialPink300() { return rgb8(240, 98, 146); }
QColor materialPink400() { return rgb8(236, 64, 122); }
QColor materialPink500() { return rgb8(233, 30, 99); }
QColor materialPink600() { return rgb8(216, 27, 96); }
QColor materialPink700() { return rgb8(194, 24, 91); }
QColor materialPink800() { return rgb8(173, 20, 87); }
QColor materialPink900() { return rgb8(136, 14, 79); }
QColor materialPinkA100() { return rgb8(255, 128, 171); }
QColor materialPinkA200() { return rgb8(255, 64, 129); }
QColor materialPinkA400() { return rgb8(245, 0, 87); }
QColor materialPinkA700() { return rgb8(197, 17, 98); }
QColor materialPurple50() { return rgb8(243, 229, 245); }
QColor materialPurple100() { return rgb8(225, 190, 231); }
QColor materialPurple200() { return rgb8(206, 147, 216); }
QColor materialPurple300() { return rgb8(186, 104, 200); }
QColor materialPurple400() { return rgb8(171, 71, 188); }
QColor materialPurple500() { return rgb8(156, 39, 176); }
QColor materialPurple600() { return rgb8(142, 36, 170); }
QColor materialPurple700() { return rgb8(123, 31, 162); }
QColor materialPurple800() { return rgb8(106, 27, 154); }
QColor materialPurple900() { return rgb8(74, 20, 140); }
QColor materialPurpleA100() { return rgb8(234, 128, 252); }
QColor materialPurpleA200() { return rgb8(224, 64, 251); }
QColor materialPurpleA400() { return rgb8(213, 0, 249); }
// The hue shifts along the accents as well: A100 lies at about 291 degrees, and this one at 280,
// nearer to blue.
QColor materialPurpleA700() { return rgb8(170, 0, 255); }
QColor materialDeepPurple50() { return rgb8(237, 231, 246); }
QColor materialDeepPurple100() { return rgb8(209, 196, 233); }
QColor materialDeepPurple200() { return rgb8(179, 157, 219); }
QColor materialDeepPurple300() { return rgb8(149, 117, 205); }
QColor materialDeepPurple400() { return rgb8(126, 87, 194); }
QColor materialDeepPurple500() { return rgb8(103, 58, 183); }
QColor materialDeepPurple600() { return rgb8(94, 53, 177); }
QColor materialDeepPurple700() { return rgb8(81, 45, 168); }
QColor materialDeepPurple800() { return rgb8(69, 39, 160); }
QColor materialDeepPurple900() { return rgb8(49, 27, 146); }
QColor materialDeepPurpleA100() { return rgb8(179, 136, 255); }
QColor materialDeepPurpleA200() { return rgb8(124, 77, 255); }
QColor materialDeepPurpleA400() { return rgb8(101, 31, 255); }
QColor materialDeepPurpleA700() { return rgb8(98, 0, 234); }
QColor materialIndigo50() { return rgb8(232, 234, 246); }
QColor materialIndigo100() { return rgb8(197, 202, 233); }
QColor materialIndigo200() { return rgb8(159, 168, 218); }
QColor materialIndigo300() { return rgb8(121, 134, 203); }
QColor materialIndigo400() { return rgb8(92, 107, 192); }
QColor materialIndigo500() { return rgb8(63, 81, 181); }
QColor materialIndigo600() { return rgb8(57, 73, 171); }
QColor materialIndigo700() { return rgb8(48, 63, 159); }
QColor materialIndigo800() { return rgb8(40, 53, 147); }
QColor materialIndigo900() { return rgb8(26, 35, 126); }
QColor materialIndigoA100() { return rgb8(140, 158, 255); }
QColor materialIndigoA200() { return rgb8(83, 109, 254); }
QColor materialIndigoA400() { return rgb8(61, 90, 254); }
QColor materialIndigoA700() { return rgb8(48, 79, 254); }
QColor materialBlue50() { return rgb8(227, 242, 253); }
QColor materialBlue100() { return rgb8(187, 222, 251); }
QColor materialBlue200() { return rgb8(144, 202, 249); }
QColor materialBlue300() { return rgb8(100, 181, 246); }
QColor materialBlue400() { return rgb8(66, 165, 245); }
QColor materialBlue500() { return rgb8(33, 150, 243); }
QColor materialBlue600() { return rgb8(30, 136, 229); }
QColor materialBlue700() { return rgb8(25, 118, 210); }
QColor materialBlue800() { return rgb8(21, 101, 192); }
QColor materialBlue900() { return rgb8(13, 71, 161); }
QColor materialBlueA100() { return rgb8(130, 177, 255); }
QColor materialBlueA200() { return rgb8(68, 138, 255); }
QColor materialBlueA400() { return rgb8(41, 121, 255); }
QColor materialBlueA700() { return rgb8(41, 98, 255); }
QColor materialLightBlue50() { return rgb8(225, 245, 254); }
QColor materialLightBlue100() { return rgb8(179, 229, 252); }
QColor materialLightBlue200() { return rgb8(129, 212, 250); }
QColor materialLightBlue300() { return rgb8(79, 195, 247); }
QColor materialLightBlue400() { return rgb8(41, 182, 246); }
QColor materialLightBlue500() { return rgb8(3, 169, 244); }
QColor materialLightBlue600() { return rgb8(3, 155, 229); }
QColor materialLightBlue700() { return rgb8(2, 136, 209); }
QColor materialLightBlue800() { return rgb8(2, 119, 189); }
QColor materialLightBlue900() { return rgb8(1, 87, 155); }
QColor materialLightBlueA100() { return rgb8(128, 216, 255); }
QColor materialLightBlueA200() { return rgb8(64, 196, 255); }
QColor materialLightBlueA400() { return rgb8(0, 176, 255); }
QColor materialLightBlueA700() { return rgb8(0, 145, 234); }
QColor materialCyan50() { return rgb8(224, 247, 250); }
QColor materialCyan100() { return rgb8(178, 235, 242); }
QColor materialCyan200() { return rgb8(128, 222, 234); }
QColor materialCyan300() { return rgb8(77, 208, 225); }
QColor materialCyan400() { return rgb8(38, 198, 218); }
QColor materialCyan500() { return rgb8(0, 188, 212); }
QColor materialCyan600() { return rgb8(0, 172, 193); }
QColor materialCyan700() { return rgb8(0, 151, 167); }
QColor materialCyan800() { return rgb8(0, 131, 143); }
QColor materialCyan900() { return rgb8(0, 96, 100); }
QColor materialCyanA100() { return rgb8(132, 255, 255); }
QColor materialCyanA200() { return rgb8(24, 255, 255); }
QColor materialCyanA400() { return rgb8(0, 229, 255); }
// Very close to materialCyan500: only green differs, 184 here against 188 there.
QColor materialCyanA700() { return rgb8(0, 184, 212); }
QColor materialTeal50() { return rgb8(224, 242, 241); }
QColor materialTeal100() { return rgb8(178, 223, 219); }
QColor materialTeal200() { return rgb8(128, 203, 196); }
QColor materialTeal300() { return rgb8(77, 182, 172); }
QColor materialTeal400() { return rgb8(38, 166, 154); }
QColor materialTeal500() { return rgb8(0, 150, 136); }
QColor materialTeal600() { return rgb8(0, 137, 123); }
QColor materialTeal700() { return rgb8(0, 121, 107); }
QColor materialTeal800() { return rgb8(0, 105, 92); }
QColor materialTeal900() { return rgb8(0, 77, 64); }
QColor materialTealA100() { return rgb8(167, 255, 235); }
QColor materialTealA200() { return rgb8(100, 255, 218); }
QColor materialTealA400() { return rgb8(29, 233, 182); }
QColor materialTealA700() { return rgb8(0, 191, 165); }
QColor materialGreen50() { return rgb8(232, 245, 233); }
QColor materialGreen100() { return rgb8(200, 230, 201); }
QColor materialGreen200() { return rgb8(165, 214, 167); }
QColor materialGreen300() { return rgb8(129, 199, 132); }
QColor materialGreen400() { return rgb8(102, 187, 106); }
QColor materialGreen500() { return rgb8(76, 175, 80); }
QColor materialGreen600() { return rgb8(67, 160, 71); }
QColor materialGreen700() { return rgb8(56, 142, 60); }
QColor materialGreen800() { return rgb8(46, 125, 50); }
QColor materialGreen900() { return rgb8(27, 94, 32); }
QColor materialGreenA100() { return rgb8(185, 246, 202); }
QColor materialGreenA200() { return rgb8(105, 240, 174); }
// Bluer than the plain greens: its hue is about 151 degrees, against about 122 for
// materialGreen500.
QColor materialGreenA400() { return rgb8(0, 230, 118); }
QColor materialGreenA700() { return rgb8(0, 200, 83); }
QColor materialLightGreen50() { return rgb8(241, 248, 233); }
QColor materialLightGreen100() { return rgb8(220, 237, 200); }
QColor materialLightGreen200() { return rgb8(197, 225, 165); }
QColor materialLightGreen300() { return rgb8(174, 213, 129); }
QColor materialLightGreen400() { return rgb8(156, 204, 101); }
QColor materialLightGreen500() { return rgb8(139, 195, 74); }
QColor materialLightGreen600() { return rgb8(124, 179, 66); }
QColor materialLightGreen700() { return rgb8(104, 159, 56); }
QColor materialLightGreen800() { return rgb8(85, 139, 47); }
QColor materialLightGreen900() { return rgb8(51, 105, 30); }
QColor materialLightGreenA100() { return rgb8(204, 255, 144); }
QColor materialLightGreenA200() { return rgb8(178, 255, 89); }
QColor materialLightGreenA400() { return rgb8(118, 255, 3); }
QColor materialLightGreenA700() { return rgb8(100, 221, 23); }
QColor materialLime50() { return rgb8(249, 251, 231); }
QColor materialLime100() { return rgb8(240, 244, 195); }
QColor materialLime200() { return rgb8(230, 238, 156); }
QColor materialLime300() { return rgb8(220, 231, 117); }
QColor materialLime400() { return rgb8(212, 225, 87); }
QColor materialLime500() { return rgb8(205, 220, 57); }
QColor materialLime600() { return rgb8(192, 202, 51); }
QColor materialLime700() { return rgb8(175, 180, 43); }
// From here on red exceeds green (158 over 157, then 130 over 119), so the darkest limes lean
// towards orange; up to 700 green is the larger.
QColor materialLime800() { return rgb8(158, 157, 36); }
QColor materialLime900() { return rgb8(130, 119, 23); }
QColor materialLimeA100() { return rgb8(244, 255, 129); }
QColor materialLimeA200() { return rgb8(238, 255, 65); }
QColor materialLimeA400() { return rgb8(198, 255, 0); }
QColor materialLimeA700() { return rgb8(174, 234, 0); }
QColor materialYellow50() { return rgb8(255, 253, 231); }
// 75 and 150 exist for yellow alone. They lie between their neighbours without being exact
// midpoints: blue is 209 here, where halfway between 231 and 196 would be 213.5.
QColor materialYellow75() { return rgb8(255, 251, 209); }
QColor materialYellow100() { return rgb8(255, 249, 196); }
QColor materialYellow150() { return rgb8(255, 246, 169); }
QColor materialYellow200() { return rgb8(255, 245, 157); }
QColor materialYellow300() { return rgb8(255, 241, 118); }
QColor materialYellow400() { return rgb8(255, 238, 88); }
QColor materialYellow500() { return rgb8(255, 235, 59); }
QColor materialYellow600() { return rgb8(253, 216, 53); }
QColor materialYellow700() { return rgb8(251, 192, 45); }
QColor materialYellow800() { return rgb8(249, 168, 37); }
// Nearer to orange than to a dark yellow: the hue has moved from about 54 degrees at 500 to about
// 28 here.
QColor materialYellow900() { return rgb8(245, 127, 23); }
QColor materialYellowA100() { return rgb8(255, 255, 141); }
QColor materialYellowA200() { return rgb8(255, 255, 0); }
QColor materialYellowA400() { return rgb8(255, 234, 0); }
QColor materialYellowA700() { return rgb8(255, 214, 0); }
// Red stays at 255 through all the ambers, accents included, so the shades differ in green and
// blue alone.
QColor materialAmber50() { return rgb8(255, 248, 225); }
QColor materialAmber100() { return rgb8(255, 236, 179); }
QColor materialAmber200() { return rgb8(255, 224, 130); }
QColor materialAmber300() { return rgb8(255, 213, 79); }
QColor materialAmber400() { return rgb8(255, 202, 40); }
QColor materialAmber500() { return rgb8(255, 193, 7); }
QColor materialAmber600() { return rgb8(255, 179, 0); }
QColor materialAmber700() { return rgb8(255, 160, 0); }
QColor materialAmber800() { return rgb8(255, 143, 0); }
QColor materialAmber900() { return rgb8(255, 111, 0); }
QColor materialAmberA100() { return rgb8(255, 229, 127); }
QColor materialAmberA200() { return rgb8(255, 215, 64); }
QColor materialAmberA400() { return rgb8(255, 196, 0); }
QColor materialAmberA700() { return rgb8(255, 171, 0); }
QColor materialOrange50() { return rgb8(255, 243, 224); }
QColor materialOrange100() { return rgb8(255, 224, 178); }
QColor materialOrange200() { return rgb8(255, 204, 128); }
QColor materialOrange300() { return rgb8(255, 183, 77); }
QColor materialOrange400() { return rgb8(255, 167, 38); }
QColor materialOrange500() { return rgb8(255, 152, 0); }
QColor materialOrange600() { return rgb8(251, 140, 0); }
QColor materialOrange700() { return rgb8(245, 124, 0); }
QColor materialOrange800() { return rgb8(239, 108, 0); }
QColor materialOrange900() { return rgb8(230, 81, 0); }
QColor materialOrangeA100() { return rgb8(255, 209, 128); }
QColor materialOrangeA200() { return rgb8(255, 171, 64); }
QColor materialOrangeA400() { return rgb8(255, 145, 0); }
QColor materialOrangeA700() { return rgb8(255, 109, 0); }
// Red is 251 here and 255 at 100, so the lightest shade is not the one with the most red.
QColor materialDeepOrange50() { return rgb8(251, 233, 231); }
QColor materialDeepOrange100() { return rgb8(255, 204, 188); }
QColor materialDeepOrange200() { return rgb8(255, 171, 145); }
QColor materialDeepOrange300() { return rgb8(255, 138, 101); }
QColor materialDeepOrange400() { return rgb8(255, 112, 67); }
QColor materialDeepOrange500() { return rgb8(255, 87, 34); }
QColor materialDeepOrange600() { return rgb8(244, 81, 30); }
QColor materialDeepOrange700() { return rgb8(230, 74, 25); }
QColor materialDeepOrange800() { return rgb8(216, 67, 21); }
QColor materialDeepOrange900() { return rgb8(191, 54, 12); }
QColor materialDeepOrangeA100() { return rgb8(255, 158, 128); }
QColor materialDeepOrangeA200() { return rgb8(255, 110, 64); }
QColor materialDeepOrangeA400() { return rgb8(255, 61, 0); }
QColor materialDeepOrangeA700() { return rgb8(221, 44, 0); }
// Brown, grey and blue grey have plain shades only, without an A series.
QColor materialBrown50() { return rgb8(239, 235, 233); }
QColor materialBrown100() { return rgb8(215, 204, 200); }
QColor materialBrown200() { return rgb8(188, 170, 164); }
QColor materialBrown300() { return rgb8(161, 136, 127); }
QColor materialBrown400() { return rgb8(141, 110, 99); }
QColor materialBrown500() { return rgb8(121, 85, 72); }
QColor materialBrown600() { return rgb8(109, 76, 65); }
QColor materialBrown700() { return rgb8(93, 64, 55); }
QColor materialBrown800() { return rgb8(78, 52, 46); }
QColor materialBrown900() { return rgb8(62, 39, 35); }
QColor materialGrey50() { return rgb8(250, 250, 250); }
QColor materialGrey100() { return rgb8(245, 245, 245); }
QColor materialGrey200() { return rgb8(238, 238, 238); }
// One step away from matteWhite, 224 against 223: alike to the eye, unequal in a comparison.
QColor materialGrey300() { return rgb8(224, 224, 224); }
QColor materialGrey400() { return rgb8(189, 189, 189); }
QColor materialGrey500() { return rgb8(158, 158, 158); }
QColor materialGrey600() { return rgb8(117, 117, 117); }
QColor materialGrey700() { return rgb8(97, 97, 97); }
QColor materialGrey800() { return rgb8(66, 66, 66); }
QColor materialGrey900() { return rgb8(33, 33, 33); }
// Blue is the largest component and red the smallest in each of these shades, which gives the grey
// its cool tint.
QColor materialBlueGrey50() { return rgb8(236, 239, 241); }
QColor materialBlueGrey100() { return rgb8(207, 216, 220); }
QColor materialBlueGrey200() { return rgb8(176, 190, 197); }
QColor materialBlueGrey300() { return rgb8(144, 164, 174); }
QColor materialBlueGrey400() { return rgb8(120, 144, 156); }
QColor materialBlueGrey500() { return rgb8(96, 125, 139); }
QColor materialBlueGrey600() { return rgb8(84, 110, 122); }
QColor materialBlueGrey700() { return rgb8(69, 90, 100); }
QColor materialBlueGrey800() { return rgb8(55, 71, 79); }
QColor materialBlueGrey900() { return rgb8(38, 50, 56); }
// clang-format on

QColor rgbColor(const QColor &color)
{
    // An invalid colour, meaning "none", comes out as a default-constructed one and not as black.
    if (!color.isValid())
        return {};
    // Extended RGB keeps components outside 0 to 1 that files may carry.
    if (color.spec() == QColor::ExtendedRgb)
        return color;
    // Converts HSV, HSL and CMYK and keeps the alpha; a colour already in Rgb comes back
    // unchanged. HSV with hue 0 and full saturation and value becomes (255, 0, 0).
    return color.toRgb();
}

// Nothing is cached: the probe or the palette is asked at each call, so a change of theme shows in
// the next answer. Callers that keep colours chosen by mode have to ask again.
bool isAppInDarkMode()
{
    return darkModeProbe ? darkModeProbe() : paletteIsDark();
}

// Replaces the earlier probe, and an empty one brings back the palette test. The probe runs inside
// isAppInDarkMode, on the thread that asks, so it must not call that function itself: the two
// would recurse without end.
void setDarkModeProbe(DarkModeProbe probe)
{
    darkModeProbe = probe;
}
