/*
 * Runs a list of slides: each row shows the thumbnail of a MapSlide, and commands add, retake,
 * move, delete and export slides. Commands run through performAction(), which checks the command
 * table's rule before it calls the method. Changes to MapSlides come back through the delegate
 * call slidesChanged(), which reloads the list; selecting a row leads to slideSelectedAtIndex(),
 * which applies the slide to map and editor. The m_selecting counter keeps selections made by code
 * apart from the user's. Missing pictures are made one at a time by a timer loop that borrows the
 * map's state and puts it back.
 */
#include "app/inspector/slides/SlidesViewController.h"

#include "app/editor/MindMapEditor.h"
#include "app/editor/Popover.h"
#include "app/editor/SegmentedControl.h"
#include "app/editor/SegmentedControlItem.h"
#include "app/editor/ToolbarBackground.h"
#include "app/editor/ToolbarSegment.h"
#include "app/editor/actionbars/ActionBarPictures.h"
#include "app/inspector/InspectorViewController.h"
#include "app/inspector/slides/SlidesExportViewController.h"
#include "app/inspector/slides/SlidesOptionsViewController.h"
#include "app/kit/ActionNames.h"
#include "app/kit/CommandTitles.h"
#include "app/kit/ModelessPanelController.h"
#include "app/kit/Presenters.h"
#include "app/kit/WindowUpdateTick.h"
#include "core/formats/MindMapStorage.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/ElementTypes.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/slides/MapSlide.h"
#include "core/model/slides/MapSlides.h"
#include "core/render/MindMapPaintSelection.h"
#include "core/render/MindMapPainter.h"
#include "core/support/StringUtils.h"
#include "core/support/ZipArchive.h"
#include "platform/foundation/Localized.h"

#include <QAbstractListModel>
#include <QBuffer>
#include <QDateTime>
#include <QDrag>
#include <QDropEvent>
#include <QFileInfo>
#include <QImageWriter>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSet>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <utility>

const QString SlidesViewController::DragType
    = QStringLiteral("com.brindlecraft.SlidesEditorDragDropData");

namespace {

// Pictures of the page's toolbar, drawn at 16 x 16 points in the palette's text colour of the
// moment, as the other bars' pictures: a change of appearance redraws them, and a disabled one
// takes the disabled text colour.
QIcon slidesPicture(const QString &name)
{
    // The shared delete picture is preferred for this button; the drawing further down is used
    // only when that picture is null.
    if (name == QLatin1String("trash")) {
        const QIcon stock = ActionBarPictures::picture(QStringLiteral("delete"));
        if (!stock.isNull())
            return stock;
    }
    return ActionBarPictures::drawnIcon([name](QPainter &p, const QColor &color) {
        if (name == QLatin1String("add_slide")) {
            p.drawRoundedRect(QRectF(1.5, 3.5, 13, 9), 1.5, 1.5);
            p.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
            p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
        } else if (name == QLatin1String("refresh_slide")) {
            // QPainter counts arcs in sixteenths of a degree, anticlockwise from three o'clock:
            // this one starts at 30 degrees and spans 300, leaving a gap of 60 degrees at the
            // right.
            p.drawArc(QRectF(3, 3, 10, 10), 30 * 16, 300 * 16);
            QPainterPath head;
            head.moveTo(13.5, 2.5);
            head.lineTo(13.5, 6.5);
            head.lineTo(9.5, 6.5);
            p.drawPath(head);
        } else if (name == QLatin1String("trash")) {
            p.drawLine(QPointF(2.5, 4), QPointF(13.5, 4));
            p.drawLine(QPointF(6, 2), QPointF(10, 2));
            p.drawRoundedRect(QRectF(4, 4, 8, 10), 1, 1);
        } else if (name == QLatin1String("play_slides")) {
            QPainterPath triangle;
            triangle.moveTo(4.5, 2.5);
            triangle.lineTo(13, 8);
            triangle.lineTo(4.5, 13.5);
            triangle.closeSubpath();
            p.fillPath(triangle, color);
        } else if (name == QLatin1String("stop_slides")) {
            p.fillRect(QRectF(4, 4, 8, 8), color);
        } else if (name == QLatin1String("square.and.arrow.up")) {
            QPainterPath box;
            box.moveTo(5, 6.5);
            box.lineTo(3, 6.5);
            box.lineTo(3, 14.5);
            box.lineTo(13, 14.5);
            box.lineTo(13, 6.5);
            box.lineTo(11, 6.5);
            p.drawPath(box);
            p.drawLine(QPointF(8, 1.5), QPointF(8, 10));
            p.drawLine(QPointF(5.5, 4), QPointF(8, 1.5));
            p.drawLine(QPointF(10.5, 4), QPointF(8, 1.5));
        } else if (name == QLatin1String("gearshape")) {
            p.drawEllipse(QPointF(8, 8), 2, 2);
            p.drawEllipse(QPointF(8, 8), 4.8, 4.8);
            // Eight teeth, 45 degrees apart, run from radius 4.8 on the outer circle to 6.8; the
            // first, at angle 0, goes from (12.8, 8) to (14.8, 8).
            for (int i = 0; i < 8; ++i) {
                const double a = i * M_PI / 4;
                p.drawLine(QPointF(8 + 4.8 * std::cos(a), 8 + 4.8 * std::sin(a)),
                           QPointF(8 + 6.8 * std::cos(a), 8 + 6.8 * std::sin(a)));
            }
        }
    });
}

} // namespace

// The list's rows: one per slide, the thumbnail as decoration. Drags carry the page's drag type;
// drops are left to the page.
class SlidesListModel : public QAbstractListModel
{
public:
    // The model stores no slides: its answers are read from the page when asked for. A change in
    // the slides must therefore be followed by reload() or reloadRow(), or the view keeps showing
    // what it had.
    explicit SlidesListModel(SlidesViewController *page)
        : QAbstractListModel(page)
        , m_page(page)
    { }

    void reload()
    {
        beginResetModel();
        endResetModel();
    }
    void reloadRow(int row)
    {
        const QModelIndex index = this->index(row);
        if (index.isValid())
            Q_EMIT dataChanged(index, index);
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_page->rowCount());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        MapSlides *slides = m_page->getSlides();
        // Guards against a row the slide list no longer has, as can happen between a change of the
        // slides and the reload.
        if (!slides || !index.isValid() || index.row() >= slides->count())
            return QVariant();
        const MapSlide *slide = slides->slides().at(index.row()).get();
        switch (role) {
        case Qt::DecorationRole:
            return slide->preview().isNull() ? QVariant() : QVariant(slide->preview());
        case Qt::DisplayRole:
            return QString::number(index.row() + 1);
        case Qt::AccessibleTextRole: {
            const QString number = QString::number(index.row() + 1);
            if (m_page->slideHasTopics(index.row()))
                return number;
            return QString(number + QStringLiteral(": ") + localized("slide_topics_gone"));
        }
        case Qt::ToolTipRole:
            return m_page->slideHasTopics(index.row()) ? QVariant()
                                                       : QVariant(localized("slide_topics_gone"));
        default:
            return QVariant();
        }
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::ItemIsDropEnabled;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
        if (!m_page->readOnly())
            flags |= Qt::ItemIsDragEnabled;
        return flags;
    }

    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override { return {SlidesViewController::DragType}; }

    QMimeData *mimeData(const QModelIndexList &indexes) const override
    {
        if (indexes.isEmpty() || m_page->readOnly())
            return nullptr;
        // Recording the row here is what makes the drag valid: validateDrop() refuses a drop while
        // the source index is below 0.
        m_page->setDragSourceIndex(indexes.first().row());
        auto *data = new QMimeData;
        // The bytes carry no information and are not read back; the format marks the drag, and the
        // pointer kept in m_dragData identifies it.
        data->setData(SlidesViewController::DragType, QByteArrayLiteral("Hello"));
        m_dragData = data;
        return data;
    }

    bool canDropMimeData(const QMimeData *data, Qt::DropAction, int row, int,
                         const QModelIndex &parent) const override
    {
        // Only the drag this list started: data of another list is refused.
        if (!data || data != m_dragData.data() || !data->hasFormat(SlidesViewController::DragType))
            return false;
        // A valid parent means the drop is on that row; otherwise row is the gap above the row of
        // that number, or -1 for neither. The page gets the number and whether a row was hit.
        return m_page->validateDrop(parent.isValid() ? parent.row() : row, parent.isValid());
    }

    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override
    {
        if (!canDropMimeData(data, action, row, column, parent))
            return false;
        m_dragData = nullptr;
        // The page moves the slide itself; the list's own drag never removes rows afterwards.
        return m_page->acceptDrop(parent.isValid() ? parent.row() : row, parent.isValid());
    }

    void dragEnded()
    {
        // Needed after a cancelled or refused drag, since acceptDrop() clears the source index
        // only when it succeeds.
        m_dragData = nullptr;
        m_page->setDragSourceIndex(-1);
    }

private:
    SlidesViewController *m_page;
    // Mutable because mimeData() is const; a QPointer because QDrag owns and deletes the data,
    // after which this must read as null and not as a stale address.
    mutable QPointer<QMimeData> m_dragData;
};

namespace {

// Paints each row: the thumbnail (or the blank slide while it has none) centred in the row, with
// a frame in the highlight colour when selected. A row without a thumbnail asks the page for the
// thumbnail loop; the picture itself is never made here.
class SlideItemDelegate : public QStyledItemDelegate
{
public:
    explicit SlideItemDelegate(SlidesViewController *page)
        : QStyledItemDelegate(page)
        , m_page(page)
    { }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // Missing topics are tested first, so painting such a row does not ask for a thumbnail,
        // and an older picture of it is not shown.
        if (!m_page->slideHasTopics(index.row())) {
            paintWithoutTopics(painter, option, index);
            return;
        }
        const QVariant decoration = index.data(Qt::DecorationRole);
        QImage image;
        if (decoration.canConvert<QImage>())
            image = decoration.value<QImage>();
        if (image.isNull()) {
            // Rendering a preview changes the map's state for a while, so it must stay out of
            // painting. The timer does it later, and reloadRow() then has this row painted again.
            m_page->scheduleThumbnails();
            image = SlidesViewController::defaultSlideImage();
        }
        const QRectF row = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        const QRectF target = beginRow(painter, option);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, image);
        if (selected) {
            painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
            painter->drawRect(target.adjusted(-1, -1, 1, 1));
        }
        painter->setPen(option.palette.color(QPalette::Text));
        QFont small = painter->font();
        // Two points below the view's font but not under 6: 9 becomes 7, and 7 becomes 6. A font
        // sized in pixels reports -1 and also ends at 6.
        small.setPointSizeF(std::max(6.0, small.pointSizeF() - 2));
        painter->setFont(small);
        painter->drawText(QRectF(row.left() + 4, row.top() + 2, 30, 16),
                          Qt::AlignLeft | Qt::AlignTop, index.data().toString());
        painter->restore();
    }

    // Fills a selected row and answers where its picture goes: the preview's shape, centred.
    static QRectF beginRow(QPainter *painter, const QStyleOptionViewItem &option)
    {
        const QRectF row = option.rect;
        if (option.state & QStyle::State_Selected)
            painter->fillRect(row, option.palette.color(QPalette::Highlight).lighter(170));
        // The picture keeps the preview's shape and at least 4 points free on each side: a row of
        // 200 x 100 leaves 192 x 92 to fit into.
        const QSizeF size = QSizeF(SlidesViewController::PreviewSize)
                                .scaled(row.size() - QSizeF(8, 8), Qt::KeepAspectRatio);
        return QRectF(row.center().x() - size.width() / 2, row.center().y() - size.height() / 2,
                      size.width(), size.height());
    }

    // A slide whose topics are all gone: a small cross and the words, where the picture was.
    void paintWithoutTopics(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
    {
        const QRectF row = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        const QRectF card = beginRow(painter, option);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillRect(card, option.palette.color(QPalette::Base));
        painter->setPen(QPen(selected ? option.palette.color(QPalette::Highlight)
                                      : option.palette.color(QPalette::Mid),
                             selected ? 2 : 1));
        painter->drawRect(card.adjusted(0.5, 0.5, -0.5, -0.5));
        const QPointF mark(card.center().x(), card.top() + 18);
        painter->setPen(QPen(QColor(255, 59, 48), 2));
        painter->drawLine(mark + QPointF(-6, -6), mark + QPointF(6, 6));
        painter->drawLine(mark + QPointF(-6, 6), mark + QPointF(6, -6));
        painter->setPen(option.palette.color(QPalette::Text));
        QFont small = painter->font();
        small.setPointSizeF(std::max(6.0, small.pointSizeF() - 1));
        painter->setFont(small);
        painter->drawText(card.adjusted(8, 30, -8, -4),
                          Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                          localized("slide_topics_gone"));
        // A second step down from the size already reduced, which matches the number on an
        // ordinary row: from 13 points the words get 12 and the number 11, the same as 13 - 2 in
        // paint().
        small.setPointSizeF(std::max(6.0, small.pointSizeF() - 1));
        painter->setFont(small);
        painter->drawText(QRectF(row.left() + 4, row.top() + 2, 30, 16),
                          Qt::AlignLeft | Qt::AlignTop, index.data().toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The height does not depend on the slide, and setUniformItemSizes(true) in loadView()
        // relies on that; with rows of different heights that setting would have to go.
        return QSize(std::max(option.rect.width(), SlidesViewController::PreviewSize.width()),
                     SlidesViewController::RowHeight);
    }

private:
    SlidesViewController *m_page;
};

// The list: rows move by dragging without the view removing anything after the drop.
class SlidesTableView : public QListView
{
public:
    SlidesTableView(SlidesListModel *model, QWidget *parent)
        : QListView(parent)
        , m_model(model)
    { }

protected:
    // Every drop goes to the model, which asks the page: the list view's own row moves (for
    // drops between rows) would bypass the page's rules.
    void dropEvent(QDropEvent *event) override
    {
        QAbstractItemView::dropEvent(event);
        stopAutoScroll();
        setState(NoState);
        viewport()->update();
    }

    void startDrag(Qt::DropActions) override
    {
        const QModelIndexList indexes = selectedIndexes();
        if (indexes.isEmpty())
            return;
        QMimeData *data = m_model->mimeData(indexes);
        if (!data)
            return;
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        const QImage thumbnail = indexes.first().data(Qt::DecorationRole).value<QImage>();
        if (!thumbnail.isNull())
            drag->setPixmap(QPixmap::fromImage(
                thumbnail.scaled(96, 54, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        // The call returns only after the drop or the cancel, so acceptDrop() has used the source
        // index by the time dragEnded() clears it.
        drag->exec(Qt::MoveAction);
        m_model->dragEnded();
    }

private:
    SlidesListModel *m_model;
};

} // namespace

SlidesViewController::SlidesViewController(InspectorWindowHost *editor,
                                           std::unique_ptr<SlidesDocument> document,
                                           QWidget *parent)
    : InspectorPageViewController(parent)
    , m_editor(editor)
    , m_document(std::move(document))
{
    // The timer is single shot and is started again only after checkThumbnails() has made a
    // picture. Events are handled between two pictures, and the loop stops by itself once a pass
    // finds nothing to do.
    m_thumbnailTimer.setSingleShot(true);
    m_thumbnailTimer.setInterval(1);
    connect(&m_thumbnailTimer, &QTimer::timeout, this, [this] {
        if (checkThumbnails())
            scheduleThumbnails();
    });
    loadView();
}

SlidesViewController::~SlidesViewController()
{
    m_thumbnailTimer.stop();
    disconnect(m_updateConnection);
    // The delegate is taken back only while it is still this page, so a delegate set by someone
    // else in the meantime stays in place.
    if (MapSlides *slides = getSlides(); slides && slides->delegate() == this)
        slides->setDelegate(nullptr);
    // The segments were given this page as their action target. Child widgets are destroyed after
    // this body, in the base class, so the pointers to the page must be dropped here.
    if (m_slideShowSegmentedControlItem)
        m_slideShowSegmentedControlItem->dropTargetReferences();
    if (m_toolbar)
        m_toolbar->dropTargetReferences();
}

MindMap *SlidesViewController::getMindMap() const
{
    return m_document ? m_document->mindMap() : nullptr;
}

MapSlides *SlidesViewController::getSlides() const
{
    return m_document ? m_document->slides() : nullptr;
}

MindMapEditor *SlidesViewController::mindMapEditor() const
{
    return m_editor ? m_editor->mindMapEditor() : nullptr;
}

// ---------------------------------------------------------------- view

void SlidesViewController::loadView()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolbar = new ToolbarBackground(this);
    layout->addWidget(m_toolbar);

    m_model = new SlidesListModel(this);
    m_tableView = new SlidesTableView(m_model, this);
    m_tableView->setObjectName(QStringLiteral("slidesList"));
    m_tableView->setModel(m_model);
    m_tableView->setItemDelegate(new SlideItemDelegate(this));
    m_tableView->setUniformItemSizes(true);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setDragEnabled(true);
    m_tableView->setAcceptDrops(true);
    m_tableView->setDropIndicatorShown(true);
    m_tableView->setDragDropMode(QAbstractItemView::DragDrop);
    m_tableView->setDefaultDropAction(Qt::MoveAction);
    m_tableView->setDragDropOverwriteMode(false);
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    layout->addWidget(m_tableView, 1);
    // Connected after setModel(), which gives the view a new selection model; a connection made
    // earlier would watch the old one.
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SlidesViewController::listSelectionChanged);

    // A child of the list but in no layout: it floats over the empty list, is centred by
    // resizeEvent() and reloadList(), and is visible only while there are no rows.
    m_emptyListButton
        = new QPushButton(CommandTitles::label(SlidesAction::addDefaultSlides), m_tableView);
    m_emptyListButton->setObjectName(QStringLiteral("emptyListButton"));
    connect(m_emptyListButton, &QPushButton::clicked, this, [this] {
        static const CommandId command(SlidesAction::addDefaultSlides);
        performAction(command, m_emptyListButton);
    });

    buildToolbar();
    buildContextMenu();
    if (MapSlides *slides = getSlides())
        slides->setDelegate(this);
    // Called by hand once, because slides that already exist when the page is built cause no
    // change that would fill the list.
    slidesChanged(getSlides());
}

void SlidesViewController::buildToolbar()
{
    const auto segment = [&](const char *picture, ActionResponder *target, const QString &action,
                             const QString &toolTip) {
        return ToolbarSegment::toolbarSegment(slidesPicture(QLatin1String(picture)), target, action,
                                              toolTip);
    };
    const auto command = [&](const char *picture, const QString &action) {
        return segment(picture, this, action, CommandTitles::label(action));
    };
    // The slide show belongs to the window controller: its segment goes along the chain. Its tool
    // tip follows the show (setPresentingSlides).
    const SegmentedControlItem::Segments segments = {
        command("add_slide", SlidesAction::addSlide),
        command("refresh_slide", SlidesAction::retakeSlide),
        command("trash", SlidesAction::deleteSlide),
        segment("play_slides", nullptr, Action::toggleSlideShow,
                localized("action_start_slideshow")),
        command("square.and.arrow.up", SlidesAction::exportSlides),
        command("gearshape", SlidesAction::showSlideShowPreferences),
    };
    // The order of the segments is tied to numbers used elsewhere: the menus go to 0 (add) and 2
    // (delete) below, and setPresentingSlides() changes the one at SlideShowSegment. Inserting a
    // segment in front means moving all of these.
    m_slideShowSegmentedControlItem = std::make_shared<SegmentedControlItem>(segments);

    const auto addItem = [this](QMenu *menu, QLatin1String selector) {
        const CommandId action(selector);
        QAction *item = menu->addAction(CommandTitles::label(action.selector()));
        connect(item, &QAction::triggered, this,
                [this, action] { performAction(action, nullptr); });
        ActionDispatch::setCommand(item, action);
    };
    m_addMenu = new QMenu(this);
    addItem(m_addMenu, SlidesAction::addSlide);
    addItem(m_addMenu, SlidesAction::addDefaultSlides);
    addItem(m_addMenu, SlidesAction::addChildSequence);
    m_deleteMenu = new QMenu(this);
    addItem(m_deleteMenu, SlidesAction::deleteSlide);
    addItem(m_deleteMenu, SlidesAction::deleteAllSlides);
    for (QMenu *menu : {m_addMenu, m_deleteMenu}) {
        // Whether a command is possible depends on the selection and the number of slides, so it
        // is worked out each time the menu opens.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            for (QAction *item : menu->actions())
                item->setEnabled(
                    validateUserInterfaceItem(UIValidator(ActionDispatch::command(item), 0), item));
        });
    }
    SegmentedControl *control = m_slideShowSegmentedControlItem->control();
    control->setMenu(m_addMenu, 0);
    control->setMenu(m_deleteMenu, 2);
    segments.at(0)->setHandleMenu(false);
    segments.at(2)->setHandleMenu(false);
    m_toolbar->addSegmentedControlItems({m_slideShowSegmentedControlItem});
    layoutToolbar();
}

void SlidesViewController::layoutToolbar()
{
    if (!m_toolbar || !m_slideShowSegmentedControlItem)
        return;
    QWidget *control = m_slideShowSegmentedControlItem->control();
    const int height = control->height() + 2 * ToolbarBackground::RowTopInset;
    m_toolbar->setFixedHeight(height);
    // The control sits 8 points from the leading edge. From right to left, a page 300 wide with a
    // control 240 wide gives x = 52; a page that is too narrow gives 0, so the control's left end
    // stays inside.
    const int x = hasRtlLayout(this) ? std::max(0, width() - control->width() - 8) : 8;
    control->move(x, ToolbarBackground::RowTopInset);
}

void SlidesViewController::buildContextMenu()
{
    m_contextMenu = new QMenu(this);
    const auto add = [this](const QString &title, const QString &action) {
        QAction *item = m_contextMenu->addAction(title);
        // Bound by command through ActionDispatch and not connected to performAction(), which
        // would do nothing for toggleSlideShow, a command the page's own table lacks.
        ActionDispatch::bindAction(item, CommandId(action));
    };
    const auto addCommand = [&](const QString &action) {
        add(CommandTitles::label(action), action);
    };
    addCommand(SlidesAction::addSlide);
    addCommand(SlidesAction::addDefaultSlides);
    addCommand(SlidesAction::addChildSequence);
    addCommand(SlidesAction::retakeSlide);
    m_contextMenu->addSeparator();
    addCommand(SlidesAction::deleteSlide);
    addCommand(SlidesAction::deleteAllSlides);
    m_contextMenu->addSeparator();
    addCommand(SlidesAction::moveSlideUp);
    addCommand(SlidesAction::moveSlideDown);
    m_contextMenu->addSeparator();
    // The window's toggle has no title of its own: it starts or stops the show.
    add(localized("action_start_slideshow"), Action::toggleSlideShow);
    addCommand(SlidesAction::refreshSlides);
    addCommand(SlidesAction::exportSlides);
    ActionDispatch::installMenuValidation(m_contextMenu);
    m_tableView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tableView, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        m_tableView->setFocus(Qt::MouseFocusReason);
        MenuPresenter::presenter()->popUpMenu(m_contextMenu,
                                              m_tableView->viewport()->mapToGlobal(point));
    });
}

void SlidesViewController::resizeEvent(QResizeEvent *event)
{
    InspectorPageViewController::resizeEvent(event);
    layoutToolbar();
    if (m_emptyListButton) {
        m_emptyListButton->adjustSize();
        const QSize size = m_emptyListButton->size();
        m_emptyListButton->move((m_tableView->width() - size.width()) / 2, 40);
    }
}

// ---------------------------------------------------------------- window

void SlidesViewController::setupCompletedInWindow(QWidget *window)
{
    if (!window) {
        qWarning("Error: Uninitialized window");
        return;
    }
    InspectorPageViewController::setupCompletedInWindow(window);
    m_window = window;
    // A second call must replace the connection; with two of them, windowDidUpdate() would run
    // twice for each update.
    disconnect(m_updateConnection);
    m_updateConnection
        = connect(WindowUpdateTick::forWindow(window), &WindowUpdateTick::windowDidUpdate, this,
                  &SlidesViewController::windowDidUpdate);
}

void SlidesViewController::windowDidUpdate()
{
    if (windowClosed())
        return;
    if (m_toolbar)
        m_toolbar->validateSegmentedControlItems();
    MindMapEditor *editor = mindMapEditor();
    setPresentingSlides(editor && editor->presentingSlides());
    // Checked after the topic tree changed, not at every update.
    if (MindMap *map = getMindMap();
        map && std::pair(map->nodes().size(), map->iconsRevision()) != m_checkedTopics)
        checkSlideTopics(true);
}

void SlidesViewController::windowWillClose()
{
    InspectorPageViewController::windowWillClose();
    m_thumbnailTimer.stop();
    disconnect(m_updateConnection);
    // The order matters: getSlides() goes through m_document, so the delegate is cleared before
    // the document is released. The reload at the end then finds no slides and empties the list.
    if (MapSlides *slides = getSlides(); slides && slides->delegate() == this)
        slides->setDelegate(nullptr);
    m_editor = nullptr;
    m_document.reset();
    reloadList();
}

void SlidesViewController::setPresentingSlides(bool presenting)
{
    // This is called at every window update, so the picture and tool tip are touched only when the
    // state has flipped.
    if (m_presentingSlides == presenting)
        return;
    m_presentingSlides = presenting;
    if (!m_slideShowSegmentedControlItem)
        return;
    SegmentedControl *control = m_slideShowSegmentedControlItem->control();
    control->setToolTip(localized(presenting ? "action_stop_slideshow" : "action_start_slideshow"),
                        SlideShowSegment);
    control->setImage(slidesPicture(QLatin1String(presenting ? "stop_slides" : "play_slides")),
                      SlideShowSegment);
}

// ---------------------------------------------------------------- list

qsizetype SlidesViewController::rowCount() const
{
    if (windowClosed())
        return 0;
    MapSlides *slides = getSlides();
    return slides ? slides->count() : 0;
}

void SlidesViewController::slidesChanged(MapSlides *)
{
    reloadList();
}

void SlidesViewController::reloadList()
{
    if (!m_model)
        return;
    // The topic flags come first, because the reset makes the view ask for rows and painting reads
    // slideHasTopics(). No single rows are reloaded, as the whole list follows.
    checkSlideTopics(false);
    // Counted up so that a selection change during the reset is not taken for a click, which would
    // apply a slide to the map.
    ++m_selecting;
    m_model->reload();
    --m_selecting;
    if (m_emptyListButton) {
        m_emptyListButton->setVisible(rowCount() == 0);
        m_emptyListButton->adjustSize();
        m_emptyListButton->move((m_tableView->width() - m_emptyListButton->width()) / 2, 40);
    }
}

bool SlidesViewController::slideHasTopics(qsizetype row) const
{
    // A row that has not been checked counts as having topics, so the warning is shown only where
    // the check has really found none.
    return row < 0 || row >= m_slideHasTopics.size() || m_slideHasTopics.at(row);
}

void SlidesViewController::checkSlideTopics(bool reloadChanged)
{
    MindMap *map = getMindMap();
    MapSlides *slides = windowClosed() ? nullptr : getSlides();
    // The old flags are moved out and the list starts empty, so the early return below leaves it
    // empty, which slideHasTopics() reads as topics present.
    const QList<bool> before = std::exchange(m_slideHasTopics, {});
    // The stamp is taken before the early return; otherwise windowDidUpdate() would find a
    // difference at each update for a map without slides. Without a map the size is -1, which no
    // real node count equals.
    m_checkedTopics = map ? std::pair(map->nodes().size(), map->iconsRevision())
                          : std::pair(qsizetype(-1), quint64(0));
    if (!map || !slides || slides->count() == 0)
        return;
    // The guids used by the slides are collected first, then those of them found in the map. This
    // way the map's topics are walked once and not once for each slide.
    QSet<QString> wanted;
    for (const std::shared_ptr<MapSlide> &slide : slides->slides()) {
        for (const QString &guid : slide->guids())
            wanted.insert(guid);
    }
    QSet<QString> present;
    for (const std::shared_ptr<MindMapNode> &node : map->nodes()) {
        if (node->hasGuid() && wanted.contains(node->guid()))
            present.insert(node->guid());
    }
    for (qsizetype i = 0; i < slides->count(); ++i) {
        const std::shared_ptr<MapSlide> &slide = slides->slides().at(i);
        const QStringList &guids = slide->guids();
        // One surviving topic is enough: a slide with guids a and b keeps its flag when only b is
        // in the map. A slide without guids gets false, since any_of() finds nothing in an empty
        // range.
        const bool has = std::any_of(guids.cbegin(), guids.cend(), [&present](const QString &guid) {
            return present.contains(guid);
        });
        m_slideHasTopics.append(has);
        // Rows without an earlier flag are skipped too: with 3 flags before and 4 slides now, row
        // 3 has nothing to compare with.
        if (!reloadChanged || i >= before.size() || before.at(i) == has)
            continue;
        // Topics back (an undo): the picture made without them is made again.
        if (has)
            slide->setPreview(QImage());
        reloadRow(i);
    }
}

void SlidesViewController::reloadRow(qsizetype row)
{
    if (m_model)
        m_model->reloadRow(int(row));
}

void SlidesViewController::listSelectionChanged()
{
    // Selections set by selectSlideAtIndex() end here; that method calls slideSelectedAtIndex()
    // itself when the map is to follow.
    if (m_selecting > 0)
        return;
    const QModelIndexList rows = m_tableView->selectionModel()->selectedRows();
    if (!rows.isEmpty())
        slideSelectedAtIndex(rows.first().row());
}

void SlidesViewController::selectSlideAtIndex(qsizetype index, bool syncEditor)
{
    ++m_selecting;
    // An index outside the list is allowed and clears the selection. Setting the current index,
    // and not just the selection, lets the arrow keys go on from the chosen row.
    if (index >= 0 && index < rowCount()) {
        const QModelIndex row = m_model->index(int(index));
        m_tableView->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
        m_tableView->scrollTo(row);
    } else {
        m_tableView->selectionModel()->clearSelection();
    }
    --m_selecting;
    // This does not depend on whether the selection has changed: choosing the row that is already
    // selected still applies its slide again.
    if (syncEditor)
        slideSelectedAtIndex(index);
}

void SlidesViewController::selectFirstSlide()
{
    selectSlideAtIndex(0, true);
}

void SlidesViewController::selectNextSlide()
{
    const qsizetype index = indexOfSelectedSlide();
    if (index >= 0 && index + 1 < rowCount())
        selectSlideAtIndex(index + 1, true);
}

void SlidesViewController::selectPreviousSlide()
{
    const qsizetype index = indexOfSelectedSlide();
    if (index > 0)
        selectSlideAtIndex(index - 1, true);
}

qsizetype SlidesViewController::indexOfSelectedSlide() const
{
    MapSlides *slides = getSlides();
    if (!slides || windowClosed())
        return -1;
    const QModelIndexList rows = m_tableView->selectionModel()->selectedRows();
    // The list's own selection comes first. Without one, the slide on show stands in, so stepping
    // to the next or previous slide still has a starting point when a reload has dropped the
    // selection.
    if (!rows.isEmpty() && rows.first().row() < slides->count())
        return rows.first().row();
    if (MindMapEditor *editor = mindMapEditor(); editor && editor->presentedSlide()) {
        for (qsizetype i = 0; i < slides->count(); ++i) {
            if (slides->slides().at(i).get() == editor->presentedSlide())
                return i;
        }
    }
    return -1;
}

qsizetype SlidesViewController::getInsertionIndex() const
{
    const qsizetype selected = indexOfSelectedSlide();
    // New slides go right after the selected one: with the second of five selected, index 1, the
    // new one gets index 2. With none selected they go to the end.
    if (selected >= 0)
        return selected + 1;
    MapSlides *slides = getSlides();
    return slides ? slides->count() : 0;
}

void SlidesViewController::slideSelectedAtIndex(qsizetype index)
{
    MindMap *map = getMindMap();
    MapSlides *slides = getSlides();
    if (!map || !slides || index < 0 || index >= slides->count())
        return;
    // Kept alive even if applying it changes the list.
    const std::shared_ptr<MapSlide> slide = slides->slides().at(index);
    MindMapEditor *editor = mindMapEditor();
    map->beginUpdate();
    const QList<MindMapNode *> nodes = slide->getNodes();
    slide->restoreState();
    map->setSelectedElement(nullptr);
    // During a show the slide is handed to the editor and no topic is selected. Otherwise its
    // topics become the selection, which is where addSlide() and retakeSlide() find them through
    // selectedTopics().
    if (editor && editor->presentingSlides()) {
        editor->setPresentedSlide(slide);
    } else {
        bool first = true;
        for (MindMapNode *node : nodes) {
            map->forceNodeVisible(node);
            map->toggleSelection(node, first);
            first = false;
        }
    }
    map->endUpdate();
    if (!editor)
        return;
    if (nodes.isEmpty()) {
        editor->markEditorDirty();
        return;
    }
    // Brought up to date before measuring: the zoom area is taken from the topics as the restored
    // state shows them, and stale element states could give the wrong rectangle.
    map->validateElementStates();
    MindMapPaintSelection selection(map);
    selection.setToNodes(nodes);
    const QRectF area
        = selection.visualArea().adjusted(-SlideMargin, -SlideMargin, SlideMargin, SlideMargin);
    editor->zoomToRect(area, getScrollAnimated(), getZoomFactor());
}

// ---------------------------------------------------------------- settings

double SlidesViewController::getZoomFactor()
{
    // Turns percent into a factor: a stored 150 gives 1.5, and a missing value gives 1.0 through
    // the fallback in storedZoom().
    return SlidesOptionsViewController::storedZoom() / 100.0;
}

bool SlidesViewController::getScrollAnimated()
{
    return SlidesOptionsViewController::storedAnimatedScroll();
}

bool SlidesViewController::getSuppressDimmed()
{
    return SlidesOptionsViewController::storedSuppressDimmed();
}

// ---------------------------------------------------------------- thumbnails

const QImage &SlidesViewController::defaultSlideImage()
{
    static const QImage image = [] {
        QImage blank(PreviewSize, QImage::Format_ARGB32_Premultiplied);
        blank.fill(QColor(236, 236, 236));
        QPainter p(&blank);
        p.setPen(QColor(200, 200, 200));
        p.drawRect(QRectF(0.5, 0.5, PreviewSize.width() - 1, PreviewSize.height() - 1));
        return blank;
    }();
    return image;
}

QImage SlidesViewController::createPreview(MapSlide *slide)
{
    MindMap *map = getMindMap();
    if (!map || !slide)
        return QImage();
    map->beginUpdate();
    // A temporary MapSlide that is not in the list serves as the memory of the map's present
    // state. It is captured before the slide is applied and restored after rendering, so a preview
    // does not leave the map showing the slide.
    MapSlide current(map);
    current.captureState({});
    slide->restoreState();
    map->validateElementStates();
    QImage image = MindMapPainter::createSlideThumbnail(map, slide->getNodes(), PreviewSize,
                                                        getSuppressDimmed());
    current.restoreState();
    map->endUpdate();
    // Needed a second time because the restore has changed the elements again; without it they
    // could keep states worked out for the slide.
    map->validateElementStates();
    // A slide whose picture cannot be made shows the blank slide rather than retrying forever.
    if (image.isNull())
        image = defaultSlideImage();
    slide->setPreview(image);
    return image;
}

void SlidesViewController::scheduleThumbnails()
{
    // Painting may call this for many rows. A running timer is left alone, because starting it
    // again would put the timeout off each time.
    if (!m_thumbnailTimer.isActive() && !windowClosed())
        m_thumbnailTimer.start();
}

bool SlidesViewController::checkThumbnails()
{
    MapSlides *slides = getSlides();
    if (!slides || windowClosed())
        return false;
    // At most one picture is made per call, so a long list does not hold up the window. The search
    // starts at the front each time and so also finds slides whose preview was cleared in the
    // meantime.
    for (qsizetype i = 0; i < slides->count(); ++i) {
        const std::shared_ptr<MapSlide> slide = slides->slides().at(i);
        if (slide->preview().isNull()) {
            createPreview(slide.get());
            reloadRow(i);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- commands

QList<MindMapNode *> SlidesViewController::selectedTopics() const
{
    QList<MindMapNode *> nodes;
    if (MindMap *map = getMindMap()) {
        for (MindMapElement *element : map->selection(ElementTypeNode))
            nodes.append(static_cast<MindMapNode *>(element));
    }
    return nodes;
}

void SlidesViewController::showNoTopicSelected()
{
    FeedbackCenter::feedbackCenter().showEditorMessage(localized("error_no_topic_selected"), 1);
}

void SlidesViewController::addSlide()
{
    MapSlides *slides = getSlides();
    if (!slides)
        return;
    const QList<MindMapNode *> nodes = selectedTopics();
    if (nodes.isEmpty()) {
        showNoTopicSelected();
        return;
    }
    // Read before the insertion, because the reload that follows a change drops the row selection
    // the index is derived from.
    const qsizetype index = getInsertionIndex();
    slides->beginUpdate();
    MapSlide *slide = slides->insertAtIndex(index);
    if (slide) {
        // The capture comes first, since the preview renders the captured state. Making the
        // picture at once spares the new row the blank slide it would show while waiting for the
        // timer.
        slide->captureState(nodes);
        createPreview(slide);
    }
    slides->endUpdate();
    // The new slide is shown as a click on its row would show it.
    if (slide)
        selectSlideAtIndex(index, true);
}

void SlidesViewController::addDefaultSlides()
{
    MindMap *map = getMindMap();
    MapSlides *slides = getSlides();
    if (!map || !slides)
        return;
    const qsizetype first = getInsertionIndex();
    qsizetype index = first;
    map->beginUpdate();
    slides->beginUpdate();
    // The loop unfolds and folds branches of the user's map; this copy of its state, restored
    // after the loop, undoes that.
    MapSlide saved(map);
    saved.captureState({});
    // Pre-order over every branch; topics without children get no slide of their own.
    QList<MindMapNode *> stack;
    const QList<std::shared_ptr<MindMapNode>> themes = map->centralThemes();
    // Themes, and later children, are pushed in reverse so that the first one is taken from the
    // end of the stack first. For a theme T with children A and B, where A has a child C, the
    // slides are T, A, B and then A, C; B and C, having no children, give none.
    for (auto it = themes.crbegin(); it != themes.crend(); ++it)
        stack.append(it->get());
    while (!stack.isEmpty()) {
        MindMapNode *node = stack.takeLast();
        // A central theme gets its slide even when it has no children, so a map with a lone theme
        // still yields one slide.
        const bool isTheme = !node->parent();
        const QList<MindMapNode *> children = node->children();
        if (!isTheme && children.isEmpty())
            continue;
        map->forceNodeVisible(node);
        node->setCollapsed(false);
        QList<MindMapNode *> shown {node};
        // Children are shown but folded, so a slide holds one topic with its direct children and
        // nothing deeper. A child that has children of its own is unfolded when its turn comes.
        for (MindMapNode *child : children) {
            child->setIsHidden(false);
            child->setCollapsed(true);
            shown.append(child);
        }
        map->validateElementStates();
        if (MapSlide *slide = slides->insertAtIndex(index)) {
            slide->captureState(shown);
            ++index;
        }
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            stack.append(*it);
    }
    saved.restoreState();
    slides->endUpdate();
    map->endUpdate();
    map->validateElementStates();
    // If nothing was inserted, index still equals first, which then points to an older slide or
    // past the end, and the selection is left alone.
    if (index > first)
        selectSlideAtIndex(first, true);
}

void SlidesViewController::addChildSequence()
{
    MindMap *map = getMindMap();
    MapSlides *slides = getSlides();
    if (!map || !slides)
        return;
    MindMapNode *node = map->selectedNode();
    if (!node) {
        showNoTopicSelected();
        return;
    }
    const qsizetype first = getInsertionIndex();
    qsizetype index = first;
    map->beginUpdate();
    slides->beginUpdate();
    MapSlide saved(map);
    saved.captureState({});
    // This list grows from slide to slide: a topic T with children A and B gives three slides,
    // showing T, then T and A, then T, A and B. Only direct children take part.
    QList<MindMapNode *> shown {node};
    if (MapSlide *slide = slides->insertAtIndex(index++))
        slide->captureState(shown);
    const QList<MindMapNode *> children = node->children();
    for (MindMapNode *child : children) {
        map->forceNodeVisible(child);
        map->validateElementStates();
        shown.append(child);
        if (MapSlide *slide = slides->insertAtIndex(index))
            slide->captureState(shown);
        ++index;
    }
    saved.restoreState();
    slides->endUpdate();
    map->endUpdate();
    map->validateElementStates();
    selectSlideAtIndex(first, true);
}

void SlidesViewController::retakeSlide()
{
    MindMap *map = getMindMap();
    MapSlides *slides = getSlides();
    const qsizetype index = indexOfSelectedSlide();
    const QList<MindMapNode *> nodes = selectedTopics();
    // Both a selected slide, as the one to replace, and selected topics, as the new content, are
    // needed. Otherwise it returns without a message, unlike addSlide().
    if (!map || !slides || index < 0 || nodes.isEmpty())
        return;
    MapSlide *slide = slides->slides().at(index).get();
    slide->captureState(nodes);
    createPreview(slide);
    // The capture works on the slide itself and makes no call on the slide list, so the map is
    // marked as modified here.
    map->markModified();
    reloadRow(index);
    selectSlideAtIndex(index, false);
}

void SlidesViewController::deleteSlide()
{
    MapSlides *slides = getSlides();
    const qsizetype index = indexOfSelectedSlide();
    if (!slides || index < 0)
        return;
    slides->removeAtIndex(index);
    // Selects the slide before the removed one. For the first slide this is -1, which clears the
    // selection; the map view stays where it is.
    selectSlideAtIndex(index - 1, false);
}

void SlidesViewController::deleteAllSlides()
{
    if (MapSlides *slides = getSlides())
        slides->removeAll();
}

void SlidesViewController::moveSlideUp()
{
    MapSlides *slides = getSlides();
    const qsizetype index = indexOfSelectedSlide();
    if (!slides || index <= 0)
        return;
    slides->exchangeIndex1(index, index - 1);
    // The selection follows the slide to its new row, so repeating the command carries the same
    // slide on step by step.
    selectSlideAtIndex(index - 1, false);
}

void SlidesViewController::moveSlideDown()
{
    MapSlides *slides = getSlides();
    const qsizetype index = indexOfSelectedSlide();
    if (!slides || index < 0 || index + 1 >= slides->count())
        return;
    slides->exchangeIndex1(index, index + 1);
    selectSlideAtIndex(index + 1, false);
}

void SlidesViewController::refreshSlides()
{
    MapSlides *slides = getSlides();
    if (!slides)
        return;
    // Clearing the previews is enough to have them made again: the reloaded rows are painted
    // without a picture and start the thumbnail loop.
    for (const std::shared_ptr<MapSlide> &slide : slides->slides())
        slide->setPreview(QImage());
    // Read before the reload, which drops the list's selection; the same row is then selected
    // again without moving the map.
    const qsizetype selected = indexOfSelectedSlide();
    reloadList();
    selectSlideAtIndex(selected, false);
}

void SlidesViewController::showSlideShowPreferences()
{
    if (m_optionsPopover)
        m_optionsPopover->close();
    auto *popover = new Popover(this);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setContentWidget(new SlidesOptionsViewController);
    m_optionsPopover = popover;
    const QRectF strip(0, 0, m_tableView->width(), 2);
    popover->showRelativeToRect(strip, m_tableView, Qt::BottomEdge);
}

QString SlidesViewController::proposedExportFileName() const
{
    QString base = m_document ? m_document->exportBaseName() : QString();
    // The name is shortened before the extension is added, so the cut cannot take .zip away. A
    // name left empty by the cleaning is replaced by the export command's title.
    base = stringWithSaneFileNameLength(stringByRemovingInvalidPathCharsAllowSpaces(base, true))
               .trimmed();
    if (base.isEmpty())
        base = localized("action_export_slides");
    return base + QStringLiteral(".zip");
}

void SlidesViewController::exportSlides()
{
    if (!m_document || !m_document->currentStorage())
        return;
    // It must live until the panel has closed: the request holds only its address, and the density
    // is read from it afterwards. Loading it early gives it its controls and size before the panel
    // gets it.
    SlidesExportViewController accessory;
    accessory.loadView();
    FilePanelRequest request;
    request.mode = FilePanelRequest::Save;
    request.title = localized("action_export_slides");
    request.fileName = proposedExportFileName();
    request.directory = m_document->exportFolder();
    request.nameFilters = {QStringLiteral("Zip (*.zip)")};
    request.accessoryView = &accessory;
    const QStringList chosen = FilePanelPresenter::presenter()->runPanel(request, window());
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    QString path = chosen.first();
    // The name talk.ZIP stays as it is, while talk.pdf becomes talk.pdf.zip and a bare talk
    // becomes talk.zip.
    if (QFileInfo(path).suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".zip");
    // The factor is half the density tag: 2 gives 1.0, 3 gives 1.5 and 6 gives 3.0.
    const double scale = accessory.imageScaleFactor();
    Error error;
    if (writeSlidesArchive(path, scale, &error))
        return;
    AlertRequest alert;
    alert.style = AlertRequest::Warning;
    alert.messageText = error.localizedDescription();
    alert.informativeText = error.localizedFailureReason();
    alert.buttons = {localized("ok_button_title")};
    AlertPresenter::presenter()->runAlert(alert, window());
}

bool SlidesViewController::writeSlidesArchive(const QString &path, double scaleFactor, Error *error)
{
    MindMap *map = getMindMap();
    MapSlides *slides = getSlides();
    // Answers false so that a failing path can report and leave in one statement; a null error
    // pointer is allowed.
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = OrvellaErrorWithDetails(11, localized("error_export_slides_failed"), reason);
        return false;
    };
    if (!map || !slides)
        return fail(localized("error_export_slides_no_map"));
    // Copied: rendering must not be disturbed by a change of the list.
    const QList<std::shared_ptr<MapSlide>> list = slides->slides();
    const bool suppressDimmed = getSuppressDimmed();
    map->beginUpdate();
    // The map's state is set aside as in createPreview(). From here on, failures leave the loop by
    // its condition or by break and not by return, so saved.restoreState() below is reached in
    // either case.
    MapSlide saved(map);
    saved.captureState({});
    ZipArchive zip;
    bool ok = zip.CreateZipFile2(path);
    QString reason = zip.failureReason();
    const QDateTime date = QDateTime::currentDateTime();
    for (qsizetype i = 0; ok && i < list.size(); ++i) {
        MapSlide *slide = list.at(i).get();
        const QList<MindMapNode *> nodes = slide->getNodes();
        // A slide without topics is left out but keeps its number: if the second of three is
        // empty, the archive holds slide 1.png and slide 3.png.
        if (nodes.isEmpty())
            continue;
        // The slide's state is restored before its topics are made visible, since a restore
        // afterwards could hide them again; the element states are then validated for the finished
        // arrangement.
        slide->restoreState();
        for (MindMapNode *node : nodes)
            map->forceNodeVisible(node);
        map->validateElementStates();
        const QImage image
            = MindMapPainter::createSlideExport(map, nodes, scaleFactor, suppressDimmed);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (image.isNull() || !writer.write(image)) {
            ok = false;
            reason = localizedFormat(QStringLiteral("error_export_slides_picture"),
                                     {QString::number(i + 1)});
            break;
        }
        const QString name
            = QStringLiteral("slide ") + QString::number(i + 1) + QStringLiteral(".png");
        if (!zip.addDataToZip(png, date, name)) {
            ok = false;
            reason = zip.failureReason();
        }
    }
    // Closing can itself fail, so its result decides the outcome too. After an earlier failure the
    // archive is discarded and not closed.
    if (ok) {
        ok = zip.CloseZipFile2();
        if (!ok)
            reason = zip.failureReason();
    } else {
        zip.discardZipFile();
    }
    saved.restoreState();
    map->endUpdate();
    map->validateElementStates();
    if (!ok) {
        // Keeps the error from being without detail: when no reason was given, the file's name
        // stands in.
        if (reason.isEmpty())
            reason = QFileInfo(path).fileName();
        return fail(reason);
    }
    return true;
}

// ---------------------------------------------------------------- dragging

bool SlidesViewController::validateDrop(qsizetype row, bool onRow) const
{
    // The source index is -1 unless a drag from this list is running; the upper bound covers
    // slides that were removed while the drag was going on.
    if (readOnly() || m_dragSourceIndex < 0 || m_dragSourceIndex >= rowCount())
        return false;
    if (row < 0)
        return false;
    // This is either the dragged slide itself or the gap right above it; both would leave the
    // order as it is.
    if (row == m_dragSourceIndex)
        return false;
    // Above the row after the last one.
    if (!onRow && row >= rowCount())
        return false;
    return true;
}

bool SlidesViewController::acceptDrop(qsizetype row, bool onRow)
{
    MapSlides *slides = getSlides();
    if (!slides || !validateDrop(row, onRow))
        return false;
    const qsizetype from = m_dragSourceIndex;
    // The target is a gap counted while the slide is still in its old place, so a move downwards
    // lands one lower. From 1 onto row 3 gives target 4 and landing row 3; from 1 into the gap
    // above row 3 gives target 3 and landing row 2; from 3 onto row 1 gives 1 for both. Dropping
    // onto the last row is thus the way to the end.
    const qsizetype target = row + (onRow && row > from ? 1 : 0);
    slides->moveFromIndex(from, target);
    const qsizetype landed = target > from ? target - 1 : target;
    selectSlideAtIndex(landed, false);
    m_dragSourceIndex = -1;
    return true;
}

// ---------------------------------------------------------------- actions

namespace {

bool always(SlidesCommandState &)
{
    return true;
}

bool writable(const SlidesViewController &page)
{
    // The common condition of the commands that change slides. The command methods do not test
    // readOnly() themselves, so a new changing command needs a rule built on this one.
    return !page.readOnly() && page.getSlides() && !page.windowClosed();
}

bool canAdd(SlidesCommandState &s)
{
    return writable(s.page);
}

bool canDeleteAll(SlidesCommandState &s)
{
    return writable(s.page) && s.page.rowCount() > 0;
}

bool canRetake(SlidesCommandState &s)
{
    const MindMap *map = s.page.getMindMap();
    return writable(s.page) && s.page.indexOfSelectedSlide() >= 0 && map && map->selectedNode();
}

bool canDelete(SlidesCommandState &s)
{
    return writable(s.page) && s.page.indexOfSelectedSlide() >= 0;
}

bool hasSlides(SlidesCommandState &s)
{
    // There is no write condition here, so refreshing and exporting stay available on a read-only
    // page that has slides.
    return s.page.rowCount() > 0;
}

bool canMoveUp(SlidesCommandState &s)
{
    return hasSlides(s) && writable(s.page) && s.page.indexOfSelectedSlide() > 0;
}

bool canMoveDown(SlidesCommandState &s)
{
    const qsizetype selected = s.page.indexOfSelectedSlide();
    return hasSlides(s) && writable(s.page) && selected >= 0 && selected + 1 < s.page.rowCount();
}

using S = SlidesViewController;

// Each row ties a selector to the method that runs it, the rule that allows it and the key of its
// title. The toolbar and menus take their labels from here by selector, and performAction() does
// nothing for a selector without a row, so a new command needs a row before it can be offered.
const SlidesCommand slidesRows[] = {
    {SlidesAction::addSlide, &S::addSlide, {}, canAdd, {.key = "action_add_slide"}},
    {SlidesAction::addDefaultSlides,
     &S::addDefaultSlides,
     {},
     canAdd,
     {.key = "action_add_default_slides"}},
    {SlidesAction::addChildSequence,
     &S::addChildSequence,
     {},
     canAdd,
     {.key = "action_slides_show_children_sequentially"}},
    {SlidesAction::retakeSlide, &S::retakeSlide, {}, canRetake, {.key = "action_retake_slide"}},
    {SlidesAction::deleteSlide, &S::deleteSlide, {}, canDelete, {.key = "action_delete"}},
    {SlidesAction::deleteAllSlides,
     &S::deleteAllSlides,
     {},
     canDeleteAll,
     {.key = "action_delete_all"}},
    {SlidesAction::moveSlideUp, &S::moveSlideUp, {}, canMoveUp, {.key = "action_move_up"}},
    {SlidesAction::moveSlideDown, &S::moveSlideDown, {}, canMoveDown, {.key = "action_move_down"}},
    {SlidesAction::refreshSlides, &S::refreshSlides, {}, hasSlides, {.key = "action_refresh"}},
    {SlidesAction::exportSlides, &S::exportSlides, {}, hasSlides, {.key = "action_export_slides"}},
    {SlidesAction::showSlideShowPreferences,
     &S::showSlideShowPreferences,
     {},
     always,
     {.key = "outline_options_options"}},
};

} // namespace

const CommandTable<SlidesCommand> &SlidesViewController::commands()
{
    // Built on first use. The registration below passes this function and not the table, so it
    // does not depend on the table having been built at program start.
    static const CommandTable<SlidesCommand> table(slidesRows);
    return table;
}

namespace {

// The page's buttons and menus look their titles up by selector.
[[maybe_unused]] const bool titlesRegistered = CommandTitles::registerTable(
    CommandTitles::lookupIn<CommandTable<SlidesCommand>, SlidesViewController::commands>);

} // namespace

namespace {

bool isMapClipboardCommand(CommandId selector)
{
    // The page answers for cut, copy and delete although its table has no rows for them.
    // Validation therefore fails and performing them does nothing, instead of the page saying that
    // it does not know them.
    static const CommandId cut(Action::cut);
    static const CommandId copy(Action::copy);
    static const CommandId remove(Action::delete_);
    return selector == cut || selector == copy || selector == remove;
}

} // namespace

bool SlidesViewController::respondsToAction(CommandId selector) const
{
    return commands().find(selector) != nullptr || isMapClipboardCommand(selector);
}

void SlidesViewController::performAction(CommandId selector, QObject *sender)
{
    const SlidesCommand *command = commands().find(selector);
    // The rule is checked again at the moment of running, because a button or menu item may have
    // been enabled before the selection or the slides changed.
    if (command && validateUserInterfaceItem(UIValidator(selector, 0), nullptr))
        command->perform(*this, sender);
}

bool SlidesViewController::validateUserInterfaceItem(const UIValidator &item, QAction *)
{
    const SlidesCommand *command = commands().find(item.command());
    if (!command)
        return false;
    SlidesCommandState state {*this};
    return command->validate(state);
}
