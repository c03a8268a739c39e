// Writes 100,000 invoice lines and reads them back, through the database layer
// and through the raw SQLite C API on the same schema, and prints the ratio.
#include "bench_support.h"
#include "raw_sqlite.h"

#include "db/records.h"
#include "db/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

using namespace belgeon;

namespace {

constexpr int kRows = 100000;

InvoiceLineRecord sampleLine(int i) {
    InvoiceLineRecord r;
    r.serino = QStringLiteral("A");
    r.FATURANO = i / 10 + 1;
    r.musterikodu = QStringLiteral("M%1").arg(i % 500);
    r.ADI_SOYADI = QStringLiteral("Müşteri Ünvanı Şirketi %1").arg(i % 500);
    r.adresi1 = QStringLiteral("Atatürk Cad. No: %1\r\n").arg(i % 90);
    r.adresi2 = QStringLiteral("Çankaya / Ankara");
    r.vergidairesi = QStringLiteral("Kavaklıdere");
    r.vergino = QStringLiteral("1234567890");
    r.fatura_tarihi = QStringLiteral("05.01.2026");
    r.irsaliye_tarihi = QStringLiteral("05.01.2026");
    r.irsaliye_no = QString();
    r.kdvdahil = 1;
    r.tevkifatli = false;
    r.ozelvergili = false;
    r.fatura_notu = QStringLiteral("\r\n");
    r.masraf = QString();
    r.ozelvergi_oran = QStringLiteral("0");
    r.ozelvergi_tutar = QStringLiteral("0");
    r.urunkodu = QStringLiteral("U%1").arg(i % 1000);
    r.ozelkod = QString();
    r.ACIKLAMA = QStringLiteral("Ürün açıklaması %1").arg(i % 1000);
    r.MIKTAR = QStringLiteral("2");
    r.Birimi = QStringLiteral("Adet");
    r.BR_FIYAT = QStringLiteral("1.234,50");
    r.iskonto = QStringLiteral("0");
    r.vergi_orani = QStringLiteral("18");
    r.kdv_tutari = QStringLiteral("444,42");
    r.TUTAR = QStringLiteral("2.469,00");
    r.alis_satis = QStringLiteral("S");
    return r;
}

QString freshDatabase(QTemporaryDir& dir) {
    const QString path = QDir(dir.path()).filePath(QStringLiteral("bench.mdb"));
    QFile::remove(path);
    Database db = Database::create(path);
    db.createTable(tables::FATURALAR, schemaTable(tables::FATURALAR).fields);
    return path;
}

void BM_LayerWriteRead(benchmark::State& state) {
    QTemporaryDir dir;
    std::vector<InvoiceLineRecord> lines;
    for (int i = 0; i < kRows; ++i) lines.push_back(sampleLine(i));
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = freshDatabase(dir);
        state.ResumeTiming();
        Database db = Database::open(path);
        {
            Database::Transaction tx(db);
            for (const auto& l : lines) db.insert(tables::FATURALAR, recordValues(l));
            tx.commit();
        }
        QList<InvoiceLineRecord> back = readRecords<InvoiceLineRecord>(db.query(QStringLiteral("select * from faturalar")));
        benchmark::DoNotOptimize(back);
        if (back.size() != kRows) state.SkipWithError("row count");
    }
}

// The same work with nothing but the C API: one prepared insert, one select,
// every value copied out into a QString or number.
void BM_RawWriteRead(benchmark::State& state) {
    QTemporaryDir dir;
    std::vector<InvoiceLineRecord> lines;
    for (int i = 0; i < kRows; ++i) lines.push_back(sampleLine(i));
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = freshDatabase(dir);
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        const NamedValues names = recordValues(lines[0]);
        QString cols, marks;
        for (const auto& v : names) {
            cols += (cols.isEmpty() ? "" : ",") + QStringLiteral("\"%1\"").arg(v.first);
            marks += marks.isEmpty() ? "?" : ",?";
        }
        const QByteArray sql = QStringLiteral("INSERT INTO FATURALAR (%1) VALUES (%2)").arg(cols, marks).toUtf8();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &ins, nullptr);
        for (const auto& l : lines) {
            const NamedValues values = recordValues(l);
            for (int c = 0; c < values.size(); ++c) {
                const QVariant& v = values[c].second;
                if (v.isNull()) {
                    sqlite3_bind_null(ins, c + 1);
                } else if (v.typeId() == QMetaType::QString) {
                    const QString s = v.toString();
                    sqlite3_bind_text16(ins, c + 1, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
                } else {
                    sqlite3_bind_int64(ins, c + 1, v.toLongLong());
                }
            }
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        const std::vector<QVariantList> rows = belgeon::bench::rawRows(db, "select * from faturalar");
        sqlite3_close(db);
        benchmark::DoNotOptimize(rows);
        if (rows.size() != size_t(kRows)) state.SkipWithError("row count");
    }
}

}  // namespace

BENCHMARK(BM_LayerWriteRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawWriteRead)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return belgeon::bench::runWithRatios(argc, argv, {{"BM_LayerWriteRead/iterations:3", "BM_RawWriteRead/iterations:3"}});
}
