// The stored layout on a real database: a layout file applied to the layout
// table whole or not at all, the design files, the factory reset and the
// designer's labels stored back.
#include "layout/layout_store.h"

#include "db/program_folder.h"
#include "db/schema.h"
#include "layout/factory.h"

#include "layout/stored_layout.h"
#include "test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace belgeon;
using belgeon::test::kSmallLayout;
using belgeon::test::TempFolder;

namespace {

class LayoutStore : public ::testing::Test {
protected:
    void SetUp() override {
        setProgramFolder(tmp.path());
        writeFactoryDatabase(tmp.file(kFactoryDatabaseName));
        QDir(tmp.path()).mkpath(kLayoutFolderName);
    }
    void TearDown() override { setProgramFolder(QString()); }

    Database db() { return Database::open(tmp.file(kFactoryDatabaseName)); }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(tmp.file(kLayoutFolderName)).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QStringList table(LayoutKind kind = LayoutKind::Invoice) {
        return test::layoutTableText(tmp.file(kFactoryDatabaseName), kind);
    }
    std::optional<LayoutFieldRecord> rowOf(const QString& key, LayoutKind kind = LayoutKind::Invoice) {
        Database d = db();
        for (const StoredField& f : storedFields(d, kind)) {
            if (str(f.record.alan_adi) == key) return f.record;
        }
        return std::nullopt;
    }

    TempFolder tmp;
};

}  // namespace

TEST_F(LayoutStore, TheSmallLayoutIsAppliedAndWrittenBackByteForByte) {
    Database d = db();
    const LayoutFile header = dosyadan_dizayn_al(d, LayoutKind::Invoice, write("K.TXT", kSmallLayout));
    EXPECT_EQ(header.texts[7], QStringLiteral("10,50"));
    EXPECT_EQ(header.flags[4], false);
    // The header becomes the settings row, as a save would store it.
    const LayoutConfiguration& shape = layoutConfiguration(LayoutKind::Invoice);
    NamedValues settings;
    for (int i = 0; i < 8; ++i) settings.append({shape.textFields[i], *header.texts[i]});
    for (int i = 0; i < 6; ++i) settings.append({shape.flagFields[i], *header.flags[i]});
    d.update(tables::AYARLAR, settings, QStringLiteral("id = 1"));
    EXPECT_EQ(layoutFileBytes(layoutFileFromDatabase(d, LayoutKind::Invoice)), kSmallLayout);
    // Every other field is off the layout and keeps its size.
    const auto adres = rowOf(QStringLiteral("Adres1"));
    EXPECT_EQ(*adres->dikey, 0);
    EXPECT_EQ(*adres->yatay, 0);
    EXPECT_GT(*adres->en, 0);
}

TEST_F(LayoutStore, TheReaderCasesApplyAsTheFileSays) {
    const QByteArray file =
        "\"Arial\"\r\n\"10\"\r\n\"A4\"\r\n\"0,50\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"10,50\"\r\n"
        "#TRUE#\r\n1\r\n-1\r\n#FALSE#\r\n#NULL#\r\n#TRUE#\r\n"
        "\"unvan\",\"10,5\",4,8,0.5\r\n"           // other letter case; a quoted decimal comma reads 10
        "\"FaturaNo\",1,1,1,1\r\n"
        "\"FaturaNo\",15,2.25,3,0.5\r\n"           // given twice: the later line stands
        "\"Yok\",1,2,3,4\r\n"                      // a key the table lacks is dropped
        "\r\n\r\n";                                // blank lines change nothing
    Database d = db();
    const LayoutFile read = dosyadan_dizayn_al(d, LayoutKind::Invoice, write("K.TXT", file));
    EXPECT_EQ(read.flags, (QList<std::optional<bool>>{true, false, true, false, false, true}));  // 1 clears
    const auto unvan = rowOf(QStringLiteral("Unvan"));
    EXPECT_EQ(*unvan->dikey, 10);
    EXPECT_EQ(*unvan->yatay, 4);
    const auto no = rowOf(QStringLiteral("FaturaNo"));
    EXPECT_EQ(*no->dikey, 15);
    EXPECT_EQ(*no->yatay, 2.25);
    EXPECT_EQ(placedFields(d, LayoutKind::Invoice).size(), 2);
}

TEST_F(LayoutStore, AFileThatIsNoInvoiceLayoutLeavesTheTableWhole) {
    const QStringList before = table();
    const QByteArray waybill =
        "\"Arial\"\r\n\"10\"\r\n\"A4\"\r\n\"0,50\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"10,50\"\r\n"
        "\"Unvan\",2,4,9,0.5\r\n\"IrsaliyeNo\",15,2,3,0.5\r\n";
    const struct {
        const char* what;
        QString path;
        const char* says;
    } cases[] = {
        {"missing", tmp.file("DIZAYNLAR/YOK.TXT"), "okunamadı"},
        {"a folder", tmp.file(kLayoutFolderName), "okunamadı"},
        {"empty", write("BOS.TXT", ""), "dosya boş"},
        {"waybill layout", write("IRS.TXT", waybill), "evet/hayır"},
        {"header cut short", write("KISA.TXT", "\"Arial\"\r\n\"10\"\r\n"), "14 değer"},
        {"a field line cut short", write("EKSIK.TXT", kSmallLayout + "\"Unvan\",1,2\r\n"), "eksik"},
        {"a number where a key belongs", write("SAYI.TXT", kSmallLayout + "5,1,2,3,4\r\n"), "alan adı"},
    };
    for (const auto& c : cases) {
        Database d = db();
        try {
            dosyadan_dizayn_al(d, LayoutKind::Invoice, c.path);
            ADD_FAILURE() << c.what << ": applied";
        } catch (const LayoutFileError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << c.what << ": " << e.message().toStdString();
        }
        EXPECT_EQ(table(), before) << c.what;
    }
    // A waybill layout still reads as a waybill layout.
    EXPECT_FALSE(layoutFileProblem(waybill, LayoutKind::Waybill));
    EXPECT_TRUE(layoutFileProblem(kSmallLayout, LayoutKind::Waybill));
}

TEST_F(LayoutStore, TheWaybillReaderCases) {
    const QByteArray header = "\"Arial\"\r\n\"10\"\r\n\"A4\"\r\n\".5\"\r\n\"Not, virgüllü\"\r\n#NULL#\r\n\"\"\r\n\"10,50\"\r\n";
    const QByteArray file = header +
                            "\"unvan\",.5,\"0,5\",8,1\r\n"      // ".5" reads 0.5, a quoted "0,5" reads 0
                            "\"IrsaliyeNo\",1,1,1,1\r\n"
                            "\"IrsaliyeNo\",15,2.25,3,0.5\r\n"    // the later line stands
                            "\"Miktar\",0,10.5,2,0.6\r\n"         // X 0: stays off, the rest is stored
                            "\"Yok\",1,2,3,4\r\n";                // a key the table lacks is dropped
    Database d = db();
    const auto before = rowOf(QStringLiteral("Adres1"), LayoutKind::Waybill);
    const LayoutFile read = dosyadan_dizayn_al(d, LayoutKind::Waybill, write("I.TXT", file));
    EXPECT_EQ(read.texts[4], QStringLiteral("Not, virgüllü"));  // a comma inside quotes reads whole
    EXPECT_EQ(read.texts[5], std::nullopt);
    const struct {
        const char* key;
        double x, y, w, h;
    } rows[] = {
        {"Unvan", 0.5, 0, 8, 1},
        {"IrsaliyeNo", 15, 2.25, 3, 0.5},
        {"Miktar", 0, 10.5, 2, 0.6},
        {"Adres1", 0, 0, *before->en, *before->boy},  // not in the file: off, its size kept
    };
    for (const auto& r : rows) {
        const auto row = rowOf(QString::fromLatin1(r.key), LayoutKind::Waybill);
        ASSERT_TRUE(row) << r.key;
        EXPECT_EQ(str(row->alan_adi), QString::fromLatin1(r.key));  // the row keeps its own key
        EXPECT_EQ((QList<double>{*row->dikey, *row->yatay, *row->en, *row->boy}), (QList<double>{r.x, r.y, r.w, r.h}))
            << r.key;
    }
    EXPECT_EQ(placedFields(d, LayoutKind::Waybill).size(), 2);

    // The eight settings alone: every field off the layout, sizes kept.
    dosyadan_dizayn_al(d, LayoutKind::Waybill, write("BASLIK.TXT", header));
    EXPECT_TRUE(placedFields(d, LayoutKind::Waybill).isEmpty());
    EXPECT_EQ(*rowOf(QStringLiteral("Unvan"), LayoutKind::Waybill)->en, 8);

    // A bare 0,5 is two values and would move every later value one place on;
    // an invoice layout carries six more header values: neither is applied.
    dosyadan_dizayn_al(d, LayoutKind::Waybill, write("I.TXT", file));
    const QStringList applied = table(LayoutKind::Waybill);
    for (const QByteArray& wrong : {header + "\"Unvan\",0,5,4,8,1\r\n\"IrsaliyeNo\",15,2.25,3,0.5\r\n",
                                    header + "\"Unvan\",0,5,4,8,1\r\n", QByteArray(test::kSmallLayout)}) {
        EXPECT_THROW(dosyadan_dizayn_al(d, LayoutKind::Waybill, write("YANLIS.TXT", wrong)), LayoutFileError);
        EXPECT_EQ(table(LayoutKind::Waybill), applied);
    }
}

TEST_F(LayoutStore, DesignNamesAreFileNamesInTheLayoutFolder) {
    const struct {
        const char* name;
        bool refused;
    } cases[] = {{"DIZAYN.TXT", false}, {"Benim dizaynım.txt", false}, {"YENI", false},
                 {"../FATURA.MDB", true}, {"a/b.txt", true}, {"a\\b.txt", true}, {".", true},
                 {"..", true}, {"a\tb.txt", true}, {"..x.txt", false}};
    for (const auto& c : cases) EXPECT_EQ(designNameProblem(QString::fromUtf8(c.name)).has_value(), c.refused) << c.name;

    write("b.txt", "");
    write("A.TXT", "");
    write("C.Txt", "");
    write("notlar.doc", "");
    write("TXT", "");
    QDir(tmp.file(kLayoutFolderName)).mkpath("klasor.txt");
    EXPECT_EQ(designFileNames(), (QStringList{"A.TXT", "b.txt", "C.Txt"}));
    // A name typed in other letter case is the file that is there.
    EXPECT_EQ(designFilePath("a.txt"), QDir(tmp.file(kLayoutFolderName)).filePath("A.TXT"));
}

TEST_F(LayoutStore, FactoryResetAndStoredLabels) {
    Database d = db();
    d.execute("UPDATE DIZAYN SET dikey = 1, yatay = 1, id = id + 100 WHERE alan_adi = 'Unvan'");
    d.execute("DELETE FROM DIZAYN WHERE alan_adi = 'Adres1'");
    resetLayoutTable(d, LayoutKind::Invoice);
    const QStringList afterReset = table();
    const QList<LayoutFieldRecord> factory = factoryInvoiceLayout();
    ASSERT_EQ(afterReset.size(), factory.size());
    EXPECT_EQ(afterReset.first().section(u' ', 0, 1), QStringLiteral("%1 %2").arg(*factory[0].id).arg(*factory[0].alan_adi));

    designer::Labels labels;
    auto add = [&](const char* key, double x, double y) {
        designer::FieldLabel l;
        l.key = QString::fromLatin1(key);
        l.left = x;
        l.top = y;
        l.width = 4.004;
        l.height = 0.5;
        labels << l;
    };
    add("Unvan", 2.504, 4);
    add("Miktar", 14, 3);  // a line column: stored at the line start
    add("", 5, 5);          // a removed field
    storeFieldLabels(d, LayoutKind::Invoice, labels, 11.25, RemovedField::Zeroed);
    const auto unvan = rowOf("Unvan");
    EXPECT_EQ(*unvan->dikey, 2.5);
    EXPECT_NEAR(*unvan->en, 4.0, 1e-6);
    EXPECT_EQ(*rowOf("Miktar")->yatay, 11.25);
    const auto adres = rowOf("Adres1");
    EXPECT_EQ(*adres->dikey, 0);
    EXPECT_EQ(*adres->en, 0);
    EXPECT_EQ(placedFields(d, LayoutKind::Invoice).size(), 2);
    EXPECT_EQ(fieldKeys(d, LayoutKind::Invoice).size(), factory.size());

    // The waybill's save takes a field off the canvas off the layout and keeps its size.
    storeFieldLabels(d, LayoutKind::Waybill, labels, 11.25, RemovedField::SizeKept);
    const auto waybillAdres = rowOf("Adres1", LayoutKind::Waybill);
    EXPECT_EQ(*waybillAdres->dikey, 0);
    EXPECT_EQ(*waybillAdres->yatay, 0);
    EXPECT_EQ(*waybillAdres->en, 18);
    EXPECT_EQ(*waybillAdres->boy, 2);
    EXPECT_EQ(*rowOf("Miktar", LayoutKind::Waybill)->yatay, 11.25);
}
