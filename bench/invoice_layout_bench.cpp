// The live invoice print settings loaded without a window (the design file of
// 41 placed fields read and applied to the layout table, the settings row
// read), beside the raw SQLite C API applying the same 41 updates from the same
// bytes; and the 41 field labels of the designer built again on its canvas.
// Prints the ratio.
#include "bench_support.h"

#include "db/program_folder.h"
#include "invoice_layout/screens/invoice_layout_designer.h"
#include "layout/factory.h"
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

struct Folder {
    QTemporaryDir dir;
    QString database, design;
};

// A program folder whose current design places all 41 invoice fields.
const Folder& folder() {
    static Folder f;
    if (!f.database.isEmpty()) return f;
    setProgramFolder(f.dir.path());
    f.database = QDir(f.dir.path()).filePath(kFactoryDatabaseName);
    writeFactoryDatabase(f.database);
    {
        Database db = Database::open(f.database);
        db.execute(QStringLiteral("UPDATE DIZAYN SET dikey = 1 + (id % 17), yatay = 2 + (id % 23), en = 2, boy = 0.5"));
        db.execute(QStringLiteral("UPDATE AYARLAR SET dizaynadi = 'TUMU.TXT' WHERE id = 1"));
    }
    QDir(f.dir.path()).mkpath(kLayoutFolderName);
    f.design = QDir(QDir(f.dir.path()).filePath(kLayoutFolderName)).filePath(QStringLiteral("TUMU.TXT"));
    Database db = Database::open(f.database);
    writeLayoutFile(f.design, layoutFileFromDatabase(db, LayoutKind::Invoice));
    return f;
}

void BM_LoadLiveSettings(benchmark::State& state) {
    folder();
    LivePrintSettings& live = LivePrintSettings::invoice();
    NoPrinters printers;
    CollectedMessages messages;
    for (auto _ : state) {
        live.unload();
        live.load(printers, messages);
        messages.messages.clear();  // no printer has the paper form
        benchmark::DoNotOptimize(live.values().yazitipi);
    }
    live.unload();
}

// The same work through the C API: the settings row read, the file read and
// split, every position cleared and the 41 lines applied in one transaction.
void BM_RawApplyLayout(benchmark::State& state) {
    const Folder& f = folder();
    const QByteArray path = f.database.toUtf8();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM AYARLAR WHERE id = 1", -1, &st, nullptr);
        QStringList settings;
        if (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                settings << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        }
        sqlite3_finalize(st);
        QFile in(f.design);
        in.open(QIODevice::ReadOnly);
        const QList<QByteArray> lines = in.readAll().split('\n');
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "UPDATE DIZAYN SET dikey = 0, yatay = 0", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db,
                           "UPDATE DIZAYN SET dikey = ?, yatay = ?, en = ?, boy = ? WHERE rowid = "
                           "(SELECT rowid FROM DIZAYN WHERE alan_adi = ? COLLATE NOCASE ORDER BY id LIMIT 1)",
                           -1, &st, nullptr);
        for (int i = 14; i < lines.size(); ++i) {
            const QList<QByteArray> v = lines[i].trimmed().split(',');
            if (v.size() < 5) continue;
            const QByteArray key = v[0].mid(1, v[0].size() - 2);
            for (int k = 1; k <= 4; ++k) sqlite3_bind_double(st, k, v[k].toDouble());
            sqlite3_bind_text(st, 5, key.constData(), int(key.size()), SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        benchmark::DoNotOptimize(settings);
    }
}

// Answers every message box at once (no printer here has the paper form).
class SilentDialogs : public DialogBackend {
public:
    MsgResult message(const MessageRequest&) override { return MsgResult::Ok; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString existingFolder(const QString&, const QString&) override { return {}; }
    bool chooseFont(QFont&, const QString&) override { return false; }
    QString askSecret(const QString&, const QString&) override { return {}; }
};

void BM_RebuildLabels(benchmark::State& state) {
    folder();
    SilentDialogs silent;
    setDialogBackend(&silent);
    InvoiceLayoutDesigner designer;
    designer.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        designer.dizayn_yukle();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(designer.labels().size());
    }
    state.counters["labels"] = double(designer.labels().size());
    setDialogBackend(nullptr);
}

BENCHMARK(BM_LoadLiveSettings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawApplyLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildLabels)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppContext context;
    AppContextScope contextInUse(context);
    return belgeon::bench::runWithRatios(argc, argv, {{"BM_LoadLiveSettings", "BM_RawApplyLayout"}});
}
