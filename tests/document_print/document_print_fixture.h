#pragma once

// What the fixture of every printed document begins with: a program folder
// with a factory database, a fresh application context, and the document's
// printout hooks as a fresh start has them. The invoice's and the waybill's
// fixtures (invoice_print/, waybill_print/) add their document; the print
// suites of both run over them alike.

#include "db/program_folder.h"
#include "layout/factory.h"
#include "layout/rendered_pdf.h"
#include "platform/context/app_context.h"
#include "platform/database/database.h"
#include "platform/printing/qt_app.h"
#include "shell/services/print_settings.h"
#include "shell/settings_store.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace belgeon::test {

template <class Base = ::testing::Test>
class DocumentPrintFixture : public Base {
protected:
    void SetUp() override {
        ensureApplication();
        setProgramFolder(folder.path());
        dbPath = folder.file(QStringLiteral("FATURA.MDB"));
        writeFactoryDatabase(dbPath);
        ProgramSettings::instance().unload();
        resetHooks();
        Base::SetUp();
    }
    void TearDown() override {
        Base::TearDown();
        resetHooks();
        ProgramSettings::instance().unload();
        setProgramFolder(QString());
    }
    // The document's printout hooks, and what else of the program it reads,
    // as a fresh start has them.
    virtual void resetHooks() = 0;

    void exec(const QString& sql, const QVariantList& params = {}) { Database::open(dbPath).execute(sql, params); }
    // The document's layout table holds `rows` only.
    virtual void setLayout(const QList<LayoutFieldRecord>& rows) = 0;
    // Only the customer code on the layout, at (x, y) cm.
    void placeOnly(double x, double y) { setLayout({layoutRow(1, QStringLiteral("MusteriKodu"), x, y)}); }
    // What both documents' fixtures print with: Arial 10, rows 0,50 apart,
    // the three notes, one copy.
    static PrintSettings notesPrint() {
        PrintSettings p;
        p.yazitipi = QStringLiteral("Arial");
        p.yaziboyutu = QStringLiteral("10");
        p.satirarasi = QStringLiteral("0,50");
        p.dipnot1 = QStringLiteral("Dipbir");
        p.dipnot2 = QStringLiteral("Dipiki");
        p.genelnot = QStringLiteral("Genelnot");
        p.kopya_adeti = QStringLiteral("1");
        return p;
    }

    AppContext context;
    AppContextScope contextInUse{context};
    TempFolder folder;
    QString dbPath;
    int resets = 0;  // new documents started on the document's screen (showOnScreen)
};

}  // namespace belgeon::test
