#include "platform/workbook/workbook_writer.h"
#include "test_support.h"

#include <QFile>

#include <clocale>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

#include "workbook_reader.h"

using namespace belgeon;


// Run under a decimal-comma locale too: numbers in the file stay in C form.
TEST(WorkbookWriter, CellsLandWhereAddressedWithTurkishTextIntact) {
    std::setlocale(LC_ALL, "");  // as the program runs: the user's locale
    test::TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("çıktı.xlsx"));
    WorkbookWriter w(path);
    w.writeText(1, 1, QStringLiteral("İĞÜŞÖÇığüşöç"));
    w.writeText(3, 8, QStringLiteral("\"tırnak\" 'tek' %"));
    w.writeText(4, 2, QString());  // empty: no cell
    w.writeNumber(5, 3, 12.5);
    ASSERT_TRUE(w.save()) << w.error().toStdString();
    const QVariantMap cells = test::readWorkbook(path);
    EXPECT_EQ(cells.value("A1").toString(), QStringLiteral("İĞÜŞÖÇığüşöç"));
    EXPECT_EQ(cells.value("H3").toString(), QStringLiteral("\"tırnak\" 'tek' %"));
    EXPECT_DOUBLE_EQ(cells.value("C5").toDouble(), 12.5);
    EXPECT_EQ(cells.size(), 3);
}

TEST(WorkbookWriter, NothingReachesTheTargetUntilASaveSucceeds) {
    test::TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("a.xlsx"));
    {
        WorkbookWriter w(path);
        w.writeText(1, 1, QStringLiteral("yarım"));
    }  // never saved
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    WorkbookWriter w(path);
    w.writeText(1, 1, QString(40000, u'x'));  // longer than a cell holds
    EXPECT_FALSE(w.save());
    EXPECT_FALSE(w.error().isEmpty());
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
