/*
 * Records in the shared app context which caller asked for a picker. It then opens the customer or
 * product picker through the catalog hooks, but only when that hook is set.
 */
#include "catalog/screens/picker_opener.h"

#include "catalog/catalog_hooks.h"
#include "platform/context/app_context.h"

namespace belgeon::catalogui {

void openPicker(PickerKind kind, const QString& callerWord) {
    if (kind == PickerKind::Customer) {
        appContext().customerPickerCaller = callerWord;
        if (catalogHooks().openCustomerPicker) catalogHooks().openCustomerPicker();
    } else {
        appContext().productPickerCaller = callerWord;
        if (catalogHooks().openProductPicker) catalogHooks().openProductPicker();
    }
}

}  // namespace belgeon::catalogui
