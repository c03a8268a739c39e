#pragma once

// Stored outgoing waybills: the rows of `irsaliyeler` with the same series and
// number and the direction "C", one row per line, each repeating the header.
// Save and delete are each one transaction: a failure leaves the stored
// waybill and the lines being edited whole.

#include "catalog/record_table_model.h"
#include "platform/database/database.h"
#include "platform/database/record_set.h"
#include "waybill/waybill_screen.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace belgeon {

// The outcome of a save or a delete: done, or the message to show (nothing changed).
struct WaybillOutcome {
    bool done = false;
    QString message;
};

// A stored waybill as the screen takes it in.
struct LoadedWaybill {
    WaybillScreen screen;  // the header of its first row; Null fields empty
    int lineCount = 0;
};

// Each call opens the database at the path and closes it.
class WaybillStore {
public:
    explicit WaybillStore(QString path) : path_(std::move(path)) {}
    const QString& path() const { return path_; }

    // `serino_getir`: the greatest stored outgoing number of the series plus 1,
    // or "1". Throws DbError when the database cannot be read.
    QString serino_getir(const QString& series) const;

    // Whether an outgoing waybill of that key is stored. Throws DbError.
    bool exists(const WaybillKey& key) const;
    // What the user is told first of a billed waybill before a delete, or
    // before a save that gives it another customer: "Bu irsaliye A seri 7
    // numaralı faturayla faturalanmış" (the invoice its record names), or "Bu
    // irsaliye faturalanmış" (marked without one); nothing when it is neither
    // or `newCustomer` is its stored customer. Throws DbError.
    std::optional<QString> billedNotice(const WaybillKey& key, const std::optional<QString>& newCustomer = {}) const;
    // `irsaliyebul`: the stored outgoing waybill of that key into the work
    // table (whose former lines all go) and the returned header, in one
    // transaction; nothing (and nothing changed) when there is none. Throws DbError.
    std::optional<LoadedWaybill> irsaliyebul(const WaybillKey& key) const;

    // The stored rows of the outgoing waybill of that key, one per line, in the
    // order they were saved (what a printout draws), on an open database.
    // Throws DbError.
    static RecordSet rows(Database& db, const WaybillKey& key);

    // `kaydet`: replaces the stored outgoing waybill of the screen's key by the
    // screen's header and the work table's lines of that key, then empties the
    // work table, in one transaction. Refuses, before anything is written: no
    // number, no customer title, a box longer than its column, no line. A
    // waybill billed by an invoice stays billed by it, marked invoiced.
    WaybillOutcome kaydet(const WaybillScreen& screen) const;

    // `iptal`: deletes the outgoing rows of the key (none stored: nothing to do),
    // and takes the waybill out of the invoice being edited that took it in.
    WaybillOutcome iptal(const WaybillKey& key) const;

    // The waybill list: series, number, date and trimmed title, one row per
    // waybill, by series then number (both as text).
    static RowSource listSource(const QString& path);

private:
    QString path_;
};

// The next number after the stored ones: the greatest whole number among them
// plus 1 ("0012" counts as 12), written as plain digits; "1" when none is a
// whole number. Texts that are not whole numbers (letters, signs) are passed over.
class NextWaybillNumber {
public:
    void see(QStringView stored);
    QString next() const;

private:
    QString greatest_;  // digits without leading zeros; empty: none seen
    bool seen_ = false;
};
QString nextWaybillNumber(const QStringList& stored);

// Multi-line box texts as stored: CR LF between lines, nothing added at the end;
// and back into a box.
QString storedLines(const QString& boxText);
QString shownLines(const QString& stored);

}  // namespace belgeon
