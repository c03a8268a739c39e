#include "shell/working_database.h"

#include "db/number_writing.h"
#include "db/schema.h"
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
                          "şey değiştirilmedi. Kayıtlar okunur, yazdırılır ve raporlanır; yalnız bu alanları "
                          "gerektiren kayıtlar yapılamaz.\n\n%4")
        .arg(path, r.failure, fields.join(QStringLiteral(", ")), remedyFor(r.failureNumber));
}

QString splitMessage(const QString& path, const WritingEvidence& e) {
    auto rows = [](const QStringList& named) { return QStringLiteral("\n  ") + named.join(QStringLiteral("\n  ")); };
    return QStringLiteral("Veritabanındaki tutarların ondalık işareti anlaşılamadı: %1\n"
                          "Kayıtlı tutarların bir kısmı virgülle, bir kısmı noktayla yazılmış.\n"
                          "Virgülle yazılanlardan:%2\nNoktayla yazılanlardan:%3\n\n"
                          "Tutarlar yanlış okunmasın diye bu veritabanındaki kayıtlar okunmayacak ve ona "
                          "yazılmayacak. Ayarlar > Sabit Tanımlar'da başka bir Veritabanı Yolu seçin ya da "
                          "yedeğinizdeki veritabanı dosyasını geri yükleyin.")
        .arg(path, rows(e.commaRows), rows(e.pointRows));
}

// The tables a refused file keeps writable: its settings, where the remedy is chosen.
QStringList settingsTables() { return {tables::AYARLAR, tables::IRSALIYE_AYARLAR, tables::eposta_ayarlar}; }

}  // namespace

WorkingDatabaseOpening openWorkingDatabase(const QString& path, std::optional<int> decimals, QChar localeMark) {
    WorkingDatabaseOpening out;
    out.path = path;
    Database::allowWrites(path);  // what an earlier opening refused is judged afresh
    try {
        Database db = Database::open(path);
        // The number writing first: nothing is read or written before it is known.
        std::optional<QChar> mark = keptDecimalMark(db);
        if (!mark) {
            const WritingEvidence told = readWritingEvidence(db, decimals);
            if (told.split) {
                out.outcome = WorkingDatabaseOpening::Outcome::WritingSplit;
                out.message = splitMessage(path, told);
                Database::refuse(path, {out.message, true, settingsTables(), {}});
                return out;
            }
            // Figures that tell nothing take the locale's writing. Kept with the
            // first write made to the file (the figures it writes are in it), so
            // that the file is not read again at later starts; a start that
            // writes nothing leaves the file as it was.
            mark = told.decided().value_or(localeMark);
            Database::keepWithFirstWrite(path, [writing = *mark](Database& first) { keepDecimalMark(first, writing); });
        }
        out.decimalMark = *mark;
        const UpToDateResult upToDate = bringUpToDate(db);
        if (!upToDate.failure.isEmpty()) {
            // Left as it was, and read as it is: the fields it lacks empty, the
            // writes into them refused.
            out.outcome = WorkingDatabaseOpening::Outcome::Behind;
            out.message = behindMessage(path, upToDate);
            Database::FileRefusal refusal{out.message, false, {}, {}};
            for (const NeededField& n : upToDate.stillMissing) refusal.missingFields[n.table] << n.field.name;
            Database::refuse(path, refusal);
            return out;
        }
        out.outcome = WorkingDatabaseOpening::Outcome::Ready;
    } catch (const DbError&) {
        out.outcome = WorkingDatabaseOpening::Outcome::NotOpened;
    }
    return out;
}

}  // namespace belgeon
