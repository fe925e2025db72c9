/*
 * Tracks libcurl's sockets, each with a watched flag, and reports how long ago the watched ones
 * last received data. Add and Remove follow libcurl opening and closing sockets. BeginTransfer
 * unmarks all sockets, so only sockets added afterwards count. Watch then narrows the set to the
 * one socket whose local and peer addresses match the connection libcurl names. The timing comes
 * from Linux's TCP_INFO; on other platforms every query yields nullopt.
 */
#include "net/SocketActivity.h"

#include <algorithm>

#ifdef __linux__
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace zv::net {
namespace {

// tcpi_last_data_recv is the kernel's count of milliseconds since data last arrived on the socket;
// a failing getsockopt, such as on a number already closed, gives nullopt.
std::optional<std::chrono::milliseconds> SinceLastReceivedOn([[maybe_unused]] curl_socket_t socket) {
#ifdef __linux__
    tcp_info info{};
    socklen_t size = sizeof info;
    if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return std::nullopt;
    return std::chrono::milliseconds(info.tcpi_last_data_recv);
#else
    return std::nullopt;
#endif
}

#ifdef __linux__
// An address as libcurl writes it: the numeric host and the port.
bool SameEndpoint(const sockaddr_storage& address, const QByteArray& ip, int port) {
    char text[INET6_ADDRSTRLEN] = {};
    int ownPort = 0;
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        ownPort = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        ownPort = ntohs(v6.sin6_port);
    } else {
        // Families other than IPv4 and IPv6 never match; the others compare as inet_ntop's numeric
        // text plus the port.
        return false;
    }
    return ownPort == port && ip == text;
}
#endif

bool Serves([[maybe_unused]] curl_socket_t socket, [[maybe_unused]] const SocketActivity::Connection& connection) {
#ifdef __linux__
    sockaddr_storage local{};
    sockaddr_storage peer{};
    socklen_t localSize = sizeof local;
    socklen_t peerSize = sizeof peer;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&local), &localSize) != 0) return false;
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) return false;
    return SameEndpoint(local, connection.localIp, connection.localPort) &&
           SameEndpoint(peer, connection.peerIp, connection.peerPort);
#else
    return false;
#endif
}

}  // namespace

void SocketActivity::BeginTransfer() {
    for (Entry& entry : sockets_) entry.watched = false;
}

void SocketActivity::Add(curl_socket_t socket) {
    // A socket that libcurl closed without telling (a failed connect) leaves its number behind.
    Remove(socket);
    // New entries start watched, so until Watch finds a match every socket opened for this
    // transfer counts as progress.
    sockets_.push_back({socket, true});
}

void SocketActivity::Remove(curl_socket_t socket) {
    std::erase_if(sockets_, [socket](const Entry& entry) { return entry.socket == socket; });
}

void SocketActivity::Watch(const Connection& connection) {
    const auto serving = std::find_if(sockets_.begin(), sockets_.end(),
                                      [&](const Entry& entry) { return Serves(entry.socket, connection); });
    if (serving == sockets_.end()) return;  // not told apart: the sockets opened for this transfer stay
    // Exactly one entry stays watched, and sockets left from earlier transfers are unwatched here
    // as well.
    for (Entry& entry : sockets_) entry.watched = &entry == &*serving;
}

std::optional<std::chrono::milliseconds> SocketActivity::SinceLastReceived() const {
    std::optional<std::chrono::milliseconds> latest;
    for (const Entry& entry : sockets_) {
        if (!entry.watched) continue;
        const auto since = SinceLastReceivedOn(entry.socket);
        // The smallest gap wins: watched sockets last fed 300 ms and 40 ms ago give 40 ms.
        if (since && (!latest || *since < *latest)) latest = since;
    }
    return latest;
}

}  // namespace zv::net
