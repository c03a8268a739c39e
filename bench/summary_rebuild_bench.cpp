// Rebuilds the invoice summary over 20,000 invoices of 10 lines each, beside one
// SQL statement that computes the same sums from the same table, and prints the
// ratio of the two.
#include "bench_support.h"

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

constexpr int kInvoices = 20000;
constexpr int kLinesPerInvoice = 10;

const QString& databaseFile() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = QDir(dir.path()).filePath(QStringLiteral("FATURA.MDB"));
        writeFactoryDatabase(p);
        Database db = Database::open(p);
        Database::Transaction tx(db);
        for (int n = 1; n <= kInvoices; ++n) {
            for (int l = 0; l < kLinesPerInvoice; ++l) {
                const int cents = 100000 + (n * 37 + l * 101) % 900000;
                const Decimal amount = Decimal(cents) / Decimal(100);
                db.insert(tables::FATURALAR,
                          {{QStringLiteral("serino"), n % 3 == 0 ? QStringLiteral("B") : QStringLiteral("A")},
                           {QStringLiteral("FATURANO"), n},
                           {QStringLiteral("musterikodu"), QStringLiteral("M%1").arg(n % 500)},
                           {QStringLiteral("ADI_SOYADI"), QStringLiteral("Müşteri Ünvanı %1").arg(n % 500)},
                           {QStringLiteral("fatura_tarihi"), QStringLiteral("05.01.2026")},
                           {QStringLiteral("TUTAR"), formatAmount(amount, 2)},
                           {QStringLiteral("kdv_tutari"), formatAmount(amount * Decimal(18) / Decimal(100), 2)},
                           {QStringLiteral("iskonto"), l % 4 == 0 ? QStringLiteral("10") : QStringLiteral("0")},
                           {QStringLiteral("tevkifatli"), n % 5 == 0},
                           {QStringLiteral("alis_satis"), QStringLiteral("S")}});
            }
        }
        tx.commit();
        return p;
    }();
    return path;
}

void BM_SummaryRebuild(benchmark::State& state) {
    const QString path = databaseFile();
    int lines = 0;
    MaintenanceSink sink;
    sink.line = [&](const QString&, bool) { ++lines; };
    for (auto _ : state) {
        lines = 0;
        if (!ozet_tablosu_olustur(Database::open(path), {2, QStringLiteral("1"), QStringLiteral("2")}, sink))
            state.SkipWithError("rebuild failed");
    }
    if (lines != kInvoices + 2) state.SkipWithError("progress line count");
}

// The same sums in one statement, amounts read with a decimal comma.
const char* const kSingleStatement =
    "SELECT serino, faturano, "
    "sum(CAST(replace(replace(tutar,'.',''),',','.') AS REAL)), "
    "sum(CAST(replace(replace(kdv_tutari,'.',''),',','.') AS REAL)), "
    "sum(CAST(replace(replace(tutar,'.',''),',','.') AS REAL) * "
    "    CAST(replace(replace(iskonto,'.',''),',','.') AS REAL) / 100), "
    "max(tevkifatli) "
    "FROM faturalar WHERE tutar IS NOT NULL AND tutar<>'' GROUP BY serino, faturano ORDER BY serino, faturano";

void BM_SingleStatement(benchmark::State& state) {
    const QString path = databaseFile();
    for (auto _ : state) {
        Database db = Database::open(path);
        Cursor c = db.cursor(QString::fromLatin1(kSingleStatement));
        int rows = 0;
        double total = 0;
        while (c.next()) {
            ++rows;
            total += c.value(2).toDouble();
        }
        benchmark::DoNotOptimize(total);
        if (rows != kInvoices) state.SkipWithError("row count");
    }
}

// Both ways give the same subtotals.
bool sameResults() {
    Database db = Database::open(databaseFile());
    ozet_tablosu_olustur(Database::open(databaseFile()), {2, QStringLiteral("1"), QStringLiteral("2")}, {});
    const RecordSet summary = db.query(QStringLiteral("SELECT aratoplam, kdv FROM FATURA_OZET ORDER BY rowid"));
    Cursor c = db.cursor(QString::fromLatin1(kSingleStatement));
    int r = 0;
    while (c.next()) {
        if (summary.text(r, QStringLiteral("aratoplam")) !=
            formatAmount(*Decimal::fromPlain(QString::number(c.value(2).toDouble(), 'f', 2)), 2))
            return false;
        ++r;
    }
    return r == summary.rowCount();
}

}  // namespace

BENCHMARK(BM_SummaryRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleStatement)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    setenv("LC_ALL", "tr_TR.UTF-8", 1);
    appContext().decimalSeparator = u',';
    if (!sameResults()) {
        std::fprintf(stderr, "the rebuild and the single statement disagree\n");
        return 1;
    }
    return belgeon::bench::runWithRatios(argc, argv, {{"BM_SummaryRebuild", "BM_SingleStatement"}});
}
