#include "core/model/interfaces/EditorInterface.h"

namespace {

EditorInterfaces::DocumentList &documentList()
{
    static EditorInterfaces::DocumentList documents;
    return documents;
}

} // namespace

void EditorInterfaces::registerDocumentList(DocumentList documents)
{
    documentList() = std::move(documents);
}

EditorInterface *EditorInterfaces::mainEditorInterface()
{
    if (!documentList())
        return nullptr;
    const QList<EditorInterface *> documents = documentList()();
    for (EditorInterface *document : documents) {
        if (document)
            return document;
    }
    return nullptr;
}

void EditorInterfaces::commitAllEditors()
{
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
