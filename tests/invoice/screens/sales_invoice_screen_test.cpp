// The sales invoice screen driven as a user drives it, on a real database.
#include "screen_fixture.h"

#include "catalog/catalog_notifier.h"
#include "catalog/picker_handover.h"
#include "invoice/number_readings.h"
#include "platform/forms/field_entry.h"
#include "box_text.h"

#include <QAction>
#include <QRegularExpression>
#include <QTime>

using namespace belgeon;
using namespace belgeon::test;

namespace {

class SalesInvoiceScreenTest : public SalesInvoiceFixture {};

QStringList listItems(QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

}  // namespace

TEST_F(SalesInvoiceScreenTest, ControlsCarryTheirNamesCaptionsAndLimits) {
    open();
    EXPECT_EQ(screen->objectName(), "Form3");
    EXPECT_EQ(screen->windowTitle(), "Satış Faturası");
    EXPECT_EQ(screen->palette().color(QPalette::Window), QColor(0x0A, 0xAF, 0xCF));
    const std::pair<const char*, const char*> named[] = {
        {"Text12", "Fatura No:"},       {"Combo1", "Müşteri Kodu:"},   {"Combo2", "Müşteri Ünvanı:"},
        {"Text11", "Adres 1:"},         {"Text16", "Adres 2:"},        {"Text2", "Vergi Dairesi:"},
        {"Text18", "Vergi No:"},        {"Text1", "Fatura Tarihi:"},   {"Text27", "Fatura Saati:"},
        {"Text13", "İrsaliyeTarihi:"},  {"Text4", "İrsaliye No:"},     {"Combo3", "KDV Dahil/Hariç:"},
        {"Check1", "Tevkifat Uygula:"}, {"Check2", "Özel Vergi:"},     {"Combo4", "Ürün Adı:"},
        {"Text20", "Ürün Kodu"},        {"Text22", "Özel Kod"},        {"Text9", "Miktar"},
        {"Text3", "Birimi"},            {"Text14", "İsk.%"},           {"Text21", "KDV%"},
        {"Text10", "Br.Fiyat"},         {"Text28", "Tutar"},           {"Text5", "Ara Toplam:"},
        {"Text15", "İskonto:"},         {"Text24", "Topl.Masraf:"},    {"Text6", "Toplam KDV:"},
        {"Text23", "Tahsil Edilen KDV:"}, {"Text8", "Tevkif Edilen KDV:"}, {"Text7", "Genel Toplam:"},
        {"Text25", "Tahsil Ed. Tutar:"}, {"Text26", "ÖTV:"}};
    for (const auto& [name, caption] : named) EXPECT_EQ(find<QWidget>(name)->accessibleName(), QString::fromUtf8(caption)) << name;
    const std::pair<const char*, int> limits[] = {{"Text19", 2},  {"Text16", 100}, {"Text2", 100}, {"Text18", 50},
                                                  {"Text1", 10},  {"Text27", 10},  {"Text13", 10}, {"Text4", 255},
                                                  {"Text20", 50}, {"Text22", 50},  {"Text3", 10}};
    for (const auto& [name, limit] : limits) EXPECT_EQ(test::charactersKept(box(name)), limit) << name;
    // The address keeps 100 characters, typed or pasted; what the program writes stays whole.
    EXPECT_EQ(test::charactersKept(find<QPlainTextEdit>("Text11")), 100);
    find<QPlainTextEdit>("Text11")->setPlainText(QString(150, u'x'));
    EXPECT_EQ(text("Text11").size(), 150);
    for (const auto& [name, caption] : {std::pair{"Command1", "Seç"}, {"Command3", "Seç"}, {"Command4", "..."},
                                        {"Command2", "Satır Kaydet"}, {"Command5", "Fatura Notları"}})
        EXPECT_EQ(find<QPushButton>(name)->text(), QString::fromUtf8(caption));
    EXPECT_EQ(find<QPushButton>("Command1")->toolTip(), "Müşteri listesi");
    EXPECT_EQ(find<QPushButton>("Command4")->toolTip(), "Ürün listesi");
    EXPECT_EQ(grid()->toolTip(), "Satır silmek için bulunduğunuz satırı seçin ve klavyeden Delete tuşuna basın");
    QStringList headings;
    for (int c = 0; c < grid()->model()->columnCount(); ++c)
        headings << grid()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headings, (QStringList{"ID", "Ürün Kodu", "Özel Kod", "Ürün Adı", "Miktar", "Birimi", "Birim Fiyat",
                                     "İsk. (%)", "KDV%", "Tutar"}));
    // Twelve toolbar places: captions at the odd ones, gaps between.
    QStringList captions;
    for (int p = 1; p <= 12; ++p) {
        auto* a = screen->findChild<QAction*>(QStringLiteral("Toolbar1_%1").arg(p));
        ASSERT_TRUE(a) << p;
        captions << (a->isSeparator() ? QStringLiteral("|") : a->text());
    }
    EXPECT_EQ(captions, (QStringList{"Kaydet && Yaz [F2]", "|", "Fatura Bul [F5]", "|", "Fatura Sil [F3]", "|",
                                     "Yeni Fatura [F4]", "|", "İrs.Yükle [F6]", "|", "Kapat [ESC]", "|"}));
}

// The reset: default series and its next number, dates, time, VAT choice, empty totals.
TEST_F(SalesInvoiceScreenTest, ResetProposesTheNextNumberOfTheSeriesAndTodaysDates) {
    for (qint64 n : {1, 2, 41}) storeInvoice("A", n);
    storeInvoice("AB", 5);
    storeInvoice("B", 90);
    const QTime before = QTime::currentTime();
    open();
    EXPECT_EQ(text("Text19"), "A");
    EXPECT_EQ(text("Text12"), "42");  // the highest + 1, numbers missing below or not
    EXPECT_EQ(text("Text1"), todayText());
    EXPECT_EQ(text("Text13"), todayText());
    const QTime time = QTime::fromString(text("Text27"), "HH:mm");
    ASSERT_TRUE(time.isValid()) << text("Text27").toStdString();
    EXPECT_LE(std::abs(time.secsTo(QTime(before.hour(), before.minute()))), 60);
    EXPECT_EQ(text("Combo3"), "Hariç");
    EXPECT_EQ(text("Text21"), "18");
    for (const char* name : {"Text5", "Text15", "Text6", "Text7"}) EXPECT_EQ(text(name), "0") << name;
    EXPECT_EQ(text("Label4"), "");
    EXPECT_EQ(text("Label32"), "ÖTV:");
    for (const char* name : {"Text26", "Label32", "Text8", "Label26", "Text23", "Label31", "Text25", "Label29", "Text17"})
        EXPECT_FALSE(shown(name)) << name;
    EXPECT_EQ(screen->kaydedildi(), "H");
    EXPECT_EQ(focused(), box("Text12"));

    // Typing a series character by character recomputes the number each time.
    struct Step {
        const char* typed;
        const char* number;
    };
    focus("Text19");
    box("Text19")->clear();
    for (const Step& s : {Step{"A", "42"}, Step{"B", "6"}}) {
        keys(box("Text19"), s.typed);
        EXPECT_EQ(text("Text12"), s.number) << s.typed;
    }
    box("Text19")->setText("C");  // set by code as well
    EXPECT_EQ(text("Text12"), "1");

    // With prices entered VAT-inclusive by the settings a new invoice starts on "Dahil".
    setting("KDV_otohesap = 1, serino = 'B', kdv_orani = ' 8 '");
    screen->reset();
    EXPECT_EQ(text("Combo3"), "Dahil");
    EXPECT_EQ(text("Text19"), "B");
    EXPECT_EQ(text("Text12"), "91");
    EXPECT_EQ(text("Text21"), "8");
}

// Two lines with a discount, special tax, withholding and expenses typed through
// the screen: every totals box, then F2 and the stored lines and summary row read back.
TEST_F(SalesInvoiceScreenTest, TwoLinesWithEveryTotalTypedThroughTheScreenAreStored) {
    setting("ozelvergi_oran = 10, otvlikdv = 1, ozelvergi_etiket = 'Özel Tüketim Vergisi'");
    addCustomer("M1", "Çankaya Ltd.");
    open();
    type("Combo1", "M1");
    key(Qt::Key_Return);  // Enter to the title: the customer is looked up on leaving
    EXPECT_EQ(text("Combo2"), "Çankaya Ltd.");
    EXPECT_EQ(text("Text2"), "VD M1");
    box("Text1")->setText("05/03/2012");
    addLine("Kalem", "P1", "1", "10", "18", "100");
    EXPECT_EQ(gridRows(), 1);
    EXPECT_EQ(focused(), combo("Combo4"));
    EXPECT_EQ(text("Text9"), "");
    EXPECT_EQ(text("Text21"), "18");  // the VAT rate stays for the next line
    // A signed rate and a signed zero discount are kept as they read.
    addLine("Defter", "P2", "1", "-0", "+8", "50");
    EXPECT_EQ(gridRows(), 2);
    EXPECT_EQ(text("Text21"), "8");  // the strip shows the rate the line kept
    find<QCheckBox>("Check2")->click();
    EXPECT_TRUE(shown("Text26"));
    EXPECT_EQ(text("Label32"), "Özel Tüketim Vergisi:");
    find<QCheckBox>("Check1")->click();
    EXPECT_TRUE(shown("Text25"));
    type("Text24", "5");

    const std::pair<const char*, const char*> boxes[] = {{"Text5", "140,00"}, {"Text15", "10,00"}, {"Text26", "14,00"},
                                                         {"Text6", "22,22"},  {"Text8", "11,11"},  {"Text23", "11,11"},
                                                         {"Text7", "181,22"}, {"Text25", "170,11"}};
    for (const auto& [name, value] : boxes) EXPECT_EQ(text(name), localeForm(value)) << name;
    EXPECT_EQ(text("Label4"), "YÜZYETMİŞ TL ONBİR Kr");
    // The grid shows the price and amount columns with two decimals.
    EXPECT_EQ(grid()->model()->index(0, 9).data().toString(), localeForm("100,00"));

    dialogs.answer(MsgResult::No);  // not printed
    key(Qt::Key_F2);
    EXPECT_EQ(dialogs.texts(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
    EXPECT_EQ(dialogs.messages()[0].buttons, MsgButtons::YesNo);
    const auto lines = storedLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(str(lines[0].serino), "A");
    EXPECT_EQ(lines[0].FATURANO, 1);
    EXPECT_EQ(str(lines[0].musterikodu), "M1");
    EXPECT_EQ(str(lines[0].ADI_SOYADI), "Çankaya Ltd.");
    EXPECT_EQ(str(lines[0].adresi1), "Adres of M1\r\n");
    EXPECT_EQ(str(lines[0].fatura_tarihi), "05/03/2012");
    EXPECT_EQ(str(lines[0].ACIKLAMA), "Kalem");
    EXPECT_EQ(str(lines[0].TUTAR), "100");
    EXPECT_EQ(str(lines[0].iskonto), "10");
    EXPECT_EQ(str(lines[0].kdv_tutari), localeForm("17,82"));
    EXPECT_EQ(str(lines[1].kdv_tutari), localeForm("4,4"));
    EXPECT_EQ(str(lines[1].iskonto), "0");
    EXPECT_EQ(str(lines[1].vergi_orani), "8");
    EXPECT_EQ(str(lines[0].masraf), "5");
    EXPECT_EQ(lines[0].tevkifatli, true);
    EXPECT_EQ(lines[0].ozelvergili, true);
    EXPECT_EQ(str(lines[0].ozelvergi_tutar), localeForm("14,00"));
    EXPECT_EQ(str(lines[0].ozelvergi_oran), "10");
    EXPECT_EQ(lines[0].kdvdahil, 1);
    const auto summary = summaries();
    ASSERT_EQ(summary.size(), 1);
    EXPECT_EQ(str(summary[0].aratoplam), localeForm("140,00"));
    EXPECT_EQ(str(summary[0].iskonto), localeForm("10,00"));
    EXPECT_EQ(str(summary[0].kdv), localeForm("22,22"));
    EXPECT_EQ(str(summary[0].ozelvergi), localeForm("14,00"));
    EXPECT_EQ(str(summary[0].geneltoplam), localeForm("170,11"));  // the amount to collect
    EXPECT_EQ(summary[0].fatura_tarihi2, QDate(2012, 3, 5));
    EXPECT_EQ(str(summary[0].musteri_adi), "Çankaya Ltd.");
    // No: the screen starts the next invoice.
    EXPECT_EQ(draftLines(), 0);
    EXPECT_EQ(text("Text12"), "2");
    EXPECT_EQ(text("Combo2"), "");
    EXPECT_FALSE(find<QCheckBox>("Check1")->isChecked());
    EXPECT_EQ(gridRows(), 0);
}

// F4 only resets; the toolbar's new invoice also empties the lines and enables the boxes.
TEST_F(SalesInvoiceScreenTest, F4AfterALoadDiffersFromTheToolbarsNewInvoice) {
    storeInvoice("A", 7, {"10", "20"});
    open();
    type("Text12", "7");
    focus("Combo1");  // leaving the number box loads the stored invoice
    EXPECT_EQ(text("Combo2"), "Kayıtlı Müşteri");
    EXPECT_EQ(gridRows(), 2);
    EXPECT_FALSE(box("Text12")->isEnabled());
    EXPECT_FALSE(box("Text19")->isEnabled());
    EXPECT_EQ(screen->kayitliFatura(), "E");
    EXPECT_EQ(text("Text5"), localeForm("30,00"));
    box("Text9")->setText("3");

    key(Qt::Key_F4);
    EXPECT_FALSE(box("Text12")->isEnabled());
    EXPECT_EQ(text("Text12"), "8");
    EXPECT_EQ(gridRows(), 0);
    EXPECT_EQ(draftLines(), 2);  // the loaded lines stay in the scratch table
    EXPECT_EQ(text("Text9"), "3");  // the strip keeps its text
    EXPECT_EQ(text("Combo2"), "");

    toolbar(7);  // "Yeni Fatura [F4]"
    EXPECT_EQ(draftLines(), 0);
    EXPECT_TRUE(box("Text12")->isEnabled());
    EXPECT_TRUE(box("Text19")->isEnabled());
    EXPECT_EQ(text("Text12"), "8");
    EXPECT_EQ(text("Text9"), "");
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

// F2 does not move the focus: the header box it stands in is not left, so no look-up runs.
TEST_F(SalesInvoiceScreenTest, F2FromAHeaderBoxSavesWithoutItsLeavingActions) {
    addCustomer("K1", "Bir");
    open();
    type("Combo2", "Elle Yazılan");
    addLine("Kalem", "", "2", "", "18", "30");
    type("Combo1", "K1");
    dialogs.answer(MsgResult::No);
    key(Qt::Key_F2);
    EXPECT_EQ(dialogs.texts(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
    const auto lines = storedLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(str(lines[0].musterikodu), "K1");
    EXPECT_EQ(str(lines[0].ADI_SOYADI), "Elle Yazılan");  // not the customer's title
    EXPECT_EQ(str(lines[0].adresi1), "\r\n");
    EXPECT_EQ(str(lines[0].MIKTAR), "2");
    EXPECT_EQ(str(lines[0].BR_FIYAT), "15");

    // A number typed and not left: the lines on screen are stored under it.
    combo("Combo2")->setEditText("Üçüncü");
    addLine("Silgi", "", "1", "", "18", "4");
    addLine("Kalem", "", "1", "", "18", "6");
    type("Text12", "9");
    dialogs.clear();
    dialogs.answer(MsgResult::No);
    key(Qt::Key_F2);
    EXPECT_EQ(dialogs.texts(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
    int ofNine = 0;
    for (const auto& l : storedLines()) ofNine += l.FATURANO == 9 && str(l.ADI_SOYADI) == "Üçüncü";
    EXPECT_EQ(ofNine, 2);
    EXPECT_EQ(draftLines(), 0);
}

// Closing asks only while unsaved lines are in the grid; a load counts as unsaved.
TEST_F(SalesInvoiceScreenTest, ClosingAsksOnlyWithUnsavedLines) {
    storeInvoice("A", 3);
    const QString question = "Fatura değişiklikleri kaydedilmedi, Çıkmak istiyor musunuz";
    open();
    EXPECT_TRUE(screen->close());  // nothing on screen: closes at once
    EXPECT_TRUE(dialogs.texts().isEmpty());
    delete screen.data();

    open();
    type("Combo2", "Müşteri");
    addLine("Kalem", "", "1", "", "18", "10");
    dialogs.answer(MsgResult::No);
    EXPECT_FALSE(screen->close());
    EXPECT_EQ(dialogs.texts(), QStringList{question});
    EXPECT_EQ(draftLines(), 1);
    dialogs.clear();
    dialogs.answer(MsgResult::Yes);
    EXPECT_TRUE(screen->close());
    EXPECT_EQ(dialogs.texts(), QStringList{question});
    EXPECT_EQ(draftLines(), 0);  // Yes empties the lines
    delete screen.data();

    open();
    EXPECT_TRUE(screen->faturabul("A", "3"));
    dialogs.clear();
    dialogs.answer(MsgResult::No);
    EXPECT_FALSE(screen->close());
    EXPECT_EQ(dialogs.texts(), QStringList{question});
}

// Refusals: each with its own message, nothing changed.
TEST_F(SalesInvoiceScreenTest, BadInputIsRefusedWithItsMessage) {
    storeInvoice("A", 1);
    open();
    // F3 and the toolbar's delete on a new invoice.
    key(Qt::Key_F3);
    toolbar(5);
    EXPECT_EQ(dialogs.texts(), QStringList(2, "Silmek için önceden kayıt yapılmış bir faturayı seçmelisiniz!"));
    EXPECT_EQ(storedLines().size(), 1);
    // F6 and its toolbar button without a customer.
    dialogs.clear();
    key(Qt::Key_F6);
    toolbar(9);
    EXPECT_EQ(dialogs.texts(), QStringList(2, "Önce müşteri seçmelisiniz!"));

    // The save's checks in their order.
    const struct {
        const char *number, *title;
        bool line;
        const char* message;
    } saves[] = {{"", "", false, "Fatura No giriniz!"},
                 {"2", "", true, "Müşteri adı giriniz!"},
                 {"2", "Müşteri", false, "Fatura kaydı için bir satır eklemediniz!"}};
    for (const auto& c : saves) {
        screen->yenifatura();
        if (c.line) {
            combo("Combo2")->setEditText("Müşteri");
            addLine("Kalem", "", "1", "", "18", "10");
        }
        box("Text12")->setText(c.number);
        combo("Combo2")->setEditText(QString::fromUtf8(c.title));
        dialogs.clear();
        key(Qt::Key_F2, box("Text4"));
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(c.message)}) << c.message;
        EXPECT_EQ(storedLines().size(), 1);
        EXPECT_EQ(screen->kaydedildi(), "H");
    }

    // The number box accepts only a whole number that the field holds.
    screen->yenifatura();
    for (const char* bad : {"1e3", "5,5", "-3", ""}) {
        dialogs.clear();
        type("Text12", QString::fromUtf8(bad));
        if (!*bad) box("Text12")->clear();
        focus("Combo1");
        EXPECT_EQ(dialogs.texts(), QStringList{"Fatura numarası alfabetik karakter içeremez!"}) << bad;
        EXPECT_EQ(focused(), box("Text12")) << bad;
        EXPECT_TRUE(box("Text12")->isEnabled());
    }
    dialogs.clear();
    type("Text12", "001");  // leading zeros read as the number
    focus("Combo1");
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(text("Text12"), "1");
    EXPECT_EQ(text("Combo2"), "Kayıtlı Müşteri");
}

// Enter moves along the chain; the address and notes boxes take it as a new line.
TEST_F(SalesInvoiceScreenTest, EnterMovesAlongTheFocusChain) {
    open();
    const QStringList chain = {"Text19", "Text12", "Combo1", "Combo2", "Text11"};
    focus("Text19");
    for (int i = 0; i + 1 < chain.size(); ++i) {
        key(Qt::Key_Return);
        EXPECT_EQ(focused(), find<QWidget>(chain[i + 1].toLatin1().constData())) << chain[i].toStdString();
    }
    EXPECT_TRUE(shown("Label35"));
    keys(focused(), "Birinci");
    key(Qt::Key_Return);
    keys(focused(), "İkinci");
    EXPECT_EQ(focused(), find<QWidget>("Text11"));
    EXPECT_EQ(text("Text11"), "Birinci\nİkinci");
    focus("Text16");
    EXPECT_FALSE(shown("Label35"));
    const QStringList rest = {"Text16", "Text2",  "Text18", "Text1",  "Text27", "Text13", "Text4",  "Combo3",
                              "Combo4", "Text20", "Text22", "Text9",  "Text3",  "Text14", "Text21", "Text10",
                              "Text28", "Command2"};
    for (int i = 0; i + 1 < rest.size(); ++i) {
        key(Qt::Key_Return);
        EXPECT_EQ(focused(), find<QWidget>(rest[i + 1].toLatin1().constData())) << rest[i].toStdString();
    }
    focus("Check1");
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), combo("Combo4"));
    // Without the special-code box the product code goes to the quantity.
    find<QWidget>("Text22")->hide();
    focus("Text20");
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), box("Text9"));
    // The notes button shows the notes box; its hint shows while it has the focus.
    find<QPushButton>("Command5")->click();
    EXPECT_TRUE(shown("Text17"));
    focus("Text17");
    EXPECT_TRUE(shown("Label36"));
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), find<QWidget>("Text17"));
    focus("Text24");
    EXPECT_FALSE(shown("Label36"));
    find<QPushButton>("Command5")->click();
    EXPECT_FALSE(shown("Text17"));
    // The hint stays while another window is in front (a box, the preview), but
    // not once its box is hidden meanwhile (the screen reset behind the preview).
    find<QPushButton>("Command5")->click();
    focus("Text17");
    EXPECT_TRUE(shown("Label36"));
    {
        QWidget inFront;
        inFront.show();
        QApplication::setActiveWindow(&inFront);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&inFront));
        EXPECT_TRUE(shown("Label36"));
        toolbar(7);  // "Yeni Fatura [F4]"
        EXPECT_FALSE(shown("Text17"));
        EXPECT_FALSE(shown("Label36"));
    }
    QApplication::setActiveWindow(screen);

    // Enter on "Satır Kaydet" adds the line in the strip.
    combo("Combo2")->setEditText("Müşteri");
    type("Text9", "2");
    type("Text28", "24");
    EXPECT_EQ(text("Text10"), localeForm("12,00"));  // price from amount / quantity while typing
    focus("Command2");
    key(Qt::Key_Return);
    EXPECT_EQ(gridRows(), 1);
    EXPECT_EQ(focused(), combo("Combo4"));
}

// The light yellow of a focused box; leaving, a text box takes the button
// highlight, the three lists the window colour.
TEST_F(SalesInvoiceScreenTest, FocusColours) {
    open();
    const QColor window = QApplication::palette().color(QPalette::Base);
    const QColor highlight = QApplication::palette().color(QPalette::Light);
    for (const auto& [name, after] : {std::pair{"Combo1", window}, {"Combo2", window}, {"Combo4", window},
                                      {"Text2", highlight}, {"Combo3", highlight}, {"Text20", highlight}}) {
        QWidget* w = find<QWidget>(name);
        focus(w);
        EXPECT_EQ(w->palette().color(QPalette::Base), forms::kFocusColour) << name;
        focus("Text18");
        EXPECT_EQ(w->palette().color(QPalette::Base), after) << name;
    }
}

// The strip's arithmetic, a product look-up, the merge question, the grid's own rules.
TEST_F(SalesInvoiceScreenTest, LinesComeFromTheStripAndTheGrid) {
    addProduct("P1", "Kalem", localeForm("2,50"), "8");
    addProduct("P2", "Kağıt", localeForm("2.345,67"), "18");  // a card price as typed, grouped
    open();
    combo("Combo2")->setEditText("Müşteri");
    // A name chosen from the list fills the strip; quantity 1 gives the amount.
    EXPECT_EQ(listItems(combo("Combo4")), (QStringList{"Kağıt", "Kalem"}));
    focus("Combo4");
    combo("Combo4")->setCurrentIndex(1);
    emit combo("Combo4")->textActivated(combo("Combo4")->itemText(1));
    EXPECT_EQ(text("Text20"), "P1");
    EXPECT_EQ(text("Text9"), "1");
    EXPECT_EQ(text("Text21"), "8");
    EXPECT_EQ(text("Text28"), localeForm("2,50"));
    type("Text9", "4");
    EXPECT_EQ(text("Text28"), localeForm("10,00"));
    find<QPushButton>("Command2")->click();
    settle();
    // A pattern typed into the name box fills the strip on leaving it.
    type("Combo4", "Kağ*");
    focus("Text20");
    EXPECT_EQ(text("Text20"), "P2");
    EXPECT_EQ(text("Combo4"), "Kağıt");
    EXPECT_EQ(text("Text28"), localeForm("2.345,67"));
    type("Combo4", "Kal*");
    focus("Text20");
    EXPECT_EQ(text("Text20"), "P1");
    type("Text9", "2");
    // The same product again: Yes merges into the first line.
    dialogs.answer(MsgResult::Yes);
    find<QPushButton>("Command2")->click();
    settle();
    EXPECT_EQ(dialogs.texts(), QStringList{"P1 kodlu ürün faturada var. Miktarları birleştirilsin mi?"});
    EXPECT_EQ(dialogs.messages()[0].buttons, MsgButtons::YesNo);
    ASSERT_EQ(gridRows(), 1);
    EXPECT_EQ(grid()->model()->index(0, 4).data().toString(), "6");
    EXPECT_EQ(text("Text5"), localeForm("15,00"));

    // The grid: editing the quantity recomputes the amount and the totals.
    auto* m = grid()->model();
    ASSERT_TRUE(m->setData(m->index(0, 4), "2"));
    settle();
    EXPECT_EQ(m->index(0, 9).data(Qt::EditRole).toString(), "5");
    EXPECT_EQ(text("Text5"), localeForm("5,00"));
    // Moving down from the last line begins a new one with the default VAT rate and no discount.
    grid()->setFocus();
    grid()->setCurrentIndex(m->index(0, 4));
    key(Qt::Key_Down, grid());
    ASSERT_EQ(m->rowCount(), 2);
    key(Qt::Key_Up, grid());  // left untouched, the new row goes
    EXPECT_EQ(m->rowCount(), 1);
    key(Qt::Key_Down, grid());
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->index(1, 8).data().toString(), "18");
    EXPECT_EQ(m->index(1, 7).data().toString(), "0");
    ASSERT_TRUE(m->setData(m->index(1, 4), "3"));
    ASSERT_TRUE(m->setData(m->index(1, 6), "10"));
    settle();
    EXPECT_EQ(text("Text5"), localeForm("35,00"));
    EXPECT_EQ(draftLines(), 2);
    // Delete removes the current line; the totals follow.
    grid()->setCurrentIndex(m->index(0, 1));
    key(Qt::Key_Delete, grid());
    EXPECT_EQ(m->rowCount(), 1);
    EXPECT_EQ(draftLines(), 1);
    EXPECT_EQ(text("Text5"), localeForm("30,00"));
    EXPECT_TRUE(dialogs.texts().size() == 1);

    // A row begun without a number warns and is begun all the same.
    box("Text12")->clear();
    grid()->setCurrentIndex(m->index(0, 1));
    key(Qt::Key_Down, grid());
    EXPECT_EQ(dialogs.texts().last(), "Fatura No giriniz!");
}

// A number that does not read is refused where it was typed: a strip box on
// Enter at "Satır Kaydet", a grid cell on Enter, the expense box on F2. The
// message names the box; the box keeps what was typed, a cell what it held;
// neither the lines on screen nor the stored invoice change.
TEST_F(SalesInvoiceScreenTest, ATextThatIsNoNumberIsRefusedWhereItWasTyped) {
    storeInvoice("A", 1, {"10"});
    open();
    ASSERT_TRUE(screen->faturabul("A", "1"));
    settle();
    ASSERT_EQ(gridRows(), 1);
    // The stored invoice, its summary, the lines on screen and the grid's line.
    auto unchanged = [this] {
        QStringList out;
        for (const auto& l : storedLines())
            out << str(l.MIKTAR) + u'|' + str(l.BR_FIYAT) + u'|' + str(l.iskonto) + u'|' + str(l.vergi_orani) + u'|' +
                       str(l.TUTAR) + u'|' + str(l.masraf);
        for (const auto& r : summaries()) out << str(r.geneltoplam);
        out << QString::number(draftLines());
        for (int c : {4, 6, 7, 8, 9}) out << grid()->model()->index(0, c).data(Qt::EditRole).toString();
        return out;
    };
    // Quantity, discount, VAT rate, price, amount: each in turn the one that does not read.
    auto strip = [this](const char* quantity, const char* discount, const char* vat, const char* price,
                        const char* amount, const char* refused) {
        return stripAdd({{"Text9", quantity}, {"Text14", discount}, {"Text21", vat}, {"Text10", price},
                         {"Text28", amount}},
                        refused);
    };
    expectRefusals(
        {
            {"strip quantity", strip("1.2.3", "", "18", "", "5", "Text9"), "Miktar bir sayı olmalıdır: \"1.2.3\"",
             "1.2.3"},
            {"strip discount", strip("1", "150", "18", "", "5", "Text14"),
             "İsk.% 0 ile 100 arasında bir sayı olmalıdır: \"150\"", "150"},
            {"strip VAT rate", strip("1", "", "%18", "", "5", "Text21"),
             "KDV% sıfır ya da sıfırdan büyük bir sayı olmalıdır: \"%18\"", "%18"},
            {"strip price", strip("1", "", "18", "12,5,6", "5", "Text10"), "Br.Fiyat bir sayı olmalıdır: \"12,5,6\"",
             "12,5,6"},
            {"strip amount", strip("1", "", "18", "", "5 TL", "Text28"), "Tutar bir sayı olmalıdır: \"5 TL\"", "5 TL"},
            {"grid quantity", cellTyped(4, "abc"), "Miktar bir sayı olmalıdır: \"abc\"", {}},
            {"grid price", cellTyped(6, "1.2.3"), "Birim Fiyat bir sayı olmalıdır: \"1.2.3\"", {}},
            {"grid discount", cellTyped(7, "150"), "İsk. (%) 0 ile 100 arasında bir sayı olmalıdır: \"150\"", {}},
            {"grid VAT rate", cellTyped(8, "-5"), "KDV% sıfır ya da sıfırdan büyük bir sayı olmalıdır: \"-5\"", {}},
            {"expense on F2",
             [this] {
                 type("Text24", "%5");
                 key(Qt::Key_F2, box("Text24"));
                 return Kept{"Text24", box("Text24")->text()};
             },
             "Topl.Masraf bir sayı olmalıdır: \"%5\"", "%5"},
        },
        unchanged);

    // An expense whose one mark cannot group counts with that mark as its
    // decimal mark, and is saved as the locale writes it.
    dialogs.clear();
    type("Text24", "12.5");
    EXPECT_EQ(text("Text7"), localeForm("24,30"));
    dialogs.answer(MsgResult::No);
    key(Qt::Key_F2, box("Text24"));
    EXPECT_EQ(dialogs.texts(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
    EXPECT_EQ(str(storedLines().value(0).masraf), localeForm("12,5"));
    EXPECT_EQ(str(summaries().value(0).geneltoplam), localeForm("24,30"));
}

// The quantity box and cell read by the locale's amount reading whatever the
// setting; with decimal quantities MIKTAR is an amount ("1.250,00"), without
// them the number text of what was read ("1250").
TEST_F(SalesInvoiceScreenTest, QuantitiesReadAsTheProgramWritesThem) {
    struct Case {
        bool decimalQuantities;
        const char *typed, *amount, *stored;  // the quantity box, the amount it gives, MIKTAR
        const char *cellTyped, *cellAmount;   // the quantity cell typed anew, the amount cell then
    };
    const Case cases[] = {
        {true, "1.250", "2.500,00", "1.250,00", "1.000,5", "2001"},
        {false, "1.250", "2.500,00", "1250", "1.000,5", "2001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decimalQuantities ? "on" : "off");
        setting(QStringLiteral("miktar_kurus = ?"), {c.decimalQuantities});
        open();
        combo("Combo2")->setEditText("Müşteri");
        type("Text10", "2");
        type("Text9", localeForm(c.typed));
        EXPECT_EQ(text("Text28"), localeForm(c.amount));
        find<QPushButton>("Command2")->click();
        settle();
        ASSERT_EQ(gridRows(), 1);
        EXPECT_EQ(grid()->model()->index(0, 4).data(Qt::EditRole).toString(), localeForm(c.stored));
        EXPECT_EQ(text("Text5"), localeForm(c.amount));
        editCell(0, 4, localeForm(c.cellTyped));
        EXPECT_EQ(grid()->model()->index(0, 9).data(Qt::EditRole).toString(), localeForm(c.cellAmount));
        InvoiceDraftStore(db).tempsil();
        delete screen.data();
    }
}

// Customer by code, by title (quotes bound), by the picker; an unknown one leaves the boxes.
TEST_F(SalesInvoiceScreenTest, CustomerByCodeTitleAndPicker) {
    addCustomer("K1", "Bir");
    addCustomer("K'2", "O'Neil Ltd.", std::nullopt);  // no second address line at all
    addCustomer("K3", "Üç");
    QStringList opened;
    catalogHooks().openCustomerPicker = [&] { opened << "Form41"; };
    catalogHooks().openProductPicker = [&] { opened << "Form42"; };
    open();
    EXPECT_EQ(listItems(combo("Combo1")), (QStringList{"K'2", "K1", "K3"}));
    EXPECT_EQ(listItems(combo("Combo2")), (QStringList{"Bir", "O'Neil Ltd.", "Üç"}));

    type("Combo1", "k1");
    focus("Combo2");
    EXPECT_EQ(text("Combo1"), "K1");
    EXPECT_EQ(text("Combo2"), "Bir");
    EXPECT_EQ(text("Text11"), "Adres of K1");
    EXPECT_EQ(text("Text2"), "VD K1");
    EXPECT_EQ(text("Text18"), "VN K1");
    box("Text16")->setText("Elle");
    type("Combo2", "O'Neil Ltd.");
    focus("Text11");
    EXPECT_EQ(text("Combo1"), "K'2");
    EXPECT_EQ(text("Text16"), "Elle");  // a field without a value leaves its box
    // A code no customer has: the boxes stay.
    type("Combo1", "YOK");
    focus("Combo2");
    EXPECT_EQ(text("Combo1"), "YOK");
    EXPECT_EQ(text("Combo2"), "O'Neil Ltd.");
    EXPECT_EQ(text("Text2"), "VD K'2");
    // A code chosen from the list fills the boxes at once.
    combo("Combo1")->setCurrentIndex(2);
    emit combo("Combo1")->textActivated(combo("Combo1")->itemText(2));
    EXPECT_EQ(text("Combo2"), "Üç");

    // The pickers: the caller word, then the choice handed back.
    find<QPushButton>("Command3")->click();
    EXPECT_EQ(appContext().customerPickerCaller, "fatura_satis");
    EXPECT_TRUE(PickerHandover::handOver(PickerKind::Customer, "K1"));
    EXPECT_EQ(text("Combo2"), "Bir");
    addProduct("U1", "Silgi", "3");
    find<QPushButton>("Command4")->click();
    EXPECT_EQ(appContext().productPickerCaller, "satis_faturasi");
    EXPECT_TRUE(PickerHandover::handOver(PickerKind::Product, "U1"));
    EXPECT_EQ(text("Combo4"), "Silgi");
    EXPECT_EQ(text("Text28"), localeForm("3,00"));
    EXPECT_EQ(opened, (QStringList{"Form41", "Form42"}));
}

// A card's save refills the lists; what the header and strip boxes hold stays.
TEST_F(SalesInvoiceScreenTest, ACardSaveRefillsTheListsAndKeepsTheTypedHeader) {
    addCustomer("K1", "Bir");
    open();
    combo("Combo1")->setEditText("YENİ");
    combo("Combo2")->setEditText("Yeni Müşteri");
    box("Text1")->setText("01.02.2013");
    box("Text13")->setText("02.02.2013");
    box("Text2")->setText("Vergi");
    combo("Combo4")->setEditText("Yazılan ürün");
    addCustomer("YENİ", "Yeni Müşteri");
    addProduct("U9", "Zımba", "1");
    emit catalogNotifier().customersSaved();
    emit catalogNotifier().productsSaved();
    EXPECT_EQ(listItems(combo("Combo1")), (QStringList{"K1", "YENİ"}));
    EXPECT_EQ(listItems(combo("Combo4")), QStringList{"Zımba"});
    for (const auto& [name, value] : {std::pair{"Combo1", "YENİ"}, {"Combo2", "Yeni Müşteri"}, {"Text1", "01.02.2013"},
                                      {"Text13", "02.02.2013"}, {"Text2", "Vergi"}, {"Combo4", "Yazılan ürün"}})
        EXPECT_EQ(text(name), QString::fromUtf8(value)) << name;
}

// Load, change, save again, delete: the whole road through the screen.
TEST_F(SalesInvoiceScreenTest, LoadChangeSaveAgainAndDelete) {
    addCustomer("K1", "Bir");
    open();
    type("Combo1", "K1");
    focus("Combo2");
    addLine("Kalem", "P1", "1", "", "18", "10");
    dialogs.answer(MsgResult::No);
    key(Qt::Key_F2);
    ASSERT_EQ(storedLines().size(), 1);

    // Typing the stored number over unsaved lines asks before they go.
    combo("Combo2")->setEditText("Başka");
    addLine("Silgi", "P9", "1", "", "18", "4");
    dialogs.clear();
    dialogs.answer(MsgResult::No);
    type("Text12", "1");
    focus("Combo1");
    EXPECT_EQ(dialogs.texts().value(0),
              "Ekrandaki faturanın satırları kaydedilmedi. A seri 1 numaralı fatura açılırsa bu satırlar silinecek.\n"
              "Fatura açılsın mı?");
    EXPECT_EQ(text("Text12"), "2");  // back to the number of the lines on screen
    EXPECT_EQ(gridRows(), 1);
    EXPECT_EQ(text("Combo2"), "Başka");
    dialogs.clear();
    dialogs.answer(MsgResult::Yes);
    type("Text12", "1");
    focus("Combo1");
    EXPECT_EQ(dialogs.texts().size(), 1);
    EXPECT_EQ(text("Combo2"), "Bir");
    EXPECT_EQ(text("Combo1"), "K1");
    ASSERT_EQ(gridRows(), 1);
    EXPECT_EQ(grid()->model()->index(0, 1).data().toString(), "P1");

    // Changed and saved again: the stored lines are replaced, one summary row.
    addLine("Defter", "P2", "2", "", "8", "30");
    dialogs.clear();
    dialogs.answer(MsgResult::No);
    toolbar(1);
    EXPECT_EQ(dialogs.texts(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
    ASSERT_EQ(storedLines().size(), 2);
    EXPECT_EQ(summaries().size(), 1);
    EXPECT_EQ(str(summaries()[0].aratoplam), localeForm("40,00"));
    EXPECT_FALSE(box("Text12")->isEnabled());  // a save leaves the boxes as they were

    // Loaded again and deleted: lines, summary row and scratch lines go; the boxes are enabled.
    screen->yenifatura();
    ASSERT_TRUE(screen->faturabul("a", "1"));
    dialogs.clear();
    dialogs.answer(MsgResult::No);
    key(Qt::Key_F3);
    EXPECT_EQ(dialogs.messages().value(0).title, "Dikkat!");
    EXPECT_EQ(dialogs.texts(), QStringList{"Fatura kalıcı olarak silinecek, onaylıyor musunuz?"});
    EXPECT_EQ(storedLines().size(), 2);
    dialogs.clear();
    key(Qt::Key_F3);
    EXPECT_TRUE(storedLines().isEmpty());
    EXPECT_TRUE(summaries().isEmpty());
    EXPECT_EQ(draftLines(), 0);
    EXPECT_TRUE(box("Text12")->isEnabled());
    EXPECT_EQ(text("Text12"), "1");
}

// A database that cannot be opened: a message, that one step stops, the screen stays usable.
TEST_F(SalesInvoiceScreenTest, AnUnreachableDatabaseStopsOnlyTheOneOperation) {
    open();
    combo("Combo2")->setEditText("Müşteri");
    addLine("Kalem", "", "1", "", "18", "10");
    ProgramSettings::instance().edit().databaseLocation = tmp.file("yok/FATURA.MDB");
    dialogs.clear();
    screen->yenifatura();
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith("Yeni fatura başlatılamadı")) << dialogs.texts()[0].toStdString();
    EXPECT_EQ(text("Combo2"), "Müşteri");
    EXPECT_EQ(gridRows(), 1);

    dialogs.clear();
    type("Text19", "B");
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith("Sıradaki fatura numarası alınamadı")) << dialogs.texts()[0].toStdString();
    EXPECT_EQ(text("Text12"), "1");

    dialogs.clear();
    dialogs.answer(MsgResult::Yes);
    EXPECT_FALSE(screen->close());
    ASSERT_EQ(dialogs.texts().size(), 2);
    EXPECT_TRUE(dialogs.texts()[1].startsWith("Fatura satırları silinemedi")) << dialogs.texts()[1].toStdString();

    // A reset on it says so once.
    dialogs.clear();
    key(Qt::Key_F4);
    EXPECT_EQ(dialogs.texts().size(), 1);
    // With the database back, the screen goes on.
    ProgramSettings::instance().unload();
    dialogs.clear();
    screen->yenifatura();
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(draftLines(), 0);
    EXPECT_TRUE(screen->close());
}

// The layout rules: the grid fills the width and height less the fixed parts;
// the totals block hangs from the grid's bottom right corner.
TEST_F(SalesInvoiceScreenTest, ResizeRulesPlaceTheTotalsFromTheGrid) {
    open();
    auto tw = [](int px) { return forms::toTwips(px); };
    for (const QSize size : {QSize(1000, 700), QSize(1400, 900)}) {
        screen->resize(size);
        settle();
        const int w = tw(screen->frameGeometry().width()), h = tw(screen->frameGeometry().height());
        const QRect g = grid()->geometry();
        EXPECT_NEAR(tw(g.width()), w - 250, 15);
        EXPECT_NEAR(tw(g.height()), h - 6650, 15);
        EXPECT_NEAR(tw(grid()->columnWidth(3)), w - 250 - 9300, 15);
        EXPECT_EQ(find<QWidget>("Picture1")->width(), g.width());
        const int gw = tw(g.width()), gh = tw(g.height());
        for (const auto& [name, top] : {std::pair{"Text5", 4100}, {"Text6", 4400}, {"Text7", 4700}, {"Text8", 5060},
                                        {"Text23", 5360}, {"Text25", 5660}}) {
            EXPECT_NEAR(tw(find<QWidget>(name)->x()), gw - 2030, 15) << name;
            EXPECT_NEAR(tw(find<QWidget>(name)->y()), gh + top, 15) << name;
        }
        EXPECT_NEAR(tw(box("Text15")->x()), gw - 5655, 15);
        EXPECT_NEAR(tw(box("Text24")->y()), gh + 4460, 15);
        EXPECT_NEAR(tw(box("Text26")->y()), gh + 4820, 15);
        EXPECT_NEAR(tw(find<QWidget>("Label4")->y()), gh + 4100, 15);
        EXPECT_NEAR(tw(find<QWidget>("Command5")->y()), gh + 4735, 15);
        // Captions end left of their boxes, whole.
        for (const char* name : {"Label13", "Label19", "Label12", "Label32"}) {
            auto* l = find<QLabel>(name);
            EXPECT_GE(l->width(), l->sizeHint().width()) << name;
        }
    }
    // A rule that would give a negative size is skipped: what it places keeps
    // the size it had. 200 x 150 pixels leave the width rules in force but not
    // the height rule nor the description column's; 10 x 10 none of them.
    for (const auto& [size, widthRules] : {std::pair{QSize(200, 150), true}, {QSize(10, 10), false}}) {
        const QRect before = grid()->geometry(), header = find<QWidget>("Picture1")->geometry();
        const int column = grid()->columnWidth(3);
        screen->resize(size);
        settle();
        const int w = tw(screen->frameGeometry().width());
        ASSERT_LT(tw(screen->frameGeometry().height()) - 6650, 0) << size.width();
        ASSERT_LT(w - 250 - 9300, 0) << size.width();
        ASSERT_EQ(w - 250 >= 0, widthRules) << size.width();
        EXPECT_EQ(grid()->height(), before.height()) << size.width();
        EXPECT_EQ(grid()->columnWidth(3), column) << size.width();
        if (widthRules) {
            EXPECT_NEAR(tw(grid()->width()), w - 250, 15);
            EXPECT_NEAR(tw(find<QWidget>("Picture1")->width()), w - 250, 15);
        } else {
            EXPECT_EQ(grid()->width(), before.width());
            EXPECT_EQ(find<QWidget>("Picture1")->geometry(), header);
        }
    }
}

// What other screens hand over: header boxes, lines written into the scratch
// table, waybills taken in; and the snapshot they read back.
TEST_F(SalesInvoiceScreenTest, OtherScreensHandAnInvoiceOver) {
    storeInvoice("B", 4);
    open();
    screen->setSeries("B");
    EXPECT_EQ(text("Text12"), "5");
    InvoiceScreen header;
    header.customerCode = "K9";
    header.customerTitle = "Sihirbaz Müşterisi";
    header.address1 = "Satır 1\nSatır 2";
    header.taxOffice = "VD";
    header.invoiceDate = "01.02.2013";
    header.waybillDate = "31.01.2013";
    header.waybillNumbers = "A1";
    header.vatInclusiveIndex = 0;
    header.number = "12";
    screen->takeHeader(header);
    for (const char* amount : {"100", "20"}) {
        InvoiceDraftLineRecord l;
        l.Serino = "B";
        l.faturano = 12;
        l.tutar = amount;
        l.VERGI_ORANI = "18";
        InvoiceDraftStore(db).add(l);
    }
    screen->reloadLines();
    EXPECT_EQ(gridRows(), 2);
    EXPECT_EQ(text("Text5"), localeForm("120,00"));
    screen->addWaybill({"İ", "5"});
    screen->addWaybill({"İ", "7"});
    EXPECT_EQ(text("Text4"), "A1,5,7");
    // Leaving the number box on a number that is not stored keeps the waybills taken in.
    focus("Text12");
    focus("Combo1");
    const InvoiceScreen s = screen->invoiceScreen();
    EXPECT_EQ(s.waybills, (QList<WaybillPair>{{"İ", "5"}, {"İ", "7"}}));
    EXPECT_EQ(s.series, "B");
    EXPECT_EQ(s.number, "12");
    EXPECT_EQ(s.customerTitle, "Sihirbaz Müşterisi");
    EXPECT_EQ(s.address1, "Satır 1\nSatır 2");
    EXPECT_EQ(s.vatInclusiveIndex, 0);
    EXPECT_EQ(s.totals.vat, localeForm("21,60"));
    EXPECT_EQ(s.totals.grandTotal, localeForm("141,60"));
    EXPECT_EQ(s.totals.words, "YÜZKIRKBİR TL ALTMIŞ Kr");
    EXPECT_EQ(s.invoiceTime, text("Text27"));
    // The header copies reach the lines.
    const auto lines = InvoiceDraftStore(db).lines(DraftScope::all());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(str(lines[1].adi_soyadi), "Sihirbaz Müşterisi");
    EXPECT_EQ(str(lines[1].irsaliye_no), "A1,5,7");
}
