/*
 * Forwards notices from storage code to one editor, looked up afresh on each call, so no pointer
 * to a closed document is kept here.
 */
#include "core/model/interfaces/EditorInterface.h"

#include "platform/foundation/ServiceRegistry.h"

EditorInterface *EditorInterfaces::mainEditorInterface()
{
    const EditorDocumentList *list = ServiceRegistry<EditorDocumentList>::registered();
    if (!list)
        return nullptr;
    // The list may hold null entries, so the first non-null one is taken, not simply the first.
    const QList<EditorInterface *> documents = list->editorInterfaces();
    for (EditorInterface *document : documents) {
        if (document)
            return document;
    }
    return nullptr;
}

void EditorInterfaces::commitAllEditors()
{
    // The answer of commitEditor() is not passed on: a caller that must know whether edits were
    // committed has to ask the editor itself.
    if (EditorInterface *editor = mainEditorInterface())
        editor->commitEditor();
}

void EditorInterfaces::mindMapDeleted(MindMapProvider *provider, const QString &mindMapId)
{
    if (EditorInterface *editor = mainEditorInterface())
        editor->mindMapDeleted(provider, mindMapId);
}

void EditorInterfaces::mindMapRenamed(MindMapProvider *provider, const QString &oldId,
                                      const QString &newId)
{
    if (EditorInterface *editor = mainEditorInterface())
        editor->mindMapRenamed(provider, oldId, newId);
}

void EditorInterfaces::removeProviderEntries(MindMapProvider *provider)
{
    if (EditorInterface *editor = mainEditorInterface())
        editor->removeProviderEntries(provider);
}
