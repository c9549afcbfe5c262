/*
 * Checks the page for background, font, indicator, pattern and connection options by itself,
 * inside a plain window that shows whether an action counts as an edit. One test passes a sheet
 * through load and save, then changes options in the widgets and saves again; the other runs the
 * pattern picker with scripted dialogs. The active colour well and its shared dialog are static,
 * so a well left active has to be released before the next test.
 */
#include "app/panels/GeneralStyleOptionsController.h"

#include "app/ScriptedPresenters.h"
#include "app/controls/ColorWell.h"
#include "app/panels/PatternsWindow.h"
#include "core/styles/CustomColorScheme.h"
#include "core/styles/CustomStyleSheet.h"
#include "core/styles/MindMapStyleBase.h"
#include "core/styles/PatternInfo.h"
#include "core/styles/PatternManager.h"
#include "core/support/NamedColors.h"
#include "platform/foundation/Localized.h"

#include <QColorDialog>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class GeneralStylePageTest : public ::testing::Test
{
protected:
    GeneralStylePageTest()
    {
        // Qt expects the [*] placeholder in the title once the modified flag is used.
        window.setWindowTitle(QStringLiteral("Style[*]"));
        page = new GeneralStyleOptionsController(&window);
        window.show();
    }
    ~GeneralStylePageTest() override
    {
        // Done in the destructor body, while the window and its wells still exist.
        if (ColorWell *active = ColorWell::activeWell())
            active->deactivate();
    }

    QWidget window;
    GeneralStyleOptionsController *page = nullptr;
};

// A sheet with every general option set: fixed checkbox colour, automatic note indicator.
std::shared_ptr<CustomStyleSheet> generalSheet()
{
    auto sheet = CustomStyleSheet::createDefault();
    sheet->customColors()->setBackgroundColor(QColor(250, 240, 230));
    sheet->customColors()->setFontColor(QColor(20, 30, 40));
    // Needs at least three patterns; index 2 is one that is not blank, as the picker test asserts.
    sheet->customColors()->setBackgroundPattern(PatternManager::instance().getPatterns().at(2));
    // The customized flag decides between a fixed and an automatic colour, so it is set along with
    // the value; the note indicator is left automatic by clearing it.
    sheet->setPropCustomized(MindMapStylePropCheckboxColor, true);
    sheet->setCheckboxColor(QColor(0, 120, 0));
    sheet->setPropCustomized(MindMapStylePropNoteIndicatorColor, false);
    sheet->setConnectionStyle(2);
    return sheet;
}

} // namespace

TEST_F(GeneralStylePageTest, RoundTripsTheOptionsAndStoresNonOpaqueColoursAsAutomatic)
{
    const auto source = generalSheet();
    page->loadFromStyleSheet(source.get());
    EXPECT_TRUE(isNormalizedClearColor(page->noteIndicatorColorWell()->color()));
    EXPECT_EQ(page->selectedPattern(), source->backgroundPattern());
    EXPECT_FALSE(window.isWindowModified()) << "loading is no edit";

    auto saved = CustomStyleSheet::createDefault();
    // The target starts with the flag off, so the later check proves that saving turned it on.
    saved->setPropCustomized(MindMapStylePropConnectionStyle, false);
    page->saveToStyleSheet(saved.get());
    EXPECT_EQ(saved->customColors()->backgroundColor(), QColor(250, 240, 230));
    EXPECT_EQ(saved->customColors()->fontColor(), QColor(20, 30, 40));
    // Both sheets hand out the same pattern object, which is compared by pointer.
    EXPECT_EQ(saved->backgroundPattern(), source->backgroundPattern());
    EXPECT_TRUE(saved->isPropCustomized(MindMapStylePropCheckboxColor));
    EXPECT_EQ(saved->checkboxColor(), QColor(0, 120, 0));
    EXPECT_FALSE(saved->isPropCustomized(MindMapStylePropNoteIndicatorColor));
    EXPECT_TRUE(saved->tintedNoteIndicatorColor());
    EXPECT_EQ(saved->connectionStyle(), 2);
    EXPECT_TRUE(saved->isPropCustomized(MindMapStylePropConnectionStyle)) << "always written";

    // A half-transparent checkbox colour is automatic; the automatic button and the pop-up are
    // edits of the window.
    QTest::mouseClick(page->checkboxColorWell(), Qt::LeftButton);
    ColorWell::sharedColorPanel()->setCurrentColor(QColor(0, 0, 255, 100));
    EXPECT_TRUE(window.isWindowModified());
    page->checkboxColorWell()->deactivate();
    // Keeps the checkbox edit from satisfying the next check of the flag.
    window.setWindowModified(false);
    // The loaded well is already clear; an opaque colour gives the automatic button something to
    // undo.
    page->noteIndicatorColorWell()->setColor(QColor(200, 0, 0));
    QTest::mouseClick(page->makeNoteIndicatorTintedButton(), Qt::LeftButton);
    EXPECT_TRUE(window.isWindowModified());
    page->connectionStylePopup()->setCurrentIndex(1);
    // Saves into the same sheet again, which still holds the fixed green checkbox colour from the
    // first save. The page therefore has to switch the customized flag off, not just skip writing
    // a colour.
    page->saveToStyleSheet(saved.get());
    EXPECT_FALSE(saved->isPropCustomized(MindMapStylePropCheckboxColor));
    EXPECT_TRUE(saved->tintedCheckboxColor());
    EXPECT_TRUE(saved->tintedNoteIndicatorColor());
    EXPECT_EQ(saved->connectionStyle(), 1);

    GeneralStyleOptionsController again;
    again.loadFromStyleSheet(saved.get());
    EXPECT_TRUE(isNormalizedClearColor(again.checkboxColorWell()->color()));
}

TEST_F(GeneralStylePageTest, PatternPickerCancelKeepsThePatternAndTheBlankOneClearsIt)
{
    // Takes the place of real modal dialogs, which would block the test. Each click on the pattern
    // button uses up the next script.
    ScriptedModalDialogPresenter dialogs;
    const QList<std::shared_ptr<PatternInfo>> &patterns = PatternManager::instance().getPatterns();
    ASSERT_GT(patterns.size(), 2);
    const std::shared_ptr<PatternInfo> chosen = patterns.at(2);
    ASSERT_FALSE(chosen->isBlank());
    // Returns a script for later use, so the pattern is captured by value. Selecting alone is not
    // enough; the OK click accepts it.
    const auto pickAndOk = [](const std::shared_ptr<PatternInfo> &pattern) {
        return [pattern](ModalDialog *dialog) {
            // The cast is unchecked and relies on the pattern button opening a PatternsWindow.
            auto *picker = static_cast<PatternsWindow *>(dialog);
            picker->selectPattern(pattern);
            QTest::mouseClick(picker->okButton(), Qt::LeftButton);
        };
    };
    const auto cancel = [](ModalDialog *dialog) {
        QTest::mouseClick(static_cast<PatternsWindow *>(dialog)->cancelButton(), Qt::LeftButton);
    };
    dialogs.scripts = {pickAndOk(chosen), cancel,
                       pickAndOk(PatternManager::instance().blankPattern())};

    QTest::mouseClick(page->backgroundPatternButton(), Qt::LeftButton);
    EXPECT_EQ(page->selectedPattern(), chosen);
    // A chosen pattern is shown as an icon with no text; without one the button shows the
    // localized word for none.
    EXPECT_TRUE(page->backgroundPatternButton()->text().isEmpty());
    EXPECT_FALSE(page->backgroundPatternButton()->icon().isNull());
    EXPECT_FALSE(window.isWindowModified()) << "a pattern alone is no edit";
    QTest::mouseClick(page->backgroundPatternButton(), Qt::LeftButton);
    EXPECT_EQ(page->selectedPattern(), chosen) << "cancelled";
    QTest::mouseClick(page->backgroundPatternButton(), Qt::LeftButton);
    // The blank pattern is not kept as such: the page reports no pattern, a null pointer.
    EXPECT_EQ(page->selectedPattern(), nullptr);
    EXPECT_EQ(page->backgroundPatternButton()->text(), localized("node_border_style_none"));
}
