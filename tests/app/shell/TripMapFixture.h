/*
 * Gives a test its own writable copy of the trip map and a known state in the process-wide
 * settings and singletons. Setup and teardown run the same resets, so a test neither inherits
 * state from an earlier run nor leaves it behind.
 */
#pragma once

#include "TestSupport.h"
#include "app/shell/AdScheduler.h"
#include "app/shell/SingleWindowDocController.h"
#include "app/storage/DocumentsStorage.h"
#include "app/window/RecentHistoryList.h"
#include "core/formats/MindMapProviders.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

// A copy of the trip map in a fresh folder, the one-time start-up messages marked as seen, and
// the reopen keys, recent lists and providers of earlier runs cleared before and after.
class TripMapFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        clearDefaults();
        // Has to follow clearDefaults, which removes this very key.
        UserDefaults::standardUserDefaults().setBool(true, newFeaturesKey());
        RecentHistoryList::resetInstance();
        MindMapProviders::resetInstance();
        tripPath = folder.filePath(QStringLiteral("trip.ovmx"));
        ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("extensions/trip.ovmx")), tripPath));
        // QFile::copy carries the source's permissions over, so a read-only fixture would
        // otherwise give a copy that cannot be saved.
        QFile::setPermissions(tripPath, QFile::ReadOwner | QFile::WriteOwner);
    }

    void TearDown() override
    {
        // Pending writes finish first, while the providers are still registered and the temporary
        // folder still exists.
        DocumentsStorage::flushPendingWrites();
        MindMapProviders::resetInstance();
        RecentHistoryList::resetInstance();
        clearDefaults();
    }

    // The key ends in the application's version, so a mark set under one version does not count
    // under another.
    static QString newFeaturesKey()
    {
        return QStringLiteral("new-features-v") + QCoreApplication::applicationVersion();
    }

    static void clearDefaults()
    {
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        for (const QString &key :
             {SingleWindowDocController::ReopenProviderKey,
              SingleWindowDocController::ReopenMindMapKey, AdScheduler::ScheduledDateKey,
              QStringLiteral("MultiWindow.URLsToRestore"), QStringLiteral("ov2.welcome_created"),
              QStringLiteral("MultiWindow.RecentDocuments"), newFeaturesKey()})
            defaults.removeObjectForKey(key);
        // The history lives in a file, which removing the settings keys does not touch.
        QFile::remove(RecentHistoryList::historyFilePath());
    }

    QTemporaryDir folder;
    QString tripPath;
};
