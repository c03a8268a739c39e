/*
 * Gathers what one drawing of a waybill needs: the screen, the live print settings, the stored
 * rows and the layout rows. It also defines how the layout renderer maps them, building that
 * configuration once on first use and sharing it. documentSnapshot adds the screen's special code
 * to the base snapshot under the name the closing field reads.
 */
#include "waybill_print/waybill_print_data.h"

#include "layout/layout_records.h"
#include "layout/layout_store.h"
#include "platform/database/database.h"
#include "waybill/waybill_store.h"

namespace belgeon {

namespace {

// Names of the waybill's own values in its drawing.
namespace name {
const QString specialCode = QStringLiteral("specialCode");
}  // namespace name

RenderConfiguration makeWaybillConfiguration() {
    using P = Placement;
    using K = LineColumn::Kind;
    RenderConfiguration c;
    c.keys = layoutConfiguration(LayoutKind::Waybill).keys;
    c.printTextAfterLastBreak = true;
    c.header = customerHeader() + QList<HeaderField>{
        columnField("IrsaliyeNo", "irsaliye_no"),
        columnField("IrsaliyeTarihi", "irsaliye_tarihi"),
        columnField("SevkTarihi", "sevk_tarihi"),
        columnField("FaturaNo", "faturano"),
        HeaderField{QStringLiteral("IrsaliyeSaati"), P::Text, {}, {}, QStringLiteral("hh:mm"), {}},
        columnField("IrsaliyeNotlari", "irsaliye_notu", P::LineBreaks),
    };
    c.lineColumns = {
        {QStringLiteral("UrunKodu"), K::Text, QStringLiteral("urunkodu")},
        {QStringLiteral("UrunAciklamasi"), K::Description, QStringLiteral("ACIKLAMA")},
        {QStringLiteral("Miktar"), K::Amount, QStringLiteral("MIKTAR")},
        {QStringLiteral("Birim"), K::Text, QStringLiteral("Birimi")},
    };
    // The Ozelkod closing field reads name::specialCode, the same name documentSnapshot inserts,
    // so the two must stay equal.
    c.closing = QList<ClosingField>{textField("Ozelkod", name::specialCode)} + notesClosing();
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
    // Every stored waybill layout field is appended, in the order storedFields gives them.
    for (const StoredField& f : storedFields(db, LayoutKind::Waybill)) d.layout.append(f.record);
    return d;
}

const RenderConfiguration& waybillRenderConfiguration() {
    // Built on the first call only; the returned reference stays valid for the rest of the
    // program.
    static const RenderConfiguration configuration = makeWaybillConfiguration();
    return configuration;
}

DocumentSnapshot documentSnapshot(const WaybillPrintData& data) {
    DocumentSnapshot s = baseSnapshot(data);
    s.values.insert(name::specialCode, data.screen.specialCode);
    return s;
}

}  // namespace belgeon
