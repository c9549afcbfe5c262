/*
 * Drives a real InspectorViewController against a small fake window host and checks that three
 * pieces of state agree: whether the host shows the pane, which page is selected (with the pages'
 * hidden flags), and which segment is lit. The fixture wires a map, an editor and the segments
 * together; tests click segments or call the show and toggle methods, then read those states back.
 * Further tests cover cancelling the outliner search, read-only pages, applying style sheets, and
 * pages that are made on first use and must catch up with what the inspector was told earlier.
 */
#include "app/inspector/InspectorViewController.h"

#include "app/editor/MindMapEditor.h"
#include "app/editor/SegmentedControl.h"
#include "app/inspector/InspectorPageViewController.h"
#include "app/inspector/outline/OutlinerSearchBarController.h"
#include "app/inspector/outline/SearchBarContainer.h"
#include "core/model/MindMap.h"
#include "core/styles/StyleManager.h"
#include "core/styles/StyleSheet.h"
#include "platform/foundation/Localized.h"

#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A window controller that owns a collapsible inspector pane and the toolbar's segments.
class FakeWindowHost : public InspectorWindowHost
{
public:
    MindMapEditor *mindMapEditor() const override { return editor; }
    bool isInspectorVisible() const override { return visible; }
    // Hiding and showing only flip a flag, so the result can be read as soon as the call returns,
    // and a test can set the flag itself to close the pane without the inspector taking part.
    void hideInspectorPanel(QObject *) override { visible = false; }
    void showInspectorPanel() override { visible = true; }
    SegmentedControl *inspectorTabBar() const override { return tabBar; }

    MindMapEditor *editor = nullptr;
    // Null while the inspector is constructed: the inspector builds the segments itself, so they
    // can be handed to the host only afterwards.
    SegmentedControl *tabBar = nullptr;
    bool visible = false;
};

class InspectorViewControllerTest : public ::testing::Test
{
protected:
    InspectorViewControllerTest()
    {
        map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
        editor.setMindMap(&map);
        host.editor = &editor;
        window.resize(600, 400);
        inspector = new InspectorViewController(&host, &window);
        segments.reset(inspector->buildInspectorSegments(false));
        host.tabBar = segments.get();
    }
    // Detaches the map while both editor and map are still whole; the members are destroyed only
    // after this body.
    ~InspectorViewControllerTest() override { editor.setMindMap(nullptr); }

    // Goes through the button, so a test covers the path from the click to the page and not just
    // the method behind it.
    void clickSegment(int index) { segments->segmentButton(index)->click(); }
    // One flag for each page in the order of pageIdentifiers(), which is also the order of the
    // segments: with "Icon" showing, only index 2 is false. page() makes a page that has a maker,
    // so calling this in a test about makers would make them all.
    QList<bool> hiddenFlags() const
    {
        QList<bool> flags;
        for (const QString &identifier : InspectorViewController::pageIdentifiers())
            flags.append(inspector->page(identifier)->hidden());
        return flags;
    }

    // Members are destroyed from the last to the first, so the segments and the window go before
    // the host, the editor and the map they work with.
    MindMap map;
    MindMapEditor editor;
    FakeWindowHost host;
    QWidget window;
    InspectorViewController *inspector = nullptr;
    std::unique_ptr<SegmentedControl> segments;
};

} // namespace

TEST_F(InspectorViewControllerTest, SegmentsShowSwitchAndHidePages)
{
    EXPECT_EQ(InspectorViewController::pageIdentifiers(),
              QStringList({QStringLiteral("Outline"), QStringLiteral("Note"),
                           QStringLiteral("Icon"), QStringLiteral("Stylesheet"),
                           QStringLiteral("Style"), QStringLiteral("Slides")}));
    ASSERT_EQ(segments->segmentCount(), 6);
    // Segments count from 0 but the shortcuts from 1, so Note at index 1 answers to Ctrl+2.
    EXPECT_EQ(segments->toolTip(1), localized("note_title") + QStringLiteral("  (Ctrl+2)"));
    EXPECT_EQ(segments->trackingMode(), SegmentedControl::SelectOne);

    // Closed: a click opens the page; another switches; the shown page's segment closes.
    clickSegment(2);
    EXPECT_TRUE(host.visible);
    EXPECT_EQ(inspector->selectedIdentifier(), QStringLiteral("Icon"));
    EXPECT_EQ(segments->selectedSegment(), 2);
    EXPECT_EQ(hiddenFlags(), QList<bool>({true, true, false, true, true, true}));
    clickSegment(4);
    EXPECT_TRUE(host.visible);
    EXPECT_EQ(inspector->selectedIdentifier(), QStringLiteral("Style"));
    EXPECT_EQ(segments->selectedSegment(), 4);
    clickSegment(4);
    EXPECT_FALSE(host.visible);
    // -1 means that no segment is selected, the state that goes with a closed pane.
    EXPECT_EQ(segments->selectedSegment(), -1);
    EXPECT_EQ(hiddenFlags(), QList<bool>(6, true));

    // Reopening selects the current page's segment; the palette's copy does nothing.
    EXPECT_TRUE(inspector->showInspectorPanelWithIdentifier(QStringLiteral("Style")));
    EXPECT_EQ(segments->selectedSegment(), 4);
    std::unique_ptr<SegmentedControl> palette(inspector->buildInspectorSegments(true));
    // Segment 0 is Outline, so a click that took effect would move the selection away from
    // "Style".
    palette->segmentButton(0)->click();
    EXPECT_EQ(inspector->selectedIdentifier(), QStringLiteral("Style"));

    // An unknown page shows the inspector with the page it had.
    host.visible = false;
    // The answer tells whether the page was found, not whether the pane opened.
    EXPECT_FALSE(inspector->showInspectorPanelWithIdentifier(QStringLiteral("Nothing")));
    EXPECT_TRUE(host.visible);
    EXPECT_EQ(inspector->selectedIdentifier(), QStringLiteral("Style"));
}

TEST_F(InspectorViewControllerTest, TogglesAndTheOutlinerSearchCloseOnlyTheirOwnPage)
{
    inspector->toggleNotePanel();
    EXPECT_TRUE(host.visible);
    EXPECT_EQ(inspector->selectedIdentifier(), QStringLiteral("Note"));
    // Toggling a page other than the one showing switches to it; only a toggle of the showing page
    // closes the pane.
    inspector->toggleOutlinerPanel();
    EXPECT_TRUE(host.visible);
    EXPECT_EQ(inspector->selectedIdentifier(), QStringLiteral("Outline"));
    inspector->toggleOutlinerPanel();
    EXPECT_FALSE(host.visible);
    inspector->toggleOutlinerPanel();
    EXPECT_TRUE(host.visible);

    // A cancelled search bar in another window leaves this inspector alone; in this one it
    // closes the inspector while the Outline page shows.
    OutlinerSearchBarController elsewhere(&map);
    QWidget otherWindow;
    // The parent places the bar in a window. This one shares the map with the inspector but not
    // the window, so sharing the map is not enough to close anything.
    elsewhere.view()->setParent(&otherWindow);
    elsewhere.clearButtonClick();
    EXPECT_TRUE(host.visible);
    OutlinerSearchBarController here(&map);
    here.view()->setParent(inspector->page(QStringLiteral("Outline")));
    // The bar sits in the Outline page, but Style is showing, so the cancel that follows must
    // leave the pane open.
    inspector->showStyleInspectorPanel();
    here.clearButtonClick();
    EXPECT_TRUE(host.visible);
    // Starting a search brings the Outline page forward, which is why the same cancel now closes
    // the pane.
    inspector->startOutlinerSearch();
    here.clearButtonClick();
    EXPECT_FALSE(host.visible);
}

TEST_F(InspectorViewControllerTest, PagesFollowReadOnlyAndStyleSheetsApplyOnlyToWritableMaps)
{
    inspector->setReadOnly(true);
    for (const QString &identifier : InspectorViewController::pageIdentifiers())
        EXPECT_TRUE(inspector->page(identifier)->readOnly()) << qPrintable(identifier);

    // Two sheets are needed to pick one that differs from the map's own; with the current sheet,
    // the check for a refused change could not tell refusal from success.
    const auto &sheets = StyleManager::styleManager().orderedStyleSheets();
    ASSERT_GE(sheets.size(), 2);
    std::shared_ptr<StyleSheet> other
        = sheets.at(0) == map.styleSheet() ? sheets.at(1) : sheets.at(0);
    map.setReadOnly(true);
    inspector->applyStyleSheet(other);
    EXPECT_NE(inspector->getSelectedStyleSheet(), other);
    map.setReadOnly(false);
    inspector->applyStyleSheet(other);
    EXPECT_EQ(inspector->getSelectedStyleSheet(), other);
    // A null sheet is ignored and the selection stays as it was.
    inspector->applyStyleSheet(nullptr);
    EXPECT_EQ(inspector->getSelectedStyleSheet(), other);
}

TEST_F(InspectorViewControllerTest, PagesMadeOnFirstUseLearnWhatTheInspectorWasToldBefore)
{
    // A page that notes the window it is set up in.
    struct NotingPage : InspectorPageViewController
    {
        // The base class still does its own setup; the override only records the window.
        void setupCompletedInWindow(QWidget *window) override
        {
            InspectorPageViewController::setupCompletedInWindow(window);
            setUpIn = window;
        }
        QWidget *setUpIn = nullptr;
    };
    int made = 0;
    NotingPage *style = nullptr;
    inspector->setPageMaker(QStringLiteral("Style"), [&] {
        ++made;
        return style = new NotingPage;
    });
    int slidesMade = 0;
    inspector->setPageMaker(QStringLiteral("Slides"), [&] {
        ++slidesMade;
        return new NotingPage;
    });
    // Both calls come before any page is made, so a page made later has to be given the window and
    // the read-only state at that time.
    inspector->setupCompletedInWindow(&window);
    inspector->setReadOnly(true);
    // A registered maker already counts as a real page, even though nothing has been made yet.
    EXPECT_TRUE(inspector->hasRealPage(QStringLiteral("Style")));
    EXPECT_FALSE(inspector->hasRealPage(QStringLiteral("Note")));
    EXPECT_EQ(made, 0);

    // Showing another page makes nothing; showing the page makes it once, shown, set up and
    // read-only as the others.
    inspector->showNotePanel();
    EXPECT_EQ(made, 0);
    inspector->showStyleInspectorPanel();
    // Asserted rather than expected, because style stays null until the maker has run and is
    // dereferenced below.
    ASSERT_EQ(made, 1);
    EXPECT_EQ(inspector->page(QStringLiteral("Style")), style);
    EXPECT_EQ(inspector->selectedIdentifier(), QStringLiteral("Style"));
    EXPECT_FALSE(style->hidden());
    EXPECT_EQ(style->setUpIn, &window);
    EXPECT_TRUE(style->readOnly());
    // Style is showing, so this closes the pane; showing it again must reuse the page.
    inspector->toggleStyleInspectorPanel();
    inspector->showStyleInspectorPanel();
    EXPECT_EQ(made, 1);

    // Asking for a page makes it hidden when another page shows.
    auto *slides = static_cast<NotingPage *>(inspector->page(QStringLiteral("Slides")));
    EXPECT_EQ(slidesMade, 1);
    EXPECT_TRUE(slides->hidden());
    EXPECT_EQ(inspector->selectedIdentifier(), QStringLiteral("Style"));
    EXPECT_EQ(slides->setUpIn, &window);
}
