// A 50,000-row, 10-column .xlsx written by WorkbookWriter, read whole by
// WorkbookReader beside raw libzip + QXmlStreamReader walking the same sheet
// (shared strings resolved and copied out, numbers parsed); prints the ratio
// and the peak memory of each, the rows read whole by both.
#include "bench_support.h"
#include "peak_memory.h"
#include "raw_xlsx.h"

#include "platform/workbook/workbook_reader.h"
#include "platform/workbook/workbook_writer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace belgeon;

namespace {

constexpr int kRows = 50000;
constexpr int kColumns = 10;

const QString& benchWorkbook() {
    static QTemporaryDir dir;
    static QString path;
    if (!path.isEmpty()) return path;
    path = QDir(dir.path()).filePath(QStringLiteral("urunler.xlsx"));
    WorkbookWriter w(path);
    const QStringList units = {QStringLiteral("Adet"), QStringLiteral("Kilogram"), QStringLiteral("Metre"),
                               QStringLiteral("Koli")};
    for (int r = 1; r <= kRows; ++r) {
        w.writeText(r, 1, QStringLiteral("ÜRN%1").arg(r, 6, 10, QLatin1Char('0')));
        w.writeText(r, 2, QStringLiteral("Çelik vida %1 mm, galvanizli").arg(r % 400));
        w.writeNumber(r, 3, 12.5 + r % 1000);
        w.writeText(r, 4, units[r % units.size()]);
        w.writeNumber(r, 5, r % 3 ? 20 : 10);
        w.writeText(r, 6, QStringLiteral("Işıklar Cad. No: %1").arg(r % 250));
        w.writeNumber(r, 7, r * 3.25);
        w.writeText(r, 8, QStringLiteral("Kadıköy"));
        w.writeNumber(r, 9, r);
        w.writeText(r, 10, QStringLiteral("Not %1").arg(r % 97));
    }
    if (!w.save()) qFatal("%s", qPrintable(w.error()));
    return path;
}

// `peakOf`: the name the runs' peak memory is noted under, none for timed runs.
void readWhole(benchmark::State& state, const char* peakOf) {
    const QString& path = benchWorkbook();
    for (auto _ : state) {
        const bench::NotedPeak peak(peakOf);
        WorkbookReader reader(path);
        WorkbookRows rows;
        if (!reader.open() || !reader.read(1, kRows, kColumns, rows)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(rows.cell(kRows, kColumns));
        peak.note();
    }
}

// The raw walk: shared strings into a list, then each cell's value copied out.
void rawWalk(benchmark::State& state, const char* peakOf) {
    const QByteArray path = QFile::encodeName(benchWorkbook());
    for (auto _ : state) {
        const bench::NotedPeak peak(peakOf);
        zip_t* z = zip_open(path.constData(), ZIP_RDONLY, nullptr);
        const std::vector<QString> shared = bench::sharedStrings(z);
        std::vector<QString> values;
        values.reserve(size_t(kRows) * kColumns);
        QXmlStreamReader xml(bench::zipEntry(z, "xl/worksheets/sheet1.xml"));
        double sum = 0;
        bool sharedCell = false;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            if (xml.name() == u"c") {
                sharedCell = xml.attributes().value(QLatin1String("t")) == u"s";
            } else if (xml.name() == u"v") {
                const QString v = xml.readElementText();
                if (sharedCell) values.push_back(shared[v.toUInt()]);
                else sum += v.toDouble();
            }
        }
        zip_close(z);
        benchmark::DoNotOptimize(values.back());
        benchmark::DoNotOptimize(sum);
        peak.note();
    }
}

void BM_WorkbookReader(benchmark::State& state) { readWhole(state, nullptr); }
void BM_RawZipXml(benchmark::State& state) { rawWalk(state, nullptr); }
void BM_WorkbookReaderPeak(benchmark::State& state) { readWhole(state, "BM_WorkbookReader"); }
void BM_RawZipXmlPeak(benchmark::State& state) { rawWalk(state, "BM_RawZipXml"); }
BENCHMARK(BM_WorkbookReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawZipXml)->Unit(benchmark::kMillisecond);
// Then one run of each for its peak memory.
BENCHMARK(BM_WorkbookReaderPeak)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawZipXmlPeak)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    const int status = bench::runWithRatios(argc, argv, {{"BM_WorkbookReader", "BM_RawZipXml", 2}});
    bench::printPeaks({{"BM_WorkbookReader"}, {"BM_RawZipXml"}});
    return status;
}
