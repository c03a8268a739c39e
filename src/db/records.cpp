/*
 * Maps each record struct to its table columns through a list of bindings keyed by name, one
 * binding per field, built once per type. Reading looks up each binding's column by name in a
 * RecordSet and converts the stored value into the field's optional type; a column the set lacks
 * leaves that field empty. Writing walks the same list in order and yields name and value pairs,
 * leaving out auto-increment fields. The bindings, the conversions and the instantiations at the
 * end let other files read and write each listed record type without naming its columns.
 */
#include "db/records.h"

namespace belgeon {

namespace {

template <class T>
QVariant toVariant(const std::optional<T>& v) {
    // An unset field becomes a null QVariant, so it is written as Null rather than as a zero or an
    // empty text.
    return v ? QVariant::fromValue(*v) : QVariant();
}

// A null value leaves the text unset; any other value takes its string form, so a stored number
// becomes its digits.
void fromVariant(const QVariant& v, Text& out) { out = v.isNull() ? Text() : Text(v.toString()); }
// Integer conversion is tried first, then a double truncated toward zero: a text "12.7" fails
// toLongLong, reads as 12.7 and is stored as 12. A value neither conversion reads leaves the field
// unset rather than 0.
void fromVariant(const QVariant& v, Whole& out) {
    if (v.isNull()) {
        out.reset();
        return;
    }
    bool ok = false;
    qint64 n = v.toLongLong(&ok);
    if (!ok) n = qint64(v.toDouble(&ok));
    out = ok ? Whole(n) : Whole();
}
void fromVariant(const QVariant& v, Real& out) {
    if (v.isNull()) {
        out.reset();
        return;
    }
    bool ok = false;
    // A value that does not read as a double leaves the field unset, so an unreadable figure is
    // not taken as 0.
    double d = v.toDouble(&ok);
    out = ok ? Real(d) : Real();
}
void fromVariant(const QVariant& v, Flag& out) {
    if (v.isNull()) {
        out.reset();
        return;
    }
    // A text is true when it reads "true" in any case or parses as a nonzero whole number: "TRUE"
    // and " 5 " give true, while "yes", "1.5" and "" give false because toLongLong fails on them
    // and returns 0.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        out = s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || (s.toLongLong() != 0);
        return;
    }
    // Non-text values, such as integers or booleans, are true when they convert to a nonzero
    // integer.
    out = v.toLongLong() != 0;
}
void fromVariant(const QVariant& v, Day& out) {
    if (v.isNull()) {
        out.reset();
        return;
    }
    // A QDate is taken as it is; any other value is read from its first ten characters as
    // yyyy-MM-dd, so a date with a time after it still reads, and any other layout leaves the
    // field unset.
    QDate d = v.typeId() == QMetaType::QDate ? v.toDate()
                                             : QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
    out = d.isValid() ? Day(d) : Day();
}

// Builds a binding whose getter and setter capture the member pointer, so one lambda pair serves
// every field of a given optional type; the fromVariant overload is chosen by the member's type.
template <class R, class T>
FieldBinding<R> f(const char* name, std::optional<T> R::*member, bool autoIncrement = false) {
    FieldBinding<R> b;
    b.name = QString::fromLatin1(name);
    b.autoIncrement = autoIncrement;
    b.get = [member](const R& r) { return toVariant(r.*member); };
    b.set = [member](R& r, const QVariant& v) { fromVariant(v, r.*member); };
    return b;
}

}  // namespace

// The column name is the member's own spelling, stringized here, so renaming a member changes the
// column it maps to.
#define FIELD(R, m) f(#m, &R::m)
#define AUTO_FIELD(R, m) f(#m, &R::m, true)

template <>
const QList<FieldBinding<SettingsRecord>>& recordFields<SettingsRecord>() {
    using R = SettingsRecord;
    // Built once, on the first call, and shared afterwards; the order of this list is the order of
    // the pairs recordValues returns.
    static const QList<FieldBinding<R>> list = {
        FIELD(R, id), FIELD(R, kdv_orani), FIELD(R, veritabani), FIELD(R, PARA_SEMBOLU), FIELD(R, PARA_ADI),
        FIELD(R, ONDALIK_PARA_SEMBOLU), FIELD(R, ONDALIK_PARA_ADI), FIELD(R, KDV_otohesap), FIELD(R, kurus),
        FIELD(R, yuvarla), FIELD(R, yuvarlama_hanesi), FIELD(R, serino), FIELD(R, miktar_kurus),
        FIELD(R, ozelvergi_etiket), FIELD(R, ozelvergi_oran), FIELD(R, otvlikdv), FIELD(R, tevkifat_pay),
        FIELD(R, tevkifat_payda), FIELD(R, eposta_gonder), FIELD(R, tevkifat), FIELD(R, iskonto_etiket),
        FIELD(R, kdv_etiket), FIELD(R, aratoplam_etiket), FIELD(R, geneltoplam_etiket), FIELD(R, tevkifat_etiket),
        FIELD(R, tevkifat_tahsil_etiket), FIELD(R, masraf_etiket), FIELD(R, tahsiledilecektutar_etiket),
        FIELD(R, faturamatrah_etiket), FIELD(R, yazitipi), FIELD(R, yaziboyutu), FIELD(R, form_adi),
        FIELD(R, satirarasi), FIELD(R, dipnot1), FIELD(R, dipnot2), FIELD(R, genelnot),
        FIELD(R, faturahareketleri_ust), FIELD(R, iskontobas), FIELD(R, kdvbas), FIELD(R, aratoplambas),
        FIELD(R, geneltoplambas), FIELD(R, tevkifatbas), FIELD(R, yalnizbas), FIELD(R, masrafbas), FIELD(R, yazici),
        FIELD(R, kopya_adeti), FIELD(R, dizaynadi), FIELD(R, arkaplan), FIELD(R, yedekleme_yeri),
        FIELD(R, sonyedekleme_zamani)};
    return list;
}

template <>
const QList<FieldBinding<WaybillSettingsRecord>>& recordFields<WaybillSettingsRecord>() {
    using R = WaybillSettingsRecord;
    static const QList<FieldBinding<R>> list = {
        FIELD(R, id), FIELD(R, serino), FIELD(R, yazitipi), FIELD(R, yaziboyutu), FIELD(R, form_adi),
        FIELD(R, satirarasi), FIELD(R, dipnot1), FIELD(R, dipnot2), FIELD(R, genelnot),
        FIELD(R, irsaliyehareketleri_ust), FIELD(R, yazici), FIELD(R, kopya_adeti), FIELD(R, dizaynadi),
        FIELD(R, arkaplan)};
    return list;
}

template <>
const QList<FieldBinding<MailSettingsRecord>>& recordFields<MailSettingsRecord>() {
    using R = MailSettingsRecord;
    static const QList<FieldBinding<R>> list = {FIELD(R, smtp_server), FIELD(R, smtp_port), FIELD(R, use_ssl),
                                                FIELD(R, timeout), FIELD(R, smtp_auth), FIELD(R, username),
                                                FIELD(R, password), FIELD(R, kimden)};
    return list;
}

template <>
const QList<FieldBinding<CustomerRecord>>& recordFields<CustomerRecord>() {
    using R = CustomerRecord;
    // ID is the auto-increment key: it is read back from rows but left out of the values written,
    // so that the database assigns it.
    static const QList<FieldBinding<R>> list = {
        AUTO_FIELD(R, ID), FIELD(R, KODU), FIELD(R, ADI_SOYADI), FIELD(R, adresi1), FIELD(R, adresi2),
        FIELD(R, vergidairesi), FIELD(R, vergino), FIELD(R, telefonu), FIELD(R, faks_no), FIELD(R, eposta)};
    return list;
}

template <>
const QList<FieldBinding<ProductRecord>>& recordFields<ProductRecord>() {
    using R = ProductRecord;
    static const QList<FieldBinding<R>> list = {FIELD(R, STOK_KODU), FIELD(R, STOK_ADI), FIELD(R, FIYATI),
                                                FIELD(R, BIRIMI), FIELD(R, VERGI_ORANI)};
    return list;
}

template <>
const QList<FieldBinding<InvoiceLineRecord>>& recordFields<InvoiceLineRecord>() {
    using R = InvoiceLineRecord;
    static const QList<FieldBinding<R>> list = {
        AUTO_FIELD(R, ID), FIELD(R, serino), FIELD(R, FATURANO), FIELD(R, musterikodu), FIELD(R, ADI_SOYADI),
        FIELD(R, adresi1), FIELD(R, adresi2), FIELD(R, vergidairesi), FIELD(R, vergino), FIELD(R, fatura_tarihi),
        FIELD(R, irsaliye_tarihi), FIELD(R, irsaliye_no), FIELD(R, irsaliyeleri), FIELD(R, kdvdahil),
        FIELD(R, tevkifatli),
        FIELD(R, ozelvergili), FIELD(R, fatura_notu), FIELD(R, masraf), FIELD(R, ozelvergi_oran),
        FIELD(R, ozelvergi_tutar), FIELD(R, urunkodu), FIELD(R, ozelkod), FIELD(R, ACIKLAMA), FIELD(R, MIKTAR),
        FIELD(R, Birimi), FIELD(R, BR_FIYAT), FIELD(R, iskonto), FIELD(R, vergi_orani), FIELD(R, kdv_tutari),
        FIELD(R, TUTAR), FIELD(R, alis_satis), FIELD(R, kurus), FIELD(R, yuvarla), FIELD(R, yuvarlama_hanesi),
        FIELD(R, otvlikdv), FIELD(R, tevkifat_pay), FIELD(R, tevkifat_payda), FIELD(R, PARA_SEMBOLU),
        FIELD(R, ONDALIK_PARA_SEMBOLU), FIELD(R, kdv_oranda_yuvarla)};
    return list;
}

template <>
const QList<FieldBinding<InvoiceDraftLineRecord>>& recordFields<InvoiceDraftLineRecord>() {
    using R = InvoiceDraftLineRecord;
    static const QList<FieldBinding<R>> list = {
        AUTO_FIELD(R, ID), FIELD(R, urunkodu), FIELD(R, Ozelkod), FIELD(R, aciklama), FIELD(R, miktar),
        FIELD(R, birimi), FIELD(R, br_fiyat), FIELD(R, iskonto), FIELD(R, VERGI_ORANI), FIELD(R, kdv_tutari),
        FIELD(R, tutar), FIELD(R, Serino), FIELD(R, faturano), FIELD(R, musterikodu), FIELD(R, adi_soyadi),
        FIELD(R, adresi1), FIELD(R, adresi2), FIELD(R, vergidairesi), FIELD(R, vergino), FIELD(R, kdvdahil),
        FIELD(R, fatura_tarihi), FIELD(R, irsaliye_no), FIELD(R, irsaliye_tarihi), FIELD(R, fatura_notu),
        FIELD(R, sahibi), FIELD(R, irsaliyeleri)};
    return list;
}

template <>
const QList<FieldBinding<InvoiceSummaryRecord>>& recordFields<InvoiceSummaryRecord>() {
    using R = InvoiceSummaryRecord;
    static const QList<FieldBinding<R>> list = {
        FIELD(R, serino), FIELD(R, faturano), FIELD(R, fatura_tarihi), FIELD(R, fatura_tarihi2),
        FIELD(R, musteri_kodu), FIELD(R, musteri_adi), FIELD(R, aratoplam), FIELD(R, iskonto), FIELD(R, kdv),
        FIELD(R, ozelvergi), FIELD(R, geneltoplam), FIELD(R, alis_satis)};
    return list;
}

template <>
const QList<FieldBinding<WaybillLineRecord>>& recordFields<WaybillLineRecord>() {
    using R = WaybillLineRecord;
    static const QList<FieldBinding<R>> list = {
        AUTO_FIELD(R, ID), FIELD(R, serino), FIELD(R, irsaliye_no), FIELD(R, musterikodu), FIELD(R, ADI_SOYADI),
        FIELD(R, adresi1), FIELD(R, adresi2), FIELD(R, vergidairesi), FIELD(R, vergino),
        FIELD(R, irsaliye_tarihi), FIELD(R, sevk_tarihi), FIELD(R, faturano), FIELD(R, irsaliye_notu),
        FIELD(R, ozelkod), FIELD(R, faturalandi), FIELD(R, giris_cikis), FIELD(R, urunkodu), FIELD(R, ACIKLAMA),
        FIELD(R, MIKTAR), FIELD(R, Birimi), FIELD(R, faturalayan_serino), FIELD(R, faturalayan_no)};
    return list;
}

template <>
const QList<FieldBinding<WaybillDraftLineRecord>>& recordFields<WaybillDraftLineRecord>() {
    using R = WaybillDraftLineRecord;
    static const QList<FieldBinding<R>> list = {AUTO_FIELD(R, ID),     FIELD(R, Serino),   FIELD(R, irsaliye_no),
                                                FIELD(R, urunkodu),    FIELD(R, aciklama), FIELD(R, miktar),
                                                FIELD(R, birimi)};
    return list;
}

template <>
const QList<FieldBinding<LayoutFieldRecord>>& recordFields<LayoutFieldRecord>() {
    using R = LayoutFieldRecord;
    static const QList<FieldBinding<R>> list = {FIELD(R, id),    FIELD(R, alan_adi), FIELD(R, dikey),
                                                FIELD(R, yatay), FIELD(R, en),       FIELD(R, boy)};
    return list;
}

#undef FIELD
#undef AUTO_FIELD

template <class R>
R readRecord(const RecordSet& rs, int row) {
    // Value-initialized, so each optional starts empty and only the columns found in the set fill
    // their fields.
    R r{};
    for (const FieldBinding<R>& b : recordFields<R>()) {
        // The column is looked up by name on every call; use readRecords for many rows, because it
        // does these lookups once.
        const int c = rs.columnIndex(b.name);
        // A binding whose column is absent (index below 0) is skipped, and its field stays unset.
        if (c >= 0) b.set(r, rs.value(row, c));
    }
    return r;
}

template <class R>
QList<R> readRecordsImpl(const RecordSet& rs) {
    const auto& bindings = recordFields<R>();
    // Each binding present in the set is paired with its column index once, before any row is
    // read, so the per-row loop only indexes into the row; the pointers stay valid because the
    // binding list is a static that is never changed.
    std::vector<std::pair<const FieldBinding<R>*, int>> columns;
    for (const FieldBinding<R>& b : bindings) {
        const int c = rs.columnIndex(b.name);
        if (c >= 0) columns.emplace_back(&b, c);
    }
    QList<R> out;
    out.reserve(rs.rowCount());
    for (int i = 0; i < rs.rowCount(); ++i) {
        R r{};
        const QVariantList& row = rs.row(i);
        // Gives the same fields as readRecord would for each row, without repeating the name
        // lookups.
        for (const auto& [b, c] : columns) b->set(r, row.at(c));
        out << std::move(r);
    }
    return out;
}

template <class R>
NamedValues recordValues(const R& record) {
    NamedValues out;
    for (const FieldBinding<R>& b : recordFields<R>()) {
        // Auto-increment bindings are skipped so an insert leaves the key to the database; every
        // other field is included even when it is unset, and then its value is Null.
        if (b.autoIncrement) continue;
        out << qMakePair(b.name, b.get(record));
    }
    return out;
}

// Generates readRecord and recordValues for one record type, and a readRecords that forwards to
// readRecordsImpl. Their definitions exist only in this file, so each record type used through
// them elsewhere needs its line below, together with a recordFields specialization above.
#define INSTANTIATE(R)                                        \
    template R readRecord<R>(const RecordSet&, int);          \
    template NamedValues recordValues<R>(const R&);           \
    template <>                                               \
    QList<R> readRecords<R>(const RecordSet& rs) { return readRecordsImpl<R>(rs); }

INSTANTIATE(SettingsRecord)
INSTANTIATE(WaybillSettingsRecord)
INSTANTIATE(MailSettingsRecord)
INSTANTIATE(CustomerRecord)
INSTANTIATE(ProductRecord)
INSTANTIATE(InvoiceLineRecord)
INSTANTIATE(InvoiceDraftLineRecord)
INSTANTIATE(InvoiceSummaryRecord)
INSTANTIATE(WaybillLineRecord)
INSTANTIATE(WaybillDraftLineRecord)
INSTANTIATE(LayoutFieldRecord)

}  // namespace belgeon
