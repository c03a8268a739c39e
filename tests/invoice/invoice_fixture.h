/*
 * Gives each invoice test a fresh factory database file named FATURA.MDB in its own temporary
 * folder, written in SetUp, along with fixed invoice settings. Helpers add products and read back
 * draft lines, stored invoice lines and summary rows. Each helper opens the database on its own,
 * so no connection stays open between calls.
 */
#pragma once

// A factory database in a temporary folder, the invoice settings of the tests
// and helpers to look at the draft and stored lines.

#include "layout/factory.h"
#include "db/records.h"
#include "db/schema.h"
#include "invoice/draft_store.h"
#include "invoice/invoice_settings.h"
#include "invoice/totals_engine.h"

#include "test_support.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <ostream>

// Lets gtest print QString values in quotes in its failure messages, not as raw bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace belgeon::test {

inline InvoiceSettings invoiceTestSettings() {
    InvoiceSettings s;
    s.defaultVatRate = "18";
    s.amountDecimals = "2";
    s.roundingDigits = "0";
    s.specialTaxRate = "10";
    s.withholdingNumerator = "1";
    s.withholdingDenominator = "2";
    s.currencySymbol = "TL";
    s.subunitSymbol = "Kr";
    // The number format follows the running locale, so the separators in expected amounts must
    // come from localeForm as well.
    s.format = NumberFormat::current();
    return s;
}

// A line as the totals read it, amounts and discount in their Turkish form
// written as the current locale shows them.
inline TotalsLine totalsLine(const char* amount, const char* rate, std::optional<const char*> discount = "0") {
    TotalsLine l;
    l.amount = localeForm(amount);
    l.vatRate = QString::fromUtf8(rate);
    // Passing std::nullopt leaves the discount at the TotalsLine default. The default argument "0"
    // stores a zero discount instead.
    if (discount) l.discount = localeForm(*discount);
    return l;
}

class InvoiceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The application is created once for the whole run and never deleted. Its argc and argv
        // are static because Qt needs them to stay valid while the application exists.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "invoice_test";
            static char* argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
        path = tmp.file("FATURA.MDB");
        writeFactoryDatabase(path);
    }

    void addProduct(const QString& code, const QString& name, const QString& price, const QString& vat = "18") {
        ProductRecord r;
        r.STOK_KODU = code;
        r.STOK_ADI = name;
        r.FIYATI = price;
        r.BIRIMI = "Adet";
        r.VERGI_ORANI = vat;
        Database db = Database::open(path);
        db.insert(tables::STOK, recordValues(r));
    }
    QList<InvoiceDraftLineRecord> draft(DraftOwner owner = DraftOwner::SalesInvoice) {
        return InvoiceDraftStore(path, owner).lines(DraftScope::all());
    }
    QList<InvoiceLineRecord> storedLines() {
        Database db = Database::open(path);
        // Sorting by ID, and by rowid in summaries, returns rows in the order they were inserted,
        // which tests index into.
        return readRecords<InvoiceLineRecord>(db.query("SELECT * FROM FATURALAR ORDER BY ID"));
    }
    QList<InvoiceSummaryRecord> summaries() {
        Database db = Database::open(path);
        return readRecords<InvoiceSummaryRecord>(db.query("SELECT * FROM FATURA_OZET ORDER BY rowid"));
    }

    TempFolder tmp;
    QString path;
    // Each test gets its own copy, so a test can change these settings without affecting other
    // tests.
    InvoiceSettings settings = invoiceTestSettings();
};

}  // namespace belgeon::test
