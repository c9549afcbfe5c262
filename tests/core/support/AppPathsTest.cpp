#include "core/support/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(AppPathsTest, StoreRootFollowsTheDataLocation)
{
    QTemporaryDir data;
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    AppPaths::resetInstance();
    EXPECT_EQ(AppPaths::instance().storeRoot(), data.filePath(QStringLiteral("Orvella")));
    EXPECT_EQ(AppPaths::instance().localImagesDirectory(),
              data.filePath(QStringLiteral("Orvella/Images")));
    qputenv("XDG_DATA_HOME", saved);
    AppPaths::resetInstance();
}

TEST(AppPathsTest, FoldersAreCreatedOnDemand)
{
    QTemporaryDir root;
    const AppPaths paths(root.filePath(QStringLiteral("store")));
    const std::pair<QString, QString> folders[] = {
        {paths.appSupportDirectory(), "AppSupport"},
        {paths.documentsDirectory(), "Mind Maps"},
        {paths.imageSourcesDirectory(), "Image Sources"},
        {paths.localImagesDirectory(), "Images"},
        {paths.customIconsDirectory(), "Custom Icons"},
        {paths.clipboardImagesDirectory(), "Clipboard"},
        {paths.orvellaStoreSubDirPath(QStringLiteral("patterns")), "patterns"},
    };
    for (const auto &[path, name] : folders) {
        EXPECT_EQ(path, root.filePath(QStringLiteral("store/") + name));
        EXPECT_TRUE(QFileInfo(path).isDir()) << name.toStdString();
    }
}

TEST(AppPathsTest, RefusesNamesThatLeaveTheStoreAndUnknownRoots)
{
    QTemporaryDir root;
    const AppPaths paths(root.filePath(QStringLiteral("store")));
    for (const char *name : {"", ".", "..", "../escape", "a/b", "a\\b"})
        EXPECT_TRUE(paths.orvellaStoreSubDirPath(QString::fromLatin1(name)).isNull()) << name;
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("escape"))));
    EXPECT_TRUE(AppPaths(QString()).appSupportDirectory().isNull());
}

} // namespace
