#pragma once

#include <curl/curl.h>

#include <chrono>
#include <optional>
#include <vector>

namespace zv::net {

// The sockets of one client's connections and when a byte last arrived on any of them, as the
// system's TCP statistics tell: a reply that drips in one byte at a time is progress, though libcurl
// reports nothing until a whole header line is in.
class SocketActivity {
public:
    void Add(curl_socket_t socket);
    void Remove(curl_socket_t socket);

    // Time since the last byte arrived on any of the sockets; nullopt when the system cannot tell
    // (no socket yet, or no TCP statistics on this platform).
    std::optional<std::chrono::milliseconds> SinceLastReceived() const;

private:
    std::vector<curl_socket_t> sockets_;
};

}  // namespace zv::net
