#pragma once

#include <QString>

class StyleManager;

// User-defaults keys of the options.
extern const QString StyleSheetOptionsUseClassicStylesKey;
extern const QString StyleSheetOptionsColorModeKey;

// The two user options that reshape the built-in style sheets: the classic look and the colour
// mode (0 follows the application's appearance, 1 light, 2 dark).
class StyleSheetOptions
{
public:
    // Reads both options from the user defaults. The manager is not owned.
    explicit StyleSheetOptions(StyleManager *manager);
    StyleSheetOptions(const StyleSheetOptions &) = delete;
    StyleSheetOptions &operator=(const StyleSheetOptions &) = delete;

    bool useClassicStyles() const { return m_useClassicStyles; }
    void setUseClassicStyles(bool useClassicStyles);
    // Derived from the colour mode, never stored.
    bool useDarkMode() const { return m_useDarkMode; }
    void setUseDarkMode(bool useDarkMode);
    quint64 colorMode() const { return m_colorMode; }
    void setColorMode(quint64 colorMode);
    // Called again whenever the application's appearance changes.
    void updateUsingDarkMode();
    // Whether the style sheets are being reshaped for these options: a look of the whole
    // application, which edits no map.
    bool reshapingSheets() const { return m_reshapingSheets > 0; }

private:
    bool m_useClassicStyles = false;
    bool m_useDarkMode = false;
    quint64 m_colorMode = 0;
    StyleManager *m_manager = nullptr;
    int m_reshapingSheets = 0;

    void reshapeSheets();
};
