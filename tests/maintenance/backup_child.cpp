// A backup in a process of its own, for tests that kill it part way:
//   backup_child PROGRAM_FOLDER TARGET_FOLDER SECONDS_SINCE_EPOCH
// Copies the program folder (with its FATURA.MDB) into TARGET_FOLDER as the
// backup screen does, stamped with the given time; exit code 0 when done.
#include "db/program_folder.h"
#include "maintenance/backup.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: backup_child PROGRAM_FOLDER TARGET_FOLDER SECONDS_SINCE_EPOCH\n");
        return 2;
    }
    using namespace belgeon;
    setProgramFolder(args.at(1));
    const BackupRequest request{args.at(2), args.at(1), programDatabasePath(),
                                QDateTime::fromSecsSinceEpoch(args.at(3).toLongLong())};
    const BackupResult result = runBackup(request);
    if (result.status != BackupResult::Done) std::fprintf(stderr, "%s\n", qPrintable(result.error));
    return result.status == BackupResult::Done ? 0 : 1;
}
