#pragma once

#include <csignal>
#include <sys/resource.h>

// A file size limit, its signal ignored, stands in for a disk that fills: while it lives,
// writes past `room` bytes of a file fail instead of raising the signal.
class FullDisk
{
public:
    explicit FullDisk(rlim_t room)
    {
        struct sigaction ignore
        {
        };
        ignore.sa_handler = SIG_IGN;
        m_active = sigaction(SIGXFSZ, &ignore, &m_previousAction) == 0
            && getrlimit(RLIMIT_FSIZE, &m_previousLimit) == 0;
        rlimit limit = m_previousLimit;
        limit.rlim_cur = room;
        m_active = m_active && setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &m_previousLimit);
        sigaction(SIGXFSZ, &m_previousAction, nullptr);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool isActive() const { return m_active; }

private:
    struct sigaction m_previousAction
    {
    };
    rlimit m_previousLimit {};
    bool m_active = false;
};
