// Two copies of the program on one database. The other copy, a real process,
// works on its own file; this copy, started on its own folder with its screens
// registered as the program registers them, is pointed at that file on Sabit
// Tanımlar (saved with F2). Whichever door its first action takes, it is
// refused with the file and the holder named, and the other copy's file stays
// as it was; pointed at a free file instead, that action locks the new file
// and lets the old one go.
#include "app/register_screens.h"
#include "program_copy.h"
#include "shell/screens/main_window.h"
#include "shell/shell_fixture.h"

#include <QComboBox>
#include <QAbstractItemView>
#include <QPushButton>

#include <functional>
#include <memory>

#include <unistd.h>

using namespace belgeon;
using namespace belgeon::test;

namespace {

// Whether a lock other than the asker's holds `path`.
bool locked(const QString& path) { return DatabaseLock(path).state() == DatabaseLock::State::InUse; }

// The file's content as the sqlite3 tool dumps it.
QByteArray dump(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), path, QStringLiteral(".dump")});
    p.waitForFinished();
    return p.readAllStandardOutput();
}

QByteArray bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A first action of the copy on its working database, as the user takes it.
struct Door {
    const char* name;
    std::function<void(MainWindow&, const TempFolder&)> act;
};

QPushButton* button(QWidget* screen, const char* name) {
    return screen ? screen->findChild<QPushButton*>(QLatin1String(name)) : nullptr;
}

const Door kDoors[] = {
    {"customer card save",
     [](MainWindow& w, const TempFolder&) {
         QWidget* card = w.openScreen(QStringLiteral("Form2"));
         ASSERT_NE(card, nullptr);
         auto* code = card->findChild<QComboBox*>(QStringLiteral("Combo1"));
         auto* title = card->findChild<QComboBox*>(QStringLiteral("Combo2"));
         code->setEditText(QStringLiteral("B1"));
         title->setEditText(QStringLiteral("İkinci Kopya"));
         QTest::keyClick(title, Qt::Key_F2);
     }},
    {"customer list", [](MainWindow& w, const TempFolder&) { w.openScreen(QStringLiteral("Form21")); }},
    {"customer picker", [](MainWindow& w, const TempFolder&) { w.openScreen(QStringLiteral("Form41")); }},
    {"repair",
     [](MainWindow& w, const TempFolder&) {
         QWidget* repair = w.openScreen(QStringLiteral("Form20"));
         ASSERT_NE(button(repair, "Command1"), nullptr);
         QTest::mouseClick(button(repair, "Command1"), Qt::LeftButton);
     }},
    {"backup",
     [](MainWindow& w, const TempFolder& target) {
         QWidget* backup = w.openScreen(QStringLiteral("Form14"));
         ASSERT_NE(backup, nullptr);
         backup->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(target.path());
         QTest::mouseClick(button(backup, "Command2"), Qt::LeftButton);
     }},
};

class OneCopyPerDatabase : public ShellTest {
protected:
    // The other copy runs for the whole suite, on a factory database that
    // already names its printer (so it writes nothing once started).
    static void SetUpTestSuite() {
        suiteFolder = std::make_unique<TempFolder>();
        const QString factory = suiteFolder->file(QStringLiteral("fabrika.mdb"));
        writeFactoryDatabase(factory);
        Database::open(factory).execute(QStringLiteral("update ayarlar set yazici='Ofis'"));
        Database::open(factory).execute(QStringLiteral(
            "insert into MUSTERI (KODU, ADI_SOYADI) values ('A1', 'Birinci Kopyanın Müşterisi')"));
        other = std::make_unique<ProgramCopy>(QStringLiteral(BELGEON_PROGRAM), suiteFolder->file(QStringLiteral("a")),
                                              factory);
        otherStarted = other->start();
    }
    static void TearDownTestSuite() {
        other.reset();
        suiteFolder.reset();
    }
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(otherStarted) << other->errors();
    }

    // This copy starts on its own folder, as the program does, and the user
    // names `path` as Veritabanı Yolu on Sabit Tanımlar and saves with F2.
    std::unique_ptr<MainWindow> startPointedAt(WorkingDatabaseLock& lock, const QString& path) {
        ProgramSettings::instance().unload();
        exec(programDb, QStringLiteral("update ayarlar set veritabani=NULL, yazici='Ofis'"));
        EXPECT_TRUE(startUp(lock, QStringLiteral("Ofis"), {QStringLiteral("Ofis")}));
        EXPECT_TRUE(locked(programDb));
        auto w = std::make_unique<MainWindow>();
        registerScreens(*w);
        w->show();
        QWidget* settings = w->openScreen(QStringLiteral("Form11"));
        auto* location = settings->findChild<QLineEdit*>(QStringLiteral("Text1(1)"));
        typeInto(location, path);
        dialogs.clear();
        QTest::keyClick(location, Qt::Key_F2);
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Ayarlar Kaydedildi")});
        EXPECT_EQ(stored(programDb, QStringLiteral("select veritabani from ayarlar")).toString(), path);
        dialogs.clear();
        return w;
    }

    static inline std::unique_ptr<TempFolder> suiteFolder;
    static inline std::unique_ptr<ProgramCopy> other;
    static inline bool otherStarted = false;
};

// Under its own name, through a symbolic link and through a hard link to it
// (another name in another folder), the other copy's file refuses every door;
// this copy keeps its own lock.
TEST_F(OneCopyPerDatabase, EveryDoorToAFileAnotherCopyHoldsIsRefused) {
    const QString link = folder.file(QStringLiteral("baglanti.mdb"));
    ASSERT_TRUE(QFile::link(other->database(), link));
    const QString hardLink = folder.file(QStringLiteral("kopya/Ikinci.mdb"));
    QDir().mkpath(QFileInfo(hardLink).absolutePath());
    ASSERT_EQ(::link(QFile::encodeName(other->database()).constData(), QFile::encodeName(hardLink).constData()), 0);
    for (const QString& name : {other->database(), link, hardLink}) {
        for (const Door& door : kDoors) {
            SCOPED_TRACE(std::string(door.name) + " via " + name.toStdString());
            WorkingDatabaseLock lock;
            const auto w = startPointedAt(lock, name);
            const QByteArray dumped = dump(other->database()), before = bytes(other->database());
            ASSERT_FALSE(dumped.isEmpty());
            TempFolder target;
            door.act(*w, target);

            const QString refusal = QStringLiteral("Veritabanı dosyası kullanımda: ") + name;
            const QString holder = QStringLiteral("işlem %1").arg(other->processId());
            bool named = false;
            for (const QString& text : dialogs.texts()) named = named || (text.contains(refusal) && text.contains(holder));
            EXPECT_TRUE(named) << dialogs.texts().join(u'\n').toStdString();
            for (const char* success : {"başarıyla", "tamamlandı"})
                EXPECT_FALSE(dialogs.texts().join(u'\n').contains(QString::fromUtf8(success)))
                    << dialogs.texts().join(u'\n').toStdString();
            if (auto* repair = w->screen(QStringLiteral("Form20"))) {
                const QAbstractItemModel* steps =
                    repair->findChild<QAbstractItemView*>(QStringLiteral("List1"))->model();
                ASSERT_GT(steps->rowCount(), 0);
                EXPECT_EQ(steps->rowCount(), 1)
                    << steps->index(steps->rowCount() - 1, 0).data().toString().toStdString();
            }
            EXPECT_TRUE(dump(other->database()) == dumped) << "the other copy's data changed";
            EXPECT_TRUE(bytes(other->database()) == before) << "the other copy's file was written";
            EXPECT_TRUE(locked(programDb)) << "this copy keeps its own lock";
            EXPECT_TRUE(QDir(target.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        }
    }
}

// Pointed at a free file, the first action through any door locks it and lets
// the old file go, so no other copy can start on the new one.
TEST_F(OneCopyPerDatabase, EveryDoorToAFreeFileMovesTheLockThere) {
    for (const Door& door : kDoors) {
        SCOPED_TRACE(door.name);
        const QString next = folder.file(QStringLiteral("yeni/Veri.mdb"));
        QDir().mkpath(QFileInfo(next).absolutePath());
        QFile::remove(next);
        writeFactoryDatabase(next);
        {
            WorkingDatabaseLock lock;
            const auto w = startPointedAt(lock, next);
            EXPECT_FALSE(locked(next)) << "no lock before the first action";
            TempFolder target;
            door.act(*w, target);
            EXPECT_FALSE(dialogs.texts().join(u'\n').contains(QStringLiteral("kullanımda")))
                << dialogs.texts().join(u'\n').toStdString();
            EXPECT_TRUE(locked(next));
            EXPECT_FALSE(locked(programDb)) << "the old file is let go";
        }
        EXPECT_FALSE(locked(next)) << "the lock ends with this copy";
    }
}

// The settings rows are read from the program folder's own file whatever
// holds it, but written there only while no other copy works on that file:
// the save is refused with the lock message and writes nothing; once the other
// copy has ended, the same save goes through. Reading and saving the settings
// moves no lock of this copy.
TEST_F(OneCopyPerDatabase, TheSettingsFileIsReadAsideAndSavedOnlyWhenNoOtherCopyWorksOnIt) {
    const QString free = folder.file(QStringLiteral("serbest/Veri.mdb"));
    QDir().mkpath(QFileInfo(free).absolutePath());
    writeFactoryDatabase(free);
    exec(programDb, QStringLiteral("update ayarlar set veritabani=?, yazici='Ofis', kdv_orani='8'"), {free});
    WorkingDatabaseLock lock;
    ASSERT_TRUE(startUp(lock, QStringLiteral("Ofis"), {QStringLiteral("Ofis")}));
    EXPECT_TRUE(locked(free));

    // Another copy, started from a folder of its own, works on this copy's settings file.
    const QString factory = folder.file(QStringLiteral("fabrika.mdb"));
    writeFactoryDatabase(factory);
    exec(factory, QStringLiteral("update ayarlar set veritabani=?, yazici='Ofis'"), {programDb});
    ProgramCopy holder(QStringLiteral(BELGEON_PROGRAM), folder.file(QStringLiteral("b")), factory);
    ASSERT_TRUE(holder.start(programDb)) << holder.errors();

    MainWindow w;
    registerScreens(w);
    w.show();
    auto box = [](QWidget* s, int i) { return s->findChild<QLineEdit*>(QStringLiteral("Text1(%1)").arg(i)); };
    // What the file holds, as another program reads it (no lock of this copy in the way).
    auto read = [](const QString& path, const char* sql) {
        const WorkingDatabaseLock outside;
        return Database::open(path).scalar(QString::fromUtf8(sql));
    };

    // The stored values show; the save is refused and writes nothing.
    QWidget* s = w.openScreen(QStringLiteral("Form11"));
    EXPECT_EQ(box(s, 0)->text(), QStringLiteral("8"));
    EXPECT_EQ(box(s, 1)->text(), free);
    typeInto(box(s, 0), QStringLiteral("9"));
    dialogs.clear();
    QTest::keyClick(box(s, 1), Qt::Key_F2);
    ASSERT_EQ(dialogs.messages().size(), 1) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.texts()[0].contains(QStringLiteral("Veritabanı dosyası kullanımda: ") + programDb))
        << dialogs.texts()[0].toStdString();
    EXPECT_TRUE(dialogs.texts()[0].contains(QStringLiteral("işlem %1").arg(holder.processId())))
        << dialogs.texts()[0].toStdString();
    EXPECT_EQ(read(programDb, "select kdv_orani from ayarlar").toString(), QStringLiteral("8"));
    EXPECT_TRUE(locked(free)) << "this copy kept its lock";

    // The other copy has ended: the same save goes through, and takes no lock along.
    holder.end();
    dialogs.clear();
    QTest::keyClick(box(s, 1), Qt::Key_F2);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Ayarlar Kaydedildi")});
    EXPECT_EQ(read(programDb, "select kdv_orani from ayarlar").toString(), QStringLiteral("9"));
    EXPECT_EQ(read(programDb, "select veritabani from ayarlar").toString(), free);
    EXPECT_TRUE(locked(free)) << "this copy kept its lock";
    EXPECT_FALSE(locked(programDb)) << "the save let the settings file go";
    dialogs.clear();
    kDoors[0].act(w, folder);
    EXPECT_TRUE(dialogs.texts().join(u'\n').contains(QStringLiteral("başarıyla"))) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(read(free, "select count(*) from MUSTERI").toInt(), 1);
}

}  // namespace
