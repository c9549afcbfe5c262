/*
 * Runs the style editor window against a scratch documents folder: a built-in or custom sheet is
 * loaded, edited through the pages, and saved or closed, while scripted alerts answer the prompts.
 * Results are read from the editor's own sheet, from the style manager's library and from files
 * read back from disk. The documents directory, the custom style directory and the style manager
 * are global, so the fixture redirects and resets them before each test and puts them back
 * afterwards. Page edits can stay in the widgets until a save, a change of row or an explicit
 * commit writes them to the sheet, which is why the order of selecting and checking matters.
 */
#include "app/panels/CustomStyleEditorController.h"

#include "app/ScriptedPresenters.h"
#include "app/controls/ColorWell.h"
#include "app/editor/MindMapEditor.h"
#include "app/editor/SegmentedControl.h"
#include "app/editor/SegmentedToolbarItem.h"
#include "app/inspector/style/StyleSelectorViewController.h"
#include "app/inspector/style/StyleSheetCollectionViewBrowser.h"
#include "app/panels/ColorSchemeViewController.h"
#include "app/panels/GeneralStyleOptionsController.h"
#include "app/panels/NodeStyleFrame.h"
#include "app/panels/PatternsWindow.h"
#include "app/panels/StyleFrameKit.h"
#include "core/model/MindMap.h"
#include "core/styles/CustomColorScheme.h"
#include "core/styles/CustomStyleSheet.h"
#include "core/styles/LeveledNodeStyle.h"
#include "core/styles/LeveledRelationStyle.h"
#include "core/styles/MindMapStyleBase.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/PatternInfo.h"
#include "core/styles/PatternManager.h"
#include "core/styles/RelationStyle.h"
#include "core/styles/StyleManager.h"
#include "core/styles/TextStyle.h"
#include "core/support/AppPaths.h"
#include "core/support/NamedColors.h"
#include "platform/foundation/Localized.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Answers null to both questions, so a style selector can be built with no map open and serve
// purely as a view of the library.
class NoMapDelegate : public StyleSheetSelectorDelegate
{
public:
    MindMap *getActiveMindMap() const override { return nullptr; }
    std::shared_ptr<StyleSheet> getSelectedStyleSheet() const override { return nullptr; }
    void applyStyleSheet(const std::shared_ptr<StyleSheet> &) override { }
};

// Types the name into the name prompt's field and answers OK.
std::function<void(const AlertRequest &)> typeName(const QString &name)
{
    // The name is captured by value because the script runs later, when the prompt appears. Typing
    // by key events lets the field apply its own input rules, which setting the text directly
    // could bypass.
    return [name](const AlertRequest &request) {
        auto *field = qobject_cast<QLineEdit *>(request.accessoryView);
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field, name);
    };
}

// The custom sheets of a scratch documents folder and a fresh style manager.
class CustomStyleEditorTest : public ::testing::Test
{
protected:
    CustomStyleEditorTest()
    {
        // The folder is redirected before the resets, so that whatever is set up anew afterwards
        // finds the scratch folder and not the one in use before the test.
        savedDocuments = AppPaths::instance().documentsDirectory();
        AppPaths::instance().setDocumentsDirectory(folder.path());
        CustomStyleSheet::resetCustomStyleDirectory();
        StyleManager::releaseStyleManagerInstance();
        CustomStyleSheet::loadCustomStylesFromDirectory(folder.path());
    }
    ~CustomStyleEditorTest() override
    {
        if (ColorWell *active = ColorWell::activeWell())
            active->deactivate();
        // Drops the sheets of this test before the folder member deletes its directory, so that
        // the next test does not meet them in the library.
        CustomStyleSheet::resetCustomStyleDirectory();
        StyleManager::releaseStyleManagerInstance();
        AppPaths::instance().setDocumentsDirectory(savedDocuments);
    }

    // Callers often pass on the raw pointer of the returned temporary. That holds because the
    // temporary lives until the end of the full call expression.
    static std::shared_ptr<StyleSheet> builtIn(const char *key)
    {
        return StyleManager::styleManager().getStyleOnKey(QLatin1String(key), false);
    }
    static void clickSave(CustomStyleEditorController &editor, int segment)
    {
        editor.saveItem()->segmentedControl()->segmentButton(segment)->click();
    }
    // The sheet is needed for the load alone. The caller owns the window, and the closing test
    // still reads it after close(), so the editor must not delete itself on closing.
    std::unique_ptr<CustomStyleEditorController> shownEditor(const StyleSheet *sheet)
    {
        auto editor = std::make_unique<CustomStyleEditorController>();
        editor->loadFromStyleSheet(sheet);
        editor->resize(900, 600);
        editor->show();
        return editor;
    }

    QTemporaryDir folder;
    QString savedDocuments;
};

} // namespace

TEST_F(CustomStyleEditorTest, SavingAnEditedBuiltInSheetAsksForANameAndEveryWindowListsIt)
{
    ScriptedAlertPresenter alerts;
    NoMapDelegate delegate;
    // Opened before the save, so its grid has to pick up the new sheet by itself.
    StyleSelectorViewController otherWindow(&delegate);
    // The count before the save is also the index where the new row is expected.
    const int listed = otherWindow.styleSheetBrowser()->collectionView()->model()->rowCount();

    auto editor = shownEditor(builtIn("system.gold-palette").get());
    EXPECT_FALSE(editor->isWindowModified());
    EXPECT_TRUE(editor->windowTitle().contains(localized("custom_style_editor_unnamed_style")));
    // No entry was selected by hand, so the move acts on the selection that loading left behind.
    // It is simply the shortest way to make an edit.
    editor->colorSchemeEditor()->moveEntryDown();
    EXPECT_TRUE(editor->isWindowModified());

    // Empty, a built-in key in other letters, then a name the field makes one plain file name
    // of.
    alerts.answers = {AlertAnswer {0}, AlertAnswer {0}, AlertAnswer {0}};
    alerts.scripts = {typeName(QStringLiteral("  ")), typeName(QStringLiteral("SYSTEM.Gold-Palette")),
                      typeName(QStringLiteral("../Holiday"))};
    clickSave(*editor, 0);
    // Each refused name brings the prompt up again: two refusals and one accepted name make three
    // requests.
    ASSERT_EQ(alerts.requests.size(), 3);
    // A prompt explains the refusal of the answer before it. The first has nothing to report and
    // shows a single space, the second complains about the blank name, and the third quotes the
    // name that is taken.
    EXPECT_EQ(alerts.requests.at(0).informativeText, QStringLiteral(" "));
    EXPECT_TRUE(alerts.requests.at(1).informativeText.endsWith(
        localized("db_upload_empty_filename_error")));
    // The typed letters differ in case from the key system.gold-palette, yet the name is refused,
    // so the comparison ignores case.
    EXPECT_TRUE(alerts.requests.at(2).informativeText.contains(QStringLiteral("SYSTEM.Gold-Palette")));

    // Although "../Holiday" was typed, the file must lie in the scratch folder itself, with the
    // extension added.
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Holiday.ovmstyle"));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(editor->fileName(), path);
    EXPECT_FALSE(editor->isWindowModified());
    EXPECT_TRUE(editor->windowTitle().contains(QStringLiteral("Holiday")));
    // The sheet is filed in the library under its plain name, without folder or extension, and as
    // a custom sheet.
    const auto saved = std::dynamic_pointer_cast<CustomStyleSheet>(
        StyleManager::styleManager().getStyleOnKey(QStringLiteral("Holiday"), false));
    ASSERT_TRUE(saved);
    QAbstractItemModel *grid = otherWindow.styleSheetBrowser()->collectionView()->model();
    ASSERT_EQ(grid->rowCount(), listed + 1);
    EXPECT_EQ(grid->index(listed, 0).data().toString(), QStringLiteral("Holiday"));

    // Later saves go to the same file without asking.
    editor->colorSchemeEditor()->moveEntryDown();
    clickSave(*editor, 0);
    // Still three: the editor now has a file name, so this save brings no prompt.
    EXPECT_EQ(alerts.requests.size(), 3);
    // Reading the file anew allows three holders of the palette to be compared: the file, the
    // library's sheet and the editor's entries.
    const auto reread = CustomStyleSheet::createFromFile(path);
    EXPECT_EQ(reread->customColors()->fillColorAtIndex(0),
              saved->customColors()->fillColorAtIndex(0));
    EXPECT_EQ(reread->customColors()->fillColorAtIndex(0),
              editor->colorSchemeEditor()->colorEntries().at(0)->fillColor());
}

TEST_F(CustomStyleEditorTest, StyleNamesMustBeOnePlainFileName)
{
    // A null error marks a name that is accepted. The refusals cover an empty name, a path
    // separator and a leading dot; inner spaces and digits are fine.
    const struct
    {
        const char *name;
        const char *error;
    } cases[] = {
        {"", "db_upload_empty_filename_error"},
        {"a/b", "db_upload_invalid_filename_error"},
        {"..", "db_upload_invalid_filename_error"},
        {".hidden", "db_upload_invalid_filename_error"},
        {"Summer 2026", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString error = CustomStyleEditorController::isValidStyleName(QString::fromUtf8(c.name));
        // The check returns the localized message itself, or an empty string for a valid name.
        EXPECT_EQ(error, c.error ? localized(c.error) : QString());
    }
}

TEST_F(CustomStyleEditorTest, PaletteAndGeneralPagesRoundTripACustomSheet)
{
    auto source = CustomStyleSheet::createWithStyle(builtIn("system.bright-palette").get());
    auto colors = source->customColors();
    // Removes the colours copied from the built-in sheet, so that exactly the three below are
    // counted later.
    colors->clear();
    for (const QColor &fill : {QColor(200, 10, 10), QColor(10, 200, 10), QColor(10, 10, 200)})
        colors->addFillColor(fill, fill.darker());
    colors->setIsLevelBased(true);
    colors->setBackgroundColor(QColor(250, 240, 230));
    colors->setFontColor(QColor(20, 30, 40));
    // The two indicator colours cover both states: the checkbox is customized with a fixed green,
    // the note indicator is not customized and so counts as automatic.
    source->setPropCustomized(MindMapStylePropCheckboxColor, true);
    source->setCheckboxColor(QColor(0, 120, 0));
    source->setPropCustomized(MindMapStylePropNoteIndicatorColor, false);
    source->setConnectionStyle(2);
    // Registering gives the sheet a file, and with it the editor can later save in place without
    // asking for a name.
    ASSERT_TRUE(source->registerWithFileName(folder.filePath(QStringLiteral("Round.ovmstyle"))));

    auto editor = shownEditor(source.get());
    EXPECT_EQ(editor->fileName(), source->fileName());
    GeneralStyleOptionsController *general = editor->generalOptionsFrame();
    // An automatic colour has no value of its own to show, so the page gives the well the clear
    // colour.
    EXPECT_TRUE(isNormalizedClearColor(general->noteIndicatorColorWell()->color()));
    // The pop-up's index equals the stored connection style, here 2.
    EXPECT_EQ(general->connectionStylePopup()->currentIndex(), 2);

    // Unchanged, a save in place writes what was loaded.
    editor->saveStyle();
    // Read from disk, so the checks do not depend on objects the editor still holds.
    auto reread = CustomStyleSheet::createFromFile(source->fileName());
    ASSERT_EQ(reread->customColors()->paletteCount(), 3);
    EXPECT_EQ(reread->customColors()->fillColorAtIndex(2), QColor(10, 10, 200));
    EXPECT_TRUE(reread->customColors()->isLevelBased());
    EXPECT_EQ(reread->customColors()->backgroundColor(), QColor(250, 240, 230));
    EXPECT_EQ(reread->customColors()->fontColor(), QColor(20, 30, 40));
    EXPECT_EQ(reread->checkboxColor(), QColor(0, 120, 0));
    EXPECT_TRUE(reread->tintedNoteIndicatorColor());
    EXPECT_EQ(reread->connectionStyle(), 2);
    EXPECT_TRUE(reread->isPropCustomized(MindMapStylePropConnectionStyle));

    // Edits: a half-transparent checkbox colour is automatic, the automatic button makes the
    // note indicator so as well, the connection changes.
    QTest::mouseClick(general->checkboxColorWell(), Qt::LeftButton);
    // Alpha 100 of 255 is not opaque, so saving must drop the blue and mark the colour as
    // automatic.
    ColorWell::sharedColorPanel()->setCurrentColor(QColor(0, 0, 255, 100));
    // Releases the shared dialog, so that it no longer feeds this well during the following steps.
    general->checkboxColorWell()->deactivate();
    // The well was loaded clear. Giving it an opaque red first makes the button's effect visible;
    // otherwise the check after the save would pass without any click.
    general->noteIndicatorColorWell()->setColor(QColor(200, 0, 0));
    QTest::mouseClick(general->makeNoteIndicatorTintedButton(), Qt::LeftButton);
    general->connectionStylePopup()->setCurrentIndex(1);
    EXPECT_TRUE(editor->isWindowModified());
    editor->saveStyle();
    reread = CustomStyleSheet::createFromFile(source->fileName());
    // Both sides of the automatic state are checked: the property is no longer customized, and the
    // sheet answers that the colour is tinted.
    EXPECT_FALSE(reread->isPropCustomized(MindMapStylePropCheckboxColor));
    EXPECT_TRUE(reread->tintedCheckboxColor());
    EXPECT_TRUE(reread->tintedNoteIndicatorColor());
    EXPECT_EQ(reread->connectionStyle(), 1);
    CustomStyleEditorController again;
    again.loadFromStyleSheet(reread.get());
    EXPECT_TRUE(isNormalizedClearColor(again.generalOptionsFrame()->checkboxColorWell()->color()));
}

TEST_F(CustomStyleEditorTest, LevelsAreAddedDeletedAndKeepTheirEdits)
{
    auto editor = shownEditor(builtIn("system.bright-palette").get());
    // The assertions below read the levels through this pointer, so it relies on the editor still
    // working on the same levels after it reloads its own sheet.
    const auto nodes = editor->styleSheet()->leveledNodeStyle();
    nodes->setNumberOfLevels(1);
    // The level count was changed behind the window's back; loading again makes the outline match
    // the single level.
    editor->loadFromStyleSheet(editor->styleSheet().get());
    NodeStyleFrame *frame = editor->nodeStyleFrame();
    // Setting the slider from code stands in for dragging it, and the handler is then called by
    // hand to report the new value to the frame.
    const auto setBorderWidth = [frame](double width) {
        frame->borderWidthSlider()->setDoubleValue(width);
        frame->borderWidthSelected();
    };

    // The only level stays.
    editor->selectRow(CustomStyleEditorController::TopicsSection, 0);
    EXPECT_EQ(editor->tabView()->currentIndex(), CustomStyleEditorController::TopicsSection);
    EXPECT_FALSE(editor->deleteLevelButton()->isEnabled());
    // Calling the method directly goes past the disabled button, so the method itself has to
    // refuse to remove the last level.
    editor->deleteStyleLevel();
    EXPECT_EQ(nodes->numberOfLevels(), 1);

    // Adding duplicates the default (last) level, with its unsaved edits, and selects the copy.
    setBorderWidth(3.5);
    QTest::mouseClick(editor->addLevelButton(), Qt::LeftButton);
    QTest::mouseClick(editor->addLevelButton(), Qt::LeftButton);
    // One level and two clicks make three.
    ASSERT_EQ(nodes->numberOfLevels(), 3);
    // The width 3.5 was entered at level 0 and never saved by hand. The first click must commit it
    // before copying, and the second copies the copy, so it reaches level 2.
    EXPECT_DOUBLE_EQ(nodes->styleForLevel(2)->borderWidth(), 3.5);
    EXPECT_EQ(editor->navigationOutline()->currentItem(),
              editor->rowItem(CustomStyleEditorController::TopicsSection, 2));
    EXPECT_TRUE(editor->deleteLevelButton()->isEnabled());
    EXPECT_TRUE(editor->isWindowModified());

    // Titles: the first two topic levels are named, the last is the default; the relation list
    // counts from 1.
    const QStringList titles = {localized("mindmap_central_themes"),
                                localized("mindmap_main_branches"),
                                localized("default_button_title")};
    for (int level = 0; level < 3; ++level)
        EXPECT_EQ(editor->rowItem(CustomStyleEditorController::TopicsSection, level)->text(0),
                  titles.at(level));
    // Selecting the section row without a level is enough for adding.
    editor->selectRow(CustomStyleEditorController::RelationsSection);
    editor->addStyleLevel();
    EXPECT_EQ(editor->rowItem(CustomStyleEditorController::RelationsSection, 0)->text(0),
              localizedFormat(QStringLiteral("style_level_title_fmt"), {QStringLiteral("1")}));

    // Section rows without a page of their own show the empty page and offer adding only.
    editor->selectRow(CustomStyleEditorController::TopicsSection);
    // The topics section is a mere heading here: its page appears when one of its levels is
    // selected.
    EXPECT_EQ(editor->tabView()->currentIndex(), CustomStyleEditorController::EmptyPage);
    EXPECT_TRUE(editor->addLevelButton()->isEnabled());
    EXPECT_FALSE(editor->deleteLevelButton()->isEnabled());
    // Labels have a page of their own but no levels, so there is nothing to add.
    editor->selectRow(CustomStyleEditorController::LabelsSection);
    EXPECT_EQ(editor->tabView()->currentIndex(), CustomStyleEditorController::LabelsSection);
    EXPECT_FALSE(editor->addLevelButton()->isEnabled());

    // An edit of one level survives moving to another.
    editor->selectRow(CustomStyleEditorController::TopicsSection, 0);
    setBorderWidth(7.25);
    editor->selectRow(CustomStyleEditorController::TopicsSection, 1);
    // Moving from level 0 to level 1 commits the frame. The value must arrive at the level being
    // left, not at the one being entered.
    EXPECT_DOUBLE_EQ(nodes->styleForLevel(0)->borderWidth(), 7.25);

    // Deleting drops the level's unsaved edits and selects the row now at its place.
    editor->selectRow(CustomStyleEditorController::TopicsSection, 2);
    setBorderWidth(12.5);
    QTest::mouseClick(editor->deleteLevelButton(), Qt::LeftButton);
    ASSERT_EQ(nodes->numberOfLevels(), 2);
    // If the frame were committed after the removal, 12.5 would end up on the level that took over
    // the selection.
    EXPECT_NE(nodes->styleForLevel(1)->borderWidth(), 12.5);
    // Index 2 no longer exists after the deletion, so the selection falls back to the new last
    // row, 1.
    EXPECT_EQ(editor->navigationOutline()->currentItem(),
              editor->rowItem(CustomStyleEditorController::TopicsSection, 1));
}

TEST_F(CustomStyleEditorTest, ClosingWithChangesAsksFirst)
{
    ScriptedAlertPresenter alerts;
    // The saved field is the number of sheets the library gains. With keepsEditing set, the first
    // close is refused and the window stays open.
    struct Case
    {
        const char *what;
        QList<AlertAnswer> answers;
        QStringList names;
        int saved;
        bool keepsEditing = false;
    };
    // In the close alert, 0 saves, 1 discards and 2 cancels; -1, an alert closed without a button,
    // counts as cancel. In the name prompt, 0 accepts and 1 cancels. Cancelling the name still
    // closes the window, with nothing saved.
    const QList<Case> cases = {
        {"discard", {AlertAnswer {1}}, {}, 0},
        {"save, then cancel the name", {AlertAnswer {0}, AlertAnswer {1}}, {QStringLiteral("x")}, 0},
        {"save under a name", {AlertAnswer {0}, AlertAnswer {0}}, {QStringLiteral("Kept")}, 1},
        {"cancel", {AlertAnswer {2}}, {}, 0, true},
        {"alert closed", {AlertAnswer {-1}}, {}, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A sheet saved by an earlier case stays in the library.
        const int before = int(StyleManager::styleManager().styleSheets().size());
        alerts.requests.clear();
        alerts.answers = c.answers;
        // The close alert has no name field, so its script does nothing. The name scripts follow
        // it and line up with the second prompt.
        alerts.scripts = {[](const AlertRequest &) {}};
        for (const QString &name : c.names)
            alerts.scripts.append(typeName(name));
        auto editor = shownEditor(builtIn("system.soft-palette").get());
        editor->colorSchemeEditor()->moveEntryUp();
        editor->close();
        // At least one, because the saving cases go on to a name prompt. The assertion also guards
        // the calls to first() below.
        ASSERT_GE(alerts.requests.size(), 1);
        EXPECT_EQ(alerts.requests.first().messageText, localized("map_style_close_query_message"));
        // value() returns an empty default for a missing index, so a lost cancel button fails the
        // comparison and does not stop the run.
        EXPECT_EQ(alerts.requests.first().buttons.value(2), localized("cancel_button_title"));
        EXPECT_EQ(int(StyleManager::styleManager().styleSheets().size()), before + c.saved);
        // Back to editing keeps the window and its changes: the next close asks again.
        EXPECT_EQ(editor->isVisible(), c.keepsEditing);
        // Discarding clears the modified mark just as saving does; it remains when the user goes
        // back to editing.
        EXPECT_EQ(editor->isWindowModified(), c.keepsEditing);
        if (c.keepsEditing) {
            // Discards this time, so that these cases also end with a closed window and share the
            // two checks below.
            alerts.answers = {AlertAnswer {1}};
            editor->close();
            EXPECT_EQ(alerts.requests.size(), 2);
        }
        EXPECT_FALSE(editor->isVisible());
        // The code is the same whether the changes were saved or discarded.
        EXPECT_EQ(editor->modalCode(), CustomStyleEditorController::ClosedCode);
    }

    // Unedited, it closes without a question.
    alerts.requests.clear();
    auto editor = shownEditor(builtIn("system.soft-palette").get());
    editor->close();
    EXPECT_TRUE(alerts.requests.isEmpty());
}

TEST_F(CustomStyleEditorTest, AnUneditedSheetPassesThroughTheEditorUnchanged)
{
    // What the styles answer, level by level: the editor writes some properties explicitly, so
    // the files differ, but nothing a map shows may.
    const auto describe = [](const StyleSheet &sheet) {
        QStringList lines;
        const auto nodes = sheet.leveledNodeStyle();
        for (qint64 level = 0; level < nodes->numberOfLevels(); ++level) {
            const NodeStyle *style = nodes->styleForLevel(level).get();
            // The placeholders are filled in number order, with the three colour names as %6 to
            // %8. HexArgb keeps the alpha, so a clear colour and an opaque one of the same RGB
            // give different text.
            lines.append(QStringLiteral("topic %1: %2 %3 %4 %5 %6 %7 %8 %9 %10")
                             .arg(level)
                             .arg(style->alignment())
                             .arg(style->borderStyle())
                             .arg(style->borderWidth())
                             .arg(style->strokeStyle())
                             .arg(style->fillColor().name(QColor::HexArgb),
                                  style->strokeColor().name(QColor::HexArgb),
                                  style->textColor().name(QColor::HexArgb))
                             .arg(style->fontStyle())
                             .arg(style->fontSize()));
        }
        const auto relations = sheet.leveledRelationStyle();
        QList<const RelationStyle *> relationStyles;
        for (qint64 level = 0; level < relations->numberOfLevels(); ++level)
            relationStyles.append(relations->styleForLevel(level).get());
        // The cross-link style belongs to no level, so it is added after the levels and described
        // in the same form.
        relationStyles.append(sheet.crossLinkStyle().get());
        for (const RelationStyle *style : relationStyles)
            lines.append(QStringLiteral("relation: %1 %2 %3 %4 %5 %6")
                             .arg(style->lineStyle())
                             .arg(style->lineWidth())
                             .arg(style->relationPathStyle())
                             .arg(style->sourceArrowStyle())
                             .arg(style->targetArrowStyle())
                             .arg(style->color().name(QColor::HexArgb)));
        const TextStyle *label = sheet.textStyle().get();
        lines.append(QStringLiteral("label: %1 %2 %3 %4 %5")
                         .arg(label->alignment())
                         .arg(label->callOut())
                         .arg(label->fillColor().name(QColor::HexArgb),
                              label->textColor().name(QColor::HexArgb))
                         .arg(label->fontSize()));
        lines.append(QStringLiteral("map: %1 %2 %3")
                         .arg(sheet.connectionStyle())
                         .arg(sheet.tintedCheckboxColor())
                         .arg(sheet.tintedNoteIndicatorColor()));
        // As a standard string with one line per style, a mismatch is printed by gtest as readable
        // text.
        return lines.join(QLatin1Char('\n')).toStdString();
    };
    for (const std::shared_ptr<StyleSheet> &sheet : StyleManager::styleManager().styleSheets()) {
        SCOPED_TRACE(sheet->styleKeyName().toStdString());
        // A fresh editor for each sheet keeps widget values of one sheet from leaking into the
        // next.
        CustomStyleEditorController editor;
        editor.loadFromStyleSheet(sheet.get());
        // Every page shown once, so that every frame commits.
        for (int section = 0; section < CustomStyleEditorController::SectionCount; ++section) {
            // Stays 0 for sections without levels, which skips the inner loop for them.
            qint64 levels = 0;
            if (section == CustomStyleEditorController::TopicsSection)
                levels = sheet->leveledNodeStyle()->numberOfLevels();
            else if (section == CustomStyleEditorController::RelationsSection)
                levels = sheet->leveledRelationStyle()->numberOfLevels();
            // The section row comes first, then each level's row, so that moving on from a row
            // commits the frame that was showing.
            editor.selectRow(section);
            for (qint64 level = 0; level < levels; ++level)
                editor.selectRow(section, level);
        }
        // The page shown last has not been left yet, so its values need this explicit commit
        // before the comparison.
        editor.commitToEditingStyleSheet();
        EXPECT_EQ(describe(*editor.styleSheet()), describe(*sheet));
    }
}
