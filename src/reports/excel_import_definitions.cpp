/*
 * Builds the fixed definitions of the three import screens (customers, products and invoice
 * lines). Each definition names the sheet columns read, the staging boxes and fields they go to,
 * and the screen's texts. Each accessor makes its definition once, on its first call, and returns
 * the same const object on every later call, so a reference to it stays valid. Customers and
 * products also take their list export's headings, so a sheet written by that export has its
 * headings recognised.
 */
#include "reports/excel_import_definitions.h"

#include "catalog/list_definitions.h"
#include "db/schema.h"

namespace belgeon {

// Highest column number among the columns, or 0 when there are none; columns that are not listed
// but lie below it are still inside the range read. For invoice lines it is 24 (Not4), while
// columns 16, 19 and 20 are read by no column.
int ImportDefinition::lastColumn() const {
    int last = 0;
    for (const ImportColumn& c : columns) last = std::max(last, c.column);
    return last;
}

// Keeps declaration order and drops every direct column (empty box). For invoice lines this gives
// the 16 staged columns and leaves out Kdv Tutarı and Not1 to Not4.
QList<ImportColumn> ImportDefinition::stagedColumns() const {
    QList<ImportColumn> out;
    for (const ImportColumn& c : columns) {
        if (!c.box.isEmpty()) out << c;
    }
    return out;
}

namespace {

// Fills ImportColumn in its member order; the suffix stays empty, and a maxLength of 0 leaves the
// text uncut.
ImportColumn staged(int column, const char* heading, const char* box, const char* label, int maxLength,
                    const char* field) {
    return {column, QString::fromUtf8(heading), QString::fromUtf8(box), QString::fromUtf8(label), maxLength,
            QString::fromUtf8(field), {}};
}

// A column with no box or label, read straight into its field with no length cut; the suffix is
// what follows its text when several columns share one field.
ImportColumn direct(int column, const char* heading, const char* field, const QString& suffix = {}) {
    return {column, QString::fromUtf8(heading), {}, {}, 0, QString::fromUtf8(field), suffix};
}

// The headings of the list's own export, each naming the field it holds.
QList<ImportHeading> exportHeadings(ListKind list) {
    // Each export column's header paired with the field it holds, in the export's order.
    QList<ImportHeading> out;
    for (const ExportColumn& c : listDefinition(list).exportColumns) out << ImportHeading{c.header, c.field};
    return out;
}

ImportDefinition makeCustomers() {
    ImportDefinition d;
    d.formName = QStringLiteral("Form16");
    d.caption = QStringLiteral("EXCELL 'den Müşteri Listesi Aktarma");
    d.widthTwips = 8280;
    d.heightTwips = 6960;
    d.table = tables::MUSTERI;
    // Sheet columns 1 to 9 in order, all staged; code and title have no length cut.
    d.columns = {
        staged(1, "Müşteri Kodu", "txtmusterikodu", "Müşteri Kodu:", 0, "KODU"),
        staged(2, "Müşteri Ünvanı", "txtmusteriunvani", "Ünvanı:", 0, "ADI_SOYADI"),
        staged(3, "Adres 1", "txtadres1", "Adresi 1:", 100, "adresi1"),
        staged(4, "Adres 2", "txtadres2", "Adresi 2:", 100, "adresi2"),
        staged(5, "Vergi Dairesi", "txtvergidairesi", "Vergi Dairesi:", 100, "vergidairesi"),
        staged(6, "Vergi No", "txtvergino", "Vergi No:", 50, "vergino"),
        staged(7, "Telefon", "txttelefon", "Telefon:", 15, "telefonu"),
        staged(8, "Faks No", "txtfaksno", "Faks No:", 15, "faks_no"),
        staged(9, "E-posta", "txteposta", "E-Posta:", 100, "eposta"),
    };
    d.otherHeadings = exportHeadings(ListKind::Customers);
    d.uniqueField = QStringLiteral("KODU");
    d.uniqueName = QStringLiteral("Müşteri kodu");
    d.browseList = QStringLiteral(
        "Müşteri Kodu, Müşteri Ünvanı, Adres 1, Adres 2, Vergi Dairesi, Vergi No, Telefon, Faks No, E-posta");
    d.firstRowMessage = QStringLiteral("Müşteri listesinin başlangıç satırını yazın.");
    d.lastRowMessage = QStringLiteral("Müşteri listesinin son satırını yazın.");
    d.successText = QStringLiteral("Müşteri listesi başarıyla aktarıldı.");
    return d;
}

ImportDefinition makeProducts() {
    ImportDefinition d;
    d.formName = QStringLiteral("Form17");
    d.caption = QStringLiteral("EXCELL 'den Ürün Listesi Aktarma");
    d.widthTwips = 8280;
    d.heightTwips = 6960;
    d.table = tables::STOK;
    // Product columns 1 to 5, all staged; Fiyatı and Birimi are cut to 100 characters, Vergi Oranı
    // to 15.
    d.columns = {
        staged(1, "Ürün Kodu", "txturunkodu", "Ürün Kodu:", 0, "STOK_KODU"),
        staged(2, "Ürün Adı", "txturunadi", "Ürün Adı:", 0, "STOK_ADI"),
        staged(3, "Fiyatı", "txtfiyati", "Fiyatı:", 100, "FIYATI"),
        staged(4, "Birimi", "txtbirimi", "Birimi:", 100, "BIRIMI"),
        staged(5, "Vergi Oranı", "txtvergiorani", "Vergi Oranı:", 15, "VERGI_ORANI"),
    };
    d.otherHeadings = exportHeadings(ListKind::Products);
    d.uniqueField = QStringLiteral("STOK_KODU");
    d.uniqueName = QStringLiteral("Ürün kodu");
    d.browseList = QStringLiteral("Ürün Kodu, Ürün Adı, Fiyatı, Birimi, Vergi Oranı");
    d.firstRowMessage = QStringLiteral("Ürün listesinin başlangıç satırını yazın.");
    d.lastRowMessage = QStringLiteral("Ürün listesinin son satırını yazın.");
    d.successText = QStringLiteral("Ürün listesi başarıyla aktarıldı.");
    return d;
}

ImportDefinition makeInvoiceLines() {
    ImportDefinition d;
    d.formName = QStringLiteral("Form18");
    d.caption = QStringLiteral("EXCELL 'den Fatura Listesi Aktarma");
    d.widthTwips = 12870;
    d.heightTwips = 8760;
    d.table = tables::FATURALAR;
    // Not1 to Not4 all store into fatura_notu, each followed by CRLF: notes "a", "b", "c", "d"
    // join to "a\r\nb\r\nc\r\nd\r\n".
    const QString crlf = QStringLiteral("\r\n");
    // Sheet columns 16, 19 and 20 have no entry here; the browse list places Ara Toplam, Genel
    // Toplam and Yazı ile Toplam there, and those headings are listed below with no field. Kdv
    // Oran is column 17, and Kdv Tutarı, read directly, is column 18.
    d.columns = {
        staged(1, "Fatura Seri No", "txtserino", "Seri No:", 0, "Serino"),
        staged(2, "Fatura No", "txtfaturano", "Fatura No:", 0, "FATURANO"),
        staged(3, "Müşteri Kodu", "txtmusterikodu", "Müşteri Kodu:", 0, "musterikodu"),
        staged(4, "Müşteri Ünvanı", "txtmusteriunvani", "Ünvanı:", 0, "ADI_SOYADI"),
        staged(5, "Adres1", "txtadres1", "Adresi 1:", 100, "adresi1"),
        staged(6, "Adres2", "txtadres2", "Adresi 2:", 100, "adresi2"),
        staged(7, "Tarih", "txttarih", "Tarih:", 0, "fatura_tarihi"),
        staged(8, "Vergi Dairesi", "txtvergidairesi", "Vergi Dairesi:", 100, "vergidairesi"),
        staged(9, "Vergi No", "txtvergino", "Vergi No:", 50, "vergino"),
        staged(10, "Ürün Kodu", "txturunkodu", "Ürün Kodu:", 0, "urunkodu"),
        staged(11, "Ürün Adı", "txturunadi", "Ürün Adı:", 0, "ACIKLAMA"),
        staged(12, "Miktar", "txtmiktar", "Miktar:", 100, "MIKTAR"),
        staged(13, "Birim", "txtbirimi", "Birimi:", 100, "Birimi"),
        staged(14, "Br. Fiyat", "txtfiyati", "Fiyatı:", 100, "BR_FIYAT"),
        staged(15, "Tutar", "txttutar", "Tutar:", 100, "TUTAR"),
        staged(17, "Kdv Oran", "txtvergiorani", "KDV", 15, "vergi_orani"),
        direct(18, "Kdv Tutarı", "kdv_tutari"),
        direct(21, "Not1", "fatura_notu", crlf),
        direct(22, "Not2", "fatura_notu", crlf),
        direct(23, "Not3", "fatura_notu", crlf),
        direct(24, "Not4", "fatura_notu", crlf),
    };
    // A sales line with prices excluding VAT, without discount, withholding,
    // special tax, expenses or waybills.
    d.fixedValues = {
        {QStringLiteral("irsaliye_tarihi"), QString()},
        {QStringLiteral("irsaliye_no"), QString()},
        {QStringLiteral("kdvdahil"), 1},
        {QStringLiteral("Masraf"), QString()},
        {QStringLiteral("Ozelkod"), QString()},
        {QStringLiteral("iskonto"), QStringLiteral("0")},
        {QStringLiteral("alis_satis"), QStringLiteral("S")},
        {QStringLiteral("tevkifatli"), false},
        {QStringLiteral("ozelvergili"), false},
        {QStringLiteral("ozelvergi_tutar"), QStringLiteral("0")},
        {QStringLiteral("ozelvergi_oran"), QStringLiteral("15")},
        // Issued now: totalled with today's sums, as a typed invoice is.
        {QStringLiteral("kdv_oranda_yuvarla"), true},
    };
    // The totals the sheet carries are not read.
    d.otherHeadings = {{QStringLiteral("Ara Toplam"), {}},
                       {QStringLiteral("Genel Toplam"), {}},
                       {QStringLiteral("Yazı ile Toplam"), {}}};
    // The browse list names sheet columns 1 to 24 in order. No uniqueField is set here, so no
    // field is checked for repeats and the rows of one invoice may share its series and number.
    d.browseList = QStringLiteral(
        "Fatura Seri No, Fatura No,Müşteri Kodu, Müşteri Ünvanı, Adres1, Adres2, Tarih, Vergi Dairesi, Vergi No, "
        "Ürün Kodu, Ürün Adı, Miktar, Birim, Br. Fiyat, Tutar, Ara Toplam, Kdv Oran, Kdv Tutarı, Genel Toplam, "
        "Yazı ile Toplam, Not1, Not2, Not3, Not4");
    d.firstRowMessage = QStringLiteral("Fatura listesinin başlangıç satırını yazın.");
    d.lastRowMessage = QStringLiteral("Fatura listesinin son satırını yazın.");
    d.successText = QStringLiteral("Faturalar başarıyla aktarıldı.");
    return d;
}

}  // namespace

// Built on the first call only; C++ makes this initialisation happen once even when several
// threads call at the same time.
const ImportDefinition& customerImport() {
    static const ImportDefinition d = makeCustomers();
    return d;
}

const ImportDefinition& productImport() {
    static const ImportDefinition d = makeProducts();
    return d;
}

const ImportDefinition& invoiceLineImport() {
    static const ImportDefinition d = makeInvoiceLines();
    return d;
}

}  // namespace belgeon
