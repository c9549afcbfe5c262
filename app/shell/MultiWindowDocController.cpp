#include "app/shell/MultiWindowDocController.h"

#include "app/editor/MindMapEditor.h"
#include "app/explorer/OV2SearchWindowController.h"
#include "app/kit/ActionNames.h"
#include "app/kit/CommandTitles.h"
#include "app/kit/Presenters.h"
#include "app/panels/OV2DefaultActionPanel.h"
#include "app/shell/MapViewFactory.h"
#include "app/shell/OV2EditorDocument.h"
#include "app/shell/OV2MenuHandler.h"
#include "app/shell/OVAppCreator.h"
#include "app/shell/OrvellaDocument.h"
#include "app/shell/RecoveryOffer.h"
#include "app/shell/VersionInfoUtils.h"
#include "app/storage/ExternalDocument.h"
#include "app/storage/ExternalProvider.h"
#include "app/storage/OV2DocumentStorage.h"
#include "app/storage/OV2Provider.h"
#include "app/storage/RecoveryFiles.h"
#include "app/window/EditorWindowController.h"
#include "app/window/NotificationViewController.h"
#include "app/window/WelcomeMap.h"
#include "core/formats/MindMapFormats.h"
#include "core/formats/MindMapProviders.h"
#include "core/formats/OvmxMindMapReader.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/MindMap.h"
#include "core/model/slides/MapSlides.h"
#include "core/support/DataUtils.h"
#include "core/support/StringUtils.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>

#include <optional>

// Selectors that only this file names; those that several files name are in
// app/kit/ActionNames.h.
namespace Action {
constexpr QLatin1String viewDocument("viewDocument:");
} // namespace Action

const QString MultiWindowDocController::URLsToRestoreKey
    = QStringLiteral("MultiWindow.URLsToRestore");
const QString MultiWindowDocController::WelcomeCreatedKey = QStringLiteral("ov2.welcome_created");
const QString MultiWindowDocController::RecentDocumentsKey
    = QStringLiteral("MultiWindow.RecentDocuments");
const QString MultiWindowDocController::RecentDocumentsLimitKey
    = QStringLiteral("RecentDocumentsLimit");

namespace {

// The error to show for a file that could not be opened: the file's name in the message, a
// reason a person understands (missing, a folder, unreadable, empty, damaged, not supported), and
// what the reader itself reported only after it, as secondary text. A cancelled cause stays.
Error openError(const QString &path, const Error &cause)
{
    if (isUserCancelled(cause))
        return cause;
    const QFileInfo info(path);
    QString reason;
    if (!info.exists() && !info.isSymLink())
        reason = localized("error_file_missing");
    else if (!info.exists())
        reason = localized("error_file_broken_link");
    else if (info.isDir())
        reason = localized("error_file_is_folder");
    else if (!info.isReadable())
        reason = localized("error_file_not_readable");
    // A named pipe, a device or a system file that never ends, or a file over a limit: the
    // reader said which.
    else if ((cause.code() == FileReadRefusedErrorCode || cause.code() == OvmxDocumentTooLargeError)
             && !cause.localizedFailureReason().isEmpty())
        reason = cause.localizedFailureReason();
    else if (!regularFileProblem(path).isEmpty())
        reason = localized("error_not_a_regular_file");
    else if (info.size() == 0)
        reason = localized("error_file_empty");
    // Texts of our own that already say what is wrong stay the reason.
    const QStringList own
        = {localized("error_file_too_large"), localized("error_damaged_document"),
           localized("error_type_not_supported"), localized("error_pdf_not_readable")};
    QStringList detail;
    for (const QString &text : {cause.localizedFailureReason(), cause.localizedDescription()}) {
        if (text.isEmpty() || text == info.fileName()
            || text == localized("error_cannot_open_document") || detail.contains(text))
            continue;
        if (own.contains(text)) {
            if (reason.isEmpty())
                reason = text;
            continue;
        }
        if (text != reason)
            detail.append(text);
    }
    if (reason.isEmpty())
        reason = localized("error_damaged_document");
    if (!detail.isEmpty())
        reason += QStringLiteral("\n\n")
            + localizedFormat(QStringLiteral("error_reader_detail"),
                              {detail.join(QLatin1Char('\n'))});
    return Error(
        OrvellaErrorDomain, cause.isNull() ? 1 : cause.code(),
        {{LocalizedDescriptionKey,
          localizedFormat(QStringLiteral("error_cannot_open_named_document"), {info.fileName()})},
         {LocalizedFailureReasonKey, reason}});
}

MultiWindowDocController::ConversionHook &conversionHook()
{
    static MultiWindowDocController::ConversionHook hook;
    return hook;
}

// A list of paths as the settings file gives it back: there a list of one path reads as that
// path and an empty list is stored as an empty string. Null without the key.
std::optional<QStringList> pathListForKey(const QString &key)
{
    const QVariant value = UserDefaults::standardUserDefaults().objectForKey(key);
    if (!value.isValid())
        return std::nullopt;
    if (value.typeId() == QMetaType::QString) {
        const QString path = value.toString();
        return path.isEmpty() ? QStringList() : QStringList {path};
    }
    return value.toStringList();
}

void setPathListForKey(const QStringList &paths, const QString &key)
{
    UserDefaults::standardUserDefaults().setObject(
        paths.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(paths), key);
}

} // namespace

MultiWindowDocController::MultiWindowDocController()
    : m_provider(OV2Provider::createDefault())
{
    MindMapProviders::instance().registerProvider(m_provider);
}

MultiWindowDocController::~MultiWindowDocController()
{
    m_adsTimer.stop();
    m_restoreListFollowsDocuments = false;
    // Documents hand their storages back to the provider before it goes.
    while (!documents().isEmpty())
        removeDocument(documents().last().get());
    MindMapProviders::instance().unregisterProvider(m_provider.get());
}

void MultiWindowDocController::registerWindowStyle()
{
    OVAppCreator::setControllerFactory(false, [] {
        return std::unique_ptr<OVDocumentController>(new MultiWindowDocController());
    });
}

void MultiWindowDocController::setV1ConversionHook(ConversionHook hook)
{
    conversionHook() = std::move(hook);
}

void MultiWindowDocController::setEditorClock(Clock *clock)
{
    m_clock = clock;
    m_adsTimer.setClock(clock);
    for (const std::shared_ptr<Document> &document : documents()) {
        if (auto *editor = dynamic_cast<OV2EditorDocument *>(document.get()))
            editor->setClock(clock);
    }
}

QStringList MultiWindowDocController::recentDocumentURLs()
{
    return pathListForKey(RecentDocumentsKey).value_or(QStringList());
}

qint64 MultiWindowDocController::maximumRecentDocumentCount()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    return defaults.objectForKey(RecentDocumentsLimitKey).isValid()
        ? defaults.integerForKey(RecentDocumentsLimitKey)
        : 10;
}

void MultiWindowDocController::noteNewRecentDocumentURL(const QString &path)
{
    const qint64 limit = maximumRecentDocumentCount();
    if (limit < 1 || path.isEmpty())
        return;
    QStringList recent = recentDocumentURLs();
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > limit)
        recent.removeLast();
    setPathListForKey(recent, RecentDocumentsKey);
}

QStringList MultiWindowDocController::existingRecentDocumentURLs()
{
    QStringList existing;
    const QStringList recent = recentDocumentURLs();
    for (const QString &path : recent) {
        if (QFileInfo(path).isFile())
            existing.append(path);
    }
    return existing;
}

void MultiWindowDocController::clearRecentDocumentURLs()
{
    setPathListForKey({}, RecentDocumentsKey);
}

QStringList MultiWindowDocController::recentDocumentPaths() const
{
    return existingRecentDocumentURLs();
}

void MultiWindowDocController::clearRecentDocuments()
{
    clearRecentDocumentURLs();
}

void MultiWindowDocController::applicationWillFinishLaunching()
{
    // Working copies of an earlier run go before documents handed over at launch make theirs;
    // cleaning up later would remove those too.
    ExternalProvider::cleanupProvidersDirectory();
    OVDocumentController::applicationWillFinishLaunching();
}

void MultiWindowDocController::postApplicationDidFinishLaunching()
{
    openLaunchDocuments();
    m_restoreListFollowsDocuments = true;
    noteOpenDocumentsChanged();
}

void MultiWindowDocController::openLaunchDocuments()
{
    if (const ConversionHook &hook = conversionHook()) {
        const int answer = hook();
        if (answer == 1 || answer == 2) {
            answer == 2 ? newDocument() : openDocument();
            // Cancelled in the templates window or the open panel: the start panel rather than
            // no window at all.
            if (!hasVisibleWindows())
                runDefaultActionPanel();
            return;
        }
    }
    const qsizetype recovered = reopenLeftoverMaps();
    if (documents().size() > recovered || m_initialDocumentOpened)
        return;
    QStringList paths;
    bool haveList = false;
    if (const std::optional<QStringList> stored = pathListForKey(URLsToRestoreKey)) {
        paths = *stored;
        haveList = true;
    } else if (const QStringList recent = recentDocumentURLs(); !recent.isEmpty()) {
        paths = {recent.first()};
        haveList = true;
    }
    if (haveList) {
        bool opened = false;
        for (const QString &path : std::as_const(paths)) {
            if (!QFileInfo(path).isFile())
                continue;
            opened = true;
            openDocumentWithContentsOfURL(path, true, {});
        }
        if (!opened && recovered == 0)
            runDefaultActionPanel();
        return;
    }
    if (recovered > 0)
        return;
    if (showWelcomeMindMap(false))
        return;
    if (maximumRecentDocumentCount() >= 1)
        runDefaultActionPanel();
}

QStringList MultiWindowDocController::openDocumentPaths() const
{
    QStringList paths;
    for (const std::shared_ptr<Document> &document : documents()) {
        auto *editor = dynamic_cast<OV2EditorDocument *>(document.get());
        if (editor && !editor->fileURL().isEmpty())
            paths.append(editor->fileURL());
    }
    return paths;
}

void MultiWindowDocController::commitOpenEditors()
{
    const QList<std::shared_ptr<Document>> open = documents();
    for (const std::shared_ptr<Document> &document : open) {
        if (auto *editor = dynamic_cast<EditorDocument *>(document.get()))
            editor->commitModelessEditors();
    }
}

void MultiWindowDocController::noteOpenDocumentsChanged()
{
    // Between the decision to quit and the end the windows close: the list is the quit's.
    if (m_restoreListFollowsDocuments && !m_pathsAtQuit)
        setPathListForKey(openDocumentPaths(), URLsToRestoreKey);
}

bool MultiWindowDocController::applicationShouldTerminate()
{
    // Held here: a map whose window closes meanwhile stays alive until the review ends.
    const QList<std::shared_ptr<Document>> open = documents();
    // Text still being typed counts as an edit of its map before any map is looked at.
    commitOpenEditors();
    QList<OV2EditorDocument *> notSaved;
    for (const std::shared_ptr<Document> &document : open) {
        auto *editor = dynamic_cast<OV2EditorDocument *>(document.get());
        if (!editor || !editor->isDocumentEdited())
            continue;
        // The map that may ask is the one in view, also when it is a tab.
        bringForward(editor);
        if (!editor->shouldCloseWindow())
            return false;
        if (editor->isDocumentEdited())
            notSaved.append(editor);
    }
    // The user chose not to save them: their windows close without asking again.
    for (OV2EditorDocument *editor : std::as_const(notSaved))
        editor->updateChangeCount(ChangeCleared);
    m_pathsAtQuit = openDocumentPaths();
    return true;
}

void MultiWindowDocController::terminateWithoutQuestions()
{
    if (std::exchange(m_endingWithoutQuestions, true))
        return;
    // Also an alert or a panel open at this moment answers as dismissed once the loop ends.
    AlertPresenter::setQuestionsSilenced(true);
    const QList<std::shared_ptr<Document>> open = documents();
    for (const std::shared_ptr<Document> &document : open) {
        if (auto *editor = dynamic_cast<OV2EditorDocument *>(document.get()))
            editor->keepEditsWithoutQuestions();
    }
    m_pathsAtQuit = openDocumentPaths();
    setPathListForKey(*m_pathsAtQuit, URLsToRestoreKey);
    UserDefaults::standardUserDefaults().synchronize();
    OVDocumentController::terminateWithoutQuestions();
}

void MultiWindowDocController::preApplicationWillTerminate()
{
    commitOpenEditors();
    // Ending without questions kept every map already: saved, or left in the recovery folder.
    for (const std::shared_ptr<Document> &document :
         m_endingWithoutQuestions ? QList<std::shared_ptr<Document>>() : documents()) {
        auto *editor = dynamic_cast<OV2EditorDocument *>(document.get());
        // Documents are saved in place: quitting keeps the last edits too.
        if (editor && !editor->fileURL().isEmpty() && editor->isDocumentEdited()) {
            Error error;
            if (!editor->saveToURL(editor->fileURL(), false, &error))
                presentIfError(error);
        }
    }
    // A quit from the menu closed the windows, and with them their maps, since it was decided.
    m_pathsAtQuit = m_pathsAtQuit.value_or(openDocumentPaths());
    setPathListForKey(*m_pathsAtQuit, URLsToRestoreKey);
}

void MultiWindowDocController::addDocument(const std::shared_ptr<Document> &document)
{
    OVDocumentController::addDocument(document);
    // A map opened after a quit that did not end the run is remembered at the next one.
    m_pathsAtQuit.reset();
    if (auto *editor = dynamic_cast<OV2EditorDocument *>(document.get()); editor && m_clock)
        editor->setClock(m_clock);
    m_adsTimer.start(1.0, [this] { checkScheduledAds(); });
    noteOpenDocumentsChanged();
}

void MultiWindowDocController::removeDocument(Document *document)
{
    OVDocumentController::removeDocument(document);
    noteOpenDocumentsChanged();
}

Error MultiWindowDocController::cannotOpenError(const QString &path, const Error &cause)
{
    return openError(path, cause);
}

Error MultiWindowDocController::unsupportedFileError(const QString &path)
{
    return openError(path,
                     OrvellaErrorWithDetails(1, localized("error_type_not_supported"), QString()));
}

qint32 MultiWindowDocController::detectFormat(const QString &path, const QString &typeName)
{
    qint32 format = extensionToImportFormat(QFileInfo(path).suffix());
    if (format == 0)
        format = OrvellaDocument::getMindMapFileFormatForTypeName(typeName);
    if (format == 0 && OrvellaDocument::typeConformsTo(typeName, QStringLiteral("com.adobe.pdf")))
        format = 7;
    return format;
}

bool MultiWindowDocController::mayHoldFormat(const QString &path, qint32 format, Error *error)
{
    QFile file(path);
    // What cannot be read is left to the reader, which says why.
    if (!file.open(QIODevice::ReadOnly))
        return true;
    if (headMayHoldFormat(file.read(FormatHeadLength), format))
        return true;
    setError(error,
             openError(path,
                       OrvellaErrorWithDetails(1, localized("error_cannot_open_document"),
                                               localized("error_damaged_document"))));
    return false;
}

void MultiWindowDocController::openDocumentWithContentsOfURL(const QString &path, bool display,
                                                             const OpenCompletion &completion)
{
    const QString typeName = OrvellaDocument::typeForContentsOfURL(path);
    if (typeName.isNull()) {
        if (completion)
            completion(nullptr, false, openError(path, Error()));
        return;
    }
    if (QFileInfo(path).suffix() == QLatin1String("ov2store")
        || typeName == QLatin1String("com.brindlecraft.orvella.ov2store")) {
        importLocalStore(path);
        if (completion)
            completion(nullptr, false, userCancelledError());
        return;
    }
    const qint32 format = detectFormat(path, typeName);
    // No reader of ours takes it: said so, rather than read as something it is not.
    if (format == 0) {
        if (completion)
            completion(nullptr, false, unsupportedFileError(path));
        return;
    }
    if (Error refusal; !mayHoldFormat(path, format, &refusal)) {
        if (completion)
            completion(nullptr, false, refusal);
        return;
    }
    if (format >= 3 && format <= 7) {
        const qsizetype before = documents().size();
        importDocument(path, format);
        // Only a map that opened stands in for the usual launch; after a failed one the user
        // would otherwise be left with no window at all.
        if (documents().size() > before)
            m_initialDocumentOpened = true;
        if (completion)
            completion(nullptr, false, userCancelledError());
        return;
    }
    OVDocumentController::openDocumentWithContentsOfURL(
        path, display,
        [this, completion, path](Document *document, bool wasOpen, const Error &error) {
            if (document) {
                m_initialDocumentOpened = true;
                noteNewRecentDocumentURL(document->fileURL());
            }
            if (completion)
                completion(document, wasOpen, error.isNull() ? error : openError(path, error));
        });
}

std::shared_ptr<Document>
MultiWindowDocController::makeDocumentWithContentsOfURL(const QString &path, Error *error)
{
    return OV2EditorDocument::createWithContentsOfURL(path, error);
}

std::shared_ptr<OV2EditorDocument> MultiWindowDocController::makeUntitledDocument(Error *error)
{
    auto *current = dynamic_cast<OV2EditorDocument *>(currentDocument());
    auto document = std::make_shared<OV2EditorDocument>();
    if (m_clock)
        document->setClock(m_clock);
    const QByteArray data = OvmxMindMapWriter::getEmptyMindMapData(
        createGUIDString(), localized("mindmap_default_central_theme_text"));
    if (!document->readFromData(data, EditorDocument::NativeType, error))
        return nullptr;
    if (current && current->mindMap()->styleSheet()) {
        // Part of how the new map starts, not a step of the user's to undo.
        document->undoManager()->disableUndoRegistration();
        document->mindMap()->assignStyleSheet(current->mindMap()->styleSheet());
        document->undoManager()->enableUndoRegistration();
    }
    document->setDisplayName(untitledDocumentName());
    return document;
}

QString MultiWindowDocController::untitledDocumentName() const
{
    const QList<std::shared_ptr<Document>> &open = documents();
    for (int number = 1;; ++number) {
        const QString name = number == 1
            ? localized("untitled_document_title")
            : localizedFormat(QStringLiteral("untitled_document_numbered_title"),
                              {QString::number(number)});
        if (std::none_of(open.cbegin(), open.cend(),
                         [&name](const auto &document) { return document->displayName() == name; }))
            return name;
    }
}

Document *MultiWindowDocController::openUntitledDocument(bool display)
{
    Error error;
    const std::shared_ptr<OV2EditorDocument> document = makeUntitledDocument(&error);
    if (!document) {
        presentIfError(error);
        return nullptr;
    }
    addDocument(document);
    if (display)
        document->showWindows();
    return document.get();
}

void MultiWindowDocController::newDocument()
{
    const TemplateChoice choice = pickTemplate();
    if (!choice.chosen)
        return;
    if (choice.fileName.isEmpty()) {
        openUntitledDocument(true);
        return;
    }
    Error error;
    auto document
        = OV2EditorDocument::createUntitledCopy(choice.fileName, choice.title, nullptr, &error);
    if (!document) {
        presentIfError(error);
        return;
    }
    addDocument(document);
    document->showWindows();
}

void MultiWindowDocController::saveAllDocuments()
{
    // Held here: saving an untitled map runs a panel, and its window may close meanwhile.
    const QList<std::shared_ptr<Document>> open = documents();
    commitOpenEditors();
    static const CommandId save(Action::saveDocument);
    for (const std::shared_ptr<Document> &document : open) {
        auto *editor = dynamic_cast<OV2EditorDocument *>(document.get());
        if (!editor || !editor->isDocumentEdited()
            || !editor->validateUserInterfaceItem(UIValidator(save, 0), nullptr))
            continue;
        // The panel for an untitled map comes over that map. Cancelled, the map stays as it
        // is and the next one is saved.
        if (editor->fileURL().isEmpty())
            bringForward(editor);
        editor->performAction(save, nullptr);
    }
}

void MultiWindowDocController::importDocument(const QString &path, qint32 format)
{
    const QByteArray source = ExternalDocument::readSourceData(path);
    if (source.isEmpty()) {
        presentIfError(openError(path, Error()));
        return;
    }
    if (importWithOwnWriter(path, format, source))
        return;
    // Read straight into the document; its recovery copy is written from the map.
    Error error;
    const std::shared_ptr<OV2EditorDocument> document = OV2EditorDocument::createImported(
        source, format, QFileInfo(path).completeBaseName(), &error);
    if (!document) {
        presentIfError(openError(path, error));
        return;
    }
    addDocument(document);
    document->showWindows();
    document->scheduleRecoveryCopy();
}

OV2EditorDocument *
MultiWindowDocController::duplicateDocumentWithContentsOfURL(std::unique_ptr<RecoveryFile> file,
                                                             const QString &displayName)
{
    if (!file)
        return nullptr;
    Error error;
    const QString path = file->path();
    auto document
        = OV2EditorDocument::createUntitledCopy(path, displayName, std::move(file), &error);
    if (!document) {
        presentIfError(error);
        return nullptr;
    }
    addDocument(document);
    document->showWindows();
    return document.get();
}

qsizetype MultiWindowDocController::reopenLeftoverMaps()
{
    RecoveryOffer::Actions actions;
    actions.open = [this](const StaleRecoveryFile &leftover, const QByteArray &data) {
        Error error;
        // Taken over by a file of this run before the old one goes.
        std::unique_ptr<RecoveryFile> copy
            = RecoveryFile::create(data, leftover.displayName, QStringLiteral("ovmx"), &error);
        if (!copy) {
            presentIfError(error);
            return false;
        }
        OV2EditorDocument *document
            = duplicateDocumentWithContentsOfURL(std::move(copy), leftover.displayName);
        // Never saved anywhere: closing it must ask, or the recovered work goes again.
        if (document)
            document->updateChangeCount(ChangeDone);
        return document != nullptr;
    };
    actions.saved = [](const QString &path) {
        noteNewRecentDocumentURL(path);
    };
    return RecoveryOffer::offerLeftovers(actions, nullptr);
}

bool MultiWindowDocController::showWelcomeMindMap(bool force)
{
    Error error;
    std::unique_ptr<RecoveryFile> file
        = WelcomeMap::produce(UserDefaults::standardUserDefaults(), force, QLocale(), &error);
    if (!file) {
        presentIfError(error);
        return false;
    }
    duplicateDocumentWithContentsOfURL(std::move(file),
                                       localized("getting_started_getting_started"));
    return true;
}

void MultiWindowDocController::runDefaultActionPanel()
{
    for (;;) {
        QString recent;
        const int answer = OV2DefaultActionPanel::runDefaultActionPanel(
            existingRecentDocumentURLs(), &recent, VersionInfoUtils::readibleVersionBuildNumber());
        if (answer == OV2DefaultActionPanel::OpenRecentAction)
            openRecentDocument(recent);
        else if (answer == OV2DefaultActionPanel::OpenAction)
            openDocument();
        else if (answer == OV2DefaultActionPanel::NewAction)
            newDocument();
        else
            return;
        if (hasVisibleWindows())
            return;
    }
}

void MultiWindowDocController::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    if (hasVisibleWindows)
        OVDocumentController::applicationShouldHandleReopen(true);
    else
        runDefaultActionPanel();
}

void MultiWindowDocController::openLaunchArguments(const QStringList &arguments)
{
    OVDocumentController::openLaunchArguments(arguments);
    const QList<std::shared_ptr<Document>> opened = documents();
    const bool mapShown = std::any_of(opened.cbegin(), opened.cend(), [](const auto &document) {
        return document->window() && document->window()->isVisible();
    });
    if (!mapShown)
        return;
    // The panel is modal: left open, it would block the map's window it now stands before.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *panel = qobject_cast<OV2DefaultActionPanel *>(window);
            panel && panel->isVisible())
            panel->stopModal(0);
    }
}

void MultiWindowDocController::showEditorNotification(const std::shared_ptr<FeedbackItem> &item,
                                                      double duration)
{
    // The window whose command shows it; otherwise the one in front.
    QMainWindow *window = nullptr;
    if (auto *target
        = qobject_cast<QWidget *>(FeedbackCenter::feedbackCenter().notificationTarget())) {
        // The map window it came from, also when that is a tab of another window.
        for (QWidget *widget = target; widget && !window; widget = widget->parentWidget())
            window = qobject_cast<EditorWindowController *>(widget);
        if (!window)
            window = qobject_cast<QMainWindow *>(target->window());
    }
    if (!window) {
        Document *document = currentDocument();
        window = document ? document->window() : nullptr;
    }
    if (!item || !window)
        return;
    NotificationViewController::forWindow(window, m_clock)
        ->showEditorNotification(item, mapViewOfWindow(window), duration);
}

void MultiWindowDocController::presentIfError(const Error &error)
{
    if (!error.isNull() && error.code() != 3072)
        presentError(error);
}

namespace {

bool always(MultiWindowDocController &)
{
    return true;
}

void viewDocument(MultiWindowDocController &controller, QObject *)
{
    controller.openDocument();
}

void saveAllDocuments(MultiWindowDocController &controller, QObject *)
{
    controller.saveAllDocuments();
}

void showFavorites(MultiWindowDocController &, QObject *)
{
    OV2SearchWindowController::showFavorites();
}

void searchInDirectories(MultiWindowDocController &, QObject *)
{
    OV2SearchWindowController::startSearching();
}

const MultiWindowCommand multiWindowRows[] = {
    {Action::viewDocument,
     {},
     viewDocument,
     always,
     {.key = "action_view_mindmap", .ellipsis = true}},
    {Action::saveAllDocuments,
     {},
     saveAllDocuments,
     always,
     {.key = "action_save_all_documents", .shortcut = "Ctrl+Alt+S"}},
    {Action::openFavorites, {}, showFavorites, always, {.key = "action_favorites"}},
    {Action::searchInDirectories,
     {},
     searchInDirectories,
     always,
     {.key = "action_search_in_directories"}},
};

} // namespace

const CommandTable<MultiWindowCommand> &MultiWindowDocController::commands()
{
    static const CommandTable<MultiWindowCommand> table(multiWindowRows);
    return table;
}

namespace {

// The one-window style places these items too (its window answers favourites and search).
[[maybe_unused]] const bool titlesRegistered = CommandTitles::registerTable(
    CommandTitles::lookupIn<CommandTable<MultiWindowCommand>, MultiWindowDocController::commands>);

} // namespace

bool MultiWindowDocController::respondsToAction(CommandId selector) const
{
    return commands().find(selector) || OVDocumentController::respondsToAction(selector);
}

void MultiWindowDocController::performAction(CommandId selector, QObject *sender)
{
    if (const MultiWindowCommand *command = commands().find(selector))
        command->perform(*this, sender);
    else
        OVDocumentController::performAction(selector, sender);
}

bool MultiWindowDocController::validateUserInterfaceItem(const UIValidator &item, QAction *menuItem)
{
    if (const MultiWindowCommand *command = commands().find(item.command()))
        return command->validate(*this);
    return OVDocumentController::validateUserInterfaceItem(item, menuItem);
}
