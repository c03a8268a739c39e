/*
 * Shows a screen's failures in an exclamation box, either at once or, inside nested batches, only
 * the first one once the outermost batch ends.
 */
#include "document_screen/screens/failure_reports.h"

#include "platform/dialogs/dialogs.h"

namespace belgeon::docui {

FailureReports::Batch::~Batch() {
    if (--r_.depth_ > 0 || !r_.first_) return;
    const QString message = *r_.first_;
    // Cleared before the box opens, so the next batch starts with no kept failure.
    r_.first_.reset();
    msgBox(r_.screen_, message, MsgIcon::Exclamation);
}

Notice FailureReports::report(const QString& message) {
    if (depth_ > 0) {
        if (!first_) first_ = message;
        return Notice::Seen;
    }
    return msgBox(screen_, message, MsgIcon::Exclamation);
}

}  // namespace belgeon::docui
