/*
 * Exercises custom style sheets through their whole life: created from another sheet, registered
 * under a file, saved, read back, edited, imported, or carried inside a document. The tests work
 * on real files in a temporary folder and compare sheets either through their XML or through a
 * list of resolved style values. The style manager and the custom style folder are process-wide
 * state, so the fixture resets both around each test. Keys come from file base names and are
 * looked up without regard to case, which many expectations build on.
 */
#include "core/styles/CustomStyleSheet.h"
#include "core/support/HostProfile.h"

#include "core/styles/CustomColorScheme.h"
#include "core/styles/KDColorScheme.h"
#include "core/styles/LeveledNodeStyle.h"
#include "core/styles/LeveledRelationStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/PatternInfo.h"
#include "core/styles/StyleManager.h"
#include "core/styles/StyleSheetOptions.h"
#include "core/styles/TextStyle.h"
#include "core/support/NamedColors.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Two sheets are equal for these tests when this text is equal. The attributes are removed from
// the temporary document and not from the sheet, so a copy with another name or date can still be
// compared by its content.
QString xmlOf(const CustomStyleSheet &sheet)
{
    pugi::xml_document document;
    sheet.saveToXmlElement(document.append_child("sheet"));
    // The description and timestamp are compared on their own.
    document.child("sheet").child("general").remove_attribute("description");
    document.child("sheet").child("general").remove_attribute("timestamp");
    std::ostringstream stream;
    document.save(stream);
    return QString::fromStdString(stream.str());
}

// An unreadable file gives empty bytes instead of a failure, so callers need an expectation that
// empty data would not satisfy.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The assertion ends just this helper, not the calling test. The data is flushed when the QFile
// closes at the end of the function, so the file can be read straight after the call.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// The general argument goes in as attributes and generalChildren as nested elements, both
// unescaped, so callers pass ready XML.
QByteArray styleFile(const QByteArray &general, const QByteArray &palette,
                     const QByteArray &generalChildren = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE mindmap-colorscheme>\n"
           "<mindmap-colorscheme><general "
        + general + ">" + generalChildren + "</general><palette>" + palette
        + "</palette></mindmap-colorscheme>\n";
}

// Two fills are the smallest palette that counts as valid. The second item has no stroke on
// purpose, so that reading it has to derive one.
const QByteArray twoColors = "<item><fill-color r=\"255\" g=\"0\" b=\"0\"/>"
                             "<stroke-color r=\"0\" g=\"0\" b=\"255\"/></item>"
                             "<item><fill-color r=\"0\" g=\"255\" b=\"0\"/></item>";

// Local time, because the timestamp text in a sheet file carries no zone.
QDateTime localDate(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime);
}

// Everything a sheet gives a map, resolved: map-wide values, then per level the topic and
// parent-relation values (one level past the last, which repeats it), cross-links and labels.
QStringList lookOf(const StyleSheet &sheet)
{
    // Alpha is part of the text, and an unset colour gets its own word: its name would otherwise
    // read like that of opaque black, and a lost colour could go unnoticed.
    const auto color = [](const QColor &value) {
        return value.isValid() ? value.name(QColor::HexArgb) : QStringLiteral("none");
    };
    QStringList look {QString::number(sheet.connectionStyle()), color(sheet.backgroundColor()),
                      color(sheet.checkboxColor()), color(sheet.noteIndicatorColor())};
    const LeveledNodeStyle &nodes = *sheet.leveledNodeStyle();
    const LeveledRelationStyle &relations = *sheet.leveledRelationStyle();
    for (qint64 level = 0; level <= nodes.numberOfLevels(); ++level) {
        look << QStringLiteral("topics %1: %2 %3 %4 %5 %6 %7 %8 %9")
                    .arg(level)
                    .arg(nodes.getBorderStyle(level))
                    .arg(nodes.getBorderWidth(level))
                    .arg(nodes.getStrokeStyle(level))
                    .arg(nodes.getAlignment(level))
                    .arg(nodes.getFontStyle(level))
                    .arg(nodes.getFontScale(level))
                    .arg(color(nodes.getFillColor(level)))
                    .arg(color(nodes.getTextColor(level)));
    }
    // Leveled relations and the cross-link style share this base, so one formatter serves both;
    // the cross-link style is asked at level 0.
    const auto relationLook = [&](const RelationStyleBase &style, qint64 level) {
        return QStringLiteral("%1 %2 %3 %4 %5 %6")
            .arg(style.getLineStyle(level))
            .arg(style.getLineWidth(level))
            .arg(style.getRelationPathStyle(level))
            .arg(style.getSourceArrowStyle(level))
            .arg(style.getTargetArrowStyle(level))
            .arg(color(style.getColor(level)));
    };
    for (qint64 level = 0; level <= relations.numberOfLevels(); ++level)
        look << QStringLiteral("relations %1: ").arg(level) + relationLook(relations, level);
    look << QStringLiteral("cross-links: ") + relationLook(*sheet.crossLinkStyle(), 0);
    const TextStyle &labels = *sheet.textStyle();
    look << QStringLiteral("labels: %1 %2 %3 %4")
                .arg(labels.alignment())
                .arg(labels.callOut())
                .arg(labels.fontStyle())
                .arg(color(labels.textColor()));
    return look;
}

class CustomStyleSheetTest : public ::testing::Test
{
protected:
    // Released before the test as well as after it, so that sheets registered elsewhere in the
    // process cannot affect the counts and key lookups here. The next call of styleManager builds
    // a new instance.
    void SetUp() override
    {
        StyleManager::releaseStyleManagerInstance();
        CustomStyleSheet::resetCustomStyleDirectory();
        ASSERT_TRUE(m_folder.isValid());
    }
    void TearDown() override
    {
        CustomStyleSheet::resetCustomStyleDirectory();
        StyleManager::releaseStyleManagerInstance();
    }

    QString path(const QString &name) const { return m_folder.filePath(name); }

    // A valid sheet with a file in the folder, registered.
    std::shared_ptr<CustomStyleSheet> registeredSheet(const QString &key, const QDateTime &time)
    {
        auto sheet = CustomStyleSheet::createWithStyle(
            StyleManager::styleManager()
                .getStyleOnKey(QStringLiteral("system.gold-palette"), false)
                .get());
        EXPECT_TRUE(sheet->registerWithFileName(path(key + QStringLiteral(".ovmstyle"))));
        // The date is set after registering and the file saved once more, so that sheet and file
        // both hold the requested time. An invalid time is accepted and makes an undated sheet.
        sheet->setTimestamp(time);
        EXPECT_TRUE(sheet->saveToFile());
        return sheet;
    }

    QTemporaryDir m_folder;
};

} // namespace

TEST_F(CustomStyleSheetTest, FileRoundTripsSheetPaletteAndTimestamp)
{
    StyleManager &manager = StyleManager::styleManager();
    auto sheet = CustomStyleSheet::createWithStyle(
        manager.getStyleOnKey("system.aqua-levels", false).get());
    EXPECT_TRUE(sheet->isCustomStyle());
    EXPECT_TRUE(sheet->isValid());
    EXPECT_TRUE(sheet->customColors()->isLevelBased());
    sheet->customColors()->setBackgroundPattern(
        colorSchemePatternOnKey(QStringLiteral(".system.dust_scratches")));
    // If the pattern key were unknown, both sheets would lack a pattern and the round trip would
    // pass without testing it.
    ASSERT_NE(sheet->customColors()->backgroundPattern(), nullptr);
    sheet->nodeStyle()->setMinWidth(40);
    sheet->nodeStyle()->setPropCustomized(NodeStylePropMinWidth, true);
    sheet->setFileName(path(QStringLiteral("Ocean.ovmstyle")));
    sheet->setTimestamp(localDate(2024, 3, 5, 7, 8, 9));
    EXPECT_EQ(sheet->styleKeyName(), "Ocean");
    ASSERT_TRUE(sheet->saveToFile());

    const QByteArray bytes = readAll(sheet->fileName());
    // The file starts with a UTF-8 byte order mark ahead of the XML declaration, so a plain
    // comparison with the declaration would fail.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(bytes.contains("<!DOCTYPE mindmap-colorscheme>"));
    // The description is the key, which setFileName took from the base name of Ocean.ovmstyle.
    EXPECT_TRUE(bytes.contains("description=\"Ocean\" timestamp=\"2024-03-05+07:08:09\""));

    Error error;
    auto loaded = CustomStyleSheet::createFromFile(sheet->fileName(), &error);
    EXPECT_TRUE(error.isNull());
    EXPECT_EQ(loaded->styleKeyName(), "Ocean");
    EXPECT_EQ(loaded->description(), "Ocean");
    EXPECT_EQ(loaded->fileName(), sheet->fileName());
    EXPECT_EQ(loaded->timestamp(), sheet->timestamp());
    EXPECT_EQ(loaded->customColors()->paletteCount(), sheet->customColors()->paletteCount());
    EXPECT_EQ(xmlOf(*loaded), xmlOf(*sheet));
    EXPECT_EQ(loaded->textStyle()->textColor(), loaded->customColors()->fontColor());
}

// The text form has a fixed width when written but is read more freely: a year below 1000 is
// padded with a space, single digits are accepted, and month 15 of 2023 becomes March 2024.
TEST_F(CustomStyleSheetTest, TimestampTextForms)
{
    const QDateTime date = localDate(2024, 3, 5, 7, 8, 9);
    EXPECT_EQ(CustomStyleSheet::timestampToString(date), "2024-03-05+07:08:09");
    EXPECT_EQ(CustomStyleSheet::timestampToString(localDate(812, 11, 25, 23, 0, 0)),
              " 812-11-25+23:00:00");
    EXPECT_EQ(CustomStyleSheet::stringToTimestamp("2024-03-05+07:08:09"), date);
    EXPECT_EQ(CustomStyleSheet::stringToTimestamp("2024-3-5+7:8:9"), date);
    // Components past their range carry over.
    EXPECT_EQ(CustomStyleSheet::stringToTimestamp("2023-15-05+07:08:09"), date);
    // Rejected are texts with empty, missing or surplus parts, the year 0 and a number too large
    // to hold. They must give an invalid date rather than a partly filled one.
    for (const char *text :
         {"", "+", "2024-03-05", "2024-03-05+07:08", "2024-03+07:08:09", "2024-03-05+07:08:09+01",
          "0-01-01+00:00:00", "99999999999999999999-01-01+00:00:00"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(CustomStyleSheet::stringToTimestamp(QString::fromLatin1(text)).isValid());
    }

    // Without a readable timestamp the file's date stands in.
    const QString file = path(QStringLiteral("Dated.ovmstyle"));
    // The timestamp has no time part, so it cannot be read and the file's modification date is
    // used.
    writeFile(file, styleFile("description=\"Dated\" timestamp=\"2024-03-05\"", twoColors));
    auto sheet = CustomStyleSheet::createFromFile(file);
    EXPECT_EQ(sheet->timestamp(), QFileInfo(file).lastModified());
}

TEST_F(CustomStyleSheetTest, ReadsGeneralAttributesAndPaletteLeniently)
{
    const QString file = path(QStringLiteral("Legacy.ovmstyle"));
    // Several departures from a freshly written file at once: an upper-case boolean, an unknown
    // pattern, a description that differs from the file name and an item without a fill. Each is
    // dropped or replaced on its own, and the sheet remains valid.
    writeFile(file,
              styleFile("description=\"Another Name\" levelbased=\"TRUE\" "
                        "borderstyle=\"sbsRectangle\" penstyle=\"penSolidThin\" "
                        "background-pattern=\"no such pattern\"",
                        twoColors + "<item><stroke-color r=\"1\" g=\"1\" b=\"1\"/></item>",
                        "<bkgnd-color r=\"1\" g=\"2\" b=\"3\"/>"
                        "<font-color r=\"10\" g=\"20\" b=\"30\"/>"));
    auto sheet = CustomStyleSheet::createFromFile(file);
    // The file's base name wins over its description.
    EXPECT_EQ(sheet->styleKeyName(), "Legacy");
    const auto colors = sheet->customColors();
    EXPECT_TRUE(colors->isLevelBased());
    EXPECT_EQ(colors->backgroundColor(), QColor(1, 2, 3));
    EXPECT_EQ(colors->backgroundPattern(), nullptr);
    EXPECT_EQ(colors->fontColor(), QColor(10, 20, 30));
    EXPECT_EQ(sheet->textStyle()->textColor(), QColor(10, 20, 30));
    EXPECT_EQ(sheet->nodeStyle()->borderStyle(), quint64(sbsRectangle));
    EXPECT_EQ(sheet->lineStyle(), penSolidThin);
    // The item without a fill is skipped; a missing stroke is a darker form of the fill.
    ASSERT_EQ(colors->paletteCount(), 2);
    EXPECT_EQ(colors->strokeColorAtIndex(0), QColor(0, 0, 255));
    EXPECT_EQ(colors->strokeColorAtIndex(1),
              KDColorScheme::getReducedLuminanceStrokeColor(QColor(0, 255, 0)));
    EXPECT_TRUE(sheet->isValid());
}

TEST_F(CustomStyleSheetTest, DamagedFilesGiveAClearErrorAndAnInvalidSheet)
{
    // A file that cannot be opened, one that is not well-formed XML and one with another root
    // element have separate codes. An empty file counts as damaged, not unreadable. The root name
    // is compared with its case, so the capitalised one is foreign.
    const struct
    {
        const char *name;
        QByteArray data;
        qint64 code;
    } cases[] = {
        {"missing.ovmstyle", {}, CustomStyleSheetErrorUnreadable},
        {"empty.ovmstyle", "", CustomStyleSheetErrorDamaged},
        {"cut.ovmstyle", styleFile("", twoColors).left(80), CustomStyleSheetErrorDamaged},
        {"binary.ovmstyle", QByteArray("\x00\xff\xfe<", 4), CustomStyleSheetErrorDamaged},
        {"foreign.ovmstyle", "<plist><general description=\"x\"/></plist>",
         CustomStyleSheetErrorNotAStyleSheet},
        {"case.ovmstyle", "<Mindmap-Colorscheme/>", CustomStyleSheetErrorNotAStyleSheet},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        const QString file = path(QString::fromLatin1(test.name));
        // The unreadable case depends on the file not existing, so nothing is written for it.
        if (test.code != CustomStyleSheetErrorUnreadable)
            writeFile(file, test.data);
        Error error;
        auto sheet = CustomStyleSheet::createFromFile(file, &error);
        EXPECT_EQ(error.code(), test.code);
        EXPECT_TRUE(error.localizedFailureReason().contains(QStringLiteral(".ovmstyle")));
        // A failed read still returns a sheet object, but without file name or key, so nothing can
        // later save it over the damaged file by accident.
        EXPECT_FALSE(sheet->isValid());
        EXPECT_FALSE(sheet->hasFileName());
        EXPECT_TRUE(sheet->styleKeyName().isEmpty());
        EXPECT_FALSE(CustomStyleSheet::customStyleImported(file));
    }
}

// validate fills a palette up to two entries. An empty one receives the normalized white and black
// pair, while a single entry is repeated: 1, 2, 3 with stroke 4, 5, 6 also appears at index 1.
TEST_F(CustomStyleSheetTest, ValidateMakesThePaletteUsable)
{
    auto colors = CustomColorScheme::create();
    colors->validate();
    ASSERT_EQ(colors->paletteCount(), 2);
    EXPECT_EQ(colors->fillColorAtIndex(1), normalizedWhiteColor());
    EXPECT_EQ(colors->strokeColorAtIndex(1), normalizedBlackColor());

    colors->clear();
    colors->addFillColor(QColor(1, 2, 3), QColor(4, 5, 6));
    EXPECT_FALSE(colors->isValid());
    colors->validate();
    EXPECT_TRUE(colors->isValid());
    EXPECT_EQ(colors->fillColorAtIndex(1), QColor(1, 2, 3));
    EXPECT_EQ(colors->strokeColorAtIndex(1), QColor(4, 5, 6));
}

// One of the five entries qualifies. The others fail on the case of the extension, on having a
// single colour, on XML that is never closed, and on being a folder instead of a file.
TEST_F(CustomStyleSheetTest, LoadsOnlyValidSheetsWithTheExactExtension)
{
    writeFile(path(QStringLiteral("Mine.ovmstyle")), styleFile("description=\"Other\"", twoColors));
    writeFile(path(QStringLiteral("Caps.OVMSTYLE")), styleFile("", twoColors));
    writeFile(path(QStringLiteral("Single.ovmstyle")),
              styleFile("", "<item><fill-color r=\"1\" g=\"1\" b=\"1\"/></item>"));
    writeFile(path(QStringLiteral("Broken.ovmstyle")), "<mindmap-colorscheme>");
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("Folder.ovmstyle")));

    StyleManager &manager = StyleManager::styleManager();
    // Counted relative to the built-in sheets, so adding a built-in one does not break the test.
    const qsizetype builtIn = manager.styleSheets().size();
    CustomStyleSheet::loadCustomStylesFromDirectory(m_folder.path());
    EXPECT_EQ(CustomStyleSheet::customStyleDirectory(), m_folder.path());
    ASSERT_EQ(manager.styleSheets().size(), builtIn + 1);
    EXPECT_EQ(manager.styleSheets().last()->styleKeyName(), "Mine");
    // The key is the file name Mine; the description Other must not become a second way to find
    // the sheet.
    EXPECT_EQ(manager.getStyleOnKey(QStringLiteral("other"), false), nullptr);

    // A folder that does not exist adds nothing, and the sheets loaded earlier stay registered.
    CustomStyleSheet::loadCustomStylesFromDirectory(path(QStringLiteral("absent")));
    EXPECT_EQ(manager.styleSheets().size(), builtIn + 1);
}

TEST_F(CustomStyleSheetTest, RegistersAndUnregistersWithItsFile)
{
    StyleManager &manager = StyleManager::styleManager();
    std::vector<const void *> added;
    std::vector<const void *> removed;
    // Only the address matters, as the identity under which both observers are added and later
    // removed; the value is never read.
    int token;
    NotificationCenter::defaultCenter().addObserver(
        &token, styleSheetAddedNotification, nullptr,
        [&](const Notification &notification) { added.push_back(notification.object); });
    NotificationCenter::defaultCenter().addObserver(
        &token, styleSheetRemovedNotification, nullptr,
        [&](const Notification &notification) { removed.push_back(notification.object); });

    auto sheet = CustomStyleSheet::createWithStyle(manager.defaultStyle().get());
    const QString file = path(QStringLiteral("Fresh.ovmstyle"));
    // Refused attempts must leave the sheet without a file name, since a sheet that already has
    // one cannot be registered again and the valid attempt below would fail.
    EXPECT_FALSE(sheet->registerWithFileName(QString()));
    EXPECT_FALSE(sheet->registerWithFileName(path(QStringLiteral("no/folder/x.ovmstyle"))));
    EXPECT_FALSE(sheet->hasFileName());
    ASSERT_TRUE(sheet->registerWithFileName(file));
    EXPECT_TRUE(QFileInfo(file).isFile());
    EXPECT_TRUE(sheet->timestamp().isValid());
    EXPECT_EQ(manager.getStyleOnKey(QStringLiteral("FRESH"), false), sheet);
    // Exactly one notification, carrying this very sheet: the two refused attempts must not have
    // announced anything.
    EXPECT_EQ(added, std::vector<const void *> {sheet.get()});
    // Once it has a file, and never over an existing file.
    EXPECT_FALSE(sheet->registerWithFileName(path(QStringLiteral("Other.ovmstyle"))));
    EXPECT_FALSE(CustomStyleSheet::createDefault()->registerWithFileName(file));

    // Unregistering also deletes the file from disk, so a caller that wants to keep the sheet has
    // to copy it first.
    sheet->unregister();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(manager.getStyleOnKey(QStringLiteral("Fresh"), false), nullptr);
    EXPECT_EQ(removed, std::vector<const void *> {sheet.get()});
    // The handlers hold references to the local vectors, so they have to go before the function
    // returns.
    NotificationCenter::defaultCenter().removeObserver(&token);
}

TEST_F(CustomStyleSheetTest, ImportRegistersOnceThenReloads)
{
    const QString file = path(QStringLiteral("Imported.ovmstyle"));
    writeFile(file, styleFile("", twoColors));
    auto first = CustomStyleSheet::customStyleImported(file);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->customColors()->paletteCount(), 2);

    writeFile(file, styleFile("", twoColors + twoColors));
    // The second import fills the object that is already registered instead of replacing it, so
    // maps that hold the sheet see the new palette, here grown from two to four entries.
    EXPECT_EQ(CustomStyleSheet::customStyleImported(file), first);
    EXPECT_EQ(first->customColors()->paletteCount(), 4);

    // The base name equals the key of a built-in sheet. Importing it would hide or double that
    // sheet, so the result is null.
    const QString builtIn = path(QStringLiteral("system.gold-palette.ovmstyle"));
    writeFile(builtIn, styleFile("", twoColors));
    EXPECT_EQ(CustomStyleSheet::customStyleImported(builtIn), nullptr);
}

TEST_F(CustomStyleSheetTest, CommitTakesTheEditAndSavesIt)
{
    auto sheet = registeredSheet(QStringLiteral("Edited"), localDate(2020, 1, 1, 0, 0, 0));
    // The edit is a separate copy, so the registered sheet stays as it is until the commit.
    auto edit = CustomStyleSheet::createWithStyle(sheet.get());
    edit->customColors()->addFillColor(QColor(9, 9, 9), QColor(8, 8, 8));
    sheet->commitStyleSheet(edit.get());
    // The commit takes over the look but not the identity: the key stays, the date moves on from
    // 2020 and the file is rewritten, as the reread below confirms.
    EXPECT_EQ(sheet->styleKeyName(), "Edited");
    EXPECT_GT(sheet->timestamp(), localDate(2020, 1, 1, 0, 0, 0));
    auto reread = CustomStyleSheet::createFromFile(sheet->fileName());
    EXPECT_EQ(xmlOf(*reread), xmlOf(*edit));
}

TEST_F(CustomStyleSheetTest, InlineSheetsSettleAgainstRegisteredOnes)
{
    const QDateTime older = localDate(2023, 1, 1, 12, 0, 0);
    const QDateTime newer = localDate(2024, 1, 1, 12, 0, 0);
    // Builds a sheet the way a document would supply it: written to XML and read into a new
    // object, so key and date have to survive that trip. The result has no file and is not
    // registered yet.
    const auto embedded = [&](const QString &key, const QDateTime &time) {
        auto sheet = CustomStyleSheet::createWithStyle(
            StyleManager::styleManager().getStyleOnKey("system.pastel-palette", false).get());
        sheet->setStyleKeyName(key);
        sheet->setTimestamp(time);
        pugi::xml_document document;
        sheet->saveToXmlElement(document.append_child("stylesheet"));
        auto read = CustomStyleSheet::createDefault();
        read->loadFromXmlElement(document.child("stylesheet"));
        return read;
    };
    StyleManager &manager = StyleManager::styleManager();

    // Without a custom style folder, and without a key, nothing is settled.
    EXPECT_EQ(embedded(QStringLiteral("Shared"), newer)->registerInlineStyleSheet(), nullptr);
    {
        // The extension programs register the sheet in memory instead, or take the namesake.
        setHostProgram(HostProgram::Thumbnailer);
        // No custom folder is set at this point, yet the thumbnailer gets a registered sheet where
        // the application got null just before. Nothing is written, so the sheet has no file name.
        auto inMemory = embedded(QStringLiteral("InMemory"), newer);
        EXPECT_EQ(inMemory->registerInlineStyleSheet(), inMemory);
        EXPECT_EQ(manager.getStyleOnKey(QStringLiteral("InMemory"), false), inMemory);
        EXPECT_FALSE(inMemory->hasFileName());
        EXPECT_EQ(embedded(QStringLiteral("InMemory"), older)->registerInlineStyleSheet(),
                  inMemory);
        // The host program and the manager's list are global, so both are put back before the
        // folder cases, which run as the application.
        setHostProgram(HostProgram::Application);
        manager.unregisterStyle(inMemory);
    }
    // From here on a folder is set, so an unknown sheet can be saved. A missing key and the key of
    // a built-in sheet are still turned away with null.
    CustomStyleSheet::loadCustomStylesFromDirectory(m_folder.path());
    EXPECT_EQ(embedded(QString(), newer)->registerInlineStyleSheet(), nullptr);
    EXPECT_EQ(embedded(QStringLiteral("system.gold-palette"), newer)->registerInlineStyleSheet(),
              nullptr);

    // Unknown: saved into the folder and registered.
    auto unknown = embedded(QStringLiteral("Shared"), newer);
    EXPECT_EQ(unknown->registerInlineStyleSheet(), unknown);
    EXPECT_EQ(unknown->fileName(), path(QStringLiteral("Shared.ovmstyle")));
    EXPECT_EQ(manager.getStyleOnKey(QStringLiteral("Shared"), false), unknown);

    // Registered and newer or undated: the registered sheet, its file untouched.
    auto registered = registeredSheet(QStringLiteral("Kept"), newer);
    const QByteArray keptFile = readAll(registered->fileName());
    // The result is the registered object, so the document switches to it and its own copy is
    // dropped. The second call shows that the key matches in any case and that an undated copy
    // never wins.
    EXPECT_EQ(embedded(QStringLiteral("Kept"), older)->registerInlineStyleSheet(), registered);
    EXPECT_EQ(embedded(QStringLiteral("kept"), QDateTime())->registerInlineStyleSheet(),
              registered);
    EXPECT_EQ(readAll(registered->fileName()), keptFile);

    // Registered and older: the file takes the document's copy and the sheet reloads it.
    auto outdated = registeredSheet(QStringLiteral("Outdated"), older);
    auto newerCopy = embedded(QStringLiteral("OUTDATED"), newer);
    // The call returns the registered sheet and not the copy passed in. The copy goes into the
    // file of the registered one, keeping its spelling, so no second file appears for OUTDATED.
    EXPECT_EQ(newerCopy->registerInlineStyleSheet(), outdated);
    EXPECT_EQ(outdated->timestamp(), newer);
    EXPECT_EQ(xmlOf(*outdated), xmlOf(*newerCopy));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("OUTDATED.ovmstyle"))));

    // A registered sheet without a date gives way to the document's copy, unsaved.
    registeredSheet(QStringLiteral("Undated"), QDateTime());
    auto copy = embedded(QStringLiteral("Undated"), newer);
    // With no date on the registered side there is nothing to compare, so neither replaces the
    // other: the document uses its copy and the registered sheet's file is left alone.
    EXPECT_EQ(copy->registerInlineStyleSheet(), copy);
    EXPECT_FALSE(copy->hasFileName());
}

TEST_F(CustomStyleSheetTest, InlineKeysNeverNameFilesOutsideTheFolder)
{
    QTemporaryDir outside;
    CustomStyleSheet::loadCustomStylesFromDirectory(m_folder.path());
    StyleManager &manager = StyleManager::styleManager();
    const qsizetype count = manager.styleSheets().size();
    // A step to the parent folder, a subfolder, a leading dot and an absolute path. Each would
    // lead to a file outside the folder or to a hidden one if simply joined to the folder's path.
    for (const QString &key : {QStringLiteral("../escaped"), QStringLiteral("a/b"),
                               QStringLiteral(".hidden"), outside.filePath("abs")}) {
        SCOPED_TRACE(key.toStdString());
        auto sheet = CustomStyleSheet::createWithStyle(manager.defaultStyle().get());
        sheet->setStyleKeyName(key);
        // With a date and a folder in place, a sheet under an ordinary unknown key would be saved,
        // so the key alone decides the outcome here.
        sheet->setTimestamp(QDateTime::currentDateTime());
        // The document keeps its look, but nothing is written or registered.
        EXPECT_EQ(sheet->registerInlineStyleSheet(), sheet);
        EXPECT_FALSE(sheet->hasFileName());
    }
    // The return value alone would not reveal a stray registration or file, so the manager's list,
    // both folders and the place beside the folder are checked too.
    EXPECT_EQ(manager.styleSheets().size(), count);
    EXPECT_TRUE(QDir(m_folder.path()).isEmpty());
    EXPECT_TRUE(QDir(outside.path()).isEmpty());
    EXPECT_FALSE(QFile::exists(m_folder.filePath(QStringLiteral("../escaped.ovmstyle"))));
}

// A sheet saved from a built-in one looks the same in a later process, which knows only the file:
// the built-in sheet's shapes and lines are in the file, not only what the user changed.
TEST_F(CustomStyleSheetTest, ASheetSavedFromABuiltInOneKeepsItsLookInANewProcess)
{
    // The options are kept in the user defaults and so outlast the manager. The guard also runs
    // when an assertion leaves the test early, and releasing the manager makes the next one start
    // from the defaults.
    const auto restoreOptions = qScopeGuard([] {
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        defaults.removeObjectForKey(StyleSheetOptionsUseClassicStylesKey);
        defaults.removeObjectForKey(StyleSheetOptionsColorModeKey);
        StyleManager::releaseStyleManagerInstance();
    });
    for (const bool classic : {false, true}) {
        for (const bool dark : {false, true}) {
            // Each of the four combinations starts with a new manager, free of the sheets that the
            // previous round registered.
            StyleManager::releaseStyleManagerInstance();
            StyleSheetOptions &options = StyleManager::styleManager().options();
            options.setUseClassicStyles(classic);
            options.setColorMode(dark ? 2 : 1);
            QList<QStringList> looks;
            QStringList files;
            // A copy: registering the saved sheets grows the manager's list.
            const QList<std::shared_ptr<StyleSheet>> builtIns
                = StyleManager::styleManager().styleSheets();
            for (const std::shared_ptr<StyleSheet> &builtIn : builtIns) {
                // An edit in the editor: the central themes' text in italics.
                auto sheet = CustomStyleSheet::createWithStyle(builtIn.get());
                NodeStyle &themes = *sheet->leveledNodeStyle()->styleForLevel(0);
                themes.setPropCustomized(NodeStylePropFont, true);
                // The bit is added to the existing style, so other bits stay: a font style of 1
                // becomes 3.
                themes.setFontStyle(themes.fontStyle() | 2);
                // All rounds write to the same folder, and registering refuses an existing file,
                // so both options are part of the name: classic off and dark on gives a name
                // ending in -0-1.
                const QString file = path(QStringLiteral("%1-%2-%3.ovmstyle")
                                              .arg(builtIn->styleKeyName())
                                              .arg(classic)
                                              .arg(dark));
                ASSERT_TRUE(sheet->registerWithFileName(file)) << qPrintable(file);
                // The look is recorded while the options it was made under are still active; after
                // the switch below it could no longer be worked out from the built-in sheet.
                looks.append(lookOf(*sheet));
                files.append(file);
            }
            // The other look of the built-in sheets, as another process may start with.
            StyleManager::releaseStyleManagerInstance();
            StyleSheetOptions &later = StyleManager::styleManager().options();
            // Both options are reversed, so the built-in sheets now look different. A saved sheet
            // that still took a value from them instead of from its own file would no longer match
            // the recorded look.
            later.setUseClassicStyles(!classic);
            later.setColorMode(dark ? 1 : 2);
            for (qsizetype index = 0; index < files.size(); ++index) {
                SCOPED_TRACE(qPrintable(files.at(index)));
                auto read = CustomStyleSheet::createFromFile(files.at(index));
                EXPECT_EQ(lookOf(*read), looks.at(index));
            }
        }
    }
}
