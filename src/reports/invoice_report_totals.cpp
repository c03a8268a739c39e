#include "reports/invoice_report_totals.h"

#include "db/stored_values.h"

namespace belgeon {

namespace {

// One running total: plain amounts at two decimals add up as whole
// hundredths, any other through the decimal type.
class Total {
public:
    explicit Total(int decimals) : decimals_(decimals) {}
    void add(const Text& stored, const NumberFormat& fmt) {
        if (!stored) return;
        if (decimals_ == 2) {
            if (const std::optional<qint64> h = readAmountHundredths(*stored, fmt)) {
                qint64 sum = 0;
                if (__builtin_add_overflow(hundredths_, *h, &sum)) {
                    rest_ += Decimal(hundredths_) / Decimal(100);
                    sum = *h;
                }
                hundredths_ = sum;
                return;
            }
        }
        rest_ += readLeadingAmount(*stored, fmt).value_or(Decimal()).roundedHalfAwayFromZero(decimals_);
    }
    Decimal value() const { return rest_ + Decimal(hundredths_) / Decimal(100); }

private:
    int decimals_;
    qint64 hundredths_ = 0;
    Decimal rest_;
};

}  // namespace

ReportSums topla(const InvoiceReportRows& rows, int decimals, const NumberFormat& fmt) {
    Total aratoplam(decimals), iskonto(decimals), kdv(decimals), ozelvergi(decimals), geneltoplam(decimals);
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
    const std::optional<int> decimals = wholeSetting(readAmount(amountDecimals, fmt));
    if (!decimals) return std::nullopt;
    const ReportSums sums = topla(rows, *decimals, fmt);
    auto text = [&](const Decimal& v) { return formatAmount(v, *decimals, fmt); };
    return ReportTotals{text(sums.aratoplam), text(sums.iskonto), text(sums.kdv), text(sums.ozelvergi),
                        text(sums.geneltoplam)};
}

}  // namespace belgeon
