/*
 * Drives the three Excel import screens as shown windows: each test fills their boxes, clicks
 * their buttons and checks the dialog texts captured by `dialogs`, the boxes' contents and focus,
 * and the rows stored in the screen's table. Screens are opened through `open<S>()`, which keeps
 * them in `screens` so they live as long as the fixture. Workbooks are written before a run, with
 * each cell given as a Python expression. A second program folder is used once, so that the list
 * screens' own exports can be fed back into the imports.
 */
#include "reports/screens/excel_import_screen.h"

#include "catalog/catalog_hooks.h"
#include "catalog/screens/catalog_list_screen.h"
#include "platform/forms/field_entry.h"
#include "platform/text/turkish_case.h"
#include "reports/excel_import.h"
#include "reports/excel_import_fixture.h"
#include "platform/workbook/workbook_reader.h"
#include "reports/screens/excel_import_registration.h"
#include "shell/screens/main_window.h"
#include "widget_app.h"
#include "box_text.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <functional>
#include <memory>

using namespace belgeon;
using namespace belgeon::test;

namespace {

class ImportScreenTest : public ImportFixture {
protected:
    // widgetApp() is called before the base SetUp, so it comes first in every test of this
    // fixture.
    void SetUp() override {
        widgetApp();
        ImportFixture::SetUp();
    }
    // Creates a screen of type S, hands it to `screens` to own, shows it and waits until it is the
    // active window; EXPECT rather than ASSERT because gtest's ASSERT cannot be used in a function
    // that returns a value.
    template <class S>
    S* open() {
        auto* s = new S;
        screens.emplace_back(s);
        s->show();
        s->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(s));
        return s;
    }
    // Looks a QLineEdit up by object name; findChild gives nullptr when there is none, and `fill`
    // uses the result without checking.
    static QLineEdit* box(QWidget* s, const QString& name) { return s->findChild<QLineEdit*>(name); }
    static void click(QWidget* s, const char* button) {
        QTest::mouseClick(s->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
    }
    // Sets the three boxes a run reads with setText, so no key events are sent: Text1 the workbook
    // path, Text2 the first row, Text3 the last row.
    static void fill(QWidget* s, const QString& file, const QString& first, const QString& last) {
        box(s, "Text1")->setText(file);
        box(s, "Text2")->setText(first);
        box(s, "Text3")->setText(last);
    }

    // Records every message the screens show; tests call clear() before each step whose messages
    // they compare.
    ScriptedDialogs dialogs;
    std::vector<std::unique_ptr<QWidget>> screens;
};

TEST_F(ImportScreenTest, EachScreenShowsItsCaptionBoxesAndLimits) {
    const QList<QWidget*> all = {open<CustomerImportScreen>(), open<ProductImportScreen>(),
                                 open<InvoiceLineImportScreen>()};
    for (QWidget* w : all) {
        // The cast takes all three screen types to be ExcelImportScreen, so each can be compared
        // with its own definition.
        const ImportDefinition& d = static_cast<ExcelImportScreen*>(w)->definition();
        SCOPED_TRACE(d.formName.toStdString());
        EXPECT_EQ(w->objectName(), d.formName);
        EXPECT_EQ(w->windowTitle(), d.caption);
        // The size comes from the definition's twips; equal minimum and maximum sizes make the
        // window fixed, and it has no minimise or maximise button.
        EXPECT_EQ(w->size(), QSize(forms::twips(d.widthTwips), forms::twips(d.heightTwips)));
        EXPECT_EQ(w->minimumSize(), w->maximumSize());
        EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(box(w, "Text1")->accessibleName(), QStringLiteral("Excel Dosyası:"));
        EXPECT_EQ(box(w, "Text2")->accessibleName(), QStringLiteral("Excel İlk Satır:"));
        EXPECT_EQ(box(w, "Text3")->accessibleName(), QStringLiteral("Excel Son Satır:"));
        EXPECT_EQ(w->findChild<QPushButton*>("Command1")->text(), QStringLiteral("Gözat"));
        EXPECT_EQ(w->findChild<QPushButton*>("Command2")->text(), QStringLiteral("Aktarmayı Başlat"));
        ASSERT_NE(w->findChild<QProgressBar*>("ProgressBar1"), nullptr);
        // Every staged column needs a disabled, labelled box that lies wholly inside the screen.
        // The character limit is maxLength, or 100000 when maxLength is 0 or less: 15 gives 15, 0
        // gives 100000.
        for (const ImportColumn& c : d.stagedColumns()) {
            QLineEdit* e = box(w, c.box);
            ASSERT_NE(e, nullptr) << c.box.toStdString();
            EXPECT_FALSE(e->isEnabled());
            EXPECT_EQ(e->accessibleName(), c.label);
            EXPECT_EQ(test::charactersKept(e), c.maxLength > 0 ? c.maxLength : 100000);
            EXPECT_TRUE(w->rect().contains(e->geometry())) << c.box.toStdString();
        }
    }
    // Two fixed limits that do not come from the definition, so a wrong maxLength in it is caught
    // here as well.
    EXPECT_EQ(test::charactersKept(box(all[0], "txttelefon")), 15);
    EXPECT_EQ(test::charactersKept(box(all[2], "txtvergiorani")), 15);
}

// The checks run in order; the first that fails says so and puts the focus in
// its box; nothing is stored.
TEST_F(ImportScreenTest, TheChecksComeInOrderAndFocusTheirBox) {
    // The workbook exists so that cases given its path get past the file check and reach the row
    // checks.
    writeWorkbook(file("musteri.xlsx"), {{"A2", "'K01'"}});
    auto* s = open<CustomerImportScreen>();
    const QString workbook = file("musteri.xlsx");
    // Each case lists the three inputs, the one message expected and the box that must get the
    // focus.
    const struct {
        QString file, first, last, message;
        const char* focus;
    } cases[] = {
        {"", "", "", "Lütfen excel dosyasını seçin.", "Text1"},
        {"", "2", "2", "Lütfen excel dosyasını seçin.", "Text1"},
        {workbook, "", "2", "Müşteri listesinin başlangıç satırını yazın.", "Text2"},
        {workbook, "2", "", "Müşteri listesinin son satırını yazın.", "Text3"},
        {workbook, " ", "2", "\"Excel İlk Satır\" kutusuna 1 ile 1048576 arasında bir tam sayı yazın.", "Text2"},
        {workbook, "0", "2", "\"Excel İlk Satır\" kutusuna 1 ile 1048576 arasında bir tam sayı yazın.", "Text2"},
        {workbook, "2", "2.5", "\"Excel Son Satır\" kutusuna 1 ile 1048576 arasında bir tam sayı yazın.", "Text3"},
    };
    // The cases run in order on the same screen. The empty file is reported even when both rows
    // are filled; a blank, a zero and "2.5" each fail the integer range check for their own box.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        dialogs.clear();
        fill(s, c.file, c.first, c.last);
        // The focus is put on the button first, so the box that has it afterwards was chosen by
        // the screen and not left over from the last case.
        s->findChild<QPushButton*>("Command2")->setFocus();
        click(s, "Command2");
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        EXPECT_EQ(QApplication::focusWidget(), box(s, c.focus));
    }
    // None of the refused cases may store a row.
    EXPECT_EQ(count("MUSTERI"), 0);

    // A missing workbook is named by the run.
    dialogs.clear();
    // yok.xlsx is never written; with valid rows the checks pass, and the run itself reports one
    // critical message that names the path.
    fill(s, file("yok.xlsx"), "2", "2");
    click(s, "Command2");
    // ASSERT ends the test here, so the [0] reads below never run on an empty list.
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].contains(file("yok.xlsx")));
    EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Critical);
    EXPECT_EQ(count("MUSTERI"), 0);
}

TEST_F(ImportScreenTest, BrowseShowsTheColumnsAndACancelPutsBackTheLastChoice) {
    auto* s = open<InvoiceLineImportScreen>();
    // The scripted open dialog will answer with this path.
    dialogs.nextOpenFile = QStringLiteral("/veri/fatura.xlsx");
    click(s, "Command1");
    // Browse first shows the column format message built from the definition's list, then the file
    // dialog.
    EXPECT_EQ(dialogs.texts(),
              QStringList{"Excel dosyanız şu formatta olmalıdır;\nFatura Seri No, Fatura No,Müşteri Kodu, Müşteri "
                          "Ünvanı, Adres1, Adres2, Tarih, Vergi Dairesi, Vergi No, Ürün Kodu, Ürün Adı, Miktar, "
                          "Birim, Br. Fiyat, Tutar, Ara Toplam, Kdv Oran, Kdv Tutarı, Genel Toplam, Yazı ile Toplam, "
                          "Not1, Not2, Not3, Not4"});
    EXPECT_EQ(dialogs.lastOpenFilter, QStringLiteral("Excel Dosyaları (*.xls *.xlsx)"));
    EXPECT_EQ(box(s, "Text1")->text(), QStringLiteral("/veri/fatura.xlsx"));

    // A hand-typed name followed by a cancelled dialog (empty nextOpenFile) puts back the last
    // file chosen through the dialog.
    box(s, "Text1")->setText(QStringLiteral("elle yazılan.xls"));
    dialogs.nextOpenFile.clear();
    click(s, "Command1");
    EXPECT_EQ(box(s, "Text1")->text(), QStringLiteral("/veri/fatura.xlsx"));

    // A fresh screen has no earlier choice, so a cancel clears the typed name and leaves the box
    // empty.
    auto* fresh = open<CustomerImportScreen>();
    box(fresh, "Text1")->setText(QStringLiteral("elle yazılan.xls"));
    click(fresh, "Command1");
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Excel dosyanız şu formatta olmalıdır;\nMüşteri Kodu, Müşteri "
                                                     "Ünvanı, Adres 1, Adres 2, Vergi Dairesi, Vergi No, Telefon, "
                                                     "Faks No, E-posta"));
    EXPECT_EQ(box(fresh, "Text1")->text(), QString());
}

// After a run the staging boxes show the last row read, cut to their limits,
// and the progress bar stands at the last row.
TEST_F(ImportScreenTest, ARunLeavesTheLastRowInTheBoxesAndSaysWhatItStored) {
    // Row 3 repeats row 2's code; row 4 has a number in C4 and E4 and fills every column.
    writeWorkbook(file("urun.xlsx"), {{"A2", "'Ü01'"}, {"B2", "'Vida'"},
                                      {"A3", "'Ü01'"}, {"B3", "'Aynı kod'"},
                                      {"A4", "'Ü04'"}, {"B4", "'Somun'"}, {"C4", "2.5"}, {"D4", "'Adet'"},
                                      {"E4", "18"}});
    auto* s = open<ProductImportScreen>();
    // "2abc" is expected to start the run at row 2: three rows are read, two are stored and one is
    // refused.
    fill(s, file("urun.xlsx"), "2abc", "4");
    click(s, "Command2");
    // The message counts stored and refused rows and gives each refused row's reason, followed by
    // kRepairHint; the icon is Exclamation because only part of the rows were stored.
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("2 satır aktarıldı, 1 satır aktarılmadı:\n"
                                                          "Satır 3: Ürün kodu 2. satırda da var (Ü01)\n\n") +
                                           kRepairHint});
    EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(box(s, "txturunkodu")->text(), QStringLiteral("Ü04"));
    EXPECT_EQ(box(s, "txturunadi")->text(), QStringLiteral("Somun"));
    // The number 2.5 from C4 is shown in local form, "2,5" after localeForm.
    EXPECT_EQ(box(s, "txtfiyati")->text(), localeForm("2,5"));
    EXPECT_EQ(box(s, "txtbirimi")->text(), QStringLiteral("Adet"));
    EXPECT_EQ(box(s, "txtvergiorani")->text(), QStringLiteral("18"));
    const QProgressBar* bar = s->findChild<QProgressBar*>("ProgressBar1");
    // The bar's maximum is the last row asked for (4), and it ends at that value.
    EXPECT_EQ(bar->maximum(), 4);
    EXPECT_EQ(bar->value(), 4);
    EXPECT_EQ(count("STOK"), 2);
}

TEST_F(ImportScreenTest, TheHelpMenuOpensTheThreeScreens) {
    MainWindow window;
    // Only the import screens are registered, so each action below can open only its own screen.
    registerExcelImportScreens(window);
    window.show();
    const std::pair<const char*, const char*> entries[] = {
        {"exceldenmusteri", "Form16"}, {"exceldenurun", "Form17"}, {"excel2fatura", "Form18"}};
    // For each menu item: it is enabled, and triggering it shows the form named beside it as a
    // visible ExcelImportScreen.
    for (const auto& [item, form] : entries) {
        QAction* a = window.menuItem(QLatin1String(item));
        ASSERT_NE(a, nullptr) << item;
        EXPECT_TRUE(a->isEnabled()) << item;
        a->trigger();
        QWidget* s = window.screen(QLatin1String(form));
        ASSERT_NE(s, nullptr) << form;
        EXPECT_NE(qobject_cast<ExcelImportScreen*>(s), nullptr) << form;
        EXPECT_TRUE(s->isVisible()) << form;
    }
}

// The lists' own exports, written by the list screens in one program folder
// and imported through the import screens into a new one. Both carry their
// columns in another order than the imports read: whatever rows are taken,
// nothing is stored and the message names each column, its heading and the
// order read.
TEST_F(ImportScreenTest, TheListsOwnExportsAreNeverReadIntoOtherFields) {
    // A second program folder with its own database, where the list screens write their exports.
    TempFolder shop;
    const QString shopDatabase = shop.file(QStringLiteral("FATURA.MDB"));
    writeFactoryDatabase(shopDatabase);
    {
        Database db = Database::open(shopDatabase);
        // Two customers (K01, K02) and two products (Ü01, Ü02), with every listed field set so
        // that each column of the exports has text.
        for (int n = 1; n <= 2; ++n) {
            CustomerRecord c;
            c.KODU = QStringLiteral("K0%1").arg(n);
            c.ADI_SOYADI = QStringLiteral("Işık Ticaret %1").arg(n);
            c.adresi1 = QStringLiteral("Çarşı Cad. %1").arg(n);
            c.adresi2 = QStringLiteral("Kadıköy");
            c.telefonu = QStringLiteral("0212 555 00 0%1").arg(n);
            c.vergidairesi = QStringLiteral("Göztepe");
            c.vergino = QStringLiteral("123456789%1").arg(n);
            db.insert(tables::MUSTERI, recordValues(c));
            ProductRecord p;
            p.STOK_KODU = QStringLiteral("Ü0%1").arg(n);
            p.STOK_ADI = QStringLiteral("Çelik vida %1").arg(n);
            p.BIRIMI = QStringLiteral("Adet");
            p.FIYATI = QStringLiteral("12,5%1").arg(n);
            p.VERGI_ORANI = QStringLiteral("20");
            db.insert(tables::STOK, recordValues(p));
        }
    }
    // The catalog hooks point at the shop database, and opening a document reports success without
    // opening anything.
    catalogHooks().databaseLocation = [shopDatabase] { return shopDatabase; };
    catalogHooks().openDocument = [](const QUrl&) { return true; };
    setProgramFolder(shop.path());
    // excele() on each list screen writes musteriler.xlsx and stoklar.xlsx into the shop folder.
    for (const ListKind kind : {ListKind::Customers, ListKind::Products}) CatalogListScreen(kind).excele();
    // The hooks, the program folder and the loaded settings go back to the fixture's own before
    // any import runs.
    catalogHooks() = CatalogHooks{};
    setProgramFolder(folder.path());
    ProgramSettings::instance().unload();
    // The exports must succeed silently; any message is printed in the failure.
    ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(u'\n').toStdString();

    // The pieces shared by every expected refusal: the heading notice first, the import's column
    // order last.
    const QString order = QStringLiteral("\nAktarma sütunları şu sırayla okur: ");
    const QString head = QStringLiteral("1. satırdaki sütun başlıkları, aktarmanın sütunları okuduğu sıraya "
                                        "uymuyor; hiçbir satır aktarılmadı.\n");
    const struct {
        ExcelImportScreen* screen;
        QString workbook;
        QString message;
    } imports[] = {
        {open<CustomerImportScreen>(), shop.file(QStringLiteral("musteriler.xlsx")),
         head +
             QStringLiteral("Sütun E (5): başlığı \"Telefon\", oysa bu sütundan Vergi Dairesi okunur.\n"
                            "Sütun F (6): başlığı \"Vergi Dairesi\", oysa bu sütundan Vergi No okunur.\n"
                            "Sütun G (7): başlığı \"Vergi Numarası\", oysa bu sütundan Telefon okunur.") +
             order +
             QStringLiteral("Müşteri Kodu, Müşteri Ünvanı, Adres 1, Adres 2, Vergi Dairesi, Vergi No, Telefon, "
                            "Faks No, E-posta")},
        {open<ProductImportScreen>(), shop.file(QStringLiteral("stoklar.xlsx")),
         head +
             QStringLiteral("Sütun C (3): başlığı \"Birimi\", oysa bu sütundan Fiyatı okunur.\n"
                            "Sütun D (4): başlığı \"Satış Fiyatı\", oysa bu sütundan Birimi okunur.\n"
                            "Sütun H (8): başlığı \"Vergi Oranı\", oysa bu sütun okunmaz; Vergi Oranı E sütunundan "
                            "okunur.") +
             order + QStringLiteral("Ürün Kodu, Ürün Adı, Fiyatı, Birimi, Vergi Oranı")},
    };
    for (const auto& i : imports) {
        // Ranges 2–4, 3–4 and 1–4 (which takes in the heading row) all give the same refusal,
        // because the headings in row 1 are checked whatever range is asked for.
        for (const auto& [first, last] : {std::pair("2", "4"), std::pair("3", "4"), std::pair("1", "4")}) {
            SCOPED_TRACE(i.screen->objectName().toStdString() + ' ' + first + '-' + last);
            dialogs.clear();
            fill(i.screen, i.workbook, QString::fromLatin1(first), QString::fromLatin1(last));
            click(i.screen, "Command2");
            EXPECT_EQ(dialogs.texts(), QStringList{i.message});
            ASSERT_EQ(dialogs.messages().size(), 1);
            EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Critical);
            // The refusal stores nothing, whichever range was given.
            EXPECT_EQ(count(i.screen->definition().table), 0);
        }
    }
}

// Headings as a shop types them and as tools write them: with or without the
// Turkish letters, in any case and with extra blanks, lower-cased by Python or
// by a spreadsheet's LOWER() (İ becomes i and a combining dot), decomposed,
// with the colon of a box's label or a full stop. A sheet whose columns stand
// where the import reads them, headed with the words a shop uses for them, is
// read field for field; one with two columns swapped, or with a column left
// where its heading no longer stands over what is read (a product export half
// put in order), is refused under any spelling, and nothing is stored.
TEST_F(ImportScreenTest, HeadingsAreKnownHoweverTheyAreSpelled) {
    // Each spelling gives the Python expression of a heading's cell.
    const struct {
        const char* what;
        // Turns a heading into the Python expression written as its cell.
        std::function<QString(const QString&)> spell;
    } spellings[] = {
        {"plain ASCII capitals", [](const QString& h) { return py(plainTurkishFold(h).toUpper()); }},  // MUSTERI KODU
        {"plain ASCII lower case", [](const QString& h) { return py(plainTurkishFold(h)); }},
        {"Turkish capitals", [](const QString& h) { return py(turkishUpper(h)); }},  // MÜŞTERİ KODU
        {"Turkish letters with an English I, and blanks",
         [](const QString& h) { return py(QStringLiteral("  ") + h.toUpper().replace(u' ', QStringLiteral("   "))); }},
        {"mixed", [](const QString& h) {
             // every other word without its Turkish letters: "Musteri Ünvanı", "Satis Fiyatı"
             QStringList words = h.split(u' ');
             // Words 0, 2, 4 … are folded and then take a capital first letter: "Ürün Kodu"
             // becomes "urun kodu" and then "Urun Kodu"; odd words keep their Turkish letters.
             for (qsizetype i = 0; i < words.size(); i += 2) {
                 const QString plain = plainTurkishFold(words[i]);
                 words[i] = plain.left(1).toUpper() + plain.mid(1);
             }
             return py(words.join(u' '));
         }},
        {"lower-cased by Python", [](const QString& h) { return py(turkishUpper(h)) + QStringLiteral(".lower()"); }},
        {"lower-cased by a spreadsheet's LOWER()",
         [](const QString& h) {
             // İ is replaced by i with U+0307 before toLower, so the cell holds the two
             // characters.
             return py(turkishUpper(h).replace(u'İ', QStringLiteral("i\u0307")).toLower());  // "müşteri̇ kodu"
         }},
        {"decomposed", [](const QString& h) { return py(turkishUpper(h).normalized(QString::NormalizationForm_D)); }},
        {"with the colon of a label", [](const QString& h) { return py(h + u':'); }},
        {"with a full stop", [](const QString& h) { return py(h + u'.'); }},
    };
    // The list separates its headings with ", " in some places and "," in others, so every entry
    // is trimmed.
    QStringList invoiceHeadings = invoiceLineImport().browseList.split(u',');
    for (QString& h : invoiceHeadings) h = h.trimmed();
    // Both helpers take the list by value and return a changed copy: `with` puts text at the given
    // indexes, `swapped` exchanges two entries.
    const auto with = [](QStringList list, std::initializer_list<std::pair<int, QString>> changes) {
        for (const auto& [i, text] : changes) list[i] = text;
        return list;
    };
    const auto swapped = [](QStringList list, int a, int b) {
        list.swapItemsAt(a, b);
        return list;
    };
    // Seven headings for nine columns: the sheet simply ends before fax and e-mail.
    const QStringList customerFair = {"Müşteri Kodu", "Ünvan", "Adres 1", "Adres 2", "Vergi Dairesi", "Vergi No",
                                      "Telefon"};
    const QStringList productFair = {"Stok Kodu", "Stok Adı", "Fiyatı", "Birimi", "Vergi Oranı"};
    // The invoice lines headed with the product list's words.
    const QStringList invoiceFair =
        with(invoiceHeadings, {{9, "Stok Kodu"}, {10, "Stok Adı"}, {13, "Satış Fiyatı"}});
    // One value per column; empty values are not written, and index 15 of the invoice row stays
    // empty.
    const QStringList customerRow = {"K01", "Işık Ticaret", "Çarşı Cad. 1", "Kadıköy", "Göztepe", "1234567890",
                                     "0212 555 00 01"};
    const QStringList productRow = {"P01", "Çelik vida", "12", "Adet", "20"};
    const QStringList invoiceRow = {"A", "7", "K01", "Işık Ticaret", "Çarşı Cad. 1", "Kadıköy", "05.03.2025",
                                    "Göztepe", "1234567890", "P01", "Çelik vida", "3", "Adet", "12,5", "37,5", "",
                                    "20", "7,5"};
    // The stored field for each column, in column order; an empty name is not checked.
    const QStringList customerFields = {"KODU", "ADI_SOYADI", "adresi1", "adresi2", "vergidairesi", "vergino",
                                        "telefonu"};
    const QStringList productFields = {"STOK_KODU", "STOK_ADI", "FIYATI", "BIRIMI", "VERGI_ORANI"};
    const QStringList invoiceFields = {"Serino", "FATURANO", "musterikodu", "ADI_SOYADI", "adresi1", "adresi2",
                                       "fatura_tarihi", "vergidairesi", "vergino", "urunkodu", "ACIKLAMA", "MIKTAR",
                                       "Birimi", "BR_FIYAT", "TUTAR", "", "vergi_orani", "kdv_tutari"};
    auto* customers = open<CustomerImportScreen>();
    auto* products = open<ProductImportScreen>();
    auto* invoices = open<InvoiceLineImportScreen>();
    // `fair` says whether the sheet must be read field for field or refused with nothing stored.
    const struct {
        const char* what;
        ExcelImportScreen* screen;
        QStringList headings;
        bool fair;
        QStringList row;
        QStringList fields;
    } sheets[] = {
        {"customers, fair", customers, customerFair, true, customerRow, customerFields},
        {"customers, tax office and number swapped", customers, swapped(customerFair, 4, 5), false, customerRow,
         customerFields},
        {"products, fair", products, productFair, true, productRow, productFields},
        {"products, fair, the price headed as on an invoice", products, with(productFair, {{2, "Br. Fiyat"}}), true,
         productRow, productFields},
        {"products, price and unit swapped", products, with(productFair, {{2, "Birimi"}, {3, "Satış Fiyatı"}}), false,
         productRow, productFields},
        {"products, the list's export half put in order, its VAT rate left in H", products,
         {"Stok Kodu", "Stok Adı", "Satış Fiyatı", "Birimi", "", "", "", "Vergi Oranı"}, false,
         {"P01", "Çelik vida", "12", "Adet", "", "", "", "20"}, productFields},
        {"invoice lines, fair, headed with the product list's words", invoices, invoiceFair, true, invoiceRow,
         invoiceFields},
        {"invoice lines, tax office and number swapped", invoices, swapped(invoiceFair, 7, 8), false, invoiceRow,
         invoiceFields},
        {"invoice lines, quantity and price swapped", invoices, swapped(invoiceHeadings, 11, 13), false, invoiceRow,
         invoiceFields},
    };
    // Every workbook first, in one run of Python.
    QList<WorkbookSpec> books;
    // 10 spellings times 9 sheets make 90 workbooks, built in the same nested order as the runs
    // below read them through `n`.
    for (const auto& spelling : spellings) {
        for (const auto& sheet : sheets) {
            Cells cells;
            for (int c = 0; c < sheet.headings.size(); ++c) {
                // The reference of row 1 with its last character cut gives the column letter:
                // column 8 gives "H1", hence "H".
                const QString letter = cellReference(1, c + 1).chopped(1);
                if (!sheet.headings[c].isEmpty()) cells.append({letter + u'1', spelling.spell(sheet.headings[c])});
                if (c >= sheet.row.size() || sheet.row[c].isEmpty()) continue;
                // Rows 3 to 5 get the data, and row 2 stays empty. Column 0 has the row number
                // appended ("K01" becomes "K013", "K014", "K015"), so the three codes differ and
                // are not refused as duplicates.
                for (int r = 3; r <= 5; ++r) {
                    const QString value = c == 0 ? sheet.row[c] + QString::number(r) : sheet.row[c];
                    cells.append({letter + QString::number(r), py(value)});
                }
            }
            books.append({file(QStringLiteral("liste%1.xlsx").arg(books.size() + 1)), {{QStringLiteral("Sayfa1"), cells}}});
        }
    }
    writeWorkbooks(books);
    int n = 0;
    for (const auto& spelling : spellings) {
        for (const auto& sheet : sheets) {
            SCOPED_TRACE(std::string(spelling.what) + ", " + sheet.what);
            const QString table = sheet.screen->definition().table;
            // The same three screens import many sheets, so the table is emptied before each run
            // to keep codes from earlier runs out of it.
            exec(QStringLiteral("DELETE FROM ") + table);
            dialogs.clear();
            fill(sheet.screen, books[n++].path, "3", "5");
            click(sheet.screen, "Command2");
            ASSERT_EQ(dialogs.messages().size(), 1) << dialogs.texts().join(u'\n').toStdString();
            // A refused sheet must give one critical message saying no row was imported, and must
            // leave the table empty.
            if (!sheet.fair) {
                EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Critical);
                EXPECT_TRUE(dialogs.texts()[0].contains(QStringLiteral("hiçbir satır aktarılmadı")))
                    << dialogs.texts()[0].toStdString();
                EXPECT_EQ(count(table), 0);
                continue;
            }
            EXPECT_EQ(dialogs.texts()[0], sheet.screen->definition().successText + u'\n' + kRepairHint);
            // Ordered by rowid, the first stored row is sheet row 3, whose code ends in "3".
            const RecordSet stored = rows(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY rowid"));
            EXPECT_EQ(stored.rowCount(), 3);
            // The rowCount guard keeps text() from reading a row that is not there after the count
            // check above has failed.
            for (int c = 0; c < sheet.fields.size() && stored.rowCount() > 0; ++c) {
                if (sheet.fields[c].isEmpty()) continue;
                const QString expected = c == 0 ? sheet.row[c] + u'3' : sheet.row[c];
                EXPECT_EQ(stored.text(0, sheet.fields[c]), expected) << sheet.fields[c].toStdString();
            }
        }
    }
}

}  // namespace
