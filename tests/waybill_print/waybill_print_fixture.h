#pragma once

// The print fixture of the waybill (document_print_fixture.h) and one waybill
// that uses every field of the layout: a wrapped title and description, an
// address and notes of several lines (the last without a line break after
// it), a line without quantity, a stored special code the screen has since
// changed; beside it a line of the same key stored as incoming and another
// waybill.

#include "db/schema.h"
#include "document_print/document_print_fixture.h"
#include "layout/rendered_pdf.h"
#include "shell/services/live_print_settings.h"
#include "waybill/waybill_screen.h"
#include "waybill_print/waybill_print_data.h"
#include "waybill_print/waybill_print_hooks.h"

namespace belgeon::test {

template <class Base = ::testing::Test>
class WaybillPrintFixture : public DocumentPrintFixture<Base> {
protected:
    using DocumentPrintFixture<Base>::dbPath;
    using DocumentPrintFixture<Base>::exec;
    using DocumentPrintFixture<Base>::resets;

    void resetHooks() override {
        waybillPrintHooks() = DocumentPrintHooks{};
        waybillScreenAccess() = WaybillScreenAccess{};
    }

    // What the print suites of both documents ask of the waybill.
    static const DocumentPrinting& printing() { return waybillPrinting(); }
    static DocumentPrintHooks& hooks() { return waybillPrintHooks(); }
    static LivePrintSettings& live() { return LivePrintSettings::waybill(); }
    void storeFixtureDocument() { storeFixtureWaybill(); }
    // The waybill screen shows the fixture waybill under `series` and
    // `number`; each new waybill it starts is counted in `resets`.
    void showOnScreen(const QString& series = QStringLiteral("A"), const QString& number = QStringLiteral("7")) {
        WaybillScreen screen = fixtureScreen();
        screen.series = series;
        screen.number = number;
        waybillScreenAccess().snapshot = [screen] { return std::optional<WaybillScreen>(screen); };
        onReset([this] { ++resets; });
    }
    // What starting a new waybill on the screen does.
    void onReset(std::function<void()> step) { waybillScreenAccess().yeni = std::move(step); }
    // A line of one piece: `code`, `description`.
    void storeRow(const QString& series, int number, const QByteArray& code, const QByteArray& description) {
        storeLine(series, QString::number(number), {code.constData(), description.constData(), "1", "Adet"});
    }

    // A stored line of a waybill, the header repeated on it.
    struct Line {
        const char* code;
        const char* description;
        const char* quantity;
        const char* unit;
    };
    void storeLine(const QString& series, const QString& number, const Line& l,
                   const QString& direction = QStringLiteral("C")) {
        WaybillLineRecord r;
        r.serino = series;
        r.irsaliye_no = number;
        r.musterikodu = QStringLiteral("M001");
        r.ADI_SOYADI = QStringLiteral("AAAAAAAAAAAAAAAAAAAA BBBBBBBB");
        r.adresi1 = QStringLiteral("Atatürk Cad.\r\nKadıköy İstanbul\r\nPK34710");
        r.adresi2 = QStringLiteral("Merkez");
        r.vergidairesi = QStringLiteral("Moda");
        r.vergino = QStringLiteral("1234567890");
        r.irsaliye_tarihi = QStringLiteral("05.03.2024");
        r.sevk_tarihi = QStringLiteral("06.03.2024");
        r.faturano = QStringLiteral("F-12");
        r.irsaliye_notu = QStringLiteral("Notbir\r\n\r\nNotiki");
        r.ozelkod = QStringLiteral("ESKİKOD");
        r.giris_cikis = direction;
        r.urunkodu = QString::fromUtf8(l.code);
        r.ACIKLAMA = QString::fromUtf8(l.description);
        r.MIKTAR = QString::fromUtf8(l.quantity);
        r.Birimi = QString::fromUtf8(l.unit);
        Database::open(dbPath).insert(tables::irsaliyeler, recordValues(r));
    }

    // The fixture waybill A 7, an incoming line of the same key and a line of B 7.
    void storeFixtureWaybill() {
        storeLine("A", "7", {"U1", "Kalem bir uzun açıklama ikinci satıra geçer", "1.250,5", "Adet"});
        storeLine("A", "7", {"X9", "Gelen", "9", "Kg"}, QStringLiteral("G"));
        storeLine("B", "7", {"Y8", "Başka", "1", "Adet"});
        storeLine("A", "7", {"U2", "Çay", "", "Kg"});
        storeLine("A", "7", {"U3", "Şeker", "12", ""});
        setLayout(fixtureLayout());
    }

    // Every key of the waybill at a place of its own, and a key it does not know.
    static QList<LayoutFieldRecord> fixtureLayout() {
        return numberedLayout({
            {"MusteriKodu", 2, 1, {}},     {"Unvan", 2, 2, 5},             {"Adres1", 8, 1, {}},
            {"Adres2", 8, 3, {}},          {"VergiDairesi", 14, 1, {}},    {"VergiNo", 14, 1.5, {}},
            {"MusteriNo", 14, 2, {}},      {"IrsaliyeNo", 18, 1, {}},      {"IrsaliyeTarihi", 18, 1.5, {}},
            {"SevkTarihi", 18, 2, {}},     {"FaturaNo", 18, 2.5, {}},      {"IrsaliyeSaati", 18, 3, {}},
            {"IrsaliyeNotlari", 2, 4, {}}, {"UrunKodu", 0.5, 7, {}},       {"UrunAciklamasi", 3.2, 7, 4},
            {"Miktar", 10, 7, {}},         {"Birim", 12.5, 7, {}},         {"Ozelkod", 2, 25, {}},
            {"Dipnot1", 2, 26, {}},        {"Dipnot2", 2, 26.5, {}},       {"GenelNot", 2, 27, {}},
            {"Tutar", 17, 7, {}},
        });
    }
    void setLayout(const QList<LayoutFieldRecord>& rows) override { replaceLayout(dbPath, tables::IRSALIYE_DIZAYN, rows); }

    static WaybillScreen fixtureScreen() {
        WaybillScreen s;
        s.series = QStringLiteral("A");
        s.number = QStringLiteral("7");
        s.specialCode = QStringLiteral("YENİKOD");
        return s;
    }
    // The notes print of the waybill.
    static PrintSettings fixturePrint() {
        PrintSettings p = DocumentPrintFixture<Base>::notesPrint();
        p.document = PrintSettings::Document::Waybill;
        return p;
    }
    WaybillPrintData read(const WaybillScreen& screen = fixtureScreen(), const PrintSettings& print = fixturePrint()) {
        return WaybillPrintStore(dbPath).read(screen, print);
    }
};

}  // namespace belgeon::test
