#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

// Off-screen, with the user's settings, data and caches in a temporary home, so that a benchmark
// never reads or changes the real ones. Make it before the application and keep it as long.
class BenchHome
{
public:
    BenchHome()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("data"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("cache"))));
    }

    // The names the settings are kept under; call once the application exists.
    static void nameApplication()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Orvella"));
        QCoreApplication::setApplicationName(QStringLiteral("OrvellaBench"));
    }

    // A file in the temporary home, for what the benchmark writes.
    QString filePath(const QString &name) const { return m_home.filePath(name); }

private:
    QTemporaryDir m_home;
};
