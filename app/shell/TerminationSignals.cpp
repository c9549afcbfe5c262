/*
 * Signal handlers write one byte into a non-blocking pipe; a socket notifier then wakes the event
 * loop, which drains the pipe and emits the last signal number. The pipe's ends are shared by the
 * handler and the one installed instance. The destructor therefore puts the previous handlers back
 * before it closes them.
 */
#include "app/shell/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe's ends; -1 while no instance is installed. Read by the handler, so plain ints.
volatile sig_atomic_t writeEnd = -1;
int readEnd = -1;

void handleTermination(int signalNumber)
{
    // write may change errno, and the interrupted code could be about to read its own value.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (writeEnd >= 0) {
        // A full pipe already holds a request to end.
        [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    }
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    if (readEnd >= 0)
        return;
    int ends[2];
    // The handler must not stall on a full pipe, and readPipe leaves its loop when reading the
    // emptied pipe returns -1.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readEnd = ends[0];
    writeEnd = ends[1];
    struct sigaction action = {};
    action.sa_handler = handleTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, &m_previousTerm) != 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        readEnd = -1;
        writeEnd = -1;
        return;
    }
    ::sigaction(SIGHUP, &action, &m_previousHangUp);
    m_installed = true;
    m_notifier = new QSocketNotifier(qintptr(readEnd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_installed)
        return;
    ::sigaction(SIGTERM, &m_previousTerm, nullptr);
    ::sigaction(SIGHUP, &m_previousHangUp, nullptr);
    delete m_notifier;
    // The handler tests writeEnd, so it is marked as gone before the descriptor is closed.
    const int end = writeEnd;
    writeEnd = -1;
    ::close(end);
    ::close(readEnd);
    readEnd = -1;
}

void TerminationSignals::readPipe()
{
    unsigned char bytes[16];
    ssize_t count = 0;
    int received = 0;
    while ((count = ::read(readEnd, bytes, sizeof bytes)) > 0)
        received = bytes[count - 1];
    // Several signals in a row end the program once.
    if (received != 0)
        Q_EMIT terminationRequested(received);
}
