/*
 * Builds an event and a lasting flag on an eventfd counter. Set adds to the counter, which makes
 * the descriptor readable; TryTake reads it back to zero, while WaitReadable only polls and takes
 * nothing.
 */
#include "platform/PollEvent.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <system_error>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// Waits until fd is readable or ms have passed; true when readable.
bool WaitReadable(int fd, int ms)
{
    using Clock = std::chrono::steady_clock;
    // A fixed deadline keeps signals from prolonging the wait, as each new poll gets only the time
    // left. A negative ms counts as 0.
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, left > 0 ? int(left) : 0);
        if (r > 0)
            return true;
        if (r == 0 || errno != EINTR)
            return false;
    }
}

}  // namespace

TPollEvent::TPollEvent()
{
    m_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_fd < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
}

TPollEvent::~TPollEvent()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void TPollEvent::Set()
{
    const std::uint64_t one = 1;
    // A full counter (never reached) or EAGAIN still leaves the descriptor readable.
    while (::write(m_fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

bool TPollEvent::TryTake()
{
    std::uint64_t value = 0;
    for (;;) {
        // One read returns the whole counter and clears it: after two Sets it yields 2, and the
        // next read finds nothing.
        if (::read(m_fd, &value, sizeof value) == ssize_t(sizeof value))
            return value != 0;
        if (errno != EINTR)
            return false;  // EAGAIN: not set, or another waiter took it first
    }
}

bool TPollEvent::WaitFor(int ms)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms);
    for (;;) {
        if (TryTake())
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Readable does not mean taken, since another waiter may read first; the loop then waits
        // again for the time left. One last try catches a signal set as the time ran out.
        if (left <= 0 || !WaitReadable(m_fd, int(left)))
            return TryTake();
    }
}

// Polls without reading, so the flag stays set for later calls and other waiters.
bool TPollFlag::WaitFor(int ms) const { return WaitReadable(m_event.Fd(), ms); }
