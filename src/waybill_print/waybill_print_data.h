#pragma once

// The data of one drawing of a stored waybill, as plain values: what the
// print job reads afresh for every copy and the preview for every drawing;
// the waybill's configuration of the layout renderer.

#include "document_print/document_print.h"
#include "layout/render_layout.h"
#include "shell/services/print_settings.h"
#include "waybill/waybill_screen.h"

#include <QString>

namespace belgeon {

// Its rows: the waybill's irsaliyeler rows, in the order they were saved; its
// layout: the IRSALIYE_DIZAYN rows; its print settings: the live waybill print
// settings.
struct WaybillPrintData : DocumentPrintData {
    WaybillScreen screen;  // the waybill screen as it stood (series, number, special code)
};

// Reads the stored part of a waybill's drawing with bound values.
class WaybillPrintStore {
public:
    explicit WaybillPrintStore(QString databasePath) : path_(std::move(databasePath)) {}

    // The rows of the outgoing waybill of the screen's series and number (none
    // without a number) and the layout rows, with the live values handed in. Throws DbError when the
    // database cannot be read.
    WaybillPrintData read(const WaybillScreen& screen, const PrintSettings& print) const;

private:
    QString path_;
};

// The drawing of a waybill: its 21 keys; the header from the first row with
// the time of drawing; the line rows; the special code of the screen and the
// notes of the print settings. No totals.
const RenderConfiguration& waybillRenderConfiguration();
// The waybill's values under the names of that configuration.
DocumentSnapshot documentSnapshot(const WaybillPrintData& data);

}  // namespace belgeon
