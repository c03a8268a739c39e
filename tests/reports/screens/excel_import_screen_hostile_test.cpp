// Workbooks whose parts declare an entity in a DOCTYPE and refer to it 400,000
// times, given to the customer import screen in a child capped in memory at
// what a read may keep and a little more: each refused by name, nothing
// stored, the run's memory far below that.

#include "reports/screens/excel_import_screen.h"

#include "capped_child.h"
#include "platform/workbook/workbook_scripts.h"
#include "reports/excel_import_fixture.h"
#include "widget_app.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdio>

using namespace belgeon;
using namespace belgeon::test;

namespace {

class ImportScreenHostile : public ImportFixture {
protected:
    void SetUp() override {
        widgetApp();
        ImportFixture::SetUp();
    }
    ScriptedDialogs dialogs;
};

TEST_F(ImportScreenHostile, EntityLadenWorkbooksAreRefusedBeforeTheyGrow) {
    runPython(QString::fromUtf8(kPythonHelpers) + QString::fromUtf8(kEntityWorkbooksPython) +
                  QStringLiteral("entity_workbooks(folder, 400000)\n"),
              {folder.path()});
    // What a read of an .xlsx may keep.
    constexpr qint64 kKeptBytes = qint64(128) << 20;
    const struct {
        const char* file;
        const char* part;
    } cases[] = {
        {"varlik_ortak.xlsx", "xl/sharedStrings.xml"},   {"varlik_deger.xlsx", "xl/worksheets/sheet1.xml"},
        {"varlik_satirici.xlsx", "xl/worksheets/sheet1.xml"}, {"varlik_kitap.xlsx", "xl/workbook.xml"},
        {"varlik_bicim.xlsx", "xl/styles.xml"},          {"varlik_utf16.xlsx", "xl/sharedStrings.xml"},
    };
    // Shown off the screen; the click paints it in the child, on the one
    // thread runCapped leaves the painter.
    CustomerImportScreen screen;
    screen.setAttribute(Qt::WA_DontShowOnScreen);
    screen.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = file(QString::fromUtf8(c.file));
        const CappedRun run = runCapped(kKeptBytes + (qint64(64) << 20), 60, [&]() {
            screen.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(path);
            screen.findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("1"));
            screen.findChild<QLineEdit*>(QStringLiteral("Text3"))->setText(QStringLiteral("1"));
            QTest::mouseClick(screen.findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
            return dialogs.texts().join(u'\x1f').toUtf8();
        });
        EXPECT_TRUE(run.finished) << run.end.toStdString();
        if (!run.finished) continue;
        EXPECT_EQ(QString::fromUtf8(run.output),
                  QStringLiteral("'%1' dosyası bozuk, okunamadı: %2: çalışma kitaplarında bulunmayan bir DOCTYPE ya da "
                                 "varlık bildirimi var\nHiçbir satır aktarılmadı.")
                      .arg(path, QString::fromUtf8(c.part)));
        std::printf("%s: peak %.1f MB\n", c.file, double(run.peakBytes) / (1 << 20));
        EXPECT_LT(run.peakBytes, qint64(32) << 20);
    }
    EXPECT_EQ(count(QStringLiteral("MUSTERI")), 0);
}

}  // namespace
