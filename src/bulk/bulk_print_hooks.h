#pragma once

// What bulk printing takes from the sales invoice screen. The screens that own
// it connect these at start-up; unset, no invoice can be loaded and a run
// stops at its first invoice.

#include <QString>

#include <functional>

namespace belgeon {

struct BulkPrintHooks {
    // Loads the stored invoice of this series and number into the sales
    // invoice screen (faturabul), whose totals and words the page then prints
    // (read through invoicePrintHooks().invoiceScreen). False when nothing was
    // loaded: the screen has told why, or the user kept its unsaved lines.
    std::function<bool(const QString& series, const QString& number)> faturabul;
    // Starts a new invoice on the sales invoice screen (yenifatura).
    std::function<void()> yenifatura;
};

BulkPrintHooks& bulkPrintHooks();

}  // namespace belgeon
