// The number writing through every door that stores figures: an invoice
// written by the sales screen's strip, a merged line, the wizard, the bulk
// template and its run, a waybill taken in, the import of invoice lines and
// the repair's summary, at 0, 2 or 3 decimals under a decimal comma or point,
// with generated figures; then the file reopened under either locale. Every
// stored figure reads back as it was stored, and the writing is kept.
#include "bulk/bulk_issue_run.h"
#include "bulk/bulk_template.h"
#include "db/amount_units.h"
#include "db/records.h"
#include "db/schema.h"
#include "db/stored_values.h"
#include "invoice/invoice_store.h"
#include "invoice/line_entry.h"
#include "invoice/recompute.h"
#include "invoice/waybill_intake.h"
#include "invoice/wizard.h"
#include "layout/factory.h"
#include "maintenance/summary_rebuild.h"
#include "platform/context/app_context.h"
#include "platform/workbook/workbook_writer.h"
#include "reports/excel_import.h"
#include "reports/excel_import_definitions.h"
#include "db/number_writing.h"
#include "shell/working_database.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <cmath>

using namespace belgeon;

// How a generated case shows its values.
inline std::ostream& operator<<(std::ostream& os, const QChar& c) { return os << '\'' << QString(c).toStdString() << '\''; }
namespace belgeon {
// Lets rapidcheck and gtest print a generated Decimal in its short plain form when a case fails;
// it sits in namespace belgeon so that argument-dependent lookup finds it for Decimal.
inline std::ostream& operator<<(std::ostream& os, const Decimal& d) { return os << d.toPlainShort().toStdString(); }
}  // namespace belgeon

namespace {

// Each value is a path by which invoice A/1 reaches the database; the property picks one per case
// and throughDoor carries it out.
enum class Door { SalesStrip, MergedLine, Wizard, BulkTemplate, WaybillTakenIn, Import, Repair };

// Gives the text used both when a failing case is printed and as the RC_TAG that groups cases by
// door; the empty text after the switch is reached only by a value outside the enum.
const char* doorName(Door d) {
    switch (d) {
    case Door::SalesStrip: return "the sales screen's strip";
    case Door::MergedLine: return "a merged line";
    case Door::Wizard: return "the wizard";
    case Door::BulkTemplate: return "the bulk template";
    case Door::WaybillTakenIn: return "a waybill taken in";
    case Door::Import: return "the import";
    case Door::Repair: return "the repair's summary";
    }
    return "";
}

// One invoice line as the user gives it.
struct Given {
    // Quantity and price are exact decimals, so the amount computed from them (the import's
    // quantity times price) keeps every digit.
    Decimal quantity, price;
    QString vatRate;
    bool vatInclusive = false;
    bool decimalQuantities = false;
    bool priceGrouped = false;  // the price typed (or kept on the card) with its group marks
    bool importedAsText = false;  // the import's cells hold texts as typed
};

// Shows a Door by its doorName text when rapidcheck prints a counterexample.
std::ostream& operator<<(std::ostream& os, Door d) { return os << doorName(d); }

// The comma mark is paired with the point and any other mark with the comma, in the same field
// order, so the two writings mirror each other.
NumberFormat writingOf(QChar mark) { return mark == u',' ? NumberFormat{u',', u'.'} : NumberFormat{u'.', u','}; }

// The figures the program stores, as texts, in stored order.
QStringList storedFigures(const QString& path) {
    // The four line figures of each invoice row (ordered by ID) come first, then the four summary
    // figures of each row, all in one flat list.
    QStringList out;
    Database db = Database::openOther(path);
    for (const char* sql : {"SELECT MIKTAR, BR_FIYAT, TUTAR, kdv_tutari FROM FATURALAR ORDER BY ID",
                            "SELECT aratoplam, iskonto, kdv, geneltoplam FROM FATURA_OZET ORDER BY rowid"}) {
        // The SQL text is Latin-1 only, so fromLatin1 reads it as written.
        const RecordSet rs = db.query(QString::fromLatin1(sql));
        for (int r = 0; r < rs.rowCount(); ++r) {
            for (int c = 0; c < rs.columns().size(); ++c) out << rs.value(r, c).toString();
        }
    }
    return out;
}

// Each output position matches the same position in `figures`; an empty optional there means that
// figure does not read in the writing of `mark`.
QList<std::optional<Decimal>> valuesOf(const QStringList& figures, QChar mark) {
    QList<std::optional<Decimal>> out;
    for (const QString& f : figures) out << readAmount(f, writingOf(mark));
    return out;
}

// A shop's database in a folder of its own, with its decimals and writing.
class Shop {
public:
    // Starts from a factory database, sets its amount and quantity decimals, and sets user_version
    // to 0 so that no writing is recorded before the first opening; the settings mirror the same
    // decimals and writing.
    Shop(int decimals, QChar mark, bool decimalQuantities) : decimals_(decimals), fmt_(writingOf(mark)) {
        path_ = tmp_.file(QStringLiteral("FATURA.MDB"));
        writeFactoryDatabase(path_);
        Database db = Database::openOther(path_);
        db.execute(QStringLiteral("UPDATE AYARLAR SET kurus = ?, miktar_kurus = ?"), {decimals, decimalQuantities});
        db.execute(QStringLiteral("PRAGMA user_version = 0"));
        settings_.defaultVatRate = QStringLiteral("18");
        settings_.amountDecimals = QString::number(decimals);
        settings_.roundingDigits = QStringLiteral("0");
        settings_.specialTaxRate = QStringLiteral("0");
        settings_.withholdingNumerator = QStringLiteral("1");
        settings_.withholdingDenominator = QStringLiteral("2");
        settings_.decimalQuantities = decimalQuantities;
        settings_.currencySymbol = QStringLiteral("TL");
        settings_.subunitSymbol = QStringLiteral("Kr");
        settings_.format = fmt_;
    }
    const QString& path() const { return path_; }
    const InvoiceSettings& settings() const { return settings_; }
    const NumberFormat& fmt() const { return fmt_; }
    int decimals() const { return decimals_; }
    // Grouped: written to six places and then stripped of trailing zeros and of a mark left bare,
    // so 1.234,500000 becomes 1.234,5 and 125,000000 becomes 125; otherwise numberText writes it
    // plain.
    QString typed(const Decimal& v, bool grouped) const {
        return grouped ? formatAmount(v, 6, fmt_) .remove(QRegularExpression(QStringLiteral("[.,]?0+$")))
                       : numberText(v, fmt_);
    }
    QString file(const QString& name) const { return tmp_.file(name); }

private:
    // The database file lives in this folder, which lasts exactly as long as the Shop.
    test::TempFolder tmp_;
    QString path_;
    int decimals_;
    NumberFormat fmt_;
    InvoiceSettings settings_;
};

// Returns false from the enclosing function when a door refuses the line; it expands to a bare if
// statement, so it is used only as a statement of its own in a function returning bool.
#define ACCEPTED(x) \
    if (!(x)) return false

// Every door writes invoice A/1 for the same customer title, so storedFigures finds exactly the
// rows that door wrote.
const QString kSeries = QStringLiteral("A");
const QString kNumber = QStringLiteral("1");
const QString kTitle = QStringLiteral("Çankaya Ticaret");

// A step of a door that failed: the case fails with it.
struct DoorFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Unlike ACCEPTED, which lets a refused line skip the case, this throws DoorFailed: the property
// turns it into RC_FAIL and the row test catches it with EXPECT_NO_THROW.
void must(bool done, const char* what) {
    if (!done) throw DoorFailed(what);
}

// Saves the draft lines of invoice A/1 as the sales screen saves them.
void saveDraft(const Shop& shop, bool vatInclusive) {
    InvoiceScreen s;
    s.series = kSeries;
    s.number = kNumber;
    s.customerCode = QStringLiteral("M1");
    s.customerTitle = kTitle;
    s.invoiceDate = QStringLiteral("05.01.2026");
    // Index 0 stands for VAT-inclusive and 1 for exclusive, as in the screen's choice.
    s.vatInclusiveIndex = vatInclusive ? 0 : 1;
    const InvoiceDraftStore drafts(shop.path());
    // The totals are recomputed from the draft lines before saving, so the saved invoice carries
    // totals that match its lines.
    s.totals = recomputeTotals(drafts, DraftScope::of(kSeries, kNumber), s, shop.settings()).totals.boxes;
    const StoreOutcome r = InvoiceStore(shop.path()).save(s, std::nullopt, rulesOf(shop.settings()));
    must(r.done, "the invoice was not saved");
}

// The strip of a line whose amount the price typed gives, as the screen fills it.
LineStrip strip(const Shop& shop, const Given& g) {
    LineStrip s;
    s.productCode = QStringLiteral("P1");
    s.productName = QStringLiteral("Ürün");
    s.quantity = numberText(g.quantity, shop.fmt());
    s.vatRate = g.vatRate;
    // The price is typed grouped or plain, as the case chooses.
    s.price = shop.typed(g.price, g.priceGrouped);
    // Fills the amount from the typed price as the screen does; an empty amount means the screen
    // would compute none, and throughDoor treats that as a refusal.
    priceTyped(s, shop.settings());
    return s;
}

// Writes invoice A/1 of `g` through `door`; false when the door takes no such line
// (a box it refuses), the database untouched by it.
bool throughDoor(Door door, const Shop& shop, const Given& g) {
    const InvoiceSettings& settings = shop.settings();
    const InvoiceDraftStore drafts(shop.path());
    const LineEntryContext context{kSeries, kNumber, kTitle, g.vatInclusive, PricedBy::Amount};
    // Answers No to any merge question, so a product already on the invoice is added as a new
    // line.
    auto noMerge = [](const QString&) { return Reply::No; };
    switch (door) {
    case Door::SalesStrip:
    // Repair writes through the sales strip like SalesStrip, and then rebuilds the summary table
    // from the stored invoice.
    case Door::Repair: {
        // The strip is built once to check its amount and again for urunekle; both builds come
        // from the same inputs.
        ACCEPTED(!strip(shop, g).amount.isEmpty());
        const LineAdded added = urunekle(drafts, strip(shop, g), context, settings, noMerge);
        ACCEPTED(!added.refusal);
        saveDraft(shop, g.vatInclusive);
        if (door == Door::Repair) {
            must(ozet_tablosu_olustur(Database::open(shop.path()), {settings}, MaintenanceSink{}), "the summary was not rebuilt");
        }
        break;
    }
    case Door::MergedLine: {
        ACCEPTED(!strip(shop, g).amount.isEmpty());
        for (int i = 0; i < 2; ++i) {
            // Answering Yes lets the second addition of the same product go through the merge
            // path, where the figures of the two lines are combined.
            const LineAdded added = urunekle(drafts, strip(shop, g), context, settings, [](const QString&) { return Reply::Yes; });
            ACCEPTED(!added.refusal);
        }
        saveDraft(shop, g.vatInclusive);
        break;
    }
    case Door::Wizard: {
        const WizardLineBoxes boxes{QStringLiteral("P1"), QStringLiteral("Ürün"), numberText(g.quantity, shop.fmt()),
                                    QStringLiteral("Adet"), g.vatRate, shop.typed(g.price, g.priceGrouped)};
        const LineAdded added = addWizardLine(drafts, boxes, {kNumber, kTitle, kSeries, g.vatInclusive}, settings);
        ACCEPTED(!added.refusal);
        saveDraft(shop, g.vatInclusive);
        break;
    }
    case Door::BulkTemplate: {
        CustomerRecord c;
        c.KODU = QStringLiteral("M1");
        c.ADI_SOYADI = kTitle;
        const qint64 id = Database::open(shop.path()).insert(tables::MUSTERI, recordValues(c));
        BulkTemplate t;
        t.series = kSeries;
        t.number = kNumber;
        // The new customer's ID serves as both the first and the last customer, so the bulk run
        // issues an invoice for that one customer.
        t.firstCustomer = t.lastCustomer = QString::number(id);
        t.invoiceDate = QStringLiteral("05.01.2026");
        t.vatModeIndex = g.vatInclusive ? 0 : 1;
        LineStrip s = strip(shop, g);
        // The template line carries no amount of its own; it comes from the run.
        s.amount.clear();
        const LineAdded added = addTemplateLine(shop.path(), s, t, settings);
        ACCEPTED(!added.refusal);
        const BulkIssueOutcome run = BulkIssueRun(shop.path(), settings).run(t);
        must(run.complete(), "the bulk run did not end");
        break;
    }
    case Door::WaybillTakenIn: {
        ProductRecord p;
        p.STOK_KODU = QStringLiteral("P1");
        p.STOK_ADI = QStringLiteral("Ürün");
        // The product card holds the price as typed, grouped or not, so the intake must read the
        // card's own writing.
        p.FIYATI = shop.typed(g.price, g.priceGrouped);  // the card's price as typed
        p.VERGI_ORANI = g.vatRate;
        Database::open(shop.path()).insert(tables::STOK, recordValues(p));
        WaybillLineRecord w;
        w.serino = kSeries;
        w.irsaliye_no = QStringLiteral("5");
        w.musterikodu = QStringLiteral("M1");
        w.ADI_SOYADI = kTitle;
        w.giris_cikis = QStringLiteral("C");
        w.faturalandi = false;
        w.urunkodu = QStringLiteral("P1");
        // With decimal quantities the waybill's quantity is written at the shop's decimals;
        // otherwise it is written plain.
        w.MIKTAR = g.decimalQuantities ? formatAmount(g.quantity, shop.decimals(), shop.fmt())
                                       : numberText(g.quantity, shop.fmt());
        Database::open(shop.path()).insert(tables::irsaliyeler, recordValues(w));
        WaybillIntakeState state{QStringLiteral("M1"), kSeries, kNumber, {}, {}};
        const WaybillIntake in = irsaliye_yukle(drafts, kSeries, QStringLiteral("5"), state, settings, noMerge);
        ACCEPTED(in.taken);
        // Saved as VAT-exclusive whatever the case chose, since the intake takes no VAT mode from
        // Given.
        saveDraft(shop, false);
        break;
    }
    case Door::Import: {
        const QString book = shop.file(QStringLiteral("fatura.xlsx"));
        WorkbookWriter w(book);
        // For the row case, 8 × 125.63 gives an amount of 1005.04, and at KDV 20 a VAT of 1005.04
        // × 20 / 100 = 201.008.
        const Decimal amount = g.quantity * g.price;
        const Decimal vat = amount * Decimal::fromPlain(g.vatRate).value_or(Decimal()) / Decimal(100);
        w.writeText(2, 1, kSeries);
        w.writeNumber(2, 2, 1);
        w.writeText(2, 3, QStringLiteral("M1"));
        w.writeText(2, 4, kTitle);
        w.writeText(2, 10, QStringLiteral("P1"));
        w.writeText(2, 11, QStringLiteral("Ürün"));
        w.writeText(2, 13, QStringLiteral("Adet"));
        w.writeText(2, 17, g.vatRate);
        const std::pair<int, Decimal> figures[] = {{12, g.quantity}, {14, g.price}, {15, amount}, {18, vat}};
        for (const auto& [column, value] : figures) {
            // As text, all four figures are written the way the price is typed, grouped or not;
            // otherwise they are written as spreadsheet numbers.
            if (g.importedAsText) w.writeText(2, column, shop.typed(value, g.priceGrouped));
            else w.writeNumber(2, column, value.toDouble());
        }
        must(w.save(), "the workbook was not written");
        const ImportResult r = runImport(invoiceLineImport(), {book, shop.path(), 2, 2});
        // The line is accepted only when the import stores exactly one line, the single row
        // written in row 2.
        ACCEPTED(r.stored == 1);
        must(ozet_tablosu_olustur(Database::open(shop.path()), {settings}, MaintenanceSink{}), "the summary was not rebuilt");
        break;
    }
    }
    return true;
}

// A figure the user gives: fractional unit prices, prices under 1, over 1.000
// and over 1.000.000.
rc::Gen<Decimal> givenFigure() {
    // Builds whole × 10^places + fraction mod 10^places at `places` decimals: whole 12, places 2
    // and fraction 345 give 1245 units, read as 12.45; with 0 places the fraction drops out and
    // the whole number stands.
    return rc::gen::apply(
        [](qint64 whole, int places, int fraction) {
            qint64 scale = 1;
            for (int i = 0; i < places; ++i) scale *= 10;
            return decimalFromUnits(__int128(whole) * scale + fraction % scale, places);
        },
        rc::gen::oneOf(rc::gen::inRange<qint64>(0, 2), rc::gen::inRange<qint64>(1, 1000),
                       rc::gen::inRange<qint64>(999, 20000), rc::gen::inRange<qint64>(999000, 2000000)),
        rc::gen::inRange(0, 4), rc::gen::inRange(1, 10000));
}

// Whether an invoice of `g` written through `door` at `decimals` decimals in
// the writing of `mark` reopens with every figure as stored: under either
// locale with its writing kept; and, as a file of a build that kept none, read
// from its figures: never refused, never in the other writing, and in the
// locale's only where its figures read alike in either.
void reopensAsStored(Door door, int decimals, QChar mark, const Given& g, bool* written) {
    // The application's separator is set before the shop and the first opening, so they run under
    // the writing of `mark`.
    appContext().decimalSeparator = mark;
    const Shop shop(decimals, mark, g.decimalQuantities);
    const WorkingDatabaseOpening first = openWorkingDatabase(shop.path(), decimals, mark);
    // A new file must open ready, with the mark of the locale it was created under.
    must(first.outcome == WorkingDatabaseOpening::Outcome::Ready && first.decimalMark == mark, "a new database");
    *written = throughDoor(door, shop, g);
    if (!*written) return;
    const QStringList figures = storedFigures(shop.path());
    const QList<std::optional<Decimal>> values = valuesOf(figures, mark);
    // Empty figures are allowed; every other one must parse in the writing it was stored in.
    for (qsizetype i = 0; i < figures.size(); ++i)
        must(figures[i].isEmpty() || values[i].has_value(), "every stored figure reads in its writing");
    Database::allowWrites(shop.path());

    // Reopening under either locale must keep the file's own mark, recorded as its Unicode value
    // in user_version (44 for the comma, 46 for the point).
    for (const QChar locale : {QChar(u','), QChar(u'.')}) {
        appContext().decimalSeparator = locale;
        const WorkingDatabaseOpening again = openWorkingDatabase(shop.path(), decimals, locale);
        must(again.outcome == WorkingDatabaseOpening::Outcome::Ready, "reopened");
        must(again.decimalMark == mark, "reopened in its writing");
        must(Database::openOther(shop.path()).scalar(QStringLiteral("PRAGMA user_version")).toInt() == int(mark.unicode()),
             "the writing kept");
        Database::allowWrites(shop.path());
    }

    for (const QChar locale : {QChar(u','), QChar(u'.')}) {
        // Clearing user_version on each pass makes the file look as if no writing was ever
        // recorded, so the opening must decide the writing from the figures alone.
        Database::openOther(shop.path()).execute(QStringLiteral("PRAGMA user_version = 0"));
        std::optional<QChar> decided;
        {
            Database db = Database::openOther(shop.path());
            const WritingEvidence told = readWritingEvidence(db, decimals);
            must(!told.split, "a file of one writing is never split");
            decided = told.decided();
            must(!decided || *decided == mark, "the figures tell the writing they were written in");
        }
        const WorkingDatabaseOpening older = openWorkingDatabase(shop.path(), decimals, locale);
        must(older.outcome == WorkingDatabaseOpening::Outcome::Ready, "an older file opened");
        // When the figures do not decide the writing, the locale's mark is used; when they do, it
        // must be the mark they were stored in.
        must(older.decimalMark == decided.value_or(locale), "read in the writing its figures tell, else the locale's");
        Database::allowWrites(shop.path());
    }
}

}  // namespace

// Each case draws a door, a decimal count, a writing and a line, and checks that the line reopens
// as it was stored.
RC_GTEST_PROP(NumberWritingDoors, EveryFigureReadsBackAsStoredUnderEitherLocale, ()) {
    const Door door = *rc::gen::element(Door::SalesStrip, Door::MergedLine, Door::Wizard, Door::BulkTemplate,
                                        Door::WaybillTakenIn, Door::Import, Door::Repair);
    const int decimals = *rc::gen::element(0, 2, 3);
    const QChar mark = *rc::gen::element(QChar(u','), QChar(u'.'));
    Given g;
    g.quantity = *rc::gen::element(Decimal(1), Decimal(2), Decimal(8), Decimal(1000),
                                   *Decimal::fromPlain(QStringLiteral("0.5")),
                                   *Decimal::fromPlain(QStringLiteral("12.25")));
    g.price = *givenFigure();
    // A zero price is discarded as a case before anything is written.
    RC_PRE(!g.price.isZero());
    g.vatRate = *rc::gen::element(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("8"),
                                  QStringLiteral("18"), QStringLiteral("20"));
    g.vatInclusive = *rc::gen::arbitrary<bool>();
    g.decimalQuantities = *rc::gen::arbitrary<bool>();
    g.priceGrouped = *rc::gen::arbitrary<bool>();
    g.importedAsText = *rc::gen::arbitrary<bool>();
    // Tags each case with its door, so rapidcheck's summary counts the cases met per door.
    RC_TAG(doorName(door));
    bool written = false;
    try {
        reopensAsStored(door, decimals, mark, g, &written);
    } catch (const DoorFailed& e) {
        RC_FAIL(e.what());
    }
    // Checked after the run: a line the door refused counts as discarded, not as passed.
    RC_PRE(written);
}

// The cases met, as rows: an ordinary invoice at 0 decimals whose unit price
// has three decimals (8 × 125,63 typed; 1.005 the amount), with KDV 20 and 18.
TEST(NumberWritingDoors, TheCasesMetStayAsRows) {
    // Each row names a door, the shop's decimal count and the line's figures as plain
    // point-written texts.
    const struct {
        const char* name;
        Door door;
        int decimals;
        const char* quantity;
        const char* price;
        const char* vatRate;
    } rows[] = {
        {"0 decimals, KDV 20", Door::SalesStrip, 0, "8", "125.63", "20"},
        {"0 decimals, KDV 18", Door::SalesStrip, 0, "8", "125.63", "18"},
        {"0 decimals, KDV 20, merged", Door::MergedLine, 0, "8", "125.63", "20"},
    };
    // Each row runs under both writings; unlike the property, these rows must be accepted by their
    // door.
    for (const auto& r : rows) {
        for (const QChar mark : {QChar(u','), QChar(u'.')}) {
            SCOPED_TRACE(std::string(r.name) + " in " + QString(mark).toStdString());
            Given g;
            g.quantity = *Decimal::fromPlain(QString::fromLatin1(r.quantity));
            g.price = *Decimal::fromPlain(QString::fromLatin1(r.price));
            g.vatRate = QString::fromLatin1(r.vatRate);
            bool written = false;
            EXPECT_NO_THROW(reopensAsStored(r.door, r.decimals, mark, g, &written));
            EXPECT_TRUE(written);
        }
    }
}

// A QCoreApplication exists before any test runs, so the Qt types used here have their application
// object; no GUI is created.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
