#include "app/inspector/slides/SlidesViewController.h"
#include "app/DropEvents.h"
#include "app/PictureInk.h"

#include "TestSupport.h"
#include "app/ScriptedPresenters.h"
#include "app/editor/MindMapEditor.h"
#include "app/editor/SegmentedControl.h"
#include "app/editor/SegmentedControlItem.h"
#include "app/editor/ToolbarSegment.h"
#include "app/inspector/InspectorViewController.h"
#include "app/inspector/slides/SlidesExportViewController.h"
#include "app/inspector/slides/SlidesOptionsViewController.h"
#include "app/kit/ActionDispatch.h"
#include "app/kit/ActionNames.h"
#include "app/kit/CommandTitles.h"
#include "app/shell/AppAppearance.h"
#include "app/shell/EditorSlidesDocument.h"
#include "app/shell/MultiWindowDocController.h"
#include "app/shell/OV2EditorDocument.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/slides/MapSlide.h"
#include "core/model/slides/MapSlides.h"
#include "core/support/UnzipArchive.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class FakeWindowHost : public InspectorWindowHost
{
public:
    MindMapEditor *mindMapEditor() const override { return editor; }
    bool isInspectorVisible() const override { return true; }
    void hideInspectorPanel(QObject *) override { }
    void showInspectorPanel() override { }

    MindMapEditor *editor = nullptr;
};

// The trip fixture: one central theme with five childless topics, opened as a document whose
// map is shown in an editor view beside the Slides page.
class SlidesViewControllerTest : public ::testing::Test
{
protected:
    SlidesViewControllerTest()
    {
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        for (const QString &key : {SlidesOptionsViewController::ZoomDefaultsKey,
                                   SlidesOptionsViewController::AnimatedScrollDefaultsKey,
                                   SlidesOptionsViewController::SuppressDimmedDefaultsKey})
            defaults.removeObjectForKey(key);
        // Opening a native file needs the multi-window provider.
        controller.applicationWillFinishLaunching();
        path = dir.filePath(QStringLiteral("Summer trip.ovmx"));
        QFile::copy(fixturePath(QStringLiteral("extensions/trip.ovmx")), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        Error error;
        document = OV2EditorDocument::createWithContentsOfURL(path, &error);
        if (!document)
            return;
        map = document->mindMap();
        slides = document->slides();
        editor.resize(800, 600);
        editor.setMindMap(map);
        host.editor = &editor;
        window.resize(260, 600);
        page = new SlidesViewController(
            &host, std::make_unique<EditorSlidesDocument>(document.get()), &window);
        page->resize(260, 600);
        page->setupCompletedInWindow(&window);
    }
    ~SlidesViewControllerTest() override
    {
        delete page;
        editor.setMindMap(nullptr);
        document.reset();
        controller.applicationWillTerminate();
    }

    void SetUp() override { ASSERT_TRUE(document); }

    MindMapNode *theme() const { return map->centralThemes().first().get(); }
    MindMapNode *child(int index) const { return theme()->children().at(index); }
    void selectTopics(const QList<MindMapNode *> &nodes)
    {
        map->setSelectedElement(nullptr);
        for (MindMapNode *node : nodes)
            map->toggleSelection(node, node == nodes.first());
    }
    // A slide for each topic list, added through the page's command.
    void addSlides(const QList<QList<MindMapNode *>> &lists)
    {
        for (const auto &nodes : lists) {
            selectTopics(nodes);
            page->performAction(SlidesAction::addSlide, nullptr);
        }
    }
    QList<MapSlide *> slideList() const
    {
        QList<MapSlide *> list;
        for (const auto &slide : slides->slides())
            list.append(slide.get());
        return list;
    }
    qsizetype selectedRow() const
    {
        const QModelIndexList rows = page->tableView()->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }
    QToolButton *segmentButton(int index) const
    {
        return page->slideShowSegmentedControlItem()->control()->segmentButton(index);
    }
    // Drags row `from` and drops it onto row `onto` of the list through the view's own events.
    bool dropOnto(int from, int onto)
    {
        QListView *view = page->tableView();
        QMimeData *data = view->model()->mimeData({view->model()->index(from, 0)});
        if (!data)
            return false;
        const QRect target = view->visualRect(view->model()->index(onto, 0));
        const QPoint point = target.center();
        const bool taken = sendDrop(view->viewport(), *data, point).second;
        delete data;
        return taken;
    }

    MultiWindowDocController controller;
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<OV2EditorDocument> document;
    MindMap *map = nullptr;
    MapSlides *slides = nullptr;
    MindMapEditor editor;
    FakeWindowHost host;
    QWidget window;
    SlidesViewController *page = nullptr;
    ScriptedAlertPresenter alerts;
    ScriptedFilePanelPresenter panels;
    RecordingMenuPresenter menus;
};

} // namespace

TEST_F(SlidesViewControllerTest, AddDeleteAndMoveChangeTheMapsSlides)
{
    EXPECT_FALSE(page->emptyListButton()->isHidden());
    // Without a selection nothing is added.
    map->setSelectedElement(nullptr);
    segmentButton(0)->click();
    EXPECT_EQ(slides->count(), 0);

    // The add segment takes the selected topics, gets a thumbnail and selects the new row.
    selectTopics({child(0), child(1)});
    segmentButton(0)->click();
    ASSERT_EQ(slides->count(), 1);
    EXPECT_EQ(slides->slides().first()->getNodes(), QList<MindMapNode *>({child(0), child(1)}));
    EXPECT_FALSE(slides->slides().first()->preview().isNull());
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_TRUE(page->emptyListButton()->isHidden());
    EXPECT_EQ(page->tableView()->model()->rowCount(), 1);

    // A child sequence over the theme with its five children: six slides after the selected one.
    map->setSelectedNode(theme());
    page->performAction(SlidesAction::addChildSequence, nullptr);
    ASSERT_EQ(slides->count(), 7);
    EXPECT_EQ(slides->slides().at(1)->getNodes(), QList<MindMapNode *>({theme()}));
    EXPECT_EQ(slides->slides().at(6)->getNodes().size(), 6);
    EXPECT_EQ(selectedRow(), 1);

    // Delete selects the slide before; moves swap with the neighbour and follow the slide.
    const QList<MapSlide *> before = slideList();
    page->selectSlideAtIndex(3, false);
    segmentButton(2)->click();
    EXPECT_EQ(slides->count(), 6);
    EXPECT_FALSE(slideList().contains(before.at(3)));
    EXPECT_EQ(selectedRow(), 2);
    page->performAction(SlidesAction::moveSlideUp, nullptr);
    EXPECT_EQ(slideList().at(1), before.at(2));
    EXPECT_EQ(selectedRow(), 1);
    page->performAction(SlidesAction::moveSlideDown, nullptr);
    page->performAction(SlidesAction::moveSlideDown, nullptr);
    EXPECT_EQ(slideList().at(3), before.at(2));
    EXPECT_EQ(selectedRow(), 3);

    // The last slide cannot move down, the first not up.
    page->selectSlideAtIndex(5, false);
    EXPECT_FALSE(
        page->validateUserInterfaceItem(UIValidator(SlidesAction::moveSlideDown, 0), nullptr));
    page->selectSlideAtIndex(0, false);
    EXPECT_FALSE(
        page->validateUserInterfaceItem(UIValidator(SlidesAction::moveSlideUp, 0), nullptr));

    page->performAction(SlidesAction::deleteAllSlides, nullptr);
    EXPECT_EQ(slides->count(), 0);
    EXPECT_FALSE(page->emptyListButton()->isHidden());
    EXPECT_TRUE(document->isDocumentEdited() || map->modified());
}

TEST_F(SlidesViewControllerTest, DraggingARowMovesItsSlide)
{
    page->show();
    addSlides({{child(0)}, {child(1)}, {child(2)}, {child(3)}});
    const QList<MapSlide *> before = slideList();
    ASSERT_EQ(before.size(), 4);

    // The first of four onto the third row lands at index 2 and is selected there.
    EXPECT_TRUE(dropOnto(0, 2));
    EXPECT_EQ(slideList(), QList<MapSlide *>({before[1], before[2], before[0], before[3]}));
    EXPECT_EQ(selectedRow(), 2);
    EXPECT_EQ(page->dragSourceIndex(), -1);

    // Onto itself, or with data that this list did not start, nothing moves.
    EXPECT_FALSE(dropOnto(1, 1));
    QMimeData foreign;
    foreign.setData(SlidesViewController::DragType, QByteArrayLiteral("Hello"));
    EXPECT_FALSE(page->tableView()->model()->canDropMimeData(
        &foreign, Qt::MoveAction, -1, 0, page->tableView()->model()->index(3, 0)));
    // Above the row after the last one is refused; onto the last row moves to the end.
    page->setDragSourceIndex(0);
    EXPECT_FALSE(page->validateDrop(4, false));
    EXPECT_TRUE(page->acceptDrop(3, true));
    EXPECT_EQ(slideList().last(), before[1]);

    // A read-only page offers no rows to drag.
    page->setReadOnly(true);
    EXPECT_EQ(page->tableView()->model()->mimeData({page->tableView()->model()->index(0, 0)}),
              nullptr);
}

TEST_F(SlidesViewControllerTest, ExportSkipsSlidesWithoutTopicsAndKeepsTheirNumbers)
{
    addSlides({{child(0)}, {child(1)}, {child(2)}, {child(3), child(4)}, {theme()}});
    map->removeMindMapNode(child(2));
    ASSERT_TRUE(slides->slides().at(2)->getNodes().isEmpty());
    child(0)->setIsHidden(true);
    const QList<bool> hiddenBefore = {child(0)->isHidden(), child(1)->isHidden()};

    const QString archive = dir.filePath(QStringLiteral("slides.zip"));
    Error error;
    ASSERT_TRUE(page->writeSlidesArchive(archive, 3, &error))
        << error.localizedFailureReason().toStdString();
    UnzipArchive unzip;
    ASSERT_TRUE(unzip.UnzipOpenFile(archive));
    QStringList entries;
    ASSERT_TRUE(unzip.readContainedFiles(entries));
    EXPECT_EQ(entries,
              QStringList({QStringLiteral("slide 1.png"), QStringLiteral("slide 2.png"),
                           QStringLiteral("slide 4.png"), QStringLiteral("slide 5.png")}));
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(unzip.extractFileData(QStringLiteral("slide 2.png")), "PNG"));
    // The topic's area with 30 points around it, three times over.
    EXPECT_GT(picture.width(), 3 * 60);
    EXPECT_EQ(picture.width() % 3, 0);
    // The map's folding state is what it was.
    EXPECT_EQ(QList<bool>({child(0)->isHidden(), child(1)->isHidden()}), hiddenBefore);
    // No temporary file is left beside the archive.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("slides*")}, QDir::Files | QDir::Hidden),
              QStringList(QStringLiteral("slides.zip")));
}

// A slide keeps its topics by identity. A branch cut and pasted comes back with new identities,
// so its slide has no topics left; its row says so in words, until an undo brings them back.
TEST_F(SlidesViewControllerTest, ARowWhoseTopicsAreGoneSaysSo)
{
    MindMapNode *budget = child(3);
    addSlides({{child(0)}, {budget}});
    QAbstractItemModel *model = page->tableView()->model();
    const auto tip = [model](int row) {
        return model->index(row, 0).data(Qt::ToolTipRole);
    };
    ASSERT_TRUE(page->slideHasTopics(1));
    EXPECT_FALSE(tip(1).isValid());

    map->setSelectedElement(budget);
    map->cut();
    map->setSelectedElement(theme());
    map->paste();
    ASSERT_EQ(theme()->childCount(), 5);
    page->windowDidUpdate();
    EXPECT_TRUE(page->slideHasTopics(0));
    EXPECT_FALSE(page->slideHasTopics(1));
    EXPECT_FALSE(tip(0).isValid());
    EXPECT_EQ(tip(1).toString(), localized("slide_topics_gone"));
    EXPECT_NE(localized("slide_topics_gone"), QStringLiteral("slide_topics_gone"));
    EXPECT_TRUE(model->index(1, 0).data(Qt::AccessibleTextRole).toString().startsWith("2: "));
    // Its picture, made now, is the blank slide's cross; the row draws the words over no picture.
    EXPECT_FALSE(page->createPreview(slides->slides().at(1).get()).isNull());
    page->tableView()->viewport()->grab();

    // Undone: the topic is back under its identity, and the slide gets a picture of it again.
    // Undo acts while the map has the keyboard focus, as it has after the paste.
    editor.setFocus();
    ASSERT_TRUE(editor.isFocused());
    map->undoManager()->undo();
    map->undoManager()->undo();
    page->windowDidUpdate();
    EXPECT_TRUE(page->slideHasTopics(1));
    EXPECT_FALSE(tip(1).isValid());
    EXPECT_TRUE(slides->slides().at(1)->preview().isNull());
    EXPECT_EQ(slides->slides().at(1)->getNodes().size(), 1);
}

TEST_F(SlidesViewControllerTest, ExportCommandWritesTheChosenFileAndReportsAFailure)
{
    addSlides({{child(0)}, {child(1)}});
    const QString archive = dir.filePath(QStringLiteral("chosen.zip"));
    panels.answers.append({archive});
    segmentButton(4)->click();
    ASSERT_EQ(panels.requests.size(), 1);
    EXPECT_EQ(panels.requests.first().fileName, QStringLiteral("Summer trip.zip"));
    EXPECT_TRUE(panels.requests.first().accessoryView);
    EXPECT_TRUE(QFile::exists(archive));
    EXPECT_TRUE(alerts.requests.isEmpty());

    // A folder that does not exist: an alert, and no file anywhere.
    panels.answers.append({dir.filePath(QStringLiteral("missing/slides.zip"))});
    page->performAction(SlidesAction::exportSlides, nullptr);
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_FALSE(alerts.requests.first().messageText.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

TEST_F(SlidesViewControllerTest, DefaultSlidesAndLazyThumbnails)
{
    // One theme whose children have no children: exactly one slide.
    page->performAction(SlidesAction::addDefaultSlides, nullptr);
    ASSERT_EQ(slides->count(), 1);
    EXPECT_EQ(slides->slides().first()->getNodes().size(), 6);

    // Deeper branches: the theme and each topic with children.
    MindMapNode *packing = child(0);
    map->addMindMapNodeAsChild(packing, QPointF(500, -200));
    MindMapNode *grandChild = map->addMindMapNodeAsChild(packing, QPointF(500, -150));
    map->addMindMapNodeAsChild(grandChild, QPointF(700, -150));
    page->performAction(SlidesAction::deleteAllSlides, nullptr);
    page->performAction(SlidesAction::addDefaultSlides, nullptr);
    ASSERT_EQ(slides->count(), 3);
    EXPECT_EQ(slides->slides().at(1)->getNodes().first(), packing);
    EXPECT_EQ(slides->slides().at(2)->getNodes().first(), grandChild);

    // Painting the rows makes no thumbnail; the loop makes one per turn.
    for (const auto &slide : slides->slides())
        EXPECT_TRUE(slide->preview().isNull());
    window.show();
    page->show();
    page->tableView()->viewport()->grab();
    EXPECT_TRUE(slides->slides().at(0)->preview().isNull());
    EXPECT_TRUE(page->thumbnailsPending());
    EXPECT_TRUE(page->checkThumbnails());
    EXPECT_FALSE(slides->slides().at(0)->preview().isNull());
    EXPECT_TRUE(slides->slides().at(1)->preview().isNull());
    QTRY_VERIFY_WITH_TIMEOUT(!slides->slides().at(2)->preview().isNull(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!page->thumbnailsPending(), 5000);
}

TEST_F(SlidesViewControllerTest, AddedSlidesAreShownAsTheirRowIsSelected)
{
    UserDefaults::standardUserDefaults().setBool(
        false, SlidesOptionsViewController::AnimatedScrollDefaultsKey);
    const struct
    {
        QLatin1String action;
        qsizetype firstNew; // the row selected and shown afterwards
        qsizetype topics; // how many topics that slide shows
    } cases[] = {
        {SlidesAction::addSlide, 0, 1},
        {SlidesAction::addDefaultSlides, 1, 6},
        {SlidesAction::addChildSequence, 2, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action.data());
        map->setSelectedNode(c.firstNew == 0 ? child(2) : theme());
        // Far from any slide: the view must move to show the new one.
        editor.setUserScaleFactor(0.25);
        page->performAction(c.action, nullptr);
        ASSERT_EQ(selectedRow(), c.firstNew);
        const MapSlide *shown = slides->slides().at(c.firstNew).get();
        EXPECT_EQ(shown->getNodes().size(), c.topics);
        EXPECT_EQ(map->selectedElement(), shown->getNodes().first());
        EXPECT_EQ(map->selection().size(), c.topics);
        EXPECT_GT(editor.userScaleFactor(), 0.25);
    }
}

TEST_F(SlidesViewControllerTest, SelectingARowAppliesTheSlideOrPresentsIt)
{
    addSlides({{child(0), child(1)}, {child(2)}});
    map->setSelectedElement(nullptr);
    // A click on the first row (the second is selected) selects its topics.
    QListView *list = page->tableView();
    page->show();
    const QRect first = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    EXPECT_EQ(map->selection(), QList<MindMapElement *>({child(0), child(1)}));
    EXPECT_EQ(map->selectedElement(), child(0));

    // During a slide show the editor presents the slide and the map keeps no selection.
    editor.setPresentingSlides(true);
    page->windowDidUpdate();
    EXPECT_TRUE(page->presentingSlides());
    EXPECT_EQ(segmentButton(SlidesViewController::SlideShowSegment)->toolTip(),
              localized("action_stop_slideshow"));
    page->selectFirstSlide();
    EXPECT_EQ(editor.presentedSlide(), slides->slides().at(0).get());
    EXPECT_TRUE(map->selection().isEmpty());
    page->selectNextSlide();
    EXPECT_EQ(editor.presentedSlide(), slides->slides().at(1).get());
    page->selectNextSlide();
    EXPECT_EQ(editor.presentedSlide(), slides->slides().at(1).get());
    page->selectPreviousSlide();
    EXPECT_EQ(editor.presentedSlide(), slides->slides().at(0).get());
    editor.setPresentingSlides(false);
    page->windowDidUpdate();
    EXPECT_FALSE(page->presentingSlides());
}

TEST_F(SlidesViewControllerTest, ValidationFollowsReadOnlyAndTheList)
{
    const auto enabled = [this](const QString &action) {
        return page->validateUserInterfaceItem(UIValidator(action, 0), nullptr);
    };
    EXPECT_TRUE(enabled(SlidesAction::addSlide));
    EXPECT_TRUE(enabled(SlidesAction::showSlideShowPreferences));
    EXPECT_FALSE(enabled(SlidesAction::exportSlides));
    EXPECT_FALSE(enabled(SlidesAction::deleteAllSlides));
    addSlides({{child(0)}});
    EXPECT_TRUE(enabled(SlidesAction::exportSlides));
    EXPECT_TRUE(enabled(SlidesAction::retakeSlide));
    page->setReadOnly(true);
    for (const QString &action :
         {QString(SlidesAction::addSlide), QString(SlidesAction::retakeSlide),
          QString(SlidesAction::deleteSlide), QString(SlidesAction::deleteAllSlides)})
        EXPECT_FALSE(enabled(action)) << action.toStdString();
    EXPECT_TRUE(enabled(SlidesAction::exportSlides));
    EXPECT_FALSE(enabled(QStringLiteral("nothing:")));

    // After the window closed the page shows no rows and lets the document go.
    page->windowWillClose();
    EXPECT_EQ(page->tableView()->model()->rowCount(), 0);
    EXPECT_EQ(slides->delegate(), nullptr);
    EXPECT_FALSE(enabled(SlidesAction::exportSlides));
}

namespace {

// One line per item of the menu: where it sits, its text and selector.
void dumpPageMenu(const QMenu *menu, const QString &place, QStringList &lines)
{
    for (const QAction *action : menu->actions()) {
        lines.append(action->isSeparator() ? place + QStringLiteral(" | ---")
                                           : place + QStringLiteral(" | ") + action->text()
                             + QStringLiteral(" | ") + ActionDispatch::selector(action));
    }
}

} // namespace

// The page's toolbar (each segment's tool tip and command, the menus of its add and delete
// segments, the slide show's tool tip while a show runs), its context menu and the button of the
// empty list, as the user sees them.
TEST_F(SlidesViewControllerTest, TheToolbarAndMenusShowTheTextsTheyAlwaysHad)
{
    QStringList lines;
    SegmentedControl *control = page->slideShowSegmentedControlItem()->control();
    const SegmentedControlItem::Segments &segments
        = page->slideShowSegmentedControlItem()->segments();
    for (int i = 0; i < segments.size(); ++i) {
        const QString place = QStringLiteral("toolbar/") + QString::number(i);
        lines.append(place + QStringLiteral(" | ") + control->toolTip(i) + QStringLiteral(" | ")
                     + segments.at(i)->action());
        if (QMenu *menu = control->menu(i))
            dumpPageMenu(menu, place, lines);
    }
    page->setPresentingSlides(true);
    lines.append(QStringLiteral("toolbar/3 presenting | ")
                 + control->toolTip(SlidesViewController::SlideShowSegment));
    page->setPresentingSlides(false);
    Q_EMIT page->tableView()->customContextMenuRequested(QPoint(1, 1));
    ASSERT_EQ(menus.menus.size(), 1);
    dumpPageMenu(menus.menus.first(), QStringLiteral("context"), lines);
    lines.append(QStringLiteral("empty list | ") + page->emptyListButton()->text());

    const QString expectedPath = fixturePath(QStringLiteral("menus/slides-page.txt"));
    QFile expected(expectedPath);
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly | QIODevice::Text)) << expectedPath.toStdString();
    const QStringList expectedLines
        = QString::fromUtf8(expected.readAll()).split(u'\n', Qt::SkipEmptyParts);
    if (lines != expectedLines) {
        QFile actual(QDir::temp().filePath(QStringLiteral("slides-page.actual.txt")));
        if (actual.open(QIODevice::WriteOnly | QIODevice::Text))
            actual.write(lines.join(u'\n').toUtf8() + '\n');
    }
    EXPECT_EQ(lines, expectedLines);
}

// Each text of a command on the page is its row's title; only the slide show, whose tool tip
// follows the show, names itself.
TEST_F(SlidesViewControllerTest, CommandsShowTheTitlesOfTheirRows)
{
    const auto expectTitle = [](const QString &text, const QString &selector) {
        if (selector == Action::toggleSlideShow)
            return;
        SCOPED_TRACE(qPrintable(selector));
        EXPECT_FALSE(CommandTitles::label(selector).isEmpty());
        EXPECT_EQ(text.toStdString(), CommandTitles::label(selector).toStdString());
    };
    const auto expectMenuTitles = [&](const QMenu *menu) {
        for (const QAction *action : menu->actions()) {
            if (!action->isSeparator())
                expectTitle(action->text(), ActionDispatch::selector(action));
        }
    };
    SegmentedControl *control = page->slideShowSegmentedControlItem()->control();
    const SegmentedControlItem::Segments &segments
        = page->slideShowSegmentedControlItem()->segments();
    for (int i = 0; i < segments.size(); ++i) {
        expectTitle(control->toolTip(i), segments.at(i)->action());
        if (QMenu *menu = control->menu(i))
            expectMenuTitles(menu);
    }
    Q_EMIT page->tableView()->customContextMenuRequested(QPoint(1, 1));
    ASSERT_EQ(menus.menus.size(), 1);
    expectMenuTitles(menus.menus.first());
    expectTitle(page->emptyListButton()->text(), SlidesAction::addDefaultSlides);
}

TEST(SlidesOptionsViewControllerTest, FollowsAndWritesTheDefaults)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setInteger(130, SlidesOptionsViewController::ZoomDefaultsKey);
    defaults.removeObjectForKey(SlidesOptionsViewController::AnimatedScrollDefaultsKey);
    defaults.removeObjectForKey(SlidesOptionsViewController::SuppressDimmedDefaultsKey);
    {
        SlidesOptionsViewController options;
        ASSERT_EQ(options.zoomButton()->count(), 11);
        EXPECT_EQ(options.zoomButton()->currentData().toInt(), 100);
        EXPECT_EQ(defaults.integerForKey(SlidesOptionsViewController::ZoomDefaultsKey), 130);
        EXPECT_TRUE(options.animatedScrollCheck()->isChecked());
        EXPECT_TRUE(options.suppressDimmedCheck()->isChecked());

        options.zoomButton()->setCurrentIndex(options.zoomButton()->findData(250));
        options.commitSettings();
        EXPECT_EQ(defaults.integerForKey(SlidesOptionsViewController::ZoomDefaultsKey), 250);
        EXPECT_DOUBLE_EQ(SlidesViewController::getZoomFactor(), 2.5);
        options.animatedScrollCheck()->click();
        EXPECT_FALSE(SlidesViewController::getScrollAnimated());
        options.suppressDimmedCheck()->click();
        EXPECT_FALSE(SlidesViewController::getSuppressDimmed());
        // The check box follows a change made elsewhere.
        defaults.setBool(true, SlidesOptionsViewController::SuppressDimmedDefaultsKey);
        EXPECT_TRUE(options.suppressDimmedCheck()->isChecked());
    }
    defaults.setInteger(20, SlidesOptionsViewController::ZoomDefaultsKey);
    EXPECT_DOUBLE_EQ(SlidesViewController::getZoomFactor(), 1.0);
    for (const QString &key : {SlidesOptionsViewController::ZoomDefaultsKey,
                               SlidesOptionsViewController::AnimatedScrollDefaultsKey,
                               SlidesOptionsViewController::SuppressDimmedDefaultsKey})
        defaults.removeObjectForKey(key);

    SlidesExportViewController accessory;
    EXPECT_DOUBLE_EQ(accessory.imageScaleFactor(), 1.0);
    accessory.loadView();
    ASSERT_EQ(accessory.qualityPopup()->count(), 4);
    accessory.qualityPopup()->setCurrentIndex(3);
    EXPECT_DOUBLE_EQ(accessory.imageScaleFactor(), 3.0);
}

// The toolbar's pictures take the appearance of the moment: a page made in the light shows light
// pictures on a dark window once the appearance changes, and disabled ones stand apart.
TEST_F(SlidesViewControllerTest, ToolbarPicturesFollowTheAppearance)
{
    const QPalette saved = QGuiApplication::palette();
    const qsizetype count = page->slideShowSegmentedControlItem()->segments().size();
    ASSERT_GT(count, 0);
    for (const bool dark : {true, false}) {
        QGuiApplication::setPalette(dark ? AppAppearance::darkPalette()
                                         : AppAppearance::lightPalette());
        for (int i = 0; i < count; ++i) {
            const QIcon icon = segmentButton(i)->icon();
            const int enabled = pictureInk(icon, QIcon::Normal).lightness();
            const int disabled = pictureInk(icon, QIcon::Disabled).lightness();
            EXPECT_EQ(enabled > 128, dark) << "segment " << i << " dark " << dark;
            EXPECT_GT(std::abs(enabled - disabled), 60) << "segment " << i << " dark " << dark;
        }
    }
    QGuiApplication::setPalette(saved);
}
