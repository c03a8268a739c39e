// A backup in a process of its own, for tests that kill it part way:
//   backup_child PROGRAM_FOLDER TARGET_FOLDER SECONDS_SINCE_EPOCH [--step]
// Copies the program folder (with its FATURA.MDB) into TARGET_FOLDER as the
// backup screen does, stamped with the given time; exit code 0 when done.
// With --step, every progress report is written to stdout as "DONE TOTAL" and
// the copy waits for a line on stdin before it goes on, so a test can kill it
// at a chosen moment of the copy.
#include "db/program_folder.h"
#include "maintenance/backup.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool stepped = args.size() == 5 && args.at(4) == QLatin1String("--step");
    if (args.size() != 4 && !stepped) {
        std::fprintf(stderr, "usage: backup_child PROGRAM_FOLDER TARGET_FOLDER SECONDS_SINCE_EPOCH [--step]\n");
        return 2;
    }
    using namespace belgeon;
    setProgramFolder(args.at(1));
    const BackupRequest request{args.at(2), args.at(1), programDatabasePath(),
                                QDateTime::fromSecsSinceEpoch(args.at(3).toLongLong())};
    std::function<bool(int, int)> progress;
    if (stepped) {
        progress = [](int done, int total) {
            std::printf("%d %d\n", done, total);
            std::fflush(stdout);
            char line[16];
            if (!std::fgets(line, sizeof line, stdin)) std::clearerr(stdin);  // no reader: go on
            return true;
        };
    }
    const BackupResult result = runBackup(request, progress);
    if (result.status != BackupResult::Done) std::fprintf(stderr, "%s\n", qPrintable(result.error));
    return result.status == BackupResult::Done ? 0 : 1;
}
