#pragma once
// Finding the addresses of a printer's host without waiting unbounded: an IP address
// text is taken as it is; a name is resolved on a helper thread that the caller stops
// waiting for at its deadline or its stop request (the helper then ends by itself).

#include <QString>

#include <chrono>
#include <functional>
#include <vector>

#include <sys/socket.h>

struct THostAddress {
    sockaddr_storage address{};
    socklen_t length = 0;
};

// Fills addresses (IPv4 first) for host and port. Returns 0, or a getaddrinfo error
// code (EAI_NONAME for an empty host, EAI_AGAIN when the deadline passed, EAI_CANCELED
// when stopRequested said so). stopFd, when not -1, wakes the wait.
int LookupHost(const QString& host, int port, std::chrono::steady_clock::time_point deadline,
               const std::function<bool()>& stopRequested, int stopFd, std::vector<THostAddress>& addresses);
