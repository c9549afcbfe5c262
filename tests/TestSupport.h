#pragma once

// Helpers shared by the test executables.

#include <QString>

// Folder of the small fixture files in tests/fixtures.
inline QString fixturePath(const QString &name)
{
    const QByteArray root = qgetenv("ORVELLA_FIXTURES");
    return QString::fromLocal8Bit(root) + QLatin1Char('/') + name;
}
