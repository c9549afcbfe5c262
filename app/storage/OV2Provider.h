#pragma once

#include "core/formats/MindMapProvider.h"

#include <memory>

// The files provider of the multi-window style: one OV2DocumentStorage per open document.
class OV2Provider : public MindMapProvider
{
public:
    // The registered provider of type 0 when it is an OV2Provider.
    static OV2Provider *instance();
    static std::shared_ptr<OV2Provider> createDefault();

    OV2Provider();

    QString title() const override;
    QImage iconImage() const override;
    QImage largeIcon() const override;
    bool enabled() const { return true; }
    quint64 capabilities() const override;
    bool isValidMapId(const QString &mindMapId) const override;
    // A storage on a freshly made working-copy folder; null when no folder can be made.
    std::shared_ptr<MindMapStorage> createStorage(const QString &mindMapId) override;
    // Opens the file with its default application; nothing for an empty path.
    void openCloudLink(const QString &link) override;
    // The path when it is free, else "name (1).ext", "name (2).ext"... in the same folder.
    static QString uniqueFilePath(const QString &path);
    // Copies a media file beside the storage's map under a free name; the new path, or null.
    QString uploadMediaFromPath(const QString &path, const QString &targetName,
                                MindMapStorage *reference) override;
    // The map XML of a native file, from a container or the older plain XML form.
    QByteArray getMindMapXmlScanData(const QString &mindMapId) const override;
};
