/*
 * Builds the fixed layouts of the customer and product lists and of their pickers. Each list or
 * picker pair is built once, in function-local statics, on the first request. A definition ties
 * grid captions to field names and gives twip sizes and positions, the spreadsheet export columns,
 * the print columns, and the store's static functions that fetch the rows. gridColumns reduces a
 * list definition to caption and field pairs for the grid.
 */
#include "catalog/list_definitions.h"

namespace belgeon {

namespace {

ListDefinition customers() {
    ListDefinition d;
    d.formName = QStringLiteral("Form21");
    d.caption = QStringLiteral("Müşteri Listesi");
    d.sortEntries = {QStringLiteral("Müşteri Kodu"), QStringLiteral("Müşteri Ünvanı")};
    // Each entry holds the header caption, the column name the list source selects, and a width in
    // twips. The fields follow the order of the store's customer columns.
    d.gridColumns = {{QStringLiteral("MÜSTERİ KODU"), QStringLiteral("KODU"), 1410},
                     {QStringLiteral("ÜNVAN"), QStringLiteral("ADI_SOYADI"), 3030},
                     {QStringLiteral("ADRES 1"), QStringLiteral("adresi1"), 2220},
                     {QStringLiteral("ADRES 2"), QStringLiteral("adresi2"), 2580},
                     {QStringLiteral("TELEFON"), QStringLiteral("TELEFONU"), 1590},
                     {QStringLiteral("VERGIDAIRESI"), QStringLiteral("VERGIDAIRESI"), 2040},
                     {QStringLiteral("VERGINO"), QStringLiteral("VERGINO"), 2130}};
    d.stretchColumn = 1;
    d.stretchLessTwips = 9705;
    d.heightLessTwips = 1600;
    d.labelTwips = {120, 660};
    d.comboTwips = {1320, 660};
    d.gridTopTwips = 1020;
    // Customer cells are drawn bold; the product list sets false.
    d.boldCells = true;
    d.exportFileName = QStringLiteral("musteriler.xlsx");
    // Each export column has a number, a header and a lower-case field name; here the numbers run
    // from 1 to 7.
    d.exportColumns = {{1, QStringLiteral("Müşteri Kodu"), QStringLiteral("kodu")},
                       {2, QStringLiteral("Ünvan"), QStringLiteral("adi_soyadi")},
                       {3, QStringLiteral("Adres 1"), QStringLiteral("adresi1")},
                       {4, QStringLiteral("Adres 2"), QStringLiteral("adresi2")},
                       {5, QStringLiteral("Telefon"), QStringLiteral("telefonu")},
                       {6, QStringLiteral("Vergi Dairesi"), QStringLiteral("vergidairesi")},
                       {7, QStringLiteral("Vergi Numarası"), QStringLiteral("vergino")}};
    d.printHeading = QStringLiteral("MÜŞTERİ LİSTESİ");
    // Each print column has a start value, a header, a second value and a field. Only five fields
    // are printed; the two address columns are left out.
    d.printColumns = {{1, QStringLiteral("Müşteri Kodu"), 3.5, QStringLiteral("kodu")},
                      {4, QStringLiteral("Ünvan"), 9.5, QStringLiteral("adi_soyadi")},
                      {10, QStringLiteral("Telefon"), 13.5, QStringLiteral("telefonu")},
                      {14, QStringLiteral("Vergi D."), 16.5, QStringLiteral("vergidairesi")},
                      {17, QStringLiteral("Vergi No"), 20, QStringLiteral("vergino")}};
    // The list screen calls this static function with a path and a sort order to get its rows.
    d.source = &CustomerStore::listSource;
    return d;
}

ListDefinition products() {
    ListDefinition d;
    d.formName = QStringLiteral("Form26");
    d.caption = QStringLiteral("Ürün Listesi");
    d.sortEntries = {QStringLiteral("Ürün Kodu"), QStringLiteral("Ürün Açıklaması")};
    // The fields follow the order of the store's product columns: code, name, unit, price, rate.
    d.gridColumns = {{QStringLiteral("STOK KODU"), QStringLiteral("STOK_KODU"), 2655},
                     {QStringLiteral("STOK ADI"), QStringLiteral("STOK_ADI"), 6300},
                     {QStringLiteral("BIRIMI"), QStringLiteral("BIRIMI"), 945},
                     {QStringLiteral("SATIŞ FİYATI"), QStringLiteral("FIYATI"), 1080},
                     {QStringLiteral("KDV"), QStringLiteral("VERGI_ORANI"), 1005}};
    d.stretchColumn = 1;
    d.stretchLessTwips = 6550;
    d.heightLessTwips = 1660;
    d.labelTwips = {120, 720};
    d.comboTwips = {1410, 690};
    d.gridTopTwips = 1080;
    d.boldCells = false;
    d.exportFileName = QStringLiteral("stoklar.xlsx");
    // The export numbers jump from 4 to 8 for the VAT rate, skipping 5 to 7.
    d.exportColumns = {{1, QStringLiteral("Stok Kodu"), QStringLiteral("stok_kodu")},
                       {2, QStringLiteral("Stok Adı"), QStringLiteral("stok_adi")},
                       {3, QStringLiteral("Birimi"), QStringLiteral("birimi")},
                       {4, QStringLiteral("Satış Fiyatı"), QStringLiteral("fiyati")},
                       {8, QStringLiteral("Vergi Oranı"), QStringLiteral("vergi_orani")}};
    d.printHeading = QStringLiteral("ÜRÜN LİSTESİ");
    // These use the same start and second values as the customer print columns; only the headers
    // and fields differ.
    d.printColumns = {{1, QStringLiteral("Ürün Kodu"), 3.5, QStringLiteral("stok_kodu")},
                      {4, QStringLiteral("Ürün Adı"), 9.5, QStringLiteral("stok_adi")},
                      {10, QStringLiteral("Birimi"), 13.5, QStringLiteral("birimi")},
                      {14, QStringLiteral("Fiyatı"), 16.5, QStringLiteral("fiyati")},
                      {17, QStringLiteral("K.D.V"), 20, QStringLiteral("vergi_orani")}};
    d.source = &ProductStore::listSource;
    return d;
}

PickerDefinition customerPicker() {
    PickerDefinition d;
    d.formName = QStringLiteral("Form41");
    d.caption = QStringLiteral("Müşteri Kartları Listesi");
    d.searchLabel = QStringLiteral("Ünvan Ara:");
    d.newButton = QStringLiteral("Yeni Müşteri");
    // The fields are exactly the two columns that the customer picker's sources select besides
    // rowkey.
    d.columns = {{QStringLiteral("KODU"), QStringLiteral("KODU")},
                 {QStringLiteral("ÜNVANI"), QStringLiteral("ADI_SOYADI")}};
    // The search box ends at 1200 + 5865 = 7065 twips, inside the 7110-twip client width.
    d.clientWidthTwips = 7110;
    d.searchLeftTwips = 1200;
    d.searchWidthTwips = 5865;
    d.gridWidthTwips = 7005;
    d.chooseLeftTwips = 6270;
    d.firstSource = &CustomerStore::pickerFirstSource;
    // The search source is given the typed text and wraps it with containsPattern.
    d.searchSource = &CustomerStore::pickerSearchSource;
    return d;
}

PickerDefinition productPicker() {
    PickerDefinition d;
    d.formName = QStringLiteral("Form42");
    d.caption = QStringLiteral("Stok Kartları Listesi");
    d.searchLabel = QStringLiteral("Ürün Ara:");
    d.newButton = QStringLiteral("Yeni Ürün");
    d.columns = {{QStringLiteral("STOK KODU"), QStringLiteral("STOK_KODU")},
                 {QStringLiteral("STOK ADI"), QStringLiteral("STOK_ADI")}};
    // The search box ends at 1560 + 4065 = 5625 twips, inside the 5700-twip client width.
    d.clientWidthTwips = 5700;
    d.searchLeftTwips = 1560;
    d.searchWidthTwips = 4065;
    d.gridWidthTwips = 5565;
    d.chooseLeftTwips = 4830;
    d.firstSource = &ProductStore::pickerFirstSource;
    d.searchSource = &ProductStore::pickerSearchSource;
    return d;
}

}  // namespace

const ListDefinition& listDefinition(ListKind kind) {
    // Both definitions are built on the first call and shared from then on. Any kind other than
    // Customers gets the product definition.
    static const ListDefinition c = customers(), p = products();
    return kind == ListKind::Customers ? c : p;
}

QList<GridColumn> gridColumns(const ListDefinition& def) {
    QList<GridColumn> out;
    // Keeps the caption and field of each column and drops its width.
    for (const auto& c : def.gridColumns) out << GridColumn{c.caption, c.field};
    return out;
}

const PickerDefinition& pickerDefinition(PickerKind kind) {
    static const PickerDefinition c = customerPicker(), p = productPicker();
    // As in listDefinition, any kind other than Customer gets the product picker.
    return kind == PickerKind::Customer ? c : p;
}

}  // namespace belgeon
