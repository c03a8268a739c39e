/*
 * Checks how the report's filter boxes are read and applied to the invoice summary table.
 * readReportQuery turns the first date, last date, title and sort entry into a query, or an error
 * naming the box; readInvoiceReport returns the matching rows from the database file;
 * reportCustomerTitles lists the titles to choose from; InvoiceReportModel shows rows in a grid.
 * Before each test the fixture writes five summary rows whose dates, codes and titles differ in
 * century, separator, case and Turkish letters, so the matching and ordering rules show in the
 * invoice numbers returned.
 */
#include "reports/invoice_report_model.h"
#include "reports/invoice_report_query.h"
#include "report_fixture.h"

using namespace belgeon;

namespace {

class ReportQuery : public test::ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        // The bulk run writes its dates with the locale's separator, the invoice screen with ".".
        const QString bulkDate = formatTypedDate(QDate(2001, 1, 10));
        addSummary("A", 30, "15.06.1999", QStringLiteral("D03"), QStringLiteral("İPEK LTD"));
        addSummary("A", 10, "10.01.2001", QStringLiteral("ç01"), QStringLiteral("Çınar A.Ş."));
        addSummary("B", 20, "05.03.2025", QStringLiteral("C02"), QStringLiteral("O'Brien Ltd"));
        addSummary("A", 40, bulkDate, QStringLiteral("c04"), QStringLiteral("ılgaz"));
        // Row 50 has no date, code or title: it sorts first by each, and every date or title
        // filter shown leaves it out.
        addSummary("B", 50, "", std::nullopt, std::nullopt);
    }
    // Invoice numbers of the rows the boxes select, in the order read; a row without a number
    // shows as -1. A query that doesn't read fails the test and yields an empty list.
    QList<qint64> numbers(const QString& first, const QString& last, const QString& title, int sort) {
        const ReportQueryReading reading = readReportQuery(first, last, title, sort);
        EXPECT_TRUE(reading.query) << reading.error.toStdString();
        QList<qint64> out;
        if (!reading.query) return out;
        for (const auto& r : readInvoiceReport(dbPath, *reading.query)) out << r.faturano.value_or(-1);
        return out;
    }
};

}  // namespace

TEST_F(ReportQuery, RowsByDateRangeTitleAndSortEntry) {
    struct Case {
        const char *first, *last, *title;
        int sort;
        QList<qint64> expected;
    } cases[] = {
        // Every row: in stored order, then by each sort entry (rows without a value first;
        // equal keys keep their stored order; codes and titles by Turkish rules).
        {"", "", "", -1, {30, 10, 20, 40, 50}},
        {"", "", "", 0, {50, 30, 10, 40, 20}},
        {"", "", "", 1, {10, 20, 30, 40, 50}},
        {"", "", "", 2, {50, 20, 40, 10, 30}},
        {"", "", "", 3, {50, 10, 40, 30, 20}},
        // A range across the century compares dates, not texts; both ends belong to it.
        {"01.01.1999", "31.12.2001", "", 0, {30, 10, 40}},
        {"1.1.99", "31.12.01", "", 0, {30, 10, 40}},
        {"10.01.2001", "10.01.2001", "", -1, {10, 40}},
        {"01/03/2025", "31-03-2025", "", 0, {20}},
        // Open ends.
        {"01.01.2001", "", "", 0, {10, 40, 20}},
        {"", "31.12.2000", "", 0, {30}},
        {"01.01.2025", "31.12.1999", "", 0, {}},
        // The title by Turkish case rules, an apostrophe as any other character.
        {"", "", "ipek ltd", 0, {30}},
        {"", "", "o'brien ltd", 0, {20}},
        {"", "", "IPEK LTD", 0, {}},
        {"01.01.2001", "31.12.2025", "İpek Ltd", 0, {}},
        {"01.01.2001", "31.12.2025", "ILGAZ", 0, {40}},
    };
    // Sort 2 is by code, case aside and ç after c: null (50), C02, c04, ç01, D03. Sort 3 is by
    // title, ı before İ: null, Çınar, ılgaz, İPEK, O'Brien. "ipek ltd" finds İPEK LTD because İ
    // lowers to i, while "IPEK LTD" lowers to "ıpek ltd" and finds nothing.
    for (const Case& c : cases) {
        EXPECT_EQ(numbers(QString::fromUtf8(c.first), QString::fromUtf8(c.last), QString::fromUtf8(c.title), c.sort),
                  c.expected)
            << c.first << " - " << c.last << " / " << c.title << " / " << c.sort;
    }
}

TEST_F(ReportQuery, ADateThatDoesNotReadIsRefusedNamingItsBox) {
    struct Case {
        const char *first, *last, *box, *text;
    } cases[] = {{"31.02.2025", "", "İlk Tarih", "31.02.2025"},
                 {"", "12345", "Son Tarih", "12345"},
                 {"01.01.2025", "dün", "Son Tarih", "dün"}};
    for (const Case& c : cases) {
        // Empty title and sort 0, so only the date box named in the case can fail.
        const ReportQueryReading r = readReportQuery(QString::fromUtf8(c.first), QString::fromUtf8(c.last), {}, 0);
        EXPECT_FALSE(r.query) << c.box;
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.box))) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.text))) << r.error.toStdString();
    }
}

TEST_F(ReportQuery, CustomerListHoldsEachTitleOnceInTurkishOrderWithoutEmptyOnes) {
    // A second İPEK LTD and an empty title, which the list must fold and drop.
    addSummary("A", 60, "01.01.2020", QStringLiteral("D03"), QStringLiteral("İPEK LTD"));
    addSummary("A", 70, "01.01.2020", QStringLiteral("X"), QStringLiteral(""));
    EXPECT_EQ(reportCustomerTitles(dbPath),
              (QStringList{"Çınar A.Ş.", "ılgaz", "İPEK LTD", "O'Brien Ltd"}));
}

TEST_F(ReportQuery, TheGridShowsTheDateColumnAsADateAndTheRestAsStored) {
    // Amounts as stored text, with no özel vergi.
    addSummary("C", 80, "07.08.2024", QStringLiteral("K1"), QStringLiteral("Işık"),
               {QStringLiteral("1.234,56"), QStringLiteral("0"), QStringLiteral("222,22"), std::nullopt,
                QStringLiteral("1.456,78")});
    InvoiceReportQuery q;
    q.customerTitle = QStringLiteral("ışık");
    InvoiceReportModel model;
    model.setRows(readInvoiceReport(dbPath, q));
    ASSERT_EQ(model.rowCount(), 1);
    ASSERT_EQ(model.columnCount(), 10);
    QStringList cells;
    // Column 2 comes from the stored date and shows in the locale's typed form; the missing özel
    // vergi in column 8 shows as an empty cell.
    for (int c = 0; c < 10; ++c) cells << model.data(model.index(0, c)).toString();
    EXPECT_EQ(cells, (QStringList{"C", "80", formatTypedDate(QDate(2024, 8, 7)), "K1", "Işık", "1.234,56", "0",
                                  "222,22", "", "1.456,78"}));
    EXPECT_EQ(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Müşteri Adı/Ünvanı"));
    EXPECT_EQ(model.headerData(8, Qt::Horizontal).toString(), QStringLiteral("Ozl.Vergi"));
    // Amount cells are read-only in the grid.
    EXPECT_FALSE(model.flags(model.index(0, 5)) & Qt::ItemIsEditable);
}
