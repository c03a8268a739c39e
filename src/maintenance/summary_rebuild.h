#pragma once

// Rebuilds the invoice summary table FATURA_OZET from the stored invoice lines.

#include "invoice/invoice_settings.h"
#include "maintenance/maintenance.h"
#include "platform/database/database.h"

#include <QString>

#include <optional>

namespace belgeon {

// Today's settings: the separators, and the money rules of invoices stored
// without them (lines saved before the rules were kept, or imported). Display
// decimals that do not read leave an invoice's totals unset.
struct RebuildSettings {
    InvoiceSettings invoice;
};

// Throws the whole summary table away and writes one row per series and number
// of FATURALAR, in one transaction (a failure leaves the former rows). Each
// row's totals are the invoice's as issued: storedInvoiceTotals on its lines
// with its header's switches, expense and money rules. Takes the
// run's connection and closes it before its closing line; the live settings are
// invalidated then. Returns false when the rebuild failed (reported as a line).
bool ozet_tablosu_olustur(Database db, const RebuildSettings& settings, const MaintenanceSink& sink);

}  // namespace belgeon
