#include "layout/layout_records.h"

#include "db/schema.h"

namespace belgeon {

const LayoutConfiguration& layoutConfiguration(LayoutKind kind) {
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
    return kind == LayoutKind::Invoice ? invoice : waybill;
}

}  // namespace belgeon
