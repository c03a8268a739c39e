#pragma once

// What the bulk issue run hands to bulk printing when the user wants the
// invoices just issued printed: their series and number range, as the three
// boxes of the bulk printing screen take them.

#include <QString>

#include <functional>
#include <optional>

namespace belgeon {

struct BulkPrintRequest {
    QString series;       // "Fatura Seri No:" (Text1)
    QString firstNumber;  // "İlk Fatura No:" (Text2)
    QString lastNumber;   // "Son Fatura No:" (Text3)

    bool operator==(const BulkPrintRequest&) const = default;
};

// The hand-over point. Bulk printing sets its receiver while its screen lives
// (it fills its boxes and prints); the issue run opens that screen and hands
// the request over. A request handed over while no receiver is set waits, and
// goes to the next receiver set; a later request replaces a waiting one.
class BulkPrintHandover {
public:
    using Receiver = std::function<void(const BulkPrintRequest&)>;

    // Sets the receiver (an empty one: none) and gives it a waiting request.
    static void setReceiver(Receiver receiver);
    // Gives the request to the receiver, or keeps it until one is set.
    static void handOver(const BulkPrintRequest& request);
    // The request waiting for a receiver, if any.
    static std::optional<BulkPrintRequest> waiting();
};

}  // namespace belgeon
