#include "layout/factory.h"

#include "db/schema.h"
#include "layout/layout_file.h"
#include "layout/layout_records.h"

#include <QDir>
#include <QFileInfo>

namespace belgeon {

SettingsRecord factorySettings() {
    SettingsRecord s;
    s.id = 1;
    s.kdv_orani = QStringLiteral("18");
    s.veritabani = kFactoryDatabaseName;
    s.PARA_SEMBOLU = QStringLiteral("TL");
    s.PARA_ADI = QStringLiteral("Türk Lirası");
    s.ONDALIK_PARA_SEMBOLU = QStringLiteral("Kr");
    s.ONDALIK_PARA_ADI = QStringLiteral("Kuruş");
    s.KDV_otohesap = false;
    s.kurus = 2;
    s.yuvarla = false;
    s.yuvarlama_hanesi = QStringLiteral("1");
    s.serino = QStringLiteral("A");
    s.miktar_kurus = false;
    s.ozelvergi_etiket = QStringLiteral("ÖTV");
    s.ozelvergi_oran = 0;
    s.otvlikdv = false;
    s.tevkifat_pay = QStringLiteral("1");
    s.tevkifat_payda = QStringLiteral("2");
    s.eposta_gonder = false;
    s.iskonto_etiket = QStringLiteral("Toplam İskonto");
    s.kdv_etiket = QStringLiteral("K.D.V");
    s.aratoplam_etiket = QStringLiteral("Ara Toplam");
    s.geneltoplam_etiket = QStringLiteral("Genel Toplam");
    s.tevkifat_etiket = QStringLiteral("Tevkif Edilen KDV");
    s.tevkifat_tahsil_etiket = QStringLiteral("Tahsil Edilen KDV");
    s.masraf_etiket = QStringLiteral("Masraf");
    s.tahsiledilecektutar_etiket = QStringLiteral("Tahsil Edilecek Tutar");
    s.faturamatrah_etiket = QStringLiteral("Fatura Matrahı");
    s.yazitipi = QStringLiteral("Arial");
    s.yaziboyutu = QStringLiteral("10");
    s.form_adi = QStringLiteral("A4");
    s.satirarasi = QStringLiteral("0,50");
    s.dipnot1 = QString();
    s.dipnot2 = QString();
    s.genelnot = QString();
    s.faturahareketleri_ust = QStringLiteral("10,50");
    s.iskontobas = true;
    s.kdvbas = true;
    s.aratoplambas = true;
    s.geneltoplambas = true;
    s.tevkifatbas = true;
    s.yalnizbas = true;
    s.masrafbas = true;
    s.yazici = QString();
    s.kopya_adeti = 1;
    s.dizaynadi = QStringLiteral("DIZAYN.TXT");
    s.arkaplan = QString();
    s.yedekleme_yeri = QString();
    s.sonyedekleme_zamani = QString();
    return s;
}

WaybillSettingsRecord factoryWaybillSettings() {
    WaybillSettingsRecord s;
    s.id = 1;
    s.serino = QStringLiteral("A");
    s.yazitipi = QStringLiteral("Arial");
    s.yaziboyutu = QStringLiteral("10");
    s.form_adi = QStringLiteral("A4");
    s.satirarasi = QStringLiteral("0,50");
    s.dipnot1 = QString();
    s.dipnot2 = QString();
    s.genelnot = QString();
    s.irsaliyehareketleri_ust = QStringLiteral("10,50");
    s.yazici = QString();
    s.kopya_adeti = 1;
    s.dizaynadi = QStringLiteral("IRSALIYE_DIZAYN.TXT");
    s.arkaplan = QString();
    return s;
}

namespace {

struct Place {
    const char* key;
    double x, y, w, h;
};

QList<LayoutFieldRecord> layoutFrom(const QStringList& keys, std::initializer_list<Place> places) {
    QList<LayoutFieldRecord> rows;
    qint64 id = 1;
    for (const QString& key : keys) {
        LayoutFieldRecord r;
        r.id = id++;
        r.alan_adi = key;
        r.dikey = 0;
        r.yatay = 0;
        r.en = 4;
        r.boy = 0.5;
        for (const Place& p : places) {
            if (key == QLatin1String(p.key)) {
                r.dikey = p.x;
                r.yatay = p.y;
                r.en = p.w;
                r.boy = p.h;
            }
        }
        rows << r;
    }
    return rows;
}

}  // namespace

// An A4 form: customer block top left, document block top right, lines from
// 10.5 cm, totals bottom right, notes bottom left.
QList<LayoutFieldRecord> factoryInvoiceLayout() {
    return layoutFrom(layoutConfiguration(LayoutKind::Invoice).keys,
                      {{"MusteriKodu", 2.0, 3.4, 4.0, 0.5},
                       {"Unvan", 2.0, 4.0, 9.0, 0.5},
                       {"Adres1", 2.0, 4.6, 9.0, 1.0},
                       {"Adres2", 2.0, 5.7, 9.0, 0.5},
                       {"VergiDairesi", 2.0, 6.3, 4.5, 0.5},
                       {"VergiNo", 7.0, 6.3, 4.0, 0.5},
                       {"FaturaNo", 15.5, 3.4, 4.0, 0.5},
                       {"FaturaTarihi", 15.5, 4.0, 4.0, 0.5},
                       {"FaturaSaati", 15.5, 4.6, 4.0, 0.5},
                       {"IrsaliyeNo", 15.5, 5.2, 4.0, 0.5},
                       {"IrsaliyeTarihi", 15.5, 5.8, 4.0, 0.5},
                       {"UrunKodu", 1.0, 10.5, 2.5, 0.5},
                       {"UrunAciklamasi", 3.7, 10.5, 6.5, 0.5},
                       {"Miktar", 10.4, 10.5, 1.5, 0.5},
                       {"Birim", 12.0, 10.5, 1.3, 0.5},
                       {"BirimFiyat", 13.4, 10.5, 2.2, 0.5},
                       {"KDVOrani(Kalem)", 15.7, 10.5, 1.0, 0.5},
                       {"Tutar", 17.0, 10.5, 3.0, 0.5},
                       {"FaturaNotlari", 1.0, 22.0, 10.0, 2.0},
                       {"AraToplam", 17.0, 22.0, 3.0, 0.5},
                       {"IskontoToplam", 17.0, 22.6, 3.0, 0.5},
                       {"KDVOrani", 14.5, 23.2, 2.0, 0.5},
                       {"KDVTutari", 17.0, 23.2, 3.0, 0.5},
                       {"GenelToplam", 17.0, 24.4, 3.0, 0.5},
                       {"Yaziyla", 1.0, 25.2, 15.0, 0.5},
                       {"GenelNot", 1.0, 26.2, 15.0, 0.5},
                       {"Dipnot1", 1.0, 27.0, 15.0, 0.5},
                       {"Dipnot2", 1.0, 27.6, 15.0, 0.5}});
}

QList<LayoutFieldRecord> factoryWaybillLayout() {
    return layoutFrom(layoutConfiguration(LayoutKind::Waybill).keys,
                      {{"MusteriKodu", 2.0, 3.4, 4.0, 0.5},
                       {"Unvan", 2.0, 4.0, 9.0, 0.5},
                       {"Adres1", 2.0, 4.6, 9.0, 1.0},
                       {"Adres2", 2.0, 5.7, 9.0, 0.5},
                       {"VergiDairesi", 2.0, 6.3, 4.5, 0.5},
                       {"VergiNo", 7.0, 6.3, 4.0, 0.5},
                       {"IrsaliyeNo", 15.5, 3.4, 4.0, 0.5},
                       {"IrsaliyeTarihi", 15.5, 4.0, 4.0, 0.5},
                       {"IrsaliyeSaati", 15.5, 4.6, 4.0, 0.5},
                       {"SevkTarihi", 15.5, 5.2, 4.0, 0.5},
                       {"FaturaNo", 15.5, 5.8, 4.0, 0.5},
                       {"UrunKodu", 1.0, 10.5, 3.0, 0.5},
                       {"UrunAciklamasi", 4.2, 10.5, 9.5, 0.5},
                       {"Miktar", 14.0, 10.5, 2.5, 0.5},
                       {"Birim", 16.8, 10.5, 2.5, 0.5},
                       {"IrsaliyeNotlari", 1.0, 22.0, 10.0, 2.0},
                       {"GenelNot", 1.0, 26.2, 15.0, 0.5},
                       {"Dipnot1", 1.0, 27.0, 15.0, 0.5},
                       {"Dipnot2", 1.0, 27.6, 15.0, 0.5}});
}

void writeFactoryDatabase(const QString& path) {
    Database db = Database::create(path);
    Database::Transaction tx(db);
    createSchema(db);
    db.insert(tables::AYARLAR, recordValues(factorySettings()));
    db.insert(tables::IRSALIYE_AYARLAR, recordValues(factoryWaybillSettings()));
    for (const auto& r : factoryInvoiceLayout()) {
        db.insert(tables::DIZAYN_DEFAULT, recordValues(r));
        db.insert(tables::DIZAYN, recordValues(r));
    }
    for (const auto& r : factoryWaybillLayout()) {
        db.insert(tables::IRSALIYE_DIZAYN_DEFAULT, recordValues(r));
        db.insert(tables::IRSALIYE_DIZAYN, recordValues(r));
    }
    tx.commit();
}

QStringList writeFactoryLayoutFiles(const QString& layoutFolder, const QString& database) {
    if (!QDir().mkpath(layoutFolder)) {
        throw LayoutFileError(QStringLiteral("%1 klasörü oluşturulamadı.").arg(layoutFolder));
    }
    QStringList written;
    Database db = Database::open(database);
    for (LayoutKind kind : {LayoutKind::Invoice, LayoutKind::Waybill}) {
        const QString file = findInFolder(layoutFolder, layoutConfiguration(kind).defaultFileName);
        if (QFileInfo::exists(file)) continue;
        writeLayoutFile(file, layoutFileFromDatabase(db, kind));
        written << file;
    }
    return written;
}

}  // namespace belgeon
