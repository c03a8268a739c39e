// Schema: field definitions, reading a table's fields back, and the changes
// that rebuild a table.

#include "platform/database/database.h"

#include "platform/database/connection.h"

#include <QRegularExpression>

namespace belgeon {

using detail::quoteIdent;

// ---------------------------------------------------------------- FieldDef

FieldDef FieldDef::text(const QString& name, int size, bool allowZeroLength) {
    // A size of zero or less gets no length check from createSql, since that check is only written
    // when size is above zero. With allowZeroLength false, createSql and addFieldInPlace add a
    // check that refuses the empty string.
    FieldDef f;
    f.name = name;
    f.type = JetType::Text;
    f.size = size;
    f.allowZeroLength = allowZeroLength;
    return f;
}

namespace {
// Sets only the name and type; every other member keeps its FieldDef default. The one-line
// constructors below all go through it.
FieldDef makeField(const QString& name, JetType type) {
    FieldDef f;
    f.name = name;
    f.type = type;
    return f;
}
}  // namespace

FieldDef FieldDef::memo(const QString& name) { return makeField(name, JetType::Memo); }
FieldDef FieldDef::yesNo(const QString& name) { return makeField(name, JetType::YesNo); }
FieldDef FieldDef::integer(const QString& name) { return makeField(name, JetType::Integer); }
FieldDef FieldDef::longInt(const QString& name) { return makeField(name, JetType::Long); }
// createSql writes an auto field as INTEGER PRIMARY KEY AUTOINCREMENT alone, so any default, size
// or zero-length setting on it is not written.
FieldDef FieldDef::autoLong(const QString& name) {
    FieldDef f = makeField(name, JetType::Long);
    f.autoIncrement = true;
    return f;
}
FieldDef FieldDef::single(const QString& name) { return makeField(name, JetType::Single); }
FieldDef FieldDef::dbl(const QString& name) { return makeField(name, JetType::Double); }
FieldDef FieldDef::date(const QString& name) { return makeField(name, JetType::Date); }

QString jetTypeName(JetType type) {
    switch (type) {
    case JetType::YesNo: return QStringLiteral("Yes/No");
    case JetType::Integer: return QStringLiteral("Integer");
    case JetType::Long: return QStringLiteral("Long");
    case JetType::Single: return QStringLiteral("Single");
    case JetType::Double: return QStringLiteral("Double");
    case JetType::Date: return QStringLiteral("Date");
    case JetType::Text: return QStringLiteral("Text");
    case JetType::Memo: return QStringLiteral("Memo");
    }
    return {};
}

// ---------------------------------------------------------------- declared types

namespace {

// Writes a value as SQL literal text for a DEFAULT clause. A Bool becomes 1 or 0, and Int,
// LongLong and Double are written bare. Anything else becomes a single-quoted string with each
// quote doubled, so O'Neil becomes 'O''Neil'. parseDefault reads these forms back, and a Bool
// comes back as the integer 1 or 0.
QString quoteLiteral(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: return v.toString();
    default: {
        QString s = v.toString();
        s.replace(u'\'', QStringLiteral("''"));
        return u'\'' + s + u'\'';
    }
    }
}

// A named length check. For field Ad of size 30, the constraint is named from size:30:Ad and
// checks length(Ad)<=30, with both names passed through quoteIdent.
QString sizeConstraint(const QString& field, int size) {
    return QStringLiteral("CONSTRAINT %1 CHECK(length(%2)<=%3)")
        .arg(quoteIdent(QStringLiteral("size:%1:%2").arg(size).arg(field)), quoteIdent(field))
        .arg(size);
}

// fields() works out allowZeroLength by searching the CREATE text for quoteIdent(name) followed by
// <>'' so this text and that search must stay in step.
QString nonEmptyConstraint(const QString& field) {
    return QStringLiteral("CONSTRAINT %1 CHECK(%2<>'')")
        .arg(quoteIdent(QStringLiteral("nonempty:%1").arg(field)), quoteIdent(field));
}

// Maps a declared SQLite type back to a JetType by substring tests, and the order of the tests
// matters. TEXT(50) gives Text with *size 50. VARCHAR with no parenthesised size gives Memo.
// BIGINT gives Long. An empty or unknown type gives Memo. *size is written only for Text, so
// callers must initialise it.
JetType typeFromDeclared(const QString& declared, int* size) {
    const QString t = declared.toUpper();
    static const QRegularExpression sized(QStringLiteral("\\((\\d+)\\)"));
    auto m = sized.match(t);
    // Tested before TEXT, because LONGTEXT also contains TEXT.
    if (t.contains(QLatin1String("LONGTEXT")) || t.contains(QLatin1String("MEMO"))) return JetType::Memo;
    if (t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CHAR"))) {
        if (m.hasMatch()) {
            *size = m.captured(1).toInt();
            return JetType::Text;
        }
        return JetType::Memo;
    }
    if (t.contains(QLatin1String("YESNO")) || t.contains(QLatin1String("BIT")) || t.contains(QLatin1String("BOOL")))
        return JetType::YesNo;
    // Tested before INT, because SMALLINT also contains INT.
    if (t.contains(QLatin1String("SMALLINT")) || t.contains(QLatin1String("SHORT"))) return JetType::Integer;
    if (t.contains(QLatin1String("INT")) || t.contains(QLatin1String("LONG")) || t.contains(QLatin1String("COUNTER")))
        return JetType::Long;
    if (t.contains(QLatin1String("DOUBLE"))) return JetType::Double;
    if (t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("SINGLE")) || t.contains(QLatin1String("REAL")))
        return JetType::Single;
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME"))) return JetType::Date;
    return JetType::Memo;
}

// Every name written here reads back through typeFromDeclared as the same JetType, and TEXT(n)
// reads back as size n.
QString declaredType(const FieldDef& f) {
    switch (f.type) {
    case JetType::YesNo: return QStringLiteral("YESNO");
    case JetType::Integer: return QStringLiteral("SMALLINT");
    case JetType::Long: return QStringLiteral("INTEGER");
    case JetType::Single: return QStringLiteral("FLOAT");
    case JetType::Double: return QStringLiteral("DOUBLE");
    case JetType::Date: return QStringLiteral("DATETIME");
    case JetType::Text: return QStringLiteral("TEXT(%1)").arg(f.size);
    case JetType::Memo: return QStringLiteral("LONGTEXT");
    }
    return {};
}

// Reads the dflt_value column of table_info. A SQL null or the word NULL means no default, and
// 'a''b' gives a'b. 42 gives a qlonglong and 1.5 gives a double. Any other text, such as an
// expression, is kept as it stands.
QVariant parseDefault(const QVariant& raw) {
    if (raw.isNull()) return {};
    QString s = raw.toString().trimmed();
    if (s.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) return {};
    if (s.size() >= 2 && s.startsWith(u'\'') && s.endsWith(u'\'')) {
        return s.mid(1, s.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    bool ok = false;
    qlonglong n = s.toLongLong(&ok);
    if (ok) return n;
    double d = s.toDouble(&ok);
    if (ok) return d;
    return s;
}

}  // namespace

// ---------------------------------------------------------------- schema

std::function<void(const QString&)>& Database::rebuildHook() {
    // One hook is shared by every Database. When set, rebuildTable calls it with create, copy,
    // drop, rename and commit before each of those steps.
    static std::function<void(const QString&)> hook;
    return hook;
}

// Drops everything built on the old schema: the cached field lists, the insert shapes and the
// connection's prepared statements. The next fields() call then reads the table afresh.
void Database::invalidateSchema() {
    schemaCache_.clear();
    insertShapes_.clear();
    connection_->statements.clear();
}

// The escaped underscore is literal. Without the escape, _ would match any one character and drop
// user tables whose names merely start with sqlite. Names come in the rowid order of
// sqlite_master.
QStringList Database::tableNames() {
    QStringList out;
    Cursor c = cursor(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    while (c.next()) out << c.text(0);
    return out;
}

// Returns the stored spelling of a name matched without regard to case, or an empty string when
// there is no match. Each call reads every table name again.
QString Database::tableName(const QString& table) {
    for (const QString& t : tableNames()) {
        if (t.compare(table, Qt::CaseInsensitive) == 0) return t;
    }
    return {};
}

bool Database::hasTable(const QString& table) { return !tableName(table).isEmpty(); }

QList<FieldDef> Database::fields(const QString& table) {
    const QString key = table.toLower();
    auto it = schemaCache_.constFind(key);
    if (it != schemaCache_.constEnd()) return it.value();

    const QString actual = tableName(table);
    if (actual.isEmpty()) {
        throw DbError(DbError::NoSuchTable, QStringLiteral("'%1' tablosu yok.").arg(table));
    }
    const QString createText =
        scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=?"), {actual}).toString();
    const bool hasAutoincrement = createText.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);

    QList<FieldDef> out;
    Cursor c = cursor(QStringLiteral("PRAGMA main.table_info(") + quoteIdent(actual) + u')');
    while (c.next()) {
        FieldDef f;
        f.ordinal = int(c.integer(0));
        f.name = c.text(1);
        int size = 0;
        f.type = typeFromDeclared(c.text(2), &size);
        f.size = size;
        f.defaultValue = parseDefault(c.value(4));
        const bool pk = c.integer(5) != 0;
        f.autoIncrement = pk && hasAutoincrement && f.type == JetType::Long;
        f.allowZeroLength = !createText.contains(quoteIdent(f.name) + QStringLiteral("<>''"));
        out << f;
    }
    schemaCache_.insert(key, out);
    return out;
}

// First field whose name matches without regard to case. Throws NoSuchTable through fields() when
// the table is missing.
std::optional<FieldDef> Database::field(const QString& table, const QString& name) {
    for (const FieldDef& f : fields(table)) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) return f;
    }
    return std::nullopt;
}

// Auto fields get only the key declaration. Others get the declared type, then a DEFAULT, a length
// check for sized Text and a non-empty check, in that order. For example, text(Ad, 30, false)
// yields TEXT(30) followed by both named checks.
QString Database::createSql(const QString& table, const QList<FieldDef>& defs) const {
    QStringList cols;
    for (const FieldDef& f : defs) {
        QString col = quoteIdent(f.name) + u' ';
        if (f.autoIncrement) {
            col += QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        } else {
            col += declaredType(f);
            if (!f.defaultValue.isNull()) col += QStringLiteral(" DEFAULT ") + quoteLiteral(f.defaultValue);
            if (f.type == JetType::Text && f.size > 0) col += u' ' + sizeConstraint(f.name, f.size);
            if (f.isText() && !f.allowZeroLength) col += u' ' + nonEmptyConstraint(f.name);
        }
        cols << col;
    }
    return QStringLiteral("CREATE TABLE ") + quoteIdent(table) + QStringLiteral(" (\n  ") +
           cols.join(QStringLiteral(",\n  ")) + QStringLiteral("\n)");
}

void Database::createTable(const QString& table, const QList<FieldDef>& defs) {
    execute(createSql(table, defs));
}

// Checking through field() first means a missing table throws NoSuchTable before any rebuild
// starts.
void Database::addField(const QString& table, const FieldDef& def) {
    if (field(table, def.name)) {
        throw DbError(DbError::FieldExists,
                      QStringLiteral("'%1' tablosunda '%2' alanı zaten var.").arg(table, def.name));
    }
    QList<FieldDef> defs = fields(table);
    defs << def;
    rebuildTable(table, defs);
}

// ALTER TABLE ADD COLUMN without copying any rows. Unlike createSql, it writes no length check, so
// a Text size is kept only in the declared type. When the table is listed in missingFields,
// readMissingAsNull runs after invalidateSchema, which has already cleared the cached fields.
void Database::addFieldInPlace(const QString& table, const FieldDef& def) {
    if (def.autoIncrement) {
        throw DbError(DbError::Sql, QStringLiteral("'%1' alanı yerinde eklenemez.").arg(def.name));
    }
    const QString actual = tableName(table);
    if (actual.isEmpty()) throw DbError(DbError::NoSuchTable, QStringLiteral("'%1' tablosu yok.").arg(table));
    if (field(actual, def.name)) {
        throw DbError(DbError::FieldExists,
                      QStringLiteral("'%1' tablosunda '%2' alanı zaten var.").arg(actual, def.name));
    }
    QString col = quoteIdent(def.name) + u' ' + declaredType(def);
    if (!def.defaultValue.isNull()) col += QStringLiteral(" DEFAULT ") + quoteLiteral(def.defaultValue);
    if (def.isText() && !def.allowZeroLength) col += u' ' + nonEmptyConstraint(def.name);
    execute(QStringLiteral("ALTER TABLE main.%1 ADD COLUMN %2").arg(quoteIdent(actual), col));
    invalidateSchema();
    if (connection_->missingFields.contains(actual.toLower())) readMissingAsNull(actual);
}

// Removes every field whose name matches without regard to case, and throws NoSuchField when none
// was removed.
void Database::dropField(const QString& table, const QString& name) {
    QList<FieldDef> defs = fields(table);
    qsizetype before = defs.size();
    defs.removeIf([&](const FieldDef& f) { return f.name.compare(name, Qt::CaseInsensitive) == 0; });
    if (defs.size() == before) {
        throw DbError(DbError::NoSuchField, QStringLiteral("'%1' tablosunda '%2' alanı yok.").arg(table, name));
    }
    rebuildTable(table, defs);
}

// A rename that only changes case passes the exists check. sources maps the new name to the old
// stored spelling. After the in-place rename, rebuildTable finds the column under its new name and
// copies it.
void Database::renameField(const QString& table, const QString& from, const QString& to) {
    if (field(table, to) && from.compare(to, Qt::CaseInsensitive) != 0) {
        throw DbError(DbError::FieldExists, QStringLiteral("'%1' tablosunda '%2' alanı zaten var.").arg(table, to));
    }
    QList<FieldDef> defs = fields(table);
    bool found = false;
    QHash<QString, QString> sources;
    for (FieldDef& f : defs) {
        if (f.name.compare(from, Qt::CaseInsensitive) == 0) {
            sources.insert(to, f.name);
            f.name = to;
            found = true;
        }
    }
    if (!found) throw DbError(DbError::NoSuchField, QStringLiteral("'%1' tablosunda '%2' alanı yok.").arg(table, from));
    // Rename in place, then rebuild so that the field's checks carry its new name.
    const QString actual = tableName(table);
    Transaction tx(*this);
    execute(QStringLiteral("ALTER TABLE main.%1 RENAME COLUMN %2 TO %3")
                .arg(quoteIdent(actual), quoteIdent(sources.value(to)), quoteIdent(to)));
    rebuildTable(actual, defs);
    tx.commit();
}

// The whole definition is replaced, including type, size, default and flags. Only the stored
// spelling of the name is kept.
void Database::changeFieldType(const QString& table, const QString& name, const FieldDef& newDef) {
    QList<FieldDef> defs = fields(table);
    bool found = false;
    for (FieldDef& f : defs) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) {
            FieldDef d = newDef;
            d.name = f.name;
            f = d;
            found = true;
        }
    }
    if (!found) throw DbError(DbError::NoSuchField, QStringLiteral("'%1' tablosunda '%2' alanı yok.").arg(table, name));
    rebuildTable(table, defs);
}

// Names are matched exactly with case, unlike the other methods here, and names not found are
// ignored. Fields not named follow in their old order. With fields A, B, C and order {C, A}, the
// result is C, A, B.
void Database::setColumnOrder(const QString& table, const QStringList& order) {
    QList<FieldDef> defs = fields(table);
    QList<FieldDef> sorted;
    for (const QString& name : order) {
        for (qsizetype i = 0; i < defs.size(); ++i) {
            if (defs[i].name == name) {
                sorted << defs.takeAt(i);
                break;
            }
        }
    }
    sorted += defs;
    rebuildTable(table, sorted);
}

// Rebuilds by creating a temporary table, copying rows into it, dropping the old table and
// renaming the new one.
void Database::rebuildTable(const QString& table, const QList<FieldDef>& newFields) {
    const QString actual = tableName(table);
    if (actual.isEmpty()) throw DbError(DbError::NoSuchTable, QStringLiteral("'%1' tablosu yok.").arg(table));
    const QList<FieldDef> oldFields = fields(actual);
    auto oldField = [&](const QString& name) -> const FieldDef* {
        for (const FieldDef& f : oldFields) {
            if (f.name.compare(name, Qt::CaseInsensitive) == 0) return &f;
        }
        return nullptr;
    };
    bool oldHasRowidAlias = false;
    for (const FieldDef& f : oldFields) oldHasRowidAlias |= f.autoIncrement;
    // newKeepsKey is set when an auto key exists in both tables, so its values are copied.
    // newNumbersRows is set when a new auto key had no auto key before, so its values are assigned
    // afresh.
    bool newKeepsKey = false;  // new table's integer key is copied from the old one
    bool newNumbersRows = false;
    for (const FieldDef& f : newFields) {
        if (!f.autoIncrement) continue;
        const FieldDef* o = oldField(f.name);
        if (o && o->autoIncrement) newKeepsKey = true;
        else newNumbersRows = true;
    }

    auto step = [](const QString& s) {
        if (rebuildHook()) rebuildHook()(s);
    };
    const QString tmp = QStringLiteral("belgeon_rebuild_") + actual;
    // A view that reads the table's missing fields goes while the table is
    // rebuilt, and comes back over the new table for the fields it still lacks.
    struct MissingView {
        Database& db;
        QString table;
        bool held;
        // Runs as the stack unwinds too, so the view comes back even when a step throws.
        ~MissingView() {
            if (held) db.readMissingAsNull(table);
        }
    } missingView{*this, actual, connection_->missingFields.contains(actual.toLower())};
    if (missingView.held) dropMissingView(actual);
    QVariant oldSeq;
    // The seq value is read before the drop, because dropping a table removes its row in
    // sqlite_sequence.
    if (newKeepsKey) {
        oldSeq = scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=?"), {actual});
    }

    Transaction tx(*this);
    step(QStringLiteral("create"));
    execute(createSql(tmp, newFields));

    // A new field with no old counterpart is filled from NULL, so it holds NULL rather than its
    // default.
    QStringList targets, sources;
    for (const FieldDef& f : newFields) {
        const FieldDef* o = oldField(f.name);
        // Left out of the copy so that SQLite numbers these keys in the ORDER BY rowid order.
        if (f.autoIncrement && !(o && o->autoIncrement)) continue;  // numbered afresh
        targets << quoteIdent(f.name);
        sources << (o ? quoteIdent(o->name) : QStringLiteral("NULL"));
    }
    // Keep the stored order: copy the row ids where no key column carries them.
    const bool copyRowid = !newKeepsKey && !newNumbersRows;
    // With an auto key in both tables, that column carries the row id. With a freshly numbered
    // key, the ids are new, so rowid is copied only when there is neither.
    if (copyRowid) {
        targets.prepend(QStringLiteral("rowid"));
        sources.prepend(QStringLiteral("rowid"));
    }
    step(QStringLiteral("copy"));
    if (!targets.isEmpty()) {
        execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM main.%4 ORDER BY rowid")
                    .arg(quoteIdent(tmp), targets.join(u','), sources.join(u','), quoteIdent(actual)));
    } else {
        execute(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdent(tmp)));
        execute(QStringLiteral("DELETE FROM %1").arg(quoteIdent(tmp)));
    }
    step(QStringLiteral("drop"));
    execute(QStringLiteral("DROP TABLE main.") + quoteIdent(actual));
    step(QStringLiteral("rename"));
    execute(QStringLiteral("ALTER TABLE main.%1 RENAME TO %2").arg(quoteIdent(tmp), quoteIdent(actual)));
    // Keeps numbers given to rows deleted since from being reused. For example, with an old seq of
    // 120 and 100 as the highest copied key, seq is set back to 120 and the next key is 121.
    if (newKeepsKey && !oldSeq.isNull()) {
        execute(QStringLiteral("UPDATE sqlite_sequence SET seq=max(seq, ?) WHERE name=?"), {oldSeq, actual});
    }
    step(QStringLiteral("commit"));
    tx.commit();
    // Runs after the commit, so cached fields and statements that still describe the old table are
    // dropped.
    invalidateSchema();
}

}  // namespace belgeon
