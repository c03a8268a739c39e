#pragma once

#include "catalog/picker_handover.h"

#include <QString>

namespace belgeon::catalogui {

// Stores the caller word and opens the customer or product picker, which
// hands its choice to the target registered under that word.
void openPicker(PickerKind kind, const QString& callerWord);

}  // namespace belgeon::catalogui
