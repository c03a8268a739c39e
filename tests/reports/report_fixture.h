#pragma once

// A factory program folder in a temporary folder, its database the working
// one, with a fresh application context and live settings, and a helper that
// writes summary rows as the invoice save writes them.

#include "db/program_folder.h"
#include "db/records.h"
#include "db/schema.h"
#include "db/stored_values.h"
#include "layout/factory.h"
#include "platform/context/app_context.h"
#include "shell/settings_store.h"
#include "test_support.h"
#include "widget_app.h"

#include <gtest/gtest.h>

namespace belgeon::test {

// The amounts of a summary row, in the order of the totals boxes.
struct Amounts {
    Text aratoplam, iskonto, kdv, ozelvergi, geneltoplam;
};

class ReportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        widgetApp();
        dbPath = tmp.file(QStringLiteral("FATURA.MDB"));
        writeFactoryDatabase(dbPath);
        setProgramFolder(tmp.path());
        ProgramSettings::instance().unload();
    }
    void TearDown() override {
        ProgramSettings::instance().unload();
        setProgramFolder(QString());
    }

    // A summary row; the date column is filled from the typed date as the save fills it.
    void addSummary(const QString& serino, qint64 number, const QString& typedDate, const Text& code,
                    const Text& title, const Amounts& a = {}) {
        InvoiceSummaryRecord r;
        r.serino = serino;
        r.faturano = number;
        r.fatura_tarihi = typedDate;
        r.fatura_tarihi2 = readTypedDate(typedDate);
        r.musteri_kodu = code;
        r.musteri_adi = title;
        r.aratoplam = a.aratoplam;
        r.iskonto = a.iskonto;
        r.kdv = a.kdv;
        r.ozelvergi = a.ozelvergi;
        r.geneltoplam = a.geneltoplam;
        r.alis_satis = QStringLiteral("S");
        Database::open(dbPath).insert(tables::FATURA_OZET, recordValues(r));
    }

    AppContext context;
    AppContextScope contextInUse{context};
    TempFolder tmp;
    QString dbPath;
};

}  // namespace belgeon::test
