// The bulk-invoicing screen with real widgets on a real database: its load,
// keys, line entry, totals, pickers, the issue run and closing.
#include "bulk_screen_fixture.h"

#include "catalog/picker_handover.h"

#include <QCheckBox>

using namespace belgeon;
using namespace belgeon::test;

TEST_F(BulkScreenFixture, LoadsWithTodaysDatesTheDefaultSeriesAndItsNextNumber) {
    for (int n = 1; n <= 3; ++n) storeInvoiceLine("A", n);
    open();
    EXPECT_EQ(screen->objectName(), "Form30");
    EXPECT_EQ(screen->windowTitle(), "Toplu Duvaze Raviz");
    EXPECT_EQ(text("Text19"), "A");
    EXPECT_EQ(text("Text12"), "4");
    EXPECT_EQ(text("Text1"), todayText());
    EXPECT_EQ(text("Text13"), todayText());
    EXPECT_EQ(text("Text21"), "18");
    QComboBox* mode = combo("Combo3");
    ASSERT_EQ(mode->count(), 2);
    EXPECT_EQ(mode->itemText(0), "Dahil");
    EXPECT_EQ(mode->currentIndex(), 1);
    for (const char* total : {"Text5", "Text15", "Text6", "Text7"}) EXPECT_EQ(text(total), "0") << total;
    EXPECT_EQ(text("Label4"), "");
    EXPECT_FALSE(shown("ProgressBar1"));
    EXPECT_FALSE(shown("Text26"));
    EXPECT_FALSE(shown("Label32"));
    EXPECT_EQ(focused(), box("Text12"));
    EXPECT_EQ(screen->kaydedildi(), "H");

    // Each change of the series proposes the next number of that series.
    type("Text19", "B");
    EXPECT_EQ(text("Text12"), "1");
    type("Text19", "A");
    EXPECT_EQ(text("Text12"), "4");
}

TEST_F(BulkScreenFixture, EnterFollowsTheChainAndOnTheButtonAddsTheLine) {
    open();
    const std::vector<std::pair<const char*, const char*>> chain = {
        {"Text19", "Text12"}, {"Text12", "Text2"},  {"Text2", "Text18"},  {"Text18", "Text1"},
        {"Text1", "Text13"},  {"Text13", "Combo3"}, {"Combo3", "Check2"}, {"Combo4", "Text20"},
        {"Text20", "Text22"}, {"Text22", "Text9"},  {"Text9", "Text3"},   {"Text3", "Text14"},
        {"Text14", "Text21"}, {"Text21", "Text10"}, {"Text10", "Command2"}, {"Text17", "Combo4"}};
    for (const auto& [from, to] : chain) {
        SCOPED_TRACE(from);
        focus(from);
        key(Qt::Key_Return);
        EXPECT_EQ(focused(), find<QWidget>(to));
    }
    type("Text2", "1");
    type("Text18", "2");
    box("Text9")->setText("2");
    box("Text10")->setText("10");
    focus("Command2");
    key(Qt::Key_Return);
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(gridRows(), 1);
}

// A signed rate and a signed zero discount: the line keeps what they read, and
// the strip shows the rate the line kept for the next line.
TEST_F(BulkScreenFixture, TheStripShowsTheRateItsLineKept) {
    open();
    type("Text2", "1");
    type("Text18", "2");
    addLine("Defter", "P2", "1", "-0", "+8", "50");
    ASSERT_EQ(gridRows(), 1);
    EXPECT_EQ(text("Text21"), "8");
    const RecordSet rs = Database::open(db).query("SELECT iskonto, VERGI_ORANI FROM temp");
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.text(0, "iskonto"), "0");
    EXPECT_EQ(rs.text(0, "VERGI_ORANI"), "8");
}

TEST_F(BulkScreenFixture, LinesAndSwitchesRecomputeTheTotalsOfTwoLines) {
    open();
    exampleTemplate(1, 2);
    ASSERT_EQ(gridRows(), 2);
    // The strip is emptied but for the VAT rate; the focus goes to the product name.
    EXPECT_EQ(text("Combo4"), "");
    EXPECT_EQ(text("Text9"), "");
    EXPECT_EQ(text("Text10"), "");
    EXPECT_EQ(text("Text21"), "8");
    EXPECT_EQ(focused(), combo("Combo4"));
    EXPECT_EQ(grid()->model()->index(0, 6).data().toString(), localeForm("100,00"));

    find<QCheckBox>("Check2")->click();
    settle();
    EXPECT_TRUE(shown("Text26"));
    EXPECT_TRUE(shown("Label32"));
    type("Text24", localeForm("20,00"));
    EXPECT_EQ(text("Text5"), localeForm("140,00"));
    EXPECT_EQ(text("Text15"), localeForm("10,00"));
    EXPECT_EQ(text("Text6"), localeForm("20,20"));
    EXPECT_EQ(text("Text26"), localeForm("7,00"));
    EXPECT_EQ(text("Text7"), localeForm("187,20"));
    EXPECT_FALSE(text("Label4").isEmpty());
    EXPECT_EQ(scalar("SELECT kdv_tutari FROM temp ORDER BY ID LIMIT 1").toString(), localeForm("16,2"));

    // The VAT mode shapes only how a typed price is read: the totals of the
    // (net) lines are the same in both modes, with VAT, expenses and special tax.
    combo("Combo3")->setCurrentIndex(0);
    settle();
    EXPECT_EQ(text("Text7"), localeForm("187,20"));
    type("Text24", localeForm("25,00"));
    EXPECT_EQ(text("Text6"), localeForm("20,20"));
    EXPECT_EQ(text("Text7"), localeForm("192,20"));

    // Unticking the special tax empties and hides its box.
    find<QCheckBox>("Check2")->click();
    settle();
    EXPECT_FALSE(shown("Text26"));
    EXPECT_EQ(text("Text26"), "");
}

// The quantity box and cell read by the locale's amount reading whatever the
// setting; with decimal quantities MIKTAR is an amount ("1.250,00"), without
// them the number text of what was read ("1250").
TEST_F(BulkScreenFixture, QuantitiesReadAsTheProgramWritesThem) {
    struct Case {
        bool decimalQuantities;
        const char *typed, *stored, *amount;  // the quantity box, MIKTAR, TUTAR
        const char *cellTyped, *cellAmount;   // the quantity cell typed anew, the amount cell then
    };
    const Case cases[] = {
        {true, "1.250", "1.250,00", "2.500,00", "1.000,5", "2.001,00"},
        {false, "1.250", "1250", "2.500,00", "1.000,5", "2.001,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decimalQuantities ? "on" : "off");
        setting(QStringLiteral("miktar_kurus = ?"), {c.decimalQuantities});
        open();
        type("Text2", "1");
        type("Text18", "1");
        addLine("Kalem", "P1", localeForm(c.typed), "", "0", "2");
        ASSERT_EQ(gridRows(), 1);
        EXPECT_EQ(grid()->model()->index(0, 4).data(Qt::EditRole).toString(), localeForm(c.stored));
        EXPECT_EQ(grid()->model()->index(0, 9).data(Qt::EditRole).toString(), localeForm(c.amount));
        EXPECT_EQ(text("Text7"), localeForm(c.amount));
        editCell(0, 4, localeForm(c.cellTyped));
        EXPECT_EQ(grid()->model()->index(0, 9).data(Qt::EditRole).toString(), localeForm(c.cellAmount));
        templateStore(db).tempsil();
        delete screen.data();
    }
}

// A number that does not read is refused where it was typed: a strip box on
// Enter at "Satır Kaydet", a grid cell on Enter, the expense box when the run
// starts. The message names the box; the box keeps what was typed, a cell
// what it held; the template's lines stay and nothing is issued.
TEST_F(BulkScreenFixture, ATextThatIsNoNumberIsRefusedWhereItWasTyped) {
    addCustomer("C1", "Birinci");
    open();
    type("Text2", "1");
    type("Text18", "1");
    addLine("Kalem", "P1", "2", "", "18", "10");
    ASSERT_EQ(gridRows(), 1);
    // The template's lines and what was issued.
    auto unchanged = [this] {
        const RecordSet rs = Database::open(db).query("SELECT * FROM temp ORDER BY ID");
        QStringList out;
        for (int r = 0; r < rs.rowCount(); ++r) {
            for (const char* f : {"miktar", "br_fiyat", "iskonto", "VERGI_ORANI", "tutar"}) out << rs.text(r, f);
        }
        out << QString::number(storedLines().size());
        return out;
    };
    auto strip = [this](const char* quantity, const char* discount, const char* vat, const char* price,
                        const char* refused) {
        return stripAdd({{"Text9", quantity}, {"Text14", discount}, {"Text21", vat}, {"Text10", price}}, refused);
    };
    expectRefusals(
        {
            {"strip quantity", strip("1.2.3", "", "18", "5", "Text9"), "Miktar bir sayı olmalıdır: \"1.2.3\"",
             "1.2.3"},
            {"strip discount", strip("1", "-3", "18", "5", "Text14"),
             "İsk.% 0 ile 100 arasında bir sayı olmalıdır: \"-3\"", "-3"},
            {"strip VAT rate", strip("1", "", "abc", "5", "Text21"),
             "KDV% sıfır ya da sıfırdan büyük bir sayı olmalıdır: \"abc\"", "abc"},
            {"strip price", strip("1", "", "18", "12,5,6", "Text10"), "Br.Fiyat bir sayı olmalıdır: \"12,5,6\"",
             "12,5,6"},
            {"grid quantity", cellTyped(4, "abc"), "Miktar bir sayı olmalıdır: \"abc\"", {}},
            {"grid price", cellTyped(6, "1.2.3"), "Birim Fiyat bir sayı olmalıdır: \"1.2.3\"", {}},
            {"grid discount", cellTyped(7, "150"), "İsk. (%) 0 ile 100 arasında bir sayı olmalıdır: \"150\"", {}},
            {"grid VAT rate", cellTyped(8, "%8"), "KDV% sıfır ya da sıfırdan büyük bir sayı olmalıdır: \"%8\"", {}},
            {"expense at the run",
             [this] {
                 type("Text24", "%5");
                 run();
                 return Kept{"Text24", box("Text24")->text()};
             },
             "Toplam Masraf bir sayı olmalıdır: \"%5\"", "%5"},
        },
        unchanged);
}

TEST_F(BulkScreenFixture, AGridEditRecomputesTheLineAndTakesVatOutOfATypedPrice) {
    setting(QStringLiteral("KDV_otohesap = 1"));
    open();
    type("Text2", "1");
    type("Text18", "1");
    addLine("Kalem", "P1", "2", "", "18", "118");
    // Typed with VAT while the template is on "Hariç": the price lost its VAT.
    EXPECT_EQ(grid()->model()->index(0, 6).data().toString(), localeForm("100,00"));
    EXPECT_EQ(text("Text7"), localeForm("236,00"));

    // The price cell typed again: VAT out, the amount and the totals follow.
    const QModelIndex price = grid()->model()->index(0, 6);
    grid()->setFocus();
    grid()->setCurrentIndex(price);
    grid()->edit(price);
    settle();
    auto* editor = qobject_cast<QLineEdit*>(focused());
    ASSERT_TRUE(editor);
    editor->selectAll();
    keys(editor, "59");
    key(Qt::Key_Return, editor);
    EXPECT_EQ(grid()->model()->index(0, 6).data().toString(), localeForm("50,00"));
    EXPECT_EQ(grid()->model()->index(0, 9).data().toString(), localeForm("100,00"));
    EXPECT_EQ(text("Text5"), localeForm("100,00"));

    // Delete removes the line and the totals follow.
    grid()->setFocus();
    key(Qt::Key_Delete, grid());
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(text("Text7"), "0");
}

TEST_F(BulkScreenFixture, TheNumberBoxTakesWholeNumbersOnly) {
    open();
    type("Text12", "12a");
    focus("Text2");
    QCoreApplication::processEvents();
    settle();
    ASSERT_EQ(dialogs.texts(), QStringList{"Fatura numarası alfabetik karakter içeremez!"});
    EXPECT_EQ(focused(), box("Text12"));
    dialogs.clear();
    type("Text12", "12");
    focus("Text2");
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(focused(), box("Text2"));
}

TEST_F(BulkScreenFixture, PickersAndLookUpsFillTheRangeAndTheLine) {
    addCustomer("C1", "Birinci");
    const qint64 second = addCustomer("C2", "İkinci");
    addProduct("P1", "Kalem", "12,5", "8");
    open();

    find<QPushButton>("Command3")->click();
    EXPECT_EQ(context.customerPickerCaller, "topfat_kod2");
    ASSERT_TRUE(PickerHandover::handOver(PickerKind::Customer, "C2"));
    EXPECT_EQ(text("Text18"), QString::number(second));
    EXPECT_EQ(text("txtsonmusteri"), "İkinci");
    EXPECT_EQ(text("Text2"), "");
    // A code that no customer has leaves the boxes as they were.
    find<QPushButton>("Command1")->click();
    EXPECT_EQ(context.customerPickerCaller, "topfat_kod1");
    PickerHandover::handOver(PickerKind::Customer, "YOK");
    EXPECT_EQ(text("Text2"), "");
    EXPECT_EQ(text("txtilkmusteri"), "");

    find<QPushButton>("Command4")->click();
    EXPECT_EQ(context.productPickerCaller, "topfat");
    box("Text9")->setText("5");
    ASSERT_TRUE(PickerHandover::handOver(PickerKind::Product, "P1"));
    EXPECT_EQ(text("Text20"), "P1");
    EXPECT_EQ(text("Combo4"), "Kalem");
    EXPECT_EQ(text("Text10"), "12,5");
    EXPECT_EQ(text("Text3"), "Adet");
    EXPECT_EQ(text("Text21"), "8");
    EXPECT_EQ(text("Text9"), "1");

    // Leaving the code box with an unknown code changes nothing.
    box("Text10")->setText("99");
    type("Text20", "P9");
    focus("Text22");
    EXPECT_EQ(text("Text10"), "99");
}

TEST_F(BulkScreenFixture, TheRunIssuesTheTemplateResetsTheScreenAndAsksToPrint) {
    addCustomer("C1", "Birinci");
    addCustomer("C2", "İkinci");
    addCustomer("C3", "Üçüncü");
    draftLine(DraftOwner::SalesInvoice, "S1");
    open();
    exampleTemplate(1, 3);
    dialogs.answer(MsgResult::No);
    run();
    ASSERT_EQ(dialogs.texts(), QStringList{"Faturalar oluşturuldu.\nFaturalar Toplu Olarak Yazdırılsın mı?"});
    EXPECT_EQ(dialogs.messages().last().buttons, MsgButtons::YesNo);
    EXPECT_EQ(dialogs.messages().last().icon, MsgIcon::Question);
    EXPECT_EQ(storedLines().size(), 6);
    EXPECT_EQ(summaries().size(), 3);
    // The screen is as freshly opened: no template lines, the next number, an empty range.
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(lines(DraftOwner::SalesInvoice), 1);
    EXPECT_EQ(gridRows(), 0);
    EXPECT_EQ(text("Text12"), "4");
    EXPECT_EQ(text("Text2"), "");
    EXPECT_EQ(text("Text7"), "0");
    EXPECT_FALSE(shown("ProgressBar1"));
    EXPECT_EQ(progress()->value(), 0);
    EXPECT_TRUE(find<QPushButton>("Command5")->isEnabled());
    EXPECT_EQ(screen->kaydedildi(), "H");
}

TEST_F(BulkScreenFixture, ARunThatFailsHalfwaySaysWhatWasIssuedAndKeepsTheTemplate) {
    addCustomer("C1", "Birinci");
    addCustomer("C2", "İkinci");
    const qint64 third = addCustomer("C3", "Üçüncü");
    sql("CREATE TRIGGER refuse_c2 BEFORE INSERT ON FATURA_OZET WHEN NEW.musteri_kodu = 'C2' "
        "BEGIN SELECT RAISE(ABORT, 'kilitli'); END");
    open();
    exampleTemplate(1, 3);
    run();
    ASSERT_EQ(dialogs.messages().size(), 1);
    const MessageRequest& m = dialogs.messages().first();
    EXPECT_EQ(m.icon, MsgIcon::Exclamation);
    EXPECT_TRUE(m.text.startsWith("Toplu fatura oluşturma yarıda kaldı.")) << m.text.toStdString();
    EXPECT_TRUE(m.text.contains("Oluşturulan: 1 fatura (A seri 1 - 1 numaralar)")) << m.text.toStdString();
    EXPECT_TRUE(m.text.contains("kilitli"));
    EXPECT_FALSE(showsSql(m.text)) << m.text.toStdString();
    EXPECT_EQ(storedLines().size(), 2);
    EXPECT_EQ(summaries().size(), 1);
    // The template stays; the range goes on from the customer without an invoice.
    EXPECT_EQ(gridRows(), 2);
    EXPECT_EQ(text("Text2"), QString::number(third - 1));
    EXPECT_EQ(text("txtilkmusteri"), "İkinci");
    EXPECT_EQ(text("Text18"), QString::number(third));
    EXPECT_FALSE(shown("ProgressBar1"));
    EXPECT_TRUE(find<QPushButton>("Command5")->isEnabled());

    sql("DROP TRIGGER refuse_c2");
    dialogs.clear();
    dialogs.answer(MsgResult::No);
    run();
    EXPECT_EQ(dialogs.texts(), QStringList{"Faturalar oluşturuldu.\nFaturalar Toplu Olarak Yazdırılsın mı?"});
    EXPECT_EQ(summaries().size(), 3);
}

TEST_F(BulkScreenFixture, TheRunsChecksSayWhatIsMissingAndWhere) {
    addCustomer("C1", "Birinci");
    open();
    run();
    EXPECT_EQ(dialogs.texts(), QStringList{"Müşteri başlangıç kodunu giriniz!"});
    settle();
    EXPECT_EQ(focused(), box("Text2"));
    dialogs.clear();
    type("Text2", "1");
    type("Text18", "1");
    run();
    EXPECT_EQ(dialogs.texts(), QStringList{"Fatura kaydı için bir satır eklemediniz!"});
    EXPECT_TRUE(storedLines().isEmpty());
}

TEST_F(BulkScreenFixture, ClosingAsksOnlyWithLinesAndEmptiesOnlyTheTemplatesLines) {
    draftLine(DraftOwner::SalesInvoice, "S1");
    open();
    EXPECT_TRUE(screen->close());
    EXPECT_TRUE(dialogs.texts().isEmpty());
    delete screen.data();

    open();
    exampleTemplate(1, 1);
    dialogs.answer(MsgResult::No);
    EXPECT_FALSE(screen->close());
    EXPECT_EQ(dialogs.texts(), QStringList{"Fatura değişiklikleri kaydedilmedi, Çıkmak istiyor musunuz"});
    EXPECT_EQ(lines(), 2);
    dialogs.answer(MsgResult::Yes);
    EXPECT_TRUE(screen->close());
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(lines(DraftOwner::SalesInvoice), 1);
}

TEST_F(BulkScreenFixture, NewInvoiceEmptiesTheTemplateWithoutAskingAndResets) {
    draftLine(DraftOwner::SalesInvoice, "S1");
    storeInvoiceLine("A", 7);
    open();
    exampleTemplate(1, 2);
    type("Text19", "B");
    toolbar(1);
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(lines(DraftOwner::SalesInvoice), 1);
    EXPECT_EQ(gridRows(), 0);
    EXPECT_EQ(text("Text19"), "A");
    EXPECT_EQ(text("Text12"), "8");
    EXPECT_EQ(text("Text2"), "");
    EXPECT_EQ(text("Combo4"), "");
}

TEST_F(BulkScreenFixture, ANewGridRowWarnsAboutTheMissingNumberOrRangeAndIsBegunAnyway) {
    open();
    focus("Text2");
    box("Text12")->clear();
    grid()->setFocus();
    key(Qt::Key_Down, grid());
    EXPECT_EQ(dialogs.texts(), QStringList{"Fatura No giriniz!"});
    EXPECT_EQ(gridRows(), 1);
    dialogs.clear();
    grid()->setFocus();
    key(Qt::Key_Escape, grid());
    key(Qt::Key_Delete, grid());
    type("Text12", "5");
    grid()->setFocus();
    key(Qt::Key_Down, grid());
    EXPECT_EQ(dialogs.texts(), QStringList{"Müşteri kod aralığını giriniz!"});
}
