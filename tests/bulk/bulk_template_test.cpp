// The template invoice: its totals under the template's rules, the add of a
// line, the grid's after-edit rule, and the hand-over to bulk printing.
#include "bulk_fixture.h"

#include "invoice/totals_engine.h"

using namespace belgeon;
using namespace belgeon::test;

namespace {

class TemplateLines : public BulkFixture {
protected:
    // The template with both range ends given and the typed line boxes.
    LineAdded add(const char* quantity, const char* price, const char* vat = "18", const char* discount = "",
                  int vatMode = 1, const char* name = "Kalem") {
        LineStrip s;
        s.productName = QString::fromUtf8(name);
        s.productCode = "K1";
        s.quantity = localeForm(quantity);
        s.price = localeForm(price);
        s.vatRate = QString::fromUtf8(vat);
        s.discount = QString::fromUtf8(discount);
        BulkTemplate t = templateOf(1, 3);
        t.vatModeIndex = vatMode;
        return addTemplateLine(path, s, t, settings);
    }
    InvoiceDraftLineRecord last() { return draft(DraftOwner::BulkTemplate).last(); }
};

}  // namespace

// The template's totals are the sales invoice's for the same lines, in both VAT
// modes: under "Dahil" the line add takes the VAT out of the typed price, so the
// lines are net, and VAT, expenses and special tax make the grand total.
TEST_F(TemplateLines, TotalsAreTheSalesInvoicesForTheSameLines) {
    struct Line {
        const char *quantity, *price, *vat, *discount;
    };
    struct Case {
        const char* name;
        std::vector<Line> lines;
        int vatMode;
        bool specialTax, rounding;
        const char *specialRate, *expense;
        // subtotal, discount, VAT, special tax, grand total (Turkish forms).
        std::array<const char*, 5> boxes;
    };
    const std::vector<Case> cases = {
        // Vida 2 × 59 at 18 and Somun 1 × 108 at 8, typed with VAT.
        {"Dahil", {{"2", "59", "18", ""}, {"1", "108", "8", ""}}, 0, true, false, "15", "10,00",
         {"200,00", "0,00", "26,00", "30,00", "266,00"}},
        {"a discounted line and a plain one, Hariç", {{"1", "100", "18", "10"}, {"1", "50", "8", ""}}, 1, true, false, "5", "20,00",
         {"140,00", "10,00", "20,20", "7,00", "187,20"}},
        // The special tax is in the sum that is rounded: 130,50 to the even 130.
        {"Hariç rounded with special tax", {{"1", "100", "18", ""}}, 1, true, true, "12,5", "",
         {"100,00", "0,00", "18,00", "12,50", "130,00"}},
        // The discount total is not rounded line by line: 3 × 0,333 shows 1,00.
        {"three lines of 3,33 at 10 %", {{"1", "3,33", "0", "10"}, {"1", "3,33", "0", "10"}, {"1", "3,33", "0", "10"}},
         1, false, false, "5", "", {"8,99", "1,00", "0,00", "", "8,99"}},
        {"Dahil rounded", {{"3", "11,80", "18", ""}}, 0, false, true, "5", "", {"30,00", "0,00", "5,40", "", "35,00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        templateStore(path).tempsil();
        settings.specialTaxRate = localeForm(c.specialRate);
        settings.roundingEnabled = c.rounding;
        for (const Line& l : c.lines) {
            const LineAdded r = add(l.quantity, l.price, l.vat, l.discount, c.vatMode);
            ASSERT_FALSE(r.refusal) << r.refusal->message.toStdString();
        }
        BulkTemplate t = templateOf(1, 3);
        t.vatModeIndex = c.vatMode;
        t.specialTax = c.specialTax;
        t.expense = localeForm(c.expense);
        const RecomputeResult r = templateTotals(path, t, settings);
        ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        const TotalsBoxes& b = r.totals.boxes;
        EXPECT_EQ((QStringList{b.subtotal, b.discount, b.vat, b.specialTax, b.grandTotal}),
                  (QStringList{localeForm(c.boxes[0]), localeForm(c.boxes[1]), localeForm(c.boxes[2]),
                               localeForm(c.boxes[3]), localeForm(c.boxes[4])}));
        EXPECT_EQ(b.words, amountWords(b.grandTotal, settings));

        // The sales invoice's engine on the same stored lines gives the same boxes.
        TotalsInput in;
        for (const InvoiceDraftLineRecord& l : draft(DraftOwner::BulkTemplate))
            in.lines << TotalsLine{str(l.tutar), str(l.VERGI_ORANI), l.iskonto};
        in.specialTax = c.specialTax;
        in.expense = t.expense;
        const TotalsBoxes sales = hesapla(in, settings).boxes;
        EXPECT_EQ((QStringList{sales.subtotal, sales.discount, sales.vat, sales.specialTax, sales.grandTotal}),
                  (QStringList{b.subtotal, b.discount, b.vat, b.specialTax, b.grandTotal}));
    }
}

TEST(TemplateTotals, NoLinesShowZerosAndKeepTheSpecialTaxBox) {
    TotalsInput in;
    in.specialTax = true;
    in.boxes.specialTax = localeForm("3,00");
    in.boxes.grandTotal = localeForm("12,00");
    in.boxes.words = "eski";
    const TotalsResult r = hesapla(in, bulkTestSettings());
    for (const QString& box : {r.boxes.subtotal, r.boxes.discount, r.boxes.vat, r.boxes.grandTotal})
        EXPECT_EQ(box, "0");
    EXPECT_EQ(r.boxes.specialTax, localeForm("3,00"));
    EXPECT_EQ(r.boxes.words, "");
}


TEST_F(TemplateLines, ChecksComeInOrderAndWriteNothing) {
    struct Case {
        const char* name;
        BulkTemplate t;
        const char* quantity;
        const char* message;
        EntryBox focus;
    };
    BulkTemplate noNumber = templateOf(1, 3);
    noNumber.number = "";
    noNumber.firstCustomer = "";
    BulkTemplate letters = templateOf(1, 3);
    letters.number = "12a";
    BulkTemplate noLast = templateOf(1, 3);
    noLast.lastCustomer = "";
    BulkTemplate noFirst = templateOf(1, 3);
    noFirst.firstCustomer = "";
    const std::vector<Case> cases = {
        {"number, range and quantity empty", noNumber, "", "Fatura No giriniz!", EntryBox::Number},
        {"number with letters", letters, "1", "Fatura numarası alfabetik karakter içeremez!", EntryBox::Number},
        {"last customer empty", noLast, "1", "Müşteri adı giriniz!", EntryBox::CustomerTitle},
        {"first customer empty", noFirst, "1", "Müşteri adı giriniz!", EntryBox::CustomerTitle},
        {"quantity empty", templateOf(1, 3), "", "Miktarı giriniz!", EntryBox::Quantity},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineStrip s;
        s.quantity = QString::fromUtf8(c.quantity);
        s.price = "10";
        const LineAdded r = addTemplateLine(path, s, c.t, settings);
        ASSERT_TRUE(r.refusal);
        EXPECT_EQ(r.refusal->message, QString::fromUtf8(c.message));
        EXPECT_EQ(r.refusal->focus, c.focus);
    }
    EXPECT_TRUE(draft(DraftOwner::BulkTemplate).isEmpty());
}

TEST_F(TemplateLines, StoredFieldsAsATable) {
    struct Case {
        const char* name;
        bool decimalQuantities, pricesIncludeVat;
        const char* decimals;
        const char *quantity, *price, *vat, *discount;
        int vatMode;
        // MIKTAR (number text or amount text), BR_FIYAT, TUTAR, iskonto (Turkish forms).
        const char *miktar, *brFiyat, *tutar, *iskonto;
    };
    const std::vector<Case> cases = {
        {"plain", false, false, "2", "2", "12,5", "18", "", 1, "2", "12,50", "25,00", "0"},
        {"quantity with a comma", false, false, "2", "1,5", "10", "18", "0", 1, "1,5", "10,00", "15,00", "0"},
        // One reading of the quantity box whatever the setting: a mark that cannot group is the decimal mark.
        {"quantity with the other mark", false, false, "2", "1.5", "10", "18", "10", 1, "1,5", "10,00", "15,00", "10"},
        // Decimal quantities: the quantity box reads as an amount, as the program writes it.
        {"decimal quantities", true, false, "2", "1.000,5", "10", "18", "", 1, "1.000,50", "10,00", "10.005,00", "0"},
        {"decimal quantities, thousands", true, false, "2", "1.250", "2", "18", "", 1, "1.250,00", "2,00", "2.500,00",
         "0"},
        {"decimal quantities, comma", true, false, "2", "2,5", "2", "18", "", 1, "2,50", "2,00", "5,00", "0"},
        {"thousands", false, false, "2", "1000", "12,5", "18", "", 1, "1000", "12,50", "12.500,00", "0"},
        // Prices typed with VAT lose it unless the template is on "Dahil".
        {"VAT out at 18", false, true, "2", "1", "118", "18", "", 1, "1", "100,00", "100,00", "0"},
        {"VAT out at 8", false, true, "2", "1", "108", "8", "", 1, "1", "100,00", "100,00", "0"},
        // "Dahil" takes the VAT out too, so the stored lines are net.
        {"Dahil takes the VAT out", false, false, "2", "2", "59", "18", "", 0, "2", "50,00", "100,00", "0"},
        {"Dahil with prices typed with VAT", false, true, "2", "1", "118", "18", "", 0, "1", "100,00", "100,00", "0"},
        // The divisor is 1 + rate / 100, not rounded to the amount decimals.
        {"VAT out without decimals", false, true, "0", "1", "118", "18", "", 1, "1", "100", "100", "0"},
        {"VAT rate with decimals", false, true, "2", "1", "105,5", "5,5", "", 1, "1", "100,00", "100,00", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.decimalQuantities = c.decimalQuantities;
        settings.pricesIncludeVat = c.pricesIncludeVat;
        settings.amountDecimals = c.decimals;
        const LineAdded r = add(c.quantity, c.price, c.vat, c.discount, c.vatMode);
        ASSERT_FALSE(r.refusal) << r.refusal->message.toStdString();
        const InvoiceDraftLineRecord l = last();
        EXPECT_EQ(str(l.miktar), localeForm(c.miktar));
        EXPECT_EQ(str(l.br_fiyat), localeForm(c.brFiyat));
        EXPECT_EQ(str(l.tutar), localeForm(c.tutar));
        EXPECT_EQ(str(l.iskonto), QString::fromUtf8(c.iskonto));
        EXPECT_EQ(str(l.VERGI_ORANI), localeForm(c.vat));
        EXPECT_EQ(str(l.Serino), "A");
        EXPECT_EQ(l.faturano, 1);
        EXPECT_EQ(str(l.aciklama), "Kalem");
    }
}

TEST_F(TemplateLines, TheSameProductTwiceMakesTwoLinesAndOtherOwnersStayApart) {
    draftLine(DraftOwner::SalesInvoice, "K1", "5", "18");
    ASSERT_FALSE(add("1", "10").refusal);
    ASSERT_FALSE(add("2", "10").refusal);
    EXPECT_EQ(draft(DraftOwner::BulkTemplate).size(), 2);
    EXPECT_EQ(draft(DraftOwner::SalesInvoice).size(), 1);
    // The template's emptying leaves the sales invoice's lines.
    templateStore(path).tempsil();
    EXPECT_TRUE(draft(DraftOwner::BulkTemplate).isEmpty());
    EXPECT_EQ(draft(DraftOwner::SalesInvoice).size(), 1);
}

TEST_F(TemplateLines, TotalsWriteEachLinesVatAndTheTemplatesKeyIntoItsOwnLines) {
    draftLine(DraftOwner::BulkTemplate, "P1", localeForm("100,00"), "18", "10", "X", 77);
    draftLine(DraftOwner::BulkTemplate, "P2", localeForm("50,00"), "8", "0", "A", 1);
    draftLine(DraftOwner::SalesInvoice, "S1", localeForm("50,00"), "8", "0", "A", 1);
    BulkTemplate t = templateOf(1, 3);
    t.series = "B";
    t.number = "9";
    t.specialTax = true;
    t.expense = localeForm("20,00");
    const RecomputeResult r = templateTotals(path, t, settings);
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.totals.boxes.grandTotal, localeForm("187,20"));
    const auto lines = draft(DraftOwner::BulkTemplate);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(str(lines[0].kdv_tutari), localeForm("16,2"));
    EXPECT_EQ(str(lines[1].kdv_tutari), localeForm("4"));
    for (const auto& l : lines) {
        EXPECT_EQ(str(l.Serino), "B");
        EXPECT_EQ(l.faturano, 9);
    }
    const auto sales = draft(DraftOwner::SalesInvoice);
    EXPECT_EQ(str(sales[0].Serino), "A");
    EXPECT_EQ(sales[0].kdv_tutari, std::nullopt);
}

TEST(TemplateGrid, AfterEditRuleAsATable) {
    // Columns: ID, code, special, name, quantity, unit, price, discount, VAT, amount.
    struct Case {
        const char* name;
        const char *quantity, *price, *vat, *amount;
        int column;
        bool vatInclusive;
        int decimals;
        const char *priceAfter, *amountAfter;  // Turkish forms
        bool decimalQuantities = false;
    };
    const std::vector<Case> cases = {
        {"quantity edited", "2", "12,50", "18", "12,50", 4, false, 2, "12,50", "25,00"},
        {"quantity with the other mark", "2.5", "12,50", "18", "", 4, false, 2, "12,50", "31,25"},
        {"price emptied", "3", "", "18", "9,00", 6, false, 2, "0", "0,00"},
        {"VAT out at 18", "2", "118", "18", "", 6, true, 2, "100,00", "200,00"},
        {"VAT out at 8", "1", "108", "8", "", 6, true, 2, "100,00", "100,00"},
        {"VAT out without decimals", "1", "118", "18", "", 6, true, 0, "100", "100"},
        // Nets that are exact ties round up, as the sales invoice keeps them.
        {"VAT out, a tie at two decimals", "1", "1,47", "20", "", 6, true, 2, "1,23", "1,23"},
        {"VAT out, a tie at three decimals", "2", "1,449", "20", "", 6, true, 3, "1,208", "2,416"},
        {"quantity edited keeps a VAT-inclusive price", "3", "100,00", "18", "", 4, true, 2, "100,00", "300,00"},
        {"price kept outside VAT-inclusive mode", "1", "118", "18", "", 6, false, 2, "118", "118,00"},
        {"grouped price", "2", "1.234,50", "18", "1.234,50", 4, false, 2, "1.234,50", "2.469,00"},
        {"amount follows price and quantity", "2", "10,00", "18", "99", 9, false, 2, "10,00", "20,00"},
        // With decimal quantities the quantity cell reads as the program writes it.
        {"thousands, decimal quantities", "1.250", "2,00", "18", "", 4, false, 2, "2,00", "2.500,00", true},
        {"grouped with decimals", "1.000,5", "2,00", "18", "", 4, false, 2, "2,00", "2.001,00", true},
        {"thousands without them", "1.250", "2,00", "18", "", 4, false, 2, "2,00", "2.500,00", false},
    };
    const NumberFormat fmt = NumberFormat::current();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList cells = {"1", "K1", "", "Kalem", localeForm(c.quantity), "Adet", localeForm(c.price), "0",
                             QString::fromUtf8(c.vat), localeForm(c.amount)};
        gridCellEdited(cells, c.column, {c.vatInclusive, c.decimalQuantities, PricedBy::UnitPrice, c.decimals}, fmt);
        EXPECT_EQ(cells[6], localeForm(c.priceAfter));
        EXPECT_EQ(cells[9], localeForm(c.amountAfter));
    }
}
