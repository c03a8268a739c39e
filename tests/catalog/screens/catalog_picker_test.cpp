/*
 * Tests the customer and product picker, a screen that lists records, narrows them by a search on
 * the title, and hands the chosen code to whichever screen opened it. A screen registers a
 * callback with PickerHandover under a kind and a caller word; the picker takes its caller word
 * from appContext and, on a choice, calls the matching callback and then closes. PickerTest
 * unregisters every token it registered, so one test's callbacks never receive another test's
 * choices. A picker counts as closed once deferred deletes have run and it is either destroyed or
 * hidden.
 */
#include "catalog/screens/catalog_picker.h"
#include "catalog/screens/customer_card.h"
#include "catalog/picker_handover.h"
#include "catalog/record_table_model.h"
#include "catalog/catalog_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace belgeon;
using belgeon::test::CatalogFixture;
using belgeon::test::ScriptedDialogs;

namespace {

class PickerTest : public CatalogFixture {
protected:
    void TearDown() override {
        // Registrations outlive a single test unless they are removed, and a stale callback would
        // capture locals of a test that has already ended.
        for (int t : tokens) PickerHandover::unregisterTarget(t);
        CatalogFixture::TearDown();
    }
    static QStringList firstColumn(CatalogPicker& p) {
        QStringList out;
        for (int i = 0; i < p.model()->rowCount(); ++i) out << p.model()->index(i, 0).data().toString();
        return out;
    }
    static void choose(CatalogPicker& p, int row) {
        auto* grid = p.findChild<QTableView*>(QStringLiteral("DBGrid1"));
        // Selects a cell in the second column; the tests rely on the current row, not the column,
        // deciding what is chosen.
        grid->setCurrentIndex(p.model()->index(row, 1));
    }
    static bool closed(QPointer<CatalogPicker>& p) {
        // A picker that closes through deleteLater is only destroyed once deferred deletes are
        // delivered; the QPointer then becomes null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return p.isNull() || !p->isVisible();
    }

    QList<int> tokens;
    ScriptedDialogs dialogs;
};

}  // namespace

// Each caller word reaches its own target with the chosen code; the screens
// bind the look-up's second argument ("kod", "kod1", "kod2") themselves.
TEST_F(PickerTest, TheChoiceGoesToTheTargetOfTheCallerWord) {
    addCustomer(QStringLiteral("M'1"), QStringLiteral("Işık"));
    addCustomer(QStringLiteral("M2"), QStringLiteral("Ilgaz"));
    addProduct(QStringLiteral("U%1"), QStringLiteral("Şeker"));
    addProduct(QStringLiteral("U2"), QStringLiteral("Çay"));
    QStringList calls;
    const struct {
        PickerKind kind;
        const char* word;
    } words[] = {{PickerKind::Customer, "fatura_satis"}, {PickerKind::Customer, "irsaliye_cikis"},
                 {PickerKind::Customer, "ch_karti"},     {PickerKind::Customer, "topfat_kod1"},
                 {PickerKind::Customer, "topfat_kod2"},  {PickerKind::Product, "satis_faturasi"},
                 {PickerKind::Product, "cikis_irsaliyesi"}, {PickerKind::Product, "stok_karti"},
                 {PickerKind::Product, "topfat"}};
    for (const auto& w : words) {
        const QString word = QString::fromLatin1(w.word);
        // Every caller word gets its own callback, which records which word received which code,
        // so a choice sent to the wrong target shows up in calls.
        tokens << PickerHandover::registerTarget(w.kind, word,
                                                 [&calls, word](const QString& code) { calls << word + u'=' + code; });
    }
    for (const auto& w : words) {
        calls.clear();
        AppContext& c = appContext();
        (w.kind == PickerKind::Customer ? c.customerPickerCaller : c.productPickerCaller) = QString::fromLatin1(w.word);
        QPointer<CatalogPicker> picker = new CatalogPicker(w.kind);
        picker->show();
        // Rows follow insertion order, so row 1 is the second record added: M2 for customers, U2
        // for products.
        choose(*picker, 1);
        picker->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        const QString code = w.kind == PickerKind::Customer ? QStringLiteral("M2") : QStringLiteral("U2");
        EXPECT_EQ(calls, QStringList{QString::fromLatin1(w.word) + u'=' + code});
        EXPECT_TRUE(closed(picker));
    }
    // An empty list: the picker closes without a call.
    calls.clear();
    appContext().customerPickerCaller = QStringLiteral("ch_karti");
    QPointer<CatalogPicker> empty = new CatalogPicker(PickerKind::Customer);
    empty->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("yok böyle biri"));
    // The search matches nothing, so yukle() has no row to hand over; the picker still closes and
    // no callback runs.
    empty->yukle();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(closed(empty));
    // A word nobody registered: the picker closes without a call.
    calls.clear();
    appContext().customerPickerCaller = QStringLiteral("bilinmeyen");
    QPointer<CatalogPicker> picker = new CatalogPicker(PickerKind::Customer);
    picker->show();
    // No target is registered under this word, so choosing hands the code to no one, and the
    // picker still closes.
    picker->yukle();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(closed(picker));
}

TEST_F(PickerTest, FirstViewThenSearchOnEveryChange) {
    // i = 1 adds K8 with "Ünvan 1" and i = 8 adds K1 with "Ünvan 8", so lower codes have higher
    // IDs.
    for (int i = 1; i <= 8; ++i) addCustomer(QStringLiteral("K%1").arg(9 - i), QStringLiteral("Ünvan %1").arg(i));
    addCustomer(QStringLiteral("N1"), QStringLiteral("O'Neil %50 [x]"));
    // A row without a title, inserted directly; it is left out of the full search at the end.
    Database::open(dbPath).execute(QStringLiteral("INSERT INTO MUSTERI (KODU) VALUES ('BOŞ')"));  // no title
    CatalogPicker picker(PickerKind::Customer);
    EXPECT_EQ(picker.objectName(), QStringLiteral("Form41"));
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Müşteri Kartları Listesi"));
    // Before any search, only the first five records by ID are shown, and K8 was added first.
    EXPECT_EQ(firstColumn(picker), (QStringList{"K8", "K7", "K6", "K5", "K4"}));  // five by ID
    auto* search = picker.findChild<QLineEdit*>(QStringLiteral("Text1"));
    EXPECT_EQ(search->accessibleName(), QStringLiteral("Ünvan Ara:"));
    search->setText(QStringLiteral("ü"));
    // A lower-case "ü" finds all eight titles that begin with "Ü", so the search ignores case.
    EXPECT_EQ(picker.model()->rowCount(), 8);
    search->setText(QStringLiteral("o'neil %5"));
    // The quote and the percent sign in the text are matched literally: "o'neil %5" finds only
    // "O'Neil %50 [x]".
    EXPECT_EQ(firstColumn(picker), QStringList{"N1"});
    search->setText(QStringLiteral("Ünvan [2-3]"));  // a wildcard keeps its meaning
    // The bracket range [2-3] works as a pattern: it matches "Ünvan 2" (K7) and "Ünvan 3" (K6).
    EXPECT_EQ(firstColumn(picker), (QStringList{"K7", "K6"}));
    search->clear();  // every customer with a title
    // An empty search lists every titled customer: the eight "Ünvan" rows and N1, but not "BOŞ".
    EXPECT_EQ(picker.model()->rowCount(), 9);
}

TEST_F(PickerTest, EnterChoosesEscClosesAndNewOpensTheCardWithoutClosing) {
    addProduct(QStringLiteral("U1"), QStringLiteral("Çay"));
    QStringList calls;
    tokens << PickerHandover::registerTarget(PickerKind::Product, QStringLiteral("stok_karti"),
                                             [&](const QString& code) { calls << code; });
    appContext().productPickerCaller = QStringLiteral("stok_karti");
    int cards = 0;
    catalogHooks().openProductCard = [&] { ++cards; };
    QPointer<CatalogPicker> picker = new CatalogPicker(PickerKind::Product);
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("Stok Kartları Listesi"));
    picker->show();
    QApplication::setActiveWindow(picker);
    ASSERT_TRUE(QTest::qWaitForWindowActive(picker));
    auto* search = picker->findChild<QLineEdit*>(QStringLiteral("Text1"));
    // On opening, focus goes to the search box, so typing and Enter below act on it.
    EXPECT_EQ(QApplication::focusWidget(), search);
    auto* newButton = picker->findChild<QPushButton*>(QStringLiteral("Command2"));
    EXPECT_EQ(newButton->text(), QStringLiteral("Yeni Ürün"));
    newButton->click();
    EXPECT_EQ(cards, 1);
    // The new-product button calls the hook that opens the card and leaves the picker open.
    EXPECT_FALSE(closed(picker));
    QTest::keyClick(search, Qt::Key_Escape);
    EXPECT_TRUE(closed(picker));
    // Esc closes the picker without handing anything over.
    EXPECT_TRUE(calls.isEmpty());

    picker = new CatalogPicker(PickerKind::Product);
    picker->show();
    QApplication::setActiveWindow(picker);
    ASSERT_TRUE(QTest::qWaitForWindowActive(picker));
    search = picker->findChild<QLineEdit*>(QStringLiteral("Text1"));
    // Each typed character narrows the list, so after "ÇA" only "Çay" remains for Enter to choose.
    QTest::keyClicks(search, QStringLiteral("ÇA"));
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(calls, QStringList{"U1"});
    EXPECT_TRUE(closed(picker));
}

// A customer saved on the card shows in the open picker at once, and the
// card's own "Seç" hand-over loads the chosen customer onto the card.
TEST_F(PickerTest, ACardSaveRefreshesThePickerAndTheCardReceivesTheChoice) {
    CatalogPicker picker(PickerKind::Customer);
    picker.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("ış"));
    // Nothing matches "ış" yet; the card save below must make the picker show the new row without
    // any search being typed again.
    EXPECT_EQ(picker.model()->rowCount(), 0);
    CustomerCard card;
    card.findChild<QComboBox*>(QStringLiteral("Combo1"))->setEditText(QStringLiteral("Y1"));
    card.findChild<QComboBox*>(QStringLiteral("Combo2"))->setEditText(QStringLiteral("IŞIK Yeni"));
    card.kaydet();
    // "IŞIK Yeni" matches the lower-case search "ış", and the picker shows it right after the card
    // saves.
    ASSERT_EQ(firstColumn(picker), QStringList{"Y1"});
    appContext().customerPickerCaller = QStringLiteral("ch_karti");
    choose(picker, 0);
    // The card registers itself under "ch_karti", so this choice loads the customer back onto the
    // card, which is then in its "eski" state.
    picker.yukle();
    EXPECT_EQ(card.kartDurumu(), QStringLiteral("eski"));
    EXPECT_EQ(card.findChild<QComboBox*>(QStringLiteral("Combo2"))->currentText(), QStringLiteral("IŞIK Yeni"));
}
