#pragma once

#include <cstdlib>
#include <unistd.h>

/// While it lives, files are opened with the rights of an ordinary user
/// (nobody) when the tests run as root, whose rights would pass over a
/// read-only folder. Keep its scope to the one action under test.
class AsOrdinaryUser
{
public:
    AsOrdinaryUser()
    {
        if (geteuid() == 0)
            m_switched = seteuid(kNobody) == 0;
    }
    ~AsOrdinaryUser()
    {
        if (m_switched && seteuid(0) != 0)
            std::abort(); // the rest of the run would test the wrong rights
    }
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;

    /// The user whose rights apply inside the scope.
    static bool isOrdinary() { return geteuid() != 0; }

private:
    static constexpr uid_t kNobody = 65534;
    bool m_switched = false;
};
