#pragma once

// Rebuilds the invoice summary table FATURA_OZET from the stored invoice lines.

#include "maintenance/maintenance.h"
#include "platform/database/database.h"

#include <QString>

#include <optional>

namespace belgeon {

struct RebuildSettings {
    std::optional<int> decimals;     // amount decimals; nullopt leaves the totals unset
    QString withholdingNumerator;    // tevkifat_pay
    QString withholdingDenominator;  // tevkifat_payda
};

// Throws the whole summary table away and writes one row per series and number
// of FATURALAR, in one transaction (a failure leaves the former rows). Takes the
// run's connection and closes it before its closing line; the live settings are
// invalidated then. Returns false when the rebuild failed (reported as a line).
bool ozet_tablosu_olustur(Database db, const RebuildSettings& settings, const MaintenanceSink& sink);

}  // namespace belgeon
