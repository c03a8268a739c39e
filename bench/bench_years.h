#pragma once

// Years of a shop's data for the benches that measure them, and the peak of
// the resident memory.
//
// A year is 47,000 invoices of five lines and 5,000 waybills of two lines,
// saved through the program's own stores in blocks that are then copied with
// their numbers and dates moved on. BELGEON_BENCH_YEARS (default 1) sets the
// years; BELGEON_BENCH_FOLDER keeps the database there between runs (made
// once per size), else it goes into a temporary folder.

#include "bench_support.h"

#include "db/program_folder.h"
#include "db/records.h"
#include "db/schema.h"
#include "db/stored_values.h"
#include "invoice/draft_store.h"
#include "invoice/invoice_store.h"
#include "invoice/recompute.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace belgeon::bench {

constexpr int kInvoicesPerYear = 47000;
constexpr int kWaybillsPerYear = 5000;
constexpr int kLinesPerInvoice = 5;
constexpr int kBlock = 200;  // invoices and waybills saved through the stores, then copied

inline int years() {
    const int y = qEnvironmentVariableIntValue("BELGEON_BENCH_YEARS");
    return y > 0 ? y : 1;
}

inline InvoiceSettings fillSettings() {
    InvoiceSettings s;
    s.amountDecimals = QStringLiteral("2");
    s.specialTaxRate = QStringLiteral("10");
    s.withholdingNumerator = QStringLiteral("1");
    s.withholdingDenominator = QStringLiteral("2");
    s.format = NumberFormat{u',', u'.'};
    return s;
}

// Invoice A/`number` of the first block, entered as the screen enters it.
inline InvoiceScreen blockInvoice(qint64 number) {
    InvoiceScreen s;
    s.series = QStringLiteral("A");
    s.number = QString::number(number);
    s.customerCode = QStringLiteral("M%1").arg(number % 500, 3, 10, QLatin1Char('0'));
    s.customerTitle = QStringLiteral("Çankaya Ticaret Ltd. Şti. %1").arg(number % 500);
    s.address1 = QStringLiteral("Atatürk Cad. No: %1\nKızılay").arg(number % 90);
    s.address2 = QStringLiteral("Ankara");
    s.taxOffice = QStringLiteral("Kavaklıdere");
    s.taxNumber = QStringLiteral("1234567890");
    s.invoiceDate = QStringLiteral("05.01.2016");
    s.waybillDate = QStringLiteral("05.01.2016");
    s.withholding = number % 5 == 0;
    s.expense = number % 7 == 0 ? QStringLiteral("12,50") : QString();
    return s;
}

inline InvoiceDraftLineRecord blockLine(const InvoiceScreen& s, int i) {
    const qint64 n = s.number.toLongLong();
    InvoiceDraftLineRecord l;
    l.Serino = s.series;
    l.faturano = n;
    l.urunkodu = QStringLiteral("P%1").arg((n * 7 + i) % 300, 4, 10, QLatin1Char('0'));
    l.aciklama = QStringLiteral("Ürün %1").arg((n * 7 + i) % 300);
    l.miktar = QString::number(1 + (n + i) % 7);
    l.birimi = QStringLiteral("Adet");
    l.br_fiyat = QStringLiteral("%1,25").arg(10 + (n + i) % 90);
    l.iskonto = i % 4 == 0 ? QStringLiteral("10") : QStringLiteral("0");
    l.VERGI_ORANI = i % 3 == 0 ? QStringLiteral("8") : QStringLiteral("18");
    l.tutar = QStringLiteral("%1,%2").arg(100 + (n * 31 + i) % 900).arg((n + i) % 100, 2, 10, QLatin1Char('0'));
    l.sahibi = 0;
    return l;
}

// Copies the first block `copies` times: copy k goes to series A or B in
// turn, its numbers after the block's earlier copies in that series, its
// dates on through the years.
inline void copyBlock(Database& db, const QString& table, const QString& numberField, const QStringList& dateFields,
               int copies) {
    const qint64 last = db.scalar(QStringLiteral("SELECT max(rowid) FROM \"%1\"").arg(table)).toLongLong();
    const QDate first(2016, 1, 5);
    Database::Transaction tx(db);
    for (int k = 1; k <= copies; ++k) {
        const QString series = k % 2 == 0 ? QStringLiteral("A") : QStringLiteral("B");
        const qint64 shift = qint64(k / 2) * kBlock;
        const QString date = first.addDays(qint64(k) * 365 * years() / (copies + 1)).toString(QStringLiteral("dd.MM.yyyy"));
        QStringList names, values;
        QVariantList params;
        for (const FieldDef& f : db.fields(table)) {
            if (f.autoIncrement) continue;
            const QString name = QStringLiteral("\"%1\"").arg(f.name);
            names << name;
            if (f.name.compare(QLatin1String("serino"), Qt::CaseInsensitive) == 0) {
                values << QStringLiteral("?");
                params << series;
            } else if (dateFields.contains(f.name, Qt::CaseInsensitive)) {
                values << QStringLiteral("?");
                params << date;
            } else if (f.name.compare(numberField, Qt::CaseInsensitive) == 0) {
                values << (f.isText() ? QStringLiteral("CAST(CAST(%1 AS INTEGER) + ? AS TEXT)")
                                                   : QStringLiteral("%1 + ?"))
                              .arg(name);
                params << shift;
            } else {
                values << name;
            }
        }
        params << last;
        db.execute(QStringLiteral("INSERT INTO \"%1\" (%2) SELECT %3 FROM \"%1\" WHERE rowid <= ?")
                       .arg(table, names.join(u','), values.join(u',')),
                   params);
    }
    tx.commit();
}

// A program folder whose database holds `years` of invoices and waybills.
inline QString programFolderForYears() {
    static QTemporaryDir temporary;
    const QString root = qEnvironmentVariableIsEmpty("BELGEON_BENCH_FOLDER")
                             ? temporary.path()
                             : qEnvironmentVariable("BELGEON_BENCH_FOLDER");
    const QString folder = QDir(root).filePath(QStringLiteral("onarim-%1-yil").arg(years()));
    const QString path = QDir(folder).filePath(QStringLiteral("FATURA.MDB"));
    const QString made = QDir(folder).filePath(QStringLiteral("tamam"));
    if (QFile::exists(made)) return folder;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    writeFactoryDatabase(path);
    setProgramFolder(folder);
    std::fprintf(stderr, "making %d years of data in %s ...\n", years(), qPrintable(folder));

    // The first block through the stores: each invoice's lines entered, totalled and saved.
    const InvoiceSettings settings = fillSettings();
    const InvoiceStore store(path);
    {
        Database db = Database::open(path);
        db.execute(QStringLiteral("PRAGMA synchronous = OFF"));
        for (int n = 1; n <= kBlock; ++n) {
            InvoiceScreen s = blockInvoice(n);
            {
                Database::Transaction tx(db);
                for (int i = 0; i < kLinesPerInvoice; ++i) db.insert(tables::temp, recordValues(blockLine(s, i)));
                tx.commit();
            }
            s.totals = recomputeTotals(InvoiceDraftStore(path), DraftScope::of(s.series, s.number), s, settings).totals.boxes;
            const StoreOutcome r = store.save(db, s, std::nullopt, rulesOf(settings));
            if (!r.done) {
                std::fprintf(stderr, "invoice %d not saved: %s\n", n, qPrintable(r.message));
                std::exit(1);
            }
        }
        Database::Transaction tx(db);
        for (int n = 1; n <= kBlock; ++n) {
            for (int line = 1; line <= 2; ++line)
                db.insert(tables::irsaliyeler, recordValues(benchWaybillLine(QString::number(n), n % 500, line)));
        }
        tx.commit();
    }
    // The rest as copies of that block.
    {
        Database db = Database::open(path);
        db.execute(QStringLiteral("PRAGMA synchronous = OFF"));
        const int invoiceCopies = kInvoicesPerYear * years() / kBlock - 1;
        const int waybillCopies = kWaybillsPerYear * years() / kBlock - 1;
        copyBlock(db, tables::FATURALAR, QStringLiteral("FATURANO"),
                  {QStringLiteral("fatura_tarihi"), QStringLiteral("irsaliye_tarihi")}, invoiceCopies);
        copyBlock(db, tables::FATURA_OZET, QStringLiteral("faturano"), {QStringLiteral("fatura_tarihi")}, invoiceCopies);
        copyBlock(db, tables::irsaliyeler, QStringLiteral("irsaliye_no"), {QStringLiteral("irsaliye_tarihi")},
                  waybillCopies);
        db.execute(QStringLiteral("UPDATE FATURA_OZET SET fatura_tarihi2 = substr(fatura_tarihi, 7, 4) || '-' || "
                                  "substr(fatura_tarihi, 4, 2) || '-' || substr(fatura_tarihi, 1, 2)"));
    }
    QFile mark(made);
    mark.open(QIODevice::WriteOnly);
    std::fprintf(stderr, "made: %lld lines, %lld waybill lines, %.0f MB\n",
                 Database::open(path).scalar(QStringLiteral("SELECT count(*) FROM FATURALAR")).toLongLong(),
                 Database::open(path).scalar(QStringLiteral("SELECT count(*) FROM irsaliyeler")).toLongLong(),
                 QFileInfo(path).size() / 1048576.0);
    return folder;
}

// A program folder whose database holds `years` of invoices and waybills as
// the build before this one left them: without the fields this build adds at
// start (made once from programFolderForYears()'s).
inline QString programFolderForOlderYears() {
    const QString current = programFolderForYears();
    const QString folder = current + QStringLiteral("-eski");
    const QString made = QDir(folder).filePath(QStringLiteral("tamam"));
    if (QFile::exists(made)) return folder;
    QDir(folder).removeRecursively();
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("DIZAYNLAR")));
    for (const QString& name : QDir(current).entryList(QDir::Files)) {
        if (name != QLatin1String("tamam")) QFile::copy(QDir(current).filePath(name), QDir(folder).filePath(name));
    }
    for (const QString& name : QDir(QDir(current).filePath(QStringLiteral("DIZAYNLAR"))).entryList(QDir::Files))
        QFile::copy(QDir(current).filePath(QStringLiteral("DIZAYNLAR/") + name),
                    QDir(folder).filePath(QStringLiteral("DIZAYNLAR/") + name));
    std::fprintf(stderr, "making the older form of %d years in %s ...\n", years(), qPrintable(folder));
    {
        Database db = Database::open(QDir(folder).filePath(QStringLiteral("FATURA.MDB")));
        db.execute(QStringLiteral("PRAGMA synchronous = OFF"));
        // The indexes over the fields go with them.
        for (const IndexDef& i : schemaIndexes()) {
            for (const NeededField& n : fieldsNeededAtStart()) {
                if (n.table.compare(i.table, Qt::CaseInsensitive) == 0 && i.fields.contains(n.field.name))
                    db.execute(QStringLiteral("DROP INDEX IF EXISTS \"%1\"").arg(i.name));
            }
        }
        for (const NeededField& n : fieldsNeededAtStart())
            db.execute(QStringLiteral("ALTER TABLE \"%1\" DROP COLUMN \"%2\"").arg(n.table, n.field.name));
        db.execute(QStringLiteral("VACUUM"));
    }
    QFile mark(made);
    mark.open(QIODevice::WriteOnly);
    return folder;
}

}  // namespace belgeon::bench
