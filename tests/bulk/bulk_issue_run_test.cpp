// The issue run over a customer range on a real database: numbers per
// series, lines and summary rows per customer, the checks, and a run that
// fails halfway.
#include "bulk_fixture.h"

#include "invoice/invoice_store.h"

#include <QDate>

using namespace belgeon;
using namespace belgeon::test;

namespace {

class IssueRun : public BulkFixture {
protected:
    void SetUp() override {
        BulkFixture::SetUp();
        c1 = addCustomer("C1", QStringLiteral("Birinci Ltd."));
        c2 = addCustomer("C2", QStringLiteral("İkinci'nin Şirketi"));
        c3 = addCustomer("C3", std::nullopt, QStringLiteral(""), std::nullopt);
        c4 = addCustomer("C4", QStringLiteral("Dördüncü"));
        // Series A holds 1 to 5, series B 1 to 9, and a purchase of A numbered 50.
        for (int n = 1; n <= 5; ++n) storeInvoiceLine("A", n);
        for (int n = 1; n <= 9; ++n) storeInvoiceLine("B", n);
        storeInvoiceLine("A", 50, "A");
        // The template: two lines; the sales invoice screen keeps a draft of its own.
        draftLine(DraftOwner::BulkTemplate, "P1", localeForm("100,00"), "18", "10");
        draftLine(DraftOwner::BulkTemplate, "P2", localeForm("50,00"), "8");
        draftLine(DraftOwner::SalesInvoice, "S1", localeForm("7,00"), "18", "0", "A", 6);
    }
    BulkIssueOutcome run(const BulkTemplate& t, QList<std::pair<int, int>>* progress = nullptr) {
        return BulkIssueRun(path, settings).run(t, [progress](int done, int total) {
            if (progress) *progress << std::pair{done, total};
        });
    }

    qint64 c1 = 0, c2 = 0, c3 = 0, c4 = 0;
};

}  // namespace

TEST_F(IssueRun, EachCustomerOfTheRangeGetsTheNextNumberWithTheTemplatesLinesAndASummaryRow) {
    BulkTemplate t = templateOf(c2, c4);
    t.specialTax = true;
    t.expense = localeForm("20,00");
    QList<std::pair<int, int>> progress;
    const BulkIssueOutcome out = run(t, &progress);
    ASSERT_TRUE(out.complete()) << out.failure.toStdString();
    EXPECT_EQ(out.customers, 3);
    EXPECT_EQ(out.issued, 3);
    EXPECT_EQ(progress, (QList<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    // Numbers follow the highest sales invoice of series A only.
    EXPECT_EQ(out.printRequest(), (BulkPrintRequest{"A", "6", "8"}));

    const auto lines = storedLines("Serino = 'A' AND FATURANO >= 6 AND FATURANO <= 8");
    ASSERT_EQ(lines.size(), 6);
    const QList<std::pair<qint64, QString>> expected = {{6, "C2"}, {6, "C2"}, {7, "C3"}, {7, "C3"}, {8, "C4"}, {8, "C4"}};
    for (int i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const InvoiceLineRecord& l = lines[i];
        EXPECT_EQ(l.FATURANO, expected[i].first);
        EXPECT_EQ(str(l.musterikodu), expected[i].second);
        EXPECT_EQ(str(l.urunkodu), i % 2 ? "P2" : "P1");
        EXPECT_EQ(str(l.fatura_tarihi), "05/03/2024");
        EXPECT_EQ(str(l.irsaliye_tarihi), "06/03/2024");
        EXPECT_EQ(str(l.irsaliye_no), "");
        EXPECT_EQ(l.kdvdahil, 1);
        EXPECT_EQ(str(l.fatura_notu), "Aylık aidat\r\n");
        EXPECT_EQ(str(l.masraf), localeForm("20,00"));
        EXPECT_EQ(str(l.alis_satis), "S");
        EXPECT_EQ(l.tevkifatli, false);
        EXPECT_EQ(l.ozelvergili, true);
        EXPECT_EQ(str(l.ozelvergi_tutar), localeForm("7,00"));
        EXPECT_EQ(str(l.ozelvergi_oran), "5");
        EXPECT_EQ(str(l.kdv_tutari), localeForm(i % 2 ? "4" : "16,2"));
    }
    // The customer's header as stored, an empty address or tax number and a missing title included.
    EXPECT_EQ(str(lines[0].ADI_SOYADI), "İkinci'nin Şirketi");
    EXPECT_EQ(str(lines[0].adresi1), "Cadde C2\r\nMahalle\r\n");
    EXPECT_EQ(str(lines[0].adresi2), "Kat 2");
    EXPECT_EQ(str(lines[0].vergidairesi), "VD C2");
    EXPECT_EQ(str(lines[2].ADI_SOYADI), "");
    EXPECT_EQ(str(lines[2].adresi2), "");
    EXPECT_EQ(str(lines[2].vergino), "");

    // One summary row per invoice: the same date and totals, each its own customer.
    const auto rows = summaries();
    ASSERT_EQ(rows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const InvoiceSummaryRecord& r = rows[i];
        EXPECT_EQ(str(r.serino), "A");
        EXPECT_EQ(r.faturano, 6 + i);
        EXPECT_EQ(str(r.fatura_tarihi), "05/03/2024");
        EXPECT_EQ(r.fatura_tarihi2, QDate(2024, 3, 5));
        EXPECT_EQ(str(r.aratoplam), localeForm("140,00"));
        EXPECT_EQ(str(r.iskonto), localeForm("10,00"));
        EXPECT_EQ(str(r.kdv), localeForm("20,20"));
        EXPECT_EQ(str(r.ozelvergi), localeForm("7,00"));
        EXPECT_EQ(str(r.geneltoplam), localeForm("187,20"));
        EXPECT_EQ(str(r.alis_satis), "S");
    }
    EXPECT_EQ(str(rows[0].musteri_kodu), "C2");
    EXPECT_EQ(str(rows[0].musteri_adi), "İkinci'nin Şirketi");
    EXPECT_EQ(str(rows[2].musteri_kodu), "C4");

    // The template's lines went; the sales invoice's draft stays.
    EXPECT_TRUE(draft(DraftOwner::BulkTemplate).isEmpty());
    EXPECT_EQ(draft(DraftOwner::SalesInvoice).size(), 1);
}

TEST_F(IssueRun, AVatInclusiveTemplateStoresTheVatAmountAndTheSpecialTaxOffStillStoresTheRate) {
    BulkTemplate t = templateOf(c1, c1);
    t.vatModeIndex = 0;
    const BulkIssueOutcome out = run(t);
    ASSERT_TRUE(out.complete()) << out.failure.toStdString();
    const auto rows = summaries();
    ASSERT_EQ(rows.size(), 1);
    // The lines are net (the line add took the VAT out): the grand total carries the VAT.
    EXPECT_EQ(str(rows[0].kdv), localeForm("20,20"));
    EXPECT_EQ(str(rows[0].geneltoplam), localeForm("160,20"));
    EXPECT_EQ(str(rows[0].ozelvergi), "");
    const auto lines = storedLines();
    EXPECT_EQ(lines.last().kdvdahil, 0);
    EXPECT_EQ(lines.last().ozelvergili, false);
    EXPECT_EQ(str(lines.last().ozelvergi_oran), "5");
}

TEST_F(IssueRun, NothingStoredIsDeletedOrReplaced) {
    // The typed start number is a stored invoice: it stays whole; numbering
    // follows the highest number ("007" reads as 7).
    BulkTemplate t = templateOf(c1, c2);
    t.number = "003";
    // A summary row whose lines are gone is taken over by the invoice issued under its number.
    sql("INSERT INTO FATURA_OZET (serino, faturano, musteri_kodu, alis_satis) VALUES ('A', 6, 'OLD', 'S')");
    const BulkIssueOutcome out = run(t);
    ASSERT_TRUE(out.complete()) << out.failure.toStdString();
    EXPECT_EQ(storedLines("Serino = 'A' AND FATURANO = 3").size(), 1);
    EXPECT_EQ(out.printRequest(), (BulkPrintRequest{"A", "6", "7"}));
    const auto rows = summaries();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(str(rows[0].musteri_kodu), "C1");
    EXPECT_EQ(str(rows[1].musteri_kodu), "C2");
}

TEST_F(IssueRun, ChecksRefuseInOrderBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        std::function<void(BulkTemplate&)> change;
        const char* message;
        TemplateBox focus;
    };
    const std::vector<Case> cases = {
        {"number empty", [](BulkTemplate& t) { t.number = ""; t.firstCustomer = ""; }, "Fatura No giriniz!",
         TemplateBox::Number},
        {"number not whole", [](BulkTemplate& t) { t.number = "1e3"; },
         "Fatura numarası alfabetik karakter içeremez!", TemplateBox::Number},
        {"first empty", [](BulkTemplate& t) { t.firstCustomer = ""; t.lastCustomer = ""; },
         "Müşteri başlangıç kodunu giriniz!", TemplateBox::FirstCustomer},
        {"last empty", [](BulkTemplate& t) { t.lastCustomer = ""; }, "Müşteri bitiş kodunu giriniz!",
         TemplateBox::LastCustomer},
        {"first not a number", [](BulkTemplate& t) { t.firstCustomer = "C1"; },
         "Müşteri başlangıç kodu bir sayı olmalıdır!", TemplateBox::FirstCustomer},
        {"last not a number", [](BulkTemplate& t) { t.lastCustomer = "4 ve 5"; },
         "Müşteri bitiş kodu bir sayı olmalıdır!", TemplateBox::LastCustomer},
        {"date", [](BulkTemplate& t) { t.invoiceDate = "31/02/2024"; },
         "Fatura tarihi okunamadı: \"31/02/2024\". Tarihi gün/ay/yıl olarak yazınız.", TemplateBox::InvoiceDate},
        {"expense no number", [](BulkTemplate& t) { t.expense = "1.2.3"; },
         "Toplam Masraf bir sayı olmalıdır: \"1.2.3\"", TemplateBox::Expense},
        // A range the other way round, or without customers, issues nothing and keeps the template.
        {"range reversed", [this](BulkTemplate& t) { t.firstCustomer = QString::number(c4); t.lastCustomer = "1"; },
         "Müşteri aralığında müşteri yok; fatura oluşturulmadı.", TemplateBox::FirstCustomer},
        {"range empty", [](BulkTemplate& t) { t.firstCustomer = "100"; t.lastCustomer = "200"; },
         "Müşteri aralığında müşteri yok; fatura oluşturulmadı.", TemplateBox::FirstCustomer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BulkTemplate t = templateOf(c1, c4);
        c.change(t);
        const BulkIssueOutcome out = run(t);
        ASSERT_TRUE(out.refusal);
        EXPECT_EQ(out.refusal->message, QString::fromUtf8(c.message));
        EXPECT_EQ(out.refusal->focus, c.focus);
        EXPECT_FALSE(out.printRequest());
    }
    EXPECT_EQ(storedLines().size(), 15);
    EXPECT_TRUE(summaries().isEmpty());
    EXPECT_EQ(draft(DraftOwner::BulkTemplate).size(), 2);

    // Without template lines (the sales invoice's do not count).
    templateStore(path).tempsil();
    const BulkIssueOutcome out = run(templateOf(c1, c4));
    ASSERT_TRUE(out.refusal);
    EXPECT_EQ(out.refusal->message, "Fatura kaydı için bir satır eklemediniz!");
}

TEST_F(IssueRun, AFailureHalfwayStopsTheRunWithWholeInvoicesOnlyAndSaysSo) {
    // The database refuses the second line of the third customer's invoice.
    sql("CREATE TRIGGER refuse_c3 BEFORE INSERT ON FATURALAR WHEN NEW.musterikodu = 'C3' AND NEW.urunkodu = 'P2' "
        "BEGIN SELECT RAISE(ABORT, 'disk dolu'); END");
    const BulkIssueOutcome out = run(templateOf(c1, c4));
    EXPECT_FALSE(out.complete());
    EXPECT_EQ(out.customers, 4);
    EXPECT_EQ(out.issued, 2);
    ASSERT_TRUE(out.firstNotIssued);
    EXPECT_EQ(str(out.firstNotIssued->KODU), "C3");
    EXPECT_TRUE(out.failure.contains("disk dolu")) << out.failure.toStdString();
    EXPECT_EQ(out.printRequest(), (BulkPrintRequest{"A", "6", "7"}));

    // Invoices 6 and 7 whole, nothing of the third: no line, no summary row.
    EXPECT_EQ(storedLines("Serino = 'A' AND FATURANO >= 6 AND alis_satis = 'S'").size(), 4);
    EXPECT_TRUE(storedLines("musterikodu IN ('C3', 'C4')").isEmpty());
    const auto rows = summaries();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(str(rows[1].musteri_kodu), "C2");
    // The template stays for another attempt.
    EXPECT_EQ(draft(DraftOwner::BulkTemplate).size(), 2);

    const QString report = out.stoppedReport();
    EXPECT_TRUE(report.contains("Oluşturulan: 2 fatura (A seri 6 - 7 numaralar)")) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Oluşturulmayan: 2 müşteri, C3 kodlu müşteriden (ID %1)").arg(c3)))
        << report.toStdString();
    EXPECT_TRUE(report.contains("disk dolu"));

    // Another attempt from the customer that failed issues the rest under the next numbers.
    sql("DROP TRIGGER refuse_c3");
    const BulkIssueOutcome again = run(templateOf(c3, c4));
    ASSERT_TRUE(again.complete());
    EXPECT_EQ(again.printRequest(), (BulkPrintRequest{"A", "8", "9"}));
    EXPECT_EQ(summaries().size(), 4);
}

// A row of another kind at the next free number (outside data) does not stop
// the run: the numbers move past it, as on the sales invoice screen.
TEST_F(IssueRun, ARowOfAnotherKindAtTheNextNumberIsPassedOver) {
    storeInvoiceLine("A", 6, "A");
    storeInvoiceLine("A", 8, "");
    const BulkIssueOutcome out = run(templateOf(c2, c3));
    ASSERT_TRUE(out.complete()) << out.failure.toStdString();
    EXPECT_EQ(out.issued, 2);
    EXPECT_EQ(out.printRequest(), (BulkPrintRequest{"A", "7", "9"}));
    EXPECT_EQ(storedLines("Serino = 'A' AND FATURANO = 7 AND alis_satis = 'S'").size(), 2);
    EXPECT_EQ(storedLines("Serino = 'A' AND FATURANO = 9 AND alis_satis = 'S'").size(), 2);
    EXPECT_EQ(storedLines("Serino = 'A' AND FATURANO IN (6, 8) AND alis_satis = 'S'").size(), 0);
    EXPECT_EQ(InvoiceStore(path).nextNumber("A"), 10);
}
