#include "net/SocketActivity.h"

#include <algorithm>

#ifdef __linux__
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace zv::net {
namespace {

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

}  // namespace

void SocketActivity::Add(curl_socket_t socket) {
    // A socket that libcurl closed without telling (a failed connect) leaves its number behind.
    if (std::find(sockets_.begin(), sockets_.end(), socket) == sockets_.end()) sockets_.push_back(socket);
}

void SocketActivity::Remove(curl_socket_t socket) { std::erase(sockets_, socket); }

std::optional<std::chrono::milliseconds> SocketActivity::SinceLastReceived() const {
    std::optional<std::chrono::milliseconds> latest;
    for (const curl_socket_t socket : sockets_) {
        const auto since = SinceLastReceivedOn(socket);
        if (since && (!latest || *since < *latest)) latest = since;
    }
    return latest;
}

}  // namespace zv::net
