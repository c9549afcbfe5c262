/*
 * Holds the live style sheets and colour schemes, finds them by key and tells observers when
 * sheets or options change. Sheets sit in two lists: one in registration order, used for lookups
 * and the fallback default, and one in display order, which the user's moves rearrange and the
 * order file stores. Creation runs in fixed steps: the instance pointer is set first, then the
 * pattern manager and the options are made, and only then are the built-in sheets registered. The
 * export switches the shared options for a while and puts them back before it writes the file.
 */
#include "core/styles/StyleManager.h"

#include "core/styles/BuiltInStyleSheets.h"
#include "core/styles/CustomStyleSheet.h"
#include "core/styles/KDColorScheme.h"
#include "core/styles/LeveledNodeStyle.h"
#include "core/styles/LeveledRelationStyle.h"
#include "core/styles/PatternManager.h"
#include "core/styles/StyleSheet.h"
#include "core/styles/StyleSheetOptions.h"

#include "core/support/AppPaths.h"
#include "core/support/PropertyList.h"
#include "core/support/XmlElementUtils.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeInterval.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <pugixml.hpp>

#include <cstring>
#include <optional>

// The added, removed and changed notifications carry the sheet as their object. The options
// notification carries none, since it concerns the whole registry.
const QString styleSheetChangedNotification = QStringLiteral("styleSheetChangedNotification");
const QString styleSheetAddedNotification = QStringLiteral("styleSheetAddedNotification");
const QString styleSheetRemovedNotification = QStringLiteral("styleSheetRemovedNotification");
const QString styleSheetOptionsChangedNotification
    = QStringLiteral("StyleSheetOptionsChangedNotification");
// Looked up like any other key, so defaultStyle() falls back to the first registered sheet when no
// sheet has it.
const QString OrvellaDefaultStyleName = QStringLiteral("system.bright-palette");

namespace {

// Set by the constructor and cleared by the destructor, not by the accessor that calls new.
StyleManager *sharedManager = nullptr;

} // namespace

// The result of new is dropped because the constructor stores itself in the shared pointer. The
// user defaults are loaded after construction, so code that asks for the manager during the load
// gets the finished instance and does not start another.
StyleManager &StyleManager::styleManager()
{
    if (!sharedManager) {
        new StyleManager();
        StyleSheet::loadStyleSheetUserDefaults();
    }
    return *sharedManager;
}

// Deleting null does nothing, so a release without an instance is harmless. The next
// styleManager() call builds a new registry, and references obtained before the release are then
// dangling.
void StyleManager::releaseStyleManagerInstance()
{
    delete sharedManager;
    sharedManager = nullptr;
}

StyleManager::StyleManager()
{
    // First, since the built-in sheets look their schemes up through styleManager() while they
    // are created.
    sharedManager = this;
    // The pattern schemes ask the pattern manager for their pictures as they are built.
    PatternManager::instance();
    // Must exist before the sheets are registered, because options() dereferences this pointer
    // without a check.
    m_options = std::make_unique<StyleSheetOptions>(this);
    registerSystemStyleSheets(*this);
}

StyleManager::~StyleManager()
{
    if (sharedManager == this)
        sharedManager = nullptr;
}

void StyleManager::registerColorScheme(const std::shared_ptr<KDColorScheme> &scheme)
{
    if (scheme)
        m_colorSchemes.append(scheme);
}

// A new sheet goes to the end of both lists, and observers hear of it only once it can be found.
// Keys are not checked for duplicates; with two equal keys the lookup gives the sheet registered
// first.
void StyleManager::registerStyle(const std::shared_ptr<StyleSheet> &sheet)
{
    if (!sheet)
        return;
    m_styleSheets.append(sheet);
    m_orderedStyleSheets.append(sheet);
    styleAdded(sheet.get());
}

// The default and both lists are updated before the announcement, so an observer that asks for the
// default or the lists no longer meets the removed sheet.
void StyleManager::unregisterStyle(std::shared_ptr<StyleSheet> sheet)
{
    if (!sheet)
        return;
    if (m_defaultStyle.lock() == sheet)
        m_defaultStyle.reset();
    m_styleSheets.removeAll(sheet);
    m_orderedStyleSheets.removeAll(sheet);
    styleRemoved(sheet.get());
}

qsizetype StyleManager::indexOfStyleKey(const QString &key) const
{
    if (key.isEmpty())
        return -1;
    for (qsizetype index = 0; index < m_styleSheets.size(); ++index) {
        if (m_styleSheets.at(index)->styleKeyName().compare(key, Qt::CaseInsensitive) == 0)
            return index;
    }
    return -1;
}

// The fallback here is the first registered sheet, not the one chosen through setDefaultStyle().
// An empty registry gives null even when a default is asked for.
std::shared_ptr<StyleSheet> StyleManager::getStyleOnKey(const QString &key,
                                                        bool returnDefault) const
{
    const qsizetype index = indexOfStyleKey(key);
    if (index >= 0)
        return m_styleSheets.at(index);
    if (returnDefault && !m_styleSheets.isEmpty())
        return m_styleSheets.first();
    return nullptr;
}

std::shared_ptr<KDColorScheme> StyleManager::getColorSchemeOnKey(const QString &key) const
{
    // The leading colons pick the free function; without them the member of the same name would
    // hide it.
    return ::getColorSchemeOnKey(m_colorSchemes, key);
}

// The default is held weakly, so it does not keep a sheet alive. Once it is unset or expired, it
// is looked up again by key and remembered; with no sheets the result is null and the next call
// tries again.
std::shared_ptr<StyleSheet> StyleManager::defaultStyle()
{
    std::shared_ptr<StyleSheet> sheet = m_defaultStyle.lock();
    if (!sheet) {
        sheet = getStyleOnKey(OrvellaDefaultStyleName, true);
        m_defaultStyle = sheet;
    }
    return sheet;
}

// Membership goes by pointer, not by key. Null or an unregistered sheet clears the choice, and the
// next defaultStyle() call goes back to the built-in key.
void StyleManager::setDefaultStyle(const std::shared_ptr<StyleSheet> &sheet)
{
    if (sheet && m_styleSheets.contains(sheet))
        m_defaultStyle = sheet;
    else
        m_defaultStyle.reset();
}

void StyleManager::styleOptionsChanged()
{
    // A copy: a sheet may register or unregister others while it reshapes.
    const QList<std::shared_ptr<StyleSheet>> sheets = m_styleSheets;
    for (const std::shared_ptr<StyleSheet> &sheet : sheets)
        sheet->styleOptionsChanged();
    NotificationCenter::defaultCenter().postNotificationName(styleSheetOptionsChangedNotification);
}

void StyleManager::styleChanged(StyleSheet *sheet)
{
    NotificationCenter::defaultCenter().postNotificationName(styleSheetChangedNotification, sheet);
}

void StyleManager::styleAdded(StyleSheet *sheet)
{
    NotificationCenter::defaultCenter().postNotificationName(styleSheetAddedNotification, sheet);
}

void StyleManager::styleRemoved(StyleSheet *sheet)
{
    NotificationCenter::defaultCenter().postNotificationName(styleSheetRemovedNotification, sheet);
}

// Empty when there is no support folder; saving then reports failure.
QString StyleManager::styleSheetsOrderFilePath() const
{
    const QString folder = AppPaths::instance().appSupportDirectory();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QStringLiteral("stylesheet-order.plist"));
}

// Rebuilds the display order from the stored keys. Keys without a sheet are skipped, and sheets
// the file does not list follow in registration order. With A, B and C registered and a file
// listing C, X, C, the result is C, A, B.
void StyleManager::loadStyleSheetOrder()
{
    m_orderedStyleSheets.clear();
    const std::optional<QStringList> keys = readStringArrayPropertyList(styleSheetsOrderFilePath());
    if (!keys) {
        m_orderedStyleSheets = m_styleSheets;
        return;
    }
    for (const QString &key : *keys) {
        const qsizetype index = indexOfStyleKey(key);
        // A key listed twice must not show its sheet twice.
        if (index >= 0 && !m_orderedStyleSheets.contains(m_styleSheets.at(index)))
            m_orderedStyleSheets.append(m_styleSheets.at(index));
    }
    for (const std::shared_ptr<StyleSheet> &sheet : std::as_const(m_styleSheets)) {
        if (!m_orderedStyleSheets.contains(sheet))
            m_orderedStyleSheets.append(sheet);
    }
}

bool StyleManager::saveStyleSheetOrder()
{
    const QString path = styleSheetsOrderFilePath();
    if (path.isEmpty())
        return false;
    QStringList keys;
    keys.reserve(m_orderedStyleSheets.size());
    for (const std::shared_ptr<StyleSheet> &sheet : std::as_const(m_orderedStyleSheets))
        keys.append(sheet->styleKeyName());
    return writeStringArrayPropertyList(path, keys);
}

// Moves one sheet in the display order and stores the new order at once. With A, B, C, D, moving 0
// to 2 gives B, C, A, D, and moving 3 to 1 gives A, D, B, C.
bool StyleManager::moveStyleSheetFromIndex(qsizetype from, qsizetype to)
{
    const qsizetype count = m_orderedStyleSheets.size();
    if (count == 0)
        return false;
    // The target may equal the count, meaning the end, while the source must name an existing
    // sheet.
    to = std::clamp<qsizetype>(to, 0, count);
    from = std::clamp<qsizetype>(from, 0, count - 1);
    if (from == to)
        return false;
    // Swapping neighbours step by step keeps the relative order of the other sheets.
    if (from > to) {
        for (qsizetype index = from; index > to; --index)
            m_orderedStyleSheets.swapItemsAt(index, index - 1);
    } else {
        const qsizetype last = std::min(to, count - 1);
        for (qsizetype index = from; index < last; ++index)
            m_orderedStyleSheets.swapItemsAt(index, index + 1);
    }
    saveStyleSheetOrder();
    return true;
}

bool StyleManager::exportSystemStyleSheets(const QString &path)
{
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    pugi::xml_node root = document.append_child("styles");

    // The export needs the classic dark form; the user's choice comes back afterwards, stored
    // value included.
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // Whether a value was stored is noted apart from the value itself, so that a setting the user
    // never made can be removed again instead of being stored as an explicit choice.
    const bool hadClassicValue = defaults.hasUserValue(StyleSheetOptionsUseClassicStylesKey);
    const QVariant classicValue = defaults.objectForKey(StyleSheetOptionsUseClassicStylesKey);
    const bool useClassicStyles = m_options->useClassicStyles();
    const bool useDarkMode = m_options->useDarkMode();
    m_options->setUseClassicStyles(true);
    m_options->setUseDarkMode(true);

    // A fixed time keeps the moment of the export out of the output.
    const QDateTime timestamp = dateWithTimeIntervalSinceReferenceDate(0);
    // A copy: saving a sheet notifies observers, which may change the list.
    const QList<std::shared_ptr<StyleSheet>> sheets = m_styleSheets;
    for (const std::shared_ptr<StyleSheet> &sheet : sheets) {
        if (sheet->isCustomStyle())
            continue;
        const std::shared_ptr<CustomStyleSheet> copy
            = CustomStyleSheet::createWithStyle(sheet.get());
        copy->setTimestamp(timestamp);
        // The writers store only customised properties, so border and line styles are marked to
        // make them appear in the export.
        for (const std::shared_ptr<NodeStyle> &entry : copy->leveledNodeStyle()->styles())
            entry->setPropCustomized(NodeStylePropBorderStyle, true);
        for (const std::shared_ptr<RelationStyle> &entry : copy->leveledRelationStyle()->styles())
            entry->setPropCustomized(RelationStylePropLineStyle, true);
        pugi::xml_node element = root.append_child("style");
        addStringAttribute(element, "name", sheet->description());
        addBoolAttribute(element, "classic-styles", true);
        addBoolAttribute(element, "dark-mode", true);
        copy->saveToXmlElement(element);
    }

    // The options go back first and the stored value last, so that anything the setters store is
    // replaced by what the user had.
    m_options->setUseDarkMode(useDarkMode);
    m_options->setUseClassicStyles(useClassicStyles);
    if (hadClassicValue)
        defaults.setObject(classicValue, StyleSheetOptionsUseClassicStylesKey);
    else
        defaults.removeObjectForKey(StyleSheetOptionsUseClassicStylesKey);

    XmlByteArrayWriter writer;
    document.save(writer, "\t", pugi::format_indent, pugi::encoding_utf8);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(writer.bytes) == writer.bytes.size();
}
