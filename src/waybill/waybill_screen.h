#pragma once

// The waybill open in the waybill screen, as its boxes show it: the input of
// the save, and what the waybill printing reads of the screen (series, number,
// special code).

#include <QString>

#include <functional>
#include <optional>

namespace belgeon {

// Series and number of a waybill, both text.
struct WaybillKey {
    QString series;  // serino
    QString number;  // irsaliye_no
    bool operator==(const WaybillKey&) const = default;
};

struct WaybillScreen {
    QString series;         // Text5 "İrsaliye No:" (first box)
    QString number;         // Text12 "İrsaliye No:" (second box), as typed
    QString invoiceNumber;  // Text1 "Fatura No:"
    QString waybillDate;    // Text13 "İrsaliyeTarihi:", as typed
    QString dispatchDate;   // Text4 "Sevk Tarihi:", as typed
    QString customerCode;   // Combo1 "Müşteri Kodu:"
    QString customerTitle;  // Combo2 "Müşteri Ünvanı:"
    QString taxOffice;      // Text2 "Vergi Dairesi:"
    QString taxNumber;      // Text18 "Vergi No:"
    QString address1;       // Text11 "Adresi 1:"; lines separated by "\n"
    QString address2;       // Text16 "Adresi 2:"
    QString notes;          // Text17 (the notes box); lines separated by "\n"
    QString specialCode;    // Text6 "Özel Kod:"
    bool invoiced = false;  // Check1 "Fatura Edildi:"

    WaybillKey key() const { return {series, number}; }
    bool operator==(const WaybillScreen&) const = default;
};

// What the subsystems below the screens (the waybill printing) reach of the
// waybill screen. The screens' registration sets these; unset, there is no
// screen: snapshot() gives nothing and yeni() does nothing.
struct WaybillScreenAccess {
    // The waybill on the screen, the screen loaded first when it is not.
    std::function<std::optional<WaybillScreen>()> snapshot;
    // Starts a new waybill on the screen (printing's end); needs no focus and
    // does not move it.
    std::function<void()> yeni;
};
WaybillScreenAccess& waybillScreenAccess();

// The waybill on the screen, through the access above.
std::optional<WaybillScreen> currentWaybillScreen();

}  // namespace belgeon
