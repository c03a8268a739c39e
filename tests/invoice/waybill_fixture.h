/*
 * Writes waybill lines straight into the irsaliyeler table for tests and reads back the lines
 * marked invoiced as text. addWaybill fills a WaybillLineRecord from a WaybillLine, adding a fixed
 * date, unit and description, and inserts it. invoicedWaybills and billedWaybills each query only
 * rows whose faturalandi is non-zero, ordered by ID. addWaybill and both queries open the database
 * at the fixture's path on every call.
 */
#pragma once

// Waybill lines written straight into `irsaliyeler`, and a look at their marks.

#include "invoice_fixture.h"

namespace belgeon::test {

// A line defaults to not invoiced with direction "C", which invoicedWaybills prints with no
// direction suffix.
struct WaybillLine {
    QString series, number, customer, code, quantity;
    bool invoiced = false;
    QString direction = QStringLiteral("C");
};

class WaybillFixture : public InvoiceFixture {
protected:
    void addWaybill(const WaybillLine& w) {
        WaybillLineRecord r;
        r.serino = w.series;
        r.irsaliye_no = w.number;
        r.musterikodu = w.customer;
        r.ADI_SOYADI = QStringLiteral("  Ünvan ") + w.customer + QStringLiteral(" ");
        r.irsaliye_tarihi = QStringLiteral("01.03.2012");
        r.giris_cikis = w.direction;
        r.faturalandi = w.invoiced;
        r.urunkodu = w.code;
        r.MIKTAR = w.quantity;
        r.Birimi = QStringLiteral("Adet");
        r.ACIKLAMA = QStringLiteral("Ürün ") + w.code;
        Database db = Database::open(path);
        db.insert(tables::irsaliyeler, recordValues(r));
    }
    void addWaybills(const QList<WaybillLine>& lines) {
        for (const WaybillLine& w : lines) addWaybill(w);
    }
    // "series/number:customer" of each waybill line marked invoiced, in stored order.
    QStringList invoicedWaybills() {
        Database db = Database::open(path);
        const RecordSet rs = db.query(
            "SELECT Serino, irsaliye_no, musterikodu, giris_cikis FROM irsaliyeler WHERE faturalandi <> 0 ORDER BY ID");
        QStringList out;
        for (int r = 0; r < rs.rowCount(); ++r) {
            // Any direction other than "C" is appended in parentheses: series A, number 5,
            // customer M, direction G gives "A/5:M(G)".
            out << rs.text(r, "Serino") + u'/' + rs.text(r, "irsaliye_no") + u':' + rs.text(r, "musterikodu") +
                       (rs.text(r, "giris_cikis") == "C" ? "" : "(" + rs.text(r, "giris_cikis") + ")");
        }
        return out;
    }
    // "series/number:customer@invoice series/number" of each marked waybill
    // (@- for a mark without the invoice that billed it), in stored order.
    QStringList billedWaybills() {
        Database db = Database::open(path);
        const RecordSet rs = db.query(
            "SELECT Serino, irsaliye_no, musterikodu, faturalayan_serino, faturalayan_no FROM irsaliyeler "
            "WHERE faturalandi <> 0 ORDER BY ID");
        QStringList out;
        for (int r = 0; r < rs.rowCount(); ++r) {
            // A null faturalayan_no is printed as "@-", whatever faturalayan_serino holds.
            const QVariant by = rs.value(r, "faturalayan_no");
            const QString line = rs.text(r, "Serino") + u'/' + rs.text(r, "irsaliye_no") + u':' +
                                 rs.text(r, "musterikodu") + u'@' +
                                 (by.isNull() ? QStringLiteral("-") : rs.text(r, "faturalayan_serino") + u'/' + by.toString());
            // Identical texts are kept once, so several rows of one waybill billed by the same
            // invoice give a single entry.
            if (!out.contains(line)) out << line;
        }
        return out;
    }
};

}  // namespace belgeon::test
