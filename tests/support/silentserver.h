#pragma once

#include <QString>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// A server on the loopback that takes connections and never answers: the kernel accepts them
// into the listening socket's backlog, and nobody reads.
class SilentServer {
public:
    SilentServer() {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(socket_, 64) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() {
        if (socket_ >= 0)
            ::close(socket_);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int port() const { return port_; }
    // Whether a client has connected and waits to be taken.
    bool hasWaitingClient() const {
        pollfd entry{socket_, POLLIN, 0};
        return ::poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN);
    }

private:
    int socket_ = -1;
    int port_ = 0;
};

// A kubeconfig whose one context points at the silent server on `port`.
inline QString silentKubeconfigText(int port) {
    return QStringLiteral("apiVersion: v1\nkind: Config\nclusters:\n- name: silent\n  cluster:\n"
                          "    server: http://127.0.0.1:%1\nusers:\n- name: u\n  user: {}\n"
                          "contexts:\n- name: silent\n  context:\n    cluster: silent\n    user: u\n"
                          "current-context: silent\n")
        .arg(port);
}
