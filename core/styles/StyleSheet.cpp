/*
 * Holds the application-wide fonts for topics, text and outline, and the base behaviour of style
 * sheets, which combine levelled topic and relation styles with a colour scheme. The fonts live in
 * one process-wide store that fills itself with defaults on demand. Changes pass through
 * changeStyleSheetFonts(), which notifies and then saves, except while the saved fonts are being
 * loaded. A sheet is made by create(), which initialises it before choosing its scheme.
 * ClassicStyleBase switches a sheet between a classic and a modern look whenever the style options
 * change.
 */
#include "core/styles/StyleSheet.h"

#include "core/styles/KDColorScheme.h"
#include "core/styles/LeveledNodeStyle.h"
#include "core/styles/LeveledRelationStyle.h"
#include "core/styles/StyleManager.h"
#include "core/styles/StyleSheetOptions.h"
#include "core/styles/TextStyle.h"
#include "core/text/FontDefaults.h"

#include "core/styles/NodeStyle.h"
#include "core/styles/RelationStyle.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QFontDatabase>
#include <QFontInfo>

// Posted once per call of changeStyleSheetFonts() that really alters a font, however many of the
// five differ. Loading the saved fonts does not post it.
const QString OrvellaStyleFontsChangeNotification
    = QStringLiteral("OrvellaStyleFontsChangeNotification");
// This and the next four strings are the keys of the saved fonts. If one is renamed, the font a
// user saved under the old key is no longer found.
const QString CentralThemeNormalizedUserFontKeyName
    = QStringLiteral("CentralThemeNormalizedUserFontKeyName");
const QString MainBranchNormalizedUserFontKeyName
    = QStringLiteral("MainBranchNormalizedUserFontKeyName");
const QString SubBranchNormalizedUserFontKeyName
    = QStringLiteral("SubBranchNormalizedUserFontKeyName");
const QString TextNormalizedUserFontKeyName = QStringLiteral("TextNormalizedUserFontKeyName");
const QString OutlineNormalizedUserFontKeyName = QStringLiteral("OutlineNormalizedUserFontKeyName");

namespace {

// These values index the font store, the key table and the argument array in
// changeStyleSheetFonts(), and loadStyleSheetUserDefaults() passes its results on by position. The
// order must stay the same in all of them, and a new font needs a place in each.
enum GlobalFont { CentralThemeFont, MainBranchFont, SubBranchFont, TextFont, OutlineFont };
constexpr int GlobalFontCount = 5;

struct GlobalFonts
{
    // An empty slot means that the font has been neither changed nor asked for yet. currentFont()
    // then puts the default in.
    std::optional<QFont> fonts[GlobalFontCount];
    // Kept outside the array, so it is neither changed by changeStyleSheetFonts() nor saved.
    std::optional<QFont> autoNumberFont;
    // True only while loadStyleSheetUserDefaults() applies what it has read, to hold back the
    // notification and the save.
    bool loading = false;
};

GlobalFonts &globalFonts()
{
    static GlobalFonts fonts;
    return fonts;
}

const QString &fontKey(int which)
{
    // Holds addresses and not copies of the strings, in the order of GlobalFont. The index is not
    // checked, so it must lie between 0 and 4.
    static const QString *keys[GlobalFontCount]
        = {&CentralThemeNormalizedUserFontKeyName, &MainBranchNormalizedUserFontKeyName,
           &SubBranchNormalizedUserFontKeyName, &TextNormalizedUserFontKeyName,
           &OutlineNormalizedUserFontKeyName};
    return *keys[which];
}

// The system font under the installed family it resolves to: its own family may be an alias
// ("Sans Serif") that the font database does not list, and fonts derived from such a family for a
// topic's own size or style could not be made.
QFont installedSystemFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (!QFontDatabase::hasFamily(font.family())) {
        const QString installed = QFontInfo(font).family();
        // If no family can be resolved, the font keeps the name it came with.
        if (!installed.isEmpty())
            font.setFamily(installed);
    }
    return font;
}

// Regular weight; the system font stands in when the family is not installed.
QFont makeDefaultFont(const QString &family, bool bold, double pointSize)
{
    QFont font = QFontDatabase::hasFamily(family) ? QFont(family) : installedSystemFont();
    font.setPointSizeF(pointSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(false);
    return font;
}

QFont defaultFont(int which)
{
    const QString arial = QStringLiteral("Arial");
    switch (which) {
    case CentralThemeFont:
        return makeDefaultFont(arial, true, 20);
    case MainBranchFont:
        return makeDefaultFont(arial, true, 16);
    case SubBranchFont:
        return makeDefaultFont(arial, false, 14);
    case TextFont:
        return makeDefaultFont(arial, false, 14);
    // Serves OutlineFont, the only enumerator without a case of its own.
    default:
        return makeDefaultFont(arial, false, 9);
    }
}

// The default is worked out once and then kept, so a family installed later is not picked up until
// resetStyleSheetFonts() empties the slot.
QFont currentFont(int which)
{
    std::optional<QFont> &font = globalFonts().fonts[which];
    if (!font)
        font = defaultFont(which);
    return *font;
}

} // namespace

StyleSheet::StyleSheet(const QString &key)
    : LeveledMindMapStyle(nullptr)
    , m_key(key)
{ }

std::shared_ptr<StyleSheet> StyleSheet::create(const QString &key, const QString &colorKey)
{
    std::shared_ptr<StyleSheet> sheet(new StyleSheet(key));
    sheet->initializeWithColorKey(colorKey);
    return sheet;
}

void StyleSheet::initializeWithColorKey(const QString &colorKey)
{
    // The scheme comes second because selectColorScheme() writes its font colour into the sheet's
    // text style, and that value has to outlast whatever initialize() sets up.
    initialize();
    selectColorScheme(colorKey);
}

QFont StyleSheet::centralThemeFont()
{
    return currentFont(CentralThemeFont);
}

QFont StyleSheet::mainBranchFont()
{
    return currentFont(MainBranchFont);
}

QFont StyleSheet::subBranchFont()
{
    return currentFont(SubBranchFont);
}

QFont StyleSheet::textFont()
{
    return currentFont(TextFont);
}

QFont StyleSheet::outlineFont()
{
    return currentFont(OutlineFont);
}

QFont StyleSheet::defaultCentralThemeFont()
{
    return defaultFont(CentralThemeFont);
}

QFont StyleSheet::defaultMainBranchFont()
{
    return defaultFont(MainBranchFont);
}

QFont StyleSheet::defaultSubBranchFont()
{
    return defaultFont(SubBranchFont);
}

QFont StyleSheet::defaultTextFont()
{
    return defaultFont(TextFont);
}

QFont StyleSheet::defaultOutlineFont()
{
    return defaultFont(OutlineFont);
}

QFont StyleSheet::autoNumberFont()
{
    std::optional<QFont> &font = globalFonts().autoNumberFont;
    if (!font)
        font = makeDefaultFont(QStringLiteral("Arial"), false, 12);
    return *font;
}

// An argument without a value leaves its font alone, so a caller can change one font and pass
// nothing for the other four.
void StyleSheet::changeStyleSheetFonts(const std::optional<QFont> &centralTheme,
                                       const std::optional<QFont> &mainBranch,
                                       const std::optional<QFont> &subBranch,
                                       const std::optional<QFont> &text,
                                       const std::optional<QFont> &outline)
{
    const std::optional<QFont> *given[GlobalFontCount]
        = {&centralTheme, &mainBranch, &subBranch, &text, &outline};
    bool changed = false;
    for (int which = 0; which < GlobalFontCount; ++which) {
        // The comparison is with currentFont(), not with the raw slot, so passing the default to a
        // slot that is still empty does not count as a change.
        if (!*given[which] || **given[which] == currentFont(which))
            continue;
        globalFonts().fonts[which] = *given[which];
        changed = true;
    }
    // While loading, the new fonts have already been stored at this point. Only the notification
    // and the save are skipped.
    if (!changed || globalFonts().loading)
        return;
    NotificationCenter::defaultCenter().postNotificationName(OrvellaStyleFontsChangeNotification);
    saveStyleSheetUserDefaults();
}

// Goes through the normal change path, so nothing is posted or saved if all five are already at
// their defaults. Otherwise the defaults are saved as ordinary fonts, and the keys are not
// removed.
void StyleSheet::restoreDefaultFonts()
{
    changeStyleSheetFonts(defaultCentralThemeFont(), defaultMainBranchFont(),
                          defaultSubBranchFont(), defaultTextFont(), defaultOutlineFont());
}

void StyleSheet::loadStyleSheetUserDefaults()
{
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    std::optional<QFont> fonts[GlobalFontCount];
    for (int which = 0; which < GlobalFontCount; ++which)
        fonts[which] = fontForKey(defaults, fontKey(which));
    // Without the flag, applying the fonts would notify observers and write back the values that
    // have just been read.
    globalFonts().loading = true;
    changeStyleSheetFonts(fonts[0], fonts[1], fonts[2], fonts[3], fonts[4]);
    globalFonts().loading = false;
}

// Writes all five fonts, not just the changed ones. After a change to the outline font alone, the
// other four are stored too, even if they are defaults.
void StyleSheet::saveStyleSheetUserDefaults()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    for (int which = 0; which < GlobalFontCount; ++which)
        setFont(defaults, currentFont(which), fontKey(which));
}

// Also drops the numbering font and clears the loading flag. User defaults stay untouched and
// nobody is notified, so the defaults apply until the saved fonts are loaded again.
void StyleSheet::resetStyleSheetFonts()
{
    globalFonts() = GlobalFonts();
}

QString StyleSheet::description() const
{
    return m_styleDescription;
}

void StyleSheet::setStyleDescription(const QString &description)
{
    m_styleDescription = description;
}

// Compares pointers, so a scheme altered in place and set again does not trigger changed(). Null
// is accepted and brings back the inherited background colour and pattern.
void StyleSheet::setColorScheme(const std::shared_ptr<KDColorScheme> &scheme)
{
    if (m_colorScheme == scheme)
        return;
    m_colorScheme = scheme;
    changed();
}

bool StyleSheet::isCustomStyle() const
{
    return false;
}

void StyleSheet::styleOptionsChanged() { }

// The first level stands for the whole sheet. The list must not be empty, since first() requires
// an element; parentRelationStyle() has the same condition.
std::shared_ptr<NodeStyle> StyleSheet::nodeStyle() const
{
    return leveledNodeStyle()->styles().first();
}

std::shared_ptr<RelationStyle> StyleSheet::parentRelationStyle() const
{
    return leveledRelationStyle()->styles().first();
}

qint32 StyleSheet::lineStyle() const
{
    return parentRelationStyle()->lineStyle();
}

// Only the first relation level takes the line style, and the cross-link style is then derived
// from it. The apply methods below write to the levels directly and do not come through here.
void StyleSheet::setLineStyle(qint32 lineStyle)
{
    parentRelationStyle()->setLineStyle(lineStyle);
    crossLinkStyle()->deriveCrossLinkLineStyle(lineStyle, true);
}

void StyleSheet::setBorderStyle(quint64 borderStyle)
{
    nodeStyle()->setBorderStyle(borderStyle);
}

void StyleSheet::setTextColor(const QColor &color)
{
    textStyle()->setTextColor(color);
}

// The scheme takes precedence; the inherited colour is used only when no scheme is set.
QColor StyleSheet::backgroundColor() const
{
    return m_colorScheme ? m_colorScheme->backgroundColor()
                         : LeveledMindMapStyle::backgroundColor();
}

std::shared_ptr<PatternInfo> StyleSheet::backgroundPattern() const
{
    return m_colorScheme ? m_colorScheme->backgroundPattern()
                         : LeveledMindMapStyle::backgroundPattern();
}

void StyleSheet::applyModernTaperedRelationStyle()
{
    const auto &relations = leveledRelationStyle();
    // The level count is set first, so that there is an entry for level 1 to fill in.
    relations->setNumberOfLevels(2);
    for (qint64 level = 0; level < 2; ++level) {
        const auto &entry = relations->styleForLevel(level);
        entry->setLineWidth(2.0);
        // Marks the width as the sheet's own choice. applyClassicThinSolidRelationStyle() and
        // applyClassicStyle() clear this mark again.
        entry->setPropCustomized(RelationStylePropLineWidth, true);
        entry->setLineStyle(level == 0 ? penTapered : penSolidThick);
    }
}

void StyleSheet::applyModernThinSolidTaperedRelationStyle()
{
    const auto &relations = leveledRelationStyle();
    relations->setNumberOfLevels(2);
    const auto &first = relations->styleForLevel(0);
    first->setLineWidth(2.0);
    first->setPropCustomized(RelationStylePropLineWidth, true);
    first->setLineStyle(penTapered);
    // The second level receives a line style only; its width and the mark on it are left as they
    // are.
    relations->styleForLevel(1)->setLineStyle(penSolidThin);
}

void StyleSheet::applyClassicThinSolidRelationStyle()
{
    const auto &relations = leveledRelationStyle();
    relations->setNumberOfLevels(1);
    const auto &entry = relations->styleForLevel(0);
    entry->setLineStyle(penSolidThin);
    // Clears only the mark. The width stored by a modern style is not reset here.
    entry->setPropCustomized(RelationStylePropLineWidth, false);
}

void StyleSheet::selectColorScheme(const QString &colorKey)
{
    setColorScheme(StyleManager::styleManager().getColorSchemeOnKey(colorKey));
    // Runs even if setColorScheme() found the same scheme and returned early, so selecting a
    // scheme again puts its font colour back over one set by hand. Without a scheme the text
    // colour stays as it is.
    if (m_colorScheme)
        setTextColor(m_colorScheme->fontColor());
}

// Dark variants are registered under the plain key with a suffix: "ocean" is looked up as
// "ocean.dark" in dark mode. The mode is read only at this moment, so a later switch needs another
// call.
void StyleSheet::selectColorSchemeByMode(const QString &colorKey)
{
    const bool dark = StyleManager::styleManager().options().useDarkMode();
    selectColorScheme(dark ? colorKey + QStringLiteral(".dark") : colorKey);
}

void StyleSheet::notifyStyleChanged()
{
    StyleManager::styleManager().styleChanged(this);
}

// Undoes what applyModernStyle() sets: the second relation level goes, both width marks are
// cleared and the tapered line becomes penCable.
void ClassicStyleBase::applyClassicStyle()
{
    const auto &nodes = leveledNodeStyle();
    nodes->setNumberOfLevels(1);
    nodes->styleForLevel(0)->setPropCustomized(NodeStylePropBorderWidth, false);
    const auto &relations = leveledRelationStyle();
    relations->setNumberOfLevels(1);
    const auto &relation = relations->styleForLevel(0);
    relation->setPropCustomized(RelationStylePropLineWidth, false);
    relation->setLineStyle(penCable);
}

void ClassicStyleBase::applyModernNodeStyle()
{
    const bool dark = StyleManager::styleManager().options().useDarkMode();
    const auto &entry = nodeStyle();
    // The width depends on the mode at the time of the call, 1.5 in dark mode and 0.25 otherwise,
    // so it has to be applied again when the mode changes.
    entry->setBorderWidth(dark ? 1.5 : 0.25);
    entry->setPropCustomized(NodeStylePropBorderWidth, true);
}

void ClassicStyleBase::applyModernRelationStyle()
{
    applyModernTaperedRelationStyle();
}

void ClassicStyleBase::applyModernStyle()
{
    applyModernNodeStyle();
    applyModernRelationStyle();
}

// Each branch overrides the marks, relation levels and line styles left by the other, so the
// options can be switched back and forth on the same sheet.
void ClassicStyleBase::styleOptionsChanged()
{
    if (StyleManager::styleManager().options().useClassicStyles())
        applyClassicStyle();
    else
        applyModernStyle();
    // Comes last so that the style manager is told only once the new look is complete.
    notifyStyleChanged();
}
