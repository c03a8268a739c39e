#pragma once

// Stored invoices: the lines in FATURALAR (the header repeated on each) and one
// summary row in FATURA_OZET. Save and delete are each one transaction: a
// failure leaves the invoice, its summary and the draft lines whole.

#include "catalog/record_table_model.h"
#include "db/records.h"
#include "invoice/draft_store.h"
#include "invoice/invoice_screen.h"
#include "invoice/invoice_settings.h"
#include "invoice/totals_engine.h"
#include "platform/database/database.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace belgeon {

// What the waybill marks see, inside the save's or the delete's transaction.
struct WaybillMarkContext {
    Database& db;                     // the open database, in the transaction
    InvoiceKey key;                   // the invoice saved or deleted
    QString customerCode;             // Combo1 saved (the stored one on a delete)
    QList<WaybillPair> waybills;      // the waybills the saved invoice holds (none on a delete)
    QString previousCustomerCode;     // musterikodu stored before this save or delete
    QString previousWaybillNumbers;   // irsaliye_no stored before this save or delete ("" for a new invoice)
    bool previousHeldByNumbers = false;  // stored before its lines kept their waybills
};
// Marks (`faturalandi_yap`) or releases (`faturalandi_kaldir`) the waybills;
// throwing rolls the whole save or delete back.
using WaybillMarkHook = std::function<void(const WaybillMarkContext&)>;

struct InvoiceStoreHooks {
    WaybillMarkHook afterSave;    // last step of the save
    WaybillMarkHook afterRemove;  // last step of the delete
};

// The outcome of a save or a delete: done, or the message to show (nothing changed).
struct StoreOutcome {
    bool done = false;
    QString message;
    // After a save: the waybills the invoice holds and its waybill numbers as stored.
    QList<WaybillPair> waybills = {};
    QString waybillNumbers = {};
};

// Which draft lines a save stores and what becomes of them. By default the
// lines of the screen's own series and number, which go with the save (the
// owner's other lines too), for an invoice with a customer title. The bulk run
// stores the template's lines for each customer of its range and keeps them.
struct SaveRules {
    std::optional<DraftScope> lines;  // the draft lines stored; nothing: those of the screen's series and number
    bool keepLines = false;           // the owner's draft lines stay
    bool titleRequired = true;        // "Müşteri adı giriniz!" without a customer title
};

// A stored invoice as the sales invoice screen shows it once loaded: the
// header boxes, switches, expense, special tax and waybill pairs of its first
// line, and in `screen.totals` every totals box and the amount in words,
// computed afresh from its stored lines.
struct LoadedInvoice {
    InvoiceScreen screen;
    TotalsResult totals;  // the whole totals run: each line's VAT, which boxes show, the grid's decimals
    InvoiceSettings issued;  // what it totals with: its own money rules, today's settings where it holds none
    int lineCount = 0;
    QString waybillNotice;  // waybill numbers whose series is unclear (StoredWaybills::notice); "" when none
};

// A stored invoice read and totalled, with the rows it was read from.
struct StoredInvoice {
    LoadedInvoice invoice;
    RecordSet rows;  // its FATURALAR rows, by ID
    QList<QList<WaybillPair>> lineWaybills;  // the waybills each row holds (storedWaybills)
};

// The stored rows with the VAT of each line of the invoice's totals run in
// kdv_tutari; the stored texts stay when the run does not give one for each row.
// With them, each line's net price and net amount of that run in two more
// columns (netPriceColumn, netAmountColumn).
RecordSet rowsWithLineVat(const StoredInvoice& stored);
const QString& netPriceColumn();
const QString& netAmountColumn();

class InvoiceStore {
public:
    explicit InvoiceStore(QString path, DraftOwner owner = DraftOwner::SalesInvoice, InvoiceStoreHooks hooks = {})
        : path_(std::move(path)), owner_(owner), hooks_(std::move(hooks)) {}

    // `serino_getir`: the highest sales invoice number of the series + 1, or 1.
    qint64 nextNumber(const QString& series) const;
    // The same on a connection the caller holds open (it sees what that connection wrote).
    static qint64 nextNumber(Database& db, const QString& series);
    // The highest sales invoice number over every series (the wizard proposes it + 1).
    std::optional<qint64> highestNumber() const;
    // Whether lines of this series and number are stored.
    bool isStored(const InvoiceKey& key) const;

    // `kaydet`: stores the draft lines of the screen's series and number with
    // the screen's header, empties the owner's draft lines, writes the summary
    // row and runs the waybill marks, in one transaction. The invoice holds the
    // waybills its lines hold (a waybill whose lines have all been removed has
    // left it, and its number leaves the waybill numbers); a waybill of another
    // customer than the screen's is refused. `loaded` is the
    // invoice loaded into the screen, the only stored one it may replace.
    // `rules` are the money rules stored with the lines (in the fields the
    // table has).
    StoreOutcome save(const InvoiceScreen& screen, const std::optional<InvoiceKey>& loaded,
                      const InvoiceRules& rules) const;
    // The same on a connection the caller holds open (a run of saves, such as bulk invoicing).
    StoreOutcome save(Database& db, const InvoiceScreen& screen, const std::optional<InvoiceKey>& loaded,
                      const InvoiceRules& rules, const SaveRules& saveRules = {}) const;

    // The load and totals of a stored invoice, the one computation behind
    // what the sales invoice screen shows of it and what bulk printing prints:
    // the invoice of this series and number as `faturabul` shows it, its
    // totals by storedInvoiceTotals on its stored lines (in ID order): its own
    // switches, expense and money rules. Reads only. Nothing when there is none or
    // the number is no whole number. The waybill pairs are those its lines
    // hold (storedWaybills).
    // Throws DbError when the database cannot be read.
    std::optional<LoadedInvoice> readAndTotal(const QString& series, const QString& numberText,
                                              const InvoiceSettings& settings) const;
    // The same on a connection the caller holds open, with the rows it read.
    static std::optional<StoredInvoice> readStored(Database& db, const QString& series, const QString& numberText,
                                                   const InvoiceSettings& settings);
    // `faturabul`: readAndTotal, then the invoice's lines into the owner's
    // draft (its former lines go), each with its VAT of the totals run and
    // the header copies, in one transaction; nothing (and nothing changed)
    // when there is none. Throws DbError when the database cannot be read or
    // written.
    std::optional<LoadedInvoice> load(const QString& series, const QString& numberText,
                                      const InvoiceSettings& settings) const;

    // `faturasil`: deletes the invoice's lines, its summary row and the owner's
    // draft lines and releases the waybills it held as stored, in one transaction.
    StoreOutcome remove(const InvoiceKey& key) const;

    // The summary row of the screen (its twelve fields).
    static InvoiceSummaryRecord summaryRow(const InvoiceScreen& screen);
    // The invoice list: series, number, date and trimmed title, one row per
    // invoice, by series then number.
    static RowSource listSource(const QString& path);

private:
    QString path_;
    DraftOwner owner_;
    InvoiceStoreHooks hooks_;
};

// Multi-line box texts as stored: CR LF between lines and exactly one CR LF at the end.
QString storedMultiline(const QString& boxText);
// And back into a box: "\n" between lines, the closing line break dropped.
QString shownMultiline(const QString& stored);

}  // namespace belgeon
