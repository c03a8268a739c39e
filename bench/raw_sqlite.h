#pragma once

// The raw side of a comparison: a query through the SQLite C API, every value
// copied out.

#include <QDate>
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

// A shop's years of invoices, written fast: `invoices` stored sales invoices
// of `lines` lines each in `series`, numbered from `firstNumber`, dated over ten
// years from 2014 in a shuffled order, with their summary rows; raw prepared
// inserts on the caller's connection (inside the caller's transaction). With
// `summaryOnly` the summary rows alone (as of `lines` lines each).
inline void insertStoredInvoices(sqlite3* db, const QString& series, qint64 firstNumber, int invoices, int lines,
                                 bool summaryOnly = false) {
    sqlite3_stmt* line = prepareInsert(db, "FATURALAR", {"Serino", "FATURANO", "musterikodu", "adi_soyadi",
                                                        "fatura_tarihi", "urunkodu", "ACIKLAMA", "MIKTAR",
                                                        "BR_FIYAT", "vergi_orani", "kdv_tutari", "TUTAR",
                                                        "alis_satis", "kdvdahil", "tevkifatli", "ozelvergili"});
    sqlite3_stmt* summary = prepareInsert(db, "FATURA_OZET", rawSummaryFields());
    for (int i = 0; i < invoices; ++i) {
        const qint64 number = firstNumber + i;
        const QDate date = QDate(2014, 1, 1).addDays((qint64(i) * 7919) % 3650);
        const QString typed = date.toString(QStringLiteral("dd.MM.yyyy"));
        const QString customer = QStringLiteral("M%1").arg(i % 700);
        const QString title = QStringLiteral("Müşteri %1 Ticaret Ltd. Şti.").arg(i % 700);
        for (int l = 0; l < (summaryOnly ? 0 : lines); ++l) {
            int k = 1;
            bindText(line, k++, series);
            sqlite3_bind_int64(line, k++, number);
            for (const QString& v : {customer, title, typed, QStringLiteral("U%1").arg(l),
                                     QStringLiteral("Ürün %1").arg(l), QStringLiteral("2"), QStringLiteral("50,00"),
                                     QStringLiteral("18"), QStringLiteral("18,00"), QStringLiteral("100,00"),
                                     QStringLiteral("S")})
                bindText(line, k++, v);
            sqlite3_bind_int(line, k++, 1);
            sqlite3_bind_int(line, k++, 0);
            sqlite3_bind_int(line, k++, 0);
            sqlite3_step(line);
            sqlite3_reset(line);
        }
        const QString subtotal = QStringLiteral("%1,00").arg(100 * lines), vat = QStringLiteral("%1,00").arg(18 * lines),
                      grand = QStringLiteral("%1,00").arg(118 * lines);
        const QStringList values = {series,   QString::number(number), typed, date.toString(Qt::ISODate), customer,
                                    title,    subtotal,                QStringLiteral("0,00"), vat, QString(),
                                    grand,    QStringLiteral("S")};
        for (int k = 0; k < values.size(); ++k) bindText(summary, k + 1, values[k]);
        sqlite3_step(summary);
        sqlite3_reset(summary);
    }
    sqlite3_finalize(line);
    sqlite3_finalize(summary);
}

}  // namespace belgeon::bench
