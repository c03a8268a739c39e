// A stored invoice read by its store and drawn at its layout on a PDF page:
// header, line rows and totals where the layout puts them, the print flags,
// and the amounts read and formatted under the running locale. Runs under
// tr_TR.UTF-8 (decimal comma) and en_US.UTF-8 (decimal point).
#include "invoice/totals_engine.h"
#include "invoice_print/invoice_picture.h"
#include "invoice_print/invoice_print_fixture.h"
#include "layout/layout_file.h"
#include "layout/layout_records.h"
#include "layout/stored_layout.h"

#include <QFile>
#include <QImage>

#include <cerrno>
#include <system_error>

#include <cmath>
#include <map>

using namespace belgeon;
using namespace belgeon::test;

namespace {

class InvoiceRender : public InvoicePrintFixture<> {
protected:
    RenderedPdf render(const InvoicePrintData& data, double leftMarginCm = 0) {
        return RenderedPdf(documentSnapshot(data), invoiceRenderConfiguration(), QStringLiteral("Arial"), 10,
                           leftMarginCm);
    }
};

struct Item {
    const char* text;  // Turkish form of number texts
    double x, y;
    bool right;  // x is where it ends
};

void expectItems(const RenderedPdf& page, const QList<Item>& items, const char* what) {
    for (const Item& i : items) {
        const QString text = localeForm(i.text);
        EXPECT_TRUE(page.has(text, i.x, i.y, i.right))
            << what << ": " << i.text << " at " << i.x << ", " << i.y << "\n" << page.texts().join(' ').toStdString();
    }
}

}  // namespace

TEST_F(InvoiceRender, EveryItemOfTheInvoiceStandsWhereItsLayoutPutsIt) {
    storeFixtureInvoice();
    const RenderedPdf page = render(read());
    ASSERT_TRUE(page.ok);
    const double line = page.lineHeight;
    // Header texts are drawn as stored, dates and the waybill list alike.
    const QList<Item> header = {
        {"M001", 2, 1, false},       {"AAAAAAAAAAAAAAAAAAAA", 2, 2, false}, {"BBBBBBBB", 2, 2.5, false},
        {"Atatürk", 8, 1, false},    {"Kadıköy", 8, 1 + line, false},       {"Merkez", 8, 3, false},
        {"Moda", 14, 1, false},      {"1234567890", 14, 1.5, false},        {"7", 18, 1, false},
        {"05.03.2024", 18, 1.5, false}, {"12,15", 18, 2, false},            {"01.03.2024", 18, 2.5, false},
        {"14:30", 18, 3, false},     {"Notbir", 2, 4, false},               {"Notiki", 2, 4 + line, false},
    };
    for (const Item& i : header)
        EXPECT_TRUE(page.has(QString::fromUtf8(i.text), i.x, i.y)) << i.text << "\n" << page.texts().join(' ').toStdString();
    EXPECT_TRUE(page.has(localeForm("25,00"), 20, 4, true));
    for (const PlacedWord& w : page.words)
        EXPECT_FALSE(std::abs(w.x - 14) < kNear && std::abs(w.y - 2) < kNear) << "MusteriNo is never drawn";
    // Lines by ID, 0.5 cm apart; the first description goes on below inside its 4 cm and pushes the rest down.
    expectItems(page,
                {
                    {"U1", 0.5, 7, false},       {"OKU1", 1.2, 7, false},    {"18", 2.5, 7, false},
                    {"Kalem", 3.2, 7, false},    {"ikinci", 3.2, 7.5, false}, {"3", 8, 7, true},
                    {"Adet", 8.3, 7, false},     {"100,00", 11, 7, true},    {"10", 13, 7, true},
                    {"90,00", 15, 7, true},      {"243,00", 17, 7, true},    {"270,00", 19, 7, true},
                    {"U2", 0.5, 8, false},       {"8", 2.5, 8, false},       {"Çay", 3.2, 8, false},
                    {"2", 8, 8, true},           {"Kg", 8.3, 8, false},      {"1.250,50", 11, 8, true},
                    {"1.250,50", 15, 8, true},   {"2.501,00", 17, 8, true},
                    {"2.501,00", 19, 8, true},   {"U3", 0.5, 8.5, false},    {"0", 2.5, 8.5, false},
                    {"Kitap", 3.2, 8.5, false},  {"50,00", 11, 8.5, true},   {"0", 13, 8.5, true},
                    {"50,00", 15, 8.5, true},    {"50,00", 17, 8.5, true},   {"50,00", 19, 8.5, true},
                    {"U4", 0.5, 9, false},       {"Şeker", 3.2, 9, false},   {"10,00", 11, 9, true},
                    {"12,5", 13, 9, true},       {"8,75", 15, 9, true},      {"30,63", 17, 9, true},
                    {"35,00", 19, 9, true},
                },
                "lines");
    // The net amounts are the totals' (each line amount less its share of the
    // discounts, 270,00 less 10 % at the first); a line without a discount
    // shows its own price and amount there; the other invoice is not drawn.
    EXPECT_EQ(page.all(localeForm("1.250,50")).size(), 2);
    EXPECT_FALSE(page.word("Başka"));
    // Totals: rates ascending (0, 8, 18); rate 0 draws only its caption and takes no row. The VAT
    // of a rate is that of the invoice's totals run on its stored lines (at 18: 270,00 less 10 %
    // and 35,00 less 12,5 %, 43,74 + 5,5125), not the VAT texts stored with them (48,60 + 6,30).
    expectItems(page,
                {
                    {"CTevkif", 13, 22, false},    {"CTahsil", 13, 22.5, false}, {"CEdilecek", 13, 23, false},
                    {"Cİskonto", 13, 17.5, false}, {"CMasraf", 14, 4, false},    {"CAra", 13, 17, false},
                    {"CMatrahı", 13, 18, false},   {"CGenel", 13, 23.5, false},  {"CKDV", 13, 19, false},
                    {"8", 11, 19, false},          {"200,08", 19, 19, true},     {"CKDV", 13, 19.5, false},
                    {"18", 11, 19.5, false},       {"49,25", 19, 19.5, true},    {"5", 11, 21, false},
                    {"ÖTV:", 13, 21, false},       {"15,00", 19, 21, true},      {"2.856,00", 19, 18, true},
                    {"30,00", 19, 17.5, true},     {"2.856,00", 19, 17, true},
                    {"254,98", 19, 20.5, true},    {"3.125,98", 19, 23.5, true}, {"Dipbir", 2, 26, false},
                    {"Dipiki", 2, 26.5, false},    {"Genelnot", 2, 27, false},   {"227,98", 19, 22.5, true},
                    {"27,00", 19, 22, true},       {"3.098,98", 19, 23, true},
                },
                "totals");
    EXPECT_FALSE(page.has("0", 11, 19));
    EXPECT_TRUE(page.has("Yalnız,", 2, 25));
    const auto words = page.word("ÜÇBİNYÜZYİRMİBEŞTL");
    ASSERT_TRUE(words);
    EXPECT_NEAR(words->y, 25, kNear);
    EXPECT_GT(words->x, 2.5);
}

TEST_F(InvoiceRender, FlagsOffDrawNoCaptionAndSwitchesOffDrawNoWithholdingOrSpecialTax) {
    storeFixtureInvoice();
    InvoiceScreen screen = fixtureScreen();
    screen.withholding = false;
    screen.specialTax = false;
    const RenderedPdf page = render(read(screen, fixturePrint(false)));
    for (const auto& [field, caption] : fixtureCaptions()) EXPECT_FALSE(page.word(caption)) << caption.toStdString();
    EXPECT_FALSE(page.word("Yalnız,"));
    expectItems(page, {{"ÜÇBİNYÜZYİRMİBEŞTL", 2, 25, false}, {"8", 11, 19, false}}, "switches off");
    // Without withholding there is no amount to collect either.
    for (const char* absent : {"227,98", "27,00", "ÖTV:", "15,00", "3.098,98"})
        EXPECT_FALSE(page.word(localeForm(absent))) << absent;
    EXPECT_FALSE(page.has("5", 11, 21));
}

TEST_F(InvoiceRender, TheTwoFlagsStoredUnderEachOthersNamesGovernWhatTheirBoxesSay) {
    storeFixtureInvoice();
    struct Case {
        bool kdvbas, aratoplambas;
        QStringList drawn, absent;
    } cases[] = {
        {true, false, {"CAra", "CMatrahı"}, {"CKDV"}},
        {false, true, {"CKDV"}, {"CAra", "CMatrahı"}},
    };
    for (const Case& c : cases) {
        PrintSettings print = fixturePrint(false);
        print.kdvbas = c.kdvbas;
        print.aratoplambas = c.aratoplambas;
        const RenderedPdf page = render(read(fixtureScreen(), print));
        for (const QString& w : c.drawn) EXPECT_TRUE(page.word(w)) << w.toStdString() << " kdvbas " << c.kdvbas;
        for (const QString& w : c.absent) EXPECT_FALSE(page.word(w)) << w.toStdString() << " kdvbas " << c.kdvbas;
    }
}

// The net columns print what the invoice's totals give each line: its price
// less its discount, and its amount less its share of the discount total, on
// every line (one without a discount prints its own figures).
TEST_F(InvoiceRender, NetColumnsPrintEachLinesNetFiguresOfTheTotals) {
    setLayout({layoutRow(1, "UrunKodu", 1, 5), layoutRow(2, "Iskonto", 5, 5), layoutRow(3, "NetFiyat", 8, 5),
               layoutRow(4, "NetTutar", 12, 5)});
    struct Case {
        const char* price;
        std::optional<const char*> discount;
        const char* amount;
        const char* netPrice;  // nullptr: not drawn
        const char* netAmount;
    } cases[] = {
        {"100,00", "10", "300,00", "90,00", "270,00"},
        {"100", "12,5", "100", "87,50", "87,50"},
        {"1.250,50", "10", "1.250,50", "1.125,45", "1.125,45"},
        {"80,00", "0", "160,00", "80,00", "160,00"},
        {"", "10", "0", nullptr, "0,00"},
        {"on lira", "10", "20,00", nullptr, "18,00"},
        {"100,00", std::nullopt, "300,00", "100,00", "300,00"},
        {"100,00", "", "300,00", "100,00", "300,00"},
    };
    for (const Case& c : cases) {
        exec("DELETE FROM FATURALAR");
        storeLine("A", 7, {"U1", "18", "X", "3", "Adet", c.price, std::nullopt, c.amount, "1"});
        if (c.discount) exec("UPDATE FATURALAR SET iskonto = ?", {localeForm(*c.discount)});
        const RenderedPdf page = render(read());
        const std::string what = std::string(c.price) + " less " + (c.discount ? *c.discount : "none");
        if (c.netPrice) EXPECT_TRUE(page.has(localeForm(c.netPrice), 10, 5, true)) << what << page.texts().join(' ').toStdString();
        EXPECT_TRUE(page.has(localeForm(c.netAmount), 14, 5, true)) << what << page.texts().join(' ').toStdString();
        const int drawn = 1 + (c.discount && **c.discount ? 1 : 0) + (c.netPrice ? 1 : 0) + 1;
        EXPECT_EQ(page.words.size(), drawn) << what << ": " << page.texts().join(' ').toStdString();
    }
}

// Three lines less 10 % whose discounts round apart: the net amounts add up
// to the subtotal the page prints beside them.
TEST_F(InvoiceRender, TheNetAmountsAddUpToTheSubtotal) {
    setLayout({layoutRow(1, "NetTutar", 12, 5), layoutRow(2, "AraToplam", 12, 15)});
    exec("DELETE FROM FATURALAR");
    for (const char* code : {"U1", "U2", "U3"}) storeLine("A", 7, {code, "0", "X", "1", "Adet", "3,33", "10", "3,33", "0"});
    const std::optional<InvoicePrintData> data =
        InvoicePrintStore(dbPath).readStored("A", 7, fixturePrint(), fixtureSettings());
    ASSERT_TRUE(data);
    const RenderedPdf page = render(*data);
    ASSERT_TRUE(page.ok);
    EXPECT_EQ(data->screen.totals.subtotal, localeForm("8,99"));
    EXPECT_TRUE(page.has(localeForm("8,99"), 14, 15, true)) << page.texts().join(' ').toStdString();
    QStringList nets;
    for (const PlacedWord& w : page.words)
        if (w.y < 14) nets << w.text;
    EXPECT_EQ(nets, (QStringList{localeForm("3,00"), localeForm("2,99"), localeForm("3,00")}));
}

// A discount below 0 (kept from an older program or typed into the database),
// one that is no number and one written with the other decimal mark are read
// as the totals read them: the net columns draw what the totals count.
TEST_F(InvoiceRender, TheNetColumnsReadEveryStoredDiscountAsTheTotalsDo) {
    setLayout({layoutRow(1, "NetFiyat", 8, 5), layoutRow(2, "NetTutar", 12, 5)});
    const InvoiceSettings settings = invoiceSettings(fixtureSettings(), NumberFormat::current());
    const QString otherMark = decimalCommaLocale() ? QStringLiteral("12.5") : QStringLiteral("12,5");
    const struct Case {
        QString discount;  // as stored
        const char* netPrice;
    } cases[] = {{localeForm("-10"), "100,00"}, {localeForm("-0,5"), "100,00"}, {localeForm("10"), "90,00"},
                 {localeForm("0"), "100,00"},   {QStringLiteral("5 puan"), "100,00"},
                 // the grouping mark of the locale: 125 in the totals too
                 {otherMark, "-25,00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.discount.toStdString());
        exec("DELETE FROM FATURALAR");
        storeLine("A", 7, {"U1", "18", "X", "3", "Adet", "100,00", "0", "300,00", "54,00"});
        exec("UPDATE FATURALAR SET iskonto = ?", {c.discount});
        TotalsInput in;
        in.lines = {TotalsLine{localeForm("300,00"), QStringLiteral("18"), c.discount}};
        const TotalsBoxes totals = hesapla(in, settings).boxes;
        const RenderedPdf page = render(read());
        EXPECT_TRUE(page.has(localeForm(c.netPrice), 10, 5, true)) << page.texts().join(' ').toStdString();
        // one line: its net amount is the subtotal, which is after the discounts
        EXPECT_TRUE(page.has(totals.subtotal, 14, 5, true))
            << totals.subtotal.toStdString() << ": " << page.texts().join(' ').toStdString();
    }
}

// A layout file whose line spacing is empty, 0, below 0 or no number prints
// the rows the delivered spacing apart, each on a line of its own.
TEST_F(InvoiceRender, ALayoutFileWithoutALineSpacingAboveZeroPrintsTheRowsTheDeliveredSpacingApart) {
    storeFixtureInvoice();
    for (const char* spacing : {"", "0", "-0,50", "bos"}) {
        SCOPED_TRACE(spacing);
        PrintSettings print = fixturePrint();
        print.takeLayoutHeader(parseLayoutFile(
            QByteArray(kSmallLayout).replace("\"0,50\"", QByteArray("\"") + spacing + "\""), LayoutKind::Invoice));
        const RenderedPdf page = render(read(fixtureScreen(), print));
        ASSERT_TRUE(page.ok);
        // the first description takes two rows
        expectItems(page,
                    {{"U1", 0.5, 7, false},
                     {"ikinci", 3.2, 7.5, false},
                     {"U2", 0.5, 8, false},
                     {"U3", 0.5, 8.5, false},
                     {"U4", 0.5, 9, false}},
                    spacing);
    }
}

// Stored amounts are read by the locale and printed with the invoice's own
// decimals: the setting's for lines that hold none, theirs where they do. The
// VAT row is the run's: 1.250,50 and 1.250,40 at 18 make 450,162 whatever VAT
// texts the lines store.
TEST_F(InvoiceRender, StoredAmountsAreReadByTheLocaleAndFormattedWithTheInvoicesDecimals) {
    setLayout({layoutRow(1, "BirimFiyat", 5, 5), layoutRow(2, "Tutar", 10, 5), layoutRow(3, "KDVOrani", 3, 12),
               layoutRow(4, "KDVTutari", 10, 12)});
    storeLine("A", 7, {"U1", "18", "X", "1", "Adet", "1250,5", std::nullopt, "1.250,50", "1.234,56"});
    storeLine("A", 7, {"U2", "18", "Y", "1", "Adet", "1250,4", std::nullopt, "1.250,40", "10,00"});
    storeLine("A", 7, {"U3", "0", "Z", "1", "Adet", "1", std::nullopt, "1", "0,00"});
    const RenderedPdf two = render(read(fixtureScreen(), fixturePrint(false)));
    expectItems(two,
                {{"1.250,50", 7, 5, true},  {"1.250,50", 12, 5, true}, {"1.250,40", 7, 5.5, true},
                 {"18", 3, 12, false},      {"450,16", 12, 12, true}},
                "two decimals");
    EXPECT_EQ(two.all("18").size(), 1) << "one row per rate";
    SettingsValues noDecimals = fixtureSettings();
    noDecimals.amountDecimals = "0";
    const RenderedPdf none = render(read(fixtureScreen(), fixturePrint(false), noDecimals));
    expectItems(none, {{"1.251", 7, 5, true}, {"1.250", 7, 5.5, true}, {"450", 12, 12, true}}, "no decimals");
    noDecimals.amountDecimals = "iki";
    const RenderedPdf unreadable = render(read(fixtureScreen(), fixturePrint(false), noDecimals));
    EXPECT_EQ(unreadable.texts(), QStringList({"18"})) << "no formatted amount";
    // Issued with three decimals: so it prints, whatever the setting says now.
    exec("UPDATE FATURALAR SET kurus = '3'");
    for (const SettingsValues& now : {fixtureSettings(), noDecimals}) {
        const RenderedPdf issued = render(read(fixtureScreen(), fixturePrint(false), now));
        expectItems(issued, {{"1.250,500", 7, 5, true}, {"1.250,400", 7, 5.5, true}, {"450,162", 12, 12, true}},
                    "the invoice's own three decimals");
    }
}

// The tax base printed is the one the totals took the VAT on: the subtotal
// after its discounts, with the special tax only where the VAT is taken on it.
TEST_F(InvoiceRender, TheTaxBaseIsWhatTheVatWasTakenOn) {
    setLayout({layoutRow(1, "FaturaMatrah", 10, 5)});
    auto line = [](const char* amount, const char* rate, const char* discount = "0") {
        return TotalsLine{localeForm(amount), QString::fromLatin1(rate), localeForm(discount)};
    };
    const QList<TotalsLine> example = {line("100", "18", "10"), line("50", "8")};
    const struct Case {
        const char* name;
        QList<TotalsLine> lines;
        bool specialTax, vatOnSpecialTax;
        const char* base;
    } cases[] = {
        {"1.000,00 after 100,00 off", {line("500", "18", "20"), line("600", "18")}, false, false, "1.000,00"},
        {"special tax not under VAT", example, true, false, "140,00"},
        {"special tax under VAT", example, true, true, "154,00"},
        {"a return less its discount", {line("-99,99", "18", "12,5"), line("50", "8")}, false, false, "-37,49"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InvoiceSettings settings = invoiceSettings(fixtureSettings(), NumberFormat::current());
        settings.specialTaxRate = QStringLiteral("10");
        settings.vatOnSpecialTax = c.vatOnSpecialTax;
        TotalsInput in;
        in.lines = c.lines;
        in.specialTax = c.specialTax;
        InvoiceScreen screen = fixtureScreen();
        screen.specialTax = c.specialTax;
        screen.totals = hesapla(in, settings).boxes;
        const RenderedPdf page = render(read(screen));
        EXPECT_TRUE(page.has(localeForm(c.base), 12, 5, true)) << page.texts().join(' ').toStdString();
    }
}

TEST_F(InvoiceRender, CaptionsOfTotalsNotOnTheLayoutAreNotDrawn) {
    storeFixtureInvoice();
    // Only the line columns and the VAT rates stay on the layout: no total is placed, KDVTutari has X 0.
    QList<LayoutFieldRecord> layout;
    for (LayoutFieldRecord r : fixtureLayout()) {
        const QString key = *r.alan_adi;
        if (key == "KDVTutari") r.dikey = 0;
        else if (key == "Tevkifat") r.yatay = 0;  // withheld VAT still drawn at the top, caption not
        else if (key != "KDVOrani" && !layoutConfiguration(LayoutKind::Invoice).lineKeys.contains(key)) continue;
        layout << r;
    }
    setLayout(layout);
    // A caption of a total at X 0 would stand at X -4: the page shows 5 cm left of X 0.
    const RenderedPdf page = render(read(), 5);
    ASSERT_TRUE(page.ok);
    for (const auto& [field, caption] : fixtureCaptions()) EXPECT_FALSE(page.word(caption)) << caption.toStdString();
    EXPECT_FALSE(page.word("ÖTV:"));
    for (const PlacedWord& w : page.words) EXPECT_GE(w.x, -kNear) << w.text.toStdString() << " at X " << w.x;
    expectItems(page, {{"8", 11, 19, false}, {"18", 11, 19.5, false}, {"27,00", 19, 0, true}}, "still drawn");
    EXPECT_FALSE(page.word(localeForm("200,08"))) << "no VAT amount without its X";
}

TEST_F(InvoiceRender, AnInvoiceWithoutStoredRowsDrawsItsTotalsOnly) {
    storeFixtureInvoice();
    InvoiceScreen screen = fixtureScreen();
    screen.number = QStringLiteral("8");
    const RenderedPdf page = render(read(screen));
    EXPECT_FALSE(page.word("M001"));
    EXPECT_FALSE(page.word("14:30"));
    EXPECT_FALSE(page.word("U1"));
    EXPECT_FALSE(page.word("CKDV"));
    expectItems(page, {{"3.125,98", 19, 23.5, true}, {"CGenel", 13, 23.5, false}, {"Dipbir", 2, 26, false}},
                "totals");
}

// The mailed picture that cannot be written says why in Turkish, the system's
// text in brackets (a file where its folder should be stops root too).
TEST_F(InvoiceRender, APictureThatCannotBeWrittenSaysWhyInTurkish) {
    TempFolder dir;
    QFile blocker(dir.file("resimler"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const auto reason = writeInvoicePicture(picture, dir.file("resimler/e-fatura.jpg"));
    ASSERT_TRUE(reason.has_value());
    EXPECT_EQ(*reason, QStringLiteral("yolun bir parçası klasör değil (%1)")
                           .arg(QString::fromStdString(std::generic_category().message(ENOTDIR))));
    // Where it can be written, it is: a JPEG, whole.
    EXPECT_FALSE(writeInvoicePicture(picture, dir.file("e-fatura.jpg")).has_value());
    EXPECT_EQ(QImage(dir.file("e-fatura.jpg")).size(), picture.size());
}

// The figures of a stored invoice's page add up: the VAT rows make the VAT
// total, the line amounts less the discount total the subtotal, and subtotal,
// VAT, special tax and expenses the grand total. Invoice 19 (water at 1 %, two
// goods at 20 %, amounts of four decimals, discounts, special tax) and a return
// with special tax and withholding, read back from the page. An invoice issued
// before (its lines hold no marker of the sums) prints the figures it was
// issued with, whose rows part from their total by a kuruş.
TEST_F(InvoiceRender, ThePrintedFiguresAddUp) {
    constexpr double kRowsY = 19, kVatY = 24, kSpecialY = 25, kGrandY = 26, kCollectY = 27, kWithheldY = 28;
    setLayout({layoutRow(1, "Tutar", 17, 7), layoutRow(2, "AraToplam", 17, 17), layoutRow(3, "IskontoToplam", 17, 17.5),
               layoutRow(4, "KDVOrani", 11, kRowsY), layoutRow(5, "KDVTutari", 17, kRowsY),
               layoutRow(6, "KDVMatrah", 17, kVatY), layoutRow(7, "OzelVergiTutar", 17, kSpecialY),
               layoutRow(8, "GenelToplam", 17, kGrandY), layoutRow(9, "TahsilEdilecekTutar", 17, kCollectY),
               layoutRow(10, "Tevkifat", 17, kWithheldY), layoutRow(11, "Masraf", 17, 5)});
    using L = Line;
    const QList<L> invoice19 = {{"SU", "1", "Su (19 lt)", "7", "Adet", "55", "10", "385,0049", "0"},
                                {"KLM", "20", "Tükenmez Kalem Mavi", "12", "Adet", "7,25", std::nullopt, "87,0001", "0"},
                                {"MTK", "20", "Matkap Ucu Seti", "5", "Adet", "275", "2,5", "1375,0001", "0"}};
    const QList<L> aReturn = {{"SU", "1", "Su", "1", "Adet", "21,49", std::nullopt, "21,49", "0"},
                              {"DFT", "10", "Defter", "1", "Adet", "108,99", "10,04", "108,99", "0"},
                              {"KLM", "20", "Kalem", "-1", "Adet", "174,15", std::nullopt, "-174,15", "0"}};
    const struct Case {
        const char* name;
        QList<L> lines;
        bool withholding;
        bool issuedBefore;
        const char* vat;
        QStringList rows;
    } cases[] = {
        {"invoice 19", invoice19, false, false, "289,00", {"3,47", "285,53"}},
        {"invoice 19 issued before", invoice19, false, true, "288,99", {"3,47", "285,53"}},
        {"a return", aReturn, true, false, "-24,82", {"0,21", "9,80", "-34,83"}},
        {"a return issued before", aReturn, true, true, "-24,81", {"0,21", "9,80", "-34,83"}},
    };
    qint64 number = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++number;
        for (const L& l : c.lines) storeLine("A", number, l);
        exec("UPDATE FATURALAR SET ozelvergili = 1, tevkifatli = ?, ozelvergi_oran = '10', kurus = '2', "
             "tevkifat_pay = '1', tevkifat_payda = '2', kdv_oranda_yuvarla = ? WHERE faturano = ?",
             {c.withholding, c.issuedBefore ? QVariant() : QVariant(true), number});
        const std::optional<InvoicePrintData> data =
            InvoicePrintStore(dbPath).readStored("A", number, fixturePrint(false), fixtureSettings());
        ASSERT_TRUE(data);
        const RenderedPdf page = render(*data);
        ASSERT_TRUE(page.ok);
        // The amounts ending at X 19, top down, by their Y.
        std::map<double, QString> amounts;
        for (const PlacedWord& w : page.words)
            if (std::abs(w.right - 19) < kNear) amounts[std::round(w.y * 100) / 100] += w.text;
        auto at = [&](double y) { return readAmountOrZero(amounts[y]); };
        auto plain = [](const Decimal& v) { return v.toPlainShort().toStdString(); };
        Decimal lines, rows;
        QStringList rowTexts;
        for (const auto& [y, text] : amounts) {
            if (y >= 7 && y < 17) lines += readAmountOrZero(text);
            if (y >= kRowsY && y < kVatY) {
                rows += readAmountOrZero(text);
                rowTexts << text;
            }
        }
        QStringList wanted;
        for (const QString& row : c.rows) wanted << localeForm(row.toUtf8().constData());
        EXPECT_EQ(rowTexts.join(' ').toStdString(), wanted.join(' ').toStdString());
        EXPECT_EQ(amounts[kVatY], localeForm(c.vat));
        if (c.issuedBefore) {
            EXPECT_NE(plain(rows), plain(at(kVatY))) << "issued before: the figures of its issue";
            continue;
        }
        EXPECT_EQ(plain(rows), plain(at(kVatY))) << "the VAT rows make the VAT total";
        EXPECT_EQ(plain(lines - at(17.5)), plain(at(17))) << "the line amounts less the discount make the subtotal";
        EXPECT_EQ(plain(at(17) + at(kVatY) + at(kSpecialY) + at(5)), plain(at(kGrandY))) << "the grand total";
        if (c.withholding)
            EXPECT_EQ(plain(at(kGrandY) - at(kWithheldY)), plain(at(kCollectY))) << "the amount to collect";
    }
}
