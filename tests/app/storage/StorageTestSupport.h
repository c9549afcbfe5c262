#pragma once

// A temporary store root and small maps for the storage tests.

#include "app/storage/ExternalProvider.h"
#include "core/formats/MindMapFormats.h"
#include "core/formats/MindMapProviders.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/images/CustomImageStore.h"
#include "core/support/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

// Points the data location at a fresh folder, so that the store root, the working-copy root and
// the once-per-process wipe start anew; puts everything back afterwards.
class TemporaryStore
{
public:
    TemporaryStore()
        : m_savedDataHome(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
        AppPaths::resetInstance();
        ExternalProvider::resetCleanupForTesting();
    }
    ~TemporaryStore()
    {
        MindMapProviders::resetInstance();
        qputenv("XDG_DATA_HOME", m_savedDataHome);
        AppPaths::resetInstance();
        ExternalProvider::resetCleanupForTesting();
        FeedbackCenter::resetFeedbackCenter();
    }
    TemporaryStore(const TemporaryStore &) = delete;
    TemporaryStore &operator=(const TemporaryStore &) = delete;

    QString root() const { return AppPaths::instance().orvellaStoreRootPath(); }
    QString cacheRoot() const { return root() + QStringLiteral("/providers/storages2"); }
    // A folder for the user's own files, outside the store.
    QString userFolder() const
    {
        const QString path = m_data.filePath(QStringLiteral("user"));
        QDir().mkpath(path);
        return path;
    }

private:
    QTemporaryDir m_data;
    QByteArray m_savedDataHome;
};

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

inline bool setModificationTime(const QString &path, qint64 seconds, long nanoseconds)
{
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// The plain XML form of a map with one central theme.
inline QByteArray plainMapXml(const QString &themeText)
{
    MindMap map(std::make_shared<CustomImageStore>());
    MindMapNode *theme = map.addMindMapNodeAsChild(nullptr, {});
    theme->setText(themeText, 1);
    map.rethinkCentralThemes();
    return OvmxMindMapWriter::writeMindMap(&map);
}

// Collects what the feedback centre shows as banners.
class RecordingFeedback : public FeedbackProgressDelegate
{
public:
    RecordingFeedback() { FeedbackCenter::feedbackCenter().setDelegate(this); }
    ~RecordingFeedback() override { FeedbackCenter::feedbackCenter().setDelegate(nullptr); }

    void startProgress(double, const QString &) override { }
    void progress(double, const QString &) override { }
    void endProgress() override { }
    void showEditorNotification(const std::shared_ptr<FeedbackItem> &item, double) override
    {
        items.append(item);
    }

    QList<std::shared_ptr<FeedbackItem>> items;
};
