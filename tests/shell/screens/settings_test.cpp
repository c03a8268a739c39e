/*
 * Drives the "Form11" settings screen through a MainWindow built fresh for each test, on top of
 * ShellTest, which supplies programDb, the scripted dialogs, settings() and the SQL helpers. Each
 * test seeds row id=1 of AYARLAR with SQL, opens the screen, types into boxes found by object
 * name, then saves with F2 or the toolbar or discards with Escape. It then checks the stored
 * columns and the live settings. A save shows "Ayarlar Kaydedildi" and closes the screen. A
 * refused value shows the box's message under the screen's title and leaves the screen open.
 */
#include "shell/screens/main_window.h"
#include "shell/screens/settings_screen.h"

#include "shell/shell_fixture.h"
#include "box_text.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

using namespace belgeon;
using belgeon::test::ShellTest;

namespace {

class SettingsScreenTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        main = std::make_unique<MainWindow>();
        main->show();
    }
    // The window is destroyed before the base TearDown runs, so the screen is gone before
    // ShellTest cleans up behind it.
    void TearDown() override {
        main.reset();
        ShellTest::TearDown();
    }
    QWidget* open() {
        QWidget* s = main->openScreen(QStringLiteral("Form11"));
        // Handles pending events so the screen is shown and focused before the test looks at it.
        QCoreApplication::processEvents();
        return s;
    }
    // Boxes are named "Text1(i)" by index. A missing index gives nullptr.
    QLineEdit* text1(QWidget* s, int i) { return s->findChild<QLineEdit*>(QStringLiteral("Text1(%1)").arg(i)); }
    template <class W>
    W* find(QWidget* s, const char* name) {
        return s->findChild<W*>(QString::fromLatin1(name));
    }
    // Keys as the user gives them: pressed and let go on the focused box.
    static void key(QWidget* focus, Qt::Key k) { QTest::keyClick(focus, k); }
    bool isOpen() {
        // Flushes deferred deletions first, so a screen that closed itself no longer appears
        // through MainWindow::screen.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return main->screen(QStringLiteral("Form11")) != nullptr;
    }
    QVariant ayarlar(const QString& column) {
        // The column name is pasted into the SQL unquoted, so only fixed column names are passed
        // here.
        return stored(programDb, QStringLiteral("select %1 from AYARLAR where id=1").arg(column));
    }

    std::unique_ptr<MainWindow> main;
};

}  // namespace

// Seeded columns appear in their boxes; untouched ones show the stored defaults, such as 18 and
// "FATURA.MDB". The special tax rate 7.5 is written with the locale's decimal mark. charactersKept
// gives each box's length limit: 2 for Text1(8), 1 for Text1(7) and 3 for Text1(4).
TEST_F(SettingsScreenTest, ShowsTheStoredRowsInTheirBoxes) {
    exec(programDb, QStringLiteral("update AYARLAR set yuvarla=1, yuvarlama_hanesi='3', ozelvergi_oran=7.5, "
                                   "tevkifat_pay='2', tevkifat_payda='10', KDV_otohesap=1 where id=1"));
    exec(programDb, QStringLiteral("update IRSALIYE_AYARLAR set serino='IR' where id=1"));
    QWidget* s = open();
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Sabit Tanımlar"));
    EXPECT_EQ(text1(s, 0)->text(), QStringLiteral("18"));
    EXPECT_EQ(text1(s, 1)->text(), QStringLiteral("FATURA.MDB"));
    EXPECT_EQ(text1(s, 2)->text(), QStringLiteral("TL"));
    EXPECT_EQ(text1(s, 5)->text(), QStringLiteral("Kuruş"));
    EXPECT_EQ(text1(s, 6)->text(), QStringLiteral("2"));
    EXPECT_EQ(text1(s, 8)->text(), QStringLiteral("A"));
    EXPECT_EQ(text1(s, 9)->text(), QStringLiteral("IR"));
    EXPECT_EQ(text1(s, 11)->text(), QStringLiteral("7") + NumberFormat::current().decimal + QStringLiteral("5"));
    EXPECT_EQ(find<QLineEdit>(s, "tevkifat_payda")->text(), QStringLiteral("10"));
    EXPECT_TRUE(find<QCheckBox>(s, "Check5")->isChecked());
    EXPECT_TRUE(text1(s, 7)->isEnabled());
    EXPECT_EQ(text1(s, 0)->accessibleName(), QStringLiteral("Vergi Oranı (%):"));
    EXPECT_EQ(find<QCheckBox>(s, "Check4")->accessibleName(), QStringLiteral("Yuvarlama Yapılsın:"));
    EXPECT_EQ(test::charactersKept(text1(s, 8)), 2);
    EXPECT_EQ(test::charactersKept(text1(s, 7)), 1);
    EXPECT_EQ(test::charactersKept(text1(s, 4)), 3);
    // The rounding digits box follows its check box, keeping its text.
    find<QCheckBox>(s, "Check4")->click();
    EXPECT_FALSE(text1(s, 7)->isEnabled());
    EXPECT_EQ(text1(s, 7)->text(), QStringLiteral("3"));
}

// When rate columns are NULL, settings reports the values 18 and 0. Saving writes those values
// back, and stores otvlikdv as 0 rather than leaving it NULL.
TEST_F(SettingsScreenTest, NullColumnsShowTheBuiltInValuesAndSaveBackAsFalse) {
    exec(programDb, QStringLiteral("update AYARLAR set kdv_orani=NULL, ozelvergi_oran=NULL, otvlikdv=NULL where id=1"));
    EXPECT_EQ(settings().defaultVatRate, QStringLiteral("18"));
    EXPECT_EQ(settings().specialTaxRate, QStringLiteral("0"));
    QWidget* s = open();
    key(text1(s, 0), Qt::Key_F2);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Ayarlar Kaydedildi")});
    EXPECT_EQ(ayarlar(QStringLiteral("kdv_orani")).toString(), QStringLiteral("18"));
    EXPECT_EQ(ayarlar(QStringLiteral("ozelvergi_oran")).toDouble(), 0.0);
    EXPECT_EQ(ayarlar(QStringLiteral("otvlikdv")).toInt(), 0);
    EXPECT_FALSE(ayarlar(QStringLiteral("otvlikdv")).isNull());
}

// Typing changes the live setting at once. The two-character limit cuts "XYZ" down to "XY". F2
// acts only when the key is released. The save closes the screen, and reopening it reads back the
// stored values.
TEST_F(SettingsScreenTest, TypeSaveWithF2AndReopen) {
    QWidget* s = open();
    EXPECT_TRUE(main->mdiArea()->isAncestorOf(s));
    typeInto(text1(s, 0), QStringLiteral("20"));
    // While the screen is open, what is typed is the live setting.
    EXPECT_EQ(settings().defaultVatRate, QStringLiteral("20"));
    typeInto(text1(s, 9), QStringLiteral("XYZ"));  // at most two characters
    typeInto(text1(s, 6), QStringLiteral("3"));
    typeInto(text1(s, 11), QStringLiteral("5"));
    find<QCheckBox>(s, "Check3")->click();
    QTest::keyPress(text1(s, 11), Qt::Key_F2);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << "F2 acts when the key is let go";
    QTest::keyRelease(text1(s, 11), Qt::Key_F2);
    ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("Ayarlar Kaydedildi")});
    EXPECT_EQ(dialogs.messages().first().title, QStringLiteral("Belgeon"));
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(ayarlar(QStringLiteral("kdv_orani")).toString(), QStringLiteral("20"));
    EXPECT_EQ(ayarlar(QStringLiteral("kurus")).toInt(), 3);
    EXPECT_EQ(ayarlar(QStringLiteral("ozelvergi_oran")).toDouble(), 5.0);
    EXPECT_EQ(ayarlar(QStringLiteral("eposta_gonder")).toInt(), 1);
    EXPECT_EQ(stored(programDb, QStringLiteral("select serino from IRSALIYE_AYARLAR where id=1")).toString(),
              QStringLiteral("XY"));

    s = open();
    EXPECT_EQ(text1(s, 0)->text(), QStringLiteral("20"));
    EXPECT_EQ(text1(s, 9)->text(), QStringLiteral("XY"));
    EXPECT_TRUE(find<QCheckBox>(s, "Check3")->isChecked());
}

// The first toolbar action saves, just as F2 does. Escape closes without writing and puts the live
// currencyName back to the stored value.
TEST_F(SettingsScreenTest, ToolbarButtonSavesAndEscDiscards) {
    QWidget* s = open();
    typeInto(text1(s, 3), QStringLiteral("Lira"));
    auto* bar = find<QToolBar>(s, "Toolbar1");
    ASSERT_NE(bar, nullptr);
    QAction* save = bar->actions().value(0);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), QStringLiteral("Kaydet [F2]"));
    save->trigger();
    EXPECT_EQ(ayarlar(QStringLiteral("PARA_ADI")).toString(), QStringLiteral("Lira"));

    s = open();
    typeInto(text1(s, 3), QStringLiteral("Dolar"));
    EXPECT_EQ(settings().currencyName, QStringLiteral("Dolar"));
    key(text1(s, 3), Qt::Key_Escape);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(ayarlar(QStringLiteral("PARA_ADI")).toString(), QStringLiteral("Lira"));
    EXPECT_EQ(settings().currencyName, QStringLiteral("Lira")) << "a reader afterwards sees the stored value";
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Ayarlar Kaydedildi")});
}

// What the program cannot use, or its column cannot take, is refused at F2
// with the box's message, and nothing is written.
TEST_F(SettingsScreenTest, ValuesTheProgramCannotUseAreRefusedBeforeAnythingIsWritten) {
    // Text1(3) is changed in each case so that a write would show: PARA_ADI must stay "Türk
    // Lirası". The fraction messages show "pay / payda" with the other part at its stored value of
    // 1 or 2. For example, a numerator of 3 over a denominator of 2 is refused because it exceeds
    // the denominator.
    const QString decimals = QStringLiteral("Ondalık Bas. Sayısı 0 ile 15 arasında bir tam sayı olmalıdır: \"%1\"");
    const QString digits = QStringLiteral("Yuvarlanacak Hane 0 ile 9 arasında bir tam sayı olmalıdır: \"%1\"");
    const QString vat = QStringLiteral("Vergi Oranı (%) sıfır ya da sıfırdan büyük bir sayı olmalıdır: \"%1\"");
    const QString special = QStringLiteral("Özel Vergi (%) sıfır ya da sıfırdan büyük bir sayı olmalıdır: \"%1\"");
    const QString fraction = QStringLiteral("Tevkifat Oranı sıfırdan büyük iki tam sayı olmalıdır: \"%1\"");
    struct Case {
        const char* box;
        QString text;
        QString message;
        bool rounding = false;  // Check4 set first
    };
    // Text1(6) takes 0 to 15, so 16 and 25 are refused. Text1(7) is checked only while Check4 has
    // turned rounding on.
    const QList<Case> cases = {
        {"Text1(6)", "iki", decimals.arg("iki")},
        {"Text1(6)", "99999", decimals.arg("99999")},
        {"Text1(6)", "-1", decimals.arg("-1")},
        {"Text1(6)", "16", decimals.arg("16")},
        {"Text1(6)", "25", decimals.arg("25")},
        {"Text1(6)", "", decimals.arg("")},
        {"Text1(7)", "a", digits.arg("a"), true},
        {"Text1(7)", "-", digits.arg("-"), true},
        {"Text1(7)", "", digits.arg(""), true},
        {"Text1(11)", "%5", special.arg("%5")},
        {"Text1(11)", "-5", special.arg("-5")},
        {"Text1(11)", "7.5.1", special.arg("7.5.1")},
        {"Text1(0)", "abc", vat.arg("abc")},
        {"Text1(0)", "%18", vat.arg("%18")},
        {"Text1(0)", "", vat.arg("")},
        {"Text1(0)", "12345678901", "Vergi Oranı (%) en fazla 10 karakter olabilir."},
        {"tevkifat_payda", "0", fraction.arg("1 / 0")},
        {"tevkifat_payda", "ab", fraction.arg("1 / ab")},
        {"tevkifat_payda", "", fraction.arg("1 / ")},
        {"tevkifat_pay", "-1", fraction.arg("-1 / 2")},
        {"tevkifat_pay", "3", "Tevkifat Oranının payı paydasından büyük olamaz: \"3 / 2\""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.box) + " " + k.text.toStdString());
        dialogs.clear();
        QWidget* s = open();
        typeInto(text1(s, 3), QStringLiteral("Degisti"));
        if (k.rounding) find<QCheckBox>(s, "Check4")->click();
        auto* box = find<QLineEdit>(s, k.box);
        typeInto(box, k.text);
        // An empty case clears the box itself rather than relying on typing nothing to empty it.
        if (k.text.isEmpty()) box->clear();
        key(box, Qt::Key_F2);
        ASSERT_EQ(dialogs.texts(), QStringList{k.message});
        EXPECT_EQ(dialogs.messages().first().title, QStringLiteral("Sabit Tanımlar"));
        EXPECT_TRUE(isOpen()) << "the screen stays open for a correction";
        EXPECT_EQ(box->text(), k.text) << "the box keeps what was typed";
        EXPECT_EQ(ayarlar(QStringLiteral("PARA_ADI")).toString(), QStringLiteral("Türk Lirası")) << "nothing written";
        // Escape closes without saving, so the next case starts from a freshly opened screen.
        key(text1(s, 3), Qt::Key_Escape);
    }
}

// What the program can use is saved as typed: the widest counts, a rate with
// either mark (kept as the locale writes it), the rounding digits while
// rounding is off, an empty special-tax rate (stored as nothing, read as 0).
TEST_F(SettingsScreenTest, ValuesTheProgramCanUseAreSavedAsTyped) {
    const QChar mark = NumberFormat::current().decimal;
    // The rate is typed with the decimal mark the locale does not use. It is accepted, and
    // kdv_orani stores it with the locale's mark; for example, "1,8" is stored as "1.8" when the
    // mark is '.'.
    const QString other = mark == u',' ? QStringLiteral(".") : QStringLiteral(",");
    QWidget* s = open();
    typeInto(text1(s, 6), QStringLiteral("15"));
    typeInto(text1(s, 0), QStringLiteral("1") + other + QStringLiteral("8"));
    typeInto(text1(s, 11), QStringLiteral("7") + other + QStringLiteral("5"));
    typeInto(find<QLineEdit>(s, "tevkifat_pay"), QStringLiteral("9"));
    typeInto(find<QLineEdit>(s, "tevkifat_payda"), QStringLiteral("10"));
    find<QCheckBox>(s, "Check4")->click();
    typeInto(text1(s, 7), QStringLiteral("0"));
    key(text1(s, 7), Qt::Key_F2);
    ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("Ayarlar Kaydedildi")});
    EXPECT_EQ(ayarlar(QStringLiteral("kurus")).toInt(), 15);
    EXPECT_EQ(ayarlar(QStringLiteral("kdv_orani")).toString(), QStringLiteral("1") + mark + QStringLiteral("8"));
    EXPECT_FLOAT_EQ(ayarlar(QStringLiteral("ozelvergi_oran")).toFloat(), 7.5f);
    EXPECT_EQ(ayarlar(QStringLiteral("yuvarlama_hanesi")).toString(), QStringLiteral("0"));
    EXPECT_EQ(ayarlar(QStringLiteral("tevkifat_pay")).toString(), QStringLiteral("9"));
    EXPECT_EQ(ayarlar(QStringLiteral("tevkifat_payda")).toString(), QStringLiteral("10"));

    // Rounding off: its digits are not used, and not checked.
    dialogs.clear();
    // With rounding off, the invalid digits 'x' are neither checked nor overwritten. A cleared
    // special tax rate is stored as NULL and read back as "0".
    exec(programDb, QStringLiteral("update AYARLAR set yuvarla=0, yuvarlama_hanesi='x' where id=1"));
    s = open();
    text1(s, 11)->clear();
    key(text1(s, 11), Qt::Key_F2);
    ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("Ayarlar Kaydedildi")});
    EXPECT_EQ(ayarlar(QStringLiteral("yuvarlama_hanesi")).toString(), QStringLiteral("x"));
    EXPECT_TRUE(ayarlar(QStringLiteral("ozelvergi_oran")).isNull());
    EXPECT_EQ(settings().specialTaxRate, QStringLiteral("0"));
}

// pointElsewhere sets another database path, and Text1(1) shows it as an absolute path. Reads and
// writes still go to programDb: the screen shows 18, not 1, and saving 8 leaves the other file at
// 1.
TEST_F(SettingsScreenTest, TheScreenKeepsToTheProgramDatabaseWhateverThePathSays) {
    const QString work = pointElsewhere();
    exec(work, QStringLiteral("update AYARLAR set kdv_orani='1' where id=1"));
    QWidget* s = open();
    EXPECT_EQ(text1(s, 1)->text(), QFileInfo(work).absoluteFilePath());
    EXPECT_EQ(text1(s, 0)->text(), QStringLiteral("18"));
    typeInto(text1(s, 0), QStringLiteral("8"));
    key(text1(s, 0), Qt::Key_F2);
    EXPECT_EQ(ayarlar(QStringLiteral("kdv_orani")).toString(), QStringLiteral("8"));
    EXPECT_EQ(stored(work, QStringLiteral("select kdv_orani from AYARLAR")).toString(), QStringLiteral("1"));
    EXPECT_EQ(QFileInfo(ProgramSettings::instance().resolvedDatabasePath()), QFileInfo(work));
}

TEST_F(SettingsScreenTest, BrowseReplacesThePathAndCancelKeepsIt) {
    QWidget* s = open();
    auto* browse = find<QPushButton>(s, "Command1");
    EXPECT_EQ(browse->text(), QStringLiteral("Gözat"));
    // An empty result stands for a cancelled dialog and keeps the path. A chosen file replaces the
    // box text and the live databaseLocation.
    dialogs.nextOpenFile = QString();
    browse->click();
    EXPECT_EQ(text1(s, 1)->text(), QStringLiteral("FATURA.MDB"));
    dialogs.nextOpenFile = QStringLiteral("/veri/yeni.mdb");
    browse->click();
    EXPECT_EQ(text1(s, 1)->text(), QStringLiteral("/veri/yeni.mdb"));
    EXPECT_EQ(settings().databaseLocation, QStringLiteral("/veri/yeni.mdb"));
}

TEST_F(SettingsScreenTest, FocusColoursOnlyTheText1BoxesAndSelectsNothing) {
    QWidget* s = open();
    // The window must be really active for focus to be given and for the focus colour to apply.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    QLineEdit* vat = text1(s, 0);
    EXPECT_TRUE(find<QCheckBox>(s, "Check5")->hasFocus()) << "the screen opens on the first of its tab order";
    find<QCheckBox>(s, "Check5")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(find<QCheckBox>(s, "Check5"), Qt::Key_Tab);  // the tab order leads to the VAT box
    QCoreApplication::processEvents();
    ASSERT_TRUE(vat->hasFocus());
    // A focused Text1 box gets the base colour (255, 255, 192) with nothing selected. tevkifat_pay
    // is not coloured, and the VAT box loses its colour once focus leaves it.
    EXPECT_EQ(vat->palette().color(QPalette::Base), QColor(255, 255, 192));
    EXPECT_TRUE(vat->selectedText().isEmpty());
    QLineEdit* numerator = find<QLineEdit>(s, "tevkifat_pay");
    numerator->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_NE(numerator->palette().color(QPalette::Base), QColor(255, 255, 192));
    EXPECT_NE(vat->palette().color(QPalette::Base), QColor(255, 255, 192));
}

// The screen shows the settings loaded at startup, not the later 99 in the database. Unloading
// closes the screen, after which settings() reads the stored 99.
TEST_F(SettingsScreenTest, RightAfterStartUpTheScreenShowsWhatWasLoadedThen) {
    veritabani_onar(QString(), {});
    exec(programDb, QStringLiteral("update AYARLAR set kdv_orani='99' where id=1"));
    QWidget* s = open();
    EXPECT_EQ(text1(s, 0)->text(), QStringLiteral("18"));
    // Unloading (the repair run, the e-mail account screen) closes the screen.
    ProgramSettings::instance().unload();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(settings().defaultVatRate, QStringLiteral("99"));
}
