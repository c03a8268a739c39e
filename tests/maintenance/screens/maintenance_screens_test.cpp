#include "maintenance/screens/backup_screen.h"
#include "maintenance/screens/folder_chooser.h"
#include "maintenance/screens/repair_screen.h"

#include "maintenance/backup.h"
#include "db/program_folder.h"
#include "db/stored_values.h"

#include "maintenance/fixtures.h"
#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace belgeon;
using namespace belgeon::test;

namespace {

class Screens : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "maintenance_screens_test";
        static char* argv[] = {name, nullptr};
        if (!qApp) new QApplication(argc, argv);
    }
    void SetUp() override {
        initDecimalSeparator();
        setProgramFolder(program.path());
        writeFactoryDatabase(program.file("FATURA.MDB"));
    }
    void TearDown() override { setProgramFolder({}); }

    TempFolder program;
    ScriptedDialogs dialogs;
};

QStringList items(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

}  // namespace

TEST_F(Screens, RepairScreenShowsTheRunAndInvalidatesTheSettings) {
    RepairScreen screen;
    EXPECT_EQ(screen.objectName(), "Form20");
    EXPECT_EQ(screen.windowTitle(), "Veritabanı Onarma");
    EXPECT_EQ(screen.size(), QSize(520, 365));
    int invalidations = 0;
    screen.settingsInvalidated = [&] { ++invalidations; };
    screen.currentPrinter = [] { return QString(); };
    screen.installedPrinters = [] { return QStringList(); };
    bool busySeen = false;
    screen.busyChanged = [&](bool busy) { busySeen |= busy; };
    screen.show();

    auto* list = screen.findChild<QListWidget*>("List1");
    auto* start = screen.findChild<QPushButton*>("Command1");
    ASSERT_TRUE(list && start);
    EXPECT_EQ(start->text(), "Başlat");
    EXPECT_TRUE(start->font().bold());
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(items(list).first(), "Fatura tablosuna güncel alanlar ekleniyor...");
    EXPECT_EQ(items(list).last(), "Veritabanı onarımı tamamlandı.");
    EXPECT_EQ(list->currentRow(), list->count() - 1);
    EXPECT_GE(invalidations, 2);
    EXPECT_TRUE(busySeen);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_TRUE(dialogs.messages().isEmpty());

    // A second press empties the list first.
    const int count = list->count();
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(list->count(), count);

    // Esc closes the screen whichever control has the focus.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(screen.isVisible());
}

TEST_F(Screens, RepairScreenReportsADatabaseThatDoesNotOpen) {
    {
        Database db = Database::open(program.file("FATURA.MDB"));
        db.execute("UPDATE AYARLAR SET veritabani='yok.mdb'");
    }
    RepairScreen screen;
    EXPECT_FALSE(screen.Command1_Click());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith("Veritabanı açılamadı"));
    EXPECT_EQ(items(screen.progressList()).size(), 1);
    EXPECT_FALSE(items(screen.progressList()).contains("Veritabanı onarımı tamamlandı."));
}

TEST_F(Screens, BackupScreenChoosesAFolderAndBacksUp) {
    storeBackupRecord(program.file("FATURA.MDB"), {"/onceki/yer", "01.01.2012 10;00;00"});
    BackupScreen screen;
    EXPECT_EQ(screen.objectName(), "Form14");
    EXPECT_EQ(screen.windowTitle(), "Yedekleme");
    auto* text = screen.findChild<QLineEdit*>("Text1");
    auto* label = screen.findChild<QLabel*>("Label2");
    auto* browse = screen.findChild<QPushButton*>("Command1");
    auto* start = screen.findChild<QPushButton*>("Command2");
    ASSERT_TRUE(text && label && browse && start);
    EXPECT_EQ(text->text(), "/onceki/yer");
    EXPECT_EQ(label->text(), "Son Yedekleme: 01.01.2012 10;00;00");
    EXPECT_EQ(text->accessibleName(), "Yedekleme yapılacak yeri seçin:");
    screen.show();

    // A cancelled choice empties the box; starting then asks for a place.
    dialogs.nextFolder.clear();
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_EQ(text->text(), "");
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].text, "Yedekleme yapılacak yeri seçmelisiniz");
    EXPECT_EQ(dialogs.messages()[0].title, "Yedekleme");
    EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Critical);

    TempFolder target;
    dialogs.nextFolder = target.path();
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_EQ(text->text(), target.path());
    const QDateTime when(QDate(2012, 5, 30), QTime(14, 25, 36));
    screen.now = [&] { return when; };
    bool wasBusy = false;
    screen.busyChanged = [&](bool busy) {
        if (busy) wasBusy = !browse->isEnabled() && !start->isEnabled();
    };
    dialogs.clear();
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].text, "Yedekleme başarıyla yapıldı.");
    EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Information);
    EXPECT_TRUE(wasBusy);
    EXPECT_TRUE(browse->isEnabled() && start->isEnabled());
    const QString stamp = backupTimeStamp(when);
    EXPECT_TRUE(QFileInfo::exists(target.path() + "/" + kBackupFolderPrefix + stamp + "/FATURA.MDB"));
    const BackupRecord record = readBackupRecord(program.file("FATURA.MDB"));
    EXPECT_EQ(record.folder, target.path());
    EXPECT_EQ(record.stamp, stamp);
    EXPECT_EQ(label->text(), "Son Yedekleme: 01.01.2012 10;00;00");  // shown anew at the next opening
}

TEST_F(Screens, BackupScreenNamesAnOutsideDatabaseAndAFailure) {
    TempFolder elsewhere, target;
    writeFactoryDatabase(elsewhere.file("defter.db"));
    {
        Database db = Database::open(program.file("FATURA.MDB"));
        db.execute("UPDATE AYARLAR SET veritabani=?", {elsewhere.file("defter.db")});
    }
    BackupScreen screen;
    screen.findChild<QLineEdit*>("Text1")->setText(target.path());
    screen.Command2_Click();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith("Yedekleme başarıyla yapıldı.\n"));
    EXPECT_TRUE(dialogs.messages()[0].text.contains("defter.db"));
    // The record goes into the database the settings name.
    EXPECT_EQ(readBackupRecord(elsewhere.file("defter.db")).folder, target.path());

    dialogs.clear();
    screen.findChild<QLineEdit*>("Text1")->setText(program.path() + "/DIZAYNLAR");
    screen.Command2_Click();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith("Yedekleme yapılamadı.\n"));
    EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Exclamation);
}

TEST_F(Screens, FolderChooserReturnsOnlyFolders) {
    dialogs.nextFolder = program.path();
    EXPECT_EQ(klasor_sec("Başlık"), QDir(program.path()).absolutePath());
    dialogs.nextFolder = program.file("FATURA.MDB");
    EXPECT_EQ(klasor_sec("Başlık"), "");
    dialogs.nextFolder.clear();
    EXPECT_EQ(klasor_sec("Başlık"), "");
}
