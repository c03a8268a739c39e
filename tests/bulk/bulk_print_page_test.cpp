// The bulk page beside the invoice page of the same stored invoice, drawn on a
// PDF page and read back: the same items at the same places but for the net
// columns, the first address, the time and the order of the rows. Runs under
// tr_TR.UTF-8 (decimal comma) and en_US.UTF-8 (decimal point).
#include "bulk/bulk_print_page.h"

#include "invoice_print/invoice_print_fixture.h"

#include <QTime>

using namespace belgeon;
using namespace belgeon::test;

namespace {

class BulkPage : public InvoicePrintFixture<> {
protected:
    static RenderedPdf invoicePage(const InvoicePrintData& data) {
        return RenderedPdf(documentSnapshot(data), invoiceRenderConfiguration());
    }
    static RenderedPdf bulkPage(const InvoicePrintData& data) {
        return RenderedPdf(documentSnapshot(data), bulkRenderConfiguration());
    }
};

// A word and its place, to the hundredth of a centimetre.
QString placed(const PlacedWord& w) {
    return QStringLiteral("%1 @ %2, %3").arg(w.text).arg(w.x, 0, 'f', 2).arg(w.y, 0, 'f', 2);
}

QStringList placedWords(const RenderedPdf& page, const std::function<bool(const PlacedWord&)>& leaveOut) {
    QStringList out;
    for (const PlacedWord& w : page.words)
        if (!leaveOut(w)) out << placed(w);
    out.sort();
    return out;
}

}  // namespace

TEST_F(BulkPage, DrawsTheInvoicePageWithoutNetColumnsWithTheAddressOnOneLineAndTheTimeOfPrinting) {
    storeFixtureInvoice();
    const InvoicePrintData data = read();
    const RenderedPdf invoice = invoicePage(data);
    const QString before = QTime::currentTime().toString(QStringLiteral("HH:mm"));
    const RenderedPdf bulk = bulkPage(data);
    const QString after = QTime::currentTime().toString(QStringLiteral("HH:mm"));
    ASSERT_TRUE(bulk.ok);

    // The fixture's layout puts NetFiyat at 13 and NetTutar at 15 on the line rows (7 to 9.5 cm).
    auto netColumn = [](const PlacedWord& w) {
        return w.y > 6.9 && w.y < 9.6 && (std::abs(w.right - 15) < kNear || std::abs(w.right - 17) < kNear);
    };
    const QStringList address = {"Atatürk", "Cad.", "Kadıköy", "İstanbul"};
    auto addressOrTime = [&](const PlacedWord& w) {
        return address.contains(w.text) || (std::abs(w.x - 18) < kNear && std::abs(w.y - 3) < kNear);
    };
    int netWords = 0;
    for (const PlacedWord& w : invoice.words) netWords += netColumn(w) ? 1 : 0;
    EXPECT_EQ(netWords, 8) << "the invoice page draws both net columns of its four lines, discounted or not";
    for (const PlacedWord& w : bulk.words) EXPECT_FALSE(netColumn(w)) << placed(w).toStdString();

    // Everything else stands where the invoice page puts it.
    EXPECT_EQ(placedWords(bulk, addressOrTime),
              placedWords(invoice, [&](const PlacedWord& w) { return netColumn(w) || addressOrTime(w); }));

    // The address's two lines side by side at its place; the invoice page stacks them.
    QList<PlacedWord> line;
    for (const PlacedWord& w : bulk.words)
        if (address.contains(w.text)) line << w;
    ASSERT_EQ(line.size(), address.size()) << bulk.texts().join(' ').toStdString();
    EXPECT_NEAR(line.first().x, 8, kNear);
    for (qsizetype i = 0; i < line.size(); ++i) {
        EXPECT_EQ(line[i].text, address[i]);
        EXPECT_NEAR(line[i].y, 1, kNear) << line[i].text.toStdString();
    }
    EXPECT_TRUE(invoice.has("Kadıköy", 8, 1 + invoice.lineHeight));

    // The time of printing, not the invoice screen's time box.
    EXPECT_TRUE(invoice.has("14:30", 18, 3));
    EXPECT_TRUE(bulk.has(before, 18, 3) || bulk.has(after, 18, 3)) << bulk.texts().join(' ').toStdString();
}

TEST_F(BulkPage, RowsAreDrawnInTheOrderTheyWereRead) {
    storeFixtureInvoice();
    InvoicePrintData data = read();
    // The invoice's rows as a database may deliver them without an order: last stored first.
    std::vector<QVariantList> reversed;
    for (int i = data.rows.rowCount() - 1; i >= 0; --i) reversed.push_back(data.rows.row(i));
    data.rows = RecordSet(data.rows.columns(), std::move(reversed));
    const RenderedPdf invoice = invoicePage(data), bulk = bulkPage(data);
    struct Row {
        const char* code;
        double invoiceY, bulkY;  // the first description wraps and takes two spacings
    } rows[] = {{"U1", 7, 8.5}, {"U2", 8, 8}, {"U3", 8.5, 7.5}, {"U4", 9, 7}};
    for (const Row& r : rows) {
        EXPECT_TRUE(invoice.has(r.code, 0.5, r.invoiceY)) << r.code;
        EXPECT_TRUE(bulk.has(r.code, 0.5, r.bulkY)) << r.code << "\n" << bulk.texts().join(' ').toStdString();
    }
    EXPECT_TRUE(bulk.has("ikinci", 3.2, 9)) << "the wrapped description's second line";
}
