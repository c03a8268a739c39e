#include "maintenance/repair.h"

#include "maintenance/summary_rebuild.h"
#include "db/program_folder.h"
#include "platform/database/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace belgeon {

std::function<void(const QString&)>& compactionHook() {
    static std::function<void(const QString&)> hook;
    return hook;
}

namespace {

void step(const QString& name) {
    if (compactionHook()) compactionHook()(name);
}

void syncPath(const QString& path, bool directory) {
    const int fd = ::open(QFile::encodeName(path).constData(), directory ? O_RDONLY | O_DIRECTORY : O_RDWR);
    if (fd < 0) {
        if (directory) return;  // some file systems refuse to open folders; the rename still holds
        throw RepairError(QStringLiteral("%1 açılamadı.").arg(path));
    }
    const int rc = ::fsync(fd);
    ::close(fd);
    if (rc != 0 && !directory) throw RepairError(QStringLiteral("%1 diske yazılamadı.").arg(path));
}

}  // namespace

void compactDatabase(const QString& path) {
    QFileInfo info(path);
    const QString database = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const QString folder = QFileInfo(database).absolutePath();
    QString copy = findInFolder(folder, kCompactFileName);
    if (QFileInfo(copy).canonicalFilePath() == database) copy = QDir(folder).filePath(QStringLiteral("fatura01~.mdb"));

    try {
        // A copy left over from an earlier run is never put back: it goes.
        if (QFileInfo::exists(copy) && !QFile::remove(copy)) {
            throw RepairError(QStringLiteral("Eski %1 dosyası silinemedi.").arg(copy));
        }
        {
            Database db = Database::open(database);
            step(QStringLiteral("check"));
            const QString problems = db.integrityCheck();
            if (!problems.isEmpty()) {
                throw RepairError(QStringLiteral("Veritabanı bütünlük denetiminden geçemedi: %1").arg(problems));
            }
            step(QStringLiteral("compact"));
            db.compactInto(copy);
        }
        step(QStringLiteral("verify"));
        {
            Database check = Database::open(copy);
            const QString problems = check.integrityCheck();
            if (!problems.isEmpty()) {
                throw RepairError(QStringLiteral("Sıkıştırılmış kopya denetimden geçemedi: %1").arg(problems));
            }
        }
        syncPath(copy, false);
        QFile::setPermissions(copy, QFile::permissions(database));
        step(QStringLiteral("replace"));
        std::error_code ec;
        std::filesystem::rename(QFile::encodeName(copy).toStdString(), QFile::encodeName(database).toStdString(), ec);
        if (ec) {
            throw RepairError(QStringLiteral("Sıkıştırılmış kopya yerine konamadı: %1")
                                  .arg(QString::fromLocal8Bit(ec.message().c_str())));
        }
        syncPath(folder, true);
    } catch (const DbError& e) {
        QFile::remove(copy);
        throw RepairError(e.description());
    } catch (const RepairError&) {
        QFile::remove(copy);
        throw;
    } catch (const std::exception& e) {
        QFile::remove(copy);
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
    const QString path = configuredDatabasePath(current);

    // The probe: the file must open as a sound database before anything changes.
    try {
        Database db = Database::open(path);
        const QString problems = db.integrityCheck();
        if (!problems.isEmpty()) {
            const QString text =
                QStringLiteral("Veritabanı bütünlük denetiminden geçemedi, dosyaya dokunulmadı: %1").arg(problems);
            sink.add(text, true);
            sink.fail(text);
            return false;
        }
        if (!QFileInfo(QFileInfo(path).absolutePath()).isWritable() || !QFileInfo(path).isWritable()) {
            throw DbError(DbError::ReadOnly, QStringLiteral("Veritabanı ya da klasörü salt okunur: %1").arg(path));
        }
    } catch (const DbError& e) {
        const QString text = QStringLiteral("Veritabanı açılamadı, onarım yapılmadı: %1").arg(e.description());
        sink.add(text, true);
        sink.fail(text);
        return false;
    }

    const QStringList problems = upgradeDatabase(path, options, sink);

    bool rebuilt = false;
    try {
        MaintenanceSettings fresh = settings();
        RebuildSettings rs{fresh.decimals, fresh.withholdingNumerator, fresh.withholdingDenominator};
        rebuilt = ozet_tablosu_olustur(Database::open(path), rs, sink);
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
