#include "waybill_print/waybill_print_data.h"

#include "layout/layout_records.h"
#include "layout/layout_store.h"
#include "layout/preview_canvas.h"
#include "platform/database/database.h"
#include "waybill/waybill_store.h"

namespace belgeon {

namespace {

// Names of the waybill's values in its drawing.
namespace name {
const QString specialCode = QStringLiteral("specialCode");
const QString dipnot1 = QStringLiteral("dipnot1");
const QString dipnot2 = QStringLiteral("dipnot2");
const QString genelnot = QStringLiteral("genelnot");
}  // namespace name

RenderConfiguration makeWaybillConfiguration() {
    using P = Placement;
    using K = LineColumn::Kind;
    RenderConfiguration c;
    c.keys = layoutConfiguration(LayoutKind::Waybill).keys;
    c.printTextAfterLastBreak = true;
    auto column = [](const char* key, const char* field, P placement = P::Text) {
        return HeaderField{QString::fromLatin1(key), placement, QString::fromLatin1(field), {}, {}, {}};
    };
    c.header = {
        column("MusteriKodu", "musterikodu"),
        column("Unvan", "ADI_SOYADI", P::Wrapped),
        column("Adres1", "adresi1", P::LineBreaks),
        column("Adres2", "adresi2"),
        column("VergiDairesi", "vergidairesi"),
        column("VergiNo", "vergino"),
        column("IrsaliyeNo", "irsaliye_no"),
        column("IrsaliyeTarihi", "irsaliye_tarihi"),
        column("SevkTarihi", "sevk_tarihi"),
        column("FaturaNo", "faturano"),
        HeaderField{QStringLiteral("IrsaliyeSaati"), P::Text, {}, {}, QStringLiteral("hh:mm"), {}},
        column("IrsaliyeNotlari", "irsaliye_notu", P::LineBreaks),
    };
    c.lineColumns = {
        {QStringLiteral("UrunKodu"), K::Text, QStringLiteral("urunkodu")},
        {QStringLiteral("UrunAciklamasi"), K::Description, QStringLiteral("ACIKLAMA")},
        {QStringLiteral("Miktar"), K::Amount, QStringLiteral("MIKTAR")},
        {QStringLiteral("Birim"), K::Text, QStringLiteral("Birimi")},
    };
    auto text = [](const char* key, const QString& value) {
        ClosingField f;
        f.key = QString::fromLatin1(key);
        f.value = value;
        return f;
    };
    c.closing = {
        text("Ozelkod", name::specialCode),
        text("Dipnot1", name::dipnot1),
        text("Dipnot2", name::dipnot2),
        text("GenelNot", name::genelnot),
    };
    return c;
}

}  // namespace

WaybillPrintData WaybillPrintStore::read(const WaybillScreen& screen, const PrintSettings& print) const {
    WaybillPrintData d;
    d.screen = screen;
    d.print = print;
    Database db = Database::open(path_);
    // A waybill is saved with a number: without one there is nothing stored to draw.
    if (!screen.number.isEmpty()) d.rows = WaybillStore::rows(db, screen.key());
    for (const StoredField& f : storedFields(db, LayoutKind::Waybill)) d.layout.append(f.record);
    return d;
}

const RenderConfiguration& waybillRenderConfiguration() {
    static const RenderConfiguration configuration = makeWaybillConfiguration();
    return configuration;
}

DocumentSnapshot documentSnapshot(const WaybillPrintData& data) {
    DocumentSnapshot s;
    s.layout = data.layout;
    s.rows = data.rows;
    s.lineSpacing = data.print.satirarasi;
    s.values = {{name::specialCode, data.screen.specialCode},
                {name::dipnot1, data.print.dipnot1},
                {name::dipnot2, data.print.dipnot2},
                {name::genelnot, data.print.genelnot}};
    return s;
}

void drawWaybillPreview(QImage& canvas, const QSizeF& paperCm, const WaybillPrintData& data) {
    drawPreview(canvas, paperCm, documentSnapshot(data), waybillRenderConfiguration());
}

}  // namespace belgeon
