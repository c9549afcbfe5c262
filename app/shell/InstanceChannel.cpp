#include "app/shell/InstanceChannel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// After a failed accept (no descriptor left) the waiting connection stays queued; it is taken
// again after this pause rather than at once in a loop.
constexpr int AcceptRetryMs = 200;

// A launch that waits for the instance tries again this often while nobody listens (the
// instance is starting, or ending), and looks at a busy instance's answer in slices this long.
constexpr int LaunchRetryMs = 50;
constexpr int AnswerSliceMs = 250;
constexpr int ConnectTimeoutMs = 1000;
// After this long the launch says in its terminal why it has not ended yet.
constexpr qint64 WaitingNoticeMs = 3000;
// An instance that holds the lock but has not listened for this long never will (its socket
// could not be made): the launch runs on its own rather than wait for ever.
constexpr qint64 NobodyListensMs = 10000;

QByteArray launchMessage(const QStringList &arguments)
{
    return QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact)
        + '\n';
}

// Longer than any name shown in a log line.
QString elidedForLog(const QString &text)
{
    return text.size() <= 120 ? text : text.first(60) + QStringLiteral("…") + text.last(60);
}

} // namespace

QString InstanceChannel::defaultServerName()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QString() : runtime + QStringLiteral("/orvella-instance");
}

InstanceChannel::InstanceChannel(const QString &serverName)
    : m_serverName(serverName)
{ }

InstanceChannel::~InstanceChannel()
{
    // The sockets go first: their destruction reports back to the list.
    const QList<QLocalSocket *> connections = m_connections;
    m_connections.clear();
    qDeleteAll(connections);
    closeListeningSocket();
    // The lock goes last, once the socket is gone; its file stays, as a waiting launch may have
    // it open.
    if (m_lockDescriptor >= 0)
        ::close(m_lockDescriptor);
}

void InstanceChannel::setConnectionLimits(int maximumConnections, int timeoutMilliseconds)
{
    m_maximumConnections = std::max(1, maximumConnections);
    m_connectionTimeoutMs = std::max(1, timeoutMilliseconds);
}

InstanceChannel::LockState InstanceChannel::takeInstanceLock()
{
    if (m_lockHeld)
        return LockState::Taken;
    if (m_lockDescriptor < 0) {
        const QByteArray name = QFile::encodeName(m_serverName + QStringLiteral(".lock"));
        m_lockDescriptor = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                                  S_IRUSR | S_IWUSR);
        if (m_lockDescriptor < 0)
            return LockState::Unavailable;
    }
    // Held until the process ends, however it ends: the system lets go of a dead process's
    // lock, so a crashed instance never stands in the way, and a live one always does.
    if (::flock(m_lockDescriptor, LOCK_EX | LOCK_NB) == 0) {
        m_lockHeld = true;
        return LockState::Taken;
    }
    if (errno == EWOULDBLOCK || errno == EINTR)
        return LockState::HeldByAnother;
    return LockState::Unavailable;
}

InstanceChannel::LaunchRole InstanceChannel::handOverOrBecomeInstance(const QStringList &arguments)
{
    if (m_serverName.isEmpty())
        return LaunchRole::Alone;
    const QByteArray message = launchMessage(arguments);
    QElapsedTimer waiting;
    waiting.start();
    QElapsedTimer unheard; // since an instance last took a connection
    unheard.start();
    bool told = false;
    const auto stillWaiting = [&] {
        if (told || waiting.elapsed() < WaitingNoticeMs)
            return;
        told = true;
        std::fprintf(stderr, "orvella: waiting for the running Orvella to take the files\n");
    };
    for (;;) {
        switch (takeInstanceLock()) {
        case LockState::Taken:
            // Whatever lies where the socket goes is a dead instance's.
            return listen() ? LaunchRole::Instance : LaunchRole::Alone;
        case LockState::Unavailable:
            // No lock can be made here: the socket alone tells whether an instance runs.
            if (sendToRunningInstance(arguments))
                return LaunchRole::HandedOver;
            return listen() ? LaunchRole::Instance : LaunchRole::Alone;
        case LockState::HeldByAnother:
            break;
        }
        if (message.size() > MaximumMessageSize)
            return LaunchRole::TooLong;
        bool connected = false;
        if (deliver(message, stillWaiting, &connected))
            return LaunchRole::HandedOver;
        if (connected) {
            unheard.restart();
        } else if (unheard.elapsed() > NobodyListensMs) {
            qWarning("The running instance does not listen; this launch runs on its own");
            return LaunchRole::Alone;
        }
        stillWaiting();
        QThread::msleep(LaunchRetryMs);
    }
}

bool InstanceChannel::deliver(const QByteArray &message, const std::function<void()> &stillWaiting,
                              bool *connected)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    *connected = socket.waitForConnected(ConnectTimeoutMs);
    if (!*connected)
        return false;
    // A busy instance takes the message off its socket only once it is free again; the
    // connection waits in its queue meanwhile, and closes unanswered only if the instance ends.
    socket.write(message);
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (socket.bytesToWrite() > 0 ? socket.waitForBytesWritten(AnswerSliceMs)
                                      : socket.waitForReadyRead(AnswerSliceMs)) {
            answer += socket.readAll();
            continue;
        }
        answer += socket.readAll();
        if (socket.state() != QLocalSocket::ConnectedState)
            break;
        stillWaiting();
    }
    socket.abort();
    return answer.startsWith("ok");
}

bool InstanceChannel::sendToRunningInstance(const QStringList &arguments, int timeoutMilliseconds)
{
    if (m_serverName.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMilliseconds))
        return false;
    const QByteArray message = launchMessage(arguments);
    if (message.size() > MaximumMessageSize)
        return false;
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMilliseconds))
        return false;
    // The running instance answers once it has taken the message.
    const bool answered
        = socket.waitForReadyRead(timeoutMilliseconds) && socket.readAll().startsWith("ok");
    socket.disconnectFromServer();
    return answered;
}

bool InstanceChannel::listen()
{
    if (m_listeningSocket >= 0)
        return true;
    if (m_serverName.isEmpty())
        return false;
    // Made in a folder of its own that only the user can enter, given the user's permissions
    // there and then moved into place, which also replaces a socket a crashed instance left
    // (the caller holds the instance lock, or no lock could be made and nobody answered).
    const QFileInfo target(m_serverName);
    QTemporaryDir staging(target.absolutePath() + QStringLiteral("/.orvella-instance-XXXXXX"));
    if (!staging.isValid())
        return false;
    const QByteArray stagedName = QFile::encodeName(staging.filePath(QStringLiteral("s")));
    const QByteArray finalName = QFile::encodeName(target.absoluteFilePath());
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (stagedName.size() >= qsizetype(sizeof address.sun_path)
        || finalName.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, stagedName.constData(), size_t(stagedName.size()));
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0)
        return false;
    if (::bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::chmod(stagedName.constData(), S_IRUSR | S_IWUSR) != 0
        || ::listen(descriptor, SOMAXCONN) != 0
        || ::rename(stagedName.constData(), finalName.constData()) != 0) {
        ::close(descriptor);
        return false;
    }
    m_listeningSocket = descriptor;
    struct stat made = {};
    if (::lstat(finalName.constData(), &made) == 0) {
        m_socketDevice = quint64(made.st_dev);
        m_socketInode = quint64(made.st_ino);
    }
    m_notifier = new QSocketNotifier(qintptr(descriptor), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InstanceChannel::acceptConnections);
    return true;
}

bool InstanceChannel::isListening() const
{
    return m_listeningSocket >= 0;
}

void InstanceChannel::closeListeningSocket()
{
    if (m_listeningSocket < 0)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_listeningSocket);
    m_listeningSocket = -1;
    // Only our own socket goes: a later instance may have put its own in its place.
    struct stat status = {};
    if (::lstat(QFile::encodeName(m_serverName).constData(), &status) == 0
        && S_ISSOCK(status.st_mode) && quint64(status.st_dev) == m_socketDevice
        && quint64(status.st_ino) == m_socketInode)
        QFile::remove(m_serverName);
}

namespace {

// Runs while no descriptor may be free: the undefined-behaviour sanitizer's type check of a
// member call needs one (it probes memory through a pipe) and reports a sound call as a bad one.
#if defined(__GNUC__)
__attribute__((no_sanitize("vptr")))
#endif
void setAccepting(QSocketNotifier *notifier, bool accepting)
{
    notifier->setEnabled(accepting);
}

} // namespace

void InstanceChannel::acceptConnections()
{
    for (;;) {
        const int descriptor = ::accept4(m_listeningSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (descriptor < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            // Out of descriptors or memory: the socket keeps listening and the launch waits in
            // the queue until a descriptor is free again.
            qWarning("The instance channel cannot take a connection: %s", std::strerror(errno));
            setAccepting(m_notifier, false);
            QTimer::singleShot(AcceptRetryMs, this, [this] {
                if (m_notifier)
                    setAccepting(m_notifier, true);
            });
            return;
        }
        while (m_connections.size() >= m_maximumConnections) {
            QLocalSocket *oldest = m_connections.takeFirst();
            oldest->abort();
            oldest->deleteLater();
        }
        auto *socket = new QLocalSocket(this);
        if (!socket->setSocketDescriptor(descriptor, QLocalSocket::ConnectedState)) {
            ::close(descriptor);
            delete socket;
            continue;
        }
        m_connections.append(socket);
        connect(socket, &QObject::destroyed, this,
                [this, socket] { m_connections.removeOne(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { takeMessage(socket); });
        // A launch that neither sends nor leaves is let go.
        QTimer::singleShot(m_connectionTimeoutMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
    }
}

void InstanceChannel::takeMessage(QLocalSocket *socket)
{
    if (socket->bytesAvailable() > MaximumMessageSize) {
        socket->abort();
        return;
    }
    if (!socket->canReadLine())
        return;
    const QByteArray line = socket->readLine(MaximumMessageSize);
    // One message per launch.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!document.isArray()) {
        socket->abort();
        return;
    }
    QStringList arguments;
    qsizetype refused = 0;
    const QJsonArray array = document.array();
    for (const QJsonValue &value : array) {
        if (!value.isString())
            continue;
        const QString argument = value.toString();
        // Nothing that long names a file; refused before anything tries to open or show it.
        if (isOverlongLaunchArgument(argument)) {
            qWarning("A later launch named a file too long to exist (%lld characters): %s",
                     qlonglong(argument.size()), qPrintable(elidedForLog(argument)));
            ++refused;
            continue;
        }
        arguments.append(argument);
    }
    socket->write("ok\n");
    socket->flush();
    if (refused > 0 && arguments.isEmpty())
        return;
    // Handled once this signal of the socket has returned: opening files may run a modal alert,
    // and the launch closing its end meanwhile must not free the socket under this call.
    QMetaObject::invokeMethod(
        this, [this, arguments] { Q_EMIT argumentsReceived(arguments); }, Qt::QueuedConnection);
}

QStringList absoluteLaunchArguments(const QStringList &arguments)
{
    QStringList absolute;
    for (const QString &argument : arguments) {
        if (argument.startsWith(QLatin1Char('-')) || argument.contains(QLatin1String(":/"))
            || argument.startsWith(QLatin1String("orvella:")))
            absolute.append(argument);
        else
            absolute.append(QFileInfo(argument).absoluteFilePath());
    }
    return absolute;
}

bool isOverlongLaunchArgument(const QString &argument)
{
    // Percent-encoding spells a byte of an address's path in up to three characters.
    const bool address
        = argument.contains(QLatin1String(":/")) || argument.startsWith(QLatin1String("orvella:"));
    const qsizetype limit = address ? 3 * PATH_MAX : PATH_MAX - 1;
    return argument.size() > limit || QFile::encodeName(argument).size() > limit;
}
