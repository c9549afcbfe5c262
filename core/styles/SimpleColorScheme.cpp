/*
 * Supplies the colours of flat colour schemes, in which the palette index plays no part. Each
 * named scheme sets all four colours in its constructor through setUp and otherwise only answers
 * its key, where a dark variant carries its light partner's key plus ".dark". SimpleColorScheme
 * then hands out the same fill and stroke for whatever index is asked.
 */
#include "core/styles/SimpleColorScheme.h"

#include "core/support/NamedColors.h"

namespace {

// The schemes fill this by position, so the order of the members decides which colour goes where;
// swapping two would still compile.
struct SimpleColors
{
    QColor background;
    QColor font;
    QColor fill;
    QColor stroke;
};

void setUp(SimpleColorScheme &scheme, const SimpleColors &colors)
{
    scheme.setBackgroundColor(colors.background);
    scheme.setFontColor(colors.font);
    scheme.setFillColor(colors.fill);
    scheme.setStrokeColor(colors.stroke);
}

} // namespace

// A derived constructor's body runs after this, so these two colours last only until setUp
// replaces them.
SimpleColorScheme::SimpleColorScheme()
    : m_fillColor(normalizedWhiteColor())
    , m_strokeColor(matteBlack())
{ }

// One entry is enough because the two methods below ignore their index: 0 and 7 give the same
// colour.
qint64 SimpleColorScheme::paletteCount() const
{
    return 1;
}

QColor SimpleColorScheme::fillColorAtIndex(qint64) const
{
    return m_fillColor;
}

QColor SimpleColorScheme::strokeColorAtIndex(qint64) const
{
    return m_strokeColor;
}

BlackAndWhiteColorScheme::BlackAndWhiteColorScheme()
{
    setUp(*this,
          {normalizedWhiteColor(), normalizedBlackColor(), normalizedWhiteColor(),
           normalizedBlackColor()});
}

QString BlackAndWhiteColorScheme::colorSchemeKeyName() const
{
    return QStringLiteral("black-and-white");
}

DarkBlackAndWhiteColorScheme::DarkBlackAndWhiteColorScheme()
{
    setUp(*this, {matteBlack(), matteWhite(), matteBlack(), matteWhite()});
}

QString DarkBlackAndWhiteColorScheme::colorSchemeKeyName() const
{
    return QStringLiteral("black-and-white.dark");
}

ChartColorScheme::ChartColorScheme()
{
    setUp(*this,
          {normalizedWhiteColor(), materialBlueGrey800(), materialIndigo50(), materialIndigo500()});
}

QString ChartColorScheme::colorSchemeKeyName() const
{
    return QStringLiteral("chart-colors");
}

DarkChartColorScheme::DarkChartColorScheme()
{
    setUp(*this, {matteBlack(), materialIndigo50(), QColor(45, 51, 108), materialIndigo400()});
}

QString DarkChartColorScheme::colorSchemeKeyName() const
{
    return QStringLiteral("chart-colors.dark");
}

BlueSteelColorScheme::BlueSteelColorScheme()
{
    setUp(*this,
          {normalizedWhiteColor(), QColor(45, 55, 115), QColor(233, 235, 248),
           QColor(200, 207, 233)});
}

QString BlueSteelColorScheme::colorSchemeKeyName() const
{
    return QStringLiteral("blue-steel-colors");
}

DarkBlueSteelColorScheme::DarkBlueSteelColorScheme()
{
    setUp(*this, {matteBlack(), QColor(233, 235, 248), QColor(29, 35, 73), QColor(60, 73, 151)});
}

QString DarkBlueSteelColorScheme::colorSchemeKeyName() const
{
    return QStringLiteral("blue-steel-colors.dark");
}
