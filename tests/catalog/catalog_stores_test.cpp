/*
 * Checks CustomerStore and ProductStore look-ups, writes and list sources against the fixture's
 * database, and RecordTableModel's paging over those sources. Each test seeds rows and then
 * compares what the stores or the model return with the stored codes and titles. column reads one
 * field from the rows the model has fetched so far, not from every matching row.
 */
#include "catalog/catalog_stores.h"
#include "catalog/record_table_model.h"
#include "catalog_fixture.h"

using namespace belgeon;
using belgeon::test::CatalogFixture;

namespace {

class CatalogStores : public CatalogFixture {};

QStringList column(RecordTableModel& m, const QString& field) {
    QStringList out;
    for (int i = 0; i < m.rowCount(); ++i) out << m.text(i, field);
    return out;
}

}  // namespace

// User text is bound, never pasted into SQL: quotes, percent signs, underscores
// and Turkish letters are found exactly, and equality ignores Turkish case.
TEST_F(CatalogStores, CustomerTextWithQuotesAndTurkishLettersIsFoundExactly) {
    // Each code holds a character with a meaning in SQL text or LIKE patterns, or a Turkish
    // dotless letter.
    const QStringList codes = {QStringLiteral("O'NEIL"), QStringLiteral("%50"), QStringLiteral("A_1"),
                               QStringLiteral("IŞIK"), QStringLiteral("x'); DROP TABLE MUSTERI; --")};
    for (const QString& c : codes) addCustomer(c, QStringLiteral("Ünvan ") + c);
    // A11 differs from A_1 only where the underscore stands, so an underscore taken as a
    // one-character wildcard would match it.
    addCustomer(QStringLiteral("A11"), QStringLiteral("Başka"));
    CustomerStore store(dbPath);
    for (const QString& c : codes) {
        auto found = store.findByCode(c);
        ASSERT_TRUE(found) << c.toStdString();
        EXPECT_EQ(str(found->KODU), c);
        EXPECT_EQ(str(store.findByTitle(QStringLiteral("Ünvan ") + c)->KODU), c);
    }
    // Turkish case: "ışık" is the lower case of "IŞIK"; "isik" is another word.
    EXPECT_EQ(str(store.findByCode(QStringLiteral("ışık"))->KODU), QStringLiteral("IŞIK"));
    EXPECT_FALSE(store.findByCode(QStringLiteral("isik")));
    EXPECT_FALSE(store.findByCode(QStringLiteral("%")));
    EXPECT_TRUE(store.codeExists(QStringLiteral("o'neıl")));  // I pairs with ı
    EXPECT_FALSE(store.codeExists(QStringLiteral("o'neil")));
    // The count holds only if the text with the quote and DROP was stored as data and the table is
    // still there.
    EXPECT_EQ(customers().size(), codes.size() + 1);
}

TEST_F(CatalogStores, CustomerWritesTouchOnlyTheFirstRowWithTheCode) {
    addCustomer(QStringLiteral("K1"), QStringLiteral("Bir"));
    addCustomer(QStringLiteral("K1"), QStringLiteral("İki"));  // a repeated code from an older import
    CustomerStore store(dbPath);
    CustomerRecord r;
    r.KODU = QStringLiteral("K1");
    r.ADI_SOYADI = QStringLiteral("Bir'in yenisi");
    // The lower-case k1 still matches, but only the first of the two K1 rows changes.
    EXPECT_TRUE(store.updateByCode(QStringLiteral("k1"), r));
    EXPECT_EQ(str(customers()[0].ADI_SOYADI), QStringLiteral("Bir'in yenisi"));
    EXPECT_EQ(str(customers()[1].ADI_SOYADI), QStringLiteral("İki"));
    // Removal also takes only the first match, leaving the second K1 row as the only customer.
    EXPECT_TRUE(store.removeByCode(QStringLiteral("K1")));
    ASSERT_EQ(customers().size(), 1);
    EXPECT_EQ(str(customers()[0].ADI_SOYADI), QStringLiteral("İki"));
    EXPECT_FALSE(store.updateByCode(QStringLiteral("YOK"), r));
    EXPECT_FALSE(store.removeByCode(QStringLiteral("YOK")));
}

TEST_F(CatalogStores, ProductCodeLookUpIsAPatternAndCodeTakenIgnoresTheLoadedCode) {
    addProduct(QStringLiteral("B100"), QStringLiteral("Bant"));
    addProduct(QStringLiteral("A%1"), QStringLiteral("Yüzde"));
    addProduct(QStringLiteral("ŞEKER"), QStringLiteral("Şeker"));
    ProductStore store(dbPath);
    // An asterisk acts as a wildcard in the code pattern, and the match ignores case.
    EXPECT_EQ(str(store.findByCodePattern(QStringLiteral("b*"))->STOK_KODU), QStringLiteral("B100"));
    EXPECT_EQ(str(store.findByCodePattern(QStringLiteral("a%1"))->STOK_KODU), QStringLiteral("A%1"));
    EXPECT_FALSE(store.findByCodePattern(QStringLiteral("A%")));  // '%' is no wildcard
    EXPECT_EQ(str(store.findByCodePattern(QStringLiteral("şeker"))->STOK_ADI), QStringLiteral("Şeker"));
    EXPECT_TRUE(store.codeTaken(QStringLiteral("b100")));
    // The second argument is the code of the loaded card. A match on that code, in any case, is
    // not reported as taken, while another card's code is.
    EXPECT_FALSE(store.codeTaken(QStringLiteral("B100"), QStringLiteral("b100")));
    EXPECT_TRUE(store.codeTaken(QStringLiteral("B100"), QStringLiteral("ŞEKER")));
    EXPECT_FALSE(store.codeTaken(QStringLiteral("B10")));
}

TEST_F(CatalogStores, ListSourcesSortByTurkishRules) {
    for (const auto& [code, title] : {std::pair{"C2", "Çınar"}, {"c1", "Zeytin"}, {"Ç1", "ceviz"}, {"D1", "Ilgaz"},
                                      {"B1", "İnci"}}) {
        addCustomer(QString::fromUtf8(code), QString::fromUtf8(title));
    }
    RecordTableModel m({{QStringLiteral("KODU"), QStringLiteral("KODU")}});
    ASSERT_TRUE(m.setSource(CustomerStore::listSource(dbPath, ListSort::ByCode)));
    // Codes sort by the Turkish alphabet with case ignored: c1 comes before C2, and Ç1 comes after
    // every C code.
    EXPECT_EQ(column(m, QStringLiteral("KODU")), (QStringList{"B1", "c1", "C2", "Ç1", "D1"}));
    ASSERT_TRUE(m.setSource(CustomerStore::listSource(dbPath, ListSort::ByName)));
    EXPECT_EQ(column(m, QStringLiteral("ADI_SOYADI")),
              (QStringList{"ceviz", "Çınar", "Ilgaz", "İnci", "Zeytin"}));
    // The drop-down lists: the same orders, empty codes and titles left out.
    addCustomer(QString(), QString());
    EXPECT_EQ(CustomerStore(dbPath).codes(), (QStringList{"B1", "c1", "C2", "Ç1", "D1"}));
    EXPECT_EQ(CustomerStore(dbPath).titles(), (QStringList{"ceviz", "Çınar", "Ilgaz", "İnci", "Zeytin"}));
    // All four products share code P, yet each nonempty name is listed, so names() does not
    // collapse rows by code.
    for (const char* name : {"şeker", "Sabun", "", "Çay"}) addProduct(QStringLiteral("P"), QString::fromUtf8(name));
    EXPECT_EQ(ProductStore(dbPath).names(), (QStringList{"Çay", "Sabun", "şeker"}));
}

TEST_F(CatalogStores, PickerSearchPagesThroughEveryMatchInStoredOrder) {
    Database db = Database::open(dbPath);
    {
        Database::Transaction t(db);
        for (int i = 0; i < 1000; ++i) {
            CustomerRecord r;
            r.KODU = QStringLiteral("K%1").arg(i);
            // Titles with Işık go to i = 0, 3, …, 999, which is 334 of the 1000 rows.
            r.ADI_SOYADI = i % 3 == 0 ? QStringLiteral("Işık Ltd %1").arg(i) : QStringLiteral("Diğer %1").arg(i);
            db.insert(tables::MUSTERI, recordValues(r));
        }
        t.commit();
    }
    RecordTableModel m({{QStringLiteral("KODU"), QStringLiteral("KODU")}});
    // The search for lower-case ışık finds the Işık titles, so it follows Turkish case rules; 100
    // is the first page's size.
    ASSERT_TRUE(m.setSource(CustomerStore::pickerSearchSource(dbPath, QStringLiteral("ışık")), 100));
    EXPECT_EQ(m.rowCount(), 100);
    EXPECT_TRUE(m.canFetchMore());
    m.fetchMore();
    EXPECT_EQ(m.rowCount(), 300);  // the second page is twice the first
    ASSERT_TRUE(m.fetchAll());
    EXPECT_EQ(m.rowCount(), 334);
    EXPECT_FALSE(m.canFetchMore());
    // Row i holds K(3i), so matches arrive in insertion order; a sort by code text would put K102
    // before K12.
    for (int i = 0; i < m.rowCount(); ++i) ASSERT_EQ(m.text(i, QStringLiteral("KODU")), QStringLiteral("K%1").arg(3 * i));
    // The typed text keeps its wildcards; a quote is just a character.
    ASSERT_TRUE(m.setSource(CustomerStore::pickerSearchSource(dbPath, QStringLiteral("Ltd 3#3")), 100));
    m.fetchAll();
    EXPECT_EQ(column(m, QStringLiteral("KODU")), (QStringList{"K303", "K333", "K363", "K393"}));
    ASSERT_TRUE(m.setSource(CustomerStore::pickerSearchSource(dbPath, QStringLiteral("O'")), 100));
    // No title holds an apostrophe, so the quote yields an empty model rather than a failed
    // source.
    EXPECT_EQ(m.rowCount(), 0);
}

TEST_F(CatalogStores, AModelOverAMissingDatabaseSaysWhy) {
    RecordTableModel m({{QStringLiteral("KODU"), QStringLiteral("KODU")}});
    EXPECT_FALSE(m.setSource(CustomerStore::listSource(tmp.file(QStringLiteral("yok.mdb")), ListSort::ByCode)));
    EXPECT_FALSE(m.lastError().isEmpty());
    EXPECT_EQ(m.rowCount(), 0);
}
