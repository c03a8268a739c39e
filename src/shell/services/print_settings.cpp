#include "shell/services/print_settings.h"

#include "db/stored_values.h"

#include <QLocale>
#include <limits>
#include <optional>

#include "db/program_folder.h"
#include "db/records.h"
#include "db/schema.h"

namespace belgeon {

namespace {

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
    s.satirarasi = str(r.satirarasi);
    s.dipnot1 = str(r.dipnot1);
    s.dipnot2 = str(r.dipnot2);
    s.genelnot = str(r.genelnot);
    s.kopya_adeti = copiesText(r.kopya_adeti);
    s.dizaynadi = str(r.dizaynadi);
    s.arkaplan = str(r.arkaplan);
}
}  // namespace

PrintSettings PrintSettings::load(Document document, const QString& veritabani) {
    Database db = Database::open(resolveDatabasePath(veritabani.trimmed()));
    PrintSettings s;
    s.document = document;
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
std::optional<double> leadingNumberOf(const QString& text) {
    const QString t = leadingNumberText(text);
    if (t.isEmpty()) return std::nullopt;
    return t.toDouble();
}
}  // namespace

int PrintSettings::copyCount() const {
    if (kopya_adeti.isEmpty()) return 1;
    const auto n = leadingNumberOf(kopya_adeti);
    if (!n || *n < 0) return 0;
    return *n >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(*n);
}

double PrintSettings::fontPoints() const {
    const auto n = leadingNumberOf(QString(yaziboyutu).replace(u',', u'.'));
    return n.value_or(0);
}

}  // namespace belgeon
