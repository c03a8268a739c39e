// The list printout reaches the invoice printer of the print settings, through
// a private CUPS scheduler.
#include "catalog/screens/catalog_list_screen.h"
#include "catalog/catalog_fixture.h"

#include <QFile>
#include <QRegularExpression>
#include "shell/services/live_print_settings.h"
#include "shell/settings_store.h"
#include "platform/printing/pdf_words.h"
#include "platform/printing/printers.h"
#include "platform/printing/cups_suite.h"

using namespace belgeon;
using belgeon::test::PrivateCups;
using belgeon::test::ScriptedDialogs;

namespace {

class InvoicePrinterList : public belgeon::test::CupsSuite<belgeon::test::CatalogFixture> {
protected:
    static void SetUpTestSuite() {
        startScheduler([](PrivateCups& c) {
            c.addFilePrinter(QStringLiteral("FaturaYazici"));
            c.addFilePrinter(QStringLiteral("Diger"));
            c.setDefault(QStringLiteral("Diger"));
        });
        belgeon::test::ensureCatalogApplication();
    }
    // The printer comes from the live invoice print settings, loaded afresh for
    // each test from its own program folder.
    void SetUp() override {
        CupsSuite::SetUp();
        writeFactoryLayoutFiles(tmp.file(kLayoutFolderName), dbPath);
        ProgramSettings::instance().unload();
        LivePrintSettings::invoice().unload();
    }
    void TearDown() override {
        LivePrintSettings::invoice().unload();
        ProgramSettings::instance().unload();
        CupsSuite::TearDown();
    }
    void setInvoicePrinter(const QString& name) {
        Database::open(dbPath).execute(QStringLiteral("UPDATE AYARLAR SET yazici = ? WHERE id = 1"), {name});
    }
    // The pages of the job a queue received; 0 when it received none.
    int pagesPrintedOn(const QString& printer) {
        EXPECT_TRUE(cups->waitUntilIdle(printer)) << cups->log().toStdString();
        if (!QFile::exists(cups->outputPath(printer))) return 0;
        const QString pdf = cups->folder() + QStringLiteral("/out/") + printer + QStringLiteral(".pdf");
        PrivateCups::run(QStringLiteral("ps2pdf"), {cups->outputPath(printer), pdf});
        const QString info = belgeon::test::runTool(QStringLiteral("pdfinfo"), {pdf});
        static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
        const auto m = pages.match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    void clearOutputs() {
        for (const char* q : {"FaturaYazici", "Diger"}) QFile::remove(cups->outputPath(QString::fromLatin1(q)));
    }
    ScriptedDialogs dialogs;
};

}  // namespace

// Where the pages land: positions on the page are read back from a PDF in
// the printout test; here the job must reach the right queue, whole.
TEST_F(InvoicePrinterList, TheListPrintsOnTheInvoicePrinterWhichStaysCurrent) {
    for (int i = 0; i < 50; ++i) addCustomer(QStringLiteral("K%1").arg(i), QStringLiteral("Işık"));
    setInvoicePrinter(QStringLiteral("FaturaYazici"));
    clearOutputs();
    CatalogListScreen screen(ListKind::Customers);
    screen.yazdir();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(currentPrinterName(), QStringLiteral("FaturaYazici"));
    EXPECT_GE(pagesPrintedOn(QStringLiteral("FaturaYazici")), 2);  // 50 rows do not fit one page
    EXPECT_EQ(pagesPrintedOn(QStringLiteral("Diger")), 0);
}

TEST_F(InvoicePrinterList, AnUnknownInvoicePrinterLeavesTheCurrentPrinterInUse) {
    addProduct(QStringLiteral("U1"), QStringLiteral("Çay"));
    setInvoicePrinter(QStringLiteral("YokBoyleYazici"));
    clearOutputs();
    CatalogListScreen screen(ListKind::Products);
    screen.yazdir();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(currentPrinterName(), QStringLiteral("Diger"));
    EXPECT_EQ(pagesPrintedOn(QStringLiteral("Diger")), 1);
    EXPECT_EQ(pagesPrintedOn(QStringLiteral("FaturaYazici")), 0);
}
