// The live invoice and waybill print settings loaded without a window (the
// design file of 41 or 21 placed fields read and applied to the layout table,
// the settings row read), beside the raw SQLite C API applying the same
// updates from the same bytes; and the 41 field labels of the invoice designer
// built again on its canvas. Prints the ratios.
#include "bench_support.h"

#include "db/program_folder.h"
#include "layout_designer/screens/invoice_layout_designer.h"
#include "layout/factory.h"
#include "layout/layout_records.h"
#include "layout/layout_store.h"
#include "platform/context/app_context.h"
#include "shell/services/live_print_settings.h"
#include "shell/settings_store.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

using namespace belgeon;

namespace {

// Paths inside one temporary program folder. The empty `database` path marks the folder as not yet
// built.
struct Folder {
    QTemporaryDir dir;
    QString database, design, waybillDesign;
};

// A program folder whose current designs place every invoice field (41) and
// every waybill field (21).
const Folder& folder() {
    // Static, so every benchmark shares the one folder. It is built on the first call, and later
    // calls return it at once.
    static Folder f;
    if (!f.database.isEmpty()) return f;
    setProgramFolder(f.dir.path());
    f.database = QDir(f.dir.path()).filePath(kFactoryDatabaseName);
    writeFactoryDatabase(f.database);
    {
        Database db = Database::open(f.database);
        for (const char* table : {"DIZAYN", "IRSALIYE_DIZAYN"}) {
            // Gives every row of both tables a nonzero position, so each field counts as placed.
            // For example, id 20 gets dikey 1 + 20 % 17 = 4 and yatay 2 + 20 % 23 = 22.
            db.execute(QStringLiteral("UPDATE %1 SET dikey = 1 + (id % 17), yatay = 2 + (id % 23), en = 2, boy = 0.5")
                           .arg(QLatin1String(table)));
        }
        // The settings rows name the design files that are written below from these positions.
        db.execute(QStringLiteral("UPDATE AYARLAR SET dizaynadi = 'TUMU.TXT' WHERE id = 1"));
        db.execute(QStringLiteral("UPDATE IRSALIYE_AYARLAR SET dizaynadi = 'IRSALIYE_TUMU.TXT' WHERE id = 1"));
    }
    QDir(f.dir.path()).mkpath(kLayoutFolderName);
    const QDir layouts(QDir(f.dir.path()).filePath(kLayoutFolderName));
    f.design = layouts.filePath(QStringLiteral("TUMU.TXT"));
    f.waybillDesign = layouts.filePath(QStringLiteral("IRSALIYE_TUMU.TXT"));
    Database db = Database::open(f.database);
    // Each design file is built from the rows updated above, so it holds one line for each of the
    // 41 invoice or 21 waybill fields.
    writeLayoutFile(f.design, layoutFileFromDatabase(db, LayoutKind::Invoice));
    writeLayoutFile(f.waybillDesign, layoutFileFromDatabase(db, LayoutKind::Waybill));
    return f;
}

// Shared by the invoice and waybill benchmarks. It is handed the matching LivePrintSettings
// singleton.
void loadLiveSettings(benchmark::State& state, LivePrintSettings& live) {
    folder();
    NoPrinters printers;
    CollectedMessages messages;
    for (auto _ : state) {
        // Unloads first, so that every iteration does a full load rather than finding the settings
        // already loaded.
        live.unload();
        live.load(printers, messages);
        // Clears the messages so they do not pile up over the iterations.
        messages.messages.clear();  // no printer has the paper form
        benchmark::DoNotOptimize(live.values().yazitipi);
    }
    // Leaves the shared settings unloaded for whichever benchmark runs next.
    live.unload();
}

void BM_LoadLiveSettings(benchmark::State& state) { loadLiveSettings(state, LivePrintSettings::invoice()); }
void BM_LoadLiveWaybillSettings(benchmark::State& state) { loadLiveSettings(state, LivePrintSettings::waybill()); }

// The same work through the C API: the settings row read, the file read and
// split, every position cleared and the placed lines applied in one transaction.
void rawApplyLayout(benchmark::State& state, LayoutKind kind, const QString& design) {
    // Builds the SQL texts once, outside the timed loop. Only their execution is measured.
    const LayoutConfiguration& config = layoutConfiguration(kind);
    const QByteArray path = folder().database.toUtf8();
    const QByteArray readSettings = QStringLiteral("SELECT * FROM %1 WHERE id = 1").arg(config.settingsTable).toUtf8();
    const QByteArray clear = QStringLiteral("UPDATE %1 SET dikey = 0, yatay = 0").arg(config.layoutTable).toUtf8();
    // Updates just the lowest-id row whose alan_adi matches the key, ignoring case. Duplicate keys
    // therefore move one row, not all of them.
    const QByteArray place = QStringLiteral("UPDATE %1 SET dikey = ?, yatay = ?, en = ?, boy = ? WHERE rowid = "
                                            "(SELECT rowid FROM %1 WHERE alan_adi = ? COLLATE NOCASE ORDER BY id LIMIT 1)")
                                 .arg(config.layoutTable)
                                 .toUtf8();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        // Opens and closes the database each iteration, as the live load does.
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, readSettings.constData(), -1, &st, nullptr);
        QStringList settings;
        // Copies every column of the first settings row as text, mirroring the settings read.
        if (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                settings << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        }
        sqlite3_finalize(st);
        QFile in(design);
        in.open(QIODevice::ReadOnly);
        const QList<QByteArray> lines = in.readAll().split('\n');
        // One transaction holds both the clear and every placement, so they commit together.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_exec(db, clear.constData(), nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, place.constData(), -1, &st, nullptr);
        int placed = 0;
        // Skips the header lines that this kind's configuration declares before the field lines
        // start.
        for (int i = config.headerCount(); i < lines.size(); ++i) {
            const QList<QByteArray> v = lines[i].trimmed().split(',');
            // A line with fewer than five comma-separated values is skipped and not counted. The
            // empty piece after a final newline is one such line.
            if (v.size() < 5) continue;
            // Drops the first and last byte of the first value, so "ADI" becomes ADI.
            const QByteArray key = v[0].mid(1, v[0].size() - 2);
            // Binds the values in order to dikey, yatay, en and boy.
            for (int k = 1; k <= 4; ++k) sqlite3_bind_double(st, k, v[k].toDouble());
            sqlite3_bind_text(st, 5, key.constData(), int(key.size()), SQLITE_TRANSIENT);
            sqlite3_step(st);
            // Resets the statement so it can run again with the next line's bindings.
            sqlite3_reset(st);
            ++placed;
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // The count must equal the kind's key count, or the run is reported as failed.
        if (placed != config.keys.size()) state.SkipWithError("placed fields");
        benchmark::DoNotOptimize(settings);
    }
}

void BM_RawApplyLayout(benchmark::State& state) { rawApplyLayout(state, LayoutKind::Invoice, folder().design); }
void BM_RawApplyWaybillLayout(benchmark::State& state) {
    rawApplyLayout(state, LayoutKind::Waybill, folder().waybillDesign);
}

// Answers every message box at once (no printer here has the paper form).
class SilentDialogs : public DialogBackend {
public:
    // Answers every message with Ok. The other dialogs return empty or false, as if cancelled.
    MsgResult message(const MessageRequest&) override { return MsgResult::Ok; }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString existingFolder(QWidget*, const QString&, const QString&) override { return {}; }
    bool chooseFont(QWidget*, QFont&, const QString&) override { return false; }
    QString askSecret(QWidget*, const QString&, const QString&) override { return {}; }
};

void BM_RebuildLabels(benchmark::State& state) {
    folder();
    SilentDialogs silent;
    // Installed before the designer is built and cleared at the end. This keeps the backend from
    // pointing at this local object after it is destroyed.
    setDialogBackend(&silent);
    InvoiceLayoutDesigner designer;
    // The first show and its pending events are handled before timing starts.
    designer.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        // Each iteration calls dizayn_yukle and then processes events, so the work it posts is
        // timed too.
        designer.dizayn_yukle();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(designer.labels().size());
    }
    // Reports the label count once, after the loop.
    state.counters["labels"] = double(designer.labels().size());
    setDialogBackend(nullptr);
}

BENCHMARK(BM_LoadLiveSettings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawApplyLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLiveWaybillSettings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawApplyWaybillLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildLabels)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is constructed, since the platform is chosen then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppContext context;
    // Keeps the context in use for the whole run.
    AppContextScope contextInUse(context);
    // Each entry pairs a benchmark with its raw SQLite counterpart and a figure: 1.5 for the
    // invoice and 3 for the waybill.
    return belgeon::bench::runWithRatios(argc, argv, {{"BM_LoadLiveSettings", "BM_RawApplyLayout", 1.5},
                                                      {"BM_LoadLiveWaybillSettings", "BM_RawApplyWaybillLayout", 3}});
}
