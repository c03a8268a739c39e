#include "db/stored_values.h"
#include "invoice/invoice_store.h"
#include "invoice/line_entry.h"
#include "invoice/number_readings.h"
#include "invoice/waybill_intake.h"
#include "invoice/waybill_marks.h"
#include "shell/working_database.h"

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

#include "file_faults.h"
#include "waybill_fixture.h"

#include <QFile>
#include <QFileInfo>

using namespace belgeon;
using namespace belgeon::test;

namespace {

class Waybills : public WaybillFixture {
protected:
    WaybillIntakeState state(const QString& customer = "M'1") { return {customer, "A", "7", "", {}}; }
    WaybillIntake take(WaybillIntakeState& s, const QString& series, const QString& number, QStringList* asked = nullptr,
                       QList<bool> answers = {}) {
        return irsaliye_yukle(InvoiceDraftStore(path), series, number, s, settings, [&](const QString& q) {
            if (asked) *asked << q;
            return answers.isEmpty() || answers.takeFirst() ? Reply::Yes : Reply::No;
        });
    }
    // "series/number" of the picker's rows for a customer.
    QStringList openWaybills(const QString& customer) {
        const RecordSet rs = openWaybillsSource(path, customer).fetch(0, 0);
        QStringList out;
        for (int r = 0; r < rs.rowCount(); ++r) out << rs.text(r, "serino") + u'/' + rs.text(r, "irsaliye_no");
        return out;
    }
    // The invoice on screen after the take-ins, ready to save.
    InvoiceScreen screenOf(const WaybillIntakeState& s) {
        InvoiceScreen screen;
        screen.series = s.series;
        screen.number = s.number;
        screen.customerCode = s.customerCode;
        screen.customerTitle = "O'Neil Ltd.";
        screen.invoiceDate = "05.03.2012";
        screen.waybillNumbers = s.waybillNumbers;
        screen.waybills = s.waybills;
        return screen;
    }
    InvoiceStore store() { return InvoiceStore(path, DraftOwner::SalesInvoice, waybillMarkHooks()); }
    static QString lineText(const InvoiceDraftLineRecord& l) {
        auto t = [](const Text& v) { return v ? *v : QStringLiteral("∅"); };
        return t(l.urunkodu) + " " + t(l.miktar) + " " + t(l.br_fiyat) + " " + t(l.VERGI_ORANI) + " " + t(l.tutar);
    }
    int count(const QString& sql) { return Database::open(path).scalar(sql).toInt(); }
    QStringList draftLines() {
        QStringList out;
        for (const auto& l : draft()) out << lineText(l);
        return out;
    }
};

}  // namespace

// Each take-in appends the number and the pair, prices the lines from the
// products and refuses a waybill already taken in.
TEST_F(Waybills, TakeInAsATable) {
    addProduct("P1", "Çay", localeForm("12,50"), "18");
    addProduct("P2", "Şeker", "4", "8");
    addProduct("Q1", "Kalem", "2", "18");
    addProduct("P'1", "Defter", "3", "8");
    addWaybills({{"A", "5", "M'1", "P1", "3"},
                 {"A", "7", "M'1", "P2", localeForm("1.500,00")},
                 {"A", "8", "M'1", "Q*", "1"},
                 {"A'", "9", "M'1", "P'1", "2"}});
    const struct Step {
        const char *startNumbers, *series, *number;
        const char* message;  // "" none
        const char* numbers;  // Text4 after
        QStringList newLines;
    } steps[] = {
        {"", "A", "5", "", "5", {localeForm("P1 3 12,50 18 37,50")}},
        {"5", "A", "7", "", "5,7", {localeForm("P2 1.500,00 4,00 8 6.000,00")}},
        {"5,7", "A", "5", "Bu irsaliye faturada zaten var!", "5,7", {}},
        // A code is a pattern: its wildcards keep their meaning; an apostrophe is just a character.
        {"5,7", "A", "8", "", "5,7,8", {localeForm("Q* 1 2,00 18 2,00")}},
        {"5,7,8", "A'", "9", "", "5,7,8,9", {localeForm("P'1 2 3,00 8 6,00")}},
    };
    WaybillIntakeState s = state();
    QStringList expected;
    QList<WaybillPair> pairs;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.number);
        ASSERT_EQ(s.waybillNumbers, step.startNumbers);
        const WaybillIntake r = take(s, QString::fromUtf8(step.series), step.number);
        EXPECT_EQ(r.message, QString::fromUtf8(step.message));
        EXPECT_EQ(r.taken, step.newLines.size() > 0);
        EXPECT_EQ(s.waybillNumbers, step.numbers);
        if (r.taken) pairs << WaybillPair{QString::fromUtf8(step.series), step.number};
        EXPECT_EQ(s.waybills, pairs);
        expected += step.newLines;
        EXPECT_EQ(draftLines(), expected);
    }
    for (const auto& l : draft()) {
        EXPECT_EQ(str(l.Serino), "A");
        EXPECT_EQ(l.faturano, 7);
        EXPECT_EQ(str(l.birimi), "Adet");
        EXPECT_EQ(str(l.aciklama), "Ürün " + str(l.urunkodu));
    }

    // A number typed by hand stays in front.
    WaybillIntakeState typed = state();
    typed.waybillNumbers = "A1";
    InvoiceDraftStore(path).tempsil();
    take(typed, "A", "5");
    EXPECT_EQ(typed.waybillNumbers, "A1,5");
    EXPECT_EQ(typed.waybills, (QList<WaybillPair>{{"A", "5"}}));

    // The invoice number has to be a whole number.
    WaybillIntakeState lettered = state();
    lettered.number = "7a";
    EXPECT_EQ(take(lettered, "A", "5").message, "Fatura numarası alfabetik karakter içeremez!");
    EXPECT_TRUE(lettered.waybills.isEmpty());
}

// A line's amount is price times quantity exactly as the decimal type reads
// them, whether they hold two decimals or more, a sign, a unit or no number.
TEST_F(Waybills, LineAmountsAreExactWhateverThePricesLook) {
    const struct {
        const char* price;  // Turkish form, swapped under a decimal-point locale
        const char* quantity;
    } cases[] = {
        {"12,50", "3"},        {"1,005", "3"},      {"12,345", "1,5"},  {"2,675", "1"},   {"0,125", "2"},
        {"4", "1,005"},        {"1,25", "-2"},      {"-0,01", "0,4"},
        {"1.234,5", "1.000"},  {"9.999.999.999.999.999,99", "1.000"},   {"7,10", "2,50"}, {"3", ""},
    };
    for (const char* decimals : {"2", "0", "3"}) {
        SCOPED_TRACE(decimals);
        settings.amountDecimals = decimals;
        {
            Database db = Database::open(path);
            db.execute("DELETE FROM STOK");
            db.execute("DELETE FROM irsaliyeler");
            db.execute("DELETE FROM temp");
        }
        QList<WaybillLine> waybill;
        int i = 0;
        for (const auto& c : cases) {
            const QString code = QStringLiteral("P%1").arg(++i);
            addProduct(code, "Ürün", localeForm(c.price));
            waybill << WaybillLine{"A", "5", "M'1", code, localeForm(c.quantity)};
        }
        addWaybills(waybill);
        WaybillIntakeState s = state();
        ASSERT_EQ(take(s, "A", "5").added, int(std::size(cases)));
        const QList<InvoiceDraftLineRecord> lines = draft();
        ASSERT_EQ(lines.size(), qsizetype(std::size(cases)));
        for (int k = 0; k < lines.size(); ++k) {
            auto read = [&](const char* t) { return readLeadingAmount(localeForm(t), settings.format).value_or(Decimal()); };
            const Decimal amount = read(cases[k].price) * read(cases[k].quantity);
            EXPECT_EQ(str(lines[k].tutar), formatAmount(amount, QString(decimals).toInt(), settings.format))
                << cases[k].price << " x " << cases[k].quantity;
        }
    }
}

// A product's stored price and VAT rate are read as the line strip reads them
// once a look-up puts them in its boxes, older texts kept as typed included
// ("2.5" under a decimal comma is 2,5), the price kept as the strip keeps a unit
// price and the rate as the locale writes it; a price or rate the strip would
// refuse refuses the take-in, which adds nothing.
TEST_F(Waybills, StoredPricesReadAsTheStripReadsThem) {
    const struct {
        const char *price, *vat;  // Turkish forms as stored, swapped under a decimal point
        const char *keptPrice, *keptVat, *amount;  // of two pieces; nothing: refused with `refusal`
        const char* refusal;
    } cases[] = {
        {"2.5", "18", "2,50", "18", "5,00", nullptr},
        {"12.50", "1.8", "12,50", "1,8", "25,00", nullptr},
        {"1.5", "8", "1,50", "8", "3,00", nullptr},
        {"1.250", "18", "1.250,00", "18", "2.500,00", nullptr},
        {"+3", "+8", "3,00", "8", "6,00", nullptr},
        {"1,234", "18", "1,23", "18", "2,47", nullptr},  // kept in the amounts' decimals, the amount from all of it
        {"", "", "", "", "0,00", nullptr},
        {"12 TL", "18", nullptr, nullptr, nullptr, "P1 kodlu ürün: Br.Fiyat bir sayı olmalıdır: \"12 TL\""},
        {"++18.5", "18", nullptr, nullptr, nullptr, "P1 kodlu ürün: Br.Fiyat bir sayı olmalıdır: \"++18.5\""},
        {"5", "-5", nullptr, nullptr, nullptr,
         "P1 kodlu ürün: KDV% sıfır ya da sıfırdan büyük bir sayı olmalıdır: \"-5\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        {
            Database db = Database::open(path);
            db.execute("DELETE FROM STOK");
            db.execute("DELETE FROM irsaliyeler");
            db.execute("DELETE FROM temp");
        }
        addProduct("P1", "Çay", localeForm(c.price), localeForm(c.vat));
        addWaybills({WaybillLine{"A", "5", "M'1", "P1", "2"}});
        WaybillIntakeState s = state();
        const WaybillIntake in = take(s, "A", "5");
        if (c.refusal) {
            EXPECT_EQ(in.message, QString::fromUtf8(c.refusal).replace(QString::fromUtf8(c.price), localeForm(c.price)));
            EXPECT_FALSE(in.taken);
            EXPECT_TRUE(draft().isEmpty());
            continue;
        }
        EXPECT_TRUE(in.taken) << in.message.toStdString();
        EXPECT_EQ(draftLines(), QStringList{QStringLiteral("P1 2 %1 %2 %3")
                                                .arg(localeForm(c.keptPrice), localeForm(c.keptVat),
                                                     localeForm(c.amount))});
    }
}

// The merge question of every line whose code the draft has, the line just
// added included; quantities add up by the amount reading.
TEST_F(Waybills, MergesAsTheUserAnswers) {
    addProduct("P1", "Çay", localeForm("12,50"));
    addWaybills({{"B", "9", "M'1", "P1", "3"},
                 {"B", "9", "M'1", "p1", localeForm("2,5")},
                 {"B", "9", "M'1", "", "1"},
                 {"B", "9", "M'1", "", "1"},
                 {"A", "5", "M'1", "P1", "1"},
                 {"A", "6", "M'1", "X9", "2"},
                 {"A", "6", "M'1", "P1", "1"}});
    QStringList asked;
    WaybillIntakeState s = state();
    WaybillIntake r = take(s, "B", "9", &asked);
    EXPECT_EQ(asked, QStringList{"p1 kodlu ürün faturada var. Miktarları birleştirilsin mi?"});
    EXPECT_EQ(r.added, 3);
    EXPECT_EQ(r.merged, 1);
    EXPECT_EQ(draftLines(), (QStringList{localeForm("P1 5,5 12,50 18 68,75"), " 1 ∅ ∅ ∅", " 1 ∅ ∅ ∅"}));

    // No: a second line of the code.
    asked.clear();
    take(s, "A", "5", &asked, {false});
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(draft().size(), 4);

    // A product missing from the products: a new line without price; merged
    // into, a line keeps its price and only its quantity grows.
    InvoiceDraftLineRecord typed;
    typed.urunkodu = "X9";
    typed.miktar = "1";
    typed.br_fiyat = "7";
    typed.tutar = "7";
    typed.Serino = "A";
    typed.faturano = 7;
    InvoiceDraftStore(path).add(typed);
    take(s, "A", "6", &asked, {true, true});
    const auto lines = draft();
    EXPECT_EQ(lineText(lines.last()), "X9 3 7 ∅ 7");
    EXPECT_EQ(lineText(lines.first()), localeForm("P1 6,5 12,50 18 81,25"));
}

// Nothing is taken in from a waybill of another customer, an invoiced or an
// incoming one, or when the database refuses a line; the state stays as it was.
TEST_F(Waybills, WhatIsNotTakenInChangesNothing) {
    addProduct("P1", "Çay", "10");
    addWaybills({{"A", "1", "M2", "P1", "1"},
                 {"A", "2", "M'1", "P1", "1", true},
                 {"A", "3", "M'1", "P1", "1", false, "G"},
                 {"A", "4", "M'1", "P1", "1"},
                 {"A", "4", "M'1", "P2", "1"}});
    WaybillIntakeState s = state();
    s.waybillNumbers = "12";
    for (const char* number : {"1", "2", "3", "99"}) {
        SCOPED_TRACE(number);
        const WaybillIntake r = take(s, "A", number);
        EXPECT_FALSE(r.taken);
        EXPECT_EQ(r.message, "");
        EXPECT_EQ(s.waybillNumbers, "12");
        EXPECT_TRUE(s.waybills.isEmpty());
        EXPECT_TRUE(draft().isEmpty());
    }
    // The customer changed after the list was shown.
    WaybillIntakeState other = state("M2");
    EXPECT_FALSE(take(other, "A", "4").taken);

    Database::open(path).execute("CREATE TRIGGER refuse BEFORE INSERT ON temp WHEN NEW.urunkodu = 'P2' "
                                 "BEGIN SELECT RAISE(FAIL, 'refused'); END");
    const WaybillIntake r = take(s, "A", "4");
    EXPECT_FALSE(r.taken);
    EXPECT_TRUE(r.message.startsWith("İrsaliye faturaya alınamadı; fatura satırları değişmedi.\n"));
    EXPECT_TRUE(r.message.contains("refused"));
    EXPECT_EQ(s.waybillNumbers, "12");
    EXPECT_TRUE(draft().isEmpty());
}

// The open list of a customer: one row per outgoing, not invoiced waybill, by number as text.
TEST_F(Waybills, ThePickerListsTheOpenWaybillsOfTheCustomer) {
    addWaybills({{"A", "9", "M'1", "P1", "1"},
                 {"A", "9", "M'1", "P2", "1"},
                 {"B", "10", "m'1", "P1", "1"},
                 {"A", "A1", "M'1", "P1", "1"},
                 {"A", "11", "M'1", "P1", "1", true},
                 {"A", "12", "M'1", "P1", "1", false, "G"},
                 {"A", "13", "M2", "P1", "1"}});
    EXPECT_EQ(openWaybills("M'1"), (QStringList{"B/10", "A/9", "A/A1"}));
    const RecordSet rs = openWaybillsSource(path, "M'1").fetch(0, 0);
    EXPECT_EQ(rs.text(1, "adi_soyadi2"), "Ünvan M'1");
    EXPECT_EQ(rs.text(1, "irsaliye_tarihi"), "01.03.2012");
}

// Saving marks the waybills of the pairs, deleting releases them; only
// outgoing waybills of the invoice's customer with that series and number.
TEST_F(Waybills, SaveMarksAndDeleteReleases) {
    addProduct("P1", "Çay", "10");
    addWaybills({{"A", "5", "M'1", "P1", "1"},
                 {"A", "5", "M'1", "P2", "2"},
                 {"B", "5", "M'1", "P1", "1"},
                 {"A", "5", "M2", "P1", "1"},
                 {"A", "5", "M'1", "P1", "1", false, "G"},
                 {"A", "6", "M'1", "P1", "1"}});
    WaybillIntakeState s = state();
    ASSERT_TRUE(take(s, "A", "5").taken);
    ASSERT_TRUE(take(s, "A", "6").taken);
    EXPECT_EQ(openWaybills("M'1"), (QStringList{"A/5", "B/5", "A/6"}));  // open until saved

    ASSERT_TRUE(store().save(screenOf(s), std::nullopt, rulesOf(settings)).done);
    EXPECT_EQ(invoicedWaybills(), (QStringList{"A/5:M'1", "A/5:M'1", "A/6:M'1"}));
    EXPECT_EQ(openWaybills("M'1"), QStringList{"B/5"});

    // Loaded again, the pairs carry the waybills' own series.
    const auto loaded = store().load("A", "7", settings);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->screen.waybills, (QList<WaybillPair>{{"A", "5"}, {"A", "6"}}));
    EXPECT_EQ(loaded->waybillNotice, "");
    EXPECT_EQ(billedWaybills(), (QStringList{"A/5:M'1@A/7", "A/6:M'1@A/7"}));
    ASSERT_TRUE(store().remove({"A", 7}).done);
    EXPECT_TRUE(invoicedWaybills().isEmpty());
    EXPECT_EQ(openWaybills("M'1"), (QList<QString>{"A/5", "B/5", "A/6"}));
}

// The marks are part of the save: when they fail, nothing of the save stays.
TEST_F(Waybills, AFailedMarkLeavesTheSaveUndone) {
    addWaybills({{"A", "5", "M'1", "P1", "1"}});
    WaybillIntakeState s = state();
    ASSERT_TRUE(take(s, "A", "5").taken);
    Database::open(path).execute("CREATE TRIGGER refuse BEFORE UPDATE ON irsaliyeler "
                                 "BEGIN SELECT RAISE(FAIL, 'locked waybill'); END");
    const StoreOutcome r = store().save(screenOf(s), std::nullopt, rulesOf(settings));
    EXPECT_FALSE(r.done);
    EXPECT_TRUE(r.message.contains("locked waybill"));
    EXPECT_TRUE(storedLines().isEmpty());
    EXPECT_TRUE(summaries().isEmpty());
    EXPECT_EQ(draft().size(), 1);
    EXPECT_TRUE(invoicedWaybills().isEmpty());
}

namespace {

// One step of an invoice's life with a taken-in waybill, and what it leaves.
struct MarkStep {
    // Reset: F4, the header emptied and the pairs forgotten, the draft's lines kept.
    enum Op { Take, Customer, Numbers, DropLines, TypeLine, Save, Load, Delete, WaybillGone, WaybillAgain, Moved, Reset };
    Op op;
    QString arg = {};
    QString refusal = {};            // Save: a refusal containing this; "" when it is done
    QStringList billed = {};         // billedWaybills() afterwards
    std::optional<QString> storedNumbers = std::nullopt;  // irsaliye_no of the invoice afterwards
};

struct MarkCase {
    const char* name;
    QList<MarkStep> steps;
};

}  // namespace

// A waybill is marked by the invoice that holds it, which its record names,
// and freed exactly when that invoice lets it go: whatever customer the screen
// shows at each point, whatever became of the waybill, whichever lines stayed,
// whatever the waybill number text says and however many series share a number.
// The number text stored follows the waybills the invoice holds.
TEST_F(Waybills, AWaybillIsBilledOnceAsATable) {
    using S = MarkStep;
    const QString another = "Faturadaki A seri 6 numaralı irsaliye C1 kodlu müşterinin.";
    const QList<MarkCase> cases = {
        {"the customer unchanged",
         {{S::Take, "A/6"}, {S::Save, {}, {}, {"A/6:C1@A/1"}, "6"}, {S::Load}, {S::Save, {}, {}, {"A/6:C1@A/1"}, "6"},
          {S::Load}, {S::Delete, {}, {}, {}}}},
        {"the customer changed before the first save",
         {{S::Take, "A/6"}, {S::Customer, "C2"}, {S::Save, {}, another, {}},
          {S::Customer, "C1"}, {S::Save, {}, {}, {"A/6:C1@A/1"}, "6"}}},
        {"the customer changed before a save again",
         {{S::Take, "A/6"}, {S::Save, {}, {}, {"A/6:C1@A/1"}}, {S::Load}, {S::Customer, "C2"},
          {S::Save, {}, another, {"A/6:C1@A/1"}, "6"},
          {S::Load}, {S::Delete, {}, {}, {}}}},
        {"the customer changed on screen before the delete",
         {{S::Take, "A/6"}, {S::Save, {}, {}, {"A/6:C1@A/1"}}, {S::Load}, {S::Customer, "C2"}, {S::Delete, {}, {}, {}}}},
        {"the customer changed once the waybill's lines are gone, its number left typed",
         {{S::Take, "A/6"}, {S::Save, {}, {}, {"A/6:C1@A/1"}}, {S::Load}, {S::Customer, "C2"}, {S::Numbers, "6,12"},
          {S::Save, {}, another, {"A/6:C1@A/1"}}, {S::DropLines, "A/6"}, {S::TypeLine},
          {S::Save, {}, {}, {}, "12"}, {S::Load}, {S::Delete, {}, {}, {}}}},
        {"the waybill's lines removed before the save",
         {{S::Take, "A/7"}, {S::Take, "A/6"}, {S::DropLines, "A/6"}, {S::Save, {}, {}, {"A/7:C1@A/1"}, "7"},
          {S::Load}, {S::Delete, {}, {}, {}}}},
        {"the waybill's lines removed after a reload",
         {{S::Take, "A/6"}, {S::Take, "A/7"}, {S::Save, {}, {}, {"A/6:C1@A/1", "A/7:C1@A/1"}, "6,7"}, {S::Load},
          {S::DropLines, "A/6"}, {S::Save, {}, {}, {"A/7:C1@A/1"}, "7"}, {S::Load}, {S::Delete, {}, {}, {}}}},
        {"the number box retyped",
         {{S::Take, "A/6"}, {S::Take, "A/7"}, {S::Numbers, "6, 7"},
          {S::Save, {}, {}, {"A/6:C1@A/1", "A/7:C1@A/1"}, "6, 7"}, {S::Load}, {S::Numbers, ""},
          {S::Save, {}, {}, {"A/6:C1@A/1", "A/7:C1@A/1"}, "6,7"}, {S::Load}, {S::Delete, {}, {}, {}}}},
        {"taken in twice and removed twice",
         {{S::Take, "A/5"}, {S::Take, "A/6"}, {S::DropLines, "A/6"}, {S::Take, "A/6"}, {S::DropLines, "A/6"},
          {S::Save, {}, {}, {"A/5:C1@A/1"}, "5"}, {S::Load}, {S::Save, {}, {}, {"A/5:C1@A/1"}, "5"}}},
        {"one of two series of a number removed",
         {{S::Take, "A/5"}, {S::Take, "B/5"}, {S::Take, "A/6"}, {S::DropLines, "B/5"},
          {S::Save, {}, {}, {"A/6:C1@A/1", "A/5:C1@A/1"}, "5,6"}}},
        {"F4 over a draft holding a waybill",
         {{S::Take, "A/6"}, {S::Reset}, {S::Save, {}, {}, {"A/6:C1@A/1"}, "6"}, {S::Load},
          {S::Save, {}, {}, {"A/6:C1@A/1"}, "6"}}},
        {"two series of one number in one invoice",
         {{S::Take, "A/5"}, {S::Take, "B/5"}, {S::Save, {}, {}, {"A/5:C1@A/1", "B/5:C1@A/1"}, "5,5"}, {S::Load},
          {S::Save, {}, {}, {"A/5:C1@A/1", "B/5:C1@A/1"}, "5,5"}, {S::Load}, {S::Delete, {}, {}, {}}}},
        {"two series of one number on two invoices",
         {{S::Take, "A/5"}, {S::Save, {}, {}, {"A/5:C1@A/1"}, "5"}, {S::Load, "2"}, {S::Take, "B/5"},
          {S::Save, {}, {}, {"A/5:C1@A/1", "B/5:C1@A/2"}, "5"}, {S::Load, "1"},
          {S::Delete, {}, {}, {"B/5:C1@A/2"}}, {S::Load, "2"}, {S::Delete, {}, {}, {}}}},
        {"the waybill deleted and another made under its number",
         {{S::Take, "A/6"}, {S::Save, {}, {}, {"A/6:C1@A/1"}}, {S::WaybillGone, "A/6"}, {S::WaybillAgain, "A/6"},
          {S::Load}, {S::Save, {}, {}, {}, "6"}, {S::Load}, {S::Delete, {}, {}, {}}}},
        {"the waybill remade before the save",
         {{S::Take, "A/6"}, {S::Take, "A/7"}, {S::WaybillGone, "A/6"}, {S::WaybillAgain, "A/6"},
          {S::Save, {}, {}, {"A/7:C1@A/1"}, "7"}}},
        {"the new waybill billed by another invoice",
         {{S::Take, "A/6"}, {S::Save, {}, {}, {"A/6:C1@A/1"}}, {S::WaybillGone, "A/6"}, {S::WaybillAgain, "A/6"},
          {S::Load, "2"}, {S::Take, "A/6"}, {S::Save, {}, {}, {"A/6:C1@A/2"}},
          {S::Load, "1"}, {S::Save, {}, {}, {"A/6:C1@A/2"}}, {S::Load, "1"}, {S::Delete, {}, {}, {"A/6:C1@A/2"}}}},
        {"the waybill moved to another customer once billed",
         {{S::Take, "A/6"}, {S::Save, {}, {}, {"A/6:C1@A/1"}}, {S::Moved, "A/6"}, {S::Load},
          {S::Delete, {}, {}, {}}}},
        {"the invoice of a waybill moved since saved again unchanged",
         {{S::Take, "A/6"}, {S::Save, {}, {}, {"A/6:C1@A/1"}}, {S::Moved, "A/6"}, {S::Load},
          {S::Save, {}, {}, {"A/6:C2@A/1"}, "6"}, {S::Load}, {S::Save, {}, {}, {"A/6:C2@A/1"}, "6"},
          {S::Load}, {S::Customer, "C3"},
          {S::Save, {}, "Faturadaki A seri 6 numaralı irsaliye C2 kodlu müşterinin.", {"A/6:C2@A/1"}},
          {S::Load}, {S::Delete, {}, {}, {}}}},
        {"its number typed on another invoice",
         {{S::Take, "A/6"}, {S::Save, {}, {}, {"A/6:C1@A/1"}}, {S::Load, "2"}, {S::Numbers, "6"}, {S::TypeLine},
          {S::Save, {}, {}, {"A/6:C1@A/1"}, "6"}, {S::Load, "1"}, {S::Delete, {}, {}, {}}}},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"irsaliyeler", "FATURALAR", "FATURA_OZET", "temp", "STOK"})
            Database::open(path).execute(QStringLiteral("DELETE FROM %1").arg(table));
        addProduct("P1", "Çay", "10");
        addWaybills({{"A", "6", "C1", "P1", "1"},
                     {"A", "7", "C1", "P2", "2"},
                     {"B", "6", "C2", "P1", "1"},
                     {"A", "5", "C1", "P3", "1"},
                     {"B", "5", "C1", "P4", "1"}});
        WaybillIntakeState s{"C1", "A", "1", "", {}};
        std::optional<InvoiceKey> loaded;
        auto show = [&](const InvoiceScreen& shown) {
            s = {shown.customerCode, shown.series, shown.number, shown.waybillNumbers, shown.waybills};
        };
        for (int i = 0; i < c.steps.size(); ++i) {
            const MarkStep& step = c.steps[i];
            SCOPED_TRACE(i);
            const QStringList w = step.arg.split(u'/');
            switch (step.op) {
            case S::Take: ASSERT_TRUE(take(s, w[0], w[1]).taken); break;
            case S::Customer: s.customerCode = step.arg; break;
            case S::Numbers: s.waybillNumbers = step.arg; break;
            case S::DropLines:
                for (const InvoiceDraftLineRecord& l : draft()) {
                    if (holdsWaybill(readWaybillRefs(l.irsaliyeleri ? QVariant(*l.irsaliyeleri) : QVariant()),
                                     {w[0], w[1]}))
                        InvoiceDraftStore(path).remove(*l.ID);
                }
                break;
            case S::TypeLine: {
                InvoiceDraftLineRecord typed;
                typed.urunkodu = "X1";
                typed.miktar = "1";
                typed.tutar = "5";
                typed.Serino = s.series;
                typed.faturano = s.number.toLongLong();
                InvoiceDraftStore(path).add(typed);
                break;
            }
            case S::Save: {
                const StoreOutcome r = store().save(screenOf(s), loaded, rulesOf(settings));
                if (step.refusal.isEmpty()) {
                    ASSERT_TRUE(r.done) << r.message.toStdString();
                    loaded = InvoiceKey{s.series, s.number.toLongLong()};
                } else {
                    EXPECT_FALSE(r.done);
                    EXPECT_TRUE(r.message.startsWith(step.refusal)) << r.message.toStdString();
                }
                break;
            }
            case S::Load: {
                const QString number = step.arg.isEmpty() ? QStringLiteral("1") : step.arg;
                const auto l = store().load("A", number, settings);
                if (l) {
                    show(l->screen);
                    loaded = InvoiceKey{"A", number.toLongLong()};
                } else {
                    s = {"C1", "A", number, "", {}};
                    loaded.reset();
                }
                break;
            }
            case S::Delete: ASSERT_TRUE(store().remove({"A", s.number.toLongLong()}).done); break;
            case S::WaybillGone: {
                // As the waybill screen deletes it.
                Database db = Database::open(path);
                db.execute("DELETE FROM irsaliyeler WHERE Serino = ? AND irsaliye_no = ?", {w[0], w[1]});
                forgetWaybillInDrafts(db, {w[0], w[1]});
                break;
            }
            case S::WaybillAgain: addWaybill({w[0], w[1], "C1", "P1", "5"}); break;
            case S::Reset:
                s.waybillNumbers.clear();
                s.waybills.clear();
                break;
            case S::Moved:
                Database::open(path).execute("UPDATE irsaliyeler SET musterikodu = 'C2' WHERE Serino = ? AND irsaliye_no = ?",
                                             {w[0], w[1]});
                break;
            }
            if (step.op == S::Save || step.op == S::Delete) {
                EXPECT_EQ(billedWaybills(), step.billed);
                EXPECT_EQ(count("SELECT COUNT(*) FROM FATURALAR WHERE irsaliyeleri = ''"), 0) << "an empty list stored";
                if (step.storedNumbers) {
                    const auto lines = storedLines();
                    ASSERT_FALSE(lines.isEmpty());
                    EXPECT_EQ(str(lines[0].irsaliye_no), *step.storedNumbers);
                }
            }
        }
    }
}

// A database marked before the invoice that billed a waybill was recorded:
// its invoices are loaded with the waybills their numbers find (the
// customer's one marked waybill of each number), freed as before by a delete,
// recorded by a save; the repair records the invoice where one stored invoice
// carries the number, whatever customer it was saved with.
TEST_F(Waybills, MarksMadeBeforeTheRecord) {
    addProduct("P1", "Çay", "10");
    const auto build = [&] {
        for (const char* table : {"irsaliyeler", "FATURALAR", "FATURA_OZET", "temp"})
            Database::open(path).execute(QStringLiteral("DELETE FROM %1").arg(table));
        addWaybills({{"A", "6", "C1", "P1", "1"}, {"A", "7", "C1", "P2", "1"}, {"C", "8", "C1", "P1", "1"},
                     {"D", "8", "C1", "P1", "1"}});
        // Invoice A/1 took A/6 and A/7 in, A/2 (of C2 since) carried "8" for C/8 and D/8.
        for (const auto& [number, customer, waybills] :
             {std::tuple{"1", "C1", QStringList{"A/6", "A/7"}}, std::tuple{"2", "C1", QStringList{"C/8", "D/8"}}}) {
            WaybillIntakeState s{customer, "A", number, "", {}};
            for (const QString& w : waybills) ASSERT_TRUE(take(s, w.section('/', 0, 0), w.section('/', 1)).taken);
            ASSERT_TRUE(store().save(screenOf(s), std::nullopt, rulesOf(settings)).done);
        }
        Database db = Database::open(path);
        db.execute("UPDATE FATURALAR SET irsaliyeleri = NULL");
        db.execute("UPDATE FATURALAR SET irsaliye_no = '6, 7' WHERE FATURANO = 1");
        db.execute("UPDATE FATURALAR SET irsaliye_no = '8', musterikodu = 'C2' WHERE FATURANO = 2");
        db.execute("UPDATE irsaliyeler SET faturalayan_serino = NULL, faturalayan_no = NULL");
        ASSERT_EQ(billedWaybills(), (QStringList{"A/6:C1@-", "A/7:C1@-", "C/8:C1@-", "D/8:C1@-"}));
    };

    {
        SCOPED_TRACE("loaded, deleted");
        build();
        const auto l = store().load("A", "1", settings);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->screen.waybills, (QList<WaybillPair>{{"A", "6"}, {"A", "7"}}));
        ASSERT_TRUE(store().remove({"A", 1}).done);
        EXPECT_EQ(billedWaybills(), (QStringList{"C/8:C1@-", "D/8:C1@-"}));
    }
    {
        SCOPED_TRACE("loaded and saved again: recorded");
        build();
        const auto l = store().load("A", "1", settings);
        ASSERT_TRUE(l);
        WaybillIntakeState s{"C1", "A", "1", l->screen.waybillNumbers, l->screen.waybills};
        const QList<InvoiceDraftLineRecord> lines = draft();
        ASSERT_EQ(lines.size(), 2);
        InvoiceDraftStore(path).remove(*lines[0].ID);  // every line holds both: one is left
        ASSERT_TRUE(store().save(screenOf(s), InvoiceKey{"A", 1}, rulesOf(settings)).done);
        EXPECT_EQ(billedWaybills(), (QStringList{"A/6:C1@A/1", "A/7:C1@A/1", "C/8:C1@-", "D/8:C1@-"}));
        ASSERT_TRUE(store().remove({"A", 1}).done);
        EXPECT_EQ(billedWaybills(), (QStringList{"C/8:C1@-", "D/8:C1@-"}));
    }
    {
        SCOPED_TRACE("saved with another customer since: held by the one invoice that carries the number");
        build();
        const auto l = store().load("A", "2", settings);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->screen.waybills, (QList<WaybillPair>{{"C", "8"}, {"D", "8"}}));
        EXPECT_EQ(l->waybillNotice,
                  "Bu faturanın şu irsaliye numaraları birden fazla serideki faturalanmış irsaliyelerde var: 8 (C, D)."
                  "\nBu numaraları taşıyan başka fatura olmadığından hepsi bu faturanın irsaliyeleri olarak alındı.");
        ASSERT_TRUE(store().remove({"A", 2}).done);
        EXPECT_EQ(billedWaybills(), (QStringList{"A/6:C1@-", "A/7:C1@-"}));
    }
    {
        SCOPED_TRACE("the repair's fill, then deletes");
        build();
        Database db = Database::open(path);
        EXPECT_EQ(fillWaybillBillers(db), 4);
        EXPECT_EQ(billedWaybills(), (QStringList{"A/6:C1@A/1", "A/7:C1@A/1", "C/8:C1@A/2", "D/8:C1@A/2"}));
        ASSERT_TRUE(store().remove({"A", 2}).done);
        EXPECT_EQ(billedWaybills(), (QStringList{"A/6:C1@A/1", "A/7:C1@A/1"}));
        // A number two invoices carry is left as it was.
        db.execute("UPDATE irsaliyeler SET faturalayan_serino = NULL, faturalayan_no = NULL");
        db.execute("INSERT INTO FATURALAR (Serino, FATURANO, musterikodu, irsaliye_no, alis_satis) "
                   "VALUES ('A', 3, 'C1', '7', 'S')");
        EXPECT_EQ(fillWaybillBillers(db), 1);
        EXPECT_EQ(billedWaybills(), (QStringList{"A/6:C1@A/1", "A/7:C1@-"}));
    }
}

// An older database that lacks the record of the invoice that billed a
// waybill (each read as none), opened on a full disk with room again since:
// its invoice that holds waybills by their numbers frees them when it is
// saved again with a typed line instead, or deleted.
TEST_F(Waybills, OnAFullDiskAnOlderDatabasesInvoiceHoldingWaybillsByNumberFreesThem) {
    addProduct("P1", "Çay", "10");
    addWaybills({{"A", "6", "C1", "P1", "1"}, {"A", "7", "C1", "P1", "1"}});
    WaybillIntakeState taken{"C1", "A", "1", "", {}};
    for (const char* number : {"6", "7"}) ASSERT_TRUE(take(taken, "A", number).taken);
    ASSERT_TRUE(store().save(screenOf(taken), std::nullopt, rulesOf(settings)).done);
    {
        Database db = Database::open(path);
        db.execute("UPDATE FATURALAR SET irsaliye_no = '6, 7'");
        for (const auto& [table, field] : {std::pair{"irsaliyeler", "faturalayan_serino"},
                                           {"irsaliyeler", "faturalayan_no"},
                                           {"FATURALAR", "irsaliyeleri"},
                                           {"temp", "irsaliyeleri"}})
            db.dropField(table, field);
    }
    const QString older = path;
    enum Step { SaveTyped, Delete };
    const struct {
        const char* name;
        Step step;
        int linesLeft;
    } cases[] = {{"saved again with a typed line instead", SaveTyped, 1}, {"deleted", Delete, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SmallDisk disk(QFileInfo(older).size() + 64 * 1024);
        if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
        path = disk.file("FATURA.MDB");
        ASSERT_TRUE(QFile::copy(older, path));
        const QString filler = disk.fill();
        const WorkingDatabaseOpening opened = openWorkingDatabase(path, 2, settings.format.decimal);
        ASSERT_EQ(opened.outcome, WorkingDatabaseOpening::Outcome::Behind) << opened.message.toStdString();
        QFile::remove(filler);
        ASSERT_EQ(billedWaybills(), (QStringList{"A/6:C1@-", "A/7:C1@-"}));

        StoreOutcome r;
        if (c.step == SaveTyped) {
            const std::optional<LoadedInvoice> stored = store().readAndTotal("A", "1", settings);
            ASSERT_TRUE(stored);
            EXPECT_EQ(stored->screen.waybillNumbers, "6, 7");
            LineStrip strip;
            strip.quantity = "1";
            strip.amount = "5";
            strip.vatRate = "18";
            ASSERT_FALSE(urunekle(InvoiceDraftStore(path), strip, {"A", "1", "O'Neil Ltd.", false}, settings,
                                  [](const QString&) { return Reply::No; })
                             .refusal);
            r = store().save(stored->screen, InvoiceKey{"A", 1}, rulesOf(settings));
        } else {
            r = store().remove({"A", 1});
        }
        EXPECT_TRUE(r.done) << r.message.toStdString();
        EXPECT_EQ(billedWaybills(), QStringList{});
        EXPECT_EQ(count("SELECT count(*) FROM FATURALAR"), c.linesLeft);
        Database::allowWrites(path);
    }
    path = older;
}

// A database marked before this build: invoice A/3 of C1, whose number text
// "8" billed C2's A/8, and A/2 of C1, whose "5,5" billed A/5 and B/5, their
// lines holding no list as such a database has them (Null, or "" as the build
// before this one saved them). Loaded and saved unchanged, deleted, and the
// repair's fill, in any order: no list is ever stored as an empty one, the
// fill records each waybill, and once both invoices are deleted no waybill is
// marked.
TEST_F(Waybills, AnOlderDatabasesWaybillsAreFreedWhateverTheOrder) {
    addProduct("P1", "Çay", "10");
    enum Step { LoadAndSave, Repair, Delete };
    const struct {
        const char* name;
        QList<Step> steps;
    } orders[] = {
        {"deleted", {Delete}},
        {"loaded and saved, deleted", {LoadAndSave, Delete}},
        {"loaded and saved, repaired, deleted", {LoadAndSave, Repair, Delete}},
        {"repaired, loaded and saved, deleted", {Repair, LoadAndSave, Delete}},
        {"loaded and saved, repaired, loaded and saved, deleted", {LoadAndSave, Repair, LoadAndSave, Delete}},
        {"repaired, deleted", {Repair, Delete}},
    };
    for (const char* noList : {"NULL", "''"}) {
        for (const auto& order : orders) {
            SCOPED_TRACE(std::string(order.name) + ", lines marked " + noList);
            for (const char* table : {"irsaliyeler", "FATURALAR", "FATURA_OZET", "temp"})
                Database::open(path).execute(QStringLiteral("DELETE FROM %1").arg(table));
            addWaybills({{"A", "8", "C2", "P1", "1"}, {"A", "5", "C1", "P1", "1"}, {"B", "5", "C1", "P1", "1"},
                         {"A", "9", "C1", "P1", "1"}});
            // As this build saves them, then made over as an older one left them.
            for (const auto& [number, customer, waybills] :
                 {std::tuple{"3", "C2", QStringList{"A/8"}}, std::tuple{"2", "C1", QStringList{"A/5", "B/5"}}}) {
                WaybillIntakeState s{customer, "A", number, "", {}};
                for (const QString& w : waybills) ASSERT_TRUE(take(s, w.section('/', 0, 0), w.section('/', 1)).taken);
                ASSERT_TRUE(store().save(screenOf(s), std::nullopt, rulesOf(settings)).done);
            }
            {
                Database db = Database::open(path);
                db.execute(QStringLiteral("UPDATE FATURALAR SET irsaliyeleri = %1").arg(noList));
                db.execute("UPDATE FATURALAR SET musterikodu = 'C1' WHERE FATURANO = 3");
                db.execute("UPDATE FATURALAR SET irsaliye_no = '5,5' WHERE FATURANO = 2");
                db.execute("UPDATE irsaliyeler SET faturalayan_serino = NULL, faturalayan_no = NULL");
            }
            ASSERT_EQ(billedWaybills(), (QStringList{"A/8:C2@-", "A/5:C1@-", "B/5:C1@-"}));
            const QStringList recorded{"A/8:C2@A/3", "A/5:C1@A/2", "B/5:C1@A/2"};
            for (const Step step : order.steps) {
                switch (step) {
                case LoadAndSave:
                    for (const char* number : {"3", "2"}) {
                        const auto l = store().load("A", number, settings);
                        ASSERT_TRUE(l);
                        EXPECT_EQ(l->screen.waybillNumbers, number == QLatin1String("3") ? "8" : "5,5");
                        const WaybillIntakeState s{l->screen.customerCode, "A", number, l->screen.waybillNumbers,
                                                   l->screen.waybills};
                        const StoreOutcome r = store().save(screenOf(s), InvoiceKey{"A", QString(number).toLongLong()},
                                                            rulesOf(settings));
                        ASSERT_TRUE(r.done) << r.message.toStdString();
                        EXPECT_EQ(r.waybillNumbers, l->screen.waybillNumbers);
                    }
                    EXPECT_EQ(billedWaybills(), recorded);
                    EXPECT_EQ(count("SELECT COUNT(*) FROM FATURALAR WHERE irsaliyeleri = ''"), 0)
                        << "an empty list stored";
                    break;
                case Repair: {
                    Database db = Database::open(path);
                    fillWaybillBillers(db);
                    EXPECT_EQ(billedWaybills(), recorded);
                    break;
                }
                case Delete:
                    ASSERT_TRUE(store().remove({"A", 3}).done);
                    EXPECT_EQ(billedWaybills().filter("A/8"), QStringList{});
                    ASSERT_TRUE(store().remove({"A", 2}).done);
                    EXPECT_EQ(billedWaybills(), QStringList{});
                    break;
                }
            }
            EXPECT_EQ(openWaybills("C2"), QStringList{"A/8"});
            QStringList open = openWaybills("C1");
            open.sort();
            EXPECT_EQ(open, (QStringList{"A/5", "A/9", "B/5"}));
        }
    }
}

// A generated text as RapidCheck shows a failing case.
inline void showValue(const QString& text, std::ostream& os) { os << '"' << text.toStdString() << '"'; }

namespace {

// The invoice of an older database that billed a waybill, as the generated history has it.
using Biller = std::optional<qint64>;

// A waybill of the generated older database (two customers may share a series and number).
struct OldWaybill {
    QString series, number, customer;
    Biller billedBy;  // what really billed it, followed through the work done since
    QString name() const { return series + u'/' + number + u':' + customer; }
};

// A stored sales invoice of the generated database (series A).
struct OldInvoice {
    qint64 number = 0;
    QString customer;
    QString numbers;  // its number text
    bool stored = true;
};

}  // namespace

// An older database of two customers whose marks were made before the invoice
// that billed a waybill was recorded, made from a history: each stored
// invoice, saved by an older build with its number text, billed the marked
// waybills the text tells apart (its customer's waybill of a number it
// carries, another customer's only where none of that customer's invoices
// carries the number and it alone does). Then any order of work: an invoice
// loaded and saved unchanged, its waybill lines removed, deleted, a new
// invoice taking a customer's open waybill, the repair's fill. After each
// step a waybill is marked exactly while what billed it stands, its record
// names no other invoice, and each stored invoice loads holding exactly the
// waybills it billed.
RC_GTEST_FIXTURE_PROP(Waybills, AnOlderDatabaseOfTwoCustomersInAnyOrderOfWork, ()) {
    addProduct("P1", "Çay", "10");
    const std::vector<QString> customers{"C1", "C2"};
    std::vector<OldInvoice> invoices(size_t(*rc::gen::inRange(1, 5)));
    for (size_t i = 0; i < invoices.size(); ++i) {
        invoices[i].number = qint64(i) + 1;
        invoices[i].customer = *rc::gen::elementOf(customers);
        invoices[i].numbers = *rc::gen::element(QStringLiteral("5"), QStringLiteral("9"), QStringLiteral("5,9"),
                                                QStringLiteral("9, 5"), QStringLiteral("5,5"));
    }
    const auto carries = [](const OldInvoice& i, const QString& number) {
        const QStringList pieces = i.numbers.split(u',');
        return std::any_of(pieces.begin(), pieces.end(), [&](const QString& n) { return n.trimmed() == number; });
    };
    std::vector<OldWaybill> waybills;
    for (const QString& customer : customers) {
        for (const char* series : {"A", "B"}) {
            for (const char* number : {"5", "9"}) {
                if (!*rc::gen::arbitrary<bool>()) continue;
                OldWaybill w{series, number, customer, std::nullopt};
                // What the number text tells: its customer's invoices first.
                std::vector<qint64> own, other;
                for (const OldInvoice& i : invoices) {
                    if (!carries(i, number)) continue;
                    (i.customer == customer ? own : other).push_back(i.number);
                }
                const std::vector<qint64>& told = own.empty() ? other : own;
                if (told.size() == 1 && *rc::gen::arbitrary<bool>()) w.billedBy = told.front();
                waybills.push_back(w);
            }
        }
    }
    for (const OldWaybill& w : waybills) addWaybill({w.series, w.number, w.customer, "P1", "1", w.billedBy.has_value()});
    {
        Database db = Database::open(path);
        for (const OldInvoice& i : invoices) {
            db.execute("INSERT INTO FATURALAR (Serino, FATURANO, musterikodu, adi_soyadi, fatura_tarihi, irsaliye_no, "
                       "urunkodu, MIKTAR, BR_FIYAT, TUTAR, vergi_orani, alis_satis) "
                       "VALUES ('A', ?, ?, 'Ünvan', '05.03.2012', ?, 'X1', '1', '10', '10', '18', 'S')",
                       {i.number, i.customer, i.numbers});
        }
    }

    const auto check = [&](const std::string& after) {
        Database db = Database::open(path);
        for (const OldWaybill& w : waybills) {
            const RecordSet rs = db.query("SELECT DISTINCT COALESCE(faturalandi, 0) <> 0, faturalayan_serino, "
                                          "faturalayan_no FROM irsaliyeler WHERE Serino = ? AND irsaliye_no = ? "
                                          "AND musterikodu = ?",
                                          {w.series, w.number, w.customer});
            RC_ASSERT(rs.rowCount() == 1);
            const bool marked = rs.value(0, 0).toBool();
            const QVariant by = rs.value(0, 2);
            if (marked != w.billedBy.has_value() || (!by.isNull() && (by.toLongLong() != w.billedBy.value_or(-1) ||
                                                                       rs.value(0, 1).toString() != "A"))) {
                RC_FAIL(after + ": " + w.name().toStdString() + (marked ? " marked" : " open") + " by " +
                        (by.isNull() ? std::string("-") : by.toString().toStdString()) + ", billed by " +
                        (w.billedBy ? std::to_string(*w.billedBy) : std::string("none")));
            }
        }
        for (const OldInvoice& i : invoices) {
            if (!i.stored) continue;
            const auto l = store().readAndTotal("A", QString::number(i.number), settings);
            RC_ASSERT(l.has_value());
            QStringList held, billed;
            for (const WaybillPair& p : l->screen.waybills) held << p.series + u'/' + p.number;
            for (const OldWaybill& w : waybills) {
                if (w.billedBy == i.number && !billed.contains(w.series + u'/' + w.number)) billed << w.series + u'/' + w.number;
            }
            held.sort();
            billed.sort();
            if (held != billed)
                RC_FAIL(after + ": A/" + std::to_string(i.number) + " holds " + held.join(' ').toStdString() +
                        ", billed " + billed.join(' ').toStdString());
        }
    };
    check("made");

    const auto loadedState = [&](const LoadedInvoice& l, qint64 number) {
        return WaybillIntakeState{l.screen.customerCode, "A", QString::number(number), l.screen.waybillNumbers,
                                  l.screen.waybills};
    };
    const auto letGo = [&](qint64 number) {
        for (OldWaybill& w : waybills) {
            if (w.billedBy == number) w.billedBy.reset();
        }
    };
    const int steps = *rc::gen::inRange(1, 7);
    for (int step = 0; step < steps; ++step) {
        const int op = *rc::gen::inRange(0, 5);
        OldInvoice& i = invoices[size_t(*rc::gen::inRange<int>(0, int(invoices.size())))];
        std::string done;
        if (op == 4) {
            Database db = Database::open(path);
            fillWaybillBillers(db);
            done = "the repair's fill";
        } else if (op == 3) {
            // A new invoice of a customer taking one of its open waybills.
            const QString customer = *rc::gen::elementOf(customers);
            std::vector<OldWaybill*> open;
            for (OldWaybill& w : waybills) {
                if (w.customer == customer && !w.billedBy) open.push_back(&w);
            }
            if (open.empty()) continue;
            OldWaybill& w = *open[size_t(*rc::gen::inRange<int>(0, int(open.size())))];
            const qint64 number = store().nextNumber("A");
            WaybillIntakeState s{customer, "A", QString::number(number), "", {}};
            RC_ASSERT(take(s, w.series, w.number).taken);
            const StoreOutcome r = store().save(screenOf(s), std::nullopt, rulesOf(settings));
            RC_ASSERT(r.done);
            for (OldWaybill& x : waybills) {
                if (x.series == w.series && x.number == w.number && x.customer == customer) x.billedBy = number;
            }
            invoices.push_back({number, customer, r.waybillNumbers});
            done = "new A/" + std::to_string(number) + " of " + customer.toStdString() + " taking " + w.name().toStdString();
        } else if (!i.stored) {
            continue;
        } else if (op == 2) {
            RC_ASSERT(store().remove({"A", i.number}).done);
            i.stored = false;
            letGo(i.number);
            done = "A/" + std::to_string(i.number) + " deleted";
        } else {
            const auto l = store().load("A", QString::number(i.number), settings);
            RC_ASSERT(l.has_value());
            if (op == 1) {
                // A line typed in, every line it had removed.
                const QList<InvoiceDraftLineRecord> before = draft();
                InvoiceDraftLineRecord typed;
                typed.urunkodu = "K1";
                typed.miktar = "1";
                typed.tutar = "5";
                typed.Serino = "A";
                typed.faturano = i.number;
                InvoiceDraftStore(path).add(typed);
                for (const InvoiceDraftLineRecord& line : before) InvoiceDraftStore(path).remove(*line.ID);
                letGo(i.number);
            }
            const StoreOutcome r = store().save(screenOf(loadedState(*l, i.number)), InvoiceKey{"A", i.number},
                                                rulesOf(settings));
            RC_ASSERT(r.done);
            i.numbers = r.waybillNumbers;
            done = "A/" + std::to_string(i.number) + (op == 1 ? " saved without its lines" : " saved unchanged");
        }
        check(done);
    }
}

// Forty waybills of six-digit numbers, and sixteen e-waybill numbers of
// sixteen characters, in one invoice: all recorded and marked; the number text
// holds whole numbers only, as many as its field takes, and says how many
// more were taken in; saved again unchanged it stays so, and the delete frees all.
TEST_F(Waybills, AnyNumberOfWaybillsInOneInvoice) {
    addProduct("P1", "Çay", "10");
    const struct {
        const char* name;
        QStringList numbers;
    } cases[] = {
        {"forty of six digits",
         [] {
             QStringList n;
             for (int i = 0; i < 40; ++i) n << QString::number(250100 + i);
             return n;
         }()},
        {"sixteen e-waybill numbers",
         [] {
             QStringList n;
             for (int i = 0; i < 16; ++i) n << QStringLiteral("ABC2026%1").arg(i + 1, 9, 10, QChar(u'0'));
             return n;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"irsaliyeler", "FATURALAR", "FATURA_OZET", "temp"})
            Database::open(path).execute(QStringLiteral("DELETE FROM %1").arg(table));
        QStringList billed;
        for (const QString& n : c.numbers) {
            addWaybill({"A", n, "C1", "P1", "1"});
            billed << "A/" + n + ":C1@A/1";
        }
        WaybillIntakeState s{"C1", "A", "1", "", {}};
        for (const QString& n : c.numbers) ASSERT_TRUE(take(s, "A", n).taken);
        EXPECT_LE(s.waybillNumbers.size(), 255);
        const QStringList shown = s.waybillNumbers.section(u' ', 0, 0).split(u',');
        ASSERT_LT(shown.size(), c.numbers.size());
        EXPECT_EQ(shown, c.numbers.mid(0, shown.size())) << "whole numbers, in the order taken in";
        EXPECT_EQ(s.waybillNumbers, shown.join(u',') + QStringLiteral(" ve %1 irsaliye daha").arg(c.numbers.size() - shown.size()));
        // None more would fit.
        EXPECT_GT((c.numbers.mid(0, shown.size() + 1).join(u',') +
                   QStringLiteral(" ve %1 irsaliye daha").arg(c.numbers.size() - shown.size() - 1)).size(),
                  255);

        const StoreOutcome r = store().save(screenOf(s), std::nullopt, rulesOf(settings));
        ASSERT_TRUE(r.done) << r.message.toStdString();
        EXPECT_EQ(r.waybillNumbers, s.waybillNumbers);
        EXPECT_EQ(billedWaybills(), billed);
        const auto l = store().load("A", "1", settings);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->screen.waybills.size(), c.numbers.size());
        const WaybillIntakeState again{"C1", "A", "1", l->screen.waybillNumbers, l->screen.waybills};
        ASSERT_TRUE(store().save(screenOf(again), InvoiceKey{"A", 1}, rulesOf(settings)).done);
        EXPECT_EQ(str(storedLines()[0].irsaliye_no), s.waybillNumbers);
        EXPECT_EQ(billedWaybills(), billed);
        EXPECT_EQ(openWaybills("C1"), QStringList{});
        ASSERT_TRUE(store().remove({"A", 1}).done);
        EXPECT_EQ(billedWaybills(), QStringList{});
    }
}
