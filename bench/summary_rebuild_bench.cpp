// Rebuilds the invoice summary over 20,000 invoices of 10 lines each, beside SQL
// alone doing the same work (the summary emptied, the same sums computed from
// the same table and the same rows written), and prints the ratio of the two.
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

// Two display decimals, half the VAT withheld.
RebuildSettings rebuildSettings() {
    InvoiceSettings s;
    s.amountDecimals = QStringLiteral("2");
    s.withholdingNumerator = QStringLiteral("1");
    s.withholdingDenominator = QStringLiteral("2");
    s.format = NumberFormat::current();
    return {s};
}

constexpr int kInvoices = 20000;
constexpr int kLinesPerInvoice = 10;

const QString& databaseFile() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = QDir(dir.path()).filePath(QStringLiteral("FATURA.MDB"));
        writeFactoryDatabase(p);
        Database db = Database::open(p);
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
    sink.line = [&](const QString&, bool) { ++lines; };
    for (auto _ : state) {
        lines = 0;
        if (!ozet_tablosu_olustur(Database::open(path), rebuildSettings(), sink))
            state.SkipWithError("rebuild failed");
    }
    if (lines != kInvoices + 2) state.SkipWithError("progress line count");
}

// The same rebuild in two statements, with the same writes: the summary
// emptied, then one row per series and number inserted with the invoice's
// totals from its lines (amounts read with a decimal comma, summed as doubles,
// written with two decimals: the subtotal net of the discount, the VAT on the
// net amounts, half the VAT withheld), in one transaction.
const char* const kInsertSelect =
    "INSERT INTO FATURA_OZET (serino, faturano, fatura_tarihi, fatura_tarihi2, musteri_kodu, musteri_adi, "
    "aratoplam, iskonto, kdv, geneltoplam, alis_satis) "
    "SELECT serino, faturano, fatura_tarihi, "
    "  substr(fatura_tarihi, 7, 4) || '-' || substr(fatura_tarihi, 4, 2) || '-' || substr(fatura_tarihi, 1, 2), "
    "  trim(substr(musterikodu, 1, 50)), adi_soyadi, "
    "  replace(printf('%.2f', sum(t) - sum(t * i / 100)), '.', ','), replace(printf('%.2f', sum(t * i / 100)), '.', ','), "
    "  replace(printf('%.2f', sum((t - t * i / 100) * v / 100)), '.', ','), "
    "  replace(printf('%.2f', round(sum(t) - sum(t * i / 100), 2) + round(sum((t - t * i / 100) * v / 100), 2) "
    "    - max(tevkifatli) * round(sum((t - t * i / 100) * v / 100), 2) / 2), '.', ','), alis_satis "
    "FROM (SELECT serino, faturano, fatura_tarihi, musterikodu, adi_soyadi, alis_satis, tevkifatli, "
    "        CAST(replace(replace(tutar,'.',''),',','.') AS REAL) AS t, "
    "        CAST(replace(replace(vergi_orani,'.',''),',','.') AS REAL) AS v, "
    "        CAST(replace(replace(iskonto,'.',''),',','.') AS REAL) AS i "
    "      FROM faturalar WHERE tutar IS NOT NULL AND tutar<>'') "
    "GROUP BY serino, faturano ORDER BY serino, faturano";

void rebuildBySql(const QString& path) {
    Database db = Database::open(path);
    Database::Transaction tx(db);
    db.execute(QStringLiteral("DELETE FROM FATURA_OZET"));
    db.execute(QString::fromLatin1(kInsertSelect));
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
    rebuildBySql(path);
    const RecordSet bySql = Database::open(path).query(rows);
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
    setenv("LC_ALL", "tr_TR.UTF-8", 1);
    appContext().decimalSeparator = u',';
    if (!sameResults()) {
        std::fprintf(stderr, "the rebuild and the single statement disagree\n");
        return 1;
    }
    return belgeon::bench::runWithRatios(argc, argv, {{"BM_SummaryRebuild", "BM_SingleStatement", 1.5}});
}
