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

// One invoice's page planned on `page` in the print font of its print
// settings: what its question reads and what paintPlan prints.
PagePlan planBulkPage(PageTarget& page, const InvoicePrintData& data);

// An invoice of the range of which something does not reach the paper.
struct InvoiceLinesLeftOff {
    qint64 number = 0;
    LinesOnPaper lines;
};
// Asked before pages of a bulk run go to paper, naming those invoices (the
// first ten, then how many more): "Bazı faturalar kağıda sığmıyor: ... Yine de
// yazdırılsın mı?"
QString bulkLinesLeftOffQuestion(const QString& series, const QList<InvoiceLinesLeftOff>& invoices);

}  // namespace belgeon
