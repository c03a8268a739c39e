/*
 * Each test gets a temporary program folder that holds a freshly written factory database named
 * FATURA.MDB, plus its own application context made current for the fixture's lifetime. SetUp runs
 * in a fixed order: it makes sure an application exists, sets the decimal separator, points the
 * program folder at the temporary folder, writes the database there, and drops any program
 * settings loaded earlier. TearDown drops the settings again and clears the folder, so nothing
 * carries over to the next test. Every helper opens its own connection through db(), so no
 * connection stays open between calls.
 */
#pragma once

// A program folder whose factory database is the working database, the live
// settings reset, a fresh application context, and helpers to store waybills
// and read the stored rows and the work table back.

#include "db/program_folder.h"
#include "db/records.h"
#include "db/schema.h"
#include "db/stored_values.h"
#include "layout/factory.h"
#include "platform/context/app_context.h"
#include "shell/settings_store.h"
#include "test_support.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <ostream>

// Lets googletest print QString values in failure messages as quoted UTF-8 text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace belgeon::test {

// One stored line: product code, name, quantity, unit.
struct StoredLine {
    // All four are text, the quantity too, as they are written into the table.
    QString code, name, quantity, unit;
};

class WaybillFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The application is built once per process and never deleted, so later tests reuse it.
        if (!QCoreApplication::instance()) {
            // These are static because QCoreApplication keeps references to argc and argv for as
            // long as it lives.
            static int argc = 1;
            static char name[] = "waybill_test";
            static char* argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
        initDecimalSeparator();
        setProgramFolder(tmp.path());
        path = tmp.file(QStringLiteral("FATURA.MDB"));
        // The database is written anew for each test, so each test starts from the factory tables
        // with no waybill rows.
        writeFactoryDatabase(path);
        // Drops settings cached by an earlier test, so the next read starts from this test's
        // folder.
        ProgramSettings::instance().unload();
    }
    void TearDown() override {
        ProgramSettings::instance().unload();
        setProgramFolder(QString());
    }

    // A new connection on each call. The callers below use it for a single statement.
    Database db() { return Database::open(path); }
    void addCustomer(const CustomerRecord& r) { db().insert(tables::MUSTERI, recordValues(r)); }
    void addProduct(const QString& code, const QString& name, const QString& unit = QStringLiteral("Adet")) {
        ProductRecord r;
        r.STOK_KODU = code;
        r.STOK_ADI = name;
        r.BIRIMI = unit;
        db().insert(tables::STOK, recordValues(r));
    }
    // Stores a waybill: one row per line with the header repeated.
    void storeWaybill(const WaybillLineRecord& header, const QList<StoredLine>& lines) {
        Database d = db();
        // One row per line, each carrying a copy of the header. An empty line list stores nothing.
        for (const StoredLine& l : lines) {
            WaybillLineRecord r = header;
            // A header that names no direction stores outgoing ("C") rows.
            if (!r.giris_cikis) r.giris_cikis = QStringLiteral("C");
            r.urunkodu = l.code;
            r.ACIKLAMA = l.name;
            r.MIKTAR = l.quantity;
            r.Birimi = l.unit;
            d.insert(tables::irsaliyeler, recordValues(r));
        }
    }
    static WaybillLineRecord header(const QString& series, const QString& number, const QString& title = QStringLiteral("Işık Ltd")) {
        WaybillLineRecord r;
        r.serino = series;
        r.irsaliye_no = number;
        r.ADI_SOYADI = title;
        return r;
    }
    void storeSimple(const QString& series, const QString& number, int lines = 1,
                     const QString& direction = QStringLiteral("C")) {
        WaybillLineRecord h = header(series, number);
        h.giris_cikis = direction;
        QList<StoredLine> l;
        // Lines get codes U1…Un and names "Ürün 1"…"Ürün n". With lines = 0, nothing is stored.
        for (int i = 1; i <= lines; ++i)
            l << StoredLine{QStringLiteral("U%1").arg(i), QStringLiteral("Ürün %1").arg(i), QStringLiteral("1"),
                            QStringLiteral("Adet")};
        storeWaybill(h, l);
    }
    // A line in the work table.
    qint64 addWorkLine(const QString& series, const QString& number, const QString& code = QStringLiteral("U1")) {
        WaybillDraftLineRecord r;
        r.Serino = series;
        r.irsaliye_no = number;
        r.urunkodu = code;
        r.aciklama = QStringLiteral("Ürün ") + code;
        r.miktar = QStringLiteral("2");
        r.birimi = QStringLiteral("Adet");
        // Returns what insert gives. The tests pass these values to hesapla as line ids.
        return db().insert(tables::temp_irsaliye_cikis, recordValues(r));
    }
    // The condition is pasted into the SQL text as written, and params bind its '?' marks. The
    // default "1=1" reads every row, in ID order.
    QList<WaybillLineRecord> storedRows(const QString& where = QStringLiteral("1=1"), const QVariantList& params = {}) {
        return readRecords<WaybillLineRecord>(
            db().query(QStringLiteral("SELECT * FROM irsaliyeler WHERE %1 ORDER BY ID").arg(where), params));
    }
    QList<WaybillLineRecord> rowsOf(const QString& series, const QString& number) {
        return storedRows(QStringLiteral("Serino = ? AND irsaliye_no = ?"), {series, number});
    }
    QList<WaybillDraftLineRecord> workLines() {
        return readRecords<WaybillDraftLineRecord>(db().query(QStringLiteral("SELECT * FROM temp_irsaliye_cikis ORDER BY ID")));
    }
    // Every row of both tables, as text, to prove that nothing changed.
    QString everything() {
        QString out;
        for (const QString& table : {tables::irsaliyeler, tables::temp_irsaliye_cikis}) {
            // Ordering by rowid keeps the text the same between two calls, so equal strings mean
            // unchanged tables.
            const RecordSet rs = db().query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
            for (int r = 0; r < rs.rowCount(); ++r) {
                // Each value is followed by '|' and each row by a newline. A Null value turns into
                // empty text here.
                for (const QVariant& v : rs.row(r)) out += v.toString() + u'|';
                out += u'\n';
            }
        }
        return out;
    }

    AppContext context;
    // Declared after context, so it is built after it and destroyed before it.
    AppContextScope contextInUse{context};
    TempFolder tmp;
    QString path;
};

}  // namespace belgeon::test
