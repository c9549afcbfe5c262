#pragma once

#include "TestSupport.h"
#include "app/ScriptedPresenters.h"
#include "app/editor/MindMapEditor.h"
#include "app/editor/text/InplaceEditingView.h"
#include "app/editor/text/InplaceEditorTextView.h"
#include "app/shell/EditorDocument.h"
#include "app/shell/MultiWindowDocController.h"
#include "app/shell/OV2EditorDocument.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The multi-window style's document controller, launched on a manual clock with scripted alerts
// and file panels, and the keys its launch and the window settings read cleared before and after.
class MultiWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearDefaults();
        controller = std::make_unique<MultiWindowDocController>();
        controller->setClock(&clock);
        controller->setEditorClock(&clock);
        controller->applicationWillFinishLaunching();
        ASSERT_TRUE(folder.isValid());
    }

    void TearDown() override
    {
        if (controller)
            controller->applicationWillTerminate();
        controller.reset();
        clearDefaults();
    }

    static void clearDefaults()
    {
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        for (const char *key :
             {"MultiWindow.URLsToRestore", "ov2.welcome_created", "MultiWindow.RecentDocuments",
              "RecentDocumentsLimit", "openDocumentsInTabs", "singleWindowApp"})
            defaults.removeObjectForKey(QLatin1String(key));
    }

    // A writable copy of the trip map in the test's folder under the name, or null.
    QString copyTrip(const QString &name) const
    {
        const QString path = folder.filePath(name + QStringLiteral(".ovmx"));
        if (!QFile::copy(fixturePath(QStringLiteral("extensions/trip.ovmx")), path))
            return QString();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    OV2EditorDocument *open(const QString &path)
    {
        Document *opened = nullptr;
        controller->openDocumentWithContentsOfURL(
            path, true, [&](Document *document, bool, const Error &) { opened = document; });
        return dynamic_cast<OV2EditorDocument *>(opened);
    }

    // Adds a child to the main central theme through the document's action table.
    static void addChild(EditorDocument *document)
    {
        MindMap *map = document->mindMap();
        map->setSelectedElement(map->mainCentralTheme());
        document->performAction(QStringLiteral("addChildNode:"), nullptr);
        // The new topic opens for typing; a topic left empty would be removed again.
        if (auto *editor = dynamic_cast<MindMapEditor *>(map->nodeEditor())) {
            if (InplaceEditingView *editing = editor->editingView())
                editing->textView()->setPlainText(QStringLiteral("New topic"));
        }
        document->commitModelessEditors();
    }

    // A copy of the trip map whose topics carry their identities, as every map saved after an
    // edit does: starting to edit a topic then changes nothing by itself.
    QString copyTripWithIdentities(const QString &name) const
    {
        const QString path = copyTrip(name);
        Error error;
        const std::shared_ptr<OV2EditorDocument> document
            = OV2EditorDocument::createWithContentsOfURL(path, &error);
        if (!document)
            return QString();
        for (const auto &node : document->mindMap()->nodes())
            node->guid();
        return document->saveToURL(path, false, &error) ? path : QString();
    }

    // The map as its file holds it.
    static std::shared_ptr<OV2EditorDocument> reread(const QString &path)
    {
        Error error;
        return OV2EditorDocument::createWithContentsOfURL(path, &error);
    }

    // F2, End and the text typed into the topic, without Return.
    static bool typeIntoTopic(OV2EditorDocument *document, MindMapNode *topic, const QString &typed)
    {
        MindMap *map = document->mindMap();
        map->setSelectedElement(topic);
        document->performAction(QStringLiteral("editText:"), nullptr);
        auto *editor = dynamic_cast<MindMapEditor *>(map->nodeEditor());
        InplaceEditingView *editing = editor ? editor->editingView() : nullptr;
        if (!editing)
            return false;
        QTest::keyClick(editing->textView(), Qt::Key_End);
        QTest::keyClicks(editing->textView(), typed);
        return true;
    }

    ManualClock clock;
    ScriptedAlertPresenter alerts;
    ScriptedFilePanelPresenter panels;
    QTemporaryDir folder;
    std::unique_ptr<MultiWindowDocController> controller;
};
