#include "reports/invoice_report_printout.h"

namespace belgeon {

namespace {

const QList<PrintColumn>& reportColumns() {
    static const QList<PrintColumn> columns = {
        {1, QStringLiteral("Fat. No"), 2.5, QStringLiteral("faturano")},
        {3, QStringLiteral("Tarihi"), 4.5, QStringLiteral("fatura_tarihi")},
        {5, QStringLiteral("Ünvan"), 7.5, QStringLiteral("musteri_adi"), false, 18},
        {8, QStringLiteral("Ara Toplam"), 10.5, QStringLiteral("aratoplam"), true},
        {11, QStringLiteral("İskonto"), 12.5, QStringLiteral("iskonto"), true},
        {13, QStringLiteral("K.D.V"), 15.5, QStringLiteral("kdv"), true},
        {16, QStringLiteral("Özel Vergi"), 18.5, QStringLiteral("ozelvergi"), true},
        {19, QStringLiteral("Genel Top."), 20.5, QStringLiteral("geneltoplam"), true},
    };
    return columns;
}

QString fieldText(const InvoiceSummaryRecord& r, const QString& field) {
    if (field == QLatin1String("faturano")) return r.faturano ? QString::number(*r.faturano) : QString();
    const Text InvoiceSummaryRecord::*member = field == QLatin1String("fatura_tarihi") ? &InvoiceSummaryRecord::fatura_tarihi
                                               : field == QLatin1String("musteri_adi") ? &InvoiceSummaryRecord::musteri_adi
                                               : field == QLatin1String("aratoplam")   ? &InvoiceSummaryRecord::aratoplam
                                               : field == QLatin1String("iskonto")     ? &InvoiceSummaryRecord::iskonto
                                               : field == QLatin1String("kdv")         ? &InvoiceSummaryRecord::kdv
                                               : field == QLatin1String("ozelvergi")   ? &InvoiceSummaryRecord::ozelvergi
                                                                                       : &InvoiceSummaryRecord::geneltoplam;
    return str(r.*member);
}

}  // namespace

ListPrintout layoutInvoiceReport(const std::vector<InvoiceSummaryRecord>& rows, const ReportTotals& totals,
                                 double printableHeightCm) {
    using listprint::cm;
    ListPager pager(QStringLiteral("FATURA RAPORU"), reportColumns(), printableHeightCm);
    const FieldText value = [&rows](int row, const QString& field) { return fieldText(rows[size_t(row)], field); };
    for (int row = 0; row < int(rows.size()); ++row) {
        pager.placeRow(row, value);
        pager.nextRow();
    }
    const double ruleY = cm(pager.y() + 100), totalsY = cm(pager.y() + 150);
    PrintedPage& page = pager.page();
    page.lines << PrintedLine{1, 20, ruleY};
    page.texts << PrintedText{5, totalsY, QStringLiteral("Rapor Toplamları:")};
    const QString texts[] = {totals.aratoplam, totals.iskonto, totals.kdv, totals.ozelvergi, totals.geneltoplam};
    for (int i = 0; i < 5; ++i) page.texts << PrintedText{reportColumns()[3 + i].lineTo, totalsY, texts[i], true};
    return pager.take();
}

}  // namespace belgeon
