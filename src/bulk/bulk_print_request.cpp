/*
 * Holds one process-wide receiver and at most one waiting request. A request handed over before
 * the bulk printing screen sets its receiver is delivered once it does.
 */
#include "bulk/bulk_print_request.h"

namespace belgeon {

namespace {

struct State {
    BulkPrintHandover::Receiver receiver;
    std::optional<BulkPrintRequest> waiting;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void BulkPrintHandover::setReceiver(Receiver receiver) {
    State& s = state();
    s.receiver = std::move(receiver);
    // The waiting request is copied and cleared before the call, so it is delivered only once even
    // if the receiver hands over again.
    if (s.receiver && s.waiting) {
        const BulkPrintRequest request = *s.waiting;
        s.waiting.reset();
        s.receiver(request);
    }
}

void BulkPrintHandover::handOver(const BulkPrintRequest& request) {
    State& s = state();
    if (s.receiver) {
        s.waiting.reset();
        // A copy: the receiver may set another receiver.
        const Receiver receiver = s.receiver;
        receiver(request);
    } else {
        // A newer request replaces any request still waiting.
        s.waiting = request;
    }
}

// Reading the waiting request leaves it in place.
std::optional<BulkPrintRequest> BulkPrintHandover::waiting() { return state().waiting; }

}  // namespace belgeon
