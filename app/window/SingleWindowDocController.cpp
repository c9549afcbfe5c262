/*
 * Runs the documents of the one-window style. The first editor document added becomes the
 * singleton, maps are opened inside it, and documents of other types are closed after a short
 * delay. Launching shows the singleton and reopens the map named by two user defaults keys;
 * termination writes the history and these keys, once per controller, whether it starts from
 * quitting or from closing the window. A native file handed over before the singleton exists
 * travels through the same two keys.
 */
#include "app/window/SingleWindowDocController.h"

#include "app/shell/KDUndoManager.h"
#include "app/shell/OVAppCreator.h"
#include "app/shell/SingleWindowEditorDocument.h"
#include "app/window/RecentHistoryList.h"
#include "app/window/SingleWindowFileProvider.h"
#include "core/formats/MindMapProvider.h"
#include "core/formats/MindMapProviders.h"
#include "core/formats/MindMapStorage.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/UserDefaults.h"

#include <QFileInfo>
#include <QMainWindow>

// The two keys belong together: launching reopens a map only when both are non-empty, so they are
// written and removed as a pair.
const QString SingleWindowDocController::ReopenProviderKey
    = QStringLiteral("docctrl.reopen.provider.id");
const QString SingleWindowDocController::ReopenMindMapKey
    = QStringLiteral("docctrl.reopen.mindmap.id");

namespace {

// The platform's user-cancelled error, which is never shown.
Error userCancelledError()
{
    return Error(QStringLiteral("NSCocoaErrorDomain"), 3072);
}

} // namespace

SingleWindowDocController::SingleWindowDocController()
{
    UserDefaults::standardUserDefaults().registerDefaults(
        {{QStringLiteral("autoSaveMindMaps"), true}});
    // Native files opened by path need a provider of type 0; tests may bring their own.
    if (!MindMapProviders::instance().getProviderByType(MindMapProvider::Files)) {
        // Kept only when this controller registered its own provider; the destructor unregisters
        // that one and leaves a provider it found alone.
        m_filesProvider = std::make_shared<SingleWindowFileProvider>();
        MindMapProviders::instance().registerProvider(m_filesProvider);
    }
    const QString historyPath = RecentHistoryList::historyFilePath();
    if (!historyPath.isEmpty())
        RecentHistoryList::instance().loadNavigationHistory(historyPath);
}

SingleWindowDocController::~SingleWindowDocController()
{
    // The timer's callback captures this controller, so it is stopped before anything is torn
    // down.
    m_strayTimer.stop();
    m_strayDocuments.clear();
    // Removing the singleton here still commits its editor and records the open map, unless that
    // was done before. The provider is therefore unregistered only after the documents are gone.
    while (!documents().isEmpty())
        removeDocument(documents().last().get());
    m_singleton.reset();
    if (m_filesProvider)
        MindMapProviders::instance().unregisterProvider(m_filesProvider.get());
}

void SingleWindowDocController::registerWindowStyle()
{
    OVAppCreator::setControllerFactory(true, [] {
        return std::unique_ptr<OVDocumentController>(new SingleWindowDocController());
    });
}

void SingleWindowDocController::setEditorClock(Clock *clock)
{
    // Remembered for a singleton created later; one that already exists gets the clock at once.
    m_clock = clock;
    m_strayTimer.setClock(clock);
    if (m_singleton)
        m_singleton->setClock(clock);
}

SingleWindowEditorDocument *SingleWindowDocController::verifySingletonDocumentVisible()
{
    if (m_singleton)
        return m_singleton.get();
    auto document = std::make_shared<SingleWindowEditorDocument>();
    if (m_clock)
        document->setClock(m_clock);
    // addDocument is what sets m_singleton, which the return below relies on. The controller keeps
    // ownership; callers get a plain pointer.
    addDocument(document);
    document->makeWindowControllers();
    if (QMainWindow *window = document->window())
        window->show();
    return m_singleton.get();
}

void SingleWindowDocController::postApplicationDidFinishLaunching()
{
    SingleWindowEditorDocument *document = verifySingletonDocumentVisible();
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QString providerId = defaults.stringForKey(ReopenProviderKey);
    const QString mindMapId = defaults.stringForKey(ReopenMindMapKey);
    // The ids come from the last run's termination, or from a file handed over during launch,
    // which has overwritten them.
    if (document && !providerId.isEmpty() && !mindMapId.isEmpty())
        document->asyncOpenMindMap(providerId, mindMapId, QVariant());
}

void SingleWindowDocController::preApplicationWillTerminate()
{
    // The editor is committed while its document is not yet marked as terminated.
    if (m_singleton)
        m_singleton->commitEditor();
    terminateSingletonDocument();
}

void SingleWindowDocController::terminateSingletonDocument()
{
    // Quitting gets here first through preApplicationWillTerminate and again when the destructor
    // removes the singleton. A second pass could find no storage any more and erase the keys just
    // written.
    if (m_singletonTerminated)
        return;
    m_singletonTerminated = true;
    // Covers every registered editor, since addDocument also registers those that came after the
    // singleton.
    for (const std::shared_ptr<Document> &document : documents()) {
        if (auto *editor = dynamic_cast<SingleWindowEditorDocument *>(document.get()))
            editor->setTerminated();
    }
    const QString historyPath = RecentHistoryList::historyFilePath();
    if (!historyPath.isEmpty())
        RecentHistoryList::instance().saveNavigationHistory(historyPath);
    // Without a singleton the keys stay as they are, so a file handed over before it existed is
    // not forgotten. A singleton showing no map clears them, and the next launch reopens nothing.
    if (m_singleton) {
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        if (MindMapStorage *storage = m_singleton->currentStorage()) {
            defaults.setString(storage->providerId(), ReopenProviderKey);
            defaults.setString(storage->id(), ReopenMindMapKey);
        } else {
            defaults.removeObjectForKey(ReopenProviderKey);
            defaults.removeObjectForKey(ReopenMindMapKey);
        }
    }
    closeStrayDocuments();
}

void SingleWindowDocController::addDocument(const std::shared_ptr<Document> &document)
{
    if (!document)
        return;
    if (auto editor = std::dynamic_pointer_cast<SingleWindowEditorDocument>(document)) {
        // Later editors are registered too but do not replace the first.
        if (!m_singleton)
            m_singleton = editor;
        OVDocumentController::addDocument(document);
        return;
    }
    // Other documents have no place in this style: they are closed shortly, never registered.
    m_strayDocuments.append(document);
    // The list keeps the document alive until then; one run closes all strays collected so far.
    m_strayTimer.start(StrayDocumentDelay, [this] { closeStrayDocuments(); });
}

void SingleWindowDocController::removeDocument(Document *document)
{
    if (m_singleton && document == m_singleton.get()) {
        // Closing the one window ends the editor run: what it showed must reopen next time.
        m_singleton->commitEditor();
        // Must run before the reset below, because it reads the current map from m_singleton.
        terminateSingletonDocument();
        m_singleton.reset();
    }
    OVDocumentController::removeDocument(document);
}

void SingleWindowDocController::closeStrayDocuments()
{
    m_strayTimer.stop();
    // The member is emptied first, so a document added while these close lands in a fresh list and
    // does not disturb the loop. The local list keeps each document alive through its close().
    const QList<std::shared_ptr<Document>> strays = std::exchange(m_strayDocuments, {});
    for (const std::shared_ptr<Document> &document : strays) {
        if (auto *editor = dynamic_cast<EditorDocument *>(document.get())) {
            // Changes in a stray are discarded: it is marked as unchanged and its undo steps are
            // dropped before it closes.
            editor->updateChangeCount(ChangeCleared);
            editor->undoManager()->removeAllActions();
        }
        document->close();
    }
}

Document *SingleWindowDocController::openUntitledDocument(bool display)
{
    Q_UNUSED(display);
    // This style has no untitled documents; callers get null.
    return nullptr;
}

void SingleWindowDocController::openDocumentWithContentsOfURL(const QString &path, bool display,
                                                              const OpenCompletion &completion)
{
    Q_UNUSED(display);
    const QFileInfo info(path);
    // Only the part after the last dot counts, compared with case: "plan.v2.ovmx" is native,
    // "plan.ovmx.bak" is not.
    const bool native = info.suffix() == QLatin1String("ovmx");
    MindMapProvider *provider
        = MindMapProviders::instance().getProviderByType(MindMapProvider::Files);
    if (!m_singleton) {
        // Handed over while launching: the launch step opens it.
        if (native && provider) {
            // The absolute path serves as the map's id with the files provider, so a relative path
            // is resolved now, against the current directory. postApplicationDidFinishLaunching
            // reads both values back.
            UserDefaults &defaults = UserDefaults::standardUserDefaults();
            defaults.setString(provider->id(), ReopenProviderKey);
            defaults.setString(info.absoluteFilePath(), ReopenMindMapKey);
        }
        // Reported as cancelled even when the file was noted for later, because there is no
        // document to hand out yet.
        if (completion)
            completion(nullptr, false, userCancelledError());
        return;
    }
    if (native && provider) {
        // The map goes into the existing window. The completion follows as soon as this call
        // returns and gets the singleton, not a new document.
        m_singleton->asyncOpenMindMap(provider->id(), info.absoluteFilePath(), QVariant());
        if (completion)
            completion(m_singleton.get(), true, Error());
        return;
    }
    // Any other file, or a native one without a files provider, is declined with the cancelled
    // error.
    if (completion)
        completion(nullptr, false, userCancelledError());
}
