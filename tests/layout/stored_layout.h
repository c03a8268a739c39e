#pragma once

// The stored layouts as tests compare them.

#include "layout/layout_store.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace belgeon::test {

// The 17-line file of a small invoice layout.
inline const QByteArray kSmallLayout =
    "\"Arial\"\r\n\"10\"\r\n\"A4\"\r\n\"0,50\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"10,50\"\r\n"
    "#TRUE#\r\n#TRUE#\r\n#TRUE#\r\n#TRUE#\r\n#FALSE#\r\n#TRUE#\r\n"
    "\"Unvan\",2.5,4,8,0.5\r\n\"FaturaNo\",15,2.25,3,0.5\r\n\"UrunAciklamasi\",3,10.5,6,0.5\r\n";

// The 11-line file of a small waybill layout: a note with a comma and Turkish
// letters, the line column at the line start.
inline const QByteArray kSmallWaybillLayout =
    "\"Arial\"\r\n\"10\"\r\n\"A4\"\r\n\"0,50\"\r\n\"Te\xFE""ekk\xFC""rler, iyi g\xFC""nler\"\r\n\"\"\r\n"
    "\"Genel, not\"\r\n\"10,50\"\r\n"
    "\"Unvan\",2.5,4.25,8,1\r\n\"IrsaliyeNo\",15,2.25,3,0.5\r\n\"UrunAciklamasi\",3,10.5,6,0.5\r\n";

// Every row of the layout table of `kind` of the database at `path`, in id
// order, as "id key x y width height" (-1 for Null).
inline QStringList layoutTableText(const QString& path, LayoutKind kind = LayoutKind::Invoice) {
    Database db = Database::open(path);
    QStringList out;
    for (const StoredField& f : storedFields(db, kind)) {
        const LayoutFieldRecord& r = f.record;
        out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                   .arg(r.id.value_or(-1))
                   .arg(str(r.alan_adi))
                   .arg(r.dikey.value_or(-1))
                   .arg(r.yatay.value_or(-1))
                   .arg(r.en.value_or(-1))
                   .arg(r.boy.value_or(-1));
    }
    return out;
}

}  // namespace belgeon::test
