// The invoice report over 100,000 summary rows: the report (query, rows for the
// grid, totals) beside the same query stepped through the raw SQLite C API with
// the grid's texts copied out and the amounts summed as doubles; and the report's
// export beside raw libxlsxwriter writing the same cells; and the report of one
// month over 1,000,000 summary rows of ten years beside the same query (and so
// the same index) stepped raw. Prints the ratios.
#include "bench_support.h"
#include "raw_sqlite.h"

#include "db/schema.h"
#include "db/stored_values.h"
#include "layout/factory.h"
#include "platform/context/app_context.h"
#include "reports/invoice_report_export.h"
#include "reports/invoice_report_query.h"
#include "reports/invoice_report_totals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <xlsxwriter.h>

#include <cstdlib>

using namespace belgeon;

namespace {

// Both the report and the raw query over the whole table are checked against this count, so every
// row written below must come back.
constexpr int kRows = 100000;

// One temporary folder holds both databases and the export files; it is static, so it lasts until
// the program ends and is removed with it.
QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

// Built on the first call only; an empty path means not built yet, and later calls return the
// cached path without touching the file.
const QString& benchDatabase() {
    static QString path;
    if (!path.isEmpty()) return path;
    path = QDir(folder().path()).filePath(QStringLiteral("FATURA.MDB"));
    writeFactoryDatabase(path);
    Database db = Database::open(path);
    // All the inserts go in one transaction, committed once after the loop.
    Database::Transaction tx(db);
    for (int i = 0; i < kRows; ++i) {
        // Dates over 30 years in a shuffled order, so that the sort has work to do.
        const QDate date = QDate(1996, 1, 1).addDays((i * 7919) % 11000);
        // Net runs from 1,000.00 upwards. For example, i = 1 gives 100,037 / 100 = 1,000.37, and
        // its 18% VAT of 180.0666 rounds to 180.07.
        const Decimal net = Decimal(100000 + (i * 37) % 9000000) / Decimal(100);
        const Decimal vat = (net * Decimal(18) / Decimal(100)).roundedHalfAwayFromZero(2);
        InvoiceSummaryRecord r;
        // Every third row (i = 0, 3, 6, …) is series B and the rest are A.
        r.serino = i % 3 ? QStringLiteral("A") : QStringLiteral("B");
        r.faturano = i + 1;
        r.fatura_tarihi = date.toString(QStringLiteral("dd.MM.yyyy"));
        r.fatura_tarihi2 = date;
        r.musteri_kodu = QStringLiteral("M%1").arg(i % 500);
        r.musteri_adi = QStringLiteral("Müşteri Ünvanı Ticaret Ltd. Şti. %1").arg(i % 500);
        r.aratoplam = formatAmount(net, 2);
        // Every fourth row (i = 0, 4, …) carries a discount of a tenth of its net; the others show
        // zero.
        r.iskonto = i % 4 ? QStringLiteral("0,00") : formatAmount(net / Decimal(10), 2);
        r.kdv = formatAmount(vat, 2);
        // Every fifth row has a special tax of 12,50; the others hold no value, which the raw
        // query skips as NULL.
        r.ozelvergi = i % 5 ? Text() : Text(QStringLiteral("12,50"));
        r.geneltoplam = formatAmount(net + vat, 2);
        r.alis_satis = QStringLiteral("S");
        db.insert(tables::FATURA_OZET, recordValues(r));
    }
    tx.commit();
    return path;
}

InvoiceReportQuery byDate() {
    InvoiceReportQuery q;
    q.sort = ReportSort::ByDate;
    return q;
}

// The report of `q` (its rows for the grid, their totals): `rows` of them.
void reportWithTotals(benchmark::State& state, const QString& path, const InvoiceReportQuery& q, size_t rows) {
    for (auto _ : state) {
        // Each run reads the whole report and its totals afresh.
        const auto got = readInvoiceReport(path, q);
        const auto texts = totalTexts(got, QStringLiteral("2"));
        // The run is skipped when the row count differs or when no totals come back.
        if (got.size() != rows || !texts) state.SkipWithError("report");
        benchmark::DoNotOptimize(texts);
    }
}

void BM_ReportQueryAndTotals(benchmark::State& state) { reportWithTotals(state, benchDatabase(), byDate(), kRows); }

// A NULL column gives a null QString. The length is the byte count halved, since each UTF-16 unit
// is two bytes.
QString text16(sqlite3_stmt* st, int c) {
    if (sqlite3_column_type(st, c) == SQLITE_NULL) return {};
    return QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(st, c)),
                              sqlite3_column_bytes16(st, c) / 2);
}

// "1.234,56" -> 1234.56
double amountAsDouble(const char* text) {
    // Copying stops at 63 characters, so a longer text is cut short before parsing. A text with no
    // digits parses as 0.
    char buf[64];
    size_t n = 0;
    for (const char* p = text; *p && n + 1 < sizeof buf; ++p) {
        if (*p == '.') continue;
        buf[n++] = *p == ',' ? '.' : *p;
    }
    buf[n] = 0;
    return std::strtod(buf, nullptr);
}

// The query of `q` stepped through the C API, the grid's texts copied out and
// the amounts summed as doubles; `rows` of them.
void rawQuerySummedAsDoubles(benchmark::State& state, const QString& path, const InvoiceReportQuery& q, size_t rows) {
    // The SQL and its parameters are built once, outside the timed loop.
    const QByteArray sql = q.sql().toUtf8();
    const QVariantList params = q.params();
    for (auto _ : state) {
        Database db = Database::open(path);  // our connection: the Turkish collation is registered on it
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &st, nullptr);
        for (int i = 0; i < params.size(); ++i) {
            // Dates are bound as ISO text, the form fatura_tarihi2 is compared in; any other
            // parameter is bound as its string form.
            const QByteArray v = params[i].typeId() == QMetaType::QDate
                                     ? params[i].toDate().toString(Qt::ISODate).toUtf8()
                                     : params[i].toString().toUtf8();
            sqlite3_bind_text(st, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        const int n = sqlite3_column_count(st);
        // Columns are found by name, ignoring case, so the order in which q.sql() selects them
        // does not matter.
        int amount[5], shown[10];
        const char* amountNames[5] = {"aratoplam", "iskonto", "kdv", "ozelvergi", "geneltoplam"};
        const char* shownNames[10] = {"serino",    "faturano", "fatura_tarihi2", "musteri_kodu", "musteri_adi",
                                      "aratoplam", "iskonto",  "kdv",            "ozelvergi",    "geneltoplam"};
        for (int c = 0; c < n; ++c) {
            // The five amount names are the last five shown names, so one pass over the columns
            // fills both tables.
            for (int k = 0; k < 10; ++k) {
                if (qstricmp(sqlite3_column_name(st, c), shownNames[k]) == 0) shown[k] = c;
                if (k < 5 && qstricmp(sqlite3_column_name(st, c), amountNames[k]) == 0) amount[k] = c;
            }
        }
        std::vector<QStringList> got;
        double sums[5] = {};
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            row.reserve(10);
            // The grid's texts are copied in the order of shownNames.
            for (int c : shown) row << text16(st, c);
            got.push_back(std::move(row));
            for (int k = 0; k < 5; ++k) {
                // NULL amounts are left out of the sums rather than added as zero.
                if (sqlite3_column_type(st, amount[k]) != SQLITE_NULL)
                    sums[k] += amountAsDouble(reinterpret_cast<const char*>(sqlite3_column_text(st, amount[k])));
            }
        }
        sqlite3_finalize(st);
        // As in the report's run, a different row count skips the run.
        if (got.size() != rows) state.SkipWithError("row count");
        benchmark::DoNotOptimize(sums);
    }
}

void BM_RawQuerySummedAsDoubles(benchmark::State& state) {
    rawQuerySummedAsDoubles(state, benchDatabase(), byDate(), kRows);
}

// ---------------------------------------------------------------- one month of ten years

constexpr int kYearsRows = 1000000;

// 1,000,000 summary rows dated over ten years.
const QString& yearsDatabase() {
    static QString path;
    if (!path.isEmpty()) return path;
    path = QDir(folder().path()).filePath(QStringLiteral("YILLAR.MDB"));
    writeFactoryDatabase(path);
    Database db = Database::open(path);
    Database::Transaction tx(db);
    // With summaryOnly, only FATURA_OZET rows are written. The five lines merely set each row's
    // amounts: 500,00 subtotal, 90,00 VAT and 590,00 grand total.
    bench::insertStoredInvoices(db.handle(), QStringLiteral("A"), 1, kYearsRows, 5, true);
    tx.commit();
    return path;
}

// The dates cycle evenly over 3,650 days from 2014, about 274 a day, so March 2020 should hold
// roughly 8,500 of the million rows.
InvoiceReportQuery oneMonth() {
    InvoiceReportQuery q = byDate();
    q.firstDate = QDate(2020, 3, 1);
    q.lastDate = QDate(2020, 3, 31);
    return q;
}

// The expected count comes from the database itself, with the same bounds. It is counted once, and
// main counts it before any timing.
size_t oneMonthRows() {
    static const size_t rows = size_t(Database::open(yearsDatabase())
                                          .scalar(QStringLiteral("SELECT count(*) FROM FATURA_OZET WHERE "
                                                                 "fatura_tarihi2 BETWEEN '2020-03-01' AND '2020-03-31'"))
                                          .toLongLong());
    return rows;
}

void BM_MonthReport(benchmark::State& state) {
    reportWithTotals(state, yearsDatabase(), oneMonth(), oneMonthRows());
    // The row count is shown beside the timing.
    state.counters["rows"] = double(oneMonthRows());
}

void BM_RawMonthQuery(benchmark::State& state) {
    rawQuerySummedAsDoubles(state, yearsDatabase(), oneMonth(), oneMonthRows());
}

// The rows are read once and shared by both export benches, so neither of them times the read.
const InvoiceReportRows& reportRows() {
    static const auto rows = readInvoiceReport(benchDatabase(), byDate());
    return rows;
}

// These fixed texts stand in as totals. The raw export likewise writes one fixed text into each of
// its five total cells.
const ReportTotals kTotals{"1.000,00", "0,00", "180,00", "12,50", "1.180,00"};

void BM_ReportExport(benchmark::State& state) {
    const auto& rows = reportRows();
    for (auto _ : state) {
        // Each run writes into the temporary folder, and a failed export skips the run.
        const ExportResult r = exportInvoiceReport(rows, kTotals, folder().path());
        if (!r.ok) state.SkipWithError("export");
    }
}

void BM_RawXlsxExport(benchmark::State& state) {
    const auto& rows = reportRows();
    const QByteArray path = QFile::encodeName(QDir(folder().path()).filePath(QStringLiteral("raw.xlsx")));
    // The nine headings match the nine data columns written by put below.
    const char* headings[9] = {"FATURA TARIHI", "FATURA NO",  "MÜŞTERİ KODU", "MÜŞTERİ ADI", "ARA TOPLAM",
                               "İSKONTO",       "K.D.V",      "ÖZEL VERGİ",   "GENEL TOPLAM"};
    for (auto _ : state) {
        lxw_workbook* book = workbook_new(path.constData());
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        for (int c = 0; c < 9; ++c) worksheet_write_string(sheet, 0, lxw_col_t(c), headings[c], nullptr);
        // Row 0 holds the headings and row 1 stays blank, so data starts at row 2.
        lxw_row_t row = 2;
        auto put = [&](lxw_col_t col, const Text& t) {
            // A cell whose text is absent or empty is left blank.
            if (t && !t->isEmpty()) worksheet_write_string(sheet, row, col, t->toUtf8().constData(), nullptr);
        };
        for (const InvoiceSummaryRecord& r : rows) {
            put(0, r.fatura_tarihi);
            // The invoice number is written as a number, not as text.
            if (r.faturano) worksheet_write_number(sheet, row, 1, double(*r.faturano), nullptr);
            put(2, r.musteri_kodu);
            put(3, r.musteri_adi);
            put(4, r.aratoplam);
            put(5, r.iskonto);
            put(6, r.kdv);
            put(7, r.ozelvergi);
            put(8, r.geneltoplam);
            ++row;
        }
        // One blank row follows the data, then the totals go in columns 4 to 8.
        ++row;
        for (int c = 0; c < 5; ++c) worksheet_write_string(sheet, row, lxw_col_t(4 + c), "1.000,00", nullptr);
        // The file is only written when the workbook is closed, so a failure there skips the run.
        if (workbook_close(book) != LXW_NO_ERROR) state.SkipWithError("raw export");
    }
}

}  // namespace

// No iteration count is set here, so the benchmark library chooses how many runs to make.
BENCHMARK(BM_ReportQueryAndTotals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawQuerySummedAsDoubles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawMonthQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawXlsxExport)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    AppContext context;
    context.decimalSeparator = u',';  // the rows are stored as a Turkish locale writes them
    AppContextScope inUse(context);
    benchDatabase();  // made before any timing
    // The report rows are read before any timing, as is the one-month count, which also builds the
    // ten-year database.
    reportRows();
    oneMonthRows();
    // Each entry names our bench, its raw counterpart and the multiple of the raw time it aims to
    // stay within.
    return belgeon::bench::runWithRatios(argc, argv,
                                         {{"BM_ReportQueryAndTotals", "BM_RawQuerySummedAsDoubles", 1.5},
                                          // No time of its own: the raw query on the same index takes as long
                                          // (a month's rows lie scattered over ten years of pages).
                                          {"BM_MonthReport", "BM_RawMonthQuery", 1.5},
                                          {"BM_ReportExport", "BM_RawXlsxExport", 2}});
}
