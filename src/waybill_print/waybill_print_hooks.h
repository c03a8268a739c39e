#pragma once

// The waybill's printout: its hooks (those of every document's printout) and
// its DocumentPrinting. The waybill itself comes from the waybill screen's
// access (waybill/waybill_screen.h), the end step that starts a new waybill
// included.

#include "document_print/document_print.h"

namespace belgeon {

DocumentPrintHooks& waybillPrintHooks();

// The waybill's printout: Form77 "Önizleme" (9660 x 9645 twips inside, centred,
// the designer's canvas under the waybill; its opener minimises the main
// window) and Form45 over the waybill of the waybill screen Form27, drawn by
// waybillRenderConfiguration. No waybill screen: no rows.
const DocumentPrinting& waybillPrinting();

}  // namespace belgeon
