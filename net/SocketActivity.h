#pragma once

#include <curl/curl.h>

#include <QByteArray>

#include <chrono>
#include <optional>
#include <vector>

namespace zv::net {

// The sockets of one client's connections, and when a byte last arrived on the connection of the
// transfer under way, as the system's TCP statistics tell: a reply that drips in one byte at a time
// is progress, though libcurl reports nothing until a whole header line is in. Bytes arriving on
// another connection (an idle one kept alive for a later request) are not.
class SocketActivity {
public:
    // Both ends of a connection, as libcurl names them before it sends a request.
    struct Connection {
        QByteArray peerIp;
        int peerPort = 0;
        QByteArray localIp;
        int localPort = 0;
    };

    void BeginTransfer();            // the sockets of earlier transfers are no longer watched
    void Add(curl_socket_t socket);  // opened for the transfer under way
    void Remove(curl_socket_t socket);
    // The request goes out on this connection: from now on only its socket is watched.
    void Watch(const Connection& connection);

    // Time since the last byte arrived on a watched socket; nullopt when the system cannot tell (no
    // socket yet, or no TCP statistics on this platform).
    std::optional<std::chrono::milliseconds> SinceLastReceived() const;

private:
    struct Entry {
        curl_socket_t socket;
        bool watched;
    };

    std::vector<Entry> sockets_;
};

}  // namespace zv::net
