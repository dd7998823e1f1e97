/*
 * Turns a host text and a port into socket addresses without letting a slow resolver hold the
 * caller. Numeric text is answered on the spot; any other text goes to a detached thread that runs
 * the blocking getaddrinfo and leaves its answer in a shared TLookup. The caller loops over
 * answer, stop request and deadline, in that order, and sleeps in poll between rounds. Both sides
 * hold the TLookup by shared_ptr, so whichever finishes last frees it.
 */
#include "printing/ports/HostLookup.h"

#include "platform/PollEvent.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>

namespace {

// Shared by the waiting caller and the resolving helper, which may outlive the wait.
struct TLookup {
    // Guards done, result and addresses. The finished event is only a wake-up; whether there is an
    // answer is decided by done.
    std::mutex lock;
    bool done = false;
    int result = EAI_AGAIN;
    std::vector<THostAddress> addresses;
    TPollEvent finished;
};

bool FromNumericText(const QByteArray& text, int port, THostAddress& out)
{
    sockaddr_in v4{};
    if (::inet_pton(AF_INET, text.constData(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        v4.sin_port = htons(quint16(port));
        std::memcpy(&out.address, &v4, sizeof v4);
        out.length = sizeof v4;
        return true;
    }
    sockaddr_in6 v6{};
    if (::inet_pton(AF_INET6, text.constData(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(quint16(port));
        std::memcpy(&out.address, &v6, sizeof v6);
        out.length = sizeof v6;
        return true;
    }
    return false;
}

void Resolve(const std::shared_ptr<TLookup>& lookup, const QByteArray& name, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const QByteArray service = QByteArray::number(port);
    const int result = ::getaddrinfo(name.constData(), service.constData(), &hints, &list);
    std::vector<THostAddress> found;
    for (addrinfo* a = list; result == 0 && a; a = a->ai_next) {
        if (a->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        THostAddress h;
        std::memcpy(&h.address, a->ai_addr, a->ai_addrlen);
        h.length = a->ai_addrlen;
        found.push_back(h);
    }
    if (list)
        ::freeaddrinfo(list);
    // IPv4 moves to the front while the resolver's order is kept within each group: v6a, v4a, v6b,
    // v4b becomes v4a, v4b, v6a, v6b.
    std::stable_sort(found.begin(), found.end(), [](const THostAddress& a, const THostAddress& b) {
        return a.address.ss_family == AF_INET && b.address.ss_family != AF_INET;
    });
    {
        std::lock_guard<std::mutex> guard(lookup->lock);
        lookup->done = true;
        // A successful call that left no usable address becomes EAI_NONAME, so a result of 0 comes
        // with at least one address.
        lookup->result = result == 0 && found.empty() ? EAI_NONAME : result;
        lookup->addresses = std::move(found);
    }
    // Set after the answer is stored, so a caller woken by it finds done already true.
    lookup->finished.Set();
}

}  // namespace

int LookupHost(const QString& host, int port, std::chrono::steady_clock::time_point deadline,
               const std::function<bool()>& stopRequested, int stopFd, std::vector<THostAddress>& addresses)
{
    addresses.clear();
    const QByteArray text = host.trimmed().toUtf8();
    // getaddrinfo takes a C string, so a zero character inside the text would cut the name short
    // and look up a different host.
    if (text.isEmpty() || text.contains('\0'))
        return EAI_NONAME;
    THostAddress numeric;
    if (FromNumericText(text, port, numeric)) {
        addresses.push_back(numeric);
        return 0;
    }

    auto lookup = std::make_shared<TLookup>();
    std::thread(Resolve, lookup, text, port).detach();
    for (;;) {
        {
            // Checked before stop and deadline: an answer that has arrived is still returned when
            // the time has just run out.
            std::lock_guard<std::mutex> guard(lookup->lock);
            if (lookup->done) {
                addresses = lookup->addresses;
                return lookup->result;
            }
        }
        if (stopRequested && stopRequested())
            return EAI_CANCELED;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return EAI_AGAIN;
        // Naps last at most 100 ms because stopRequested can only be asked, not waited on; with
        // 250 ms left they are about 100, 100 and 50.
        pollfd fds[2] = {{lookup->finished.Fd(), POLLIN, 0}, {stopFd, POLLIN, 0}};
        ::poll(fds, stopFd >= 0 ? 2 : 1, int(std::min<long long>(left, 100)));
    }
}
