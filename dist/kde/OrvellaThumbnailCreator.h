#pragma once

#include <KIO/ThumbnailCreator>

// Draws the thumbnail of a map with orvella-thumbnailer, the program GNOME's thumbnail factory
// runs, so that both desktops show the same picture.
class OrvellaThumbnailCreator : public KIO::ThumbnailCreator
{
    Q_OBJECT
public:
    OrvellaThumbnailCreator(QObject *parent, const QVariantList &arguments);

    KIO::ThumbnailResult create(const KIO::ThumbnailRequest &request) override;
};
