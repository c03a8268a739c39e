/*
 * Turns a failed opening of the working database into a message for the user, and builds the
 * message shown when another running program holds its lock. databaseProblemAtStartUp opens the
 * file once and maps the DbError number to a cause and a remedy. When the program's own database
 * is missing, the text omits the Veritabanı Yolu setting, because the settings live in that file.
 */
#include "shell/startup_check.h"

#include "db/program_folder.h"
#include "platform/database/database.h"
#include "platform/database/database_lock.h"

#include <QFileInfo>

namespace belgeon {

namespace {

bool isProgramDatabase(const QString& path) {
    // Absolute paths are compared so that relative and absolute spellings of the same file match;
    // symbolic links are not resolved.
    return QFileInfo(path).absoluteFilePath() == QFileInfo(programDatabasePath()).absoluteFilePath();
}

}  // namespace

QString databaseProblemAtStartUp(const QString& path) {
    try {
        // The database is dropped at once; only whether it opens matters.
        Database db = Database::open(path);
        return {};
    } catch (const DbError& e) {
        switch (e.number()) {
        case DbError::NotFound:
            // The settings live in the program's own database: without it only a
            // restored file helps; a database elsewhere may also be named anew.
            return QStringLiteral("Veritabanı dosyası bulunamadı: %1\n\n").arg(path) +
                   (isProgramDatabase(path)
                        ? QStringLiteral("Yedeğinizdeki veritabanı dosyasını bu konuma geri yükleyin. "
                                         "O zamana kadar veritabanı kullanan işlemler yapılamaz.")
                        : QStringLiteral("Yedeğinizdeki veritabanı dosyasını bu konuma geri yükleyin ya da "
                                         "Ayarlar > Sabit Tanımlar'da Veritabanı Yolu'nu düzeltin. "
                                         "O zamana kadar veritabanı kullanan işlemler yapılamaz."));
        // The journal is looked for under the full path plus "-journal", while the message names
        // only its file name, for example "data.mdb-journal".
        case DbError::ReadOnly:
            // Whole as it stands: a write left unfinished beside it is finished
            // once the file may be written; without its journal a copy is not whole.
            if (QFileInfo::exists(path + QStringLiteral("-journal"))) {
                return QStringLiteral("Veritabanı dosyası açılamadı: %1\n"
                                      "Dosya salt okunur ve yanında yarım kalmış bir yazmanın günlüğü (%2) var; "
                                      "günlük yazma izni olmadan dosyaya işlenemediği için dosya okunamıyor.\n\n"
                                      "Dosyaya ve bulunduğu klasöre yazma izni verip programı yeniden başlatın: "
                                      "yarım kalan yazma tamamlanır ve kayıtlarınız olduğu gibi açılır. Günlük "
                                      "dosyasını silmeyin; dosyayı kopyalayacaksanız günlüğüyle birlikte kopyalayın.")
                    .arg(path, QFileInfo(path).fileName() + QStringLiteral("-journal"));
            }
            // With no journal beside it, the read-only file can instead be replaced by a writable
            // copy chosen in the settings.
            return QStringLiteral("Veritabanı dosyası açılamadı: %1\nDosya salt okunur.\n\n"
                                  "Dosyaya ve bulunduğu klasöre yazma izni verip programı yeniden başlatın ya da "
                                  "Ayarlar > Sabit Tanımlar'da dosyanın yazılabilir bir kopyasını Veritabanı Yolu "
                                  "olarak seçin.")
                .arg(path);
        // Locked means another program holds the file, so retrying after closing it is enough.
        case DbError::Locked:
            return QStringLiteral("Veritabanı dosyası açılamadı: %1\n"
                                  "Dosya başka bir program tarafından kilitlenmiş.\n\n"
                                  "Dosyayı kullanan programı kapatıp işleminizi yeniden deneyin.")
                .arg(path);
        // Every other error number is treated as a file that is not a database or is damaged.
        default:
            return QStringLiteral("Veritabanı dosyası açılamadı: %1\n"
                                  "Dosya bir veritabanı değil ya da bozuk.\n\n"
                                  "Yardım > Veritabanını Onar ile onarmayı deneyin; onarılamazsa yedeğinizdeki "
                                  "veritabanı dosyasını bu konuma geri yükleyin.")
                .arg(path);
        }
    }
}

QString databaseInUseMessage(const QString& path, const DatabaseLock& lock) {
    // The lock's own text comes first, then the fixed notice that only one program may use the
    // database and that this one will close.
    return lock.inUseText(path) +
           QStringLiteral("\n\nAynı veritabanıyla aynı anda yalnız bir program çalışabilir; açık olan programı "
                          "kullanın. Bu program kapanacak.");
}

}  // namespace belgeon
