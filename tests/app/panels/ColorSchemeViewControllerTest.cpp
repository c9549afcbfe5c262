/*
 * Drives the palette page the way a user would, with segment clicks, mouse clicks and colours set
 * in the shared colour dialog, then checks the page's entries, a saved sheet or the window's
 * modified flag. Sheets are built in memory, loaded into the page and, in the round trip, written
 * to a fresh sheet that a second page reads. The active colour well, the stored stroke-deriving
 * choice and the feedback delegate live outside the fixture, so they have to be reset around each
 * test or one test would steer the next.
 */
#include "app/panels/ColorSchemeViewController.h"

#include "app/controls/ColorWell.h"
#include "app/editor/SegmentedControl.h"
#include "core/model/FeedbackCenter.h"
#include "core/styles/CustomColorScheme.h"
#include "core/styles/CustomStyleSheet.h"
#include "core/styles/KDColorScheme.h"
#include "core/support/NamedColors.h"
#include "platform/foundation/UserDefaults.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Registers itself for its own lifetime and keeps just the message texts. The destructor sets the
// delegate to null instead of restoring an earlier one, so two of these must not overlap.
class RecordingFeedback : public FeedbackProgressDelegate
{
public:
    RecordingFeedback() { FeedbackCenter::feedbackCenter().setDelegate(this); }
    ~RecordingFeedback() override { FeedbackCenter::feedbackCenter().setDelegate(nullptr); }
    void startProgress(double, const QString &) override { }
    void progress(double, const QString &) override { }
    void endProgress() override { }
    void showEditorNotification(const std::shared_ptr<FeedbackItem> &item, double) override
    {
        messages.append(item->message());
    }
    QStringList messages;
};

// A custom sheet whose palette holds the given fill colours, each with a blue stroke.
std::shared_ptr<CustomStyleSheet> sheetWithFills(const QList<QColor> &fills, bool levelBased)
{
    auto sheet = CustomStyleSheet::createDefault();
    // The default sheet may bring colours of its own; without this the expected lists would not
    // match. An empty fills list therefore gives a sheet with no entries at all.
    sheet->customColors()->clear();
    for (const QColor &fill : fills)
        sheet->customColors()->addFillColor(fill, QColor(Qt::blue));
    sheet->customColors()->setIsLevelBased(levelBased);
    return sheet;
}

// Keeps order and duplicates, so comparing the lists also checks where an entry went.
QList<QColor> fillsOf(const ColorSchemeViewController &page)
{
    QList<QColor> fills;
    for (const auto &entry : page.colorEntries())
        fills.append(entry->fillColor());
    return fills;
}

class ColorSchemePageTest : public ::testing::Test
{
protected:
    ColorSchemePageTest()
    {
        // Has to come before the page is built, because a new page takes its derive check from
        // this stored choice.
        UserDefaults::standardUserDefaults().removeObjectForKey(
            QStringLiteral("CustomStyleEditor.DeriveStrokeColor"));
        // Qt wants the [*] placeholder in the title of a window whose modified flag is set, and
        // warns without it.
        window.setWindowTitle(QStringLiteral("Palette[*]"));
        // The window owns the page as its child, hence the plain pointer and no delete.
        page = new ColorSchemeViewController(&window);
        window.resize(500, 400);
        window.show();
    }
    ~ColorSchemePageTest() override
    {
        // The active well is static state. The destructor body runs before the window member is
        // destroyed, so the well still exists here.
        if (ColorWell *active = ColorWell::activeWell())
            active->deactivate();
        UserDefaults::standardUserDefaults().removeObjectForKey(
            QStringLiteral("CustomStyleEditor.DeriveStrokeColor"));
    }

    void clickSegment(int segment) { page->entrySegments()->segmentButton(segment)->click(); }
    // Picks the colour in the shared colour dialog for the well, as the user would.
    static void pick(ColorWell *well, const QColor &color)
    {
        // Clicking just an inactive well lets a test pick twice in a row, whatever a second click
        // on an active one does.
        if (!well->isActive())
            QTest::mouseClick(well, Qt::LeftButton);
        // A fatal assertion returns from this helper alone; the calling test goes on.
        ASSERT_TRUE(well->isActive());
        ColorWell::sharedColorPanel()->setCurrentColor(color);
    }

    QWidget window;
    ColorSchemeViewController *page = nullptr;
};

} // namespace

TEST_F(ColorSchemePageTest, LoadsAtLeastTwoEntriesAndRoundTripsTheSheet)
{
    const QColor red(255, 0, 0), green(0, 128, 0), gray(90, 90, 90);
    struct Case
    {
        QList<QColor> fills;
        bool levelBased;
        QList<QColor> shown;
    };
    // No fills give two white entries, a single red is doubled, and three fills stay as they are:
    // the page pads up to two entries but never drops any here.
    const QList<Case> cases = {
        {{}, false, {Qt::white, Qt::white}},
        {{red}, true, {red, red}},
        {{red, green, gray}, false, {red, green, gray}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fills.size());
        // The temporary sheet pointer is released at the end of this statement, so the checks
        // below read what the page took over while loading.
        page->loadFromStyleSheet(sheetWithFills(c.fills, c.levelBased).get());
        EXPECT_EQ(fillsOf(*page), c.shown);
        EXPECT_EQ(page->isLevelBased(), c.levelBased);
        EXPECT_EQ(page->selectedIndex(), 0);
        EXPECT_EQ(page->colorsTable()->count(), c.shown.size());

        auto saved = CustomStyleSheet::createDefault();
        page->saveToStyleSheet(saved.get());
        ASSERT_EQ(saved->customColors()->paletteCount(), c.shown.size());
        EXPECT_EQ(saved->customColors()->isLevelBased(), c.levelBased);
        // A second page without a window shows that the saved sheet alone carries the palette.
        ColorSchemeViewController reloaded;
        reloaded.loadFromStyleSheet(saved.get());
        EXPECT_EQ(fillsOf(reloaded), c.shown);
    }
    EXPECT_FALSE(window.isWindowModified()) << "loading is no edit";
}

TEST_F(ColorSchemePageTest, PaletteCommandsWrapRefuseAndMarkTheWindow)
{
    RecordingFeedback feedback;
    const QColor a(200, 0, 0), b(0, 200, 0), c(0, 0, 200);
    page->loadFromStyleSheet(sheetWithFills({a, b, c}, false).get());

    // Moves wrap around the ends and keep the moved entry selected; they are edits.
    clickSegment(ColorSchemeViewController::MoveUpSegment);
    // The move swaps the first entry with the last and does not rotate the list: {a, b, c} becomes
    // {c, b, a}, where a rotation would give {b, c, a}.
    EXPECT_EQ(fillsOf(*page), QList<QColor>({c, b, a}));
    EXPECT_EQ(page->selectedIndex(), 2);
    EXPECT_TRUE(window.isWindowModified());
    clickSegment(ColorSchemeViewController::MoveDownSegment);
    // The selected entry now sits at index 2, so moving down swaps it with index 0 and restores
    // the first order.
    EXPECT_EQ(fillsOf(*page), QList<QColor>({a, b, c}));
    EXPECT_EQ(page->selectedIndex(), 0);
    // Clears the mark left by the moves, so that the later check covers adding and deleting alone.
    window.setWindowModified(false);

    // Adding copies the selected entry after it; deleting the last selects the new last.
    page->selectEntryAtIndex(1);
    clickSegment(ColorSchemeViewController::AddSegment);
    // With index 1 selected, the copy of b lands at index 2 and becomes the selection.
    EXPECT_EQ(fillsOf(*page), QList<QColor>({a, b, b, c}));
    EXPECT_EQ(page->selectedIndex(), 2);
    page->selectEntryAtIndex(3);
    clickSegment(ColorSchemeViewController::DeleteSegment);
    EXPECT_EQ(fillsOf(*page), QList<QColor>({a, b, b}));
    EXPECT_EQ(page->selectedIndex(), 2);
    EXPECT_FALSE(window.isWindowModified()) << "adding and deleting alone are no edits";

    // Without a selected row: add appends a default entry, delete does nothing.
    page->colorsTable()->clearSelection();
    clickSegment(ColorSchemeViewController::DeleteSegment);
    clickSegment(ColorSchemeViewController::MoveUpSegment);
    EXPECT_EQ(fillsOf(*page), QList<QColor>({a, b, b}));
    clickSegment(ColorSchemeViewController::AddSegment);
    EXPECT_EQ(fillsOf(*page), QList<QColor>({a, b, b, Qt::white}));
    EXPECT_EQ(page->selectedIndex(), 3);
    // Deleting without a selection is silent; the message counted below comes from the refusal at
    // the minimum.
    EXPECT_TRUE(feedback.messages.isEmpty());

    // Two entries are the minimum.
    page->loadFromStyleSheet(sheetWithFills({a, b}, false).get());
    clickSegment(ColorSchemeViewController::DeleteSegment);
    EXPECT_EQ(fillsOf(*page), QList<QColor>({a, b}));
    EXPECT_EQ(feedback.messages.size(), 1);
}

TEST_F(ColorSchemePageTest, FillsDeriveStrokesAndTransparencyIsTheClearColour)
{
    page->loadFromStyleSheet(sheetWithFills({QColor(10, 20, 30), QColor(40, 50, 60)}, false).get());
    // The page edits this entry object in place, so the checks below can keep using the pointer
    // after each pick.
    const std::shared_ptr<ColorPaletteEntry> entry = page->currentEntry();
    ASSERT_TRUE(entry);
    ASSERT_TRUE(page->deriveStrokeColorBox()->isChecked());

    // With deriving on, a picked fill brings its darker stroke.
    const QColor orange(255, 140, 0);
    pick(page->fillColorWell(), orange);
    EXPECT_EQ(entry->fillColor(), orange);
    EXPECT_EQ(entry->strokeColor(), KDColorScheme::getReducedLuminanceStrokeColor(orange));
    EXPECT_EQ(page->strokeColorWell()->color(), entry->strokeColor());
    EXPECT_TRUE(window.isWindowModified());

    // A partly transparent pick is stored as no fill: the stroke stays, the check stays off, and
    // the preview shows the black and white halves.
    pick(page->fillColorWell(), QColor(Qt::blue));
    // Read after the opaque blue pick, so this is the stroke derived from blue. The well is still
    // active, and the next dialog colour goes straight to it.
    const QColor stroke = entry->strokeColor();
    ColorWell::sharedColorPanel()->setCurrentColor(QColor(0, 0, 255, 128));
    EXPECT_TRUE(isNormalizedClearColor(entry->fillColor()));
    EXPECT_EQ(entry->strokeColor(), stroke);
    EXPECT_FALSE(page->transparentCheck()->isChecked());
    const QImage preview = entry->getPreviewImage();
    EXPECT_EQ(preview.size(), QSize(108, 40));
    // The two sampled points lie near opposite corners of the 108 by 40 image: the upper left is
    // black, the lower right white.
    EXPECT_EQ(preview.pixelColor(12, 10), QColor(Qt::black));
    EXPECT_EQ(preview.pixelColor(96, 30), QColor(Qt::white));

    // The transparent check turns the fill off and on again (white), without deriving.
    page->fillColorWell()->deactivate();
    page->selectEntryAtIndex(1);
    QTest::mouseClick(page->transparentCheck(), Qt::LeftButton);
    EXPECT_TRUE(isNormalizedClearColor(page->colorEntries().at(1)->fillColor()));
    EXPECT_FALSE(page->fillColorWell()->isEnabled());
    QTest::mouseClick(page->transparentCheck(), Qt::LeftButton);
    // The earlier fill (40, 50, 60) does not come back; turning transparency off starts again from
    // white.
    EXPECT_EQ(page->colorEntries().at(1)->fillColor(), normalizedWhiteColor());
    EXPECT_TRUE(page->fillColorWell()->isEnabled());

    // Deriving off keeps the stroke; the choice is remembered for the next page.
    QTest::mouseClick(page->deriveStrokeColorBox(), Qt::LeftButton);
    // Taken after deriving was switched off, so the yellow pick has to leave exactly this stroke
    // in place.
    const QColor before = page->colorEntries().at(1)->strokeColor();
    pick(page->fillColorWell(), QColor(Qt::yellow));
    EXPECT_EQ(page->colorEntries().at(1)->strokeColor(), before);
    ColorSchemeViewController next;
    EXPECT_FALSE(next.deriveStrokeColorBox()->isChecked());
}
