/*
 * Derives bulk printing's render configuration from the invoice's own and plans one invoice page
 * with it. The configuration is built once, on first use, and reused for every page.
 */
#include "bulk/bulk_print_page.h"

namespace belgeon {

namespace {

RenderConfiguration makeBulkConfiguration() {
    RenderConfiguration c = invoiceRenderConfiguration();
    const QStringList netKeys = {QStringLiteral("NetFiyat"), QStringLiteral("NetTutar")};
    // Net price and net amount leave both the keys and the line columns, so neither is drawn.
    // Clearing rowOrder leaves the rows in the order they were read.
    c.keys.removeIf([&](const QString& key) { return netKeys.contains(key); });
    c.lineColumns.removeIf([&](const LineColumn& column) { return netKeys.contains(column.key); });
    c.rowOrder.clear();
    for (HeaderField& f : c.header) {
        if (f.key == QLatin1String("Adres1")) f.placement = Placement::OneLine;
        // FaturaSaati loses its stored column and value and gets an HH:mm clock format instead.
        if (f.key == QLatin1String("FaturaSaati")) {
            f.column.clear();
            f.value.clear();
            f.clockFormat = QStringLiteral("HH:mm");
        }
    }
    return c;
}

}  // namespace

const RenderConfiguration& bulkRenderConfiguration() {
    static const RenderConfiguration configuration = makeBulkConfiguration();
    return configuration;
}

PagePlan planBulkPage(PageTarget& page, const InvoicePrintData& data) {
    // The print font is set on the page before planning, so the plan measures text in that font.
    applyPrintFont(page, data.print);
    return planPage(page, documentSnapshot(data), bulkRenderConfiguration());
}

QString bulkLinesLeftOffQuestion(const QString& series, const QList<InvoiceLinesLeftOff>& invoices) {
    constexpr int kNamed = 10;
    QString text = QStringLiteral("Bazı faturalar kağıda sığmıyor:\n");
    // Only the first ten invoices are named: with 13, ten lines follow and then one line counting
    // the other 3.
    for (int i = 0; i < invoices.size() && i < kNamed; ++i) {
        text += QStringLiteral("%1 seri %2 numaralı faturanın %3\n")
                    .arg(series, QString::number(invoices[i].number), linesLeftOffText(invoices[i].lines));
    }
    if (invoices.size() > kNamed) text += QStringLiteral("ve %1 fatura daha.\n").arg(invoices.size() - kNamed);
    return text + QStringLiteral("Yine de yazdırılsın mı?");
}

}  // namespace belgeon
