/*
 * Tests the folder of map templates and the list offered from it. Creating the TemplatesManager
 * instance installs the built-ins and purges outdated ones; getTemplates then puts the blank
 * entry, the clipboard entry if there is one, the built-ins and the user's templates in that
 * order. Adding, importing and deleting work on the same folder, so the tests compare files on
 * disk as well as list entries. The fixture resets the shared instance around each test, which
 * makes the next call to instance() a fresh start in a temporary store.
 */
#include "app/storage/TemplatesManager.h"
#include "core/styles/StyleManager.h"
#include "core/styles/StyleSheetOptions.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/ServiceRegistry.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The number before the extension is the version an entry reports: 6 for mind_map_6 and 7 for
// month_planner_7. The order is that of the built-ins in the list, which the index checks below
// rely on.
const QStringList shippedFiles = {
    ".system.mind_map_6.ovmx",      ".system.timeline_6.ovmx",     ".system.todo_simple_6.ovmx",
    ".system.todo_grouped_6.ovmx",  ".system.meeting_6.ovmx",      ".system.smart_6.ovmx",
    ".system.swot_analysis_6.ovmx", ".system.week_planner_6.ovmx", ".system.month_planner_7.ovmx",
    ".system.flowchart_7.ovmx",     ".system.organogram_6.ovmx",
};

class TemplatesManagerTest : public ::testing::Test
{
protected:
    // The store member is already set up when this body runs, so the next instance is created in
    // the temporary location and not in the one an earlier test used.
    TemplatesManagerTest() { TemplatesManager::resetInstance(); }
    // Runs before the members are destroyed, so the manager goes while its store and pasteboard
    // still exist.
    ~TemplatesManagerTest() override { TemplatesManager::resetInstance(); }

    QString folder() const { return store.root() + QStringLiteral("/templates"); }
    QStringList folderNames() const
    {
        // Built-in names begin with a dot, so entryList would leave them out without QDir::Hidden.
        QStringList names = QDir(folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        names.sort();
        return names;
    }
    static QStringList titles(const QList<std::shared_ptr<TemplateInfo>> &templates)
    {
        QStringList result;
        for (const auto &info : templates)
            result.append(info->title());
        // Left unsorted on purpose, since the order of the entries is part of what is tested.
        return result;
    }
    std::shared_ptr<TemplateInfo> entryTitled(const QList<std::shared_ptr<TemplateInfo>> &list,
                                              const QString &title)
    {
        for (const auto &info : list) {
            if (info->title() == title)
                return info;
        }
        // A null result stands for an entry that is not offered, which several tests check for.
        return nullptr;
    }

    TemporaryStore store;
    MemoryPasteboard pasteboard;
    // Declared after the pasteboard it points to, so the registration ends before that object is
    // destroyed.
    ScopedServiceRegistration<Pasteboard> pasteboardRegistration {&pasteboard};
};

TEST_F(TemplatesManagerTest, StartInstallsTheShippedVersionsAndPurgesOthers)
{
    // The folder is filled before instance() is first called, because installing and purging
    // happen at that start.
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QByteArray own = plainMapXml(QStringLiteral("Kept as it is"));
    // An older built-in, one no longer shipped, the current one (left alone) and a user file.
    for (const char *name : {".system.month_planner_6.ovmx", ".system.gantt_1.ovmx",
                             ".system.mind_map_6.ovmx", "Mine.ovmx"})
        ASSERT_TRUE(writeFile(folder() + u'/' + QLatin1String(name), own));

    TemplatesManager &manager = TemplatesManager::instance();
    EXPECT_EQ(manager.templateDirectory(), folder());
    QStringList expected = shippedFiles;
    expected.append(QStringLiteral("Mine.ovmx"));
    expected.sort();
    // The eleven shipped files and Mine.ovmx are left, twelve in all: month_planner_6 has given
    // way to version 7, and gantt_1 is gone.
    EXPECT_EQ(folderNames(), expected);
    // A current built-in that is already there is not written again, so its changed content
    // survives the start.
    EXPECT_EQ(readFile(folder() + QStringLiteral("/.system.mind_map_6.ovmx")), own);
    // Every shipped map is a native document with topics.
    for (const QString &name : shippedFiles) {
        // Skipped because this file holds the test's own map and would say nothing about the
        // shipped one.
        if (name != QLatin1String(".system.mind_map_6.ovmx")) {
            EXPECT_FALSE(TemplatesManager::createThumbnail(folder() + u'/' + name).isNull())
                << qPrintable(name);
        }
    }
}

TEST_F(TemplatesManagerTest, ListsBlankClipboardBuiltInsThenUserTemplatesByTitle)
{
    TemplatesManager &manager = TemplatesManager::instance();
    // Written after the manager has started, so they appear only if getTemplates looks at the
    // folder when called. The file with the upper-case extension is missing from the expected
    // users.
    for (const char *name : {"beta.ovmx", "Alpha.ovmx", "notes.OVMX", "gamma.ovmx"})
        ASSERT_TRUE(writeFile(folder() + u'/' + QLatin1String(name), plainMapXml("User")));

    QStringList builtIns;
    // Titles go through localized() on both sides, so the comparison doesn't depend on the
    // language in use.
    for (const char *key :
         {"mindmap_mindmap", "template_title_timeline", "template_title_todo_simple",
          "template_title_todo_grouped", "template_title_meeting", "template_title_smart",
          "template_title_swot_analysis", "template_title_week_planner",
          "template_title_month_planner", "template_title_flowchart", "template_title_organogram"})
        builtIns.append(localized(key));
    const QStringList users = {"Alpha", "beta", "gamma"};
    const QString blank = localized("template_title_blank_mindmap");
    const QString clipboard = localized("template_title_from_clipboard");

    // Nothing the map can take: no clipboard entry.
    pasteboard.clearContents();
    QList<std::shared_ptr<TemplateInfo>> list = manager.getTemplates(false);
    EXPECT_EQ(titles(list), QStringList({blank}) + builtIns + users);
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/.system.clipbrd.ovmx")));

    pasteboard.declareTypes({PasteboardTypeString});
    pasteboard.setString(QStringLiteral("Shopping\n\tBread"), PasteboardTypeString);
    list = manager.getTemplates(false);
    EXPECT_EQ(titles(list), QStringList({blank, clipboard}) + builtIns + users);
    // One blank, one clipboard, eleven built-ins and three user templates make 16. Built-ins
    // therefore take indexes 2 to 12 and users start at 13; index 10 is the ninth built-in, the
    // month planner with version 7.
    ASSERT_EQ(list.size(), 16);
    EXPECT_TRUE(list.at(0)->isSystem());
    // The blank entry has no file behind it, while the clipboard entry names one in the templates
    // folder.
    EXPECT_TRUE(list.at(0)->fileName().isEmpty());
    EXPECT_TRUE(list.at(1)->isSystem());
    EXPECT_EQ(list.at(1)->fileName(), folder() + QStringLiteral("/.system.clipbrd.ovmx"));
    EXPECT_TRUE(list.at(2)->isSystem());
    EXPECT_EQ(list.at(2)->version(), 6u);
    EXPECT_EQ(list.at(10)->version(), 7u);
    EXPECT_FALSE(list.at(13)->isSystem());
    EXPECT_EQ(list.at(13)->version(), 0u);

    // Pictures: rendered maps for the files, drawn blank ones (filled, with a blue frame).
    for (const auto &info : list) {
        EXPECT_FALSE(info->thumbnail().isNull()) << qPrintable(info->title());
        // Measured in device-independent units, because a scaled picture holds more pixels than
        // 192 by 108.
        EXPECT_EQ(info->thumbnail().deviceIndependentSize().toSize(), QSize(192, 108))
            << qPrintable(info->title());
    }
    EXPECT_EQ(list.at(0)->thumbnail(), TemplatesManager::blankTemplateThumbnail());
    const struct
    {
        QImage picture;
        QColor fill;
    } blanks[] = {{TemplatesManager::blankTemplateThumbnail(), QColor(255, 255, 255)},
                  {TemplatesManager::darkBlankTemplateThumbnail(), QColor(24, 24, 24)}};
    for (const auto &blank : blanks) {
        const QImage &picture = blank.picture;
        // The centre pixel shows the fill, and the leftmost pixel at half height shows the frame.
        EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), blank.fill);
        EXPECT_EQ(picture.pixelColor(0, picture.height() / 2), QColor(0, 122, 255));
    }

    // The dark appearance has pictures of its own, kept apart from the light ones.
    StyleSheetOptions &options = StyleManager::styleManager().options();
    // These options belong to the shared style manager, so dark mode is switched off again before
    // anything else is drawn or another test runs.
    options.setUseDarkMode(true);
    const QList<std::shared_ptr<TemplateInfo>> dark = manager.getTemplates(true);
    options.setUseDarkMode(false);
    ASSERT_EQ(dark.size(), list.size());
    EXPECT_EQ(dark.at(0)->thumbnail(), TemplatesManager::darkBlankTemplateThumbnail());
    EXPECT_NE(dark.at(2)->thumbnail(), list.at(2)->thumbnail());
    // Asking for the light list once more must give the earlier picture, which it would not if the
    // dark one had taken its place in a shared cache entry.
    EXPECT_EQ(manager.getTemplates(false).at(2)->thumbnail(), list.at(2)->thumbnail());
}

TEST_F(TemplatesManagerTest, AClipboardThatFailsToReadIsToldAndNotOffered)
{
    // Has to exist before getTemplates runs, as it registers itself as the delegate that receives
    // the banner.
    RecordingFeedback feedback;
    pasteboard.declareTypes({PasteboardTypeString});
    // The outline element is never closed, so the text looks like OPML but is not well-formed XML.
    pasteboard.setString(QStringLiteral("<?xml version=\"1.0\"?>\n<opml version=\"2.0\"><head/>"
                                        "<body><outline text=\"Open\"></body></opml>"),
                         PasteboardTypeString);
    const QList<std::shared_ptr<TemplateInfo>> list
        = TemplatesManager::instance().getTemplates(false);
    EXPECT_FALSE(entryTitled(list, localized("template_title_from_clipboard")));
    ASSERT_EQ(feedback.items.size(), 1);
    EXPECT_EQ(feedback.items.constFirst()->state(), 2u);
    EXPECT_FALSE(feedback.items.constFirst()->message().isEmpty());
}

TEST_F(TemplatesManagerTest, AddedTemplatesGetFreeNamesThatAStartKeeps)
{
    TemplatesManager &manager = TemplatesManager::instance();
    const QByteArray data = plainMapXml(QStringLiteral("Plan"));
    struct Case
    {
        QString title;
        QString file;
    };
    const Case cases[] = {
        {"Plan", "Plan.ovmx"},
        {"Plan", "Plan (1).ovmx"},
        {"", "Template.ovmx"},
        {"A/B: notes", "AB notes.ovmx"},
        // A built-in's name would be deleted by the next start; a hidden one never listed.
        {".system.mind_map_6", "system.mind_map_6.ovmx"},
        {" ..hidden ", "hidden.ovmx"},
        {"...", "Template (1).ovmx"},
    };
    // The order of the cases matters, since each file stays in the folder. The second "Plan" finds
    // the name taken and gets (1); "..." has nothing left once its dots are stripped, falls back
    // to "Template" as the empty title did, and becomes "Template (1)".
    for (const Case &c : cases) {
        EXPECT_TRUE(manager.addTemplate(data, c.title)) << qPrintable(c.title);
        EXPECT_EQ(readFile(folder() + u'/' + c.file), data) << qPrintable(c.title);
    }
    EXPECT_FALSE(manager.addTemplate(QByteArray(), QStringLiteral("Empty")));

    // Forces a second start, whose purge goes over the files just added; each of them must still
    // be listed afterwards.
    TemplatesManager::resetInstance();
    const QStringList listed = titles(TemplatesManager::instance().getTemplates(false));
    // completeBaseName cuts only the last suffix, so system.mind_map_6.ovmx gives
    // system.mind_map_6, where baseName would stop at "system".
    for (const Case &c : cases)
        EXPECT_TRUE(listed.contains(QFileInfo(c.file).completeBaseName())) << qPrintable(c.file);
}

TEST_F(TemplatesManagerTest, ImportCopiesUnderFreeNamesAndDeleteSparesSystemEntries)
{
    TemplatesManager &manager = TemplatesManager::instance();
    const QString user = store.userFolder();
    const QByteArray imported = plainMapXml(QStringLiteral("Imported"));
    for (const char *name : {"Trip.ovmx", ".system.smart_6.ovmx", "Taken.ovmx"})
        ASSERT_TRUE(writeFile(user + u'/' + QLatin1String(name), imported));
    const QByteArray taken = plainMapXml(QStringLiteral("Already there"));
    ASSERT_TRUE(writeFile(folder() + QStringLiteral("/Taken.ovmx"), taken));

    // Each source shows one rule: a plain copy, a built-in's name that loses its leading dot, a
    // taken name whose present file must stay as it is, and a path that doesn't exist and leaves
    // no file behind.
    manager.importTemplates(
        {user + QStringLiteral("/Trip.ovmx"), user + QStringLiteral("/.system.smart_6.ovmx"),
         user + QStringLiteral("/Taken.ovmx"), user + QStringLiteral("/Missing.ovmx")});
    EXPECT_EQ(readFile(folder() + QStringLiteral("/Trip.ovmx")), imported);
    EXPECT_EQ(readFile(folder() + QStringLiteral("/system.smart_6.ovmx")), imported);
    EXPECT_EQ(readFile(folder() + QStringLiteral("/Taken.ovmx")), taken);
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/Missing.ovmx")));
    // The built-in itself is untouched.
    EXPECT_NE(readFile(folder() + QStringLiteral("/.system.smart_6.ovmx")), imported);

    pasteboard.declareTypes({PasteboardTypeString});
    pasteboard.setString(QStringLiteral("Clip"), PasteboardTypeString);
    // The list holds shared pointers, so its entries can still be passed to deleteTemplate after
    // the folder has changed.
    QList<std::shared_ptr<TemplateInfo>> list = manager.getTemplates(false);
    const qsizetype before = list.size();
    // Blank, clipboard and a built-in stay.
    for (qsizetype index : {0, 1, 2})
        manager.deleteTemplate(list.at(index));
    // Null must be accepted, because looking up a title that isn't there gives a null entry.
    manager.deleteTemplate(nullptr);
    EXPECT_EQ(manager.getTemplates(false).size(), before);
    EXPECT_TRUE(QFileInfo::exists(list.at(2)->fileName()));

    manager.deleteTemplate(entryTitled(list, QStringLiteral("Trip")));
    list = manager.getTemplates(false);
    // Exactly one entry goes, and the check below makes sure that its file has gone from the
    // folder too.
    EXPECT_EQ(list.size(), before - 1);
    EXPECT_FALSE(entryTitled(list, QStringLiteral("Trip")));
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/Trip.ovmx")));
}

} // namespace
