/*
 * Defines, for the two layout kinds, which tables they use, which settings head the layout file
 * and which field keys exist, plus the readable name of each key. layoutConfiguration hands out
 * one of two constant descriptions built once; the layout store reads its table names and line
 * keys from it. The order of each list is significant: textFields then flagFields give the header
 * order, and keys give the factory order. fieldName maps any key of either list to the name a
 * message shows.
 */
#include "layout/layout_records.h"

#include "db/schema.h"

#include <QHash>

namespace belgeon {

// Returns a reference to a function-local static, so callers may keep it for the life of the
// program. Each table is built once, on first call; C++ makes that first initialisation
// thread-safe.
const LayoutConfiguration& layoutConfiguration(LayoutKind kind) {
    // Invoice: 8 texts plus 6 flags, so headerCount() is 14; 41 keys, 11 of them line keys. Every
    // line key also appears in keys.
    static const LayoutConfiguration invoice{
        tables::AYARLAR,
        tables::DIZAYN,
        tables::DIZAYN_DEFAULT,
        QStringLiteral("DIZAYN.TXT"),
        QStringLiteral("fatura"),
        {"yazitipi", "yaziboyutu", "form_adi", "satirarasi", "dipnot1", "dipnot2", "genelnot",
         "faturahareketleri_ust"},
        {"iskontobas", "kdvbas", "aratoplambas", "geneltoplambas", "tevkifatbas", "yalnizbas"},
        {"Unvan", "Adres1", "Adres2", "VergiDairesi", "VergiNo", "MusteriNo", "MusteriKodu", "FaturaNo",
         "IrsaliyeNo", "IrsaliyeTarihi", "FaturaTarihi", "FaturaSaati",
         "UrunAciklamasi", "Ozelkod", "Miktar", "Birim", "BirimFiyat", "NetFiyat", "NetTutar", "Iskonto", "Tutar",
         "UrunKodu", "KDVOrani(Kalem)",
         "AraToplam", "IskontoToplam", "KDVOrani", "KDVTutari", "KDVMatrah", "OzelVergiOran", "OzelVergiTutar",
         "Tevkifat", "Tevkifat_Tahsil", "Masraf", "TahsilEdilecekTutar", "FaturaMatrah", "GenelToplam", "Yaziyla",
         "Dipnot1", "Dipnot2", "GenelNot", "FaturaNotlari"},
        {"UrunAciklamasi", "Ozelkod", "Miktar", "Birim", "BirimFiyat", "NetFiyat", "NetTutar", "Iskonto", "Tutar",
         "UrunKodu", "KDVOrani(Kalem)"}};
    // Waybill: the same 8 texts but an empty flag list, so headerCount() is 8. There are 21 keys,
    // 4 of them line keys. Ozelkod is a waybill key but not one of its line columns.
    static const LayoutConfiguration waybill{
        tables::IRSALIYE_AYARLAR,
        tables::IRSALIYE_DIZAYN,
        tables::IRSALIYE_DIZAYN_DEFAULT,
        QStringLiteral("IRSALIYE_DIZAYN.TXT"),
        QStringLiteral("irsaliye"),
        {"yazitipi", "yaziboyutu", "form_adi", "satirarasi", "dipnot1", "dipnot2", "genelnot",
         "irsaliyehareketleri_ust"},
        {},
        {"Unvan", "Adres1", "Adres2", "VergiDairesi", "VergiNo", "MusteriNo", "MusteriKodu", "IrsaliyeNo",
         "IrsaliyeTarihi", "IrsaliyeSaati", "SevkTarihi", "FaturaNo", "Ozelkod",
         "UrunAciklamasi", "Miktar", "Birim", "UrunKodu",
         "Dipnot1", "Dipnot2", "GenelNot", "IrsaliyeNotlari"},
        {"UrunAciklamasi", "Miktar", "Birim", "UrunKodu"}};
    // Any kind other than Invoice yields the waybill table.
    return kind == LayoutKind::Invoice ? invoice : waybill;
}

// The lookup is exact and case-sensitive. "Miktar" gives "Miktar", but "miktar" is not found and
// comes back unchanged.
QString fieldName(const QString& key) {
    // Holds an entry for every key listed in both configurations, checked one by one. Some keys
    // map to a different wording: "KDVMatrah" reads "Toplam KDV", and "Iskonto" gains "(%)".
    static const QHash<QString, QString> names = {
        {QStringLiteral("Unvan"), QStringLiteral("Ünvan")},
        {QStringLiteral("Adres1"), QStringLiteral("Adres")},
        {QStringLiteral("Adres2"), QStringLiteral("Adres 2")},
        {QStringLiteral("VergiDairesi"), QStringLiteral("Vergi Dairesi")},
        {QStringLiteral("VergiNo"), QStringLiteral("Vergi No")},
        {QStringLiteral("MusteriNo"), QStringLiteral("Müşteri No")},
        {QStringLiteral("MusteriKodu"), QStringLiteral("Müşteri Kodu")},
        {QStringLiteral("FaturaNo"), QStringLiteral("Fatura No")},
        {QStringLiteral("IrsaliyeNo"), QStringLiteral("İrsaliye No")},
        {QStringLiteral("IrsaliyeTarihi"), QStringLiteral("İrsaliye Tarihi")},
        {QStringLiteral("FaturaTarihi"), QStringLiteral("Fatura Tarihi")},
        {QStringLiteral("FaturaSaati"), QStringLiteral("Fatura Saati")},
        {QStringLiteral("IrsaliyeSaati"), QStringLiteral("İrsaliye Saati")},
        {QStringLiteral("SevkTarihi"), QStringLiteral("Sevk Tarihi")},
        {QStringLiteral("Ozelkod"), QStringLiteral("Özel Kod")},
        {QStringLiteral("UrunKodu"), QStringLiteral("Ürün Kodu")},
        {QStringLiteral("UrunAciklamasi"), QStringLiteral("Ürün Açıklaması")},
        {QStringLiteral("Miktar"), QStringLiteral("Miktar")},
        {QStringLiteral("Birim"), QStringLiteral("Birim")},
        {QStringLiteral("BirimFiyat"), QStringLiteral("Birim Fiyat")},
        {QStringLiteral("NetFiyat"), QStringLiteral("Net Fiyat")},
        {QStringLiteral("NetTutar"), QStringLiteral("Net Tutar")},
        {QStringLiteral("Iskonto"), QStringLiteral("İskonto (%)")},
        {QStringLiteral("Tutar"), QStringLiteral("Tutar")},
        {QStringLiteral("KDVOrani(Kalem)"), QStringLiteral("KDV Oranı (Kalem)")},
        {QStringLiteral("AraToplam"), QStringLiteral("Ara Toplam")},
        {QStringLiteral("IskontoToplam"), QStringLiteral("Toplam İskonto")},
        {QStringLiteral("KDVOrani"), QStringLiteral("KDV Oranı")},
        {QStringLiteral("KDVTutari"), QStringLiteral("KDV Tutarı")},
        {QStringLiteral("KDVMatrah"), QStringLiteral("Toplam KDV")},
        {QStringLiteral("OzelVergiOran"), QStringLiteral("Özel Vergi Oranı")},
        {QStringLiteral("OzelVergiTutar"), QStringLiteral("Özel Vergi Tutarı")},
        {QStringLiteral("Tevkifat"), QStringLiteral("Tevkif Edilen KDV")},
        {QStringLiteral("Tevkifat_Tahsil"), QStringLiteral("Tahsil Edilen KDV")},
        {QStringLiteral("Masraf"), QStringLiteral("Masraf")},
        {QStringLiteral("TahsilEdilecekTutar"), QStringLiteral("Tahsil Edilecek Tutar")},
        {QStringLiteral("FaturaMatrah"), QStringLiteral("Fatura Matrahı")},
        {QStringLiteral("GenelToplam"), QStringLiteral("Genel Toplam")},
        {QStringLiteral("Yaziyla"), QStringLiteral("Yazıyla")},
        {QStringLiteral("Dipnot1"), QStringLiteral("Dipnot 1")},
        {QStringLiteral("Dipnot2"), QStringLiteral("Dipnot 2")},
        {QStringLiteral("GenelNot"), QStringLiteral("Genel Not")},
        {QStringLiteral("FaturaNotlari"), QStringLiteral("Fatura Notları")},
        {QStringLiteral("IrsaliyeNotlari"), QStringLiteral("İrsaliye Notları")},
    };
    // QHash::value with a default makes an unknown key its own name, e.g. "Foo" returns "Foo".
    return names.value(key, key);
}

}  // namespace belgeon
