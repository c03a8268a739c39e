/*
 * Each call opens the database by its path for that call alone. Every key-based read and the
 * grid's source share keyCondition, with series then number as parameters, and the grid source
 * also makes rows begun in the grid carry the key, so they match the same condition.
 */
#include "waybill/waybill_lines.h"

#include "db/schema.h"

namespace belgeon {

QString WaybillLineStore::keyCondition() {
    // Parameter order is series first, then number; each caller here passes {series, number} to
    // match.
    return QStringLiteral("Serino = ? COLLATE TURKCE AND irsaliye_no = ? COLLATE TURKCE");
}

QList<WaybillDraftLineRecord> WaybillLineStore::lines(const WaybillKey& key) const {
    Database db = Database::open(path_);
    return readRecords<WaybillDraftLineRecord>(
        db.query(QStringLiteral("SELECT * FROM temp_irsaliye_cikis WHERE %1 ORDER BY ID").arg(keyCondition()),
                 {key.series, key.number}));
}

int WaybillLineStore::count(const WaybillKey& key) const {
    Database db = Database::open(path_);
    return db.scalar(QStringLiteral("SELECT count(*) FROM temp_irsaliye_cikis WHERE %1").arg(keyCondition()),
                     {key.series, key.number})
        .toInt();
}

qint64 WaybillLineStore::add(const WaybillDraftLineRecord& line) const {
    Database db = Database::open(path_);
    return db.insert(tables::temp_irsaliye_cikis, recordValues(line));
}

// An empty list returns before the database is opened; the commit comes only after every row's
// update has run.
void WaybillLineStore::hesapla(const QList<qint64>& ids, const WaybillKey& key) const {
    if (ids.isEmpty()) return;
    Database db = Database::open(path_);
    Database::Transaction tx(db);
    for (qint64 id : ids) {
        db.update(tables::temp_irsaliye_cikis,
                  {{QStringLiteral("irsaliye_no"), key.number}, {QStringLiteral("Serino"), key.series}},
                  QStringLiteral("ID = ?"), {id});
    }
    tx.commit();
}

void WaybillLineStore::tempsil() const {
    Database db = Database::open(path_);
    // No condition: every key's lines go, not just those on screen.
    db.execute(QStringLiteral("DELETE FROM temp_irsaliye_cikis"));
}

TextLimits WaybillLineStore::limits() const {
    Database db = Database::open(path_);
    return TextLimits::of(db, tables::temp_irsaliye_cikis);
}

WorkTableSource WaybillLineStore::gridSource(const WaybillKey& key) const {
    WorkTableSource s;
    s.path = path_;
    s.table = tables::temp_irsaliye_cikis;
    s.where = keyCondition();
    s.params = {key.series, key.number};
    // Rows written from the grid get the key's series and number, so they match the grid's own
    // condition and stay in view after a requery.
    s.newRowValues = {{QStringLiteral("Serino"), key.series}, {QStringLiteral("irsaliye_no"), key.number}};
    return s;
}

}  // namespace belgeon
