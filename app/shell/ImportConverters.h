#pragma once

#include "platform/foundation/ServiceRegistry.h"

#include <QByteArray>
#include <QString>

class Error;

// Turns a PDF's outline into native document data. Registered in
// ServiceRegistry<PdfConverter> by the import code; without one, PDF outlines are not imported.
class PdfConverter
{
public:
    virtual ~PdfConverter() = default;
    // (PDF bytes, the file's path relative to its folder, flag) -> native XML of a map with
    // the file as central topic and the outline entries as child topics; empty when the PDF has
    // no outline.
    virtual QByteArray ovmxDataFromPdf(const QByteArray &pdf, const QString &path, bool isCloud)
        = 0;
};

// Converts an iThoughts archive into a native file written beside it. Registered in
// ServiceRegistry<IThoughtsConverter>; without one, such files are refused.
class IThoughtsConverter
{
public:
    virtual ~IThoughtsConverter() = default;
    // The path of the written native file, or empty with the error.
    virtual QString convertITMZToOvmx(const QString &path, Error *error) = 0;
};
