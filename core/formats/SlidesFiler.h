#pragma once

#include <QByteArray>
#include <QString>

class MapSlides;

namespace pugi {
class xml_node;
}

// Reads and writes a map's slides as their own XML document: per slide the GUIDs of the focused,
// collapsed and hidden topics. Reading appends to the list; failures leave it as it was.
class SlidesFiler
{
public:
    // Larger slides documents are not read.
    static constexpr qint64 MaximumSlidesDocumentSize = 64 * 1024 * 1024;

    // Nothing happens for an empty path; read and write failures are not reported.
    static void loadSlides(MapSlides *slides, const QString &path);
    static void saveSlides(MapSlides *slides, const QString &path);
    // The same on the document's bytes, for documents kept inside an archive.
    static void loadSlidesFromData(MapSlides *slides, const QByteArray &data);
    static QByteArray slidesData(MapSlides *slides);

    explicit SlidesFiler(MapSlides *slides);

    void doLoadSlidesFromURL(const QString &path);
    void doLoadSlidesFromData(const QByteArray &data);
    void readSlideShows(pugi::xml_node root);
    void doSaveSlidesToURL(const QString &path);
    // UTF-8 with an XML declaration, indented.
    QByteArray dataWithSlides();
    void writeSlideShows(pugi::xml_node root);

private:
    MapSlides *m_slides = nullptr;
};
