/*
 * Holds the fourteen table layouts and the helpers that create, look up and upgrade them.
 * makeTables builds the table list once, on the first call to schemaTables, and every lookup and
 * creation step reads from that cached list. createSchema builds a new file: all tables first,
 * then the indexes. bringUpToDate upgrades an older file in place. It adds the needed fields the
 * file lacks and then the indexes it lacks, inside one committed transaction, and writes nothing
 * when both are already present. Index creation skips any table or field the file does not have,
 * so it can run on any file, old or new.
 */
#include "db/schema.h"

#include <QHash>

namespace belgeon {

namespace {

using F = FieldDef;

// Returns a new list on each call. DIZAYN, DIZAYN_DEFAULT, IRSALIYE_DIZAYN and
// IRSALIYE_DIZAYN_DEFAULT all get identical fields from it.
QList<FieldDef> layoutFields() {
    return {F::longInt("id"), F::text("alan_adi", 50), F::dbl("dikey"), F::dbl("yatay"), F::single("en"),
            F::single("boy")};
}

// The order of each field list is the column order createSchema uses for a new table. The order of
// the tables is the order they are created in and listed by schemaTables.
QList<TableDef> makeTables() {
    QList<TableDef> t;
    t << TableDef{QStringLiteral("AYARLAR"),
                  {F::longInt("id"),
                   F::text("kdv_orani", 10),
                   F::text("veritabani", 255),
                   F::text("PARA_SEMBOLU", 20),
                   F::text("PARA_ADI", 50),
                   F::text("ONDALIK_PARA_SEMBOLU", 20),
                   F::text("ONDALIK_PARA_ADI", 50),
                   F::yesNo("KDV_otohesap"),
                   F::text("yazitipi", 100),
                   F::text("yaziboyutu", 10),
                   F::text("form_adi", 100),
                   F::text("satirarasi", 10),
                   F::text("dipnot1", 255),
                   F::text("dipnot2", 255),
                   F::text("genelnot", 255),
                   F::text("faturahareketleri_ust", 10),
                   F::yesNo("iskontobas"),
                   F::yesNo("kdvbas"),
                   F::yesNo("aratoplambas"),
                   F::yesNo("geneltoplambas"),
                   // fields of later versions, in the order the upgrade adds them
                   F::text("iskonto_etiket", 50),
                   F::text("kdv_etiket", 50),
                   F::text("aratoplam_etiket", 50),
                   F::text("geneltoplam_etiket", 50),
                   F::integer("tevkifat"),
                   F::text("tevkifat_etiket", 50),
                   F::yesNo("tevkifatbas"),
                   F::yesNo("yalnizbas"),
                   F::integer("kurus"),
                   F::memo("arkaplan"),
                   F::yesNo("yuvarla"),
                   F::text("yuvarlama_hanesi", 1),
                   F::yesNo("masrafbas"),
                   F::text("masraf_etiket", 50),
                   F::text("tahsiledilecektutar_etiket", 50),
                   F::text("tevkifat_tahsil_etiket", 50),
                   F::text("faturamatrah_etiket", 50),
                   F::text("serino", 2),
                   F::yesNo("miktar_kurus"),
                   F::memo("yedekleme_yeri"),
                   F::text("sonyedekleme_zamani", 50),
                   F::text("ozelvergi_etiket", 50),
                   F::single("ozelvergi_oran"),
                   F::yesNo("otvlikdv"),
                   F::text("tevkifat_pay", 2),
                   F::text("tevkifat_payda", 2),
                   F::text("yazici", 255),
                   F::single("kopya_adeti"),
                   F::yesNo("eposta_gonder"),
                   F::text("dizaynadi", 255, false)}};
    t << TableDef{QStringLiteral("IRSALIYE_AYARLAR"),
                  {F::longInt("id"), F::text("yazitipi", 100), F::text("yaziboyutu", 10), F::text("form_adi", 100),
                   F::text("satirarasi", 10), F::text("dipnot1", 255), F::text("dipnot2", 255),
                   F::text("genelnot", 255), F::text("irsaliyehareketleri_ust", 10), F::memo("arkaplan"),
                   F::text("serino", 2), F::text("yazici", 255), F::single("kopya_adeti"),
                   F::text("dizaynadi", 255, false)}};
    t << TableDef{QStringLiteral("eposta_ayarlar"),
                  {F::text("smtp_server", 255), F::text("smtp_port", 10), F::yesNo("use_ssl"), F::longInt("timeout"),
                   F::yesNo("smtp_auth"), F::text("username", 255), F::text("password", 255),
                   F::text("kimden", 255)}};
    t << TableDef{QStringLiteral("MUSTERI"),
                  {F::text("KODU", 50), F::memo("ADI_SOYADI"), F::text("adresi1", 255), F::text("adresi2", 255),
                   F::text("vergidairesi", 100), F::text("vergino", 50), F::text("telefonu", 50), F::autoLong("ID"),
                   F::text("eposta", 100), F::text("faks_no", 15)}};
    t << TableDef{QStringLiteral("STOK"),
                  {F::text("STOK_KODU", 50), F::text("STOK_ADI", 255), F::text("FIYATI", 50), F::text("BIRIMI", 50),
                   F::text("VERGI_ORANI", 10)}};
    t << TableDef{QStringLiteral("FATURALAR"),
                  {F::autoLong("ID"),
                   F::longInt("FATURANO"),
                   F::text("musterikodu", 50),
                   F::text("adresi1", 255),
                   F::text("adresi2", 255),
                   F::text("vergidairesi", 100),
                   F::text("vergino", 50),
                   F::text("fatura_tarihi", 20),
                   F::text("irsaliye_tarihi", 20),
                   F::text("irsaliye_no", 255),
                   F::integer("kdvdahil"),
                   F::memo("fatura_notu"),
                   F::text("urunkodu", 50),
                   F::text("ACIKLAMA", 255),
                   F::text("MIKTAR", 50),
                   F::text("Birimi", 50),
                   F::text("BR_FIYAT", 50),
                   F::text("iskonto", 20),
                   F::text("vergi_orani", 10),
                   F::text("kdv_tutari", 50),
                   F::text("TUTAR", 50),
                   F::text("alis_satis", 1),
                   F::memo("ADI_SOYADI"),
                   F::yesNo("tevkifatli"),
                   F::text("Ozelkod", 50),
                   F::text("Masraf", 50),
                   F::text("Serino", 2),
                   F::yesNo("ozelvergili"),
                   F::text("ozelvergi_oran", 10),
                   F::text("ozelvergi_tutar", 20),
                   F::memo("irsaliyeleri"),  // the waybills the line holds (waybillRefsText)
                   // the money rules the invoice was issued with, as the settings held them
                   F::text("kurus", 10),
                   F::yesNo("yuvarla"),
                   F::text("yuvarlama_hanesi", 1),
                   F::yesNo("otvlikdv"),
                   F::text("tevkifat_pay", 2),
                   F::text("tevkifat_payda", 2),
                   F::text("PARA_SEMBOLU", 20),
                   F::text("ONDALIK_PARA_SEMBOLU", 20),
                   F::yesNo("kdv_oranda_yuvarla")}};
    t << TableDef{QStringLiteral("temp"),
                  {F::autoLong("ID"), F::text("urunkodu", 50), F::text("Ozelkod", 50), F::text("aciklama", 255),
                   F::text("miktar", 50), F::text("birimi", 50), F::text("br_fiyat", 50), F::text("iskonto", 20),
                   F::text("VERGI_ORANI", 10), F::text("kdv_tutari", 50), F::text("tutar", 50), F::text("Serino", 2),
                   F::longInt("faturano"), F::text("musterikodu", 50), F::memo("adi_soyadi"), F::text("adresi1", 255),
                   F::text("adresi2", 255), F::text("vergidairesi", 100), F::text("vergino", 50),
                   F::integer("kdvdahil"), F::text("fatura_tarihi", 20), F::text("irsaliye_no", 255),
                   F::text("irsaliye_tarihi", 20), F::memo("fatura_notu"), F::integer("sahibi"),
                   F::memo("irsaliyeleri")}};
    t << TableDef{QStringLiteral("FATURA_OZET"),
                  {F::longInt("faturano"), F::text("fatura_tarihi", 20), F::text("MUSTERI_KODU", 50),
                   F::memo("musteri_adi"), F::text("aratoplam", 50), F::text("iskonto", 50), F::text("kdv", 50),
                   F::text("geneltoplam", 50), F::text("alis_satis", 1), F::date("fatura_tarihi2"),
                   F::text("Serino", 2), F::text("ozelvergi", 20)}};
    t << TableDef{QStringLiteral("irsaliyeler"),
                  {F::text("irsaliye_no", 50), F::text("musterikodu", 50), F::text("adresi1", 255),
                   F::text("adresi2", 255), F::text("vergidairesi", 100), F::text("vergino", 50),
                   F::text("irsaliye_tarihi", 20), F::memo("irsaliye_notu"), F::yesNo("faturalandi"),
                   F::text("giris_cikis", 1), F::text("urunkodu", 50), F::text("ACIKLAMA", 255),
                   F::text("MIKTAR", 50), F::text("Birimi", 50), F::memo("ADI_SOYADI"), F::text("sevk_tarihi", 10),
                   F::text("faturano", 10), F::text("Serino", 2), F::text("ozelkod", 50),
                   // the invoice that billed the waybill; Null: none, or billed before it was kept
                   F::text("faturalayan_serino", 2), F::longInt("faturalayan_no"), F::autoLong("ID")}};
    t << TableDef{QStringLiteral("temp_irsaliye_cikis"),
                  {F::autoLong("ID"), F::text("Serino", 2), F::text("irsaliye_no", 50), F::text("urunkodu", 50),
                   F::text("aciklama", 255), F::text("miktar", 50), F::text("birimi", 50)}};
    t << TableDef{QStringLiteral("DIZAYN"), layoutFields()};
    t << TableDef{QStringLiteral("DIZAYN_DEFAULT"), layoutFields()};
    t << TableDef{QStringLiteral("IRSALIYE_DIZAYN"), layoutFields()};
    t << TableDef{QStringLiteral("IRSALIYE_DIZAYN_DEFAULT"), layoutFields()};
    return t;
}

}  // namespace

// The function-local static is built once, on the first call, and C++ makes that first build
// thread-safe. The returned reference stays valid for the rest of the program.
const QList<TableDef>& schemaTables() {
    static const QList<TableDef> tables = makeTables();
    return tables;
}

// Does a linear search that ignores letter case, so "faturalar" finds FATURALAR. An unknown name
// throws DbError NoSuchTable instead of returning an empty layout.
const TableDef& schemaTable(const QString& name) {
    for (const TableDef& t : schemaTables()) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return t;
    }
    throw DbError(DbError::NoSuchTable, QStringLiteral("'%1' tablosu şemada yok.").arg(name));
}

// Throws for an unknown table through schemaTable, but returns 0 for an unknown field or a field
// that is not text. For example, STOK.stok_kodu gives 50 and FATURALAR.kdvdahil (an integer) gives
// 0.
int textFieldSize(const QString& table, const QString& field) {
    for (const FieldDef& f : schemaTable(table).fields) {
        if (f.name.compare(field, Qt::CaseInsensitive) == 0) return f.type == JetType::Text ? f.size : 0;
    }
    return 0;
}

// Tables go in before indexes because createSchemaIndexes skips any table the file does not hold
// yet. The commit comes only after both steps, so a throw leaves this transaction uncommitted.
void createSchema(Database& db) {
    Database::Transaction tx(db);
    for (const TableDef& t : schemaTables()) db.createTable(t.name, t.fields);
    createSchemaIndexes(db);
    tx.commit();
}

namespace {

// irsaliye_no without the blanks at either end (every character that Qt's
// trimming takes for a blank).
QString trimmedWaybillNumber() {
    return QStringLiteral(
        "trim(irsaliye_no, char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196, 8197, "
        "8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288))");
}

}  // namespace

// GLOB '*[^0-9]*' matches any text that contains a non-digit, so NOT GLOB keeps digit-only
// numbers: " 0042 " passes and "A12" does not. A Null irsaliye_no trims to Null and the condition
// is not true for it, so such a row falls outside the partial index.
QString waybillNumberIsDigits() { return trimmedWaybillNumber() + QStringLiteral(" NOT GLOB '*[^0-9]*'"); }

// ltrim drops leading zeros after the blanks are trimmed, so " 0042 " becomes "42". Because the
// index sorts by length first, "99" (length 2) comes before "100" (length 3), which matches
// numeric order.
QString waybillNumberDigits() { return QStringLiteral("ltrim(%1, '0')").arg(trimmedWaybillNumber()); }

// The lambda builds an IndexDef with no terms and no condition, so its fields are also its
// columns. The list is built once and kept as a static.
const QList<IndexDef>& schemaIndexes() {
    auto index = [](const char* name, const QString& table, std::initializer_list<const char*> fields) {
        IndexDef i{QLatin1String(name), table, {}};
        for (const char* f : fields) i.fields << QLatin1String(f);
        return i;
    };
    // One for every look-up by key, numbering and date range of the documents.
    static const QList<IndexDef> indexes = {
        index("FATURALAR_FATURANO", tables::FATURALAR, {"FATURANO"}),
        index("FATURALAR_seri_no", tables::FATURALAR, {"Serino", "FATURANO"}),
        index("FATURALAR_numaralama", tables::FATURALAR, {"Serino", "alis_satis", "FATURANO"}),
        index("FATURALAR_musteri", tables::FATURALAR, {"musterikodu"}),
        index("FATURA_OZET_faturano", tables::FATURA_OZET, {"faturano"}),
        index("FATURA_OZET_seri_no", tables::FATURA_OZET, {"serino", "faturano"}),
        index("FATURA_OZET_tarih", tables::FATURA_OZET, {"fatura_tarihi2"}),
        index("irsaliyeler_seri_no", tables::irsaliyeler, {"Serino", "irsaliye_no"}),
        index("irsaliyeler_musteri", tables::irsaliyeler, {"musterikodu"}),
        index("irsaliyeler_faturalayan", tables::irsaliyeler, {"faturalayan_no", "faturalayan_serino"}),
        IndexDef{QStringLiteral("irsaliyeler_numara"), tables::irsaliyeler,
                 {QStringLiteral("Serino"), QStringLiteral("irsaliye_no")},
                 {QStringLiteral("Serino"), QStringLiteral("length(%1)").arg(waybillNumberDigits()),
                  waybillNumberDigits()},
                 waybillNumberIsDigits()},
    };
    return indexes;
}

// The quoted lambda doubles any embedded double quote, so a"b becomes "a""b". tableName returns
// the name as the file spells it, or an empty string when the table is missing.
void createSchemaIndexes(Database& db) {
    auto quoted = [](QString n) { return u'"' + n.replace(u'"', QStringLiteral("\"\"")) + u'"'; };
    Database::Transaction tx(db);
    for (const IndexDef& i : schemaIndexes()) {
        const QString table = db.tableName(i.table);
        if (table.isEmpty()) continue;
        QStringList fields;
        for (const QString& f : i.fields) {
            // After the first missing field the loop stops, the counts differ, and the whole index
            // is skipped rather than built on only some of its columns.
            if (!db.field(table, f)) break;  // an older table without the field: no index
            fields << quoted(f);
        }
        if (fields.size() != i.fields.size()) continue;
        // Here a term that names one of the index's fields is quoted, and any other term is an SQL
        // expression that goes in exactly as written.
        if (!i.terms.isEmpty()) {
            fields.clear();
            for (const QString& t : i.terms) fields << (i.fields.contains(t) ? quoted(t) : t);
        }
        // This produces, for example, CREATE INDEX IF NOT EXISTS "FATURALAR_seri_no" ON
        // "FATURALAR" ("Serino","FATURANO"). IF NOT EXISTS keeps any index already stored under
        // that name, whatever its columns, so running this again changes nothing.
        db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)%4")
                       .arg(quoted(i.name), quoted(table), fields.join(u','),
                            i.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + i.where));
    }
    tx.commit();
}

// Each entry copies its FieldDef from the schema, so a field added to an older file gets the same
// type and size as in a new file. fieldOf compares names with exact case, unlike schemaTable. A
// name that is not in the schema throws NoSuchField when the list is first built.
const QList<NeededField>& fieldsNeededAtStart() {
    static const QList<NeededField> fields = [] {
        auto fieldOf = [](const QString& table, const char* name) {
            for (const FieldDef& f : schemaTable(table).fields) {
                if (f.name == QLatin1String(name)) return NeededField{table, f};
            }
            throw DbError(DbError::NoSuchField, QStringLiteral("'%1' alanı şemada yok.").arg(QLatin1String(name)));
        };
        return QList<NeededField>{
            // the money rules an invoice is saved with
            fieldOf(tables::FATURALAR, "ozelvergi_oran"),
            fieldOf(tables::FATURALAR, "kurus"),
            fieldOf(tables::FATURALAR, "yuvarla"),
            fieldOf(tables::FATURALAR, "yuvarlama_hanesi"),
            fieldOf(tables::FATURALAR, "otvlikdv"),
            fieldOf(tables::FATURALAR, "tevkifat_pay"),
            fieldOf(tables::FATURALAR, "tevkifat_payda"),
            fieldOf(tables::FATURALAR, "PARA_SEMBOLU"),
            fieldOf(tables::FATURALAR, "ONDALIK_PARA_SEMBOLU"),
            fieldOf(tables::FATURALAR, "kdv_oranda_yuvarla"),
            // the invoice that billed a waybill, and the waybills an invoice holds
            fieldOf(tables::irsaliyeler, "faturalayan_serino"),
            fieldOf(tables::irsaliyeler, "faturalayan_no"),
            fieldOf(tables::FATURALAR, "irsaliyeleri"),
            fieldOf(tables::temp, "irsaliyeleri"),
        };
    }();
    return fields;
}

namespace {

// An index of the schema that the file lacks while it holds its table and fields.
bool lacksSchemaIndex(Database& db) {
    // Returns true at the first index whose table exists and whose fields are all present or about
    // to be added, but whose name is not in sqlite_master. SQLite index names ignore case, which
    // is why NOCASE is used. Only the name is checked, not the columns.
    for (const IndexDef& i : schemaIndexes()) {
        const QString table = db.tableName(i.table);
        if (table.isEmpty()) continue;
        bool hasFields = true;
        for (const QString& f : i.fields) {
            // A needed field still to be added is added before the indexes.
            bool needed = false;
            for (const NeededField& n : fieldsNeededAtStart())
                needed = needed || (n.table.compare(table, Qt::CaseInsensitive) == 0 && n.field.name == f);
            hasFields = hasFields && (needed || db.field(table, f));
        }
        if (hasFields && db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                                                  "name = ? COLLATE NOCASE"),
                                   {i.name})
                                 .toInt() == 0)
            return true;
    }
    return false;
}

}  // namespace

// The field is copied by value so that clearing its default does not change the cached schema.
// Fields the table already has are skipped. Each added field is reported with the table's stored
// spelling, for example "FATURALAR.kurus".
QStringList addFieldsInPlace(Database& db, const QString& table, const QList<FieldDef>& fields) {
    QStringList added;
    const QString actual = db.tableName(table);
    for (FieldDef field : fields) {
        if (db.field(actual, field.name)) continue;
        field.defaultValue = QVariant();  // stored rows keep Null: they were made without it
        db.addFieldInPlace(actual, field);
        added << actual + u'.' + field.name;
    }
    return added;
}

// Only DbError is caught. Any other exception goes to the caller.
UpToDateResult bringUpToDate(Database& db) {
    UpToDateResult result;
    const QString countIndexes = QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index'");
    int indexesBefore = 0;
    QList<NeededField> missing;
    try {
        // The index count is taken before any change. Comparing it with the count afterwards is
        // how changed learns whether createSchemaIndexes added something.
        indexesBefore = db.scalar(countIndexes).toInt();
        for (const NeededField& n : fieldsNeededAtStart()) {
            const QString table = db.tableName(n.table);
            if (table.isEmpty() || db.field(table, n.field.name)) continue;
            missing << NeededField{table, n.field};
        }
        // This early return happens before any transaction opens, so a file that is already up to
        // date is only read.
        if (missing.isEmpty() && !lacksSchemaIndex(db)) return result;  // up to date: nothing is written
        Database::Transaction tx(db);
        // The fields are added before the indexes in the same transaction, because
        // irsaliyeler_faturalayan can only be built once faturalayan_no and faturalayan_serino
        // exist.
        for (const NeededField& n : missing) result.added += addFieldsInPlace(db, n.table, {n.field});
        createSchemaIndexes(db);
        tx.commit();
        // For example, with no missing fields and one missing index, the count rises by one and
        // changed becomes true.
        result.changed = !missing.isEmpty() || db.scalar(countIndexes).toInt() != indexesBefore;
    } catch (const DbError& e) {
        // The transaction was not committed, so nothing counts as added. stillMissing holds what
        // the scan had found before the error, which is empty if the error came during the scan
        // itself.
        result.added.clear();
        result.stillMissing = missing;
        result.failure = e.description();
        result.failureNumber = e.number();
    }
    return result;
}

}  // namespace belgeon
