// The renderer's reading of the layout and its placement rules, drawn on a PDF
// page and read back. Runs under tr_TR.UTF-8 (decimal comma) and en_US.UTF-8.
#include "layout/layout_records.h"
#include "layout/render_layout.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>

#include "layout/placement_rules.h"
#include "layout/rendered_pdf.h"

#include <gtest/gtest.h>

using namespace belgeon;
using namespace belgeon::test;

namespace {

const QStringList kColumns = {"ID", "baslik", "unvan", "adres", "tutar", "miktar", "aciklama", "fiyat", "kod"};

// One header field of each placement, four line columns, a total with its caption and a note.
RenderConfiguration testConfiguration() {
    RenderConfiguration c;
    c.keys = {"Baslik", "Unvan", "Adres", "Tutar", "Miktar", "Aciklama", "Fiyat", "Toplam", "Not", "Kod"};
    c.rowOrder = "ID";
    c.header = {
        {"Baslik", Placement::Text, "baslik"},
        {"Unvan", Placement::Wrapped, "unvan"},
        {"Adres", Placement::LineBreaks, "adres"},
        {"Tutar", Placement::Amount, "tutar"},
    };
    c.lineColumns = {
        {"Miktar", LineColumn::Kind::Amount, "miktar"},
        {"Aciklama", LineColumn::Kind::Description, "aciklama"},
        {"Fiyat", LineColumn::Kind::FormattedAmount, "fiyat"},
        {"Kod", LineColumn::Kind::Text, "kod"},
    };
    c.captions = {{"Toplam", "toplamEtiket", {}, {}}};
    c.closing = {{"Toplam", Placement::Amount, "toplam"}, {"Not", Placement::Text, "not"}};
    return c;
}

// A row: ID, then the named columns' values (others Null).
QVariantList row(int id, const QHash<QString, QVariant>& values) {
    QVariantList r;
    for (const QString& c : kColumns) r << (c == "ID" ? QVariant(id) : values.value(c));
    return r;
}

DocumentSnapshot snapshot(const QList<LayoutFieldRecord>& layout, const QList<QVariantList>& rows,
                          const QString& spacing = QStringLiteral("0,50")) {
    DocumentSnapshot s;
    s.layout = layout;
    s.rows = storedRows(kColumns, rows);
    s.lineSpacing = spacing;
    s.amountDecimals = QStringLiteral("2");
    return s;
}

void expectAt(const std::optional<PlacedWord>& w, double x, double y, const std::string& what) {
    ASSERT_TRUE(w) << what;
    EXPECT_NEAR(w->x, x, kNear) << what;
    EXPECT_NEAR(w->y, y, kNear) << what;
}

}  // namespace

TEST(LayoutReading, AFieldIsDrawnAtTheLastRowOfItsExactKeyWhenXAndYAreSet) {
    struct Case {
        const char* name;
        QList<LayoutFieldRecord> layout;
        std::optional<QPointF> at;
    } cases[] = {
        {"placed", {layoutRow(1, "Baslik", 5, 3)}, QPointF(5, 3)},
        {"the later of two rows", {layoutRow(1, "Baslik", 5, 3), layoutRow(2, "Baslik", 7, 4)}, QPointF(7, 4)},
        {"near the corner", {layoutRow(1, "Baslik", 0.3, 0.5)}, QPointF(0.3, 0.5)},
        {"key in lower case", {layoutRow(1, "baslik", 5, 3)}, std::nullopt},
        {"unknown key", {layoutRow(1, "Başlık", 5, 3)}, std::nullopt},
        {"X 0", {layoutRow(1, "Baslik", 0, 3)}, std::nullopt},
        {"Y 0", {layoutRow(1, "Baslik", 5, 0)}, std::nullopt},
        {"X without value", {layoutRow(1, "Baslik", std::nullopt, 3)}, std::nullopt},
        {"the later row unplaces it", {layoutRow(1, "Baslik", 5, 3), layoutRow(2, "Baslik", 0, 0)}, std::nullopt},
    };
    for (const Case& c : cases) {
        const RenderedPdf page(snapshot(c.layout, {row(1, {{"baslik", "SATICI"}})}), testConfiguration());
        ASSERT_TRUE(page.ok) << c.name;
        const auto w = page.word("SATICI");
        if (!c.at) {
            EXPECT_FALSE(w) << c.name;
            continue;
        }
        expectAt(w, c.at->x(), c.at->y(), c.name);
    }
}

TEST(LayoutReading, ALineColumnNeedsOnlyItsXAndStandsAtItsYPlusTheRowOffset) {
    const QList<QVariantList> rows = {row(1, {{"miktar", "M1"}}), row(2, {{"miktar", "M2"}})};
    {
        const RenderedPdf page(snapshot({layoutRow(1, "Miktar", 4, 0)}, rows), testConfiguration());
        const auto m1 = page.word("M1"), m2 = page.word("M2");
        ASSERT_TRUE(m1 && m2);
        EXPECT_NEAR(m1->y, 0, kNear);
        EXPECT_NEAR(m2->y, 0.5, kNear);
        EXPECT_NEAR(m1->right, 6, kNear);
    }
    const RenderedPdf unplaced(snapshot({layoutRow(1, "Miktar", 0, 5)}, rows), testConfiguration());
    EXPECT_TRUE(unplaced.words.isEmpty()) << unplaced.texts().join(' ').toStdString();
}

TEST(PlacementRules, AmountsEndTwoCentimetresRightOfXAndCaptionsStartFourLeft) {
    auto page = PageTarget::forPdf(TempFolder().file("m.pdf"), QPageSize(QPageSize::A4));
    page->setFont("Arial", 10);
    const QString amount = localeForm("1.500,00"), wide = localeForm("123.456.789.012,00");
    DocumentSnapshot s = snapshot({layoutRow(1, "Tutar", 15, 2), layoutRow(2, "Toplam", 15, 8)},
                                  {row(1, {{"tutar", amount}})});
    s.values = {{"toplam", wide}, {"toplamEtiket", QStringLiteral("Ara Toplam")}};
    const RenderedPdf out(s, testConfiguration());
    const auto a = out.word(amount);
    ASSERT_TRUE(a);
    EXPECT_NEAR(a->right, 17, kNear);
    EXPECT_NEAR(a->x, 17 - page->textWidth(amount), kNear);
    EXPECT_NEAR(a->y, 2, kNear);
    // wider than the box: it reaches left of X
    const auto w = out.word(wide);
    ASSERT_TRUE(w);
    EXPECT_NEAR(w->right, 17, kNear);
    EXPECT_LT(w->x, 15);
    expectAt(out.word("Ara"), 11, 8, "caption");
}

// A caption whose amount reaches into it moves left, to end a gap before the
// amount; one the amount does not reach stays caption_offset left of X.
TEST(PlacementRules, ACaptionKeepsClearOfAnAmountThatReachesIntoIt) {
    const struct {
        const char* amount;
        bool moved;
    } cases[] = {{"1.500,00", false}, {"12.345.678.901,23", true}};
    for (const auto& c : cases) {
        const QString amount = localeForm(c.amount);
        DocumentSnapshot s = snapshot({layoutRow(1, "Toplam", 15, 8)}, {});
        s.values = {{"toplam", amount}, {"toplamEtiket", QStringLiteral("Tahsil Edilecek Tutar")}};
        const RenderedPdf out(s, testConfiguration());
        const auto caption = out.word("Tahsil"), last = out.word("Tutar"), figure = out.word(amount);
        ASSERT_TRUE(caption && last && figure) << c.amount;
        EXPECT_NEAR(figure->right, 17, kNear) << c.amount;
        EXPECT_LT(last->right, figure->x) << c.amount;
        if (c.moved) {
            EXPECT_NEAR(last->right, figure->x - kCaptionGap, kNear) << c.amount;
            EXPECT_LT(caption->x, 11 - kNear) << c.amount;
        } else {
            EXPECT_NEAR(caption->x, 11, kNear) << c.amount;
        }
    }
}

// A closing text wider than what is left of the paper right of its X goes on
// below, one line spacing lower each time: cut at a blank, or inside a word
// wider than the paper; nothing is lost and nothing passes the edge.
TEST(PlacementRules, AClosingTextWiderThanThePaperGoesOnBelow) {
    const QString longWord = QStringLiteral("DOKSANDOKUZMİLYARDOKUZYÜZDOKSANDOKUZMİLYONDOKUZYÜZDOKSANDOKUZBİNDOKUZYÜZDOKSANDOKUZ");
    const struct {
        QString text;
        int lines;
    } cases[] = {
        {QStringLiteral("Kısa bir not."), 1},
        {QStringLiteral("Ödeme vadesi fatura tarihinden itibaren otuz gündür; geç ödemelerde aylık yüzde iki "
                        "gecikme faizi uygulanır ve tahsilat masrafları alıcıya aittir."),
         2},
        {QStringLiteral("Yalnız, ") + longWord + QStringLiteral(" TL DOKSANDOKUZ Kr"), 2},
    };
    for (const auto& c : cases) {
        RenderConfiguration config = testConfiguration();
        DocumentSnapshot s = snapshot({layoutRow(1, "Not", 3, 20)}, {});
        s.values = {{"not", c.text}};
        const RenderedPdf page(s, config);
        ASSERT_FALSE(page.words.isEmpty());
        QSet<int> rows;
        QString read;
        for (const PlacedWord& w : page.words) {
            EXPECT_LE(w.right, 21 + kNear) << w.text.toStdString();
            const double row = (w.y - 20) / 0.5;
            EXPECT_NEAR(row, std::round(row), kNear) << w.text.toStdString();
            rows.insert(int(std::round(row)));
            read += w.text;
        }
        EXPECT_EQ(rows.size(), c.lines) << c.text.toStdString();
        EXPECT_EQ(read, QString(c.text).remove(u' ')) << "every character, in order";
        expectAt(page.words.first(), 3, 20, c.text.toStdString());
    }
}

// The title wraps inside its field's width, its second line one line spacing
// lower, never less than a text line: lines of 20 pt under a spacing of 0,5
// stand one text line apart.
TEST(PlacementRules, AWrappedTitlePutsItsSecondLineOneLineSpacingLower) {
    const QString title = QStringLiteral("AAAAAAAAAAAAAAAAAAAA BBBBBBBB");
    struct Case {
        double points;
        const char* spacing;
        double below;
    } cases[] = {{10, "0,50", 0.5}, {8, "0,50", 0.5}, {12, "0.50", 0.5}, {20, "0,5", 0.5}, {10, "1", 1},
                 // no number above 0: the delivered spacing
                 {10, "", 0.5}, {10, "abc", 0.5}, {10, "0", 0.5}, {10, "-1", 0.5}};
    for (const Case& c : cases) {
        auto measure = PageTarget::forPdf(TempFolder().file("m.pdf"), QPageSize(QPageSize::A4));
        measure->setFont("Arial", c.points);
        // The field holds the first word and not the title.
        const double width = measure->textWidth("AAAAAAAAAAAAAAAAAAAA ");
        const RenderedPdf page(
            snapshot({layoutRow(1, "Unvan", 2, 3, width)}, {row(1, {{"unvan", title}})}, QString(c.spacing)),
            testConfiguration(), "Arial", c.points);
        const std::string what = std::to_string(c.points) + " pt, spacing " + c.spacing;
        expectAt(page.word("AAAAAAAAAAAAAAAAAAAA"), 2, 3, what);
        expectAt(page.word("BBBBBBBB"), 2, 3 + std::max(c.below, page.lineHeight), what);
    }
    // fits its width: one line
    const RenderedPdf wide(snapshot({layoutRow(1, "Unvan", 2, 3, 12)}, {row(1, {{"unvan", title}})}),
                           testConfiguration());
    const auto rest = wide.word("BBBBBBBB");
    ASSERT_TRUE(rest);
    EXPECT_NEAR(rest->y, 3, kNear);
    EXPECT_GT(rest->x, wide.word("AAAAAAAAAAAAAAAAAAAA")->right);
}

TEST(PlacementRules, LineBreaksGiveOneTextLineEachUpToTheLastOne) {
    struct Case {
        const char* text;
        QList<std::pair<const char*, int>> lines;  // word, text line from the first
        QStringList absent;
        bool keepTail = false;
    } cases[] = {
        {"Bir\r\nIki\r\n", {{"Bir", 0}, {"Iki", 1}}, {}},
        {"Bir\r\n\r\nUc\r\n", {{"Bir", 0}, {"Uc", 2}}, {}},
        {"Bir\r\nIki", {{"Bir", 0}}, {"Iki"}},
        {"Tek", {{"Tek", 0}}, {}},
        {"\r\nIki\r\n", {{"Iki", 1}}, {}},
        {"Bir\r\nIki", {{"Bir", 0}, {"Iki", 1}}, {}, true},  // a configuration that keeps the tail
    };
    for (const Case& c : cases) {
        RenderConfiguration config = testConfiguration();
        config.printTextAfterLastBreak = c.keepTail;
        const RenderedPdf page(snapshot({layoutRow(1, "Adres", 3, 4)}, {row(1, {{"adres", c.text}})}), config);
        for (const auto& [word, line] : c.lines) expectAt(page.word(word), 3, 4 + line * page.lineHeight, c.text);
        for (const QString& w : c.absent) EXPECT_FALSE(page.word(w)) << c.text;
    }
}

TEST(PlacementRules, OneLinePutsTheLinesOfATextSideBySideAtTheFieldsPlace) {
    struct Case {
        const char* text;
        QStringList words;  // in reading order, all on the field's Y
    } cases[] = {
        {"Atatürk Cad.\r\nKadıköy İstanbul\r\n", {"Atatürk", "Cad.", "Kadıköy", "İstanbul"}},
        {"Bir\nIki\rUc", {"Bir", "Iki", "Uc"}},
        {"\r\n  Bir \r\n\r\n Iki", {"Bir", "Iki"}},
        {"Tek", {"Tek"}},
    };
    for (const Case& c : cases) {
        RenderConfiguration config = testConfiguration();
        config.header[2].placement = Placement::OneLine;
        const RenderedPdf page(snapshot({layoutRow(1, "Adres", 3, 4)}, {row(1, {{"adres", c.text}})}), config);
        EXPECT_EQ(page.texts(), c.words) << c.text;
        ASSERT_FALSE(page.words.isEmpty()) << c.text;
        expectAt(page.words.first(), 3, 4, c.text);
        for (qsizetype i = 0; i < page.words.size(); ++i) {
            EXPECT_NEAR(page.words[i].y, 4, kNear) << c.text;
            if (i > 0) EXPECT_GT(page.words[i].x, page.words[i - 1].right) << c.text;
        }
    }
}

TEST(LineRows, RowsFollowByIdOneSpacingApartAndAWrappedDescriptionTakesTwo) {
    // rows held out of order: drawn by ID
    const QList<QVariantList> rows = {
        row(3, {{"miktar", "M3"}, {"aciklama", "Uc"}}),
        row(1, {{"miktar", "M1"}, {"aciklama", "Bir"}}),
        row(2, {{"miktar", "M2"}, {"aciklama", "Uzunaciklamasatiri ikiyebolunur"}}),
        row(4, {{"miktar", "M4"}}),
    };
    const QList<LayoutFieldRecord> layout = {layoutRow(1, "Miktar", 2, 10), layoutRow(2, "Aciklama", 5, 10, 3)};
    struct Case {
        const char* spacing;
        double step;
    } cases[] = {{"0,50", 0.5}, {"0.50", 0.5}, {"0,4", 0.4}, {"1", 1},
                 // no number above 0: the delivered spacing
                 {"", 0.5}, {"0", 0.5}, {"0,00", 0.5}, {"-0,4", 0.5}, {"abc", 0.5}};
    for (const Case& c : cases) {
        const RenderedPdf page(snapshot(layout, rows, c.spacing), testConfiguration());
        const std::string what = std::string("spacing ") + c.spacing;
        expectAt(page.word("Bir"), 5, 10, what);
        EXPECT_NEAR(page.word("M1")->y, 10, kNear) << what;
        EXPECT_NEAR(page.word("M2")->y, 10 + c.step, kNear) << what;
        expectAt(page.word("Uzunaciklamasatiri"), 5, 10 + c.step, what);
        // the rest of the description one spacing lower, after the row
        expectAt(page.word("ikiyebolunur"), 5, 10 + 2 * c.step, what);
        EXPECT_NEAR(page.word("M3")->y, 10 + 3 * c.step, kNear) << what;
        expectAt(page.word("Uc"), 5, 10 + 3 * c.step, what);
        EXPECT_NEAR(page.word("M4")->y, 10 + 4 * c.step, kNear) << what;
    }
}

TEST(LineRows, AValueThatDoesNotReadBlanksOnlyItsPlace) {
    const QList<LayoutFieldRecord> layout = {layoutRow(1, "Miktar", 2, 10), layoutRow(2, "Fiyat", 8, 10),
                                             layoutRow(3, "Baslik", 2, 2), layoutRow(4, "Not", 2, 20)};
    const QList<QVariantList> rows = {
        row(1, {{"miktar", "M1"}, {"fiyat", localeForm("1250,5")}, {"baslik", QVariant()}}),
        row(2, {{"miktar", "M2"}, {"fiyat", "on lira"}}),
        row(3, {{"miktar", QVariant()}, {"fiyat", ""}}),
    };
    DocumentSnapshot s = snapshot(layout, rows);
    s.values = {{"not", std::nullopt}};
    const RenderedPdf page(s, testConfiguration());
    EXPECT_TRUE(page.word(localeForm("1.250,50")));
    EXPECT_TRUE(page.word("M1") && page.word("M2"));
    EXPECT_FALSE(page.word("on")) << "an amount that does not read";
    EXPECT_EQ(page.words.size(), 3) << page.texts().join(' ').toStdString();  // nothing for Null or empty values

    // decimals that are no number: no formatted amount, the rest as before
    s.amountDecimals = "iki";
    const RenderedPdf noDecimals(s, testConfiguration());
    EXPECT_EQ(noDecimals.texts(), QStringList({"M1", "M2"}));
}

TEST(LineRows, WithoutStoredRowsOnlyTheClosingFieldsAreDrawn) {
    DocumentSnapshot s = snapshot({layoutRow(1, "Baslik", 2, 2), layoutRow(2, "Toplam", 10, 20),
                                   layoutRow(3, "Not", 2, 22)},
                                  {});
    s.values = {{"toplam", localeForm("10,00")}, {"not", QStringLiteral("Teşekkürler")},
                {"toplamEtiket", QStringLiteral("Toplam:")}};
    const RenderedPdf page(s, testConfiguration());
    const auto total = page.word(localeForm("10,00"));
    ASSERT_TRUE(total);
    EXPECT_NEAR(total->right, 12, kNear);
    EXPECT_NEAR(total->y, 20, kNear);
    expectAt(page.word("Teşekkürler"), 2, 22, "note");
    expectAt(page.word("Toplam:"), 6, 20, "caption");
    EXPECT_EQ(page.words.size(), 3);
}

TEST(LineRows, TheRowsThatReachThePaperAreCountedWithTheRenderersOwnPlacement) {
    // Rows from Y 20 at 0,5 on A4 (29,7 high): row k (from 0) stands at 20 + 0,5 k.
    const QList<LayoutFieldRecord> layout = {layoutRow(1, "Miktar", 2, 20), layoutRow(2, "Aciklama", 5, 20, 3)};
    const QString wraps = QStringLiteral("Uzunaciklamasatiri ikiyebolunur");
    struct Case {
        int rows;
        int wrapped;  // the row (from 0) whose description wraps; -1: none
        int onPaper;
    } cases[] = {
        {10, -1, 10},  // all on the page
        {19, -1, 19},  // the last one at 29: its line ends above 29,7
        {60, -1, 19},  // the 20th at 29,5 would be cut
        {60, 2, 18},   // a wrapped description takes a row's place
        {60, 18, 18},  // the second line of the 19th falls off: that row does not reach the paper whole
        {0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, row " << c.wrapped << " wrapped");
        QList<QVariantList> rows;
        for (int k = 0; k < c.rows; ++k)
            rows << row(k + 1, {{"miktar", QStringLiteral("M%1").arg(k + 1)},
                                {"aciklama", k == c.wrapped ? wraps : QStringLiteral("Kalem")}});
        const DocumentSnapshot s = snapshot(layout, rows);
        TempFolder folder;
        auto measure = PageTarget::forPdf(folder.file("olcu.pdf"), QPageSize(QPageSize::A4));
        measure->setFont(QStringLiteral("Arial"), 10);
        const LinesOnPaper count = linesOnPaper(*measure, s, testConfiguration());
        EXPECT_EQ(count.lines, c.rows);
        EXPECT_EQ(count.onPaper, c.onPaper);
        EXPECT_EQ(count.left(), c.rows - c.onPaper);

        // The drawing agrees: the rows counted stand whole on the page, the others are not drawn at all.
        const RenderedPdf page(s, testConfiguration());
        auto whole = [&](const QString& text) {
            const auto w = page.word(text);
            return w && w->y + page.lineHeight <= 29.7;
        };
        for (int k = 0; k < c.rows; ++k) {
            const QString code = QStringLiteral("M%1").arg(k + 1);
            EXPECT_EQ(page.word(code).has_value(), k < c.onPaper) << "M" << k + 1;
            if (k < c.onPaper) EXPECT_TRUE(whole(code) && (k != c.wrapped || whole("ikiyebolunur"))) << "M" << k + 1;
        }
        EXPECT_EQ(page.word("ikiyebolunur").has_value(), c.wrapped >= 0 && c.wrapped < c.onPaper);
    }
}

TEST(LineRows, ARowThatWouldPrintOverAnotherFieldIsLeftOffWithEveryRowAfterIt) {
    // Rows from Y 20 at 0,5 on A4: quantities end at 4, descriptions from 5 (3 wide).
    const QList<LayoutFieldRecord> rowsLayout = {layoutRow(1, "Miktar", 2, 20), layoutRow(2, "Aciklama", 5, 20, 3)};
    const QString wraps = QStringLiteral("Uzunaciklamasatiri ikiyebolunur");
    struct Case {
        const char* name;
        QList<LayoutFieldRecord> fields;
        QHash<QString, Text> values;
        int wrapped;  // the row (from 0) whose description wraps; -1: none
        int onPaper;
        RowsStop stop;
        const char* field = "";  // the field the question names
    } cases[] = {
        {"a total whose caption stands over the descriptions", {layoutRow(3, "Toplam", 9, 24)},
         {{"toplam", QStringLiteral("10")}, {"toplamEtiket", QStringLiteral("Toplam:")}}, -1, 8, RowsStop::Field, "Toplam"},
        // Its caption prints nothing here, but its place on the form ends the rows' room.
        {"the same total beside the rows, its caption without a text", {layoutRow(3, "Toplam", 10, 24)},
         {{"toplam", QStringLiteral("10")}}, -1, 8, RowsStop::Field, "Toplam"},
        {"the same total beside the rows, clear of them with its caption", {layoutRow(3, "Toplam", 12.5, 24)},
         {{"toplam", QStringLiteral("10")}}, -1, 19, RowsStop::Foot},
        {"a note across the quantities", {layoutRow(3, "Not", 1, 23)}, {{"not", QStringLiteral("Teşekkür ederiz, yine bekleriz")}}, -1, 6, RowsStop::Field, "Not"},
        {"a header field that a row would reach into", {layoutRow(3, "Baslik", 5, 21.2)},
         {{"not", std::nullopt}}, -1, 2, RowsStop::Field, "Baslik"},
        // The room holds two lines, and a cell at most half of them: the description is cut to one.
        {"a note under the second line of a wrapped description", {layoutRow(3, "Not", 5, 21)},
         {{"not", QStringLiteral("Not")}}, 1, 2, RowsStop::Field, "Not"},
        // Four text lines from 19: the fourth would stand on the first row, and is left off instead.
        {"an address placed above the rows, reaching into them", {layoutRow(3, "Adres", 5, 19)},
         {{"not", std::nullopt}}, -1, 19, RowsStop::Foot},
        {"an address placed above the rows, ending above them", {layoutRow(3, "Adres", 5, 18)},
         {{"not", std::nullopt}}, -1, 19, RowsStop::Foot},
        {"a total at the first row's height, its amount over the descriptions", {layoutRow(3, "Toplam", 3.5, 20)},
         {{"toplam", QStringLiteral("10")}}, -1, 0, RowsStop::Field, "Toplam"},
        {"a total at the first row's height right of the rows", {layoutRow(3, "Toplam", 12, 20)},
         {{"toplam", QStringLiteral("10")}, {"toplamEtiket", QStringLiteral("Toplam:")}}, -1, 19, RowsStop::Foot},
        {"a total at the third row's height over the quantities", {layoutRow(3, "Toplam", 2, 21)},
         {{"toplam", QStringLiteral("10")}}, -1, 2, RowsStop::Field, "Toplam"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QVariantList> rows;
        for (int k = 0; k < 60; ++k)
            rows << row(k + 1, {{"miktar", QStringLiteral("M%1").arg(k + 1)},
                                {"aciklama", k == c.wrapped ? wraps : QStringLiteral("Kalem")},
                                {"baslik", QStringLiteral("SATICI")},
                                {"adres", QStringLiteral("Bir\r\nIki\r\nUc\r\nDort\r\n")}});
        DocumentSnapshot s = snapshot(rowsLayout + c.fields, rows);
        s.values = c.values;
        TempFolder folder;
        auto measure = PageTarget::forPdf(folder.file("olcu.pdf"), QPageSize(QPageSize::A4));
        measure->setFont(QStringLiteral("Arial"), 10);
        const LinesOnPaper count = linesOnPaper(*measure, s, testConfiguration());
        EXPECT_EQ(count.lines, 60);
        EXPECT_EQ(count.onPaper, c.onPaper);
        EXPECT_EQ(count.stop, c.stop);
        EXPECT_EQ(count.field.toStdString(), c.field);

        // The drawing agrees: the rows counted and nothing of the others.
        const RenderedPdf page(s, testConfiguration());
        for (int k = 0; k < 60; ++k)
            EXPECT_EQ(page.word(QStringLiteral("M%1").arg(k + 1)).has_value(), k < c.onPaper) << "M" << k + 1;
        EXPECT_EQ(crowdedWords(page, 21.0, 29.7).join(u'\n').toStdString(), "");
    }
}

// A description wider than its column goes on below inside it, cut at a blank
// or, in a word wider than the column, between two characters: every character
// printed, nothing over the row's next column or past the paper's edge, and
// the next row below its last line.
TEST(LineRows, ADescriptionGoesOnBelowInsideItsColumn) {
    QString sentence;
    while (sentence.size() < 150) sentence += QStringLiteral("Kesilmiş ve kenarları taşlanmış paslanmaz çelik levha ");
    sentence = sentence.left(150).trimmed();
    const QString word = QStringLiteral("ÇELİKLEVHA").repeated(6);
    const QString price = localeForm("1.234,50");
    struct Case {
        const char* name;
        QString description;
        std::optional<double> width;
        double x;
        std::optional<double> priceX;  // a price column right of the description
    } cases[] = {
        {"150 characters in a column 3 wide", sentence, 3, 5, std::nullopt},
        {"a word of 60 characters in a column 3 wide", word, 3, 5, std::nullopt},
        {"150 characters, a column wider than the room before the price", sentence, 8, 5, 9},
        {"a word of 60 characters, a column without width before the price", word, std::nullopt, 5, 12},
        {"150 characters by the paper's edge", sentence, 10, 17, std::nullopt},
        {"a word of 60 characters by the paper's edge", word, 10, 17, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<LayoutFieldRecord> layout = {layoutRow(1, "Miktar", 2, 10), layoutRow(2, "Aciklama", c.x, 10, c.width)};
        if (c.priceX) layout << layoutRow(3, "Fiyat", *c.priceX, 10);
        const QList<QVariantList> rows = {
            row(1, {{"miktar", "M1"}, {"aciklama", c.description}, {"fiyat", localeForm("1234,5")}}),
            row(2, {{"miktar", "M2"}, {"aciklama", "Kalem"}}),
        };
        const RenderedPdf page(snapshot(layout, rows), testConfiguration());
        EXPECT_EQ(crowdedWords(page, 21.0, 29.7).join(u'\n').toStdString(), "");
        const auto second = page.word("M2");
        ASSERT_TRUE(second);
        double right = 21.0;
        if (c.width) right = std::min(right, c.x + *c.width);
        if (const auto p = page.word(price)) right = std::min(right, p->x);
        QString read;
        double last = 10;
        for (const PlacedWord& w : page.words) {
            if (w.y >= second->y - kNear || w.text == "M1" || w.text == price) continue;
            EXPECT_GE(w.x, c.x - kNear) << w.text.toStdString();
            EXPECT_LE(w.right, right + kNear) << w.text.toStdString();
            const double line = (w.y - 10) / 0.5;
            EXPECT_NEAR(line, std::round(line), kNear) << w.text.toStdString();
            last = std::max(last, w.y);
            read += w.text;
        }
        EXPECT_EQ(read, QString(c.description).remove(u' ')) << "every character, in order";
        EXPECT_GT(last, 10 + kNear) << "on more than one line";
        EXPECT_NEAR(second->y, last + 0.5, kNear) << "the next row below the last line";
    }
}

// The title keeps its two lines, and a line that would pass the paper's right
// edge goes on below.
TEST(PlacementRules, ATitleNeverPassesThePapersEdge) {
    const struct {
        const char* title;
        double x, width;
    } cases[] = {
        {"ÖZGÜNEYLERENDÜSTRİYELMAKİNEİNŞAATTAAHHÜTGIDATEKSTİLSANAYİ", 12, 6},
        {"Özgüneyler Endüstriyel Makine İnşaat Taahhüt Gıda Tekstil Sanayi ve Dış Ticaret Limited Şirketi", 14, 3},
    };
    for (const auto& c : cases) {
        const QString title = QString::fromUtf8(c.title);
        const RenderedPdf page(snapshot({layoutRow(1, "Unvan", c.x, 3, c.width)}, {row(1, {{"unvan", title}})}),
                               testConfiguration());
        EXPECT_EQ(crowdedWords(page, 21.0, 29.7).join(u'\n').toStdString(), "") << c.title;
        QString read;
        for (const PlacedWord& w : page.words) read += w.text;
        EXPECT_EQ(read, QString(title).remove(u' ')) << c.title;
        ASSERT_FALSE(page.words.isEmpty());
        expectAt(page.words.first(), c.x, 3, c.title);
    }
}

// Where the layout places no line column no row prints, and none is left off.
TEST(LineRows, ALayoutWithoutALineColumnLeavesNoRowOff) {
    QList<QVariantList> rows;
    for (int k = 0; k < 3; ++k) rows << row(k + 1, {{"miktar", "M"}, {"baslik", "SATICI"}});
    DocumentSnapshot s = snapshot({layoutRow(1, "Baslik", 2, 2), layoutRow(2, "Miktar", 0, 10)}, rows);
    TempFolder folder;
    auto measure = PageTarget::forPdf(folder.file("olcu.pdf"), QPageSize(QPageSize::A4));
    measure->setFont(QStringLiteral("Arial"), 10);
    const LinesOnPaper count = linesOnPaper(*measure, s, testConfiguration());
    EXPECT_EQ(count.left(), 0);
    const RenderedPdf page(s, testConfiguration());
    EXPECT_EQ(page.texts(), QStringList{"SATICI"});
}

// The question names what stands in the way of the rows, unless it is the paper's foot.
TEST(LineRows, TheRowsQuestionNamesWhatStopsTheRows) {
    const struct {
        RowsStop stop;
        const char* field;
        const char* text;
    } cases[] = {
        {RowsStop::Foot, "", "8 satırından 2 tanesi kağıda sığıyor; kalan 6 satır yazdırılmayacak."},
        {RowsStop::Field, "Fatura Notları",
         "8 satırından 2 tanesi kağıda sığıyor; kalan 6 satır \"Fatura Notları\" alanının üzerine geleceği için "
         "yazdırılmayacak."},
        {RowsStop::RightEdge, "", "8 satırından 2 tanesi kağıda sığıyor; kalan 6 satır kağıdın sağ kenarını aşacağı için "
                                  "yazdırılmayacak."},
    };
    for (const auto& c : cases) {
        LinesOnPaper lines;
        lines.lines = 8;
        lines.onPaper = 2;
        lines.stop = c.stop;
        lines.field = QString::fromUtf8(c.field);
        EXPECT_EQ(linesLeftOffText(lines).toStdString(), c.text);
        EXPECT_EQ(linesLeftOffQuestion(lines).toStdString(), std::string("Bu belgenin ") + c.text + " Yine de yazdırılsın mı?");
    }
}

// The question tells a field left off whole from one cut in part, and names
// each column whose cells are left off with the rows they are left off in.
TEST(LineRows, TheQuestionSaysWhatIsLeftOffWholeInPartAndWhichCells) {
    const struct {
        const char* name;
        QStringList cut, whole;
        QList<LinesOnPaper::Cells> cells;
        const char* text;
    } cases[] = {
        {"a note cut in part", {"Fatura Notları"}, {}, {},
         "\"Fatura Notları\" alanının metni yerine sığmıyor; sığmayan kısmı yazdırılmayacak."},
        {"a total left off whole", {"Ara Toplam"}, {"Ara Toplam"}, {}, "\"Ara Toplam\" alanı yerine sığmıyor; hiç yazdırılmayacak."},
        {"two totals left off whole and a note in part", {"Fatura Notları", "Ara Toplam", "KDV Tutarı"},
         {"Ara Toplam", "KDV Tutarı"}, {},
         "\"Fatura Notları\" alanının metni yerine sığmıyor; sığmayan kısmı yazdırılmayacak. \"Ara Toplam\", "
         "\"KDV Tutarı\" alanları yerine sığmıyor; hiçbiri yazdırılmayacak."},
        {"the cells of two columns", {}, {}, {{"Miktar", 1}, {"Birim Fiyat", 3}},
         "\"Miktar\" sütununun 1 satırdaki değeri sütununa sığmıyor; yazdırılmayacak. \"Birim Fiyat\" sütununun 3 "
         "satırdaki değerleri sütununa sığmıyor; yazdırılmayacak."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinesOnPaper lines;
        lines.lines = lines.onPaper = 3;
        lines.textsCut = c.cut;
        lines.leftOffWhole = c.whole;
        lines.cellsLeftOff = c.cells;
        EXPECT_TRUE(lines.leavesOff());
        EXPECT_EQ(linesLeftOffText(lines).toStdString(), c.text);
    }
    // The discount total is not named as the rows' discount column.
    EXPECT_EQ(fieldName(QStringLiteral("IskontoToplam")).toStdString(), "Toplam İskonto");
    EXPECT_NE(fieldName(QStringLiteral("IskontoToplam")), fieldName(QStringLiteral("Iskonto")));
}

namespace {

LinesOnPaper countedOnA4(const DocumentSnapshot& s, const RenderConfiguration& config = testConfiguration()) {
    TempFolder folder;
    auto measure = PageTarget::forPdf(folder.file("olcu.pdf"), QPageSize(QPageSize::A4));
    measure->setFont(QStringLiteral("Arial"), 10);
    return linesOnPaper(*measure, s, config);
}

}  // namespace

// A field's text goes on below inside the paper and its field where the paper
// is free; its own line breaks start at its X; what would pass the paper or
// land on another field's text is cut at a word and its field named. Every
// other field keeps its text whole.
TEST(FieldTexts, ATextStaysOnThePaperAndOffOtherTextsOrItsFieldIsNamed) {
    const QString note = numberedWords("Not", 240), title = numberedWords("Unvan", 258);
    struct Case {
        const char* name;
        QList<LayoutFieldRecord> layout;
        QString text;  // the note's, or with `titled` the title's
        QStringList cut;
        bool titled = false;
        const char* spacing = "0,50";
    } cases[] = {
        {"a note wider than the paper, free paper below", {layoutRow(1, "Not", 1, 20)}, note, {}},
        {"the same note by the foot", {layoutRow(1, "Not", 1, 28.6)}, note, {"Not"}},
        {"the same note above another field", {layoutRow(1, "Not", 1, 20), layoutRow(2, "Baslik", 1, 20.5)}, note, {"Not"}},
        // Its lines below end left of the total and go on below it.
        {"the same note above a total", {layoutRow(1, "Not", 1, 20), layoutRow(2, "Toplam", 10, 20.5)}, note, {}},
        {"the same note under a spacing smaller than its text", {layoutRow(1, "Not", 1, 20)}, note, {}, false, "0,20"},
        {"a note of lines, each at its X", {layoutRow(1, "Not", 6, 20)}, "Bir\r\nIki\nUc", {}},
        {"a note of lines, its last one below the foot", {layoutRow(1, "Not", 6, 28.9)}, "Bir\r\nIki\nUc", {"Not"}},
        {"a title inside its width, over the address", {layoutRow(1, "Unvan", 1, 3, 14), layoutRow(2, "Adres", 1, 4)},
         title, {"Ünvan"}, true},
        {"a title inside its width, free paper below", {layoutRow(1, "Unvan", 1, 3, 14)}, title, {}, true},
        {"a title beside the paper's edge", {layoutRow(1, "Unvan", 18, 3, 14)}, title, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentSnapshot s = snapshot(c.layout, {row(1, {{"baslik", "SATICI"}, {"adres", "Atatürk Cad.\r\n"},
                                                         {"unvan", c.titled ? c.text : QStringLiteral("Firma")}})},
                                      c.spacing);
        s.values = {{"toplam", QStringLiteral("10")}, {"not", c.titled ? QStringLiteral("Not") : c.text}};
        const RenderedPdf page(s, testConfiguration());
        EXPECT_EQ(crowdedWords(page, 21.0, 29.7).join(u'\n').toStdString(), "");
        const LinesOnPaper counted = countedOnA4(s);
        EXPECT_EQ(counted.textsCut, c.cut);
        EXPECT_EQ(counted.leavesOff(), !c.cut.isEmpty());
        // Cut at a word: what is printed is the text's beginning; the other fields whole.
        const QStringList missing = unprinted(page, c.text), words = c.text.split(QRegularExpression("\\s+"));
        EXPECT_EQ(missing.isEmpty(), c.cut.isEmpty()) << missing.join(' ').toStdString();
        EXPECT_EQ(words.mid(words.size() - missing.size()), missing);
        for (const LayoutFieldRecord& f : c.layout)
            if (*f.alan_adi == "Baslik") EXPECT_TRUE(page.word("SATICI"));
            else if (*f.alan_adi == "Adres") EXPECT_TRUE(page.word("Atatürk") && page.word("Cad."));
            else if (*f.alan_adi == "Toplam") EXPECT_TRUE(page.word("10"));
        // Each line of the text at the field's X, a text line or more below the one before.
        double last = -1;
        for (const PlacedWord& w : page.words) {
            if (!words.contains(w.text)) continue;
            if (std::abs(w.y - last) > kNear) {
                EXPECT_NEAR(w.x, c.layout.first().dikey.value(), kNear) << w.text.toStdString();
                if (last >= 0) EXPECT_GE(w.y, last + page.lineHeight - kNear) << w.text.toStdString();
                last = w.y;
            }
        }
    }
}

// Every text column of a row goes on below inside its room, the row takes
// the height of its tallest column, and rows stand a text line apart or more;
// an amount wider than its column is printed whole over what the column
// before it leaves free, or, where that column's text fills its room, left
// off alone, its column named, the row printed without it; so is one wider
// than its room from the column before.
TEST(LineRows, EveryColumnOfARowStaysInItsColumnAndRowsNeverMeet) {
    const QString code = QStringLiteral("KOD-ABCDEFGHIJKLMNOPQRSTUVWXY12");
    const QString wide = localeForm("79.488.888.888,88");
    struct Case {
        const char* name;
        QList<LayoutFieldRecord> layout;
        QString code, description;
        const char* price;  // stored, in its Turkish form; nullptr: none
        const char* spacing;
        int onPaper;  // of 3 rows
        const char* stop = "";
        const char* cellOff = "";  // the column whose cell is left off in every row
    } cases[] = {
        {"a code of 31 characters before the description", {layoutRow(1, "Kod", 1, 10), layoutRow(2, "Aciklama", 3.2, 10, 4)},
         code, "Kalem", nullptr, "0,50", 3},
        {"a description with a line break", {layoutRow(1, "Kod", 1, 10), layoutRow(2, "Aciklama", 3.2, 10, 4)},
         "K", "Birinci satır\r\nİkinci satır", nullptr, "0,50", 3},
        {"a spacing smaller than the text", {layoutRow(1, "Kod", 1, 10), layoutRow(2, "Aciklama", 3.2, 10, 4)},
         "K", "Kalem", nullptr, "0,20", 3},
        {"an amount wider than its column reaching over a short description",
         {layoutRow(1, "Aciklama", 3.2, 10, 8), layoutRow(2, "Fiyat", 9, 10)}, {}, "Çelik levha", "79488888888,88",
         "0,50", 3},
        {"an amount wider than its column beside a description that fills its room",
         {layoutRow(1, "Aciklama", 3.2, 10, 8), layoutRow(2, "Fiyat", 9, 10)},
         {}, "Kesilmiş ve kenarları taşlanmış paslanmaz çelik levha", "79488888888,88", "0,50", 3, "", "Fiyat"},
        {"an amount wider than its column after an amount that ends where its room ends",
         {layoutRow(1, "Miktar", 3, 10), layoutRow(2, "Fiyat", 4, 10)}, {}, {}, "79488888888,88", "0,50", 3, "", "Fiyat"},
        {"an amount wider than its room from the column before",
         {layoutRow(1, "Miktar", 3, 10), layoutRow(2, "Fiyat", 3.5, 10)}, {}, {}, "79488888888,88", "0,50", 3, "", "Fiyat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QVariantList> rows;
        for (int k = 1; k <= 3; ++k)
            rows << row(k, {{"kod", c.code.isEmpty() ? QVariant() : QVariant(c.code + QString::number(k))},
                            {"aciklama", c.description}, {"miktar", QStringLiteral("1")},
                            {"fiyat", !c.price ? QVariant() : QVariant(localeForm(QString(c.price).replace(u'.', u',').toUtf8().constData()))}});
        const DocumentSnapshot s = snapshot(c.layout, rows, c.spacing);
        const RenderedPdf page(s, testConfiguration());
        EXPECT_EQ(crowdedWords(page, 21.0, 29.7).join(u'\n').toStdString(), "");
        const LinesOnPaper counted = countedOnA4(s);
        EXPECT_EQ(counted.onPaper, c.onPaper);
        EXPECT_EQ(counted.field.toStdString(), c.stop);
        EXPECT_EQ(counted.leavesOff(), c.onPaper < 3 || *c.cellOff);
        if (*c.cellOff) {
            EXPECT_EQ(counted.cellsLeftOff, (QList<LinesOnPaper::Cells>{{QString::fromUtf8(c.cellOff), 3}}));
            EXPECT_EQ(page.all(wide).size(), 0);
        }
        if (c.onPaper == 0) {
            EXPECT_TRUE(page.words.isEmpty()) << page.texts().join(' ').toStdString();
            continue;
        }
        // Every character of every row, the amount whole (unless it is left off).
        QString read, expected;
        for (const PlacedWord& w : page.words) read += w.text;
        for (int k = 1; k <= 3; ++k) {
            if (!c.code.isEmpty()) expected += c.code + QString::number(k);
            expected += QString(c.description).remove(QRegularExpression("\\s"));
            if (c.layout.first().alan_adi == QStringLiteral("Miktar")) expected += "1";
            if (c.price && !*c.cellOff) expected += wide;
        }
        QString sortedRead = read, sortedExpected = expected;
        std::sort(sortedRead.begin(), sortedRead.end());
        std::sort(sortedExpected.begin(), sortedExpected.end());
        EXPECT_EQ(sortedRead, sortedExpected) << read.toStdString();
        if (c.price && !*c.cellOff) EXPECT_EQ(page.all(wide).size(), 3);
    }
}

// Texts meet only where their letters do: fields 0,5 cm apart print whole at
// 14 pt, whose line boxes reach into each other. A figure is printed whole or
// left off whole and named; an amount or a caption that would pass the paper
// or land on a text is left off and named; a text left of another wraps in the
// room up to it and goes on below; a row whose description stands below its
// code spans both, and the next row starts below it.
TEST(FieldTexts, EveryTextIsPlannedByItsLettersFiguresWholeAndWhatIsLeftOffNamed) {
    const QString prose = numberedWords("Kelime", 120);
    struct Case {
        const char* name;
        QList<LayoutFieldRecord> layout;
        QHash<QString, QVariant> values;  // of the first row
        QStringList cut;
        QStringList whole;   // printed whole, each word
        QStringList absent;  // none of its words printed
        double points = 10;
        QList<QVariantList> more = {};  // further rows
    } cases[] = {
        {"fields 0,5 cm apart at 14 pt",
         {layoutRow(1, "Baslik", 15, 1), layoutRow(2, "Unvan", 15, 1.5, 5), layoutRow(3, "Adres", 15, 2)},
         {{"baslik", "301"}, {"unvan", "14.12.2026"}, {"adres", "Yeni Mahalle Değirmenönü Sokak"}},
         {}, {"301", "14.12.2026", "Yeni Mahalle Değirmenönü Sokak"}, {}, 14},
        {"a date 1,1 cm from the paper's edge", {layoutRow(1, "Baslik", 19.9, 1)}, {{"baslik", "14.12.2026"}},
         {"Baslik"}, {}, {"14.12.2026", "14.12.", "14", "2026"}},
        {"an amount past the paper's edge", {layoutRow(1, "Tutar", 19.5, 1)}, {{"tutar", "1.074,03"}},
         {"Tutar"}, {}, {"1.074,03"}},
        {"a document number of letters and digits 1,5 cm from the paper's edge", {layoutRow(1, "Baslik", 18.5, 1)},
         {{"baslik", "GIB2026000000123"}}, {"Baslik"}, {}, {"GIB2026000000123", "GIB2026000000", "GIB2026", "123"}},
        {"an amount on a text", {layoutRow(1, "Baslik", 3, 1), layoutRow(2, "Tutar", 2, 1)},
         {{"baslik", "SATICI FİRMA"}, {"tutar", "1.074,03"}}, {"Tutar"}, {"SATICI FİRMA"}, {"1.074,03"}},
        {"a text left of another wraps up to it",
         {layoutRow(1, "Adres", 1, 5), layoutRow(2, "Baslik", 12, 5)}, {{"adres", prose}, {"baslik", "SATICI"}},
         {}, {prose, "SATICI"}, {}},
        {"descriptions below their codes", {layoutRow(1, "Kod", 1, 10), layoutRow(2, "Aciklama", 1.5, 10.5, 4)},
         {{"kod", "KOD-1"}, {"aciklama", "Birinci kalem"}}, {}, {"KOD-1 KOD-2 KOD-3", "Birinci kalem İkinci kalem Üçüncü"},
         {}, 10, {row(2, {{"kod", "KOD-2"}, {"aciklama", "İkinci kalem"}}), row(3, {{"kod", "KOD-3"}, {"aciklama", "Üçüncü"}})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentSnapshot s = snapshot(c.layout, QList<QVariantList>{row(1, c.values)} + c.more);
        const RenderedPdf page(s, testConfiguration(), QStringLiteral("Arial"), c.points, 5);
        EXPECT_EQ(crowdedWords(page, 21.0, 29.7).join(u'\n').toStdString(), "");
        TempFolder folder;
        auto measure = PageTarget::forPdf(folder.file("olcu.pdf"), QPageSize(QPageSize::A4));
        measure->setFont(QStringLiteral("Arial"), c.points);
        const LinesOnPaper counted = linesOnPaper(*measure, s, testConfiguration());
        EXPECT_EQ(counted.textsCut, c.cut);
        EXPECT_EQ(counted.left(), 0);
        // A field of which nothing prints is said to be left off whole.
        EXPECT_EQ(counted.leftOffWhole, c.absent.isEmpty() ? QStringList() : c.cut);
        if (!c.absent.isEmpty())
            EXPECT_EQ(linesLeftOffText(counted).toStdString(),
                      QStringLiteral("\"%1\" alanı yerine sığmıyor; hiç yazdırılmayacak.").arg(c.cut.join(QString())).toStdString());
        for (const QString& text : c.whole) EXPECT_EQ(unprinted(page, text).join(u' ').toStdString(), "") << text.toStdString();
        for (const QString& text : c.absent)
            for (const QString& word : text.split(u' ')) EXPECT_FALSE(page.word(word)) << word.toStdString();
    }
}

// A page is planned once into a value: painted, it prints exactly its lines at
// their places, and its count is the count the question reads.
TEST(PagePlans, APlanPaintedPrintsItsLinesAndCountsWhatTheQuestionReads) {
    ensureApplication();
    QList<QVariantList> rows;
    for (int k = 1; k <= 40; ++k)
        rows << row(k, {{"kod", QStringLiteral("8690123456%1").arg(k, 3, 10, QLatin1Char('0'))},
                        {"aciklama", QStringLiteral("Kalem %1").arg(k)}, {"miktar", QStringLiteral("2")}});
    DocumentSnapshot s = snapshot({layoutRow(1, "Kod", 1, 20), layoutRow(2, "Aciklama", 2.5, 20, 4), layoutRow(3, "Miktar", 8, 20),
                                   layoutRow(4, "Not", 1, 17)},
                                  rows);
    s.values = {{"not", QStringLiteral("Bir\r\nİki\r\nÜç\r\nDört\r\nBeş\r\nAltı\r\nYedi\r\nSekiz\r\nDokuz")}};
    TempFolder folder;
    const QString path = folder.file("plan.pdf");
    auto page = PageTarget::forPdf(path, QPageSize(QPageSize::A4));
    page->setFont(QStringLiteral("Arial"), 10);
    const PagePlan plan = planPage(*page, s, testConfiguration());
    paintPlan(*page, plan);
    ASSERT_TRUE(page->endDocument());

    QStringList planned, printed;
    for (const PagePlan::Line& l : plan.lines) planned += l.text.split(u' ', Qt::SkipEmptyParts);
    for (const PdfWord& w : pdfWords(path)) printed << w.text;
    planned.sort();
    printed.sort();
    EXPECT_EQ(printed.join(u' ').toStdString(), planned.join(u' ').toStdString());
    // The rows before the note: the note stops above them, and the rows reach the foot.
    EXPECT_EQ(plan.onPaper.textsCut, QStringList{"Not"});
    EXPECT_GT(plan.onPaper.onPaper, 5);
    EXPECT_EQ(plan.onPaper.stop, RowsStop::Foot);
    const LinesOnPaper counted = countedOnA4(s);
    EXPECT_EQ(counted.onPaper, plan.onPaper.onPaper);
    EXPECT_EQ(counted.textsCut, plan.onPaper.textsCut);
    EXPECT_EQ(linesLeftOffQuestion(counted), linesLeftOffQuestion(plan.onPaper));
}

// A plan carries the font it was measured in: painted on a target whose font
// changed since, it prints in its own, so its words stand as it placed them.
TEST(PagePlans, APlanPaintsInTheFontItWasMeasuredIn) {
    ensureApplication();
    DocumentSnapshot s = snapshot({layoutRow(1, "Baslik", 2, 2), layoutRow(2, "Tutar", 10, 2)},
                                  {row(1, {{"baslik", "SATICI FİRMA"}, {"tutar", localeForm("1.234,56")}})});
    TempFolder folder;
    const QString path = folder.file("font.pdf");
    auto page = PageTarget::forPdf(path, QPageSize(QPageSize::A4));
    page->setFont(QStringLiteral("Arial"), 14);
    const PagePlan plan = planPage(*page, s, testConfiguration());
    EXPECT_EQ(plan.fontName.toStdString(), "Arial");
    EXPECT_EQ(plan.fontSize, 14);
    page->setFont(QStringLiteral("Arial"), 8);
    paintPlan(*page, plan);
    ASSERT_TRUE(page->endDocument());
    auto measure = PageTarget::forPdf(folder.file("measure.pdf"), QPageSize(QPageSize::A4));
    measure->setFont(QStringLiteral("Arial"), 14);
    const QList<PdfWord> words = pdfWords(path);
    for (const QString& word : {QStringLiteral("SATICI"), localeForm("1.234,56")}) {
        const auto w = std::find_if(words.begin(), words.end(), [&](const PdfWord& p) { return p.text == word; });
        ASSERT_NE(w, words.end()) << word.toStdString();
        EXPECT_NEAR((w->xMax - w->xMin) / kPt, measure->textWidth(word), kNear) << word.toStdString();
    }
    // The amount ends where the plan put it: at X + 2 in 14 pt.
    const auto amount = std::find_if(words.begin(), words.end(), [](const PdfWord& p) { return p.text == localeForm("1.234,56"); });
    EXPECT_NEAR(amount->xMax / kPt, 12, kNear);
}
