/*
 * Manages the stored layout of either kind: the design files in the layout folder and the rows of
 * the layout table. Every table access resolves the real table name first and throws DbError when
 * the table is missing. storedFields supplies rowids so the writers can update rows one by one.
 * dosyadan_dizayn_al, resetLayoutTable and storeFieldLabels each run their updates inside one
 * Database::Transaction and commit only at the end.
 */
#include "layout/layout_store.h"

#include "db/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace belgeon {

// ---------------------------------------------------------------- design files

std::optional<QString> designNameProblem(const QString& name) {
    // A control character is anything below U+0020 or U+007F (DEL); the flag stays true once set.
    bool control = false;
    for (QChar c : name) control = control || c.unicode() < 0x20 || c.unicode() == 0x7F;
    // "." and ".." would name the folder itself or its parent, and a slash would leave the folder.
    if (name.contains(u'/') || name.contains(u'\\') || name == QLatin1String(".") ||
        name == QLatin1String("..") || control) {
        return QStringLiteral("\"%1\" bir dizayn adı olamaz: dizayn adı, %2 klasöründeki bir dosyanın adıdır "
                              "(\"/\", \"\\\" ya da denetim karakteri içeremez, \".\" ya da \"..\" olamaz).")
            .arg(name, kLayoutFolderName);
    }
    return std::nullopt;
}

// The layout folder is looked up inside the program folder by findInFolder, and each design file
// inside that folder the same way.
QString layoutFolder() { return findInFolder(programFolder(), kLayoutFolderName); }

QString designFilePath(const QString& name) { return findInFolder(layoutFolder(), name); }

QStringList designFileNames() {
    QStringList names;
    const QDir dir(layoutFolder());
    // QDir::Files leaves out subfolders, so a folder named "x.txt" is not listed.
    for (const QString& n : dir.entryList(QDir::Files)) {
        // The suffix test ignores case, so "A.TXT" and "b.Txt" both count as design files.
        if (n.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)) names << n;
    }
    // Sorts without regard to case, then breaks ties by a case-sensitive comparison of UTF-16
    // units. So "A.txt" (0x41) comes before "a.txt" (0x61) every time.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

// ---------------------------------------------------------------- the layout table

namespace {

QString tableOf(Database& db, const QString& name) {
    const QString table = db.tableName(name);
    if (table.isEmpty()) throw DbError(DbError::NoSuchTable, QStringLiteral("'%1' tablosu yok.").arg(name));
    return table;
}

QString layoutTable(Database& db, LayoutKind kind) { return tableOf(db, layoutConfiguration(kind).layoutTable); }

}  // namespace

QList<StoredField> storedFields(Database& db, LayoutKind kind) {
    // rowid is selected under its own alias because "*" need not include it. Sorting by rowid
    // after id keeps rows with the same id in a fixed order.
    const RecordSet rs =
        db.query(QStringLiteral("SELECT rowid AS row_id, * FROM \"%1\" ORDER BY id, rowid").arg(layoutTable(db, kind)));
    QList<StoredField> out;
    out.reserve(rs.rowCount());
    const int rowidColumn = rs.columnIndex(QStringLiteral("row_id"));
    for (int r = 0; r < rs.rowCount(); ++r) {
        out.append({rs.value(r, rowidColumn).toLongLong(), readRecord<LayoutFieldRecord>(rs, r)});
    }
    return out;
}

// In SQL, "NULL <> 0" is not true, so rows with a Null dikey are left out along with the 0 rows.
// These rows come in rowid order, not id order.
QList<LayoutFieldRecord> placedFields(Database& db, LayoutKind kind) {
    return readRecords<LayoutFieldRecord>(
        db.query(QStringLiteral("SELECT * FROM \"%1\" WHERE dikey <> 0 ORDER BY rowid").arg(layoutTable(db, kind))));
}

bool layoutTableIsEmpty(Database& db, LayoutKind kind) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(layoutTable(db, kind))).toLongLong() == 0;
}

QStringList fieldKeys(Database& db, LayoutKind kind) {
    const RecordSet rs = db.query(
        QStringLiteral("SELECT alan_adi FROM \"%1\" ORDER BY alan_adi COLLATE TURKCE, rowid").arg(layoutTable(db, kind)));
    QStringList keys;
    for (int r = 0; r < rs.rowCount(); ++r) keys << rs.value(r, 0).toString();
    return keys;
}

LayoutFile dosyadan_dizayn_al(Database& db, LayoutKind kind, const QString& path) {
    // The file is read and validated before the database is touched, so a bad file throws with the
    // table unchanged.
    const LayoutFile file = parseLayoutFile(readLayoutFileBytes(path, kind), kind);

    const QString table = layoutTable(db, kind);
    // The first row of each key in id order; keys compared without regard to case.
    QHash<QString, qint64> rowOfKey;
    // storedFields runs in id order, so the first row of a key wins. For example, rows "Miktar"
    // (id 3) and "MIKTAR" (id 9) both fold to one key, which maps to the id 3 row.
    for (const StoredField& f : storedFields(db, kind)) {
        const QString k = str(f.record.alan_adi).toCaseFolded();
        if (!rowOfKey.contains(k)) rowOfKey.insert(k, f.rowid);
    }
    Database::Transaction tx(db);
    // Every row leaves the layout first, so a field the file does not list stays unplaced; en and
    // boy are not touched here.
    db.execute(QStringLiteral("UPDATE \"%1\" SET dikey = 0, yatay = 0").arg(table));
    const QString set = QStringLiteral("UPDATE \"%1\" SET dikey = ?, yatay = ?, en = ?, boy = ? WHERE rowid = ?").arg(table);
    for (const LayoutFileField& f : file.fields) {
        const auto row = rowOfKey.constFind(f.key.toCaseFolded());
        if (row == rowOfKey.constEnd()) continue;
        // A measure the file leaves empty is stored as 0. When two lines fold to the same key they
        // update the same row, so the later line's measures remain.
        db.execute(set, {f.x.value_or(0), f.y.value_or(0), f.width.value_or(0), f.height.value_or(0), *row});
    }
    tx.commit();
    return file;
}

void resetLayoutTable(Database& db, LayoutKind kind) {
    const QString table = layoutTable(db, kind);
    // Both table names are resolved before the transaction begins, so a missing table throws
    // without any row being deleted.
    const QString factory = tableOf(db, layoutConfiguration(kind).factoryTable);
    Database::Transaction tx(db);
    db.execute(QStringLiteral("DELETE FROM \"%1\"").arg(table));
    // The factory rows are inserted in id order, so their new rowids follow id order, which is the
    // order placedFields reads them in.
    db.execute(QStringLiteral("INSERT INTO \"%1\" (id, alan_adi, dikey, yatay, en, boy) "
                              "SELECT id, alan_adi, dikey, yatay, en, boy FROM \"%2\" ORDER BY id, rowid")
                   .arg(table, factory));
    tx.commit();
}

void storeFieldLabels(Database& db, LayoutKind kind, const designer::Labels& labels, double lineStart,
                      RemovedField removed) {
    const QStringList& lineKeys = layoutConfiguration(kind).lineKeys;
    const QString table = layoutTable(db, kind);
    const QString set = QStringLiteral("UPDATE \"%1\" SET dikey = ?, yatay = ?, en = ?, boy = ? WHERE rowid = ?").arg(table);
    const QString unplace = QStringLiteral("UPDATE \"%1\" SET dikey = 0, yatay = 0 WHERE rowid = ?").arg(table);
    Database::Transaction tx(db);
    for (const StoredField& f : storedFields(db, kind)) {
        const QString key = str(f.record.alan_adi);
        // Only SizeKept treats a key with no label (findLabel gives 0) specially, by zeroing just
        // dikey and yatay. With Zeroed, such a row also goes through storedMeasures.
        if (removed == RemovedField::SizeKept && designer::findLabel(labels, key) == 0) {
            db.execute(unplace, {f.rowid});
            continue;
        }
        // lineStart and the kind's line keys go to storedMeasures, which computes all four values
        // stored for the row.
        const designer::Measures m = designer::storedMeasures(labels, key, lineStart, lineKeys);
        db.execute(set, {m.x, m.y, m.width, m.height, f.rowid});
    }
    tx.commit();
}

}  // namespace belgeon
