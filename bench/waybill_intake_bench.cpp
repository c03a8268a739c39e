// Waybills into an invoice beside raw SQLite doing the same reads and writes:
// (a) taking a 200-line waybill (no merges) into an empty draft, beside reading
//     the same waybill lines, draft codes and product codes and prices once,
//     and inserting the same 200 lines with one prepared statement in one
//     transaction;
// (b) the open-waybill picker's query over 50,000 waybill lines, beside the
//     same query stepped through the SQLite API.
// The database sits in /dev/shm when there is one. Prints the ratios.
#include "bench_support.h"
#include "raw_sqlite.h"

#include "db/schema.h"
#include "invoice/waybill_intake.h"
#include "layout/factory.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <string>
#include <unordered_map>

using namespace belgeon;

namespace {

// One waybill of 200 lines serves (a). For (b), 50,000 picker lines at five per waybill make
// 10,000 waybills spread over 50 customers.
constexpr int kWaybillLines = 200;
constexpr int kProducts = 1000;
constexpr int kPickerLines = 50000;
constexpr int kLinesPerWaybill = 5;
constexpr int kCustomers = 50;

QTemporaryDir& benchDir() {
    // On Linux /dev/shm is memory-backed, so disk writes weigh less on both sides. QTemporaryDir
    // fills in the XXXXXX and removes the directory at exit.
    static QTemporaryDir dir(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/waybill_intake_bench-XXXXXX")
                                                      : QDir::tempPath() + QStringLiteral("/waybill_intake_bench-XXXXXX"));
    return dir;
}

QString makeDatabase(const QString& name) {
    const QString path = QDir(benchDir().path()).filePath(name);
    // Each database starts from the blank factory file.
    writeFactoryDatabase(path);
    return path;
}

// Five digits, zero-padded: 7 gives P00007.
QString productCode(int i) { return QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0')); }

WaybillLineRecord waybillLine(const QString& series, const QString& number, const QString& customer, int i) {
    WaybillLineRecord r;
    r.serino = series;
    r.irsaliye_no = number;
    r.musterikodu = customer;
    r.ADI_SOYADI = QStringLiteral("Çankaya Ticaret Ltd. Şti. ") + customer;
    r.irsaliye_tarihi = QStringLiteral("05.03.2012");
    r.giris_cikis = QStringLiteral("C");
    r.faturalandi = false;
    // The product is i mod 1000, and the quantity is 1 + i mod 9 followed by ',5': i=10 gives 2,5.
    r.urunkodu = productCode(i % kProducts);
    r.MIKTAR = QString::number(1 + i % 9) + QStringLiteral(",5");
    r.Birimi = QStringLiteral("Adet");
    r.ACIKLAMA = QStringLiteral("Ürün %1").arg(i);
    return r;
}

InvoiceSettings benchSettings() {
    InvoiceSettings s;
    // Two decimals with comma and dot, the separators readNumber drops and swaps on the raw side.
    s.amountDecimals = "2";
    s.format = NumberFormat{u',', u'.'};
    return s;
}

// ---------------------------------------------------------------- (a)

const QString& takeInDatabase() {
    static const QString path = [] {
        const QString p = makeDatabase("takein.MDB");
        Database db = Database::open(p);
        Database::Transaction tx(db);
        for (int i = 0; i < kProducts; ++i) {
            ProductRecord r;
            r.STOK_KODU = productCode(i);
            r.STOK_ADI = QStringLiteral("Ürün %1").arg(i);
            // Prices run from 10,25 to 99,25. Every third product has VAT 8, the rest 18.
            r.FIYATI = QStringLiteral("%1,25").arg(10 + i % 90);
            r.BIRIMI = QStringLiteral("Adet");
            r.VERGI_ORANI = i % 3 == 0 ? QStringLiteral("8") : QStringLiteral("18");
            db.insert(tables::STOK, recordValues(r));
        }
        // The lines take products 0, 3, ..., 597. All are distinct, so no two merge, and each has
        // a product row.
        for (int i = 0; i < kWaybillLines; ++i) db.insert(tables::irsaliyeler, recordValues(waybillLine("A", "5", "M001", i * 3)));
        tx.commit();
        return p;
    }();
    return path;
}

// Emptied before each timed take-in, so every run starts from an empty draft.
void emptyDraft(const QString& path) { Database::open(path).execute("DELETE FROM temp"); }

void BM_TakeInWaybill(benchmark::State& state) {
    const QString& path = takeInDatabase();
    const InvoiceDraftStore store(path);
    const InvoiceSettings settings = benchSettings();
    for (auto _ : state) {
        state.PauseTiming();
        emptyDraft(path);
        WaybillIntakeState s{"M001", "A", "7", "", {}};
        state.ResumeTiming();
        // The callback answers No to any question, and r.added must cover all 200 lines.
        const WaybillIntake r = irsaliye_yukle(store, "A", "5", s, settings, [](const QString&) { return Reply::No; });
        if (r.added != kWaybillLines) state.SkipWithError("line count");
    }
}

std::string columnText(sqlite3_stmt* st, int column) {
    // The text is read before its byte count, and a null column gives an empty string.
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return t ? std::string(t, size_t(sqlite3_column_bytes(st, column))) : std::string();
}

// Drops the '.' group marks and turns ',' into '.': '1.234,5' becomes 1234.5.
double readNumber(std::string t) {
    std::string out;
    for (char c : t) {
        if (c == '.') continue;
        out += c == ',' ? '.' : c;
    }
    return std::atof(out.c_str());
}

// Reads everything it needs with three queries before writing, then inserts in one pass.
void BM_RawTakeInWaybill(benchmark::State& state) {
    const QString& path = takeInDatabase();
    for (auto _ : state) {
        state.PauseTiming();
        emptyDraft(path);
        state.ResumeTiming();
        Database db = Database::open(path);
        sqlite3* h = db.handle();
        sqlite3_stmt* st = nullptr;
        struct Line {
            std::string code, quantity, unit, name;
        };
        std::vector<Line> lines;
        sqlite3_prepare_v2(h,
                           "SELECT urunkodu, MIKTAR, Birimi, ACIKLAMA FROM irsaliyeler WHERE Serino = 'A' AND "
                           "irsaliye_no = '5' AND musterikodu = 'M001' AND giris_cikis = 'C' AND faturalandi = 0 "
                           "ORDER BY ID",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            lines.push_back({columnText(st, 0), columnText(st, 1), columnText(st, 2), columnText(st, 3)});
        sqlite3_finalize(st);
        // Codes of the draft's lines with sahibi null or 0, read once before any insert.
        std::unordered_map<std::string, int64_t> draftCodes;
        sqlite3_prepare_v2(h, "SELECT ID, urunkodu FROM temp WHERE COALESCE(sahibi, 0) = 0 ORDER BY ID", -1, &st,
                           nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) draftCodes.emplace(columnText(st, 1), sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        struct Product {
            std::string price, vat;
        };
        std::unordered_map<std::string, Product> products;
        // emplace keeps the first row for a repeated code, which rowid order makes the earliest
        // stored.
        sqlite3_prepare_v2(h, "SELECT STOK_KODU, FIYATI, VERGI_ORANI FROM STOK ORDER BY rowid", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) products.emplace(columnText(st, 0), Product{columnText(st, 1), columnText(st, 2)});
        sqlite3_finalize(st);

        // BEGIN IMMEDIATE takes the write lock before the first insert, and all 200 inserts commit
        // together.
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(h,
                           "INSERT INTO temp (sahibi, faturano, Serino, urunkodu, miktar, birimi, aciklama, br_fiyat, "
                           "VERGI_ORANI, tutar) VALUES (0, 7, 'A', ?, ?, ?, ?, ?, ?, ?)",
                           -1, &st, nullptr);
        int added = 0;
        for (const Line& l : lines) {
            // A line whose code is already in the draft is skipped and not counted.
            if (draftCodes.count(l.code)) continue;
            auto bind = [st](int i, const std::string& v) {
                sqlite3_bind_text(st, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
            };
            bind(1, l.code);
            bind(2, l.quantity);
            bind(3, l.unit);
            bind(4, l.name);
            const auto p = products.find(l.code);
            if (p != products.end()) {
                bind(5, p->second.price);
                bind(6, p->second.vat);
                // Price times quantity, written back with the Turkish decimal comma and two
                // places; price 10,25 and quantity 1,5 give 15.375 before formatting.
                const QString amount =
                    QLocale(QLocale::Turkish).toString(readNumber(p->second.price) * readNumber(l.quantity), 'f', 2);
                bind(7, amount.toStdString());
            }
            sqlite3_step(st);
            sqlite3_reset(st);
            // Clearing the bindings makes a line without a product write NULL in the price, VAT
            // and amount columns instead of the previous line's values.
            sqlite3_clear_bindings(st);
            ++added;
        }
        sqlite3_finalize(st);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        // added counts lines without a product too.
        if (added != kWaybillLines) state.SkipWithError("line count");
    }
}

// ---------------------------------------------------------------- (b)

const QString& pickerDatabase() {
    static const QString path = [] {
        const QString p = makeDatabase("picker.MDB");
        Database db = Database::open(p);
        Database::Transaction tx(db);
        for (int i = 0; i < kPickerLines; ++i) {
            const int waybill = i / kLinesPerWaybill;
            // Odd waybills take series A and even ones B. The customer is the waybill number mod
            // 50, from M000 to M049.
            WaybillLineRecord r = waybillLine(waybill % 2 ? "A" : "B", QString::number(waybill),
                                              QStringLiteral("M%1").arg(waybill % kCustomers, 3, 10, QLatin1Char('0')), i);
            // Every fourth waybill is marked invoiced. Customer M007 has waybills 7, 57, 107 and
            // so on, all odd, so none is invoiced and all 200 stay open, 1,000 lines in all.
            r.faturalandi = waybill % 4 == 0;
            db.insert(tables::irsaliyeler, recordValues(r));
        }
        tx.commit();
        return p;
    }();
    return path;
}

// The picker's query, with the customer condition as the source writes it (so
// that the same index serves both sides) and its values.
QByteArray pickerSql(QVariantList& p) {
    // DISTINCT folds a waybill's five lines into one row because their listed fields are the same,
    // giving 200 rows for M007.
    return QStringLiteral(
               "SELECT DISTINCT Serino AS serino, irsaliye_no, trim(adi_soyadi) AS adi_soyadi2, irsaliye_tarihi, "
               "faturalandi, musterikodu FROM irsaliyeler WHERE %1 AND giris_cikis = 'C' COLLATE NOCASE AND "
               "COALESCE(faturalandi, 0) = 0 ORDER BY irsaliye_no COLLATE TURKCE, serino COLLATE TURKCE")
        .arg(turkishEquality(QStringLiteral("musterikodu"), QStringLiteral("M007"), p))
        .toUtf8();
}

void BM_OpenWaybills(benchmark::State& state) {
    const QString& path = pickerDatabase();
    // The source is built once, so each iteration times only the fetch.
    const RowSource source = openWaybillsSource(path, "M007");
    for (auto _ : state) {
        const RecordSet rs = source.fetch(0, 0);
        if (rs.rowCount() == 0) state.SkipWithError("no rows");
        benchmark::DoNotOptimize(rs.rowCount());
    }
}

void BM_RawOpenWaybills(benchmark::State& state) {
    const QString& path = pickerDatabase();
    for (auto _ : state) {
        Database db = Database::open(path);
        // The SQL and its values are built anew each iteration, along with the connection.
        QVariantList p;
        const QByteArray sql = pickerSql(p);
        const auto rows = bench::rawRows(db.handle(), sql.constData(), p);
        if (rows.empty()) state.SkipWithError("no rows");
        benchmark::DoNotOptimize(rows.size());
    }
}

}  // namespace

BENCHMARK(BM_TakeInWaybill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawTakeInWaybill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWaybills)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawOpenWaybills)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    takeInDatabase();  // made before any timing
    pickerDatabase();
    return belgeon::bench::runWithRatios(argc, argv,
                                         {{"BM_TakeInWaybill", "BM_RawTakeInWaybill", 2},
                                          {"BM_OpenWaybills", "BM_RawOpenWaybills", 5}});
}
