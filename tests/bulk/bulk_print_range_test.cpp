// The checks of a bulk print request and the stored invoices its range names.
#include "bulk/bulk_print_range.h"

#include "db/records.h"
#include "db/schema.h"
#include "layout/factory.h"
#include "platform/database/database.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace belgeon;
using namespace belgeon::test;

// Each case gives the typed series and the two number texts, then the range expected back, or
// nullopt with the message that refuses the request.
TEST(BulkPrintCheck, BothNumbersMustBeWholeNumbersAndTheFirstNotAboveTheLast) {
    struct Case {
        BulkPrintRequest request;
        std::optional<std::pair<qint64, qint64>> range;
        // Empty when the request is accepted.
        QString message;
    } cases[] = {
        {{"A", "5", "7"}, std::pair<qint64, qint64>{5, 7}, {}},
        {{"", "5", "5"}, std::pair<qint64, qint64>{5, 5}, {}},
        {{"A", " 5 ", "007"}, std::pair<qint64, qint64>{5, 7}, {}},
        {{"A", "7", "5"}, std::nullopt, bulktext::firstAboveLast},
        // a number that does not read is told before the order is looked at
        {{"A", "abc", "1"}, std::nullopt, bulktext::numbersNotNumeric},
        {{"A", "5", ""}, std::nullopt, bulktext::numbersNotNumeric},
        {{"A", "5,5", "7"}, std::nullopt, bulktext::numbersNotNumeric},
        {{"A", "1.000", "2000"}, std::nullopt, bulktext::numbersNotNumeric},
        {{"A", "1e3", "2000"}, std::nullopt, bulktext::numbersNotNumeric},
        {{"A", "-3", "5"}, std::nullopt, bulktext::numbersNotNumeric},
    };
    // The two typed texts name the failing case in the test output.
    for (const Case& c : cases) {
        const std::string what = (c.request.firstNumber + " - " + c.request.lastNumber).toStdString();
        const BulkPrintCheck check = checkBulkPrintRequest(c.request);
        EXPECT_EQ(check.message, c.message) << what;
        // Stops the case on a mismatch, so the range is dereferenced below only when both sides
        // hold one.
        ASSERT_EQ(check.range.has_value(), c.range.has_value()) << what;
        // Refused cases are judged by their message alone.
        if (!c.range) continue;
        // An accepted range keeps the series exactly as typed, the empty series included.
        EXPECT_EQ(check.range->series, c.request.series) << what;
        EXPECT_EQ(check.range->first, c.range->first) << what;
        EXPECT_EQ(check.range->last, c.range->second) << what;
    }
}

TEST(BulkPrintStore, TheRangeNamesEachStoredInvoiceOfItsSeriesOnceInAscendingNumber) {
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("FATURA.MDB"));
    writeFactoryDatabase(path);
    {
        // The block ends the Database before the store opens the same file.
        Database db = Database::open(path);
        // Stored out of order; A 7 has two lines; "a" is the series A in other letters.
        const QList<std::pair<const char*, qint64>> lines = {
            {"A", 9}, {"A", 7}, {"B", 6}, {"A", 5}, {"A", 7}, {"a", 6}, {"A", 12}, {"A", 4}, {"AB", 6},
        };
        // One stored invoice line per entry, so A 7 gets two rows.
        for (const auto& [series, number] : lines) {
            InvoiceLineRecord r;
            r.serino = QString::fromLatin1(series);
            r.FATURANO = number;
            r.alis_satis = QStringLiteral("S");
            db.insert(tables::FATURALAR, recordValues(r));
        }
    }
    // Worked case: A from 5 to 9 gives 5, 6, 7, 9. Here 4 and 12 fall outside the range, A 7
    // counts once, and 6 comes only from "a" and "AB". The series must match exactly, letter case
    // included.
    struct Case {
        const char* series;
        qint64 first, last;
        QList<qint64> numbers;
    } cases[] = {
        {"A", 5, 9, {5, 6, 7, 9}},
        {"A", 7, 7, {7}},
        {"B", 1, 100, {6}},
        {"A", 13, 20, {}},
        {"", 1, 100, {}},
        {"A'--", 1, 100, {}},
    };
    // One store serves every case, reading the file written above.
    const BulkPrintStore store(path);
    for (const Case& c : cases)
        EXPECT_EQ(store.invoiceNumbers({QString::fromLatin1(c.series), c.first, c.last}), c.numbers) << c.series;
}
