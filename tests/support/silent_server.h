#pragma once

// A server on loopback that takes every connection and every byte sent to it
// and never says a word (a print server or a mail server that hangs).
//
//   SilentServer server;
//   qputenv("CUPS_SERVER", server.address().toUtf8());

#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace belgeon::test {

class SilentServer {
public:
    SilentServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&at), size) != 0 || ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size) != 0)
            return;
        port_ = ntohs(at.sin_port);
        taking_ = std::thread([this] {
            for (;;) {
                const int c = ::accept(listener_, nullptr, nullptr);
                if (c < 0) return;
                held_.push_back(c);  // read by nobody, answered never
                ++taken_;
            }
        });
    }
    ~SilentServer() {
        ::shutdown(listener_, SHUT_RDWR);
        if (taking_.joinable()) taking_.join();
        ::close(listener_);
        for (int c : held_) ::close(c);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    // "127.0.0.1:port"
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    int connectionsTaken() const { return taken_; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::thread taking_;
    std::atomic_int taken_{0};
    std::vector<int> held_;
};

}  // namespace belgeon::test
