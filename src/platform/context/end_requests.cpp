/*
 * Carries the three end signals into the event loop: the handler writes the signal number as one
 * byte into sockets_[0], the notifier on sockets_[1] calls read(), and read() drains the socket
 * and runs the callback once. writeEnd and the saved handlers are file-wide, so only one instance
 * can own them at a time.
 */
#include "platform/context/end_requests.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <iterator>

#include <sys/socket.h>
#include <unistd.h>

namespace belgeon {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The end the handler writes to; -1 while no SystemEndRequests lives.
volatile sig_atomic_t writeEnd = -1;
struct sigaction before[std::size(kSignals)];

extern "C" void onEndSignal(int signal) {
    // errno is saved and restored because write() may change it under the interrupted code.
    const int savedErrno = errno;
    const char byte = char(signal);
    if (writeEnd >= 0) {
        // Non-blocking: with the socket full a request is waiting already.
        [[maybe_unused]] const ssize_t n = ::write(writeEnd, &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

SystemEndRequests::SystemEndRequests(std::function<void()> onRequest) : onRequest_(std::move(onRequest)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, sockets_) != 0) {
        // Without a socket pair no handler is installed, and the destructor returns early.
        sockets_[0] = sockets_[1] = -1;
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(sockets_[1], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { read(); });
    // Set before the handlers go in, so an early signal already has an end to write to.
    writeEnd = sockets_[0];
    struct sigaction action = {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &before[i]);
}

SystemEndRequests::~SystemEndRequests() {
    if (sockets_[0] < 0) return;
    // The earlier handlers go back first; only then is writeEnd cleared and the sockets closed.
    for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &before[i], nullptr);
    writeEnd = -1;
    notifier_.reset();
    ::close(sockets_[0]);
    ::close(sockets_[1]);
}

void SystemEndRequests::read() {
    char bytes[64];
    bool any = false;
    while (::read(sockets_[1], bytes, sizeof bytes) > 0) any = true;
    // Reading until the socket is empty folds a burst of signals into one callback.
    if (any && onRequest_) onRequest_();
}

}  // namespace belgeon
