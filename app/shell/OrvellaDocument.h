#pragma once

#include <QString>

// Type identifiers of the files the application reads, and their format codes.
class OrvellaDocument
{
public:
    OrvellaDocument() = delete;

    // 1 native, 3 OPML, 4 Freemind, 6 plain text, 0 for anything else. Takes our own type
    // identifiers and MIME type names; a type the system does not know gives 0.
    static qint32 getMindMapFileFormatForTypeName(const QString &typeName);
    // Whether the type is, or derives from, the given one.
    static bool typeConformsTo(const QString &typeName, const QString &parent);
    // The MIME type name of the file's content and name; null when it cannot be read.
    static QString typeForContentsOfURL(const QString &path);
};
