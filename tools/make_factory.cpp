// Builds the factory program folder: FATURA.MDB and DIZAYNLAR/ next to the
// executable. A folder that already holds a database is left alone.
#include "db/factory.h"
#include "db/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

using namespace belgeon;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PROGRAM_FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const QString existing = findInFolder(folder, QStringLiteral("fatura.mdb"));
    if (QFileInfo::exists(existing)) {
        std::printf("kept existing database %s\n", qPrintable(existing));
        return 0;
    }
    const QString target = QDir(folder).filePath(kFactoryDatabaseName);
    const QString partial = target + QStringLiteral(".new");
    QFile::remove(partial);
    try {
        writeFactoryDatabase(partial);
    } catch (const std::exception& e) {
        QFile::remove(partial);
        std::fprintf(stderr, "cannot write the factory database: %s\n", e.what());
        return 1;
    }
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        std::fprintf(stderr, "cannot move the factory database into place\n");
        return 1;
    }
    QDir(folder).mkpath(kLayoutFolderName);
    std::printf("wrote %s\n", qPrintable(target));
    return 0;
}
