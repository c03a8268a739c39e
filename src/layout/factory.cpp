/*
 * Builds what a new installation ships with: the two settings rows, the invoice and waybill
 * layouts, the factory database holding them and the layout files exported from it. Each layout
 * takes every key of its configuration, in configuration order, and places the keys named in a
 * table of positions; the rest stay unplaced with dikey 0. writeFactoryLayoutFiles reads its
 * layouts from a database such as the one writeFactoryDatabase writes, not from the lists here.
 */
#include "layout/factory.h"

#include "db/schema.h"
#include "layout/layout_file.h"
#include "layout/layout_records.h"
#include "layout/placement_rules.h"
#include "platform/files/whole_file.h"

#include <QDir>
#include <QFileInfo>

namespace belgeon {

// Id 1 is the row layoutFileFromDatabase reads with WHERE id=1.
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
    // Both settings rows take their line spacing from deliveredLineSpacing(), so they start alike.
    s.satirarasi = deliveredLineSpacing();
    s.dipnot1 = QString();
    s.dipnot2 = QString();
    s.genelnot = QString();
    // The line start is text with a decimal comma, matching the 10.5 cm at which the factory line
    // rows stand.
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
    // Names the invoice layout file; the waybill row names its own.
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
    s.satirarasi = deliveredLineSpacing();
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

// One placed key: column x, row y, width w and height h in cm, stored as dikey, yatay, en and boy.
struct Place {
    const char* key;
    double x, y, w, h;
};

QList<LayoutFieldRecord> layoutFrom(const QStringList& keys, const QList<Place>& places) {
    QList<LayoutFieldRecord> rows;
    // Ids run from 1 in key order, so reading back ORDER BY id returns the configuration's order.
    qint64 id = 1;
    for (const QString& key : keys) {
        LayoutFieldRecord r;
        r.id = id++;
        r.alan_adi = key;
        // An unplaced key keeps dikey 0, which buildLabels and layoutFileFromDatabase treat as not
        // placed; its 4 by 0.5 cm size is kept for when it is placed.
        r.dikey = 0;
        r.yatay = 0;
        r.en = 4;
        r.boy = 0.5;
        // The whole place list is scanned, so for a key listed twice the last entry wins; a place
        // whose key is not among `keys` is never used.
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

// The customer's block of both documents: its code top left, beside the
// document block; the title (two lines at most), the address (up to four
// lines), its second line and the tax office and number across the page.
const QList<Place> kCustomerBlock = {{"MusteriKodu", 1.0, 1.0, 4.0, 0.5},  {"Unvan", 1.0, 3.5, 14.0, 0.5},
                                     {"Adres1", 1.0, 4.5, 18.0, 2.0},      {"Adres2", 1.0, 6.5, 18.0, 0.5},
                                     {"VergiDairesi", 1.0, 7.0, 9.5, 0.5}, {"VergiNo", 11.0, 7.0, 5.0, 0.5}};

}  // namespace

// A4 in Arial 10, placed from the printable area's top-left corner and kept
// within the area a printer with 18/36 pt edges reaches (19.7 x 27.1 cm): the
// document block top right, the customer's block below it across the page,
// the invoice notes above the lines, thirteen line rows from 10.5 cm, the
// totals one row each at the bottom right (five VAT rates among them), and
// across the page under them the amount in words (two rows) and the notes.
// Amounts end at X + 2 cm: each column leaves room for eleven digits of the
// amount left of it.
QList<LayoutFieldRecord> factoryInvoiceLayout() {
    // The customer block comes first and the invoice's own places follow; a later entry would win
    // on a shared key, though the two lists share none. Example of the amount rule: Tutar at 17.5
    // cm and 2 cm wide ends at 19.5 cm, inside the 19.7 cm printable width.
    return layoutFrom(layoutConfiguration(LayoutKind::Invoice).keys,
                      kCustomerBlock + QList<Place>{
                       {"FaturaNo", 14.5, 1.0, 4.0, 0.5},
                       {"FaturaTarihi", 14.5, 1.5, 4.0, 0.5},
                       {"FaturaSaati", 14.5, 2.0, 4.0, 0.5},
                       {"IrsaliyeNo", 14.5, 2.5, 5.0, 0.5},
                       {"IrsaliyeTarihi", 14.5, 3.0, 4.0, 0.5},
                       {"FaturaNotlari", 1.0, 7.7, 18.0, 2.5},
                       {"UrunKodu", 1.0, 10.5, 2.0, 0.5},
                       {"UrunAciklamasi", 3.2, 10.5, 4.0, 0.5},
                       {"Miktar", 8.0, 10.5, 2.0, 0.5},
                       {"Birim", 10.3, 10.5, 1.3, 0.5},
                       {"BirimFiyat", 12.8, 10.5, 2.0, 0.5},
                       {"Iskonto", 13.6, 10.5, 2.0, 0.5},
                       {"KDVOrani(Kalem)", 15.9, 10.5, 0.8, 0.5},
                       {"Tutar", 17.5, 10.5, 2.0, 0.5},
                       {"AraToplam", 17.5, 17.0, 2.0, 0.5},
                       {"IskontoToplam", 17.5, 17.5, 2.0, 0.5},
                       {"Masraf", 17.5, 18.0, 2.0, 0.5},
                       {"FaturaMatrah", 17.5, 18.5, 2.0, 0.5},
                       {"OzelVergiOran", 12.5, 19.0, 1.0, 0.5},
                       {"OzelVergiTutar", 17.5, 19.0, 2.0, 0.5},
                       {"KDVOrani", 15.0, 19.5, 1.0, 0.5},
                       {"KDVTutari", 17.5, 19.5, 2.0, 0.5},
                       {"KDVMatrah", 17.5, 22.0, 2.0, 0.5},
                       {"GenelToplam", 17.5, 22.5, 2.0, 0.5},
                       {"Tevkifat", 17.5, 23.0, 2.0, 0.5},
                       {"Tevkifat_Tahsil", 17.5, 23.5, 2.0, 0.5},
                       {"TahsilEdilecekTutar", 17.5, 24.0, 2.0, 0.5},
                       {"Yaziyla", 1.0, 24.6, 18.5, 1.0},
                       {"Dipnot1", 1.0, 25.6, 18.5, 0.5},
                       {"Dipnot2", 1.0, 26.1, 18.5, 0.5},
                       {"GenelNot", 1.0, 26.6, 18.5, 0.5}});
}

// The same arrangement for the waybill: no prices, so the description and
// the quantity take the width.
QList<LayoutFieldRecord> factoryWaybillLayout() {
    // Without prices the line row has four columns: UrunKodu 1.0 to 4.0, UrunAciklamasi 4.2 to
    // 13.2, Miktar 14.5 to 16.5 and Birim 17.0 to 19.5 cm.
    return layoutFrom(layoutConfiguration(LayoutKind::Waybill).keys,
                      kCustomerBlock + QList<Place>{
                       {"IrsaliyeNo", 14.5, 1.0, 4.0, 0.5},
                       {"IrsaliyeTarihi", 14.5, 1.5, 4.0, 0.5},
                       {"IrsaliyeSaati", 14.5, 2.0, 4.0, 0.5},
                       {"SevkTarihi", 14.5, 2.5, 4.0, 0.5},
                       {"FaturaNo", 14.5, 3.0, 4.0, 0.5},
                       {"IrsaliyeNotlari", 1.0, 7.7, 18.0, 2.5},
                       {"UrunKodu", 1.0, 10.5, 3.0, 0.5},
                       {"UrunAciklamasi", 4.2, 10.5, 9.0, 0.5},
                       {"Miktar", 14.5, 10.5, 2.0, 0.5},
                       {"Birim", 17.0, 10.5, 2.5, 0.5},
                       {"Dipnot1", 1.0, 25.0, 18.5, 0.5},
                       {"Dipnot2", 1.0, 25.5, 18.5, 0.5},
                       {"GenelNot", 1.0, 26.2, 18.5, 0.5}});
}

void writeFactoryDatabase(const QString& path) {
    Database db = Database::create(path);
    // Schema and rows are all written inside one transaction, committed only after the last
    // waybill layout row.
    Database::Transaction tx(db);
    createSchema(db);
    db.insert(tables::AYARLAR, recordValues(factorySettings()));
    db.insert(tables::IRSALIYE_AYARLAR, recordValues(factoryWaybillSettings()));
    // Each layout row goes with the same id into both the _DEFAULT table and the working table, so
    // the working layout starts equal to the delivered one.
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
    // A non-empty reason from foldersMadeOrWhy stops the export before the database is opened.
    if (const QString why = foldersMadeOrWhy(layoutFolder); !why.isEmpty()) throw LayoutFileError(why);
    QStringList written;
    Database db = Database::open(database);
    for (LayoutKind kind : {LayoutKind::Invoice, LayoutKind::Waybill}) {
        const QString file = findInFolder(layoutFolder, layoutConfiguration(kind).defaultFileName);
        // An existing file is left untouched and left out of the result, so an edited layout
        // survives a second run.
        if (QFileInfo::exists(file)) continue;
        // The file is built from the database's settings row and layout table, so it carries
        // whatever that database holds.
        writeLayoutFile(file, layoutFileFromDatabase(db, kind));
        written << file;
    }
    return written;
}

}  // namespace belgeon
