#include "shell/working_database.h"

#include "db/schema.h"
#include "db/stored_values.h"
#include "platform/database/database.h"

#include <QSet>
#include <QStringList>

namespace belgeon {

namespace {

QString remedyFor(int failureNumber) {
    const QString setting = QStringLiteral("Ayarlar > Sabit Tanımlar'da Veritabanı Yolu");
    switch (failureNumber) {
    case DbError::ReadOnly:
        return QStringLiteral("Dosyanın yazılabilir bir kopyasını kullanın (%1) ya da dosyaya yazma izni verin; "
                              "sonra programı yeniden başlatın.")
            .arg(setting);
    case DbError::Io: return QStringLiteral("Diskte yer açın; sonra programı yeniden başlatın.");
    default:
        return QStringLiteral("Diskte yer açın ya da dosyanın yazılabilir bir kopyasını kullanın (%1); sonra "
                              "programı yeniden başlatın.")
            .arg(setting);
    }
}

QString behindMessage(const QString& path, const UpToDateResult& r) {
    QStringList fields;
    for (const NeededField& n : r.stillMissing) fields << n.table + u'.' + n.field.name;
    return QStringLiteral("Veritabanı bu sürüme güncellenemedi: %1\n%2\n\n"
                          "Fatura ve irsaliye kayıtlarının gerektirdiği alanlar (%3) eklenemedi; dosyada hiçbir "
                          "şey değiştirilmedi. Bu alanları gerektiren kayıtlar yapılamaz.\n\n%4")
        .arg(path, r.failure, fields.join(QStringLiteral(", ")), remedyFor(r.failureNumber));
}

QString writingUnknownMessage(const QString& path, const StoredMark& m) {
    return QStringLiteral("Veritabanındaki tutarların ondalık işareti anlaşılamadı: %1\n%2\n\n"
                          "Tutarlar yanlış okunmasın diye bu veritabanı okunmayacak ve ona yazılmayacak. "
                          "Yedeğinizdeki veritabanı dosyasını geri yükleyin ya da Ayarlar > Sabit Tanımlar'da "
                          "başka bir Veritabanı Yolu seçin.")
        .arg(path, m.contradicted
                       ? QStringLiteral("Kayıtlı tutarların bir kısmı virgülle, bir kısmı noktayla yazılmış.")
                       : QStringLiteral("Kayıtlı tutarlar hangi ondalık işaretiyle yazıldıklarını göstermiyor."));
}

}  // namespace

WorkingDatabaseOpening openWorkingDatabase(const QString& path, std::optional<int> decimals, QChar localeMark) {
    WorkingDatabaseOpening out;
    out.path = path;
    Database::allowWrites(path);  // what an earlier opening refused is judged afresh
    try {
        Database db = Database::open(path);
        // The number writing first: nothing is read or written before it is known.
        std::optional<QChar> mark = keptDecimalMark(db);
        bool toKeep = false;  // decided now from its amounts: kept once it is up to date
        if (!mark) {
            const StoredMark told = storedDecimalMark(db, decimals.value_or(-1));
            if (told.contradicted || (!told.mark && told.hasMarks)) {
                out.outcome = WorkingDatabaseOpening::Outcome::WritingUnknown;
                out.message = writingUnknownMessage(path, told);
                Database::refuseWrites(path, {}, out.message);
                return out;
            }
            // Amounts that tell nothing read alike in either writing: the locale's
            // serves until the first amount that tells is stored.
            toKeep = told.mark.has_value();
            mark = told.mark.value_or(localeMark);
        }
        out.decimalMark = *mark;
        const UpToDateResult upToDate = bringUpToDate(db);
        if (!upToDate.failure.isEmpty()) {
            // Left as it was: not even its number writing is kept in it.
            out.outcome = WorkingDatabaseOpening::Outcome::Behind;
            out.message = behindMessage(path, upToDate);
            QStringList tables;
            for (const NeededField& n : upToDate.stillMissing) {
                if (!tables.contains(n.table, Qt::CaseInsensitive)) tables << n.table;
            }
            Database::refuseWrites(path, tables, out.message);
            return out;
        }
        try {
            if (toKeep) keepDecimalMark(db, *mark);
        } catch (const DbError&) {
            // A file that takes no write keeps nothing: the same amounts decide again next time.
        }
        out.outcome = WorkingDatabaseOpening::Outcome::Ready;
    } catch (const DbError&) {
        out.outcome = WorkingDatabaseOpening::Outcome::NotOpened;
    }
    return out;
}

}  // namespace belgeon
