// What the invoice print store reads for one drawing, with bound values.
#include "invoice_print/invoice_print_fixture.h"

using namespace belgeon;
using namespace belgeon::test;

namespace {

// Adds one helper to the shared fixture, used to compare which stored lines a read returned and in
// what order.
class InvoicePrintStoreTest : public InvoicePrintFixture<> {
protected:
    // Collects the "urunkodu" text of each read row in row order, so an empty read gives an empty
    // list.
    QStringList codesOf(const InvoicePrintData& d) {
        QStringList out;
        for (int i = 0; i < d.rows.rowCount(); ++i) out << d.rows.text(i, "urunkodu");
        return out;
    }
};

}  // namespace

TEST_F(InvoicePrintStoreTest, TheRowsOfTheScreensSeriesAndNumberComeInEntryOrder) {
    storeFixtureInvoice();
    // The series holds a quote and is expected to match only its own line "Q1", which shows the
    // series is compared as a bound value, not spliced into the query text.
    storeLine("A'", 7, {"Q1", "18", "T", "1", "Adet", "1", std::nullopt, "1", "1"});
    // Number 70 must not come back for "7": the number is compared whole, not by prefix.
    storeLine("A", 70, {"N1", "18", "T", "1", "Adet", "1", std::nullopt, "1", "1"});
    struct Case {
        const char* series;
        const char* number;
        QStringList codes;
    } cases[] = {
        {"A", "7", {"U1", "U2", "U3", "U4"}},
        {"A", " 7 ", {"U1", "U2", "U3", "U4"}},
        {"B", "7", {"X9"}},
        {"A'", "7", {"Q1"}},
        {"A' OR '1'='1", "7", {}},
        {"A", "7 OR 1=1", {}},
        {"A", "7abc", {}},
        {"A", "7.5", {}},
        {"A", "7,0", {}},
        {"A", "", {}},
        {"A", "8", {}},
    };
    // " 7 " reads like "7", while "7abc", "7.5", "7,0", "" and the injected texts read no rows.
    for (const Case& c : cases) {
        InvoiceScreen screen = fixtureScreen();
        screen.series = c.series;
        screen.number = c.number;
        // Series and number are streamed so that a failure names its case.
        EXPECT_EQ(codesOf(read(screen)), c.codes) << c.series << " " << c.number;
    }
}

TEST_F(InvoicePrintStoreTest, TheLayoutCaptionsAndMailSwitchComeAsStored) {
    storeFixtureInvoice();
    // Layout rows are stored with ids 5, 9 and 2, and read back in the order 2, 5, 9, so the read
    // sorts by id. Id 9's missing fifth value stays nullopt.
    setLayout({layoutRow(5, "Unvan", 2, 3, 4), layoutRow(9, "Unvan", 6, 7, std::nullopt), layoutRow(2, "Miktar", 1, 0)});
    // The Null caption and the empty one are set apart to show they stay distinct after the read.
    exec("UPDATE AYARLAR SET kdv_etiket = NULL, masraf_etiket = '', eposta_gonder = 1 WHERE id = 1");
    const InvoicePrintData d = read();
    ASSERT_EQ(d.layout.size(), 3);
    EXPECT_EQ(d.layout[0].id, 2);
    EXPECT_EQ(d.layout[1].en, 4);
    EXPECT_EQ(d.layout[2].en, std::nullopt);
    EXPECT_EQ(d.captions.size(), 9);
    EXPECT_EQ(d.captions.value("kdv_etiket"), std::nullopt) << "Null stays Null";
    EXPECT_EQ(d.captions.value("masraf_etiket"), QString(""));
    EXPECT_EQ(d.captions.value("iskonto_etiket"), QString("Cİskonto"));
    EXPECT_TRUE(d.eposta_gonder);
    EXPECT_EQ(d.screen.number, "7");
    EXPECT_EQ(d.amountDecimals, "2");
    EXPECT_EQ(d.print.satirarasi, "0,50");

    // An older settings row without a caption field reads it as Null.
    Database::open(dbPath).dropField(tables::AYARLAR, "masraf_etiket");
    // The mail switch is turned off so the second read is shown to take the live value, not the
    // earlier one.
    exec("UPDATE AYARLAR SET eposta_gonder = 0 WHERE id = 1");
    const InvoicePrintData older = read();
    EXPECT_EQ(older.captions.value("masraf_etiket"), std::nullopt);
    EXPECT_FALSE(older.eposta_gonder);
}

TEST_F(InvoicePrintStoreTest, AMissingDatabaseIsADatabaseError) {
    // The file is never created, so opening it during the read throws DbError.
    EXPECT_THROW(InvoicePrintStore(folder.file("YOK.MDB")).read(fixtureScreen(), fixturePrint(), fixtureSettings()),
                 DbError);
}

TEST_F(InvoicePrintStoreTest, AFreshSnapshotTakesTheLiveValuesOfTheHooksAndTheSettings) {
    storeFixtureInvoice();
    // These stored settings must show up in the next snapshot unchanged, with no hooks set.
    exec("UPDATE AYARLAR SET kurus = 3, ozelvergi_etiket = 'ÖİV', satirarasi = '0,40' WHERE id = 1");
    // without hooks: an empty screen and the stored print settings
    InvoicePrintData d = currentInvoicePrintData();
    EXPECT_EQ(d.rows.rowCount(), 0);
    EXPECT_EQ(d.print.satirarasi, "0,40");
    EXPECT_EQ(d.amountDecimals, "3");
    EXPECT_EQ(d.specialTaxCaption, "ÖİV");
    EXPECT_EQ(appContext().databasePath, dbPath) << "the working database path is copied before the read";

    // Once hooks are set, the snapshot takes its screen and print settings from them, replacing
    // the stored line spacing "0,40" with "0,50".
    invoicePrintHooks().invoiceScreen = [] { return fixtureScreen(); };
    invoicePrintHooks().printSettings = [] { return fixturePrint(); };
    d = currentInvoicePrintData();
    EXPECT_EQ(d.rows.rowCount(), 4);
    EXPECT_EQ(d.print.satirarasi, "0,50");
    EXPECT_EQ(d.print.dipnot1, "Dipbir");
}
