/*
 * Operates the controls of the preferences window and its pages, then reads the user defaults,
 * style sheet, snap options and notification counts to see what was written. Some checks run the
 * other way: a default is written first and the control has to show it. The tests share one
 * defaults store and settings objects that outlive a page, so a guard object clears the named keys
 * before and after a test. Alert and dialog presenters are created before the clicks that need
 * them.
 */
#include "app/ScriptedPresenters.h"
#include "app/editor/SegmentedControl.h"
#include "app/panels/LayoutModePanelController.h"
#include "app/preferences/AdvancedOptionsViewController.h"
#include "app/preferences/GeneralOptionsViewController.h"
#include "app/preferences/GlobalFontsViewController.h"
#include "app/preferences/OV2ImageSettingsViewController.h"
#include "app/preferences/PreferencesWindow.h"
#include "app/preferences/SnapOptionsViewController.h"
#include "core/geometry/SnapEngineOptions.h"
#include "core/model/images/CustomImageSettings.h"
#include "core/styles/StyleSheet.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

UserDefaults &defaults()
{
    return UserDefaults::standardUserDefaults();
}

// Forgets what a test stored, so the next one starts from the registered defaults.
struct ForgetKeys
{
    // Clears at the start too, in case an earlier run left values behind. forget() reads the
    // member, as the parameter of the same name has been moved from.
    explicit ForgetKeys(QStringList keys)
        : keys(std::move(keys))
    {
        forget();
    }
    // Tests declare the guard ahead of their pages, so it is destroyed after them and also clears
    // what a page stores on its way out.
    ~ForgetKeys() { forget(); }
    void forget() const
    {
        for (const QString &key : keys)
            defaults().removeObjectForKey(key);
        // Reset after the keys are gone, so that old values cannot be picked up again. This
        // happens with an empty key list as well, so a guard built with {} still does something.
        SnapEngineOptions::resetInstance();
        CustomImageSettings::resetCustomImageSettings();
    }
    QStringList keys;
};

void chooseItem(QComboBox *popup, int index)
{
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so it is emitted by hand. The index is set first, so a slot that reads the current item sees
    // the new one.
    popup->setCurrentIndex(index);
    Q_EMIT popup->activated(index);
}

} // namespace

TEST(PreferencesWindowTest, ShowsItsPagesInOrderAndOpensTheNamedOne)
{
    PreferencesWindow window;
    window.show();
    const QStringList expected {"GeneralOptions", "SnapOptions", "GlobalFonts", "ImageOptions",
                                "AdvancedOptions"};
    QStringList tabs;
    // A tab's object name is the same identifier that selectPage() takes, which lets one list
    // check the order and drive the loop below.
    for (QAction *tab : window.tabs()->actions()) {
        tabs.append(tab->objectName());
        EXPECT_FALSE(tab->icon().isNull()) << tab->objectName().toStdString();
    }
    EXPECT_EQ(tabs, expected);
    EXPECT_EQ(window.selectedPage(), QLatin1String("GeneralOptions"));
    // Ends on AdvancedOptions, the page that the refused switch to an unknown name must leave
    // selected.
    for (const QString &identifier : expected) {
        ASSERT_TRUE(window.selectPage(identifier));
        EXPECT_EQ(window.selectedPage(), identifier);
        EXPECT_GE(window.width(), PreferencesWindow::MinimumContentWidth);
        EXPECT_TRUE(window.tabs()->actions().at(expected.indexOf(identifier))->isChecked());
    }
    EXPECT_FALSE(window.selectPage(QStringLiteral("Nothing")));
    EXPECT_EQ(window.selectedPage(), QLatin1String("AdvancedOptions"));
    window.close();
}

TEST(GeneralOptionsTest, AppearanceWindowStyleAndTopicTools)
{
    ForgetKeys forget({"appAppearance", "singleWindowApp", "topicHasHideTool",
                       "topicHasResizeTool", "openDocumentsInTabs"});
    ScriptedAlertPresenter alerts;
    // Neither number shows an item of its own: both fall back to item 0. Opening the page must not
    // write that fallback over the stored number.
    for (const qint64 stored : {5, -1}) {
        defaults().setInteger(stored, QStringLiteral("appAppearance"));
        GeneralOptionsViewController page;
        EXPECT_EQ(page.appearancePopup()->currentIndex(), 0);
        EXPECT_EQ(defaults().integerForKey(QStringLiteral("appAppearance")), stored);
    }
    {
        GeneralOptionsViewController page;
        // A plain index change is enough to store the appearance; the activated() signal that
        // chooseItem() adds is not needed here.
        page.appearancePopup()->setCurrentIndex(2);
        EXPECT_EQ(defaults().integerForKey(QStringLiteral("appAppearance")), 2);
    }

    GeneralOptionsViewController page;
    EXPECT_TRUE(page.multiWindowRadio()->isChecked());
    EXPECT_TRUE(alerts.requests.isEmpty());
    page.multiWindowRadio()->click(); // already stored: no alert
    EXPECT_TRUE(alerts.requests.isEmpty());
    // Maps open in tabs only in the multi-window style.
    ASSERT_TRUE(page.tabsCheckButton()->isEnabled());
    // Turned on first, so that the switch to a single window has a stored choice to clear.
    page.tabsCheckButton()->click();
    EXPECT_TRUE(defaults().boolForKey(QStringLiteral("openDocumentsInTabs")));
    page.singleWindowRadio()->click();
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(alerts.requests.constFirst().informativeText,
              localized("app_style_change_message"));
    // value(1) yields a default value when there is no second button, so a short list fails the
    // comparison instead of being read out of range.
    EXPECT_EQ(alerts.requests.constFirst().buttons.value(1), localized("menu_quit_orvella"));
    EXPECT_TRUE(defaults().boolForKey(QStringLiteral("singleWindowApp")));
    EXPECT_FALSE(page.tabsCheckButton()->isChecked());
    EXPECT_FALSE(page.tabsCheckButton()->isEnabled());
    EXPECT_FALSE(defaults().boolForKey(QStringLiteral("openDocumentsInTabs")));
    EXPECT_FALSE(page.multiWindowRadio()->isChecked());
    page.multiWindowRadio()->click(); // changed back before a restart: asked again
    EXPECT_EQ(alerts.requests.size(), 2);
    EXPECT_FALSE(defaults().boolForKey(QStringLiteral("singleWindowApp")));
    EXPECT_TRUE(page.tabsCheckButton()->isEnabled());
    // The box can be used again, but the choice made before the switch is not brought back.
    EXPECT_FALSE(page.tabsCheckButton()->isChecked());

    const struct
    {
        int item;
        bool hide;
        bool resize;
    } tools[] = {{2, false, true}, {1, true, false}, {0, false, false}};
    // Item 2 stores resize only, item 1 hide only and item 0 neither, so going from 2 to 1 shows
    // that one tool's key is cleared when the other is set. The last row leaves item 0, which
    // makes the later choice of item 1 a real index change.
    for (const auto &tool : tools) {
        page.topicToolsPopup()->setCurrentIndex(tool.item);
        EXPECT_EQ(defaults().boolForKey(QStringLiteral("topicHasHideTool")), tool.hide);
        EXPECT_EQ(defaults().boolForKey(QStringLiteral("topicHasResizeTool")), tool.resize);
    }
    // The stored tools choose the item shown on the next opening.
    page.topicToolsPopup()->setCurrentIndex(1);
    GeneralOptionsViewController reopened;
    EXPECT_EQ(reopened.topicToolsPopup()->currentIndex(), 1);
}

TEST(GeneralOptionsTest, DefaultLayoutsGoThroughTheChooserAndAreShownOnTheButton)
{
    ForgetKeys forget({"NewMindMap.LayoutMode", "NewMindMap.LayoutDirection",
                       "NewMindMap.LayoutFlow", "CentralTheme.LayoutMode",
                       "CentralTheme.LayoutDirection", "CentralTheme.LayoutFlow"});
    ScriptedModalDialogPresenter dialogs;
    GeneralOptionsViewController page;
    // New maps: strict horizontal until something is stored.
    EXPECT_EQ(page.layoutModeButton()->text(),
              localizedLayoutModeName(2) + QLatin1Char('\n') + localizedLayoutDirectionName(0));

    // Central themes default to "as parent", shown as free form.
    page.layoutPopup()->setCurrentIndex(2);
    EXPECT_EQ(page.layoutModeButton()->text(),
              localizedLayoutModeName(1) + QLatin1Char('\n') + localizedLayoutDirectionName(6));

    // Only queued here; it runs when the button click below presents the chooser. A failed ASSERT
    // leaves this lambda, not the whole test, and needs the lambda to return void.
    dialogs.scripts.append([](ModalDialog *dialog) {
        auto *chooser = qobject_cast<LayoutModePanelController *>(dialog);
        ASSERT_TRUE(chooser);
        EXPECT_FALSE(chooser->modeButton(0)->isEnabled()); // new maps have no parent
        EXPECT_TRUE(chooser->modeButton(7)->isEnabled());
        EXPECT_TRUE(chooser->modeButton(1)->isChecked());
        // Mode 4 and flow 2 are picked and the direction is left alone, which gives the parameters
        // (4, 0, 2) checked below.
        chooser->modeButton(4)->click();
        chooser->flowRadios().at(2)->click(); // right to left
        chooser->okButton()->click();
    });
    page.layoutModeButton()->click();
    EXPECT_EQ(NodeLayoutParams::getCentralThemeLayoutParams(), NodeLayoutParams(4, 0, 2));
    // The pop-up decides which set of parameters the chooser writes: central themes were selected,
    // so those of new maps keep mode 2.
    EXPECT_EQ(NodeLayoutParams::getNewMindMapLayoutParams(), NodeLayoutParams(2));
    // A flow other than the mode's default is named after the direction.
    EXPECT_EQ(page.layoutModeButton()->text(),
              localizedLayoutModeName(4) + QLatin1Char('\n') + localizedLayoutDirectionName(0)
                  + QStringLiteral(" - ") + localizedLayoutFlowName(2));

    // Cancelled: nothing stored.
    page.layoutPopup()->setCurrentIndex(0);
    page.layoutModeButton()->click();
    // Asks whether a value was stored at all. Comparing the mode would prove nothing, since new
    // maps show mode 2 with nothing stored.
    EXPECT_FALSE(defaults().hasUserValue(QStringLiteral("NewMindMap.LayoutMode")));
}

TEST(SnapOptionsTest, ControlsAreClampedAndSavedAtOnce)
{
    ForgetKeys forget({"Editor.Snap.SnapEnabled", "Editor.Snap.ActiveGuideLines",
                       "Editor.Snap.SnapToGrid", "Editor.Snap.GridSize"});
    SnapOptionsViewController page;
    // Opening the page stores what it shows.
    EXPECT_TRUE(defaults().boolForKey(QStringLiteral("Editor.Snap.SnapEnabled")));
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("Editor.Snap.ActiveGuideLines")), 0);
    EXPECT_FALSE(defaults().boolForKey(QStringLiteral("Editor.Snap.SnapToGrid")));
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("Editor.Snap.GridSize")), 20);
    EXPECT_FALSE(page.gridEdit()->isEnabled());

    page.guideChecks().at(0)->click(); // left
    page.guideChecks().at(5)->click(); // bottom
    // The guide lines are stored as one bit for each check box, by position: box 0 gives 1 and box
    // 5 gives 32, together 33.
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("Editor.Snap.ActiveGuideLines")), 33);

    page.snapToGridCheck()->click();
    EXPECT_TRUE(page.gridEdit()->isEnabled());
    EXPECT_TRUE(defaults().boolForKey(QStringLiteral("Editor.Snap.SnapToGrid")));
    // The shared options object has to follow along with the stored key.
    EXPECT_TRUE(SnapEngineOptions::instance().snapToGrid());

    // Sizes are limited when saved: 5 is raised to 8, 250 is lowered to 100 and 36 is kept.
    const struct
    {
        const char *typed;
        qint64 saved;
    } sizes[] = {{"5", 8}, {"250", 100}, {"36", 36}};
    for (const auto &size : sizes) {
        page.gridEdit()->setText(QLatin1String(size.typed));
        // Leaving the page keeps a half-typed size.
        page.commitEditing();
        EXPECT_EQ(defaults().integerForKey(QStringLiteral("Editor.Snap.GridSize")), size.saved);
        // The limit applies to the stored number only. After "5" the field still reads 5 while 8
        // is saved.
        EXPECT_EQ(page.gridEdit()->text(), QLatin1String(size.typed));
    }

    page.snapToGridCheck()->click();
    EXPECT_FALSE(page.gridEdit()->isEnabled());
    EXPECT_FALSE(defaults().boolForKey(QStringLiteral("Editor.Snap.SnapToGrid")));
    page.snapEnabledCheck()->click();
    EXPECT_FALSE(SnapEngineOptions::instance().snapEnabled());
}

TEST(GlobalFontsTest, SizesAndScale)
{
    ForgetKeys forget({"NoteFontSize", "NSToolTipsFontSize", "editorGlobalScaleFactor"});
    ScriptedAlertPresenter alerts;
    // The value 17 is not on offer, as the sizes go from 16 to 18. The two pop-ups treat it
    // differently: the one for notes selects nothing, the one for tool tips falls back to item 0.
    // All three values must be written before the page is built, because it reads them then.
    defaults().setInteger(17, QStringLiteral("NoteFontSize"));
    defaults().setInteger(17, QStringLiteral("NSToolTipsFontSize"));
    defaults().setDouble(0, QStringLiteral("editorGlobalScaleFactor"));
    GlobalFontsViewController page;

    // Each item carries its point size as data, so a size and its position differ: 11 is item 3
    // and 14 is item 6.
    QList<int> tags;
    for (int i = 0; i < page.noteFontPopup()->count(); ++i)
        tags.append(page.noteFontPopup()->itemData(i).toInt());
    EXPECT_EQ(tags, (QList<int> {0, 9, 10, 11, 12, 13, 14, 15, 16, 18, 20}));
    // U+200E is the left-to-right mark. It is invisible but part of the text, so a comparison
    // without it would fail.
    EXPECT_EQ(page.noteFontPopup()->itemText(1), QString(QChar(0x200E)) + QStringLiteral("9 pts"));
    EXPECT_EQ(page.noteFontPopup()->currentIndex(), -1); // 17 is no item
    EXPECT_EQ(page.toolTipFontPopup()->currentIndex(), 0);
    // A scale of 0 shows 100 % and stores it.
    EXPECT_EQ(page.globalScaleSlider()->value(), 0);
    EXPECT_DOUBLE_EQ(defaults().doubleForKey(QStringLiteral("editorGlobalScaleFactor")), 1.0);

    // The note pane changes the size too; the pop-up follows.
    defaults().setInteger(14, QStringLiteral("NoteFontSize"));
    EXPECT_EQ(page.noteFontPopup()->currentData().toInt(), 14);
    // For notes, item 0 is stored as the number 0.
    chooseItem(page.noteFontPopup(), 0);
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("NoteFontSize")), 0);

    chooseItem(page.toolTipFontPopup(), 3);
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("NSToolTipsFontSize")), 11);
    // For tool tips, item 0 removes the stored value instead, so the default applies again.
    chooseItem(page.toolTipFontPopup(), 0);
    EXPECT_FALSE(defaults().hasUserValue(QStringLiteral("NSToolTipsFontSize")));
    // Three choices were made from the pop-ups but only two alerts came up; the last one speaks of
    // a restart.
    ASSERT_EQ(alerts.requests.size(), 2);
    EXPECT_EQ(alerts.requests.constLast().informativeText,
              localized("change_effective_after_restart_message"));

    // The factor is 2 to the power of slider / 100, rounded to two decimals: 100 gives 2.0, -50
    // gives 0.7071 and so 0.71, 23 gives 1.1728 and so 1.17. The middle position 0 is therefore
    // 100 %.
    const struct
    {
        int slider;
        float stored;
        const char *shown;
    } scales[] = {{100, 2.0f, "200%"}, {-50, 0.71f, "71%"}, {23, 1.17f, "117%"}};
    for (const auto &scale : scales) {
        page.globalScaleSlider()->setValue(scale.slider);
        // Compared as float, because 0.71 and 1.17 have no exact binary form and differ between
        // float and double.
        EXPECT_FLOAT_EQ(
            defaults().objectForKey(QStringLiteral("editorGlobalScaleFactor")).toFloat(),
            scale.stored);
        EXPECT_EQ(page.scaleLabel()->text(),
                  QString(QChar(0x200E)) + QLatin1String(scale.shown));
    }
}

TEST(GlobalFontsTest, AWellChangesItsFontOnlyAndRestoreBringsTheDefaultsBack)
{
    ForgetKeys forget({});
    GlobalFontsViewController page;
    page.show();
    int notifications = 0;
    // The counter's address also serves as the observer's identity for removeObserver() below. The
    // handler holds a reference to this local variable, so it must be removed before the test
    // returns.
    NotificationCenter::defaultCenter().addObserver(
        &notifications, OrvellaStyleFontsChangeNotification, nullptr,
        [&notifications](const Notification &) { ++notifications; });
    FontSelectorView *mainBranch = page.fontSelectors().at(1);
    const QFont central = page.fontSelectors().at(0)->selectorFont();

    // Clicking the well shows its font in the shared dialog; picks there go to the well.
    QApplication::setActiveWindow(&page);
    QTest::mouseClick(mainBranch, Qt::LeftButton);
    QFontDialog *panel = FontSelectorView::sharedFontPanel();
    EXPECT_TRUE(panel->isVisible());
    // QFontInfo gives the family really in use. The requested one may not be installed, and then
    // the plain names could differ.
    EXPECT_EQ(QFontInfo(panel->currentFont()).family(),
              QFontInfo(mainBranch->selectorFont()).family());
    EXPECT_EQ(panel->currentFont().pointSize(), mainBranch->selectorFont().pointSize());
    ASSERT_EQ(FontSelectorView::receivingWell(), mainBranch);
    QFont picked = mainBranch->selectorFont();
    mainBranch->changeFont(picked); // the same font informs nobody
    EXPECT_EQ(notifications, 0);
    picked.setPointSizeF(picked.pointSizeF() + 7);
    picked.setItalic(true);
    // Goes in through the dialog to test the whole path, from the dialog to the receiving well,
    // the style sheet and the notification. Size and italics change in one call, so one
    // notification is expected.
    panel->setCurrentFont(picked);
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(StyleSheet::mainBranchFont().pointSizeF(), picked.pointSizeF());
    EXPECT_TRUE(StyleSheet::mainBranchFont().italic());
    EXPECT_EQ(page.fontSelectors().at(0)->selectorFont(), central);
    EXPECT_EQ(StyleSheet::centralThemeFont(), central);

    // Also puts the changed main branch font back for later tests, since the guard above was given
    // no keys.
    page.restoreDefaults();
    EXPECT_EQ(mainBranch->selectorFont(), StyleSheet::defaultMainBranchFont());
    EXPECT_EQ(page.fontSelectors().at(4)->selectorFont(), StyleSheet::defaultOutlineFont());
    NotificationCenter::defaultCenter().removeObserver(&notifications);
    page.hide();
    EXPECT_FALSE(panel->isVisible());
}

TEST(GlobalFontsTest, TheFontDialogOpensForAClickOnAWellOnly)
{
    ForgetKeys forget({});
    // The dialog is shared, so one left open by an earlier test would spoil the checks that it is
    // hidden.
    FontSelectorView::closeFontPanel();
    QFontDialog *panel = FontSelectorView::sharedFontPanel();
    PreferencesWindow window;
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(window.selectPage(QStringLiteral("GlobalFonts")));
    // Lets queued show and focus events run, so that a dialog opened late by one of them is caught
    // as well.
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel->isVisible());
    // A null page stays null through the cast, so the ASSERT after it catches a page that was not
    // found.
    auto *page = static_cast<GlobalFontsViewController *>(window.page(QStringLiteral("GlobalFonts")));
    ASSERT_TRUE(page);
    FontSelectorView *first = page->fontSelectors().first();
    // However a page or window puts the focus into a well, the dialog stays closed.
    for (const Qt::FocusReason reason :
         {Qt::ActiveWindowFocusReason, Qt::OtherFocusReason, Qt::TabFocusReason}) {
        // Setting the focus on a widget that already has it sends no focus event, so it is dropped
        // before each round.
        first->clearFocus();
        first->setFocus(reason);
        EXPECT_FALSE(panel->isVisible()) << reason;
    }
    first->clearFocus();
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(QFontInfo(panel->currentFont()).family(), QFontInfo(first->selectorFont()).family());
    window.close();
    FontSelectorView::closeFontPanel();
}

TEST(ImageOptionsTest, DensityClippingAndTheEditorSwitch)
{
    ForgetKeys forget({"Images.2.ThumbnailSize", "Images.2.DefaultDensity",
                       "Images.2.HighResImagesInExport", "Images.2.HighResImagesInDesigner",
                       "DefaultImageClipping"});
    // 199 still shows 160 while 200 shows 240, and 270 shows 300. The cut is not always halfway:
    // 129 shows 96, although 160 is nearer by 2.
    const struct
    {
        qint64 stored;
        qint64 shown;
    } densities[] = {{200, 240}, {129, 96}, {270, 300}, {199, 160}};
    for (const auto &density : densities) {
        defaults().setInteger(density.stored, QStringLiteral("Images.2.DefaultDensity"));
        // Dropped after the new number is written and before the page is built, so the page does
        // not show settings left from the previous row.
        CustomImageSettings::resetCustomImageSettings();
        OV2ImageSettingsViewController page;
        EXPECT_TRUE(page.densityRadio(density.shown)->isChecked()) << density.stored;
        EXPECT_EQ(page.defaultDensity(), density.shown);
    }

    OV2ImageSettingsViewController page;
    // Segment 4 is what shows while nothing is stored. A click then stores the segment's own
    // number.
    EXPECT_EQ(page.clippingSegments()->selectedSegment(), 4);
    page.clippingSegments()->segmentButton(1)->click();
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("DefaultImageClipping")), 1);

    int notifications = 0;
    NotificationCenter::defaultCenter().addObserver(
        &notifications, QLatin1String(CustomImageSettingsChangedNotification), nullptr,
        [&notifications](const Notification &) { ++notifications; });
    page.densityRadio(300)->click();
    chooseItem(page.thumbnailSizePopup(), 2);
    // Changing the density or the thumbnail size informs nobody; of the three controls used here,
    // only the switch for the designer sends the notification.
    EXPECT_EQ(notifications, 0);
    page.highResImagesInDesignerCheck()->click();
    EXPECT_EQ(notifications, 1);
    // The first click turns the switch off, so with nothing stored it starts out on.
    EXPECT_FALSE(defaults().boolForKey(QStringLiteral("Images.2.HighResImagesInDesigner")));
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("Images.2.DefaultDensity")), 300);
    // The size belonging to the item is stored, not its position: item 2 means 320.
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("Images.2.ThumbnailSize")), 320);
    page.highResImagesInDesignerCheck()->click();
    EXPECT_EQ(notifications, 2);
    NotificationCenter::defaultCenter().removeObserver(&notifications);
}

TEST(AdvancedOptionsTest, SwitchesShowAndWriteTheirKeys)
{
    const QStringList keys {"applyDefaultWordWrap", "restoreZoomFactor",
                            "centerConnectedCentralThemes", "autoTextAlignment",
                            "autoHideToolbarFullScreen2"};
    ForgetKeys forget(keys);
    // Registered values apply where nothing is stored, so they show only because the guard has
    // already removed the keys. The first two keys are not registered here and read as false,
    // hence the pattern 00111.
    defaults().registerDefaults({{QStringLiteral("centerConnectedCentralThemes"), true},
                                 {QStringLiteral("autoTextAlignment"), true},
                                 {QStringLiteral("autoHideToolbarFullScreen2"), true}});
    AdvancedOptionsViewController page;
    QString shown;
    for (QCheckBox *check : page.checks())
        shown += check->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    EXPECT_EQ(shown, QLatin1String("00111"));
    for (int i = 0; i < keys.size(); ++i) {
        // Box i must belong to key i. Taking the old value first makes the check work from either
        // state: restoreZoomFactor goes from off to on, autoTextAlignment from on to off.
        const bool before = defaults().boolForKey(keys.at(i));
        page.checks().at(i)->click();
        EXPECT_EQ(defaults().boolForKey(keys.at(i)), !before) << keys.at(i).toStdString();
    }
    // A change made elsewhere moves the box.
    defaults().setBool(true, keys.constFirst());
    EXPECT_TRUE(page.checks().constFirst()->isChecked());
}
