// Opening the working database: its number writing decided from the figures
// the program wrote, once, and kept; a refusal only where the figures truly
// tell both marks, its remedy working; a read-only file named as such.
#include "shell/screens/main_window.h"

#include "db/schema.h"
#include "file_faults.h"
#include "platform/database/database_lock.h"
#include "shell/shell_fixture.h"
#include "shell/startup_check.h"
#include "shell/working_database.h"

#include <QFile>

using namespace belgeon;
using belgeon::test::ShellTest;

namespace {

class Opening : public ShellTest {
protected:
    // Lines of invoice A/`number` with their unit price, amount and VAT, at `kurus`
    // decimals (nothing: an older line that records none).
    void line(const QString& path, int number, const char* price, const char* amount, const char* vat,
              const char* kurus) {
        exec(path,
             QStringLiteral("INSERT INTO FATURALAR (Serino, FATURANO, MIKTAR, BR_FIYAT, TUTAR, vergi_orani, kdv_tutari, "
                            "kurus, alis_satis) VALUES ('A', ?, '8', ?, ?, '20', ?, ?, 'S')"),
             {number, QString::fromLatin1(price), QString::fromLatin1(amount), QString::fromLatin1(vat),
              kurus ? QVariant(QString::fromLatin1(kurus)) : QVariant()});
    }
    void summary(const QString& path, int number, const char* subtotal, const char* vat, const char* total) {
        exec(path,
             QStringLiteral("INSERT INTO FATURA_OZET (Serino, faturano, aratoplam, iskonto, kdv, geneltoplam, alis_satis) "
                            "VALUES ('A', ?, ?, '0', ?, ?, 'S')"),
             {number, QString::fromLatin1(subtotal), QString::fromLatin1(vat), QString::fromLatin1(total)});
    }
    QString freshFile(const QString& name) {
        const QString path = folder.file(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeFactoryDatabase(path);
        exec(path, QStringLiteral("PRAGMA user_version = 0"));
        return path;
    }
    int keptWriting(const QString& path) { return stored(path, QStringLiteral("PRAGMA user_version")).toInt(); }
    // The first write the program makes to the file: the invoice printer stored.
    void firstWrite(const QString& path) {
        Database::open(path).update(tables::AYARLAR, {{QStringLiteral("yazici"), QStringLiteral("Ofis")}},
                                    QStringLiteral("id = 1"));
    }
};

}  // namespace

// Files as the program wrote them that the rule before misread or refused:
// read in the writing they were written in, under either locale, and kept
// with the first write made to them.
TEST_F(Opening, FilesTheProgramWroteAreReadInTheirWritingAndKept) {
    const struct {
        const char* name;
        int decimals;
        std::function<void(const QString&)> fill;
        char mark;
    } cases[] = {
        {"0 decimals, Turkish: a price of three decimals, KDV 20", 0,
         [this](const QString& p) {
             line(p, 1, "125,625", "1005", "201", "0");
             summary(p, 1, "1.005", "201", "1.206");
         },
         ','},
        {"0 decimals, Turkish, KDV 18", 0,
         [this](const QString& p) {
             line(p, 1, "125,625", "1005", "180,9", "0");
             summary(p, 1, "1.005", "181", "1.186");
         },
         ','},
        {"0 decimals, English", 0,
         [this](const QString& p) {
             line(p, 1, "125.625", "1005", "180.9", "0");
             summary(p, 1, "1,005", "181", "1,186");
         },
         '.'},
        {"3 decimals: a card's price as typed beside a formatted amount", 3,
         [this](const QString& p) {
             line(p, 1, "1.500", "3.000,000", "600", nullptr);
             summary(p, 1, "3.000,000", "600,000", "3.600,000");
         },
         ','},
        {"the oldest lines at 0 decimals tell nothing, the newer ones plainly", 2,
         [this](const QString& p) {
             exec(p, QStringLiteral(
                           "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 25000) "
                           "INSERT INTO FATURALAR (Serino, FATURANO, BR_FIYAT, TUTAR, kdv_tutari, kurus) "
                           "SELECT 'A', 1 + i / 5, '125,625', '1.005', '201', '0' FROM n"));
             exec(p, QStringLiteral(
                           "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 235004) "
                           "INSERT INTO FATURALAR (Serino, FATURANO, BR_FIYAT, TUTAR, kdv_tutari, kurus) "
                           "SELECT 'A', 5001 + i / 5, '146,25', '1.170,00', '234,00', '2' FROM n"));
         },
         ','},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QChar localeMark : {QChar(u','), QChar(u'.')}) {
            const QString path = freshFile(QStringLiteral("f%1/Veri.mdb").arg(++n));
            c.fill(path);
            const WorkingDatabaseOpening opened = openWorkingDatabase(path, c.decimals, localeMark);
            EXPECT_EQ(opened.outcome, WorkingDatabaseOpening::Outcome::Ready) << opened.message.toStdString();
            EXPECT_EQ(opened.decimalMark, QChar(QLatin1Char(c.mark)));
            EXPECT_EQ(keptWriting(path), 0);
            firstWrite(path);
            EXPECT_EQ(keptWriting(path), c.mark);
            Database::allowWrites(path);
        }
    }
}

// A file whose figures tell nothing takes the locale's writing: an opening
// leaves the file as it was, the first write keeps the writing, and the next
// opening reads no figure of it again.
TEST_F(Opening, AFileWhoseFiguresTellNothingIsReadOnceAndKeptWithTheFirstWrite) {
    const QString path = freshFile(QStringLiteral("f/Veri.mdb"));
    for (int i = 1; i <= 50; ++i) {
        line(path, i, "1250", "10000", "2000", nullptr);
        summary(path, i, "10000", "2000", "12000");
    }
    QStringList figuresRead;
    Database::preparedHook() = [&](const QString& sql, const QVariantList&) {
        if (sql.contains(QLatin1String("TUTAR"), Qt::CaseInsensitive) || sql.contains(QLatin1String("geneltoplam")))
            figuresRead << sql;
    };
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    EXPECT_EQ(openWorkingDatabase(path, 0, u'.').decimalMark, QChar(u'.'));
    EXPECT_FALSE(figuresRead.isEmpty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before) << "an opening writes nothing";
    file.close();
    firstWrite(path);
    EXPECT_EQ(keptWriting(path), '.');
    figuresRead.clear();
    const WorkingDatabaseOpening again = openWorkingDatabase(path, 0, u',');
    Database::preparedHook() = nullptr;
    EXPECT_EQ(again.decimalMark, QChar(u'.'));
    EXPECT_TRUE(figuresRead.isEmpty()) << figuresRead.join(u'\n').toStdString();
}

// Figures that truly tell both marks: said once with a few of each, the file
// not used, its settings writable, so that the settings screen names another
// database with F2 and the run goes on with it.
TEST_F(Opening, ASplitFileIsRefusedNamingItsFiguresAndItsRemedyWorks) {
    exec(programDb, QStringLiteral("PRAGMA user_version = 0"));
    line(programDb, 12, "100,05", "100,05", "18,01", "2");
    line(programDb, 40, "1000", "1,234.50", "222.21", "2");
    const QString other = freshFile(QStringLiteral("other/Veri.mdb"));
    ProgramSettings::instance().unload();

    WorkingDatabaseLock lock;
    ASSERT_TRUE(startUp(lock, QStringLiteral("Ofis"), {QStringLiteral("Ofis")}));
    ASSERT_EQ(dialogs.messages().size(), 1);
    const QString said = dialogs.texts()[0];
    for (const QString& part :
         {QStringLiteral("Veritabanındaki tutarların ondalık işareti anlaşılamadı: ") + programDb,
          QStringLiteral("A seri 12 numaralı fatura: BR_FIYAT \"100,05\""),
          QStringLiteral("A seri 40 numaralı fatura: TUTAR \"1,234.50\""), QStringLiteral("Veritabanı Yolu")})
        EXPECT_TRUE(said.contains(part)) << part.toStdString() << " in " << said.toStdString();
    EXPECT_THROW(Database::open(programDb), DbError) << "its documents are not read";

    // Ayarlar > Sabit Tanımlar: another database, saved with F2.
    MainWindow main;
    main.show();
    QWidget* s = main.openScreen(QStringLiteral("Form11"));
    ASSERT_NE(s, nullptr);
    QLineEdit* location = s->findChild<QLineEdit*>(QStringLiteral("Text1(1)"));
    typeInto(location, other);
    dialogs.clear();
    QTest::keyClick(location, Qt::Key_F2);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Ayarlar Kaydedildi")});
    EXPECT_EQ(Database::openOther(programDb).scalar(QStringLiteral("select veritabani from AYARLAR where id=1")).toString(),
              other);
    EXPECT_EQ(ProgramSettings::instance().useWorkingDatabase(), other);
    const WorkingDatabaseOpening* now = ProgramSettings::instance().workingDatabaseOpening();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->outcome, WorkingDatabaseOpening::Outcome::Ready);
    EXPECT_NO_THROW(Database::open(other).insert(tables::FATURALAR, {{QStringLiteral("FATURANO"), 1}}));
    Database::allowWrites(programDb);
}

// A read-only file beside the journal of a write left unfinished is named
// read-only, with what finishes the write; never damaged, never a backup put
// over it. Without a journal a read-only file opens and is read.
TEST_F(Opening, AReadOnlyFileWithAnUnfinishedWriteIsNamedReadOnly) {
    const QString path = pointElsewhere(QStringLiteral("work/Veri.mdb"));
    const QString copy = folder.file(QStringLiteral("copy/Veri.mdb"));
    QDir().mkpath(QFileInfo(copy).absolutePath());
    {
        // Without syncing, the journal is whole as soon as it is written: copied with the
        // file, it is the journal of a write that stopped halfway.
        Database writer = Database::openOther(path);
        writer.execute(QStringLiteral("PRAGMA synchronous = OFF"));
        writer.execute(QStringLiteral("BEGIN IMMEDIATE"));
        writer.execute(QStringLiteral("UPDATE AYARLAR SET kdv_orani = '20'"));
        ASSERT_TRUE(QFile::exists(path + QStringLiteral("-journal")));
        ASSERT_TRUE(QFile::copy(path, copy));
        ASSERT_TRUE(QFile::copy(path + QStringLiteral("-journal"), copy + QStringLiteral("-journal")));
        writer.execute(QStringLiteral("ROLLBACK"));
    }
    exec(programDb, QStringLiteral("update AYARLAR set veritabani=? where id=1"), {copy});
    ProgramSettings::instance().unload();
    test::PermissionsApply permissions;
    ASSERT_TRUE(permissions.ok());
    for (const QString& f : {copy, copy + QStringLiteral("-journal"), QFileInfo(copy).absolutePath()})
        ASSERT_TRUE(QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup));

    const QString said = databaseProblemAtStartUp(copy);
    for (const QString& part : {QStringLiteral("salt okunur"), QStringLiteral("Veri.mdb-journal"),
                                QStringLiteral("yazma izni"), QStringLiteral("yarım kalan yazma tamamlanır")})
        EXPECT_TRUE(said.contains(part)) << part.toStdString() << " in " << said.toStdString();
    for (const QString& never : {QStringLiteral("bozuk"), QStringLiteral("geri yükleyin"), QStringLiteral("Onar")})
        EXPECT_FALSE(said.contains(never)) << never.toStdString() << " in " << said.toStdString();

    // Write access lets the write finish: the file is whole as it was.
    QFile::setPermissions(QFileInfo(copy).absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                              QFileDevice::ExeOwner);
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::setPermissions(copy + QStringLiteral("-journal"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(databaseProblemAtStartUp(copy), QString());
    EXPECT_EQ(Database::openOther(copy).scalar(QStringLiteral("SELECT kdv_orani FROM AYARLAR")).toString(),
              QStringLiteral("18"));
}
