/*
 * Paints small background texture tiles in code, so no image files are read for them. Most
 * generators start from a base colour and shift each pixel by a mix of per-pixel hash noise and
 * smooth noise that wraps at the tile edge; two of them then draw fine marks on top. Every noise
 * layer has its own fixed seed, which keeps layers independent of each other and repeatable.
 * Callers reach the generators by resource name through a table, and each lookup paints the image
 * afresh.
 */
#include "core/styles/PatternImages.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

// A stateless integer hash: the same inputs give the same value on every platform.
std::uint32_t mix(std::uint32_t value)
{
    // Unsigned arithmetic wraps by definition, so overflow is harmless. Each step can be undone,
    // so different inputs never collide, but 0 maps to 0.
    value ^= value >> 16;
    value *= 0x7feb352dU;
    value ^= value >> 15;
    value *= 0x846ca68bU;
    value ^= value >> 16;
    return value;
}

std::uint32_t hash3(std::uint32_t x, std::uint32_t y, std::uint32_t seed)
{
    // The inputs are mixed in one after another rather than summed, so swapping x and y or
    // changing the seed gives an unrelated value.
    return mix(x * 0x9e3779b1U ^ mix(y * 0x85ebca77U ^ mix(seed)));
}

// Uniform in [-1, 1].
double signedUnit(std::uint32_t x, std::uint32_t y, std::uint32_t seed)
{
    // Dividing by half of the largest 32-bit value maps 0 to -1 and 4294967295 to exactly 1.
    return hash3(x, y, seed) / 2147483647.5 - 1.0;
}

// Uniform in [0, 1).
double unit(std::uint32_t &state)
{
    // The new state is also the result, so each call advances the sequence. The added constant
    // keeps a state of 0 from staying 0.
    state = mix(state + 0x6d2b79f5U);
    // Dividing by 2 to the power of 32 keeps the largest state just below 1.
    return state / 4294967296.0;
}

// Value noise on a lattice of `cells` by `cells` that wraps at the tile edge, in [-1, 1].
double tiledNoise(int x, int y, int size, int cells, std::uint32_t seed)
{
    // Converts pixels to lattice units. With size 256 and 8 cells, a cell is 32 pixels wide, so x
    // = 40 gives 1.25: lattice column 1, a quarter of the way to column 2.
    const double fx = double(x) * cells / size;
    const double fy = double(y) * cells / size;
    const int ix = int(std::floor(fx));
    const int iy = int(std::floor(fy));
    const double tx = fx - ix;
    const double ty = fy - iy;
    const auto at = [&](int i, int j) {
        // Wraps lattice indexes, which makes the tile seamless: at x = 255 the right neighbour is
        // column 8, which becomes column 0, the one the next tile starts with. Adding cells before
        // the second modulo also handles negative indexes.
        return signedUnit(std::uint32_t(((i % cells) + cells) % cells),
                          std::uint32_t(((j % cells) + cells) % cells), seed);
    };
    // Eases the fraction so the slope is zero at lattice points and cells join without visible
    // creases; 0.25 becomes 0.15625. The weights stay within 0 and 1, so the blend stays within -1
    // and 1.
    const double sx = tx * tx * (3 - 2 * tx);
    const double sy = ty * ty * (3 - 2 * ty);
    const double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
    const double bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
    return top + (bottom - top) * sy;
}

QRgb shade(const QColor &base, double delta)
{
    const auto channel = [delta](int value) {
        // Rounds and then clamps, so a bright base such as 250 shifted by 10 gives 255 instead of
        // spilling into the next channel.
        return std::clamp(int(std::lround(value + delta)), 0, 255);
    };
    return qRgb(channel(base.red()), channel(base.green()), channel(base.blue()));
}

// The 32-bit format lets the generators treat a scan line as an array of QRgb. The pixels start
// uninitialised, so a generator has to write every one.
QImage opaqueTile(int size)
{
    return QImage(size, size, QImage::Format_RGB32);
}

// Draws short straight marks that wrap around the tile edges, so the tile stays seamless.
void drawWrappedMarks(QImage &image, int count, double minLength, double maxLength,
                      std::uint32_t seed, const QColor &dark, const QColor &light)
{
    // The width is used for both axes, so the image has to be square.
    const int size = image.width();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // All choices come from one sequence, so adding or removing a unit call changes every mark
    // that follows.
    std::uint32_t state = seed;
    for (int i = 0; i < count; ++i) {
        const QPointF start(unit(state) * size, unit(state) * size);
        const double angle = unit(state) * 2 * std::numbers::pi;
        const double length = minLength + unit(state) * (maxLength - minLength);
        const QPointF end = start + QPointF(std::cos(angle), std::sin(angle)) * length;
        QPen pen(unit(state) < 0.5 ? dark : light);
        pen.setWidthF(0.6 + unit(state) * 0.6);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // Draws nine copies, one tile apart, so what leaves one edge enters at the opposite one.
        // In a 256 tile, a mark from x = 250 to 270 also appears from -6 to 14. One tile of offset
        // is enough only while marks are shorter than the tile.
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                const QPointF offset(dx * size, dy * size);
                painter.drawLine(start + offset, end + offset);
            }
        }
    }
}

QImage dustScratches()
{
    const int size = 256;
    const QColor base(236, 234, 230);
    QImage image = opaqueTile(size);
    for (int y = 0; y < size; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size; ++x) {
            // Fine grain of up to 4 steps per pixel, laid over blotches about 32 pixels wide from
            // the next line.
            const double grain = signedUnit(x, y, 11) * 4;
            const double mottle = tiledNoise(x, y, size, 8, 12) * 5;
            // Darkens roughly one pixel in 997, about 66 in the whole tile.
            const double speck = (hash3(x, y, 13) % 997) == 0 ? -40 : 0;
            line[x] = shade(base, grain + mottle + speck);
        }
    }
    // Comes after the pixel loop, which would otherwise overwrite the marks. The low alpha values
    // let the grain show through.
    drawWrappedMarks(image, 48, 6, 44, 14, QColor(0, 0, 0, 26), QColor(255, 255, 255, 90));
    return image;
}

QImage lowContrastLinen()
{
    const int size = 256;
    const QColor base(50, 51, 54);
    QImage image = opaqueTile(size);
    for (int y = 0; y < size; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // Hashes y alone, so the whole row shares one brightness and reads as a horizontal thread;
        // column does the same for x.
        const double row = signedUnit(y, 0, 21) * 5;
        for (int x = 0; x < size; ++x) {
            const double column = signedUnit(x, 0, 22) * 5;
            // Threads thicken and thin along their run.
            const double rowRun = tiledNoise(x, y, size, 32, 23);
            const double columnRun = tiledNoise(x, y, size, 32, 24);
            // The run factors range from 0.2 to 1, so a thread fades along its length but never
            // turns from light to dark.
            const double weave = row * (0.6 + 0.4 * rowRun) + column * (0.6 + 0.4 * columnRun);
            line[x] = shade(base, weave * 0.6 + signedUnit(x, y, 25) * 1.5);
        }
    }
    return image;
}

QImage softNoise()
{
    // A tile of 128 with 4 cells gives soft swells 32 pixels wide, weaker than the per-pixel
    // grain.
    const int size = 128;
    const QColor base(226, 226, 224);
    QImage image = opaqueTile(size);
    for (int y = 0; y < size; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size; ++x)
            line[x] = shade(base, signedUnit(x, y, 31) * 6 + tiledNoise(x, y, size, 4, 32) * 3);
    }
    return image;
}

QImage finePaper()
{
    const int size = 256;
    const QColor base(245, 241, 231);
    QImage image = opaqueTile(size);
    for (int y = 0; y < size; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size; ++x) {
            // Two scales are added: broad clouds over 64 pixels and smaller ones over 16, together
            // at most 5 steps either way.
            const double clouds
                = tiledNoise(x, y, size, 4, 41) * 3 + tiledNoise(x, y, size, 16, 42) * 2;
            line[x] = shade(base, clouds + signedUnit(x, y, 43) * 2);
        }
    }
    drawWrappedMarks(image, 90, 3, 12, 44, QColor(120, 100, 70, 22), QColor(255, 255, 250, 70));
    return image;
}

QImage graphPaper()
{
    const int size = 128;
    const QColor base(250, 251, 252);
    QImage image = opaqueTile(size);
    for (int y = 0; y < size; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size; ++x) {
            // Both spacings divide 128, so the grid continues evenly into the next tile. Every
            // major line is also a multiple of 16, which is why major is tested first.
            const bool major = x % 64 == 0 || y % 64 == 0;
            const bool minor = x % 16 == 0 || y % 16 == 0;
            if (major)
                line[x] = qRgb(176, 198, 222);
            else if (minor)
                line[x] = qRgb(214, 226, 240);
            else
                line[x] = shade(base, signedUnit(x, y, 51) * 1.5);
        }
    }
    return image;
}

QImage twillWeave()
{
    const int size = 128;
    const QColor base(46, 60, 86);
    QImage image = opaqueTile(size);
    for (int y = 0; y < size; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size; ++x) {
            // Pixels with equal x + y match, which gives diagonal stripes, two pixels light and
            // two dark. The period of 4 divides 128, so the stripes meet at the tile edges.
            const double twill = ((x + y) % 4) < 2 ? 7 : -5;
            const double fade = tiledNoise(x, y, size, 8, 61) * 6;
            line[x] = shade(base, twill + fade + signedUnit(x, y, 62) * 3);
        }
    }
    return image;
}

// Holds a function rather than an image, so nothing is painted until a pattern is asked for.
struct BuiltInPattern
{
    const char *resource;
    QImage (*make)();
};

// Both lookups below read this table, so an entry added here is found by each. The names are
// resource names, not the .system keys of bundledPatternsOrder.
constexpr BuiltInPattern builtInPatterns[] = {
    {"pattern_dust_scratches", dustScratches}, {"pattern_low_contrast_linen", lowContrastLinen},
    {"pattern_soft_noise", softNoise},         {"pattern_fine_paper", finePaper},
    {"pattern_graph_paper", graphPaper},       {"pattern_twill_weave", twillWeave},
};

} // namespace

// The match is exact and case-sensitive; an unknown name gives a null image. Nothing is cached, so
// repeated calls repeat the painting.
QImage builtInPatternImage(const QString &resource)
{
    for (const BuiltInPattern &pattern : builtInPatterns) {
        if (resource == QLatin1String(pattern.resource))
            return pattern.make();
    }
    return {};
}

bool hasBuiltInPatternImage(const QString &resource)
{
    // Compares names only, which makes it far cheaper than painting an image and testing it for
    // null.
    return std::any_of(
        std::begin(builtInPatterns), std::end(builtInPatterns),
        [&](const BuiltInPattern &pattern) { return resource == QLatin1String(pattern.resource); });
}

// One key per line with no newline after the last. The blank key comes first and has no entry in
// builtInPatterns.
QByteArray bundledPatternsOrder()
{
    return QByteArrayLiteral(".system.blank\n"
                             ".system.dust_scratches\n"
                             ".system.low_contrast_linen\n"
                             ".system.soft_noise\n"
                             ".system.fine_paper\n"
                             ".system.graph_paper\n"
                             ".system.twill_weave");
}

QImage blankPatternImage()
{
    const int size = 64;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before painting; the alpha
    // format keeps the area around the cross transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(128, 128, 128));
    pen.setWidthF(6);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Two diagonals form a cross. With a 6 wide pen and round caps it spans about 11 to 53, clear
    // of the 64 pixel edge.
    painter.drawLine(QPointF(14, 14), QPointF(50, 50));
    painter.drawLine(QPointF(50, 14), QPointF(14, 50));
    return image;
}
