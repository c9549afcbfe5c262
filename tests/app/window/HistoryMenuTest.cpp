/*
 * Tests the menu of recent maps against a fake main editor. Points go into the shared
 * RecentHistoryList, the menu shows those that their registered provider accepts, and a chosen
 * item reaches the editor through the registered document list. List and providers are shared by
 * the whole process, so the fixture resets both; otherwise a test would start with the entries of
 * the one before.
 */
#include "app/window/HistoryMenu.h"
#include "app/window/RecentHistoryList.h"

#include "../ScriptedPresenters.h"
#include "HistoryTestSupport.h"

#include "core/formats/SelectionParcel.h"
#include "core/model/interfaces/EditorInterface.h"
#include "platform/foundation/ServiceRegistry.h"

#include <gtest/gtest.h>

namespace {

// The main editor: records what it is asked to open.
class RecordingEditor : public EditorInterface
{
public:
    QString editorId() const override { return QStringLiteral("editor"); }
    MindMapStorage *currentStorage() const override { return nullptr; }
    void openStorage(MindMapProvider *, const QString &, const QVariant &) override { }
    void asyncOpenMindMap(const QString &providerId, const QString &mindMapId,
                          const QVariant &info) override
    {
        opened.append(providerId + u'|' + mindMapId);
        // A QVariant that holds another type yields a null pointer here, so info of the wrong kind
        // shows up as a null parcel.
        parcels.append(info.value<std::shared_ptr<SelectionParcel>>());
    }
    void commitModelessEditors() override { }
    bool commitEditor() override { return true; }
    void mindMapDeleted(MindMapProvider *, const QString &) override { }
    void mindMapRenamed(MindMapProvider *, const QString &, const QString &) override { }
    void removeProviderEntries(MindMapProvider *) override { }

    QStringList opened;
    QList<std::shared_ptr<SelectionParcel>> parcels;
};

// Does not own the editor, which has to outlive it. The registration is the last member, so it is
// built once m_editor is set and is destroyed before it.
class OneEditorList : public EditorDocumentList
{
public:
    explicit OneEditorList(EditorInterface *editor)
        : m_editor(editor)
        , m_registration(this)
    { }
    QList<EditorInterface *> editorInterfaces() const override { return {m_editor}; }

private:
    EditorInterface *m_editor;
    ScopedServiceRegistration<EditorDocumentList> m_registration;
};

class HistoryMenuTest : public ::testing::Test
{
protected:
    // This body runs before m_providers is destroyed, so the list goes first, while the providers
    // are still registered.
    ~HistoryMenuTest() override { RecentHistoryList::resetInstance(); }

    static void add(const QString &provider, const QString &mindMap)
    {
        RecentHistoryList::instance().addPoint(HistoryPoint::historyPoint(provider, mindMap));
    }

    static QStringList titles(const QMenu &menu)
    {
        QStringList result;
        for (const QAction *action : menu.actions())
            result.append(action->text());
        return result;
    }

    RegisteredProviders m_providers;
};

} // namespace

TEST_F(HistoryMenuTest, ListsValidMapsByTheirLastPathComponentEachTimeItOpens)
{
    auto provider = m_providers.add(
        QStringLiteral("A"),
        {QStringLiteral("/maps/Trip.ovmx"), QStringLiteral("/maps/R&D.ovmx"), QStringLiteral("")});
    add(QStringLiteral("A"), QStringLiteral(""));
    add(QStringLiteral("Gone"), QStringLiteral("/maps/Other.ovmx"));
    add(QStringLiteral("A"), QStringLiteral("/maps/R&D.ovmx"));
    add(QStringLiteral("A"), QStringLiteral("/maps/Trip.ovmx"));

    RecordingMenuPresenter presenter;
    HistoryMenu menu;
    menu.popUpAt({10, 20});
    ASSERT_EQ(presenter.menus.size(), 1);
    EXPECT_EQ(presenter.menus.first(), &menu);
    // The point added last comes first. A single ampersand in a menu text marks a shortcut letter,
    // so "R&D" has to be doubled to appear as written.
    EXPECT_EQ(titles(menu), (QStringList {"Trip.ovmx", "R&&D.ovmx"}));
    EXPECT_FALSE(menu.actions().first()->icon().isNull());
    // The unregistered provider's point was dropped from the list itself.
    EXPECT_EQ(RecentHistoryList::instance().count(), 3);

    // A map that went away is gone the next time; nothing is listed twice.
    provider->m_validIds.remove(QStringLiteral("/maps/Trip.ovmx"));
    // Stands for opening the menu again. The titles are compared as a whole, so an item left over
    // from the first opening would fail the test.
    menu.menuNeedsUpdate();
    EXPECT_EQ(titles(menu), QStringList {"R&&D.ovmx"});
}

TEST_F(HistoryMenuTest, ChoosingAnItemOpensTheMapWithItsSelectionInTheMainEditor)
{
    m_providers.add(QStringLiteral("A"), {QStringLiteral("/maps/Trip.ovmx")});
    auto point = HistoryPoint::historyPoint(QStringLiteral("A"), QStringLiteral("/maps/Trip.ovmx"));
    point->setSelectionParcel(std::make_shared<SelectionParcel>());
    RecentHistoryList::instance().addPoint(point);

    HistoryMenu menu;
    menu.menuNeedsUpdate();
    // Stops the test here if the menu is empty, because first() below needs at least one action.
    ASSERT_EQ(menu.actions().size(), 1);
    // Without an open editor nothing happens.
    menu.actions().first()->trigger();

    // Declared before the list that points to it, so that it is destroyed after it. The same
    // action is triggered again without rebuilding the menu, so the editor has to be looked up
    // when the item is chosen.
    RecordingEditor editor;
    OneEditorList documents(&editor);
    menu.actions().first()->trigger();
    EXPECT_EQ(editor.opened, QStringList {"A|/maps/Trip.ovmx"});
    ASSERT_EQ(editor.parcels.size(), 1);
    // Compares pointers: the editor has to receive the very parcel that the point holds.
    EXPECT_EQ(editor.parcels.first(), point->selectionParcel());
}

TEST(HistoryMenuTitleTest, LastPathComponent)
{
    // A trailing slash does not count as an empty last part, so "/home/u/folder/" gives "folder".
    // An id without a slash and the lone "/" come back unchanged.
    const QString cases[][2] = {
        {QStringLiteral("/home/u/Trip.ovmx"), QStringLiteral("Trip.ovmx")},
        {QStringLiteral("/home/u/folder/"), QStringLiteral("folder")},
        {QStringLiteral("plain-id"), QStringLiteral("plain-id")},
        {QStringLiteral("/"), QStringLiteral("/")},
    };
    for (const auto &[id, title] : cases)
        EXPECT_EQ(HistoryMenu::titleForMindMapId(id), title) << id.toStdString();
}
