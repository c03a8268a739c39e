// Every way an invoice comes to exist gives it one set of totals: the issuing
// screen's boxes at the moment of issue are what the summary row stores, what
// the sales invoice screen shows when it loads the invoice, what the report
// lists, and what the invoice page and the bulk page print (read back from PDF
// pages), and what the summary row holds after a repair rebuilt it. Each row of
// the table issues one kind of invoice on a fresh database with the settings it
// names, typed key by key as the user types it; a row may then change the
// settings one at a time, each followed by a repair: the figures issued stay
// everywhere, with the amount in words, the VAT rows of the pages and the
// special-tax rate printed, and a loaded invoice saved again keeps its money
// rules. An invoice whose lines a copy from before those rules were kept saved
// totals with the settings of the moment. Runs under tr_TR.UTF-8 and en_US.UTF-8.
#include "bulk/bulk_print_page.h"
#include "catalog/card_checks.h"
#include "invoice/invoice_store.h"
#include "invoice/screens/document_screen_fixture.h"
#include "invoice/screens/invoice_wizard.h"
#include "invoice/screens/sales_invoice_screen.h"
#include "invoice_print/invoice_print_hooks.h"
#include "layout/rendered_pdf.h"
#include "maintenance/maintenance.h"
#include "maintenance/repair.h"
#include "reports/invoice_report_model.h"
#include "reports/invoice_report_query.h"
#include "reports/excel_import.h"
#include "reports/excel_import_definitions.h"
#include "waybill_picking.h"
#include "workbook_reader.h"

#include <QMdiArea>
#include <QRadioButton>

#include <array>
#include <map>
#include <vector>

using namespace belgeon;
using namespace belgeon::test;

namespace {

// The totals a summary row keeps, in its order: aratoplam, iskonto, kdv,
// ozelvergi, geneltoplam (under withholding the amount to collect).
using Totals = std::array<QString, 5>;

enum class Way { SalesScreen, Wizard, Waybills, Bulk };

// One line as the issuing screen takes it (Turkish forms): its value is the
// amount of the line on the sales invoice screen and the unit price on the
// wizard and the bulk template; on the waybills row each line is a waybill of
// product P1, whose price and VAT rate are the first line's.
struct Line {
    const char *name, *quantity, *discount, *vat, *value;
};

struct Row {
    const char* name;
    Way way;
    const char* settings;  // an assignment of the settings row
    int vatMode;           // 0 "Dahil", 1 "Hariç"
    bool specialTax, withholding;
    const char* expense;
    std::vector<Line> lines;
    std::array<const char*, 5> totals;  // what every place shows (Turkish forms)
    std::vector<const char*> later = {};  // assignments of the settings row made after the issue, one at a time
    bool byPrice = false;    // on the sales invoice screen the value is typed in the price box
    // The invoice's lines lose the fields of the money rules, as a copy from
    // before them saved it, and a repair adds the fields back empty; after the
    // later changes every place shows these totals.
    bool savedBefore = false;
    std::array<const char*, 5> laterTotals = {};
    // With savedBefore: the lines lose only the marker of their sums, as this
    // program saved them before it kept one; the other rules stay.
    bool sumsBefore = false;
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

// An invoice issued: its key and the issuing screen's boxes at the moment of issue.
struct Issued {
    QString series, number;
    Totals boxes;
    QString specialTaxRate;  // the setting at the moment of issue
    QString words;           // the amount in words
    QStringList vatRows;     // the VAT rows of its invoice page as first printed
    QStringList rules;       // its money rules as stored at issue
};

// The fields of an invoice line that hold the money rules it was issued with;
// the fields a copy from before them did not know come after the rate, the
// marker of its sums last.
const QStringList kRuleFields = {"ozelvergi_oran", "kurus",          "yuvarla",      "yuvarlama_hanesi",
                                 "otvlikdv",       "tevkifat_pay",   "tevkifat_payda", "PARA_SEMBOLU",
                                 "ONDALIK_PARA_SEMBOLU", "kdv_oranda_yuvarla"};

// What a page prints of an invoice.
struct Page {
    Totals totals;
    QString rate;         // the special-tax rate
    QString words;        // the amount in words, with its lead
    QStringList vatRows;  // the VAT of each rate, top down
    QString vatTotal;
    QString taxBase;
    QString withheld, collected, grandTotal;  // the withheld and collected VAT, the grand total
    QString toCollect;                        // the amount to collect, whether the invoice has withholding or not
};

// What the VAT of an invoice issued by `r` was taken on: its subtotal, which
// is after the discounts, and its special tax where the VAT is taken on it.
QString taxBase(const Row& r, const Totals& t) {
    const bool vatOnSpecialTax = r.specialTax && QByteArray(r.settings).contains("otvlikdv = 1");
    const qsizetype mark = t[0].indexOf(NumberFormat::current().decimal);
    const int decimals = mark < 0 ? 0 : int(t[0].size() - mark - 1);  // as the subtotal shows
    return formatAmount(readAmountOrZero(t[0]) + (vatOnSpecialTax ? readAmountOrZero(t[3]) : Decimal()), decimals);
}

Totals totalsOf(const InvoiceScreen& s) {
    const TotalsBoxes& b = s.totals;
    return {b.subtotal, b.discount, b.vat, b.specialTax, s.withholding ? b.toCollect : b.grandTotal};
}

// Where the test layout prints each total (cm): every amount at x 17, each on a line of its own.
constexpr double kAmountsAt = 17;
constexpr double kSubtotalY = 17, kDiscountY = 17.5, kVatY = 18, kBaseY = 18.5, kSpecialY = 19, kGrandY = 20,
                 kCollectY = 20.5, kWithheldY = 22, kCollectedY = 22.5;
// The special-tax rate, left on a line of its own; the amount in words below it
// (clear of the rows a repair adds at the factory's places); then the VAT
// rows, their rates left and their amounts under the totals.
constexpr double kRateX = 3, kRateY = 21.5, kWordsY = 23.4, kVatRowsY = 24;

class IssuedTotals : public DocumentScreenFixture<QWidget>, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override {
        DocumentScreenFixture::SetUp();
        if (HasFatalFailure()) return;
        invoicePrintHooks() = InvoicePrintHooks{};
        setting(QStringLiteral("kurus = 2, yuvarlama_hanesi = '0'"));
        replaceLayout(db, tables::DIZAYN,
                      numberedLayout({{"AraToplam", 17, kSubtotalY, {}},
                                      {"IskontoToplam", 17, kDiscountY, {}},
                                      {"KDVMatrah", 17, kVatY, {}},
                                      {"FaturaMatrah", 17, kBaseY, {}},
                                      {"OzelVergiTutar", 17, kSpecialY, {}},
                                      {"GenelToplam", 17, kGrandY, {}},
                                      {"TahsilEdilecekTutar", 17, kCollectY, {}},
                                      {"Tevkifat", 17, kWithheldY, {}},
                                      {"Tevkifat_Tahsil", 17, kCollectedY, {}},
                                      {"OzelVergiOran", kRateX, kRateY, {}},
                                      {"Yaziyla", kRateX, kWordsY, {}},
                                      {"KDVOrani", kRateX, kVatRowsY, {}},
                                      {"KDVTutari", 17, kVatRowsY, {}}}));
        customer1 = addCustomer("M1", "Müşteri Bir");
        customer2 = addCustomer("M2", "Müşteri İki");
        openMainWindow();
    }
    void TearDown() override {
        DocumentScreenFixture::TearDown();
        invoicePrintHooks() = InvoicePrintHooks{};
    }

    SalesInvoiceScreen* sales() {
        screen = openFromMenu("satfat", "Form3");
        return qobject_cast<SalesInvoiceScreen*>(screen.data());
    }
    void tick(const char* name, bool on) {
        auto* c = find<QCheckBox>(name);
        if (c->isChecked() != on) c->click();
        settle();
    }

    // ---- the ways of issuing

    // The sales invoice screen's header and switches, then F2 (No to printing).
    Issued saveOnSalesScreen(const Row& r, const std::function<void()>& lines) {
        SalesInvoiceScreen* s = sales();
        if (combo("Combo1")->currentText().isEmpty()) combo("Combo1")->setEditText("M1");
        if (combo("Combo2")->currentText().isEmpty()) combo("Combo2")->setEditText("Müşteri Bir");
        combo("Combo3")->setCurrentIndex(r.vatMode);
        settle();
        tick("Check2", r.specialTax);
        tick("Check1", r.withholding);
        type("Text24", localeForm(r.expense));
        lines();
        const InvoiceScreen atIssue = s->invoiceScreen();
        EXPECT_EQ(atIssue.totals.taxBase, taxBase(r, totalsOf(atIssue))) << "the tax base of the screen's totals";
        dialogs.answer(MsgResult::No);
        key(Qt::Key_F2, box("Text12"));
        EXPECT_TRUE(dialogs.texts().contains("Fatura Kaydedildi. Yazdırılsın mı?")) << dialogs.texts().join('|').toStdString();
        return {atIssue.series, atIssue.number, totalsOf(atIssue), settings().specialTaxRate, atIssue.totals.words};
    }

    QList<Issued> onSalesScreen(const Row& r) {
        return {saveOnSalesScreen(r, [&] {
            for (const Line& l : r.lines) {
                combo("Combo4")->setEditText(QString::fromUtf8(l.name));
                box("Text20")->setText(QString::fromUtf8(l.name).left(3));
                type("Text9", localeForm(l.quantity));
                box("Text14")->setText(localeForm(l.discount));
                box("Text21")->setText(localeForm(l.vat));
                type(r.byPrice ? "Text10" : "Text28", localeForm(l.value));
                find<QPushButton>("Command2")->click();
                settle();
            }
        })};
    }

    // The wizard's lines on page 8 (or as `picked` adds them on the page of
    // picked products), "Bitir", then the sales invoice screen.
    QList<Issued> byWizard(const Row& r, const std::function<void(QWidget* wizard)>& picked = {}) {
        window->menuItem(QStringLiteral("sihirbaz"))->trigger();
        settle();
        auto* wizard = qobject_cast<InvoiceWizard*>(window->screen(QStringLiteral("Form13")));
        EXPECT_TRUE(wizard);
        if (!wizard) return {};
        auto set = [&](const char* name, const QString& text) {
            auto* e = wizard->findChild<QLineEdit*>(QLatin1String(name));
            ASSERT_TRUE(e) << name;
            e->setText(text);
        };
        set("Text1", "M1");
        set("Text2", "Müşteri Bir");
        wizard->findChild<QComboBox*>("Combo2")->setCurrentIndex(r.vatMode);
        while (wizard->page() != 7) wizard->next();
        wizard->findChild<QRadioButton*>(picked ? "Option4" : "Option3")->setChecked(true);
        wizard->next();
        if (picked) picked(wizard);
        for (const Line& l : r.lines) {
            set("Text8", QString::fromUtf8(l.name).left(3));
            set("Text9", QString::fromUtf8(l.name));
            set("Text10", localeForm(l.quantity));
            set("Text12", QString::fromUtf8(l.vat));
            set("Text13", localeForm(l.value));
            wizard->findChild<QPushButton*>("Command4")->click();
            settle();
        }
        wizard->findChild<QPushButton*>("Command6")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
        return {saveOnSalesScreen(r, [] {})};
    }

    // Waybills of product P1, one per line (the price and VAT rate of the first line's).
    QList<Issued> fromWaybills(const Row& r) {
        addProduct("P1", "Ürün", localeForm(r.lines.front().value), QString::fromUtf8(r.lines.front().vat));
        QStringList numbers;
        for (const Line& l : r.lines) {
            numbers << QString::number(5 + numbers.size());
            sql("INSERT INTO irsaliyeler (Serino, irsaliye_no, musterikodu, adi_soyadi, giris_cikis, faturalandi, "
                "urunkodu, MIKTAR) VALUES ('A', ?, 'M1', 'Müşteri Bir', 'C', 0, 'P1', ?)",
                {numbers.last(), localeForm(l.quantity)});
        }
        return {saveOnSalesScreen(r, [&] {
            for (const QString& n : numbers) takeWaybill(*window, *box("Text12"), "A", n);
        })};
    }

    // The template on the bulk-invoicing screen (its lines as `lines` adds
    // them, when given) issued to both customers (No to printing).
    QList<Issued> inBulk(const Row& r, const std::function<void()>& lines = {}) {
        screen = openFromMenu("topfat_olustur", "Form30");
        type("Text2", QString::number(customer1));
        type("Text18", QString::number(customer2));
        combo("Combo3")->setCurrentIndex(r.vatMode);
        settle();
        tick("Check2", r.specialTax);
        type("Text24", localeForm(r.expense));
        if (lines) lines();
        for (const Line& l : r.lines) {
            combo("Combo4")->setEditText(QString::fromUtf8(l.name));
            box("Text20")->setText(QString::fromUtf8(l.name).left(3));
            type("Text9", localeForm(l.quantity));
            box("Text14")->setText(localeForm(l.discount));
            box("Text21")->setText(QString::fromUtf8(l.vat));
            type("Text10", localeForm(l.value));
            find<QPushButton>("Command2")->click();
            settle();
        }
        const Totals atIssue = {text("Text5"), text("Text15"), text("Text6"), text("Text26"), text("Text7")};
        const QString words = text("Label4");
        const QString series = text("Text19");
        const qint64 first = text("Text12").toLongLong();
        dialogs.answer(MsgResult::No);
        find<QPushButton>("Command5")->click();
        settle();
        EXPECT_TRUE(dialogs.texts().contains("Faturalar oluşturuldu.\nFaturalar Toplu Olarak Yazdırılsın mı?"))
            << dialogs.texts().join('|').toStdString();
        const QString rate = settings().specialTaxRate;
        return {{series, QString::number(first), atIssue, rate, words},
                {series, QString::number(first + 1), atIssue, rate, words}};
    }

    QList<Issued> issue(const Row& r) {
        switch (r.way) {
        case Way::SalesScreen: return onSalesScreen(r);
        case Way::Wizard: return byWizard(r);
        case Way::Waybills: return fromWaybills(r);
        case Way::Bulk: return inBulk(r);
        }
        return {};
    }

    // ---- where the totals are read back

    Totals summaryRow(const Issued& i) {
        const auto rows = readRecords<InvoiceSummaryRecord>(Database::open(db).query(
            "SELECT * FROM FATURA_OZET WHERE serino = ? AND faturano = ?", {i.series, i.number.toLongLong()}));
        EXPECT_EQ(rows.size(), 1);
        if (rows.isEmpty()) return {};
        const InvoiceSummaryRecord& s = rows.front();
        return {str(s.aratoplam), str(s.iskonto), str(s.kdv), str(s.ozelvergi), str(s.geneltoplam)};
    }
    Totals reportRow(const Issued& i) {
        InvoiceReportModel report;
        report.setRows(readInvoiceReport(db, InvoiceReportQuery{}));
        for (int row = 0; row < report.rowCount(); ++row) {
            if (report.text(row, 0) == i.series && report.text(row, 1) == i.number)
                return {report.text(row, 5), report.text(row, 6), report.text(row, 7), report.text(row, 8),
                        report.text(row, 9)};
        }
        ADD_FAILURE() << "no report row for " << i.number.toStdString();
        return {};
    }
    // The invoice loaded into the sales invoice screen, as it shows it.
    InvoiceScreen loaded(const Issued& i) {
        SalesInvoiceScreen* s = sales();
        EXPECT_TRUE(s->faturabul(i.series, i.number));
        settle();
        return s->invoiceScreen();
    }
    // The words of the line at `y` right of `fromX`, in the page's order.
    static QString printedAt(const RenderedPdf& page, double y, double fromX = kAmountsAt - kNear) {
        QStringList out;
        for (const PlacedWord& w : page.words)
            if (std::abs(w.y - y) < 0.1 && w.x > fromX) out << w.text;
        return out.join(' ');
    }
    static Page printed(const RenderedPdf& page, bool withholding) {
        EXPECT_TRUE(page.ok);
        Page p;
        // The totals, and the special-tax rate in place of the special tax when the
        // invoice has special tax (both are on the page only then).
        p.totals = {printedAt(page, kSubtotalY), printedAt(page, kDiscountY), printedAt(page, kVatY),
                    printedAt(page, kSpecialY), printedAt(page, withholding ? kCollectY : kGrandY)};
        p.vatTotal = printedAt(page, kVatY);
        p.taxBase = printedAt(page, kBaseY);
        p.withheld = printedAt(page, kWithheldY);
        p.collected = printedAt(page, kCollectedY);
        p.grandTotal = printedAt(page, kGrandY);
        QStringList rate;
        for (const PlacedWord& w : page.words)
            if (std::abs(w.y - kRateY) < 0.1 && std::abs(w.x - kRateX) < kNear) rate << w.text;  // not the caption
        p.rate = rate.join(' ');
        p.words = printedAt(page, kWordsY, kRateX - kNear);
        QList<PlacedWord> rows;
        for (const PlacedWord& w : page.words)
            if (w.y > kVatRowsY - 0.1 && w.x > kAmountsAt - kNear) rows << w;
        std::stable_sort(rows.begin(), rows.end(), [](const PlacedWord& a, const PlacedWord& b) { return a.y < b.y; });
        for (const PlacedWord& w : rows) p.vatRows << w.text;
        p.toCollect = printedAt(page, kCollectY);
        return p;
    }
    // The invoice page of the invoice on the sales invoice screen (loaded above).
    Page invoicePage(bool withholding) {
        return printed(RenderedPdf(documentSnapshot(currentInvoicePrintData()), invoiceRenderConfiguration()),
                       withholding);
    }
    // The bulk page, of the invoice as bulk printing reads and totals it.
    Page bulkPage(const Issued& i, bool withholding) {
        const std::optional<InvoicePrintData> invoice = storedInvoicePrintData(i.series, i.number.toLongLong());
        EXPECT_TRUE(invoice);
        if (!invoice) return {};
        return printed(RenderedPdf(documentSnapshot(*invoice), bulkRenderConfiguration()), withholding);
    }
    // The money rules stored on the invoice's first line; "-" for a field the file lacks.
    QStringList storedRules(const Issued& i) {
        const RecordSet rs = Database::open(db).query("SELECT * FROM FATURALAR WHERE serino = ? AND faturano = ? LIMIT 1",
                                                      {i.series, i.number.toLongLong()});
        QStringList out;
        for (const QString& f : kRuleFields) {
            const int c = rs.isEmpty() ? -1 : rs.columnIndex(f);
            out << (c < 0 ? QStringLiteral("-") : rs.value(0, c).toString());
        }
        return out;
    }

    // Every place that shows the invoice's figures, against `want`; its amount
    // in words and its invoice page's VAT rows too where given. Returns the
    // invoice page's VAT rows. The rows of an invoice summed as before
    // (`sumsBefore`) part from their total by no more than their rounding.
    QStringList everyPlace(const Issued& i, const Row& r, const Totals& want, const QString& words,
                           const QStringList& vatRows, bool sumsBefore = false) {
        EXPECT_EQ(summaryRow(i), want) << "the summary row";
        EXPECT_EQ(reportRow(i), want) << "the report's row";
        const InvoiceScreen screen = loaded(i);
        EXPECT_EQ(totalsOf(screen), want) << "the sales invoice screen after loading";
        // What an invoice issued now shows adds up with the figures beside it (the
        // rounding of the grand totals a figure of its own).
        const bool addsUp = !sumsBefore && !QByteArray(r.settings).contains("yuvarla = 1");
        const auto value = [](const QString& t) { return readAmountOrZero(t); };
        if (addsUp && r.withholding) {
            const TotalsBoxes& b = screen.totals;
            EXPECT_EQ(value(b.withheldVat) + value(b.collectedVat), value(b.vat)) << "withheld and collected VAT on screen";
            EXPECT_EQ(value(b.grandTotal) - value(b.withheldVat), value(b.toCollect)) << "the amount to collect on screen";
        }
        if (!words.isEmpty()) EXPECT_EQ(screen.totals.words, words) << "its amount in words";
        const Page pages[] = {invoicePage(r.withholding), bulkPage(i, r.withholding)};
        for (const Page& page : pages) {
            SCOPED_TRACE(&page == &pages[0] ? "the invoice page" : "the bulk page");
            EXPECT_EQ(page.totals, want);
            if (r.specialTax) EXPECT_EQ(page.rate, i.specialTaxRate) << "the special-tax rate";
            if (!words.isEmpty()) EXPECT_EQ(page.words, QStringLiteral("Yalnız, %1").arg(words).simplified());
            if (!words.isEmpty()) EXPECT_EQ(page.taxBase, taxBase(r, want)) << "the tax base";
            if (!vatRows.isEmpty()) EXPECT_EQ(page.vatRows, vatRows) << "the VAT rows";
            if (addsUp && r.withholding) {
                EXPECT_EQ(value(page.withheld) + value(page.collected), value(page.vatTotal))
                    << page.withheld.toStdString() << " + " << page.collected.toStdString();
                EXPECT_EQ(value(page.grandTotal) - value(page.withheld), value(page.totals[4]))
                    << "the amount to collect on the page";
            }
            // The VAT rows make the VAT total.
            Decimal rows;
            for (const QString& v : page.vatRows) rows += readAmountOrZero(v);
            const Decimal apart = (rows - readAmountOrZero(page.vatTotal)).abs();
            const Decimal allowed = sumsBefore ? Decimal(int(page.vatRows.size())) * *Decimal::fromPlain("0.005") : Decimal();
            EXPECT_TRUE(apart <= allowed)
                << page.vatRows.join(" + ").toStdString() << " against " << page.vatTotal.toStdString();
        }
        return pages[0].vatRows;
    }

    // "Veritabanını Onar": the upgrade, the summary rebuild and the compaction.
    void repair() {
        UpgradeOptions options;
        options.programFolder = tmp.path();
        QStringList lines;
        MaintenanceSink sink;
        sink.line = [&](const QString& line, bool) { lines << line; };
        sink.settingsInvalidated = [] { ProgramSettings::instance().unload(); };
        EXPECT_TRUE(runRepair(options, [] { return readProgramSettings(); }, sink)) << lines.join('\n').toStdString();
    }
    // The invoice lines as a copy from before the money rules were kept left
    // them: without the fields it did not know (or only without the marker of the sums).
    void forgetRules(bool sumsOnly) {
        Database d = Database::open(db);
        for (const QString& f : sumsOnly ? kRuleFields.mid(kRuleFields.size() - 1) : kRuleFields.mid(1)) {
            if (d.field(tables::FATURALAR, f)) d.execute(QStringLiteral("ALTER TABLE FATURALAR DROP COLUMN \"%1\"").arg(f));
        }
    }

    qint64 customer1 = 0, customer2 = 0;
};

Totals turkish(const std::array<const char*, 5>& totals) {
    Totals out;
    for (size_t k = 0; k < out.size(); ++k) out[k] = localeForm(totals[k]);
    return out;
}

TEST_P(IssuedTotals, OneSetOfTotalsFromIssueToPrint) {
    const Row& r = GetParam();
    if (r.settings[0]) setting(QString::fromUtf8(r.settings));
    QList<Issued> issued = issue(r);
    ASSERT_FALSE(issued.isEmpty());
    ASSERT_FALSE(HasFailure());
    for (Issued& i : issued) {
        SCOPED_TRACE(QStringLiteral("%1 %2 at issue").arg(i.series, i.number).toStdString());
        EXPECT_EQ(i.boxes, turkish(r.totals)) << "the issuing screen's boxes";
        i.rules = storedRules(i);
        EXPECT_EQ(i.rules.front(), i.specialTaxRate) << "the special-tax rate stored";
        i.vatRows = everyPlace(i, r, i.boxes, i.words, {});
    }
    // A repair rebuilds the summary of each invoice as issued.
    repair();
    for (const Issued& i : issued) EXPECT_EQ(summaryRow(i), i.boxes) << "the summary row after a repair, " << i.number.toStdString();
    if (r.savedBefore) {
        forgetRules(r.sumsBefore);
        repair();
    }
    for (const char* change : r.later) {
        SCOPED_TRACE(change);
        setting(QString::fromUtf8(change));
        // The summary of an invoice that holds no rules follows the settings once rebuilt.
        if (r.savedBefore) repair();
        for (const Issued& i : issued) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(i.series, i.number).toStdString());
            const Totals want = r.savedBefore ? turkish(r.laterTotals) : i.boxes;
            if (r.savedBefore) everyPlace(i, r, want, {}, {}, true);
            else everyPlace(i, r, want, i.words, i.vatRows);
            // The loaded invoice saved again (F2, no printing) keeps its figures and its rules.
            dialogs.answer(MsgResult::No);
            key(Qt::Key_F2, box("Text24"));
            EXPECT_TRUE(dialogs.texts().contains("Fatura Kaydedildi. Yazdırılsın mı?"));
            EXPECT_EQ(summaryRow(i), want) << "the summary row after saving the loaded invoice";
            if (!r.savedBefore) EXPECT_EQ(storedRules(i), i.rules) << "its money rules after saving it again";
            if (r.sumsBefore) EXPECT_EQ(storedRules(i).last(), "1") << "the sums it was issued with, kept when saved again";
        }
        repair();
        for (const Issued& i : issued) {
            const Totals want = r.savedBefore ? turkish(r.laterTotals) : i.boxes;
            EXPECT_EQ(summaryRow(i), want) << "the summary row after a repair, " << i.number.toStdString();
        }
    }
}

// Two lines: 100 less 10 % at VAT 18, 50 at VAT 8.
const std::vector<Line> kExample = {{"Kalem", "1", "10", "18", "100"}, {"Defter", "1", "", "8", "50"}};
// Vida 2 × 59 and Somun 1 × 108, prices with VAT.
const std::vector<Line> kScrewsPrices = {{"Vida", "2", "", "18", "59"}, {"Somun", "1", "", "8", "108"}};
const std::vector<Line> kScrewsAmounts = {{"Vida", "2", "", "18", "118"}, {"Somun", "1", "", "8", "108"}};
// A return: -3 x 33,33 less 12,5 % at VAT 18, 1 x 50 at VAT 8 (the amount typed, or the unit price).
const std::vector<Line> kReturnAmounts = {{"Kalem", "-3", "12,5", "18", "-99,99"}, {"Defter", "1", "", "8", "50"}};
const std::vector<Line> kReturnPrices = {{"Kalem", "-3", "12,5", "18", "33,33"}, {"Defter", "1", "", "8", "50"}};
const std::vector<Line> kThreeDiscounted = {{"Bir", "1", "10", "0", "3,33"},
                                            {"Iki", "1", "10", "0", "3,33"},
                                            {"Uc", "1", "10", "0", "3,33"}};
// Discounts, rates 18 and 8: the invoice whose money rules the settings change after issue.
const std::vector<Line> kRuled = {{"Kalem", "1", "10", "18", "2.500"},
                                  {"Defter", "1", "", "8", "1.200,50"},
                                  {"Silgi", "1", "5", "18", "333,33"}};
// 7 × water at 1 % less 10 % (an amount of four decimals), 12 pens and 5 drill sets at 20 %, the drills less 2,5 %.
const std::vector<Line> kInvoice19 = {{"Su (19 lt)", "7", "10", "1", "385,0049"},
                                      {"Tükenmez Kalem Mavi", "12", "", "20", "87"},
                                      {"Matkap Ucu Seti", "5", "2,5", "20", "1375"}};
const std::vector<Line> kVatTies = {{"Bir", "1", "", "20", "1,47"}, {"Iki", "1", "", "20", "1,35"}};
const std::vector<Line> kInvoice19Prices = {{"Su (19 lt)", "7", "10", "1", "55"},
                                            {"Tükenmez Kalem Mavi", "12", "", "20", "7,25"},
                                            {"Matkap Ucu Seti", "5", "2,5", "20", "275"}};
// Special tax 7,5 % with VAT on it, withholding 3/10, rounding to one digit.
const char* const kRules = "ozelvergi_oran = 7.5, otvlikdv = 1, tevkifat_pay = '3', tevkifat_payda = '10', yuvarla = 1, "
                           "yuvarlama_hanesi = '1'";
// Each money setting in turn, the withholding rate as a new law would set it.
const std::vector<const char*> kEveryRuleChanged = {
    "otvlikdv = 0", "tevkifat_pay = '1', tevkifat_payda = '2'", "yuvarla = 0", "yuvarla = 1, yuvarlama_hanesi = '0'",
    "kurus = 3", "ozelvergi_oran = 10", "PARA_SEMBOLU = 'YTL', ONDALIK_PARA_SEMBOLU = 'YKr'"};

const Row kRows[] = {
    {"sales screen, Hariç", Way::SalesScreen, "", 1, false, false, "5", kExample,
     {"140,00", "10,00", "20,20", "", "165,20"}},
    {"sales screen, Dahil with special tax and expenses", Way::SalesScreen, "ozelvergi_oran = 15", 0, true, false,
     "10", kScrewsAmounts, {"200,00", "0,00", "26,00", "30,00", "266,00"}},
    {"sales screen, VAT on the special tax", Way::SalesScreen, "ozelvergi_oran = 10, otvlikdv = 1", 1, true, false,
     "5", kExample, {"140,00", "10,00", "22,22", "14,00", "181,22"}},
    {"sales screen, withholding", Way::SalesScreen,
     "ozelvergi_oran = 10, otvlikdv = 1, tevkifat_pay = '1', tevkifat_payda = '2'", 1, true, true, "5", kExample,
     {"140,00", "10,00", "22,22", "14,00", "170,11"}},
    {"sales screen, rounding with special tax", Way::SalesScreen, "ozelvergi_oran = 12.5, yuvarla = 1", 1, true,
     false, "", {{"Kalem", "1", "", "18", "100"}}, {"100,00", "0,00", "18,00", "12,50", "130,00"}},
    {"sales screen, decimal quantities", Way::SalesScreen, "miktar_kurus = 1", 1, false, false, "",
     {{"Kalem", "1.250", "", "18", "2.500"}}, {"2.500,00", "0,00", "450,00", "", "2.950,00"}},
    {"wizard, Dahil", Way::Wizard, "", 0, false, false, "", {{"Kalem", "2", "", "18", "118"}},
     {"200,00", "0,00", "36,00", "", "236,00"}},
    {"wizard, Hariç with special tax", Way::Wizard, "ozelvergi_oran = 5", 1, true, false, "",
     {{"Kalem", "3", "", "8", "10"}}, {"30,00", "0,00", "2,40", "1,50", "33,90"}},
    {"wizard, decimal quantities", Way::Wizard, "miktar_kurus = 1", 1, false, false, "",
     {{"Kalem", "1.250", "", "18", "2"}}, {"2.500,00", "0,00", "450,00", "", "2.950,00"}},
    {"waybills taken into an invoice", Way::Waybills, "", 1, false, false, "",
     {{"Çay", "3", "", "18", "12,50"}, {"Çay", "2,5", "", "18", "12,50"}},
     {"68,75", "0,00", "12,38", "", "81,13"}},
    {"bulk, Hariç", Way::Bulk, "ozelvergi_oran = 5", 1, true, false, "20", kExample,
     {"140,00", "10,00", "20,20", "7,00", "187,20"}},
    {"bulk, Dahil with special tax and expenses", Way::Bulk, "ozelvergi_oran = 15", 0, true, false, "10",
     kScrewsPrices, {"200,00", "0,00", "26,00", "30,00", "266,00"}},
    {"bulk, rounding with special tax", Way::Bulk, "ozelvergi_oran = 12.5, yuvarla = 1", 1, true, false, "",
     {{"Kalem", "1", "", "18", "100"}}, {"100,00", "0,00", "18,00", "12,50", "130,00"}},
    {"bulk, VAT on the special tax", Way::Bulk, "ozelvergi_oran = 10, otvlikdv = 1", 1, true, false, "5", kExample,
     {"140,00", "10,00", "22,22", "14,00", "181,22"}},
    {"bulk, decimal quantities", Way::Bulk, "miktar_kurus = 1", 1, false, false, "",
     {{"Kalem", "1.250", "", "18", "2"}}, {"2.500,00", "0,00", "450,00", "", "2.950,00"}},
    {"bulk, three lines of 3,33 at 10 %", Way::Bulk, "", 1, false, false, "", kThreeDiscounted,
     {"8,99", "1,00", "0,00", "", "8,99"}},
    // A return's discount comes off its subtotal and grand total as the VAT was taken on it.
    {"sales screen, a return with a discount", Way::SalesScreen, "", 1, false, false, "", kReturnAmounts,
     {"-37,49", "-12,50", "-11,75", "", "-49,24"}},
    {"sales screen, a return with special tax under VAT", Way::SalesScreen, "ozelvergi_oran = 10, otvlikdv = 1", 1,
     true, false, "", kReturnAmounts, {"-37,49", "-12,50", "-12,92", "-3,75", "-54,16"}},
    {"bulk, a return with a discount", Way::Bulk, "", 1, false, false, "", kReturnPrices,
     {"-37,49", "-12,50", "-11,75", "", "-49,24"}},
    // Thousands marks in a quantity and a price, whatever the decimal-quantities setting.
    {"sales screen, thousands in the quantity, price typed", Way::SalesScreen, "", 1, false, false, "",
     {{"Kalem", "1.250", "", "10", "0,80"}}, {"1.000,00", "0,00", "100,00", "", "1.100,00"}, {}, true},
    {"sales screen, decimal quantities, price typed", Way::SalesScreen, "miktar_kurus = 1", 1, false, false, "",
     {{"Kalem", "1.000,5", "", "18", "2"}}, {"2.001,00", "0,00", "360,18", "", "2.361,18"}, {}, true},
    {"wizard, grouped price", Way::Wizard, "", 1, false, false, "", {{"Kalem", "1", "", "18", "1.234,56"}},
     {"1.234,56", "0,00", "222,22", "", "1.456,78"}},
    {"bulk, thousands in the quantity", Way::Bulk, "", 1, false, false, "", {{"Kalem", "1.250", "", "10", "0,80"}},
     {"1.000,00", "0,00", "100,00", "", "1.100,00"}},
    // Special tax at 7 % with a discount, expenses and rounding; then the setting goes to 10 %.
    {"sales screen, special tax at 7 %, then 10", Way::SalesScreen, "ozelvergi_oran = 7, yuvarla = 1", 1, true,
     false, "5,5", kExample, {"140,00", "10,00", "20,20", "9,80", "176,00"}, {"ozelvergi_oran = 10"}},
    {"bulk, special tax at 7 %, then 10", Way::Bulk, "ozelvergi_oran = 7, yuvarla = 1", 1, true, false, "5,5",
     kExample, {"140,00", "10,00", "20,20", "9,80", "176,00"}, {"ozelvergi_oran = 10"}},
    {"sales screen, withholding and VAT on the special tax at 7 %, then 10", Way::SalesScreen,
     "ozelvergi_oran = 7, otvlikdv = 1, tevkifat_pay = '1', tevkifat_payda = '2'", 1, true, true, "5", kExample,
     {"140,00", "10,00", "21,61", "9,80", "165,60"}, {"ozelvergi_oran = 10"}},
    // Every money rule the totals read, kept whatever the settings say later.
    {"sales screen, every money rule, then each setting changed", Way::SalesScreen, kRules, 1, true, true, "45,90",
     kRuled, {"3.767,16", "266,67", "599,89", "282,54", "4.515,50"}, kEveryRuleChanged},
    {"bulk, every money rule, then each setting changed", Way::Bulk, kRules, 1, true, false, "45,90", kRuled,
     {"3.767,16", "266,67", "599,89", "282,54", "4.695,50"}, kEveryRuleChanged},
    // Saved by a copy from before the rules were kept: the VAT on the special tax goes.
    {"sales screen, saved before the money rules were kept", Way::SalesScreen, kRules, 1, true, true, "45,90", kRuled,
     {"3.767,16", "266,67", "599,89", "282,54", "4.515,50"}, {"otvlikdv = 0"}, false, true,
     {"3.767,16", "266,67", "558,04", "282,54", "4.486,20"}},
    // Amounts of more decimals than they show, discounts, VAT at 1 % and 20 %: each
    // rate's VAT rounded once makes the VAT total, the line amounts as shown less
    // the discount total the subtotal.
    {"sales screen, invoice 19", Way::SalesScreen, "ozelvergi_oran = 10", 1, true, false, "", kInvoice19,
     {"1.774,12", "72,88", "289,00", "177,41", "2.240,53"}},
    {"bulk, invoice 19", Way::Bulk, "ozelvergi_oran = 10", 1, true, false, "", kInvoice19Prices,
     {"1.774,12", "72,88", "289,00", "177,41", "2.240,53"}},
    // Withheld and collected VAT, the amount to collect, line amounts of three
    // decimals under either mark, one rate written two ways.
    {"sales screen, withholding 5/10 of 100,05", Way::SalesScreen, "tevkifat_pay = '5', tevkifat_payda = '10'", 1,
     false, true, "", {{"Kalem", "1", "", "18", "100,05"}}, {"100,05", "0,00", "18,01", "", "109,05"}},
    {"sales screen, three decimals, withholding 1/2", Way::SalesScreen,
     "kurus = 3, tevkifat_pay = '1', tevkifat_payda = '2'", 1, false, true, "",
     {{"Bir", "1", "", "18", "1,005"}, {"Iki", "1", "", "18", "2,333"}}, {"3,338", "0,000", "0,601", "", "3,638"}},
    {"bulk, three decimals", Way::Bulk, "kurus = 3", 1, false, false, "",
     {{"Bir", "1", "", "18", "1,005"}, {"Iki", "1", "", "18", "2,333"}}, {"3,338", "0,000", "0,601", "", "3,939"}},
    {"waybills, three decimals", Way::Waybills, "kurus = 3", 1, false, false, "",
     {{"Çay", "3", "", "18", "0,335"}, {"Çay", "1", "", "18", "0,335"}}, {"1,340", "0,000", "0,241", "", "1,581"}},
    {"sales screen, one rate written two ways", Way::SalesScreen, "", 1, false, false, "",
     {{"Bir", "1", "", "18", "0,03"}, {"Iki", "1", "", "18,0", "0,03"}}, {"0,06", "0,00", "0,01", "", "0,07"}},
    // Saved by a copy that summed as today into a file without the marker of its
    // sums: its summary row tells them, and it keeps them through repairs and saving.
    {"sales screen, invoice 19 saved without the marker", Way::SalesScreen, "ozelvergi_oran = 10", 1, true, false, "",
     kInvoice19, {"1.774,12", "72,88", "289,00", "177,41", "2.240,53"}, {"kurus = 2"}, false, true,
     {"1.774,12", "72,88", "289,00", "177,41", "2.240,53"}, true},
    {"sales screen, withholding 5/10 of 100,05 saved without the marker", Way::SalesScreen,
     "tevkifat_pay = '5', tevkifat_payda = '10'", 1, false, true, "", {{"Kalem", "1", "", "18", "100,05"}},
     {"100,05", "0,00", "18,01", "", "109,05"}, {"kurus = 2"}, false, true, {"100,05", "0,00", "18,01", "", "109,05"},
     true},
    // Line amounts at three decimals, typed on the wizard and on the sales screen.
    {"wizard, three decimals", Way::Wizard, "kurus = 3", 1, false, false, "",
     {{"Bir", "3", "", "18", "0,335"}, {"Iki", "3", "", "18", "1,005"}}, {"4,020", "0,000", "0,724", "", "4,744"}},
    {"sales screen, three decimals, prices typed", Way::SalesScreen, "kurus = 3", 1, false, false, "",
     {{"Bir", "3", "", "18", "0,335"}, {"Iki", "3", "", "18", "1,005"}}, {"4,020", "0,000", "0,724", "", "4,744"}, {},
     true},
    // Prices with VAT whose nets are exact ties (1,47 and 1,35 at 20 % are 1,225 and
    // 1,125; 1,449 is 1,2075): every door takes the VAT out alike and rounds the tie up.
    {"sales screen, VAT-inclusive ties", Way::SalesScreen, "KDV_otohesap = 1", 0, false, false, "", kVatTies,
     {"2,36", "0,00", "0,47", "", "2,83"}},
    {"wizard, VAT-inclusive ties", Way::Wizard, "KDV_otohesap = 1", 0, false, false, "", kVatTies,
     {"2,36", "0,00", "0,47", "", "2,83"}},
    {"bulk, VAT-inclusive ties", Way::Bulk, "KDV_otohesap = 1", 0, false, false, "", kVatTies,
     {"2,36", "0,00", "0,47", "", "2,83"}},
    {"sales screen, a VAT-inclusive tie at three decimals", Way::SalesScreen, "kurus = 3, KDV_otohesap = 1", 0, false,
     false, "", {{"Bir", "1", "", "20", "1,449"}}, {"1,208", "0,000", "0,242", "", "1,450"}},
    {"wizard, a VAT-inclusive tie at three decimals", Way::Wizard, "kurus = 3, KDV_otohesap = 1", 0, false, false, "",
     {{"Bir", "1", "", "20", "1,449"}}, {"1,208", "0,000", "0,242", "", "1,450"}},
    {"bulk, a VAT-inclusive tie at three decimals", Way::Bulk, "kurus = 3, KDV_otohesap = 1", 0, false, false, "",
     {{"Bir", "1", "", "20", "1,449"}}, {"1,208", "0,000", "0,242", "", "1,450"}},
};

INSTANTIATE_TEST_SUITE_P(EveryWay, IssuedTotals, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::to_string(info.index); });

// An amount past ten billion: its page's VAT row is its VAT total, from the
// totals' own sum, not from the line's VAT text of fifteen digits.
class LargeAmountOnThePage : public IssuedTotals {};

TEST_F(LargeAmountOnThePage, ItsVatRowIsItsVatTotal) {
    Row r{"", Way::SalesScreen, "", 1, false, false, "", {{"Kalem", "1", "33,33", "18", "94.340.826.828,70"}}, {}};
    const QList<Issued> issued = onSalesScreen(r);
    ASSERT_EQ(issued.size(), 1);
    const QString vat = localeForm("11.321.465.264,40");
    EXPECT_EQ(issued[0].boxes[2], vat);
    EXPECT_EQ(summaryRow(issued[0])[2], vat);
    loaded(issued[0]);
    const RenderedPdf page(documentSnapshot(currentInvoicePrintData()), invoiceRenderConfiguration());
    ASSERT_TRUE(page.ok);
    // Read right of the captions: the long figures start left of their X.
    EXPECT_EQ(printedAt(page, kVatY, 14), vat);
    EXPECT_EQ(printedAt(page, kVatRowsY, 14), vat);
}

// An invoice brought in by the invoice-line import is issued under today's
// sums: A/900 of 0,25 at 18 % and 0,75 at 1 % prints VAT rows that make its
// VAT total, and keeps its sums when it is loaded and saved again.
class ImportedInvoice : public IssuedTotals {};

TEST_F(ImportedInvoice, PrintsFiguresThatAddUp) {
    const QString workbook = tmp.file(QStringLiteral("fatura.xlsx"));
    runPython(QStringLiteral("import sys, datetime, openpyxl\n"
                             "book = openpyxl.Workbook(); ws = book.active\n"
                             "for row, amount, rate, vat in ((2, 0.25, 18, 0.045), (3, 0.75, 1, 0.0075)):\n"
                             "    for col, v in zip('ABCDEFGHIJKLMNOQR', ('A', 900, 'M1', 'Müşteri Bir', 'Adres', '',\n"
                             "            datetime.datetime(2025, 3, 5), 'Göztepe', '123', 'U1', 'Vida', 1, 'Adet', amount,\n"
                             "            amount, rate, vat)):\n"
                             "        ws[col + str(row)] = v\n"
                             "book.save(sys.argv[1])\n"),
              {workbook});
    const ImportResult imported = runImport(invoiceLineImport(), {workbook, db, 2, 3});
    ASSERT_EQ(imported.stored, 2) << imported.error.toStdString();
    const Issued invoice{"A", "900", {}, {}, {}, {}, {}};
    EXPECT_EQ(storedRules(invoice).last(), "1") << "the marker of today's sums";
    repair();  // the summary of the imported invoice
    const Totals want = turkish({"1,00", "0,00", "0,06", "", "1,06"});
    EXPECT_EQ(summaryRow(invoice), want);
    EXPECT_EQ(totalsOf(loaded(invoice)), want);
    const Page page = invoicePage(false);
    EXPECT_EQ(page.vatTotal, localeForm("0,06"));
    EXPECT_EQ(page.vatRows, (QStringList{localeForm("0,01"), localeForm("0,05")}));
    // Saved again from the sales invoice screen, it keeps its sums.
    dialogs.answer(MsgResult::No);
    key(Qt::Key_F2, box("Text24"));
    EXPECT_TRUE(dialogs.texts().contains("Fatura Kaydedildi. Yazdırılsın mı?"));
    EXPECT_EQ(storedRules(invoice).last(), "1");
    EXPECT_EQ(summaryRow(invoice), want);
}

// A waybill taken into an invoice issued before the decimals setting changed:
// its line is written under the invoice's own rules, as a typed line is.
class WaybillIntoIssuedInvoice : public IssuedTotals {};

TEST_F(WaybillIntoIssuedInvoice, ItsLineTakesTheInvoicesDecimals) {
    Row r{"", Way::SalesScreen, "", 1, false, false, "", {{"Kalem", "1", "", "18", "100"}}, {}};
    const QList<Issued> issued = onSalesScreen(r);
    ASSERT_EQ(issued.size(), 1);
    setting(QStringLiteral("kurus = 3"));
    addProduct("P1", "Ürün", localeForm("12,50"), "18");
    sql("INSERT INTO irsaliyeler (Serino, irsaliye_no, musterikodu, adi_soyadi, giris_cikis, faturalandi, urunkodu, "
        "MIKTAR) VALUES ('A', '7', 'M1', 'Müşteri Bir', 'C', 0, 'P1', '3')");
    loaded(issued.front());
    takeWaybill(*window, *box("Text12"), "A", "7");
    const RecordSet rs = Database::open(db).query("SELECT TUTAR FROM temp WHERE urunkodu = 'P1'");
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.value(0, 0).toString(), localeForm("37,50"));
    EXPECT_EQ(totalsOf(sales()->invoiceScreen())[0], localeForm("137,50"));
}

// Withholding ticked and unticked, then another line: the invoice has no
// amount to collect, and neither its page nor the bulk page prints one.
class NoWithholding : public IssuedTotals {};

TEST_F(NoWithholding, PrintsNoAmountToCollect) {
    Row r{"", Way::SalesScreen, "tevkifat_pay = '5', tevkifat_payda = '10'", 1, false, false, "",
          {{"Kalem", "1", "", "18", "100,05"}, {"Defter", "1", "", "8", "50"}}, {}};
    setting(QString::fromUtf8(r.settings));
    const Issued issued = saveOnSalesScreen(r, [&] {
        auto add = [&](const Line& l) {
            combo("Combo4")->setEditText(QString::fromUtf8(l.name));
            type("Text9", localeForm(l.quantity));
            box("Text21")->setText(localeForm(l.vat));
            type("Text28", localeForm(l.value));
            find<QPushButton>("Command2")->click();
            settle();
        };
        add(r.lines[0]);
        tick("Check1", true);
        EXPECT_EQ(text("Text25"), localeForm("109,05"));
        tick("Check1", false);
        add(r.lines[1]);
    });
    const Totals want = turkish({"150,05", "0,00", "22,01", "", "172,06"});
    EXPECT_EQ(issued.boxes, want);
    everyPlace(issued, r, want, issued.words, {});
    for (const Page& page : {invoicePage(false), bulkPage(issued, false)}) {
        EXPECT_EQ(page.toCollect, "") << "an amount to collect";
        EXPECT_EQ(page.grandTotal, localeForm("172,06"));
    }
}

// A shop's database written under Turkish, opened under any locale: its amounts
// are read as written (100,05 is a hundred and five kuruş, 33,33 a third of a
// hundred), so the invoice loads, prints, reports and is saved again and
// repaired with the figures it was issued with.
class TurkishDatabase : public IssuedTotals {};

TEST_F(TurkishDatabase, IsReadAsWrittenUnderAnyLocale) {
    const QChar before = appContext().decimalSeparator;
    setting(QStringLiteral("tevkifat_pay = '5', tevkifat_payda = '10'"));
    const QString line = QStringLiteral(
        "INSERT INTO FATURALAR (Serino, FATURANO, alis_satis, musterikodu, adi_soyadi, fatura_tarihi, tevkifatli, "
        "ozelvergili, masraf, ACIKLAMA, MIKTAR, BR_FIYAT, TUTAR, vergi_orani, iskonto, kdv_tutari, ozelvergi_oran, kurus, "
        "yuvarla, yuvarlama_hanesi, otvlikdv, tevkifat_pay, tevkifat_payda, kdv_oranda_yuvarla) VALUES ('A', 7, 'S', "
        "'M1', 'Müşteri Bir', '14.12.2026', 1, 0, '', ?, '1', ?, ?, ?, ?, ?, '0', '2', 0, '0', 0, '5', '10', 1)");
    sql(line, {QStringLiteral("Kalem"), QStringLiteral("100,05"), QStringLiteral("100,05"), QStringLiteral("18"),
               QStringLiteral("0"), QStringLiteral("18,009")});
    sql(line, {QStringLiteral("Defter"), QStringLiteral("1.234,50"), QStringLiteral("1.234,50"), QStringLiteral("8"),
               QStringLiteral("33,33"), QStringLiteral("65,843292")});
    sql("INSERT INTO FATURA_OZET (serino, faturano, fatura_tarihi, fatura_tarihi2, MUSTERI_KODU, musteri_adi, aratoplam, "
        "iskonto, kdv, geneltoplam, alis_satis) VALUES ('A', 7, '14.12.2026', '2026-12-14', 'M1', 'Müşteri Bir', "
        "'923,09', '411,46', '83,85', '965,01', 'S')");
    const Totals want = {"923,09", "411,46", "83,85", "", "965,01"};
    const Issued invoice{"A", "7", want, {}, {}, {}, {}};
    Row r{"", Way::SalesScreen, "", 1, false, true, "", {}, {}};
    everyPlace(invoice, r, want, {}, {});
    const InvoiceScreen shown = sales()->invoiceScreen();
    EXPECT_EQ(shown.totals.withheldVat, "41,93");
    EXPECT_EQ(shown.totals.grandTotal, "1.006,94");
    // Saved again and repaired: the stored texts and the summary as they were.
    dialogs.answer(MsgResult::No);
    key(Qt::Key_F2, box("Text24"));
    EXPECT_TRUE(dialogs.texts().contains("Fatura Kaydedildi. Yazdırılsın mı?"));
    repair();
    EXPECT_EQ(summaryRow(invoice), want);
    QStringList amounts;
    for (const InvoiceLineRecord& l : storedLines()) amounts << str(l.TUTAR) << str(l.iskonto);
    EXPECT_EQ(amounts, (QStringList{"100,05", "0", "1.234,50", "33,33"}));
    appContext().decimalSeparator = before;
}

}  // namespace

// A product priced on its card, typed there or stored as an older copy kept
// what was typed ("2.5" under a decimal comma, "2,5" under a decimal point),
// reaches every kind of invoice at the price and VAT rate the card read: two
// pieces at 2,50 with 1,8 % VAT, picked by name on the sales invoice screen, by
// code in the wizard and on the bulk template, or taken in from a waybill (F6).
// A price with more decimals than the amounts keep (1,234) is kept, totalled
// and taxed alike on every path.
class ProductPriceOnEveryPath : public IssuedTotals {};

TEST_F(ProductPriceOnEveryPath, AReadPriceIsThePriceOfTheLine) {
    const struct {
        const char* name;
        Way way;
    } paths[] = {{"sales invoice screen", Way::SalesScreen},
                 {"wizard", Way::Wizard},
                 {"bulk template", Way::Bulk},
                 {"waybill taken in", Way::Waybills}};
    int n = 0;
    for (const char* price : {"2.5", "1,234"}) {
        const bool plain = QByteArray(price) == "2.5";
        std::map<bool, QStringList> firstPath;  // by onCard: amount, summary and unit price of the paths before
        for (const auto& path : paths) {
            for (const bool onCard : {true, false}) {
                SCOPED_TRACE(std::string(path.name) + (onCard ? ", typed on the card" : ", stored as typed before") +
                             ", price " + price);
                const QString code = QStringLiteral("P%1").arg(++n), name = QStringLiteral("Ürün %1").arg(n);
                if (onCard) {
                    openFromMenu("stok", "Form8");
                    combo("Combo1")->setEditText(code);
                    combo("Combo2")->setEditText(name);
                    type("Text1", localeForm(price));
                    type("Text3", localeForm("1.8"));
                    dialogs.clear();
                    key(Qt::Key_F2, box("Text3"));
                    ASSERT_EQ(dialogs.texts(), QStringList{cardtext::productSaved});
                    window->mdiArea()->closeAllSubWindows();
                    settle();
                } else {
                    addProduct(code, name, localeForm(price), localeForm("1.8"));
                }
                Row r{"price", path.way, "", 1, false, false, "", {}, {}};
                // On a strip: the product looked up by the text of `box` (Enter), two pieces, added.
                auto lookUpAndAddTwo = [&](const char* box, const QString& text) {
                    type(box, text);
                    key(Qt::Key_Return);
                    type("Text9", "2");
                    find<QPushButton>("Command2")->click();
                    settle();
                };
                QList<Issued> issued;
                switch (path.way) {
                case Way::SalesScreen:
                    issued = {saveOnSalesScreen(r, [&] { lookUpAndAddTwo("Combo4", name); })};
                    break;
                case Way::Wizard:
                    issued = byWizard(r, [&](QWidget* wizard) {
                        emit wizard->findChild<QComboBox*>("Combo3")->textActivated(code);
                        wizard->findChild<QLineEdit*>("Text16")->setText("2");
                        wizard->findChild<QPushButton*>("Command5")->click();
                        settle();
                    });
                    break;
                case Way::Bulk:
                    issued = inBulk(r, [&] { lookUpAndAddTwo("Text20", code); });
                    break;
                case Way::Waybills: {
                    const QString number = QString::number(100 + n);
                    sql("INSERT INTO irsaliyeler (Serino, irsaliye_no, musterikodu, adi_soyadi, giris_cikis, faturalandi, "
                        "urunkodu, MIKTAR) VALUES ('A', ?, 'M1', 'Müşteri Bir', 'C', 0, ?, '2')",
                        {number, code});
                    issued = {saveOnSalesScreen(r, [&] { takeWaybill(*window, *box("Text12"), "A", number); })};
                    break;
                }
                }
                ASSERT_FALSE(issued.isEmpty());
                const QStringList messages = dialogs.texts();
                for (const Issued& i : issued) {
                    const QList<InvoiceLineRecord> lines = readRecords<InvoiceLineRecord>(Database::open(db).query(
                        "SELECT * FROM FATURALAR WHERE serino = ? AND faturano = ?", {i.series, i.number.toLongLong()}));
                    ASSERT_EQ(lines.size(), 1) << messages.join('|').toStdString();
                    EXPECT_EQ(readAmount(str(lines[0].vergi_orani)), Decimal::fromPlain("1.8"))
                        << str(lines[0].vergi_orani).toStdString();
                    // Every path keeps the same line amount and totals; those that keep a
                    // unit price (all but the sales screen, which keeps the amount's share)
                    // keep the same one.
                    const auto read = [](const Text& t) {
                        const auto v = readAmount(str(t));
                        return v ? v->toPlainShort() : QStringLiteral("?");
                    };
                    const Totals sums = summaryRow(i);
                    QStringList kept = QStringList{read(lines[0].TUTAR)} + QStringList(sums.begin(), sums.end());
                    if (path.way != Way::SalesScreen) kept << read(lines[0].BR_FIYAT);
                    if (!firstPath.count(onCard) || firstPath[onCard].size() < kept.size()) firstPath[onCard] = kept;
                    EXPECT_EQ(kept, firstPath[onCard].mid(0, kept.size())) << "as on the paths before";
                    if (!plain) continue;
                    EXPECT_EQ(readAmount(str(lines[0].BR_FIYAT)), Decimal::fromPlain("2.5")) << str(lines[0].BR_FIYAT).toStdString();
                    EXPECT_EQ(readAmount(str(lines[0].TUTAR)), Decimal(5)) << str(lines[0].TUTAR).toStdString();
                    EXPECT_EQ(summaryRow(i), turkish({"5,00", "0,00", "0,09", "", "5,09"}));
                }
                window->mdiArea()->closeAllSubWindows();
                settle();
            }
        }
    }
}
