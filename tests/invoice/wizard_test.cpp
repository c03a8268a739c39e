/*
 * Exercises the sales invoice wizard: planWizardLine turning typed boxes into a draft line or a
 * refusal naming the box to focus, then proposedInvoiceNumber, finishRefusal, the customer and
 * product lists and the hand-over date. Each test works on the database at the fixture's path, so
 * rows and draft lines added by one step are seen by later calls in the same test. The table test
 * sets both settings flags on every case before planning, so no case inherits another case's mode.
 */
#include "invoice/totals_engine.h"
#include "invoice/wizard.h"

#include "invoice_fixture.h"

using namespace belgeon;
using namespace belgeon::test;

namespace {

// Fixture with helpers that build wizard boxes and put invoice headers straight into the database.
class Wizard : public InvoiceFixture {
protected:
    // Box order is code, name, quantity, unit, VAT rate, price. Quantity and price are written in
    // the running locale's form, but the VAT rate stays as typed, so cases can feed rate texts
    // such as "%18" or "1.8" unchanged.
    static WizardLineBoxes boxes(const char* quantity, const char* price, const char* vat = "18",
                                 const char* name = "Çay") {
        return {"P1", QString::fromUtf8(name), localeForm(quantity), "Adet", QString::fromUtf8(vat),
                localeForm(price)};
    }
    // Inserts a bare sales ('S') invoice row holding only series and number, which is enough for
    // the number proposal to see it.
    void addInvoice(const QString& series, qint64 number) {
        Database db = Database::open(path);
        db.execute("INSERT INTO FATURALAR (Serino, FATURANO, alis_satis) VALUES (?, ?, 'S')", {series, number});
    }
};

}  // namespace

// The checks in their order, the conversion rule of the screen, the readings
// of the boxes and the fields of the line.
TEST_F(Wizard, LinesAsATable) {
    // Each row either names a refusal and its focused box, or leaves refusal null and gives the
    // expected quantity, price, amount and per-unit VAT texts in Turkish form.
    struct Case {
        const char* name;
        WizardLineBoxes boxes;
        WizardLineContext context;
        bool pricesIncludeVat = false, decimalQuantities = false;
        const char* refusal = nullptr;
        EntryBox focus = EntryBox::None;
        const char *quantity = "", *price = "", *amount = "", *unitVat = "";
        const char* vat = nullptr;  // VERGI_ORANI in Turkish form; nothing: as typed
    };
    // Both contexts target invoice A 51 for the same customer and differ only in the VAT-inclusive
    // flag, which the loop recomputes anyway.
    const WizardLineContext plain{"51", "Müşteri", "A", false};
    const WizardLineContext dahil{"51", "Müşteri", "A", true};
    const std::vector<Case> cases = {
        {"number first", boxes("", ""), {"", "", "A", false}, false, false, "Fatura No giriniz!", EntryBox::Number},
        {"number not whole", boxes("1", "5"), {"5x", "M", "A", false}, false, false,
         "Fatura numarası alfabetik karakter içeremez!", EntryBox::Number},
        {"title", boxes("", ""), {"51", "", "A", false}, false, false, "Müşteri adı giriniz!",
         EntryBox::CustomerTitle},
        {"quantity", boxes("", "5"), plain, false, false, "Miktarı giriniz!", EntryBox::Quantity},
        // The number boxes read as the invoice screen reads them, in the page's order.
        {"quantity no number", boxes("abc", "5", "%18"), plain, false, false, "Miktar bir sayı olmalıdır: \"abc\"",
         EntryBox::Quantity},
        {"no VAT rate", boxes("1", "5", ""), plain, false, false,
         "K.D.V % sıfır ya da sıfırdan büyük bir sayı olmalıdır: \"\"", EntryBox::VatRate},
        {"VAT rate no number", boxes("1", "5", "%18"), plain, false, false,
         "K.D.V % sıfır ya da sıfırdan büyük bir sayı olmalıdır: \"%18\"", EntryBox::VatRate},
        {"negative VAT rate", boxes("1", "5", "-100"), dahil, false, false,
         "K.D.V % sıfır ya da sıfırdan büyük bir sayı olmalıdır: \"-100\"", EntryBox::VatRate},
        {"price no number", boxes("1", "5 TL"), plain, false, false, "Birim Fiyat bir sayı olmalıdır: \"5 TL\"",
         EntryBox::Price},
        // The rate the line charges is the rate checked: 1.8 is 1,8 %.
        {"VAT rate with the other mark", boxes("1", "100", "1.8"), plain, false, false, nullptr, EntryBox::None, "1",
         "100,00", "100,00", "1,8", "1,8"},
        {"118 under Dahil", boxes("1", "118"), dahil, false, false, nullptr, EntryBox::None, "1", "100,00",
         "100,00", "18"},
        {"118 under Hariç", boxes("1", "118"), plain, false, false, nullptr, EntryBox::None, "1", "118,00", "118,00",
         "21,24"},
        {"118 under Hariç, prices include VAT", boxes("1", "118"), plain, true, false, nullptr, EntryBox::None, "1",
         "100,00", "100,00", "18"},
        {"108 at 8 under Dahil", boxes("2", "108", "8"), dahil, false, false, nullptr, EntryBox::None, "2", "100,00",
         "200,00", "8"},
        {"net price to two decimals", boxes("3", "10"), dahil, false, false, nullptr, EntryBox::None, "3", "8,47",
         "25,41", "1,5246"},
        {"2,5 read 2.5", boxes("2,5", "10"), plain, false, false, nullptr, EntryBox::None, "2,5", "10,00", "25,00",
         "1,8"},
        {"decimal quantities", boxes("2,5", "10"), plain, false, true, nullptr, EntryBox::None, "2,50", "10,00",
         "25,00", "1,8"},
        // With decimal quantities the quantity box reads as the program writes quantities.
        {"decimal quantities, grouped", boxes("1.250,5", "4"), plain, false, true, nullptr, EntryBox::None,
         "1.250,50", "4,00", "5.002,00", "0,72"},
        // A price with more decimals than amounts keep is kept rounded, and taxed as kept.
        {"price of three decimals", boxes("2", "1,234"), plain, false, false, nullptr, EntryBox::None, "2", "1,23",
         "2,47", "0,2214"},
        {"empty name and price", boxes("1", "", "18", ""), plain, false, false, nullptr, EntryBox::None, "1", "0,00",
         "0,00", "0"},
    };
    // Traced: "net price to two decimals" under Dahil takes 10 / 1,18 = 8,4745 to 8,47, the amount
    // 3 × 8,47 = 25,41 and the unit VAT 8,47 × 0,18 = 1,5246. The price of 1,234 instead gives the
    // amount 2 × 1,234 = 2,468, shown as 2,47, while its VAT uses the kept 1,23.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.pricesIncludeVat = c.pricesIncludeVat;
        settings.decimalQuantities = c.decimalQuantities;
        // Index 0 stands for Dahil and 1 for Hariç here. The result replaces the case's own flag,
        // which is how pricesIncludeVat turns "118 under Hariç" into a net price of 100,00.
        const bool inclusive = vatInclusiveMode(c.context.vatInclusive ? 0 : 1, settings);
        WizardLineContext context = c.context;
        context.vatInclusive = inclusive;
        const WizardLinePlan plan = planWizardLine(c.boxes, context, settings);
        // For a refused plan only the message and focus are checked; its line is not inspected.
        if (c.refusal) {
            ASSERT_TRUE(plan.refusal);
            EXPECT_EQ(plan.refusal->message, QString::fromUtf8(c.refusal));
            EXPECT_EQ(plan.refusal->focus, c.focus);
            continue;
        }
        // Streaming the message makes an unexpected refusal readable in the failure output.
        ASSERT_FALSE(plan.refusal) << plan.refusal->message.toStdString();
        const InvoiceDraftLineRecord& l = plan.line;
        EXPECT_EQ(str(l.miktar), localeForm(c.quantity));
        EXPECT_EQ(str(l.br_fiyat), localeForm(c.price));
        EXPECT_EQ(str(l.tutar), localeForm(c.amount));
        EXPECT_EQ(str(l.kdv_tutari), localeForm(c.unitVat));
        EXPECT_EQ(l.faturano, 51);
        EXPECT_EQ(str(l.Serino), "A");
        // With no expected rate, the stored rate must equal the box text exactly, as with "18".
        // "1.8" instead comes back as 1,8.
        EXPECT_EQ(str(l.VERGI_ORANI), c.vat ? localeForm(c.vat) : c.boxes.vatRate);
        EXPECT_EQ(str(l.iskonto), "0");
        EXPECT_EQ(l.Ozelkod, QString(""));
        EXPECT_EQ(str(l.aciklama), c.boxes.name);
        EXPECT_EQ(str(l.birimi), "Adet");
    }

    // Without decimal quantities the same reading: "1.250,5" reads 1250.5, stored as its number text.
    settings.decimalQuantities = false;
    // Here the price "4" is passed as typed, not through localeForm, and 1250,5 × 4 gives the
    // amount 5.002,00.
    const WizardLinePlan dots = planWizardLine({"", "", localeForm("1.250,5"), "", "18", "4"}, plain, settings);
    EXPECT_EQ(str(dots.line.miktar), localeForm("1250,5"));
    EXPECT_EQ(str(dots.line.tutar), localeForm("5.002,00"));

    // The rate the wizard checked is the rate the invoice charges.
    const WizardLinePlan rated = planWizardLine(boxes("1", "100", "1.8"), plain, settings);
    ASSERT_FALSE(rated.refusal);
    TotalsInput in;
    // Feeds the wizard line into the totals engine. A line of 100 at the checked rate of 1,8 %
    // must yield VAT of 1,80, so the line's stored rate is the one the invoice charges.
    in.lines << TotalsLine{str(rated.line.tutar), str(rated.line.VERGI_ORANI), str(rated.line.iskonto)};
    EXPECT_EQ(hesapla(in, settings).boxes.vat, localeForm("1,80"));

    // The same product twice: two lines.
    addWizardLine(InvoiceDraftStore(path), boxes("1", "5"), plain, settings);
    addWizardLine(InvoiceDraftStore(path), boxes("1", "5"), plain, settings);
    EXPECT_EQ(draft().size(), 2);
}

// The highest number of all series + 1.
TEST_F(Wizard, ProposesTheNumberAfterTheHighestOfAllSeries) {
    // With no invoices stored, the proposal starts at 1.
    EXPECT_EQ(proposedInvoiceNumber(path), "1");
    // Series A stops at 10 while B holds 50, so "51" shows that the maximum is taken across all
    // series, not within A.
    for (int n = 1; n <= 10; ++n) addInvoice("A", n);
    addInvoice("B", 50);
    EXPECT_EQ(proposedInvoiceNumber(path), "51");
}

// "Bitir" needs a line among those shown and a whole number.
TEST_F(Wizard, FinishNeedsLinesAndANumber) {
    const InvoiceDraftStore store(path);
    // Wraps finishRefusal so that an accepted finish compares as an empty string.
    auto refusal = [&](const DraftScope& scope, const QString& number) {
        const auto r = finishRefusal(store, scope, number);
        return r ? r->message : QString();
    };
    EXPECT_EQ(refusal(DraftScope::all(), "51"),
              "Fatura satırlarına henüz ürün eklemediniz!\r\nLütfen en az bir satır ürün ekleyin.");
    // Lines left from earlier work count while the wizard shows them all.
    InvoiceDraftStore(path, DraftOwner::BulkTemplate).add(InvoiceDraftLineRecord{});
    // A line owned by the bulk template does not satisfy the check, so the refusal stays.
    EXPECT_NE(refusal(DraftScope::all(), "51"), "");
    // This line belongs to A 7, so scope all and scope A 7 accept while scope A 51 still refuses.
    addWizardLine(store, boxes("1", "5"), {"7", "M", "A", false}, settings);
    EXPECT_EQ(refusal(DraftScope::all(), "51"), "");
    EXPECT_NE(refusal(DraftScope::of("A", "51"), "51"), "");
    EXPECT_EQ(refusal(DraftScope::of("A", "7"), "7"), "");
    // The number is checked even when lines exist, and "7b" is refused for its letter.
    EXPECT_EQ(refusal(DraftScope::all(), "7b"), "Fatura numarası alfabetik karakter içeremez!");
    EXPECT_EQ(refusal(DraftScope::all(), ""), "Fatura No giriniz!");
}

// The lists in Turkish order; the dates of the hand-over.
TEST_F(Wizard, ListsAndDates) {
    Database db = Database::open(path);
    // All rows share the code "K"; only the titles are listed.
    for (const char* title : {"Dere", "Çelik", "Cam", "ılgın", "İnci"}) {
        db.execute("INSERT INTO MUSTERI (KODU, ADI_SOYADI) VALUES (?, ?)", {QString("K"), QString::fromUtf8(title)});
    }
    // Turkish order puts C before Ç before D, and dotless ı before dotted İ.
    EXPECT_EQ(customerTitles(path), (QStringList{"Cam", "Çelik", "Dere", "ılgın", "İnci"}));
    addProduct("Ş2", "Ayva", "1");
    addProduct("S1", "Çilek", "1");
    addProduct("Ç3", "Bal", "1");
    const ProductLists p = productLists(path);
    // Codes and names are sorted separately, so the two lists do not stay paired: Ç3 is Bal, but
    // the first name is Ayva.
    EXPECT_EQ(p.codes, (QStringList{"Ç3", "S1", "Ş2"}));
    EXPECT_EQ(p.names, (QStringList{"Ayva", "Bal", "Çilek"}));
    // Day and month are zero-padded in the form dd.MM.yyyy.
    EXPECT_EQ(handoverDate(QDate(2012, 3, 5)), "05.03.2012");
}
