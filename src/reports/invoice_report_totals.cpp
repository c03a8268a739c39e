#include "reports/invoice_report_totals.h"

#include "invoice/number_readings.h"

namespace belgeon {

ReportSums topla(const std::vector<InvoiceSummaryRecord>& rows, const NumberFormat& fmt) {
    ReportSums sums;
    auto add = [&fmt](Decimal& sum, const Text& stored) {
        if (stored) sum += amountReading(*stored, fmt).roundedHalfAwayFromZero(2);
    };
    for (const InvoiceSummaryRecord& r : rows) {
        add(sums.aratoplam, r.aratoplam);
        add(sums.iskonto, r.iskonto);
        add(sums.kdv, r.kdv);
        add(sums.ozelvergi, r.ozelvergi);
        add(sums.geneltoplam, r.geneltoplam);
    }
    return sums;
}

std::optional<ReportTotals> totalTexts(const ReportSums& sums, const QString& amountDecimals, const NumberFormat& fmt) {
    const std::optional<int> decimals = wholeSetting(readAmount(amountDecimals, fmt));
    if (!decimals) return std::nullopt;
    auto text = [&](const Decimal& v) { return formatAmount(v, *decimals, fmt); };
    return ReportTotals{text(sums.aratoplam), text(sums.iskonto), text(sums.kdv), text(sums.ozelvergi),
                        text(sums.geneltoplam)};
}

}  // namespace belgeon
