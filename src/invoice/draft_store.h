#pragma once

// The lines of the invoice being edited, in the scratch table `temp`. Every
// query touches the lines of one owner only (the sales invoice screen, which
// the wizard writes for, or the bulk-invoicing template); lines of older
// databases without an owner belong to the sales invoice screen.

#include "db/records.h"
#include "db/work_table_model.h"
#include "invoice/invoice_screen.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace belgeon {

// Which of the owner's lines a caller works on.
struct DraftScope {
    enum class Lines { OfInvoice, All, None };
    Lines lines = Lines::None;
    InvoiceKey key;

    // The lines of a series and number box; none when the number does not read.
    static DraftScope of(const QString& series, const QString& numberText);
    static DraftScope of(const InvoiceKey& key) { return {Lines::OfInvoice, key}; }
    static DraftScope all() { return {Lines::All, {}}; }
};

// What the totals read of a line, and whether what they write is stored already.
struct DraftTotalsLine {
    qint64 id = 0;
    QString amount, vatRate;          // tutar, vergi_orani
    std::optional<QString> discount;  // iskonto
    QString storedVat;                // kdv_tutari
    bool headerStored = false;        // the header copies hold the screen's header
};

// Each call opens the database at the path and closes it; failures throw DbError.
class InvoiceDraftStore {
public:
    explicit InvoiceDraftStore(QString path, DraftOwner owner = DraftOwner::SalesInvoice)
        : path_(std::move(path)), owner_(owner) {}
    const QString& path() const { return path_; }
    DraftOwner owner() const { return owner_; }

    // The lines in ID order.
    QList<InvoiceDraftLineRecord> lines(const DraftScope& scope) const;
    QList<InvoiceDraftLineRecord> lines(Database& db, const DraftScope& scope) const;
    int count(const DraftScope& scope) const;
    // The merge look-up: the first line with this product code (any series and number).
    std::optional<InvoiceDraftLineRecord> firstWithProductCode(const QString& code) const;
    // Adds a line under this owner; returns its ID.
    qint64 add(const InvoiceDraftLineRecord& line) const;
    void update(qint64 id, const NamedValues& values) const;
    // The same on a connection the caller holds open (several writes in one transaction).
    qint64 add(Database& db, const InvoiceDraftLineRecord& line) const;
    void update(Database& db, qint64 id, const NamedValues& values) const;
    void remove(qint64 id) const;
    // Empties every line of this owner (`tempsil`).
    void tempsil() const;
    // Writes the series and number into the first line of that invoice (`guncelle`);
    // false when the number box does not hold a number (the screen enables and focuses it).
    bool guncelle(const QString& series, const QString& numberText) const;

    // The totals' view of the lines, in ID order, each compared with the header of `screen`.
    QList<DraftTotalsLine> totalsLines(const DraftScope& scope, const InvoiceScreen& screen) const;
    // Writes each line's VAT and the header copies of `screen` in one
    // transaction; lines whose stored values are these already are not written.
    // Returns how many lines were written.
    int writeTotals(const QList<DraftTotalsLine>& lines, const QStringList& lineVat, const InvoiceScreen& screen) const;
    // The header copies a line carries of `screen`, exactly as its boxes show
    // them; the series and number only when the number box reads.
    static NamedValues headerCopies(const InvoiceScreen& screen);

    // The source of the line grid: the scope's lines; a row begun in the grid
    // carries this owner, the scope's series and number, the default VAT rate and discount 0.
    WorkTableSource gridSource(const DraftScope& scope, const QString& defaultVatRate) const;

    // The owner condition with its value, for queries of other classes on `temp`.
    QString ownerCondition() const;
    QVariant ownerValue() const { return int(owner_); }
    // The condition of the owner's lines of `scope`; its values are appended to `params`.
    QString scopeCondition(const DraftScope& scope, QVariantList& params) const;

private:

    QString path_;
    DraftOwner owner_;
};

}  // namespace belgeon
