/*
 * Runs the inspector's tabs: it keeps the pages in a stack, builds them on first need, and shows,
 * hides and focuses them on command. One index serves the page table, the page list, the stack and
 * the segments, so their order must agree. Whether the panel is visible is the window host's
 * knowledge; after each change updateInspectorVisibility() passes it on to the pages and the
 * segments. Picked icons and style sheets go from here to the active map.
 */
#include "app/inspector/InspectorViewController.h"

#include "app/editor/MapDropTarget.h"
#include "app/editor/MindMapEditor.h"
#include "app/editor/SegmentedControl.h"
#include "app/editor/actionbars/ActionBarPictures.h"
#include "app/inspector/InspectorPageViewController.h"
#include "app/inspector/outline/OutlinerSearchBarController.h"
#include "app/inspector/outline/OutlinerViewController.h"
#include "app/kit/ActionDispatch.h"
#include "core/model/MindMap.h"
#include "core/model/icons/CustomIcon.h"
#include "core/model/icons/NodeIcon.h"
#include "core/model/images/CustomImageStore.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"

#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtDebug>

namespace {

// One tab: its identifier, the segment's picture, the key of its localized title and the shortcut
// shown in the tool tip. The shortcut is text for display here and binds no key.
struct PageInfo
{
    const char *identifier;
    const char *picture;
    const char *titleKey;
    const char *shortcut;
};

// In tab order, which is also the order of the segments.
constexpr PageInfo pageInfos[] = {
    {"Outline", "node_tree_template", "outliner_title", "Ctrl+1"},
    {"Note", "text.bubble", "note_title", "Ctrl+2"},
    {"Icon", "face.smiling", "icon_picker_tab_title", "Ctrl+3"},
    {"Stylesheet", "paintpalette", "mindmap_style_sheet", "Ctrl+4"},
    {"Style", "paintbrush", "style_title", "Ctrl+5"},
    {"Slides", "presentation", "slideshow_tab_title", "Ctrl+6"},
};

} // namespace

// Built once from the table, so a position in this list is also the tab's index.
const QStringList &InspectorViewController::pageIdentifiers()
{
    static const QStringList identifiers = [] {
        QStringList list;
        for (const PageInfo &info : pageInfos)
            list.append(QLatin1String(info.identifier));
        return list;
    }();
    return identifiers;
}

InspectorViewController::InspectorViewController(InspectorWindowHost *editorWindowController,
                                                 QWidget *parent)
    : QWidget(parent)
    , m_editorWindowController(editorWindowController)
{
    setObjectName(QStringLiteral("inspector"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_inspectorTabs = new QStackedWidget(this);
    layout->addWidget(m_inspectorTabs);
    for (const PageInfo &info : pageInfos) {
        // An empty page holds each place until setPage() replaces it, so the indexes are right
        // from the start.
        auto *page = new InspectorPageViewController;
        page->setObjectName(QLatin1String(info.identifier));
        m_pages.append(page);
        m_inspectorTabs->addWidget(page);
    }
    // What a page does not answer itself goes on to the map: undo, copy and the map's commands
    // stay at hand after a click on a page's control.
    ActionDispatch::setCommandForwarding(this, [this]() -> QWidget * {
        // Looked up at each command, so the forwarding follows the host's current editor and ends
        // when there is none.
        return m_editorWindowController ? m_editorWindowController->mindMapEditor() : nullptr;
    });
    NotificationCenter::defaultCenter().addObserver(
        this, OutlinerSearchBarController::CancelledNotification, nullptr,
        [this](const Notification &notification) {
            // The observer names no particular search bar, so the window is compared to ignore a
            // search cancelled in another window.
            const auto *bar = static_cast<const QWidget *>(notification.object);
            if (isInspectorVisible() && bar && bar->window() == window()
                && selectedIdentifier() == QLatin1String("Outline"))
                hideInspectorPanel();
        });
}

InspectorViewController::~InspectorViewController()
{
    // Both the observer and the forwarding capture this object and must go before it does.
    NotificationCenter::defaultCenter().removeObserver(this);
    ActionDispatch::setCommandForwarding(this, nullptr);
    m_editorWindowController = nullptr;
}

// Puts a real page in the place of the one now at that tab and deletes the old one, so pointers to
// it must not be kept. An unknown identifier or a null page changes nothing.
void InspectorViewController::setPage(const QString &identifier, InspectorPageViewController *page)
{
    const int index = indexOf(identifier);
    if (index < 0 || !page)
        return;
    // Noted before the swap, which shifts the stack: with Note selected at index 1, inserting the
    // new page moves the old one to 2, and the selection with it. The index is set back at the
    // end.
    const bool selected = m_inspectorTabs->currentIndex() == index;
    InspectorPageViewController *old = m_pages.at(index);
    page->setObjectName(identifier);
    m_inspectorTabs->insertWidget(index, page);
    // The stack only lets go of the widget, so it is deleted separately.
    m_inspectorTabs->removeWidget(old);
    delete old;
    m_pages[index] = page;
    m_builtPages.insert(identifier);
    // A page set directly makes a waiting maker pointless; left in place, it would later replace
    // this page.
    m_pageMakers.remove(identifier);
    if (selected)
        m_inspectorTabs->setCurrentIndex(index);
}

// Defers building a page until page() or showing its tab asks for it. A later maker for the same
// tab replaces the earlier one.
void InspectorViewController::setPageMaker(const QString &identifier,
                                           std::function<InspectorPageViewController *()> maker)
{
    if (indexOf(identifier) < 0 || !maker)
        return;
    m_pageMakers.insert(identifier, std::move(maker));
}

// Builds the tab's page if a maker is waiting, then brings it up to the state the other pages were
// told about earlier. Without a waiting maker it does nothing, so it can be called before each
// use.
void InspectorViewController::makePendingPage(const QString &identifier) const
{
    const auto found = m_pageMakers.constFind(identifier);
    if (found == m_pageMakers.cend())
        return;
    // Copied, because removing the entry destroys the stored function.
    const std::function<InspectorPageViewController *()> maker = found.value();
    // Removed before the call, so a maker that asks for its own page gets the empty one instead of
    // running again. A maker that returns null is not tried a second time.
    m_pageMakers.remove(identifier);
    InspectorPageViewController *made = maker();
    if (!made)
        return;
    // Building on demand does not change what a caller sees of the inspector, so the const page()
    // may trigger it.
    auto *self = const_cast<InspectorViewController *>(this);
    self->setPage(identifier, made);
    // If the window is not set up yet, setupCompletedInWindow() reaches the page later along with
    // the others.
    if (m_setupWindow)
        made->setupCompletedInWindow(m_setupWindow);
    // Passed on only once setReadOnly() has been called; until then the page keeps its own
    // default.
    if (m_readOnlyKnown)
        made->setReadOnly(m_readOnly);
    // A page built for its tab's first showing is still hidden here, as the tab is not yet
    // current; updateInspectorVisibility() then shows it.
    made->setHidden(!(isInspectorVisible() && selectedIdentifier() == identifier));
}

// May build the page, so the pointer is the real page where a maker was waiting. An unknown
// identifier gives null.
InspectorPageViewController *InspectorViewController::page(const QString &identifier) const
{
    makePendingPage(identifier);
    const int index = indexOf(identifier);
    return index < 0 ? nullptr : m_pages.at(index);
}

int InspectorViewController::indexOf(const QString &identifier) const
{
    return int(pageIdentifiers().indexOf(identifier));
}

QString InspectorViewController::selectedIdentifier() const
{
    // Gives an empty string when the stack has no current page.
    return pageIdentifiers().value(m_inspectorTabs->currentIndex());
}

QString InspectorViewController::pageToolTip(const QString &identifier) const
{
    const int index = indexOf(identifier);
    if (index < 0)
        return QString();
    const PageInfo &info = pageInfos[index];
    // For Note this yields the localized title, two spaces and (Ctrl+2).
    return formatWithArguments(QStringLiteral("%@  (%@)"),
                               {localized(info.titleKey), QLatin1String(info.shortcut)});
}

MindMapEditor *InspectorViewController::mindMapEditor() const
{
    MindMapEditor *editor
        = m_editorWindowController ? m_editorWindowController->mindMapEditor() : nullptr;
    if (!editor)
        qWarning("UN-INITIALIZED EDIToR");
    return editor;
}

MindMap *InspectorViewController::getActiveMindMap() const
{
    MindMapEditor *editor = mindMapEditor();
    return editor ? editor->mindMap() : nullptr;
}

void InspectorViewController::setupCompletedInWindow(QWidget *window)
{
    m_setupWindow = window;
    for (InspectorPageViewController *page : std::as_const(m_pages))
        page->setupCompletedInWindow(window);
}

// Creates a segment bar with one segment for each page. It has no parent, so the caller places and
// owns it.
SegmentedControl *InspectorViewController::buildInspectorSegments(bool forPalette)
{
    auto *control = new SegmentedControl;
    control->setTrackingMode(SegmentedControl::SelectOne);
    control->setSegmentCount(int(m_pages.size()));
    for (int i = 0; i < m_pages.size(); ++i) {
        control->setImage(ActionBarPictures::picture(QLatin1String(pageInfos[i].picture)), i);
        control->setToolTip(pageToolTip(pageIdentifiers().at(i)), i);
    }
    // A bar made for the palette is left without a click handler here.
    if (!forPalette) {
        connect(control, &SegmentedControl::segmentClicked, this,
                [this, control] { inspectorSegmentsChanged(control); });
    }
    control->adjustSize();
    return control;
}

void InspectorViewController::inspectorSegmentsChanged(SegmentedControl *sender)
{
    if (!sender)
        return;
    const int index = sender->selectedSegment();
    if (index < 0 || index >= m_pages.size())
        return;
    // A click on the segment of the page already shown closes the panel. The stack is asked, not
    // the segment bar, whose selection has already moved to the clicked segment.
    if (isInspectorVisible() && m_inspectorTabs->currentIndex() == index) {
        hideInspectorPanel();
        return;
    }
    showInspectorPanelWithIdentifier(pageIdentifiers().at(index));
}

// Opens the panel if needed and brings the tab to the front. Returns false for an unknown
// identifier, in which case the current tab stays.
bool InspectorViewController::showInspectorPanelWithIdentifier(const QString &identifier)
{
    if (!isInspectorVisible())
        showInspectorPanel();
    // Before the tab is selected, so that the real page comes up and not the empty one.
    makePendingPage(identifier);
    const int index = indexOf(identifier);
    if (index >= 0)
        m_inspectorTabs->setCurrentIndex(index);
    // Last, since the pages' hidden state depends on the index just set; this is where the Note
    // page loads the current selection.
    updateInspectorVisibility();
    return index >= 0;
}

// Hides the panel when this tab is the one shown, otherwise shows the tab. Returns true only if
// the tab is now shown, which the callers use to decide about the focus.
bool InspectorViewController::toggleInspectorPanelWithIdentifier(const QString &identifier)
{
    if (isInspectorVisible()
        && (m_inspectorTabs->currentIndex() < 0 || selectedIdentifier() == identifier)) {
        hideInspectorPanel();
        return false;
    }
    return showInspectorPanelWithIdentifier(identifier);
}

void InspectorViewController::focusPage(const QString &identifier)
{
    if (InspectorPageViewController *shown = page(identifier)) {
        // Uses the widget the page names for its focus, such as the note's text view, and the page
        // itself if it names none.
        QWidget *target = shown->focusProxy() ? shown->focusProxy() : shown;
        target->setFocus(Qt::OtherFocusReason);
    }
}

void InspectorViewController::toggleOutlinerPanel()
{
    if (toggleInspectorPanelWithIdentifier(QStringLiteral("Outline")))
        focusPage(QStringLiteral("Outline"));
}

void InspectorViewController::startOutlinerSearch()
{
    if (!showInspectorPanelWithIdentifier(QStringLiteral("Outline")))
        return;
    // The cast gives null while the tab holds another kind of page, and no search starts then.
    if (auto *outliner = qobject_cast<OutlinerViewController *>(page(QStringLiteral("Outline"))))
        outliner->startSearch();
}

void InspectorViewController::toggleNotePanel()
{
    if (toggleInspectorPanelWithIdentifier(QStringLiteral("Note")))
        focusPage(QStringLiteral("Note"));
}

void InspectorViewController::showNotePanel()
{
    if (showInspectorPanelWithIdentifier(QStringLiteral("Note")))
        focusPage(QStringLiteral("Note"));
}

void InspectorViewController::toggleStyleSelectorPanel()
{
    toggleInspectorPanelWithIdentifier(QStringLiteral("Stylesheet"));
}

void InspectorViewController::showStyleSelectorPanel()
{
    showInspectorPanelWithIdentifier(QStringLiteral("Stylesheet"));
}

void InspectorViewController::toggleIconPickerPanel()
{
    toggleInspectorPanelWithIdentifier(QStringLiteral("Icon"));
}

void InspectorViewController::showIconPickerPanel()
{
    showInspectorPanelWithIdentifier(QStringLiteral("Icon"));
}

void InspectorViewController::toggleStyleInspectorPanel()
{
    toggleInspectorPanelWithIdentifier(QStringLiteral("Style"));
}

void InspectorViewController::showStyleInspectorPanel()
{
    showInspectorPanelWithIdentifier(QStringLiteral("Style"));
}

void InspectorViewController::toggleSlidesPanel()
{
    if (toggleInspectorPanelWithIdentifier(QStringLiteral("Slides")))
        focusPage(QStringLiteral("Slides"));
}

void InspectorViewController::hideInspectorPanel()
{
    // The search ends while the panel is still open, before the host hides it.
    if (auto *outliner = qobject_cast<OutlinerViewController *>(page(QStringLiteral("Outline"))))
        outliner->cancelSearch();
    if (m_editorWindowController)
        m_editorWindowController->hideInspectorPanel(this);
    // Follows the host's change, because the visibility is read back from the host.
    updateInspectorVisibility();
}

void InspectorViewController::showInspectorPanel()
{
    if (m_editorWindowController)
        m_editorWindowController->showInspectorPanel();
}

bool InspectorViewController::isInspectorVisible() const
{
    return m_editorWindowController && m_editorWindowController->isInspectorVisible();
}

void InspectorViewController::setReadOnly(bool readOnly)
{
    // Remembered for pages that are built later; makePendingPage() hands it to them.
    m_readOnlyKnown = true;
    m_readOnly = readOnly;
    for (InspectorPageViewController *page : std::as_const(m_pages))
        page->setReadOnly(readOnly);
}

void InspectorViewController::updateInspectorVisibility()
{
    const bool visible = isInspectorVisible();
    // At most one page is not hidden: with the inspector open at index 1, Note is told false and
    // the others true. With the panel closed all are told true.
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages.at(i)->setHidden(!(visible && m_inspectorTabs->currentIndex() == i));
    syncInspectorSegments();
}

void InspectorViewController::syncInspectorSegments()
{
    SegmentedControl *segments
        = m_editorWindowController ? m_editorWindowController->inspectorTabBar() : nullptr;
    if (!segments)
        return;
    const int index = m_inspectorTabs->currentIndex();
    // A bar with fewer segments than pages gets its last one selected: index 5 with 4 segments
    // selects 3. While the panel is hidden, -1 clears the selection.
    segments->setSelectedSegment(
        isInspectorVisible() && index >= 0 ? std::min(index, segments->segmentCount() - 1) : -1);
}

void InspectorViewController::iconPickerIconPicked(const QString &iconName, bool append)
{
    MindMapEditor *editor = mindMapEditor();
    MindMap *map = editor ? editor->mindMap() : nullptr;
    if (!map)
        return;
    // The name of a custom icon is its image hash behind one leading character, as
    // addIconFromImage() builds it; mid(1) turns #ab12 into ab12 for the image store.
    if (CustomIcon::isCustomIconImageName(iconName) && map->imageStore())
        map->imageStore()->copyImage(iconName.mid(1), CustomImageStore::customIconStore().get());
    editor->handleIconPicked(iconName, NoIconCustomScale, append);
}

void InspectorViewController::addIconFromImage(const QImage &image, double customScale, bool append)
{
    MindMapEditor *editor = mindMapEditor();
    MindMap *map = editor ? editor->mindMap() : nullptr;
    if (!map || !map->imageStore())
        return;
    // The picture has to be in the map's own store before a topic can refer to it by its hash. An
    // empty hash means the import failed, and no icon is set.
    const QString hash = map->imageStore()->importImage(image, IconImageSizeLimit);
    if (hash.isEmpty())
        return;
    editor->handleIconPicked(QStringLiteral("#") + hash, customScale, append);
}

std::shared_ptr<StyleSheet> InspectorViewController::getSelectedStyleSheet() const
{
    MindMap *map = getActiveMindMap();
    return map ? map->styleSheet() : nullptr;
}

void InspectorViewController::applyStyleSheet(const std::shared_ptr<StyleSheet> &sheet)
{
    MindMap *map = getActiveMindMap();
    // A missing sheet, a missing map, or one that is disabled or read-only leaves everything as it
    // was.
    if (sheet && map && map->enabled() && !map->readOnly())
        map->setStyleSheet(sheet);
}
