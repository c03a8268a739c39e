/*
 * Builds databases shaped like older program versions through the database layer, and reads any
 * database back as text so that tests can compare it whole. olderFields derives a table's field
 * list from the current schema by dropping and retyping fields. writeOldestDatabase uses it for
 * nearly every table, then fills in settings, layouts, customers, waybills and one invoice. dump
 * lists the tables sorted by name, each with its field definitions and its rows in rowid order, so
 * two dumps are equal only when structure and content both match. RecordingSink hands out a
 * MaintenanceSink whose callbacks append to its own lists.
 */
#pragma once

// Databases of older program versions, built with the database layer, and
// helpers to look at a database whole.

#include "layout/factory.h"
#include "db/schema.h"
#include "maintenance/maintenance.h"
#include "platform/database/database.h"

#include <QStringList>

#include <ostream>

// Lets gtest show a QString in a failed expectation as quoted text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace belgeon::test {

// The schema's fields of `table` without `drop` (exact names), with `retype` applied.
inline QList<FieldDef> olderFields(const QString& table, const QStringList& drop,
                                   const QList<FieldDef>& retype = {}) {
    QList<FieldDef> out;
    // The field is taken by value, so a retype can replace it without touching the schema's
    // definition; the schema's field order is kept.
    for (FieldDef f : schemaTable(table).fields) {
        // Drop names must match exactly, so "ID" and "id" are different fields; a dropped field is
        // skipped before any retype could apply to it.
        if (drop.contains(f.name)) continue;
        for (const FieldDef& r : retype) {
            // A retype entry replaces the whole definition, not just its type; if the same name
            // appears twice in retype, the later entry wins.
            if (r.name == f.name) f = r;
        }
        out << f;
    }
    return out;
}

// The oldest database the upgrade knows: none of the later fields, customer
// titles as short text, a waybill table with "id", old header fields on the
// waybill scratch table, a summary table whose customer code is Text 30.
inline void writeOldestDatabase(const QString& path) {
    Database db = Database::create(path);
    // All tables and rows go in under this one transaction, which is committed at the end.
    Database::Transaction tx(db);
    using F = FieldDef;
    db.createTable("AYARLAR", olderFields("AYARLAR",
        {"iskonto_etiket", "kdv_etiket", "aratoplam_etiket", "geneltoplam_etiket", "tevkifat", "tevkifat_etiket",
         "tevkifatbas", "yalnizbas", "kurus", "arkaplan", "yuvarla", "yuvarlama_hanesi", "masrafbas",
         "masraf_etiket", "tahsiledilecektutar_etiket", "tevkifat_tahsil_etiket", "faturamatrah_etiket", "serino",
         "miktar_kurus", "yedekleme_yeri", "sonyedekleme_zamani", "ozelvergi_etiket", "ozelvergi_oran", "otvlikdv",
         "tevkifat_pay", "tevkifat_payda", "yazici", "kopya_adeti", "eposta_gonder", "dizaynadi"}));
    db.createTable("IRSALIYE_AYARLAR",
                   olderFields("IRSALIYE_AYARLAR", {"arkaplan", "serino", "yazici", "kopya_adeti", "dizaynadi"}));
    db.createTable("eposta_ayarlar", schemaTable("eposta_ayarlar").fields);
    db.createTable("MUSTERI", olderFields("MUSTERI", {"ID", "eposta", "faks_no"}, {F::text("ADI_SOYADI", 100)}));
    db.createTable("STOK", schemaTable("STOK").fields);
    db.createTable("FATURALAR", olderFields("FATURALAR",
        {"tevkifatli", "Ozelkod", "Masraf", "Serino", "ozelvergili", "ozelvergi_oran", "ozelvergi_tutar",
         "irsaliyeleri", "kurus",
         "yuvarla", "yuvarlama_hanesi", "otvlikdv", "tevkifat_pay", "tevkifat_payda", "PARA_SEMBOLU",
         "ONDALIK_PARA_SEMBOLU", "kdv_oranda_yuvarla"},
        {F::text("ADI_SOYADI", 255)}));
    // Besides the three dropped fields, the oldest scratch invoice table has its columns in
    // reverse schema order.
    QList<FieldDef> temp = olderFields("temp", {"Serino", "sahibi", "irsaliyeleri"});
    std::reverse(temp.begin(), temp.end());
    db.createTable("temp", temp);
    db.createTable("FATURA_OZET", olderFields("FATURA_OZET", {"fatura_tarihi2", "Serino", "ozelvergi"},
                                              {F::text("MUSTERI_KODU", 30)}));
    QList<FieldDef> waybill = olderFields("irsaliyeler",
                                          {"sevk_tarihi", "faturano", "Serino", "ozelkod", "faturalayan_serino",
                                           "faturalayan_no", "ID"},
                                          {F::text("ADI_SOYADI", 255)});
    // The dropped upper-case "ID" is replaced by a lower-case "id" long integer placed first.
    waybill.prepend(F::longInt("id"));
    db.createTable("irsaliyeler", waybill);
    // This table is built by hand rather than from the schema, with the old header fields the
    // header comment names.
    db.createTable("temp_irsaliye_cikis",
                   {F::longInt("id"), F::text("musterino", 50), F::text("irsaliye_no", 50), F::text("adresi1", 255),
                    F::text("Adresi2", 255), F::text("urunkodu", 50), F::text("aciklama", 255), F::text("miktar", 50),
                    F::text("birimi", 50)});
    // Each of the four layout tables is made without its "en" and "boy" fields.
    for (const char* t : {"DIZAYN", "DIZAYN_DEFAULT", "IRSALIYE_DIZAYN", "IRSALIYE_DIZAYN_DEFAULT"}) {
        db.createTable(t, olderFields(t, {"en", "boy"}));
    }

    NamedValues settings = recordValues(factorySettings());
    NamedValues kept;
    // Only factory settings whose field exists in the older AYARLAR are kept, because the dropped
    // fields have no column to take them.
    for (const auto& v : settings) {
        if (db.field("AYARLAR", v.first)) kept << v;
    }
    db.insert("AYARLAR", kept);
    db.insert("IRSALIYE_AYARLAR", {{"id", 1}, {"yazitipi", "Arial"}, {"yaziboyutu", "10"}, {"form_adi", "A4"},
                                   {"satirarasi", "0,50"}, {"irsaliyehareketleri_ust", "10,50"}});
    db.insert("MUSTERI", {{"KODU", "M1"}, {"ADI_SOYADI", "Birinci Müşteri"}});
    db.insert("MUSTERI", {{"KODU", "M2"}, {"ADI_SOYADI", "İkinci Müşteri"}});
    for (const auto& r : factoryInvoiceLayout()) {
        // Only position fields are copied, and each is dereferenced, so every factory layout row
        // must have id, alan_adi, dikey and yatay set.
        db.insert("DIZAYN", {{"id", *r.id}, {"alan_adi", *r.alan_adi}, {"dikey", *r.dikey}, {"yatay", *r.yatay}});
    }
    for (const auto& r : factoryWaybillLayout()) {
        db.insert("IRSALIYE_DIZAYN",
                  {{"id", *r.id}, {"alan_adi", *r.alan_adi}, {"dikey", *r.dikey}, {"yatay", *r.yatay}});
    }
    // This makes three waybills with ids 10, 20 and 30 and numbers "100", "101" and "102"; only
    // the second (i == 1) is marked as invoiced.
    for (int i = 0; i < 3; ++i) {
        db.insert("irsaliyeler", {{"id", 10 * (i + 1)}, {"irsaliye_no", QString::number(100 + i)},
                                  {"ADI_SOYADI", "Müşteri"}, {"giris_cikis", "C"}, {"faturalandi", i == 1}});
    }
    // The scratch row's irsaliye_no "100" matches the first waybill.
    db.insert("temp_irsaliye_cikis", {{"id", 5}, {"musterino", "9"}, {"irsaliye_no", "100"}, {"Adresi2", "x"}});
    // Amounts and the date are stored as Turkish-form text; the summary row below refers to this
    // invoice 1 for customer M1.
    db.insert("FATURALAR", {{"FATURANO", 1}, {"musterikodu", "M1"}, {"ADI_SOYADI", "Birinci Müşteri"},
                            {"fatura_tarihi", "05.03.2012"}, {"TUTAR", "100,00"}, {"kdv_tutari", "18,00"},
                            {"alis_satis", "S"}});
    db.insert("FATURA_OZET", {{"faturano", 1}, {"MUSTERI_KODU", "M1"}});
    tx.commit();
}

// Every table's rows, in stored order, as text.
inline QStringList dump(Database& db) {
    QStringList out;
    QStringList tables = db.tableNames();
    // Sorting makes the dump independent of the order tableNames returns.
    tables.sort();
    for (const QString& t : tables) {
        QStringList names;
        for (const FieldDef& f : db.fields(t)) {
            // Each field is written as name:type:size:autoIncrement:allowZeroLength, so a change
            // in any of these makes two dumps differ.
            names << QStringLiteral("%1:%2:%3:%4:%5")
                         .arg(f.name, jetTypeName(f.type))
                         .arg(f.size)
                         .arg(f.autoIncrement)
                         .arg(f.allowZeroLength);
        }
        out << t + u'(' + names.join(u',') + u')';
        // Ordering by rowid gives the stored order; the quotes keep names such as "temp" or
        // mixed-case names usable as identifiers.
        const RecordSet rs = db.query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t));
        for (int r = 0; r < rs.rowCount(); ++r) {
            QStringList values;
            // A null is written as "<null>", so it never compares equal to an empty text value.
            for (const QVariant& v : rs.row(r)) values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            out << QStringLiteral("  ") + values.join(u'|');
        }
    }
    return out;
}

inline QStringList dump(const QString& path) {
    Database db = Database::open(path);
    return dump(db);
}

// The field names come in the order db.fields gives them.
inline QStringList fieldNames(Database& db, const QString& table) {
    QStringList out;
    for (const FieldDef& f : db.fields(table)) out << f.name;
    return out;
}

// A sink that keeps every line and error.
struct RecordingSink {
    QStringList lines;
    QStringList selected;
    QStringList errors;
    int invalidations = 0;
    // Each callback captures this, so the RecordingSink must outlive every use of the returned
    // sink.
    MaintenanceSink sink() {
        MaintenanceSink s;
        s.line = [this](const QString& l, bool select) {
            lines << l;
            // A selected line is kept in both lists, so selected is always a subsequence of lines.
            if (select) selected << l;
        };
        s.error = [this](const QString& e) { errors << e; };
        // This counts every settingsInvalidated call; tests check only a lower bound.
        s.settingsInvalidated = [this] { ++invalidations; };
        return s;
    }
};

}  // namespace belgeon::test
