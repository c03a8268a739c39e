#include "reports/invoice_report_printout.h"

#include <QHash>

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
    using R = InvoiceSummaryRecord;
    static const QHash<QString, Text R::*> texts = {
        {QStringLiteral("fatura_tarihi"), &R::fatura_tarihi}, {QStringLiteral("musteri_adi"), &R::musteri_adi},
        {QStringLiteral("aratoplam"), &R::aratoplam},         {QStringLiteral("iskonto"), &R::iskonto},
        {QStringLiteral("kdv"), &R::kdv},                     {QStringLiteral("ozelvergi"), &R::ozelvergi},
        {QStringLiteral("geneltoplam"), &R::geneltoplam}};
    if (const auto it = texts.constFind(field); it != texts.constEnd()) return str(r.**it);
    return r.faturano ? QString::number(*r.faturano) : QString();  // faturano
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
    // The rule 1 cm below the next row's place, the totals 0.5 cm below the rule.
    const double ruleY = cm(pager.y() + 100), totalsY = cm(pager.y() + 150);
    PrintedPage& page = pager.page();
    page.lines << PrintedLine{1, 20, ruleY};
    page.texts << PrintedText{5, totalsY, QStringLiteral("Rapor Toplamları:")};
    const QString texts[] = {totals.aratoplam, totals.iskonto, totals.kdv, totals.ozelvergi, totals.geneltoplam};
    for (int i = 0; i < 5; ++i) page.texts << PrintedText{reportColumns()[3 + i].lineTo, totalsY, texts[i], true};
    return pager.take();
}

}  // namespace belgeon
