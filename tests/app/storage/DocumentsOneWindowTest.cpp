/*
 * Runs a real one-window document on the real files provider, from opening through auto-save and
 * reload to switching maps. Time passes only when the test advances the manual clock, and queued
 * writes run when it processes events, so each step has a fixed moment. The steps build on one
 * another: the reload needs the file that auto-save wrote, and the switches need the maps listed
 * before.
 */
#include "app/shell/SingleWindowEditorDocument.h"
#include "app/window/RecentHistoryList.h"
#include "core/formats/OvmxArchiveReader.h"
#include "core/support/DataUtils.h"
#include "platform/foundation/UserDefaults.h"

#include "../ScriptedPresenters.h"
#include "DocumentServicesTestSupport.h"

namespace {

// Counts the topics in what is on disk, whether the file is an archive or bare XML, and gives -1
// when the map cannot be read.
qsizetype topicsInFile(const QString &path)
{
    const QByteArray data = readFile(path);
    const QByteArray xml = hasPKZIPSignature(data)
        ? OvmxArchiveReader::createWithData(data)->extractMindMapDocument()
        : data;
    MindMap map(std::make_shared<CustomImageStore>());
    return map.readFromData(xml, QString(), ImportFormatNativeXML) ? map.nodes().size() : -1;
}

// The one-window editor document on the files provider of the recent-documents services.
TEST(DocumentsOneWindowTest, OpenAutoSaveReloadAndSwitchThroughTheFilesProvider)
{
    TemporaryStore store;
    ManualClock clock;
    ScriptedAlertPresenter alerts;
    // Settings and the history list are shared by the whole process, so traces of earlier tests
    // are cleared before the document is made.
    UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("autoSaveMindMaps"));
    RecentHistoryList::resetInstance();
    DocumentServices services(&clock);
    const QString alpha = store.userFolder() + QStringLiteral("/alpha.ovmx");
    const QString beta = store.userFolder() + QStringLiteral("/beta.ovmx");
    ASSERT_TRUE(writeFile(alpha, plainMapXml(QStringLiteral("alpha"))));
    ASSERT_TRUE(writeFile(beta, plainMapXml(QStringLiteral("beta"))));
    {
        // The inner scope ends the document's life while the services it uses still exist.
        SingleWindowEditorDocument document;
        document.setClock(&clock);
        FakeEditorList editors;
        editors.editors = {&document};
        // Held by pointer so that the registration can be ended halfway through the test.
        auto registration
            = std::make_unique<ScopedServiceRegistration<EditorDocumentList>>(&editors);
        const QString providerId = services.provider()->id();

        document.asyncOpenMindMap(providerId, services.openURL(alpha), {});
        ASSERT_NE(document.currentStorage(), nullptr);
        EXPECT_EQ(document.currentStorage()->id(), alpha);
        MindMap *map = document.mindMap();
        ASSERT_EQ(map->nodes().size(), 1);
        ASSERT_TRUE(map->addChildToNode(map->mainCentralTheme()));
        document.updateChangeCount(ChangeDone);

        clock.advance(310);
        // The advance makes auto-save due; the file itself is written when the queue runs.
        QCoreApplication::processEvents();
        EXPECT_FALSE(document.isDocumentEdited());
        // The test wrote bare XML, so the archive signature proves that the document saved the
        // file. Its two topics are the central one and the added child.
        EXPECT_TRUE(hasPKZIPSignature(readFile(alpha)));
        EXPECT_EQ(topicsInFile(alpha), 2);

        // Another program replaces the file; the next change-detection tick (t = 600) reloads.
        ASSERT_TRUE(writeFile(alpha, plainMapXml(QStringLiteral("replaced"))));
        // One second is far enough from the date of the document's own save to count as an outside
        // change.
        ASSERT_TRUE(shiftModificationTime(alpha, 1'000'000'000));
        // The clock now stands at 310 + 280 = 590, just short of the tick, so the old map with two
        // topics is still shown. Ten more reach 600.
        clock.advance(280);
        EXPECT_EQ(document.mindMap()->nodes().size(), 2);
        clock.advance(10);
        EXPECT_EQ(document.mindMap()->nodes().size(), 1);
        EXPECT_EQ(document.mindMap()->mainCentralTheme()->textAsPlainText(),
                  QStringLiteral("replaced"));

        // Switching maps lists the new one and brings a listed map back to the front.
        document.asyncOpenMindMap(providerId, services.openURL(beta), {});
        EXPECT_EQ(services.urlCache()->items().first()->mindMapId(), beta);
        document.asyncOpenMindMap(providerId, alpha, {});
        EXPECT_EQ(services.urlCache()->items().first()->mindMapId(), alpha);
        // The same without a registered list of editors.
        registration.reset();
        document.asyncOpenMindMap(providerId, beta, {});
        EXPECT_EQ(services.urlCache()->items().first()->mindMapId(), beta);
        // Leaving a map also closes its storage, so alpha is no longer among the open ones.
        EXPECT_EQ(services.provider()->getOpenStorageFileIds(), QStringList({beta}));
        EXPECT_TRUE(alerts.requests.isEmpty());
        document.closeDocument();
    }
    QCoreApplication::processEvents();
    RecentHistoryList::resetInstance();
}

} // namespace
