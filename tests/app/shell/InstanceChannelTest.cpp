#include "app/shell/InstanceChannel.h"
#include "TestSupport.h"
#include "app/ScriptedPresenters.h"
#include "app/shell/OVAppCreator.h"
#include "app/shell/OVDocumentController.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

// Sends from another thread, as a second process would, while this one runs its event loop.
bool sendFromAnotherLaunch(const QString &serverName, const QStringList &arguments)
{
    bool taken = false;
    std::unique_ptr<QThread> launch(QThread::create([&] {
        InstanceChannel channel(serverName);
        taken = channel.sendToRunningInstance(arguments, 5000);
    }));
    launch->start();
    while (!launch->wait(10))
        QCoreApplication::processEvents();
    return taken;
}

} // namespace

TEST(InstanceChannelTest, ASecondLaunchHandsItsFilesToTheFirstInstance)
{
    QTemporaryDir runtime;
    const QString name = runtime.filePath(QStringLiteral("instance"));
    EXPECT_FALSE(InstanceChannel(name).sendToRunningInstance({QStringLiteral("x")}, 200));

    ScriptedAlertPresenter alerts;
    UserDefaults::standardUserDefaults().setBool(false, QStringLiteral("singleWindowApp"));
    std::unique_ptr<OVDocumentController> controller = OVAppCreator::create();
    controller->applicationWillFinishLaunching();
    controller->applicationDidFinishLaunching();
    ASSERT_EQ(controller->documents().size(), 1);

    InstanceChannel first(name);
    ASSERT_TRUE(first.listen());
    QObject::connect(&first, &InstanceChannel::argumentsReceived, controller.get(),
                     &OVDocumentController::openLaunchArguments);
    QSignalSpy received(&first, &InstanceChannel::argumentsReceived);

    const QString map = fixturePath(QStringLiteral("extensions/outline.opml"));
    EXPECT_TRUE(sendFromAnotherLaunch(name, {map}));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first().first().toStringList(), QStringList {map});
    EXPECT_EQ(controller->documents().size(), 2);
    EXPECT_TRUE(controller->documentForURL(map));

    // A launch without files only brings the application forward.
    EXPECT_TRUE(sendFromAnotherLaunch(name, {}));
    EXPECT_EQ(received.size(), 2);
    EXPECT_EQ(controller->documents().size(), 2);
    EXPECT_TRUE(alerts.requests.isEmpty());

    controller->applicationWillTerminate();
    controller.reset();
    UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("singleWindowApp"));
}

TEST(InstanceChannelTest, RelativeFilesAreMadeAbsoluteAndAddressesKept)
{
    const QStringList given
        = {QStringLiteral("maps/a.ovmx"), QStringLiteral("/abs/b.ovmx"),
           QStringLiteral("orvella:///c.ovmx?guid=1"), QStringLiteral("--measure-startup")};
    const QStringList absolute = absoluteLaunchArguments(given);
    EXPECT_EQ(absolute.at(0), QDir::current().absoluteFilePath(QStringLiteral("maps/a.ovmx")));
    EXPECT_EQ(absolute.mid(1), given.mid(1));
}

TEST(InstanceChannelTest, ATakenOrStaleSocketIsHandledAndGarbageIsDropped)
{
    QTemporaryDir runtime;
    const QString name = runtime.filePath(QStringLiteral("instance"));
    // A file left where the socket goes (a crashed instance) is replaced.
    {
        QFile stale(name);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    InstanceChannel channel(name);
    ASSERT_TRUE(channel.listen());
    QSignalSpy received(&channel, &InstanceChannel::argumentsReceived);

    bool answered = true;
    std::unique_ptr<QThread> sender(QThread::create([&] {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (!socket.waitForConnected(5000))
            return;
        socket.write("{\"not\": \"a list\"}\n");
        socket.waitForBytesWritten(5000);
        answered = socket.waitForReadyRead(500) && socket.bytesAvailable() > 0;
    }));
    sender->start();
    while (!sender->wait(10))
        QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
    EXPECT_EQ(received.size(), 0);
}
