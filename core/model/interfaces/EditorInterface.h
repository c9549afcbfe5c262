#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

#include "platform/foundation/ServiceRegistry.h"

class MindMapProvider;
class MindMapStorage;

// Adopted by the editor document, so that storage code can tell the editor about maps that were
// renamed, deleted or went away.
class EditorInterface
{
public:
    virtual ~EditorInterface() = default;

    virtual QString editorId() const = 0;
    virtual MindMapStorage *currentStorage() const = 0;
    virtual void openStorage(MindMapProvider *provider, const QString &storageId,
                             const QVariant &info)
        = 0;
    virtual void asyncOpenMindMap(const QString &providerId, const QString &mindMapId,
                                  const QVariant &info)
        = 0;
    // Lets the note pane and similar editors store their pending text.
    virtual void commitModelessEditors() = 0;
    // False when pending edits could not be committed.
    virtual bool commitEditor() = 0;
    virtual void mindMapDeleted(MindMapProvider *provider, const QString &mindMapId) = 0;
    virtual void mindMapRenamed(MindMapProvider *provider, const QString &oldId,
                                const QString &newId)
        = 0;
    virtual void removeProviderEntries(MindMapProvider *provider) = 0;
};

// The open documents in the document controller's order, as editor interfaces; documents that
// are no editor are left out (or given as null). The application registers its list in
// ServiceRegistry<EditorDocumentList> at start-up.
class EditorDocumentList
{
public:
    virtual ~EditorDocumentList() = default;
    virtual QList<EditorInterface *> editorInterfaces() const = 0;
};

// Finds the editor among the open documents and forwards notices to it; every forward does
// nothing while no document list is registered or no editor document is open.
class EditorInterfaces
{
public:
    EditorInterfaces() = delete;

    // The first editor document, or null.
    static EditorInterface *mainEditorInterface();
    static void commitAllEditors();
    static void mindMapDeleted(MindMapProvider *provider, const QString &mindMapId);
    static void mindMapRenamed(MindMapProvider *provider, const QString &oldId,
                               const QString &newId);
    static void removeProviderEntries(MindMapProvider *provider);
};
