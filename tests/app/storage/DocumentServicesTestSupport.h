/*
 * Lets the storage tests run without a real editor window. The fixture builds the services on a
 * temporary store and a manual clock, and registers a one-entry editor list through which provider
 * code reaches the fake editor. What the storages and the provider report back ends up in the
 * editor's log, change counter and storage pointer, which tests read. Writes are queued on the
 * event loop, so a test has to process events or flush before it looks at a saved file.
 */
#pragma once

// An editor stand-in and a services fixture for the recent-documents tests.

#include "app/storage/DocumentServices.h"
#include "app/storage/DocumentURLCache.h"
#include "app/storage/DocumentsProvider.h"
#include "app/storage/DocumentsStorage.h"
#include "core/model/interfaces/EditorInterface.h"

#include "StorageTestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// Records what storage code tells the editor; it is also the delegate of the storages it opens.
class FakeEditor : public EditorInterface, public MindMapStorageDelegate
{
public:
    QString editorId() const override { return QStringLiteral("editor"); }
    MindMapStorage *currentStorage() const override { return storage; }
    void openStorage(MindMapProvider *, const QString &storageId, const QVariant &info) override
    {
        log.append(QStringLiteral("open ") + storageId + QLatin1Char(' ') + info.toString());
    }
    void asyncOpenMindMap(const QString &, const QString &, const QVariant &) override { }
    void commitModelessEditors() override { }
    bool commitEditor() override { return true; }
    void mindMapDeleted(MindMapProvider *, const QString &mindMapId) override
    {
        log.append(QStringLiteral("deleted ") + mindMapId);
    }
    void mindMapRenamed(MindMapProvider *, const QString &oldId, const QString &newId) override
    {
        log.append(QStringLiteral("renamed ") + oldId + QStringLiteral(" -> ") + newId);
    }
    void removeProviderEntries(MindMapProvider *) override { }

    // Counting goes first, so a hook set in onChange already sees the new total.
    void externallyChanged(MindMapStorage *) override
    {
        ++changes;
        if (onChange)
            onChange();
    }
    void dropStorage(MindMapStorage *dropped) override
    {
        log.append(QStringLiteral("dropped ") + dropped->id());
        // A storage other than the current one is logged but leaves the pointer alone.
        if (dropped == storage)
            storage = nullptr;
    }
    MindMap *mindMapAsStored() const override { return asStored; }

    MindMapStorage *storage = nullptr;
    // The open map while it is unchanged.
    MindMap *asStored = nullptr;
    QStringList log;
    int changes = 0;
    std::function<void()> onChange;
};

class FakeEditorList : public EditorDocumentList
{
public:
    QList<EditorInterface *> editorInterfaces() const override { return editors; }
    QList<EditorInterface *> editors;
};

class DocumentServicesFixture : public ::testing::Test
{
protected:
    DocumentServicesFixture()
        : services(std::make_unique<DocumentServices>(&clock))
        , registration(&editors)
    {
        editors.editors = {&editor};
    }
    // The body runs while all members still exist, so a queued write can still reach the editor
    // and its registration.
    ~DocumentServicesFixture() override
    {
        // Writes still queued run before the services and the store go away.
        QCoreApplication::processEvents();
        services.reset();
    }

    DocumentsProvider *provider() const { return services->provider(); }
    QString makeFile(const QString &name, const QByteArray &data = {})
    {
        const QString path = store.userFolder() + QLatin1Char('/') + name;
        // Null data selects a plain map named after the file; empty but non-null data really
        // writes an empty file.
        EXPECT_TRUE(writeFile(path, data.isNull() ? plainMapXml(name) : data));
        return path;
    }
    // An open storage of the file, with the fake editor as its delegate.
    std::shared_ptr<DocumentsStorage> openStorage(const QString &path)
    {
        auto storage = std::dynamic_pointer_cast<DocumentsStorage>(provider()->createStorage(path));
        if (!storage)
            return nullptr;
        // The delegate is set before open(), so it is in place for the whole opening. The result
        // of open() is not checked here: for an unreadable file the caller gets a storage that is
        // not open.
        storage->setDelegate(&editor);
        storage->open();
        editor.storage = storage.get();
        return storage;
    }
    QStringList listedIds() const
    {
        QStringList ids;
        for (const auto &item : services->urlCache()->items())
            ids.append(item->mindMapId());
        return ids;
    }
    QString thumbnailPath(const QString &mindMapId) const
    {
        return store.root() + QStringLiteral("/documentservices-thumbnails/")
            + hashForFileId(mindMapId) + QStringLiteral(".png");
    }

    // The order of these members matters: the services need the clock when they are built, and the
    // registration, declared last, ends before the list and the editor it leads to.
    TemporaryStore store;
    ManualClock clock;
    std::unique_ptr<DocumentServices> services;
    FakeEditor editor;
    FakeEditorList editors;
    ScopedServiceRegistration<EditorDocumentList> registration;
};

// Sets the file's date a number of nanoseconds after its current one.
inline bool shiftModificationTime(const QString &path, qint64 nanoseconds)
{
    const std::optional<FileDate> date = getDateOfItemAtPath(path);
    if (!date)
        return false;
    // The sum is split again into whole seconds and the nanoseconds left over, as
    // setModificationTime takes them. A shift of 1'000'000'000 moves the date by one second.
    const FileDate later(date->nanosecondsSinceReferenceDate() + nanoseconds);
    return setModificationTime(path, later.unixSeconds(), long(later.unixNanoseconds()));
}
