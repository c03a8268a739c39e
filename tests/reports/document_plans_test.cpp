// Every statement that the invoice, waybill, summary and report code prepares
// against the document tables, recorded as the database layer prepares it
// while the real routines run on a real file, then asked for its query plan:
// where a key or a range is given, no document table is read whole.
#include "bulk/bulk_fixture.h"
#include "bulk/bulk_print_range.h"
#include "invoice/invoice_store.h"
#include "invoice/waybill_intake.h"
#include "invoice/waybill_marks.h"
#include "invoice_print/invoice_print_data.h"
#include "maintenance/summary_rebuild.h"
#include "reports/invoice_report_query.h"
#include "waybill/waybill_lines.h"
#include "waybill/waybill_store.h"
#include "waybill_print/waybill_print_data.h"

#include <QRegularExpression>

using namespace belgeon;
using namespace belgeon::test;

namespace {

struct Prepared {
    QString sql;
    QVariantList params;
};

// Records each statement the layer prepares while it lives.
class StatementRecorder {
public:
    StatementRecorder() {
        Database::preparedHook() = [this](const QString& sql, const QVariantList& params) {
            statements << Prepared{sql, params};
        };
    }
    ~StatementRecorder() { Database::preparedHook() = nullptr; }
    QList<Prepared> statements;
};

const QRegularExpression kDocumentTable(QStringLiteral("\\b(FATURALAR|FATURA_OZET|irsaliyeler)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
// The conditions of a statement: from WHERE to its ORDER BY, LIMIT or end.
const QRegularExpression kConditions(QStringLiteral("\\bWHERE\\b(.*?)(\\bORDER BY\\b|\\bLIMIT\\b|$)"),
                                     QRegularExpression::CaseInsensitiveOption |
                                         QRegularExpression::DotMatchesEverythingOption);
// A condition on a key or a range: series, numbers, customer code, date.
const QRegularExpression kKeyed(QStringLiteral("\\b(serino|faturano|irsaliye_no|musterikodu|fatura_tarihi2)\\b"),
                                QRegularExpression::CaseInsensitiveOption);

bool keyed(const QString& sql) {
    const QRegularExpressionMatch where = kConditions.match(sql);
    return where.hasMatch() && kKeyed.match(where.captured(1)).hasMatch();
}
// A document table read whole: a scan of the table or of an index, or a walk
// along an index that no key or range bounds (as max() without its key does).
const QRegularExpression kFullScan(
    QStringLiteral("^(SCAN (FATURALAR|FATURA_OZET|irsaliyeler)\\b|"
                   "SEARCH (FATURALAR|FATURA_OZET|irsaliyeler) USING (COVERING )?INDEX \\S+$)"),
    QRegularExpression::CaseInsensitiveOption);

class DocumentPlans : public BulkFixture {
protected:
    InvoiceScreen invoice(const QString& series, const QString& number) {
        InvoiceScreen s;
        s.series = series;
        s.number = number;
        s.customerCode = "M1";
        s.customerTitle = "Birinci Ltd.";
        s.invoiceDate = "05.03.2024";
        s.waybillNumbers = "7";
        s.waybills = {{"İ", "7"}};
        return s;
    }
    WaybillScreen waybill(const QString& series, const QString& number) {
        WaybillScreen w;
        w.series = series;
        w.number = number;
        w.customerCode = "M1";
        w.customerTitle = "Birinci Ltd.";
        w.waybillDate = "01.03.2024";
        return w;
    }
    // Runs the document routines as the screens and runs use them.
    void runTheRoutines() {
        const qint64 first = addCustomer("M1", QStringLiteral("Birinci Ltd."));
        const qint64 last = addCustomer("M2", QStringLiteral("İkinci"));
        for (int n = 1; n <= 3; ++n) storeInvoiceLine("i", n);
        storeInvoiceLine("İ", 4, "A");

        // Waybills: numbering, save, load, list, cancel, printout data.
        const WaybillStore waybills(path);
        EXPECT_EQ(waybills.serino_getir("İ"), "1");
        for (const QString& number : {QStringLiteral("7"), QStringLiteral("8")}) {
            WaybillDraftLineRecord line;
            line.Serino = QStringLiteral("İ");
            line.irsaliye_no = number;
            line.urunkodu = QStringLiteral("P1");
            line.miktar = QStringLiteral("2");
            WaybillLineStore(path).add(line);
            ASSERT_TRUE(waybills.kaydet(waybill("İ", number)).done);
        }
        EXPECT_TRUE(waybills.exists({"i", "7"}));
        EXPECT_TRUE(waybills.irsaliyebul({"İ", "8"}));
        WaybillStore::listSource(path).fetch(0, -1);
        WaybillPrintStore(path).read(waybill("İ", "8"), PrintSettings{});
        EXPECT_TRUE(waybills.iptal({"İ", "8"}).done);

        // A sales invoice taking in a waybill, saved, loaded, printed, deleted.
        const InvoiceDraftStore drafts(path);
        WaybillIntakeState state{"M1", "İ", "5", "", {}};
        EXPECT_EQ(openWaybillsSource(path, "m1").fetch(0, -1).rowCount(), 1);
        const WaybillIntake taken = irsaliye_yukle(drafts, "İ", "7", state, settings, [](const QString&) { return Reply::Yes; });
        EXPECT_TRUE(taken.taken) << taken.message.toStdString();
        const InvoiceStore store(path, DraftOwner::SalesInvoice, waybillMarkHooks());
        EXPECT_EQ(store.nextNumber("İ"), 5);
        const StoreOutcome saved = store.save(invoice("İ", "5"), std::nullopt, rulesOf(settings));
        ASSERT_TRUE(saved.done) << saved.message.toStdString();
        EXPECT_TRUE(store.isStored({"i", 5}));
        EXPECT_EQ(store.highestNumber(), 5);
        EXPECT_TRUE(store.load("İ", "5", settings));
        {
            Database db = Database::open(path);
            EXPECT_EQ(waybillsBilledBy(db, {"i", 5}).size(), 1);
        }
        InvoicePrintStore(path).read(invoice("İ", "5"), PrintSettings{}, SettingsValues{});
        InvoiceStore::listSource(path).fetch(0, -1);
        EXPECT_EQ(BulkPrintStore(path).invoiceNumbers({"I", 1, 9}).size(), 0);
        EXPECT_EQ(BulkPrintStore(path).invoiceNumbers({"i", 1, 9}).size(), 5);
        EXPECT_TRUE(store.remove({"İ", 5}).done);

        // The bulk run over two customers.
        draftLine(DraftOwner::BulkTemplate, "P1", localeForm("100,00"), "18");
        BulkTemplate t = templateOf(first, last);
        t.series = "i";
        const BulkIssueOutcome out = BulkIssueRun(path, settings).run(t);
        ASSERT_TRUE(out.complete()) << out.failure.toStdString();

        // The summary rebuild and the report over a date range, in every order.
        ASSERT_TRUE(ozet_tablosu_olustur(Database::open(path), RebuildSettings{settings}, {}));
        InvoiceReportQuery q;
        q.firstDate = QDate(2024, 3, 1);
        q.lastDate = QDate(2024, 3, 31);
        EXPECT_EQ(readInvoiceReport(path, q).size(), 2);  // the two of the bulk run
        const std::optional<QDate> march1 = q.firstDate, march31 = q.lastDate, open;
        for (const auto& [from, to] : {std::pair{march1, march31}, std::pair{march1, open}, std::pair{open, march31}}) {
            q.firstDate = from;
            q.lastDate = to;
            for (std::optional<ReportSort> sort :
                 {std::optional<ReportSort>(), std::optional(ReportSort::ByDate), std::optional(ReportSort::ByNumber),
                  std::optional(ReportSort::ByCustomerCode), std::optional(ReportSort::ByCustomerTitle)}) {
                q.sort = sort;
                readInvoiceReport(path, q);
            }
        }
        reportCustomerTitles(path);
    }
};

}  // namespace

TEST_F(DocumentPlans, NoKeyedStatementReadsADocumentTableWhole) {
    QList<Prepared> statements;
    {
        StatementRecorder recorder;
        runTheRoutines();
        statements = recorder.statements;
    }
    Database db = Database::open(path);
    QSet<QString> checked;
    QSet<QString> tablesChecked;
    for (const Prepared& p : statements) {
        const QRegularExpressionMatch table = kDocumentTable.match(p.sql);
        if (!table.hasMatch() || !keyed(p.sql) || checked.contains(p.sql)) continue;
        checked << p.sql;
        tablesChecked << table.captured(1).toLower();
        const RecordSet plan = db.query(QStringLiteral("EXPLAIN QUERY PLAN ") + p.sql, p.params);
        QStringList steps;
        for (int r = 0; r < plan.rowCount(); ++r) steps << plan.text(r, "detail");
        for (const QString& step : steps) {
            EXPECT_FALSE(kFullScan.match(step).hasMatch())
                << p.sql.toStdString() << "\n  " << steps.join("\n  ").toStdString();
        }
    }
    EXPECT_EQ(tablesChecked, (QSet<QString>{"faturalar", "fatura_ozet", "irsaliyeler"}));
    EXPECT_GE(checked.size(), 20);
}
