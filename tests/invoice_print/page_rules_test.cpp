// The page's rules (page_rules.h) held on generated documents planned in
// process on an A4 page whose printer reaches all but 18 pt left and right and
// 36 pt top and bottom: the invoice, the waybill and the bulk page, in 9 to 14
// points, 1 to 60 lines, descriptions of 0 to 250 characters, codes of 5 to 20,
// amounts of up to 13 digits, 0 to 8 lines of notes, totals empty or filled,
// on the delivered layouts and on layouts with columns moved, narrowed and
// pushed to the edge; and each of them as the preview draws it, on a canvas
// of 96 dpi in Arial 8. The documents that once broke a rule stay as named rows.
#include "bulk/bulk_print_page.h"
#include "invoice_print/invoice_print_data.h"
#include "invoice_print/page_rules.h"
#include "layout/factory.h"
#include "layout/preview_canvas.h"
#include "platform/printing/qt_app.h"
#include "test_support.h"
#include "waybill_print/waybill_print_data.h"

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <QImage>
#include <QPageSize>

#include <string>
#include <vector>

using namespace belgeon;
using namespace belgeon::test;

namespace {

// The three pages the tests plan. Invoice and Bulk both build invoice data and differ in the
// render configuration and, outside the preview, in being planned by planBulkPage; Waybill has
// data and configuration of its own.
enum class Kind { Invoice, Waybill, Bulk };

// One generated item line, each field held as the text the record set stores. An empty discount
// becomes a null cell in invoiceData, so "no discount" and "0" stay distinct cases.
struct Line {
    QString code, description, quantity, unit, price, discount, rate, amount;
};

// A move of a line column: to X (and down by dy), or its width.
struct Move {
    // Matched against each layout record's alan_adi; every record with that key is changed.
    QString key;
    // When set, x replaces the record's dikey and width its en; when absent, those stay as the
    // factory layout has them.
    std::optional<double> x, width;
    // Added to the record's yatay, which counts from 0 when unset, so repeated moves on one key
    // add their dy together.
    double dy = 0;
};

// Everything a generated case varies. described() turns it into text so a failing property shows
// the exact document.
struct Document {
    Kind kind = Kind::Invoice;
    double points = 10;
    std::vector<Line> lines;
    QString notes;
    QString total;  // every total's amount; empty: the totals are empty
    QList<Move> moves;
};

// Writes a summary line, then one line per move and one per item line, numbered from 1. The notes'
// CRLFs are shown as " | " so the notes stay on the summary line.
QString described(const Document& d) {
    QStringList out;
    out << QStringLiteral("%1 at %2 pt, %3 lines; notes %4; totals \"%5\"")
               .arg(d.kind == Kind::Invoice ? "invoice" : d.kind == Kind::Waybill ? "waybill" : "bulk page")
               .arg(d.points)
               .arg(d.lines.size())
               .arg(QString(d.notes).replace(QStringLiteral("\r\n"), QStringLiteral(" | ")), d.total);
    for (const Move& m : d.moves)
        out << QStringLiteral("  %1: x %2 width %3 dy %4")
                   .arg(m.key, m.x ? QString::number(*m.x) : "-", m.width ? QString::number(*m.width) : "-")
                   .arg(m.dy);
    for (size_t k = 0; k < d.lines.size(); ++k) {
        const Line& l = d.lines[k];
        out << QStringLiteral("  %1: %2 | %3 | %4 %5 | %6 | %7 | %8 | %9")
                   .arg(k + 1)
                   .arg(l.code, l.description, l.quantity, l.unit, l.price, l.discount, l.rate, l.amount);
    }
    return out.join(u'\n');
}

// Starts from the factory layout (the bulk page uses the invoice layout) and applies the moves in
// order. A later move on the same key overrides x and width but adds to dy.
QList<LayoutFieldRecord> layoutOf(const Document& d) {
    QList<LayoutFieldRecord> rows = d.kind == Kind::Waybill ? factoryWaybillLayout() : factoryInvoiceLayout();
    for (const Move& m : d.moves)
        for (LayoutFieldRecord& r : rows)
            if (r.alan_adi == m.key) {
                if (m.x) r.dikey = *m.x;
                if (m.width) r.en = *m.width;
                r.yatay = r.yatay.value_or(0) + m.dy;
            }
    return rows;
}

// Fixed settings: only the document kind and the font size vary between cases, and every switch
// set here is on.
PrintSettings printOf(const Document& d) {
    PrintSettings p;
    p.document = d.kind == Kind::Waybill ? PrintSettings::Document::Waybill : PrintSettings::Document::Invoice;
    p.yazitipi = QStringLiteral("Arial");
    p.yaziboyutu = QString::number(d.points);
    p.satirarasi = QStringLiteral("0,50");
    p.dipnot1 = QStringLiteral("Ödeme vadesi otuz gündür.");
    p.dipnot2 = QStringLiteral("Dipiki");
    p.genelnot = QStringLiteral("Teşekkür ederiz.");
    p.iskontobas = p.kdvbas = p.aratoplambas = p.geneltoplambas = p.tevkifatbas = p.yalnizbas = p.masrafbas = true;
    return p;
}

// Builds one record per line, each repeating the same customer and document values, the notes and
// the total. The net price and net amount cells are null. The screen's totals all take d.total,
// and withholding, special tax and the words line are on only when it is non-empty.
InvoicePrintData invoiceData(const Document& d) {
    InvoicePrintData data;
    data.layout = layoutOf(d);
    data.print = printOf(d);
    // The order here must match the values pushed for each row below; a mismatch shifts every
    // value into the wrong column.
    const QStringList columns = {"ID",       "musterikodu", "ADI_SOYADI", "adresi1",        "adresi2",  "vergidairesi",
                                 "vergino",  "FATURANO",    "fatura_tarihi", "irsaliye_no", "irsaliye_tarihi",
                                 "fatura_notu", "masraf",   "urunkodu",   "ozelkod",        "vergi_orani", "ACIKLAMA",
                                 "MIKTAR",   "Birimi",      "BR_FIYAT",   "iskonto",        netPriceColumn(),
                                 netAmountColumn(), "TUTAR", "kdv_tutari"};
    std::vector<QVariantList> rows;
    int id = 0;
    for (const Line& l : d.lines)
        rows.push_back({++id, "M001", "Özgüneyler Makine Sanayi Ltd. Şti.",
                        "Organize Sanayi Bölgesi 12. Cadde\r\nNilüfer / BURSA 16140\r\n",
                        "Yeni Mahalle Değirmenönü Sokak No: 5", "Uludağ", "1234567890", 7, "05.03.2024", "7001,7002",
                        "01.03.2024", d.notes, d.total, l.code, QVariant(), l.rate, l.description, l.quantity, l.unit,
                        l.price, l.discount.isEmpty() ? QVariant() : QVariant(l.discount), QVariant(), QVariant(),
                        l.amount, formatAmount(Decimal(18), 2)});
    data.rows = RecordSet(columns, std::move(rows));
    const SettingsRecord s = factorySettings();
    data.captions = {{"iskonto_etiket", s.iskonto_etiket},
                     {"kdv_etiket", s.kdv_etiket},
                     {"aratoplam_etiket", s.aratoplam_etiket},
                     {"geneltoplam_etiket", s.geneltoplam_etiket},
                     {"tevkifat_etiket", s.tevkifat_etiket},
                     {"tevkifat_tahsil_etiket", s.tevkifat_tahsil_etiket},
                     {"masraf_etiket", s.masraf_etiket},
                     {"tahsiledilecektutar_etiket", s.tahsiledilecektutar_etiket},
                     {"faturamatrah_etiket", s.faturamatrah_etiket}};
    data.amountDecimals = QStringLiteral("2");
    data.specialTaxCaption = QStringLiteral("ÖTV");
    data.specialTaxRate = QStringLiteral("5");
    InvoiceScreen& screen = data.screen;
    screen.series = QStringLiteral("A");
    screen.number = QStringLiteral("7");
    screen.invoiceTime = QStringLiteral("14:30");
    screen.expense = d.total;
    const bool filled = !d.total.isEmpty();
    screen.withholding = screen.specialTax = filled;
    TotalsBoxes& t = screen.totals;
    t.subtotal = t.discount = t.specialTax = t.vat = t.withheldVat = t.collectedVat = t.grandTotal = t.toCollect =
        t.taxBase = d.total;
    t.words = filled ? QStringLiteral("BEŞMİLYARDÖRTYÜZOTUZİKİMİLYONYÜZDOKUZBİNSEKİZYÜZYETMİŞYEDİTL ELLİDÖRTKr") : QString();
    return data;
}

// Same shape as invoiceData with the waybill's 16 columns and no totals; the notes go in
// irsaliye_notu.
WaybillPrintData waybillData(const Document& d) {
    WaybillPrintData data;
    data.layout = layoutOf(d);
    data.print = printOf(d);
    const QStringList columns = {"ID",          "musterikodu", "ADI_SOYADI",  "adresi1",    "adresi2",
                                 "vergidairesi", "vergino",    "irsaliye_no", "irsaliye_tarihi", "sevk_tarihi",
                                 "faturano",    "irsaliye_notu", "urunkodu",  "ACIKLAMA",   "MIKTAR", "Birimi"};
    std::vector<QVariantList> rows;
    int id = 0;
    for (const Line& l : d.lines)
        rows.push_back({++id, "M001", "Özgüneyler Makine Sanayi Ltd. Şti.",
                        "Organize Sanayi Bölgesi 12. Cadde\r\nNilüfer / BURSA 16140", "Yeni Mahalle", "Uludağ",
                        "1234567890", "7", "05.03.2024", "06.03.2024", "F-12", d.notes, l.code, l.description,
                        l.quantity, l.unit});
    data.rows = RecordSet(columns, std::move(rows));
    data.screen.specialCode = QStringLiteral("ÖK-1");
    return data;
}

// The document planned on its page, and what of the rules it breaks.
struct Checked {
    PagePlan plan;
    QStringList broken;
};
// The canvas a preview window of 50 x 27 cm fits an A4 page on, at 96 dpi.
QImage previewCanvas() {
    // The window size is given in cm. The canvas's pixels come from the fitted size at 96 dpi,
    // that is 96 / 2.54, about 37.8 pixels per cm.
    const QRectF fitted = fitCanvas(QSizeF(21, 29.7), QSizeF(50, 27));
    const double perCm = 96 / 2.54;
    QImage canvas(int(fitted.width() * perCm), int(fitted.height() * perCm), QImage::Format_RGB32);
    // Dots per meter are perCm * 100, truncated to int (3779), so the canvas reports 96 dpi to
    // whatever draws on it.
    canvas.setDotsPerMeterX(int(perCm * 100));
    canvas.setDotsPerMeterY(int(perCm * 100));
    return canvas;
}
// With `preview`, on that canvas as the preview draws it: the paper's extent, Arial 8.
Checked planned(const Document& d, bool preview = false) {
    // The application must exist before any page or font is made. The folder and canvas are
    // static, so every call reuses one PDF path and one canvas.
    ensureApplication();
    static TempFolder folder;
    static QImage canvas = previewCanvas();
    // The printer margins of 18 pt at the sides and 36 pt at top and bottom, converted to cm for
    // the PDF page.
    const double side = 18 / kPointsPerCm, edge = 36 / kPointsPerCm;
    const auto page = preview ? PageTarget::forCanvas(&canvas, QSizeF(21, 29.7))
                              : PageTarget::forPdf(folder.file(QStringLiteral("plan.pdf")), QPageSize(QPageSize::A4),
                                                   QMarginsF(side, edge, side, edge));
    DocumentSnapshot snapshot;
    const RenderConfiguration* config = nullptr;
    PagePlan plan;
    if (d.kind == Kind::Waybill) {
        const WaybillPrintData data = waybillData(d);
        snapshot = documentSnapshot(data);
        config = &waybillRenderConfiguration();
        applyPrintFont(*page, data.print);
    } else {
        const InvoicePrintData data = invoiceData(d);
        snapshot = documentSnapshot(data);
        config = d.kind == Kind::Bulk ? &bulkRenderConfiguration() : &invoiceRenderConfiguration();
        applyPrintFont(*page, data.print);
        // Only the bulk page on PDF is planned by planBulkPage. Every other case leaves plan's
        // font name empty, which sends it to planPage below.
        if (d.kind == Kind::Bulk && !preview) plan = planBulkPage(*page, data);
    }
    // Set after applyPrintFont, so the preview always plans in Arial 8 whatever size the document
    // asks for.
    if (preview) page->setFont(QStringLiteral("Arial"), 8);
    if (plan.fontName.isEmpty()) plan = planPage(*page, snapshot, *config);
    // In the preview, one canvas pixel in cm (21 cm over the canvas's pixel width) is the ink
    // stray PageRules allows. On PDF it is 0.001, the same as PageRules' default.
    const double pixel = preview ? 21.0 / canvas.width() : 0.001;
    // PageRules keeps references to the page, snapshot and configuration, so broken() must run
    // here, while those locals still live.
    return {plan, PageRules(*page, snapshot, *config, pixel).broken(plan)};
}

// ---- generated documents

// An amount of `digits` digits, two of them decimals, as the locale writes it.
QString amountOf(const std::string& digits) {
    // Pads to at least three digits and puts the comma before the last two, then parses with ','
    // as decimal and '.' as grouping, and formats with two decimals. For example "5" becomes "005"
    // and then "0,05", and "1410500" becomes "14105,00".
    QString text = QString::fromStdString(digits);
    if (text.size() < 3) text = QString(3 - text.size(), u'0') + text;
    text.insert(text.size() - 2, u',');
    return formatAmount(*readAmount(text, NumberFormat{u',', u'.'}), 2);
}
QString pickAmount() {
    // Yields 1 to 13 digits, as rapidcheck's inRange excludes its upper end.
    const int digits = *rc::gen::inRange(1, 14);
    // A single leading digit from 1 to 9, so an amount never starts with zero and is at least
    // 0,01.
    const std::string first = *rc::gen::container<std::string>(1, rc::gen::elementOf(std::string("123456789")));
    const std::string rest = *rc::gen::container<std::string>(size_t(digits - 1), rc::gen::elementOf(std::string("0123456789")));
    return amountOf(first + rest);
}

// Words for descriptions: short words, figures with a decimal comma, a grouped figure, a 30-letter
// word with no place to break, and Turkish dotted and undotted capitals.
const std::vector<std::string> kWords = {"Paslanmaz", "çelik", "levha", "Kalem", "boya", "beyaz", "İthal", "kutu",
                                         "ve", "için", "12,5", "U-01", "2,5", "mm", "5.432.109.877,54",
                                         "ÇELİKLEVHAÇELİKLEVHAÇELİKLEVHA", "Şişe", "Ğ", "x"};

Line pickLine() {
    Line l;
    const bool digits = *rc::gen::arbitrary<bool>();
    const int codeLength = *rc::gen::inRange(5, 21);
    // Half the codes are digits only. The rest mix letters, digits and hyphens. Either kind is 5
    // to 20 characters long.
    l.code = QString::fromStdString(*rc::gen::container<std::string>(
        size_t(codeLength), rc::gen::elementOf(std::string(digits ? "0123456789" : "ABKLMUZ0123456789-"))));
    const int words = *rc::gen::inRange(0, 40);
    const auto chosen = *rc::gen::container<std::vector<std::string>>(size_t(words), rc::gen::elementOf(kWords));
    QStringList text;
    for (const std::string& w : chosen) text << QString::fromStdString(w);
    // Up to 39 words joined by blanks and cut at 250 characters. The cut can end inside a word,
    // and trimmed() drops a blank left at the cut.
    l.description = text.join(u' ').left(250).trimmed();
    // Half the quantities are generated amounts, which can be as wide as a price; the other half
    // are short fixed values.
    l.quantity = *rc::gen::arbitrary<bool>()
                     ? pickAmount()
                     : QString::fromStdString(*rc::gen::element<std::string>("1", "2", "12", "1,5", "250"));
    l.unit = QString::fromStdString(*rc::gen::element<std::string>("AD", "Adet", "Kg", "Kutu", "Metrekare"));
    l.price = pickAmount();
    l.discount = QString::fromStdString(*rc::gen::element<std::string>("", "0", "10", "12,5"));
    l.rate = QString::fromStdString(*rc::gen::element<std::string>("1", "8", "10", "18", "20"));
    l.amount = pickAmount();
    return l;
}

// The placed line columns of the delivered layout, by X.
QList<std::pair<QString, double>> deliveredColumns(Kind kind) {
    // Keeps only the records whose key is one of the layout's line keys and whose dikey is set and
    // non-zero, sorted by that X. pickMove relies on this order for "the column before".
    const LayoutKind layout = kind == Kind::Waybill ? LayoutKind::Waybill : LayoutKind::Invoice;
    QList<std::pair<QString, double>> out;
    for (const LayoutFieldRecord& r : kind == Kind::Waybill ? factoryWaybillLayout() : factoryInvoiceLayout())
        if (layoutConfiguration(layout).lineKeys.contains(*r.alan_adi) && r.dikey.value_or(0) != 0)
            out << std::pair(*r.alan_adi, *r.dikey);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return out;
}

Move pickMove(Kind kind) {
    const QList<std::pair<QString, double>> columns = deliveredColumns(kind);
    // Picks one of the placed columns; the last case below replaces the key, so there the pick is
    // unused.
    const int k = *rc::gen::inRange(0, int(columns.size()));
    Move m;
    m.key = columns[k].first;
    switch (*rc::gen::inRange(0, 4)) {
    case 0:  // moved
        // Shifts X by -2.0 to +2.0 cm in 0.1 cm steps, never left of 0.3 cm, and moves it up, down
        // or not at all by 0.5 cm.
        m.x = std::max(0.3, columns[k].second + *rc::gen::inRange(-20, 21) / 10.0);
        m.dy = *rc::gen::inRange(-1, 2) * 0.5;
        break;
    case 1:  // narrowed: close after the column before it
        // Puts the column 0.1 to 1.0 cm right of the previous column's X, or of 0 for the first,
        // leaving the previous column that little room.
        m.x = (k > 0 ? columns[k - 1].second : 0) + *rc::gen::inRange(1, 11) / 10.0;
        break;
    case 2:  // pushed to the edge
        // From 17.0 to 20.0 cm, near or at the right edge of a 21 cm sheet.
        m.x = *rc::gen::inRange(170, 201) / 10.0;
        break;
    default:  // the description's width
        m.key = QStringLiteral("UrunAciklamasi");
        // A description width from 0.3 to 6.0 cm.
        m.width = *rc::gen::inRange(3, 61) / 10.0;
        break;
    }
    return m;
}

Document pickDocument(Kind kind) {
    Document d;
    d.kind = kind;
    // Font sizes from 9 to 14 pt, 1 to 60 lines, and 0 to 8 note lines, each ending in CRLF.
    d.points = *rc::gen::inRange(9, 15);
    const int lines = *rc::gen::inRange(1, 61);
    for (int k = 0; k < lines; ++k) d.lines.push_back(pickLine());
    const int notes = *rc::gen::inRange(0, 9);
    for (int k = 1; k <= notes; ++k) d.notes += QStringLiteral("Not satırı %1: teslimat ve ödeme\r\n").arg(k);
    // Half the documents have every total empty; the other half share one generated amount.
    if (*rc::gen::arbitrary<bool>()) d.total = pickAmount();
    const int moves = *rc::gen::inRange(0, 4);
    for (int k = 0; k < moves; ++k) d.moves << pickMove(kind);
    return d;
}

// Plans one generated document and fails with every rule it breaks. The classifications make
// rapidcheck report how often rows, cells and texts were left off or cut.
void holdsTheRules(Kind kind, bool preview = false) {
    const Document d = pickDocument(kind);
    const Checked c = planned(d, preview);
    RC_CLASSIFY(c.plan.onPaper.left() > 0, "rows left off");
    RC_CLASSIFY(!c.plan.onPaper.cellsLeftOff.isEmpty(), "cells left off");
    RC_CLASSIFY(!c.plan.onPaper.cellsCut.isEmpty(), "cells cut");
    RC_CLASSIFY(!c.plan.onPaper.textsCut.isEmpty(), "texts cut");
    if (!c.broken.isEmpty())
        RC_FAIL((c.broken.join(u'\n') + QStringLiteral("\n") + linesLeftOffText(c.plan.onPaper) + u'\n' + described(d))
                    .toStdString());
}

}  // namespace

RC_GTEST_PROP(PageRules, HoldOnGeneratedInvoices, ()) { holdsTheRules(Kind::Invoice); }
RC_GTEST_PROP(PageRules, HoldOnGeneratedWaybills, ()) { holdsTheRules(Kind::Waybill); }
RC_GTEST_PROP(PageRules, HoldOnGeneratedBulkPages, ()) { holdsTheRules(Kind::Bulk); }
// Picks the kind at random. In the preview a bulk page goes through planPage with the bulk
// configuration, not planBulkPage.
RC_GTEST_PROP(PageRules, HoldOnGeneratedPreviews, ()) {
    holdsTheRules(*rc::gen::element(Kind::Invoice, Kind::Waybill, Kind::Bulk), true);
}

namespace {

// `n` lines like the shop's: U-0nn, Kalemnn Boya, 1 AD, 18 %, 1.0nn,00.
std::vector<Line> shopLines(int n) {
    // For k = 3 the code is "U-003" and the description "Kalem03 Boya", and the price and amount
    // are "100300", read as 1003,00.
    std::vector<Line> lines;
    for (int k = 1; k <= n; ++k) {
        const QString nn = QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
        lines.push_back({"U-0" + nn, "Kalem" + nn + " Boya", "1", "AD", amountOf(("10" + nn + "00").toStdString()), {},
                         "18", amountOf(("10" + nn + "00").toStdString())});
    }
    return lines;
}
std::vector<Line> bigLines(int n) {
    std::vector<Line> lines;
    // "543210987754" gives 5432109877,54, twelve digits wide once formatted.
    const QString big = amountOf("543210987754");
    for (int k = 1; k <= n; ++k)
        lines.push_back({QStringLiteral("U%1").arg(k), QStringLiteral("Kalem%1").arg(k), "1", "AD", big, {}, "18", big});
    return lines;
}

}  // namespace

// The documents that broke a rule, each a row of its own.
TEST(PageRules, HoldOnTheDocumentsThatOnceBrokeThem) {
    std::vector<Line> fourteen = shopLines(14);
    fourteen[12].description = QStringLiteral("Kalem13 Boya iç ve dış cephe için su bazlı yarı mat beyaz");
    std::vector<Line> eight = shopLines(8);
    for (Line& l : eight) l.description = QString(QStringLiteral("Kalem Boya iç ve dış cephe su bazlı mat ")).repeated(2).left(50);
    std::vector<Line> barcodes = shopLines(40);
    for (Line& l : barcodes) l.code = QStringLiteral("8690123456789");
    std::vector<Line> longOnes = shopLines(40);
    longOnes[0].description = QStringLiteral("Kalem Boya iç ve dış cephe için ").repeated(8).left(250);
    std::vector<Line> codes = shopLines(3);
    for (Line& l : codes) l.code = QStringLiteral("86901234");
    std::vector<Line> rate = shopLines(4);
    rate[0].rate = QStringLiteral("10");
    rate[0].amount = amountOf("4217810769");
    std::vector<Line> figure = shopLines(3);
    figure[1].description = QStringLiteral("ve 5.432.109.877,54 levha");
    std::vector<Line> edge = shopLines(3);
    edge[1].description = QStringLiteral("Ğ ÇELİKLEVHAÇELİKLEVHAÇELİKLEVHA ÇELİKLEVHAÇELİKLEVHAÇELİKLEVHA");
    const QString total = amountOf("1410500");
    std::vector<Line> edgeCode = shopLines(2);
    edgeCode[1].code = QStringLiteral("26B7LL-L96KAK");
    std::vector<Line> wideAmount = shopLines(2);
    wideAmount[0].price = amountOf("5");
    wideAmount[1].amount = amountOf("7486");
    // The aggregate initializers below give Document's fields in order (kind, points, lines,
    // notes, total, moves) and Move's as key, x, width, dy.
    struct Case {
        const char* name;
        Document document;
        int onPaper;  // of its rows
        bool preview = false;
    } cases[] = {
        {"fourteen lines, the thirteenth's description over three lines, at 10 pt",
         {Kind::Invoice, 10, fourteen, {}, total, {}}, 12},
        {"the same on the bulk page", {Kind::Bulk, 10, fourteen, {}, total, {}}, 12},
        {"eight lines of 50 characters", {Kind::Invoice, 10, eight, {}, total, {}}, 4},
        {"three lines of 5.432.109.877,54 at 12 pt", {Kind::Invoice, 12, bigLines(3), {}, total, {}}, 3},
        {"three lines of 5.432.109.877,54 at 14 pt", {Kind::Invoice, 14, bigLines(3), {}, total, {}}, 3},
        {"the same on the bulk page at 14 pt", {Kind::Bulk, 14, bigLines(3), {}, total, {}}, 3},
        {"Tutar at X 18,0", {Kind::Invoice, 10, shopLines(3), {}, total, {{"Tutar", 18.0, {}, 0}}}, 3},
        {"Tutar at X 19,9", {Kind::Invoice, 10, shopLines(3), {}, total, {{"Tutar", 19.9, {}, 0}}}, 3},
        {"barcodes in a code column 0,3 cm wide, 40 lines",
         {Kind::Invoice, 10, barcodes, {}, total, {{"UrunKodu", 2.7, {}, 0}}}, 13},
        {"a 250-character description in a column 0,5 cm wide, 40 lines",
         {Kind::Invoice, 10, longOnes, {}, total, {{"UrunAciklamasi", {}, 0.5, 0}}}, 8},
        {"codes of eight digits beside the descriptions at 14 pt", {Kind::Invoice, 14, codes, {}, total, {}}, 3},
        {"a VAT rate of 10 beside an amount of 42.178.107,69 at 14 pt", {Kind::Invoice, 14, rate, {}, {}, {}}, 4},
        {"5.432.109.877,54 in a description 1,5 cm wide at 9 pt",
         {Kind::Invoice, 9, figure, {}, {}, {{"UrunAciklamasi", {}, 1.5, 0}}}, 3},
        {"descriptions 0,5 cm above their codes, at X 2,2",
         {Kind::Invoice, 10, figure, {}, {}, {{"UrunAciklamasi", 2.2, {}, -0.5}}}, 3},
        {"the waybill's descriptions at X 18,0, by the paper's edge, at 9 pt",
         {Kind::Waybill, 9, edge, {}, {}, {{"UrunAciklamasi", 18.0, {}, 0}}}, 3},
        {"the waybill's codes at X 18,3 in the preview", {Kind::Waybill, 9, edgeCode, {}, {}, {{"UrunKodu", 18.3, {}, 0}}},
         2, true},
        {"amounts at X 15,5 in the preview", {Kind::Invoice, 11, wideAmount, {}, {}, {{"Tutar", 15.5, {}, 0}}}, 2, true},
        {"the waybill, 40 lines under eight notes at 12 pt",
         {Kind::Waybill, 12, shopLines(40), QStringLiteral("Not\r\n").repeated(8), {}, {}}, 29},
    };
    for (const Case& c : cases) {
        // Names the case in every failure reported below it in this pass of the loop.
        SCOPED_TRACE(c.name);
        const Checked checked = planned(c.document, c.preview);
        // Compares the joined breaks with an empty string, so a failure prints every broken rule
        // at once.
        EXPECT_EQ(checked.broken.join(u'\n').toStdString(), "");
        // On a wrong count, prints the plan's account of the rows and cells it left off.
        EXPECT_EQ(checked.plan.onPaper.onPaper, c.onPaper) << linesLeftOffText(checked.plan.onPaper).toStdString();
    }
}
