#pragma once

#include "core/support/ZipArchive.h"

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QPair>
#include <QTemporaryDir>

// A zip container holding the given entries, built through a temporary file; empty on failure.
inline QByteArray zipped(const QList<QPair<QString, QByteArray>> &entries)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("doc.ovmx"));
    ZipArchive archive;
    if (!archive.CreateZipFile2(path))
        return QByteArray();
    for (const auto &entry : entries)
        archive.addDataToZip(entry.second, QDateTime(), entry.first);
    if (!archive.CloseZipFile2())
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
