// One reading of every price, quantity and line amount typed or carried into a
// line: the sales invoice strip and grid, a product's card price brought in by
// a look-up, the wizard, and the bulk template's strip and grid. A text is read
// whole: as the locale writes numbers, or with its one mark that cannot group
// as the decimal mark.
#include "bulk_fixture.h"

#include "invoice/wizard.h"

using namespace belgeon;
using namespace belgeon::test;

namespace {

class TypedAmounts : public BulkFixture {
protected:
    void SetUp() override {
        BulkFixture::SetUp();
        settings = invoiceTestSettings();
    }
    QString twoPlaces(const Decimal& v) const { return formatAmount(v, 2, settings.format); }
    QString text(const Decimal& v) const { return numberText(v, settings.format); }
    // What the line stores as its quantity: the number text off, an amount on.
    QString storedQuantity(const Decimal& v) const {
        return settings.decimalQuantities ? twoPlaces(v) : text(v);
    }
    // A line added through the strip, priced by the typed amount.
    InvoiceDraftLineRecord salesLine(const QString& quantity, const QString& amount) {
        InvoiceDraftStore(path).tempsil();
        LineStrip s;
        s.productCode = "P";
        s.quantity = quantity;
        s.amount = amount;
        s.vatRate = "18";
        const LineAdded r = urunekle(InvoiceDraftStore(path), s, {"A", "7", "Müşteri"}, settings,
                                     [](const QString&) { return Reply::No; });
        EXPECT_FALSE(r.refusal);
        return draft().last();
    }
    InvoiceDraftLineRecord templateLine(const QString& quantity, const QString& price) {
        templateStore(path).tempsil();
        LineStrip s;
        s.productCode = "P";
        s.quantity = quantity;
        s.price = price;
        s.vatRate = "18";
        const LineAdded r = addTemplateLine(path, s, templateOf(1, 3), settings);
        EXPECT_FALSE(r.refusal);
        return draft(DraftOwner::BulkTemplate).last();
    }
    WizardLinePlan wizardLine(const QString& quantity, const QString& price) {
        return planWizardLine({"P", "Çay", quantity, "Adet", "18", price}, {"51", "Müşteri", "A", false}, settings);
    }
    // Quantity, price and amount cells after `column` was edited.
    QStringList grid(const QString& quantity, const QString& price, int column, PricedBy by) {
        QStringList cells(10);
        cells[4] = quantity;
        cells[6] = price;
        cells[8] = "18";
        GridEditRules rules{false, settings.decimalQuantities, by};
        if (by == PricedBy::UnitPrice) rules.decimals = 2;
        gridCellEdited(cells, column, rules, settings.format);
        return {cells[4], cells[6], cells[9]};
    }
};

}  // namespace

TEST_F(TypedAmounts, OneReadingOnEveryPathWhateverTheQuantitySetting) {
    // Typed in the Turkish notation, written as the current locale writes it;
    // in "0.5", "12.5" and "12.50" the locale's grouping mark cannot group and
    // is the decimal mark.
    const std::pair<const char*, const char*> typed[] = {
        {"1.250", "1250"},          {"1.000,5", "1000.5"},
        {"0,5", "0.5"},             {"12.5", "12.5"},
        {"0.5", "0.5"},             {"2.345,67", "2345.67"},
        {"999.999.999,99", "999999999.99"}, {"1.250,00", "1250"},
        {"12.50", "12.5"},
    };
    for (const bool decimalQuantities : {false, true}) {
        settings.decimalQuantities = decimalQuantities;
        for (const auto& [turkish, plain] : typed) {
            const QString t = localeForm(turkish);
            const Decimal v = *Decimal::fromPlain(QLatin1String(plain));
            const QString kept = readTypedNumber(t, settings.format)->text;  // what a typed cell keeps
            SCOPED_TRACE(t.toStdString() + (decimalQuantities ? ", decimal quantities" : ", whole quantities"));

            // The sales invoice strip: the quantity box, the price box, the add.
            LineStrip s;
            s.price = "1";
            s.quantity = t;
            quantityChanged(s, settings);
            EXPECT_EQ(s.amount, twoPlaces(v));
            s = {};
            s.quantity = "1";
            s.price = t;
            priceTyped(s, settings);
            EXPECT_EQ(s.amount, twoPlaces(v));
            const InvoiceDraftLineRecord byQuantity = salesLine(t, localeForm("10"));
            EXPECT_EQ(str(byQuantity.miktar), storedQuantity(v));
            EXPECT_EQ(str(byQuantity.tutar), "10");
            const InvoiceDraftLineRecord byAmount = salesLine("1", t);
            EXPECT_EQ(str(byAmount.tutar), text(v));
            EXPECT_EQ(str(byAmount.br_fiyat), text(v));

            // A product's card price brought in by the look-up.
            Database::open(path).execute("DELETE FROM STOK");
            addProduct("P", "Çay", t);
            LineStrip looked;
            ASSERT_TRUE(stokbul(path, "P", ProductSearch::ByCode, looked, settings));
            EXPECT_EQ(looked.amount, twoPlaces(v));
            ASSERT_TRUE(productChosen(path, "Çay", looked, settings));
            EXPECT_EQ(looked.amount, twoPlaces(v));

            // The sales invoice grid: the quantity cell, the price cell, the amount cell.
            const QString quantityCell = decimalQuantities ? kept : text(v);
            EXPECT_EQ(grid(t, "1", 4, PricedBy::Amount), (QStringList{quantityCell, "1", text(v)}));
            EXPECT_EQ(grid("1", t, 6, PricedBy::Amount), (QStringList{"1", kept, text(v)}));
            QStringList cells(10);
            cells[4] = "2";
            cells[9] = t;
            gridCellEdited(cells, 9, {}, settings.format);
            EXPECT_EQ(cells[6], text(v / Decimal(2)));

            // The wizard.
            const WizardLinePlan wq = wizardLine(t, "1");
            ASSERT_FALSE(wq.refusal);
            EXPECT_EQ(str(wq.line.miktar), storedQuantity(v));
            EXPECT_EQ(str(wq.line.tutar), twoPlaces(v));
            const WizardLinePlan wp = wizardLine("1", t);
            EXPECT_EQ(str(wp.line.br_fiyat), twoPlaces(v));
            EXPECT_EQ(str(wp.line.tutar), twoPlaces(v));

            // The bulk template's strip and grid.
            const InvoiceDraftLineRecord tq = templateLine(t, "1");
            EXPECT_EQ(str(tq.miktar), storedQuantity(v));
            EXPECT_EQ(str(tq.tutar), twoPlaces(v));
            const InvoiceDraftLineRecord tp = templateLine("1", t);
            EXPECT_EQ(str(tp.br_fiyat), twoPlaces(v));
            EXPECT_EQ(str(tp.tutar), twoPlaces(v));
            EXPECT_EQ(grid(t, "1", 4, PricedBy::UnitPrice), (QStringList{quantityCell, "1", twoPlaces(v)}));
            EXPECT_EQ(grid("1", t, 6, PricedBy::UnitPrice), (QStringList{"1", kept, twoPlaces(v)}));
        }
    }
}

// A VAT rate written with either mark reads the same.
TEST_F(TypedAmounts, PercentagesKeepTheirReadings) {
    LineStrip s;
    s.productCode = "P";
    s.quantity = "1";
    s.price = "111";
    s.vatRate = "11.0";  // "11,0" and "11.0" both read 11 % under either locale
    BulkTemplate t = templateOf(1, 3);
    t.vatModeIndex = 0;
    ASSERT_FALSE(addTemplateLine(path, s, t, settings).refusal);
    EXPECT_EQ(str(draft(DraftOwner::BulkTemplate).last().br_fiyat), localeForm("100,00"));
}
