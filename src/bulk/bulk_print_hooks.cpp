/*
 * The single set of hooks, made on first use and shared by every caller.
 */
#include "bulk/bulk_print_hooks.h"

namespace belgeon {

BulkPrintHooks& bulkPrintHooks() {
    static BulkPrintHooks hooks;
    return hooks;
}

}  // namespace belgeon
