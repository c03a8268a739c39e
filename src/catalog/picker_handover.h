#pragma once

#include "platform/context/app_context.h"

#include <QString>

#include <functional>

namespace belgeon {

enum class PickerKind { Customer, Product };

// Where a picker hands its choice. The screen that opens a picker stores its
// caller word first (`customerPickerCaller` / `productPickerCaller` of the
// application context; empty at start, nothing clears them). A screen registers
// one target per caller word it uses (e.g. the bulk invoicing screen registers
// "topfat_kod1" and "topfat_kod2" with its look-up bound to "kod1" and "kod2");
// the picker calls the target of the current caller word with the chosen code.
class PickerHandover {
public:
    using Target = std::function<void(const QString& code)>;

    // Registers (or replaces) the target of a word; returns a token for unregister().
    static int registerTarget(PickerKind kind, const QString& word, Target target);
    // Removes the target registered under `token`; a later registration of the
    // same word is left alone.
    static void unregisterTarget(int token);
    static bool hasTarget(PickerKind kind, const QString& word);

    // Calls the target of the picker's current caller word with `code`.
    // False when the word has no target (nothing is called).
    static bool handOver(PickerKind kind, const QString& code);
};

// The caller words of the screens that use the pickers.
namespace callerword {
inline const QString salesInvoiceCustomer = QStringLiteral("fatura_satis");
inline const QString waybillCustomer = QStringLiteral("irsaliye_cikis");
inline const QString customerCard = QStringLiteral("ch_karti");
inline const QString bulkFirstCustomer = QStringLiteral("topfat_kod1");
inline const QString bulkLastCustomer = QStringLiteral("topfat_kod2");
inline const QString salesInvoiceProduct = QStringLiteral("satis_faturasi");
inline const QString waybillProduct = QStringLiteral("cikis_irsaliyesi");
inline const QString productCard = QStringLiteral("stok_karti");
inline const QString bulkProduct = QStringLiteral("topfat");
}  // namespace callerword

}  // namespace belgeon
