/*
 * Keeps fill and stroke colours in two lists that are cleared and appended to together, so that
 * one index names a pair; a palette is filled by assign() or addFillColor() and made usable by
 * validate().
 */
#include "core/styles/CustomColorScheme.h"

#include "core/support/NamedColors.h"

std::shared_ptr<CustomColorScheme> CustomColorScheme::create()
{
    return PalletizedColorScheme::create<CustomColorScheme>();
}

CustomColorScheme::CustomColorScheme(InitKey key)
    : PalletizedColorScheme(key)
{ }

void CustomColorScheme::clear()
{
    m_fillColors.clear();
    m_strokeColors.clear();
}

bool CustomColorScheme::isValid() const
{
    return m_fillColors.size() >= 2 && m_strokeColors.size() >= 2;
}

void CustomColorScheme::addFillColor(const QColor &fill, const QColor &stroke)
{
    m_fillColors.append(fill);
    m_strokeColors.append(stroke);
}

void CustomColorScheme::assign(const KDColorScheme *scheme)
{
    // Copying from itself would empty the palette in clear() before it was read.
    if (scheme == this)
        return;
    clear();
    if (!scheme)
        return;
    const qint64 count = scheme->paletteCount();
    for (qint64 index = 0; index < count; ++index)
        addFillColor(scheme->fillColorAtIndex(index), scheme->strokeColorAtIndex(index));
    setBackgroundColor(scheme->backgroundColor());
    setBackgroundPattern(scheme->backgroundPattern());
    setFontColor(scheme->fontColor());
    setIsLevelBased(scheme->isLevelBased());
}

void CustomColorScheme::validate()
{
    if (m_fillColors.isEmpty() || m_strokeColors.isEmpty()) {
        clear();
        addFillColor(normalizedWhiteColor(), normalizedBlackColor());
    }
    // Also runs after the block above: an empty palette gets one white and black pair there and a
    // second here, which satisfies isValid().
    if (m_fillColors.size() == 1 || m_strokeColors.size() == 1)
        addFillColor(m_fillColors.first(), m_strokeColors.first());
}
