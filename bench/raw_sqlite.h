#pragma once

// The raw side of a comparison: a query through the SQLite C API, every value
// copied out.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <sqlite3.h>

#include <vector>

namespace belgeon::bench {

// Prepares, binds (texts, whole numbers, Null), steps and copies each value out.
inline std::vector<QVariantList> rawRows(sqlite3* db, const char* sql, const QVariantList& bound = {}) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    for (int i = 0; i < bound.size(); ++i) {
        const QVariant& v = bound[i];
        if (v.isNull()) {
            sqlite3_bind_null(st, i + 1);
        } else if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString();
            sqlite3_bind_text16(st, i + 1, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(st, i + 1, v.toLongLong());
        }
    }
    std::vector<QVariantList> rows;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(n);
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_NULL: row << QVariant(); break;
            case SQLITE_INTEGER: row << QVariant(qint64(sqlite3_column_int64(st, c))); break;
            case SQLITE_FLOAT: row << QVariant(sqlite3_column_double(st, c)); break;
            default:
                row << QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(st, c)),
                                          sqlite3_column_bytes16(st, c) / 2);
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return rows;
}

// Binds a text to a prepared statement's placeholder `i` (from 1).
inline void bindText(sqlite3_stmt* st, int i, const QString& v) {
    sqlite3_bind_text16(st, i, v.utf16(), int(v.size() * 2), SQLITE_TRANSIENT);
}

// "INSERT INTO table (fields) VALUES (?, ...)", prepared.
inline sqlite3_stmt* prepareInsert(sqlite3* db, const char* table, const QStringList& fields) {
    const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(QLatin1String(table), fields.join(u','), QStringList(fields.size(), "?").join(u','))
                               .toUtf8();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    return st;
}

// The fields of a stored invoice line (the header, the line, the switches) and
// of a summary row, in the order the raw inserts bind them.
inline const QStringList& rawInvoiceLineFields() {
    static const QStringList fields = {
        "musterikodu", "adi_soyadi", "vergidairesi", "vergino",  "fatura_tarihi", "irsaliye_tarihi", "irsaliye_no",
        "kdvdahil",    "adresi1",    "adresi2",      "fatura_notu", "FATURANO",   "Serino",          "masraf",
        "urunkodu",    "ozelkod",    "MIKTAR",       "Birimi",   "ACIKLAMA",      "iskonto",         "BR_FIYAT",
        "vergi_orani", "kdv_tutari", "TUTAR",        "alis_satis", "tevkifatli",  "ozelvergili",     "ozelvergi_tutar",
        "ozelvergi_oran"};
    return fields;
}
inline const QStringList& rawSummaryFields() {
    static const QStringList fields = {"serino",      "faturano",  "fatura_tarihi", "fatura_tarihi2",
                                       "musteri_kodu", "musteri_adi", "aratoplam",  "iskonto",
                                       "kdv",         "ozelvergi", "geneltoplam",   "alis_satis"};
    return fields;
}

}  // namespace belgeon::bench
