#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

// Turns SIGTERM and SIGHUP (a logout, a closed terminal, a service manager stopping the
// program) into a Qt signal delivered in the event loop. The handler only writes the signal's
// number into a pipe, which is all that is safe inside it; the rest runs on the window's thread.
// One instance at a time; the previous handlers come back when it goes.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe or the handlers could not be set up; the signals then end the
    // program as they would without us.
    bool isInstalled() const { return m_installed; }

Q_SIGNALS:
    void terminationRequested(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
    bool m_installed = false;
    struct sigaction m_previousTerm = {};
    struct sigaction m_previousHangUp = {};
};
