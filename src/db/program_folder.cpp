/*
 * Locates the program folder and the database files in it. The folder is the executable's folder
 * unless an override has been set. File names are matched without regard to case. A settings path
 * is resolved against that folder before the working-database lock is pointed at it.
 */
#include "db/program_folder.h"

#include "platform/database/database_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace belgeon {

namespace {
// A function-local static, so the override exists before its first use; an empty value means no
// override, so setting an empty folder brings back the executable's folder.
QString& folderOverride() {
    static QString f;
    return f;
}
}  // namespace

QString programFolder() {
    if (!folderOverride().isEmpty()) return folderOverride();
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString& folder) { folderOverride() = folder; }

QString findInFolder(const QString& folder, const QString& name) {
    QDir dir(folder);
    // An exact name is taken first; otherwise the entries, hidden ones included, are scanned for
    // one that differs only in case.
    if (dir.exists(name)) return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& e : entries) {
        if (e.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(e);
    }
    return dir.filePath(name);
}

QString resolveDatabasePath(const QString& setting) {
    const QString trimmed = setting.trimmed();
    // No setting (none stored, or the settings could not be read): the program's own database.
    if (trimmed.isEmpty()) return programDatabasePath();
    QFileInfo info(trimmed);
    // A relative setting such as "data/x.mdb" is joined to the program folder before the name is
    // matched.
    if (info.isRelative()) info = QFileInfo(QDir(programFolder()).filePath(trimmed));
    return findInFolder(info.absolutePath(), info.fileName());
}

QString useWorkingDatabase(const QString& setting) {
    const QString path = resolveDatabasePath(setting);
    // The lock is pointed at the path before it is returned, so the caller's open goes through
    // that lock.
    WorkingDatabaseLock::follow(path);
    return path;
}

QString programDatabasePath() { return findInFolder(programFolder(), QStringLiteral("fatura.mdb")); }

}  // namespace belgeon
