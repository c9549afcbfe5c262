#pragma once

#include "app/editor/Popover.h"
#include "app/inspector/InspectorPageViewController.h"
#include "app/kit/ActionDispatch.h"
#include "core/model/interfaces/MapSlidesDelegate.h"
#include "core/support/CommandTable.h"
#include "platform/foundation/Error.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QTimer>

#include <memory>
#include <utility>

class InspectorWindowHost;
class MapSlide;
class MapSlides;
class MindMap;
class MindMapEditor;
class MindMapNode;
class MindMapStorage;
class QListView;
class QMenu;
class QPushButton;
class SegmentedControlItem;
class SlidesListModel;
class SlidesViewController;
class ToolbarBackground;

// The selectors of the Slides page's commands.
namespace SlidesAction {
inline constexpr QLatin1String addSlide("addSlide:");
inline constexpr QLatin1String addDefaultSlides("addDefaultSlides:");
inline constexpr QLatin1String addChildSequence("addChildSequence:");
inline constexpr QLatin1String retakeSlide("retakeSlide:");
inline constexpr QLatin1String deleteSlide("deleteSlide:");
inline constexpr QLatin1String deleteAllSlides("deleteAllSlides:");
inline constexpr QLatin1String moveSlideUp("moveSlideUp:");
inline constexpr QLatin1String moveSlideDown("moveSlideDown:");
inline constexpr QLatin1String refreshSlides("refreshSlides:");
inline constexpr QLatin1String exportSlides("exportSlides:");
inline constexpr QLatin1String showSlideShowPreferences("showSlideShowPreferences:");
} // namespace SlidesAction

// What a rule of the Slides page's commands sees: the page.
struct SlidesCommandState
{
    const SlidesViewController &page;
};
// A command of the Slides page: its buttons, context menu and the export.
using SlidesCommand = Command<SlidesViewController, QObject *, SlidesCommandState>;

// What the Slides page needs of the window's document (the shell adapts its editor document).
class SlidesDocument
{
public:
    virtual ~SlidesDocument() = default;
    virtual MindMap *mindMap() const = 0;
    virtual MapSlides *slides() const = 0;
    // Null while the document has no storage; the export needs one.
    virtual MindMapStorage *currentStorage() const = 0;
    // The name, without folder or extension, that the slides export proposes.
    virtual QString exportBaseName() const = 0;
    // Where the export panel starts; empty for the panel's own choice.
    virtual QString exportFolder() const = 0;
};

// The Slides page of the inspector: the document's slides as a list of thumbnails. It adds,
// retakes, deletes and reorders slides, applies the selected slide to the map (or presents it
// during a slide show), and exports every slide as a PNG picture in a zip archive.
//
// Thumbnails are made lazily: a row painted without one schedules a short timer, and each turn of
// the timer makes the thumbnail of the first slide that lacks one, so painting never renders a
// map and the event loop runs between two thumbnails.
//
// The window controller calls setPresentingSlides when a slide show starts or ends (the page
// also follows the editor view on every window update), selectFirstSlide once the show is in
// full screen, selectNextSlide/selectPreviousSlide for the show's next and previous commands and
// performAction(SlidesAction::exportSlides) for the export command.
class SlidesViewController : public InspectorPageViewController,
                             public MapSlidesDelegate,
                             public ActionResponder
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 108;
    static constexpr QSize PreviewSize {192, 108};
    // Index of the segment that starts and stops the slide show.
    static constexpr int SlideShowSegment = 3;
    // Extra room around a slide's topics when the editor zooms to it.
    static constexpr double SlideMargin = 30;
    static const QString DragType;

    // The window controller is not owned; the document is. Both are let go when the window
    // closes.
    SlidesViewController(InspectorWindowHost *editor, std::unique_ptr<SlidesDocument> document,
                         QWidget *parent = nullptr);
    ~SlidesViewController() override;

    MindMap *getMindMap() const;
    MapSlides *getSlides() const;
    MindMapEditor *mindMapEditor() const;

    // --- Window.
    void setupCompletedInWindow(QWidget *window) override;
    void windowWillClose() override;
    void windowDidUpdate();
    bool presentingSlides() const { return m_presentingSlides; }
    void setPresentingSlides(bool presenting);

    // --- The list.
    void slidesChanged(MapSlides *slides) override;
    qsizetype rowCount() const;
    // Selects the row only (outside the list: no row); with syncEditor also applies the slide.
    void selectSlideAtIndex(qsizetype index, bool syncEditor);
    void selectFirstSlide();
    void selectNextSlide();
    void selectPreviousSlide();
    // Applies the slide: presents it during a slide show, otherwise selects its topics and zooms
    // to them.
    void slideSelectedAtIndex(qsizetype index);
    // The selected row's slide, or the presented slide when no row is selected; -1 for none.
    qsizetype indexOfSelectedSlide() const;
    // Whether any topic of the row's slide is still in the map (as of the last check: a reload
    // of the list, or a window update after the map's topic tree changed). A slide keeps its
    // topics' identities; a branch cut and pasted comes back with new ones.
    bool slideHasTopics(qsizetype row) const;
    qsizetype getInsertionIndex() const;

    // --- Settings (user defaults).
    static double getZoomFactor();
    static bool getScrollAnimated();
    static bool getSuppressDimmed();

    // --- Commands.
    void addSlide();
    void addDefaultSlides();
    void addChildSequence();
    void retakeSlide();
    void deleteSlide();
    void deleteAllSlides();
    void moveSlideUp();
    void moveSlideDown();
    void refreshSlides();
    // Asks for a zip file and writes it; a failure is shown in an alert.
    void exportSlides();
    void showSlideShowPreferences();
    // Writes every slide that still has topics as "slide N.png" (N its place in the list from 1)
    // into a new zip archive at the path, replacing the file only once the archive is complete.
    // The map's folding state is the same afterwards as before.
    bool writeSlidesArchive(const QString &path, double scaleFactor, Error *error = nullptr);
    // The name the export panel proposes, without folder.
    QString proposedExportFileName() const;

    // --- Thumbnails.
    QImage createPreview(MapSlide *slide);
    // Asks for a turn of the thumbnail loop unless one is pending.
    void scheduleThumbnails();
    // One turn: the first slide without a thumbnail gets one. False when none lacked one.
    bool checkThumbnails();
    bool thumbnailsPending() const { return m_thumbnailTimer.isActive(); }
    static const QImage &defaultSlideImage();

    // --- Dragging rows.
    qsizetype dragSourceIndex() const { return m_dragSourceIndex; }
    void setDragSourceIndex(qsizetype index) { m_dragSourceIndex = index; }
    // Whether a drag of this list may drop at the row (onto it, or above it).
    bool validateDrop(qsizetype row, bool onRow) const;
    bool acceptDrop(qsizetype row, bool onRow);

    // --- ActionResponder.
    static const CommandTable<SlidesCommand> &commands();
    // Besides its own commands the page takes Cut, Copy and Delete while its list has the focus,
    // and refuses them: the map's selection that a slide made is not what the user acts on there.
    bool respondsToAction(CommandId selector) const override;
    // Runs the command only while it is enabled.
    void performAction(CommandId selector, QObject *sender) override;
    bool validateUserInterfaceItem(const UIValidator &item, QAction *menuItem) override;
    CommandPlace commandPlace() const override { return CommandPlace::Slides; }

    QListView *tableView() const { return m_tableView; }
    QPushButton *emptyListButton() const { return m_emptyListButton; }
    SegmentedControlItem *slideShowSegmentedControlItem() const
    {
        return m_slideShowSegmentedControlItem.get();
    }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadView();
    void buildToolbar();
    void buildContextMenu();
    void layoutToolbar();
    void reloadList();
    void reloadRow(qsizetype row);
    void listSelectionChanged();
    // Finds which slides still have topics in one pass over the map; with `reloadChanged`, rows
    // whose answer changed are redrawn, and a slide whose topics came back gets a new thumbnail.
    void checkSlideTopics(bool reloadChanged);
    QList<MindMapNode *> selectedTopics() const;
    void showNoTopicSelected();

    InspectorWindowHost *m_editor;
    std::unique_ptr<SlidesDocument> m_document;
    QPointer<QWidget> m_window;
    qsizetype m_dragSourceIndex = -1;
    bool m_presentingSlides = false;
    QListView *m_tableView = nullptr;
    SlidesListModel *m_model = nullptr;
    ToolbarBackground *m_toolbar = nullptr;
    QPushButton *m_emptyListButton = nullptr;
    std::shared_ptr<SegmentedControlItem> m_slideShowSegmentedControlItem;
    QMenu *m_contextMenu = nullptr;
    QMenu *m_addMenu = nullptr;
    QMenu *m_deleteMenu = nullptr;
    QPointer<Popover> m_optionsPopover;
    QTimer m_thumbnailTimer;
    QMetaObject::Connection m_updateConnection;
    // Above 0 while the page selects rows itself, so that the selection is not applied.
    int m_selecting = 0;
    // Per row: whether the slide's topics are in the map; the map's topic count and revision
    // (bumped by every change of its topic tree) when checked.
    QList<bool> m_slideHasTopics;
    std::pair<qsizetype, quint64> m_checkedTopics {-1, 0};
};
