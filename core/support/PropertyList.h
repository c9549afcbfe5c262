#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// XML property lists: arrays of strings (the order files of the support folder), and
// dictionaries read by key.

// An order file lists a few hundred names at most; anything far larger is not one.
inline constexpr qint64 MaximumStringArrayPropertyListSize = 1024 * 1024;

QByteArray stringArrayPropertyList(const QStringList &strings);
// Nothing when the file is missing, too large or holds no array; entries that are not strings
// are left out.
std::optional<QStringList> readStringArrayPropertyList(const QString &path);
// Written atomically; false when that fails.
bool writeStringArrayPropertyList(const QString &path, const QStringList &strings);

// Caches of many entries are larger than order files; anything beyond this is not one of ours.
inline constexpr qint64 MaximumDictionaryPropertyListSize = 64 * 1024 * 1024;

// The top-level dictionary of an XML property list: dictionaries, arrays, strings, integers,
// reals and booleans (dates and data read as strings). Nothing when the file is missing, too
// large, not XML (a binary property list) or holds no dictionary. Nesting deeper than a few dozen
// levels is left out.
std::optional<QVariantMap> readDictionaryPropertyList(const QString &path);
