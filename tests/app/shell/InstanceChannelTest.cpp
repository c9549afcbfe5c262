/*
 * Exercises the handover of launch arguments from a later launch to a running instance over a
 * local socket whose name is a file path. Both sides live in one process: a channel listens in one
 * thread, while later launches are worker threads or raw sockets that write a JSON list ending in
 * a newline. The listening thread has to keep processing events, or nobody gets an answer. Each
 * test uses its own temporary directory for the socket, so tests do not meet each other's
 * instances. Received lists leave through argumentsReceived, which several tests connect to a
 * document controller to check what is opened or which alerts appear.
 */
#include "app/shell/InstanceChannel.h"
#include "TestSupport.h"
#include "app/ScriptedPresenters.h"
#include "app/shell/Document.h"
#include "app/shell/OVAppCreator.h"
#include "app/shell/OVDocumentController.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLocalSocket>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <climits>
#include <cstring>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Sends from another thread, as a second process would, while this one runs its event loop.
bool sendFromAnotherLaunch(const QString &serverName, const QStringList &arguments)
{
    // Written by the worker and read after wait() has reported its end, so the plain bool needs no
    // lock. It stays false if the launch gets no answer.
    bool taken = false;
    std::unique_ptr<QThread> launch(QThread::create([&] {
        InstanceChannel channel(serverName);
        taken = channel.sendToRunningInstance(arguments, 5000);
    }));
    launch->start();
    // The instance under test usually lives in this very thread. A plain wait() would block it,
    // and the launch would run into its 5000 ms limit; waiting 10 ms at a time leaves room for
    // events in between.
    while (!launch->wait(10))
        QCoreApplication::processEvents();
    // What the instance queued while answering.
    QCoreApplication::processEvents();
    return taken;
}

} // namespace

TEST(InstanceChannelTest, ASecondLaunchHandsItsFilesToTheFirstInstance)
{
    QTemporaryDir runtime;
    const QString name = runtime.filePath(QStringLiteral("instance"));
    // With nobody listening yet, the send has to report failure, which is how a first launch
    // learns that it is alone.
    EXPECT_FALSE(InstanceChannel(name).sendToRunningInstance({QStringLiteral("x")}, 200));

    ScriptedAlertPresenter alerts;
    // The setting outlives this test because the defaults are shared by the whole process, so the
    // key is removed again at the end.
    UserDefaults::standardUserDefaults().setBool(false, QStringLiteral("singleWindowApp"));
    std::unique_ptr<OVDocumentController> controller = OVAppCreator::create();
    controller->applicationWillFinishLaunching();
    controller->applicationDidFinishLaunching();
    ASSERT_EQ(controller->documents().size(), 1);

    InstanceChannel first(name);
    ASSERT_TRUE(first.listen());
    // The controller is the receiver, so Qt drops the connection when it is destroyed, which
    // happens here before the channel goes.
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
    // An empty list still emits the signal: the count goes from 1 to 2 while the number of
    // documents stays at 2.
    EXPECT_EQ(received.size(), 2);
    EXPECT_EQ(controller->documents().size(), 2);
    EXPECT_TRUE(alerts.requests.isEmpty());

    controller->applicationWillTerminate();
    controller.reset();
    UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("singleWindowApp"));
}

TEST(InstanceChannelTest, RelativeFilesAreMadeAbsoluteAndAddressesKept)
{
    // One argument of each kind: a relative path, an absolute path, an address and an option. Only
    // the first depends on the working directory, which a running instance need not share with the
    // launch.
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
        // An ordinary file, not a socket, so nothing can be connected to at this path although the
        // name is taken.
        QFile stale(name);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    InstanceChannel channel(name);
    ASSERT_TRUE(channel.listen());
    QSignalSpy received(&channel, &InstanceChannel::argumentsReceived);

    // Starts as true so that a sender which cannot connect and returns early fails the check
    // below, instead of passing for one that was refused an answer.
    bool answered = true;
    std::unique_ptr<QThread> sender(QThread::create([&] {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (!socket.waitForConnected(5000))
            return;
        // Well-formed JSON with the closing newline, but an object where a list is expected. The
        // message is complete, so it is its content that has to be turned down.
        socket.write("{\"not\": \"a list\"}\n");
        socket.waitForBytesWritten(5000);
        // False both when 500 ms pass in silence and when the channel closes the connection
        // without writing; either counts as no answer.
        answered = socket.waitForReadyRead(500) && socket.bytesAvailable() > 0;
    }));
    sender->start();
    while (!sender->wait(10))
        QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
    EXPECT_EQ(received.size(), 0);
}

namespace {

// An instance of either window style with the channel's messages going to its controller.
struct RunningInstance
{
    explicit RunningInstance(const QString &serverName)
        : channel(serverName)
    {
        UserDefaults::standardUserDefaults().setBool(false, QStringLiteral("singleWindowApp"));
        controller = OVAppCreator::create();
        controller->applicationWillFinishLaunching();
        controller->applicationDidFinishLaunching();
        listening = channel.listen();
        QObject::connect(&channel, &InstanceChannel::argumentsReceived, controller.get(),
                         &OVDocumentController::openLaunchArguments);
    }
    ~RunningInstance()
    {
        // The controller is ended and destroyed in the destructor's body, before the members go,
        // so the channel can no longer deliver to it. The defaults key is removed last, once
        // nothing here uses it.
        controller->applicationWillTerminate();
        controller.reset();
        UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("singleWindowApp"));
    }

    InstanceChannel channel;
    std::unique_ptr<OVDocumentController> controller;
    // Kept for the test to assert, because the fatal ASSERT macros return from the function they
    // are in and cannot be used in a constructor.
    bool listening = false;
};

// A client that connects and sends nothing, as a stuck or hostile program would.
int silentConnection(const QString &serverName)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(serverName);
    // The structure was zeroed, so a name shorter than sun_path ends in a zero byte. The short
    // paths in a temporary directory keep to that.
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    // For a Unix stream socket this succeeds once the connection is queued at the listener, before
    // it is accepted. That is why it can be called from the instance's own thread without a
    // deadlock.
    if (::connect(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

} // namespace

TEST(InstanceChannelTest, AnAlertForASecondLaunchRunsAfterItsSocketIsLeft)
{
    QTemporaryDir runtime;
    const QString name = runtime.filePath(QStringLiteral("instance"));
    ScriptedAlertPresenter alerts;
    RunningInstance instance(name);
    ASSERT_TRUE(instance.listening);
    const qsizetype documents = instance.controller->documents().size();

    // The alert is modal: its loop turns while the launch, having read the answer, goes away
    // (here at once, as it may well do while the alert waits for the user). Whether the
    // socket's signal has returned by then is told by a slot that runs after the channel's.
    bool signalReturned = false;
    QList<bool> returnedAtAlert;
    // Stands in for a user looking at the alert: notes whether the socket's signal had returned,
    // then turns a nested loop for 200 ms in which the sockets are aborted.
    const auto modalLoop = [&](const AlertRequest &) {
        returnedAtAlert.append(signalReturned);
        // The abort is posted to the nested loop and not made here. With the socket as the timer's
        // context, it is dropped if the socket is destroyed first.
        for (QLocalSocket *socket : instance.channel.findChildren<QLocalSocket *>())
            QTimer::singleShot(0, socket, [socket] { socket->abort(); });
        QEventLoop loop;
        QTimer::singleShot(200, &loop, &QEventLoop::quit);
        loop.exec();
    };
    alerts.scripts = {modalLoop, modalLoop};
    const QString missing = runtime.filePath(QStringLiteral("missing.ovmx"));
    // A file that does not exist and an address with a foreign host part; each has to produce
    // exactly one alert, matching the two scripts.
    for (const QString &argument : {missing, QStringLiteral("orvella://elsewhere/x.ovmx")}) {
        SCOPED_TRACE(argument.toStdString());
        signalReturned = false;
        const qsizetype shown = alerts.requests.size();
        // Connecting and writing are separate steps so that the accepted socket can be found and
        // given a second slot before any data arrives.
        const int launch = silentConnection(name);
        ASSERT_GE(launch, 0);
        QLocalSocket *accepted = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const QList<QLocalSocket *> sockets = instance.channel.findChildren<QLocalSocket *>();
            // Children are listed in the order they were added, so the last one belongs to this
            // round even if the socket of the previous round is still there.
            accepted = sockets.isEmpty() ? nullptr : sockets.last();
            return accepted != nullptr;
        }));
        // Slots run in the order they were connected, so this one follows the channel's own. If
        // the alert were run from within the channel's slot, the flag would still be false when
        // modalLoop reads it.
        QObject::connect(accepted, &QLocalSocket::readyRead, [&] { signalReturned = true; });
        const QByteArray message = "[\"" + argument.toUtf8() + "\"]\n";
        ASSERT_EQ(::write(launch, message.constData(), size_t(message.size())),
                  ssize_t(message.size()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return alerts.requests.size() == shown + 1; }));
        ::close(launch);
        QTest::qWait(50);
    }
    // One entry for each alert, both true: the arguments were acted upon after the socket's signal
    // had returned, so aborting the socket in the nested loop pulled nothing from under a running
    // slot.
    EXPECT_EQ(returnedAtAlert, QList<bool>({true, true}));

    // Still answering, and still opening maps.
    const QString map = fixturePath(QStringLiteral("extensions/outline.opml"));
    EXPECT_TRUE(sendFromAnotherLaunch(name, {map}));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return instance.controller->documentForURL(map) != nullptr; }));
    EXPECT_EQ(instance.controller->documents().size(), documents + 1);
    EXPECT_EQ(alerts.requests.size(), 2);
}

TEST(InstanceChannelTest, NamesLongerThanAnyPathAreRefusedBeforeOpening)
{
    QTemporaryDir runtime;
    const QString name = runtime.filePath(QStringLiteral("instance"));
    ScriptedAlertPresenter alerts;
    RunningInstance instance(name);
    ASSERT_TRUE(instance.listening);
    QSignalSpy received(&instance.channel, &InstanceChannel::argumentsReceived);
    const qsizetype documents = instance.controller->documents().size();

    // The path has 5 + 500000 characters and the address 11 + 20000 + 5 = 20016, both far beyond
    // PATH_MAX, which is 4096 on Linux.
    const QString overlong = QStringLiteral("/tmp/") + QString(500000, QLatin1Char('n'));
    const QString overlongAddress = QStringLiteral("orvella:///") + QString(20000, QLatin1Char('a'))
        + QStringLiteral(".ovmx");
    // The launch still gets its answer, but no signal follows when refusal leaves nothing to open.
    // This differs from a launch that sent an empty list, which is announced.
    EXPECT_TRUE(sendFromAnotherLaunch(name, {overlong, overlongAddress}));
    // Time for a signal that was merely queued to turn up, so that the zero below means it was not
    // sent.
    QTest::qWait(100);
    EXPECT_EQ(received.size(), 0);

    // The others of the same launch still open.
    const QString map = fixturePath(QStringLiteral("extensions/outline.opml"));
    EXPECT_TRUE(sendFromAnotherLaunch(name, {overlong, map}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 1; }));
    EXPECT_EQ(received.first().first().toStringList(), QStringList {map});
    EXPECT_EQ(instance.controller->documents().size(), documents + 1);
    EXPECT_TRUE(alerts.requests.isEmpty());

    // PATH_MAX counts the terminating zero, so 4096 bytes are too long and 4095 still fit. The
    // last case has only 2048 characters but 6144 bytes, which shows that encoded bytes are
    // counted.
    EXPECT_TRUE(isOverlongLaunchArgument(QString(PATH_MAX, QLatin1Char('x'))));
    EXPECT_FALSE(isOverlongLaunchArgument(QString(PATH_MAX - 1, QLatin1Char('x'))));
    // Three bytes of UTF-8 each.
    EXPECT_TRUE(isOverlongLaunchArgument(QString(PATH_MAX / 2, QChar(0x20AC))));
}

TEST(InstanceChannelTest, SilentConnectionsAreLetGoAndAFailedAcceptKeepsTheSocket)
{
    QTemporaryDir runtime;
    const QString name = runtime.filePath(QStringLiteral("instance"));
    InstanceChannel channel(name);
    // At most 3 connections held, each for 300 ms; small values keep the test short.
    channel.setConnectionLimits(3, 300);
    ASSERT_TRUE(channel.listen());
    QSignalSpy received(&channel, &InstanceChannel::argumentsReceived);

    // More silent connections than are held: the oldest are closed to make room.
    QList<int> clients;
    for (int i = 0; i < 8; ++i) {
        const int client = silentConnection(name);
        ASSERT_GE(client, 0);
        clients.append(client);
    }
    qsizetype most = 0;
    // Waits for a first connection before waiting for none. Otherwise the second wait would
    // succeed at once, before anything had been accepted. Both sample the count as they poll, to
    // catch its highest value.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        most = std::max(most, channel.connectionCount());
        return channel.connectionCount() > 0;
    }));
    // And those held are let go after their time.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        most = std::max(most, channel.connectionCount());
        return channel.connectionCount() == 0;
    }));
    EXPECT_LE(most, 3);
    // The clients stay open until here, so the count can have reached zero only because the
    // channel let them go.
    for (int client : std::as_const(clients))
        ::close(client);
    clients.clear();

    // No descriptor left for the next connection: it waits and the socket stays.
    const int waiting = silentConnection(name);
    // Opened while descriptors are still to be had, since the client's end needs one too.
    // Accepting it is left to the event loop, which does not run again until the supply is used
    // up.
    ASSERT_GE(waiting, 0);
    rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    int highest = 0;
    for (const QString &entry : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files))
        highest = std::max(highest, entry.toInt());
    rlimit lowered = limit;
    // The soft limit is one more than the largest number a new descriptor may get. If highest is
    // 40, the limit becomes 41 and nothing above 40 can be opened.
    lowered.rlim_cur = rlim_t(highest + 1);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    QList<int> fillers; // the gaps below the limit
    // dup() takes the lowest free number, so repeating it fills the gaps until it fails with -1.
    // From then on this process cannot accept a connection.
    for (int filler; (filler = ::dup(waiting)) >= 0;)
        fillers.append(filler);
    // The event loop runs with no descriptor free, so the channel meets the waiting connection and
    // fails to accept it.
    QTest::qWait(300);
    // The descriptors and the old limit are given back before anything is checked, because the
    // later steps and the other tests in this process need them.
    for (int filler : std::as_const(fillers))
        ::close(filler);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    EXPECT_TRUE(channel.isListening());
    EXPECT_TRUE(QFileInfo::exists(name));
    ::close(waiting);

    const QString map = fixturePath(QStringLiteral("extensions/outline.opml"));
    // A listening socket alone would not prove much; a complete handover shows that the channel
    // accepts connections again after the failure.
    EXPECT_TRUE(sendFromAnotherLaunch(name, {map}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 1; }));
    EXPECT_EQ(received.first().first().toStringList(), QStringList {map});
}

TEST(InstanceChannelTest, AnInstanceRemovesOnlyItsOwnSocketWhenItEnds)
{
    QTemporaryDir runtime;
    const QString name = runtime.filePath(QStringLiteral("instance"));
    {
        InstanceChannel channel(name);
        ASSERT_TRUE(channel.listen());
        EXPECT_TRUE(QFileInfo::exists(name));
    }
    // Destroying the channel is what removes the socket file; no separate call is made.
    EXPECT_FALSE(QFileInfo::exists(name));
    // One that took the place of an earlier one keeps it when the earlier one ends.
    auto earlier = std::make_unique<InstanceChannel>(name);
    ASSERT_TRUE(earlier->listen());
    InstanceChannel later(name);
    // listen() takes over the path even though the earlier channel is still listening. The file
    // now belongs to the later one, so the earlier destructor must leave it alone.
    ASSERT_TRUE(later.listen());
    earlier.reset();
    EXPECT_TRUE(QFileInfo::exists(name));
    QSignalSpy received(&later, &InstanceChannel::argumentsReceived);
    EXPECT_TRUE(sendFromAnotherLaunch(name, {}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.size() == 1; }));
}

namespace {

// The socket file's identity: another instance that listened would have put its own there.
ino_t socketInode(const QString &serverName)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(serverName).constData(), &status) == 0 ? status.st_ino : 0;
}

} // namespace

TEST(InstanceChannelTest, ALaunchWaitsForABusyInstanceAndNeverTakesItsSocket)
{
    using Role = InstanceChannel::LaunchRole;
    QTemporaryDir runtime;
    const QString name = runtime.filePath(QStringLiteral("instance"));
    auto instance = std::make_unique<InstanceChannel>(name);
    // With nobody to hand over to, the call itself starts listening, so no listen() is needed
    // afterwards.
    ASSERT_EQ(instance->handOverOrBecomeInstance({}), Role::Instance);
    QSignalSpy received(instance.get(), &InstanceChannel::argumentsReceived);
    const ino_t listening = socketInode(name);
    ASSERT_NE(listening, ino_t(0));

    const QString map = fixturePath(QStringLiteral("extensions/outline.opml"));
    std::atomic<int> role = -1;
    // Makes a launch that is not yet started; the caller owns the thread. The channel lives inside
    // the thread's function, so a launch that becomes the instance ends again as soon as its role
    // is stored.
    const auto laterLaunch = [&] {
        return QThread::create([&] {
            InstanceChannel later(name);
            role = int(later.handOverOrBecomeInstance({map}));
        });
    };
    // The instance's thread is busy (a big map opening) for longer than a launch used to wait.
    std::unique_ptr<QThread> launch(laterLaunch());
    launch->start();
    // Sleeps without processing events, which is what makes the instance busy: connections can
    // queue up at its socket, but nothing is answered.
    QThread::msleep(2500);
    EXPECT_FALSE(launch->isFinished());
    // The same inode means that the waiting launch has not replaced the socket file with one of
    // its own.
    EXPECT_EQ(socketInode(name), listening);
    // Once free, the instance takes the files and the launch ends.
    while (!launch->wait(10))
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(role.load(), int(Role::HandedOver));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first().first().toStringList(), QStringList {map});
    EXPECT_EQ(socketInode(name), listening);

    // A launch waiting on an instance that ends meanwhile becomes the instance.
    role = -1;
    launch.reset(laterLaunch());
    launch->start();
    // Gives the launch time to connect and wait for an answer, which cannot come as this thread
    // processes no events. Destroying the instance then ends the wait.
    QThread::msleep(300);
    instance.reset();
    // A plain wait is enough here: the instance of this thread is gone, so the launch depends on
    // no events processed by it.
    EXPECT_TRUE(launch->wait(5000));
    EXPECT_EQ(role.load(), int(Role::Instance));
}

TEST(InstanceChannelTest, LaunchesStartingTogetherEndWithOneInstance)
{
    using Role = InstanceChannel::LaunchRole;
    QTemporaryDir runtime;
    const QString name = runtime.filePath(QStringLiteral("instance"));
    // What a crashed instance left where the socket goes stands in nobody's way.
    {
        QFile stale(name);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    constexpr int Launches = 5;
    // The launches run in different threads and all update these counters, hence the atomics.
    // handedOver is counted by the senders and taken by the instance, so comparing them reveals a
    // list that was lost on the way.
    std::atomic<int> instances = 0;
    std::atomic<int> handedOver = 0;
    std::atomic<int> taken = 0;
    QList<QThread *> launches;
    for (int i = 0; i < Launches; ++i) {
        // The index is captured by value because the loop changes it before the thread starts; the
        // name and the counters are shared by reference. Each launch sends a path of its own,
        // /maps/0 to /maps/4.
        launches.append(QThread::create([&, i] {
            InstanceChannel channel(name);
            const Role role = channel.handOverOrBecomeInstance({QStringLiteral("/maps/%1").arg(i)});
            if (role == Role::HandedOver)
                ++handedOver;
            if (role != Role::Instance)
                return;
            ++instances;
            // The instance answers the others until all of them are done.
            QObject::connect(&channel, &InstanceChannel::argumentsReceived, [&] { ++taken; });
            QEventLoop loop;
            QTimer check;
            // With five launches this ends at 4 handed over plus 1 instance, and 4 lists taken.
            // Leaving sooner would destroy the channel while others still wait, and one of those
            // would then become a second instance.
            QObject::connect(&check, &QTimer::timeout, &loop, [&] {
                if (handedOver + instances >= Launches && taken >= handedOver)
                    loop.quit();
            });
            check.start(20);
            // A way out if the counts are not reached, shorter than the 30000 ms for which each
            // thread is waited for, so the test fails on its counts and does not hang.
            QTimer::singleShot(20000, &loop, &QEventLoop::quit);
            loop.exec();
        }));
    }
    // Started in a loop of their own, after all threads exist, so that the launches overlap as
    // much as possible.
    for (QThread *launch : std::as_const(launches))
        launch->start();
    for (QThread *launch : std::as_const(launches))
        EXPECT_TRUE(launch->wait(30000));
    qDeleteAll(launches);
    EXPECT_EQ(instances.load(), 1);
    EXPECT_EQ(handedOver.load(), Launches - 1);
    EXPECT_EQ(taken.load(), Launches - 1);
}

// Two later launches whose files cannot be opened leave their alerts up; the map of a third
// comes to the front over them, and the alerts stay until dismissed.
TEST(InstanceChannelTest, AlertsOfLaterLaunchesDoNotHoldBackTheMapsOfTheNextOnes)
{
    QTemporaryDir runtime;
    const QString name = runtime.filePath(QStringLiteral("instance"));
    RunningInstance instance(name);
    // No scripted presenter is installed in this test, so the alerts are looked for among the real
    // top-level widgets. Hidden boxes are left out, as a closed one may still exist.
    const auto visibleAlerts = [] {
        QList<QMessageBox *> alerts;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                alerts.append(box);
        }
        return alerts;
    };
    // An alert run in its own event loop is closed, so that the launch returns.
    bool ranModally = false;
    // An alert with its own event loop would keep openLaunchArguments() from returning. This timer
    // also fires inside such a loop, notes it and closes the alert, so the test fails on
    // ranModally and does not hang.
    QTimer modalCloser;
    QObject::connect(&modalCloser, &QTimer::timeout, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            ranModally = true;
            modal->close();
        }
    });
    modalCloser.start(300);

    for (const char *file : {"first.vym", "second.vym"}) {
        const QString path = runtime.filePath(QString::fromLatin1(file));
        QFile vym(path);
        ASSERT_TRUE(vym.open(QIODevice::WriteOnly));
        vym.write("<vymmap version=\"2.9\"/>");
        vym.close();
        // Called directly, without a channel, since what matters here is how the controller shows
        // its alerts. The second call is made while the alert of the first is still up.
        instance.controller->openLaunchArguments({path});
    }
    EXPECT_FALSE(ranModally);
    EXPECT_EQ(visibleAlerts().size(), 2);
    // Two alerts are visible and neither is modal, so they do not block input to the window of the
    // next map.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    const QString map = fixturePath(QStringLiteral("extensions/outline.opml"));
    const qsizetype before = instance.controller->documents().size();
    instance.controller->openLaunchArguments({map});
    ASSERT_EQ(instance.controller->documents().size(), before + 1);
    QWidget *window = instance.controller->documents().last()->window();
    ASSERT_TRUE(window);
    // The activation arrives from the window system as an event, so it has to be waited for.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window->window()));
    EXPECT_EQ(visibleAlerts().size(), 2);
    // The helper returns a list of its own, so closing a box does not disturb the loop. Afterwards
    // the map's window must still be the active one.
    for (QMessageBox *alert : visibleAlerts())
        alert->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->window()->isActiveWindow());
}
