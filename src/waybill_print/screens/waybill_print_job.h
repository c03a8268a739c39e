#pragma once

// The waybill print job: the waybill on the waybill screen, on the printer and
// paper form of the waybill print settings, once per copy.

#include "platform/context/message_sink.h"
#include "shell/screens/print_copies.h"

namespace belgeon {

class WaybillPrintJob {
public:
    explicit WaybillPrintJob(MessageSink& messages) : messages_(messages) {}

    // `yazdir`: the copies of the waybill print settings (printCopies), each a
    // fresh snapshot of the waybill in the print font, its time that of its
    // drawing. Then, unless held back: a new waybill on the waybill screen (yeni), the
    // main window maximised and activated, the preview closed.
    PrintOutcome yazdir();

private:
    MessageSink& messages_;
};

}  // namespace belgeon
