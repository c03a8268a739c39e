// The bulk issue run beside raw SQLite doing the same inserts: a template of
// 10 lines issued to 1,000 customers (checks, the template's totals, the next
// number of each invoice, its lines and summary row in one transaction, the
// template emptied at the end) beside raw prepared inserts of the same lines
// and summary rows, one transaction per invoice. The database sits in
// /dev/shm when there is one, so that the ratio shows the work of the code
// rather than the disk's flushes. And the same run of 1,000 customers x 5
// lines over a database that already holds 100,000 five-line invoices of
// another, higher-numbered series, beside the run over an empty table.
// Prints the ratios.
#include "bench_support.h"
#include "raw_sqlite.h"

#include "bulk/bulk_issue_run.h"
#include "db/schema.h"
#include "layout/factory.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

using namespace belgeon;

namespace {

constexpr int kCustomers = 1000;
constexpr int kTemplateLines = 10;

QTemporaryDir& benchDir() {
    static QTemporaryDir dir(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/bulk_issue_bench-XXXXXX")
                                                      : QDir::tempPath() + QStringLiteral("/bulk_issue_bench-XXXXXX"));
    return dir;
}

CustomerRecord customer(int i) {
    CustomerRecord c;
    c.KODU = QStringLiteral("M%1").arg(i, 4, 10, QChar(u'0'));
    c.ADI_SOYADI = QStringLiteral("Müşteri %1 Ticaret Ltd. Şti.").arg(i);
    c.adresi1 = QStringLiteral("Atatürk Cad. No: %1\r\nÇankaya").arg(i);
    c.adresi2 = QStringLiteral("Ankara");
    c.vergidairesi = QStringLiteral("Kavaklıdere");
    c.vergino = QStringLiteral("12345%1").arg(i);
    return c;
}

InvoiceDraftLineRecord templateLine(int i) {
    InvoiceDraftLineRecord l;
    l.urunkodu = QStringLiteral("P%1").arg(i);
    l.aciklama = QStringLiteral("Aylık hizmet bedeli %1").arg(i);
    l.miktar = QStringLiteral("1");
    l.birimi = QStringLiteral("Adet");
    l.br_fiyat = QStringLiteral("1.234,50");
    l.tutar = QStringLiteral("1.234,50");
    l.iskonto = QStringLiteral("0");
    l.VERGI_ORANI = QStringLiteral("18");
    l.Serino = QStringLiteral("A");
    l.faturano = 1;
    l.sahibi = int(DraftOwner::BulkTemplate);
    return l;
}

// A factory database with the customers; the template is put in before each
// run. Filled: the years of another series (B, numbered above the run's) too.
constexpr int kFilledInvoices = 100000;
constexpr int kFilledLines = 5;
constexpr qint64 kFilledFirstNumber = 1000001;

QString makeDatabase(const QString& name, bool filled = false) {
    const QString path = QDir(benchDir().path()).filePath(name);
    writeFactoryDatabase(path);
    Database db = Database::open(path);
    Database::Transaction tx(db);
    for (int i = 1; i <= kCustomers; ++i) db.insert(tables::MUSTERI, recordValues(customer(i)));
    if (filled) bench::insertStoredInvoices(db.handle(), "B", kFilledFirstNumber, kFilledInvoices, kFilledLines);
    tx.commit();
    return path;
}

// Series A emptied and a template of `lines` lines put in.
void freshRun(const QString& path, int lines = kTemplateLines) {
    Database db = Database::open(path);
    Database::Transaction tx(db);
    db.execute("DELETE FROM FATURALAR WHERE Serino = 'A'");
    db.execute("DELETE FROM FATURA_OZET WHERE serino = 'A'");
    db.execute("DELETE FROM temp");
    for (int i = 0; i < lines; ++i) db.insert(tables::temp, recordValues(templateLine(i)));
    tx.commit();
}

InvoiceSettings benchSettings() {
    SettingsValues v;
    v.amountDecimals = "2";
    v.specialTaxRate = "5";
    v.currencySymbol = "TL";
    v.subunitSymbol = "Kr";
    return invoiceSettings(v, NumberFormat{u',', u'.'});
}

BulkTemplate benchTemplate() {
    BulkTemplate t;
    t.series = "A";
    t.number = "1";
    t.firstCustomer = "1";
    t.lastCustomer = QString::number(kCustomers);
    t.invoiceDate = "05/03/2024";
    t.dispatchDate = "05/03/2024";
    t.notes = "Mart ayı hizmet bedeli";
    t.expense = "10,00";
    return t;
}

// The run of the template over the customers of `path`, fresh each time.
void issueRun(benchmark::State& state, const QString& path, int lines) {
    const BulkIssueRun run(path, benchSettings());
    for (auto _ : state) {
        state.PauseTiming();
        freshRun(path, lines);
        state.ResumeTiming();
        const BulkIssueOutcome out = run.run(benchTemplate());
        if (!out.complete() || out.issued != kCustomers) {
            state.SkipWithError(out.refusal ? out.refusal->message.toStdString().c_str() : out.failure.toStdString().c_str());
            break;
        }
    }
    state.counters["invoices"] = kCustomers;
}

void BM_BulkIssueRun(benchmark::State& state) {
    static const QString path = makeDatabase("run.MDB");
    issueRun(state, path, kTemplateLines);
}

// 1,000 customers x 5 lines over an empty invoice table, and over one that
// holds 100,000 five-line invoices of series B numbered above the run's.
const QString& emptyDatabase() {
    static const QString path = makeDatabase("empty.MDB");
    return path;
}
const QString& filledDatabase() {
    static const QString path = makeDatabase("filled.MDB", true);
    return path;
}

void BM_BulkIssueOverEmpty(benchmark::State& state) { issueRun(state, emptyDatabase(), kFilledLines); }
void BM_BulkIssueOverFilled(benchmark::State& state) { issueRun(state, filledDatabase(), kFilledLines); }

void BM_RawBulkInserts(benchmark::State& state) {
    static const QString path = makeDatabase("raw.MDB");
    using bench::bindText;
    const BulkTemplate t = benchTemplate();
    for (auto _ : state) {
        state.PauseTiming();
        freshRun(path);
        state.ResumeTiming();
        Database db = Database::open(path);
        sqlite3* h = db.handle();
        sqlite3_stmt* line = bench::prepareInsert(h, "FATURALAR", bench::rawInvoiceLineFields());
        sqlite3_stmt* summary = bench::prepareInsert(h, "FATURA_OZET", bench::rawSummaryFields());
        for (int n = 1; n <= kCustomers; ++n) {
            const CustomerRecord c = customer(n);
            sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            for (int i = 0; i < kTemplateLines; ++i) {
                const InvoiceDraftLineRecord l = templateLine(i);
                int k = 1;
                for (const QString& v : {*c.KODU, *c.ADI_SOYADI, *c.vergidairesi, *c.vergino, t.invoiceDate,
                                         t.dispatchDate, QString()})
                    bindText(line, k++, v);
                sqlite3_bind_int(line, k++, 1);
                bindText(line, k++, *c.adresi1 + "\r\n");
                bindText(line, k++, *c.adresi2);
                bindText(line, k++, t.notes + "\r\n");
                sqlite3_bind_int64(line, k++, n);
                bindText(line, k++, t.series);
                bindText(line, k++, t.expense);
                for (const Text& v : {l.urunkodu, l.Ozelkod, l.miktar, l.birimi, l.aciklama, l.iskonto, l.br_fiyat,
                                      l.VERGI_ORANI, Text(QStringLiteral("222,21")), l.tutar}) {
                    if (v) bindText(line, k, *v);
                    else sqlite3_bind_null(line, k);
                    ++k;
                }
                bindText(line, k++, "S");
                sqlite3_bind_int(line, k++, 0);
                sqlite3_bind_int(line, k++, 0);
                bindText(line, k++, "");
                bindText(line, k++, "5");
                sqlite3_step(line);
                sqlite3_reset(line);
            }
            const QStringList values = {t.series,   QString::number(n), t.invoiceDate, "2024-03-05",
                                        *c.KODU,    *c.ADI_SOYADI,      "12.345,00",   "0,00",
                                        "2.222,10", "",                 "14.577,10",   "S"};
            for (int k = 0; k < values.size(); ++k) bindText(summary, k + 1, values[k]);
            sqlite3_step(summary);
            sqlite3_reset(summary);
            sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        }
        sqlite3_finalize(line);
        sqlite3_finalize(summary);
        if (db.scalar("SELECT count(*) FROM FATURALAR").toInt() != kCustomers * kTemplateLines)
            state.SkipWithError("row count");
    }
    state.counters["invoices"] = kCustomers;
}

}  // namespace

BENCHMARK(BM_BulkIssueRun)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawBulkInserts)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BulkIssueOverEmpty)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BulkIssueOverFilled)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    emptyDatabase();  // made before any timing
    filledDatabase();
    return belgeon::bench::runWithRatios(argc, argv,
                                         {{"BM_BulkIssueRun", "BM_RawBulkInserts", 2.5},
                                          {"BM_BulkIssueOverFilled", "BM_BulkIssueOverEmpty", 1.3}});
}
