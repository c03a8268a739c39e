#pragma once

// SIGTERM, SIGHUP and SIGINT (a logout, a shutdown, a closed terminal, Ctrl+C)
// taken as requests to end the program, handled in the event loop: the
// signal's handler only writes a byte to a socket, whose other end the event
// loop reads. SIGKILL stays what it is.
//
//   SystemEndRequests requests([] { /* end the program */ });
//
// One at a time; while it lives the three signals no longer end the process
// by themselves. The handling they had comes back when it goes.

#include <functional>
#include <memory>

class QSocketNotifier;

namespace belgeon {

class SystemEndRequests {
public:
    // `onRequest` runs on the event loop's thread, once for each batch of
    // signals read (several signals in a row may come as one request).
    explicit SystemEndRequests(std::function<void()> onRequest);
    ~SystemEndRequests();
    SystemEndRequests(const SystemEndRequests&) = delete;
    SystemEndRequests& operator=(const SystemEndRequests&) = delete;

private:
    void read();

    std::function<void()> onRequest_;
    int sockets_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace belgeon
