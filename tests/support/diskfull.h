#pragma once

#include <csignal>
#include <sys/resource.h>

/// While it lives, no file of the process may grow beyond the given size:
/// a write past it fails as on a full disk (root included, unlike a
/// read-only folder).
class DiskFullAfter
{
public:
    explicit DiskFullAfter(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~DiskFullAfter() { setrlimit(RLIMIT_FSIZE, &m_saved); }
    DiskFullAfter(const DiskFullAfter &) = delete;
    DiskFullAfter &operator=(const DiskFullAfter &) = delete;

private:
    rlimit m_saved{};
};
