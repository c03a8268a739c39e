/*
 * Builds the invoice's print data and the fixed configuration that says where each of its values
 * is drawn. InvoicePrintStore::read and readStored open the database, look up the stored invoice
 * and pass it to drawing. drawing fills an InvoicePrintData from the screen, the settings, the
 * DIZAYN rows and settings row 1. documentSnapshot then turns that data into named values and
 * switches. Those names are the ones makeInvoiceConfiguration binds to header, caption and closing
 * fields, so both sides must agree name for name. The configuration is built once, on the first
 * call of invoiceRenderConfiguration.
 */
#include "invoice_print/invoice_print_data.h"

#include "db/schema.h"
#include "invoice/invoice_settings.h"
#include "invoice/invoice_store.h"
#include "invoice/totals_engine.h"
#include "layout/layout_records.h"
#include "platform/database/database.h"
#include "shell/total_captions.h"

namespace belgeon {

namespace {

// Names of the invoice's values in its drawing.
namespace name {
// Configuration and snapshot meet only through these strings: makeInvoiceConfiguration writes them
// into fields and documentSnapshot writes them as value or switch keys. A rename must be made on
// both sides.
const QString invoiceTime = QStringLiteral("invoiceTime");
const QString expense = QStringLiteral("expense");
const QString subtotal = QStringLiteral("subtotal");
const QString discount = QStringLiteral("discount");
const QString specialTaxAmount = QStringLiteral("specialTaxAmount");
const QString vat = QStringLiteral("vat");
const QString taxBase = QStringLiteral("taxBase");
const QString withheldVat = QStringLiteral("withheldVat");
const QString collectedVat = QStringLiteral("collectedVat");
const QString grandTotal = QStringLiteral("grandTotal");
const QString toCollect = QStringLiteral("toCollect");
const QString words = QStringLiteral("words");
const QString specialTaxCaption = QStringLiteral("specialTaxCaption");
const QString specialTaxRate = QStringLiteral("specialTaxRate");
// switches
const QString withholding = QStringLiteral("withholding");
// The names from withholding on are switches. documentSnapshot adds each one to switchesOn only
// when its bool is true.
const QString specialTax = QStringLiteral("specialTax");
const QString iskontobas = QStringLiteral("iskontobas");
const QString kdvbas = QStringLiteral("kdvbas");
const QString aratoplambas = QStringLiteral("aratoplambas");
const QString geneltoplambas = QStringLiteral("geneltoplambas");
const QString tevkifatbas = QStringLiteral("tevkifatbas");
const QString yalnizbas = QStringLiteral("yalnizbas");
const QString masrafbas = QStringLiteral("masrafbas");
}  // namespace name

// Builds the whole configuration in one pass: the keys of the Invoice layout, then header fields,
// line columns, switch-gated captions, VAT rows and closing fields. It runs once, through the
// static in invoiceRenderConfiguration.
RenderConfiguration makeInvoiceConfiguration() {
    using P = Placement;
    using K = LineColumn::Kind;
    RenderConfiguration c;
    c.keys = layoutConfiguration(LayoutKind::Invoice).keys;
    // Line rows are drawn in order of their ID column.
    c.rowOrder = QStringLiteral("ID");
    c.printTextAfterLastBreak = false;
    // The customer header fields come first and the invoice's own fields follow. FaturaSaati has
    // no column and takes the invoiceTime value. Masraf names both its masraf column and the
    // expense value.
    c.header = customerHeader() + QList<HeaderField>{
        columnField("FaturaNo", "FATURANO"),
        columnField("FaturaTarihi", "fatura_tarihi"),
        columnField("IrsaliyeNo", "irsaliye_no", P::List),
        columnField("IrsaliyeTarihi", "irsaliye_tarihi"),
        HeaderField{QStringLiteral("FaturaSaati"), P::Text, {}, name::invoiceTime, {}, {}},
        columnField("FaturaNotlari", "fatura_notu", P::LineBreaks),
        HeaderField{QStringLiteral("Masraf"), P::Amount, QStringLiteral("masraf"), {}, {}, name::expense},
    };
    c.lineColumns = {
        {QStringLiteral("UrunKodu"), K::Text, QStringLiteral("urunkodu")},
        {QStringLiteral("Ozelkod"), K::Text, QStringLiteral("ozelkod")},
        {QStringLiteral("KDVOrani(Kalem)"), K::Figure, QStringLiteral("vergi_orani")},
        {QStringLiteral("UrunAciklamasi"), K::Description, QStringLiteral("ACIKLAMA")},
        {QStringLiteral("Miktar"), K::Amount, QStringLiteral("MIKTAR")},
        {QStringLiteral("Birim"), K::Text, QStringLiteral("Birimi")},
        {QStringLiteral("BirimFiyat"), K::FormattedAmount, QStringLiteral("BR_FIYAT")},
        {QStringLiteral("Iskonto"), K::Amount, QStringLiteral("iskonto")},
        // Each line's net figures as the invoice's totals run gives them (rowsWithLineVat).
        {QStringLiteral("NetFiyat"), K::Amount, netPriceColumn()},
        {QStringLiteral("NetTutar"), K::Amount, netAmountColumn()},
        {QStringLiteral("Tutar"), K::FormattedAmount, QStringLiteral("TUTAR")},
    };
    // Every withholding caption lists both names. documentSnapshot sets withholding from the
    // screen's withholding box and tevkifatbas from the print settings.
    const QStringList withheld = {name::withholding, name::tevkifatbas};
    // Each caption pairs a layout key with a caption name and the switches that gate it. Only
    // Masraf also names a value, expense.
    c.captions = {
        {QStringLiteral("Tevkifat"), QStringLiteral("tevkifat_etiket"), withheld, {}},
        {QStringLiteral("Tevkifat_Tahsil"), QStringLiteral("tevkifat_tahsil_etiket"), withheld, {}},
        {QStringLiteral("TahsilEdilecekTutar"), QStringLiteral("tahsiledilecektutar_etiket"), withheld, {}},
        {QStringLiteral("IskontoToplam"), QStringLiteral("iskonto_etiket"), {name::iskontobas}, {}},
        {QStringLiteral("Masraf"), QStringLiteral("masraf_etiket"), {name::masrafbas}, name::expense},
        // The flag stored as kdvbas is the one labelled for the subtotal caption.
        {QStringLiteral("AraToplam"), QStringLiteral("aratoplam_etiket"), {name::kdvbas}, {}},
        {QStringLiteral("FaturaMatrah"), QStringLiteral("faturamatrah_etiket"), {name::kdvbas}, {}},
        {QStringLiteral("GenelToplam"), QStringLiteral("geneltoplam_etiket"), {name::geneltoplambas}, {}},
    };
    // The per-rate VAT rows take their rate and amount from the vergi_orani and kdv_tutari
    // columns. The special-tax row is tied to the specialTax switch, and its rate, caption and
    // amount come from the snapshot's named values.
    VatRows v;
    v.rateKey = QStringLiteral("KDVOrani");
    v.amountKey = QStringLiteral("KDVTutari");
    v.rateColumn = QStringLiteral("vergi_orani");
    v.amountColumn = QStringLiteral("kdv_tutari");
    v.caption = QStringLiteral("kdv_etiket");
    v.captionSwitch = name::aratoplambas;  // the flag labelled for the VAT caption
    v.specialSwitch = name::specialTax;
    v.specialRateKey = QStringLiteral("OzelVergiOran");
    v.specialAmountKey = QStringLiteral("OzelVergiTutar");
    v.specialRate = name::specialTaxRate;
    v.specialCaption = name::specialTaxCaption;
    v.specialAmount = name::specialTaxAmount;
    v.specialCaptionSuffix = QStringLiteral(":");
    c.vatRows = v;
    // Makes a text field placed as an amount. When no switch is given, whenSwitch stays empty.
    auto amount = [](const char* key, const QString& value, const QString& when = {}) {
        ClosingField f = textField(key, value);
        f.placement = P::Amount;
        f.whenSwitch = when;
        return f;
    };
    // The amount in words can carry the "Yalnız, " prefix, and that prefix is tied to the
    // yalnizbas switch.
    ClosingField words = textField("Yaziyla", name::words);
    words.prefix = QStringLiteral("Yalnız, ");
    words.prefixSwitch = name::yalnizbas;
    // Tevkifat is built outside the list because it is the only closing field marked xOnly.
    ClosingField withheldVat = amount("Tevkifat", name::withheldVat, name::withholding);
    withheldVat.xOnly = true;
    // The closing fields come in a fixed order: six totals and the words, then the notes fields,
    // then the three withholding amounts, which depend on the withholding switch.
    c.closing = QList<ClosingField>{
                    amount("FaturaMatrah", name::taxBase),
                    amount("IskontoToplam", name::discount),
                    amount("AraToplam", name::subtotal),
                    words,
                    amount("KDVMatrah", name::vat),
                    amount("GenelToplam", name::grandTotal),
                } +
                notesClosing() +
                QList<ClosingField>{
                    amount("Tevkifat_Tahsil", name::collectedVat, name::withholding),
                    withheldVat,
                    amount("TahsilEdilecekTutar", name::toCollect, name::withholding),
                };
    return c;
}

}  // namespace

// Reads the stored lines only when the screen yields a key. Either way the header and totals stay
// those of the screen being shown.
InvoicePrintData InvoicePrintStore::read(const InvoiceScreen& screen, const PrintSettings& print,
                                         const SettingsValues& settings) const {
    Database db = Database::open(path_);
    std::optional<StoredInvoice> stored;
    // A screen whose number does not give a key reads no stored invoice. drawing then leaves rows
    // and vatRates unset and keeps the decimals and special-tax rate from the settings.
    if (const std::optional<InvoiceKey> key = screen.key()) {
        stored = InvoiceStore::readStored(db, key->series, QString::number(key->number),
                                          invoiceSettings(settings, NumberFormat::current()));
    }
    return drawing(db, screen, stored, print, settings);
}

// Unlike read, uses the stored invoice's own screen, so header and totals come from the database
// and not from what is on screen. Returns nullopt when no invoice has that series and number.
std::optional<InvoicePrintData> InvoicePrintStore::readStored(const QString& series, qint64 number,
                                                              const PrintSettings& print,
                                                              const SettingsValues& settings) const {
    Database db = Database::open(path_);
    const std::optional<StoredInvoice> stored =
        InvoiceStore::readStored(db, series, QString::number(number), invoiceSettings(settings, NumberFormat::current()));
    if (!stored) return std::nullopt;
    return drawing(db, stored->invoice.screen, stored, print, settings);
}

// The settings values are set first and then overwritten by the stored invoice's issued values
// when there is one. After that come the DIZAYN rows, the captions of settings row 1 and the
// e-mail flag.
InvoicePrintData InvoicePrintStore::drawing(Database& db, const InvoiceScreen& screen,
                                            const std::optional<StoredInvoice>& stored, const PrintSettings& print,
                                            const SettingsValues& settings) {
    InvoicePrintData d;
    d.screen = screen;
    d.print = print;
    d.amountDecimals = settings.amountDecimals;
    d.specialTaxCaption = settings.specialTaxCaption;
    d.specialTaxRate = settings.specialTaxRate;
    if (stored) {
        // A stored invoice prints as issued: its decimals, its special-tax rate, and
        // the VAT of each line and of each rate from the totals run that gives its VAT total.
        d.rows = rowsWithLineVat(*stored);
        d.vatRates = stored->invoice.totals.vatRates;
        d.amountDecimals = stored->invoice.issued.amountDecimals;
        d.specialTaxRate = stored->invoice.issued.specialTaxRate;
    }
    // Reads every DIZAYN row, in order of id.
    d.layout = readRecords<LayoutFieldRecord>(db.query(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(tables::DIZAYN)));
    // Only the settings row with id 1 is read. An empty result leaves every caption as a default
    // Text and eposta_gonder false.
    const RecordSet row = db.query(QStringLiteral("SELECT * FROM %1 WHERE id = 1").arg(tables::AYARLAR));
    // Every field of totalCaptions() gets an entry, so captions always holds the same keys. A
    // missing column or a Null value gives a default-constructed Text.
    for (const TotalCaption& caption : totalCaptions()) {
        Text text;
        if (!row.isEmpty() && row.columnIndex(caption.field) >= 0) {
            const QVariant v = row.value(0, caption.field);
            if (!v.isNull()) text = v.toString();
        }
        d.captions.insert(caption.field, text);
    }
    // eposta_gonder is read from row 0. A Null there counts as false.
    if (!row.isEmpty()) d.eposta_gonder = readRecord<SettingsRecord>(row, 0).eposta_gonder.value_or(false);
    return d;
}

// Built on first use and then shared. The C++ function-local static makes that first
// initialisation happen once, even across threads.
const RenderConfiguration& invoiceRenderConfiguration() {
    static const RenderConfiguration configuration = makeInvoiceConfiguration();
    return configuration;
}

// Starts from the shared base snapshot and adds the invoice's decimals, its VAT rates when
// present, the settings captions, the screen's named values and the switches that are on.
DocumentSnapshot documentSnapshot(const InvoicePrintData& data) {
    DocumentSnapshot s = baseSnapshot(data);
    s.amountDecimals = data.amountDecimals;
    // When the data has no VAT rates, such as an invoice with no stored lines, vatRates stays
    // unset rather than becoming an empty list.
    if (data.vatRates) {
        s.vatRates.emplace();
        for (const RateVat& r : *data.vatRates) s.vatRates->emplace_back(r.rate, r.vat);
    }
    for (auto it = data.captions.begin(); it != data.captions.end(); ++it) s.values.insert(it.key(), it.value());
    const InvoiceScreen& screen = data.screen;
    const TotalsBoxes& totals = screen.totals;
    // The totals are the text of the screen's total boxes, taken as shown and not computed again
    // here.
    const std::pair<QString, QString> values[] = {
        {name::invoiceTime, screen.invoiceTime},   {name::expense, screen.expense},
        {name::subtotal, totals.subtotal},         {name::discount, totals.discount},
        {name::specialTaxAmount, totals.specialTax}, {name::vat, totals.vat},
        {name::taxBase, totals.taxBase},
        {name::withheldVat, totals.withheldVat},   {name::collectedVat, totals.collectedVat},
        {name::grandTotal, totals.grandTotal},     {name::toCollect, totals.toCollect},
        {name::words, totals.words},               {name::specialTaxCaption, data.specialTaxCaption},
        {name::specialTaxRate, data.specialTaxRate},
    };
    for (const auto& [key, text] : values) s.values.insert(key, text);
    const std::pair<QString, bool> switches[] = {
        {name::withholding, screen.withholding},     {name::specialTax, screen.specialTax},
        {name::iskontobas, data.print.iskontobas},   {name::kdvbas, data.print.kdvbas},
        {name::aratoplambas, data.print.aratoplambas}, {name::geneltoplambas, data.print.geneltoplambas},
        {name::tevkifatbas, data.print.tevkifatbas}, {name::yalnizbas, data.print.yalnizbas},
        {name::masrafbas, data.print.masrafbas},
    };
    // Only true switches go in, so a switch that is off is simply missing from switchesOn.
    for (const auto& [key, on] : switches) {
        if (on) s.switchesOn.insert(key);
    }
    return s;
}

}  // namespace belgeon
