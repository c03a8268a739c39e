// Builds the factory program folder: FATURA.MDB and DIZAYNLAR/ with the two
// factory layout files, next to the executable. A database or layout file that
// is already there is left alone.
#include "layout/factory.h"
#include "db/program_folder.h"
#include "layout/layout_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

using namespace belgeon;

namespace {

// Sets *path to the database the layouts will use, either the one already in the folder or a newly
// written one, and returns 0 on success or 1 on failure.
int writeDatabase(const QString& folder, QString* path) {
    const QString existing = findInFolder(folder, QStringLiteral("fatura.mdb"));
    if (QFileInfo::exists(existing)) {
        *path = existing;
        std::printf("kept existing database %s\n", qPrintable(existing));
        return 0;
    }
    const QString target = QDir(folder).filePath(kFactoryDatabaseName);
    // The database is first written under a ".new" name and only renamed to its final name once
    // complete, so a failed write never leaves a partial file under the final name.
    const QString partial = target + QStringLiteral(".new");
    // Clears a side file left by an earlier failed run before writing again.
    QFile::remove(partial);
    try {
        writeFactoryDatabase(partial);
    } catch (const std::exception& e) {
        QFile::remove(partial);
        std::fprintf(stderr, "cannot write the factory database: %s\n", e.what());
        return 1;
    }
    // QFile::rename does not overwrite an existing file, so this also fails if the target has
    // appeared meanwhile.
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        std::fprintf(stderr, "cannot move the factory database into place\n");
        return 1;
    }
    *path = target;
    std::printf("wrote %s\n", qPrintable(target));
    return 0;
}

int writeLayouts(const QString& folder, const QString& database) {
    try {
        for (const QString& file : writeFactoryLayoutFiles(findInFolder(folder, kLayoutFolderName), database))
            std::printf("wrote %s\n", qPrintable(file));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot write the factory layout files: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Exit codes: 2 for wrong usage, 1 for a failed write, 0 otherwise.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PROGRAM_FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    QString database;
    // Layouts are written only once a database path is known, since they are given that path.
    if (int rc = writeDatabase(folder, &database)) return rc;
    return writeLayouts(folder, database);
}
