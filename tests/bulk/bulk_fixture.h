#pragma once

// A factory database in a temporary folder with customers, products, stored
// invoices and template lines, and the settings of the bulk tests.

#include "bulk/bulk_issue_run.h"
#include "bulk/bulk_template.h"
#include "invoice/invoice_fixture.h"

namespace belgeon::test {

inline InvoiceSettings bulkTestSettings() {
    SettingsValues v;
    v.amountDecimals = "2";
    v.roundingDigits = "0";
    v.specialTaxRate = "5";
    v.currencySymbol = "TL";
    v.subunitSymbol = "Kr";
    return invoiceSettings(v, NumberFormat::current());
}

class BulkFixture : public InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        settings = bulkTestSettings();
    }

    void sql(const QString& statement, const QVariantList& params = {}) {
        Database::open(path).execute(statement, params);
    }
    // A customer; its ID is given by the database in the order of addition.
    qint64 addCustomer(const QString& code, const Text& title, const Text& address2 = QStringLiteral("Kat 2"),
                       const Text& taxNumber = QStringLiteral("123")) {
        CustomerRecord r;
        r.KODU = code;
        r.ADI_SOYADI = title;
        r.adresi1 = QStringLiteral("Cadde %1\r\nMahalle").arg(code);
        r.adresi2 = address2;
        r.vergidairesi = QStringLiteral("VD %1").arg(code);
        r.vergino = taxNumber;
        return Database::open(path).insert(tables::MUSTERI, recordValues(r));
    }
    // A stored sales invoice line of a series and number.
    void storeInvoiceLine(const QString& series, qint64 number, const QString& direction = QStringLiteral("S")) {
        InvoiceLineRecord r;
        r.serino = series;
        r.FATURANO = number;
        r.musterikodu = QStringLiteral("OLD");
        r.TUTAR = QStringLiteral("1");
        r.alis_satis = direction;
        Database::open(path).insert(tables::FATURALAR, recordValues(r));
    }
    // A draft line of an owner, as the line add stores it.
    void draftLine(DraftOwner owner, const QString& code, const QString& amount, const QString& vat,
                   const QString& discount = QStringLiteral("0"), const QString& series = QStringLiteral("A"),
                   qint64 number = 1) {
        InvoiceDraftLineRecord r;
        r.urunkodu = code;
        r.aciklama = QStringLiteral("Ürün ") + code;
        r.miktar = QStringLiteral("1");
        r.birimi = QStringLiteral("Adet");
        r.br_fiyat = amount;
        r.tutar = amount;
        r.VERGI_ORANI = vat;
        r.iskonto = discount;
        r.Serino = series;
        r.faturano = number;
        r.sahibi = int(owner);
        Database::open(path).insert(tables::temp, recordValues(r));
    }
    QList<InvoiceLineRecord> storedLines(const QString& where = QStringLiteral("1")) {
        return readRecords<InvoiceLineRecord>(
            Database::open(path).query(QStringLiteral("SELECT * FROM FATURALAR WHERE %1 ORDER BY ID").arg(where)));
    }

    // A template of series A and start number 1 over the customers `first` to `last`.
    static BulkTemplate templateOf(qint64 first, qint64 last) {
        BulkTemplate t;
        t.series = QStringLiteral("A");
        t.number = QStringLiteral("1");
        t.firstCustomer = QString::number(first);
        t.lastCustomer = QString::number(last);
        t.invoiceDate = QStringLiteral("05/03/2024");
        t.dispatchDate = QStringLiteral("06/03/2024");
        t.notes = QStringLiteral("Aylık aidat");
        return t;
    }
};

}  // namespace belgeon::test
