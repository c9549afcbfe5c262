/*
 * Runs a sidebar that shows one page at a time and keeps three things in step: the entries in
 * m_navigationItems, the pages in m_tabs and the row of segments. A segment click goes through
 * selectEntry to the stacked widget, whose change signal reaches tabSelected, which activates one
 * entry and hands it the shared search field. Segment numbers are indexes into m_navigationItems,
 * while stack positions follow the order of adding, so pages are matched by widget. Folder
 * providers are read from an XML file at start and written back when the list changes; both
 * syncExplorerSegments and saveDirectoryProviders work from the entries, so these must be updated
 * first.
 */
#include "app/explorer/ExplorerViewController.h"

#include "app/controls/EditorWindowPaneHost.h"
#include "app/editor/SegmentedControl.h"
#include "app/explorer/DirectoryExplorer.h"
#include "app/explorer/DocumentsExplorer.h"
#include "app/explorer/MindMapSearchField.h"
#include "app/storage/DocumentServices.h"
#include "app/storage/SafeFileWriter.h"
#include "core/formats/MindMapProviders.h"
#include "core/formats/MindMapStorage.h"
#include "core/model/interfaces/EditorInterface.h"
#include "core/support/AppPaths.h"
#include "core/support/StringUtils.h"
#include "core/support/UrlUtils.h"
#include "platform/foundation/NotificationCenter.h"

#include <QDir>
#include <QFile>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <pugixml.hpp>

#include <sstream>

namespace {

// A function-local static is built on first use, so setting a factory does not depend on the order
// of static initialisation. Until then it is an empty std::function, which tests as false.
ExplorerViewController::PageFactory &favoritesPageFactory()
{
    static ExplorerViewController::PageFactory factory;
    return factory;
}

QString attribute(const pugi::xml_node &element, const char *name)
{
    return QString::fromUtf8(element.attribute(name).value());
}

} // namespace

void ExplorerViewController::setFavoritesPageFactory(PageFactory factory)
{
    favoritesPageFactory() = std::move(factory);
}

ExplorerViewController::ExplorerViewController(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("explorerViewController"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_segments = new SegmentedControl(this);
    m_segments->setTrackingMode(SegmentedControl::SelectOne);
    layout->addWidget(m_segments, 0, Qt::AlignHCenter);
    m_searchField = new MindMapSearchField(this);
    layout->addWidget(m_searchField);
    m_tabs = new QStackedWidget(this);
    layout->addWidget(m_tabs, 1);

    // Entry order is segment order: recent maps, favourites if there are any, set-up last. Folders
    // are inserted in front of the recent maps, so this entry must exist before
    // loadDirectoryProviders runs.
    m_documentsExplorer = new DocumentsExplorer(NavigateMode);
    m_navigationItems.push_back(std::make_unique<ProviderNavigationItem>(m_documentsExplorer));
    if (favoritesPageFactory()) {
        m_favoritesPage = favoritesPageFactory()(nullptr);
        if (m_favoritesPage)
            m_navigationItems.push_back(std::make_unique<FavoritesNavigationItem>(m_favoritesPage));
    }
    m_setupPage = new CloudSetupViewController(this);
    m_navigationItems.push_back(std::make_unique<SetupNavigationItem>(m_setupPage));
    // Needs the set-up page, which syncExplorerSegments reloads at the end of loading. Folder
    // pages enter the stack first here, and a QStackedWidget shows the first page it is given, so
    // the first saved folder is shown at start, or the recent maps if there is none.
    loadDirectoryProviders();

    m_searchField->setSearchModeAutoSaveKey(QLatin1String(SearchModeKey));
    for (const std::unique_ptr<CloudNavigationItem> &entry : m_navigationItems)
        insertExplorerTab(entry.get());
    syncExplorerSegments();
    // Connected once the pages are in place, so that filling the stack does not run tabSelected on
    // a half-built sidebar. The direct call at the end makes up for the signal missed.
    connect(m_segments, &SegmentedControl::segmentClicked, this,
            [this](int segment) { explorerSegmentsChanged(segment); });
    connect(m_tabs, &QStackedWidget::currentChanged, this, [this](int index) { tabSelected(index); });
    NotificationCenter::defaultCenter().addObserver(
        this, QStringLiteral("AfterChangingMindMapNotification"), nullptr,
        [this](const Notification &notification) { currentMindMapChanged(notification.object); });
    tabSelected(m_tabs->currentIndex());
}

// The flag is set first, so that tabSelected returns at once if a page change is signalled during
// the teardown. Entries let go of the search field before they are destroyed, and providers are
// unregistered only after the entries are gone. The folder list is not saved here; windowWillClose
// does that.
ExplorerViewController::~ExplorerViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    m_windowIsClosing = true;
    for (const std::unique_ptr<CloudNavigationItem> &entry : m_navigationItems) {
        entry->setSearchBar(nullptr);
        entry->setActive(false);
    }
    m_navigationItems.clear();
    for (const std::shared_ptr<DirectoryProvider> &provider : m_providers)
        MindMapProviders::instance().unregisterProvider(provider.get());
}

QString ExplorerViewController::providersFileName()
{
    return QDir(AppPaths::instance().appSupportDirectory())
        .filePath(QStringLiteral("directory-providers.xml"));
}

CloudNavigationItem *ExplorerViewController::entryAt(qsizetype index) const
{
    if (index < 0 || index >= entryCount())
        return nullptr;
    return m_navigationItems.at(size_t(index)).get();
}

// Compares addresses. Null is refused first, since an entry without a provider would otherwise
// match it.
qsizetype ExplorerViewController::indexOfProvider(const MindMapProvider *provider) const
{
    if (!provider)
        return -1;
    for (qsizetype i = 0; i < entryCount(); ++i) {
        if (entryAt(i)->provider() == provider)
            return i;
    }
    return -1;
}

// Matched by widget because positions differ. With folder A loaded at start, B added later and no
// favourites, the stack holds A, recent maps, set-up, B, while the entries run A, B, recent maps,
// set-up.
CloudNavigationItem *ExplorerViewController::selectedEntry() const
{
    QWidget *page = m_tabs->currentWidget();
    for (const std::unique_ptr<CloudNavigationItem> &entry : m_navigationItems) {
        if (page && entry->viewController() == page)
            return entry.get();
    }
    return nullptr;
}

void ExplorerViewController::loadDirectoryProviders()
{
    QFile file(providersFileName());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = file.readAll();
    pugi::xml_document document;
    if (!document.load_buffer(data.constData(), size_t(data.size()), pugi::parse_default,
                              pugi::encoding_utf8))
        return;
    const pugi::xml_node root = document.document_element();
    if (!root || QString::fromUtf8(root.name()).compare(QLatin1String("providers"),
                                                        Qt::CaseInsensitive)
                     != 0)
        return;
    for (pugi::xml_node element = root.child("provider"); element;
         element = element.next_sibling("provider")) {
        const QString guid = attribute(element, "guid");
        const QString path = attribute(element, "path");
        // An element without a guid or path is passed over. Saving writes only the providers in
        // memory, so it drops out of the file at the next save.
        if (guid.isEmpty() || path.isEmpty())
            continue;
        QString rootURL = path;
        QString bookmark = attribute(element, "bookmark");
        // A bookmark that resolves takes precedence over the stored path. One that does not is
        // emptied, so the plain path is used and no dead bookmark is saved again.
        if (!bookmark.isEmpty()) {
            const QString resolved = URLFromBase64EncodedBookmark(bookmark);
            if (!resolved.isEmpty())
                rootURL = resolved;
            else
                bookmark.clear();
        }
        auto provider = std::make_shared<DirectoryProvider>(rootURL, guid);
        provider->setBase64Bookmark(bookmark);
        provider->setCustomTitle(attribute(element, "title"));
        bool ok = false;
        const uint icon = attribute(element, "icon").toUInt(&ok);
        provider->setCustomIcon(ok ? icon : 0);
        MindMapProviders::instance().registerProvider(provider);
        createExplorerForProvider(provider);
    }
    syncExplorerSegments();
}

// Elements are written in segment order. Loading inserts each folder just before the recent maps,
// which brings back the same order.
void ExplorerViewController::saveDirectoryProviders() const
{
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = document.append_child("providers");
    for (const std::shared_ptr<DirectoryProvider> &provider : directoryProviders()) {
        pugi::xml_node element = root.append_child("provider");
        const auto put = [&element](const char *name, const QString &value) {
            if (!value.isEmpty())
                element.append_attribute(name) = value.toUtf8().constData();
        };
        put("guid", provider->guid());
        put("bookmark", provider->base64Bookmark());
        put("path", provider->rootURL());
        put("title", provider->customTitle());
        element.append_attribute("icon") = provider->customIcon();
    }
    std::ostringstream stream;
    document.save(stream, "  ", pugi::format_default, pugi::encoding_utf8);
    const std::string text = stream.str();
    QDir().mkpath(QFileInfo(providersFileName()).path());
    // A failed write keeps the previous list.
    SafeFileWriter::writeData(QByteArray::fromStdString(text), providersFileName());
}

// Leaves the segments alone: callers run syncExplorerSegments afterwards, once for the whole batch
// when loading.
void ExplorerViewController::createExplorerForProvider(
    const std::shared_ptr<DirectoryProvider> &provider)
{
    auto *explorer = new DirectoryExplorer(NavigateMode, provider);
    auto entry = std::make_unique<ProviderNavigationItem>(explorer);
    CloudNavigationItem *raw = entry.get();
    // Folders stay ahead of the recent maps, in the order they were added.
    qsizetype at = indexOfProvider(MindMapProviders::instance().getProviderByType(
        MindMapProvider::Files));
    if (at < 0)
        at = m_documentsExplorer ? indexOfProvider(m_documentsExplorer->provider()) : -1;
    if (at < 0)
        at = 0;
    // Inserting at the index of the recent maps pushes them along by one. Folder A goes in at 0
    // and moves them to 1, so the next folder B goes in at 1, after A.
    m_navigationItems.insert(m_navigationItems.begin() + at, std::move(entry));
    m_providers.append(provider);
    insertExplorerTab(raw);
}

void ExplorerViewController::insertExplorerTab(CloudNavigationItem *entry)
{
    QWidget *page = entry ? entry->viewController() : nullptr;
    if (!page || m_tabs->indexOf(page) >= 0)
        return;
    m_tabs->addWidget(page);
}

// Has to follow each change to m_navigationItems, or clicks would pick the wrong entry. If no
// entry owns the page shown, the last one is marked, which is the set-up.
void ExplorerViewController::syncExplorerSegments()
{
    m_segments->setSegmentCount(int(entryCount()));
    for (qsizetype i = 0; i < entryCount(); ++i) {
        CloudNavigationItem *entry = entryAt(i);
        m_segments->setImage(QIcon(QPixmap::fromImage(entry->icon())), int(i));
        m_segments->setToolTip(entry->title(), int(i));
    }
    qsizetype selected = -1;
    if (CloudNavigationItem *entry = selectedEntry()) {
        for (qsizetype i = 0; i < entryCount(); ++i) {
            if (entryAt(i) == entry)
                selected = i;
        }
    }
    m_segments->setSelectedSegment(int(selected >= 0 ? selected : entryCount() - 1));
    if (m_setupPage)
        m_setupPage->reloadDirectoryProviders();
}

void ExplorerViewController::explorerSegmentsChanged(int segment)
{
    if (segment < 0)
        return;
    selectEntry(segment);
}

// Changing the stack emits currentChanged, and tabSelected does the rest of the switch. When the
// page is already current no signal comes, so the last line still puts the segment right.
void ExplorerViewController::selectEntry(qsizetype index)
{
    CloudNavigationItem *entry = entryAt(index);
    if (!entry)
        return;
    const int tab = m_tabs->indexOf(entry->viewController());
    if (tab >= 0 && tab != m_tabs->currentIndex())
        m_tabs->setCurrentIndex(tab);
    m_segments->setSelectedSegment(int(index));
}

// An index of -1, as from an empty stack, gives no page: all entries go inactive and the search
// field is disabled.
void ExplorerViewController::tabSelected(int index)
{
    if (m_windowIsClosing)
        return;
    QWidget *page = m_tabs->widget(index);
    CloudNavigationItem *selected = nullptr;
    for (const std::unique_ptr<CloudNavigationItem> &entry : m_navigationItems) {
        const bool isSelected = page && entry->viewController() == page;
        if (isSelected)
            selected = entry.get();
        entry->setActive(isSelected);
        // Every entry is detached before the field is cleared, so that no page takes the clearing
        // for a change to its own search. The new page gets the field once it is empty.
        entry->setSearchBar(nullptr);
    }
    {
        const QSignalBlocker blocker(m_searchField);
        m_searchField->clear();
    }
    if (selected && selected->provider()) {
        m_searchField->setEnabled(true);
        selected->setSearchBar(m_searchField);
    } else {
        m_searchField->setEnabled(false);
    }
    for (qsizetype i = 0; i < entryCount(); ++i) {
        if (entryAt(i) == selected)
            m_segments->setSelectedSegment(int(i));
    }
}

void ExplorerViewController::currentMindMapChanged(const void *document)
{
    const auto *host = dynamic_cast<const EditorWindowPaneHost *>(window());
    const EditorInterface *editor = host ? host->windowEditorInterface() : nullptr;
    // The cast to const void * gives the address of the complete object, which can differ from
    // that of its EditorInterface part. Changes whose object is not this window's editor stop
    // here.
    if (!editor || document != dynamic_cast<const void *>(editor))
        return;
    MindMapStorage *storage = editor->currentStorage();
    if (!storage)
        return;
    CloudNavigationItem *shown = selectedEntry();
    // A page without a provider stays in view when the map changes.
    if (!shown || !shown->provider())
        return;
    const qsizetype index = indexOfProvider(storage->provider());
    if (index >= 0)
        selectEntry(index);
}

// The order comes from the entries, because m_providers keeps the order of adding. After B is
// moved ahead of A, m_providers still holds A, B and the result is B, A.
QList<std::shared_ptr<DirectoryProvider>> ExplorerViewController::directoryProviders() const
{
    QList<std::shared_ptr<DirectoryProvider>> providers;
    for (const std::unique_ptr<CloudNavigationItem> &entry : m_navigationItems) {
        for (const std::shared_ptr<DirectoryProvider> &provider : m_providers) {
            if (entry->provider() == provider.get())
                providers.append(provider);
        }
    }
    return providers;
}

// Saving comes last because it goes through the entries: a provider that has none yet would be
// left out of the file.
void ExplorerViewController::addDirectoryProvider(const DirectoryProviderProps &props)
{
    if (!props.isValid())
        return;
    auto provider = std::make_shared<DirectoryProvider>(props.url, createBase64GUIDString());
    provider->setBase64Bookmark(base64EncodedBookmark(props.url));
    provider->setCustomTitle(props.title);
    provider->setCustomIcon(props.icon);
    MindMapProviders::instance().registerProvider(provider);
    createExplorerForProvider(provider);
    syncExplorerSegments();
    saveDirectoryProviders();
}

void ExplorerViewController::deleteDirectoryProvider(DirectoryProvider *provider)
{
    const qsizetype index = indexOfProvider(provider);
    if (!provider || index < 0)
        return;
    // A map open from the folder closes with it; one that could not be written keeps the folder.
    EditorInterface *editor = EditorInterfaces::mainEditorInterface();
    const auto showsMapOfFolder = [editor, provider] {
        return editor && editor->currentStorage()
            && editor->currentStorage()->provider() == provider;
    };
    if (showsMapOfFolder()) {
        editor->openStorage(nullptr, QString(), QVariant());
        if (showsMapOfFolder())
            return;
    }
    // Holds a reference to the end of the method. Without it, dropping the entry and the element
    // of m_providers could destroy the provider while the raw pointer is still passed on below.
    std::shared_ptr<DirectoryProvider> kept;
    for (const std::shared_ptr<DirectoryProvider> &candidate : m_providers) {
        if (candidate.get() == provider)
            kept = candidate;
    }
    CloudNavigationItem *entry = entryAt(index);
    entry->setSearchBar(nullptr);
    entry->setActive(false);
    // removeWidget does not delete the page. If it was the one shown, the stack turns to another
    // page and tabSelected runs here, while the entry is still in the list.
    if (QWidget *page = entry->viewController())
        m_tabs->removeWidget(page);
    m_navigationItems.erase(m_navigationItems.begin() + index);
    m_providers.removeAll(kept);
    syncExplorerSegments();
    if (editor)
        editor->removeProviderEntries(provider);
    MindMapProviders::instance().unregisterProvider(provider);
    saveDirectoryProviders();
}

// toIndex is the gap the folder is dropped into, counted before the move, so a move down ends at
// toIndex - 1. From A, B, C, moving 0 to 2 gives B, A, C, moving 0 to 3 gives B, C, A, and moving
// 2 to 0 gives C, A, B.
bool ExplorerViewController::moveDirectoryProvider(DirectoryProvider *, qsizetype fromIndex,
                                                   qsizetype toIndex)
{
    // Clamped to the folder entries, so that folders always come first.
    const qsizetype folders = m_providers.size();
    if (folders == 0)
        return false;
    // The gap after the last folder is allowed. With three folders a toIndex of 10 becomes 3, and
    // the swaps stop at index 2, short of the recent maps.
    const qsizetype to = std::clamp<qsizetype>(toIndex, 0, folders);
    const qsizetype from = std::clamp<qsizetype>(fromIndex, 0, folders - 1);
    if (from == to)
        return false;
    if (from > to) {
        for (qsizetype i = from; i > to; --i)
            std::swap(m_navigationItems[size_t(i)], m_navigationItems[size_t(i - 1)]);
    } else {
        for (qsizetype i = from; i < to - 1; ++i)
            std::swap(m_navigationItems[size_t(i)], m_navigationItems[size_t(i + 1)]);
    }
    syncExplorerSegments();
    saveDirectoryProviders();
    return true;
}

// The page is known here only as a QWidget, so the call goes by name through Qt's meta-object
// system. It reaches the page only if the method is a slot or invokable with this name and
// argument.
void ExplorerViewController::setupCompletedInWindow(QWidget *window)
{
    if (m_favoritesPage)
        QMetaObject::invokeMethod(m_favoritesPage, "setupCompletedInWindow",
                                  Q_ARG(QWidget *, window));
}

// Saves once, as a second call finds the flag set. From then on tabSelected ignores page changes.
void ExplorerViewController::windowWillClose()
{
    if (m_windowIsClosing)
        return;
    m_windowIsClosing = true;
    saveDirectoryProviders();
}

// m_favoritesPage is a QPointer, so a page already deleted reads as null and nothing is selected.
void ExplorerViewController::openFavorites()
{
    for (qsizetype i = 0; i < entryCount(); ++i) {
        if (m_favoritesPage && entryAt(i)->viewController() == m_favoritesPage)
            selectEntry(i);
    }
}

void ExplorerViewController::setDefaultFocus()
{
    for (const std::unique_ptr<CloudNavigationItem> &entry : m_navigationItems)
        entry->setDefaultFocus();
}
