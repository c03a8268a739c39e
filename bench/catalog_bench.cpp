// 50,000 customers: the customer list loaded into its grid model and the
// picker's search over them, each beside the same query run through the raw
// SQLite C API (on a connection of our layer, for the Turkish collation and
// LIKE), with every value copied out; prints the ratios.
#include "bench_support.h"
#include "raw_sqlite.h"

#include "catalog/catalog_stores.h"
#include "catalog/record_table_model.h"
#include "db/records.h"
#include "db/schema.h"

#include <QCoreApplication>

using namespace belgeon;
using belgeon::bench::rawRows;

namespace {

constexpr int kCustomers = 50000;

const QString& benchDatabase() {
    static const QString path = bench::factoryDatabase([](Database& db) {
        const QStringList towns = {QStringLiteral("Çankaya"), QStringLiteral("Kadıköy"), QStringLiteral("Işıklar"),
                                   QStringLiteral("Üsküdar"), QStringLiteral("Bornova")};
        for (int i = 0; i < kCustomers; ++i) {
            CustomerRecord r;
            // Codes in a shuffled order, so that the sort has work to do.
            r.KODU = QStringLiteral("M%1").arg((i * 7919) % kCustomers, 5, 10, QLatin1Char('0'));
            r.ADI_SOYADI = QStringLiteral("%1 Ticaret Ltd. Şti. %2").arg(towns[i % towns.size()]).arg(i);
            r.adresi1 = QStringLiteral("Atatürk Cad. No: %1").arg(i % 200);
            r.adresi2 = towns[(i / 5) % towns.size()];
            r.vergidairesi = QStringLiteral("Kavaklıdere");
            r.vergino = QStringLiteral("%1").arg(1000000000LL + i);
            r.telefonu = QStringLiteral("0312 555 %1").arg(i % 10000, 4, 10, QLatin1Char('0'));
            db.insert(tables::MUSTERI, recordValues(r));
        }
    });
    return path;
}

const QList<GridColumn> kListColumns = {{"KODU", "KODU"},       {"ADI_SOYADI", "ADI_SOYADI"}, {"adresi1", "adresi1"},
                                        {"adresi2", "adresi2"}, {"TELEFONU", "TELEFONU"},     {"VERGIDAIRESI", "VERGIDAIRESI"},
                                        {"VERGINO", "VERGINO"}};
const QList<GridColumn> kPickerColumns = {{"KODU", "KODU"}, {"ADI_SOYADI", "ADI_SOYADI"}};
const QString kSearch = QStringLiteral("ışık");  // a fifth of the customers, Turkish case
const int kSearchMatches = kCustomers / 5;

void BM_ListModelByCode(benchmark::State& state) {
    const QString path = benchDatabase();
    for (auto _ : state) {
        RecordTableModel model(kListColumns);
        model.setSource(CustomerStore::listSource(path, ListSort::ByCode));
        if (model.rowCount() != kCustomers) state.SkipWithError("row count");
        benchmark::DoNotOptimize(model.rowCount());
    }
}

void BM_RawListByCode(benchmark::State& state) {
    const QString path = benchDatabase();
    for (auto _ : state) {
        Database db = Database::open(path);
        auto rows = rawRows(db.handle(),
                            "SELECT KODU, ADI_SOYADI, adresi1, adresi2, TELEFONU, VERGIDAIRESI, VERGINO FROM MUSTERI "
                            "ORDER BY KODU COLLATE TURKCE, rowid");
        if (rows.size() != size_t(kCustomers)) state.SkipWithError("row count");
        benchmark::DoNotOptimize(rows);
    }
}

// Every match of the picker's search, read page after page as a scrolling
// grid would ask for them.
void BM_PickerSearchAll(benchmark::State& state) {
    const QString path = benchDatabase();
    for (auto _ : state) {
        RecordTableModel model(kPickerColumns);
        model.setSource(CustomerStore::pickerSearchSource(path, kSearch), 100);
        model.fetchAll();
        if (model.rowCount() != kSearchMatches) state.SkipWithError("row count");
        benchmark::DoNotOptimize(model.rowCount());
    }
}

void BM_RawPickerSearch(benchmark::State& state) {
    const QString path = benchDatabase();
    for (auto _ : state) {
        Database db = Database::open(path);
        auto rows = rawRows(db.handle(),
                            "SELECT rowid, KODU, ADI_SOYADI FROM MUSTERI WHERE JETLIKE(ADI_SOYADI, ?) ORDER BY rowid",
                            {containsPattern(kSearch)});
        if (rows.size() != size_t(kSearchMatches)) state.SkipWithError("row count");
        benchmark::DoNotOptimize(rows);
    }
}

// What one keystroke costs: the search runs and the grid gets its first page.
void BM_PickerKeystroke(benchmark::State& state) {
    const QString path = benchDatabase();
    for (auto _ : state) {
        RecordTableModel model(kPickerColumns);
        model.setSource(CustomerStore::pickerSearchSource(path, kSearch), 100);
        benchmark::DoNotOptimize(model.rowCount());
    }
}

}  // namespace

BENCHMARK(BM_ListModelByCode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawListByCode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerSearchAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawPickerSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerKeystroke)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchDatabase();  // made before any timing
    return belgeon::bench::runWithRatios(
        argc, argv, {{"BM_ListModelByCode", "BM_RawListByCode", 1.5}, {"BM_PickerSearchAll", "BM_RawPickerSearch", 1.5}});
}
