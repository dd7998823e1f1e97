/*
 * Keeps a process-wide list of port states and cancels those that are in the middle of printing.
 * CancelPrintingPorts picks the open ports with print data under g_lock, cancels them, then looks
 * repeatedly until their commands are out or the time is up. The last two steps run without
 * g_lock, so ports can register and unregister meanwhile.
 */
#include "printing/ports/LivePorts.h"

#include "printing/ports/ZwComState.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct TLivePort {
    // Only compared, never dereferenced: it still identifies the entry after the weak pointer has
    // expired.
    const TZwComState* key;
    std::weak_ptr<TZwComState> state;
};

std::mutex g_lock;
std::vector<TLivePort> g_ports;

// The wait looks this often whether the commands are out.
constexpr int kLookMs = 5;

}  // namespace

void RegisterLivePort(const std::shared_ptr<TZwComState>& state)
{
    if (!state)
        return;
    std::lock_guard<std::mutex> lock(g_lock);
    g_ports.push_back({state.get(), state});
}

void UnregisterLivePort(const TZwComState* state)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_ports.erase(std::remove_if(g_ports.begin(), g_ports.end(), [state](const TLivePort& p) { return p.key == state; }),
                  g_ports.end());
}

int CancelPrintingPorts(int waitMs)
{
    using TClock = std::chrono::steady_clock;
    // One deadline covers all ports together. A negative waitMs counts as 0: the ports are still
    // cancelled, but there is no sleep afterwards.
    const TClock::time_point deadline = TClock::now() + std::chrono::milliseconds(std::max(0, waitMs));
    // Held shared while they are waited for: a port its owner closes meanwhile stays
    // readable here.
    std::vector<std::shared_ptr<TZwComState>> printing;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        for (const TLivePort& port : g_ports)
            if (std::shared_ptr<TZwComState> state = port.state.lock())
                if (state->IsOpen() && state->HasTakenPrintData())
                    printing.push_back(std::move(state));
    }
    int cancelled = 0;
    // A port whose Cancel returns false is not counted but stays in the list and is waited for
    // below.
    for (const std::shared_ptr<TZwComState>& state : printing)
        if (state->Cancel())
            ++cancelled;
    for (;;) {
        const bool allOut = std::all_of(printing.begin(), printing.end(), [](const std::shared_ptr<TZwComState>& s) {
            return !s->IsOpen() || s->CancelCommandsWritten();
        });
        if (allOut || TClock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(kLookMs));
    }
    return cancelled;
}
