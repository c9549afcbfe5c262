#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// XML property lists holding one array of strings (the order files of the support folder).

// An order file lists a few hundred names at most; anything far larger is not one.
inline constexpr qint64 MaximumStringArrayPropertyListSize = 1024 * 1024;

QByteArray stringArrayPropertyList(const QStringList &strings);
// Nothing when the file is missing, too large or holds no array; entries that are not strings
// are left out.
std::optional<QStringList> readStringArrayPropertyList(const QString &path);
// Written atomically; false when that fails.
bool writeStringArrayPropertyList(const QString &path, const QStringList &strings);
