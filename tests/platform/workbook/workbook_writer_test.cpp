#include "platform/workbook/workbook_writer.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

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
    w.writeText(1048577, 1, QStringLiteral("x"));  // below the last row a sheet has
    EXPECT_FALSE(w.save());
    EXPECT_FALSE(w.error().isEmpty());
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A text longer than a cell holds leaves that cell empty; the rest is written.
TEST(WorkbookWriter, ATextLongerThanACellHoldsLeavesOnlyThatCellEmpty) {
    test::TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("uzun.xlsx"));
    WorkbookWriter w(path);
    w.writeText(1, 1, QStringLiteral("önce"));
    w.writeText(2, 2, QString(WorkbookWriter::kMaxCellText, u'ş'));  // just fits
    w.writeText(3, 4, QString(WorkbookWriter::kMaxCellText + 1, u'x'));
    w.writeNumber(3, 5, 7);
    w.writeText(5, 1, QString(40000, u'y'));
    w.writeText(6, 1, QStringLiteral("sonra"));
    ASSERT_TRUE(w.save()) << w.error().toStdString();
    EXPECT_EQ(w.skippedCells(), (std::vector<std::pair<int, int>>{{3, 4}, {5, 1}}));
    const QVariantMap cells = test::readWorkbook(path);
    EXPECT_EQ(cells.keys(), QStringList({"A1", "A6", "B2", "E3"}));
    EXPECT_EQ(cells.value("B2").toString(), QString(WorkbookWriter::kMaxCellText, u'ş'));
    EXPECT_EQ(cells.value("A6").toString(), QStringLiteral("sonra"));
}

// A workbook saved where it stands: a link stays a link and the file it leads
// to gets the workbook; a name as long as the folder takes still saves.
// Nothing is left beside either file.
TEST(WorkbookWriter, ASaveGoesThroughLinksAndTakesTheLongestName) {
    test::TempFolder here, shared;
    auto entries = [](const test::TempFolder& f) {
        return QDir(f.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                        QDir::Name);
    };
    const QString longName = QString(122, u'Ü') + QStringLiteral(".xlsx");  // 249 bytes
    const QString longest = QString(249, u'a') + QStringLiteral(".xlsx");   // 254 bytes
    const struct {
        const char* what;
        QString name;
        bool linked;  // a link to a workbook in `shared`
        QStringList sharedAfter;
    } cases[] = {
        {"a link to a shared workbook", "musteriler.xlsx", true, {"ortak.xlsx"}},
        {"a 249-byte name of Turkish letters", longName, false, {}},
        {"a 254-byte name", longest, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& f : entries(here)) QFile::remove(here.file(f));
        for (const QString& f : entries(shared)) QFile::remove(shared.file(f));
        const QString path = here.file(c.name);
        if (c.linked) {
            QFile former(shared.file("ortak.xlsx"));
            ASSERT_TRUE(former.open(QIODevice::WriteOnly));
            former.write("eski");
            former.close();
            ASSERT_EQ(::symlink(QFile::encodeName(shared.file("ortak.xlsx")).constData(),
                                QFile::encodeName(path).constData()), 0);
        }
        WorkbookWriter w(path);
        w.writeText(1, 1, QStringLiteral("Müşteri Kodu"));
        ASSERT_TRUE(w.save()) << w.error().toStdString();
        EXPECT_EQ(QFileInfo(path).isSymLink(), c.linked);
        EXPECT_EQ(test::readWorkbook(c.linked ? shared.file("ortak.xlsx") : path).value("A1").toString(),
                  QStringLiteral("Müşteri Kodu"));
        EXPECT_EQ(entries(here), QStringList{c.name});
        EXPECT_EQ(entries(shared), c.sharedAfter);
    }
}
