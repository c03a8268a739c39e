/*
 * Adds up the five amount fields of the report rows and formats the sums for the totals boxes.
 * Each field has its own Total, which keeps amounts that read as exact hundredths in a 64-bit
 * integer and adds everything else as a Decimal. totalTexts reads the decimals setting first and
 * gives nothing when it is not whole.
 */
#include "reports/invoice_report_totals.h"

#include "db/stored_values.h"

namespace belgeon {

namespace {

// One running total of amounts taken whole: plain amounts of at most two
// decimals add up as whole hundredths, any other through the decimal type.
class Total {
public:
    void add(const Text& stored, const NumberFormat& fmt) {
        if (!stored) return;
        // Example: "12,34" adds 1234 hundredths.
        if (const std::optional<qint64> h = readExactHundredths(*stored, fmt)) {
            qint64 sum = 0;
            // On overflow the sum so far moves into rest_ as a Decimal, and the integer count
            // starts again from this amount.
            if (__builtin_add_overflow(hundredths_, *h, &sum)) {
                rest_ += Decimal(hundredths_) / Decimal(100);
                sum = *h;
            }
            hundredths_ = sum;
            return;
        }
        // Other texts add their leading amount; a text with no leading number adds zero.
        rest_ += readLeadingAmount(*stored, fmt).value_or(Decimal());
    }
    Decimal value() const { return rest_ + Decimal(hundredths_) / Decimal(100); }

private:
    qint64 hundredths_ = 0;
    Decimal rest_;
};

}  // namespace

ReportSums topla(const InvoiceReportRows& rows, const NumberFormat& fmt) {
    Total aratoplam, iskonto, kdv, ozelvergi, geneltoplam;
    for (const InvoiceSummaryRecord& r : rows) {
        aratoplam.add(r.aratoplam, fmt);
        iskonto.add(r.iskonto, fmt);
        kdv.add(r.kdv, fmt);
        ozelvergi.add(r.ozelvergi, fmt);
        geneltoplam.add(r.geneltoplam, fmt);
    }
    return {aratoplam.value(), iskonto.value(), kdv.value(), ozelvergi.value(), geneltoplam.value()};
}

std::optional<ReportTotals> totalTexts(const InvoiceReportRows& rows, const QString& amountDecimals,
                                       const NumberFormat& fmt) {
    // The setting is checked before any summing, so a bad setting costs no pass over the rows.
    const std::optional<int> decimals = wholeSetting(readAmount(amountDecimals, fmt));
    if (!decimals) return std::nullopt;
    const ReportSums sums = topla(rows, fmt);
    auto text = [&](const Decimal& v) { return formatAmount(v, *decimals, fmt); };
    return ReportTotals{text(sums.aratoplam), text(sums.iskonto), text(sums.kdv), text(sums.ozelvergi),
                        text(sums.geneltoplam)};
}

}  // namespace belgeon
