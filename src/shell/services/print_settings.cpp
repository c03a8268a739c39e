/*
 * Reads the print settings of an invoice or a waybill from row 1 of its settings table, takes the
 * header of a layout file into them, and turns them back into named values for a save. Header
 * texts and flags are tied to PrintSettings members by field name through headerText and
 * headerFlag, which the field lists of the layout configuration drive. The same mapping feeds
 * takeLayoutHeader, storedValues and saveProblem. Copy counts and font sizes are read from the
 * typed text by its leading number.
 */
#include "shell/services/print_settings.h"

#include "db/stored_values.h"

#include <QLocale>
#include <limits>
#include <optional>

#include "db/program_folder.h"
#include "db/records.h"
#include "db/schema.h"
#include "layout/placement_rules.h"

namespace belgeon {

namespace {

// No stored count gives an empty box; otherwise it is written in the C locale with no group
// separators and up to 7 significant digits, so 1234 shows as "1234" and 2.5 as "2.5".
QString copiesText(const Real& copies) {
    if (!copies) return {};
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    return c.toString(*copies, 'g', 7);
}

template <class R>
R readSettingsRow(Database& db, const QString& table) {
    const RecordSet rs = db.query(QStringLiteral("select * from %1 where id = 1").arg(table));
    return rs.rowCount() > 0 ? readRecord<R>(rs, 0) : R{};
}

}  // namespace

namespace {
// The fields that the invoice and the waybill settings rows share.
template <class R>
void takeCommonFields(PrintSettings& s, const R& r) {
    s.yazici = str(r.yazici);
    s.yazitipi = str(r.yazitipi);
    s.yaziboyutu = str(r.yaziboyutu);
    s.form_adi = str(r.form_adi);
    // A stored spacing the designer's box would refuse is replaced here by the delivered one.
    s.satirarasi = lineSpacingOrDelivered(str(r.satirarasi));
    s.dipnot1 = str(r.dipnot1);
    s.dipnot2 = str(r.dipnot2);
    s.genelnot = str(r.genelnot);
    s.kopya_adeti = copiesText(r.kopya_adeti);
    s.dizaynadi = str(r.dizaynadi);
    s.arkaplan = str(r.arkaplan);
}
}  // namespace

PrintSettings PrintSettings::load(Document document, const QString& veritabani) {
    Database db = Database::open(useWorkingDatabase(veritabani));
    return load(document, db);
}

PrintSettings PrintSettings::load(Document document, Database& db) {
    PrintSettings s;
    s.document = document;
    // The invoice row carries seven flags, and a Null flag reads as false; the waybill branch
    // leaves every flag at false.
    if (document == Document::Invoice) {
        const auto r = readSettingsRow<SettingsRecord>(db, tables::AYARLAR);
        takeCommonFields(s, r);
        s.hareketleri_ust = str(r.faturahareketleri_ust);
        s.iskontobas = r.iskontobas.value_or(false);
        s.kdvbas = r.kdvbas.value_or(false);
        s.aratoplambas = r.aratoplambas.value_or(false);
        s.geneltoplambas = r.geneltoplambas.value_or(false);
        s.tevkifatbas = r.tevkifatbas.value_or(false);
        s.yalnizbas = r.yalnizbas.value_or(false);
        s.masrafbas = r.masrafbas.value_or(false);
    } else {
        const auto r = readSettingsRow<WaybillSettingsRecord>(db, tables::IRSALIYE_AYARLAR);
        takeCommonFields(s, r);
        s.hareketleri_ust = str(r.irsaliyehareketleri_ust);
    }
    return s;
}

namespace {
// Gives nothing when leadingNumberText finds no number, so callers can tell "no number" apart from
// a number that reads as 0.
std::optional<double> leadingNumberOf(const QString& text) {
    const QString t = leadingNumberText(text);
    if (t.isEmpty()) return std::nullopt;
    return t.toDouble();
}
}  // namespace

namespace {
// The text setting behind a header field of either settings row.
QString* headerText(PrintSettings& s, const QString& field) {
    if (field == QLatin1String("yazitipi")) return &s.yazitipi;
    if (field == QLatin1String("yaziboyutu")) return &s.yaziboyutu;
    if (field == QLatin1String("form_adi")) return &s.form_adi;
    if (field == QLatin1String("satirarasi")) return &s.satirarasi;
    if (field == QLatin1String("dipnot1")) return &s.dipnot1;
    if (field == QLatin1String("dipnot2")) return &s.dipnot2;
    if (field == QLatin1String("genelnot")) return &s.genelnot;
    // Matched by suffix, so faturahareketleri_ust and irsaliyehareketleri_ust both land on the one
    // member.
    if (field.endsWith(QLatin1String("hareketleri_ust"))) return &s.hareketleri_ust;
    return nullptr;
}

// The caption of the designer's box of a header text.
QString boxCaption(const QString& field) {
    if (field == QLatin1String("yazitipi")) return QStringLiteral("Yazı Tipi");
    if (field == QLatin1String("yaziboyutu")) return QStringLiteral("Yazı Büyk");
    if (field == QLatin1String("form_adi")) return QStringLiteral("Kağıt");
    if (field == QLatin1String("satirarasi")) return QStringLiteral("Satırlar Arası Boşluk (cm)");
    if (field == QLatin1String("dipnot1")) return QStringLiteral("Dipnot 1");
    if (field == QLatin1String("dipnot2")) return QStringLiteral("Dipnot 2");
    if (field == QLatin1String("genelnot")) return QStringLiteral("Genel Not");
    // Every field not named above, including both line-start fields, gets the line-start caption.
    return QStringLiteral("Hareket Başlangıç (cm)");
}

// masrafbas is not listed, so a layout file never sets it; storedValues adds it on its own for the
// invoice.
bool* headerFlag(PrintSettings& s, const QString& field) {
    if (field == QLatin1String("iskontobas")) return &s.iskontobas;
    if (field == QLatin1String("kdvbas")) return &s.kdvbas;
    if (field == QLatin1String("aratoplambas")) return &s.aratoplambas;
    if (field == QLatin1String("geneltoplambas")) return &s.geneltoplambas;
    if (field == QLatin1String("tevkifatbas")) return &s.tevkifatbas;
    if (field == QLatin1String("yalnizbas")) return &s.yalnizbas;
    return nullptr;
}
}  // namespace

void PrintSettings::takeLayoutHeader(const LayoutFile& file) {
    const LayoutConfiguration& shape = layoutConfiguration(layoutKind());
    // The file's entries match the configuration's fields by position: the i-th text sets the i-th
    // text field. A file shorter than the list empties the remaining texts and clears the
    // remaining flags, and a field unknown to headerText or headerFlag is skipped.
    for (int i = 0; i < shape.textFields.size(); ++i) {
        if (QString* t = headerText(*this, shape.textFields[i])) *t = i < file.texts.size() ? file.texts[i].value_or(QString()) : QString();
    }
    for (int i = 0; i < shape.flagFields.size(); ++i) {
        if (bool* f = headerFlag(*this, shape.flagFields[i])) *f = i < file.flags.size() && file.flags[i].value_or(false);
    }
    // satirarasi may just have been overwritten by the file, so it is checked again here.
    satirarasi = lineSpacingOrDelivered(satirarasi);
}

NamedValues PrintSettings::storedValues() const {
    // A copy is taken because headerText and headerFlag need a non-const settings; every
    // configured field must be one they know, since the pointers are dereferenced without a check.
    PrintSettings self = *this;
    NamedValues v;
    const LayoutConfiguration& shape = layoutConfiguration(layoutKind());
    for (const QString& field : shape.textFields) v.append({field, *headerText(self, field)});
    for (const QString& field : shape.flagFields) v.append({field, *headerFlag(self, field)});
    if (document == Document::Invoice) v.append({QStringLiteral("masrafbas"), masrafbas});
    v.append({QStringLiteral("arkaplan"), arkaplan});
    v.append({QStringLiteral("yazici"), yazici});
    v.append({QStringLiteral("kopya_adeti"), kopya_adeti.isEmpty() ? QVariant() : QVariant(leadingNumber(kopya_adeti))});
    v.append({QStringLiteral("dizaynadi"), dizaynadi});
    return v;
}

std::optional<QString> PrintSettings::saveProblem() const {
    PrintSettings self = *this;
    // The texts are checked in configuration order, then the line spacing, then the copies; only
    // the first problem found is returned.
    for (const QString& field : layoutConfiguration(layoutKind()).textFields) {
        const QString& text = *headerText(self, field);
        if (const auto problem = layoutTextProblem(text)) {
            return QStringLiteral("%1 kutusundaki metin %2 içeremez; dizayn dosyası onu saklayamaz: \"%3\"")
                .arg(boxCaption(field), *problem, text);
        }
    }
    if (const auto refusal = lineSpacingRefusal(satirarasi)) return refusal;
    // For example "0,7" counts as 0 copies (the whole part of the leading number), so it is
    // refused.
    if (copyCount() < 1) {
        return QStringLiteral("Kopya Ad. 1 ya da daha büyük bir sayı olmalıdır (boş bırakılırsa 1 kopya "
                              "yazdırılır): \"%1\"")
            .arg(kopya_adeti);
    }
    return std::nullopt;
}

int PrintSettings::copyCount() const {
    if (kopya_adeti.isEmpty()) return 1;
    const auto n = leadingNumberOf(kopya_adeti);
    // Both no number and a negative number give 0, which saveProblem refuses.
    if (!n || *n < 0) return 0;
    // Values at or above the int maximum are clamped before the cast; the cast drops the fraction,
    // so 2.9 gives 2.
    return *n >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(*n);
}

double PrintSettings::fontPoints() const {
    // The comma becomes a point first, so "10,5" reads as 10.5 points.
    const auto n = leadingNumberOf(QString(yaziboyutu).replace(u',', u'.'));
    return n.value_or(0);
}

std::optional<QSizeF> paperSizeCm(const PrintSettings& print) {
    const auto positive = [](const QString& text) -> std::optional<double> {
        const std::optional<Decimal> d = readAmount(text);
        // A zero, negative or unreadable side gives nothing, so 21 by 0 gives no size at all.
        if (!d || *d <= Decimal(0)) return std::nullopt;
        return d->toDouble();
    };
    const auto width = positive(print.paperWidth), height = positive(print.paperHeight);
    if (!width || !height) return std::nullopt;
    return QSizeF(*width, *height);
}

void applyPrintFont(PageTarget& page, const PrintSettings& print) {
    // The name is trimmed before it is used; the size is always passed on, as 0 when it does not
    // read.
    if (!print.yazitipi.trimmed().isEmpty()) page.setFontName(print.yazitipi.trimmed());
    page.setFontSize(print.fontPoints());
}

}  // namespace belgeon
