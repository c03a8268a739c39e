#include "maintenance/repair.h"

#include "maintenance/summary_rebuild.h"
#include "db/program_folder.h"
#include "platform/database/database.h"
#include "platform/database/db_file_error.h"

#include <QFileInfo>

namespace belgeon {

std::function<void(const QString&)>& repairStepHook() {
    static std::function<void(const QString&)> hook;
    return hook;
}

namespace {

// How long the run waits for another connection (a second copy of the program,
// the sqlite3 tool) to let the database go before it gives up.
constexpr int kWaitForOthersMs = 3000;

void step(const QString& name) {
    if (repairStepHook()) repairStepHook()(name);
}

QString inUseText(const QString& path) {
    return QStringLiteral("Veritabanı dosyası başka bir program tarafından kullanılıyor (%1).").arg(path);
}

// The lines of the integrity check a box shows; the rest are counted.
constexpr int kCheckLinesShown = 10;

// The check's failure for a box that fits on the screen: what happened in
// Turkish, the check's first lines, and how many more it gave.
QString checkFailedText(const QString& problems) {
    const QStringList lines = problems.split(u'\n');
    QString text = QStringLiteral("Veritabanı bütünlük denetiminden geçemedi, dosyaya dokunulmadı: denetimin "
                                  "bulduğu sorunlar:\n") +
                   lines.mid(0, kCheckLinesShown).join(u'\n');
    if (lines.size() > kCheckLinesShown)
        text += QStringLiteral("\n… ve %1 satır daha").arg(lines.size() - kCheckLinesShown);
    return text;
}

}  // namespace

void compactDatabase(const QString& path) {
    const QFileInfo info(path);
    const QString database = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    try {
        Database db = Database::open(database);
        db.setBusyTimeout(kWaitForOthersMs);
        step(QStringLiteral("compact"));
        db.compact();
    } catch (const DbError& e) {
        if (e.number() == DbError::Locked) throw RepairError(inUseText(path));
        throw RepairError(fileFailureText(e, path, QStringLiteral("sıkıştırılamadı")));
    } catch (const RepairError&) {
        throw;
    } catch (const std::exception& e) {
        throw RepairError(QString::fromLocal8Bit(e.what()));
    }
}

bool runRepair(const UpgradeOptions& options, const std::function<MaintenanceSettings()>& settings,
               const MaintenanceSink& sink) {
    // The database location as the settings hold it now; the live settings are
    // read afresh at their next use.
    MaintenanceSettings current;
    try {
        current = settings();
    } catch (const DbError& e) {
        sink.add(QStringLiteral("Ayarlar okunamadı: %1").arg(e.description()));
        sink.fail(QStringLiteral("Ayarlar okunamadı: %1").arg(e.description()));
        return false;
    }
    sink.invalidateSettings();
    const QString path = useWorkingDatabase(current.databaseLocation);

    // The probe: the file must open as a sound database that no other
    // connection holds before anything changes. This is the run's one
    // integrity check: after it only the run's own transactions write the file.
    try {
        Database db = Database::open(path);
        db.setBusyTimeout(kWaitForOthersMs);
        step(QStringLiteral("check"));
        const QString problems = db.integrityCheck();
        if (!problems.isEmpty()) {
            const QString text = checkFailedText(problems);
            sink.add(text, true);
            sink.fail(text);
            return false;
        }
        if (!QFileInfo(QFileInfo(path).absolutePath()).isWritable() || !QFileInfo(path).isWritable()) {
            throw DbError(DbError::ReadOnly, QStringLiteral("Veritabanı ya da klasörü salt okunur: %1").arg(path));
        }
        db.waitForExclusiveAccess();
    } catch (const DbError& e) {
        const QString untouched = QStringLiteral(" Onarım yapılmadı, dosyaya dokunulmadı.");
        QString text;
        if (e.number() == DbError::InUse)  // another copy of the program works on it: named with its holder
            text = e.description() + untouched;
        else if (e.number() == DbError::Locked)
            text = inUseText(path) + untouched +
                   QStringLiteral(" Veritabanını kullanan programı kapatıp onarımı yeniden başlatın.");
        else
            text = QStringLiteral("Veritabanı açılamadı, onarım yapılmadı: %1")
                       .arg(fileFailureText(e, path, QStringLiteral("okunamadı"), FileUse::Read));
        sink.add(text, true);
        sink.fail(text);
        return false;
    }

    step(QStringLiteral("upgrade"));
    const QStringList problems = upgradeDatabase(path, options, sink);

    bool rebuilt = false;
    try {
        step(QStringLiteral("rebuild"));
        MaintenanceSettings fresh = settings();
        rebuilt = ozet_tablosu_olustur(Database::open(path), {fresh.invoice}, sink);
    } catch (const DbError& e) {
        sink.add(QStringLiteral("Fatura özet tablosu oluşturulamadı: %1").arg(e.description()));
        sink.invalidateSettings();
    }

    sink.add(QStringLiteral("Veritabanı onarılmaya başladı..."));
    try {
        compactDatabase(path);
    } catch (const RepairError& e) {
        sink.add(QStringLiteral("Veritabanı onarılamadı: %1").arg(e.message()));
        sink.add(QStringLiteral("Veritabanı dosyası olduğu gibi bırakıldı."), true);
        return false;
    }
    if (!problems.isEmpty() || !rebuilt) {
        sink.add(QStringLiteral("Veritabanı onarıldı, ancak bazı adımlar yapılamadı (yukarıdaki satırlara bakın)."),
                 true);
        return false;
    }
    sink.add(QStringLiteral("Veritabanı onarımı tamamlandı."), true);
    return true;
}

}  // namespace belgeon
