/*
 * Drives the product card through its named child widgets and through kaydet, stokbul, sil and
 * reset. Results are read from the scripted dialogs, the STOK rows returned by products(), and the
 * productsSaved signal. A save runs a fixed chain of checks, and the first failure shows a plain
 * message and writes nothing. Price and VAT are checked as numbers in the system locale and stored
 * in the form that locale writes them. A loaded product is held by the code it was loaded with
 * (eskiKod), so a save or delete reaches that row even after the code box is edited.
 */
#include "catalog/card_checks.h"
#include "catalog/catalog_notifier.h"
#include "catalog/picker_handover.h"
#include "catalog/screens/product_card.h"
#include "catalog/catalog_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

using namespace belgeon;
using belgeon::test::CatalogFixture;
using belgeon::test::ScriptedDialogs;

namespace {

// One card per test, created after the fixture is set up and deleted before it is torn down.
class ProductCardTest : public CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        card = new ProductCard;
    }
    void TearDown() override {
        delete card;
        CatalogFixture::TearDown();
    }
    QComboBox* combo(const char* name) { return card->findChild<QComboBox*>(QLatin1String(name)); }
    QLineEdit* text(const char* name) { return card->findChild<QLineEdit*>(QLatin1String(name)); }
    // Fills the four fields the save checks read. The unit box (Text2) keeps whatever it held.
    void type(const QString& code, const QString& name, const QString& price, const QString& vat) {
        combo("Combo1")->setEditText(code);
        combo("Combo2")->setEditText(name);
        text("Text1")->setText(price);
        text("Text3")->setText(vat);
    }
    // Returns stored codes in the order products() gives them. A code renamed in place keeps its
    // position, so {"C", "B"} shows that A was renamed, not removed and added again.
    QStringList codes() {
        QStringList out;
        for (const auto& p : products()) out << str(p.STOK_KODU);
        return out;
    }

    ScriptedDialogs dialogs;
    ProductCard* card = nullptr;
};

}  // namespace

TEST_F(ProductCardTest, ANewCardHoldsTheDefaultVatRate) {
    EXPECT_EQ(card->objectName(), QStringLiteral("Form8"));
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Ürün Tanıtım Kartı"));
    EXPECT_EQ(text("Text3")->text(), QStringLiteral("18"));
    EXPECT_EQ(text("Text3")->accessibleName(), QStringLiteral("Vergi Oranı %:"));
    // The default rate comes from a hook, and reset reads it again. A new card shows 18 until the
    // hook is replaced.
    catalogHooks().defaultVatRate = [] { return QStringLiteral("8"); };
    card->reset();
    EXPECT_EQ(text("Text3")->text(), QStringLiteral("8"));
}

TEST_F(ProductCardTest, SaveChecksShowTheFirstFailingMessageAndWriteNothing) {
    // The decimal point is taken from the system locale, so "1" + dec + "5" is a valid price
    // wherever the test runs.
    const QString dec = QLocale::system().decimalPoint();
    const struct {
        QString code, name, price, vat;
        const char* message;
    } cases[] = {
        {"", "", "", "", "Ürün adı girilmelidir!"},
        {"K\"", "", "", "", "Ürün kodunda çift tırnak karakteri kullanılamaz!"},
        {"K", "A\"", "", "", "Ürün adında çift tırnak karakteri kullanılamaz!"},
        {"", "Çay", "", "", "Ürün kodu girilmelidir!"},
        {"K", "Çay", "", "18", "Birim fiyatı numerik bir değer olmalı!"},
        {"K", "Çay", "on", "18", "Birim fiyatı numerik bir değer olmalı!"},
        {"K", "Çay", "1" + dec + "5", "", "Vergi oranı numerik bir değer olmalı!"},
        {"K", "Çay", "1", "x", "Vergi oranı numerik bir değer olmalı!"},
        {QString(21, u'Ş'), "Çay", "1", "18", "Ürün kodu 20 karakteri geçmemeli"},
        {"K", QString(101, u'ğ'), "1", "18", "Ürün açıklaması 100 karakteri geçmemeli"},
    };
    for (const auto& c : cases) {
        dialogs.clear();
        type(c.code, c.name, c.price, c.vat);
        card->kaydet();
        ASSERT_EQ(dialogs.messages().size(), 1) << c.code.toStdString();
        EXPECT_EQ(dialogs.messages()[0].text, QString::fromUtf8(c.message)) << c.code.toStdString();
        EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::None);
    }
    EXPECT_TRUE(products().isEmpty());
}

TEST_F(ProductCardTest, ASaveWritesAsTypedAnnouncesAndPutsTheFocusInTheCode) {
    card->show();
    QApplication::setActiveWindow(card);
    ASSERT_TRUE(QTest::qWaitForWindowActive(card));
    QSignalSpy saved(&catalogNotifier(), &CatalogNotifier::productsSaved);
    const QString price = QStringLiteral("1") + QLocale::system().decimalPoint() + QStringLiteral("250");
    // 20 and 100 characters sit exactly at the limits and are accepted.
    type(QString(20, u'Ş'), QString(100, u'ğ'), price, QStringLiteral("8"));
    text("Text2")->setText(QStringLiteral("Kg'lık"));
    // The focus is put on the unit box to show that the save moves it to the code box.
    text("Text2")->setFocus();
    card->kaydet();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Ürün kaydı başarıyla tamamlandı")});
    EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Information);
    EXPECT_EQ(saved.count(), 1);
    const auto rows = products();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(str(rows[0].STOK_KODU), QString(20, u'Ş'));
    EXPECT_EQ(str(rows[0].FIYATI), price);
    EXPECT_EQ(str(rows[0].BIRIMI), QStringLiteral("Kg'lık"));
    EXPECT_EQ(str(rows[0].VERGI_ORANI), QStringLiteral("8"));
    EXPECT_EQ(card->kartDurumu(), QStringLiteral("yeni"));
    // The reset after the save brings the VAT rate back to its default.
    EXPECT_EQ(text("Text3")->text(), QStringLiteral("18"));
    EXPECT_EQ(QApplication::focusWidget(), combo("Combo1"));
}

// A price and a VAT rate are kept as the locale writes the number read, so that
// every screen reads them back as the card read them; a doubled sign is refused.
TEST_F(ProductCardTest, APriceAndRateAreKeptAsTheLocaleWritesThem) {
    using belgeon::test::localeForm;
    // The forms are converted by localeForm before typing and comparing. Among the rows, a leading
    // "+" and surrounding spaces are dropped ("+3" is kept as "3", " 8 " as "8"), while a doubled
    // sign is refused.
    const struct {
        const char *price, *vat;  // Turkish forms, swapped under a decimal point
        const char *keptPrice, *keptVat;  // nothing: refused with this message
        const char* message;
    } cases[] = {
        {"2.5", "18", "2,5", "18", nullptr},
        {"12.50", "1.8", "12,50", "1,8", nullptr},
        {"1.250", "8", "1.250", "8", nullptr},
        {"+3", " 8 ", "3", "8", nullptr},
        {"1.234,5", "0", "1.234,5", "0", nullptr},
        {"++18.5", "18", nullptr, nullptr, "Birim fiyatı numerik bir değer olmalı!"},
        {"+-5.5", "18", nullptr, nullptr, "Birim fiyatı numerik bir değer olmalı!"},
        {"5", "++8", nullptr, nullptr, "Vergi oranı numerik bir değer olmalı!"},
    };
    // Each case gets its own code, so its row can be found, and earlier kept rows never trip the
    // duplicate check.
    int code = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        dialogs.clear();
        const QString key = QStringLiteral("K%1").arg(++code);
        type(key, QStringLiteral("Çay"), localeForm(c.price), localeForm(c.vat));
        card->kaydet();
        std::optional<ProductRecord> kept;
        for (const auto& p : products())
            if (str(p.STOK_KODU) == key) kept = p;
        if (!c.message) {
            // A kept value must read back exactly as the locale writes it, not as it was typed.
            EXPECT_EQ(dialogs.texts(), QStringList{cardtext::productSaved});
            ASSERT_TRUE(kept);
            EXPECT_EQ(str(kept->FIYATI), localeForm(c.keptPrice));
            EXPECT_EQ(str(kept->VERGI_ORANI), localeForm(c.keptVat));
        } else {
            EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_FALSE(kept);
        }
    }
}

// A code belongs to one product: a new card may not take a used code, and a
// loaded product may keep its own code or take a free one, not another's.
TEST_F(ProductCardTest, ACodeAnotherProductHasIsRefused) {
    addProduct(QStringLiteral("A"), QStringLiteral("Elma"));
    addProduct(QStringLiteral("B"), QStringLiteral("Armut"));
    // "a" matches the stored "A" because the check ignores case. The card stays new and keeps the
    // typed name.
    type(QStringLiteral("a"), QStringLiteral("Yeni"), QStringLiteral("1"), QStringLiteral("8"));
    card->kaydet();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Bu ürün kodu daha önceden kullanılmış!"));
    EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Critical);
    EXPECT_EQ(codes(), (QStringList{"A", "B"}));
    EXPECT_EQ(combo("Combo2")->currentText(), QStringLiteral("Yeni"));

    // A loaded product may not take a code that another row holds. The card stays loaded after the
    // refusal.
    card->stokbul(QStringLiteral("A"), QStringLiteral("kod"));
    combo("Combo1")->setEditText(QStringLiteral("B"));
    dialogs.clear();
    card->kaydet();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Bu ürün kodu daha önceden kullanılmış!")});
    EXPECT_EQ(card->kartDurumu(), QStringLiteral("eski"));

    // Its own code in another case is accepted, and the loaded row is updated.
    combo("Combo1")->setEditText(QStringLiteral("a"));  // its own code, in another case
    combo("Combo2")->setEditText(QStringLiteral("Elma 2"));
    card->kaydet();
    EXPECT_EQ(str(products()[0].STOK_ADI), QStringLiteral("Elma 2"));

    card->stokbul(QStringLiteral("a"), QStringLiteral("kod"));
    combo("Combo1")->setEditText(QStringLiteral("C"));
    // A free code renames the loaded row in place, so A becomes C and B is untouched.
    card->kaydet();
    EXPECT_EQ(codes(), (QStringList{"C", "B"}));
}

// The deletion removes the loaded product, not whatever code the box holds
// after an edit.
TEST_F(ProductCardTest, DeleteRemovesTheLoadedProduct) {
    addProduct(QStringLiteral("A"), QStringLiteral("Elma"));
    addProduct(QStringLiteral("B"), QStringLiteral("Armut"));
    card->sil();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Silmek için henüz eski bir kayıt seçmediniz!")});
    card->stokbul(QStringLiteral("A"), QStringLiteral("kod"));
    // The code box is edited after loading A. The delete still goes by the loaded code, not by the
    // box.
    combo("Combo1")->setEditText(QStringLiteral("B"));
    dialogs.clear();
    // No keeps both rows. The later sil, asked with no answer queued, removes A only.
    dialogs.answer(MsgResult::No);
    card->sil();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Ürün kartı silinecek,Emin misiniz?")});
    EXPECT_EQ(codes(), (QStringList{"A", "B"}));
    card->sil();
    EXPECT_EQ(codes(), QStringList{"B"});
    EXPECT_EQ(card->kartDurumu(), QStringLiteral("yeni"));
}

TEST_F(ProductCardTest, LookUpIsByPatternAndTheNameBoxLooksNothingUp) {
    addProduct(QStringLiteral("B100"), QStringLiteral("Bant"), QStringLiteral("5"), QStringLiteral("1"));
    addProduct(QStringLiteral("B200"), QStringLiteral("Boya"));
    // "b*" is a pattern matched without regard to case. Of B100 and B200, B100 is loaded, with its
    // price and VAT.
    card->stokbul(QStringLiteral("b*"), QStringLiteral("kod"));
    EXPECT_EQ(combo("Combo1")->currentText(), QStringLiteral("B100"));
    EXPECT_EQ(text("Text1")->text(), QStringLiteral("5"));
    EXPECT_EQ(text("Text3")->text(), QStringLiteral("1"));
    EXPECT_EQ(card->eskiKod(), QStringLiteral("B100"));
    // A pattern with no match leaves the earlier loaded code in place.
    card->stokbul(QStringLiteral("Z*"), QStringLiteral("kod"));
    EXPECT_EQ(card->eskiKod(), QStringLiteral("B100"));
    card->reset();
    card->show();
    QApplication::setActiveWindow(card);
    ASSERT_TRUE(QTest::qWaitForWindowActive(card));
    combo("Combo2")->setFocus();
    combo("Combo2")->setEditText(QStringLiteral("Boya"));
    // Enter in the name box only moves focus on. No lookup runs, so the card stays new.
    QTest::keyClick(combo("Combo2"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), text("Text1"));
    EXPECT_EQ(card->kartDurumu(), QStringLiteral("yeni"));
    // Enter runs round the ring back to the code box.
    QTest::keyClick(text("Text1"), Qt::Key_Return);
    QTest::keyClick(text("Text2"), Qt::Key_Return);
    QTest::keyClick(text("Text3"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), combo("Combo1"));
}

TEST_F(ProductCardTest, AProductRemovedByAnotherWindowIsReportedAndNothingIsLost) {
    addProduct(QStringLiteral("A"), QStringLiteral("Elma"));
    card->stokbul(QStringLiteral("A"), QStringLiteral("kod"));
    // Removes the row while the card still holds A as loaded.
    Database::open(dbPath).execute(QStringLiteral("DELETE FROM STOK"));
    combo("Combo2")->setEditText(QStringLiteral("Elma yeşil"));
    // The first save reports the missing row and keeps the edited name. The second save inserts it
    // as a new row.
    card->kaydet();
    EXPECT_TRUE(dialogs.texts().value(0).startsWith(QStringLiteral("Bu ürün kaydı artık veritabanında yok")));
    EXPECT_EQ(combo("Combo2")->currentText(), QStringLiteral("Elma yeşil"));
    card->kaydet();
    ASSERT_EQ(products().size(), 1);
    EXPECT_EQ(str(products()[0].STOK_ADI), QStringLiteral("Elma yeşil"));
}
