#pragma once

#include "core/styles/LeveledMindMapStyle.h"

#include <QFont>
#include <QString>

#include <memory>
#include <optional>

class KDColorScheme;
class MindMap;
class MindMapNode;
class NodeStyle;

// Posted (object null) after the global style-sheet fonts changed.
extern const QString OrvellaStyleFontsChangeNotification;
// User-defaults keys of the global style-sheet fonts.
extern const QString CentralThemeNormalizedUserFontKeyName;
extern const QString MainBranchNormalizedUserFontKeyName;
extern const QString SubBranchNormalizedUserFontKeyName;
extern const QString TextNormalizedUserFontKeyName;
extern const QString OutlineNormalizedUserFontKeyName;

// A named, levelled map style with a colour scheme. The fonts per tree level are global, not per
// sheet, and live in the user defaults.
class StyleSheet : public LeveledMindMapStyle
{
public:
    static std::shared_ptr<StyleSheet> create(const QString &key, const QString &colorKey);

    // The current global fonts, created from their defaults on first use.
    static QFont centralThemeFont();
    static QFont mainBranchFont();
    static QFont subBranchFont();
    static QFont textFont();
    static QFont outlineFont();
    static QFont defaultCentralThemeFont();
    static QFont defaultMainBranchFont();
    static QFont defaultSubBranchFont();
    static QFont defaultTextFont();
    static QFont defaultOutlineFont();
    static QFont autoNumberFont();
    // Nothing leaves a font as it is. Notifies and saves only when a font changed outside a load.
    static void changeStyleSheetFonts(const std::optional<QFont> &centralTheme,
                                      const std::optional<QFont> &mainBranch,
                                      const std::optional<QFont> &subBranch,
                                      const std::optional<QFont> &text,
                                      const std::optional<QFont> &outline);
    static void restoreDefaultFonts();
    static void loadStyleSheetUserDefaults();
    static void saveStyleSheetUserDefaults();
    // Tests only: the next request creates every font from its default again.
    static void resetStyleSheetFonts();

    QString styleKeyName() const { return m_key; }
    virtual QString description() const;
    void setStyleDescription(const QString &description);
    const std::shared_ptr<KDColorScheme> &colorScheme() const { return m_colorScheme; }
    void setColorScheme(const std::shared_ptr<KDColorScheme> &scheme);
    virtual bool isCustomStyle() const;
    // Reshapes the sheet after the user options changed; the base keeps its shape.
    virtual void styleOptionsChanged();

    std::shared_ptr<NodeStyle> nodeStyle() const;
    std::shared_ptr<RelationStyle> parentRelationStyle() const;
    qint32 lineStyle() const;
    // Also derives the cross-link line from it. These three setters leave the bits alone.
    void setLineStyle(qint32 lineStyle);
    void setBorderStyle(quint64 borderStyle);
    void setTextColor(const QColor &color);

    QColor backgroundColor() const override;
    std::shared_ptr<PatternInfo> backgroundPattern() const override;

    // Level, relation level, colour-scheme colours and sheet font of one topic, and of a topic
    // with its branch (parents first).
    void applyDefaultNodeStyle(MindMapNode *node);
    void applyStyleToSubTree(MindMapNode *node);
    // The topic alone, as a walk of its branch would style it.
    void applyStyleToTopic(MindMapNode *node);
    // Copies the sheet into the map's default style and restyles every branch.
    void applyStyleToDiagram(MindMap *mindMap);

    // Relation presets; line styles go straight into the entries.
    void applyModernTaperedRelationStyle();
    void applyModernThinSolidTaperedRelationStyle();
    void applyClassicThinSolidRelationStyle();

protected:
    explicit StyleSheet(const QString &key);
    // The rest of the construction with a scheme: looks it up and takes its label colour.
    void initializeWithColorKey(const QString &colorKey);
    // Switches to the scheme of the key and takes its label colour.
    void selectColorScheme(const QString &colorKey);
    // The key in light mode, the key with ".dark" in dark mode.
    void selectColorSchemeByMode(const QString &colorKey);
    // Tells the style manager that this sheet changed.
    void notifyStyleChanged();
    // Custom sheets are renamed after their file.
    void setStyleKeyName(const QString &key) { m_key = key; }

private:
    QString m_key;
    QString m_styleDescription;
    std::shared_ptr<KDColorScheme> m_colorScheme;
};

// A built-in sheet that switches between the classic and the modern look.
class ClassicStyleBase : public StyleSheet
{
public:
    virtual void applyClassicStyle();
    virtual void applyModernNodeStyle();
    virtual void applyModernRelationStyle();
    virtual void applyModernStyle();
    void styleOptionsChanged() override;

protected:
    using StyleSheet::StyleSheet;
};
