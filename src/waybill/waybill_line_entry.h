#pragma once

// The line strip of the waybill screen and the add of a line ("EKLE"): the
// checks and the quantity text as a pure function, then the write.

#include "db/records.h"
#include "db/stored_values.h"
#include "db/text_limits.h"
#include "db/typed_number.h"
#include "waybill/waybill_lines.h"

#include <QString>

#include <optional>

namespace belgeon {

// The four boxes of the strip, texts as shown.
struct WaybillLineBoxes {
    QString productName;  // Combo4 "Ürün Adı:"
    QString productCode;  // Text20 "Ürün Kodu"
    QString quantity;     // Text9 "Miktar"
    QString unit;         // Text3 "Birimi"
    bool operator==(const WaybillLineBoxes&) const = default;
};

// What the add reads besides the strip.
struct WaybillLineContext {
    QString series;                  // Text5
    QString number;                  // Text12
    QString customerTitle;           // Combo2
    bool decimalQuantities = false;  // ProgramSettings.decimalQuantities
    QString amountDecimals;          // ProgramSettings.amountDecimals, as typed
    NumberFormat format = NumberFormat::current();
};

// A new line, or the message that refuses it.
struct WaybillLinePlan {
    std::optional<QString> refusal;
    WaybillDraftLineRecord line;
};

// The quantity box read as typed (db/typed_number.h), or its refusal.
BoxReading waybillQuantityBox(const QString& typed, const NumberFormat& fmt);

// The quantity as the line stores it. Decimal quantities on: with `decimals`
// places and digit grouping ("1.234,50" under a decimal comma). Off: unrounded,
// as the locale writes it without grouping ("2,5", "1234").
QString waybillQuantity(const Decimal& quantity, bool decimalQuantities, int decimals, const NumberFormat& fmt);

// The line add without storage. Checks in this order, the first failing one
// refusing: number empty ("İrsaliye No giriniz!"), customer title empty
// ("Müşteri adı giriniz!"), quantity empty ("Miktarı giriniz!"), quantity no
// number, the decimals setting (with decimal quantities on), then each text
// longer than its column of the work table (`limits`), naming its box. The product boxes are not
// otherwise checked; the same product twice gives two lines.
WaybillLinePlan planWaybillLine(const WaybillLineBoxes& boxes, const WaybillLineContext& context,
                                const TextLimits& limits);

struct WaybillLineAdded {
    std::optional<QString> refusal;  // also a database failure, with its description
    qint64 id = 0;
};
// The strip's add button: plans the line against the work table's columns and adds it.
WaybillLineAdded addWaybillLine(const WaybillLineStore& store, const WaybillLineBoxes& boxes,
                                const WaybillLineContext& context);

// The message before a row is begun in the line grid (the row is begun all the same).
std::optional<QString> waybillGridRowWarning(const QString& number, bool storedWaybillLoaded,
                                             const QString& customerTitle);

}  // namespace belgeon
