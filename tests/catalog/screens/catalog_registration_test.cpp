// The screens in the main window: opened from the menu and from each other,
// on the working database that the settings name.
#include "catalog/catalog_hooks.h"
#include "catalog/screens/catalog_picker.h"
#include "catalog/screens/catalog_registration.h"
#include "catalog/screens/customer_card.h"
#include "catalog/picker_handover.h"
#include "catalog/screens/product_card.h"
#include "catalog/record_table_model.h"
#include "catalog/catalog_fixture.h"
#include "platform/forms/field_entry.h"
#include "shell/screens/main_window.h"
#include "shell/settings_store.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>

using namespace belgeon;
using belgeon::test::ScriptedDialogs;

namespace {

class CatalogInMainWindow : public ::testing::Test {
protected:
    // Each test gets a temporary program folder holding FATURA.MDB, whose settings row names
    // work/Veri.mdb as the working database and 8 as the tax rate.
    void SetUp() override {
        test::ensureCatalogApplication();
        setProgramFolder(tmp.path());
        writeFactoryDatabase(tmp.file(QStringLiteral("FATURA.MDB")));
        QDir(tmp.path()).mkpath(QStringLiteral("work"));
        workDb = tmp.file(QStringLiteral("work/Veri.mdb"));
        writeFactoryDatabase(workDb);
        Database::open(tmp.file(QStringLiteral("FATURA.MDB")))
            .execute(QStringLiteral("UPDATE AYARLAR SET veritabani = ?, kdv_orani = '8' WHERE id = 1"), {workDb});
        // Settings are unloaded here and in TearDown so that no test starts with settings loaded
        // by another test.
        ProgramSettings::instance().unload();
        window = new MainWindow;
        registerCatalogScreens(*window);
        window->resize(1200, 900);
        window->show();
    }
    void TearDown() override {
        delete window;
        // Resetting to a default-constructed CatalogHooks drops any hook a test set, so it cannot
        // fire in the next test.
        catalogHooks() = CatalogHooks{};
        ProgramSettings::instance().unload();
        setProgramFolder(QString());
    }
    void addCustomer(const QString& code, const QString& title) {
        CustomerRecord r;
        r.KODU = code;
        r.ADI_SOYADI = title;
        // Customers go into the working database, not FATURA.MDB, so a screen that lists them
        // shows that it opened the database the settings name.
        Database::open(workDb).insert(tables::MUSTERI, recordValues(r));
    }

    test::TempFolder tmp;
    QString workDb;
    MainWindow* window = nullptr;
    ScriptedDialogs dialogs;
};

}  // namespace

TEST_F(CatalogInMainWindow, MenuItemsOpenTheScreensOnTheWorkingDatabase) {
    addCustomer(QStringLiteral("K1"), QStringLiteral("Işık"));
    for (const char* item : {"musteri", "stok", "musteri_listesi", "urunlistesi"}) {
        ASSERT_TRUE(window->menuItem(QLatin1String(item))) << item;
        EXPECT_TRUE(window->menuItem(QLatin1String(item))->isEnabled()) << item;
    }
    window->menuItem(QStringLiteral("stok"))->trigger();
    auto* card = qobject_cast<ProductCard*>(window->screen(QStringLiteral("Form8")));
    ASSERT_TRUE(card);
    // The card's tax-rate box takes the 8 written into the settings in SetUp.
    EXPECT_EQ(card->findChild<QLineEdit*>(QStringLiteral("Text3"))->text(), QStringLiteral("8"));  // the settings' rate
    // The card sits 360 twips above the middle of the main window.
    auto* sub = qobject_cast<QMdiSubWindow*>(card->parentWidget());
    ASSERT_TRUE(sub);
    // forms::centredOn places the card from the window's and the sub-window's frame sizes, with
    // 360 as its offset.
    EXPECT_EQ(sub->pos(), forms::centredOn(window->frameGeometry().size(), sub->frameGeometry().size(), 360));

    window->menuItem(QStringLiteral("musteri_listesi"))->trigger();
    auto* list = window->screen(QStringLiteral("Form21"));
    ASSERT_TRUE(list);
    // The list opens maximized in its sub-window, and its single row is the customer added to the
    // working database.
    EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(list->parentWidget())->isMaximized());
    EXPECT_EQ(list->findChild<QTableView*>(QStringLiteral("DBGrid1"))->model()->rowCount(), 1);
}

// The card's "Seç" opens the picker; the choice comes back to the card and the
// picker closes; "Yeni Müşteri" brings the open card forward, unchanged.
TEST_F(CatalogInMainWindow, TheCardAndThePickerOpenEachOther) {
    addCustomer(QStringLiteral("K1"), QStringLiteral("Işık"));
    addCustomer(QStringLiteral("K2"), QStringLiteral("Ilgaz"));
    window->menuItem(QStringLiteral("musteri"))->trigger();
    auto* card = qobject_cast<CustomerCard*>(window->screen(QStringLiteral("Form2")));
    ASSERT_TRUE(card);
    card->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    // The card's first button records its caller word before it opens the picker, so the choice
    // finds its way back to the card.
    EXPECT_EQ(appContext().customerPickerCaller, QStringLiteral("ch_karti"));
    QPointer<CatalogPicker> picker = qobject_cast<CatalogPicker*>(window->screen(QStringLiteral("Form41")));
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->model()->rowCount(), 2);
    auto* pickerSub = qobject_cast<QMdiSubWindow*>(picker->parentWidget());
    // The picker is centred with an offset of 0, unlike the card's 360.
    EXPECT_EQ(pickerSub->pos(), forms::centredOn(window->frameGeometry().size(), pickerSub->frameGeometry().size(), 0));
    picker->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    // "Yeni Müşteri" brings forward the card that is already open rather than making a new one,
    // and the picker stays open.
    EXPECT_EQ(window->screen(QStringLiteral("Form2")), card);
    EXPECT_FALSE(picker.isNull());
    // Row 1 is K2 "Ilgaz", the second customer added.
    picker->findChild<QTableView*>(QStringLiteral("DBGrid1"))->setCurrentIndex(picker->model()->index(1, 0));
    picker->yukle();
    // Delivering deferred deletes removes the closed picker, so the window no longer lists Form41.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->screen(QStringLiteral("Form41")), nullptr);
    EXPECT_EQ(card->findChild<QComboBox*>(QStringLiteral("Combo2"))->currentText(), QStringLiteral("Ilgaz"));
    EXPECT_EQ(card->kartDurumu(), QStringLiteral("eski"));
}
