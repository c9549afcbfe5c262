/*
 * Checks how the static calls of EditorInterfaces find their target: they look up the registered
 * EditorDocumentList, take its first entry that is not null and send the notice to that editor
 * alone. The second test covers the registry, which gives back the very pointer it was handed and
 * is emptied by registering null. Registrations are static state that outlasts a test body.
 */
#include "core/model/interfaces/EditorInterface.h"

#include "core/model/ServiceFakes.h"

#include <gtest/gtest.h>

namespace {

TEST(EditorInterfaceTest, NoticesReachOnlyTheFirstEditorDocument)
{
    ServiceRegistry<EditorDocumentList>::reset();
    // With no list registered the lookup gives null, and the two notices after it must pass
    // without a target.
    EXPECT_EQ(EditorInterfaces::mainEditorInterface(), nullptr);
    EditorInterfaces::commitAllEditors();
    EditorInterfaces::mindMapDeleted(nullptr, QStringLiteral("m"));

    FixedDocumentList list;
    QList<EditorInterface *> &open = list.documents;
    ScopedServiceRegistration<EditorDocumentList> registration(&list);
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
}

TEST(EditorInterfaceTest, ApplicationServicesAreRegisteredWeakly)
{
    EXPECT_EQ(ServiceRegistry<ModelDialogs>::registered(), nullptr);
    EXPECT_EQ(ServiceRegistry<EditorWindowServices>::registered(), nullptr);
    RecordingModelDialogs dialogs;
    RecordingEditorWindowServices window;
    ServiceRegistry<ModelDialogs>::registerService(&dialogs);
    ServiceRegistry<EditorWindowServices>::registerService(&window);
    EXPECT_EQ(ServiceRegistry<ModelDialogs>::registered(), &dialogs);
    EXPECT_EQ(ServiceRegistry<EditorWindowServices>::registered(), &window);
    // The registry holds the addresses of two locals, so both have to be cleared before the test
    // returns.
    ServiceRegistry<ModelDialogs>::registerService(nullptr);
    ServiceRegistry<EditorWindowServices>::registerService(nullptr);
}

} // namespace
