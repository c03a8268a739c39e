// 50,000 stored waybills of two lines each: the next number of their series,
// the save of a 500-line waybill and the waybill list, each beside the same
// work through the raw SQLite C API (on a connection of our layer, for the
// Turkish collation) in the same run; the next number also beside the same
// over an empty table; prints the ratios.
#include "bench_support.h"
#include "raw_sqlite.h"

#include "catalog/record_table_model.h"
#include "db/records.h"
#include "db/schema.h"
#include "platform/database/turkish_text.h"
#include "waybill/waybill_store.h"

#include <QCoreApplication>

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>

using namespace belgeon;

namespace {

using bench::bindText;

// "Serino = ? COLLATE TURKCE AND irsaliye_no = ? COLLATE TURKCE" as the store
// writes it, so that the same index serves both sides; its values bound.
QByteArray keyedSql(const char* pattern, const QString& series, const QString& number, QVariantList& p) {
    // Each call returns its condition text and appends the values it binds to p, series first, so
    // p follows the placeholders in text order.
    const QString a = turkishEquality(QStringLiteral("Serino"), series, p);
    const QString b = turkishEquality(QStringLiteral("irsaliye_no"), number, p);
    // The pattern's %1 becomes both conditions joined by AND, and the UTF-8 bytes go to
    // sqlite3_prepare_v2.
    return QString::fromLatin1(pattern).arg(a + QStringLiteral(" AND ") + b).toUtf8();
}
void bindAll(sqlite3_stmt* st, const QVariantList& p) {
    // SQLite numbers parameters from 1, and every value is bound as text.
    for (int i = 0; i < p.size(); ++i) bindText(st, i + 1, p[i].toString());
}

constexpr int kWaybills = 50000;
constexpr int kSavedLines = 500;

const QString& benchDatabase() {
    static const QString path = bench::factoryDatabase([](Database& db) {
        for (int i = 1; i <= kWaybills; ++i) {
            // 7919 shares no factor with 50,000, so i from 1 to 50,000 hits each number from 1 to
            // 50,000 exactly once: i=1 gives 7920, i=2 gives 15839, and i=50,000 gives 1, so the
            // last one stored is 1, not the greatest.
            const QString number = QString::number((i * 7919) % kWaybills + 1);  // stored in a shuffled order
            // Two lines per waybill, 100,000 rows in all.
            for (int line = 1; line <= 2; ++line)
                db.insert(tables::irsaliyeler, recordValues(bench::benchWaybillLine(number, i % 500, line)));
        }
    });
    return path;
}

// ---------------------------------------------------------------- next number

void BM_NextNumber(benchmark::State& state) {
    // Built once, so only serino_getir is timed.
    const WaybillStore store(benchDatabase());
    for (auto _ : state) {
        const QString next = store.serino_getir(QStringLiteral("A"));
        // The next number is one past the greatest stored, 50,000.
        if (next != QString::number(kWaybills + 1)) state.SkipWithError("next number");
        benchmark::DoNotOptimize(next);
    }
}

// The same over a database without waybills.
void BM_NextNumberEmpty(benchmark::State& state) {
    static const QString empty = bench::factoryDatabase([](Database&) {});
    const WaybillStore store(empty);
    for (auto _ : state) {
        const QString next = store.serino_getir(QStringLiteral("A"));
        // With no waybills the first number is 1.
        if (next != QStringLiteral("1")) state.SkipWithError("next number");
        benchmark::DoNotOptimize(next);
    }
}

// The indexed query alone: for each spelling of the series, the first outgoing
// row walking the numbering index down, read as a number.
void BM_RawNextNumber(benchmark::State& state) {
    // Ordering by length first and then by the text ranks '10' above '9', as numbers would, and
    // LIMIT 1 keeps the greatest.
    const QByteArray sql = QStringLiteral("SELECT irsaliye_no FROM irsaliyeler WHERE Serino = ? AND %1 AND "
                                          "giris_cikis = 'C' COLLATE NOCASE ORDER BY length(%2) DESC, %2 DESC LIMIT 1")
                               .arg(waybillNumberIsDigits(), waybillNumberDigits())
                               .toUtf8();
    for (auto _ : state) {
        // Opening the connection and preparing the statement are inside the timed loop.
        Database db = Database::open(benchDatabase());
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &st, nullptr);
        long long greatest = 0;
        // One exact Serino = ? lookup runs per spelling of the series, bound as it stands, and the
        // greatest number among them is kept in place of a collated comparison.
        for (const QString& spelling : turkishSpellings(QStringLiteral("A"), 256)) {
            bindText(st, 1, spelling);
            if (sqlite3_step(st) == SQLITE_ROW) {
                const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                // strtoll reads the leading digits. A null column is skipped, and with no row at
                // all greatest stays 0.
                if (t) greatest = std::max(greatest, std::strtoll(t, nullptr, 10));
            }
            // Reset lets the same statement run again with the next spelling bound.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        if (greatest + 1 != kWaybills + 1) state.SkipWithError("next number");
        benchmark::DoNotOptimize(greatest);
    }
}

// ---------------------------------------------------------------- save

WaybillScreen savedScreen() {
    WaybillScreen s;
    s.series = QStringLiteral("S");
    s.number = QStringLiteral("1");
    s.invoiceNumber = QStringLiteral("F1");
    s.waybillDate = s.dispatchDate = QStringLiteral("05.01.2026");
    s.customerCode = QStringLiteral("M1");
    s.customerTitle = QStringLiteral("Çankaya Ticaret Ltd. Şti.");
    s.taxOffice = QStringLiteral("Kavaklıdere");
    s.taxNumber = QStringLiteral("1234567890");
    // A two-line address; the raw side writes its newline as CR LF.
    s.address1 = QStringLiteral("Atatürk Cad. No: 5\nKat 2");
    s.address2 = QStringLiteral("Ankara");
    s.notes = QStringLiteral("Kırılacak eşya");
    s.specialCode = QStringLiteral("ÖK");
    return s;
}

// The 500 lines in the work table, before each timed save.
void fillWorkTable() {
    // Called with timing paused, so the 500 inserts, committed once, stay out of both saves'
    // times.
    Database db = Database::open(benchDatabase());
    Database::Transaction tx(db);
    for (int i = 0; i < kSavedLines; ++i) {
        db.insert(tables::temp_irsaliye_cikis, {{QStringLiteral("Serino"), QStringLiteral("S")},
                                                {QStringLiteral("irsaliye_no"), QStringLiteral("1")},
                                                {QStringLiteral("urunkodu"), QStringLiteral("U%1").arg(i)},
                                                {QStringLiteral("aciklama"), QStringLiteral("Ürün açıklaması %1").arg(i)},
                                                {QStringLiteral("miktar"), QStringLiteral("2,00")},
                                                {QStringLiteral("birimi"), QStringLiteral("Adet")}});
    }
    tx.commit();
}

void BM_Save500Lines(benchmark::State& state) {
    const WaybillStore store(benchDatabase());
    const WaybillScreen screen = savedScreen();
    for (auto _ : state) {
        state.PauseTiming();
        fillWorkTable();
        state.ResumeTiming();
        const WaybillOutcome out = store.kaydet(screen);
        // A failed save skips the benchmark with the store's message.
        if (!out.done) state.SkipWithError(out.message.toStdString().c_str());
    }
}

void BM_RawSave500Lines(benchmark::State& state) {
    const WaybillScreen s = savedScreen();
    QString address1 = s.address1;
    address1.replace(u'\n', QStringLiteral("\r\n"));
    for (auto _ : state) {
        state.PauseTiming();
        fillWorkTable();
        state.ResumeTiming();
        Database db = Database::open(benchDatabase());
        sqlite3* h = db.handle();
        // BEGIN and COMMIT wrap the delete, the 500 inserts and the emptying of the work table, so
        // they commit as one.
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* del = nullptr;
        QVariantList p;
        // Removes the outgoing rows already stored under S/1, which the previous iteration wrote.
        sqlite3_prepare_v2(h, keyedSql("DELETE FROM irsaliyeler WHERE %1 AND giris_cikis = 'C' COLLATE NOCASE",
                                       s.series, s.number, p)
                               .constData(),
                           -1, &del, nullptr);
        bindAll(del, p);
        sqlite3_step(del);
        sqlite3_finalize(del);
        sqlite3_stmt* lines = nullptr;
        // Lines are read in ID order, so the inserts keep the work table's order.
        sqlite3_prepare_v2(h,
                           "SELECT urunkodu, miktar, birimi, aciklama FROM temp_irsaliye_cikis "
                           "WHERE Serino = ? COLLATE TURKCE AND irsaliye_no = ? COLLATE TURKCE ORDER BY ID",
                           -1, &lines, nullptr);
        bindText(lines, 1, s.series);
        bindText(lines, 2, s.number);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(h,
                           "INSERT INTO irsaliyeler (Serino, irsaliye_no, musterikodu, ADI_SOYADI, adresi1, adresi2, "
                           "vergidairesi, vergino, irsaliye_tarihi, faturano, sevk_tarihi, irsaliye_notu, ozelkod, "
                           "faturalandi, urunkodu, MIKTAR, Birimi, ACIKLAMA, giris_cikis) "
                           "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                           -1, &ins, nullptr);
        // The 13 header values, in the order of the first 13 insert columns.
        const QString header[] = {s.series,      s.number,       s.customerCode, s.customerTitle, address1,
                                  s.address2,    s.taxOffice,    s.taxNumber,    s.waybillDate,   s.invoiceNumber,
                                  s.dispatchDate, s.notes,       s.specialCode};
        while (sqlite3_step(lines) == SQLITE_ROW) {
            for (int i = 0; i < 13; ++i) bindText(ins, i + 1, header[i]);
            // Column 14, faturalandi, is 0. Columns 15 to 18 take the line's four columns with
            // their stored types, copied by sqlite3_bind_value before lines steps again, and
            // column 19 marks the row outgoing.
            sqlite3_bind_int(ins, 14, 0);
            for (int c = 0; c < 4; ++c) sqlite3_bind_value(ins, 15 + c, sqlite3_column_value(lines, c));
            sqlite3_bind_text(ins, 19, "C", -1, SQLITE_STATIC);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_finalize(lines);
        // The work table is emptied inside the same transaction.
        sqlite3_exec(h, "DELETE FROM temp_irsaliye_cikis", nullptr, nullptr, nullptr);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
}

// ---------------------------------------------------------------- list

const QList<GridColumn> kListColumns = {{QStringLiteral("Seri No"), QStringLiteral("serino")},
                                        {QStringLiteral("İrsaliye No"), QStringLiteral("irsaliye_no")},
                                        {QStringLiteral("İrsaliye Tarihi"), QStringLiteral("irsaliye_tarihi")},
                                        {QStringLiteral("Ünvan"), QStringLiteral("ADI_SOYADI")}};

void BM_List(benchmark::State& state) {
    for (auto _ : state) {
        // A fresh model is built each iteration, so loading the source is timed every time. At
        // least 50,000 rows, one per waybill, are expected.
        RecordTableModel model(kListColumns);
        model.setSource(WaybillStore::listSource(benchDatabase()));
        if (model.rowCount() < kWaybills) state.SkipWithError("row count");
        benchmark::DoNotOptimize(model.rowCount());
    }
}

void BM_RawList(benchmark::State& state) {
    for (auto _ : state) {
        Database db = Database::open(benchDatabase());
        // DISTINCT folds a waybill's two lines into one row when their listed fields match.
        // Ordering by series and then number uses the TURKCE collation.
        const auto rows = bench::rawRows(
            db.handle(),
            "SELECT DISTINCT Serino AS serino, irsaliye_no, irsaliye_tarihi, TRIM(ADI_SOYADI) AS ADI_SOYADI "
            "FROM irsaliyeler WHERE giris_cikis = 'C' COLLATE NOCASE "
            "ORDER BY serino COLLATE TURKCE, irsaliye_no COLLATE TURKCE");
        if (rows.size() < size_t(kWaybills)) state.SkipWithError("row count");
        benchmark::DoNotOptimize(rows);
    }
}

}  // namespace

BENCHMARK(BM_NextNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextNumberEmpty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawNextNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save500Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSave500Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawList)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchDatabase();  // made before any timing
    // Each pair is timed against its partner with the figure given beside it: the stored next
    // number against the empty one, and each store path against its raw SQLite twin.
    return belgeon::bench::runWithRatios(argc, argv,
                                         {{"BM_NextNumber", "BM_NextNumberEmpty", 1.3},
                                          {"BM_NextNumber", "BM_RawNextNumber", 1.5},
                                          {"BM_Save500Lines", "BM_RawSave500Lines", 3},
                                          {"BM_List", "BM_RawList", 2}});
}
