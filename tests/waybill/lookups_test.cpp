#include "waybill/waybill_lookups.h"
#include "waybill_fixture.h"

using namespace belgeon;

namespace {

class LookupsTest : public test::WaybillFixture {
protected:
    // The customers cover a quote in the title, a 120-character address and a record with only
    // code and title; C3 has no title at all. Product codes carry the pattern characters ? and [,
    // and one name has quotes.
    void SetUp() override {
        WaybillFixture::SetUp();
        CustomerRecord k;
        k.KODU = QStringLiteral("K01");
        k.ADI_SOYADI = QStringLiteral("O'Neil Ltd");
        k.adresi1 = QString(120, u'a');
        k.adresi2 = QStringLiteral("Ankara");
        k.vergidairesi = QStringLiteral("Çankaya");
        k.vergino = QStringLiteral("111");
        addCustomer(k);
        CustomerRecord bare;  // only code and title
        bare.KODU = QStringLiteral("İ2");
        bare.ADI_SOYADI = QStringLiteral("ışık tic");
        addCustomer(bare);
        CustomerRecord noTitle;
        noTitle.KODU = QStringLiteral("C3");
        addCustomer(noTitle);
        addProduct(QStringLiteral("U?2"), QStringLiteral("Kalem 'A'"), QStringLiteral("Düzine Adet"));
        addProduct(QStringLiteral("B1"), QStringLiteral("BOYA Kırmızı"));
        addProduct(QStringLiteral("B2"), QStringLiteral("BOYA Mavi"));
        addProduct(QStringLiteral("[AB"), QStringLiteral("Çay"));
    }
    // Each call opens a fresh WaybillLookups on the fixture's database file.
    WaybillLookups lookups() { return WaybillLookups(path); }
};

}  // namespace

// "k01" finds K01 and returns the code as stored; the 120-character address comes back as 100. A
// prefix such as "K0" finds nothing, and so does a code looked up as a title or an unknown field
// name. On a missing file musteribul gives nothing, whereas customerCodes throws.
TEST_F(LookupsTest, CustomersByCodeOrTitle) {
    const auto k = lookups().musteribul(QStringLiteral("k01"), QStringLiteral("kod"));
    ASSERT_TRUE(k);
    EXPECT_EQ(k->code, QStringLiteral("K01")) << "the code as stored";
    EXPECT_EQ(k->title, QStringLiteral("O'Neil Ltd"));
    EXPECT_EQ(k->address1, QString(100, u'a'));
    EXPECT_EQ(k->address2, QStringLiteral("Ankara"));
    EXPECT_EQ(k->taxOffice, QStringLiteral("Çankaya"));
    EXPECT_EQ(k->taxNumber, QStringLiteral("111"));
    EXPECT_EQ(lookups().musteribul(QStringLiteral("o'neil ltd"), QStringLiteral("unvan")), k);
    // Null fields give empty boxes.
    EXPECT_EQ(lookups().musteribul(QStringLiteral("IŞIK TİC"), QStringLiteral("unvan")),
              (WaybillCustomerBoxes{QStringLiteral("İ2"), QStringLiteral("ışık tic")}));
    EXPECT_FALSE(lookups().musteribul(QStringLiteral("K0"), QStringLiteral("kod")));
    EXPECT_FALSE(lookups().musteribul(QStringLiteral("K01"), QStringLiteral("unvan")));
    EXPECT_FALSE(lookups().musteribul(QStringLiteral("K01"), QStringLiteral("ad")));
    EXPECT_FALSE(WaybillLookups(tmp.file(QStringLiteral("yok.mdb"))).musteribul(QStringLiteral("K01"), QStringLiteral("kod")));
}

// The typed value acts as a pattern: "*" matches any tail, so "BOY*" finds B1, the first of the
// two BOYA products, while plain "BOYA" finds nothing. "#" does not match "?", and a leading "["
// must be written "[[]" to match itself.
TEST_F(LookupsTest, ProductsByPatternOrExactName) {
    const struct {
        const char* value;
        const char* by;
        const char* code;  // nullptr: nothing found
    } cases[] = {
        {"BOY*", "ad", "B1"},      {"boya m*", "ad", "B2"}, {"BOYA", "ad", nullptr},
        {"U?2", "kod", "U?2"},     {"u#2", "kod", nullptr}, {"kalem 'a'", "ad", "U?2"},
        {"[AB", "kod", nullptr},   {"[[]AB", "kod", "[AB"}, {"B1", "ad", nullptr},
    };
    for (const auto& c : cases) {
        const auto found = lookups().stokbul(QString::fromUtf8(c.value), QString::fromLatin1(c.by));
        if (!c.code) {
            EXPECT_FALSE(found) << c.value;
            continue;
        }
        ASSERT_TRUE(found) << c.value;
        EXPECT_EQ(found->code, QString::fromUtf8(c.code)) << c.value;
    }
    const auto pen = lookups().stokbul(QStringLiteral("U?2"), QStringLiteral("kod"));
    // The unit "Düzine Adet" comes back cut to ten characters.
    EXPECT_EQ(*pen, (WaybillProductBoxes{QStringLiteral("U?2"), QStringLiteral("Kalem 'A'"), QStringLiteral("Düzine Ade")}));
    // The exact name: no pattern; the name box keeps the name as chosen.
    const auto chosen = lookups().productChosen(QStringLiteral("kalem 'a'"));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->code, QStringLiteral("U?2"));
    EXPECT_EQ(chosen->name, QStringLiteral("kalem 'a'"));
    EXPECT_FALSE(lookups().productChosen(QStringLiteral("BOY*")));
}

// Sorted in Turkish order, so C3 comes before İ2 and Çay after BOYA; C3 has no title, so the
// titles list has two entries. A database that cannot be opened throws DbError here.
TEST_F(LookupsTest, ListsInTurkishOrderWithoutEmptyEntries) {
    EXPECT_EQ(lookups().customerCodes(), (QStringList{"C3", "İ2", "K01"}));
    EXPECT_EQ(lookups().customerTitles(), (QStringList{"ışık tic", "O'Neil Ltd"}));
    EXPECT_EQ(lookups().productNames(), (QStringList{"BOYA Kırmızı", "BOYA Mavi", "Çay", "Kalem 'A'"}));
    EXPECT_THROW(WaybillLookups(tmp.file(QStringLiteral("yok.mdb"))).customerCodes(), DbError);
}
