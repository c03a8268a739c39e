// The live invoice print settings without a window: the load sequence, a
// design applied, the save and the factory reset, export and mail, on a real
// database, the private print scheduler and a loopback SMTP server.
#include "shell/live_settings_fixture.h"

#include "platform/mail/smtp_test_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <cerrno>
#include <system_error>

using namespace belgeon;
using namespace belgeon::test;

namespace {

// Adds nothing to LiveSettingsTest, so every test below works through its members: programDb,
// dialogs, printers, boxes, folder and live().
class LivePrintSettingsTest : public LiveSettingsTest {};

// Turns key and rectangle pairs into designer labels, in the order given, copying x, y, width and
// height into left, top, width and height. For example, {"Unvan", {2.504, 4.006, 8, 0.5}} gives a
// label with left 2.504 and top 4.006. The save test later finds these as 2.5 and 4.01 in the
// written file.
designer::Labels labelsOf(const QList<std::pair<const char*, QRectF>>& placed) {
    designer::Labels labels;
    for (const auto& [key, r] : placed) {
        designer::FieldLabel l;
        l.key = QString::fromLatin1(key);
        l.left = r.x();
        l.top = r.y();
        l.width = r.width();
        l.height = r.height();
        labels << l;
    }
    return labels;
}

}  // namespace

TEST_F(LivePrintSettingsTest, LoadWithoutAWindowTakesTheFilesPositionsAndTheStoredSettings) {
    writeLayout(QStringLiteral("BENIM.TXT"), kSmallLayout);
    // The stored row names the design and differs from it where the test can tell which one wins:
    // the font, the line start "9,5" and the VAT, subtotal and copies settings.
    exec(programDb,
         QStringLiteral("UPDATE AYARLAR SET dizaynadi = 'BENIM.TXT', yazitipi = 'Courier New', form_adi = 'Fatura', "
                        "faturahareketleri_ust = '9,5', kdvbas = 1, aratoplambas = 0, kopya_adeti = 2 WHERE id = 1"));
    // Before loading, the current printer is "Diger", so the check after the load shows that the
    // load itself switched it.
    ASSERT_EQ(currentPrinterName(), QStringLiteral("Diger"));
    ASSERT_TRUE(live().ensureLoaded(printers, boxes));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(u'\n').toStdString();

    const PrintSettings& v = live().values();
    EXPECT_EQ(v.yazitipi, QStringLiteral("Courier New"));  // the stored row over the file's header
    EXPECT_TRUE(v.kdvbas);
    EXPECT_FALSE(v.aratoplambas);
    EXPECT_EQ(v.copyCount(), 2);
    // The line start comes back as the stored text "9,5", comma included, not as a number.
    EXPECT_EQ(live().storedLineStart(), QStringLiteral("9,5"));
    EXPECT_EQ(currentPrinterName(), QStringLiteral("FaturaYazici"));  // the stored printer is current
    // The custom paper of 595 x 425 points.
    EXPECT_NEAR(live().paperSizeCm().width(), 595 / 72.0 * 2.54, 0.01);
    EXPECT_NEAR(live().paperSizeCm().height(), 425 / 72.0 * 2.54, 0.01);
    // The file's three fields are the placed ones.
    Database db = Database::open(programDb);
    EXPECT_EQ(placedFields(db, LayoutKind::Invoice).size(), 3);

    // A second reader finds them loaded: nothing is read again.
    exec(programDb, QStringLiteral("UPDATE AYARLAR SET yazitipi = 'Başka' WHERE id = 1"));
    EXPECT_TRUE(live().ensureLoaded(printers, boxes));
    EXPECT_EQ(live().values().yazitipi, QStringLiteral("Courier New"));
}

TEST_F(LivePrintSettingsTest, ADesignFileThatCannotBeAppliedLeavesTheLayoutTableWhole) {
    // IRS.TXT exists and can be read, but the load refuses to apply it as an invoice design. It
    // sits beside a missing file and a name that climbs out of the layout folder.
    writeLayout(QStringLiteral("IRS.TXT"), "\"Arial\"\r\n\"10\"\r\n\"A4\"\r\n\"0,50\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n"
                                           "\"10,50\"\r\n\"Unvan\",2,4,9,0.5\r\n");
    // Only the size of the database is compared at the end, after several loads and one
    // applyDesign call.
    const QByteArray database = bytesOf(programDb);
    const struct {
        const char* design;
        const char* says;
    } cases[] = {
        {"YOK.TXT", "okunamadı"},
        {"IRS.TXT", "bir fatura dizayn dosyası değil"},
        {"../FATURA.MDB", "bir dizayn adı olamaz"},
    };
    const QStringList before = layoutTable();
    for (const auto& c : cases) {
        // Unloading first makes each load read the new design name again instead of keeping the
        // earlier result.
        live().unload();
        dialogs.clear();
        exec(programDb, QStringLiteral("UPDATE AYARLAR SET dizaynadi = ? WHERE id = 1"), {QString::fromLatin1(c.design)});
        // A design that cannot be applied does not fail the load. It gives exactly one message and
        // leaves the layout table as it was.
        EXPECT_TRUE(live().load(printers, boxes)) << c.design;
        ASSERT_EQ(dialogs.messages().size(), 1) << c.design;
        EXPECT_TRUE(dialogs.messages()[0].text.contains(QString::fromUtf8(c.says))) << dialogs.texts()[0].toStdString();
        EXPECT_EQ(layoutTable(), before) << c.design;
    }
    // The same when a design is chosen later: nothing changes, the name stays.
    dialogs.clear();
    // After the loop the loaded name is the last case's "../FATURA.MDB". A failed applyDesign
    // keeps that name and does not take "IRS.TXT".
    EXPECT_FALSE(live().applyDesign(QStringLiteral("IRS.TXT"), printers, boxes));
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(live().values().dizaynadi, QStringLiteral("../FATURA.MDB"));
    EXPECT_EQ(layoutTable(), before);
    EXPECT_EQ(bytesOf(programDb).size(), database.size());
}

TEST_F(LivePrintSettingsTest, AnEmptyLayoutTableOffersTheFactoryResetOnce) {
    // With DIZAYN emptied, loading asks whether to reset to the factory layout. The three answers
    // below are Unanswered, No and the dialogs' default.
    exec(programDb, QStringLiteral("DELETE FROM DIZAYN"));
    exec(programDb, QStringLiteral("UPDATE AYARLAR SET dizaynadi = 'BASKA.TXT', form_adi = 'A5', "
                                   "faturahareketleri_ust = '9', satirarasi = '1' WHERE id = 1"));
    const QStringList row = settingsRow();
    const QString question = QStringLiteral("Fatura dizaynı standart değerlere alınacak, Emin misiniz ?");

    // Nobody answers (the program ends): nothing loads, and the question comes again.
    dialogs.answer(MsgResult::Unanswered);
    int told = 0;
    // A subscriber counts change notices. An unanswered question must end the load without sending
    // any notice.
    const int id = live().subscribe([&told](LivePrintSettings::Change) { ++told; });
    EXPECT_FALSE(live().load(printers, boxes));
    live().unsubscribe(id);
    EXPECT_FALSE(live().isLoaded());
    EXPECT_EQ(told, 0);
    EXPECT_EQ(dialogs.texts(), QStringList{question});
    EXPECT_TRUE(layoutTable().isEmpty());

    dialogs.clear();
    // With No, the load succeeds on the stored row (form "A5") and leaves the table empty. The
    // same question is asked again because nothing was reset.
    dialogs.answer(MsgResult::No);
    ASSERT_TRUE(live().load(printers, boxes));
    EXPECT_EQ(dialogs.texts(), QStringList{question});
    EXPECT_TRUE(layoutTable().isEmpty());
    EXPECT_EQ(live().values().form_adi, QStringLiteral("A5"));

    live().unload();
    dialogs.clear();
    // Removing DIZAYN.TXT first shows that the reset writes the factory design file anew, byte for
    // byte what storedLayoutBytes gives.
    QFile::remove(layoutPath(QStringLiteral("DIZAYN.TXT")));
    ASSERT_TRUE(live().load(printers, boxes));  // answered Yes
    EXPECT_EQ(dialogs.texts(), QStringList{question});
    EXPECT_EQ(layoutTable().size(), factoryInvoiceLayout().size());
    EXPECT_EQ(bytesOf(layoutPath(QStringLiteral("DIZAYN.TXT"))), storedLayoutBytes());
    const PrintSettings& v = live().values();
    EXPECT_EQ(v.dizaynadi, QStringLiteral("DIZAYN.TXT"));
    // The reset replaces the row's "A5", "9" and "1" with the factory header: A4, line start
    // "10,50", line spacing "0,50" and a page 29.7 cm high.
    EXPECT_EQ(v.form_adi, QStringLiteral("A4"));
    EXPECT_EQ(v.hareketleri_ust, QStringLiteral("10,50"));
    EXPECT_EQ(v.satirarasi, QStringLiteral("0,50"));
    EXPECT_NEAR(live().paperSizeCm().height(), 29.7, 1e-9);
    EXPECT_EQ(settingsRow(), row);  // stored only by a save
}

TEST_F(LivePrintSettingsTest, AChosenDesignGivesItsHeaderToTheSettingsButNotToTheStoredRow) {
    // A5.TXT is the small layout with its paper set to A5 and its #FALSE# flags turned to #TRUE#.
    // Only flags the file carries can change.
    writeLayout(QStringLiteral("A5.TXT"), QByteArray(kSmallLayout).replace("\"A4\"", "\"A5\"").replace("#FALSE#", "#TRUE#"));
    exec(programDb, QStringLiteral("UPDATE AYARLAR SET masrafbas = 0, tevkifatbas = 0, kopya_adeti = 3 WHERE id = 1"));
    ASSERT_TRUE(live().load(printers, boxes));
    const QStringList row = settingsRow();
    ASSERT_TRUE(live().applyDesign(QStringLiteral("A5.TXT"), printers, boxes));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    const PrintSettings& v = live().values();
    EXPECT_EQ(v.form_adi, QStringLiteral("A5"));
    EXPECT_TRUE(v.tevkifatbas);
    // The row set masrafbas and tevkifatbas to 0. Afterwards tevkifatbas follows the file and
    // masrafbas keeps the row's value, as do the copies (3) and the printer.
    EXPECT_FALSE(v.masrafbas);  // not carried by the file
    EXPECT_EQ(v.copyCount(), 3);
    EXPECT_EQ(v.yazici, QStringLiteral("FaturaYazici"));
    EXPECT_EQ(v.dizaynadi, QStringLiteral("A5.TXT"));
    // A5 paper is 21 cm high, so the header's paper form sets the page size too.
    EXPECT_NEAR(live().paperSizeCm().height(), 21, 1e-9);
    EXPECT_EQ(settingsRow(), row);
}

// Each case leaves one check failing with every earlier check passing. The message shown gives the
// order: design name, printer, font, size, then line start.
TEST_F(LivePrintSettingsTest, SaveChecksInOrderAndWritesNothingWhenOneFails) {
    ASSERT_TRUE(live().load(printers, boxes));
    const QStringList row = settingsRow();
    const QStringList table = layoutTable();
    const QByteArray database = bytesOf(programDb);
    const QStringList files = QDir(layoutDir()).entryList(QDir::Files);
    const struct {
        const char* name;
        const char* printer;
        const char* font;
        const char* size;
        const char* lineStart;
        const char* says;
        LivePrintSettings::SaveOutcome outcome;
    } cases[] = {
        {"", " ", " ", " ", "x", "Dizayn adı boş bırakılamaz!", LivePrintSettings::SaveOutcome::DesignNameRefused},
        {"../FATURA.MDB", "P", "F", "9", "1", "bir dizayn adı olamaz", LivePrintSettings::SaveOutcome::DesignNameRefused},
        {"A.TXT", "  ", " ", " ", "x", "Yazıcı seçmelisiniz!", LivePrintSettings::SaveOutcome::Refused},
        {"A.TXT", "P", " ", " ", "x", "Yazı fontunu seçmelisiniz!", LivePrintSettings::SaveOutcome::Refused},
        {"A.TXT", "P", "F", "  ", "x", "Yazı boyutunu seçmelisiniz!", LivePrintSettings::SaveOutcome::Refused},
        {"A.TXT", "P", "F", "9", "on", "bir sayı olmalıdır", LivePrintSettings::SaveOutcome::Refused},
    };
    for (const auto& c : cases) {
        dialogs.clear();
        PrintSettings& v = live().edit();
        v.dizaynadi = QString::fromUtf8(c.name);
        v.yazici = QString::fromUtf8(c.printer);
        v.yazitipi = QString::fromUtf8(c.font);
        v.yaziboyutu = QString::fromUtf8(c.size);
        v.hareketleri_ust = QString::fromUtf8(c.lineStart);
        // An empty label list is passed, so a refusal cannot depend on any field position.
        EXPECT_EQ(live().save({}, boxes), c.outcome) << c.says;
        ASSERT_EQ(dialogs.messages().size(), 1) << c.says;
        EXPECT_TRUE(dialogs.texts()[0].contains(QString::fromUtf8(c.says))) << dialogs.texts()[0].toStdString();
    }
    // After six refused saves, nothing has changed: the row, the layout table, the database bytes
    // and the layout folder's file list.
    EXPECT_EQ(settingsRow(), row);
    EXPECT_EQ(layoutTable(), table);
    EXPECT_EQ(bytesOf(programDb), database);
    EXPECT_EQ(QDir(layoutDir()).entryList(QDir::Files), files);
}

TEST_F(LivePrintSettingsTest, ATextTheLayoutFileCannotHoldOrCopiesOfNoCopyAreRefusedNamingTheirBox) {
    const struct {
        // A pointer to a PrintSettings member lets one table test a different box in each case.
        QString PrintSettings::*field;
        const char* value;
        const char* says;
    } cases[] = {
        {&PrintSettings::dipnot1, "5\" vida teslim", "Dipnot 1 kutusundaki metin çift tırnak (\") içeremez"},
        {&PrintSettings::dipnot2, "5\" vida, 3 adet", "Dipnot 2 kutusundaki metin çift tırnak"},
        {&PrintSettings::genelnot, "Teslim \"hemen\"", "Genel Not kutusundaki metin çift tırnak"},
        {&PrintSettings::yazitipi, "Arial \"Dar\"", "Yazı Tipi kutusundaki metin çift tırnak"},
        {&PrintSettings::form_adi, "Fatura\"", "Kağıt kutusundaki metin çift tırnak"},
        {&PrintSettings::satirarasi, "0,5\"", "Satırlar Arası Boşluk (cm) kutusundaki metin çift tırnak"},
        {&PrintSettings::genelnot, "a\u4e2db", "Genel Not kutusundaki metin \"\u4e2d\" karakteri içeremez"},
        {&PrintSettings::kopya_adeti, "0", "Kopya Ad. 1 ya da daha büyük bir sayı olmalıdır"},
        {&PrintSettings::kopya_adeti, "abc", "Kopya Ad. 1 ya da daha büyük bir sayı olmalıdır"},
        {&PrintSettings::kopya_adeti, "0,9", "Kopya Ad. 1 ya da daha büyük bir sayı olmalıdır"},
    };
    // The same refusals must hold for both the invoice and the waybill settings.
    for (LivePrintSettings* settings : {&LivePrintSettings::invoice(), &LivePrintSettings::waybill()}) {
        ASSERT_TRUE(settings->load(printers, boxes));
        const LayoutKind kind = settings->kind();
        const QStringList row = settingsRow(kind);
        const QStringList files = QDir(layoutDir()).entryList(QDir::Files);
        for (const auto& c : cases) {
            dialogs.clear();
            PrintSettings& v = settings->edit();
            // These values pass every earlier check, so only the field under test can cause the
            // refusal.
            v.dizaynadi = QStringLiteral("YENİ.TXT");
            v.yazitipi = QStringLiteral("Arial");
            v.yaziboyutu = QStringLiteral("10");
            v.hareketleri_ust = QStringLiteral("10,5");
            // The field's old value is put back after each case, so the next case starts from
            // valid settings.
            const QString before = v.*c.field;
            v.*c.field = QString::fromUtf8(c.value);
            EXPECT_EQ(settings->save({}, boxes), LivePrintSettings::SaveOutcome::Refused) << c.value;
            ASSERT_EQ(dialogs.messages().size(), 1) << c.value;
            // The message starts with the box's name and ends with the refused value in double
            // quotes, e.g. ends with "0,9".
            EXPECT_TRUE(dialogs.texts()[0].startsWith(QString::fromUtf8(c.says))) << dialogs.texts()[0].toStdString();
            EXPECT_TRUE(dialogs.texts()[0].endsWith(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.value))))
                << dialogs.texts()[0].toStdString();
            v.*c.field = before;
        }
        EXPECT_EQ(settingsRow(kind), row);
        EXPECT_EQ(QDir(layoutDir()).entryList(QDir::Files), files);
    }
}

TEST_F(LivePrintSettingsTest, SaveStoresRowTableAndFileTogether) {
    ASSERT_TRUE(live().load(printers, boxes));
    PrintSettings& v = live().edit();
    v.dizaynadi = QStringLiteral("YENİ.TXT");
    v.yazitipi = QStringLiteral("Liberation Serif");
    v.yaziboyutu = QStringLiteral("11");
    v.form_adi = QStringLiteral("Fatura");
    v.satirarasi = QStringLiteral("0,6");
    v.hareketleri_ust = QStringLiteral("11,25");
    v.dipnot1 = QStringLiteral("İade 7 gün");
    v.kopya_adeti = QString();  // an empty copies box stores Null: one copy
    v.kdvbas = false;           // the subtotal caption
    v.aratoplambas = true;      // the VAT caption
    v.masrafbas = false;
    v.arkaplan = QStringLiteral("/resimler/form.jpg");
    // Miktar is given a top of 3, but the file gets 11.25, the line start. In the written file,
    // Unvan's 2.504 and 4.006 become 2.5 and 4.01, and Miktar comes after FaturaNo.
    const auto labels = labelsOf({{"Unvan", {2.504, 4.006, 8, 0.5}},
                                  {"Miktar", {14, 3, 2.5, 0.5}},  // a line column goes to the line start
                                  {"FaturaNo", {15, 2.25, 3, 0.5}}});
    // Passing means one message with the "Fatura Dizaynı" title, and the row, the table and
    // YENİ.TXT all saved.
    ASSERT_EQ(live().save(labels, boxes), LivePrintSettings::SaveOutcome::Saved);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Ayarlar başarıyla kaydedildi."));
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Fatura Dizaynı"));

    Database db = Database::open(programDb);
    const RecordSet rs = db.query(QStringLiteral("SELECT * FROM AYARLAR WHERE id = 1"));
    // The record's fields are optional. Dereferencing them means each was stored non-null, while
    // kopya_adeti must be null.
    const SettingsRecord r = readRecord<SettingsRecord>(rs, 0);
    EXPECT_EQ(*r.dizaynadi, QStringLiteral("YENİ.TXT"));
    EXPECT_EQ(*r.yazitipi, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(*r.faturahareketleri_ust, QStringLiteral("11,25"));
    EXPECT_FALSE(r.kopya_adeti.has_value());
    EXPECT_FALSE(*r.kdvbas);
    EXPECT_TRUE(*r.aratoplambas);
    EXPECT_FALSE(*r.masrafbas);
    EXPECT_EQ(*r.arkaplan, QStringLiteral("/resimler/form.jpg"));
    // The printer was not edited, so the row keeps the printer that was current when loading.
    EXPECT_EQ(*r.yazici, QStringLiteral("FaturaYazici"));
    const QByteArray file = bytesOf(layoutPath(QStringLiteral("YENİ.TXT")));
    EXPECT_EQ(file, storedLayoutBytes());
    EXPECT_TRUE(file.endsWith("\"Unvan\",2.5,4.01,8,0.5\r\n\"FaturaNo\",15,2.25,3,0.5\r\n\"Miktar\",14,11.25,2.5,0.5\r\n"))
        << file.constData();
    EXPECT_TRUE(file.contains("#FALSE#\r\n#TRUE#\r\n"));  // line 10 kdvbas, line 11 aratoplambas
}

TEST_F(LivePrintSettingsTest, ASaveThatCannotWriteItsFileChangesNothing) {
    ASSERT_TRUE(live().load(printers, boxes));
    const QStringList row = settingsRow();
    const QStringList table = layoutTable();
    // The layout folder is a plain file: nothing can be written in it.
    QDir(layoutDir()).removeRecursively();
    QFile blocker(layoutDir());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    live().edit().yazitipi = QStringLiteral("Yeni Yazı");
    EXPECT_EQ(live().save(labelsOf({{"Unvan", {1, 1, 1, 1}}}), boxes), LivePrintSettings::SaveOutcome::Refused);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(QStringLiteral("Ayarlar kaydedilemedi."))) << dialogs.texts()[0].toStdString();
    // The folder named, with the cause in Turkish and the system's text after it.
    const QString cause = QStringLiteral("'%1' klasörü oluşturulamadı: yolun bir parçası klasör değil (%2)")
                              .arg(layoutDir(), QString::fromStdString(std::generic_category().message(ENOTDIR)));
    // The cause follows a line break after the "Ayarlar kaydedilemedi." opening.
    EXPECT_TRUE(dialogs.texts()[0].endsWith(u'\n' + cause)) << dialogs.texts()[0].toStdString();
    EXPECT_EQ(settingsRow(), row);
    EXPECT_EQ(layoutTable(), table);
    // A failed save leaves the settings loaded, so the user can keep editing.
    EXPECT_TRUE(live().isLoaded());
    // The same for the factory reset.
    dialogs.clear();
    // The factory reset must write the same file and fails the same way. The test only needs the
    // cause to appear among the dialogs, and the table stays whole.
    EXPECT_FALSE(live().reset(printers, boxes));
    EXPECT_EQ(layoutTable(), table);
    EXPECT_TRUE(dialogs.texts().contains(cause)) << dialogs.texts().join(u'|').toStdString();
}

// A save whose commit fails (another connection reads the database) puts the
// design file back as it was; a design that is a link stays a link, and the
// file it leads to gets its former bytes back, or is not left made.
TEST_F(LivePrintSettingsTest, ASaveThatCannotCommitPutsALinkedDesignBack) {
    // The shared file lives outside the layout folder. The design in the layout folder is only a
    // symbolic link to it.
    TempFolder shared;
    const QString design = layoutPath(QStringLiteral("ORTAK.TXT"));
    const struct {
        const char* what;
        bool former;  // the shared file is there before the save
    } cases[] = {{"a link to a shared design", true}, {"a link to a shared design not made yet", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both the link and its target are removed before each case, so each case starts from
        // nothing.
        QFile::remove(design);
        QFile::remove(shared.file("ORTAK.TXT"));
        if (c.former) {
            QFile f(shared.file("ORTAK.TXT"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("eski\r\n");
        }
        // symlink(target, link) returns 0 on success. Here it makes the link point at the shared
        // file, whether or not that file exists yet.
        ASSERT_EQ(::symlink(QFile::encodeName(shared.file("ORTAK.TXT")).constData(),
                            QFile::encodeName(design).constData()), 0);
        live().unload();
        dialogs.clear();
        ASSERT_TRUE(live().load(printers, boxes));
        // With the design name pointing at the link, the save writes through the link to the
        // shared file.
        live().edit().dizaynadi = QStringLiteral("ORTAK.TXT");
        const QStringList row = settingsRow();
        {
            Database reader = Database::open(programDb);
            // The reader opens a transaction and reads, then holds its lock until ROLLBACK.
            // Because of that lock, the saver's commit fails with Refused.
            reader.execute(QStringLiteral("BEGIN"));
            reader.query(QStringLiteral("SELECT count(*) FROM AYARLAR"));
            dialogs.clear();
            EXPECT_EQ(live().save(labelsOf({{"Unvan", {1, 1, 1, 1}}}), boxes),
                      LivePrintSettings::SaveOutcome::Refused);
            reader.execute(QStringLiteral("ROLLBACK"));
        }
        EXPECT_EQ(settingsRow(), row);
        // The restore keeps the link a link and does not put a plain file in its place.
        EXPECT_TRUE(QFileInfo(design).isSymLink());
        EXPECT_EQ(QFileInfo::exists(shared.file("ORTAK.TXT")), c.former);
        if (c.former) EXPECT_EQ(bytesOf(shared.file("ORTAK.TXT")), QByteArray("eski\r\n"));
        // Hidden entries are counted too. The shared folder holds only the former file, or
        // nothing, with no leftover temporary or backup file.
        EXPECT_EQ(QDir(shared.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
                  c.former ? 1 : 0);
    }
}

TEST_F(LivePrintSettingsTest, ResetShowsTheFactoryLayoutEvenWhenAnotherDesignIsCurrent) {
    writeLayout(QStringLiteral("BENIM.TXT"), kSmallLayout);
    exec(programDb, QStringLiteral("UPDATE AYARLAR SET dizaynadi = 'BENIM.TXT', form_adi = 'A5', "
                                   "faturahareketleri_ust = '9', satirarasi = '1' WHERE id = 1"));
    ASSERT_TRUE(live().load(printers, boxes));
    const QStringList row = settingsRow();
    const QStringList mine = layoutTable();

    // With No, reset returns false and keeps the current design's table and header ("A5").
    dialogs.answer(MsgResult::No);
    EXPECT_FALSE(live().reset(printers, boxes));
    EXPECT_EQ(layoutTable(), mine);
    EXPECT_EQ(live().values().form_adi, QStringLiteral("A5"));

    dialogs.clear();
    // With the default answer, the question is asked once and the reset goes ahead.
    EXPECT_TRUE(live().reset(printers, boxes));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Fatura dizaynı standart değerlere alınacak, Emin misiniz ?")});
    Database db = Database::open(programDb);
    // The factory rows are compared with the layout rows column by column on id, name, position
    // and size. Equal counts are required first.
    const RecordSet factory = db.query(QStringLiteral("SELECT id, alan_adi, dikey, yatay, en, boy FROM DIZAYN_DEFAULT ORDER BY id"));
    const RecordSet now = db.query(QStringLiteral("SELECT id, alan_adi, dikey, yatay, en, boy FROM DIZAYN ORDER BY id"));
    ASSERT_EQ(now.rowCount(), factory.rowCount());
    for (int r = 0; r < now.rowCount(); ++r) {
        for (int c = 0; c < 6; ++c) EXPECT_EQ(now.value(r, c), factory.value(r, c)) << r << "," << c;
    }
    EXPECT_EQ(bytesOf(layoutPath(QStringLiteral("DIZAYN.TXT"))), storedLayoutBytes());
    // The design that was current before, BENIM.TXT, keeps its bytes. The reset writes only
    // DIZAYN.TXT.
    EXPECT_EQ(bytesOf(layoutPath(QStringLiteral("BENIM.TXT"))), kSmallLayout);
    const PrintSettings& v = live().values();
    EXPECT_EQ(v.dizaynadi, QStringLiteral("DIZAYN.TXT"));
    EXPECT_EQ(v.form_adi, QStringLiteral("A4"));
    EXPECT_EQ(v.hareketleri_ust, QStringLiteral("10,50"));
    EXPECT_EQ(v.satirarasi, QStringLiteral("0,50"));
    EXPECT_EQ(settingsRow(), row);
}

TEST_F(LivePrintSettingsTest, ExportAndMailCarryTheStoredLayoutNotTheUnsavedOne) {
    SmtpTestServer smtp({});
    ASSERT_TRUE(smtp.ok()) << smtp.error().toStdString();
    // The mail goes to a loopback SMTP server on its own port, so the received message can be read
    // back.
    useMailServer(smtp.port());

    ASSERT_TRUE(live().load(printers, boxes));
    // An unsaved font that the stored bytes cannot contain, so export and mail show whether they
    // used the stored layout or the edited one.
    live().edit().yazitipi = QStringLiteral("Kaydedilmedi");
    const QByteArray stored = storedLayoutBytes();
    ASSERT_FALSE(stored.contains("Kaydedilmedi"));

    const QString exported = folder.file(QStringLiteral("disari.txt"));
    EXPECT_TRUE(live().exportDesign(exported, boxes));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Fatura dizaynı dosyaya kaydedildi.")});
    EXPECT_EQ(bytesOf(exported), stored);

    dialogs.clear();
    const QString copy = QDir(programDir).filePath(QStringLiteral("fatura_dizayn.txt"));
    // An empty recipient refuses the mail with a message, but the design copy in the program
    // folder is written before the check.
    EXPECT_FALSE(live().sendDesign(QString(), boxes));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Alıcı e-posta adresi boş bırakılmamalıdır!")});
    EXPECT_TRUE(QFileInfo::exists(copy));  // written all the same

    dialogs.clear();
    EXPECT_TRUE(live().sendDesign(QStringLiteral("bayi@ornek.com.tr"), boxes));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("E-posta başarıyla gönderildi.")});
    ASSERT_EQ(smtp.messages().size(), 1);
    EXPECT_EQ(smtp.messages()[0].value(QStringLiteral("subject")).toString(), QStringLiteral("Fatura Dizayn Dosyası"));
    // The server got exactly one message; its attachment is the stored layout, not the edited one.
    EXPECT_EQ(smtp.firstAttachment(), stored);
}

// ---------------------------------------------------------------- the waybill

TEST_F(LivePrintSettingsTest, TheWaybillSettingsLoadOnTheCurrentPrinterAndCarryTheDesignersCanvas) {
    writeLayout(QStringLiteral("BENIM.TXT"), kSmallWaybillLayout);
    const QString picture = folder.file(QStringLiteral("irsaliye.jpg"));
    // A plain red picture lets the canvas checks below tell picture pixels from the white page.
    QImage red(100, 100, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(picture, "JPG"));
    exec(programDb, QStringLiteral("UPDATE IRSALIYE_AYARLAR SET dizaynadi = 'BENIM.TXT', yazici = 'FaturaYazici', "
                                   "yazitipi = 'Courier New', arkaplan = ? WHERE id = 1"),
         {picture});
    // The invoice layout table is kept to show that loading the waybill leaves it untouched.
    const QStringList invoiceTable = layoutTable();
    LivePrintSettings& waybill = loadedWaybillPrintSettings();
    ASSERT_TRUE(waybill.isLoaded());
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(waybill.values().yazitipi, QStringLiteral("Courier New"));  // the stored row over the file
    EXPECT_EQ(waybill.values().genelnot, QString());
    EXPECT_EQ(waybill.values().yazici, QStringLiteral("FaturaYazici"));
    EXPECT_EQ(currentPrinterName(), QStringLiteral("Diger"));  // the waybill names no current printer
    Database db = Database::open(programDb);
    EXPECT_EQ(placedFields(db, LayoutKind::Waybill).size(), 3);
    EXPECT_EQ(layoutTable(), invoiceTable);
    // A paper form the printer lacks is not told; the size stays.
    waybill.setPaperForm(QStringLiteral("a4"), printers, boxes);
    waybill.setPrinter(QStringLiteral("FaturaYazici"), printers);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_FALSE(waybill.lastLookupFound());
    EXPECT_EQ(waybill.values().paperHeight, localeForm("29,7"));
    EXPECT_EQ(currentPrinterName(), QStringLiteral("Diger"));

    // The canvas a preview copies: A4 at 10 pixels a centimetre, the picture
    // 0.75 cm above its top, so its last 0.75 cm stay white.
    EXPECT_EQ(waybill.canvasScaleCm(), QSizeF(21, 29.7));
    // At 10 pixels a centimetre, A4 is 210 × 297 pixels. The picture sits 0.75 cm (7.5 px) above
    // the page, so it covers rows up to about 289.5: row 287 is red and row 292 is white.
    const QImage canvas = waybill.canvasImage(10);
    ASSERT_EQ(canvas.size(), QSize(210, 297));
    // JPEG compression shifts colours slightly, so red is tested as above 200 and green as below
    // 60.
    EXPECT_GT(qRed(canvas.pixel(100, 0)), 200);
    EXPECT_LT(qGreen(canvas.pixel(100, 0)), 60);
    EXPECT_GT(qRed(canvas.pixel(100, 287)), 200);
    EXPECT_EQ(canvas.pixel(100, 292), qRgb(255, 255, 255));
    waybill.removeBackground();
    // Without a background, the top row is white as well.
    EXPECT_EQ(waybill.canvasImage(10).pixel(100, 0), qRgb(255, 255, 255));
}

TEST_F(LivePrintSettingsTest, TheWaybillSaveWantsNoPrinterAndKeepsTheSizeOfARemovedField) {
    LivePrintSettings& waybill = LivePrintSettings::waybill();
    ASSERT_TRUE(waybill.load(printers, boxes));
    const QStringList row = settingsRow(LayoutKind::Waybill);
    const struct {
        const char* name;
        const char* font;
        const char* size;
        const char* says;
    } refused[] = {
        {"", " ", " ", "Dizayn adı boş bırakılamaz!"},
        {"A.TXT", " ", " ", "Yazı fontunu seçmelisiniz!"},
        {"A.TXT", "F", "  ", "Yazı boyutunu seçmelisiniz!"},
    };
    for (const auto& c : refused) {
        dialogs.clear();
        PrintSettings& v = waybill.edit();
        v.dizaynadi = QString::fromUtf8(c.name);
        v.yazitipi = QString::fromUtf8(c.font);
        v.yaziboyutu = QString::fromUtf8(c.size);
        // Only "not saved" is required here, with exactly that one message. The outcome value is
        // not fixed.
        EXPECT_NE(waybill.save({}, boxes), LivePrintSettings::SaveOutcome::Saved) << c.says;
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(c.says)});
    }
    EXPECT_EQ(settingsRow(LayoutKind::Waybill), row);

    // No printer, copies "2,5", one field on the canvas: saved.
    dialogs.clear();
    PrintSettings& v = waybill.edit();
    // A cleared printer does not refuse the waybill save.
    v.yazici.clear();
    v.yaziboyutu = QStringLiteral("9");
    v.kopya_adeti = QStringLiteral("2,5");
    const auto labels = labelsOf({{"Birim", {16.8, 3, 2.5, 0.5}}});
    ASSERT_EQ(waybill.save(labels, boxes), LivePrintSettings::SaveOutcome::Saved);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("İrsaliye Dizaynı"));
    // The copies box held "2,5". The column reads back as the integer 2.
    EXPECT_EQ(stored(programDb, QStringLiteral("SELECT kopya_adeti FROM IRSALIYE_AYARLAR WHERE id = 1")).toInt(), 2);
    EXPECT_EQ(bytesOf(layoutPath(QStringLiteral("A.TXT"))), storedLayoutBytes(LayoutKind::Waybill));
    // The line column at the line start; every other field off the layout with its size.
    const QStringList table = layoutTable(LayoutKind::Waybill);
    // A layout row reads id, key, left, top, width, height. Birim keeps its left of 16.8, and its
    // given top of 3 becomes 10.5, the line start the settings hold.
    EXPECT_TRUE(table.contains(QStringLiteral("16 Birim 16.8 10.5 2.5 0.5"))) << table.join(u'\n').toStdString();
    // Adres1 was not on the canvas. It is moved to 0, 0 and keeps its 18 × 2 size.
    EXPECT_TRUE(table.contains(QStringLiteral("2 Adres1 0 0 18 2"))) << table.join(u'\n').toStdString();
}
