/*
 * Gives each catalog test its own factory database in a temporary folder, which is also set as the
 * program folder, and points the global catalog hooks at that database. TearDown resets the hooks
 * so that a later test never reaches a previous test's database path. The add helpers insert one
 * record each through a new connection. The read helpers return rows in insertion order by rowid.
 */
#pragma once

#include "workbook_reader.h"

// A factory database in a temporary program folder, connected to the catalog
// screens, with a fresh application context and helpers to add and read
// customers and products.

#include "catalog/catalog_hooks.h"
#include "layout/factory.h"
#include "db/program_folder.h"
#include "db/records.h"
#include "db/schema.h"
#include "platform/context/app_context.h"
#include "test_support.h"

#include <QApplication>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

namespace belgeon::test {

// Creates the QApplication once per process and never deletes it; argc and argv are static because
// Qt keeps using the arguments it is given.
inline void ensureCatalogApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "catalog_test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

class CatalogFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ensureCatalogApplication();
        dbPath = tmp.file(QStringLiteral("FATURA.MDB"));
        writeFactoryDatabase(dbPath);
        setProgramFolder(tmp.path());
        // The path is copied into a local so the lambda captures a value rather than the fixture's
        // this pointer.
        const QString p = dbPath;
        catalogHooks() = CatalogHooks{};
        catalogHooks().databaseLocation = [p] { return p; };
        catalogHooks().defaultVatRate = [] { return QStringLiteral("18"); };
    }
    void TearDown() override { catalogHooks() = CatalogHooks{}; }

    // contextInUse is declared after context, so it is built from a context that already exists.
    AppContext context;
    AppContextScope contextInUse{context};

    void addCustomer(const QString& code, const QString& title, const QString& phone = {}) {
        CustomerRecord r;
        r.KODU = code;
        r.ADI_SOYADI = title;
        r.telefonu = phone;
        Database db = Database::open(dbPath);
        db.insert(tables::MUSTERI, recordValues(r));
    }
    void addProduct(const QString& code, const QString& name, const QString& price = QStringLiteral("10"),
                    const QString& vat = QStringLiteral("18")) {
        ProductRecord r;
        r.STOK_KODU = code;
        r.STOK_ADI = name;
        r.FIYATI = price;
        r.BIRIMI = QStringLiteral("Adet");
        r.VERGI_ORANI = vat;
        Database db = Database::open(dbPath);
        db.insert(tables::STOK, recordValues(r));
    }
    QList<CustomerRecord> customers() {
        Database db = Database::open(dbPath);
        return readRecords<CustomerRecord>(db.query(QStringLiteral("SELECT * FROM MUSTERI ORDER BY rowid")));
    }
    QList<ProductRecord> products() {
        Database db = Database::open(dbPath);
        return readRecords<ProductRecord>(db.query(QStringLiteral("SELECT * FROM STOK ORDER BY rowid")));
    }

    TempFolder tmp;
    QString dbPath;
};

}  // namespace belgeon::test
