/*
 * Holds the user's two look options and has the style manager reshape its sheets when the result
 * changes. Each setter returns at once on an equal value, so nothing is saved or reshaped without
 * a change. The colour mode reaches the sheets only through the dark flag derived from it: going
 * from mode 1 to 0 in a light application saves the mode but reshapes nothing.
 */
#include "core/styles/StyleSheetOptions.h"

#include "core/styles/StyleManager.h"
#include "core/support/NamedColors.h"

#include "platform/foundation/UserDefaults.h"

const QString StyleSheetOptionsUseClassicStylesKey
    = QStringLiteral("StyleSheet.Options.UseClassicStyles");
const QString StyleSheetOptionsColorModeKey = QStringLiteral("StyleSheet.Options.ColorMode");

StyleSheetOptions::StyleSheetOptions(StyleManager *manager)
{
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    m_useClassicStyles = defaults.boolForKey(StyleSheetOptionsUseClassicStylesKey);
    m_colorMode = quint64(defaults.integerForKey(StyleSheetOptionsColorModeKey));
    // The manager is still being built and has no sheets to reshape: nobody is told.
    updateUsingDarkMode();
    // Assigned last, because the null pointer is what makes reshapeSheets() return early during
    // the call above.
    m_manager = manager;
}

void StyleSheetOptions::setUseClassicStyles(bool useClassicStyles)
{
    if (m_useClassicStyles == useClassicStyles)
        return;
    m_useClassicStyles = useClassicStyles;
    UserDefaults::standardUserDefaults().setBool(useClassicStyles,
                                                 StyleSheetOptionsUseClassicStylesKey);
    reshapeSheets();
}

void StyleSheetOptions::setUseDarkMode(bool useDarkMode)
{
    if (m_useDarkMode == useDarkMode)
        return;
    m_useDarkMode = useDarkMode;
    reshapeSheets();
}

void StyleSheetOptions::reshapeSheets()
{
    if (!m_manager)
        return;
    // A counter instead of a flag, so a nested reshape leaves reshapingSheets() true until the
    // outermost call has returned.
    ++m_reshapingSheets;
    m_manager->styleOptionsChanged();
    --m_reshapingSheets;
}

void StyleSheetOptions::setColorMode(quint64 colorMode)
{
    if (m_colorMode == colorMode)
        return;
    m_colorMode = colorMode;
    UserDefaults::standardUserDefaults().setInteger(qint64(colorMode),
                                                    StyleSheetOptionsColorModeKey);
    updateUsingDarkMode();
}

void StyleSheetOptions::updateUsingDarkMode()
{
    switch (m_colorMode) {
    case 0:
        setUseDarkMode(isAppInDarkMode());
        break;
    case 1:
        setUseDarkMode(false);
        break;
    case 2:
        setUseDarkMode(true);
        break;
    // Any other stored mode leaves the dark flag as it was, which is false during construction.
    default:
        break;
    }
}
