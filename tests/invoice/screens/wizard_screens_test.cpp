/*
 * Drives the open-waybill picker and the invoice wizard as real widgets against the fixture
 * database in a temporary program folder. ScreenTest sets up the widget application, the fixture,
 * the decimal separator and the program folder, and gives each test an app context plus scripted
 * dialogs whose recorded texts the tests compare. PickerTest and WizardTest open their screen with
 * a callback that records what the screen hands on. Tests then act through object names, clicks,
 * key presses and emitted signals, and check pages, box texts, dialog texts and the draft lines in
 * the store.
 */
#include "invoice/screens/invoice_wizard.h"
#include "invoice/screens/waybill_picker.h"

#include "catalog/record_table_model.h"
#include "db/program_folder.h"
#include "db/work_table_model.h"
#include "invoice/invoice_store.h"
#include "layout/factory.h"
#include "platform/context/app_context.h"
#include "shell/settings_store.h"

#include "invoice/waybill_fixture.h"
#include "widget_app.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

using namespace belgeon;
using namespace belgeon::test;

namespace {

// The program folder's factory database is the working database of the screens.
class ScreenTest : public WaybillFixture {
protected:
    void SetUp() override {
        // The widget application is set up before the fixture or any widget. The program folder is
        // pointed at the fixture's temporary path, and settings are unloaded at both ends of each
        // test around that change of folder.
        widgetApp();
        WaybillFixture::SetUp();
        initDecimalSeparator();
        setProgramFolder(tmp.path());
        ProgramSettings::instance().unload();
    }
    void TearDown() override {
        ProgramSettings::instance().unload();
        setProgramFolder(QString());
    }
    static bool closed(QPointer<QWidget>& w) {
        // Posting DeferredDelete runs any pending deleteLater, so a screen that deletes itself on
        // close really leaves the QPointer null. A screen that was only hidden counts as closed
        // too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w.isNull() || !w->isVisible();
    }

    AppContext context;
    // Members are built in declaration order, so the scope is created after the context it uses
    // and destroyed before it.
    AppContextScope contextInUse{context};
    ScriptedDialogs dialogs;
};

class PickerTest : public ScreenTest {
protected:
    QPointer<QWidget> open(const QString& customer) {
        // The callback records each choice as series and number joined by a slash; series A with
        // number 9 gives "A/9". Earlier choices stay in the list, so later checks compare the
        // whole history.
        picker = new OpenWaybillPicker(path, customer, [this](const QString& s, const QString& n) {
            chosen << s + u'/' + n;
        });
        picker->show();
        // A QPointer is returned so the caller can see the picker deleted after it closes.
        return QPointer<QWidget>(picker.data());
    }
    QTableView* grid() { return picker->findChild<QTableView*>("DBGrid1"); }

    QPointer<OpenWaybillPicker> picker;
    QStringList chosen;
};

class WizardTest : public ScreenTest {
protected:
    void TearDown() override {
        // Deleting through a null QPointer is a no-op, so a wizard that already closed and deleted
        // itself is fine. It is deleted before the base TearDown clears the program folder.
        delete wizard.data();
        ScreenTest::TearDown();
    }
    InvoiceWizard& open() {
        // Returning true accepts every handed-over header; each one is kept in handedOver for the
        // checks.
        wizard = new InvoiceWizard([this](const InvoiceScreen& header) {
            handedOver << header;
            return true;
        });
        wizard->show();
        wizard->activateWindow();
        // Focus checks later in the tests depend on the wizard being the active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(wizard));
        return *wizard;
    }
    template <class W = QLineEdit>
    W* find(const char* name) {
        W* w = wizard->findChild<W*>(QLatin1String(name));
        // A non-fatal check, so a missing widget reports its object name and the test goes on.
        EXPECT_TRUE(w) << name;
        return w;
    }
    void click(const char* button) { find<QPushButton>(button)->click(); }
    void type(const char* box, const QString& text) {
        auto* e = find(box);
        // The box gets focus before the text is set, as it would when a user types into it.
        e->setFocus();
        e->setText(text);
    }
    void enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }
    // To a page by the buttons, choosing the options on the way.
    void goTo(int page) {
        // Pages are not in number order. From page 3, Option1 leads to 4 and Option2 to 5, and
        // both go on to 6. From page 7, Option3 leads to 8 and Option4 to 9. So goTo(5) from page
        // 4 clicks forward to 6, goes back to 3, then picks Option2 to reach 5. The 20-step bound
        // turns an unreachable page into a failure instead of an endless loop.
        for (int steps = 0; wizard->page() != page; ++steps) {
            // In a void helper ASSERT only returns from goTo; the calling test keeps running.
            ASSERT_LT(steps, 20) << "page " << page << " not reached";
            if (wizard->page() > page) {
                click("Command1");
                continue;
            }
            // The option must be checked before clicking İleri, because the page the click leads
            // to depends on it.
            if (wizard->page() == 3) find<QRadioButton>(page == 4 ? "Option1" : "Option2")->setChecked(true);
            if (wizard->page() == 7) find<QRadioButton>(page == 8 ? "Option3" : "Option4")->setChecked(true);
            click("Command2");
        }
    }
    // The setting is changed in place, and the tests call this while the wizard is already open.
    void setPricesIncludeVat(bool on) { ProgramSettings::instance().edit().pricesIncludeVat = on; }
    // Adds a line on page 8.
    void addTyped(const char* code, const char* quantity, const char* price, const char* vat = "18") {
        // goTo(8) from the start passes page 3 with Option2 and page 7 with Option3. Quantity and
        // price are passed through localeForm so the decimal separator matches the locale set in
        // SetUp.
        goTo(8);
        type("Text8", code);
        type("Text9", QStringLiteral("Ürün ") + code);
        type("Text10", localeForm(quantity));
        type("Text12", vat);
        type("Text13", localeForm(price));
        click("Command4");
    }

    QPointer<InvoiceWizard> wizard;
    QList<InvoiceScreen> handedOver;
};

}  // namespace

// The customer's open waybills in four columns; "Seç" and a double click hand
// the row on and close; Esc closes without a choice.
TEST_F(PickerTest, ListsChoosesAndCloses) {
    // Of the four waybills, only the first two belong to customer M'1 and lack the final true
    // flag. Those are the two the picker is expected to list.
    addWaybills({{"A", "9", "M'1", "P1", "1"}, {"B", "10", "M'1", "P1", "1"}, {"A", "11", "M'1", "P1", "1", true},
                 {"A", "12", "M2", "P1", "1"}});
    QPointer<QWidget> w = open("M'1");
    EXPECT_EQ(picker->objectName(), "Form29");
    EXPECT_EQ(picker->windowTitle(), "İrsaliye Listesi");
    QStringList headings, rows;
    for (int c = 0; c < picker->model()->columnCount(); ++c)
        headings << picker->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headings, (QStringList{"Seri No", "İrsaliye No", "Ünvan", "İrsaliye Tarihi"}));
    for (int r = 0; r < picker->model()->rowCount(); ++r)
        rows << picker->model()->index(r, 1).data().toString() + " " + picker->model()->index(r, 2).data().toString();
    // The expected order puts number 10 before 9, so row 0 is B/10 and row 1 is A/9.
    EXPECT_EQ(rows, (QStringList{"10 Ünvan M'1", "9 Ünvan M'1"}));

    // Row 1 is A/9, which "Seç" (Command1) then hands on.
    grid()->setCurrentIndex(picker->model()->index(1, 2));
    picker->findChild<QPushButton*>("Command1")->click();
    EXPECT_EQ(chosen, QStringList{"A/9"});
    EXPECT_TRUE(closed(w));

    w = open("M'1");
    const QModelIndex first = picker->model()->index(0, 0);
    // A single click first makes row 0, B/10, current; the double click then chooses it.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(first).center());
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(first).center());
    EXPECT_EQ(chosen, (QStringList{"A/9", "B/10"}));
    EXPECT_TRUE(closed(w));

    w = open("M'1");
    // Esc leaves the choice list at two entries.
    QTest::keyClick(grid(), Qt::Key_Escape);
    EXPECT_EQ(chosen.size(), 2);
    EXPECT_TRUE(closed(w));

    // No open waybill: "Seç" closes and hands nothing on.
    w = open("M3");
    picker->findChild<QPushButton*>("Command1")->click();
    EXPECT_EQ(chosen.size(), 2);
    EXPECT_TRUE(closed(w));
}

// The pages' order forward and back, with the buttons' states.
TEST_F(WizardTest, NavigationAsATable) {
    open();
    EXPECT_EQ(wizard->objectName(), "Form13");
    EXPECT_EQ(wizard->windowTitle(), "Duvaze Raviz Sihirbazı");
    EXPECT_EQ(wizard->page(), 0);
    EXPECT_FALSE(find<QPushButton>("Command1")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("Command6")->isVisible());
    EXPECT_TRUE(wizard->focusWidget() == find<QPushButton>("Command2"));
    // Each step optionally checks a radio button, clicks a button and names the page it should
    // land on. The table covers both branches of pages 3 and 7 and the way back from each.
    const struct Step {
        const char* button;  // Command2 "İleri >", Command1 "< Geri"
        const char* option;  // checked first, or nullptr
        int to;
    } steps[] = {
        {"Command2", nullptr, 1},   {"Command2", nullptr, 2},   {"Command2", nullptr, 3},
        {"Command2", "Option1", 4}, {"Command2", nullptr, 6},   {"Command1", nullptr, 3},
        {"Command2", "Option2", 5}, {"Command1", nullptr, 3},   {"Command2", "Option1", 4},
        {"Command1", nullptr, 3},   {"Command2", "Option2", 5}, {"Command2", nullptr, 6},
        {"Command2", nullptr, 7},   {"Command2", "Option3", 8}, {"Command1", nullptr, 7},
        {"Command2", "Option4", 9}, {"Command1", nullptr, 7},   {"Command1", nullptr, 6},
        {"Command1", nullptr, 3},   {"Command1", nullptr, 2},   {"Command1", nullptr, 1},
        {"Command1", nullptr, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.to);
        if (s.option) find<QRadioButton>(s.option)->setChecked(true);
        click(s.button);
        ASSERT_EQ(wizard->page(), s.to);
        // Only pages 8 and 9 show Command6 ("Bitir"); there Command2 ("İleri >") is disabled
        // because no page follows.
        const bool lines = s.to == 8 || s.to == 9;
        EXPECT_EQ(find<QPushButton>("Command6")->isVisible(), lines);
        EXPECT_EQ(find<QPushButton>("Command2")->isEnabled(), !lines);
        EXPECT_EQ(find<QPushButton>("Command1")->isEnabled(), s.to != 0);
        if (s.to == 8) EXPECT_EQ(QApplication::focusWidget(), find("Text8"));
        if (s.to == 9) EXPECT_EQ(QApplication::focusWidget(), find<QComboBox>("Combo3"));
    }
}

// The defaults of the pages: today, the number after the highest of all
// series, "Hariç", the default VAT rate, the first options.
TEST_F(WizardTest, LoadsItsDefaults) {
    Database db = Database::open(path);
    // Series A reaches 10 and series B has 50. The proposed number, 51, is therefore one past the
    // highest number over all series, not within one series.
    for (int n = 1; n <= 10; ++n) db.execute("INSERT INTO FATURALAR (Serino, FATURANO, alis_satis) VALUES ('A', ?, 'S')", {n});
    db.execute("INSERT INTO FATURALAR (Serino, FATURANO, alis_satis) VALUES ('B', 50, 'S')");
    // The rate is stored with spaces around it; the boxes are expected to show it trimmed, as "8".
    db.execute("UPDATE AYARLAR SET kdv_orani = ' 8 '");
    open();
    EXPECT_EQ(find("Text0")->text(), "51");
    EXPECT_EQ(find<QDateEdit>("DTPicker1")->date(), QDate::currentDate());
    EXPECT_EQ(find<QDateEdit>("DTPicker2")->date(), QDate::currentDate());
    EXPECT_EQ(find<QComboBox>("Combo2")->currentText(), "Hariç");
    // Combo2 holds two entries: index 0 "Dahil" and index 1 "Hariç", the default.
    EXPECT_EQ(find<QComboBox>("Combo2")->count(), 2);
    EXPECT_EQ(find("Text12")->text(), "8");
    EXPECT_EQ(find("Text18")->text(), "8");
    EXPECT_TRUE(find<QRadioButton>("Option1")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("Option3")->isChecked());
    EXPECT_EQ(find<QLabel>("Label18")->text(),
              "Daha önceden kaydettiğiniz bir müşteriyi seçin. Kayıtlı olan müşteri seçtiğinizde, ünvan/adres/vergi "
              "bilgileri otomatik olarak doldurulur. ");
    EXPECT_EQ(find("Text1")->accessibleName(), "Müşteri Kodu:");
    EXPECT_EQ(find("Text13")->accessibleName(), "Birim Fiyat:");
}

// The look-ups of pages 5 and 9 fill the boxes; values with an apostrophe or
// a wildcard character are just values.
TEST_F(WizardTest, LookUpsFillTheBoxes) {
    Database db = Database::open(path);
    // The doubled quotes in the SQL store single apostrophes. The expected boxes then show that
    // such values come back unchanged.
    db.execute("INSERT INTO MUSTERI (KODU, ADI_SOYADI, adresi1, adresi2, vergidairesi, vergino) "
               "VALUES ('M''1', 'O''Neil Ltd.', 'Cad. 1', 'Ankara', 'Çankaya', '123')");
    db.execute("INSERT INTO MUSTERI (KODU, ADI_SOYADI) VALUES ('M2', 'Ayhan')");
    addProduct("K*1", "Kalem", localeForm("2,50"), "8");
    addProduct("KX1", "Kağıt", "7", "18");
    open();
    goTo(5);
    auto* customers = find<QComboBox>("Combo1");
    // The customer sorted first at index 0 is the one with only a name, so index 1 picks the
    // customer whose six fields are checked.
    ASSERT_EQ(customers->count(), 2);
    EXPECT_EQ(customers->itemText(0), "Ayhan");
    customers->setCurrentIndex(1);
    // Emitting textActivated stands for a user choosing from the list without opening the popup.
    emit customers->textActivated(customers->currentText());
    QStringList boxes;
    for (const char* b : {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6"}) boxes << find(b)->text();
    EXPECT_EQ(boxes, (QStringList{"M'1", "O'Neil Ltd.", "Cad. 1", "Ankara", "Çankaya", "123"}));

    click("Command1");
    goTo(9);
    auto* codes = find<QComboBox>("Combo3");
    auto* names = find<QComboBox>("Combo4");
    EXPECT_EQ(codes->count(), 2);
    // Both codes are present, and "K*1" must find only its own product, Kalem, not KX1.
    emit codes->textActivated("K*1");
    EXPECT_EQ(names->currentText(), "Kalem");
    EXPECT_EQ(find("Text16")->text(), "1");
    EXPECT_EQ(find("Text17")->text(), "Adet");
    EXPECT_EQ(find("Text18")->text(), "8");
    EXPECT_EQ(find("Text19")->text(), localeForm("2,50"));
    emit names->textActivated("Kağıt");
    EXPECT_EQ(codes->currentText(), "KX1");
    EXPECT_EQ(find("Text19")->text(), "7");
    // A name no product has changes nothing.
    emit names->textActivated("Yok");
    // An unknown name leaves the code box on the previous product.
    EXPECT_EQ(codes->currentText(), "KX1");
}

// A number that does not read is refused on Enter at "Ürünü Ekle": the message
// names the box, the focus goes to it, the boxes keep what was typed and no
// line is added.
TEST_F(WizardTest, ATextThatIsNoNumberIsRefusedWhereItWasTyped) {
    open();
    goTo(4);
    type("Text2", "Müşteri");
    goTo(8);
    const struct {
        const char *quantity, *vat, *price, *refused, *message;
    } rows[] = {
        {"1.2.3", "18", "5", "Text10", "Miktar bir sayı olmalıdır: \"1.2.3\""},
        {"1", "-5", "5", "Text12", "K.D.V % sıfır ya da sıfırdan büyük bir sayı olmalıdır: \"-5\""},
        {"1", "1.8.0", "5", "Text12", "K.D.V % sıfır ya da sıfırdan büyük bir sayı olmalıdır: \"1.8.0\""},
        {"1", "18", "12,5,6", "Text13", "Birim Fiyat bir sayı olmalıdır: \"12,5,6\""},
    };
    // The dialog texts are cleared per row, so each row expects exactly one message.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.refused);
        dialogs.clear();
        const QList<QPair<const char*, const char*>> boxes = {
            {"Text8", "P1"}, {"Text9", "Çay"}, {"Text10", r.quantity}, {"Text11", "Kg"}, {"Text12", r.vat},
            {"Text13", r.price}};
        for (const auto& [box, typed] : boxes) {
            find(box)->setFocus();
            // selectAll makes the keystrokes replace the previous row's text rather than add to
            // it.
            find(box)->selectAll();
            QTest::keyClicks(find(box), QString::fromUtf8(typed));
        }
        enter(find<QPushButton>("Command4"));
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(r.message)});
        EXPECT_EQ(QApplication::focusWidget(), find(r.refused));
        for (const auto& [box, typed] : boxes) EXPECT_EQ(find(box)->text(), QString::fromUtf8(typed)) << box;
        // No line reaches the draft for any refused row.
        EXPECT_TRUE(draft().isEmpty());
    }
}

// Lines by the Enter chain of page 8 and the button of page 9: the checks,
// the conversion of the screen's rule, the boxes emptied but for the VAT rate.
TEST_F(WizardTest, AddsLines) {
    addProduct("P1", "Çay", "118", "18");
    open();
    goTo(8);
    // Adding before a customer name is typed (Text2 on page 4) is refused with a message.
    click("Command4");
    EXPECT_EQ(dialogs.texts(), QStringList{"Müşteri adı giriniz!"});
    dialogs.clear();

    goTo(4);
    type("Text2", "Müşteri");
    goTo(6);
    // With "Dahil", the typed price 118 at 18 % is treated as including VAT: 118 / 1.18 gives the
    // unit price 100,00, and 2,5 × 100 gives the amount 250,00.
    find<QComboBox>("Combo2")->setCurrentIndex(0);  // "Dahil"
    goTo(8);
    // Enter moves along the boxes, and on the button adds the line.
    QList<QPair<const char*, QString>> chain = {{"Text8", "P1"},  {"Text9", "Çay"}, {"Text10", localeForm("2,5")},
                                                {"Text11", "Kg"}, {"Text12", "18"}, {"Text13", "118"}};
    for (const auto& [box, text] : chain) {
        // Enter on each box moves focus to the next in this order, ending on the Command4 button.
        ASSERT_EQ(QApplication::focusWidget(), find(box));
        find(box)->setText(text);
        enter(find(box));
    }
    ASSERT_EQ(QApplication::focusWidget(), find<QPushButton>("Command4"));
    enter(find<QPushButton>("Command4"));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
    auto lines = draft();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(str(lines[0].Serino), "A");
    EXPECT_EQ(lines[0].faturano, 1);
    EXPECT_EQ(str(lines[0].miktar), localeForm("2,5"));
    EXPECT_EQ(str(lines[0].br_fiyat), localeForm("100,00"));
    EXPECT_EQ(str(lines[0].tutar), localeForm("250,00"));
    EXPECT_EQ(str(lines[0].birimi), "Kg");
    // After an add, every box is emptied except the VAT rate, which stays at 18 for the next line,
    // and focus returns to Text8.
    for (const char* b : {"Text8", "Text9", "Text10", "Text11", "Text13"}) EXPECT_EQ(find(b)->text(), "") << b;
    EXPECT_EQ(find("Text12")->text(), "18");
    EXPECT_EQ(QApplication::focusWidget(), find("Text8"));
    EXPECT_EQ(wizard->lineModel()->rowCount(), 1);

    // "Hariç" converts only with the setting; the grid shows the lines of the number.
    find<QComboBox>("Combo2")->setCurrentIndex(1);
    // With "Hariç" and the setting off, 118 stays 118,00. Once pricesIncludeVat is on, the same
    // entry becomes 100,00.
    addTyped("P2", "1", "118");
    setPricesIncludeVat(true);
    addTyped("P3", "1", "118");
    lines = draft();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(str(lines[1].br_fiyat), localeForm("118,00"));
    EXPECT_EQ(str(lines[2].br_fiyat), localeForm("100,00"));
    EXPECT_EQ(wizard->lineModel()->rowCount(), 3);

    // Page 9 takes its boxes; an unreadable VAT rate and a number with letters are refused.
    click("Command1");
    goTo(9);
    emit find<QComboBox>("Combo3")->textActivated("P1");
    // A VAT rate of "x" is refused first. After it is corrected, "5a" in the invoice number is
    // refused, which gives two messages in that order.
    type("Text18", "x");
    click("Command5");
    find("Text0")->setText("5a");
    type("Text18", "18");
    click("Command5");
    EXPECT_EQ(dialogs.texts(),
              (QStringList{"K.D.V % sıfır ya da sıfırdan büyük bir sayı olmalıdır: \"x\"",
                           "Fatura numarası alfabetik karakter içeremez!"}));
    find("Text0")->setText("1");
    click("Command5");
    // With the number back at 1, the page 9 line is added as the fourth, carrying the product name
    // looked up from P1.
    EXPECT_EQ(draft().size(), 4);
    EXPECT_EQ(str(draft().last().aciklama), "Çay");
    // Page 9 clears the code choice after adding but keeps the VAT rate.
    EXPECT_EQ(find<QComboBox>("Combo3")->currentText(), "");
    EXPECT_EQ(find("Text18")->text(), "18");

    // Delete on a grid deletes the selected line.
    auto* grid = find<QTableView>("DBGrid2");
    grid->setFocus();
    grid->setCurrentIndex(wizard->lineModel()->index(0, 0));
    // Deleting row 0 of DBGrid2 takes the draft from four lines to three.
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(draft().size(), 3);
}

// "Bitir" needs lines: the whole draft before the first add, then those of
// the number; it hands the header over and closes.
TEST_F(WizardTest, FinishHandsTheHeaderOver) {
    QPointer<QWidget> w = &open();
    goTo(8);
    // With an empty draft, "Bitir" shows the message, hands nothing over and keeps the wizard
    // open.
    click("Command6");
    EXPECT_EQ(dialogs.texts(),
              QStringList{"Fatura satırlarına henüz ürün eklemediniz!\r\nLütfen en az bir satır ürün ekleyin."});
    EXPECT_TRUE(handedOver.isEmpty());
    EXPECT_FALSE(closed(w));
    // The wizard is deleted so that the next open() builds a fresh one.
    delete wizard.data();

    // Lines left from earlier work pass.
    InvoiceDraftLineRecord earlier;
    earlier.Serino = "A";
    earlier.faturano = 3;
    // A line for number 3 is left in the draft from earlier. Finishing under number 51 still
    // passes because no line was added in this session.
    InvoiceDraftStore(path).add(earlier);
    w = &open();
    goTo(4);
    type("Text1", "M'1");
    type("Text2", "O'Neil");
    type("Text3", "Cad.");
    type("Text4", "Ankara");
    type("Text5", "Çankaya");
    type("Text6", "123");
    // Two Geri clicks go from page 4 back to page 2, where the waybill numbers and waybill date
    // are set. One more reaches page 1 for the invoice date and number.
    click("Command1");
    click("Command1");
    type("Text7", "5,7");
    find<QDateEdit>("DTPicker2")->setDate(QDate(2012, 3, 4));
    click("Command1");
    find<QDateEdit>("DTPicker1")->setDate(QDate(2012, 3, 5));
    type("Text0", "51");
    goTo(9);
    click("Command6");
    ASSERT_EQ(handedOver.size(), 1);
    const InvoiceScreen& h = handedOver[0];
    EXPECT_EQ(QStringList({h.customerCode, h.customerTitle, h.address1, h.address2, h.taxOffice, h.taxNumber,
                           h.invoiceDate, h.waybillNumbers, h.waybillDate, h.number}),
              (QStringList{"M'1", "O'Neil", "Cad.", "Ankara", "Çankaya", "123", "05.03.2012", "5,7", "04.03.2012",
                           "51"}));
    // Index 1 is the default "Hariç", which this test never changes.
    EXPECT_EQ(h.vatInclusiveIndex, 1);
    EXPECT_TRUE(closed(w));
    // Finishing leaves the draft line in place.
    EXPECT_EQ(draft().size(), 1);
}

// "Vazgeç" empties the sales invoice screen's draft lines (not another
// owner's) and closes; Esc closes and keeps them.
TEST_F(WizardTest, CancelEmptiesTheDraftAndEscKeepsIt) {
    // A line under the BulkTemplate owner shows that clearing the draft touches only the sales
    // invoice screen's own lines.
    InvoiceDraftStore(path, DraftOwner::BulkTemplate).add(InvoiceDraftLineRecord{});
    QPointer<QWidget> w = &open();
    goTo(4);
    type("Text2", "Müşteri");
    addTyped("P1", "1", "5");
    // Esc on a box closes the whole wizard and keeps the line just added.
    QTest::keyClick(find("Text13"), Qt::Key_Escape);
    EXPECT_TRUE(closed(w));
    EXPECT_EQ(draft().size(), 1);

    w = &open();
    // Command3 ("Vazgeç") empties only this owner's draft and closes the wizard.
    click("Command3");
    EXPECT_TRUE(closed(w));
    EXPECT_TRUE(draft().isEmpty());
    EXPECT_EQ(draft(DraftOwner::BulkTemplate).size(), 1);
}
