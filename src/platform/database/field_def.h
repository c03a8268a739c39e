#pragma once

#include <QString>
#include <QVariant>

namespace belgeon {

// The field types of the original database engine.
enum class JetType { YesNo, Integer, Long, Single, Double, Date, Text, Memo };

struct FieldDef {
    QString name;
    JetType type = JetType::Text;
    int size = 0;                 // characters, for Text
    bool autoIncrement = false;   // Long only
    bool allowZeroLength = true;  // Text and Memo
    QVariant defaultValue;        // null: none
    int ordinal = -1;             // position in the table, read back by fields()

    static FieldDef text(const QString& name, int size, bool allowZeroLength = true);
    static FieldDef memo(const QString& name);
    static FieldDef yesNo(const QString& name);
    static FieldDef integer(const QString& name);
    static FieldDef longInt(const QString& name);
    static FieldDef autoLong(const QString& name);
    static FieldDef single(const QString& name);
    static FieldDef dbl(const QString& name);
    static FieldDef date(const QString& name);

    bool isText() const { return type == JetType::Text || type == JetType::Memo; }
};

QString jetTypeName(JetType type);

}  // namespace belgeon
