// Rebuilds the invoice summary over 20,000 invoices of 10 lines each, beside SQL
// alone doing the same work (the summary emptied, the same sums computed from
// the same table and the same rows written), and prints the ratio of the two.
#include "bench_support.h"
#include "summary_sql.h"

#include "layout/factory.h"
#include "maintenance/summary_rebuild.h"
#include "platform/context/app_context.h"
#include "db/schema.h"
#include "db/stored_values.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

using namespace belgeon;

namespace {

// Two display decimals, half the VAT withheld.
RebuildSettings rebuildSettings() {
    InvoiceSettings s;
    s.amountDecimals = QStringLiteral("2");
    s.withholdingNumerator = QStringLiteral("1");
    s.withholdingDenominator = QStringLiteral("2");
    // Read on each call, after main has set the Turkish locale and the decimal comma, since
    // sameResults and both benchmarks run only after that.
    s.format = NumberFormat::current();
    return {s};
}

// One summary row per invoice, so both rebuilds sum 200,000 line rows into 20,000 summary rows.
constexpr int kInvoices = 20000;
constexpr int kLinesPerInvoice = 10;

const QString& databaseFile() {
    // Initialized before path, so the directory outlives it and the file is removed when the
    // program ends.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = QDir(dir.path()).filePath(QStringLiteral("FATURA.MDB"));
        writeFactoryDatabase(p);
        Database db = Database::open(p);
        // The 200,000 line rows are inserted under one transaction, so they reach the file in one
        // commit.
        Database::Transaction tx(db);
        bench::insertSalesInvoices(db, kInvoices, kLinesPerInvoice, false);
        tx.commit();
        return p;
    }();
    return path;
}

void BM_SummaryRebuild(benchmark::State& state) {
    const QString path = databaseFile();
    int lines = 0;
    MaintenanceSink sink;
    // Counts progress lines. It is reset each iteration, so the check after the loop sees only the
    // last run's count: one per invoice plus two, 20,002.
    sink.line = [&](const QString&, bool) { ++lines; };
    for (auto _ : state) {
        lines = 0;
        // Each iteration opens its own connection, as rebuildBySql does, so both sides pay for the
        // open.
        if (!ozet_tablosu_olustur(Database::open(path), rebuildSettings(), sink))
            state.SkipWithError("rebuild failed");
    }
    if (lines != kInvoices + 2) state.SkipWithError("progress line count");
}

void rebuildBySql(const QString& path) {
    Database db = Database::open(path);
    // The delete and the insert commit together.
    Database::Transaction tx(db);
    db.execute(QStringLiteral("DELETE FROM FATURA_OZET"));
    db.execute(QString::fromLatin1(bench::kSummaryInsertSelect));
    tx.commit();
}

void BM_SingleStatement(benchmark::State& state) {
    const QString path = databaseFile();
    for (auto _ : state) rebuildBySql(path);
}

// Both ways write the same rows with the same sums (the doubles' sums to the cent).
bool sameResults() {
    const QString path = databaseFile();
    const QString rows = QStringLiteral(
        "SELECT serino, faturano, fatura_tarihi2, musteri_kodu, aratoplam, iskonto, kdv, geneltoplam "
        "FROM FATURA_OZET ORDER BY rowid");
    // The SQL runs first, and its rows are read back before the rebuild overwrites the summary.
    // ORDER BY rowid follows insertion order, and the SQL inserts by series and number, so row r
    // lines up with the same invoice only if the rebuild writes in that order too.
    rebuildBySql(path);
    const RecordSet bySql = Database::open(path).query(rows);
    // An empty sink, since no progress is counted here.
    ozet_tablosu_olustur(Database::open(path), rebuildSettings(), {});
    const RecordSet rebuilt = Database::open(path).query(rows);
    if (bySql.rowCount() != kInvoices || rebuilt.rowCount() != kInvoices) return false;
    for (int r = 0; r < kInvoices; ++r) {
        for (const char* f : {"serino", "faturano", "fatura_tarihi2", "musteri_kodu"}) {
            if (bySql.value(r, QLatin1String(f)) != rebuilt.value(r, QLatin1String(f))) {
                std::fprintf(stderr, "row %d, %s differs\n", r, f);
                return false;
            }
        }
        for (const char* f : {"aratoplam", "iskonto", "kdv", "geneltoplam"}) {
            const auto a = readAmount(bySql.text(r, QLatin1String(f))), b = readAmount(rebuilt.text(r, QLatin1String(f)));
            // The tolerance is one cent: 12,34 against 12,35 passes, 12,33 against 12,35 does not.
            // An amount that fails to read on either side fails the check.
            if (!a || !b || (*a - *b).abs() > Decimal(1) / Decimal(100)) {  // a double's tie may round the other way
                std::fprintf(stderr, "row %d, %s: %s / %s\n", r, f, qPrintable(bySql.text(r, QLatin1String(f))),
                             qPrintable(rebuilt.text(r, QLatin1String(f))));
                return false;
            }
        }
    }
    return true;
}

}  // namespace

BENCHMARK(BM_SummaryRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleStatement)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Set before sameResults, so the rebuild writes amounts with the comma the SQL produces by
    // replacing '.' with ','.
    setenv("LC_ALL", "tr_TR.UTF-8", 1);
    appContext().decimalSeparator = u',';
    // A disagreement ends the program with 1 before any timing.
    if (!sameResults()) {
        std::fprintf(stderr, "the rebuild and the single statement disagree\n");
        return 1;
    }
    return belgeon::bench::runWithRatios(argc, argv, {{"BM_SummaryRebuild", "BM_SingleStatement", 1.5}});
}
