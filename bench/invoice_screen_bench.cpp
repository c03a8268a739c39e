// The sales invoice screens beside the work they stand on, in the same run:
// (a) one keystroke in the expense box (Text24) of a 500-line invoice through
//     the real screen on the offscreen platform, beside the invoice core's
//     totals run on the same lines, screen and settings;
// (b) opening the invoice list over 10,000 stored invoices of 10 lines each,
//     beside the same query read with raw SQLite, every value copied out.
// The program folder sits in /dev/shm when there is one, so that the ratios
// show the work of the code rather than the disk's. Prints the ratios.
#include "bench_support.h"
#include "raw_sqlite.h"

#include "db/program_folder.h"
#include "db/records.h"
#include "db/schema.h"
#include "db/stored_values.h"
#include "invoice/recompute.h"
#include "invoice/screens/invoice_list_window.h"
#include "invoice/screens/sales_invoice_screen.h"
#include "layout/factory.h"
#include "platform/context/app_context.h"
#include "shell/settings_store.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QKeyEvent>

#include <sqlite3.h>

using namespace belgeon;

namespace {

constexpr int kLines = 500;
constexpr int kInvoices = 10000;
constexpr int kLinesPerInvoice = 10;

QTemporaryDir& benchDir() {
    static QTemporaryDir dir(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/invoice_screen_bench-XXXXXX")
                                                      : QDir::tempPath() + QStringLiteral("/invoice_screen_bench-XXXXXX"));
    return dir;
}

QString databasePath() { return QDir(benchDir().path()).filePath(QStringLiteral("FATURA.MDB")); }

// The program folder: 500 draft lines of invoice A/1 (the number the screen
// proposes) and 10,000 stored invoices in other series.
void makeProgramFolder() {
    writeFactoryDatabase(databasePath());
    setProgramFolder(benchDir().path());
    Database db = Database::open(databasePath());
    db.execute(QStringLiteral("UPDATE AYARLAR SET ozelvergi_oran = 10, otvlikdv = 1 WHERE id = 1"));
    Database::Transaction tx(db);
    for (int i = 0; i < kLines; ++i) {
        InvoiceDraftLineRecord l;
        l.Serino = QStringLiteral("A");
        l.faturano = 1;
        l.urunkodu = QStringLiteral("P%1").arg(i % 300, 4, 10, QLatin1Char('0'));
        l.aciklama = QStringLiteral("Ürün %1").arg(i);
        l.miktar = QString::number(1 + i % 7);
        l.birimi = QStringLiteral("Adet");
        l.br_fiyat = QStringLiteral("%1,25").arg(10 + i % 90);
        l.iskonto = i % 5 == 0 ? QStringLiteral("10") : QStringLiteral("0");
        l.VERGI_ORANI = i % 3 == 0 ? QStringLiteral("8") : QStringLiteral("18");
        l.tutar = QStringLiteral("%1,%2").arg(100 + i % 900).arg(i % 100, 2, 10, QLatin1Char('0'));
        db.insert(tables::temp, recordValues(l));
    }
    const QStringList series = {QStringLiteral("B"), QStringLiteral("Ç"), QStringLiteral("C"), QStringLiteral("D")};
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.handle(),
                       "INSERT INTO FATURALAR (Serino, FATURANO, fatura_tarihi, ADI_SOYADI, alis_satis, urunkodu, "
                       "TUTAR) VALUES (?, ?, ?, ?, 'S', ?, ?)",
                       -1, &st, nullptr);
    auto bind = [st](int i, const QString& v) { sqlite3_bind_text16(st, i, v.utf16(), int(v.size() * 2), SQLITE_TRANSIENT); };
    for (int n = 1; n <= kInvoices; ++n) {
        for (int k = 0; k < kLinesPerInvoice; ++k) {
            bind(1, series[n % series.size()]);
            sqlite3_bind_int(st, 2, n);
            bind(3, QStringLiteral("%1.03.2012").arg(1 + n % 28, 2, 10, QLatin1Char('0')));
            bind(4, QStringLiteral(" Müşteri %1 Ltd. Şti. ").arg(n % 700));
            bind(5, QStringLiteral("P%1").arg(k));
            bind(6, QStringLiteral("%1,50").arg(k * 10));
            sqlite3_step(st);
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    tx.commit();
}

// ---------------------------------------------------------------- (a)

struct Keystroke {
    SalesInvoiceScreen screen;
    QLineEdit* expense = screen.findChild<QLineEdit*>(QStringLiteral("Text24"));
    Keystroke() {
        screen.show();
        QCoreApplication::processEvents();
    }
};

// A key pressed and let go in a box, as the keyboard delivers it.
void keyClick(QWidget* box, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(box, &press);
    QApplication::sendEvent(box, &release);
}

Keystroke& keystroke() {
    static Keystroke* k = new Keystroke;
    return *k;
}

void BM_ScreenExpenseKeystroke(benchmark::State& state) {
    Keystroke& k = keystroke();
    bool typed = false;
    for (auto _ : state) {
        // One key each time: a digit, then the key that takes it back.
        if (typed) keyClick(k.expense, Qt::Key_Backspace, QString());
        else keyClick(k.expense, Qt::Key_5, QStringLiteral("5"));
        typed = !typed;
    }
    if (k.screen.invoiceScreen().totals.subtotal.isEmpty()) state.SkipWithError("no totals");
}

void BM_CoreExpenseTotals(benchmark::State& state) {
    Keystroke& k = keystroke();
    const InvoiceScreen screen = k.screen.invoiceScreen();
    const InvoiceDraftStore store(ProgramSettings::instance().useWorkingDatabase());
    const DraftScope scope = DraftScope::of(screen.series, screen.number);
    for (auto _ : state) {
        const InvoiceSettings settings = invoiceSettings(belgeon::settings(), NumberFormat::current());
        const RecomputeResult r = recomputeTotals(store, scope, screen, settings, TotalsTrigger::ExpenseBox);
        if (r.totals.lineVat.size() != kLines || r.linesWritten != 0) state.SkipWithError("lines");
        benchmark::DoNotOptimize(r.totals.boxes.grandTotal);
    }
}

// ---------------------------------------------------------------- (b)

void BM_OpenInvoiceList(benchmark::State& state) {
    for (auto _ : state) {
        InvoiceListWindow list([](const QString&, const QString&) {});
        list.show();
        QCoreApplication::processEvents();
        if (list.model()->rowCount() != kInvoices) state.SkipWithError("row count");
    }
}

void BM_RawListQuery(benchmark::State& state) {
    for (auto _ : state) {
        Database db = Database::open(databasePath());
        const auto rows = bench::rawRows(db.handle(),
                                         "SELECT DISTINCT Serino AS SERINO, FATURANO, FATURA_TARIHI, "
                                         "TRIM(ADI_SOYADI) AS ADI_SOYADI FROM FATURALAR ORDER BY SERINO COLLATE TURKCE, "
                                         "FATURANO");
        if (rows.size() != size_t(kInvoices)) state.SkipWithError("row count");
        benchmark::DoNotOptimize(rows.data());
    }
}

}  // namespace

BENCHMARK(BM_ScreenExpenseKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoreExpenseTotals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenInvoiceList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawListQuery)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppContext context;
    AppContextScope contextInUse(context);
    initDecimalSeparator();
    makeProgramFolder();
    keystroke();  // made, and its lines' header copies written, before any timing
    return belgeon::bench::runWithRatios(argc, argv,
                                         {{"BM_ScreenExpenseKeystroke", "BM_CoreExpenseTotals", 1.5},
                                          {"BM_OpenInvoiceList", "BM_RawListQuery", 2}});
}
