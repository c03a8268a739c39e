/*
 * Holds the one process-wide access record and reads the waybill screen through it, giving nothing
 * while no snapshot is registered.
 */
#include "waybill/waybill_screen.h"

namespace belgeon {

WaybillScreenAccess& waybillScreenAccess() {
    static WaybillScreenAccess access;
    return access;
}

std::optional<WaybillScreen> currentWaybillScreen() {
    const auto& snapshot = waybillScreenAccess().snapshot;
    if (!snapshot) return std::nullopt;
    return snapshot();
}

}  // namespace belgeon
