#pragma once

#include <QList>
#include <QString>

#include <memory>

class KDColorScheme;
class StyleSheet;
class StyleSheetOptions;

extern const QString styleSheetChangedNotification;
extern const QString styleSheetAddedNotification;
extern const QString styleSheetRemovedNotification;
extern const QString styleSheetOptionsChangedNotification;
// The key of the sheet new maps get.
extern const QString OrvellaDefaultStyleName;

// The process-wide registry of style sheets and colour schemes, with the user's display order of
// the sheets and the options that reshape the built-in ones. Main thread only.
class StyleManager
{
public:
    // Created on first use, together with the built-in schemes and sheets; the global style-sheet
    // fonts are then loaded from the user defaults.
    static StyleManager &styleManager();
    // Also the tests' reset.
    static void releaseStyleManagerInstance();

    StyleManager(const StyleManager &) = delete;
    StyleManager &operator=(const StyleManager &) = delete;
    ~StyleManager();

    void registerColorScheme(const std::shared_ptr<KDColorScheme> &scheme);
    void registerStyle(const std::shared_ptr<StyleSheet> &sheet);
    // By value: the sheet stays alive until the removal has been announced.
    void unregisterStyle(std::shared_ptr<StyleSheet> sheet);

    // Keys compare without regard to case; -1 when none matches or the key is empty.
    qsizetype indexOfStyleKey(const QString &key) const;
    std::shared_ptr<StyleSheet> getStyleOnKey(const QString &key, bool returnDefault) const;
    // Keys compare exactly; an unknown key gives the first registered scheme.
    std::shared_ptr<KDColorScheme> getColorSchemeOnKey(const QString &key) const;
    std::shared_ptr<StyleSheet> defaultStyle();
    void setDefaultStyle(const std::shared_ptr<StyleSheet> &sheet);

    // Reshapes every sheet, then tells the observers of the options.
    void styleOptionsChanged();
    void styleChanged(StyleSheet *sheet);
    void styleAdded(StyleSheet *sheet);
    void styleRemoved(StyleSheet *sheet);

    QString styleSheetsOrderFilePath() const;
    // A missing or damaged order file gives the registration order.
    void loadStyleSheetOrder();
    bool saveStyleSheetOrder();
    bool moveStyleSheetFromIndex(qsizetype from, qsizetype to);
    // Writes every built-in sheet in its classic dark form into one XML file; the user's options
    // are the same afterwards.
    bool exportSystemStyleSheets(const QString &path);

    const QList<std::shared_ptr<StyleSheet>> &styleSheets() const { return m_styleSheets; }
    const QList<std::shared_ptr<StyleSheet>> &orderedStyleSheets() const
    {
        return m_orderedStyleSheets;
    }
    const QList<std::shared_ptr<KDColorScheme>> &colorSchemes() const { return m_colorSchemes; }
    StyleSheetOptions &options() const { return *m_options; }

private:
    StyleManager();

    QList<std::shared_ptr<StyleSheet>> m_styleSheets;
    QList<std::shared_ptr<StyleSheet>> m_orderedStyleSheets;
    QList<std::shared_ptr<KDColorScheme>> m_colorSchemes;
    std::weak_ptr<StyleSheet> m_defaultStyle;
    std::unique_ptr<StyleSheetOptions> m_options;
};
