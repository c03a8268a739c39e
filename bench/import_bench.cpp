// 50,000 products (5 columns) and 50,000 invoice lines (24 columns) from an
// .xlsx written by WorkbookWriter, and 50,000 products below 50,000 others
// (rows 50,001 to 100,000), through the Excel import, beside raw libzip
// + QXmlStreamReader walking the same sheet and one prepared insert per row in
// one transaction, into the same factory database; prints the ratios and the
// peak memory of each run.
#include "bench_support.h"
#include "peak_memory.h"
#include "raw_xlsx.h"

#include "layout/factory.h"
#include "platform/workbook/workbook_writer.h"
#include "reports/excel_import.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace belgeon;

namespace {

constexpr int kRows = 50000;

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}
QString inFolder(const QString& name) { return QDir(folder().path()).filePath(name); }

const QString& factoryDatabase() {
    static const QString path = [] {
        const QString p = inFolder(QStringLiteral("factory.mdb"));
        writeFactoryDatabase(p);
        return p;
    }();
    return path;
}

// A fresh copy of the factory database for one run.
QString freshDatabase() {
    const QString path = inFolder(QStringLiteral("FATURA.MDB"));
    QFile::remove(path);
    QFile::copy(factoryDatabase(), path);
    return path;
}

const QString& productWorkbook() {
    static const QString path = [] {
        const QString p = inFolder(QStringLiteral("urunler.xlsx"));
        WorkbookWriter w(p);
        const QStringList units = {QStringLiteral("Adet"), QStringLiteral("Kilogram"), QStringLiteral("Metre")};
        for (int r = 1; r <= kRows; ++r) {
            w.writeText(r, 1, QStringLiteral("ÜRN%1").arg(r, 6, 10, QLatin1Char('0')));
            w.writeText(r, 2, QStringLiteral("Çelik vida %1 mm, galvanizli").arg(r % 400));
            w.writeNumber(r, 3, 12.5 + r % 1000);
            w.writeText(r, 4, units[r % units.size()]);
            w.writeNumber(r, 5, r % 3 ? 20 : 10);
        }
        if (!w.save()) qFatal("%s", qPrintable(w.error()));
        return p;
    }();
    return path;
}

// Twice as many products, the rows read being the second half: the heading
// check reads the first half above them.
const QString& productsBelowWorkbook() {
    static const QString path = [] {
        const QString p = inFolder(QStringLiteral("urunler_alt.xlsx"));
        WorkbookWriter w(p);
        for (int r = 1; r <= 2 * kRows; ++r) {
            w.writeText(r, 1, QStringLiteral("ÜRN%1").arg(r, 6, 10, QLatin1Char('0')));
            w.writeText(r, 2, QStringLiteral("Çelik vida %1 mm, galvanizli").arg(r % 400));
            w.writeNumber(r, 3, 12.5 + r % 1000);
            w.writeText(r, 4, QStringLiteral("Adet"));
            w.writeNumber(r, 5, r % 3 ? 20 : 10);
        }
        if (!w.save()) qFatal("%s", qPrintable(w.error()));
        return p;
    }();
    return path;
}

// Five lines an invoice, every header column filled, the totals and notes too.
const QString& invoiceWorkbook() {
    static const QString path = [] {
        const QString p = inFolder(QStringLiteral("faturalar.xlsx"));
        WorkbookWriter w(p);
        for (int r = 1; r <= kRows; ++r) {
            const int invoice = (r - 1) / 5 + 1;
            w.writeText(r, 1, QStringLiteral("A"));
            w.writeNumber(r, 2, invoice);
            w.writeText(r, 3, QStringLiteral("M%1").arg(invoice % 500));
            w.writeText(r, 4, QStringLiteral("Müşteri Ünvanı Şirketi %1").arg(invoice % 500));
            w.writeText(r, 5, QStringLiteral("Atatürk Cad. No: %1").arg(invoice % 90));
            w.writeText(r, 6, QStringLiteral("Çankaya / Ankara"));
            w.writeText(r, 7, QStringLiteral("05.01.2026"));
            w.writeText(r, 8, QStringLiteral("Kavaklıdere"));
            w.writeNumber(r, 9, 1234567890);
            w.writeText(r, 10, QStringLiteral("U%1").arg(r % 1000));
            w.writeText(r, 11, QStringLiteral("Ürün açıklaması %1").arg(r % 1000));
            w.writeNumber(r, 12, 2);
            w.writeText(r, 13, QStringLiteral("Adet"));
            w.writeNumber(r, 14, 1234.5);
            w.writeNumber(r, 15, 2469);
            w.writeNumber(r, 16, 12345);
            w.writeNumber(r, 17, 18);
            w.writeNumber(r, 18, 444.42);
            w.writeNumber(r, 19, 14567.1);
            w.writeText(r, 20, QStringLiteral("On dört bin beş yüz altmış yedi lira"));
            w.writeText(r, 21, QStringLiteral("Teslim: depo"));
            if (r % 2) w.writeText(r, 22, QStringLiteral("Vade 30 gün"));
        }
        if (!w.save()) qFatal("%s", qPrintable(w.error()));
        return p;
    }();
    return path;
}

// `peakOf`: the name the runs' peak memory is noted under, none for timed runs.
void runImportBench(benchmark::State& state, const ImportDefinition& d, const QString& workbook,
                    const char* peakOf = nullptr) {
    for (auto _ : state) {
        state.PauseTiming();
        const QString db = freshDatabase();
        const bench::NotedPeak peak(peakOf);
        state.ResumeTiming();
        const ImportResult r = runImport(d, {workbook, db, 1, kRows});
        peak.note();
        if (r.stored != kRows) state.SkipWithError(qPrintable(QStringLiteral("stored %1: %2").arg(r.stored).arg(r.error)));
    }
}

void BM_ProductImport(benchmark::State& state) { runImportBench(state, productImport(), productWorkbook()); }
// The products of rows 50,001 to 100,000 of a sheet whose rows above hold products too.
void BM_ProductImportBelowRows(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const QString db = freshDatabase();
        state.ResumeTiming();
        const ImportResult r = runImport(productImport(), {productsBelowWorkbook(), db, kRows + 1, 2 * kRows});
        if (r.stored != kRows) state.SkipWithError(qPrintable(QStringLiteral("stored %1: %2").arg(r.stored).arg(r.error)));
    }
}
void BM_InvoiceLineImport(benchmark::State& state) { runImportBench(state, invoiceLineImport(), invoiceWorkbook()); }
void BM_ProductImportPeak(benchmark::State& state) {
    runImportBench(state, productImport(), productWorkbook(), "BM_ProductImport");
}
void BM_InvoiceLineImportPeak(benchmark::State& state) {
    runImportBench(state, invoiceLineImport(), invoiceWorkbook(), "BM_InvoiceLineImport");
}

// The column of a reference ("C12" -> 3).
int columnOf(QStringView ref) {
    int c = 0;
    for (QChar ch : ref) {
        if (!ch.isLetter()) break;
        c = c * 26 + (ch.unicode() - u'A' + 1);
    }
    return c;
}

void bindText(sqlite3_stmt* st, int at, const QString& s) {
    sqlite3_bind_text16(st, at, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
}

// The raw road: every row's cells as texts (shared strings resolved), handed
// to `bind` for one prepared insert, all in one transaction.
void rawImport(const QString& workbook, const QString& database, int columns, const char* insert,
               const std::function<void(sqlite3_stmt*, const std::vector<QString>&)>& bind) {
    zip_t* z = zip_open(QFile::encodeName(workbook).constData(), ZIP_RDONLY, nullptr);
    const std::vector<QString> shared = bench::sharedStrings(z);
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, insert, -1, &ins, nullptr);

    QXmlStreamReader xml(bench::zipEntry(z, "xl/worksheets/sheet1.xml"));
    std::vector<QString> cells(size_t(columns) + 1);
    int column = 0;
    bool sharedCell = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"c") {
                column = columnOf(xml.attributes().value(QLatin1String("r")));
                sharedCell = xml.attributes().value(QLatin1String("t")) == u"s";
            } else if (xml.name() == u"v" && column <= columns) {
                const QString v = xml.readElementText();
                cells[size_t(column)] = sharedCell ? shared[v.toUInt()] : v;
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"row") {
            bind(ins, cells);
            sqlite3_step(ins);
            sqlite3_reset(ins);
            for (QString& c : cells) c.clear();
        }
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    zip_close(z);
}

int storedRows(const QString& database, const char* table) {
    Database db = Database::open(database);
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)).toInt();
}

void rawProducts(benchmark::State& state, const char* peakOf, bool below = false) {
    for (auto _ : state) {
        state.PauseTiming();
        const QString db = freshDatabase();
        const bench::NotedPeak peak(peakOf);
        state.ResumeTiming();
        rawImport(below ? productsBelowWorkbook() : productWorkbook(), db, 5,
                  "INSERT INTO STOK (STOK_KODU, STOK_ADI, FIYATI, BIRIMI, VERGI_ORANI) VALUES (?,?,?,?,?)",
                  [](sqlite3_stmt* st, const std::vector<QString>& c) {
                      for (int i = 1; i <= 5; ++i) bindText(st, i, c[size_t(i)]);
                  });
        peak.note();
        state.PauseTiming();
        if (storedRows(db, "STOK") != (below ? 2 * kRows : kRows)) state.SkipWithError("row count");
        state.ResumeTiming();
    }
}

void rawInvoiceLines(benchmark::State& state, const char* peakOf) {
    const QString crlf = QStringLiteral("\r\n");
    for (auto _ : state) {
        state.PauseTiming();
        const QString db = freshDatabase();
        const bench::NotedPeak peak(peakOf);
        state.ResumeTiming();
        rawImport(invoiceWorkbook(), db, 24,
                  "INSERT INTO FATURALAR (Serino, FATURANO, musterikodu, ADI_SOYADI, adresi1, adresi2, "
                  "fatura_tarihi, vergidairesi, vergino, urunkodu, ACIKLAMA, MIKTAR, Birimi, BR_FIYAT, TUTAR, "
                  "vergi_orani, kdv_tutari, fatura_notu, irsaliye_tarihi, irsaliye_no, kdvdahil, Masraf, Ozelkod, "
                  "iskonto, alis_satis, tevkifatli, ozelvergili, ozelvergi_tutar, ozelvergi_oran) "
                  "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'','',1,'','','0','S',0,0,'0','15')",
                  [&crlf](sqlite3_stmt* st, const std::vector<QString>& c) {
                      bindText(st, 1, c[1]);
                      sqlite3_bind_int64(st, 2, c[2].toLongLong());
                      for (int i = 3; i <= 15; ++i) bindText(st, i, c[size_t(i)]);
                      bindText(st, 16, c[17]);
                      bindText(st, 17, c[18]);
                      bindText(st, 18, c[21] + crlf + c[22] + crlf + c[23] + crlf + c[24] + crlf);
                  });
        peak.note();
        state.PauseTiming();
        if (storedRows(db, "FATURALAR") != kRows) state.SkipWithError("row count");
        state.ResumeTiming();
    }
}

void BM_RawProducts(benchmark::State& state) { rawProducts(state, nullptr); }
// The raw road over the whole of that sheet: every row of it walked and stored.
void BM_RawProductsBelowRows(benchmark::State& state) { rawProducts(state, nullptr, true); }
void BM_RawInvoiceLines(benchmark::State& state) { rawInvoiceLines(state, nullptr); }
void BM_RawProductsPeak(benchmark::State& state) { rawProducts(state, "BM_RawProducts"); }
void BM_RawInvoiceLinesPeak(benchmark::State& state) { rawInvoiceLines(state, "BM_RawInvoiceLines"); }

// Five runs of each; the ratio of the medians, so that a busy machine disturbs it less.
#define IMPORT_BENCHMARK(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)
IMPORT_BENCHMARK(BM_ProductImport);
IMPORT_BENCHMARK(BM_RawProducts);
IMPORT_BENCHMARK(BM_InvoiceLineImport);
IMPORT_BENCHMARK(BM_RawInvoiceLines);
IMPORT_BENCHMARK(BM_ProductImportBelowRows);
IMPORT_BENCHMARK(BM_RawProductsBelowRows);
// Then one run of each for its peak memory.
#define PEAK_BENCHMARK(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->Iterations(1)
PEAK_BENCHMARK(BM_ProductImportPeak);
PEAK_BENCHMARK(BM_RawProductsPeak);
PEAK_BENCHMARK(BM_InvoiceLineImportPeak);
PEAK_BENCHMARK(BM_RawInvoiceLinesPeak);

}  // namespace

// The aims: the import reads the sheet in one walk, as the raw road does, and
// holds one row of it at a time besides the workbook's shared strings and
// cell formats, which the reader keeps within its cap of 128 MiB. Rows above
// the first row read cost the heading check what they hold: the import of the
// second half of a sheet, which walks its first half twice (the headings, then
// the rows), stays within twice the raw road's time for the whole sheet.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int status = bench::runWithRatios(argc, argv,
                                            {{"BM_ProductImport", "BM_RawProducts", 1.5},
                                             {"BM_InvoiceLineImport", "BM_RawInvoiceLines", 1.5},
                                             {"BM_ProductImportBelowRows", "BM_RawProductsBelowRows", 2}});
    bench::printPeaks({{"BM_ProductImport", 128}, {"BM_RawProducts"}, {"BM_InvoiceLineImport", 128}, {"BM_RawInvoiceLines"}});
    return status;
}
