/*
 * Runs a modal editor on a working copy of a style sheet and saves that copy as a custom sheet.
 * Loading fills the copy and then the page frames from it; picking an outline row writes the topic
 * or relation level shown before back into the copy, then loads the new one. Saving gathers the
 * remaining pages into the copy, then registers a new sheet or updates the registered one with the
 * same key. The shown section and level say where pending level edits belong, so they must be
 * reset whenever the rows or the sheet change under them.
 */
#include "app/panels/CustomStyleEditorController.h"

#include "app/controls/ColorWell.h"
#include "app/controls/ToolbarPictures.h"
#include "app/editor/SegmentedControl.h"
#include "app/editor/SegmentedToolbarItem.h"
#include "app/editor/ToolbarSegment.h"
#include "app/kit/FileNameFormatter.h"
#include "app/kit/Presenters.h"
#include "app/panels/ColorSchemeViewController.h"
#include "app/panels/GeneralStyleOptionsController.h"
#include "app/panels/NodeStyleFrame.h"
#include "app/panels/RelationStyleFrame.h"
#include "app/panels/TextStyleFrame.h"
#include "core/styles/CustomStyleSheet.h"
#include "core/styles/LeveledNodeStyle.h"
#include "core/styles/LeveledRelationStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/RelationStyle.h"
#include "core/styles/StyleManager.h"
#include "core/styles/TextStyle.h"
#include "core/support/AppPaths.h"
#include "core/support/StringUtils.h"
#include "platform/foundation/Localized.h"

#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Both roles are stored on column 0 of section rows and level rows alike, so a row identifies
// itself without looking at its parent.
constexpr int SectionRole = Qt::UserRole;
constexpr int LevelRole = Qt::UserRole + 1;
// These identifiers tie the toolbar segments to the rows of the command table below; each must
// match in both places.
constexpr QLatin1String SaveStyleAction("saveStyle:");
constexpr QLatin1String SaveStyleAsAction("saveStyleAs:");

// Indexed by section number, so the order must follow the Section enum.
const char *const sectionTitleKeys[] = {
    "style_color_palette",    "general_options_tab_title",
    "map_style_topics_style", "map_style_parent_relations_style",
    "map_style_crosslinks",   "map_style_labels_style",
};

// The page with its fitting size in the tab's area: 12 points from the top, 20 from the
// leading edge, at least 20 from the trailing and 8 from the bottom edge.
QWidget *embedInTab(QWidget *page)
{
    // Created without a parent; the stacked widget it is added to becomes its owner, and the
    // layout makes the page its child.
    auto *container = new QWidget;
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(20, 12, 20, 8);
    auto *row = new QHBoxLayout;
    row->addWidget(page);
    // This stretch and the one below the row take up the spare width and height, so the page
    // itself is not pulled larger.
    row->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);
    return container;
}

QIcon saveAsPicture()
{
    return ToolbarPictures::picture(QStringLiteral("plus"));
}

} // namespace

// The editor lives on the stack for the length of the modal run. Its edits reach other sheets only
// through a save, so there is no result to hand back; a null sheet opens nothing.
void CustomStyleEditorController::editStyleSheet(const std::shared_ptr<StyleSheet> &sheet)
{
    if (!sheet)
        return;
    CustomStyleEditorController editor;
    editor.loadFromStyleSheet(sheet.get());
    editor.runModal();
}

// The pages are created before windowDidLoad(), which puts them into the tab stack and configures
// them. The default sheet gives the outline levels to show even before a sheet is loaded, and
// later loads assign into this same object instead of replacing it.
CustomStyleEditorController::CustomStyleEditorController(QWidget *parent)
    : ModalDialog(ClosedCode, parent)
    , m_styleSheet(CustomStyleSheet::createDefault())
    , m_sections({0, 1, 2, 3, 4, 5})
{
    setObjectName(QStringLiteral("customStyleEditor"));
    m_colorSchemeEditor = new ColorSchemeViewController;
    m_generalOptionsFrame = new GeneralStyleOptionsController;
    m_nodeStyleFrame = new NodeStyleFrame;
    m_parentRelationStyleFrame = new RelationStyleFrame;
    m_crossLinkStyleFrame = new RelationStyleFrame;
    m_labelStyleFrame = new TextStyleFrame;
    windowDidLoad();
}

// The toolbar segments were built with this editor as their target, so those references are
// dropped before its members and child widgets go. After a normal close this is the second call on
// the same item.
CustomStyleEditorController::~CustomStyleEditorController()
{
    if (m_saveItem)
        m_saveItem->dropTargetReferences();
}

// Builds the toolbar, outline, buttons and pages, then fills the outline and selects the palette
// row. Those last two steps need the widgets, the pages and the working sheet to exist.
void CustomStyleEditorController::windowDidLoad()
{
    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("custom-style-editor2"));
    toolbar->setMovable(false);
    // The lookups are used without a null check because both actions have a row in the command
    // table; taking a row out there would make this dereference null.
    m_saveItem = std::make_unique<SegmentedToolbarItem>(
        QStringLiteral("Save"),
        SegmentedControlItem::Segments {
            ToolbarSegment::toolbarSegment(
                ToolbarPictures::picture(QStringLiteral("square.and.arrow.down")), this,
                SaveStyleAction, localized(commands().find(SaveStyleAction)->title.key)),
            ToolbarSegment::toolbarSegment(
                saveAsPicture(), this, SaveStyleAsAction,
                localized(commands().find(SaveStyleAsAction)->title.key)),
        });
    auto *saveItemView = new QWidget(toolbar);
    auto *saveItemLayout = new QVBoxLayout(saveItemView);
    saveItemLayout->setContentsMargins(4, 2, 4, 2);
    saveItemLayout->setSpacing(1);
    saveItemLayout->addWidget(m_saveItem->segmentedControl(), 0, Qt::AlignHCenter);
    auto *saveLabel = new QLabel(localized("action_save_document"), saveItemView);
    saveItemLayout->addWidget(saveLabel, 0, Qt::AlignHCenter);
    toolbar->addWidget(saveItemView);
    m_saveItem->validate();

    m_navigationOutline = new QTreeWidget(this);
    m_navigationOutline->setObjectName(QStringLiteral("navigationOutline"));
    m_navigationOutline->setHeaderHidden(true);
    m_navigationOutline->setRootIsDecorated(true);
    // Rows cannot be folded by the user, and reloadOutline() expands them after each rebuild, so
    // the levels stay visible.
    m_navigationOutline->setItemsExpandable(false);
    m_navigationOutline->setSelectionMode(QAbstractItemView::SingleSelection);
    m_navigationOutline->setFixedWidth(210);
    // This signal also fires when code changes the selection, which is why the handler checks
    // m_changingSelection.
    connect(m_navigationOutline, &QTreeWidget::itemSelectionChanged, this,
            &CustomStyleEditorController::outlineViewSelectionDidChange);

    m_addLevelButton = new QPushButton(localized("action_add_level"), this);
    m_deleteLevelButton
        = new QPushButton(ToolbarPictures::picture(QStringLiteral("trash")), QString(), this);
    m_deleteLevelButton->setToolTip(localized("action_delete"));
    connect(m_addLevelButton, &QPushButton::clicked, this,
            &CustomStyleEditorController::addStyleLevel);
    connect(m_deleteLevelButton, &QPushButton::clicked, this,
            &CustomStyleEditorController::deleteStyleLevel);

    m_tabView = new QStackedWidget(this);
    // The pages must be added in Section order, as the section number is used directly as the page
    // index: topics are section 2 and so page 2.
    for (QWidget *page :
         QList<QWidget *> {m_colorSchemeEditor, m_generalOptionsFrame, m_nodeStyleFrame,
                           m_parentRelationStyleFrame, m_crossLinkStyleFrame, m_labelStyleFrame})
        m_tabView->addWidget(embedInTab(page));
    // The blank page comes after the six section pages and so gets index 6, the value of
    // EmptyPage.
    m_tabView->addWidget(new QWidget);

    // The sheet defines every property: the frames always write the ones a sheet must hold,
    // and their edits mark the window.
    m_nodeStyleFrame->makeImplicitCustomProps();
    m_parentRelationStyleFrame->makeImplicitCustomProps();
    m_crossLinkStyleFrame->makeImplicitCustomProps();
    m_labelStyleFrame->makeImplicitCustomProps();
    m_nodeStyleFrame->setTrackDocumentChanges(true);
    m_parentRelationStyleFrame->setTrackDocumentChanges(true);
    m_crossLinkStyleFrame->setTrackDocumentChanges(true);
    m_labelStyleFrame->setTrackDocumentChanges(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_addLevelButton);
    buttons->addWidget(m_deleteLevelButton);
    buttons->addStretch(1);
    auto *left = new QVBoxLayout;
    left->addWidget(m_navigationOutline, 1);
    left->addLayout(buttons);
    auto *body = new QHBoxLayout;
    body->addLayout(left);
    body->addWidget(m_tabView, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    // A layout's menu bar widget sits above its contents and outside its margins, so the toolbar
    // spans the full width of the window.
    layout->setMenuBar(toolbar);
    auto *content = new QWidget(this);
    content->setLayout(body);
    layout->addWidget(content, 1);

    updateTitle();
    reloadOutline();
    selectRow(ColorPaletteSection);
}

// Copies the sheet first and then fills the pages from the copy, so the label fix-up below is seen
// by the label page. A null sheet leaves the editor as it was.
void CustomStyleEditorController::loadFromStyleSheet(const StyleSheet *sheet)
{
    if (!sheet)
        return;
    m_styleSheet->assign(sheet);
    // A sheet keeps its label colour without marking it as set, and the label page writes back
    // only what is marked: mark it, or saving would turn every label black.
    if (TextStyle *label = m_styleSheet->textStyle().get();
        label && !label->isPropCustomized(TextStylePropTextColor) && label->textColor().isValid())
        label->setPropCustomized(TextStylePropTextColor, true);
    m_colorSchemeEditor->loadFromStyleSheet(m_styleSheet.get());
    m_generalOptionsFrame->loadFromStyleSheet(m_styleSheet.get());
    m_nodeStyleFrame->loadFromNodeStyle(m_styleSheet->nodeStyle().get());
    m_parentRelationStyleFrame->loadFromRelationStyle(m_styleSheet->parentRelationStyle().get());
    m_crossLinkStyleFrame->loadFromRelationStyle(m_styleSheet->crossLinkStyle().get());
    m_labelStyleFrame->loadFromTextStyle(m_styleSheet->textStyle().get());
    // Only a custom sheet brings a file name. With a built-in one loaded into a new editor the
    // name stays empty, which makes saveStyle() ask for one.
    if (sheet->isCustomStyle())
        setFileName(static_cast<const CustomStyleSheet *>(sheet)->fileName());
    updateTitle();
    // The topic and relation frames now hold the sheet's general styles. If a level were still
    // recorded as shown, selecting a row below would write those values into that level of the new
    // sheet.
    m_shownSection = -1;
    m_shownLevel = -1;
    reloadOutline();
    selectRow(ColorPaletteSection);
    // Comes last, so that nothing done while loading leaves the window marked as changed.
    setWindowModified(false);
}

// Sections without levels give 0, so they get no child rows in the outline and commitCurrentTab()
// finds nothing to write for them.
qint64 CustomStyleEditorController::numberOfLevels(int section) const
{
    if (section == TopicsSection)
        return m_styleSheet->leveledNodeStyle()->numberOfLevels();
    if (section == RelationsSection)
        return m_styleSheet->leveledRelationStyle()->numberOfLevels();
    return 0;
}

QString CustomStyleEditorController::sectionTitle(int section)
{
    if (section < 0 || section >= SectionCount)
        return {};
    return localized(sectionTitleKeys[section]);
}

// The last level is tested first, so a list with a single level shows the default title even for
// topics. With four topic levels, 0 is the central theme, 1 the main branches, 2 is titled with
// the number 3, and 3 is the default.
QString CustomStyleEditorController::levelTitle(int section, qint64 level) const
{
    if (level == numberOfLevels(section) - 1)
        return localized("default_button_title");
    if (section == TopicsSection && level == 0)
        return localized("mindmap_central_themes");
    if (section == TopicsSection && level == 1)
        return localized("mindmap_main_branches");
    return localizedFormat(QStringLiteral("style_level_title_fmt"), {QString::number(level + 1)});
}

// A missing row gives -1 for both values, which callers treat as no section and no level; this
// lets them pass an empty selection straight through.
std::pair<int, qint64> CustomStyleEditorController::rowOf(const QTreeWidgetItem *item)
{
    if (!item)
        return {-1, -1};
    return {item->data(0, SectionRole).toInt(), item->data(0, LevelRole).toLongLong()};
}

// Uses the section number as the position of the top-level row, which holds because m_sections
// lists 0 to 5 in order. A negative level means the section's own row; a level past the end gives
// null.
QTreeWidgetItem *CustomStyleEditorController::rowItem(int section, qint64 level) const
{
    QTreeWidgetItem *root = m_navigationOutline->topLevelItem(section);
    if (!root || level < 0)
        return root;
    return level < root->childCount() ? root->child(int(level)) : nullptr;
}

// Clearing and refilling the tree would otherwise report selection changes halfway through, so the
// handler is held off. Nothing is selected on purpose here: callers follow up with selectRow(),
// which also updates the page and buttons.
void CustomStyleEditorController::reloadOutline()
{
    ++m_changingSelection;
    m_navigationOutline->clear();
    for (const int section : std::as_const(m_sections)) {
        auto *root = new QTreeWidgetItem(m_navigationOutline, {sectionTitle(section)});
        root->setData(0, SectionRole, section);
        root->setData(0, LevelRole, qint64(-1));
        const qint64 levels = numberOfLevels(section);
        for (qint64 level = 0; level < levels; ++level) {
            auto *item = new QTreeWidgetItem(root, {levelTitle(section, level)});
            item->setData(0, SectionRole, section);
            item->setData(0, LevelRole, level);
        }
    }
    m_navigationOutline->expandAll();
    --m_changingSelection;
}

// The signal is muted while the current item changes and the handler is then called once by hand.
// That way the page is refreshed even if the row was already selected, in which case no signal
// would come.
void CustomStyleEditorController::selectRow(int section, qint64 level)
{
    if (QTreeWidgetItem *item = rowItem(section, level)) {
        ++m_changingSelection;
        m_navigationOutline->setCurrentItem(item);
        --m_changingSelection;
    }
    outlineViewSelectionDidChange();
}

// Order matters here: the old level is committed while the frame still holds its values, then
// forgotten, and only then is the frame loaded for the new row.
void CustomStyleEditorController::outlineViewSelectionDidChange()
{
    if (m_changingSelection > 0)
        return;
    // Level edits survive moving to another row.
    commitCurrentTab();
    m_shownSection = -1;
    m_shownLevel = -1;
    const QList<QTreeWidgetItem *> selected = m_navigationOutline->selectedItems();
    const auto [section, level] = rowOf(selected.isEmpty() ? nullptr : selected.first());
    const bool levelled = section == TopicsSection || section == RelationsSection;
    m_addLevelButton->setEnabled(levelled);
    // Deleting needs a level row, not the section row, and at least two levels, so the buttons
    // never take away the last one.
    m_deleteLevelButton->setEnabled(levelled && level >= 0 && numberOfLevels(section) > 1);
    // Topics and relations have nothing to show for the section row itself. For the other sections
    // level -1 is normal, and their own page is shown.
    if (section < 0 || (levelled && level < 0)) {
        m_tabView->setCurrentIndex(EmptyPage);
        return;
    }
    // One frame serves all levels of its section, so it is reloaded at each row change. The other
    // pages hold their edits until commitToEditingStyleSheet() and need no loading here.
    if (section == TopicsSection)
        m_nodeStyleFrame->loadFromNodeStyle(
            m_styleSheet->leveledNodeStyle()->styleForLevel(level).get());
    else if (section == RelationsSection)
        m_parentRelationStyleFrame->loadFromRelationStyle(
            m_styleSheet->leveledRelationStyle()->styleForLevel(level).get());
    // Recorded only once the frame holds this level's values, since the next commit writes the
    // frame into whatever level is named here.
    if (levelled) {
        m_shownSection = section;
        m_shownLevel = level;
    }
    m_tabView->setCurrentIndex(section);
}

// Writes the topic or relation frame into the level it was loaded from. It does nothing when no
// level is shown or when the recorded index is no longer within the list, so it can be called at
// any time.
void CustomStyleEditorController::commitCurrentTab()
{
    if (m_shownLevel < 0 || m_shownLevel >= numberOfLevels(m_shownSection))
        return;
    if (m_shownSection == TopicsSection)
        m_nodeStyleFrame->commitToNodeStyle(
            m_styleSheet->leveledNodeStyle()->styleForLevel(m_shownLevel).get());
    else if (m_shownSection == RelationsSection)
        m_parentRelationStyleFrame->commitToRelationStyle(
            m_styleSheet->leveledRelationStyle()->styleForLevel(m_shownLevel).get());
}

// Brings the working sheet up to date before it is saved. Levels that are not on show were already
// written when their rows were left, so only the shown one is still pending.
void CustomStyleEditorController::commitToEditingStyleSheet()
{
    commitCurrentTab();
    m_colorSchemeEditor->saveToStyleSheet(m_styleSheet.get());
    m_generalOptionsFrame->saveToStyleSheet(m_styleSheet.get());
    m_crossLinkStyleFrame->commitToRelationStyle(m_styleSheet->crossLinkStyle().get());
    m_labelStyleFrame->commitToTextStyle(m_styleSheet->textStyle().get());
}

void CustomStyleEditorController::setFileName(const QString &path)
{
    m_fileName = path;
    updateTitle();
}

void CustomStyleEditorController::updateTitle()
{
    // Only the last suffix is cut off: a file named "Blue.v2.ovmstyle" is shown as "Blue.v2".
    const QString name = m_fileName.isEmpty() ? localized("custom_style_editor_unnamed_style")
                                              : QFileInfo(m_fileName).completeBaseName();
    // "[*]" shows the unsaved-changes mark.
    setWindowTitle(
        formatWithArguments(QStringLiteral("%@ - %@"), {localized("action_edit_stylesheet"), name})
        + QStringLiteral("[*]"));
}

QString CustomStyleEditorController::isValidStyleName(const QString &name)
{
    if (name.isEmpty())
        return localized("db_upload_empty_filename_error");
    // A name that normalizing would alter is refused instead of being changed silently, so the
    // style keeps exactly the name that was typed.
    if (containsInvalidFilenameChars(name) || FileNameFormatter::normalizeString(name) != name)
        return localized("db_upload_invalid_filename_error");
    return {};
}

// Each turn of the loop shows a fresh, empty field together with the reason the last name was
// refused. It ends with a full path, or with a null string when the alert is left by anything but
// the first button.
QString CustomStyleEditorController::getNewFileName()
{
    QString error;
    for (;;) {
        QLineEdit field;
        field.setObjectName(QStringLiteral("styleNameField"));
        field.setPlaceholderText(localized("title_title"));
        field.setFixedWidth(200);
        // Characters that file names may not hold never get into the field.
        FileNameFormatter formatter;
        field.setValidator(&formatter);
        AlertRequest request;
        request.style = AlertRequest::Informational;
        request.messageText = localized("title_title");
        request.informativeText = error.isEmpty()
            ? QStringLiteral(" ")
            : formatWithArguments(QStringLiteral("%@\n%@"), {QStringLiteral(" "), error});
        request.buttons = {localized("ok_button_title"), localized("cancel_button_title")};
        request.escapeButton = 1;
        request.accessoryView = &field;
        if (AlertPresenter::presenter()->runAlert(request, this).button != 0)
            return {};
        const QString name = field.text().trimmed();
        error = isValidStyleName(name);
        if (!error.isEmpty())
            continue;
        // The localized text marks the name with %s, while the formatting helper is given %@
        // markers, so the marker is swapped before the name is filled in.
        const QString exists
            = formatWithArguments(localized("custom_style_already_exists")
                                      .replace(QStringLiteral("%s"), QStringLiteral("%@")),
                                  {name});
        // The key has to be unused, built-in styles included, because saveToFile() looks the style
        // up by this name and would not create a new sheet for a key that is taken.
        if (StyleManager::styleManager().indexOfStyleKey(name) != -1) {
            error = exists;
            continue;
        }
        const QString folder = AppPaths::instance().documentsDirectory();
        if (folder.isEmpty()) {
            error = localized("db_upload_invalid_filename_error");
            continue;
        }
        const QString path = QDir(folder).filePath(
            canonicalForFileSystem(name + QLatin1Char('.') + customStyleSheetExtension));
        // A file may lie in the folder without being registered as a style, so the key check alone
        // would not keep it from being chosen.
        if (QFileInfo::exists(path)) {
            error = exists;
            continue;
        }
        return path;
    }
}

// The file's base name is the style key and decides the route: an unknown key creates and
// registers a new sheet, a known custom one takes over the edited values.
void CustomStyleEditorController::saveToFile(const QString &path)
{
    if (path.isEmpty())
        return;
    // Must run before either route, as both read the working sheet and not the pages.
    commitToEditingStyleSheet();
    const QString key = QFileInfo(path).completeBaseName();
    StyleManager &manager = StyleManager::styleManager();
    const std::shared_ptr<StyleSheet> registered = manager.getStyleOnKey(key, false);
    if (!registered) {
        // A separate sheet is registered, so the working sheet stays the editor's own and editing
        // can go on after the save.
        const std::shared_ptr<CustomStyleSheet> sheet
            = CustomStyleSheet::createWithStyle(m_styleSheet.get());
        if (sheet->registerWithFileName(path)) {
            setFileName(path);
        } else {
            // On failure the method returns early: the file name is not taken over and the window
            // keeps its changed mark.
            AlertRequest request;
            request.style = AlertRequest::Critical;
            request.messageText = localized("error_caption");
            request.informativeText
                = localizedFormat(QStringLiteral("custom_style_save_failed"), {path});
            request.buttons = {localized("ok_button_title")};
            AlertPresenter::presenter()->runAlert(request, this);
            return;
        }
    } else if (registered->isCustomStyle()) {
        static_cast<CustomStyleSheet *>(registered.get())->commitStyleSheet(m_styleSheet.get());
    }
    setWindowModified(false);
}

void CustomStyleEditorController::saveStyle()
{
    if (m_fileName.isEmpty())
        saveStyleAs();
    else
        saveToFile(m_fileName);
}

void CustomStyleEditorController::saveStyleAs()
{
    // A null path means the user cancelled, and then nothing is written and the changed mark
    // stays.
    const QString path = getNewFileName();
    if (!path.isNull())
        saveToFile(path);
}

// Appends a level that starts as a copy of the last one, and selects it. With three levels, the
// list grows to four and level 3 is copied from level 2; level 2 then loses the default title to
// the new row. The section row is enough as a selection, since the level is not used.
void CustomStyleEditorController::addStyleLevel()
{
    const QList<QTreeWidgetItem *> selected = m_navigationOutline->selectedItems();
    const int section = rowOf(selected.isEmpty() ? nullptr : selected.first()).first;
    if (section != TopicsSection && section != RelationsSection)
        return;
    // The last level may be the one on show, so its pending edits must be written before it is
    // copied.
    commitCurrentTab();
    setWindowModified(true);
    const qint64 count = numberOfLevels(section);
    if (section == TopicsSection) {
        const auto levels = m_styleSheet->leveledNodeStyle();
        levels->setNumberOfLevels(count + 1);
        levels->styleForLevel(count)->assign(levels->styleForLevel(count - 1).get());
    } else {
        const auto levels = m_styleSheet->leveledRelationStyle();
        levels->setNumberOfLevels(count + 1);
        levels->styleForLevel(count)->assign(levels->styleForLevel(count - 1).get());
    }
    m_shownSection = -1;
    m_shownLevel = -1;
    reloadOutline();
    selectRow(section, count);
}

// Does not commit first, unlike adding. The shown level is forgotten before a new row is selected;
// otherwise the frame would write the deleted level's values into the level that moved into its
// index.
void CustomStyleEditorController::deleteStyleLevel()
{
    const QList<QTreeWidgetItem *> selected = m_navigationOutline->selectedItems();
    const auto [section, level] = rowOf(selected.isEmpty() ? nullptr : selected.first());
    if (section != TopicsSection && section != RelationsSection)
        return;
    setWindowModified(true);
    const bool deleted = section == TopicsSection
        ? m_styleSheet->leveledNodeStyle()->deleteLevelAtIndex(level)
        : m_styleSheet->leveledRelationStyle()->deleteLevelAtIndex(level);
    if (!deleted)
        return;
    // The deleted level's edits go with it.
    m_shownSection = -1;
    m_shownLevel = -1;
    reloadOutline();
    const qint64 count = numberOfLevels(section);
    // Keeps the same index where possible, which now holds the following level. Deleting level 2
    // of three leaves a count of 2, so min(2, 1) selects level 1, the new last one.
    selectRow(section, level < 0 ? -1 : std::min(level, count - 1));
}

namespace {

// Validator for both save commands: they stay enabled even while the sheet has no unsaved changes.
bool always(CustomStyleEditorController &)
{
    return true;
}

// The toolbar's segments show the titles as their tool tips.
const CustomStyleEditorCommand customStyleEditorRows[] = {
    {SaveStyleAction,
     &CustomStyleEditorController::saveStyle,
     {},
     always,
     {.key = "action_save_document"}},
    {SaveStyleAsAction,
     &CustomStyleEditorController::saveStyleAs,
     {},
     always,
     {.key = "action_save_document_as"}},
};

} // namespace

// The table is built on the first call and shared by all editors.
const CommandTable<CustomStyleEditorCommand> &CustomStyleEditorController::commands()
{
    static const CommandTable<CustomStyleEditorCommand> table(customStyleEditorRows);
    return table;
}

bool CustomStyleEditorController::respondsToAction(CommandId selector) const
{
    return commands().find(selector) != nullptr;
}

// A selector without a row in the table is ignored.
void CustomStyleEditorController::performAction(CommandId selector, QObject *sender)
{
    if (const CustomStyleEditorCommand *command = commands().find(selector))
        command->perform(*this, sender);
}

// Unknown commands count as disabled.
bool CustomStyleEditorController::validateUserInterfaceItem(const UIValidator &item, QAction *)
{
    const CustomStyleEditorCommand *command = commands().find(item.command());
    return command && command->validate(*this);
}

// Returns false only when the user chooses to go on editing. An unmodified sheet closes without a
// question.
bool CustomStyleEditorController::windowShouldClose()
{
    if (isWindowModified()) {
        AlertRequest request;
        request.style = AlertRequest::Informational;
        request.messageText = localized("map_style_close_query_message");
        request.informativeText = QStringLiteral(" ");
        request.buttons = {localized("save_changes_title"), localized("discard_changes_title"),
                           localized("cancel_button_title")};
        // The answer is the position in the button list above: 0 saves, 1 discards, 2 cancels.
        const qsizetype answer = AlertPresenter::presenter()->runAlert(request, this).button;
        // Cancel, Escape or closing the alert: back to editing.
        if (answer != 0 && answer != 1)
            return false;
        // Saving may ask for a name; cancelling that drops the changes.
        if (answer == 0)
            saveStyle();
    }
    setWindowModified(false);
    return true;
}

void CustomStyleEditorController::reject()
{
    // Escape, the close button and closing by code all come here.
    if (m_closing)
        return;
    // The question below runs as a modal alert, during which another close request can arrive; the
    // flag keeps it from asking a second time.
    m_closing = true;
    if (!windowShouldClose()) {
        // Lowered again so that a later attempt to close is not ignored.
        m_closing = false;
        return;
    }
    // Cleans up while the dialog is still open, and only after the close can no longer be
    // cancelled.
    windowWillClose();
    ModalDialog::reject();
    m_closing = false;
}

// The colour panel is shared and not owned by this window, so it would stay on screen after the
// editor is gone. The active well is released first so that it no longer takes part in colour
// picking.
void CustomStyleEditorController::windowWillClose()
{
    if (ColorWell *active = ColorWell::activeWell())
        active->deactivate();
    if (QColorDialog *panel = ColorWell::sharedColorPanel(); panel && panel->isVisible())
        panel->hide();
    if (m_saveItem)
        m_saveItem->dropTargetReferences();
}
