#pragma once

// The print fixture of the invoice (document_print_fixture.h) and one invoice
// that uses every field of the layout: a wrapped title and description, a
// two-line address, lines with and without discount at the rates 8, 18 and 0,
// special tax and withholding. Number texts are stored as the running locale
// writes them.

#include "db/schema.h"
#include "db/stored_values.h"
#include "document_print/document_print_fixture.h"
#include "invoice_print/invoice_print_data.h"
#include "invoice_print/invoice_print_hooks.h"
#include "layout/rendered_pdf.h"
#include "shell/services/live_print_settings.h"

namespace belgeon::test {

// The captions of the fixture's settings row, one word each.
inline const QList<std::pair<QString, QString>>& fixtureCaptions() {
    static const QList<std::pair<QString, QString>> captions = {
        {"iskonto_etiket", "Cİskonto"},       {"kdv_etiket", "CKDV"},
        {"aratoplam_etiket", "CAra"},         {"geneltoplam_etiket", "CGenel"},
        {"tevkifat_etiket", "CTevkif"},       {"tevkifat_tahsil_etiket", "CTahsil"},
        {"masraf_etiket", "CMasraf"},         {"tahsiledilecektutar_etiket", "CEdilecek"},
        {"faturamatrah_etiket", "CMatrahı"},
    };
    return captions;
}

template <class Base = ::testing::Test>
class InvoicePrintFixture : public DocumentPrintFixture<Base> {
protected:
    using DocumentPrintFixture<Base>::dbPath;
    using DocumentPrintFixture<Base>::exec;
    using DocumentPrintFixture<Base>::resets;

    void resetHooks() override { invoicePrintHooks() = InvoicePrintHooks{}; }

    // What the print suites of both documents ask of the invoice.
    static const DocumentPrinting& printing() { return invoicePrinting(); }
    static DocumentPrintHooks& hooks() { return invoicePrintHooks(); }
    static LivePrintSettings& live() { return LivePrintSettings::invoice(); }
    void storeFixtureDocument() { storeFixtureInvoice(); }
    // The sales invoice screen shows the fixture invoice under `series` and
    // `number`; each new invoice it starts is counted in `resets`.
    void showOnScreen(const QString& series = QStringLiteral("A"), const QString& number = QStringLiteral("7")) {
        invoicePrintHooks().invoiceScreen = [series, number] {
            InvoiceScreen s = fixtureScreen();
            s.series = series;
            s.number = number;
            return s;
        };
        onReset([this] { ++resets; });
    }
    // What starting a new invoice on the screen does.
    void onReset(std::function<void()> step) { invoicePrintHooks().yenifatura = std::move(step); }
    // A line of one piece at 18 %: `code`, `description`.
    void storeRow(const QString& series, int number, const QByteArray& code, const QByteArray& description) {
        storeLine(series, number, {code.constData(), "18", description.constData(), "1", "Adet", "1,00", std::nullopt,
                                   "1,00", "0,18"});
    }

    // A stored line of an invoice; number texts in their Turkish form, stored in the locale's.
    struct Line {
        const char* code;
        const char* rate;
        const char* description;
        const char* quantity;
        const char* unit;
        const char* price;
        std::optional<const char*> discount;
        const char* amount;
        const char* vat;
    };
    void storeLine(const QString& series, qint64 number, const Line& l) {
        InvoiceLineRecord r;
        r.serino = series;
        r.FATURANO = number;
        r.musterikodu = QStringLiteral("M001");
        r.ADI_SOYADI = QStringLiteral("AAAAAAAAAAAAAAAAAAAA BBBBBBBB");
        r.adresi1 = QStringLiteral("Atatürk Cad.\r\nKadıköy İstanbul\r\n");
        r.adresi2 = QStringLiteral("Merkez");
        r.vergidairesi = QStringLiteral("Moda");
        r.vergino = QStringLiteral("1234567890");
        r.fatura_tarihi = QStringLiteral("05.03.2024");
        r.irsaliye_no = QStringLiteral("12,15");
        r.irsaliye_tarihi = QStringLiteral("01.03.2024");
        r.fatura_notu = QStringLiteral("Notbir\r\nNotiki\r\n");
        r.masraf = localeForm("25,00");
        r.alis_satis = QStringLiteral("S");
        r.urunkodu = QString::fromUtf8(l.code);
        r.ozelkod = QStringLiteral("OK") + QString::fromUtf8(l.code);
        r.vergi_orani = QString::fromUtf8(l.rate);
        r.ACIKLAMA = QString::fromUtf8(l.description);
        r.MIKTAR = localeForm(l.quantity);
        r.Birimi = QString::fromUtf8(l.unit);
        r.BR_FIYAT = localeForm(l.price);
        if (l.discount) r.iskonto = localeForm(*l.discount);
        r.TUTAR = localeForm(l.amount);
        r.kdv_tutari = localeForm(l.vat);
        Database::open(dbPath).insert(tables::FATURALAR, recordValues(r));
    }

    // The fixture invoice A 7 (and a line of B 7, which is another invoice).
    void storeFixtureInvoice() {
        storeLine("A", 7, {"U1", "18", "Kalem bir uzun açıklama ikinci satıra geçer", "3", "Adet", "100,00", "10",
                           "270,00", "48,60"});
        storeLine("A", 7, {"U2", "8", "Çay", "2", "Kg", "1250,5", std::nullopt, "2.501,00", "200,08"});
        storeLine("B", 7, {"X9", "18", "Başka", "1", "Adet", "1,00", std::nullopt, "1,00", "9.999,00"});
        storeLine("A", 7, {"U3", "0", "Kitap", "1", "Adet", "50,00", "0", "50,00", "0,00"});
        storeLine("A", 7, {"U4", "18", "Şeker", "4", "Kg", "10,00", "12,5", "35,00", "6,30"});
        for (const auto& [field, caption] : fixtureCaptions())
            exec(QStringLiteral("UPDATE AYARLAR SET %1 = ? WHERE id = 1").arg(field), {caption});
        setLayout(fixtureLayout());
    }

    // Every key of the invoice at a place of its own.
    static QList<LayoutFieldRecord> fixtureLayout() {
        return numberedLayout({
            {"MusteriKodu", 2, 1, {}},      {"Unvan", 2, 2, 5},          {"Adres1", 8, 1, {}},
            {"Adres2", 8, 3, {}},           {"VergiDairesi", 14, 1, {}}, {"VergiNo", 14, 1.5, {}},
            {"MusteriNo", 14, 2, {}},       {"FaturaNo", 18, 1, {}},     {"FaturaTarihi", 18, 1.5, {}},
            {"IrsaliyeNo", 18, 2, {}},      {"IrsaliyeTarihi", 18, 2.5, {}}, {"FaturaSaati", 18, 3, {}},
            {"FaturaNotlari", 2, 4, {}},    {"Masraf", 18, 4, {}},
            {"UrunKodu", 0.5, 7, {}},       {"Ozelkod", 1.2, 7, {}},     {"KDVOrani(Kalem)", 2.5, 7, {}},
            {"UrunAciklamasi", 3.2, 7, 4},  {"Miktar", 6, 7, {}},        {"Birim", 8.3, 7, {}},
            {"BirimFiyat", 9, 7, {}},       {"Iskonto", 11, 7, {}},      {"NetFiyat", 13, 7, {}},
            {"NetTutar", 15, 7, {}},        {"Tutar", 17, 7, {}},
            {"AraToplam", 17, 17, {}},      {"IskontoToplam", 17, 17.5, {}}, {"FaturaMatrah", 17, 18, {}},
            {"KDVOrani", 11, 19, {}},       {"KDVTutari", 17, 19, {}},   {"KDVMatrah", 17, 20.5, {}},
            {"OzelVergiOran", 11, 21, {}},  {"OzelVergiTutar", 17, 21, {}}, {"Tevkifat", 17, 22, {}},
            {"Tevkifat_Tahsil", 17, 22.5, {}}, {"TahsilEdilecekTutar", 17, 23, {}}, {"GenelToplam", 17, 23.5, {}},
            {"Yaziyla", 2, 25, {}},         {"Dipnot1", 2, 26, {}},      {"Dipnot2", 2, 26.5, {}},
            {"GenelNot", 2, 27, {}},
        });
    }
    void setLayout(const QList<LayoutFieldRecord>& rows) override { replaceLayout(dbPath, tables::DIZAYN, rows); }

    static InvoiceScreen fixtureScreen() {
        InvoiceScreen s;
        s.series = QStringLiteral("A");
        s.number = QStringLiteral("7");
        s.customerCode = QStringLiteral("M001");
        s.invoiceTime = QStringLiteral("14:30");
        s.expense = localeForm("25,00");
        s.totals = {localeForm("2.856,00"), localeForm("30,00"), localeForm("15,00"), localeForm("254,98"),
                    localeForm("27,00"),    localeForm("227,98"), localeForm("3.125,98"), localeForm("3.098,98"),
                    QStringLiteral("ÜÇBİNYÜZYİRMİBEŞTL DOKSANSEKİZKr"), localeForm("2.856,00")};
        s.withholding = true;
        s.specialTax = true;
        return s;
    }
    // The notes print, each total printed or none (`flags`).
    static PrintSettings fixturePrint(bool flags = true) {
        PrintSettings p = DocumentPrintFixture<Base>::notesPrint();
        p.iskontobas = p.kdvbas = p.aratoplambas = p.geneltoplambas = p.tevkifatbas = p.yalnizbas = p.masrafbas =
            flags;
        return p;
    }
    static SettingsValues fixtureSettings() {
        SettingsValues v;
        v.amountDecimals = QStringLiteral("2");
        v.specialTaxCaption = QStringLiteral("ÖTV");
        v.specialTaxRate = QStringLiteral("5");
        return v;
    }

    InvoicePrintData read(const InvoiceScreen& screen = fixtureScreen(), const PrintSettings& print = fixturePrint(),
                          const SettingsValues& settings = fixtureSettings()) {
        return InvoicePrintStore(dbPath).read(screen, print, settings);
    }
};

}  // namespace belgeon::test
