/*
 * Edits a palette of fill and stroke colours, and whether the palette applies by branch or by
 * level. m_colorEntries is the working copy: loadFromStyleSheet fills it, saveToStyleSheet writes
 * it out, and row n of the table shows entry n. Recolouring or moving an entry changes the list
 * and then calls paletteEntryChanged, which marks the window modified, rebuilds the rows and
 * selects the entry again. As rebuilding and selecting by code also change the table's selection,
 * m_changingSelection is raised meanwhile to silence tableViewSelectionDidChange.
 */
#include "app/panels/ColorSchemeViewController.h"

#include "app/controls/ColorWell.h"
#include "app/controls/ToolbarPictures.h"
#include "app/editor/SegmentedControl.h"
#include "app/editor/actionbars/ActionBarPictures.h"
#include "core/model/FeedbackCenter.h"
#include "core/styles/CustomColorScheme.h"
#include "core/styles/CustomStyleSheet.h"
#include "core/styles/KDColorScheme.h"
#include "core/support/NamedColors.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Read once when the view is built and written whenever the user clicks the box.
const QString DeriveStrokeColorKey = QStringLiteral("CustomStyleEditor.DeriveStrokeColor");

} // namespace

// The cached picture shows the old colour, so it is dropped here and drawn again on the next
// request. The stroke setter does the same.
void ColorPaletteEntry::setFillColor(const QColor &color)
{
    m_fillColor = color;
    m_previewImage = QImage();
}

void ColorPaletteEntry::setStrokeColor(const QColor &color)
{
    m_strokeColor = color;
    m_previewImage = QImage();
}

// Goes through the setters so that the cached picture is dropped too; the copy is independent, and
// later edits to one entry leave the other alone.
void ColorPaletteEntry::assign(const ColorPaletteEntry &entry)
{
    setFillColor(entry.fillColor());
    setStrokeColor(entry.strokeColor());
}

// A null image means "not drawn yet". Rebuilding the whole table therefore redraws only the
// entries whose colours have changed.
QImage ColorPaletteEntry::getPreviewImage()
{
    if (m_previewImage.isNull())
        m_previewImage = createPalettePreviewImage();
    return m_previewImage;
}

QImage ColorPaletteEntry::createPalettePreviewImage() const
{
    QImage image(PreviewWidth, PreviewHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of 2 is half the pen width of 4: the outline is centred on this rectangle and its
    // outer half just reaches the edge of the image without being cut.
    const QRectF rect = QRectF(image.rect()).adjusted(2, 2, -2, -2);
    if (isNormalizedClearColor(m_fillColor)) {
        // No fill: black with a white lower-right half, so that it reads as "none".
        painter.fillRect(rect, Qt::black);
        QPainterPath triangle;
        triangle.moveTo(rect.bottomLeft());
        triangle.lineTo(rect.topRight());
        triangle.lineTo(rect.bottomRight());
        triangle.closeSubpath();
        painter.fillPath(triangle, Qt::white);
    } else {
        painter.fillRect(rect, m_fillColor.toRgb());
    }
    // A clear stroke is drawn with a transparent pen, so no outline shows, but the fill keeps the
    // same size as in the other rows.
    QPen pen(isNormalizedClearColor(m_strokeColor) ? QColor(Qt::transparent)
                                                   : m_strokeColor.toRgb());
    pen.setWidthF(4);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
    return image;
}

// The two entries have to exist before viewDidLoad, which ends by filling the table and selecting
// the first row. They also give the view something to show until a style sheet is loaded.
ColorSchemeViewController::ColorSchemeViewController(QWidget *parent)
    : QWidget(parent)
{
    m_colorEntries = {std::make_shared<ColorPaletteEntry>(),
                      std::make_shared<ColorPaletteEntry>()};
    viewDidLoad();
}

ColorSchemeViewController::~ColorSchemeViewController() = default;

void ColorSchemeViewController::viewDidLoad()
{
    m_colorsTable = new QListWidget(this);
    m_colorsTable->setObjectName(QStringLiteral("colorsTable"));
    m_colorsTable->setIconSize(QSize(ColorPaletteEntry::PreviewWidth,
                                     ColorPaletteEntry::PreviewHeight));
    m_colorsTable->setUniformItemSizes(true);
    m_colorsTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_colorsTable->setFixedWidth(ColorPaletteEntry::PreviewWidth + 40);
    // Already connected while the table is filled further down; reloadTable and selectRowQuietly
    // raise the counter that makes the handler ignore it.
    connect(m_colorsTable, &QListWidget::itemSelectionChanged, this,
            &ColorSchemeViewController::tableViewSelectionDidChange);

    m_entrySegments = new SegmentedControl(this);
    // Each picture and tool tip is set by the same segment constants that entrySegmentsClicked
    // switches on, so a new segment needs a change here and there.
    m_entrySegments->setSegmentCount(4);
    m_entrySegments->setImage(ToolbarPictures::picture(QStringLiteral("plus")), AddSegment);
    m_entrySegments->setImage(ToolbarPictures::picture(QStringLiteral("trash")), DeleteSegment);
    m_entrySegments->setImage(ActionBarPictures::picture(QStringLiteral("arrow.up")),
                              MoveUpSegment);
    m_entrySegments->setImage(ActionBarPictures::picture(QStringLiteral("arrow.down")),
                              MoveDownSegment);
    m_entrySegments->setToolTip(localized("add_palette_color"), AddSegment);
    m_entrySegments->setToolTip(localized("action_delete"), DeleteSegment);
    m_entrySegments->setToolTip(localized("action_move_up"), MoveUpSegment);
    m_entrySegments->setToolTip(localized("action_move_down"), MoveDownSegment);
    connect(m_entrySegments, &SegmentedControl::segmentClicked, this,
            &ColorSchemeViewController::entrySegmentsClicked);

    m_topicColorLabel = new QLabel(localized("custom_style_editor_selected_palette_color"), this);
    QFont bold = m_topicColorLabel->font();
    bold.setBold(true);
    m_topicColorLabel->setFont(bold);
    m_fillColorLabel = new QLabel(localized("node_style_fill_color"), this);
    m_strokeColorLabel = new QLabel(localized("node_style_stroke_color"), this);
    m_colorStyleLabel = new QLabel(localized("map_style_palette_style"), this);
    m_fillColorWell = new ColorWell(this);
    m_fillColorWell->setObjectName(QStringLiteral("fillColorWell"));
    m_fillColorWell->setSupportsAlpha(true);
    m_strokeColorWell = new ColorWell(this);
    m_strokeColorWell->setObjectName(QStringLiteral("strokeColorWell"));
    // Transparency is offered for the fill only, through the check box beside its well.
    m_strokeColorWell->setSupportsAlpha(false);
    m_transparentCheck = new QCheckBox(localized("node_style_transparent"), this);
    m_deriveStrokeColorBox
        = new QCheckBox(localized("custom_style_editor_derive_stroke_color"), this);
    // On unless the user has stored a choice; the defaults are consulted only after hasUserValue,
    // as an absent key must not switch it off.
    m_deriveStrokeColorBox->setChecked(true);
    m_levelBasedPopup = new QComboBox(this);
    initPaletteStyleSelector();

    connect(m_fillColorWell, &ColorWell::colorSelected, this,
            &ColorSchemeViewController::fillColorSelected);
    connect(m_strokeColorWell, &ColorWell::colorSelected, this,
            &ColorSchemeViewController::strokeColorSelected);
    connect(m_transparentCheck, &QCheckBox::clicked, this,
            &ColorSchemeViewController::transparentButtonClicked);
    connect(m_deriveStrokeColorBox, &QCheckBox::clicked, this,
            &ColorSchemeViewController::deriveStrokeColorCheckboxClicked);

    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    if (defaults.hasUserValue(DeriveStrokeColorKey))
        m_deriveStrokeColorBox->setChecked(defaults.boolForKey(DeriveStrokeColorKey));

    auto *listColumn = new QVBoxLayout;
    listColumn->addWidget(m_colorsTable, 1);
    listColumn->addWidget(m_entrySegments, 0, Qt::AlignLeft);

    auto *properties = new QGridLayout;
    properties->addWidget(m_topicColorLabel, 0, 0, 1, 2);
    properties->addWidget(m_fillColorLabel, 1, 0);
    auto *fillRow = new QHBoxLayout;
    fillRow->addWidget(m_fillColorWell);
    fillRow->addWidget(m_transparentCheck);
    fillRow->addStretch(1);
    properties->addLayout(fillRow, 1, 1);
    properties->addWidget(m_strokeColorLabel, 2, 0);
    properties->addWidget(m_strokeColorWell, 2, 1, Qt::AlignLeft);
    properties->addWidget(m_deriveStrokeColorBox, 3, 0, 1, 2);
    properties->addWidget(m_colorStyleLabel, 4, 0);
    properties->addWidget(m_levelBasedPopup, 4, 1, Qt::AlignLeft);
    // The empty row 5 takes the spare height, which keeps the properties together at the top.
    properties->setRowStretch(5, 1);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(listColumn);
    layout->addSpacing(12);
    layout->addLayout(properties, 1);

    // Rows first, then the selection, which needs an existing row and loads that entry's colours
    // into the wells.
    reloadTable();
    selectEntryAtIndex(0);
}

// The item data, 0 or 1, carries the meaning for isLevelBased and setIsLevelBased, so the texts
// can be translated freely. The signal is activated, which only user choices send, so loading a
// sheet does not mark the window modified.
void ColorSchemeViewController::initPaletteStyleSelector()
{
    m_levelBasedPopup->clear();
    m_levelBasedPopup->addItem(localized("colors_branch_based"), 0);
    m_levelBasedPopup->addItem(localized("colors_level_based"), 1);
    m_levelBasedPopup->setCurrentIndex(0);
    connect(m_levelBasedPopup, &QComboBox::activated, this,
            &ColorSchemeViewController::levelBasedChanged);
}

// Replaces the working copy; a null sheet leaves it as it is. A sheet without a colour scheme
// counts as branch based with an empty palette.
void ColorSchemeViewController::loadFromStyleSheet(const StyleSheet *sheet)
{
    if (!sheet)
        return;
    const KDColorScheme *scheme = sheet->colorScheme().get();
    setIsLevelBased(scheme && scheme->isLevelBased());
    m_colorEntries.clear();
    const qint64 count = scheme ? scheme->paletteCount() : 0;
    for (qint64 index = 0; index < count; ++index) {
        auto entry = std::make_shared<ColorPaletteEntry>();
        entry->setFillColor(scheme->fillColorAtIndex(index));
        entry->setStrokeColor(scheme->strokeColorAtIndex(index));
        m_colorEntries.append(entry);
    }
    // Pads to the minimum of two that deletePaletteEntry also keeps. One loaded colour pair is
    // repeated; with none, the first pass adds a default entry and the second copies it.
    while (m_colorEntries.size() < 2) {
        auto entry = std::make_shared<ColorPaletteEntry>();
        if (!m_colorEntries.isEmpty())
            entry->assign(*m_colorEntries.first());
        m_colorEntries.append(entry);
    }
    reloadTable();
    selectEntryAtIndex(0);
}

// Writes only into the sheet's custom colours and does nothing when there are none. The working
// copy is not changed.
void ColorSchemeViewController::saveToStyleSheet(CustomStyleSheet *sheet) const
{
    if (!sheet)
        return;
    const std::shared_ptr<CustomColorScheme> scheme = sheet->customColors();
    if (!scheme)
        return;
    scheme->setIsLevelBased(isLevelBased());
    // Without clearing first, the entries would be added behind the old palette instead of
    // replacing it.
    scheme->clear();
    for (const std::shared_ptr<ColorPaletteEntry> &entry : m_colorEntries)
        scheme->addFillColor(rgbColor(entry->fillColor()), rgbColor(entry->strokeColor()));
}

QColor ColorSchemeViewController::fillColor() const
{
    const QColor color = rgbColor(m_fillColorWell->color());
    if (!color.isValid() || color.alphaF() < 1)
        return normalizedClearColor();
    return color;
}

QColor ColorSchemeViewController::strokeColor() const
{
    return rgbColor(m_strokeColorWell->color());
}

bool ColorSchemeViewController::isLevelBased() const
{
    return m_levelBasedPopup->currentData().toInt() != 0;
}

// Looks the item up by its data, so the order of the items does not matter.
void ColorSchemeViewController::setIsLevelBased(bool levelBased)
{
    m_levelBasedPopup->setCurrentIndex(m_levelBasedPopup->findData(levelBased ? 1 : 0));
}

// Gives -1 when nothing is selected, and also when the row lies beyond the entries, as can happen
// while the list has shrunk and the table has not yet been rebuilt.
qsizetype ColorSchemeViewController::selectedIndex() const
{
    const QList<QListWidgetItem *> selected = m_colorsTable->selectedItems();
    if (selected.isEmpty())
        return -1;
    const int row = m_colorsTable->row(selected.first());
    return row < m_colorEntries.size() ? row : -1;
}

// Null without a usable selection; the colour handlers test for it before they change anything.
std::shared_ptr<ColorPaletteEntry> ColorSchemeViewController::currentEntry() const
{
    const qsizetype index = selectedIndex();
    return index < 0 ? nullptr : m_colorEntries.at(index);
}

// Clearing the table loses the selection, so callers select a row again afterwards.
void ColorSchemeViewController::reloadTable()
{
    // A count, not a flag, so that one silenced section may run inside another without ending it
    // early.
    ++m_changingSelection;
    m_colorsTable->clear();
    for (const std::shared_ptr<ColorPaletteEntry> &entry : std::as_const(m_colorEntries)) {
        // Passing the table as parent appends the item to it, which keeps the rows in the order of
        // the entries.
        auto *item = new QListWidgetItem(QIcon(QPixmap::fromImage(entry->getPreviewImage())),
                                         QString(), m_colorsTable);
        item->setSizeHint(QSize(ColorPaletteEntry::PreviewWidth, RowHeight));
    }
    --m_changingSelection;
}

// An index outside the table clears the selection. The controls are not touched in either case;
// selectEntryAtIndex adds that step.
void ColorSchemeViewController::selectRowQuietly(qsizetype index)
{
    ++m_changingSelection;
    if (index >= 0 && index < m_colorsTable->count()) {
        m_colorsTable->setCurrentRow(int(index));
        m_colorsTable->scrollToItem(m_colorsTable->item(int(index)));
    } else {
        m_colorsTable->clearSelection();
    }
    --m_changingSelection;
}

// The handler is silenced during the selection, so the entry is loaded into the controls
// explicitly, and only once.
void ColorSchemeViewController::selectEntryAtIndex(qsizetype index)
{
    selectRowQuietly(index);
    loadEntryProperties(currentEntry());
}

void ColorSchemeViewController::tableViewSelectionDidChange()
{
    if (m_changingSelection > 0)
        return;
    loadEntryProperties(currentEntry());
}

// Without an entry the controls keep what they show. Setting the check box by code does not send
// clicked, so transparentButtonClicked does not run.
void ColorSchemeViewController::loadEntryProperties(const std::shared_ptr<ColorPaletteEntry> &entry)
{
    if (!entry)
        return;
    const bool transparent = isNormalizedClearColor(entry->fillColor());
    m_transparentCheck->setChecked(transparent);
    // Deactivated before it is disabled: a clear entry's fill is changed only after the
    // transparent box has been unticked.
    if (transparent)
        m_fillColorWell->deactivate();
    m_fillColorWell->setEnabled(!transparent);
    m_fillColorWell->setColor(entry->fillColor());
    m_strokeColorWell->setColor(entry->strokeColor());
}

void ColorSchemeViewController::entrySegmentsClicked(int segment)
{
    switch (segment) {
    case AddSegment:
        addPaletteEntry();
        break;
    case DeleteSegment:
        deletePaletteEntry();
        break;
    case MoveUpSegment:
        moveEntryUp();
        break;
    case MoveDownSegment:
        moveEntryDown();
        break;
    default:
        break;
    }
}

// The new entry copies the selected one and goes right below it: with row 1 selected it is
// inserted at index 2. Without a selection it goes to the end with default colours.
void ColorSchemeViewController::addPaletteEntry()
{
    const qsizetype selected = selectedIndex();
    auto entry = std::make_shared<ColorPaletteEntry>();
    qsizetype index = m_colorEntries.size();
    if (selected >= 0) {
        entry->assign(*m_colorEntries.at(selected));
        index = selected + 1;
    }
    m_colorEntries.insert(index, entry);
    reloadTable();
    selectEntryAtIndex(index);
}

void ColorSchemeViewController::deletePaletteEntry()
{
    const qsizetype selected = selectedIndex();
    if (selected < 0)
        return;
    // Two entries are the least a palette may have; the user is told and nothing changes.
    if (m_colorEntries.size() <= 2) {
        FeedbackCenter::feedbackCenter().showEditorNotification(
            localized("error_caption"),
            localized("palette_color_dialog_two_palette_colors_required"), 2);
        return;
    }
    m_colorEntries.removeAt(selected);
    reloadTable();
    // The entry that moved up takes the selection. After deleting the last of four, index 3 no
    // longer exists and min(3, 2) selects row 2.
    selectEntryAtIndex(std::min(selected, m_colorEntries.size() - 1));
}

// At the top it wraps round by trading places with the last entry, and the ones between stay put:
// A B C becomes C B A, not B C A.
void ColorSchemeViewController::moveEntryUp()
{
    const qsizetype selected = selectedIndex();
    if (selected < 0)
        return;
    // Held by pointer because its index changes with the swap; paletteEntryChanged finds the new
    // row through it.
    const std::shared_ptr<ColorPaletteEntry> entry = m_colorEntries.at(selected);
    const qsizetype other = selected == 0 ? m_colorEntries.size() - 1 : selected - 1;
    m_colorEntries.swapItemsAt(selected, other);
    paletteEntryChanged(entry);
}

void ColorSchemeViewController::moveEntryDown()
{
    const qsizetype selected = selectedIndex();
    if (selected < 0)
        return;
    const std::shared_ptr<ColorPaletteEntry> entry = m_colorEntries.at(selected);
    // The mirror of moveEntryUp: the last entry trades places with the first.
    const qsizetype other = selected == m_colorEntries.size() - 1 ? 0 : selected + 1;
    m_colorEntries.swapItemsAt(selected, other);
    paletteEntryChanged(entry);
}

void ColorSchemeViewController::fillColorSelected()
{
    const std::shared_ptr<ColorPaletteEntry> entry = currentEntry();
    if (!entry)
        return;
    const QColor fill = fillColor();
    entry->setFillColor(fill);
    // A clear fill has no colour to derive from, so the stroke stays as it was.
    if (m_deriveStrokeColorBox->isChecked() && !isNormalizedClearColor(fill)) {
        const QColor stroke = KDColorScheme::getReducedLuminanceStrokeColor(fill);
        entry->setStrokeColor(stroke);
        // The entry and the well are set together, because paletteEntryChanged does not reload the
        // controls.
        m_strokeColorWell->setColor(stroke);
    }
    paletteEntryChanged(entry);
}

// The stroke is left alone. The colour the fill had before is not kept, so unticking starts again
// from white.
void ColorSchemeViewController::transparentButtonClicked()
{
    const std::shared_ptr<ColorPaletteEntry> entry = currentEntry();
    if (!entry)
        return;
    if (m_transparentCheck->isChecked()) {
        m_fillColorWell->deactivate();
        m_fillColorWell->setEnabled(false);
        m_fillColorWell->setColor(normalizedClearColor());
    } else {
        m_fillColorWell->setEnabled(true);
        m_fillColorWell->setColor(normalizedWhiteColor());
    }
    // Reads the well just set, so the stored fill passes through the same rule as a picked colour.
    entry->setFillColor(fillColor());
    paletteEntryChanged(entry);
}

// Does not untick the derive box: while that is on, the next opaque fill replaces the stroke
// chosen here.
void ColorSchemeViewController::strokeColorSelected()
{
    const std::shared_ptr<ColorPaletteEntry> entry = currentEntry();
    if (!entry)
        return;
    entry->setStrokeColor(strokeColor());
    paletteEntryChanged(entry);
}

// Stores the choice for later; the present stroke changes only with the next fill that is picked.
void ColorSchemeViewController::deriveStrokeColorCheckboxClicked()
{
    UserDefaults::standardUserDefaults().setBool(m_deriveStrokeColorBox->isChecked(),
                                                 DeriveStrokeColorKey);
}

// Nothing is copied here, as saveToStyleSheet reads the pop-up itself.
void ColorSchemeViewController::levelBasedChanged()
{
    markDocumentModified();
}

// Needed after a change to the colours or the place of an entry, since the rows hold finished
// icons that do not follow the entry.
void ColorSchemeViewController::paletteEntryChanged(const std::shared_ptr<ColorPaletteEntry> &entry)
{
    markDocumentModified();
    reloadTable();
    // The controls already show the entry: selecting its row again must not reload them.
    const qsizetype index = m_colorEntries.indexOf(entry);
    // The search compares pointers, so two entries with equal colours are not confused.
    if (index >= 0)
        selectRowQuietly(index);
}

void ColorSchemeViewController::markDocumentModified()
{
    // window() climbs to the top-level widget, so the mark lands on the enclosing window and not
    // on this embedded view.
    if (QWidget *top = window())
        top->setWindowModified(true);
}
