// A stored waybill read by its store and drawn at its layout on a PDF page:
// what the waybill's configuration of the renderer draws where the invoice's
// does not (the text after the last line break, the time of drawing, the
// screen's special code, the notes of the print settings, no totals). Runs
// under tr_TR.UTF-8 (decimal comma) and en_US.UTF-8 (decimal point).
#include "waybill_print/waybill_print_fixture.h"

#include <QRegularExpression>
#include <QTime>

using namespace belgeon;
using namespace belgeon::test;

namespace {

class WaybillRender : public WaybillPrintFixture<> {
protected:
    static RenderedPdf render(const WaybillPrintData& data) {
        return RenderedPdf(documentSnapshot(data), waybillRenderConfiguration());
    }
    static std::string words(const RenderedPdf& page) { return page.texts().join(u' ').toStdString(); }
    // Lines K1 ... Kn of "Kalem", one "Adet" each, on the fixture's waybill.
    void storeLines(int n) {
        for (int k = 1; k <= n; ++k) {
            const QByteArray code = "K" + QByteArray::number(k);
            storeLine("A", "7", {code.constData(), "Kalem", "1", "Adet"});
        }
    }
    // The rows of the drawing that reach an A4 page in Arial 10.
    static LinesOnPaper counted(const WaybillPrintData& data) {
        TempFolder folder;
        auto measure = PageTarget::forPdf(folder.file("olcu.pdf"), QPageSize(QPageSize::A4));
        measure->setFont(QStringLiteral("Arial"), 10);
        return linesOnPaper(*measure, documentSnapshot(data), waybillRenderConfiguration());
    }
};

}  // namespace

TEST_F(WaybillRender, EveryFieldStandsWhereItsLayoutPutsIt) {
    storeFixtureWaybill();
    const QTime before = QTime::currentTime();
    const RenderedPdf page = render(read());
    const QTime after = QTime::currentTime();
    ASSERT_TRUE(page.ok);
    const double line = page.lineHeight;
    struct Item {
        const char* text;
        double x, y;
        bool rightEnd = false;
    };
    const Item items[] = {
        // The header from the first row, as stored; the address and the notes
        // one text line apart, what follows their last line break included.
        {"M001", 2, 1}, {"AAAAAAAAAAAAAAAAAAAA", 2, 2}, {"BBBBBBBB", 2, 2.5},
        {"Atatürk", 8, 1}, {"Kadıköy", 8, 1 + line}, {"PK34710", 8, 1 + 2 * line}, {"Merkez", 8, 3},
        {"Moda", 14, 1}, {"1234567890", 14, 1.5}, {"7", 18, 1}, {"05.03.2024", 18, 1.5}, {"06.03.2024", 18, 2},
        {"F-12", 18, 2.5}, {"Notbir", 2, 4}, {"Notiki", 2, 4 + 2 * line},
        // Lines in the order saved, 0.5 cm apart; the first description wraps,
        // its rest one spacing lower, and pushes the next line a spacing further.
        {"U1", 0.5, 7}, {"Kalem", 3.2, 7}, {"geçer", -1, 7.5}, {"1.250,5", 12, 7, true}, {"Adet", 12.5, 7},
        {"U2", 0.5, 8}, {"Çay", 3.2, 8}, {"Kg", 12.5, 8},
        {"U3", 0.5, 8.5}, {"Şeker", 3.2, 8.5}, {"12", 12, 8.5, true},
        // The special code on the screen, not the stored one; the notes of the print settings.
        {"YENİKOD", 2, 25}, {"Dipbir", 2, 26}, {"Dipiki", 2, 26.5}, {"Genelnot", 2, 27},
    };
    for (const Item& i : items) {
        const QString text = QString::fromUtf8(i.text);
        if (i.x < 0) {
            const auto w = page.word(text);
            ASSERT_TRUE(w) << i.text << "\n" << words(page);
            EXPECT_NEAR(w->y, i.y, kNear) << i.text;
            EXPECT_GT(w->x, 3.2) << i.text;
            continue;
        }
        EXPECT_TRUE(page.has(text, i.x, i.y, i.rightEnd)) << i.text << " at " << i.x << ", " << i.y << "\n" << words(page);
    }
    // The time of the drawing, hours 00-23.
    const QRegularExpression clock(QStringLiteral("^\\d\\d:\\d\\d$"));
    int clocks = 0;
    for (const PlacedWord& w : page.words) {
        if (!clock.match(w.text).hasMatch()) continue;
        ++clocks;
        EXPECT_NEAR(w.x, 18, kNear);
        EXPECT_NEAR(w.y, 3, kNear);
        const QTime drawn = QTime::fromString(w.text, QStringLiteral("hh:mm"));
        EXPECT_TRUE(drawn >= QTime(before.hour(), before.minute()) && drawn <= after) << w.text.toStdString();
    }
    EXPECT_EQ(clocks, 1);
    // Not drawn: an empty quantity, MusteriNo, a key the waybill does not know,
    // an incoming line of the same key, another waybill, the stored special code.
    for (const char* absent : {"X9", "Gelen", "Y8", "Başka", "ESKİKOD"})
        EXPECT_FALSE(page.word(QString::fromUtf8(absent))) << absent;
    for (const PlacedWord& w : page.words) {
        EXPECT_FALSE(std::abs(w.x - 14) < kNear && std::abs(w.y - 2) < kNear) << "MusteriNo: " << w.text.toStdString();
        EXPECT_FALSE(std::abs(w.x - 17) < kNear) << "a key the waybill does not know: " << w.text.toStdString();
    }
    EXPECT_EQ(page.all(QStringLiteral("Kg")).size(), 1) << "the line without a quantity still has its unit";
}

// A spacing that is no number above 0 is the delivered one.
TEST_F(WaybillRender, TheLineSpacingReadsWithEitherDecimalMarkForRowsAndTitle) {
    storeFixtureWaybill();
    struct Case {
        const char* spacing;
        double cm;
    } cases[] = {{"0,50", 0.5}, {"0.50", 0.5}, {"1", 1}, {"0,4", 0.4}, {"", 0.5}, {"abc", 0.5}, {"0", 0.5}, {"-1", 0.5}};
    for (const Case& c : cases) {
        PrintSettings print = fixturePrint();
        print.satirarasi = QString::fromUtf8(c.spacing);
        const RenderedPdf page = render(read(fixtureScreen(), print));
        // The title's second line, and the lines after a wrapped description.
        EXPECT_TRUE(page.has(QStringLiteral("BBBBBBBB"), 2, 2 + c.cm)) << c.spacing << "\n" << words(page);
        EXPECT_TRUE(page.has(QStringLiteral("U2"), 0.5, 7 + 2 * c.cm)) << c.spacing << "\n" << words(page);
        EXPECT_TRUE(page.has(QStringLiteral("U3"), 0.5, 7 + 3 * c.cm)) << c.spacing << "\n" << words(page);
    }
}

TEST_F(WaybillRender, TheKeyIsBoundAndAWaybillWithoutRowsDrawsItsClosingFieldsOnly) {
    storeFixtureWaybill();
    storeLine("İ'", "1'2", {"Q1", "Tırnaklı", "1", "Adet"});
    struct Case {
        const char* series;
        const char* number;
        const char* line;  // the line's code, or nothing drawn from stored rows
    } cases[] = {{"İ'", "1'2", "Q1"}, {"i'", "1'2", "Q1"}, {"A", "7' OR '1'='1", nullptr}, {"A", "", nullptr},
                 {"A", "8", nullptr}};
    for (const Case& c : cases) {
        WaybillScreen screen = fixtureScreen();
        screen.series = QString::fromUtf8(c.series);
        screen.number = QString::fromUtf8(c.number);
        const RenderedPdf page = render(read(screen));
        ASSERT_TRUE(page.ok);
        EXPECT_EQ(page.word(QStringLiteral("M001")).has_value(), c.line != nullptr) << c.series << " " << c.number;
        if (c.line) EXPECT_TRUE(page.has(QString::fromUtf8(c.line), 0.5, 7)) << c.series;
        EXPECT_EQ(page.words.size() > 4, c.line != nullptr) << words(page);
        EXPECT_TRUE(page.has(QStringLiteral("YENİKOD"), 2, 25)) << c.series << " " << c.number;
        EXPECT_TRUE(page.has(QStringLiteral("Genelnot"), 2, 27)) << c.series << " " << c.number;
    }
}

// The delivered layout prints the heaviest waybill a shop writes (a long title
// and address, notes of two lines, fourteen lines with long descriptions and
// large quantities, both footnotes and the general note) whole: every field
// on the page, no word over another, all of it within an A4 printer's reach.
TEST_F(WaybillRender, TheFactoryLayoutPrintsAHeavyWaybillWholeAndReadable) {
    for (int k = 1; k <= 14; ++k) {
        const QByteArray code = "KOD-" + QByteArray::number(1000 + k);
        const QByteArray description = k % 2 ? "Paslanmaz çelik levha 2 mm, kesilmiş ve kenarları taşlanmış" : "Rulman";
        storeLine("A", "7", {code.constData(), description.constData(), k % 3 ? "12.345,678" : "7", k % 2 ? "Metre" : "KG"});
    }
    exec(QStringLiteral("UPDATE irsaliyeler SET ADI_SOYADI = ?, adresi1 = ?, adresi2 = ?, vergidairesi = ?, vergino = ?, "
                        "irsaliye_notu = ?, faturano = ? WHERE Serino = 'A' AND irsaliye_no = '7'"),
         {QStringLiteral("Özgüneyler Endüstriyel Makine İnşaat Taahhüt Gıda Tekstil Sanayi ve Dış Ticaret Limited Şirketi"),
          QStringLiteral("Organize Sanayi Bölgesi 12. Cadde\r\nAtatürk Bulvarı No: 245/17 Kat: 3\r\nNilüfer / BURSA 16140\r\n"),
          QStringLiteral("Yeni Mahalle Değirmenönü Sokak Çamlık Sitesi B Blok Daire 14 Çayyolu Çankaya"),
          QStringLiteral("Büyük Mükellefler Vergi Dairesi"), QStringLiteral("12345678901"),
          QStringLiteral("Teslimat: depo girişi, hafta içi 09:00 - 17:00\r\nSipariş No: SP-2026-00417\r\n"),
          QStringLiteral("A-20260417")});
    PrintSettings print = fixturePrint();
    print.dipnot1 = QStringLiteral("Malı teslim eden: ................................ İmza:");
    print.dipnot2 = QStringLiteral("Malı teslim alan: ................................ İmza:");
    print.genelnot = QStringLiteral("Bu irsaliye fatura yerine geçmez.");
    const RenderedPdf page = render(read(fixtureScreen(), print));
    ASSERT_TRUE(page.ok);
    EXPECT_EQ(crowdedWords(page).join(u'\n').toStdString(), "");
    const QString all = page.texts().join(u' ');
    for (const char* text : {"M001", "Özgüneyler", "Şirketi", "Nilüfer / BURSA 16140", "Çayyolu Çankaya",
                             "Büyük Mükellefler Vergi Dairesi", "12345678901", "05.03.2024", "06.03.2024",
                             "A-20260417", "Sipariş No: SP-2026-00417", "KOD-1014", "taşlanmış", "12.345,678",
                             "Metre", "İmza:", "Bu irsaliye fatura yerine geçmez."})
        EXPECT_TRUE(all.contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(page.all(QStringLiteral("KG")).size(), 7);
}

// Sixty lines on the delivered layout: the rows end above the footnotes
// (from 10,5 cm at 0,5 cm, 29 of them), and none is drawn over a note.
TEST_F(WaybillRender, TheFactoryLayoutLeavesOffTheRowsThatWouldPrintOverItsNotes) {
    storeLines(60);
    const WaybillPrintData data = read(fixtureScreen(), fixturePrint());
    const LinesOnPaper lines = counted(data);
    EXPECT_EQ(lines.lines, 60);
    EXPECT_EQ(lines.onPaper, 29);
    const RenderedPdf page = render(data);
    ASSERT_TRUE(page.ok);
    EXPECT_EQ(crowdedWords(page, 21.0, 29.7).join(u'\n').toStdString(), "");
    QStringList codes, expected;
    for (const PlacedWord& w : page.words)
        if (QRegularExpression("^K\\d+$").match(w.text).hasMatch()) codes << w.text;
    for (int k = 1; k <= 29; ++k) expected << "K" + QString::number(k);
    EXPECT_EQ(codes.join(u' ').toStdString(), expected.join(u' ').toStdString());
    EXPECT_TRUE(page.word(QStringLiteral("Dipbir")) && page.word(QStringLiteral("Genelnot")));
}

// Eight lines of waybill notes above the rows of the delivered layout: the
// seventh would reach into the first row's line and the eighth stand on it,
// so the notes stop above the rows at a whole line and are named, and every
// row prints.
TEST_F(WaybillRender, TheFactoryLayoutsNotesReachingDownStopAboveTheRows) {
    storeLines(6);
    QString notes;
    for (int k = 1; k <= 8; ++k) notes += QStringLiteral("Not satırı %1\r\n").arg(k);
    exec(QStringLiteral("UPDATE irsaliyeler SET irsaliye_notu = ? WHERE Serino = 'A' AND irsaliye_no = '7'"), {notes});
    const WaybillPrintData data = read(fixtureScreen(), fixturePrint());
    const LinesOnPaper lines = counted(data);
    EXPECT_EQ(lines.lines, 6);
    EXPECT_EQ(lines.onPaper, 6);
    EXPECT_EQ(lines.textsCut, QStringList{QStringLiteral("İrsaliye Notları")});
    EXPECT_TRUE(lines.leftOffWhole.isEmpty());
    const RenderedPdf page = render(data);
    ASSERT_TRUE(page.ok);
    EXPECT_EQ(crowdedWords(page).join(u'\n').toStdString(), "");
    const QList<PlacedWord> noteLines = page.all(QStringLiteral("satırı"));
    EXPECT_EQ(noteLines.size(), 6);
    const std::optional<PlacedWord> firstRow = page.word(QStringLiteral("K1"));
    ASSERT_TRUE(firstRow);
    for (const PlacedWord& w : noteLines) EXPECT_LT(page.letterBox(w).bottom(), firstRow->y + page.lineHeight / 2);
    for (int k = 1; k <= 6; ++k) EXPECT_TRUE(page.word(QStringLiteral("K%1").arg(k))) << k;
}

// The waybill keeps the page's one rule for texts on its delivered layout: a
// first footnote wider than the paper stops above the second and is named; a
// description's own line break starts its second line at the description's X,
// above the next row. No word lands on another or off the paper.
TEST_F(WaybillRender, TheFactoryLayoutKeepsEveryTextOnThePaperAndOffOtherTextsOrNamesIt) {
    QString footnote;
    for (int k = 1; footnote.size() < 170; ++k) footnote += QStringLiteral("Dipnot%1 ").arg(k);
    footnote = footnote.left(170).trimmed();
    const struct {
        const char* name;
        QString footnote;
        const char* description;
        QStringList cut;
    } cases[] = {
        {"a first footnote of 170 characters", footnote, "Kalem", {QStringLiteral("Dipnot 1")}},
        {"a description with a line break", QStringLiteral("Dipbir"), "Birinci satır\r\nİkinci satır", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM irsaliyeler"));
        storeLine("A", "7", {"K1", c.description, "1", "Adet"});
        storeLine("A", "7", {"K2", "Kalem", "1", "Adet"});
        PrintSettings print = fixturePrint();
        print.dipnot1 = c.footnote;
        const WaybillPrintData data = read(fixtureScreen(), print);
        const LinesOnPaper lines = counted(data);
        EXPECT_EQ(lines.left(), 0);
        EXPECT_EQ(lines.textsCut, c.cut);
        EXPECT_EQ(lines.leavesOff(), !c.cut.isEmpty());
        const RenderedPdf page = render(data);
        ASSERT_TRUE(page.ok);
        EXPECT_EQ(crowdedWords(page, 21.0, 29.7).join(u'\n').toStdString(), "");
        // The footnote's words printed from its first, up to the cut when there is one.
        const QStringList words = c.footnote.split(u' ');
        qsizetype printed = 0;
        while (printed < words.size() && page.word(words[printed])) ++printed;
        for (qsizetype k = printed; k < words.size(); ++k) EXPECT_FALSE(page.word(words[k])) << words[k].toStdString();
        EXPECT_EQ(printed < words.size(), !c.cut.isEmpty());
        EXPECT_TRUE(page.word(QStringLiteral("Dipiki"))) << "the second footnote whole";
        if (QString::fromUtf8(c.description).contains(QStringLiteral("İkinci"))) {
            const auto first = page.word(QStringLiteral("Birinci")), second = page.word(QStringLiteral("İkinci")),
                       next = page.word(QStringLiteral("K2"));
            ASSERT_TRUE(first && second && next);
            EXPECT_NEAR(second->x, first->x, kNear);
            EXPECT_GT(second->y, first->y);
            EXPECT_LT(second->y, next->y);
        }
    }
}
