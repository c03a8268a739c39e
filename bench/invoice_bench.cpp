// The invoice core beside raw SQLite doing the same reads and writes:
// (a) one keystroke in the expense box of a 500-line invoice, and of the
//     bulk-invoicing template of 500 lines (totals computed, nothing changed so
//     nothing written), beside reading the same 500 rows and summing them as
//     doubles;
// (b) saving 10,000 invoices of 10 lines through InvoiceStore on one open
//     connection (as a run of saves does) beside raw prepared inserts of the
//     same lines and summary rows, one transaction per invoice each;
// (c) the next number and the save of a five-line invoice, as the sales
//     invoice screen does them, over a database that holds 100,000 five-line
//     invoices of another, higher-numbered series, beside the same over an
//     empty table.
// The database sits in /dev/shm when there is one, so that the ratios show the
// work of the code rather than the disk's flushes. Prints the ratios.
#include "bench_support.h"
#include "raw_sqlite.h"

#include "layout/factory.h"
#include "db/schema.h"
#include "bulk/bulk_template.h"
#include "invoice/invoice_store.h"
#include "invoice/recompute.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

using namespace belgeon;

namespace {

// The draft line count for part (a); rawReadAndSum skips the run unless its query returns exactly
// this many rows, so both fixtures must insert this many lines.
constexpr int kKeystrokeLines = 500;
// With kLinesPerInvoice, a save run writes 10,000 × 10 = 100,000 FATURALAR rows, the count the raw
// run checks once it has finished.
constexpr int kInvoices = 10000;
constexpr int kLinesPerInvoice = 10;

// Made on the first call and kept for the process, so every database this file makes shares one
// folder; the XXXXXX is filled in by QTemporaryDir, so concurrent runs do not collide.
QTemporaryDir& benchDir() {
    static QTemporaryDir dir(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/invoice_bench-XXXXXX")
                                                      : QDir::tempPath() + QStringLiteral("/invoice_bench-XXXXXX"));
    return dir;
}

// Each name gives one file inside benchDir; callers keep the path in a static, so each database is
// written once per process.
QString makeDatabase(const QString& name) {
    const QString path = QDir(benchDir().path()).filePath(name);
    writeFactoryDatabase(path);
    return path;
}

// The amounts used here are written with a decimal comma and a dot between thousands ("12,5",
// "1.234,50"), and this format is given the same two characters.
InvoiceSettings benchSettings() {
    InvoiceSettings s;
    s.amountDecimals = "2";
    s.specialTaxRate = "10";
    s.withholdingNumerator = "1";
    s.withholdingDenominator = "2";
    s.currencySymbol = "TL";
    s.subunitSymbol = "Kr";
    s.format = NumberFormat{u',', u'.'};
    return s;
}

// The header of invoice A/`number`; the raw insert copies these same fields into every line row,
// so both roads store the same header text.
InvoiceScreen benchScreen(qint64 number) {
    InvoiceScreen s;
    s.series = "A";
    s.number = QString::number(number);
    s.customerCode = "M001";
    s.customerTitle = "Çankaya Ticaret Ltd. Şti.";
    s.address1 = "Atatürk Cad. No: 12\nKızılay";
    s.address2 = "Ankara";
    s.taxOffice = "Kavaklıdere";
    s.taxNumber = "1234567890";
    s.invoiceDate = "05.03.2012";
    s.waybillDate = "05.03.2012";
    s.expense = "12,5";
    s.withholding = true;
    s.specialTax = true;
    return s;
}

// Line values vary with `i`: product codes P0000 to P0299, quantity 1 to 7, a 10% discount on
// every fifth line, VAT 8 on every third line and 18 otherwise. For i = 7 the amount is 100 + 7
// with cents 07, giving "107,07". A `sahibi` of 0 puts the line in the invoice draft, the rows
// that the raw query picks with COALESCE(sahibi, 0) = 0.
InvoiceDraftLineRecord benchLine(const InvoiceScreen& s, int i) {
    InvoiceDraftLineRecord l;
    l.Serino = s.series;
    l.faturano = s.number.toLongLong();
    l.urunkodu = QStringLiteral("P%1").arg(i % 300, 4, 10, QLatin1Char('0'));
    l.aciklama = QStringLiteral("Ürün %1").arg(i);
    l.miktar = QString::number(1 + i % 7);
    l.birimi = "Adet";
    l.br_fiyat = QStringLiteral("%1,25").arg(10 + i % 90);
    l.iskonto = i % 5 == 0 ? QStringLiteral("10") : QStringLiteral("0");
    l.VERGI_ORANI = i % 3 == 0 ? QStringLiteral("8") : QStringLiteral("18");
    l.tutar = QStringLiteral("%1,%2").arg(100 + i % 900).arg(i % 100, 2, 10, QLatin1Char('0'));
    l.sahibi = 0;
    return l;
}

// ---------------------------------------------------------------- (a)

struct KeystrokeFixture {
    // Members are set in declaration order before the constructor body runs, so `path` and
    // `screen` are ready when the lines are inserted.
    QString path = makeDatabase("keystroke.MDB");
    InvoiceScreen screen = benchScreen(1);
    InvoiceSettings settings = benchSettings();
    KeystrokeFixture() {
        Database db = Database::open(path);
        Database::Transaction tx(db);
        for (int i = 0; i < kKeystrokeLines; ++i) db.insert(tables::temp, recordValues(benchLine(screen, i)));
        tx.commit();
        // The first run stores the line VATs and header copies; later ones find them so.
        const RecomputeResult r = recomputeTotals(InvoiceDraftStore(path), DraftScope::of("A", "1"), screen, settings);
        // The boxes from this first recompute are kept on the screen, so each timed keystroke
        // starts from totals that already agree with the stored lines.
        screen.totals = r.totals.boxes;
    }
};

KeystrokeFixture& keystroke() {
    static KeystrokeFixture f;
    return f;
}

// The store and scope are built outside the loop, so only the recompute is timed. A keystroke that
// writes any line, or that reports an error, marks the run as failed, because the comparison
// assumes a read-only pass.
void BM_ExpenseKeystroke(benchmark::State& state) {
    KeystrokeFixture& f = keystroke();
    const InvoiceDraftStore store(f.path);
    const DraftScope scope = DraftScope::of("A", "1");
    for (auto _ : state) {
        const RecomputeResult r = recomputeTotals(store, scope, f.screen, f.settings, TotalsTrigger::ExpenseBox);
        if (r.linesWritten != 0 || !r.error.isEmpty()) state.SkipWithError("lines written");
        benchmark::DoNotOptimize(r.totals.boxes.grandTotal);
    }
}

// Parses an amount in the comma style: the dots are dropped, then the comma becomes a point, so
// "1.234,50" becomes 1234.50. An empty or unparsable text gives 0.
double rawNumber(sqlite3_stmt* st, int column) {
    QByteArray t(reinterpret_cast<const char*>(sqlite3_column_text(st, column)), sqlite3_column_bytes(st, column));
    t.replace('.', "").replace(',', '.');
    return t.toDouble();
}

// Reads the amount, rate and discount of every line that `sql` selects and
// sums them as doubles.
void rawReadAndSum(benchmark::State& state, const QString& path, const char* sql) {
    // Each iteration opens a connection, prepares the statement and finalizes it, so those costs
    // are part of the raw time.
    for (auto _ : state) {
        Database db = Database::open(path);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db.handle(), sql, -1, &st, nullptr);
        double subtotal = 0, vat = 0;
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const double a = rawNumber(st, 0), rate = rawNumber(st, 1), discount = rawNumber(st, 2);
            // For example, amount 100, discount 10 and rate 18 give a net of 90 and VAT of 16.2.
            const double net = a - a * discount / 100;
            subtotal += net;
            vat += net * rate / 100;
            ++rows;
        }
        sqlite3_finalize(st);
        if (rows != kKeystrokeLines) state.SkipWithError("row count");
        benchmark::DoNotOptimize(subtotal + vat);
    }
}

// Selects the same draft lines as DraftScope A/1: series A, number 1, owner 0 or NULL, in
// insertion order.
void BM_RawSum500(benchmark::State& state) {
    rawReadAndSum(state, keystroke().path,
                  "SELECT tutar, vergi_orani, iskonto FROM temp WHERE COALESCE(sahibi, 0) = 0 AND "
                  "Serino = 'A' AND faturano = 1 ORDER BY ID");
}

// The same keystroke on the bulk-invoicing template of 500 lines (its totals
// under the template's rules), beside the raw read and sum of its lines.
struct TemplateFixture {
    QString path = makeDatabase("template.MDB");
    BulkTemplate bulk;
    InvoiceSettings settings = benchSettings();
    TemplateFixture() {
        bulk.series = "A";
        bulk.number = "1";
        bulk.firstCustomer = "1";
        bulk.lastCustomer = "10";
        bulk.invoiceDate = bulk.dispatchDate = "05.03.2012";
        bulk.expense = "12,5";
        Database db = Database::open(path);
        Database::Transaction tx(db);
        const InvoiceScreen screen = benchScreen(1);
        for (int i = 0; i < kKeystrokeLines; ++i) {
            InvoiceDraftLineRecord l = benchLine(screen, i);
            // The raw template query selects `sahibi = 1`, so it finds all 500 lines only while
            // this owner value is 1; otherwise the row check fails.
            l.sahibi = int(DraftOwner::BulkTemplate);
            db.insert(tables::temp, recordValues(l));
        }
        tx.commit();
        // The first call stores the line VATs, so the timed calls are expected to write nothing,
        // which the keystroke loop checks.
        bulk.totals = templateTotals(path, bulk, settings).totals.boxes;  // line VATs written once
    }
};

TemplateFixture& templateFixture() {
    static TemplateFixture f;
    return f;
}

void BM_TemplateExpenseKeystroke(benchmark::State& state) {
    TemplateFixture& f = templateFixture();
    for (auto _ : state) {
        const RecomputeResult r = templateTotals(f.path, f.bulk, f.settings, TotalsTrigger::ExpenseBox);
        if (r.linesWritten != 0 || !r.error.isEmpty()) state.SkipWithError("lines written");
        benchmark::DoNotOptimize(r.totals.boxes.grandTotal);
    }
}

void BM_RawTemplateSum500(benchmark::State& state) {
    rawReadAndSum(state, templateFixture().path,
                  "SELECT tutar, vergi_orani, iskonto FROM temp WHERE sahibi = 1 ORDER BY ID");
}

// ---------------------------------------------------------------- (b)

void clearInvoices(const QString& path) {
    Database db = Database::open(path);
    db.execute("DELETE FROM FATURALAR");
    db.execute("DELETE FROM FATURA_OZET");
    db.execute("DELETE FROM temp");
}

// Invoice A/`number` as the screen holds it before its save: `lines` draft
// lines written, the totals boxes filled.
InvoiceScreen enteredInvoice(Database& db, qint64 number, int lines) {
    // The totals boxes are fixed strings rather than sums of the lines; the raw run writes the
    // same three strings into its summary row, so both roads store equal text.
    InvoiceScreen s = benchScreen(number);
    Database::Transaction tx(db);
    for (int i = 0; i < lines; ++i) db.insert(tables::temp, recordValues(benchLine(s, i)));
    tx.commit();
    s.totals.subtotal = "1.234,50";
    s.totals.vat = "222,21";
    s.totals.toCollect = "1.345,61";
    return s;
}

// The draft lines are written on a separate `setup` connection while timing is paused. The store
// and the connection used for the saves are opened once inside the timed part, and all 10,000
// saves go through that one connection.
void BM_SaveInvoices(benchmark::State& state) {
    static const QString path = makeDatabase("save.MDB");
    const InvoiceSettings settings = benchSettings();
    for (auto _ : state) {
        state.PauseTiming();
        clearInvoices(path);
        Database setup = Database::open(path);
        state.ResumeTiming();
        const InvoiceStore store(path);
        Database db = Database::open(path);
        for (int n = 1; n <= kInvoices; ++n) {
            state.PauseTiming();
            const InvoiceScreen s = enteredInvoice(setup, n, kLinesPerInvoice);
            state.ResumeTiming();
            const StoreOutcome r = store.save(db, s, std::nullopt, rulesOf(settings));
            if (!r.done) {
                // The first failed save ends the run, so a broken save does not repeat 10,000
                // times.
                state.SkipWithError(r.message.toStdString().c_str());
                break;
            }
        }
    }
    state.counters["invoices"] = kInvoices;
}

// The two statements are prepared once for the run; each invoice gets its own BEGIN IMMEDIATE …
// COMMIT, matching one transaction per save on the other road.
void BM_RawInsertInvoices(benchmark::State& state) {
    static const QString path = makeDatabase("raw.MDB");
    using bench::bindText;
    for (auto _ : state) {
        state.PauseTiming();
        clearInvoices(path);
        state.ResumeTiming();
        Database db = Database::open(path);
        sqlite3* h = db.handle();
        sqlite3_stmt* line = bench::prepareInsert(h, "FATURALAR", bench::rawInvoiceLineFields());
        sqlite3_stmt* summary = bench::prepareInsert(h, "FATURA_OZET", bench::rawSummaryFields());
        for (int n = 1; n <= kInvoices; ++n) {
            const InvoiceScreen s = benchScreen(n);
            sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            for (int i = 0; i < kLinesPerInvoice; ++i) {
                const InvoiceDraftLineRecord l = benchLine(s, i);
                const QStringList header = {s.customerCode, s.customerTitle, s.taxOffice, s.taxNumber,
                                            s.invoiceDate, s.waybillDate, s.waybillNumbers};
                // `k` is the 1-based parameter position; the order of the binds below must follow
                // the column order of bench::rawInvoiceLineFields(), or values land in the wrong
                // columns.
                int k = 1;
                for (const QString& v : header) bindText(line, k++, v);
                sqlite3_bind_int(line, k++, s.vatInclusiveIndex);
                bindText(line, k++, s.address1 + "\r\n");
                bindText(line, k++, s.address2);
                bindText(line, k++, s.notes + "\r\n");
                sqlite3_bind_int64(line, k++, n);
                bindText(line, k++, s.series);
                bindText(line, k++, s.expense);
                // A Text that tests false is bound as NULL rather than as an empty string;
                // benchLine never sets Ozelkod or kdv_tutari.
                for (const Text& v : {l.urunkodu, l.Ozelkod, l.miktar, l.birimi, l.aciklama, l.iskonto, l.br_fiyat,
                                      l.VERGI_ORANI, l.kdv_tutari, l.tutar}) {
                    if (v) bindText(line, k, *v);
                    else sqlite3_bind_null(line, k);
                    ++k;
                }
                bindText(line, k++, "S");
                sqlite3_bind_int(line, k++, 1);
                sqlite3_bind_int(line, k++, 1);
                bindText(line, k++, s.totals.specialTax);
                bindText(line, k++, "10");
                sqlite3_step(line);
                sqlite3_reset(line);
            }
            // Bound in the column order of bench::rawSummaryFields(); the amounts repeat
            // enteredInvoice's boxes.
            const QStringList values = {s.series,      s.number,       s.invoiceDate, "2012-03-05",
                                        s.customerCode, s.customerTitle, "1.234,50",   "0,00",
                                        "222,21",      "",             "1.345,61",    "S"};
            for (int k = 0; k < values.size(); ++k) bindText(summary, k + 1, values[k]);
            sqlite3_step(summary);
            sqlite3_reset(summary);
            sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        }
        sqlite3_finalize(line);
        sqlite3_finalize(summary);
        // The count check runs inside the timed part, so its cost is included in the raw time.
        if (db.scalar("SELECT count(*) FROM FATURALAR").toInt() != kInvoices * kLinesPerInvoice)
            state.SkipWithError("row count");
    }
    state.counters["invoices"] = kInvoices;
}

// ---------------------------------------------------------------- (c)

constexpr int kFilledInvoices = 100000;
constexpr int kFilledLines = 5;
// Each iteration saves one invoice, so a run saves A/1 to A/200 over both databases, and the ratio
// compares equal work.
constexpr int kSavesPerRun = 200;

// An empty invoice table, and one holding 100,000 five-line invoices of series
// B, numbered above the saved ones.
const QString& emptyDatabase() {
    static const QString path = makeDatabase("empty.MDB");
    return path;
}
// Series B starts at 1,000,001, so the 100,000 invoices (500,000 lines, in one transaction) all
// sit above every series A number that a run saves.
const QString& filledDatabase() {
    static const QString path = [] {
        const QString p = makeDatabase("filled.MDB");
        Database db = Database::open(p);
        Database::Transaction tx(db);
        bench::insertStoredInvoices(db.handle(), "B", 1000001, kFilledInvoices, kFilledLines);
        tx.commit();
        return p;
    }();
    return path;
}

// As the sales invoice screen does for each new invoice of series A: the next
// number, then (its five lines entered) the save.
void saveWithNextNumber(benchmark::State& state, const QString& path) {
    {
        // Clears earlier series A rows and all drafts before a run; series B stays, so each run
        // again expects the next number to start at 1.
        Database db = Database::open(path);
        db.execute("DELETE FROM FATURALAR WHERE Serino = 'A'");
        db.execute("DELETE FROM FATURA_OZET WHERE serino = 'A'");
        db.execute("DELETE FROM temp");
    }
    const InvoiceStore store(path);
    const InvoiceSettings settings = benchSettings();
    qint64 expected = 1;
    for (auto _ : state) {
        state.PauseTiming();
        // The draft lines are written on a short-lived connection, closed before timing resumes.
        InvoiceScreen s = [&] {
            Database db = Database::open(path);
            return enteredInvoice(db, expected, kFilledLines);
        }();
        state.ResumeTiming();
        // The lookup is timed together with the save. If the series B rows leaked into series A
        // numbering, `next` would differ from `expected` and the run would stop.
        const qint64 next = store.nextNumber(s.series);
        s.number = QString::number(next);
        const StoreOutcome r = store.save(s, std::nullopt, rulesOf(settings));
        if (next != expected || !r.done) {
            // A save that succeeded but got an unexpected number reports "next number"; otherwise
            // the store's message is shown.
            state.SkipWithError(r.done ? "next number" : r.message.toStdString().c_str());
            break;
        }
        ++expected;
    }
}

void BM_SaveNextNumberOverEmpty(benchmark::State& state) { saveWithNextNumber(state, emptyDatabase()); }
void BM_SaveNextNumberOverFilled(benchmark::State& state) { saveWithNextNumber(state, filledDatabase()); }

}  // namespace

BENCHMARK(BM_ExpenseKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSum500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplateExpenseKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawTemplateSum500)->Unit(benchmark::kMillisecond);
// A run is 10,000 saves, long enough to be measured once.
BENCHMARK(BM_SaveInvoices)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawInsertInvoices)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SaveNextNumberOverEmpty)->Unit(benchmark::kMillisecond)->Iterations(kSavesPerRun);
BENCHMARK(BM_SaveNextNumberOverFilled)->Unit(benchmark::kMillisecond)->Iterations(kSavesPerRun);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    keystroke();  // made before any timing
    templateFixture();
    emptyDatabase();
    filledDatabase();
    // Each entry names a run, the run it is divided by, and the highest ratio accepted; for
    // example, a save over the filled database may take at most 1.3 times as long as one over the
    // empty table.
    return belgeon::bench::runWithRatios(argc, argv,
                                         {{"BM_ExpenseKeystroke", "BM_RawSum500", 3},
                                          {"BM_TemplateExpenseKeystroke", "BM_RawTemplateSum500", 3, 5},
                                          {"BM_SaveInvoices", "BM_RawInsertInvoices", 2.5},
                                          {"BM_SaveNextNumberOverFilled", "BM_SaveNextNumberOverEmpty", 1.3}});
}
