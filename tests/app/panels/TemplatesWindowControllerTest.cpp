/*
 * Checks the window for choosing a template for a new map. Most tests put files into the template
 * folder, open the window and work its grid and its add and delete segments; others run it modally
 * through pickMindMapTemplate(). Modal dialogs and file panels are answered by scripted
 * presenters, so a script or answer has to be queued before the call that opens the dialog. The
 * last test joins the picker to the New command and follows a saved map from Add to Templates back
 * into a new document.
 */
#include "app/panels/TemplatesWindowController.h"
#include "app/ScriptedPresenters.h"
#include "app/editor/SegmentedControl.h"
#include "app/inspector/icons/CollectionViewEx.h"
#include "app/shell/MultiWindowDocController.h"
#include "app/shell/OV2EditorDocument.h"
#include "app/storage/StorageTestSupport.h"
#include "app/storage/TemplateInfo.h"
#include "app/storage/TemplatesManager.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/ServiceRegistry.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

class TemplatesWindowControllerTest : public ::testing::Test
{
protected:
    // The members are built before this body runs, so the manager is reset with the temporary
    // store already in place.
    TemplatesWindowControllerTest() { TemplatesManager::resetInstance(); }
    // Runs before the members are destroyed, so the manager is dropped while the store still
    // exists. The picker is static and would otherwise stay set for later tests.
    ~TemplatesWindowControllerTest() override
    {
        OVDocumentController::setTemplatePicker({});
        TemplatesManager::resetInstance();
    }

    QString folder() const { return TemplatesManager::instance().templateDirectory(); }

    // Relies on the grid rows having the same order as templates(). It gives the first match, or
    // an invalid index if no title fits, which callers check where a missing entry is possible.
    static QModelIndex indexTitled(TemplatesWindowController *window, const QString &title)
    {
        const QList<std::shared_ptr<TemplateInfo>> &list = window->templates();
        for (qsizetype row = 0; row < list.size(); ++row) {
            if (list.at(row)->title() == title)
                return window->collectionView()->model()->index(int(row), 0);
        }
        return QModelIndex();
    }
    static QPoint centreOf(TemplatesWindowController *window, const QModelIndex &index)
    {
        // Scrolling comes first because visualRect depends on the scroll position; the centre of a
        // cell out of view would lie outside the viewport.
        window->collectionView()->scrollTo(index);
        return window->collectionView()->visualRect(index).center();
    }
    static void click(TemplatesWindowController *window, const QModelIndex &index)
    {
        QTest::mouseClick(window->collectionView()->viewport(), Qt::LeftButton, {},
                          centreOf(window, index));
    }
    // A press and release, then the second press that the system reports as a double click.
    static void doubleClick(TemplatesWindowController *window, const QModelIndex &index)
    {
        const QPoint at = centreOf(window, index);
        QTest::mouseClick(window->collectionView()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(window->collectionView()->viewport(), Qt::LeftButton, {}, at);
    }
    static bool deleteEnabled(TemplatesWindowController *window)
    {
        // Segment 1 deletes the selected template, segment 0 adds one.
        return window->toolsSegments()->isEnabledForSegment(1);
    }

    TemporaryStore store;
    MemoryPasteboard pasteboard;
    // Declared after the pasteboard it points to, so it is destroyed first and the registry never
    // keeps a pointer to a dead object.
    ScopedServiceRegistration<Pasteboard> pasteboardRegistration {&pasteboard};
    ScriptedModalDialogPresenter dialogs;
    ScriptedFilePanelPresenter panels;
};

TEST_F(TemplatesWindowControllerTest, OpensOnTheBlankTemplateAndReturnConfirmsIt)
{
    // An ASSERT that fails inside the script leaves only the script. This flag is set on its last
    // line and so proves that the steps ran through.
    bool checked = false;
    dialogs.scripts.append([&](ModalDialog *dialog) {
        auto *window = qobject_cast<TemplatesWindowController *>(dialog);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->windowTitle(), localized("action_new_mindmap_from_template"));
        ASSERT_FALSE(window->templates().isEmpty());
        // The first entry is the blank template and is selected from the start, so Return works
        // without any click.
        EXPECT_EQ(window->selectedTemplate(), window->templates().constFirst());
        EXPECT_TRUE(window->okButton()->isEnabled());
        EXPECT_FALSE(deleteEnabled(window));
        EXPECT_EQ(window->toolsSegments()->toolTip(0), localized("action_add_template"));
        QTest::keyClick(window->collectionView(), Qt::Key_Return);
        checked = true;
    });
    const std::shared_ptr<TemplateInfo> picked = TemplatesWindowController::pickMindMapTemplate();
    EXPECT_TRUE(checked);
    ASSERT_TRUE(picked);
    // The blank template has no file behind it; the empty name sets it apart from the templates
    // read from the folder.
    EXPECT_TRUE(picked->fileName().isEmpty());
    EXPECT_EQ(picked->title(), localized("template_title_blank_mindmap"));

    // Escape (the window closing) cancels.
    dialogs.scripts.append([](ModalDialog *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_FALSE(TemplatesWindowController::pickMindMapTemplate());
}

TEST_F(TemplatesWindowControllerTest, ClicksSelectAndSetOkAndDelete)
{
    // The file and the clipboard text are both set up before the window is created, so that its
    // list has them from the start.
    ASSERT_TRUE(writeFile(folder() + QStringLiteral("/Mine.ovmx"), plainMapXml("Mine")));
    pasteboard.declareTypes({PasteboardTypeString});
    pasteboard.setString(QStringLiteral("Clipped"), PasteboardTypeString);
    TemplatesWindowController window;
    window.show();
    struct Case
    {
        QString title;
        bool deletable;
    };
    // The deletable entry stands between others that are not, so the delete segment has to switch
    // on and off again. Only the template from the folder may be deleted, not the built-in or
    // clipboard ones.
    const Case cases[] = {
        {localized("template_title_swot_analysis"), false},
        {QStringLiteral("Mine"), true},
        {localized("template_title_from_clipboard"), false},
        {localized("template_title_blank_mindmap"), false},
    };
    for (const Case &c : cases) {
        const QModelIndex index = indexTitled(&window, c.title);
        ASSERT_TRUE(index.isValid()) << qPrintable(c.title);
        click(&window, index);
        ASSERT_TRUE(window.selectedTemplate()) << qPrintable(c.title);
        EXPECT_EQ(window.selectedTemplate()->title(), c.title);
        EXPECT_TRUE(window.okButton()->isEnabled()) << qPrintable(c.title);
        EXPECT_EQ(deleteEnabled(&window), c.deletable) << qPrintable(c.title);
    }

    // Beside the last cell: nothing is selected and OK is off.
    const QModelIndex last
        = window.collectionView()->model()->index(int(window.templates().size() - 1), 0);
    const QRect lastRect = window.collectionView()->visualRect(last);
    // Aims 20 pixels or more to the right of the last cell. If that is past the edge of the
    // viewport, it aims below the cell instead, and the ASSERT makes sure that no item lies there.
    QPoint empty = lastRect.center() + QPoint(lastRect.width() + 20, 0);
    if (empty.x() >= window.collectionView()->viewport()->width())
        empty = lastRect.center() + QPoint(0, lastRect.height() + 20);
    ASSERT_FALSE(window.collectionView()->indexAt(empty).isValid());
    QTest::mouseClick(window.collectionView()->viewport(), Qt::LeftButton, {}, empty);
    EXPECT_FALSE(window.selectedTemplate());
    EXPECT_FALSE(window.okButton()->isEnabled());
    EXPECT_FALSE(deleteEnabled(&window));
}

TEST_F(TemplatesWindowControllerTest, ImportAndDeleteReloadTheGrid)
{
    const QString user = store.userFolder();
    // The same file name in two folders with different content, so the test can tell whether the
    // import overwrote the existing template.
    ASSERT_TRUE(writeFile(folder() + QStringLiteral("/Trip.ovmx"), plainMapXml("Old trip")));
    ASSERT_TRUE(writeFile(user + QStringLiteral("/Trip.ovmx"), plainMapXml("New trip")));
    ASSERT_TRUE(writeFile(user + QStringLiteral("/Plan.ovmx"), plainMapXml("Plan")));
    TemplatesWindowController window;
    window.show();
    const qsizetype before = window.templates().size();

    // A name that is taken changes nothing; the selection goes back to the blank template.
    click(&window, indexTitled(&window, QStringLiteral("Trip")));
    // Queued before the click, because the click opens the file panel straight away.
    panels.answers.append({user + QStringLiteral("/Trip.ovmx")});
    QTest::mouseClick(window.toolsSegments()->segmentButton(0), Qt::LeftButton);
    ASSERT_EQ(panels.requests.size(), 1);
    EXPECT_EQ(panels.requests.constFirst().mode, FilePanelRequest::OpenFiles);
    EXPECT_EQ(panels.requests.constFirst().title, localized("action_add_template"));
    EXPECT_EQ(window.templates().size(), before);
    EXPECT_EQ(readFile(folder() + QStringLiteral("/Trip.ovmx")), plainMapXml("Old trip"));
    // Trip was selected before the import. The reload puts the selection back on the first entry
    // even though nothing was added.
    EXPECT_EQ(window.selectedTemplate(), window.templates().constFirst());

    panels.answers.append({user + QStringLiteral("/Plan.ovmx")});
    QTest::mouseClick(window.toolsSegments()->segmentButton(0), Qt::LeftButton);
    EXPECT_EQ(window.templates().size(), before + 1);
    ASSERT_TRUE(indexTitled(&window, QStringLiteral("Plan")).isValid());

    // Delete acts on the selection and is enabled just for a template of the user's, so Plan has
    // to be selected first.
    click(&window, indexTitled(&window, QStringLiteral("Plan")));
    QTest::mouseClick(window.toolsSegments()->segmentButton(1), Qt::LeftButton);
    EXPECT_EQ(window.templates().size(), before);
    EXPECT_FALSE(indexTitled(&window, QStringLiteral("Plan")).isValid());
    // Deleting removes the file itself and not just the entry in the grid.
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/Plan.ovmx")));
    EXPECT_EQ(window.selectedTemplate(), window.templates().constFirst());
}

TEST_F(TemplatesWindowControllerTest, DoubleClickReturnsTheEntryWithAFileNameTitle)
{
    // The map's own text differs from the file name, which shows that the title is taken from the
    // name.
    ASSERT_TRUE(writeFile(folder() + QStringLiteral("/Q1 | Q2.ovmx"), plainMapXml("Quarters")));
    dialogs.scripts.append([&](ModalDialog *dialog) {
        auto *window = qobject_cast<TemplatesWindowController *>(dialog);
        ASSERT_TRUE(window);
        const QModelIndex index = indexTitled(window, QStringLiteral("Q1 | Q2"));
        ASSERT_TRUE(index.isValid());
        doubleClick(window, index);
    });
    const std::shared_ptr<TemplateInfo> picked = TemplatesWindowController::pickMindMapTemplate();
    ASSERT_TRUE(picked);
    // The grid lists the entry with the bar, but the picked title comes without it and with a
    // single space. The file name below keeps the bar, as it must still lead to the file.
    EXPECT_EQ(picked->title(), QStringLiteral("Q1 Q2"));
    EXPECT_EQ(picked->fileName(), folder() + QStringLiteral("/Q1 | Q2.ovmx"));
}

// The New command with the application's picker, and Add to Templates feeding the grid.
TEST_F(TemplatesWindowControllerTest, NewStartsFromThePickedTemplateAndAddedMapsAreListed)
{
    // Declared before the controller, which holds its address, so that it outlives it.
    ManualClock clock;
    auto controller = std::make_unique<MultiWindowDocController>();
    controller->setClock(&clock);
    controller->setEditorClock(&clock);
    controller->applicationWillFinishLaunching();
    OVDocumentController::setTemplatePicker([] {
        OVDocumentController::TemplateChoice choice;
        // A cancelled pick returns null and leaves the choice as constructed, so the controller
        // can tell it from the blank template, whose file name is empty as well.
        if (const auto picked = TemplatesWindowController::pickMindMapTemplate()) {
            choice.chosen = true;
            choice.fileName = picked->fileName();
            choice.title = picked->title();
        }
        return choice;
    });
    // Asks the controller afresh at each call, since the document list changes between the steps.
    auto documents = [&] {
        QList<OV2EditorDocument *> result;
        for (const std::shared_ptr<Document> &document : controller->documents()) {
            if (auto *editor = dynamic_cast<OV2EditorDocument *>(document.get()))
                result.append(editor);
        }
        return result;
    };
    auto doubleClickOn = [](const QString &title) {
        // Captures the title by value, as the script runs later, when the dialog opens.
        return [title](ModalDialog *dialog) {
            auto *window = qobject_cast<TemplatesWindowController *>(dialog);
            ASSERT_TRUE(window);
            const QModelIndex index = indexTitled(window, title);
            ASSERT_TRUE(index.isValid()) << qPrintable(title);
            TemplatesWindowControllerTest::doubleClick(window, index);
        };
    };

    dialogs.scripts.append(doubleClickOn(localized("template_title_meeting")));
    controller->newDocument();
    ASSERT_EQ(documents().size(), 1);
    OV2EditorDocument *meeting = documents().constFirst();
    ASSERT_TRUE(meeting->mindMap()->mainCentralTheme());
    EXPECT_EQ(meeting->mindMap()->mainCentralTheme()->text(), QStringLiteral("Meeting"));
    EXPECT_GT(meeting->mindMap()->nodes().size(), 5);
    // The new map takes its content from the template but has no file of its own yet, so saving it
    // cannot overwrite the template.
    EXPECT_TRUE(meeting->fileURL().isEmpty());

    // Cancelled: no document.
    controller->newDocument();
    // No script was queued for this call, so the dialog ended without a choice.
    EXPECT_EQ(documents().size(), 1);

    // A saved map added to the templates is offered the next time.
    const QString path = store.userFolder() + QStringLiteral("/Budget 2027.ovmx");
    ASSERT_TRUE(writeFile(path, plainMapXml(QStringLiteral("Budget"))));
    Document *opened = nullptr;
    // The result is read directly after this call, so the test counts on the callback having run
    // by then.
    controller->openDocumentWithContentsOfURL(
        path, true, [&](Document *document, bool, const Error &) { opened = document; });
    auto *budget = dynamic_cast<OV2EditorDocument *>(opened);
    ASSERT_TRUE(budget);
    budget->performAction(QStringLiteral("addToTemplates:"), nullptr);
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/Budget 2027.ovmx")));
    dialogs.scripts.append(doubleClickOn(QStringLiteral("Budget 2027")));
    controller->newDocument();
    // The meeting map, the opened budget file and the new map made from the budget template.
    ASSERT_EQ(documents().size(), 3);
    // The template is found by its file name, Budget 2027, but the new map shows the text stored
    // inside, Budget.
    EXPECT_EQ(documents().constLast()->mindMap()->mainCentralTheme()->text(),
              QStringLiteral("Budget"));

    // Shut down and destroyed here, while the clock, the store and the scripted presenters are
    // still there for it to use.
    controller->applicationWillTerminate();
    controller.reset();
}

} // namespace
