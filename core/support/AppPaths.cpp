#include "core/support/AppPaths.h"

#include <QDir>
#include <QStandardPaths>

#include <memory>

namespace {

std::unique_ptr<AppPaths> &sharedPaths()
{
    static std::unique_ptr<AppPaths> paths;
    return paths;
}

QString defaultStoreRoot()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return {};
    return data + QStringLiteral("/Orvella");
}

bool isPlainComponent(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20)
            return false;
    }
    return true;
}

} // namespace

AppPaths &AppPaths::instance()
{
    std::unique_ptr<AppPaths> &paths = sharedPaths();
    if (!paths)
        paths = std::make_unique<AppPaths>(defaultStoreRoot());
    return *paths;
}

void AppPaths::resetInstance()
{
    sharedPaths().reset();
}

AppPaths::AppPaths(const QString &storeRoot)
    : m_storeRoot(storeRoot)
{ }

QString AppPaths::orvellaStoreSubDirPath(const QString &folderName) const
{
    if (m_storeRoot.isEmpty() || !isPlainComponent(folderName))
        return {};
    const QString path = m_storeRoot + QLatin1Char('/') + folderName;
    if (!QDir().mkpath(path))
        return {};
    return path;
}

QString AppPaths::appSupportDirectory() const
{
    return orvellaStoreSubDirPath(QStringLiteral("AppSupport"));
}

QString AppPaths::documentsDirectory() const
{
    return orvellaStoreSubDirPath(QStringLiteral("Mind Maps"));
}

QString AppPaths::imageSourcesDirectory() const
{
    return orvellaStoreSubDirPath(QStringLiteral("Image Sources"));
}

QString AppPaths::localImagesDirectory() const
{
    return orvellaStoreSubDirPath(QStringLiteral("Images"));
}

QString AppPaths::customIconsDirectory() const
{
    return orvellaStoreSubDirPath(QStringLiteral("Custom Icons"));
}

QString AppPaths::clipboardImagesDirectory() const
{
    return orvellaStoreSubDirPath(QStringLiteral("Clipboard"));
}
