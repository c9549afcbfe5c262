// Opens a map file in the editor window off-screen and writes a picture of the window.
//   window_shot FILE OUT.png [--style multi|single] [--page NAME] [--size WxH] [--explorer FOLDER]
//               [--select KIND] [--preferences ID] [--icon-tab TAB] [--dialog DIALOG]
// NAME is an inspector page as the window stores it ("Outline", "Icon", "Style", "Slides", ...);
// with "Icon", TAB chooses the icon browser shown: history, stock, emoji or custom. KIND
// selects the first element of a kind before the picture: topic, label, group, relation,
// cross-link or none; without it the map keeps the selection it was saved with. ID pictures
// the preferences window at that page ("GeneralOptions", "SnapOptions", "GlobalFonts",
// "ImageOptions", "AdvancedOptions") instead of the editor window. "--dialog templates" pictures
// the templates window of File > New over the editor window; "--dialog style-editor" pictures
// the style-sheet editor on the map's sheet, "style-editor:N" at section N (0 palette, 1 general,
// 2 topics, 3 relations, 4 cross-links, 5 labels), levelled ones at level 0; "--dialog map-style"
// and "--dialog group-border" picture the map style dialog and the group border dialog;
// "--dialog patterns" the background pattern picker as the map section opens it.

#include "BenchHome.h"
#include "app/explorer/ExplorerViewController.h"
#include "app/inspector/EmbeddedIconPickerController.h"
#include "app/panels/CustomStyleEditorController.h"
#include "app/panels/MapStyleController.h"
#include "app/panels/NodeGroupWindowController.h"
#include "app/panels/PatternsWindow.h"
#include "app/panels/TemplatesWindowController.h"
#include "app/preferences/PreferencesWindow.h"
#include "app/shell/Document.h"
#include "app/shell/DocumentController.h"
#include "app/shell/MultiWindowDocController.h"
#include "app/shell/OVDocumentController.h"
#include "app/shell/SingleWindowDocController.h"
#include "app/window/EditorWindowController.h"
#include "core/model/MindMap.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/NodeGroup.h"
#include "core/model/elements/ParentRelation.h"
#include "core/render/RenderingStartup.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/NodeGroupStyle.h"
#include "core/styles/PatternInfo.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdio>
#include <memory>

namespace {

// The map section's live handler, which the picture needs only for the picker's look.
class IgnoredPatternClicks : public PatternSelectedHandler
{
public:
    void patternSelected(const std::shared_ptr<PatternInfo> &) override { }
};

int usage()
{
    std::fprintf(stderr,
                 "usage: window_shot FILE OUT.png [--style multi|single] [--page NAME] "
                 "[--size WxH] [--explorer FOLDER] "
                 "[--select topic|label|group|relation|cross-link|none] [--preferences ID] "
                 "[--icon-tab history|stock|emoji|custom] [--dialog "
                 "templates|style-editor[:N]|map-style|group-border|patterns]\n");
    return 2;
}

// Keeps the event loop turning for at least the given time, so that timers, layouts and repaints
// queued by the window get done; a plain sleep would leave them waiting. A slow handler can make
// it take longer, as the clock is checked only between rounds.
void settle(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The first element of the kind, or null.
MindMapElement *firstOfKind(MindMap &map, const QString &kind)
{
    // Answered before the search, so null stands both for "none" and for a kind the map does not
    // have; the caller tells them apart by the name.
    if (kind == QLatin1String("none"))
        return nullptr;
    // One pass serves the three kinds that are reached through a topic, so "first" means the order
    // of nodes().
    for (const auto &node : map.nodes()) {
        if (kind == QLatin1String("topic"))
            return node.get();
        // Topics without a parent are passed over, since the relation asked for is the one to the
        // parent.
        if (kind == QLatin1String("relation") && node->parent() && node->parentRelation())
            return node->parentRelation();
        if (kind == QLatin1String("label")) {
            for (const auto &contained : node->containedElements()) {
                if (contained->elementType() == ElementTypeText)
                    return contained.get();
            }
        }
    }
    // Groups and cross-links are held by the map itself, so they are looked up apart from the
    // topics.
    if (kind == QLatin1String("group"))
        return map.nodeGroups().isEmpty() ? nullptr : map.nodeGroups().constFirst().get();
    if (kind == QLatin1String("cross-link"))
        return map.crossLinks().isEmpty() ? nullptr : map.crossLinks().constFirst().get();
    // Reached when no topic had a label or relation, or the map has no topics.
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    const BenchHome home;
    // Read before QApplication, which would take "--style" as its own widget style.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // QApplication is told of the program name alone, so it cannot take any option for itself. It
    // keeps a reference to this count, which therefore has to live as long as the application.
    int applicationArgc = 1;
    QApplication application(applicationArgc, argv);
    // Set ahead of the user defaults and the explorer's file name below, as Qt derives its
    // settings and standard paths from these two names.
    QApplication::setOrganizationName(QStringLiteral("Orvella"));
    QApplication::setApplicationName(QStringLiteral("OrvellaShot"));

    // The program name, FILE and OUT.png are the least that is needed.
    if (arguments.size() < 3)
        return usage();
    // Made absolute, so that opening the map later does not depend on the working directory.
    const QString file = QFileInfo(arguments.at(1)).absoluteFilePath();
    const QString out = arguments.at(2);
    QString style = QStringLiteral("multi");
    QString page;
    QString select;
    QSize size(1280, 800);
    QString explorerFolder;
    QString preferences;
    QString iconTab;
    QString dialog;
    // Each option takes exactly one value, so the list is read in pairs, and a last option without
    // a value ends in the usage text. Options apply from left to right, and a later one replaces
    // an earlier one.
    for (int i = 3; i < arguments.size(); i += 2) {
        if (i + 1 >= arguments.size())
            return usage();
        const QString option = arguments.at(i);
        // Values for --dialog are tested together with the option, so an unknown dialog matches no
        // branch and gives the usage text. The style editor is matched by its beginning, to let
        // ":N" follow.
        const QString value = arguments.at(i + 1);
        if (option == QLatin1String("--style"))
            style = value;
        else if (option == QLatin1String("--page"))
            page = value;
        else if (option == QLatin1String("--select"))
            select = value;
        else if (option == QLatin1String("--preferences"))
            preferences = value;
        else if (option == QLatin1String("--icon-tab"))
            iconTab = value;
        else if (option == QLatin1String("--dialog")
                 && (value == QLatin1String("templates") || value == QLatin1String("map-style")
                     || value == QLatin1String("group-border") || value == QLatin1String("patterns")
                     || value.startsWith(QLatin1String("style-editor"))))
            dialog = value;
        else if (option == QLatin1String("--size")) {
            // A missing or unreadable part becomes 0: "1280" alone gives 1280 x 0, which the check
            // for an empty size below refuses.
            const QStringList parts = value.split(QLatin1Char('x'));
            size = QSize(parts.value(0).toInt(), parts.value(1).toInt());
        } else if (option == QLatin1String("--explorer")) {
            // The sidebar lists the folder as one of the user's folders.
            explorerFolder = QFileInfo(value).absoluteFilePath();
            // The folder switches to the one-window style, but a --style further right still
            // replaces this.
            style = QStringLiteral("single");
        } else
            return usage();
    }
    if ((style != QLatin1String("multi") && style != QLatin1String("single")) || size.isEmpty())
        return usage();
    static const QStringList kinds
        = {QStringLiteral("topic"),    QStringLiteral("label"),      QStringLiteral("group"),
           QStringLiteral("relation"), QStringLiteral("cross-link"), QStringLiteral("none")};
    // No text means that the option was not given, and the map's saved selection is left as it is.
    if (!select.isEmpty() && !kinds.contains(select))
        return usage();
    static const QStringList iconTabs = {QStringLiteral("history"), QStringLiteral("stock"),
                                         QStringLiteral("emoji"), QStringLiteral("custom")};
    if (!iconTab.isEmpty() && !iconTabs.contains(iconTab))
        return usage();
    if (!QFileInfo::exists(file)) {
        std::fprintf(stderr, "no such file: %s\n", qPrintable(file));
        return 1;
    }
    initRendering();

    // The list is written before the controller is created, so it is in place by the time a window
    // could ask for it.
    if (!explorerFolder.isEmpty()) {
        const QString list = ExplorerViewController::providersFileName();
        QDir().mkpath(QFileInfo(list).path());
        QFile providers(list);
        // Escaping keeps an ampersand or a quote in the folder's name from breaking the attribute.
        // Both values go into one arg call, which replaces in a single pass, so a "%2" inside the
        // path stays as it is.
        const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<providers>"
                                           "<provider guid=\"shot\" path=\"%1\" title=\"%2\" "
                                           "icon=\"6\"/></providers>\n")
                                .arg(explorerFolder.toHtmlEscaped(),
                                     QFileInfo(explorerFolder).fileName().toHtmlEscaped());
        if (!providers.open(QIODevice::WriteOnly) || providers.write(xml.toUtf8()) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(list));
            return 1;
        }
    }
    // The defaults down to the icon tab are stored before the controller launches and opens a
    // window, so that the window can start from them.
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setBool(true, OVDocumentController::AppStyleConfirmedKey);
    if (!page.isEmpty()) {
        // Clears the closed flag along with naming the page, since a page chosen in a closed
        // inspector would not show in the picture.
        defaults.setBool(false, EditorWindowController::InspectorClosedKey);
        defaults.setString(page, EditorWindowController::InspectorActiveTabKey);
    }
    // Stores the tab only; the page that holds the icon browser still has to be chosen with
    // --page.
    if (!iconTab.isEmpty())
        defaults.setString(iconTab, QLatin1String(EmbeddedIconPickerController::SelectedTabKey));
    std::unique_ptr<OVDocumentController> controller;
    // The style was checked above, so anything but "single" is "multi" here.
    if (style == QLatin1String("single"))
        controller = std::make_unique<SingleWindowDocController>();
    else
        controller = std::make_unique<MultiWindowDocController>();
    controller->applicationWillFinishLaunching();
    // No first-launch messages: their alerts would hold the picture up.
    defaults.setBool(true,
                     formatWithArguments(QStringLiteral("new-features-v%@"),
                                         {QCoreApplication::applicationVersion()}));
    // The one-window style opens maps into the window its launch makes.
    if (controller->isSingleWindowApp()) {
        // The multi-window style skips this call and gets its window from the document opened
        // next.
        controller->applicationDidFinishLaunching();
        settle(300);
    }
    // The callback does nothing: success is judged below by whether a document has a window, after
    // the events that may create it have run.
    controller->openDocumentWithContentsOfURL(file, true, [](Document *, bool, const Error &) {});
    settle(300);
    QMainWindow *window = nullptr;
    // Goes through all documents without stopping, so the last one with a window is used.
    for (const std::shared_ptr<Document> &document : controller->documents()) {
        if (document->window())
            window = document->window();
    }
    if (!window) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
        return 1;
    }
    // Sized before it is shown, so the first layout already has the wanted size; the wait lets the
    // layout and the first paint finish.
    window->resize(size);
    window->show();
    settle(300);
    if (!select.isEmpty()) {
        // Null when the window is not an editor window; then there is no map, and the selection is
        // passed over.
        auto *editorWindow = qobject_cast<EditorWindowController *>(window);
        MindMap *map = editorWindow ? editorWindow->mindMap() : nullptr;
        MindMapElement *element = map ? firstOfKind(*map, select) : nullptr;
        if (map) {
            // Null is set for "none" and also for a kind that the map lacks. The latter is
            // reported, and the picture is taken all the same.
            map->setSelectedElement(element);
            if (!element && select != QLatin1String("none"))
                std::fprintf(stderr, "no %s in %s\n", qPrintable(select), qPrintable(file));
        }
    }
    settle(500);
    // Points at the widget to picture without owning it. The preferences and then the dialog may
    // replace it, so with both options given the dialog is pictured.
    QWidget *shot = window;
    if (!preferences.isEmpty()) {
        controller->showPreferencesAtIdentifier(preferences);
        PreferencesWindow *panel = controller->preferencesWindow();
        // An unknown identifier is noticed by comparing the page that is shown with the one asked
        // for; the run then ends without a picture.
        if (!panel || panel->selectedPage() != preferences) {
            std::fprintf(stderr, "no preferences page %s\n", qPrintable(preferences));
            return 1;
        }
        settle(300);
        shot = panel;
    }
    // The owners stand outside the branches, so that a dialog lives until it is pictured at the
    // end. They are declared after the controller and so destroyed before it, which matters as the
    // dialogs are given its window.
    std::unique_ptr<TemplatesWindowController> templates;
    std::unique_ptr<CustomStyleEditorController> styleEditor;
    // Has to be declared before `styleDialog`: the pattern picker is given its address, and locals
    // are destroyed in reverse order.
    IgnoredPatternClicks patternClicks;
    std::unique_ptr<QWidget> styleDialog;
    if (dialog == QLatin1String("templates")) {
        templates = std::make_unique<TemplatesWindowController>(window);
        templates->show();
        settle(300);
        shot = templates.get();
    } else if (dialog.startsWith(QLatin1String("style-editor"))) {
        auto *editorWindow = qobject_cast<EditorWindowController *>(window);
        MindMap *map = editorWindow ? editorWindow->mindMap() : nullptr;
        // The editor is filled from the map's style sheet, so without one there is nothing to
        // picture.
        if (!map || !map->styleSheet())
            return usage();
        styleEditor = std::make_unique<CustomStyleEditorController>(window);
        styleEditor->loadFromStyleSheet(map->styleSheet().get());
        // Takes what follows the first colon: "style-editor:3" gives 3. Without a colon, or with
        // text that is no number, the conversion gives 0, the palette.
        const int section = dialog.section(QLatin1Char(':'), 1).toInt();
        const bool levelled = section == CustomStyleEditorController::TopicsSection
            || section == CustomStyleEditorController::RelationsSection;
        // Topics and relations are the sections with levels; the others are selected with -1 in
        // place of a level.
        styleEditor->selectRow(section, levelled ? 0 : -1);
        // A fixed size of its own, since --size applies to the editor window alone.
        styleEditor->resize(900, 640);
        styleEditor->show();
        settle(300);
        shot = styleEditor.get();
    } else if (dialog == QLatin1String("map-style") || dialog == QLatin1String("group-border")) {
        auto *editorWindow = qobject_cast<EditorWindowController *>(window);
        MindMap *map = editorWindow ? editorWindow->mindMap() : nullptr;
        if (dialog == QLatin1String("map-style")) {
            auto mapStyle = std::make_unique<MapStyleController>(window);
            mapStyle->loadFromMindMap(map);
            styleDialog = std::move(mapStyle);
        } else {
            const NodeGroupStyle style;
            styleDialog = std::make_unique<NodeGroupWindowController>(&style, window);
            styleDialog->setWindowTitle(localized("action_add_group_border"));
        }
        styleDialog->show();
        settle(300);
        shot = styleDialog.get();
    } else if (dialog == QLatin1String("patterns")) {
        auto *editorWindow = qobject_cast<EditorWindowController *>(window);
        MindMap *map = editorWindow ? editorWindow->mindMap() : nullptr;
        // Map, style and pattern can each be missing; the picker then opens without a current
        // pattern.
        const std::shared_ptr<PatternInfo> current
            = map && map->style() ? map->style()->backgroundPattern() : nullptr;
        styleDialog = std::make_unique<PatternsWindow>(
            &patternClicks, current ? current->key() : QString(), true, window);
        styleDialog->show();
        settle(300);
        shot = styleDialog.get();
    }
    // Draws just the chosen widget and its children, so the picture of a dialog does not show the
    // editor window behind it. The image format follows from the suffix of OUT, and an unknown
    // suffix makes the save fail.
    if (!shot->grab().save(out)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    // The size is the widget's own; on a scaled display the saved picture can have more pixels.
    std::printf("%s: %dx%d\n", qPrintable(out), shot->width(), shot->height());
    controller->applicationWillTerminate();
    return 0;
}
