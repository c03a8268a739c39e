#pragma once

// The backup: a copy of the whole program folder into a new folder named with
// the date and time, with consistent snapshots of the databases.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace belgeon {

inline const QString kBackupFolderPrefix = QStringLiteral("Duvaze Raviz Yedek -");
// A backup is copied into a folder named as the finished one followed by this
// mark and a tail of its own ("... 14;25;36 tamamlanmadı-k3x9q2"); only a
// whole copy takes the finished name.
inline const QString kUnfinishedBackupMark = QStringLiteral(" tamamlanmadı-");

// The general date of `when` with "/" turned into "." and ":" into ";"
// ("30.05.2012 14;25;36"); the time is left out at exactly midnight.
QString backupTimeStamp(const QDateTime& when);

struct BackupRequest {
    QString targetFolder;    // as typed or chosen
    QString programFolder;
    QString databasePath;    // the database the settings name (resolved)
    QDateTime when;
};

struct BackupResult {
    enum Status { Done, Failed, Cancelled };
    Status status = Failed;
    QString backupFolder;  // the final folder's name, in the folder the target really is
    QString stamp;
    QString error;                 // why it failed
    QString warning;               // Done, yet something after the copy did not go as it should
    QString externalDatabaseCopy;  // file name of the copy of the working database outside the program folder
    QString leftBehind;            // Failed or Cancelled: what the run made and could not remove
    // Done: what the program folder holds and the backup does not, each with
    // why ("DIZAYNLAR/boru: adlandırılmış boru (FIFO); okunmadı").
    QStringList leftOut;
};

// Copies the program folder into targetFolder/"Duvaze Raviz Yedek -"+stamp:
// every entry under its own name, byte for byte whatever bytes the name holds;
// folders, empty ones too; a link to a folder followed (one that leads back
// into a folder on the way to it, to the target or into it, or to a folder
// holding the program folder or the target, is kept as the link it is, as is
// a link that leads nowhere; a target that holds no links names each in
// leftOut); a FIFO, socket, device, system or device folder never opened, and
// named in leftOut; an entry whose name the target cannot hold (a folder with
// what it holds) named in leftOut and left out.
// The target is resolved once (links, "..", a relative path from the current
// folder) and everything is made where that answer lies; a target that is
// the program folder or under it, by any name or mount, is refused. The
// databases are copied as snapshots (never a file caught mid-write, never
// their journals); a database outside the program folder is copied into the
// backup folder under its own file name. The copy is made in an unfinished
// folder (kUnfinishedBackupMark) and renamed to the final name once every
// file is whole on the disk; an existing final folder is never added to. Once
// renamed the backup is done: a later failure is only a warning. `progress(done,
// total)` returns false to cancel; while the folder is listed it is asked as
// (0, 0) at every folder and every few hundred entries, then after each file
// and within a large one or a database's snapshot, a megabyte at a time. A cancelled or failed run removes everything it made (the
// unfinished copy, the target's folders it made); what it could not remove
// is in leftBehind.
BackupResult runBackup(const BackupRequest& request, const std::function<bool(int done, int total)>& progress = {});

// Test seam: called before each file is copied ("copy") and as each folder is listed ("list").
std::function<void(const QString& step)>& backupStepHook();
// Test seam: makes the link `at` holding `target` in the backup, giving 0 or
// the error (a file system without links answers EPERM). Unset: symlink().
std::function<int(const QByteArray& target, const QByteArray& at)>& backupLinkMaker();
// Test seam: the answer the target gives the name of each file, folder or
// link about to be made at `at` in the backup: 0 when it takes it, else the
// error it gives (exFAT answers EINVAL for a name it cannot hold, EEXIST for
// one differing only in case from one made). Unset: the target answers as
// each entry is made.
std::function<int(const QByteArray& at)>& backupNameCheck();

// At most this many entries are listed for one backup; the folder where the
// walk meets it stops there, and it and every folder after it are named, not
// entered; the databases and the layout folder are always taken
// (backupEntryLimit() may lower it for a test).
inline constexpr int kBackupEntryLimit = 200000;
int& backupEntryLimit();

// The last backup as the settings row keeps it.
struct BackupRecord {
    QString folder;
    QString stamp;
};
BackupRecord readBackupRecord(const QString& databasePath);
// Stores the folder and stamp of a successful backup in row 1 of AYARLAR.
void storeBackupRecord(const QString& databasePath, const BackupRecord& record);

}  // namespace belgeon
