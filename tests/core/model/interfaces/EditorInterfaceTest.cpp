#include "core/model/interfaces/EditorInterface.h"

#include "core/model/ServiceFakes.h"

#include <gtest/gtest.h>

namespace {

TEST(EditorInterfaceTest, NoticesReachOnlyTheFirstEditorDocument)
{
    EditorInterfaces::registerDocumentList({});
    EXPECT_EQ(EditorInterfaces::mainEditorInterface(), nullptr);
    EditorInterfaces::commitAllEditors();
    EditorInterfaces::mindMapDeleted(nullptr, QStringLiteral("m"));

    QList<EditorInterface *> open;
    EditorInterfaces::registerDocumentList([&open] { return open; });
    EXPECT_EQ(EditorInterfaces::mainEditorInterface(), nullptr);

    RecordingEditorInterface first(QStringLiteral("1"));
    RecordingEditorInterface second(QStringLiteral("2"));
    // A document that is no editor comes as null and is passed over.
    open = {nullptr, &first, &second};
    EXPECT_EQ(EditorInterfaces::mainEditorInterface(), &first);
    EditorInterfaces::commitAllEditors();
    EditorInterfaces::mindMapDeleted(nullptr, QStringLiteral("m"));
    EditorInterfaces::mindMapRenamed(nullptr, QStringLiteral("old"), QStringLiteral("new"));
    EditorInterfaces::removeProviderEntries(nullptr);

    EXPECT_EQ(first.log,
              (QStringList {"commit", "deleted m", "renamed old new", "removeProvider"}));
    EXPECT_TRUE(second.log.isEmpty());
    EditorInterfaces::registerDocumentList({});
}

TEST(EditorInterfaceTest, ApplicationServicesAreRegisteredWeakly)
{
    EXPECT_EQ(ModelDialogs::registered(), nullptr);
    EXPECT_EQ(EditorWindowServices::registered(), nullptr);
    RecordingModelDialogs dialogs;
    RecordingEditorWindowServices window;
    ModelDialogs::registerDialogs(&dialogs);
    EditorWindowServices::registerServices(&window);
    EXPECT_EQ(ModelDialogs::registered(), &dialogs);
    EXPECT_EQ(EditorWindowServices::registered(), &window);
    ModelDialogs::registerDialogs(nullptr);
    EditorWindowServices::registerServices(nullptr);
}

} // namespace
