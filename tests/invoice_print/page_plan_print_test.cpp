// What a shop types and lays out, printed through its print job on a private
// queue whose printer reaches all but 18 pt left and right and 36 pt top and
// bottom of the sheet, and read back from the printed PDF: no two words touch
// by their letters, none passes the printable area, and every word of the
// document is printed or its field is named in the question asked before the
// page leaves. The delivered layouts with ordinary data print whole at 13 and
// 14 pt. For two of the pages the preview's notice and the mailed picture's
// question say what the print question says.
#include "bulk/screens/bulk_print_job.h"
#include "document_print/screens/document_print_job.h"
#include "invoice_print/invoice_picture.h"
#include "invoice_print/invoice_print_fixture.h"
#include "invoice_print/screens/invoice_preview_window.h"
#include "layout/factory.h"
#include "platform/printing/cups_suite.h"
#include "platform/printing/paper_forms.h"
#include "platform/printing/pdf_words.h"
#include "platform/printing/printer_target.h"
#include "platform/printing/printers.h"
#include "waybill_print/waybill_print_fixture.h"

#include <QLabel>
#include <QSet>

using namespace belgeon;
using namespace belgeon::test;

namespace {

const auto* const scheduler = ::testing::AddGlobalTestEnvironment(new SharedCups([](PrivateCups& c) {
    c.addPdfFilePrinter(QStringLiteral("Ofis"), "18 36 577 806");
    c.setDefault(QStringLiteral("Ofis"));
}));

// A text of the document and the name of its field; a line row's is kRows.
inline constexpr const char* kRows = "satır";
struct Shown {
    const char* field;
    QString text;
};

// A place of the delivered layout moved.
struct Move {
    const char* key;
    double x, y;
};

// A printed page, its printable area (cm, from its corner) and the questions asked before it left.
struct Printout {
    RenderedPdf page;
    QSizeF area;
    QStringList asked;
};

template <class Document>
class PagePlan : public CupsSuite<Document> {
protected:
    static void SetUpTestSuite() { CupsSuite<Document>::useSharedScheduler(); }
    void SetUp() override {
        CupsSuite<Document>::SetUp();
        if (this->HasFatalFailure()) return;
        print = Document::fixturePrint();
        print.yazici = QStringLiteral("Ofis");
        print.form_adi = QStringLiteral("A4");
        print.paperWidth = QStringLiteral("21");
        print.paperHeight = localeForm("29,7");
        Document::hooks().printSettings = [this] { return print; };
        this->showOnScreen();
    }

    // The delivered layout with `moves`.
    void deliveredWith(const QList<LayoutFieldRecord>& delivered, const QList<Move>& moves) {
        QList<LayoutFieldRecord> rows = delivered;
        for (const Move& m : moves)
            for (LayoutFieldRecord& r : rows)
                if (r.alan_adi == QLatin1String(m.key)) {
                    r.dikey = m.x;
                    r.yatay = m.y;
                }
        this->setLayout(rows);
    }

    // The document on its screen through its print job, every question answered Yes.
    Printout printed() {
        CollectedMessages messages;
        messages.yes = true;
        const PrintOutcome outcome = DocumentPrintJob(Document::printing(), messages).yazdir();
        EXPECT_EQ(outcome.copiesPrinted, 1);
        return readBack(messages, {});
    }
    // The page of what printed last on the queue, and the questions asked before it.
    Printout readBack(const CollectedMessages& messages, const QStringList& told) {
        EXPECT_TRUE(this->cups->waitUntilIdle(QStringLiteral("Ofis"))) << this->cups->log().toStdString();
        QStringList asked;
        for (const auto& m : messages.messages) {
            if (m.icon == MsgIcon::Question) asked << m.text;
            else if (!told.contains(m.text)) ADD_FAILURE() << m.text.toStdString();
        }
        EXPECT_EQ(kagit_formu_sec(print.form_adi).result, 1);
        const QRectF area = PrinterTarget::forCurrentPrinter()->printableAreaPoints();
        // A sheet the driver makes larger than the paper the program drew (its A5 is 421 pt
        // wide, the program's 420) holds the drawing in its middle.
        const QString pdf = this->cups->pdfOutputPath(QStringLiteral("Ofis"));
        QList<PdfPage> sheets;
        pdfWords(pdf, &sheets);
        QPointF corner = area.topLeft();
        if (const std::optional<QPageSize> paper = currentPaper(); paper && !sheets.isEmpty())
            corner += QPointF(sheets[0].width - paper->size(QPageSize::Point).width(),
                              sheets[0].height - paper->size(QPageSize::Point).height()) / 2;
        return {RenderedPdf(pdfWordsBelowThePage(pdf), corner, print.yazitipi, print.yaziboyutu.toDouble()),
                area.size() / kPt, asked};
    }

    // No word over another or off the printable area; every word of `shown`
    // printed, or its field named in the one question; a question only when
    // `asks` says so (nothing: either way).
    static void expectPlanned(const Printout& p, const QList<Shown>& shown, std::optional<bool> asks) {
        EXPECT_EQ(crowdedWords(p.page, p.area.width(), p.area.height()).join(u'\n').toStdString(), "");
        EXPECT_LE(p.asked.size(), 1) << p.asked.join(u'\n').toStdString();
        if (asks) EXPECT_EQ(!p.asked.isEmpty(), *asks) << p.asked.join(u'\n').toStdString();
        const QString question = p.asked.value(0);
        for (const Shown& s : shown) {
            const QStringList missing = unprinted(p.page, s.text);
            if (missing.isEmpty()) continue;
            const QString named = s.field == kRows ? QStringLiteral(" satırından ") : QStringLiteral("\"%1\"").arg(QString::fromUtf8(s.field));
            EXPECT_TRUE(question.contains(named))
                << s.field << " lacks " << missing.join(u' ').toStdString() << "; asked: " << question.toStdString();
        }
    }

    PrintSettings print;
};

class InvoicePagePlan : public PagePlan<InvoicePrintFixture<>> {
protected:
    void SetUp() override {
        PagePlan::SetUp();
        for (const auto& [field, caption] : fixtureCaptions())
            exec(QStringLiteral("UPDATE AYARLAR SET %1 = ? WHERE id = 1").arg(field), {caption});
    }
    // The invoice A 7 with a line at each of `rates`, an ordinary customer and notes.
    void storeInvoice(const QStringList& rates) {
        exec(QStringLiteral("DELETE FROM FATURALAR"));
        int k = 0;
        for (const QString& rate : rates) {
            const QByteArray code = "U" + QByteArray::number(++k), r = rate.toUtf8();
            storeLine("A", 7, {code.constData(), r.constData(), "Paslanmaz çelik levha", "2", "Adet", "100,00",
                               std::nullopt, "200,00", "0,00"});
        }
        exec(QStringLiteral("UPDATE FATURALAR SET ADI_SOYADI = ?, adresi1 = ?, adresi2 = ?, vergidairesi = ?, "
                            "irsaliye_no = ?, fatura_notu = ?"),
             {kTitle, kAddress, kAddress2, QStringLiteral("Uludağ"), QStringLiteral("7001, 7002"), kNotes});
    }
    // The texts of an ordinary invoice's head, totals and notes.
    static QList<Shown> ordinary() {
        return {{"Müşteri Kodu", "M001"},
                {"Ünvan", kTitle},
                {"Adres", kAddress},
                {"Adres 2", kAddress2},
                {"Vergi Dairesi", "Uludağ"},
                {"Vergi No", "1234567890"},
                {"Fatura No", "7"},
                {"Fatura Tarihi", "05.03.2024"},
                {"Fatura Saati", "14:30"},
                {"İrsaliye No", "7001, 7002"},
                {"İrsaliye Tarihi", "01.03.2024"},
                {"Fatura Notları", kNotes},
                {"Ara Toplam", "CAra " + localeForm("2.856,00")},
                {"Toplam KDV", localeForm("254,98")},
                {"Genel Toplam", "CGenel " + localeForm("3.125,98")},
                {"Tahsil Edilecek Tutar", "CEdilecek " + localeForm("3.098,98")},
                {"Yazıyla", "Yalnız, ÜÇBİNYÜZYİRMİBEŞTL DOKSANSEKİZKr"},
                {"Dipnot 1", "Dipbir"},
                {"Dipnot 2", "Dipiki"},
                {"Genel Not", "Genelnot"}};
    }
    // The invoice A 7 through bulk printing on the same queue, every question answered Yes.
    Printout bulkPrinted() {
        ScriptedDialogs dialogs;
        dialogs.printChoice = PrintChoice{QStringLiteral("Ofis"), 1};
        CollectedMessages messages;
        messages.yes = true;
        const BulkPrintOutcome outcome =
            BulkPrintJob(messages).yazdir({QStringLiteral("A"), QStringLiteral("7"), QStringLiteral("7")});
        EXPECT_EQ(outcome.jobsPrinted, 1);
        Printout p = readBack(messages, {bulktext::completed});
        p.asked.removeAll(bulktext::confirmation);  // the run's own, no question about the page
        return p;
    }
    static inline const QString kTitle = QStringLiteral("Özgüneyler Makine Sanayi Ltd. Şti."),
                                kAddress = QStringLiteral("Organize Sanayi Bölgesi 12. Cadde\r\nNilüfer / BURSA 16140\r\n"),
                                kAddress2 = QStringLiteral("Yeni Mahalle Değirmenönü Sokak No: 5"),
                                kNotes = QStringLiteral("Teslimat: depo girişi\r\nSipariş No: SP-2026-00417\r\n");
};

class WaybillPagePlan : public PagePlan<WaybillPrintFixture<>> {};

struct InvoiceCase {
    const char* name;
    QList<Move> moves = {};
    QString points = QStringLiteral("10");
    QString spacing = QStringLiteral("0,50");
    QString paper = QStringLiteral("A4");
    QStringList rates = {QStringLiteral("8"), QStringLiteral("18")};
    QList<std::pair<QString, QString>> stored = {};  // FATURALAR column, value
    QList<Shown> shown = {};                          // beside the ordinary ones
    std::optional<bool> asks = std::nullopt;
    QStringList starts = {};                          // words printed: the first of texts whose first line has room
};

QString numbered(const QString& stem, int size) { return numberedWords(stem, size); }

}  // namespace

TEST_F(InvoicePagePlan, EveryWordIsPrintedOnItsOwnInsideThePaperOrItsFieldIsNamedBeforePrinting) {
    const QString taxOffice = QStringLiteral("İSTANBUL BÜYÜK MÜKELLEFLER VERGİ DAİRESİ BAŞKANLIĞI MERKEZ");
    const QString address = numbered(QStringLiteral("Adres"), 97), note = numbered(QStringLiteral("Not"), 240);
    const InvoiceCase cases[] = {
        {"the delivered layout at 13 pt", {}, "13", "0,50", "A4", {"8", "18"}, {}, {}, false},
        {"the delivered layout at 14 pt", {}, "14", "0,50", "A4", {"8", "18"}, {}, {}, false},
        {"a tax office of 56 characters", {}, "10", "0,50", "A4", {"8", "18"}, {{"vergidairesi", taxOffice}},
         {{"Vergi Dairesi", taxOffice}}, std::nullopt, {"İSTANBUL"}},
        {"an address beside the invoice date and a note beside the subtotal",
         {{"FaturaTarihi", 13.5, 4.5}, {"AraToplam", 17.5, 7.7}}, "10", "0,50", "A4", {"8", "18"},
         {{"adresi1", address}, {"fatura_notu", note}}, {{"Adres", address}, {"Fatura Notları", note}}, std::nullopt,
         {"Adres1", "Not1"}},
        {"an invoice date 1,1 cm from the paper's edge", {{"FaturaTarihi", 18.63, 1.5}}, "10", "0,50", "A4",
         {"8", "18"}, {}, {}, true},
        {"seven VAT rates", {}, "10", "0,50", "A4", {"1", "5", "8", "10", "18", "20", "25"}, {}, {}, true},
        {"three VAT rates 1,25 cm apart", {}, "10", "1,25", "A4", {"8", "18", "20"}, {}, {}, true},
        {"a subtotal at X 2,0 and a grand total at X 18,3", {{"AraToplam", 2.0, 17.0}, {"GenelToplam", 18.3, 22.5}},
         "10", "0,50", "A4", {"8", "18"}, {}, {}, true},
        {"the delivered layout on A5", {}, "10", "0,50", "A5", {"8", "18"}, {}, {}, true},
        {"descriptions 0,5 cm below their codes", {{"UrunAciklamasi", 1.0, 11.0}}, "10", "0,50", "A4",
         {"8", "18", "20", "1", "10"}, {}, {{kRows, "U1 U2 U3 U4 U5"}}, false},
    };
    for (const InvoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        deliveredWith(factoryInvoiceLayout(), c.moves);
        print.yaziboyutu = c.points;
        print.satirarasi = c.spacing;
        print.form_adi = c.paper;
        storeInvoice(c.rates);
        for (const auto& [column, value] : c.stored) exec(QStringLiteral("UPDATE FATURALAR SET %1 = ?").arg(column), {value});
        QList<Shown> shown = ordinary();
        shown.removeIf([&](const Shown& s) {
            return std::any_of(c.shown.begin(), c.shown.end(), [&](const Shown& o) { return !qstrcmp(o.field, s.field); });
        });
        shown += c.shown;
        // Each row's description and code.
        for (int k = 1; k <= c.rates.size(); ++k) shown.push_back({kRows, QStringLiteral("Paslanmaz çelik levha U%1").arg(k)});
        const Printout p = printed();
        expectPlanned(p, shown, c.asks);
        for (const QString& word : c.starts) EXPECT_TRUE(p.page.word(word)) << word.toStdString();
    }
}

// The preview's notice and the mailed picture's question say what the print
// question says, on two pages the printout and the picture leave alike.
TEST_F(InvoicePagePlan, ThePreviewsNoticeAndTheMailsQuestionSayWhatThePrintQuestionSays) {
    const InvoiceCase cases[] = {
        {"seven VAT rates", {}, "10", "0,50", "A4", {"1", "5", "8", "10", "18", "20", "25"}},
        {"a subtotal at X 2,0", {{"AraToplam", 2.0, 17.0}}, "10", "0,50", "A4", {"8", "18"}},
    };
    appContext().previewDocumentKind = QStringLiteral("fatura");
    QWidget mainWindow;
    for (const InvoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        deliveredWith(factoryInvoiceLayout(), c.moves);
        storeInvoice(c.rates);
        const Printout p = printed();
        ASSERT_EQ(p.asked.size(), 1);
        const QString said = p.asked[0].chopped(QStringLiteral(" Yine de yazdırılsın mı?").size());
        ASSERT_TRUE(said.startsWith(QStringLiteral("Bu belgenin "))) << said.toStdString();

        auto* preview = new InvoicePreviewWindow(&mainWindow);
        preview->show();
        QCoreApplication::processEvents();
        auto* notice = preview->findChild<QLabel*>(QStringLiteral("leftOffNotice"));
        ASSERT_TRUE(notice);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(notice->text().toStdString(), said.toStdString());
        delete preview;

        const DrawnPicture picture = invoicePicture(currentInvoicePrintData(), QSizeF(21, 29.7));
        EXPECT_EQ(pictureLeftOffQuestion(picture.lines).toStdString(),
                  QStringLiteral("Fatura resmi eksik gidecek: b%1 Yine de gönderilsin mi?").arg(said.mid(1)).toStdString());
    }
}

TEST_F(WaybillPagePlan, TheDeliveredLayoutPrintsWholeAt13And14PointsAndADateAtTheEdgeOfA5IsNamed) {
    const struct {
        const char* name;
        QString points;
        QString paper;
        std::optional<bool> asks;
    } cases[] = {{"13 pt", "13", "A4", false}, {"14 pt", "14", "A4", false}, {"A5", "10", "A5", true}};
    exec(QStringLiteral("DELETE FROM irsaliyeler"));
    for (int k = 1; k <= 3; ++k) {
        const QByteArray code = "K" + QByteArray::number(k);
        storeLine("A", "7", {code.constData(), "Paslanmaz çelik levha", "12", "Adet"});
    }
    exec(QStringLiteral("UPDATE irsaliyeler SET ADI_SOYADI = ?, adresi1 = ?, adresi2 = ?, vergidairesi = ?"),
         {QStringLiteral("Özgüneyler Makine Sanayi Ltd. Şti."),
          QStringLiteral("Organize Sanayi Bölgesi 12. Cadde\r\nNilüfer / BURSA 16140"),
          QStringLiteral("Yeni Mahalle Değirmenönü Sokak No: 5"), QStringLiteral("Uludağ")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        deliveredWith(factoryWaybillLayout(), {});
        print.yaziboyutu = c.points;
        print.form_adi = c.paper;
        expectPlanned(printed(),
                      {{"Müşteri Kodu", "M001"},
                       {"Ünvan", "Özgüneyler Makine Sanayi Ltd. Şti."},
                       {"Adres", "Organize Sanayi Bölgesi 12. Cadde Nilüfer / BURSA 16140"},
                       {"Adres 2", "Yeni Mahalle Değirmenönü Sokak No: 5"},
                       {"Vergi Dairesi", "Uludağ"},
                       {"Vergi No", "1234567890"},
                       {"İrsaliye No", "7"},
                       {"İrsaliye Tarihi", "05.03.2024"},
                       {"Sevk Tarihi", "06.03.2024"},
                       {"Fatura No", "F-12"},
                       {"İrsaliye Notları", "Notbir Notiki"},
                       {kRows, "K1 K2 K3"},
                       {"Dipnot 1", "Dipbir"},
                       {"Dipnot 2", "Dipiki"},
                       {"Genel Not", "Genelnot"}},
                      c.asks);
    }
}

namespace {

// What a question says of the rows: how many reach the paper and what stops
// the rest ("\"Ara Toplam\" alanının üzerine geleceği için"); nothing when it
// leaves no row off.
struct RowsSaid {
    int fit = 0;
    QString why;
};
std::optional<RowsSaid> rowsSaid(const QString& question) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("(\\d+) satırından (\\d+) tanesi kağıda sığıyor; kalan \\d+ satır (.*?)yazdırılmayacak\\."))
            .match(question);
    if (!m.hasMatch()) return std::nullopt;
    return RowsSaid{m.captured(2).toInt(), m.captured(3).trimmed()};
}

// The letters printed from `left` up to `right`, from `top` to `bottom`, line by line (no blanks).
QString printedBetween(const RenderedPdf& page, double left, double right, double top, double bottom) {
    QList<PlacedWord> in;
    for (const PlacedWord& w : page.words)
        if (w.x >= left - kNear && w.x < right - kNear && w.y >= top - 0.3 && w.y < bottom) in << w;
    std::sort(in.begin(), in.end(), [](const PlacedWord& a, const PlacedWord& b) {
        return std::abs(a.y - b.y) > kNear ? a.y < b.y : a.x < b.x;
    });
    QString out;
    for (const PlacedWord& w : in) out += w.text;
    return out;
}

// A page with a shop's ordinary data that the old plan emptied, and what of it prints.
struct LeastLossCase {
    const char* name;
    QString points;
    int lines;
    QString code;                     // stem of every line's product code; the line's number follows
    QString notes = {};               // the document's notes
    QList<Move> moves = {};
    QList<std::pair<QString, QString>> stored = {};  // column, value
    int leastRows = 0;                // the rows that reach the paper, at least (all when 0)
    double codeRight = 0;             // the product code column ends here (its letters are read back)
    QStringList whole = {};           // identifiers printed whole, or their field named as left off whole
    const char* field = "";           //   that field
    bool printsAll = false;           // every one of them printed whole
};

// The notes of a shop: six lines, the last one long.
const QString kSixNotes = QStringLiteral("Sipariş No: SP-2026-00417\r\nTeslimat: depo girişi\r\nÖdeme: 30 gün vadeli\r\n"
                                         "Nakliye alıcıya aittir\r\nİrtibat: Ahmet Bey 0532 000 00 00\r\n"
                                         "Çarşı teslimi; ağır yük\r\n");

void expectLeastLoss(const Printout& p, const LeastLossCase& c, const QString& notesField) {
    const QString identifierField = QString::fromUtf8(c.field);
    const QString question = p.asked.value(0);
    EXPECT_EQ(crowdedWords(p.page, p.area.width(), p.area.height()).join(u'\n').toStdString(), "");
    // The rows: every one the page holds, none left off for the notes or for one of its own cells.
    int rows = 0;
    for (int k = 1; k <= c.lines; ++k) rows += p.page.word(QStringLiteral("Kalem%1").arg(k)) ? 1 : 0;
    const std::optional<RowsSaid> said = rowsSaid(question);
    if (c.leastRows == 0) {
        EXPECT_EQ(rows, c.lines) << question.toStdString();
        EXPECT_FALSE(said) << question.toStdString();
    } else {
        EXPECT_GE(rows, c.leastRows) << question.toStdString();
        ASSERT_TRUE(said) << question.toStdString();
        EXPECT_EQ(said->fit, rows);
        EXPECT_FALSE(said->why.contains(notesField)) << question.toStdString();
    }
    EXPECT_FALSE(question.contains(QStringLiteral("sütunun"))) << question.toStdString();
    // Each code whole in its own column, row after row.
    if (!c.code.isEmpty()) {
        QString codes;
        for (int k = 1; k <= rows; ++k) codes += c.code + QString::number(k);
        EXPECT_EQ(printedBetween(p.page, 1.0, c.codeRight, 10.5, 24.55).toStdString(), codes.toStdString());
    }
    // The notes: printed whole, or cut at a whole line and named.
    if (!c.notes.isEmpty() && !unprinted(p.page, c.notes).isEmpty())
        EXPECT_TRUE(question.contains(QStringLiteral("\"%1\" alanının metni yerine sığmıyor").arg(notesField)))
            << question.toStdString();
    // Identifiers whole or named as left off.
    for (const QString& id : c.whole) {
        if (p.page.word(id) || p.page.word(id + u',')) continue;
        EXPECT_FALSE(c.printsAll) << id.toStdString() << " not printed whole";
        EXPECT_TRUE(question.contains(QStringLiteral("\"%1\"").arg(identifierField))) << id.toStdString() << "; " << question.toStdString();
        for (const PlacedWord& w : p.page.words)
            EXPECT_FALSE(id.startsWith(w.text.chopped(w.text.endsWith(u',') ? 1 : 0)) && w.text.size() > 3)
                << "a piece of " << id.toStdString() << " printed: " << w.text.toStdString();
    }
}

}  // namespace

// A page loses the least it must: rows come before notes, a cell keeps to its
// column and never empties the page, and a document number prints whole.
TEST_F(InvoicePagePlan, RowsComeBeforeNotesAndACellKeepsToItsColumn) {
    const LeastLossCase cases[] = {
        {"barcodes at 9 pt", "9", 3, "869012345678", {}, {}, {}, 0, 3.2},
        {"barcodes at 10 pt", "10", 3, "869012345678", {}, {}, {}, 0, 3.2},
        {"barcodes at 11 pt", "11", 3, "869012345678", {}, {}, {}, 0, 3.2},
        {"barcodes at 12 pt", "12", 3, "869012345678", {}, {}, {}, 0, 3.2},
        {"six notes at 12 pt, one line", "12", 1, "U", kSixNotes, {}, {}, 0, 3.2},
        {"six notes at 12 pt, sixteen lines", "12", 16, "U", kSixNotes, {}, {}, 12, 3.2},
        {"a quantity reaching the unit", "10", 2, "U", {}, {{"Miktar", 10.4, 10.5}, {"Birim", 12.0, 10.5}}, {}, 0, 3.2},
        {"waybill numbers with letters", "10", 1, "U", {}, {{"IrsaliyeNo", 16.0, 2.5}},
         {{"irsaliye_no", "GIB2026000000123, GIB2026000000124"}}, 0, 3.2, {"GIB2026000000123", "GIB2026000000124"},
         "İrsaliye No"},
        {"a list of waybill numbers as the program writes it", "10", 1, "U", {}, {{"IrsaliyeNo", 16.0, 5.0}},
         {{"irsaliye_no", "GIB2026000000123,GIB2026000000124,7001"}}, 0, 3.2, {"GIB2026000000123", "GIB2026000000124", "7001"},
         "İrsaliye No", true},
        {"a waybill number with letters in a narrow field", "10", 1, "U", {}, {{"IrsaliyeNo", 17.0, 2.5}},
         {{"irsaliye_no", "GIB2026000000123"}}, 0, 3.2, {"GIB2026000000123"}, "İrsaliye No"},
    };
    for (const LeastLossCase& c : cases) {
        SCOPED_TRACE(c.name);
        deliveredWith(factoryInvoiceLayout(), c.moves);
        print.yaziboyutu = c.points;
        exec(QStringLiteral("DELETE FROM FATURALAR"));
        for (int k = 1; k <= c.lines; ++k) {
            const QByteArray code = (c.code + QString::number(k)).toUtf8(), description = "Kalem" + QByteArray::number(k);
            storeLine("A", 7, {code.constData(), "18", description.constData(), "2", "Adet", "100,00", std::nullopt,
                               "200,00", "36,00"});
        }
        exec(QStringLiteral("UPDATE FATURALAR SET fatura_notu = ?"), {c.notes});
        for (const auto& [column, value] : c.stored) exec(QStringLiteral("UPDATE FATURALAR SET %1 = ?").arg(column), {value});
        expectLeastLoss(printed(), c, QStringLiteral("Fatura Notları"));
    }
}

TEST_F(WaybillPagePlan, RowsComeBeforeNotesAndACellKeepsToItsColumn) {
    QString eightNotes;
    for (int k = 1; k <= 8; ++k) eightNotes += QStringLiteral("Not satırı %1\r\n").arg(k);
    const LeastLossCase cases[] = {
        {"a barcode at 13 pt", "13", 1, "869012345678", {}, {}, {}, 0, 4.2},
        {"forty lines under eight notes", "10", 40, "K", eightNotes, {}, {}, 25, 4.2},
    };
    for (const LeastLossCase& c : cases) {
        SCOPED_TRACE(c.name);
        deliveredWith(factoryWaybillLayout(), c.moves);
        print.yaziboyutu = c.points;
        exec(QStringLiteral("DELETE FROM irsaliyeler"));
        for (int k = 1; k <= c.lines; ++k) {
            const QByteArray code = (c.code + QString::number(k)).toUtf8(), description = "Kalem" + QByteArray::number(k);
            storeLine("A", "7", {code.constData(), description.constData(), "12", "Adet"});
        }
        exec(QStringLiteral("UPDATE irsaliyeler SET irsaliye_notu = ?"), {c.notes});
        for (const auto& [column, value] : c.stored) exec(QStringLiteral("UPDATE irsaliyeler SET %1 = ?").arg(column), {value});
        expectLeastLoss(printed(), c, QStringLiteral("İrsaliye Notları"));
    }
}

namespace {

// A shop's lines as the program stores them: U-0nn / Kalemnn Boya / 1 AD / 18 % / `amount` (Turkish form).
struct ShopLine {
    QString code, description, amount;
};
QList<ShopLine> shopLines(int n, const QString& amount = {}) {
    QList<ShopLine> lines;
    for (int k = 1; k <= n; ++k) {
        const QString nn = QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
        lines.push_back({"U-0" + nn, "Kalem" + nn + " Boya", amount.isEmpty() ? "1.0" + nn + ",00" : amount});
    }
    return lines;
}

// What a case of the rows' room and the figures expects of a page.
struct RoomCase {
    const char* name;
    QString points;
    QList<ShopLine> lines;
    QList<Move> moves = {};
    int fit = 0;  // the rows on the page
};

}  // namespace

// The rows' room ends at the first total below the rows whether or not it
// prints anything (the empty expense among them): no word of a row at or below
// the subtotal's top, the rows left off named; a figure (the VAT rate, the
// unit, an amount) prints whole in its cell or is left off alone and named;
// the amount column placed past the printable edge keeps its rows and its
// amounts end at the edge. On the screen's printout and on the bulk page,
// through a queue reaching all but 18/36 pt of the A4 sheet.
TEST_F(InvoicePagePlan, LineRowsEndWhereTheTotalsBeginAndEveryFigurePrintsWholeOnThePrintoutAndTheBulkPage) {
    QList<ShopLine> fourteen = shopLines(14);
    fourteen[12].description = QStringLiteral("Kalem13 Boya iç ve dış cephe için su bazlı yarı mat beyaz");
    const QString big = QStringLiteral("5.432.109.877,54");
    const RoomCase cases[] = {
        {"fourteen lines, the thirteenth's description over three lines, at 10 pt", "10", fourteen, {}, 12},
        {"three lines of 5.432.109.877,54 at 12 pt", "12", shopLines(3, big), {}, 3},
        {"three lines of 5.432.109.877,54 at 14 pt", "14", shopLines(3, big), {}, 3},
        {"Tutar at X 18,0", "10", shopLines(3), {{"Tutar", 18.0, 10.5}}, 3},
    };
    const double subtotalTop = 17.0;  // AraToplam of the delivered layout
    for (const RoomCase& c : cases) {
        SCOPED_TRACE(c.name);
        deliveredWith(factoryInvoiceLayout(), c.moves);
        print.yaziboyutu = c.points;
        exec(QStringLiteral("DELETE FROM FATURALAR"));
        for (const ShopLine& l : c.lines) {
            const QByteArray code = l.code.toUtf8(), description = l.description.toUtf8(), amount = l.amount.toUtf8();
            storeLine("A", 7, {code.constData(), "18", description.constData(), "1", "AD", amount.constData(),
                               std::nullopt, amount.constData(), "0,18"});
        }
        const std::pair<const char*, std::function<Printout()>> ways[] = {
            {"the screen's printout", [this] { return printed(); }},
            {"the bulk page", [this] { return bulkPrinted(); }},
        };
        for (const auto& [way, print] : ways) {
            SCOPED_TRACE(way);
            const Printout p = print();
            const RenderedPdf& page = p.page;
            EXPECT_EQ(crowdedWords(page, p.area.width(), p.area.height()).join(u'\n').toStdString(), "");
            EXPECT_LE(p.asked.size(), 1) << p.asked.join(u'\n').toStdString();
            const QString question = p.asked.value(0);
            // The rows that fit, whole and in their order; none at or below the subtotal's top.
            QStringList codes, expected;
            for (const PlacedWord& w : page.words) {
                if (!w.text.startsWith(QStringLiteral("U-0"))) continue;
                codes << w.text;
                EXPECT_LE(page.letterBox(w).bottom(), subtotalTop + kExact) << w.text.toStdString();
            }
            for (int k = 0; k < c.fit; ++k) expected << c.lines[k].code;
            EXPECT_EQ(codes.join(u' ').toStdString(), expected.join(u' ').toStdString());
            for (const ShopLine& l : c.lines)
                for (const PlacedWord& w : page.all(localeForm(l.amount.toUtf8().constData())))
                    if (w.x > 15) EXPECT_LE(page.letterBox(w).bottom(), subtotalTop + kExact) << "a line's amount among the totals";
            if (c.fit < int(c.lines.size())) {
                EXPECT_TRUE(question.contains(QStringLiteral("%1 satırından %2 tanesi kağıda sığıyor; kalan %3 satır "
                                                             "\"Ara Toplam\" alanının üzerine geleceği için")
                                                  .arg(c.lines.size())
                                                  .arg(c.fit)
                                                  .arg(c.lines.size() - c.fit)))
                    << question.toStdString();
            }
            // The VAT rate (at 15,9) and the unit whole on each row; no piece of a figure anywhere.
            int rates = 0;
            for (const PlacedWord& w : page.words) {
                if (std::abs(w.x - 15.9) >= kNear || w.y >= subtotalTop) continue;
                EXPECT_EQ(w.text.toStdString(), "18") << "a piece of the rate";
                ++rates;
            }
            EXPECT_EQ(rates, c.fit);
            EXPECT_EQ(page.all(QStringLiteral("AD")).size(), c.fit);
            // Every amount of a row whole, ending where its column's room ends (the unit
            // price at 14,8, the amount at 19,5 or the edge), or its column named.
            int prices = 0, amounts = 0;
            QSet<QString> rowAmounts;
            for (int k = 0; k < c.fit; ++k) rowAmounts << localeForm(c.lines[k].amount.toUtf8().constData());
            for (const PlacedWord& w : page.words) {
                if (w.y >= subtotalTop) continue;
                if (rowAmounts.contains(w.text)) ++(w.right < 15 ? prices : amounts);
                else if (w.text.size() > 2)
                    for (const QString& amount : rowAmounts)
                        if (amount.contains(w.text)) ADD_FAILURE() << "a piece of " << amount.toStdString() << ": " << w.text.toStdString();
            }
            EXPECT_EQ(question.contains(QStringLiteral("\"Birim Fiyat\" sütununun")), prices < c.fit) << question.toStdString();
            EXPECT_EQ(question.contains(QStringLiteral("\"Tutar\" sütununun")), amounts < c.fit) << question.toStdString();
            EXPECT_TRUE(prices == 0 || prices == c.fit) << prices;
            EXPECT_TRUE(amounts == 0 || amounts == c.fit) << amounts;
            // Tutar at 18,0: its amounts end at the printable edge, not past it.
            for (const Move& m : c.moves)
                if (!qstrcmp(m.key, "Tutar"))
                    for (const ShopLine& l : c.lines)
                        for (const PlacedWord& w : page.all(localeForm(l.amount.toUtf8().constData())))
                            if (w.x > 17) EXPECT_NEAR(w.right, p.area.width(), kNear) << w.text.toStdString();
        }
    }
}
