// Writes the built-in template maps through the native writer into a folder:
//   template_maps OUT_FOLDER
// The application ships the files it writes (resources/templates). Each map is an outline below:
// two spaces of indentation a level, "[ ]" before a text gives the topic a check box, and a
// "@mode" or "@mode:direction" after the text sets the branch's layout by the file names of mode
// and direction ("top-down", "strict-vertical:bottom", ...).

#include "core/formats/OvmxMindMapWriter.h"
#include "core/geometry/LayoutModes.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/render/RenderingStartup.h"

#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>
#include <memory>

namespace {

// Both pointers refer to string literals, which live as long as the program, so nothing here owns
// or frees them.
struct TemplateMap
{
    // The name of the written file without ".ovmx"; it is read as Latin-1, while the outline is
    // read as UTF-8.
    const char *resource;
    const char *outline;
};

// Each outline needs exactly one line without indentation, the central topic, and it must come
// first. An entry that buildMap() refuses ends the program, with the files of the entries before
// it already written.
const TemplateMap templateMaps[] = {
    {"template_mind_map",
     "Central Idea @strict-horizontal\n"
     "  Main Topic\n"
     "    Subtopic\n"
     "    Subtopic\n"
     "  Main Topic\n"
     "    Subtopic\n"
     "  Main Topic\n"
     "    Subtopic\n"
     "  Main Topic\n"
     "    Subtopic\n"
     "    Subtopic\n"},
    {"template_timeline",
     "Project Timeline @h-linear\n"
     "  Start\n"
     "    Kick-off\n"
     "  Month 1\n"
     "    Research\n"
     "  Month 2\n"
     "    Build\n"
     "  Month 3\n"
     "    Test\n"
     "  Launch\n"
     "    Review\n"},
    {"template_todo_simple",
     "To Do @list\n"
     "  [ ] First task\n"
     "  [ ] Second task\n"
     "  [ ] Third task\n"
     "  [ ] Fourth task\n"
     "  [ ] Fifth task\n"},
    {"template_todo_grouped",
     "To Do @strict-horizontal\n"
     "  Today @list\n"
     "    [ ] Task\n"
     "    [ ] Task\n"
     "  This Week @list\n"
     "    [ ] Task\n"
     "    [ ] Task\n"
     "  Later @list\n"
     "    [ ] Task\n"
     "    [ ] Task\n"
     "  Done @list\n"
     "    [ ] Task\n"},
    {"template_meeting",
     "Meeting @strict-horizontal\n"
     "  Date and Place\n"
     "  Attendees\n"
     "    Name\n"
     "    Name\n"
     "  Agenda\n"
     "    First item\n"
     "    Second item\n"
     "  Decisions\n"
     "  Action Items\n"
     "    [ ] Who does what by when\n"},
    {"template_smart",
     "Goal @strict-horizontal\n"
     "  Specific\n"
     "    What exactly is to be achieved?\n"
     "  Measurable\n"
     "    How will progress be measured?\n"
     "  Achievable\n"
     "    Is it realistic with the means at hand?\n"
     "  Relevant\n"
     "    Why does it matter?\n"
     "  Time-bound\n"
     "    By when?\n"},
    {"template_swot",
     "SWOT Analysis @strict-horizontal\n"
     "  Strengths\n"
     "    Internal advantage\n"
     "  Weaknesses\n"
     "    Internal limitation\n"
     "  Opportunities\n"
     "    External chance\n"
     "  Threats\n"
     "    External risk\n"},
    {"template_week_planner",
     "Week @strict-horizontal\n"
     "  Monday\n"
     "  Tuesday\n"
     "  Wednesday\n"
     "  Thursday\n"
     "  Friday\n"
     "  Saturday\n"
     "  Sunday\n"},
    {"template_month_planner",
     "Month @top-down\n"
     "  Week 1 @list\n"
     "    Goal\n"
     "    Appointment\n"
     "  Week 2 @list\n"
     "    Goal\n"
     "    Appointment\n"
     "  Week 3 @list\n"
     "    Goal\n"
     "    Appointment\n"
     "  Week 4 @list\n"
     "    Goal\n"
     "    Appointment\n"},
    {"template_flowchart",
     "Start @strict-vertical:bottom\n"
     "  Step\n"
     "    Decision?\n"
     "      Yes\n"
     "        Step\n"
     "          End\n"
     "      No\n"
     "        Step\n"},
    {"template_organogram",
     "Director @top-down\n"
     "  Department\n"
     "    Team Lead\n"
     "    Team Lead\n"
     "  Department\n"
     "    Team Lead\n"
     "    Team Lead\n"
     "  Department\n"
     "    Team Lead\n"},
};

constexpr quint64 plainTextFormat = 1;

// The map of an outline; null when a line is indented deeper than one level below its parent.
std::unique_ptr<MindMap> buildMap(const QString &outline)
{
    auto map = std::make_unique<MindMap>();
    map->beginLoading();
    // The path from the central topic to the latest one: element d is the last topic seen at depth
    // d, so after each line the list has depth + 1 elements.
    QList<MindMapNode *> parents;
    for (const QString &line : outline.split(u'\n', Qt::SkipEmptyParts)) {
        qsizetype indent = 0;
        while (indent < line.size() && line.at(indent) == u' ')
            ++indent;
        const qsizetype depth = indent / 2;
        // Also refuses a first line that is indented, since the list is still empty, and a second
        // line at depth 0, so a map has one central topic. The unique_ptr frees the unfinished map
        // on each early return.
        if (depth > parents.size() || (depth == 0 && !parents.isEmpty()))
            return nullptr;
        QString text = line.mid(indent);
        bool checkbox = false;
        if (text.startsWith(QLatin1String("[ ] "))) {
            checkbox = true;
            text = text.mid(4);
        }
        // Zero stands for a topic without a layout of its own; setLayout() is then not called for
        // it.
        LayoutMode mode = 0;
        LayoutDirection direction = 0;
        // Searches from the end, so an earlier " @" stays part of the text. "Start
        // @strict-vertical:bottom" splits into the text "Start", the mode "strict-vertical" and
        // the direction "bottom"; without a colon, the mode's default direction is used.
        if (const qsizetype at = text.lastIndexOf(QLatin1String(" @")); at >= 0) {
            const QStringList layout = text.mid(at + 2).split(u':');
            mode = stringToLayoutMode(layout.constFirst());
            if (mode == 0)
                return nullptr;
            // The -1 is the value to return for an unknown direction name, so that a misspelt one
            // is told apart from direction 0 and refused below.
            direction = layout.size() > 1 ? stringToLayoutDirection2(layout.at(1), -1)
                                          : defaultLayoutDirection2(mode);
            if (direction < 0)
                return nullptr;
            text = text.left(at);
        }
        MindMapNode *node = map->addNodeLoadingAtLocation(QPointF());
        node->setText(text, plainTextFormat);
        if (checkbox)
            node->setShowCheckbox(true);
        if (mode != 0)
            node->setLayout(mode, direction, defaultLayoutFlow(mode));
        // Drops the topics at this depth and deeper, which leaves the parent last. After a line at
        // depth 2 the list has three elements; a following line at depth 1 cuts it to the central
        // topic, then adds itself. The depth check above keeps resize() from growing the list with
        // null pointers.
        parents.resize(depth);
        if (depth > 0)
            node->setParent(parents.constLast());
        parents.append(node);
    }
    map->nodesLoadedFromIndex(0);
    map->rethinkCentralThemes();
    map->loadingCompleted();
    return map;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the application object, which reads the variable when it is constructed.
    // The offscreen platform needs no display; a value set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // Qt has already taken out the options it knows itself, so two arguments are the program and
    // the folder. Wrong usage exits with 2, a failure while working with 1.
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: template_maps OUT_FOLDER\n");
        return 2;
    }
    initRendering();
    const QDir folder(arguments.at(1));
    // Makes the folder with its missing parents, and also succeeds when it already exists.
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(folder.path()));
        return 1;
    }
    for (const TemplateMap &entry : templateMaps) {
        const std::unique_ptr<MindMap> map = buildMap(QString::fromUtf8(entry.outline));
        if (!map) {
            std::fprintf(stderr, "bad outline: %s\n", entry.resource);
            return 1;
        }
        map->setSelectedNode(map->mainCentralTheme());
        const QByteArray data = OvmxMindMapWriter::writeMindMap(map.get());
        const QString path
            = folder.filePath(QString::fromLatin1(entry.resource) + QStringLiteral(".ovmx"));
        QSaveFile file(path);
        // QSaveFile writes to a temporary file and puts it in place only in commit(), so a failure
        // at any of the three steps leaves an existing template as it was. The checks run from
        // left to right, and commit() is reached only after a full write.
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        // Paths go to standard output and errors to standard error, so a caller can read the list
        // of written files by itself.
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
