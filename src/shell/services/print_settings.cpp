#include "shell/services/print_settings.h"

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

PrintSettings PrintSettings::load(Document document, const QString& veritabani) {
    Database db = Database::open(resolveDatabasePath(veritabani.trimmed()));
    PrintSettings s;
    s.document = document;
    if (document == Document::Invoice) {
        const auto r = readSettingsRow<SettingsRecord>(db, tables::AYARLAR);
        s.yazici = str(r.yazici);
        s.yazitipi = str(r.yazitipi);
        s.yaziboyutu = str(r.yaziboyutu);
        s.form_adi = str(r.form_adi);
        s.satirarasi = str(r.satirarasi);
        s.dipnot1 = str(r.dipnot1);
        s.dipnot2 = str(r.dipnot2);
        s.genelnot = str(r.genelnot);
        s.hareketleri_ust = str(r.faturahareketleri_ust);
        s.kopya_adeti = copiesText(r.kopya_adeti);
        s.dizaynadi = str(r.dizaynadi);
        s.arkaplan = str(r.arkaplan);
        s.iskontobas = r.iskontobas.value_or(false);
        s.kdvbas = r.kdvbas.value_or(false);
        s.aratoplambas = r.aratoplambas.value_or(false);
        s.geneltoplambas = r.geneltoplambas.value_or(false);
        s.tevkifatbas = r.tevkifatbas.value_or(false);
        s.yalnizbas = r.yalnizbas.value_or(false);
        s.masrafbas = r.masrafbas.value_or(false);
    } else {
        const auto r = readSettingsRow<WaybillSettingsRecord>(db, tables::IRSALIYE_AYARLAR);
        s.yazici = str(r.yazici);
        s.yazitipi = str(r.yazitipi);
        s.yaziboyutu = str(r.yaziboyutu);
        s.form_adi = str(r.form_adi);
        s.satirarasi = str(r.satirarasi);
        s.dipnot1 = str(r.dipnot1);
        s.dipnot2 = str(r.dipnot2);
        s.genelnot = str(r.genelnot);
        s.hareketleri_ust = str(r.irsaliyehareketleri_ust);
        s.kopya_adeti = copiesText(r.kopya_adeti);
        s.dizaynadi = str(r.dizaynadi);
        s.arkaplan = str(r.arkaplan);
    }
    return s;
}

namespace {
// The leading number of a text with "." as the decimal point; nothing when it does not begin with one.
std::optional<double> leadingNumber(const QString& text) {
    const QString t = text.trimmed();
    int end = 0;
    bool point = false;
    while (end < t.size() && (t[end].isDigit() || (t[end] == u'.' && !point))) {
        if (t[end] == u'.') point = true;
        ++end;
    }
    bool ok = false;
    const double v = t.left(end).toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}
}  // namespace

int PrintSettings::copyCount() const {
    if (kopya_adeti.isEmpty()) return 1;
    const auto n = leadingNumber(kopya_adeti);
    if (!n) return 0;
    return *n >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(*n);
}

double PrintSettings::fontPoints() const {
    const auto n = leadingNumber(QString(yaziboyutu).replace(u',', u'.'));
    return n.value_or(0);
}

}  // namespace belgeon
