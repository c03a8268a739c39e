#pragma once

#include "platform/database/database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace belgeon {

struct TableDef {
    QString name;
    QList<FieldDef> fields;
};

// The fourteen tables of the database, each with its fields in their order.
const QList<TableDef>& schemaTables();
// The table of that name (matched without regard to case); throws when unknown.
const TableDef& schemaTable(const QString& name);
// The characters a text field of the schema takes (a box's typing limit); 0 for none.
int textFieldSize(const QString& table, const QString& field);

// Creates every table of the schema in an empty database.
void createSchema(Database& db);

// The indexes of the schema (without collation, built-in functions only).
struct IndexDef {
    QString name;
    QString table;
    QStringList fields;       // the fields it needs; its columns when `terms` is empty
    QStringList terms = {};   // otherwise its columns: field names or expressions over the fields
    QString where = {};       // the condition of a partial index
};
const QList<IndexDef>& schemaIndexes();
// Creates the indexes that the database lacks, in one transaction; a missing
// table or field is passed over.
void createSchemaIndexes(Database& db);

// Adds the fields of `fields` that `table` lacks (by name, any letter case) at
// its end in place, with SQLite's ADD COLUMN: no row is copied, nothing else in
// the file changes, and the rows stored before hold Null in them (a default is
// left out: it would stand in every stored row). The start and the repair add
// fields so. Returns "TABLE.field" of each field added. Not for an
// auto-increment field.
QStringList addFieldsInPlace(Database& db, const QString& table, const QList<FieldDef>& fields);

// A field the program's saves and look-ups need that a database made by an
// older version may lack.
struct NeededField {
    QString table;
    FieldDef field;
};
const QList<NeededField>& fieldsNeededAtStart();
// What bringing a database up to date did.
struct UpToDateResult {
    QStringList added;               // "TABLE.field" of every field added
    QList<NeededField> stillMissing; // the needed fields the file still lacks (a failure)
    QString failure;                 // why they could not be added; empty when nothing failed
    int failureNumber = 0;           // its DbError number
    bool changed = false;            // a field or an index was added
};
// Brings an older database up to what the program needs before its first save,
// in place and in one transaction: adds the needed fields it lacks at the end of
// their tables without copying a row (rows already stored hold Null there) and
// the indexes it lacks. Nothing the file holds besides changes: its other
// fields, values, indexes, triggers and views stay as they are. A missing table
// is passed over. When the file cannot take the change (read-only, full, ...)
// nothing is changed and the result names the fields still missing and why.
UpToDateResult bringUpToDate(Database& db);

// A waybill number as the numbering reads it (irsaliyeler.irsaliye_no): the
// rows whose text, blanks at either end dropped, is digits only; their digits
// without leading zeros. An index orders each series by the length of those
// digits, then by the digits, so the greatest number comes first walking down.
QString waybillNumberIsDigits();   // SQL condition
QString waybillNumberDigits();     // SQL expression

// Names of the tables, as the program writes them.
namespace tables {
inline const QString AYARLAR = QStringLiteral("AYARLAR");
inline const QString IRSALIYE_AYARLAR = QStringLiteral("IRSALIYE_AYARLAR");
inline const QString eposta_ayarlar = QStringLiteral("eposta_ayarlar");
inline const QString MUSTERI = QStringLiteral("MUSTERI");
inline const QString STOK = QStringLiteral("STOK");
inline const QString FATURALAR = QStringLiteral("FATURALAR");
inline const QString temp = QStringLiteral("temp");
inline const QString FATURA_OZET = QStringLiteral("FATURA_OZET");
inline const QString irsaliyeler = QStringLiteral("irsaliyeler");
inline const QString temp_irsaliye_cikis = QStringLiteral("temp_irsaliye_cikis");
inline const QString DIZAYN = QStringLiteral("DIZAYN");
inline const QString DIZAYN_DEFAULT = QStringLiteral("DIZAYN_DEFAULT");
inline const QString IRSALIYE_DIZAYN = QStringLiteral("IRSALIYE_DIZAYN");
inline const QString IRSALIYE_DIZAYN_DEFAULT = QStringLiteral("IRSALIYE_DIZAYN_DEFAULT");
}  // namespace tables

}  // namespace belgeon
