/*
 * Brings an existing database file up to the current layout of tables, settings and design rows,
 * and returns the lines that describe the steps that failed. Text columns are converted first,
 * each through its own connection opened by path; only then does run open the connection that
 * every later step shares. Missing fields are added in place or by rebuilding a table, columns are
 * put in order, and empty settings values, layout files and layout rows are filled in. Every step
 * runs through attempt, so a failure ends only that step: a missing table, a missing field or an
 * existing field passes silently, and anything else is reported and the run goes on. Indexes and
 * waybill billers come after every rebuild, and the connection is closed before the problems are
 * returned.
 */
#include "maintenance/upgrade.h"

#include "layout/factory.h"
#include "db/program_folder.h"
#include "db/schema.h"
#include "db/typed_number.h"
#include "invoice/waybill_marks.h"
#include "layout/layout_file.h"
#include "platform/database/database.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <algorithm>
#include <functional>
#include <optional>

namespace belgeon {

namespace {

using F = FieldDef;

// Returns a copy of the definition that accepts zero-length text.
FieldDef azl(FieldDef f) {
    f.allowZeroLength = true;
    return f;
}
// Like azl, and the default value is also the empty string, so rows inserted later hold "" rather
// than Null.
FieldDef azlDv(FieldDef f) {
    f.allowZeroLength = true;
    f.defaultValue = QStringLiteral("");
    return f;
}
FieldDef sized(FieldDef f, int size) {
    f.size = size;
    return f;
}

// A field to add to a table. It is left out when any of presentNames is already a field of the
// table, for example when faturalar holds "masraf" in lower case.
struct Addition {
    FieldDef def;
    QStringList presentNames;  // names (exact case) that count as present; empty: the field's own
};

// Quotes a table or field name for SQL, doubling any double quote inside it: a"b becomes "a""b".
QString quoted(const QString& name) {
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// These are the expected absences. attempt and convertColumns do not record them as problems.
bool isQuietFailure(const DbError& e) {
    return e.number() == DbError::NoSuchTable || e.number() == DbError::NoSuchField ||
           e.number() == DbError::FieldExists;
}

// A layout key the upgrade appends where it is missing, at a fixed position
// (0, 0: known to the layout but not placed); the shop places it in the designer.
struct NewLayoutRow {
    // The alan_adi of the row. It is compared to the table's keys in exact letter case.
    QString key;
    // Added to one more than the table's highest id. Rows that share an offset therefore get the
    // same id.
    int idOffset;
    // A nonzero dikey marks the row as placed, and only then is the row listed in the layout file.
    double dikey = 0, yatay = 0;
};

class Upgrade {
public:
    // Keeps references to options and sink, so both must outlive the object. upgradeDatabase keeps
    // them alive through run.
    Upgrade(const QString& path, const UpgradeOptions& options, const MaintenanceSink& sink)
        : path_(path), options_(options), sink_(sink) {}

    QStringList run();

private:
    // Runs one operation under the run's rule: a failure is skipped; one that is
    // not an expected absence is reported.
    template <class Fn>
    void attempt(const QString& what, Fn&& fn) {
        // Exceptions of other types are not caught here.
        try {
            fn();
        } catch (const DbError& e) {
            if (isQuietFailure(e)) return;
            report(what, e.description());
        } catch (const LayoutFileError& e) {
            report(what, e.message());
        } catch (const std::exception& e) {
            report(what, QString::fromLocal8Bit(e.what()));
        }
    }
    // Each problem goes both to the returned list and to the sink.
    void report(const QString& what, const QString& why) {
        const QString line = QStringLiteral("Yapılamadı: %1 (%2)").arg(what, why);
        problems_ << line;
        sink_.add(line);
    }

    void convertColumns();
    void addFields(const QString& table, const QList<Addition>& additions, const QStringList& dropExact = {},
                   bool newId = false, bool idFirst = false);
    void setColumnOrder(const QString& table, const QList<QPair<QStringList, int>>& positions);
    bool numberedAfreshAlready(const QString& table, const QList<FieldDef>& before, const QList<FieldDef>& kept,
                               bool idFirst);

    // A table the file lacks throws NoSuchTable, which attempt passes over quietly. An empty table
    // gives nullopt.
    std::optional<qint64> firstRowid(const QString& table);
    bool hasField(const QString& table, const QString& field) { return db().field(table, field).has_value(); }
    void setIfEmpty(const QString& table, qint64 rowid, const QString& field, const QVariant& value);
    // Writes `value` unless the field holds a value that `usable` accepts (an empty one never is).
    void setUnlessUsable(const QString& table, qint64 rowid, const QString& field, const QVariant& value,
                         const std::function<bool(const QString&)>& usable);
    QString heldText(const QString& table, qint64 rowid, const QString& field);
    bool isEmptyValue(const QString& table, qint64 rowid, const QString& field);
    QString layoutFolder();
    void writeLayoutFileOnce(LayoutKind kind, const QString& settingsTable, qint64 rowid);
    void defaultPrinter(const QString& table, qint64 rowid);

    void firstCustomerRow();
    void settingsRow();
    void seriesOfLines(const QString& table);
    void waybillSettingsRow();
    void layoutRows(LayoutKind kind, const QList<NewLayoutRow>& newRows, bool sizeFill);
    void listInLayoutFile(LayoutKind kind, const QList<LayoutFileField>& placed);

    // Valid only after run has opened db_ and before it resets it.
    Database& db() { return *db_; }

    QString path_;
    const UpgradeOptions& options_;
    const MaintenanceSink& sink_;
    // Kept optional so the connection can be opened after the column conversions, which open the
    // file themselves, and closed by reset at the end.
    std::optional<Database> db_;
    // Lines returned by run, in the order the failures happened.
    QStringList problems_;
};

// ---------------------------------------------------------------- structure

void Upgrade::convertColumns() {
    // Each entry names a table, a field and the size passed to alan_genislet.
    const struct {
        const char* table;
        const char* field;
        int size;
    } conversions[] = {{"FATURA_OZET", "MUSTERI_KODU", 50},
                       {"MUSTERI", "ADI_SOYADI", 500},
                       {"FATURALAR", "ADI_SOYADI", 500},
                       {"irsaliyeler", "ADI_SOYADI", 500}};
    // Each conversion opens and closes its own connection, so these run before run opens db_.
    for (const auto& c : conversions) {
        try {
            alan_genislet(path_, QLatin1String(c.table), QLatin1String(c.field), c.size);
        } catch (const DbError& e) {
            // Every failure, quiet ones included, is shown through the sink. Only the failures
            // that are not expected absences are kept as problems.
            sink_.fail(columnConverterMessage(e.number(), e.description()));
            if (!isQuietFailure(e)) {
                problems_ << QStringLiteral("Yapılamadı: %1.%2 (%3)")
                                 .arg(QLatin1String(c.table), QLatin1String(c.field), e.description());
            }
        }
    }
}

void Upgrade::addFields(const QString& table, const QList<Addition>& additions, const QStringList& dropExact,
                        bool newId, bool idFirst) {
    // All of the work happens inside attempt, so a failure on one table leaves the other tables to
    // be upgraded.
    attempt(table, [&] {
        const QString actual = db().tableName(table);
        if (actual.isEmpty()) return;  // a table the file lacks is passed over
        const QList<FieldDef> before = db().fields(actual);
        QList<FieldDef> kept;
        QStringList names;
        // names gathers every field, including the dropped ones, so an Addition found among them
        // is not added again.
        for (const FieldDef& f : before) {
            names << f.name;
            if (!dropExact.contains(f.name)) kept << f;  // exact names only
        }
        // An ID that numbers the rows as a new one would stays as it is: nothing to copy.
        const bool idKept = newId && numberedAfreshAlready(actual, before, kept, idFirst);
        if (idKept) kept = before;
        // Compares without letter case.
        auto holds = [&](const QList<FieldDef>& fields, const QString& name) {  // what the engine would refuse as a duplicate
            return std::any_of(fields.begin(), fields.end(), [&](const FieldDef& f) {
                return f.name.compare(name, Qt::CaseInsensitive) == 0;
            });
        };
        QList<FieldDef> added;
        for (const Addition& a : additions) {
            const QStringList present = a.presentNames.isEmpty() ? QStringList{a.def.name} : a.presentNames;
            const bool found = std::any_of(present.begin(), present.end(),
                                           [&](const QString& n) { return names.contains(n); });
            // Skipped when one of its present names exists exactly, or when a field of the same
            // name in any letter case is already kept or added. Two additions that differ only in
            // case therefore add one field.
            if (found || holds(kept, a.def.name) || holds(added, a.def.name)) continue;
            added << a.def;
        }
        // When nothing is dropped and no autoincrement field is added, the fields can be added to
        // the existing table. Otherwise the table is rebuilt with the kept fields followed by the
        // added ones.
        const bool inPlace = kept.size() == before.size() &&
                             std::none_of(added.begin(), added.end(), [](const FieldDef& f) { return f.autoIncrement; });
        Database::Transaction tx(db());
        if (inPlace) {
            addFieldsInPlace(db(), actual, added);  // as the start adds them
        } else {
            db().rebuildTable(actual, kept + added);
        }
        // A new ID comes from a second rebuild that adds an autoincrement ID to the fields the
        // table now has. It is added only when neither the kept nor the added fields hold an ID in
        // any letter case.
        if (newId && !idKept && !holds(kept + added, QStringLiteral("ID"))) {
            // Numbered afresh, in the order the rows are stored.
            QList<FieldDef> withId = db().fields(actual);
            // ID is placed first for temp_irsaliye_cikis and last for irsaliyeler, as run asks.
            if (idFirst) withId.prepend(F::autoLong(QStringLiteral("ID")));
            else withId.append(F::autoLong(QStringLiteral("ID")));
            db().rebuildTable(actual, withId);
        }
        tx.commit();
    });
}

// Whether dropping the ID of `before` and adding a new one to `kept` (first,
// where it must be first) numbers the rows as `before` numbers them: the ID is
// the one field dropped, in its place, and the rows are numbered 1 to n in
// their stored order, the counter at n. Fields the start added in place may
// stand after an ID that came last.
bool Upgrade::numberedAfreshAlready(const QString& table, const QList<FieldDef>& before,
                                    const QList<FieldDef>& kept, bool idFirst) {
    // Exactly one field must have been dropped.
    if (before.isEmpty() || before.size() != kept.size() + 1) return false;
    qsizetype at = 0;
    while (at < kept.size() && kept[at].name == before[at].name) ++at;
    const FieldDef& id = before[at];
    // The dropped field must be named ID exactly, be autoincrement, and be the first field when
    // idFirst is set.
    if (id.name != QLatin1String("ID") || !id.autoIncrement || (idFirst && at != 0)) return false;
    // The fields after the dropped one must match before shifted by one place.
    for (qsizetype i = at; i < kept.size(); ++i) {
        if (kept[i].name != before[i + 1].name) return false;
    }
    const RecordSet rows = db().query(QStringLiteral("SELECT count(*), min(ID), max(ID) FROM %1").arg(quoted(table)));
    const qint64 count = rows.value(0, 0).toLongLong();
    // The table's autoincrement counter. It is Null when the table has no entry in
    // sqlite_sequence.
    const QVariant counter = db().scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {table});
    // An empty table counts only when its counter was never set.
    if (count == 0) return counter.isNull();
    // IDs 1, 2, 3 with a counter of 3 give true. IDs 1, 2, 4 give a max of 4 against a count of 3,
    // and the result is false.
    return rows.value(0, 1).toLongLong() == 1 && rows.value(0, 2).toLongLong() == count &&
           counter.toLongLong() == count;
}

// The named fields take their positions; the other fields fill the remaining
// places in their former order (so a field the list does not name exactly keeps
// its place where no named field claims it).
void Upgrade::setColumnOrder(const QString& table, const QList<QPair<QStringList, int>>& positions) {
    attempt(table, [&] {
        const QString actual = db().tableName(table);
        if (actual.isEmpty()) return;
        const QList<FieldDef> defs = db().fields(actual);
        // Maps a position to the index of the field that takes it.
        QMap<int, int> named;  // position -> field index
        QList<int> others;
        // When several entries name a field, the last one wins. A field whose position is already
        // taken falls back among the others.
        for (int i = 0; i < defs.size(); ++i) {
            int pos = -1;
            for (const auto& p : positions) {
                if (p.first.contains(defs[i].name)) pos = p.second;  // exact names only
            }
            if (pos >= 0 && !named.contains(pos)) named.insert(pos, i);
            else others << i;
        }
        QList<FieldDef> ordered;
        bool changed = false;
        // Fills the slots in order until every field is placed.
        for (int slot = 0; ordered.size() < defs.size(); ++slot) {
            int index;
            // In order of preference: a named field for this slot, then the next unnamed field in
            // its former order, then the named field with the smallest remaining position. Take
            // fields [urunkodu, x, faturano] with urunkodu at 1 and faturano at 12. Slot 0 gets x,
            // slot 1 gets urunkodu, and slot 2 gets faturano, because no unnamed field is left.
            if (named.contains(slot)) {
                index = named.take(slot);
            } else if (!others.isEmpty()) {
                index = others.takeFirst();
            } else {
                index = named.take(named.firstKey());
            }
            // The table is rebuilt only when some field ends up in a different place.
            changed |= index != int(ordered.size());
            ordered << defs[index];
        }
        if (changed) db().rebuildTable(actual, ordered);
    });
}

// ---------------------------------------------------------------- data steps

std::optional<qint64> Upgrade::firstRowid(const QString& table) {
    const QString actual = db().tableName(table);
    // Lets attempt pass a missing table over quietly.
    if (actual.isEmpty()) throw DbError(DbError::NoSuchTable, table);
    // The smallest rowid, which is the first row in stored order.
    const QVariant v = db().scalar(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid LIMIT 1").arg(quoted(actual)));
    if (v.isNull()) return std::nullopt;
    return v.toLongLong();
}

// A field's value as text; "" for Null.
QString Upgrade::heldText(const QString& table, qint64 rowid, const QString& field) {
    return db()
        .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?").arg(quoted(field), quoted(db().tableName(table))),
                {rowid})
        .toString();
}

// A Null and an empty string both count as empty.
bool Upgrade::isEmptyValue(const QString& table, qint64 rowid, const QString& field) {
    return heldText(table, rowid, field).isEmpty();
}

void Upgrade::setIfEmpty(const QString& table, qint64 rowid, const QString& field, const QVariant& value) {
    // Accepting every held value means only empty values are overwritten.
    setUnlessUsable(table, rowid, field, value, [](const QString&) { return true; });
}

void Upgrade::setUnlessUsable(const QString& table, qint64 rowid, const QString& field, const QVariant& value,
                              const std::function<bool(const QString&)>& usable) {
    // A failure is reported under the table and field name.
    attempt(table + u'.' + field, [&] {
        // A field the table lacks is passed over without a report.
        if (!hasField(table, field)) return;
        const QString held = heldText(table, rowid, field);
        if (!held.isEmpty() && usable(held)) return;
        // Writes by rowid, so the row is found whatever its id holds.
        db().update(db().tableName(table), {{field, value}}, QStringLiteral("rowid=?"), {rowid});
    });
}

QString Upgrade::layoutFolder() {
    const QString folder = findInFolder(options_.programFolder, kLayoutFolderName);
    // The folder is created when it is missing.
    QDir().mkpath(folder);  // an existing folder is fine
    return folder;
}

// Writes the layout file of a settings row whose design name is empty, and only
// once the file is in place names it in the row.
void Upgrade::writeLayoutFileOnce(LayoutKind kind, const QString& settingsTable, qint64 rowid) {
    const QString field = QStringLiteral("dizaynadi");
    attempt(settingsTable + u'.' + field, [&] {
        // Nothing happens when the row already names a design or has no dizaynadi field.
        if (!hasField(settingsTable, field) || !isEmptyValue(settingsTable, rowid, field)) return;
        const LayoutConfiguration& shape = layoutConfiguration(kind);
        QStringList nullKeys;
        // Keys whose sizes are Null are collected in nullKeys.
        const LayoutFile file = layoutFileFromDatabase(db(), kind, &nullKeys);
        const QString path = findInFolder(layoutFolder(), shape.defaultFileName);
        // The file is written before the row names it, so a failed write leaves the name empty and
        // a later run tries again.
        writeLayoutFile(path, file);
        if (!nullKeys.isEmpty()) {
            sink_.add(QStringLiteral("%1: ölçüsü boş alanlar #NULL# olarak yazıldı: %2")
                          .arg(shape.defaultFileName, nullKeys.join(QStringLiteral(", "))));
        }
        db().update(db().tableName(settingsTable), {{field, shape.defaultFileName}}, QStringLiteral("rowid=?"),
                    {rowid});
    });
}

void Upgrade::defaultPrinter(const QString& table, qint64 rowid) {
    // A printer is set only when the current one is among the installed ones.
    if (options_.currentPrinter.isEmpty() || !options_.installedPrinters.contains(options_.currentPrinter)) return;
    setIfEmpty(table, rowid, QStringLiteral("yazici"), options_.currentPrinter);
}

// Only the first customer row in stored order is touched. A Null eposta or faks_no there becomes
// "".
void Upgrade::firstCustomerRow() {
    attempt(tables::MUSTERI, [&] {
        const auto row = firstRowid(tables::MUSTERI);
        if (!row) return;
        setIfEmpty(tables::MUSTERI, *row, QStringLiteral("eposta"), QStringLiteral(""));
        setIfEmpty(tables::MUSTERI, *row, QStringLiteral("faks_no"), QStringLiteral(""));
    });
}

void Upgrade::settingsRow() {
    attempt(tables::AYARLAR, [&] {
        const auto row = firstRowid(tables::AYARLAR);
        // Called before the check for a row, so the layout folder exists even when the settings
        // table is empty.
        layoutFolder();
        if (!row) return;
        const QString t = tables::AYARLAR;
        // The shop's own decimals, rounding digits and quantity switch stay; a
        // field just added, or one the program cannot read, takes the default.
        // Kept is what the settings screen takes.
        setUnlessUsable(t, *row, QStringLiteral("kurus"), 2, [](const QString& held) {
            return readWholeNumber(held, 0, kMostAmountDecimals).has_value();
        });
        setUnlessUsable(t, *row, QStringLiteral("yuvarlama_hanesi"), QStringLiteral("1"), [](const QString& held) {
            return readWholeNumber(held, 0, kMostRoundingDigits).has_value();
        });
        setIfEmpty(t, *row, QStringLiteral("miktar_kurus"), false);
        setIfEmpty(t, *row, QStringLiteral("tevkifat_pay"), QStringLiteral("1"));
        setIfEmpty(t, *row, QStringLiteral("tevkifat_payda"), QStringLiteral("2"));
        setIfEmpty(t, *row, QStringLiteral("kopya_adeti"), 1);
        // The invoice layout file is written only while dizaynadi is empty, and dizaynadi is then
        // set to the default file name.
        writeLayoutFileOnce(LayoutKind::Invoice, t, *row);
        defaultPrinter(t, *row);
        setIfEmpty(t, *row, QStringLiteral("eposta_gonder"), false);
    });
}

void Upgrade::seriesOfLines(const QString& table) {
    attempt(table, [&] {
        const QString actual = db().tableName(table);
        if (actual.isEmpty() || !hasField(actual, QStringLiteral("serino"))) return;
        // Turns Null series into "". The table is named under main so the update aims at the main
        // database.
        db().execute(QStringLiteral("UPDATE main.%1 SET serino='' WHERE serino IS NULL").arg(quoted(actual)));
    });
}

void Upgrade::waybillSettingsRow() {
    attempt(tables::IRSALIYE_AYARLAR, [&] {
        const auto row = firstRowid(tables::IRSALIYE_AYARLAR);
        // Creates the layout folder even when there is no settings row, as settingsRow does.
        layoutFolder();
        if (!row) return;
        const QString t = tables::IRSALIYE_AYARLAR;
        setIfEmpty(t, *row, QStringLiteral("kopya_adeti"), 1);
        writeLayoutFileOnce(LayoutKind::Waybill, t, *row);
        defaultPrinter(t, *row);
    });
}

void Upgrade::layoutRows(LayoutKind kind, const QList<NewLayoutRow>& newRows, bool sizeFill) {
    // The design table that belongs to the kind, taken from its layout configuration.
    const QString table = layoutConfiguration(kind).layoutTable;
    // Set only after the transaction commits, so the layout file lists rows that were really
    // stored.
    QList<LayoutFileField> placed;  // appended rows that stand on the layout
    attempt(table, [&] {
        const QString actual = db().tableName(table);
        if (actual.isEmpty()) return;
        const bool hasEn = hasField(actual, QStringLiteral("en"));
        const bool hasBoy = hasField(actual, QStringLiteral("boy"));
        // The rowid is selected under its own name so rows can be updated whatever their id holds.
        // Rows come in id order, which decides where the size filling stops.
        const RecordSet rows = db().query(
            QStringLiteral("SELECT rowid AS belgeon_rowid, * FROM %1 ORDER BY id, rowid").arg(quoted(actual)));
        // One more than the highest id; an empty table starts at 1.
        const qint64 nextId =
            db().scalar(QStringLiteral("SELECT max(id) FROM %1").arg(quoted(actual))).toLongLong() + 1;
        QStringList present;
        Database::Transaction tx(db());
        bool filling = sizeFill;
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QString key = rows.text(r, QStringLiteral("alan_adi"));
            present << key;
            // Keys are still gathered after the filling stops, so every existing key is known when
            // new rows are added.
            if (!filling) continue;
            auto fill = [&](bool has, const QString& field, double value) {
                if (!has) return;
                const QVariant v = rows.value(r, field);
                if (v.isNull()) return;  // Null equals neither "" nor 1
                // Only an empty string counts as blank. A numeric 0 is neither blank nor 1 and is
                // kept.
                const bool blank = v.typeId() == QMetaType::QString && v.toString().isEmpty();
                bool ok = false;
                const double d = v.toDouble(&ok);
                // For example, an en of "1" or 1.0 becomes 3.0 and a boy of 1 becomes 0.5, while
                // an en of 2 is kept.
                if (blank || (ok && d == 1.0)) {
                    db().update(actual, {{field, value}}, QStringLiteral("rowid=?"),
                                {rows.value(r, QStringLiteral("belgeon_rowid"))});
                }
            };
            fill(hasEn, QStringLiteral("en"), 3.0);
            fill(hasBoy, QStringLiteral("boy"), 0.5);
            if (key == QLatin1String("Tevkifat")) filling = false;  // rows after it are not visited
        }
        QList<LayoutFileField> appended;
        for (const NewLayoutRow& n : newRows) {
            if (present.contains(n.key)) continue;  // exact letter case
            // Inserted with only id, alan_adi, dikey and yatay. en and boy are left to the table's
            // defaults.
            db().insert(actual, {{QStringLiteral("id"), nextId + n.idOffset},
                                 {QStringLiteral("alan_adi"), n.key},
                                 {QStringLiteral("dikey"), n.dikey},
                                 {QStringLiteral("yatay"), n.yatay}});
            // For example, Ozelkod at 7, 10.5 on the invoice layout and FaturaNo at 1, 2 on the
            // waybill layout go into the file. Rows at 0 do not.
            if (n.dikey != 0) appended << LayoutFileField{n.key, n.dikey, n.yatay, std::nullopt, std::nullopt};
        }
        tx.commit();
        placed = appended;
    });
    // Runs after attempt. When the step failed, placed is empty and nothing is listed.
    listInLayoutFile(kind, placed);
}

// The layout file that the settings name is applied to the table before a
// print, and a row it does not list loses its place there: rows the upgrade
// placed are listed in it too.
void Upgrade::listInLayoutFile(LayoutKind kind, const QList<LayoutFileField>& placed) {
    if (placed.isEmpty()) return;
    // The settings table of the kind, whose first row names the layout file.
    const QString settings = layoutConfiguration(kind).settingsTable;
    const QString field = QStringLiteral("dizaynadi");
    attempt(settings + u'.' + field, [&] {
        const auto row = firstRowid(settings);
        if (!row || !hasField(settings, field)) return;
        const QString name = heldText(settings, *row, field);
        // When no design is named, there is no file to add the rows to.
        if (name.isEmpty()) return;
        const QString path = findInFolder(layoutFolder(), name);
        // Skips a name whose file is not in the layout folder.
        if (!QFileInfo(path).isFile()) return;  // no file to apply
        // Adds the placed rows to the named file.
        addLayoutFileFields(path, kind, placed);
    });
}

// ---------------------------------------------------------------- run order

QStringList Upgrade::run() {
    sink_.add(QStringLiteral("Fatura tablosuna güncel alanlar ekleniyor..."), true);
    // Must come before the database is opened, because each conversion opens the file itself.
    convertColumns();
    try {
        // If the file cannot be opened, that is reported and the run stops, returning the problems
        // so far.
        db_.emplace(Database::open(path_));
    } catch (const DbError& e) {
        report(QStringLiteral("veritabanı"), e.description());
        return problems_;
    }
    addFields(tables::MUSTERI, {{F::autoLong("ID"), {}},
                                {azl(F::text("eposta", 100)), {}},
                                {azl(F::text("faks_no", 15)), {}}});
    // Runs after the customer fields are added, so eposta and faks_no exist to be filled.
    firstCustomerRow();
    {
        // t adds a text field that accepts zero-length values, and p adds the definition as given.
        auto t = [](const char* n, int size) { return Addition{azl(F::text(QLatin1String(n), size)), {}}; };
        auto p = [](FieldDef f) { return Addition{f, {}}; };
        addFields(tables::AYARLAR,
                  {t("iskonto_etiket", 50), t("kdv_etiket", 50), t("aratoplam_etiket", 50),
                   t("geneltoplam_etiket", 50), p(F::integer("tevkifat")), t("tevkifat_etiket", 50),
                   p(F::yesNo("tevkifatbas")), p(F::yesNo("yalnizbas")), p(F::integer("kurus")),
                   p(azl(F::memo("arkaplan"))), p(F::yesNo("yuvarla")), t("yuvarlama_hanesi", 1),
                   p(F::yesNo("masrafbas")), t("masraf_etiket", 50), t("tahsiledilecektutar_etiket", 50),
                   t("tevkifat_tahsil_etiket", 50), t("faturamatrah_etiket", 50), t("serino", 2),
                   p(F::yesNo("miktar_kurus")), p(azl(F::memo("yedekleme_yeri"))), t("sonyedekleme_zamani", 50),
                   t("ozelvergi_etiket", 50), p(F::single("ozelvergi_oran")), p(F::yesNo("otvlikdv")),
                   t("tevkifat_pay", 2), t("tevkifat_payda", 2), t("yazici", 255), p(F::single("kopya_adeti")),
                   p(F::yesNo("eposta_gonder")), p(F::text("dizaynadi", 255, false))});
    }
    // Fills the settings fields just added above.
    settingsRow();
    sink_.add(QStringLiteral("Fatura Dizayn tablosuna güncel alanlar ekleniyor..."));
    // The invoice and waybill design tables, and their default copies, each get the en and boy
    // sizes.
    for (const QString& table : {tables::DIZAYN, tables::DIZAYN_DEFAULT, tables::IRSALIYE_DIZAYN,
                                 tables::IRSALIYE_DIZAYN_DEFAULT}) {
        addFields(table, {{F::single("en"), {}}, {F::single("boy"), {}}});
    }
    sink_.add(QStringLiteral("Fatura Dizayn tablosuna güncel alanlar eklendi."));
    addFields(QStringLiteral("faturalar"),
              {{F::yesNo("tevkifatli"), {}},
               {azl(F::text("Ozelkod", 50)), {}},
               {azl(F::text("Masraf", 50)), {"Masraf", "masraf"}},
               {azl(F::text("Serino", 2)), {}},
               {F::yesNo("ozelvergili"), {}},
               {azl(F::text("ozelvergi_oran", 10)), {}},
               {azl(F::text("ozelvergi_tutar", 20)), {}},
               {azl(F::memo("irsaliyeleri")), {}},
               {azl(F::text("kurus", 10)), {}},
               {F::yesNo("yuvarla"), {}},
               {azl(F::text("yuvarlama_hanesi", 1)), {}},
               {F::yesNo("otvlikdv"), {}},
               {azl(F::text("tevkifat_pay", 2)), {}},
               {azl(F::text("tevkifat_payda", 2)), {}},
               {azl(F::text("PARA_SEMBOLU", 20)), {}},
               {azl(F::text("ONDALIK_PARA_SEMBOLU", 20)), {}},
               {F::yesNo("kdv_oranda_yuvarla"), {}}});
    // Runs after faturalar gains its series field.
    seriesOfLines(QStringLiteral("faturalar"));
    addFields(tables::temp,
              {{azl(F::text("Serino", 2)), {}}, {F::integer("sahibi"), {}}, {azl(F::memo("irsaliyeleri")), {}}});
    // Puts ID first, in either letter case, followed by the line fields in a fixed order.
    setColumnOrder(tables::temp, {{{"ID", "id"}, 0},
                                  {{"urunkodu"}, 1},
                                  {{"Ozelkod"}, 2},
                                  {{"aciklama"}, 3},
                                  {{"miktar"}, 4},
                                  {{"birimi"}, 5},
                                  {{"br_fiyat"}, 6},
                                  {{"iskonto"}, 7},
                                  {{"VERGI_ORANI"}, 8},
                                  {{"kdv_tutari"}, 9},
                                  {{"tutar"}, 10},
                                  {{"Serino"}, 11},
                                  {{"faturano"}, 12}});
    addFields(tables::IRSALIYE_AYARLAR, {{azl(F::memo("arkaplan")), {}},
                                         {azl(F::text("serino", 2)), {}},
                                         {azl(F::text("yazici", 255)), {}},
                                         {F::single("kopya_adeti"), {}},
                                         {F::text("dizaynadi", 255, false), {}}});
    waybillSettingsRow();
    sink_.add(QStringLiteral("İrsaliye tablosuna güncel alanlar ekleniyor..."));
    // The id fields are dropped and an autoincrement ID is added last, unless the existing ID
    // already numbers the rows the same way.
    addFields(tables::irsaliyeler,
              {{azlDv(F::text("sevk_tarihi", 10)), {}},
               {azlDv(F::text("faturano", 10)), {}},
               {azlDv(F::text("Serino", 2)), {}},
               {azlDv(F::text("ozelkod", 50)), {}},
               {azl(F::text("faturalayan_serino", 2)), {}},
               {F::longInt("faturalayan_no"), {}}},
              {"id", "ID"}, true, false);
    seriesOfLines(tables::irsaliyeler);
    // The header fields listed here are dropped, and the new ID is placed first.
    addFields(tables::temp_irsaliye_cikis, {{azlDv(F::text("Serino", 2)), {}}},
              {"ozelkod", "musterino", "musterikodu", "adresi1", "adresi2", "irsaliye_tarihi", "adi_soyadi",
               "telefonu", "vergidairesi", "faturano", "irsaliye_Notu", "vergino", "sevk_tarihi", "id", "ID"},
              true, true);
    setColumnOrder(tables::temp_irsaliye_cikis, {{{"ID"}, 0},
                                                 {{"Serino"}, 1},
                                                 {{"irsaliye_no"}, 2},
                                                 {{"urunkodu"}, 3},
                                                 {{"aciklama"}, 4},
                                                 {{"miktar"}, 5},
                                                 {{"birimi"}, 6}});
    addFields(tables::FATURA_OZET, {{F::date("fatura_tarihi2"), {}},
                                    {azlDv(F::text("Serino", 2)), {}},
                                    {azlDv(F::text("ozelvergi", 20)), {}}});
    // Fills the sizes of the invoice design rows up to the Tevkifat row.
    layoutRows(LayoutKind::Invoice,
               {{"Ozelkod", 0, 7, 10.5},
                {"Tevkifat", 1},
                {"TahsilEdilecekTutar", 1},
                {"OzelVergiOran", 1},
                {"OzelVergiTutar", 1},
                {"FaturaMatrah", 1},
                {"NetFiyat", 1},
                {"NetTutar", 1}},
               true);
    sink_.add(QStringLiteral("Fatura tablosuna güncel alanlar eklendi."));
    // The waybill design rows keep their sizes. Only the missing keys are added.
    layoutRows(LayoutKind::Waybill, {{"SevkTarihi", 0}, {"FaturaNo", 0, 1, 2}, {"Ozelkod", 0}}, false);
    sink_.add(QStringLiteral("İrsaliye tablosuna güncel alanlar eklendi."));
    attempt(QStringLiteral("indeksler"), [&] { createSchemaIndexes(db()); });  // after every rebuild
    // Waybills marked before the invoice that billed them was recorded get it where one invoice holds them.
    attempt(QStringLiteral("faturalanan irsaliyeler"), [&] {
        // The billers are filled inside one transaction, committed only when fillWaybillBillers
        // returns.
        Database::Transaction tx(db());
        fillWaybillBillers(db());
        tx.commit();
    });
    // Closes the run's connection before the problems are returned.
    db_.reset();
    return problems_;
}

}  // namespace

// Joins the error number, its description and a fixed closing line with CR LF.
QString columnConverterMessage(int number, const QString& description) {
    return QStringLiteral("%1\r\n%2\r\nChange Field Size Routine").arg(number).arg(description);
}

// Opens its own connection to the file at path. A text field whose size differs from size is
// turned into a memo field that accepts "", with "" as its default. A field that is not text, or
// is already that size, is left as it is. For example, ADI_SOYADI as text of 255 becomes a memo
// field, and as text of 500 it stays.
void alan_genislet(const QString& path, const QString& table, const QString& field, int size) {
    Database db = Database::open(path);
    const QString actual = db.tableName(table);
    // Throws NoSuchTable or NoSuchField, both of which the caller treats as quiet.
    if (actual.isEmpty()) throw DbError(DbError::NoSuchTable, QStringLiteral("'%1' tablosu yok.").arg(table));
    QList<FieldDef> defs = db.fields(actual);
    const auto it = std::find_if(defs.begin(), defs.end(), [&](const FieldDef& f) {
        // Matches the field without letter case, and the memo keeps the field's stored name.
        return f.name.compare(field, Qt::CaseInsensitive) == 0;
    });
    if (it == defs.end()) {
        throw DbError(DbError::NoSuchField, QStringLiteral("'%1' tablosunda '%2' alanı yok.").arg(actual, field));
    }
    if (it->type != JetType::Text || it->size == size) return;
    FieldDef memo = FieldDef::memo(it->name);
    memo.allowZeroLength = true;
    memo.defaultValue = QStringLiteral("");
    defs.erase(it);
    defs << memo;  // the converted column comes last
    // The table is rebuilt with the memo field in place of the text field.
    db.rebuildTable(actual, defs);
}

// The entry point. It runs one upgrade and returns its problem lines, which are empty when every
// step succeeded.
QStringList upgradeDatabase(const QString& path, const UpgradeOptions& options, const MaintenanceSink& sink) {
    return Upgrade(path, options, sink).run();
}

}  // namespace belgeon
