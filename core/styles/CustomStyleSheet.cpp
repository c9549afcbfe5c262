/*
 * Reads, writes and registers user style sheets. A file goes through loadFromFile(), which clears
 * the sheet, parses the XML and hands the root to loadFromXmlElement(); that fills the colour
 * scheme and leaves the node and relation levels to StyleElementReader. Saving runs the other way
 * through saveToXmlElement() and ends with a notice to the StyleManager. Sheets embedded in
 * documents are settled against registered ones by key and timestamp in
 * registerInlineStyleSheet(). The file name is set only once a load has succeeded, so callers use
 * hasFileName() as the sign of success. The style folder is shared by all sheets and set by
 * loadCustomStylesFromDirectory().
 */
#include "core/styles/CustomStyleSheet.h"
#include "core/support/HostProfile.h"

#include "core/styles/CustomColorScheme.h"
#include "core/styles/LeveledNodeStyle.h"
#include "core/styles/LeveledRelationStyle.h"
#include "core/styles/PatternInfo.h"
#include "core/styles/StyleElementReader.h"
#include "core/styles/StyleElementWriter.h"
#include "core/styles/StyleManager.h"
#include "core/styles/TextStyle.h"
#include "core/support/DataUtils.h"
#include "core/support/NamedColors.h"
#include "core/support/StringUtils.h"
#include "core/support/ValueForms.h"
#include "core/support/XmlElementUtils.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NumberForms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

const QString customStyleSheetExtension = QStringLiteral("ovmstyle");

namespace {

constexpr char RootElementName[] = "mindmap-colorscheme";
// A style file holds a few levels and a palette; anything far larger is not one.
constexpr qint64 MaximumStyleFileSize = 4 * 1024 * 1024;

// A function-local static is built on first use, so the folder does not depend on the
// initialisation order of other globals.
QString &customStyleFolder()
{
    static QString folder;
    return folder;
}

// printf's "%<width>.<precision>ld": zero-padded to the precision, space-padded to the width.
QString paddedInteger(qint64 value, int width, int precision)
{
    QString digits = formatInteger(value < 0 ? -value : value);
    if (digits.startsWith(QLatin1Char('-')))
        digits.remove(0, 1);
    // Zeros go in before the sign and spaces after it: 7 with precision 2 gives "07", -7 gives
    // "-07", and 987 with width 4 and precision 0 gives " 987".
    if (digits.size() < precision)
        digits.prepend(QString(precision - digits.size(), QLatin1Char('0')));
    if (value < 0)
        digits.prepend(QLatin1Char('-'));
    if (digits.size() < width)
        digits.prepend(QString(width - digits.size(), QLatin1Char(' ')));
    return digits;
}

QString baseNameOf(const QString &path)
{
    // Cuts only the last suffix, so "My.Style.ovmstyle" gives the key "My.Style" and a key with
    // dots survives being turned into a file name and back.
    return QFileInfo(path).completeBaseName();
}

void fail(Error *error, CustomStyleSheetError code, const QString &reason, const QString &path)
{
    setError(
        error,
        OrvellaErrorWithDetails(code, localized("error_caption"),
                                formatWithArguments(reason, {QDir::toNativeSeparators(path)})));
}

} // namespace

CustomStyleSheet::CustomStyleSheet()
    : StyleSheet(QString())
{ }

std::shared_ptr<CustomStyleSheet> CustomStyleSheet::createDefault()
{
    // The constructor is protected, which std::make_shared cannot reach. The shared pointer must
    // exist before any method calls shared_from_this().
    std::shared_ptr<CustomStyleSheet> sheet(new CustomStyleSheet());
    sheet->initialize();
    sheet->setColorScheme(CustomColorScheme::create());
    return sheet;
}

std::shared_ptr<CustomStyleSheet> CustomStyleSheet::createFromFile(const QString &path,
                                                                   Error *error)
{
    std::shared_ptr<CustomStyleSheet> sheet = createDefault();
    // The result is not passed on: after a failed load the sheet has no file name, which is what
    // callers check.
    if (!path.isEmpty())
        sheet->loadFromFile(path, error);
    return sheet;
}

std::shared_ptr<CustomStyleSheet> CustomStyleSheet::createWithStyle(const StyleSheet *style)
{
    std::shared_ptr<CustomStyleSheet> sheet = createDefault();
    sheet->assign(style);
    return sheet;
}

bool CustomStyleSheet::isCustomStyle() const
{
    return true;
}

QString CustomStyleSheet::description() const
{
    return styleKeyName();
}

std::shared_ptr<CustomColorScheme> CustomStyleSheet::customColors() const
{
    // Null when the sheet holds no scheme or one of another kind; colors() is the variant that
    // replaces such a scheme.
    return std::dynamic_pointer_cast<CustomColorScheme>(colorScheme());
}

CustomColorScheme &CustomStyleSheet::colors()
{
    std::shared_ptr<CustomColorScheme> scheme = customColors();
    if (!scheme) {
        // Someone gave the sheet a scheme of another kind: take over its colours.
        scheme = CustomColorScheme::create();
        scheme->assign(colorScheme().get());
        setColorScheme(scheme);
    }
    // The sheet holds the scheme, so the reference outlives this call.
    return *scheme;
}

void CustomStyleSheet::setFileName(const QString &fileName)
{
    m_fileName = fileName;
    // An empty name keeps the current key, so dropping the file does not leave the sheet nameless.
    if (!fileName.isEmpty())
        setStyleKeyName(baseNameOf(fileName));
}

bool CustomStyleSheet::isValid() const
{
    const std::shared_ptr<CustomColorScheme> scheme = customColors();
    return scheme && scheme->isValid();
}

void CustomStyleSheet::clear()
{
    beginUpdate();
    reset();
    CustomColorScheme &scheme = colors();
    scheme.clear();
    scheme.setFontColor(normalizedBlackColor());
    scheme.setBackgroundColor(normalizedWhiteColor());
    m_timestamp = QDateTime();
    endUpdate();
}

void CustomStyleSheet::assign(const MindMapStyleBase *style)
{
    // Assigning a sheet to itself would wipe the source in clear(). The return stands before
    // beginUpdate(), so the update pair stays balanced.
    if (!style || style == this)
        return;
    beginUpdate();
    // Drops the timestamp too, and nothing below restores it: a caller that needs one sets it
    // after assign(), as commitStyleSheet() does.
    clear();
    StyleSheet::assign(style);
    // A source that is not a whole style sheet has no palette to give; the palette then stays
    // empty and isValid() returns false.
    if (const auto *sheet = dynamic_cast<const StyleSheet *>(style))
        colors().assign(sheet->colorScheme().get());
    // Has to follow the palette copy, because it compares the label colour with the scheme's font
    // colour.
    customizeHeldValues();
    endUpdate();
}

void CustomStyleSheet::customizeHeldValues()
{
    // A sheet's styles have no parent, so these values are in force whether customised or not;
    // only customised ones are written. Colours, fonts, widths and sizes are left alone: there an
    // uncustomised value means the palette's, the style-sheet font or the level's default.
    constexpr quint64 nodeBits
        = NodeStylePropAlignment | NodeStylePropBorderStyle | NodeStylePropStrokeStyle;
    constexpr quint64 relationBits = RelationStylePropLineStyle | RelationStylePropPathStyle
        | RelationStylePropSourceArrow | RelationStylePropTargetArrow;
    setPropCustomized(MindMapStylePropConnectionStyle, true);
    if (const std::shared_ptr<LeveledNodeStyle> nodes = leveledNodeStyle()) {
        for (const std::shared_ptr<NodeStyle> &level : nodes->styles())
            level->setPropCustomized(nodeBits, true);
    }
    if (const std::shared_ptr<LeveledRelationStyle> relations = leveledRelationStyle()) {
        for (const std::shared_ptr<RelationStyle> &level : relations->styles())
            level->setPropCustomized(relationBits, true);
    }
    if (const std::shared_ptr<RelationStyle> &crossLinks = crossLinkStyle())
        crossLinks->setPropCustomized(relationBits, true);
    if (const std::shared_ptr<TextStyle> &labels = textStyle()) {
        labels->setPropCustomized(TextStylePropAlignment | TextStylePropCallOut, true);
        // Reading gives labels the palette's font colour unless the file names their own.
        const std::shared_ptr<CustomColorScheme> scheme = customColors();
        if (scheme && !colorsEqual(labels->textColor(), scheme->fontColor()))
            labels->setPropCustomized(TextStylePropTextColor, true);
    }
}

QString CustomStyleSheet::timestampToString(const QDateTime &timestamp)
{
    if (!timestamp.isValid())
        return {};
    // 5 March 2024, 9:07:03 becomes "2024-03-05+09:07:03". Fractions of a second are dropped, so a
    // timestamp read back can be slightly older than the one in memory.
    const QDateTime local = timestamp.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    return paddedInteger(date.year(), 4, 0) + QLatin1Char('-') + paddedInteger(date.month(), 0, 2)
        + QLatin1Char('-') + paddedInteger(date.day(), 0, 2) + QLatin1Char('+')
        + paddedInteger(time.hour(), 0, 2) + QLatin1Char(':') + paddedInteger(time.minute(), 0, 2)
        + QLatin1Char(':') + paddedInteger(time.second(), 0, 2);
}

QDateTime CustomStyleSheet::stringToTimestamp(const QString &text)
{
    if (text.size() <= 1)
        return {};
    // Exactly one plus sign may occur, between date and time; a text with a zone offset such as
    // "+01:00" at its end splits into three parts and counts as unreadable.
    const QStringList parts = text.split(QLatin1Char('+'));
    if (parts.size() != 2)
        return {};
    const QStringList day = parts.at(0).split(QLatin1Char('-'));
    const QStringList time = parts.at(1).split(QLatin1Char(':'));
    if (day.size() != 3 || time.size() != 3)
        return {};
    const qint64 year = leadingIntegerOrZero(day.at(0));
    if (year < 1 || year > 9999)
        return {};
    // Out-of-range components carry over as a calendar does (month 13 is January of the next
    // year); bounded so that the arithmetic stays small.
    const auto bounded = [](qint64 value) {
        return std::clamp<qint64>(value, -100000, 100000);
    };
    // Starts at 1 January and adds month - 1 and day - 1, so day 0 is the last day of the month
    // before: "2024-03-00" goes to 1 March, then back one day to 29 February.
    const QDate date = QDate(int(year), 1, 1)
                           .addMonths(int(bounded(leadingIntegerOrZero(day.at(1))) - 1))
                           .addDays(bounded(leadingIntegerOrZero(day.at(2))) - 1);
    if (!date.isValid())
        return {};
    // Minutes and seconds above 59 carry over as well: "01:90:00" is 3600 + 5400 = 9000 seconds
    // after midnight, normally 02:30.
    const qint64 seconds = bounded(leadingIntegerOrZero(time.at(0))) * 3600
        + bounded(leadingIntegerOrZero(time.at(1))) * 60
        + bounded(leadingIntegerOrZero(time.at(2)));
    return QDateTime(date, QTime(0, 0), Qt::LocalTime).addSecs(seconds);
}

void CustomStyleSheet::saveToXmlElement(pugi::xml_node element) const
{
    if (!element)
        return;
    // The scheme may be missing: the element then gets a white background, a black font colour and
    // an empty palette.
    const KDColorScheme *scheme = colorScheme().get();
    pugi::xml_node general = element.append_child("general");
    addStringAttribute(general, "description", styleKeyName());
    addStringAttribute(general, "timestamp", timestampToString(m_timestamp));
    // Written only when true; loadFromXmlElement() takes a missing attribute as false.
    if (scheme && scheme->isLevelBased())
        addBoolAttribute(general, "levelbased", true);
    setColor(general, scheme ? scheme->backgroundColor() : normalizedWhiteColor(), "bkgnd-color");
    if (const std::shared_ptr<PatternInfo> pattern = scheme ? scheme->backgroundPattern() : nullptr)
        addStringAttribute(general, "background-pattern", pattern->key());
    setColor(general, scheme ? scheme->fontColor() : normalizedBlackColor(), "font-color");

    StyleElementWriter::writeStyleSheet(this, element.append_child("style"));

    pugi::xml_node palette = element.append_child("palette");
    const qint64 count = scheme ? scheme->paletteCount() : 0;
    for (qint64 index = 0; index < count; ++index) {
        pugi::xml_node item = palette.append_child("item");
        setColor(item, scheme->fillColorAtIndex(index), "fill-color");
        setColor(item, scheme->strokeColorAtIndex(index), "stroke-color");
    }
}

// Appends to the palette and leaves values alone that the element does not name, so the sheet
// should be cleared before a second read; loadFromFile() does so.
void CustomStyleSheet::loadFromXmlElement(pugi::xml_node element)
{
    if (!element)
        return;
    beginUpdate();
    CustomColorScheme &scheme = colors();
    if (const pugi::xml_node general = firstElementForName(element, "general")) {
        // The key comes from the element here. For a sheet read from a file it is replaced
        // afterwards by the file's base name.
        setStyleKeyName(attributeAsString(general, "description"));
        m_timestamp = stringToTimestamp(attributeAsString(general, "timestamp"));
        scheme.setIsLevelBased(attributeAsBool(general, "levelbased", false));
        int value = 0;
        // These two sheet-wide values are accepted on reading but not written by
        // saveToXmlElement(). They are applied before the "style" element, so what is read from
        // there comes later.
        if (stringToNodeBorderStyle(attributeAsString(general, "borderstyle"), value))
            setBorderStyle(quint64(value));
        if (stringToRelationLineStyle(attributeAsString(general, "penstyle"), value))
            setLineStyle(value);
        if (const QColor background = getNamedColor(general, "bkgnd-color"); background.isValid())
            scheme.setBackgroundColor(background);
        const QString patternKey = attributeAsString(general, "background-pattern");
        // Tests for null rather than empty: an empty but non-null key is still looked up and its
        // result set as the pattern.
        if (!patternKey.isNull())
            scheme.setBackgroundPattern(colorSchemePatternOnKey(patternKey));
        if (const QColor font = getNamedColor(general, "font-color"); font.isValid())
            scheme.setFontColor(font);
    }
    // The order matters: after the font colour has been read, and before the "style" element,
    // whose own label colour would otherwise be overwritten.
    setTextColor(scheme.fontColor());

    if (const pugi::xml_node style = firstElementForName(element, "style"))
        StyleElementReader::readStyleSheet(this, style);

    const pugi::xml_node palette = firstElementForName(element, "palette");
    for (pugi::xml_node item = palette.child("item"); item; item = item.next_sibling("item")) {
        const QColor fill = getNamedColor(item, "fill-color");
        // An entry without a readable fill is left out entirely, so three items with one bad fill
        // give a palette of two; fewer than two leave the sheet invalid.
        if (!fill.isValid())
            continue;
        QColor stroke = getNamedColor(item, "stroke-color");
        // A missing stroke does not cost the entry: it is derived from the fill, which keeps the
        // two colour lists equally long.
        if (!stroke.isValid())
            stroke = KDColorScheme::getReducedLuminanceStrokeColor(fill);
        scheme.addFillColor(fill, stroke);
    }
    endUpdate();
}

// True means that the file was read as a style file, not that its palette is usable; callers check
// isValid() as well.
bool CustomStyleSheet::loadFromFile(const QString &path, Error *error)
{
    clear();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        fail(error, CustomStyleSheetErrorUnreadable,
             QStringLiteral("The style file \"%@\" could not be read."), path);
        return false;
    }
    if (file.size() > MaximumStyleFileSize) {
        fail(error, CustomStyleSheetErrorDamaged,
             QStringLiteral("The style file \"%@\" is too large."), path);
        return false;
    }
    // The read is capped too, so a file that grows after the size check cannot take more memory
    // than the limit.
    const QByteArray data = file.read(MaximumStyleFileSize);
    pugi::xml_document document;
    const pugi::xml_parse_result result
        = document.load_buffer(data.constData(), size_t(data.size()),
                               pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8);
    if (!result) {
        fail(error, CustomStyleSheetErrorDamaged,
             QStringLiteral("The style file \"%@\" is damaged."), path);
        return false;
    }
    const pugi::xml_node root = document.document_element();
    if (std::strcmp(root.name(), RootElementName) != 0) {
        fail(error, CustomStyleSheetErrorNotAStyleSheet,
             QStringLiteral("The file \"%@\" is not a style file."), path);
        return false;
    }
    loadFromXmlElement(root);
    // Gives a file without a readable timestamp its modification time, so that it can still be
    // compared with copies in documents.
    if (!m_timestamp.isValid())
        m_timestamp = QFileInfo(path).lastModified();
    // Comes after the XML, so that the file name wins over the stored description: "Blue.ovmstyle"
    // with the description "Red" gets the key "Blue". Being last, it also marks the load as
    // complete.
    setFileName(path);
    return true;
}

bool CustomStyleSheet::saveToFile()
{
    if (!hasFileName())
        return false;
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    document.append_child(pugi::node_doctype).set_value(RootElementName);
    // Writes the timestamp as it stands; callers that want a new one set it before saving.
    saveToXmlElement(document.append_child(RootElementName));
    XmlByteArrayWriter writer;
    document.save(writer, "\t", pugi::format_indent | pugi::format_write_bom, pugi::encoding_utf8);

    if (!writeFileAtomically(m_fileName, writer.bytes))
        return false;
    // Reached only after a successful write, so a failed save sends no notice.
    StyleManager::styleManager().styleChanged(this);
    return true;
}

void CustomStyleSheet::reloadFromFile()
{
    // Loading clears first: a sheet without a file would lose everything.
    if (!hasFileName())
        return;
    // A copy, since loadFromFile() takes the path by reference and assigns m_fileName on the way.
    const QString path = m_fileName;
    loadFromFile(path);
    // Runs after a failed load as well: the cleared palette then gets two white entries with black
    // strokes, and the sheet, which may be registered, still passes isValid().
    colors().validate();
    StyleManager::styleManager().styleChanged(this);
}

void CustomStyleSheet::commitStyleSheet(const StyleSheet *editedCopy)
{
    // Null or the sheet itself changes nothing here, but a sheet with a file is still stamped and
    // saved below.
    assign(editedCopy);
    if (!hasFileName())
        return;
    // Set between assign(), which clears it, and the save, which writes it. The newer time lets
    // this version replace older registered copies when a document carries it to another machine.
    m_timestamp = QDateTime::currentDateTime();
    saveToFile();
}

bool CustomStyleSheet::registerWithFileName(const QString &path)
{
    // An existing file is refused, so registering cannot overwrite another sheet.
    if (path.isEmpty() || hasFileName() || QFileInfo::exists(path))
        return false;
    // Both are kept for the failure path, since setFileName() renames the sheet after the file and
    // the timestamp is replaced before saving.
    const QString key = styleKeyName();
    const QDateTime timestamp = m_timestamp;
    setFileName(path);
    m_timestamp = QDateTime::currentDateTime();
    if (!saveToFile()) {
        // Left as it was, so that another path can be tried.
        m_fileName.clear();
        setStyleKeyName(key);
        m_timestamp = timestamp;
        return false;
    }
    // Registered last, once the file exists and the key has taken the file's base name.
    StyleManager::styleManager().registerStyle(shared_from_this());
    return true;
}

std::shared_ptr<StyleSheet> CustomStyleSheet::registerInlineStyleSheet()
{
    const QString key = styleKeyName();
    if (key.isEmpty())
        return nullptr;
    StyleManager &manager = StyleManager::styleManager();
    const std::shared_ptr<StyleSheet> registered = manager.getStyleOnKey(key, false);
    const QString folder = customStyleFolder();
    if (hasFileName())
        return nullptr;
    if (folder.isEmpty()) {
        // The extension programs have no style folder: the sheet lives in memory for the read.
        if (!hostIsExtension())
            return nullptr;
        // In memory the sheet registered first keeps the key; timestamps are not compared in this
        // branch.
        if (registered)
            return registered;
        manager.registerStyle(shared_from_this());
        return shared_from_this();
    }

    // The key comes from the document: it names a file only when it cannot leave the folder.
    const QString name = key + QLatin1Char('.') + customStyleSheetExtension;
    const bool safeName = isSafeFileNameComponent(name);
    const QString path = canonicalForFileSystem(QDir(folder).filePath(name));

    if (registered) {
        const auto custom = std::dynamic_pointer_cast<CustomStyleSheet>(registered);
        // The key belongs to a sheet that is not a custom one, which a document's copy must not
        // replace; the document gets the default.
        if (!custom)
            return nullptr;
        // A copy of unknown age never replaces a registered sheet. When only the registered one
        // lacks a time, the document uses its own copy, unregistered.
        if (!m_timestamp.isValid())
            return registered;
        if (!custom->timestamp().isValid())
            return shared_from_this();
        // Only a strictly newer copy is taken over. With the registered sheet at
        // "2024-03-05+09:00:00", a document copy from the next day rewrites the file, while one
        // with the same time changes nothing.
        if (custom->timestamp() < m_timestamp) {
            // The registered sheet reloads from its own file, so the newer copy goes there.
            const QString target = custom->hasFileName() ? custom->fileName() : QString();
            if (!target.isEmpty()) {
                // Assigned directly, since setFileName() would also rename this sheet. The name is
                // borrowed for one save and cleared again, so that the file keeps belonging to the
                // registered sheet.
                m_fileName = target;
                if (saveToFile())
                    custom->reloadFromFile();
                m_fileName.clear();
            }
        }
        // The document shares the registered sheet whether or not the newer copy could be written.
        return registered;
    }

    // The document can still use its sheet, but no file is written and the sheet is not
    // registered.
    if (!safeName)
        return shared_from_this();
    setFileName(path);
    if (!saveToFile()) {
        // Without its file the sheet must not look like a saved one, as later saves and reloads go
        // by hasFileName().
        m_fileName.clear();
        return shared_from_this();
    }
    manager.registerStyle(shared_from_this());
    return shared_from_this();
}

void CustomStyleSheet::unregister()
{
    // A sheet without a file, or whose file is already gone, skips the deletion and is still
    // unregistered.
    if (hasFileName() && QFileInfo(m_fileName).isFile())
        QFile::remove(m_fileName);
    // The temporary shared pointer keeps the sheet alive until the call returns, even if the
    // manager drops its own.
    StyleManager::styleManager().unregisterStyle(shared_from_this());
}

std::shared_ptr<CustomStyleSheet> CustomStyleSheet::customStyleImported(const QString &path)
{
    const QString key = baseNameOf(path);
    const std::shared_ptr<StyleSheet> registered
        = StyleManager::styleManager().getStyleOnKey(key, false);
    if (!registered) {
        std::shared_ptr<CustomStyleSheet> sheet = createFromFile(path);
        // Two different failures: no file name means the load failed, and an invalid sheet has
        // fewer than two colours.
        if (!sheet->isValid() || !sheet->hasFileName())
            return nullptr;
        StyleManager::styleManager().registerStyle(sheet);
        return sheet;
    }
    const auto custom = std::dynamic_pointer_cast<CustomStyleSheet>(registered);
    if (!custom)
        return nullptr;
    // The registered sheet reads its own file again; in this case the path has served only to find
    // the key.
    custom->reloadFromFile();
    return custom;
}

void CustomStyleSheet::loadCustomStylesFromDirectory(const QString &folder)
{
    // Stored even when empty: registerInlineStyleSheet() then finds no folder and creates no
    // files.
    customStyleFolder() = folder;
    if (folder.isEmpty())
        return;
    const QDir directory(folder);
    // Sorted by name, so sheets are registered in an order that does not depend on the file
    // system. Hidden files are included.
    const QFileInfoList entries
        = directory.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // Compares the last suffix without its dot and with case: "Blue.ovmstyle" is taken,
        // "Blue.OVMSTYLE" is passed over.
        if (entry.suffix() != customStyleSheetExtension)
            continue;
        std::shared_ptr<CustomStyleSheet> sheet = createFromFile(entry.filePath());
        // Files that cannot be read or have too few colours are skipped without a message, and the
        // remaining ones still load.
        if (sheet->isValid() && sheet->hasFileName())
            StyleManager::styleManager().registerStyle(sheet);
    }
}

QString CustomStyleSheet::customStyleDirectory()
{
    return customStyleFolder();
}

void CustomStyleSheet::resetCustomStyleDirectory()
{
    // A cleared QString is null again, the same state as before a folder was loaded.
    customStyleFolder().clear();
}
