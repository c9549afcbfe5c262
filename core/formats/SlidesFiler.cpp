/*
 * Converts a slide list to and from an XML document in which each slide is stored as lists of
 * topic GUIDs. The static entry points wrap the caller's list in a short-lived filer. Loading from
 * a path or from bytes ends in doLoadSlidesFromData, which checks size, syntax and root element
 * before readSlideShows touches the list. Both ways of saving take their bytes from
 * dataWithSlides. A slide without focused topics is skipped in either direction, so it does not
 * survive a round trip.
 */
#include "core/formats/SlidesFiler.h"

#include "core/model/slides/MapSlide.h"
#include "core/model/slides/MapSlides.h"
#include "core/support/XmlElementUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <pugixml.hpp>

#include <cstring>

namespace {

// The non-empty GUIDs of the "topic" children, in document order.
QStringList readGuids(pugi::xml_node list)
{
    QStringList guids;
    for (pugi::xml_node topic : list.children("topic")) {
        const QString guid = attributeAsString(topic, "guid");
        if (!guid.isEmpty())
            guids.append(guid);
    }
    return guids;
}

// The list element is created even when guids is empty, so the caller decides whether an optional
// list appears at all.
void writeGuids(pugi::xml_node slide, const char *name, const QStringList &guids)
{
    pugi::xml_node list = slide.append_child(name);
    for (const QString &guid : guids)
        addStringAttribute(list.append_child("topic"), "guid", guid);
}

// Only plain files: a link could point anywhere and a pipe would block the read.
bool isReadableDocument(const QFileInfo &info)
{
    // isFile() also holds for a link that leads to a file, hence the separate test for links.
    return info.isFile() && !info.isSymLink()
        && info.size() <= SlidesFiler::MaximumSlidesDocumentSize;
}

} // namespace

void SlidesFiler::loadSlides(MapSlides *slides, const QString &path)
{
    if (path.isEmpty())
        return;
    SlidesFiler(slides).doLoadSlidesFromURL(path);
}

void SlidesFiler::saveSlides(MapSlides *slides, const QString &path)
{
    if (path.isEmpty())
        return;
    SlidesFiler(slides).doSaveSlidesToURL(path);
}

void SlidesFiler::loadSlidesFromData(MapSlides *slides, const QByteArray &data)
{
    SlidesFiler(slides).doLoadSlidesFromData(data);
}

QByteArray SlidesFiler::slidesData(MapSlides *slides)
{
    return SlidesFiler(slides).dataWithSlides();
}

SlidesFiler::SlidesFiler(MapSlides *slides)
    : m_slides(slides)
{ }

void SlidesFiler::doLoadSlidesFromURL(const QString &path)
{
    if (!isReadableDocument(QFileInfo(path)))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The size is checked again on what is actually read: the file may have grown meanwhile.
    const QByteArray data = file.read(MaximumSlidesDocumentSize + 1);
    // Asking for one byte more than the limit tells a file of exactly 67108864 bytes, which
    // passes, from a longer one, which stops here.
    if (data.size() > MaximumSlidesDocumentSize)
        return;
    doLoadSlidesFromData(data);
}

void SlidesFiler::doLoadSlidesFromData(const QByteArray &data)
{
    // A failed read arrives here as empty bytes and ends the load before anything is parsed.
    if (!m_slides || data.isEmpty() || data.size() > MaximumSlidesDocumentSize)
        return;
    pugi::xml_document document;
    // load_buffer parses a copy, so data stays unchanged. Whitespace between elements becomes text
    // nodes, which the iteration by element name passes over.
    const pugi::xml_parse_result result = document.load_buffer(
        data.constData(), size_t(data.size()), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!result)
        return;
    const pugi::xml_node root = document.document_element();
    if (std::strcmp(root.name(), "slide-shows") != 0)
        return;
    readSlideShows(root);
}

void SlidesFiler::readSlideShows(pugi::xml_node root)
{
    if (!m_slides)
        return;
    // One slide-show is looked up, matching the single one that writeSlideShows produces.
    const pugi::xml_node list
        = firstElementForName(firstElementForName(root, "slide-show"), "slides");
    if (!list)
        return;
    for (pugi::xml_node element : list.children("slide")) {
        const QStringList guids = readGuids(firstElementForName(element, "topics"));
        // Tested before add(), so that a slide without topics leaves no blank entry in the list.
        if (guids.isEmpty())
            continue;
        const QStringList collapsed = readGuids(firstElementForName(element, "collapsed"));
        const QStringList hidden = readGuids(firstElementForName(element, "hidden"));
        MapSlide *slide = m_slides->add();
        slide->setStateGuids(guids, collapsed, hidden);
        slide->validate();
    }
}

void SlidesFiler::doSaveSlidesToURL(const QString &path)
{
    const QByteArray data = dataWithSlides();
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // or short write keeps the previous document.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return;
    }
    file.commit();
}

QByteArray SlidesFiler::dataWithSlides()
{
    pugi::xml_document document;
    // Without an explicit declaration pugixml would write its own, which does not name the
    // encoding.
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    writeSlideShows(document.append_child("slide-shows"));
    XmlByteArrayWriter writer;
    document.save(writer, "    ", pugi::format_indent, pugi::encoding_utf8);
    return writer.bytes;
}

void SlidesFiler::writeSlideShows(pugi::xml_node root)
{
    // The enclosing elements are written even when there is no list or no slide, so that the
    // result still has the root element that loading asks for.
    pugi::xml_node list = root.append_child("slide-show").append_child("slides");
    if (!m_slides)
        return;
    for (const auto &slide : m_slides->slides()) {
        if (slide->guids().isEmpty())
            continue;
        pugi::xml_node element = list.append_child("slide");
        writeGuids(element, "topics", slide->guids());
        // Optional lists are left out when empty. A slide on topics A and B with B hidden gets a
        // topics list of two entries, a hidden list of one and no collapsed element.
        if (!slide->collapsed().isEmpty())
            writeGuids(element, "collapsed", slide->collapsed());
        if (!slide->hidden().isEmpty())
            writeGuids(element, "hidden", slide->hidden());
    }
}
