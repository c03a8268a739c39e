#pragma once

// A database as the build before this one made it: every table of the schema
// without the fields this build adds at start, and the indexes of those tables.

#include "db/schema.h"
#include "platform/database/database.h"

namespace belgeon::test {

inline bool addedAtStart(const QString& table, const QString& field) {
    for (const NeededField& n : fieldsNeededAtStart()) {
        if (n.table.compare(table, Qt::CaseInsensitive) == 0 && n.field.name == field) return true;
    }
    return false;
}

inline void writeFormerSchema(Database& db) {
    Database::Transaction tx(db);
    for (const TableDef& t : schemaTables()) {
        QList<FieldDef> fields = t.fields;
        fields.removeIf([&](const FieldDef& f) { return addedAtStart(t.name, f.name); });
        db.createTable(t.name, fields);
    }
    createSchemaIndexes(db);
    tx.commit();
}

}  // namespace belgeon::test
