#pragma once

#include "app/shell/Document.h"

#include <QTemporaryDir>

#include <memory>

class CustomImageStore;
class MindMap;

// A map read through the core (native, OPML, Freemind or plain text) and shown in a window.
class MapDocument : public Document
{
public:
    MapDocument();
    ~MapDocument() override;

    // Files larger than this are refused before they are read.
    static constexpr qint64 MaximumFileSize = qint64(512) * 1024 * 1024;
    static constexpr double ReadTimeLimit = 60.0;

    bool readFromURL(const QString &path, Error *error) override;
    // An untitled map with one central theme.
    void makeUntitledMap();
    MindMap *mindMap() const override { return m_mindMap.get(); }
    void makeWindowControllers() override;

private:
    void mapLoaded();

    QTemporaryDir m_pictures;
    std::shared_ptr<CustomImageStore> m_imageStore;
    std::unique_ptr<MindMap> m_mindMap;
};
