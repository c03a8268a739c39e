#pragma once

// The page bulk printing draws for each invoice: the invoice's own drawing
// with the bulk differences. It knows neither NetFiyat nor NetTutar, puts the
// first address on one line, prints the time of printing for FaturaSaati and
// keeps the invoice's rows in the order they were read.

#include "invoice_print/invoice_print_data.h"
#include "layout/render_layout.h"
#include "platform/printing/page_target.h"

namespace belgeon {

const RenderConfiguration& bulkRenderConfiguration();

// One invoice's page in the print font of its print settings. The page is not ended.
void drawBulkPage(PageTarget& page, const InvoicePrintData& data);

}  // namespace belgeon
