#pragma once

#include "core/formats/MindMapFilerBase.h"

#include <QByteArray>
#include <QPointF>
#include <QString>

#include <pugixml.hpp>

class Error;

// Template of the XML outline importers: parses the bytes, lets the subclass create the topics
// from the document and completes the imported map.
class CustomMindMapImporter : public MindMapFilerBase
{
public:
    using MindMapFilerBase::MindMapFilerBase;

    // Where new topics are added.
    QPointF center() const { return m_center; }

    // Creates the topics; true on success. The base creates none.
    virtual bool handleRootElement(const pugi::xml_document &document);
    // Fills an empty map; false, with a reason in the error, for bytes that are not XML or not a
    // document of the importer's format.
    bool importMindMapFromData(const QByteArray &data, Error *error = nullptr);

protected:
    // The format's name as the error messages show it.
    virtual QString formatName() const;
    // The parser's options; a format whose texts are markup keeps white space between elements.
    virtual unsigned int parseOptions() const;

private:
    QPointF m_center;
};
