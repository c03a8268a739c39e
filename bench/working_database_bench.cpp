// The first start on a large database made by the former build (its invoice,
// waybill and draft tables without the fields this build adds) against the
// second start on the same file: opening the working database brings it up to
// date in place and keeps its number writing, so the first start stays within
// the time of a start. So also for a shop's file of lines as wide as a shop's
// (notes, barcodes, descriptions: about 315 characters a line) whose whole
// amounts tell no decimal mark: its figures are read once, from rows spread
// over it, and its writing kept, so no later start reads them again.
// BELGEON_BENCH_LINES sets the invoice lines (default 500,000; the waybill
// lines are a tenth, the summary rows a fifth).
#include "bench_support.h"

#include "former_schema.h"
#include "shell/working_database.h"

#include <QCoreApplication>
#include <QFile>

#include <functional>

using namespace belgeon;

namespace {

int lineCount() {
    const int n = qEnvironmentVariableIntValue("BELGEON_BENCH_LINES");
    return n > 0 ? n : 500000;
}

// A database of the former schema named `name`, in a folder that lasts as long
// as the program, filled once by `fill` with `lines` invoice lines in one transaction.
QString formerDatabaseOf(const QString& name, const std::function<void(Database&, int lines)>& fill) {
    static QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(name);
    if (QFile::exists(path)) return path;
    Database db = Database::create(path);
    test::writeFormerSchema(db);
    Database::Transaction tx(db);
    fill(db, lineCount());
    tx.commit();
    return path;
}

// The former schema filled with invoice lines written as a Turkish shop's.
QString formerDatabase() {
    return formerDatabaseOf(QStringLiteral("ESKI.MDB"), [](Database& db, int lines) {
        db.execute(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                "INSERT INTO FATURALAR (FATURANO, Serino, musterikodu, ADI_SOYADI, adresi1, adresi2, vergidairesi, "
                "vergino, fatura_tarihi, urunkodu, ACIKLAMA, MIKTAR, Birimi, BR_FIYAT, iskonto, vergi_orani, "
                "kdv_tutari, TUTAR, alis_satis) SELECT i / 5 + 1, 'A', 'M' || (i % 500), "
                "'Çankaya Ticaret Ltd. Şti. ' || (i % 500), 'Atatürk Cad. No: ' || (i % 90), 'Ankara', "
                "'Kavaklıdere', '1234567890', '05.01.2026', 'U' || (i % 1000), 'Ürün açıklaması ' || (i % 1000), "
                "'2', 'Adet', '1.234,50', '0', '18', '444,42', '2.469,00', 'S' FROM n"),
            {lines});
        db.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                  "INSERT INTO irsaliyeler (irsaliye_no, Serino, musterikodu, ADI_SOYADI, giris_cikis, "
                                  "faturalandi, urunkodu, ACIKLAMA, MIKTAR, Birimi) SELECT i / 2 + 1, 'A', "
                                  "'M' || (i % 500), 'Çankaya Ticaret Ltd. Şti.', 'C', 0, 'U' || (i % 1000), "
                                  "'Ürün açıklaması', '2', 'Adet' FROM n"),
                   {lines / 10});
        db.execute(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "INSERT INTO FATURA_OZET (faturano, serino, fatura_tarihi, MUSTERI_KODU, musteri_adi, "
                           "aratoplam, iskonto, kdv, geneltoplam, alis_satis) SELECT i, 'A', '05.01.2026', "
                           "'M' || (i % 500), 'Çankaya Ticaret Ltd. Şti.', '12.345,00', '0,00', '2.222,10', "
                           "'14.567,10', 'S' FROM n"),
            {lines / 5});
    });
}

// The former schema filled with invoice lines of a shop's width whose amounts
// are whole and under a thousand at 0 decimals: none tells a mark.
QString wideDatabaseTellingNothing() {
    return formerDatabaseOf(QStringLiteral("GENIS.MDB"), [](Database& db, int lines) {
        db.execute(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                "INSERT INTO FATURALAR (FATURANO, Serino, musterikodu, ADI_SOYADI, adresi1, adresi2, vergidairesi, "
                "vergino, fatura_tarihi, irsaliye_tarihi, irsaliye_no, urunkodu, ACIKLAMA, MIKTAR, Birimi, BR_FIYAT, "
                "iskonto, vergi_orani, kdv_tutari, TUTAR, alis_satis, fatura_notu) SELECT i / 5 + 1, 'A', "
                "'M' || (i % 500), 'Çankaya Ticaret ve Sanayi Ltd. Şti. ' || (i % 500), "
                "'Atatürk Bulvarı No: ' || (i % 90) || ' Kat 3 Daire 12 Kızılay' || char(13, 10), "
                "'Çankaya / Ankara', 'Kavaklıdere', '1234567890', '05.01.2016', '05.01.2016', "
                "(i % 900) || ',' || (i % 900 + 1), '869' || printf('%010d', i % 100000), "
                "'Paslanmaz çelik bağlantı parçası ' || (i % 1000), '2', 'Adet', "
                "'417', '0', '18', '150', '834', 'S', "
                "'Teslimat hafta içi mesai saatlerinde yapılır; ödeme 30 gün vadelidir. Sipariş no: ' || i "
                "|| char(13, 10) FROM n"),
            {lines});
        db.execute(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "INSERT INTO FATURA_OZET (faturano, serino, fatura_tarihi, MUSTERI_KODU, musteri_adi, "
                           "aratoplam, iskonto, kdv, geneltoplam, alis_satis) SELECT i, 'A', '05.01.2016', "
                           "'M' || (i % 500), 'Çankaya Ticaret ve Sanayi Ltd. Şti.', '834', '0', '150', "
                           "'984', 'S' FROM n"),
            {lines / 5});
        const double width =
            db.scalar(QStringLiteral("SELECT avg(length(musterikodu) + length(ADI_SOYADI) + length(adresi1) + "
                                     "length(adresi2) + length(vergidairesi) + length(vergino) + length(fatura_tarihi) "
                                     "+ length(irsaliye_tarihi) + length(irsaliye_no) + length(urunkodu) + "
                                     "length(ACIKLAMA) + length(MIKTAR) + length(Birimi) + length(BR_FIYAT) + "
                                     "length(iskonto) + length(vergi_orani) + length(kdv_tutari) + length(TUTAR) + "
                                     "length(alis_satis) + length(fatura_notu) + length(Serino)) FROM FATURALAR"))
                .toDouble();
        std::printf("a shop's line: %.0f characters\n", width);
    });
}

QString copyOf(const QString& path, const QString& name) {
    const QString copy = QFileInfo(path).dir().filePath(name);
    QFile::remove(copy);
    QFile::copy(path, copy);
    return copy;
}

// The first start on a fresh copy of `database` each run: up to date, in `writing`.
void firstStart(benchmark::State& state, const QString& database, const QString& copyName, int decimals, QChar locale,
                QChar writing) {
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = copyOf(database, copyName);
        state.ResumeTiming();
        const WorkingDatabaseOpening opened = openWorkingDatabase(path, decimals, locale);
        if (opened.outcome != WorkingDatabaseOpening::Outcome::Ready || opened.decimalMark != writing)
            state.SkipWithError("the database did not open up to date in its writing");
    }
}

// The starts after the first session on one copy of `database`, under the
// other locale: the writing kept with that session's first write stands.
void laterStart(benchmark::State& state, const QString& database, const QString& copyName, int decimals, QChar locale,
                QChar writing) {
    const QString path = copyOf(database, copyName);
    openWorkingDatabase(path, decimals, locale);
    // The first session's first write (the start stores the invoice printer): the writing kept.
    Database::open(path).update(tables::AYARLAR, {{QStringLiteral("yazici"), QStringLiteral("Ofis")}},
                                QStringLiteral("rowid = 1"));
    const QChar other = locale == u',' ? u'.' : u',';
    for (auto _ : state) {
        const WorkingDatabaseOpening opened = openWorkingDatabase(path, decimals, other);
        if (opened.outcome != WorkingDatabaseOpening::Outcome::Ready || opened.decimalMark != writing)
            state.SkipWithError("the kept writing was not read");
    }
}

void BM_FirstStart(benchmark::State& state) {
    firstStart(state, formerDatabase(), QStringLiteral("ILK.MDB"), 2, u'.', u',');
}
void BM_SecondStart(benchmark::State& state) {
    laterStart(state, formerDatabase(), QStringLiteral("IKINCI.MDB"), 2, u'.', u',');
}
void BM_FirstStartTellingNothing(benchmark::State& state) {
    firstStart(state, wideDatabaseTellingNothing(), QStringLiteral("GENIS-ILK.MDB"), 0, u',', u',');
}
void BM_SecondStartTellingNothing(benchmark::State& state) {
    laterStart(state, wideDatabaseTellingNothing(), QStringLiteral("GENIS-IKINCI.MDB"), 0, u',', u',');
}

}  // namespace

BENCHMARK(BM_FirstStart)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SecondStart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstStartTellingNothing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SecondStartTellingNothing)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf(
        "aim: the first start on the former schema (%d invoice lines) under 1000 ms, "
        "as the start before it took; so also on lines of a shop's width whose amounts tell nothing, "
        "and every later start on it under 50 ms: its figures are not read again\n",
        lineCount());
    return bench::runWithRatios(argc, argv,
                                {{"BM_FirstStart", "BM_SecondStart", 0, 1000},
                                 {"BM_FirstStartTellingNothing", "BM_SecondStartTellingNothing", 0, 1000},
                                 {"BM_SecondStartTellingNothing", "", 0, 50}});
}
