#pragma once

#include "platform/foundation/ServiceRegistry.h"

#include <QByteArray>
#include <QString>

class Error;

// Stand-ins for the import converters: a test registers one in
// ServiceRegistry<PdfImportConverter>; without one, PdfConverter reads the PDF.
class PdfImportConverter
{
public:
    virtual ~PdfImportConverter() = default;
    // (PDF bytes, the file's path relative to its folder, flag) -> native XML of a map with
    // the file as central topic and the outline entries as child topics; empty when the data is
    // no readable PDF.
    virtual QByteArray ovmxDataFromPdf(const QByteArray &pdf, const QString &path, bool isCloud)
        = 0;
};

// The same for iThoughts archives: without a registered one, IThoughtsConverter converts.
class IThoughtsImportConverter
{
public:
    virtual ~IThoughtsImportConverter() = default;
    // The path of the native file written beside the archive, or empty with the error.
    virtual QString convertITMZToOvmx(const QString &path, Error *error) = 0;
};
