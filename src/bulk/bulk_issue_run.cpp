/*
 * Checks the bulk-invoicing template, then issues one sales invoice per customer of the range and
 * reports how far it got. check runs its refusals in a fixed order before anything is written. run
 * repeats that check, recomputes the template's totals, reads the range on one open database and
 * saves each invoice through the bulk-template draft store, numbering each one from the series
 * counter. The outcome keeps the counts and the first and last numbers issued. printRequest turns
 * those into a bulk-print request, and stoppedReport turns them into the message for a run that
 * stopped early.
 */
#include "bulk/bulk_issue_run.h"

#include "bulk/bulk_issue_range.h"
#include "db/stored_values.h"
#include "invoice/invoice_store.h"

namespace belgeon {

// Both numbers are set together by the first invoice issued, so a missing one means none was
// issued. For example, numbers 101 to 103 of series A give the texts "A", "101" and "103".
std::optional<BulkPrintRequest> BulkIssueOutcome::printRequest() const {
    if (!firstNumber || !lastNumber) return std::nullopt;
    return BulkPrintRequest{series, QString::number(*firstNumber), QString::number(*lastNumber)};
}

QString BulkIssueOutcome::stoppedReport() const {
    QString r = QStringLiteral("Toplu fatura oluşturma yarıda kaldı.\n");
    // An issued count above zero means run has set both firstNumber and lastNumber, so they are
    // read here without a check.
    if (issued > 0) {
        r += QStringLiteral("Oluşturulan: %1 fatura (%2 seri %3 - %4 numaralar).\n")
                 .arg(issued)
                 .arg(series)
                 .arg(*firstNumber)
                 .arg(*lastNumber);
    } else {
        r += QStringLiteral("Hiç fatura oluşturulmadı.\n");
    }
    if (firstNotIssued) {
        // The count left is the range less those issued: with 10 customers and 4 issued it names
        // 6, starting from the customer whose save failed.
        r += QStringLiteral("Oluşturulmayan: %1 müşteri, %2 kodlu müşteriden (ID %3) başlayarak.\n")
                 .arg(customers - issued)
                 .arg(str(firstNotIssued->KODU))
                 .arg(firstNotIssued->ID.value_or(0));
    }
    r += QStringLiteral("Sebep: %1\n").arg(failure);
    r += QStringLiteral("Şablon satırları silinmedi; ilk müşteri kutusu oluşturulmayan ilk müşteriyi gösteriyor.");
    return r;
}

// Each step returns at its first refusal and names the box to focus. The template's lines are
// counted only after the boxes read, and a read error on them becomes a refusal rather than
// escaping.
std::optional<BulkRefusal> BulkIssueRun::check(const BulkTemplate& t) const {
    auto refuse = [](const QString& message, TemplateBox focus) { return BulkRefusal{message, focus}; };
    if (t.number.isEmpty()) return refuse(QStringLiteral("Fatura No giriniz!"), TemplateBox::Number);
    if (!readInvoiceNumber(t.number)) return refuse(invoicetext::numberNotWhole, TemplateBox::Number);
    if (t.firstCustomer.isEmpty())
        return refuse(QStringLiteral("Müşteri başlangıç kodunu giriniz!"), TemplateBox::FirstCustomer);
    if (t.lastCustomer.isEmpty())
        return refuse(QStringLiteral("Müşteri bitiş kodunu giriniz!"), TemplateBox::LastCustomer);
    if (!readCustomerId(t.firstCustomer))
        return refuse(QStringLiteral("Müşteri başlangıç kodu bir sayı olmalıdır!"), TemplateBox::FirstCustomer);
    if (!readCustomerId(t.lastCustomer))
        return refuse(QStringLiteral("Müşteri bitiş kodu bir sayı olmalıdır!"), TemplateBox::LastCustomer);
    try {
        if (templateStore(path_).count(templateLines()) == 0)
            return refuse(QStringLiteral("Fatura kaydı için bir satır eklemediniz!"), TemplateBox::None);
    } catch (const DbError& e) {
        return refuse(QStringLiteral("Şablonun satırları okunamadı.\n") + e.description(), TemplateBox::None);
    }
    if (!readTypedDate(t.invoiceDate)) return refuse(invoicetext::dateNotRead(t.invoiceDate), TemplateBox::InvoiceDate);
    // The expense must read as a number, and its reading also carries the refusal text shown.
    if (const BoxReading expense = templateExpense(t.expense, settings_.format); !expense.number)
        return refuse(expense.refusal, TemplateBox::Expense);
    return std::nullopt;
}

BulkIssueOutcome BulkIssueRun::run(const BulkTemplate& t, const BulkProgress& progress) const {
    BulkIssueOutcome out;
    out.series = t.series;
    // A refused check leaves the outcome holding only its series and refusal: no database is
    // opened and nothing is written.
    out.refusal = check(t);
    if (out.refusal) return out;

    // The totals of the lines as they are now; the lines carry the start number.
    const RecomputeResult totals = templateTotals(path_, t, settings_);
    if (!totals.error.isEmpty()) {
        out.refusal = BulkRefusal{QStringLiteral("Şablonun toplamları hesaplanamadı.\n") + totals.error};
        return out;
    }
    std::optional<Database> db;
    QList<CustomerRecord> customers;
    try {
        db.emplace(Database::open(path_));
        // Both readings succeeded in check, so they hold values here. A first end above the last,
        // such as 9 and 3, reads no customers and is refused just below.
        customers = customersInRange(*db, *readCustomerId(t.firstCustomer), *readCustomerId(t.lastCustomer));
    } catch (const DbError& e) {
        out.refusal = BulkRefusal{QStringLiteral("Müşteri aralığı okunamadı.\n") + e.description()};
        return out;
    }
    if (customers.isEmpty()) {
        out.refusal = BulkRefusal{QStringLiteral("Müşteri aralığında müşteri yok; fatura oluşturulmadı."),
                                  TemplateBox::FirstCustomer};
        return out;
    }
    out.customers = int(customers.size());

    // One invoice object is reused for every customer. Only its customer fields and its number
    // change each time; the header and totals stay the template's.
    InvoiceScreen invoice = t.invoice();
    invoice.totals = totals.totals.boxes;
    const InvoiceStore store(path_, DraftOwner::BulkTemplate);
    const SaveRules rules{templateLines(), true, false};
    const InvoiceRules issuedRules = rulesOf(settings_);
    for (const CustomerRecord& c : customers) {
        invoice.customerCode = str(c.KODU);
        invoice.customerTitle = str(c.ADI_SOYADI);
        invoice.address1 = str(c.adresi1);
        invoice.address2 = str(c.adresi2);
        invoice.taxOffice = str(c.vergidairesi);
        invoice.taxNumber = str(c.vergino);
        StoreOutcome saved;
        qint64 number = 0;
        try {
            // The number is read afresh for each customer, on the same connection and after the
            // previous save.
            number = InvoiceStore::nextNumber(*db, t.series);
            invoice.number = QString::number(number);
            saved = store.save(*db, invoice, std::nullopt, issuedRules, rules);
        } catch (const DbError& e) {
            saved = {false, e.description()};
        }
        // The first failed save ends the run. Invoices already saved stay, the template's lines
        // are kept, and the failing customer is recorded as the first without an invoice.
        if (!saved.done) {
            out.failure = saved.message;
            out.firstNotIssued = c;
            return out;
        }
        ++out.issued;
        if (!out.firstNumber) out.firstNumber = number;
        out.lastNumber = number;
        if (progress) progress(out.issued, out.customers);
    }
    // The run's connection is closed before the template store empties the lines. A failure to
    // empty them is recorded as a note on a whole run, not as a refusal.
    db.reset();
    try {
        templateStore(path_).tempsil();
    } catch (const DbError& e) {
        out.templateNotEmptied = e.description();
    }
    return out;
}

}  // namespace belgeon
