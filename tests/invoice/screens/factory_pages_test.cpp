// The pages a shop prints with the delivered layouts, before it ever opens the
// designer. The heaviest invoice the program issues (five VAT rates, discounts,
// an expense, special tax with VAT on it, withholding, rounding, a long title
// and address, amounts of eleven digits, notes and both footnotes) is typed on
// the sales invoice screen and saved; its invoice page, its bulk page and its
// mailed picture are read back from PDF pages: no two words overlap, every
// word lies inside the printable area of an A4 printer with 18/36 pt edges,
// every figure is printed beside its caption, and the figures add up. Then
// invoices printed through a private print queue from the sales invoice
// screen, its preview and bulk printing (more lines than the page holds, notes
// reaching into the rows, a total beside the first row, descriptions wider
// than their column, no line column): no word lands on another or off the
// paper, every character of a description is printed, and the rows question
// counts the rows left off and names what stands in their way.
#include "bulk/bulk_print_page.h"
#include "bulk/bulk_print_request.h"
#include "invoice/screens/document_screen_fixture.h"
#include "invoice/screens/sales_invoice_screen.h"
#include "invoice_print/invoice_print_hooks.h"
#include "layout/rendered_pdf.h"
#include "platform/printing/cups_suite.h"
#include "shell/services/live_print_settings.h"
#include "shell/services/amount_in_words.h"

#include <QPlainTextEdit>
#include <QRegularExpression>

using namespace belgeon;
using namespace belgeon::test;

namespace {

// The words of a page, one text line each, top to bottom (words within 0.1 cm
// of one height make a line), each line's words left to right.
QList<QList<PlacedWord>> lines(const RenderedPdf& page) {
    QList<PlacedWord> words = page.words;
    std::stable_sort(words.begin(), words.end(), [](const PlacedWord& a, const PlacedWord& b) { return a.y < b.y; });
    QList<QList<PlacedWord>> out;
    for (const PlacedWord& w : words) {
        if (out.isEmpty() || std::abs(out.last().first().y - w.y) > 0.1) out.append(QList<PlacedWord>());
        out.last().append(w);
    }
    for (auto& line : out)
        std::stable_sort(line.begin(), line.end(), [](const PlacedWord& a, const PlacedWord& b) { return a.x < b.x; });
    return out;
}

QString joined(const QList<PlacedWord>& words) {
    QStringList t;
    for (const PlacedWord& w : words) t << w.text;
    return t.join(' ');
}

// The amount printed right of a caption: the last word of the line that holds
// the caption's words in a row; empty when no line does.
QString besideCaption(const QList<QList<PlacedWord>>& page, const QString& caption) {
    for (const auto& line : page) {
        const QString text = joined(line);
        if (text.startsWith(caption + u' ') || text.contains(u' ' + caption + u' '))
            if (text.indexOf(caption) < text.lastIndexOf(u' ')) return line.last().text;
    }
    return {};
}

Decimal amount(const QString& text) { return readAmountOrZero(text); }

// An A4 queue whose printer reaches all but 18 pt left and right and 36 pt top
// and bottom, and one whose printer reaches the whole sheet.
const auto* const scheduler = ::testing::AddGlobalTestEnvironment(new SharedCups([](PrivateCups& c) {
    c.addPdfFilePrinter(QStringLiteral("Ofis"), "18 36 577 806");
    c.addPdfFilePrinter(QStringLiteral("Tam"), "0 0 595 842");
    c.setDefault(QStringLiteral("Ofis"));
}));
const QPointF kOfisCorner(18, 36);

class FactoryPages : public CupsSuite<DocumentScreenFixture<QWidget>> {
protected:
    static void SetUpTestSuite() { useSharedScheduler(); }
    void SetUp() override {
        CupsSuite::SetUp();
        if (HasFatalFailure()) return;
        invoicePrintHooks() = InvoicePrintHooks{};
        // Special tax 7,5 % with VAT on it, withholding 3/10, rounding, both footnotes and the general note.
        setting(QStringLiteral("ozelvergi_oran = 7.5, otvlikdv = 1, tevkifat_pay = '3', tevkifat_payda = '10', "
                               "yuvarla = 1, yuvarlama_hanesi = '1', dipnot1 = ?, dipnot2 = ?, genelnot = ?"),
                {QStringLiteral("Ödeme vadesi fatura tarihinden itibaren otuz gündür."),
                 QStringLiteral("Geç ödemelerde aylık yüzde iki gecikme faizi uygulanır."),
                 QStringLiteral("Malı teslim aldım.")});
        addCustomer("M1", "Müşteri Bir");
        openMainWindow();
    }
    void TearDown() override {
        CupsSuite::TearDown();
        invoicePrintHooks() = InvoicePrintHooks{};
    }
    void tick(const char* name, bool on) {
        auto* c = find<QCheckBox>(name);
        if (c->isChecked() != on) c->click();
        settle();
    }
    // A line of one piece at 1.234,50 and 18 % typed on the sales screen and added.
    void addPiece(const QString& description, const QString& code) {
        combo("Combo4")->setEditText(description);
        box("Text20")->setText(code);
        type("Text9", QStringLiteral("1"));
        box("Text3")->setText(QStringLiteral("Adet"));
        box("Text21")->setText(QStringLiteral("18"));
        type("Text10", localeForm("1.234,50"));
        find<QPushButton>("Command2")->click();
        settle();
    }
};

// One line of the invoice as typed: description, code, quantity, unit,
// discount, VAT rate and unit price.
struct Line {
    const char *name, *code, *quantity, *unit, *discount, *vat, *price;
};

TEST_F(FactoryPages, TheHeaviestInvoicePrintsWholeAndReadableOnEveryPage) {
    screen = openFromMenu("satfat", "Form3");
    combo("Combo1")->setEditText("M1");
    combo("Combo2")->setEditText(
        "Özgüneyler Endüstriyel Makine İnşaat Taahhüt Gıda Tekstil Sanayi ve Dış Ticaret Limited Şirketi");
    find<QPlainTextEdit>("Text11")->setPlainText(
        "Organize Sanayi Bölgesi 12. Cadde\nAtatürk Bulvarı No: 245/17 Kat: 3\nNilüfer / BURSA 16140");
    box("Text16")->setText("Yeni Mahalle Değirmenönü Sokak Çamlık Sitesi B Blok Daire 14 Çayyolu Çankaya");
    box("Text2")->setText("Büyük Mükellefler Vergi Dairesi");
    box("Text18")->setText("12345678901");
    box("Text4")->setText("7001, 7002, 7003");
    box("Text13")->setText(localeForm("12.12.2026").replace(u'.', QLocale().dateFormat().contains(u'/') ? u'/' : u'.'));
    find<QPlainTextEdit>("Text17")->setPlainText(
        "Teslimat: depo girişi, hafta içi 09:00 - 17:00\nSipariş No: SP-2026-00417");
    combo("Combo3")->setCurrentIndex(1);  // "Hariç"
    settle();
    tick("Check2", true);
    tick("Check1", true);
    type("Text24", localeForm("25"));
    const Line items[] = {
        {"Paslanmaz çelik levha 2 mm", "PCL-002", "7", "KG", "10", "1", "1.234,56"},
        {"Endüstriyel rulman seti büyük boy", "RLM-110", "12", "Adet", "5", "8", "456,78"},
        {"Hidrolik pres makinesi", "HPM-900", "1", "Adet", "2,5", "20", "79.488.888.888,88"},
        {"Kaynak teli", "KT-1", "250", "Metre", "", "10", "3,45"},
        {"Montaj ve devreye alma hizmeti", "HZM", "1", "Paket", "", "18", "15.000"},
    };
    for (const Line& l : items) {
        combo("Combo4")->setEditText(QString::fromUtf8(l.name));
        box("Text20")->setText(QString::fromUtf8(l.code));
        type("Text9", localeForm(l.quantity));
        box("Text3")->setText(QString::fromUtf8(l.unit));
        box("Text14")->setText(localeForm(l.discount));
        box("Text21")->setText(QString::fromUtf8(l.vat));
        type("Text10", localeForm(l.price));
        find<QPushButton>("Command2")->click();
        settle();
    }
    const InvoiceScreen issued = qobject_cast<SalesInvoiceScreen*>(screen.data())->invoiceScreen();
    dialogs.answer(MsgResult::No);
    key(Qt::Key_F2, box("Text12"));
    ASSERT_TRUE(dialogs.texts().contains("Fatura Kaydedildi. Yazdırılsın mı?")) << dialogs.texts().join('|').toStdString();
    ASSERT_GE(issued.totals.grandTotal.count(QRegularExpression("\\d")), 13) << "eleven digits before the decimals";

    // Printed as a shop prints it again later: the stored invoice loaded on the screen.
    ASSERT_TRUE(qobject_cast<SalesInvoiceScreen*>(screen.data())->faturabul(issued.series, issued.number));
    settle();
    const InvoicePrintData onScreen = currentInvoicePrintData();
    const std::optional<InvoicePrintData> stored = storedInvoicePrintData(issued.series, issued.number.toLongLong());
    ASSERT_TRUE(stored);
    const QString printFont = onScreen.print.yazitipi;
    const double printPoints = onScreen.print.yaziboyutu.toDouble();
    ASSERT_GT(printPoints, 0);
    const struct {
        const char* name;
        RenderedPdf page;
    } outputs[] = {
        {"the invoice page", RenderedPdf(documentSnapshot(onScreen), invoiceRenderConfiguration(), printFont, printPoints)},
        {"the bulk page", RenderedPdf(documentSnapshot(*stored), bulkRenderConfiguration(), printFont, printPoints)},
        // The mailed picture is the preview's drawing: Arial 8.
        {"the mailed picture", RenderedPdf(documentSnapshot(onScreen), invoiceRenderConfiguration(), "Arial", 8)},
    };
    const SettingsValues s = settings();
    for (const auto& [name, page] : outputs) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(page.ok);
        // No two words share any of the page, and none passes the printer's reach.
        EXPECT_EQ(crowdedWords(page).join(u'\n').toStdString(), "");
        const auto text = lines(page);
        QStringList all;
        for (const auto& line : text) all << joined(line);
        const QString whole = all.join('\n');
        // Every figure beside its caption.
        auto beside = [&](const char* field, const QString& after = {}) {
            return besideCaption(text, onScreen.captions.value(QLatin1String(field)).value_or(QString()) + after);
        };
        const QString subtotal = beside("aratoplam_etiket"), discount = beside("iskonto_etiket"),
                      expense = beside("masraf_etiket"), special = besideCaption(text, s.specialTaxCaption + u':'),
                      grand = beside("geneltoplam_etiket"), withheld = beside("tevkifat_etiket"),
                      collected = beside("tevkifat_tahsil_etiket"), toCollect = beside("tahsiledilecektutar_etiket"),
                      base = beside("faturamatrah_etiket");
        EXPECT_EQ(subtotal, issued.totals.subtotal);
        EXPECT_EQ(discount, issued.totals.discount);
        EXPECT_EQ(expense, issued.expense);
        EXPECT_EQ(special, issued.totals.specialTax);
        EXPECT_EQ(grand, issued.totals.grandTotal);
        EXPECT_EQ(withheld, issued.totals.withheldVat);
        EXPECT_EQ(collected, issued.totals.collectedVat);
        EXPECT_EQ(toCollect, issued.totals.toCollect);
        // The tax base is what the VAT was taken on: the subtotal, already less
        // the discount, and the special tax, which the VAT is taken on here.
        EXPECT_FALSE(base.isEmpty()) << "the tax base";
        EXPECT_EQ(amount(base), amount(subtotal) + amount(special)) << base.toStdString();
        // One VAT row per rate, each with its caption, rate and amount; the VAT total on its own.
        Decimal vat;
        int vatRows = 0;
        const QString vatCaption = onScreen.captions.value("kdv_etiket").value_or("-");
        for (const auto& line : text) {
            for (int k = 0; k + 2 < line.size(); ++k) {
                if (line[k].text != vatCaption) continue;
                ++vatRows;
                vat += amount(line[k + 2].text);
            }
        }
        EXPECT_EQ(vatRows, 5) << whole.toStdString();
        EXPECT_TRUE(all.contains(issued.totals.vat)) << "the VAT total " << issued.totals.vat.toStdString();
        EXPECT_TRUE((vat - amount(issued.totals.vat)).abs() <= *Decimal::fromPlain("0.05"));
        // The figures add up: the discount is already off the subtotal; the
        // rounding rule moves a total by less than a lira.
        const Decimal sum = amount(subtotal) + vat + amount(special) + amount(expense);
        EXPECT_TRUE((sum - amount(grand)).abs() < Decimal(1))
            << subtotal.toStdString() << " + VAT + " << special.toStdString() << " + " << expense.toStdString()
            << " against " << grand.toStdString();
        EXPECT_TRUE((amount(grand) - amount(withheld) - amount(toCollect)).abs() < Decimal(1))
            << grand.toStdString() << " - " << withheld.toStdString() << " against " << toCollect.toStdString();
        // The amount in words states the amount to collect.
        const AmountWords words = yaziya_cevir(toCollect, s.currencySymbol, s.subunitSymbol);
        // Where it is wider than the paper it goes on below, wherever the line is cut.
        ASSERT_GT(page.lineHeight, 0);
        QString bare = whole;
        bare.remove(QRegularExpression("\\s"));
        EXPECT_TRUE(bare.contains(QStringLiteral("Yalnız,%1").arg(issued.totals.words).remove(QRegularExpression("\\s"))))
            << whole.toStdString();
        EXPECT_EQ(issued.totals.words, words.text);
        // The customer, the lines, the notes and the footnotes.
        for (const QString& t : {QStringLiteral("Nilüfer / BURSA 16140"), QStringLiteral("12345678901"),
                                 QStringLiteral("Büyük Mükellefler Vergi Dairesi"), QStringLiteral("Malı teslim aldım."),
                                 QStringLiteral("Sipariş No: SP-2026-00417"),
                                 QStringLiteral("Ödeme vadesi fatura tarihinden itibaren otuz gündür."),
                                 QStringLiteral("Geç ödemelerde aylık yüzde iki gecikme faizi uygulanır.")})
            EXPECT_TRUE(whole.contains(t)) << t.toStdString();
        for (const char* code : {"PCL-002", "RLM-110", "HPM-900", "KT-1", "HZM"})
            EXPECT_TRUE(page.word(QString::fromLatin1(code))) << code;
        EXPECT_TRUE(page.word(QStringLiteral("KG")) && page.word(QStringLiteral("Metre")));
    }
}

}  // namespace

namespace {

// A place of the delivered layout moved (X 0: taken off).
struct Move {
    const char* key;
    double x, y;
    bool operator==(const Move&) const = default;
};

// The delivered invoice layout with the totals, the amount in words and the
// notes moved right of the lines (the lines end at 12,6 cm, the captions start
// at 13,5): its line rows meet none of them.
const Move kTotalsBeside[] = {
    {"Miktar", 6.8, 10.5},          {"Birim", 9.0, 10.5},          {"Tutar", 10.6, 10.5},
    {"BirimFiyat", 0, 0},           {"Iskonto", 0, 0},             {"KDVOrani(Kalem)", 0, 0},
    {"AraToplam", 17.5, 10.5},      {"IskontoToplam", 17.5, 11.0}, {"Masraf", 17.5, 11.5},
    {"FaturaMatrah", 17.5, 12.0},   {"OzelVergiOran", 15.0, 12.5}, {"OzelVergiTutar", 17.5, 12.5},
    {"KDVOrani", 15.0, 13.0},       {"KDVTutari", 17.5, 13.0},     {"KDVMatrah", 17.5, 15.5},
    {"GenelToplam", 17.5, 16.0},    {"Tevkifat", 17.5, 16.5},      {"Tevkifat_Tahsil", 17.5, 17.0},
    {"TahsilEdilecekTutar", 17.5, 17.5}, {"Yaziyla", 13.5, 18.5},  {"Dipnot1", 13.5, 21.0},
    {"Dipnot2", 13.5, 22.5},        {"GenelNot", 13.5, 24.0},
};

// The codes K1 ... printed, in their order, and those of the first `fit` rows.
std::pair<std::string, std::string> printedAndFitting(const RenderedPdf& page, int fit) {
    QStringList codes, expected;
    for (const PlacedWord& w : page.words)
        if (QRegularExpression("^K\\d+$").match(w.text).hasMatch()) codes << w.text;
    for (int k = 1; k <= fit; ++k) expected << "K" + QString::number(k);
    return {codes.join(u' ').toStdString(), expected.join(u' ').toStdString()};
}

// The words of the delivered description column (from 3,2 cm, up to the next
// column at 8 cm) between the first row and the amount in words, read line by
// line, run together.
QString descriptionColumn(const RenderedPdf& page) {
    QString read;
    for (const auto& line : lines(page))
        for (const PlacedWord& w : line)
            if (w.x > 3.2 - kNear && w.right < 8 && w.y > 10.5 - kNear && w.y < 24.5) read += w.text;
    return read;
}

}  // namespace

TEST_F(FactoryPages, LineRowsPrintOverNoTextNorOffThePaperFromTheSalesScreenItsPreviewAndTheBulkPage) {
    setting(QStringLiteral("form_adi = 'A4', kopya_adeti = 1, eposta_gonder = 0"));
    const QString wraps = QStringLiteral("Paslanmaz çelik levha kesimi taşlama");
    QString sentence;
    while (sentence.size() < 150) sentence += QStringLiteral("Kesilmiş ve kenarları taşlanmış paslanmaz çelik levha ");
    sentence = sentence.left(150);
    const QString word = QStringLiteral("ÇELİKLEVHA").repeated(6);
    const QString notes = QStringLiteral("Not satırı 1\nNot satırı 2\nNot satırı 3\nNot satırı 4\nNot satırı 5\n"
                                         "Not satırı 6\nNot satırı 7\nNot satırı 8");
    std::vector<Move> totalsBeside(std::begin(kTotalsBeside), std::end(kTotalsBeside));
    std::vector<Move> noLineColumn;
    for (const char* key : {"UrunKodu", "Ozelkod", "KDVOrani(Kalem)", "UrunAciklamasi", "Miktar", "Birim", "BirimFiyat",
                            "Iskonto", "NetFiyat", "NetTutar", "Tutar"})
        noLineColumn.push_back({key, 0, 0});
    struct Case {
        const char* name;
        int lines;
        int wrapped;  // the line (from 1) whose description takes two rows; 0: none
        std::vector<Move> layout;
        int fit;  // the rows on paper: 13 above the subtotal; from 10,5 to the foot of 27,16 cm, 33
        const char* why = "";  // what the question names as standing in the way
        QStringList descriptions = {};  // of the first lines, all characters printed
        QString notes = {};
        const char* printer = "Ofis";
    } cases[] = {
        {"13 lines, the 5th wrapped", 13, 5, {}, 12, "\"Ara Toplam\" alanının üzerine geleceği için"},
        {"14 lines", 14, 0, {}, 13, "\"Ara Toplam\" alanının üzerine geleceği için"},
        {"60 lines", 60, 0, {}, 13, "\"Ara Toplam\" alanının üzerine geleceği için"},
        {"60 lines, the totals beside them", 60, 0, totalsBeside, 33},
        // The seventh note line would reach into the first row: the notes stop above the rows.
        {"6 lines under 8 lines of notes", 6, 0, {}, 6, "", {}, notes},
        {"6 lines beside a subtotal at the first row's height", 6, 0, {{"AraToplam", 17.6, 10.5}}, 0,
         "\"Ara Toplam\" alanının üzerine geleceği için"},
        {"a description of 150 characters and a word of 60, edges 18/36", 2, 0, {}, 2, "", {sentence, word}},
        {"a description of 150 characters and a word of 60, no edges", 2, 0, {}, 2, "", {sentence, word}, {}, "Tam"},
        {"a layout without a line column", 3, 0, noLineColumn, 3},
    };
    screen = openFromMenu("satfat", "Form3");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString printer = QString::fromLatin1(c.printer);
        const bool edges = printer == QStringLiteral("Ofis");
        setting(QStringLiteral("yazici = ?"), {printer});
        LivePrintSettings::invoice().unload();  // read afresh with this printer
        sql("DELETE FROM DIZAYN");
        sql("INSERT INTO DIZAYN SELECT * FROM DIZAYN_DEFAULT");
        for (const Move& f : c.layout)
            sql("UPDATE DIZAYN SET dikey = ?, yatay = ? WHERE alan_adi = ?", {f.x, f.y, QString::fromLatin1(f.key)});

        // Typed on the sales invoice screen and saved.
        combo("Combo1")->setEditText("M1");
        combo("Combo2")->setEditText("Müşteri Bir");
        find<QPlainTextEdit>("Text17")->setPlainText(c.notes);
        for (int k = 1; k <= c.lines; ++k) {
            addPiece(k <= c.descriptions.size() ? c.descriptions[k - 1]
                                                 : k == c.wrapped ? wraps : QStringLiteral("Kalem"),
                     QStringLiteral("K%1").arg(k));
        }
        ASSERT_EQ(gridRows(), c.lines);
        const QString series = text("Text19"), number = text("Text12");
        QString described;
        for (const QString& d : c.descriptions) described += QString(d).remove(u' ');

        // Each way to paper answers the rows question Yes; its page is read back from the queue.
        auto printed = [&](const std::function<void()>& print, const QString& lead) {
            dialogs.clear();
            const int before = completedJobs(printer);
            print();
            settle();
            EXPECT_EQ(completedJobs(printer), before + 1);
            const QStringList asked = dialogs.texts().filter(QStringLiteral("satırından"));
            const int leftOff = c.layout == noLineColumn ? 0 : c.lines - c.fit;
            EXPECT_EQ(asked.size(), leftOff > 0 ? 1 : 0) << dialogs.texts().join('|').toStdString();
            if (leftOff > 0) {
                const auto named = rowsNamed(asked.value(0), lead, c.lines);
                EXPECT_TRUE(named) << asked.value(0).toStdString();
                if (named) {
                    EXPECT_EQ(named->fit, c.fit);
                    EXPECT_EQ(named->why.toStdString(), c.why);
                }
            }
            const RenderedPdf page(pdfWordsBelowThePage(cups->pdfOutputPath(printer)), edges ? kOfisCorner : QPointF(),
                                   QStringLiteral("Arial"), 10);
            EXPECT_EQ((edges ? crowdedWords(page) : crowdedWords(page, 21.0, 29.7)).join(u'\n').toStdString(), "");
            const auto [codes, fitting] = printedAndFitting(page, c.layout == noLineColumn ? 0 : c.fit);
            EXPECT_EQ(codes, fitting);
            EXPECT_EQ(page.word(QStringLiteral("taşlama")).has_value(), c.wrapped > 0 && c.wrapped <= c.fit);
            if (!c.descriptions.isEmpty()) EXPECT_EQ(descriptionColumn(page).toStdString(), described.toStdString());
            if (!c.notes.isEmpty()) EXPECT_EQ(page.all(QStringLiteral("satırı")).size(), 6);
        };
        const QString onScreenLead = QStringLiteral("Bu belgenin ");
        auto saveForPrinting = [&] {
            dialogs.clear();
            key(Qt::Key_F2, box("Text12"));
            ASSERT_TRUE(dialogs.texts().contains("Fatura Kaydedildi. Yazdırılsın mı?")) << dialogs.texts().join('|').toStdString();
            ASSERT_TRUE(window->screen(QStringLiteral("Form43")));
        };
        {
            SCOPED_TRACE("the print dialog");
            saveForPrinting();
            printed([&] { QTest::mouseClick(window->screen(QStringLiteral("Form43"))->findChild<QPushButton*>("Command9"), Qt::LeftButton); },
                    onScreenLead);
        }
        {
            SCOPED_TRACE("the preview");
            ASSERT_TRUE(qobject_cast<SalesInvoiceScreen*>(screen.data())->faturabul(series, number));
            settle();
            saveForPrinting();
            QTest::mouseClick(window->screen(QStringLiteral("Form43"))->findChild<QPushButton*>("Command1"), Qt::LeftButton);
            settle();
            QWidget* preview = window->screen(QStringLiteral("Form7"));
            ASSERT_TRUE(preview);
            // The preview draws the invoice on the screen in Arial 8 on the paper's canvas.
            const RenderedPdf drawn(documentSnapshot(currentInvoicePrintData()), invoiceRenderConfiguration(), "Arial", 8);
            EXPECT_EQ(crowdedWords(drawn, 21.0, 29.7).join(u'\n').toStdString(), "");
            if (!c.descriptions.isEmpty()) EXPECT_EQ(descriptionColumn(drawn).toStdString(), described.toStdString());
            QAction* print = nullptr;
            for (QAction* a : preview->findChildren<QAction*>())
                if (a->text() == QStringLiteral("&Yazdır")) print = a;
            ASSERT_TRUE(print);
            printed([&] { print->trigger(); }, onScreenLead);
        }
        {
            SCOPED_TRACE("the bulk page");
            auto* bulk = dynamic_cast<BulkPrintRequestTaker*>(window->openScreen(QStringLiteral("Form31")));
            ASSERT_TRUE(bulk);
            bulk->setRequest({series, number, number});
            dialogs.printChoice = PrintChoice{printer, 1};
            printed([&] { QTest::mouseClick(window->screen(QStringLiteral("Form31"))->findChild<QPushButton*>("Command1"), Qt::LeftButton); },
                    QStringLiteral("Bazı faturalar kağıda sığmıyor:\\n%1 seri %2 numaralı faturanın ")
                        .arg(QRegularExpression::escape(series), number));
            window->unloadScreen(QStringLiteral("Form31"));
            settle();
        }
        screen = openFromMenu("satfat", "Form3");
        ASSERT_EQ(gridRows(), 0) << "a new invoice";
    }
}

// What a shop types, imports or lays out, printed from the sales invoice screen
// through a queue with 18/36 pt edges (and two of them on the bulk page): no
// word lands on another or off the paper, and every word is printed or its
// field is named in the question asked before the page leaves.
TEST_F(FactoryPages, EveryTextStaysOnThePaperAndOffOtherTextsOrItsFieldIsNamedBeforePrinting) {
    setting(QStringLiteral("form_adi = 'A4', kopya_adeti = 1, eposta_gonder = 0, yazici = 'Ofis'"));
    LivePrintSettings::invoice().unload();
    sql("DELETE FROM DIZAYN");
    sql("INSERT INTO DIZAYN SELECT * FROM DIZAYN_DEFAULT");
    const QString note = numberedWords(QStringLiteral("Not"), 240), footnote = numberedWords(QStringLiteral("Dipnot"), 170),
                  general = numberedWords(QStringLiteral("Genel"), 250), title = numberedWords(QStringLiteral("Unvan"), 258),
                  broken = QStringLiteral("Birinci satır\r\nİkinci satır"),
                  code = QStringLiteral("KOD-ABCDEFGHIJKLMNOPQRSTUVWXY12");
    ASSERT_EQ(code.size(), 31);
    struct Case {
        const char* name;
        QString text;       // the words that are printed or named
        const char* field;  // the field the question names when it cuts them
        bool cut;           // the delivered layout leaves some of them off
        QString settings = {};  // print settings changed, with `text` bound
        QString typedNote = {}, typedTitle = {}, typedCode = {}, spacing = {};
        QString storedDescription = {};  // the first line's description as an import stores it
        bool bulk = false;
    } cases[] = {
        {"a note of 240 characters typed as one paragraph", note, "Fatura Notları", false, {}, note},
        {"a first footnote of 170 characters over the second", footnote, "Dipnot 1", true, "dipnot1 = ?", {}, {}, {}, {},
         {}, true},
        {"a general note of 250 characters at the foot", general, "Genel Not", true, "genelnot = ?"},
        {"a title of 258 characters over the address", title, "Ünvan", true, {}, {}, title},
        {"a description with a line break", QString(broken).replace(QStringLiteral("\r\n"), QStringLiteral(" ")), "",
         false, {}, {}, {}, {}, {}, broken, true},
        // Read character by character below: cut inside, it is no word of its own.
        {"a product code of 31 characters", {}, "", false, {}, {}, {}, code},
        {"a line spacing of 0,20 cm under 10 pt", QStringLiteral("K1 K2 K3 K4 K5"), "", false, {}, {}, {}, {}, "0,20"},
    };
    screen = openFromMenu("satfat", "Form3");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setting(QStringLiteral("dipnot1 = 'Dipnot', dipnot2 = 'İkinci dipnot', genelnot = 'Genel not', satirarasi = ?"),
                {c.spacing.isEmpty() ? QStringLiteral("0,50") : c.spacing});
        if (!c.settings.isEmpty()) setting(c.settings, {c.text});
        LivePrintSettings::invoice().unload();

        combo("Combo1")->setEditText("M1");
        combo("Combo2")->setEditText(c.typedTitle.isEmpty() ? QStringLiteral("Müşteri Bir") : c.typedTitle);
        find<QPlainTextEdit>("Text11")->setPlainText(QStringLiteral("Organize Sanayi Bölgesi\nNilüfer / BURSA"));
        find<QPlainTextEdit>("Text17")->setPlainText(c.typedNote);
        for (int k = 1; k <= 5; ++k) {
            addPiece(QStringLiteral("Kalem"), k == 1 && !c.typedCode.isEmpty() ? c.typedCode : QStringLiteral("K%1").arg(k));
        }
        ASSERT_EQ(gridRows(), 5);
        if (!c.typedTitle.isEmpty()) ASSERT_EQ(combo("Combo2")->currentText(), c.typedTitle);
        const QString series = text("Text19"), number = text("Text12");
        dialogs.clear();
        key(Qt::Key_F2, box("Text12"));
        ASSERT_TRUE(dialogs.texts().contains("Fatura Kaydedildi. Yazdırılsın mı?")) << dialogs.texts().join('|').toStdString();
        ASSERT_TRUE(window->screen(QStringLiteral("Form43")));
        if (!c.storedDescription.isEmpty())
            sql("UPDATE FATURALAR SET ACIKLAMA = ? WHERE ID = (SELECT MIN(ID) FROM FATURALAR WHERE serino = ? AND faturano = ?)",
                {c.storedDescription, series, number.toLongLong()});

        // Printed with the question answered Yes; the page read back from the queue.
        auto printed = [&](const std::function<void()>& print, const std::function<void(const RenderedPdf&)>& more) {
            dialogs.clear();
            const int before = completedJobs(QStringLiteral("Ofis"));
            print();
            settle();
            EXPECT_EQ(completedJobs(QStringLiteral("Ofis")), before + 1);
            const RenderedPdf page(pdfWordsBelowThePage(cups->pdfOutputPath(QStringLiteral("Ofis"))), kOfisCorner,
                                   QStringLiteral("Arial"), 10);
            EXPECT_EQ(crowdedWords(page).join(u'\n').toStdString(), "");
            const QStringList missing = unprinted(page, c.text);
            const QStringList asked = dialogs.texts().filter(QStringLiteral("Yine de yazdırılsın mı?"));
            EXPECT_EQ(!missing.isEmpty(), c.cut) << missing.join(' ').toStdString();
            EXPECT_EQ(asked.size(), c.cut ? 1 : 0) << dialogs.texts().join('|').toStdString();
            if (c.cut && !missing.isEmpty()) {
                EXPECT_TRUE(asked.value(0).contains(QStringLiteral("\"%1\" alanının metni yerine sığmıyor").arg(c.field)))
                    << asked.value(0).toStdString();
                // Cut at a whole word: what is printed is the text's beginning.
                const QStringList words = c.text.split(u' ');
                EXPECT_EQ(words.mid(words.size() - missing.size()), missing) << "cut at a word";
            }
            more(page);
        };
        auto columns = [&](const RenderedPdf& page) {
            if (!c.storedDescription.isEmpty()) {
                // Its second line starts at the description's X, above the next row.
                const auto second = page.word(QStringLiteral("İkinci")), next = page.word(QStringLiteral("K2"));
                ASSERT_TRUE(second && next);
                EXPECT_NEAR(second->x, 3.2, kNear);
                EXPECT_LT(second->y, next->y);
            }
            if (!c.typedCode.isEmpty()) {
                // Every character of the code inside its column, left of the description.
                const auto next = page.word(QStringLiteral("K2"));
                ASSERT_TRUE(next);
                QString read;
                for (const auto& line : lines(page))
                    for (const PlacedWord& w : line)
                        if (std::abs(w.x - 1.0) < kNear && w.y > 10.5 - kNear && w.y < next->y) read += w.text;
                EXPECT_EQ(read, code);
            }
        };
        printed([&] { QTest::mouseClick(window->screen(QStringLiteral("Form43"))->findChild<QPushButton*>("Command9"), Qt::LeftButton); },
                columns);
        if (c.bulk) {
            SCOPED_TRACE("the bulk page");
            auto* bulk = dynamic_cast<BulkPrintRequestTaker*>(window->openScreen(QStringLiteral("Form31")));
            ASSERT_TRUE(bulk);
            bulk->setRequest({series, number, number});
            dialogs.printChoice = PrintChoice{QStringLiteral("Ofis"), 1};
            printed([&] { QTest::mouseClick(window->screen(QStringLiteral("Form31"))->findChild<QPushButton*>("Command1"), Qt::LeftButton); },
                    columns);
            window->unloadScreen(QStringLiteral("Form31"));
            settle();
        }
        screen = openFromMenu("satfat", "Form3");
        ASSERT_EQ(gridRows(), 0) << "a new invoice";
    }
}
