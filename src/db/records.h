#pragma once

#include "platform/database/database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace belgeon {

// Record types: one member per field of their table, each possibly Null.
using Text = std::optional<QString>;
using Flag = std::optional<bool>;
using Whole = std::optional<qint64>;
using Real = std::optional<double>;
using Day = std::optional<QDate>;

struct SettingsRecord {  // AYARLAR
    Whole id;
    Text kdv_orani, veritabani, PARA_SEMBOLU, PARA_ADI, ONDALIK_PARA_SEMBOLU, ONDALIK_PARA_ADI;
    Flag KDV_otohesap;
    Whole kurus;
    Flag yuvarla;
    Text yuvarlama_hanesi, serino;
    Flag miktar_kurus;
    Text ozelvergi_etiket;
    Real ozelvergi_oran;
    Flag otvlikdv;
    Text tevkifat_pay, tevkifat_payda;
    Flag eposta_gonder;
    Whole tevkifat;
    Text iskonto_etiket, kdv_etiket, aratoplam_etiket, geneltoplam_etiket, tevkifat_etiket,
        tevkifat_tahsil_etiket, masraf_etiket, tahsiledilecektutar_etiket, faturamatrah_etiket;
    Text yazitipi, yaziboyutu, form_adi, satirarasi, dipnot1, dipnot2, genelnot, faturahareketleri_ust;
    Flag iskontobas, kdvbas, aratoplambas, geneltoplambas, tevkifatbas, yalnizbas, masrafbas;
    Text yazici;
    Real kopya_adeti;
    Text dizaynadi, arkaplan, yedekleme_yeri, sonyedekleme_zamani;
};

struct WaybillSettingsRecord {  // IRSALIYE_AYARLAR
    Whole id;
    Text serino, yazitipi, yaziboyutu, form_adi, satirarasi, dipnot1, dipnot2, genelnot, irsaliyehareketleri_ust;
    Text yazici;
    Real kopya_adeti;
    Text dizaynadi, arkaplan;
};

struct MailSettingsRecord {  // eposta_ayarlar
    Text smtp_server, smtp_port;
    Flag use_ssl;
    Whole timeout;
    Flag smtp_auth;
    Text username, password, kimden;
};

struct CustomerRecord {  // MUSTERI
    Whole ID;
    Text KODU, ADI_SOYADI, adresi1, adresi2, vergidairesi, vergino, telefonu, faks_no, eposta;
};

struct ProductRecord {  // STOK
    Text STOK_KODU, STOK_ADI, FIYATI, BIRIMI, VERGI_ORANI;
};

struct InvoiceLineRecord {  // FATURALAR
    Whole ID;
    Text serino;
    Whole FATURANO;
    Text musterikodu, ADI_SOYADI, adresi1, adresi2, vergidairesi, vergino, fatura_tarihi, irsaliye_tarihi,
        irsaliye_no;
    Text irsaliyeleri;  // the waybills the line holds (waybillRefsText); Null: saved before they were kept
    Whole kdvdahil;
    Flag tevkifatli, ozelvergili;
    Text fatura_notu, masraf, ozelvergi_oran, ozelvergi_tutar, urunkodu, ozelkod, ACIKLAMA, MIKTAR, Birimi,
        BR_FIYAT, iskonto, vergi_orani, kdv_tutari, TUTAR, alis_satis;
    // The money rules it was issued with.
    Text kurus;
    Flag yuvarla;
    Text yuvarlama_hanesi;
    Flag otvlikdv;
    Text tevkifat_pay, tevkifat_payda, PARA_SEMBOLU, ONDALIK_PARA_SEMBOLU;
    Flag kdv_oranda_yuvarla;  // the sums of an invoice issued now; Null: of before
};

// Owners of the draft lines in `temp` (its field `sahibi`); Null counts as the
// sales invoice screen, for whom the wizard writes too.
enum class DraftOwner : int { SalesInvoice = 0, BulkTemplate = 1 };

struct InvoiceDraftLineRecord {  // temp
    Whole ID;
    Text urunkodu, Ozelkod, aciklama, miktar, birimi, br_fiyat, iskonto, VERGI_ORANI, kdv_tutari, tutar, Serino;
    Whole faturano;
    Text musterikodu, adi_soyadi, adresi1, adresi2, vergidairesi, vergino;
    Whole kdvdahil;
    Text fatura_tarihi, irsaliye_no, irsaliye_tarihi, fatura_notu;
    Whole sahibi;  // DraftOwner
    Text irsaliyeleri;  // the waybills whose lines went into this line (waybillRefsText)
};

struct InvoiceSummaryRecord {  // FATURA_OZET
    Text serino;
    Whole faturano;
    Text fatura_tarihi;
    Day fatura_tarihi2;
    Text musteri_kodu, musteri_adi, aratoplam, iskonto, kdv, ozelvergi, geneltoplam, alis_satis;
};

struct WaybillLineRecord {  // irsaliyeler
    Whole ID;
    Text serino, irsaliye_no, musterikodu, ADI_SOYADI, adresi1, adresi2, vergidairesi, vergino, irsaliye_tarihi,
        sevk_tarihi, faturano, irsaliye_notu, ozelkod;
    Flag faturalandi;
    Text giris_cikis, urunkodu, ACIKLAMA, MIKTAR, Birimi;
    // The invoice that billed it; Null: none, or marked before the invoice was kept.
    Text faturalayan_serino;
    Whole faturalayan_no;
};

struct WaybillDraftLineRecord {  // temp_irsaliye_cikis
    Whole ID;
    Text Serino, irsaliye_no, urunkodu, aciklama, miktar, birimi;
};

struct LayoutFieldRecord {  // DIZAYN, DIZAYN_DEFAULT, IRSALIYE_DIZAYN, IRSALIYE_DIZAYN_DEFAULT
    Whole id;
    Text alan_adi;
    Real dikey, yatay, en, boy;

    bool operator==(const LayoutFieldRecord&) const = default;
};

// How one member maps to its field.
template <class R>
struct FieldBinding {
    QString name;
    bool autoIncrement = false;
    std::function<QVariant(const R&)> get;
    std::function<void(R&, const QVariant&)> set;
};

template <class R>
const QList<FieldBinding<R>>& recordFields();

// Reads one row of a record set into a record; fields missing from the set stay Null.
template <class R>
R readRecord(const RecordSet& rs, int row);
// Every field but the auto-increment ones, ready for Database::insert/update.
template <class R>
NamedValues recordValues(const R& record);
// All rows of a record set.
template <class R>
QList<R> readRecords(const RecordSet& rs);

// Text of a possibly-Null member; Null reads as "".
inline QString str(const Text& t) { return t.value_or(QString()); }

}  // namespace belgeon
