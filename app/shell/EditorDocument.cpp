/*
 * Ties one mind map to its storage, its undo history and its window, and runs the commands that
 * concern the document as a whole. A command reaches performAction, which tries the map's table,
 * then the document's own, then the base class; validation starts with the document's table
 * instead. Loading runs from readMindMapFromStorage into readMindMapData, and updateChangeCount
 * then measures how far the map has moved from its saved state. Exports ask for options and a
 * path, then write through SafeFileWriter or start an ExportTask that belongs to the window.
 * m_currentStorage is shared by nearly all of this: the exports and prints return at once while it
 * is null, and code that ran a dialog may have to check it again.
 */
#include "app/shell/EditorDocument.h"

#include "app/editor/MindMapEditor.h"
#include "app/editor/MindMapViewer.h"
#include "app/importexport/CalendarExporter.h"
#include "app/importexport/ExportTask.h"
#include "app/importexport/HTMLExporter.h"
#include "app/importexport/IcsCalendarExporter.h"
#include "app/importexport/OutlineRenderingView.h"
#include "app/importexport/PdfOutlineGenerator.h"
#include "app/importexport/PdfPreviewManager.h"
#include "app/importexport/PrintOptionsViewController.h"
#include "app/importexport/PrintUtils.h"
#include "app/importexport/TiledMindMapRenderingView.h"
#include "app/inspector/slides/SlidesViewController.h"
#include "app/kit/ActionDispatch.h"
#include "app/kit/ActionNames.h"
#include "app/kit/CommandItems.h"
#include "app/kit/CommandTitles.h"
#include "app/kit/LinkOpeningPolicy.h"
#include "app/kit/ModalPanelController.h"
#include "app/kit/Presenters.h"
#include "app/panels/MailOptionsViewController.h"
#include "app/panels/OutlineOptionsViewController.h"
#include "app/panels/SharingService.h"
#include "app/panels/WebLinkPanelController.h"
#include "app/shell/DocumentController.h"
#include "app/shell/EditorSlidesDocument.h"
#include "app/shell/KDUndoManager.h"
#include "app/storage/ExternalProvider.h"
#include "app/storage/FavoritesStore.h"
#include "app/storage/SafeFileWriter.h"
#include "app/storage/TemplatesManager.h"
#include "app/window/FileTypeSelectorController.h"
#include "app/window/NotificationViewController.h"
#include "core/formats/MindMapFormats.h"
#include "core/formats/MindMapProvider.h"
#include "core/formats/MindMapStorage.h"
#include "core/formats/OvmxDataCache.h"
#include "core/formats/OvmxDataExtractor.h"
#include "core/formats/OvmxMindMapReader.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/formats/SlidesFiler.h"
#include "core/layout/AutoFocusser.h"
#include "core/model/DocumentInformation.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/MindMap.h"
#include "core/model/MindMapEditorScrollState.h"
#include "core/model/MindMapExportOptions.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/ElementTypes.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/interfaces/MindMapNodeEditor.h"
#include "core/model/interfaces/UserInterfaceItem.h"
#include "core/model/slides/MapSlides.h"
#include "core/operations/MindMapCommandTable.h"
#include "core/render/MindMapPaintSelection.h"
#include "core/render/OffscreenRenderer.h"
#include "core/support/AppPaths.h"
#include "core/support/DataUtils.h"
#include "core/support/StringUtils.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/ServiceRegistry.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHash>
#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <limits>
#include <utility>

// Selectors that only this file names; those that several files name are in
// app/kit/ActionNames.h.
namespace Action {
constexpr QLatin1String addToFavorites("addToFavorites:");
constexpr QLatin1String addToTemplates("addToTemplates:");
constexpr QLatin1String selectAll("selectAll:");
constexpr QLatin1String setAutoFocusMode("setAutoFocusMode:");
constexpr QLatin1String toggleAutoFocusCrossLinks("toggleAutoFocusCrossLinks:");
constexpr QLatin1String toggleAutoFocusLock("toggleAutoFocusLock:");
} // namespace Action

namespace {

// Lists every linked file and map the web site would carry; those inside the exported map's
// folder start ticked, the others unticked. False when the export is cancelled.
bool chooseLinkedFiles(const QList<HTMLExporter::LinkedFile> &files, QWidget *parent,
                       QStringList *chosen)
{
    // No linked files, no question: the export goes on with nothing added to chosen.
    if (files.isEmpty())
        return true;
    QListWidget list;
    for (const HTMLExporter::LinkedFile &file : files) {
        // The list is the item's parent and frees it. Rows keep the order of files, which the loop
        // after the alert relies on when it looks up a path by its row.
        auto *item = new QListWidgetItem(file.path, &list);
        // Without the selectable flag a row can be ticked but not highlighted, so the tick is the
        // one state to read back.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(file.inside ? Qt::Checked : Qt::Unchecked);
    }
    list.setMinimumWidth(480);
    AlertRequest alert;
    alert.style = AlertRequest::Warning;
    alert.messageText = localized("website_export_linked_files_title");
    alert.informativeText = localized("website_export_linked_files_message");
    alert.buttons
        = {localized("website_export_linked_files_publish"), localized("cancel_button_title")};
    alert.accessoryView = &list;
    // Button 0 is the publish button, first in the list above. Any other answer counts as
    // cancelling and leaves chosen as it was.
    if (AlertPresenter::presenter()->runAlert(alert, parent).button != 0)
        return false;
    for (int row = 0; row < list.count(); ++row) {
        if (list.item(row)->checkState() == Qt::Checked)
            chosen->append(files.at(row).path);
    }
    return true;
}

// Raised before use, so the first document of a run gets the id "EditorDocument_1".
qint64 editorCounter = 0;

// Matches the longer selectors that start with "selectAll" and the one for search matches, but not
// plain "selectAll:". validateMapCommand uses it to give them a rule of their own.
bool isSelectAllAction(CommandId command)
{
    const QString &selector = command.selector();
    return (selector.startsWith(QLatin1String("selectAll")) && selector != Action::selectAll)
        || selector == Action::selectSearchMatches;
}

// A name the file system takes: no folder separators, no control characters.
QString canonicalFileName(QString name)
{
    // Replaced one for one, so "a/b\c" becomes "a-b-c" and two names that differ in length stay
    // different.
    for (QChar &c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('-');
    }
    // A name made of blanks ends up empty here and takes the untitled title, so the callers that
    // append ".pdf" do not offer a file that is nothing but an extension.
    name = name.trimmed();
    return name.isEmpty() ? localized("untitled_document_title") : name;
}

// A change count that no number of undos or redos brings back to zero.
constexpr int UnreachableSavedState = std::numeric_limits<int>::max() / 2;

// Code 1 gives the unspecified reason and every other code the unsupported format one. writeExport
// uses 1 for a failed write without a reason, 2 for a format that gave no data and 3 for an
// unknown extension.
Error exportError(qint64 code)
{
    return OrvellaErrorWithDetails(
        code, localized("export_failed_error"),
        localized(code == 1 ? "db_unspecified_error" : "share_handler_unsupported_format_error"));
}

} // namespace

const QString EditorDocument::NativeType = QStringLiteral("com.brindlecraft.orvella.mindmapx");

EditorDocument::EditorDocument()
    : m_editorId(QStringLiteral("EditorDocument_") + QString::number(++editorCounter))
    , m_undoManager(std::make_shared<KDUndoManager>(this))
{
    // A document without a file starts on the null image store; readMindMapData swaps in the store
    // of the storage it reads from.
    m_mindMap = std::make_unique<MindMap>(this, CustomImageStore::nullImageStore());
    // Built on the map's pointer, so the slides are made after the map and released before it in
    // the destructor.
    m_slides = std::make_unique<MapSlides>(m_mindMap.get());
}

EditorDocument::~EditorDocument()
{
    // The window's view paints the map: it goes first.
    setWindow(nullptr);
    // undoManager() hands out shared pointers, so somebody may still hold the manager after the
    // document has gone. It is detached while the map still exists.
    m_undoManager->clearDocument();
    m_slides.reset();
    m_mindMap->dropDocument(this);
    m_mindMap.reset();
}

const QStringList &EditorDocument::forwardedActions()
{
    // Worked out on the first call and kept for the rest of the run.
    static const QStringList keys = [] {
        return mindMapCommands().performedSelectors();
    }();
    return keys;
}

MindMapProvider *EditorDocument::currentProvider() const
{
    return m_currentStorage ? m_currentStorage->provider() : nullptr;
}

MindMapNodeEditor *EditorDocument::mindMapEditor() const
{
    return m_mindMap->nodeEditor();
}

MindMapViewer *EditorDocument::mindMapViewer() const
{
    // Null both when the map has no editor and when its editor is not a MindMapViewer, as in a
    // document without a view. Callers have to test for it.
    return dynamic_cast<MindMapViewer *>(m_mindMap->nodeEditor());
}

void EditorDocument::windowDidClose()
{
    // The document owns its window: it is released after the close event, not inside it.
    if (DocumentController *controller = documentController())
        controller->scheduleRemoval(this);
}

// Asks for formats and a service in a modal panel, writes each chosen format into a fresh folder
// and hands over the paths. One format that yields no data or cannot be written fails the whole
// share, so the service is not given a partial set.
void EditorDocument::shareDocument()
{
    MindMapStorage *storage = m_currentStorage.get();
    if (!storage)
        return;
    const std::weak_ptr<MindMapStorage> remembered = m_currentStorage;
    MindMap *map = m_mindMap.get();
    QSizeF selectionSize;
    const MindMapPaintSelection selection = MindMapPaintSelection::mindMapPaintSelection(map, true);
    // Without a selection the size stays a default QSizeF, which is invalid. Otherwise 30 units
    // are added on each side: an area of 100 by 50 is offered as 160 by 110.
    if (!selection.roots().isEmpty())
        selectionSize = selection.visualArea().adjusted(-30, -30, 30, 30).size();
    auto *options = new MailOptionsViewController(map->imageExportSize(), selectionSize);
    ModalPanelController panel(options);
    panel.setWindowTitle(localized("editor_menu_share"));
    options->setOkButton(panel.okButton());
    options->restoreState();
    const bool confirmed = panel.showPanelModal();
    const ExportFormatSet formats = options->exportFormats();
    MindMapExportOptions exportOptions;
    exportOptions.setSelectionOnly(options->selectionOnly());
    exportOptions.setScaleFactor(options->imageScaleFactor());
    exportOptions.setTransparentBackground(options->transparentBackground());
    const std::shared_ptr<SharingService> service = options->selectedService();
    if (confirmed)
        options->commitState();
    // The map may have changed under the panel in the one-window style: then nothing is shared.
    if (!confirmed || !service || remembered.lock().get() != m_currentStorage.get())
        return;
    // The result is not looked at: the share goes on with the map as it stands after the attempt.
    commitEditor(nullptr);
    // A folder of its own in the scratch folder, so that the files keep the map's name; it stays
    // for the program that takes them, until the next start (removeShareFolders).
    QTemporaryDir folder(
        AppPaths::instance().uniqueFileInScratchDirectory(QStringLiteral("share")));
    folder.setAutoRemove(false);
    QStringList files;
    // A folder that could not be made counts as a failure from the start, so the loop below writes
    // nothing into it.
    bool failed = !folder.isValid();
    for (const ExportFormatDescription &format : exportFormatTable()) {
        const quint32 code = format.code;
        if (!isExportFormatIncluded(formats, code))
            continue;
        // The native file is the document's own, with its pictures.
        const QByteArray data = code == ExportFormatNative
            ? dataOfType(NativeType)
            : map->exportDataOfFormat(code, exportOptions);
        if (data.isEmpty()) {
            failed = true;
            continue;
        }
        // After a failure the next format that yields data ends the loop here, before its file is
        // written. The files already written are not passed on.
        if (failed)
            break;
        const QString path = folder.filePath(map->exportFileName() + QLatin1Char('.')
                                             + exportFormatExtension(code));
        if (!SafeFileWriter::writeData(data, path)) {
            failed = true;
            continue;
        }
        files.append(path);
    }
    if (failed) {
        FeedbackCenter::feedbackCenter().showEditorNotification(localized("export_failed_error"),
                                                                QString(), 2);
        return;
    }
    Error error;
    if (!service->performWithItems(files, &error))
        FeedbackCenter::feedbackCenter().showEditorNotification(localized("export_failed_error"),
                                                                error.localizedDescription(), 2);
}

// Looks at direct children of the scratch folder and deletes those whose names fit the pattern.
// Links are filtered out of the listing, so a folder is not emptied through a link that happens to
// carry such a name.
void EditorDocument::removeShareFolders()
{
    const QString scratch = AppPaths::instance().scratchDirectory();
    if (scratch.isEmpty())
        return;
    // The names shareDocument's folders get: "share", a number when taken, and six characters.
    static const QRegularExpression shareFolder(
        QStringLiteral("^share(\\(\\d+\\))?\\.[A-Za-z0-9]{6}$"));
    const QFileInfoList entries = QDir(scratch).entryInfoList(
        QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        // "share.aB3xYz" and "share(2).aB3xYz" match; "shared.aB3xYz" and "share.txt" do not, so
        // other scratch files stay.
        if (shareFolder.match(entry.fileName()).hasMatch())
            QDir(entry.filePath()).removeRecursively();
    }
}

// The window's page gets an EditorSlidesDocument of its own, handed over by unique pointer, that
// works on this document. The document must therefore outlive the window, which the destructor
// ensures by dropping the window first.
void EditorDocument::installInspectorPages(EditorWindowController *window)
{
    window->inspectorViewController()->setPage(
        QStringLiteral("Slides"),
        new SlidesViewController(window, std::make_unique<EditorSlidesDocument>(this)));
}

void EditorDocument::withMapAsEdited(const std::function<void()> &work)
{
    // qobject_cast gives null for a null window too, so a document without a window simply runs
    // the work.
    if (auto *controller = qobject_cast<EditorWindowController *>(window()))
        controller->withMapAsBeforeSlideShow(work);
    else
        work();
}

void EditorDocument::updateReadOnly()
{
    // An editor window settles this for itself. The code below serves a viewer shown in another
    // kind of window.
    if (auto *controller = qobject_cast<EditorWindowController *>(window())) {
        controller->updateReadOnly();
        return;
    }
    MindMapViewer *viewer = mindMapViewer();
    if (!viewer)
        return;
    const bool forced = forcedReadOnly();
    // Read before the next line overwrites it: only a viewer that was forced gets its state
    // recomputed when the force ends. If a slide show is running at that moment,
    // presentingSlides() is true and the viewer stays read-only.
    const bool wasForced = viewer->isForcedLocked();
    viewer->setIsForcedLocked(forced);
    // Other reasons for reading only (a slide show) are left as they are.
    if (forced)
        viewer->setReadOnly(true);
    else if (wasForced)
        viewer->setReadOnly(viewer->presentingSlides());
}

// Reads the storage's unpacked file within a size and a time limit and passes the text to
// readMindMapData. A read that brings nothing and a packed container both arrive there as empty
// data, which is reported as damage unless the storage knows a better reason.
bool EditorDocument::readMindMapFromStorage(MindMapStorage *storage, bool preserveState,
                                            Error *error)
{
    QByteArray xml = readRegularFile(storage->mindMapFileUrl(), MaximumMindMapDocumentSize,
                                     OvmxDataExtractor::ReadTimeLimit);
    // The storage hands over the unpacked document; a container is refused.
    if (xml.startsWith("PK\x03\x04"))
        xml.clear();
    // Noted now because the text is moved away in the call below, after which xml no longer tells
    // whether anything was read.
    const bool empty = xml.isEmpty();
    // Handed over: the document's text goes once its topics are read.
    const bool read
        = readMindMapData(storage, std::move(xml), storage->guid(), 1, preserveState, error);
    // The map was read while its pictures' files were written: the open ends with them in place.
    if (const std::shared_ptr<CustomImageStore> pictures = storage->imageStore())
        pictures->finishWritingPictures();
    // A file refused as not ordinary or too large says so, rather than "damaged".
    if (!read && empty && !storage->openFailureReason().isEmpty())
        setError(error,
                 OrvellaErrorWithDetails(FileReadRefusedErrorCode,
                                         localized("error_cannot_open_document"),
                                         storage->openFailureReason()));
    return read;
}

// Replaces the contents of the existing map, then loads the slides, brings the layout up to date
// and restores the view. There is no return between beginLoading and endLoading, so a failed read
// still closes the loading phase; keep it so when adding a check.
bool EditorDocument::readMindMapData(MindMapStorage *storage, QByteArray data, const QString &guid,
                                     qint32 format, bool preserveState, Error *error)
{
    // May be null, since a map can be read without a view. The scroll position is then neither
    // taken nor restored.
    MindMapNodeEditor *editor = mindMap()->nodeEditor();
    std::shared_ptr<MindMapEditorScrollState> scrollState;
    if (editor) {
        scrollState = MindMapEditorScrollState::scrollState();
        editor->getEditorScrollState(scrollState.get());
        scrollState->setRestoreMode(2);
    }
    slides()->beginLoading();
    mindMap()->setEnabled(true);
    // Set before the text is read, so that the topics are built against this storage's pictures
    // rather than those of the map's previous file.
    mindMap()->setImageStore(storage->imageStore());
    // Used in two cases: there is no data at all, or the reader fails without giving an error. An
    // error from the reader itself is kept, as it says more.
    const Error damaged = OrvellaErrorWithDetails(1, localized("error_cannot_open_document"),
                                                  localized("error_damaged_document"));
    bool result = false;
    // Texts are measured by the load's own validation, on every helper thread, as an import's
    // are: measured in the background while the window was built they took the window's first
    // paint of a 100,000-topic map several seconds longer on a busy machine.
    if (data.isEmpty())
        setError(error, damaged);
    else
        result = mindMap()->readFromData(std::move(data), guid, format, error);
    if (!result && error && error->isNull())
        setError(error, damaged);
    SlidesFiler::loadSlides(slides(), storage->getSlidesFileUrl());
    slides()->endLoading();
    // Loading has laid the map out; it is laid out again only when something made that stale.
    if (result && !mindMap()->measuringTextsAhead())
        mindMap()->validateElementStates();
    // With preserveState the old position is put back even after a failed read. Without it the
    // editor is told of a loaded map, and that only when the read worked.
    if (preserveState && editor && scrollState)
        editor->setEditorScrollState(scrollState.get());
    else if (editor && result)
        editor->mindMapLoaded(2);
    return result;
}

bool EditorDocument::isEditorFocused() const
{
    return m_mindMap->isEditorFocused();
}

std::shared_ptr<UndoManager> EditorDocument::undoManager()
{
    return m_undoManager;
}

// Keeps a signed distance from the saved state: 0 is the saved map, 2 is two changes past it, -1
// is one undo before it. Saving, undoing once and then typing gives 0, -1 and
// UnreachableSavedState; undoing that typing lowers the huge count by one, so the document still
// counts as changed.
void EditorDocument::updateChangeCount(DocumentChangeType change)
{
    // Any kind of change ends the untouched state, a clearing one included. That is why
    // newMapSetUp sets the flag after its own call to this method.
    m_untouchedNewMap = false;
    switch (change) {
    case ChangeDone:
        // Below zero the saved state was undone and waits on the redo stack, which a new change
        // clears: from now on the map differs from its file until the next save.
        m_changeCount = m_changeCount < 0 ? UnreachableSavedState : m_changeCount + 1;
        break;
    case ChangeRedone:
        ++m_changeCount;
        break;
    case ChangeUndone:
        --m_changeCount;
        break;
    case ChangeCleared:
        m_changeCount = 0;
        break;
    }
    // A window titled without the placeholder (the one-window style's) shows no change mark.
    if (QMainWindow *w = window(); w && w->windowTitle().contains(QLatin1String("[*]")))
        w->setWindowModified(isDocumentEdited());
}

// Wraps the version with an error and shows what that reports. A refusal without an error, or one
// in a document without a controller, is passed on silently as false.
bool EditorDocument::commitEditor()
{
    Error error;
    const bool committed = commitEditor(&error);
    if (!committed && !error.isNull() && documentController())
        documentController()->presentError(error);
    return committed;
}

// This version has nothing to commit: it answers false and leaves the error unset, so
// commitEditor() above returns false without an alert.
bool EditorDocument::commitEditor(Error *error)
{
    Q_UNUSED(error);
    return false;
}

void EditorDocument::commitModelessEditors()
{
    if (MindMapNodeEditor *editor = m_mindMap->nodeEditor())
        editor->cancelEditorModes();
}

bool EditorDocument::canAutoSave() const
{
    MindMapViewer *viewer = mindMapViewer();
    // Without a view no edit can be half finished, so nothing holds the save back.
    if (!viewer)
        return true;
    // The show folds the map for its slides; the save waits until the map is the user's again.
    if (viewer->presentingSlides())
        return false;
    // A group edit in progress puts the save off, just as the slide show above and the in-place
    // editing below do.
    if (viewer->isInGroupEditMode())
        return false;
    // In-place editing belongs to MindMapEditor; a viewer of another class has no typing to wait
    // for.
    if (const auto *editor = qobject_cast<const MindMapEditor *>(viewer))
        return !editor->isInplaceEditing();
    return true;
}

// What a rule of the document's command table sees.
struct EditorDocumentCommandState
{
    // Borrowed for one validation: validateUserInterfaceItem builds the state on its stack, so a
    // rule must not keep these references.
    EditorDocument &document;
    const UIValidator &item;
    // Null when something other than a menu item is being validated; rules pass it on without
    // using it themselves.
    QAction *menuItem;
};

// The document's own commands; the map's are forwarded through the map's table.
struct EditorDocumentCommands
{
    using State = EditorDocumentCommandState;
    using Document = EditorDocument;

    // Defined after the handlers and rules it names, and wrapped into a table by
    // EditorDocument::commands().
    static const EditorDocumentCommand rows[];

    // ---------------------------------------------------------------- rules

    static bool canUndo(State &s) { return s.document.m_undoManager->canUndo(); }
    static bool canRedo(State &s) { return s.document.m_undoManager->canRedo(); }
    // The basic condition of this table: a storage is set and the map is enabled. withFile,
    // mapAnswers and autoFocus all start from it.
    static bool withMap(State &s)
    {
        return s.document.m_currentStorage && s.document.m_mindMap->enabled();
    }
    // A map that has a storage but no file path yet fails here, so the website, template and
    // favourite commands stay off until it has a file.
    static bool withFile(State &s)
    {
        return withMap(s) && !s.document.documentFilePath().isEmpty();
    }
    // The map enables these; the document runs them (or its menu does).
    static bool mapAnswers(State &s)
    {
        // Hands the question to the same check the map's forwarded commands get. withMap has to
        // come first because validateUserInterfaceItem answers from this table before it reaches
        // its own test for a storage.
        return withMap(s) && s.document.validateMapCommand(s.item.command(), s.menuItem);
    }
    // The auto-focus items show the mode in force: 0 to 3 by tag, 4 for the lock.
    static bool autoFocus(State &s) { return withMap(s); }
    // One row serves four menu items, told apart by their tag: with mode 2 in force the item
    // tagged 2 is ticked. Mode 4 equals none of the four tags, so no mode item is ticked while the
    // branch is locked.
    static CommandItemState autoFocusModeItem(State &s)
    {
        const AutoFocusser *focusser = s.document.autoFocusser();
        return {.checked = focusser && focusser->autoFocusMode() == s.item.tag()};
    }
    static CommandItemState autoFocusLockItem(State &s)
    {
        const AutoFocusser *focusser = s.document.autoFocusser();
        return {.checked = focusser && focusser->autoFocusMode() == 4};
    }
    // The setting is read from the class, not from one focusser, so all maps share it. Without a
    // focusser the item shows unticked whatever the setting is.
    static CommandItemState autoFocusCrossLinksItem(State &s)
    {
        return {.checked = s.document.autoFocusser() && AutoFocusser::includeCrossLinkedNodes()};
    }

    // ---------------------------------------------------------------- handlers

    static void undo(Document &d, QObject *) { d.m_undoManager->undoKeepingFocus(); }
    static void redo(Document &d, QObject *) { d.m_undoManager->redoKeepingFocus(); }
    // A table handler receives the document and the sender but not the selector. The selector is
    // therefore a template argument, and each calendar row names its own instance; changeAutoFocus
    // below does the same.
    template<const QLatin1String &Selector> static void exportToCalendar(Document &d, QObject *)
    {
        d.exportToCalendarKind(Selector);
    }
    template<const QLatin1String &Selector>
    static void changeAutoFocus(Document &d, QObject *sender)
    {
        d.changeAutoFocus(Selector, sender);
    }
};

using D = EditorDocument;
using DC = EditorDocumentCommands;

// The items that set the auto focus mode, by the mode each hands over as its tag.
const CommandTitle autoFocusModeTitles[] = {
    {.key = "auto_focus_disabled", .checkable = true},
    {.key = "auto_focus_selection", .checkable = true},
    {.key = "auto_focus_selection_plus_children", .checkable = true},
    {.key = "auto_focus_selected_branch", .checkable = true},
};

// A row gives its selector, then a member function or a free function as handler with the other
// left empty, then its rule and its title. The auto focus rows go on with a function that works
// out the tick, and the mode row also has a list of titles, one per tag.
const EditorDocumentCommand EditorDocumentCommands::rows[] = {
    {Action::undo, {}, DC::undo, canUndo, {.key = "editor_menu_undo", .shortcut = "Ctrl+Z"}},
    {Action::redo, {}, DC::redo, canRedo, {.key = "editor_menu_redo", .shortcut = "Ctrl+Shift+Z"}},
    {Action::printDocument,
     &D::printDocument,
     {},
     withMap,
     {.key = "editor_menu_print_mindmap", .shortcut = "Ctrl+P", .ellipsis = true}},
    {Action::printOutline,
     &D::printOutline,
     {},
     withMap,
     {.key = "editor_menu_print_outline", .ellipsis = true}},
    {Action::exportDocument,
     &D::exportDocument,
     {},
     withMap,
     {.key = "action_export_mindmap", .shortcut = "Ctrl+E", .ellipsis = true}},
    {Action::exportOutline,
     &D::exportOutline,
     {},
     withMap,
     {.key = "action_export_outline", .ellipsis = true}},
    {Action::exportAsWebsite,
     &D::exportAsWebsite,
     {},
     withFile,
     {.key = "action_export_as_website", .ellipsis = true}},
    {Action::addToTemplates, &D::addToTemplates, {}, withFile, {.key = "action_add_to_templates"}},
    {Action::addToFavorites, &D::addToFavorites, {}, withFile, {.key = "action_add_to_favorites"}},
    {Action::exportToReminders,
     {},
     exportToCalendar<Action::exportToReminders>,
     withMap,
     {.key = "action_export_to_reminders"}},
    {Action::exportToCalendar,
     {},
     exportToCalendar<Action::exportToCalendar>,
     withMap,
     {.key = "action_export_to_calendar"}},
    {Action::exportToIcs,
     {},
     exportToCalendar<Action::exportToIcs>,
     withMap,
     {.key = "action_export_to_ics", .ellipsis = true}},
    {Action::addURLLink, &D::addURLLink, {}, mapAnswers},
    // The check-box item opens the check-box menu; the map's row enables it.
    {Action::setupCheckboxes, {}, {}, mapAnswers},
    {Action::setAutoFocusMode,
     {},
     changeAutoFocus<Action::setAutoFocusMode>,
     autoFocus,
     {},
     autoFocusModeTitles,
     {},
     autoFocusModeItem},
    {Action::toggleAutoFocusLock,
     {},
     changeAutoFocus<Action::toggleAutoFocusLock>,
     autoFocus,
     {.key = "auto_focus_lock_selected_branch", .checkable = true},
     {},
     {},
     autoFocusLockItem},
    {Action::toggleAutoFocusCrossLinks,
     {},
     changeAutoFocus<Action::toggleAutoFocusCrossLinks>,
     autoFocus,
     {.key = "auto_focus_include_cross_linked_topics", .checkable = true},
     {},
     {},
     autoFocusCrossLinksItem},
};

const CommandTable<EditorDocumentCommand> &EditorDocument::commands()
{
    // Built on the first call. The title registration below passes the function and not the table,
    // so it does not depend on the order in which static objects are made.
    static const CommandTable<EditorDocumentCommand> table(EditorDocumentCommands::rows);
    return table;
}

namespace {

// The main menu is built before any document: the titles are there from the start.
[[maybe_unused]] const bool titlesRegistered = CommandTitles::registerTable(
    CommandTitles::lookupIn<CommandTable<EditorDocumentCommand>, EditorDocument::commands>);

} // namespace

bool EditorDocument::respondsToAction(CommandId selector) const
{
    const MindMapCommand *command = mindMapCommands().find(selector);
    // A map command without a handler does not count by itself; it is answered only if the
    // document's table or the base class knows the selector too.
    return (command && command->hasHandler()) || commands().find(selector)
        || Document::respondsToAction(selector);
}

bool EditorDocument::validateUserInterfaceItem(const UIValidator &item, QAction *menuItem)
{
    const CommandId selector = item.command();
    // A row of the document's table decides alone, through its own rule. This comes before the
    // map's table, the reverse of performAction, so that rows such as the check-box one are judged
    // here.
    if (const EditorDocumentCommand *command = commands().find(selector)) {
        EditorDocumentCommandState state {*this, item, menuItem};
        return answerCommandItem(*command, state, menuItem);
    }
    // The base class's commands are judged without a storage or an enabled map; what is left after
    // this is about the map and needs both.
    if (Document::respondsToAction(selector))
        return Document::validateUserInterfaceItem(item, menuItem);
    if (!m_currentStorage || !m_mindMap->enabled())
        return false;
    return validateMapCommand(selector, menuItem);
}

// Goes through the special cases first, the select-all family and the font styles, then asks the
// map. If the map does not claim the command, it is enabled when something here can run it.
bool EditorDocument::validateMapCommand(CommandId selector, QAction *menuItem)
{
    if (isSelectAllAction(selector)) {
        MindMapViewer *viewer = mindMapViewer();
        // Off during a slide show, on when there is no viewer. Selecting the search matches also
        // needs at least one match that is a topic: with three matches that are all other elements
        // the item stays off.
        return (!viewer || !viewer->presentingSlides())
            && (selector != Action::selectSearchMatches
                || std::any_of(
                    m_mindMap->searchMatches().cbegin(), m_mindMap->searchMatches().cend(),
                    [](const auto &match) { return match->elementType() == ElementTypeNode; }));
    }
    if (selector.selector().endsWith(QLatin1String("FontStyle:"))
        && mindMapCommands().find(selector)) {
        const MindMapElement *selected = m_mindMap->selectedElement();
        const int type = selected ? selected->elementType() : 0;
        // All three must hold: the keyboard focus is in the map, the map can be changed, and the
        // selected element is a topic or a text.
        return isEditorFocused() && !m_mindMap->readOnly()
            && (type == ElementTypeNode || type == ElementTypeText);
    }
    // The map sees the menu item as plain data, not as a QAction. It may rewrite the title in this
    // copy, which is then carried back to the real item.
    UserInterfaceItem uiItem;
    uiItem.action = selector.selector();
    uiItem.command = selector;
    uiItem.isMenuItem = menuItem != nullptr;
    uiItem.title = menuItem ? menuItem->text() : QString();
    bool handled = false;
    const bool enabled = m_mindMap->validateUserInterfaceItem(uiItem, &handled);
    // handled separates "the map says no" from "the map has no opinion"; a plain false from the
    // call above would not tell the two apart.
    if (handled) {
        if (menuItem && uiItem.title != menuItem->text())
            menuItem->setText(uiItem.title);
        return enabled;
    }
    return respondsToAction(selector);
}

void EditorDocument::performAction(CommandId selector, QObject *sender)
{
    // Banners of the command belong to this window, also after a modal panel closed.
    const FeedbackCenter::TargetScope target(window());
    // A map row without a handler falls through to the document's own row or the base class, so
    // its presence in the map's table does not swallow the command.
    if (const MindMapCommand *command = mindMapCommands().find(selector);
        command && command->hasHandler()) {
        // The map's handlers take the tag of the menu item instead of the sender; the sender may
        // be something other than a QAction, hence the cast.
        command->perform(*m_mindMap, ActionDispatch::tag(qobject_cast<QAction *>(sender)));
        return;
    }
    if (const EditorDocumentCommand *command = commands().find(selector))
        command->perform(*this, sender);
    else
        Document::performAction(selector, sender);
}

AutoFocusser *EditorDocument::autoFocusser() const
{
    MindMapViewer *viewer = mindMapViewer();
    // A document without a viewer has no focusser, so both the item rules and changeAutoFocus test
    // the result for null.
    return viewer ? viewer->autoFocusser() : nullptr;
}

void EditorDocument::changeAutoFocus(const QString &selector, QObject *sender)
{
    AutoFocusser *focusser = autoFocusser();
    if (!focusser)
        return;
    if (selector == Action::setAutoFocusMode) {
        const qint64 mode = ActionDispatch::tag(qobject_cast<QAction *>(sender));
        // The sender's tag is the mode. Mode 4, the lock, has a command of its own, and a tag
        // outside 0 to 3 changes nothing.
        if (mode >= 0 && mode <= 3)
            focusser->setAutoFocusMode(int(mode));
    } else if (selector == Action::toggleAutoFocusLock) {
        focusser->lockFocus(m_mindMap.get());
    } else {
        // Of the three selectors the table passes in, the cross-link one is left for this branch.
        // It flips the setting that all focussers share, so another selector added to the table
        // needs a branch before this one.
        focusser->setIncludeCrossLinkedNodes(!AutoFocusser::includeCrossLinkedNodes());
    }
}

void EditorDocument::addURLLink()
{
    commitModelessEditors();
    MindMap *map = m_mindMap.get();
    // The link goes to one topic, so a multiple selection is reduced before the selected topic is
    // read.
    map->forceSingleSelection();
    MindMapNode *node = map->selectedNode();
    if (!node)
        return;
    // The map may change while the dialog runs: the topic is linked only if still selected.
    const std::weak_ptr<MindMapElement> topic = node->shared_from_this();
    DiagramLink link(nullptr);
    const DiagramLink *current = node->diagramLink();
    if (current && current->linkType() == DiagramLink::LinkTypeURL)
        link.assign(current);
    else
        link.linkToURL(QStringLiteral("https://"));
    if (!WebLinkPanelController::selectWebLink(&link))
        return;
    const std::shared_ptr<MindMapElement> still = topic.lock();
    if (still && still.get() == map->selectedNode())
        map->linkNode(map->selectedNode(), link.linkID());
}

// Measures the whole map and the selection, asks for the print options, then prints in tiles. The
// open edit is committed before the panel appears because its text can change both measurements.
void EditorDocument::printDocument()
{
    if (!m_currentStorage)
        return;
    commitEditor(nullptr);
    // Laid out, so that both areas are known.
    m_mindMap->validateElementStates();
    const QSizeF mapSize
        = MindMapPaintSelection::mindMapPaintSelection(m_mindMap.get(), false).visualArea().size();
    // Without selected branches the size stays a default QSizeF, which is invalid and so cannot be
    // taken for a real area.
    const QSizeF selectionSize = m_mindMap->getSelectedRootNodes().isEmpty()
        ? QSizeF()
        : MindMapPaintSelection::mindMapPaintSelection(m_mindMap.get(), true).visualArea().size();
    auto *options = new PrintOptionsViewController(mapSize, selectionSize);
    ModalPanelController panel(options, QString(), window());
    panel.setWindowTitle(localized("editor_menu_print_mindmap"));
    if (!panel.showPanelModal())
        return;
    // Reached only after the panel was confirmed; a cancelled panel returns before its settings
    // are stored.
    options->commitSettings();
    Error error;
    if (!TiledMindMapRenderingView::printMindMapTiled(
            m_mindMap.get(), options->selectionOnly(), options->printMode(), options->tileScale(),
            options->pageFormat(), options->printOptions(), window(), &error))
        m_mindMap->presentErrorAlt(error);
}

void EditorDocument::printOutline()
{
    if (!m_currentStorage)
        return;
    // The page needs to know just whether a selection exists, not how large it is, so unlike
    // printDocument this needs no layout beforehand.
    auto *options = new OutlineOptionsViewController(!m_mindMap->getSelectedRootNodes().isEmpty());
    ModalPanelController panel(options, QString(), window());
    panel.setWindowTitle(localized("editor_menu_print_outline"));
    if (!panel.showPanelModal())
        return;
    options->commitSettings();
    // Committed after the panel was confirmed, so cancelling it leaves an edit in progress alone.
    commitEditor(nullptr);
    Error error;
    if (!OutlineRenderingView::printMindMapOutline(m_mindMap.get(), options->selectionOnly(),
                                                   options->outlineOptions(), options->pageFormat(),
                                                   window(), &error))
        m_mindMap->presentErrorAlt(error);
}

void EditorDocument::exportOutline()
{
    if (!window() || !m_currentStorage)
        return;
    commitEditor(nullptr);
    // The options sit inside the save panel, so one dialog gives both the path and the settings.
    // The object is a local and must stay alive until the PDF has been made from it.
    OutlineOptionsViewController accessory(!m_mindMap->getSelectedRootNodes().isEmpty());
    FilePanelRequest panel;
    panel.mode = FilePanelRequest::Save;
    panel.title = localized("action_export_outline");
    panel.directory = mapFolder();
    panel.fileName = canonicalFileName(m_mindMap->exportFileName()) + QStringLiteral(".pdf");
    panel.nameFilters = {QStringLiteral("PDF (*.pdf)")};
    panel.accessoryView = &accessory;
    const QStringList chosen = FilePanelPresenter::presenter()->runPanel(panel, window());
    // An empty list means the panel was cancelled; the options are then not stored.
    if (chosen.isEmpty())
        return;
    accessory.commitSettings();
    // The outline is complete in memory before the chosen file is touched, so an empty result
    // leaves an existing file as it was.
    const QByteArray pdf = PdfOutlineGenerator::pdfOutlineDataWithMindMap(
        m_mindMap.get(), accessory.selectionOnly(), accessory.outlineOptions(),
        accessory.pageFormat());
    if (pdf.isEmpty())
        return;
    Error error;
    if (SafeFileWriter::writeData(pdf, chosen.first(), &error))
        exportCompleted(chosen.first());
    else
        m_mindMap->presentErrorAlt(error);
}

// Offers one save panel in which the extension of the chosen name decides the format. A picture of
// the whole map goes to exportPictureInBackground, and everything else is written by writeExport
// before this method returns.
void EditorDocument::exportDocument()
{
    if (!window() || !m_currentStorage)
        return;
    commitEditor(nullptr);
    // The selection's picture: its branches' area with the export margin.
    QSizeF selectionSize;
    if (!m_mindMap->getSelectedRootNodes().isEmpty()) {
        MindMapPaintSelection selection(m_mindMap.get());
        selection.setToSelection();
        // An empty area keeps the invalid default size, the same as having no selection.
        if (!selection.visualArea().isEmpty())
            selectionSize = visualAreaToImageBounds(selection.visualArea()).size();
    }
    FileTypeSelectorController accessory(m_mindMap->imageExportSize(), selectionSize);
    FilePanelRequest panel;
    panel.mode = FilePanelRequest::Save;
    panel.title = localized("action_export");
    panel.directory = mapFolder();
    panel.fileName = canonicalFileName(m_mindMap->exportFileName()) + QStringLiteral(".pdf");
    panel.nameFilters = {localized("share_dialog_pdf") + QStringLiteral(" (*.pdf)")};
    panel.accessoryView = &accessory;
    panel.accessoryController = &accessory;
    const QStringList chosen = FilePanelPresenter::presenter()->runPanel(panel, window());
    if (chosen.isEmpty())
        return;
    // A name without a known format's extension is not remembered; an alternate extension
    // (".tif") is remembered as its format's own.
    quint32 format = 0;
    // An unknown extension is not refused at this point. writeExport looks the extension up again
    // and fails there with exportError(3), which is then shown.
    if (fileExtensionToExportFormat(QFileInfo(chosen.first()).suffix(), &format))
        accessory.commitSelectedExportFormat(exportFormatExtension(format));
    Error error;
    // The whole map's picture can take long: it is drawn while the window goes on answering.
    // A selection's picture is small and drawn at once.
    if (isBitmapImageExportFormat(format) && !accessory.selectionOnly()) {
        if (!exportPictureInBackground(chosen.first(), format, accessory.imageScaleFactor(),
                                       accessory.transparentBackground(), &error))
            m_mindMap->presentErrorAlt(error);
        return;
    }
    if (writeExport(chosen.first(), accessory.selectionOnly(), accessory.imageScaleFactor(),
                    accessory.transparentBackground(), &error))
        exportCompleted(chosen.first());
    else
        m_mindMap->presentErrorAlt(error);
}

// Takes a copy of the map as text and starts a task that rebuilds and draws it apart from the live
// map. True means that the task was started, not that the picture exists; the outcome arrives in
// the callback. False means that the copy could not be written, with the reason in error if the
// writer gave one.
bool EditorDocument::exportPictureInBackground(const QString &path, quint32 format, double scale,
                                               bool transparent, Error *error)
{
    // The copy is taken now; the user may go on editing the map while it is drawn. Its pictures
    // are read from the same folder through a store of its own.
    const QByteArray xml = OvmxMindMapWriter::writeMindMap(m_mindMap.get(), error);
    if (xml.isNull())
        return false;
    const QString pictures
        = m_mindMap->imageStore() ? m_mindMap->imageStore()->imagesDirectory() : QString();
    const QString guid = m_mindMap->documentInformation()->loadedGuid();
    // The optional is read as set, so the caller must already know that the format is a bitmap
    // one. exportDocument makes sure with isBitmapImageExportFormat.
    const MapRenderingFormat rendering = *exportFormatDescription(format)->bitmapRendering;
    // Shared by the drawing step, which fills it, and the callback, which reads it after the step
    // has ended. By then this method has long returned, so a local error would be gone.
    auto failure = std::make_shared<Error>();
    QList<ExportTask::Step> steps;
    steps.append({[xml, pictures, guid, rendering, scale, transparent,
                   failure](const std::atomic<bool> &cancelled, const QString &output) {
                      // Cancelled while the copy is read, the export goes no further.
                      const auto stopped = [&] {
                          // Tested on entry and again after the copy has been read. During the
                          // drawing the same flag is watched through the device and by
                          // writeBitmap.
                          if (!cancelled)
                              return false;
                          *failure = OrvellaErrorWithDetails(2, localized("export_failed_error"),
                                                             localized("export_cancelled"));
                          return true;
                      };
                      if (stopped())
                          return false;
                      MindMap copy(std::make_shared<CustomImageStore>(pictures));
                      copy.setEnabled(true);
                      // The text is captured by value, so edits made since the start do not reach
                      // the copy. A reader's error goes into failure; a cancellation noticed right
                      // after the read sets its own.
                      if (!copy.readFromData(xml, guid, 1, failure.get()) || stopped())
                          return false;
                      MindMapExportOptions options;
                      options.setSelectionOnly(false);
                      options.setScaleFactor(scale);
                      options.setTransparentBackground(transparent);
                      QFile file(output);
                      CancellableDevice device(&file, &cancelled);
                      // The order matters: the file opens before the device that wraps it, and the
                      // flush comes last, so that a write error held back by the file's buffer
                      // still fails the step.
                      return file.open(QIODevice::WriteOnly) && device.open(QIODevice::WriteOnly)
                          && OffscreenRenderer::writeBitmap(&copy, rendering, options, &device,
                                                            failure.get(), 0, &cancelled)
                          && file.flush();
                  },
                  {}});
    // The task belongs to the window, which goes before its document: no answer comes late.
    EditorDocument *self = this;
    ExportTask::start(window(), localized("action_export"), path, std::move(steps),
                      [self, path, failure](ExportTask::Outcome outcome) {
                          if (outcome == ExportTask::Cancelled)
                              return;
                          // The user may be in another window by now; the target scope sends the
                          // notifications of this outcome to the window the export came from.
                          const FeedbackCenter::TargetScope target(self->window());
                          if (outcome == ExportTask::Succeeded) {
                              self->exportCompleted(path);
                              return;
                          }
                          // failure is still null when the step failed without giving a reason,
                          // for example because the output file did not open. A general export
                          // error is shown then.
                          self->m_mindMap->presentErrorAlt(failure->isNull() ? exportError(2)
                                                                             : *failure);
                      });
    return true;
}

// Finds the format by the path's extension and takes one of three ways: the native file from
// dataOfType, bitmaps streamed into the file, and the others as one block of data written at the
// end. False comes with a reason in error for an unknown extension, missing data or a failed
// write.
bool EditorDocument::writeExport(const QString &path, bool selectionOnly, double scale,
                                 bool transparent, Error *error)
{
    quint32 format = 0;
    // A format's alternate extension (TIFF's ".tif") names it too.
    if (!fileExtensionToExportFormat(QFileInfo(path).suffix(), &format)) {
        setError(error, exportError(3));
        return false;
    }
    QByteArray data;
    if (format == ExportFormatNative) {
        // The native file is the whole document; selectionOnly, scale and transparent have no
        // effect on it.
        data = dataOfType(NativeType);
    } else {
        std::shared_ptr<MindMapExportOptions> options
            = MindMapExportOptions::exportOptionsSelectionOnly(selectionOnly);
        options->setScaleFactor(scale);
        options->setTransparentBackground(transparent);
        if (const std::optional<MapRenderingFormat> rendering
            = exportFormatDescription(format)->bitmapRendering) {
            // Painted, encoded and written in bands, so that neither the picture nor the file is
            // held whole; a refusal says which side is too long, and the previous file stays.
            return SafeFileWriter::writeStream(
                path,
                [&](QIODevice &device) {
                    // The renderer and the stream writer are given the same error, so whichever of
                    // them fails can state its reason.
                    return OffscreenRenderer::writeBitmap(m_mindMap.get(), *rendering, *options,
                                                          &device, error);
                },
                error);
        } else {
            data = m_mindMap->exportDataOfFormat(format, *options);
        }
    }
    // Catches an empty result from either way above before the writer is called, so an existing
    // file is not replaced by an empty one.
    if (data.isEmpty()) {
        setError(error, exportError(2));
        return false;
    }
    // A local error shows whether the writer gave a reason, even when the caller passed null.
    // Without a reason exportError(1) is reported.
    Error writeError;
    if (!SafeFileWriter::writeData(data, path, &writeError)) {
        setError(error, writeError.isNull() ? exportError(1) : writeError);
        return false;
    }
    return true;
}

void EditorDocument::exportCompleted(const QString &path)
{
    AlertRequest alert;
    alert.style = AlertRequest::Informational;
    alert.messageText = localized("export_complete_message");
    alert.informativeText = QStringLiteral(" ");
    alert.buttons = {localized("ok_button_title"), localized("action_open"),
                     localized("action_show_in_finder")};
    // The answer is an index into the buttons above: 0 just closes the alert, 1 opens the file and
    // 2 opens the folder that holds it.
    const AlertAnswer answer = AlertPresenter::presenter()->runAlert(alert, window());
    if (answer.button == 1)
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    else if (answer.button == 2)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

void EditorDocument::exportAsWebsite()
{
    // Unlike the other exports, this one stops when the edit cannot be committed: the site is made
    // from the file, and text still being typed would be missing from it.
    if (!m_currentStorage || !commitEditor())
        return;
    FilePanelRequest panel;
    panel.mode = FilePanelRequest::Save;
    panel.title = localized("action_export_as_website");
    panel.directory = mapFolder();
    panel.fileName = QStringLiteral("Orvella Web site.zip");
    panel.nameFilters = {QStringLiteral("ZIP (*.zip)")};
    const QStringList chosen = FilePanelPresenter::presenter()->runPanel(panel, window());
    // The storage is checked again because the document can be closed or switched while the panel
    // is open.
    if (chosen.isEmpty() || !m_currentStorage)
        return;
    // Every map of the site is read from its file, this one included: unsaved changes go first.
    if (isDocumentEdited()) {
        static const CommandId saveDocument(Action::saveDocument);
        // Saved through the same path as the menu command, which returns no result. Whether the
        // document still counts as edited tells the outcome: after a failed or cancelled save it
        // does, and the export ends.
        performAction(saveDocument, nullptr);
        if (isDocumentEdited() || !m_currentStorage)
            return;
    }
    // Made on a worker thread from the files on disk; the window goes on answering. Linked files
    // and maps are listed first, and only those the user ticks are published.
    auto exporter = std::make_shared<HTMLExporter>();
    // Filled by the question that follows the first step and read by the second step. The steps
    // hold it together with the exporter, since this method returns as soon as the task has
    // started.
    auto ticked = std::make_shared<QStringList>();
    const QString fileId = m_currentStorage->id();
    // Becomes null if the window is destroyed meanwhile, where a plain pointer would be left
    // dangling.
    const QPointer<QMainWindow> origin = window();
    QList<ExportTask::Step> steps;
    // Collects the maps, starting from this one. The output path is not used yet, because what
    // goes into the archive depends on the answer to the question below.
    steps.append({[exporter, fileId](const std::atomic<bool> &cancelled, const QString &) {
                      exporter->setCancelFlag(&cancelled);
                      exporter->exportMaps(fileId);
                      return true;
                  },
                  [exporter, ticked, origin] {
                      return chooseLinkedFiles(exporter->linkedFiles(), origin, ticked.get());
                  }});
    steps.append({[exporter, ticked](const std::atomic<bool> &cancelled, const QString &output) {
                      exporter->setCancelFlag(&cancelled);
                      exporter->finishExport(*ticked, output);
                      // No result is taken from finishExport; a regular file at the output path is
                      // what counts as success.
                      return QFileInfo(output).isFile();
                  },
                  {}});
    ExportTask::start(window(), localized("action_export_as_website"), chosen.first(),
                      std::move(steps), [exporter, origin](ExportTask::Outcome outcome) {
                          if (outcome == ExportTask::Cancelled)
                              return;
                          // The archive's failure is added first, so that showErrors can show it
                          // with the rest. showErrors is also called after a success.
                          if (outcome == ExportTask::Failed)
                              exporter->reportArchiveFailure();
                          const FeedbackCenter::TargetScope target(origin);
                          exporter->showErrors(origin);
                      });
}

// Gives the file name with its extension, so "/maps/Plan.ovmx" gives "Plan.ovmx"; addToTemplates
// decides whether to cut it. A map without a file gives its export name.
QString EditorDocument::templateTitle() const
{
    // The map's own file: in the one-window style fileURL() is the storage's working copy.
    if (const QString path = documentFilePath(); !path.isEmpty())
        return QFileInfo(path).fileName();
    return m_mindMap->exportFileName();
}

EditorDocument::ReplaceAnswer EditorDocument::askToReplaceChangedFile(const QString &path,
                                                                      bool offerDontSave,
                                                                      bool offerAlternatives)
{
    AlertRequest alert;
    alert.style = AlertRequest::Warning;
    alert.messageText = localizedFormat(QStringLiteral("file_changed_outside_message"),
                                        {QFileInfo(path).fileName()});
    alert.informativeText = localized("file_changed_outside_informative");
    // answers and the buttons grow side by side, and the pressed button's index picks the answer.
    // Index 2 is DontSave when that is offered, but SaveElsewhere when only the alternatives are,
    // so an answer must be added to both lists at the same place.
    QList<ReplaceAnswer> answers = {ReplaceAnswer::SaveAnyway, ReplaceAnswer::Cancel};
    alert.buttons
        = {localized("file_changed_outside_save_anyway"), localized("cancel_button_title")};
    if (offerDontSave) {
        answers.append(ReplaceAnswer::DontSave);
        alert.buttons.append(localized("action_dont_save"));
    }
    if (offerAlternatives) {
        answers.append({ReplaceAnswer::SaveElsewhere, ReplaceAnswer::UseTheirs});
        alert.buttons.append(
            {localized("action_save_elsewhere"), localized("file_changed_outside_use_theirs")});
    }
    // Return must not replace the other program's file: Cancel keeps both versions.
    alert.defaultButton = 1;
    alert.escapeButton = 1;
    const qsizetype button = AlertPresenter::presenter()->runAlert(alert, window()).button;
    // An index outside the list counts as Cancel, the answer that replaces neither version.
    return button >= 0 && button < answers.size() ? answers.at(button) : ReplaceAnswer::Cancel;
}

void EditorDocument::showOutsideChangeBanner(const QString &path)
{
    // The slot stays filled while the banner is kept, so further outside changes do not pile up
    // more banners. hideOutsideChangeBanner empties it again.
    if (m_outsideChangeBanner)
        return;
    showKeptBanner(m_outsideChangeBanner,
                   std::make_shared<FeedbackItem>(
                       localizedFormat(QStringLiteral("file_changed_outside_message"),
                                       {QFileInfo(path).fileName()}),
                       localized("file_changed_outside_edits_kept"), 1));
}

void EditorDocument::hideOutsideChangeBanner()
{
    hideKeptBanner(m_outsideChangeBanner);
}

void EditorDocument::showKeptBanner(std::shared_ptr<FeedbackItem> &slot,
                                    std::shared_ptr<FeedbackItem> banner)
{
    // Kept in the slot because hideKeptBanner later finds the banner by this very object, not by
    // its text.
    slot = std::move(banner);
    const FeedbackCenter::TargetScope target(window());
    FeedbackCenter::feedbackCenter().showEditorNotification(
        slot, NotificationViewController::UntilDismissed);
}

void EditorDocument::hideKeptBanner(std::shared_ptr<FeedbackItem> &slot)
{
    // The slot is emptied before anything else, so it is free for a new banner even when there is
    // no window left to hide the old one in.
    const std::shared_ptr<FeedbackItem> banner = std::exchange(slot, nullptr);
    if (banner && window())
        NotificationViewController::forWindow(window())->hideEditorNotificationOf(banner.get());
}

// Stores the map's native data under a title made from its file name. A registered
// EditorDocumentServices takes the template if there is one, otherwise TemplatesManager does;
// addToFavorites makes the same choice.
void EditorDocument::addToTemplates()
{
    if (!m_currentStorage)
        return;
    commitEditor(nullptr);
    const QByteArray data = dataOfType(NativeType);
    QString title = templateTitle();
    MindMapProvider *provider = currentProvider();
    // The title is cut at its last dot, so "Plan.v2.ovmx" becomes "Plan.v2". The test for a dot
    // leaves a title without an extension as it is.
    if (provider && provider->type() == 0 && title.contains(QLatin1Char('.')))
        title = QFileInfo(title).completeBaseName();
    EditorDocumentServices *services = ServiceRegistry<EditorDocumentServices>::registered();
    // Empty data is not offered to either store and ends in the error notification.
    const bool added = !data.isEmpty()
        && (services ? services->addTemplate(data, title)
                     : TemplatesManager::instance().addTemplate(data, title));
    FeedbackCenter &feedback = FeedbackCenter::feedbackCenter();
    if (added)
        feedback.showEditorNotification(localized("action_add_to_templates"),
                                        localized("mindmap_added_to_templates_message"), 0);
    else
        feedback.showEditorNotification(localized("error_caption"),
                                        localized("action_add_to_templates"), 2);
}

void EditorDocument::addToFavorites()
{
    const QString path = documentFilePath();
    if (path.isEmpty())
        return;
    if (EditorDocumentServices *services = ServiceRegistry<EditorDocumentServices>::registered())
        services->addToFavorites(path);
    else
        FavoritesStore::instance().addToFavorites(path);
}

void EditorDocument::exportToCalendarKind(const QString &selector)
{
    if (!m_currentStorage)
        return;
    // The calendar is named after the map: its file's name without the native extension.
    QString title = m_currentStorage->title();
    // The extension has five characters with its dot, and case is ignored: "Plan.OVMX" becomes
    // "Plan". Another extension stays part of the name.
    if (title.endsWith(QLatin1String(".ovmx"), Qt::CaseInsensitive))
        title.chop(5);
    // Covers a storage without a title and one titled just ".ovmx", which the step above leaves
    // empty.
    if (title.isEmpty())
        title = m_mindMap->exportFileName();
    if (selector == Action::exportToIcs)
        IcsCalendarExporter::exportToIcs(m_mindMap.get(), title, window(), mapFolder());
    else if (selector == Action::exportToCalendar)
        CalendarExporter::exportToCalendar(m_mindMap.get(), title, window());
    else if (selector == Action::exportToReminders)
        CalendarExporter::exportToReminders(m_mindMap.get(), title, window());
}

void EditorDocument::newMapSetUp()
{
    MindMap *map = mindMap();
    DocumentInformation *information = map->documentInformation();
    // Applies to a map marked as new that has no topics yet. Once it has topics another call
    // returns here, so existing contents are not replaced by a fresh theme.
    if (!information || !information->isNewMap() || !map->nodes().isEmpty())
        return;
    map->newMindMap(information->loadedGuid(), true, information->defaultTheme());
    // A file opened as it is (a template, say) is not the user's new work: it is neither marked
    // changed nor opened for typing, which would count as a change too.
    const bool unsaved = newMapIsUnsaved();
    if (unsaved) {
        // The theme's identity comes with the new map: given when the theme first opens for
        // typing, it would count as the user's first change.
        if (MindMapNode *theme = map->mainCentralTheme())
            theme->guid();
        updateChangeCount(ChangeDone);
        // Set after updateChangeCount, which clears it. The new map thus counts as changed and yet
        // as untouched, until the next change of any kind.
        m_untouchedNewMap = true;
    }
    if (MindMapNode *theme = map->mainCentralTheme()) {
        if (!information->hasDefaultThemeText())
            theme->setEditingState(1);
        // Typing starts after a delay instead of at once, and delayedStartEditingNewMap looks at
        // the map again before it begins.
        if (unsaved)
            m_startEditingTimer.start(StartEditingDelay, [this] { delayedStartEditingNewMap(); });
    }
}

void EditorDocument::delayedStartEditingNewMap()
{
    // More than one topic means that the map has grown during the delay, and none that it was
    // emptied; in both cases the text editor is not opened.
    if (mindMap()->nodes().size() == 1)
        mindMap()->editText();
}

// Gives the file panels their starting folder. An empty string means that the map has no known
// place on disk, as with no storage at all.
QString EditorDocument::mapFolder() const
{
    MindMapStorage *storage = m_currentStorage.get();
    if (!storage)
        return QString();
    MindMapProvider *provider = storage->provider();
    QString source = provider ? provider->getSourceFileURL(storage->id()) : QString();
    // Without a source from the provider the storage's id is used, provided it is an absolute
    // path: "/maps/Plan.ovmx" gives "/maps". An id of another form is not taken for a file.
    if (source.isEmpty() && QFileInfo(storage->id()).isAbsolute())
        source = storage->id();
    return source.isEmpty() ? QString() : QFileInfo(source).absolutePath();
}
