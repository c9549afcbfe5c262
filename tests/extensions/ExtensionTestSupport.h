#pragma once
// Helpers that the extension programs' tests and the desktop tests share.

#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QStringList>

inline QString fixture(const char *name)
{
    return fixturePath(QStringLiteral("extensions/") + QLatin1String(name));
}

// Files and folders below a folder, relative to it.
inline QStringList contents(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(QDir(folder).relativeFilePath(it.next()));
    names.sort();
    return names;
}
