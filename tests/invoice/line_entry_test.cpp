#include "invoice/draft_model.h"
#include "invoice/line_entry.h"
#include "invoice/totals_engine.h"

#include "invoice_fixture.h"

using namespace belgeon;
using namespace belgeon::test;

namespace {

class LineEntry : public InvoiceFixture {
protected:
    LineEntryContext context(bool vatInclusive = false) { return {"A", "7", "Müşteri", vatInclusive}; }
    static LineStrip strip(const char* code, const char* quantity, const char* amount, const char* vat = "18",
                           const char* discount = "") {
        LineStrip s;
        s.productCode = QString::fromUtf8(code);
        s.productName = "Ürün " + s.productCode;
        s.quantity = localeForm(quantity);
        s.amount = localeForm(amount);
        s.vatRate = QString::fromUtf8(vat);
        s.discount = QString::fromUtf8(discount);
        s.unit = "Adet";
        return s;
    }
    LineAdded add(const LineStrip& s, const LineEntryContext& c, bool answer = true, QStringList* asked = nullptr,
                  DraftOwner owner = DraftOwner::SalesInvoice) {
        return urunekle(InvoiceDraftStore(path, owner), s, c, settings, [&](const QString& q) {
            if (asked) *asked << q;
            return answer ? Reply::Yes : Reply::No;
        });
    }
};

}  // namespace

// The checks in their order; each example of a new line.
TEST_F(LineEntry, AddsALineOrRefusesAsATable) {
    struct Case {
        const char* name;
        LineStrip strip;
        LineEntryContext context;
        bool decimalQuantities;
        const char* refusal;  // nullptr: added
        EntryBox focus;
        const char *quantity, *price, *amount;
        const char* vat = nullptr;  // as stored, Turkish form; nothing: as typed
        const char* discount = "0";
    };
    const LineEntryContext ok = context();
    auto withPrice = [](LineStrip s, const char* price) {
        s.price = localeForm(price);
        return s;
    };
    const std::vector<Case> cases = {
        {"number first", strip("P", "", ""), {"A", "", "", false}, false, "Fatura No giriniz!", EntryBox::Number},
        {"number not whole", strip("P", "1", "5"), {"A", "7a", "M", false}, false,
         "Fatura numarası alfabetik karakter içeremez!", EntryBox::Number},
        {"title second", strip("P", "", ""), {"A", "7", "", false}, false, "Müşteri adı giriniz!",
         EntryBox::CustomerTitle},
        {"quantity third", strip("P", "", "25"), ok, false, "Miktarı giriniz!", EntryBox::Quantity},
        {"quantity 0", strip("P", "0", "25"), ok, false, "Miktar sıfırdan farklı bir sayı olmalıdır!",
         EntryBox::Quantity},
        // Every number box is read whole or refuses the line, in the strip's order.
        {"quantity abc", strip("P", "abc", "25"), ok, false, "Miktar bir sayı olmalıdır: \"abc\"", EntryBox::Quantity},
        {"quantity first of the numbers", strip("P", "2 adet", "25", "abc"), ok, false,
         "Miktar bir sayı olmalıdır: \"2 adet\"", EntryBox::Quantity},
        {"discount over 100", strip("P", "1", "25", "18", "150"), ok, false,
         "İsk.% 0 ile 100 arasında bir sayı olmalıdır: \"150\"", EntryBox::Discount},
        {"negative VAT rate", strip("P", "1", "25", "-100"), context(true), false,
         "KDV% sıfır ya da sıfırdan büyük bir sayı olmalıdır: \"-100\"", EntryBox::VatRate},
        {"VAT rate %18", strip("P", "1", "25", "%18"), ok, false,
         "KDV% sıfır ya da sıfırdan büyük bir sayı olmalıdır: \"%18\"", EntryBox::VatRate},
        {"no VAT rate", strip("P", "1", "25", ""), ok, false,
         "KDV% sıfır ya da sıfırdan büyük bir sayı olmalıdır: \"\"", EntryBox::VatRate},
        {"price abc", withPrice(strip("P", "1", "25"), "abc"), ok, false, "Br.Fiyat bir sayı olmalıdır: \"abc\"",
         EntryBox::Price},
        {"amount abc", strip("P", "1", "abc"), ok, false, "Tutar bir sayı olmalıdır: \"abc\"", EntryBox::Amount},
        {"2,5 for 25", strip("P", "2,5", "25"), ok, false, nullptr, EntryBox::None, "2,5", "10", "25"},
        {"2,5 for 25, decimal quantities", strip("P", "2,5", "25"), ok, true, nullptr, EntryBox::None, "2,50", "10",
         "25"},
        {"VAT-inclusive 118 at 18", strip("P", "1", "118"), context(true), false, nullptr, EntryBox::None, "1", "100",
         "100"},
        {"VAT-inclusive 108 at 8", strip("P", "1", "108", "8"), context(true), false, nullptr, EntryBox::None, "1",
         "100", "100"},
        {"3 for 10", strip("P", "3", "10"), ok, false, nullptr, EntryBox::None, "3", "3,33333333333333", "10"},
        // The amount reading for the quantity too: "1.000" is a thousand.
        {"one quantity reading", strip("P", "1.000", "5.000,00"), ok, false, nullptr, EntryBox::None, "1000", "5",
         "5000"},
        {"no amount", strip("", "2", ""), ok, false, nullptr, EntryBox::None, "2", "0", "0"},
        // A mark that cannot group is the decimal mark, and the line keeps the locale's notation.
        {"12.50 for 25", withPrice(strip("P", "12.50", "25", "7.5", "12.5"), "2"), ok, false, nullptr,
         EntryBox::None, "12,5", "2", "25", "7,5", "12,5"},
        // Signs a number does not need are not kept.
        {"+18 and -0", strip("P", "1", "25", "+18", "-0"), ok, false, nullptr, EntryBox::None, "1", "25", "25", "18",
         "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InvoiceDraftStore(path).tempsil();
        settings.decimalQuantities = c.decimalQuantities;
        const LineAdded r = add(c.strip, c.context);
        if (c.refusal) {
            ASSERT_TRUE(r.refusal);
            EXPECT_EQ(r.refusal->message, QString::fromUtf8(c.refusal));
            EXPECT_EQ(r.refusal->focus, c.focus);
            EXPECT_TRUE(draft().isEmpty());
            continue;
        }
        ASSERT_FALSE(r.refusal) << r.refusal->message.toStdString();
        const auto lines = draft();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].ID, r.lineId);
        EXPECT_EQ(str(lines[0].miktar), localeForm(c.quantity));
        EXPECT_EQ(str(lines[0].br_fiyat), localeForm(c.price));
        EXPECT_EQ(str(lines[0].tutar), localeForm(c.amount));
        EXPECT_EQ(str(lines[0].Serino), c.context.series);
        EXPECT_EQ(lines[0].faturano, 7);
        EXPECT_EQ(str(lines[0].VERGI_ORANI), c.vat ? localeForm(c.vat) : c.strip.vatRate);
        EXPECT_EQ(str(lines[0].iskonto), localeForm(c.discount));
        // The strip for the next line: empty but the VAT rate, as the line keeps it.
        LineStrip next;
        next.vatRate = str(lines[0].VERGI_ORANI);
        EXPECT_EQ(r.next, next);
    }
}

// A discount and a VAT rate typed with the mark that cannot group are charged
// as read: the line keeps them as the locale writes them, and the totals read
// them back so.
TEST_F(LineEntry, TypedRatesAreChargedAsTheyRead) {
    ASSERT_FALSE(add(strip("P", "1", "100", "7.5", "12.5"), context()).refusal);
    const auto lines = draft();
    ASSERT_EQ(lines.size(), 1);
    TotalsInput in;
    in.lines << TotalsLine{str(lines[0].tutar), str(lines[0].VERGI_ORANI), str(lines[0].iskonto)};
    const TotalsBoxes b = hesapla(in, settings).boxes;
    EXPECT_EQ(b.discount, localeForm("12,50"));
    EXPECT_EQ(b.subtotal, localeForm("87,50"));
    EXPECT_EQ(b.vat, localeForm("6,56"));
    EXPECT_EQ(b.grandTotal, localeForm("94,06"));
}

TEST_F(LineEntry, MergesIntoTheFirstLineOfTheCodeWhenTheUserSaysYes) {
    QStringList asked;
    ASSERT_FALSE(add(strip("P1", "2", "20", "8", "5"), context()).refusal);
    // No: a second line of the same code.
    ASSERT_FALSE(add(strip("P1", "1", "10"), context(), false, &asked).refusal);
    EXPECT_EQ(asked, QStringList{"P1 kodlu ürün faturada var. Miktarları birleştirilsin mi?"});
    // Yes: into the first, at the new price; the first keeps its VAT rate and discount.
    const LineAdded r = add(strip("p1", "3", "36"), context(), true, &asked);
    EXPECT_TRUE(r.merged);
    auto lines = draft();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(r.lineId, lines[0].ID);
    EXPECT_EQ(str(lines[0].miktar), "5");
    EXPECT_EQ(str(lines[0].br_fiyat), "12");
    EXPECT_EQ(str(lines[0].tutar), localeForm("60,00"));
    EXPECT_EQ(str(lines[0].VERGI_ORANI), "8");
    EXPECT_EQ(str(lines[0].iskonto), "5");
    EXPECT_EQ(str(lines[1].miktar), "1");

    // A line without a code is never merged and nothing is asked.
    asked.clear();
    add(strip("", "1", "5"), context(), true, &asked);
    add(strip("", "1", "5"), context(), true, &asked);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(draft().size(), 4);
}

// Another owner's draft lines are neither merged into, nor shown, nor emptied;
// a code with an apostrophe is just a code.
TEST_F(LineEntry, EachOwnerWorksOnItsOwnLines) {
    ASSERT_FALSE(add(strip("O'1", "1", "10"), context(), true, nullptr, DraftOwner::BulkTemplate).refusal);
    {  // a line of an older database without an owner belongs to the sales invoice screen
        Database db = Database::open(path);
        db.insert("temp", {{"urunkodu", "ESKİ"}, {"Serino", "A"}, {"faturano", 7}});
    }
    QStringList asked;
    ASSERT_FALSE(add(strip("O'1", "2", "20"), context(), true, &asked).refusal);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(draft().size(), 2);
    add(strip("O'1", "1", "10"), context(), true, &asked);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(str(draft()[1].miktar), "3");

    InvoiceDraftStore(path).tempsil();
    EXPECT_TRUE(draft().isEmpty());
    const auto kept = draft(DraftOwner::BulkTemplate);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(str(kept[0].miktar), "1");
}

TEST_F(LineEntry, TypingRulesKeepQuantityPriceAndAmountTogether) {
    LineStrip s;
    quantityChanged(s, settings);
    EXPECT_EQ(s.amount, localeForm("0,00"));  // empty boxes count 0
    s.price = localeForm("12,5");
    s.quantity = "4";
    priceTyped(s, settings);
    EXPECT_EQ(s.amount, localeForm("50,00"));
    s.amount = localeForm("1.000");
    amountTyped(s, settings);
    EXPECT_EQ(s.price, localeForm("250,00"));
    s.quantity = "0";
    s.price = "x";
    amountTyped(s, settings);  // no divisor: the price stays
    EXPECT_EQ(s.price, "x");
    // A box that holds no number (yet) leaves the box it would set as it is.
    for (const char* partial : {"1.2.3", "12,5,6", "abc", "-"}) {
        s = LineStrip{};
        s.price = "2";
        s.quantity = "3";
        quantityChanged(s, settings);
        s.quantity = localeForm(partial);
        quantityChanged(s, settings);
        EXPECT_EQ(s.amount, localeForm("6,00")) << partial;
        s.quantity = "3";
        s.amount = localeForm(partial);
        amountTyped(s, settings);
        EXPECT_EQ(s.price, "2") << partial;
    }

    // Leaving the amount box with a price and no quantity derives the quantity.
    s = LineStrip{};
    s.price = localeForm("2,5");
    s.amount = "10";
    amountLeft(s, settings);
    EXPECT_EQ(s.quantity, "4");
    EXPECT_EQ(s.amount, localeForm("10,00"));
    settings.decimalQuantities = true;
    s.quantity.clear();
    amountLeft(s, settings);
    EXPECT_EQ(s.quantity, localeForm("4,00"));
    s.quantity.clear();
    s.price = "0";
    amountLeft(s, settings);
    EXPECT_EQ(s.quantity, "");

    s.vatRate = "8";
    s.clearAfterAdd();
    EXPECT_EQ(s, (LineStrip{{}, {}, {}, {}, {}, {}, "8", {}, {}}));
}

// Every reading of the quantity box, with decimal quantities on and off.
TEST_F(LineEntry, QuantityReadingsAsATable) {
    struct Case {
        const char* name;
        bool decimalQuantities;
        const char* quantity;
        // amount after the quantity changed (price 2), price after the amount typed
        // (amount 2.500), MIKTAR and BR_FIYAT of the add (amount 2.500).
        const char *amount, *price, *miktar, *brFiyat;
    };
    const std::vector<Case> cases = {
        {"on, thousands", true, "1.250", "2.500,00", "2,00", "1.250,00", "2"},
        {"on, grouped with decimals", true, "1.000,5", "2.001,00", "2,50", "1.000,50", "2,49875062468766"},
        {"on, comma", true, "2,5", "5,00", "1.000,00", "2,50", "1000"},
        {"on, written by the program", true, "1.250,00", "2.500,00", "2,00", "1.250,00", "2"},
        // Off: the same reading; the quantity is stored as the number text of what it reads.
        {"off, thousands", false, "1.250", "2.500,00", "2,00", "1250", "2"},
        {"off, grouped with decimals", false, "1.000,5", "2.001,00", "2,50", "1000,5", "2,49875062468766"},
        {"off, comma", false, "2,5", "5,00", "1.000,00", "2,5", "1000"},
        // A mark that cannot group is the decimal mark, on or off.
        {"on, the other mark", true, "12.50", "25,00", "200,00", "12,50", "200"},
        {"off, the other mark", false, "12.50", "25,00", "200,00", "12,5", "200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.decimalQuantities = c.decimalQuantities;
        LineStrip s;
        s.price = "2";
        s.quantity = localeForm(c.quantity);
        quantityChanged(s, settings);
        EXPECT_EQ(s.amount, localeForm(c.amount));
        priceTyped(s, settings);
        EXPECT_EQ(s.amount, localeForm(c.amount));
        s.amount = localeForm("2.500");
        amountTyped(s, settings);
        EXPECT_EQ(s.price, localeForm(c.price));

        InvoiceDraftStore(path).tempsil();
        const LineAdded r = add(strip("", c.quantity, "2.500"), context());
        ASSERT_FALSE(r.refusal) << r.refusal->message.toStdString();
        EXPECT_EQ(str(draft()[0].miktar), localeForm(c.miktar));
        EXPECT_EQ(str(draft()[0].br_fiyat), localeForm(c.brFiyat));
        EXPECT_EQ(str(draft()[0].tutar), localeForm("2500"));
    }

    // A quantity the program derives and writes reads back unchanged: leaving the
    // amount box derives 1.250,00, the amount follows it and the add stores it.
    settings.decimalQuantities = true;
    LineStrip s;
    s.price = localeForm("2");
    s.amount = localeForm("2.500");
    amountLeft(s, settings);
    EXPECT_EQ(s.quantity, localeForm("1.250,00"));
    EXPECT_EQ(s.amount, localeForm("2.500,00"));
    InvoiceDraftStore(path).tempsil();
    s.vatRate = "18";
    ASSERT_FALSE(urunekle(InvoiceDraftStore(path), s, context(), settings, [](const QString&) { return Reply::Yes; }).refusal);
    EXPECT_EQ(str(draft()[0].miktar), localeForm("1.250,00"));
    EXPECT_EQ(str(draft()[0].br_fiyat), "2");
    // The grid's rule on the written line: the quantity cell keeps 1250.
    QStringList cells(10);
    cells[4] = str(draft()[0].miktar);
    cells[6] = str(draft()[0].br_fiyat);
    gridCellEdited(cells, 4, {false, true}, settings.format);
    EXPECT_EQ(cells[9], "2500");
}

TEST_F(LineEntry, ProductLookUpsFillTheStrip) {
    addProduct("KLM-1", "Kalem", localeForm("2,5"), "8");
    addProduct("D'1", "Defter", "10");
    LineStrip s;
    s.quantity = "5";
    ASSERT_TRUE(stokbul(path, "kal*", ProductSearch::ByName, s, settings));
    EXPECT_EQ(s.productCode, "KLM-1");
    EXPECT_EQ(s.productName, "Kalem");
    EXPECT_EQ(s.vatRate, "8");
    EXPECT_EQ(s.unit, "Adet");
    EXPECT_EQ(s.quantity, "1");
    EXPECT_EQ(s.amount, localeForm("2,50"));

    // Not found: nothing changes, a free-text name keeps what the user typed.
    s.productName = "Serbest";
    const LineStrip before = s;
    EXPECT_FALSE(stokbul(path, "Yok", ProductSearch::ByName, s, settings));
    EXPECT_EQ(s, before);
    ASSERT_TRUE(stokbul(path, "d'1", ProductSearch::ByCode, s, settings));
    EXPECT_EQ(s.productName, "Defter");
    ASSERT_TRUE(productChosen(path, "KALEM", s, settings));
    EXPECT_EQ(s.productCode, "KLM-1");
    EXPECT_EQ(s.productName, "Defter");  // the chosen name box is not rewritten
}

TEST_F(LineEntry, GridRulesAsATable) {
    struct Case {
        const char* name;
        QStringList cells;  // quantity, price, VAT, amount
        int column;
        bool vatInclusive;
        QStringList expected;
        bool decimalQuantities = false;
        const char* refusal = nullptr;  // the row stays as it was
    };
    const std::vector<Case> cases = {
        {"VAT-inclusive amount", {"1", "", "18", "118"}, 9, true, {"1", "100", "18", "100"}},
        {"amount, quantity empty", {"", "4", "18", "10"}, 9, false, {"2,5", "4", "18", "10"}},
        {"amount, quantity given", {"4", "1", "18", "10"}, 9, false, {"4", "2,5", "18", "10"}},
        {"amount, quantity 0", {"0", "7", "18", "10"}, 9, false, {"0", "7", "18", "0"}},
        {"quantity edited", {"3", "2,5", "18", "1"}, 4, false, {"3", "2,5", "18", "7,5"}},
        {"price emptied", {"3", "", "18", "9"}, 6, false, {"3", "0", "18", "0"}},
        {"VAT-inclusive price", {"2", "11,8", "18", "9"}, 6, true, {"2", "10", "18", "20"}},
        {"price with grouping marks", {"2", "1.000,5", "18", "9"}, 7, false, {"2", "1.000,5", "18", "2001"}},
        // With decimal quantities a quantity cell reads as the program writes it.
        {"decimal quantities, quantity edited", {"1.250,00", "2", "18", "1"}, 4, false,
         {"1.250,00", "2", "18", "2500"}, true},
        {"decimal quantities, amount edited", {"1.250", "4", "18", "2500"}, 9, false, {"1.250", "2", "18", "2500"},
         true},
        {"decimal quantities, VAT-inclusive amount", {"1.000", "", "18", "1180"}, 9, true,
         {"1.000", "1", "18", "1000"}, true},
        // Without them the same reading; the quantity cell takes the number text of what it reads.
        {"without them, thousands", {"1.250", "2", "18", "1"}, 4, false, {"1250", "2", "18", "2500"}},
        {"without them, grouped amount", {"2", "", "18", "2.345,67"}, 9, false, {"2", "1172,835", "18", "2345,67"}},
        {"a mark that cannot group", {"12.50", "2", "18", "1"}, 4, false, {"12,5", "2", "18", "25"}},
        // The edited cell that is no number, or a VAT rate a price cannot lose, refuses the edit.
        {"quantity no number", {"abc", "2", "18", "9"}, 4, false, {"abc", "2", "18", "9"}, false,
         "Miktar bir sayı olmalıdır: \"abc\""},
        {"amount no number", {"1", "2", "18", "9 TL"}, 9, false, {"1", "2", "18", "9 TL"}, false,
         "Tutar bir sayı olmalıdır: \"9 TL\""},
        {"negative VAT rate", {"1", "2", "-5", "2"}, 8, false, {"1", "2", "-5", "2"}, false,
         "KDV% sıfır ya da sıfırdan büyük bir sayı olmalıdır: \"-5\""},
        {"VAT-inclusive price at no rate", {"2", "11,8", "%18", "9"}, 6, true, {"2", "11,8", "%18", "9"}, false,
         "KDV% sıfır ya da sıfırdan büyük bir sayı olmalıdır: \"%18\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList cells(10);
        cells[4] = localeForm(c.cells[0].toUtf8().constData());
        cells[6] = localeForm(c.cells[1].toUtf8().constData());
        cells[8] = c.cells[2];
        cells[9] = localeForm(c.cells[3].toUtf8().constData());
        const auto refusal = gridCellEdited(cells, c.column, {c.vatInclusive, c.decimalQuantities}, settings.format);
        EXPECT_EQ(refusal, c.refusal ? std::optional<QString>(QString::fromUtf8(c.refusal)) : std::nullopt);
        if (c.refusal) continue;  // the model writes nothing of a refused row
        EXPECT_EQ((QStringList{cells[4], cells[6], cells[8], cells[9]}),
                  (QStringList{localeForm(c.expected[0].toUtf8().constData()),
                               localeForm(c.expected[1].toUtf8().constData()), c.expected[2],
                               localeForm(c.expected[3].toUtf8().constData())}));
    }
    EXPECT_EQ(gridRowWarning("", true, ""), "Fatura No giriniz!");
    EXPECT_EQ(gridRowWarning("7", false, ""), "Müşteri adı giriniz!");
    EXPECT_FALSE(gridRowWarning("7", true, ""));
}

// Only a row begun in the grid takes the default VAT rate and discount; an
// edit of an existing line keeps its own.
TEST_F(LineEntry, GridModelKeepsAnExistingLinesRateAndDiscount) {
    ASSERT_FALSE(add(strip("P", "2", "20", "8", "5"), context()).refusal);
    InvoiceDraftModel model;
    ASSERT_TRUE(model.show(InvoiceDraftStore(path), DraftScope::of("A", "7"), " 18 "));
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.columnCount(), 10);
    EXPECT_EQ(model.headerData(7, Qt::Horizontal).toString(), "İsk. (%)");
    ASSERT_TRUE(model.setData(model.index(0, 4), "3"));
    auto lines = draft();
    EXPECT_EQ(str(lines[0].VERGI_ORANI), "8");
    EXPECT_EQ(str(lines[0].iskonto), "5");
    EXPECT_EQ(str(lines[0].tutar), "30");

    ASSERT_TRUE(model.insertRows(1, 1));
    EXPECT_EQ(model.text(1, 8), "18");
    EXPECT_EQ(model.text(1, 7), "0");
    ASSERT_TRUE(model.setData(model.index(1, 3), "Elle"));
    lines = draft();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(str(lines[1].VERGI_ORANI), "18");
    EXPECT_EQ(lines[1].faturano, 7);
    EXPECT_EQ(str(lines[1].Serino), "A");
    EXPECT_EQ(lines[1].sahibi, 0);
}
