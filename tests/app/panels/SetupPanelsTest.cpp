/*
 * Tests the first-run wizard, the start panel that asks what to do, and the window style page.
 * Some tests set the wizard's stage directly to compare each page; others run it modally through
 * scripts that click Next, with scripted file panels and alerts standing in for the user.
 * StoreWithLibrary provides the disk state that decides whether the wizard offers to move an older
 * library. The modal entry points return small numbers for the user's choice, and the tests check
 * these together with the files that were moved.
 */
#include "app/ScriptedPresenters.h"
#include "app/panels/AppStyleSetupViewController.h"
#include "app/panels/OV2DefaultActionPanel.h"
#include "app/panels/OV2SetupWindowController.h"
#include "app/storage/StorageTestSupport.h"
#include "app/storage/library/MindMapStore.h"
#include "core/model/images/CustomImageStore.h"
#include "platform/foundation/Localized.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The store root in a folder of its own, with or without the fixture library of an earlier
// version in its "Mind Maps" folder.
class StoreWithLibrary
{
public:
    // The m_store member is built before this body runs, so its root is available here. The
    // singletons are dropped last, once the files are in place, so that the store is set up again
    // with the library present.
    explicit StoreWithLibrary(bool withLibrary)
    {
        if (withLibrary) {
            const QString from = fixturePath(QStringLiteral("legacy/Mind Maps"));
            const QString to = m_store.root() + QStringLiteral("/Mind Maps");
            QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString source = it.next();
                // Keeps the path below the fixture root, leading slash included: /Work/Old/B.ovmx
                // under from becomes /Work/Old/B.ovmx under to.
                const QString target = to + source.mid(from.size());
                if (it.fileInfo().isDir())
                    QDir().mkpath(target);
                else
                    QFile::copy(source, target);
            }
            CustomImageStore::initLocalImageStore(to + QStringLiteral("/Images"));
        }
        MindMapStore::resetInstance();
    }
    // The body of a destructor runs before its members are destroyed, so the shared stores let go
    // while m_store still exists.
    ~StoreWithLibrary()
    {
        MindMapStore::resetInstance();
        CustomImageStore::resetSharedImageStores();
    }

    QString userFolder() const { return m_store.userFolder(); }

private:
    TemporaryStore m_store;
};

void clickNext(OV2SetupWindowController *wizard)
{
    QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
}

// Walks through the stages with setStage, without clicking Next, so each page is compared
// regardless of whether the normal flow would stop there.
TEST(OV2SetupWindowControllerTest, EachStageShowsItsPage)
{
    struct Stage
    {
        qint32 stage;
        const char *header;
        // Only the start of the text is compared, since a page may add more after it; null means
        // that the page must have no text at all.
        const char *bodyStart;
        const char *next;
        bool radios;
        bool nextEnabled;
    };
    const QList<Stage> stages {
        {0, "setup_header_getting_started", "setup_message_getting_started_working_with_files",
         "action_next", false, true},
        {1, "getting_started_saving_mind_maps", "setup_message_saving_mind_maps_no_explorer",
         "action_next", false, true},
        {2, "setup_header_opening_mind_maps", "setup_message_opening_mind_maps_use_file_open",
         "action_next", false, true},
        {3, "setup_header_move_local_mind_maps", "setup_message_move_local_mind_maps",
         "action_select_directory", false, true},
        {4, "setup_header_move_local_mind_maps", nullptr, "action_next", false, false},
        {5, "setup_header_move_local_mind_maps", "setup_message_move_local_mind_maps_completed",
         "action_next", false, true},
        {6, "setup_header_using_clouds", "setup_message_using_clouds_install_cloud_apps",
         "action_next", false, true},
        {7, "setup_header_getting_started", "setup_message_completed_what_next", "action_finish",
         true, true},
    };
    OV2SetupWindowController wizard;
    // The radios are checked with isVisible(), which is true only inside a window that is shown.
    wizard.show();
    EXPECT_EQ(wizard.windowTitle(),
              QCoreApplication::applicationName() + QLatin1Char(' ')
                  + QCoreApplication::applicationVersion());
    EXPECT_EQ(wizard.stage(), 0);
    for (const Stage &s : stages) {
        SCOPED_TRACE(s.stage);
        wizard.setStage(s.stage);
        EXPECT_EQ(wizard.headerLabel()->text(), localized(s.header));
        if (s.bodyStart)
            EXPECT_TRUE(wizard.informationLabel()->text().startsWith(localized(s.bodyStart)));
        else
            EXPECT_TRUE(wizard.informationLabel()->text().isEmpty());
        EXPECT_EQ(wizard.nextButton()->text(), localized(s.next));
        EXPECT_EQ(wizard.createNewRadio()->isVisible(), s.radios);
        EXPECT_EQ(wizard.openAnyRadio()->isVisible(), s.radios);
        EXPECT_EQ(wizard.nextButton()->isEnabled(), s.nextEnabled);
    }
    // The saving page joins three texts with blank lines.
    wizard.setStage(1);
    EXPECT_EQ(wizard.informationLabel()->text(),
              localized("setup_message_saving_mind_maps_no_explorer") + QStringLiteral("\n\n")
                  + localized("setup_message_enable_explorer") + QStringLiteral("\n\n")
                  + localized("setup_message_saving_mind_maps_save_anywhere_mac"));
    // A stage outside the table changes only the radios and Next.
    wizard.setStage(9);
    // The header still belongs to stage 1, which was set just before, as stage 9 has no texts of
    // its own.
    EXPECT_EQ(wizard.headerLabel()->text(), localized("getting_started_saving_mind_maps"));
    EXPECT_TRUE(wizard.createNewRadio()->isVisible());
    EXPECT_TRUE(wizard.nextButton()->isEnabled());
    // No page to open: no help button.
    EXPECT_FALSE(wizard.helpButton()->isVisible());
}

// Without an older library, Next leads from stage 2 straight to 6, so the three stages of the move
// are left out and no folder is asked for.
TEST(OV2SetupWindowControllerTest, WithoutALibraryTheMoveIsSkipped)
{
    StoreWithLibrary store(false);
    ScriptedModalDialogPresenter dialogs;
    ScriptedFilePanelPresenter panels;
    QList<qint32> visited;
    dialogs.scripts.append([&visited](ModalDialog *dialog) {
        auto *wizard = qobject_cast<OV2SetupWindowController *>(dialog);
        ASSERT_TRUE(wizard);
        // The limit of ten visits ends the loop if the wizard does not stop; the test then fails
        // on the list instead of hanging.
        while (!wizard->modalStopped() && visited.size() < 10) {
            visited.append(wizard->stage());
            clickNext(wizard);
        }
    });
    // No radio was touched, so 1, the answer for creating a new map, is also the default.
    EXPECT_EQ(OV2SetupWindowController::runOV2Setup(), 1);
    EXPECT_EQ(visited, (QList<qint32> {0, 1, 2, 6, 7}));
    EXPECT_TRUE(panels.requests.isEmpty());
}

// Plays the move with two failed attempts before the good one. A cancelled panel keeps the wizard
// on stage 3 silently, while a folder that cannot be written keeps it there with one critical
// alert; in both cases Next can simply be clicked again.
TEST(OV2SetupWindowControllerTest, MovesTheLibraryIntoTheChosenFolder)
{
    StoreWithLibrary store(true);
    ScriptedModalDialogPresenter dialogs;
    ScriptedFilePanelPresenter panels;
    ScriptedAlertPresenter alerts;
    const QString target = store.userFolder();
    // Cancelled, then a folder that cannot be written, then the user's folder.
    panels.answers = {QStringList(), {target + QStringLiteral("/no/such/folder")}, {target}};
    // Both start with values other than the expected 1 and 0, so a script that an assertion cuts
    // short still fails the checks after the run.
    int code = 0;
    int result = -1;
    dialogs.scripts.append([&](ModalDialog *dialog) {
        auto *wizard = qobject_cast<OV2SetupWindowController *>(dialog);
        ASSERT_TRUE(wizard);
        // Three clicks lead from stage 0 to 3, where Next opens the folder panel.
        for (int i = 0; i < 3; ++i)
            clickNext(wizard);
        ASSERT_EQ(wizard->stage(), 3);
        clickNext(wizard);
        EXPECT_EQ(wizard->stage(), 3);
        EXPECT_TRUE(alerts.requests.isEmpty());
        clickNext(wizard);
        EXPECT_EQ(wizard->stage(), 3);
        ASSERT_EQ(alerts.requests.size(), 1);
        EXPECT_EQ(alerts.requests.first().style, AlertRequest::Critical);
        EXPECT_TRUE(alerts.requests.first().messageText.contains(QStringLiteral("no/such/folder")));

        clickNext(wizard);
        // Stage 4 is not seen from here: by the time the click returns, the move is done.
        EXPECT_EQ(wizard->stage(), 5);
        // The maps go into a folder of their own below the chosen one, not directly into it.
        const QString moved = target + QStringLiteral("/Mac Mind Maps");
        EXPECT_EQ(wizard->localTargetDirectory(), moved);
        EXPECT_TRUE(wizard->informationLabel()->text().endsWith(moved));
        EXPECT_TRUE(QFileInfo::exists(moved + QStringLiteral("/Work/Old/B.ovmx")));
        // Only the maps went there: the write test left nothing behind.
        EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList(QStringLiteral("Mac Mind Maps")));

        clickNext(wizard);
        EXPECT_EQ(wizard->stage(), 6);
        clickNext(wizard);
        // On the button's circle: the row is wider than its text.
        QRadioButton *open = wizard->openAnyRadio();
        QTest::mouseClick(open, Qt::LeftButton, {}, QPoint(6, open->height() / 2));
        // On the last stage this click finishes the wizard, so the modal code and the result can
        // be read right after it.
        clickNext(wizard);
        code = wizard->modalCode();
        result = wizard->setupResult();
    });
    // The returned 0 is the choice made with the radios, not the modal code, which is 1 for a
    // finished wizard.
    EXPECT_EQ(OV2SetupWindowController::runOV2Setup(), 0);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(panels.requests.size(), 3);
    EXPECT_EQ(panels.requests.first().mode, FilePanelRequest::OpenDirectory);
    EXPECT_EQ(panels.requests.first().title, localized("action_save_local_mind_maps"));
    EXPECT_EQ(panels.requests.first().prompt, localized("action_select"));
}

// Closing the window on the first page is not treated as a choice of its own: the return value is
// still 1 or 0 according to the radio, and only the modal code shows that the wizard was closed.
TEST(OV2SetupWindowControllerTest, ClosingEarlyStillAnswersFromTheRadios)
{
    StoreWithLibrary store(false);
    ScriptedModalDialogPresenter dialogs;
    for (bool createNew : {true, false}) {
        dialogs.scripts.append([createNew](ModalDialog *dialog) {
            auto *wizard = qobject_cast<OV2SetupWindowController *>(dialog);
            ASSERT_TRUE(wizard);
            (createNew ? wizard->createNewRadio() : wizard->openAnyRadio())->setChecked(true);
            wizard->close();
            EXPECT_EQ(wizard->modalCode(), OV2SetupWindowController::ClosedCode);
        });
        EXPECT_EQ(OV2SetupWindowController::runOV2Setup(), createNew ? 1 : 0);
    }
}

// Answers 2 for creating, 1 for opening and 0 for leaving the panel without a choice, whether by
// closing it or with Escape.
TEST(OV2DefaultActionPanelTest, AnswersTheChosenAction)
{
    ScriptedModalDialogPresenter dialogs;
    struct Case
    {
        const char *name;
        std::function<void(OV2DefaultActionPanel *)> act;
        int expected;
    };
    const QList<Case> cases {
        {"create",
         [](OV2DefaultActionPanel *p) { QTest::mouseClick(p->createNewButton(), Qt::LeftButton); },
         2},
        {"open",
         [](OV2DefaultActionPanel *p) { QTest::mouseClick(p->openButton(), Qt::LeftButton); }, 1},
        {"closed", [](OV2DefaultActionPanel *p) { p->close(); }, 0},
        {"escape", [](OV2DefaultActionPanel *p) { QTest::keyClick(p, Qt::Key_Escape); }, 0},
    };
    for (const Case &c : cases) {
        // The case is captured by reference; the script runs during the call at the end of the
        // same round, while c still refers to it.
        dialogs.scripts.append([&c](ModalDialog *dialog) {
            auto *panel = qobject_cast<OV2DefaultActionPanel *>(dialog);
            ASSERT_TRUE(panel);
            EXPECT_EQ(panel->appNameLabel()->text(), QCoreApplication::applicationName());
            EXPECT_EQ(panel->versionLabel()->text(),
                      QStringLiteral("Version ") + QCoreApplication::applicationVersion());
            EXPECT_EQ(panel->openButton()->text(), localized("setup_finish_option_open_mind_map"));
            c.act(panel);
        });
        EXPECT_EQ(OV2DefaultActionPanel::runDefaultActionPanel(), c.expected) << c.name;
    }
}

// Clicks go both ways, because the two radios have to exclude each other and the reported mode has
// to follow each change, not just the first.
TEST(AppStyleSetupViewControllerTest, StartsOnMultipleWindowsAndReportsTheChoice)
{
    AppStyleSetupViewController view;
    view.show();
    EXPECT_TRUE(view.multiWindowRadio()->isChecked());
    EXPECT_FALSE(view.singleWindowModeSelected());
    EXPECT_EQ(view.singleWindowRadio()->text(), localized("app_style_single_window_with_explorer"));
    QTest::mouseClick(view.singleWindowRadio(), Qt::LeftButton);
    EXPECT_TRUE(view.singleWindowModeSelected());
    EXPECT_FALSE(view.multiWindowRadio()->isChecked());
    QTest::mouseClick(view.multiWindowRadio(), Qt::LeftButton);
    EXPECT_FALSE(view.singleWindowModeSelected());
    // Nothing behind the help link in the shipped link table: not offered.
    EXPECT_FALSE(view.helpButton()->isVisible());
}

} // namespace
