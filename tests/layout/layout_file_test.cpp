/*
 * Exercises the layout text file: layoutFileBytes writes a LayoutFile as CRLF lines of quoted
 * header texts, bare #TRUE#/#FALSE#/#NULL# flag markers and one comma-separated line per field,
 * and parseLayoutFile and readLayoutFile read such bytes back under lenient rules. The tests cover
 * exact output bytes, code page 1254 and the characters it cannot hold, number text from
 * layoutNumberText, and reader rules such as value shifting. They also cover saving through
 * symbolic links, Turkish error messages, building a file from the database, and the files the
 * factory tool writes. Most tests build a LayoutFile directly and round-trip it through bytes or
 * disk.
 */
#include "layout/layout_file.h"

#include "layout/factory.h"
#include "db/schema.h"

#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

#include <cerrno>
#include <functional>
#include <system_error>

#include <gtest/gtest.h>

using namespace belgeon;
using belgeon::test::TempFolder;

namespace {

// An invoice layout with eight header texts, six flags and three fields; each field brace lists
// key, x, y, width and height in the order the written line shows them.
LayoutFile smallInvoiceLayout() {
    LayoutFile f;
    f.kind = LayoutKind::Invoice;
    f.texts = {QStringLiteral("Arial"), QStringLiteral("10"), QStringLiteral("A4"), QStringLiteral("0,50"),
               QStringLiteral(""),      QStringLiteral(""),   QStringLiteral(""),   QStringLiteral("10,50")};
    f.flags = {true, true, true, true, false, true};
    f.fields = {{"Unvan", 2.5, 4, 8, 0.5}, {"FaturaNo", 15, 2.25, 3, 0.5}, {"UrunAciklamasi", 3, 10.5, 6, 0.5}};
    return f;
}

// Reads a whole file; a failed open records a test failure and the empty result then fails any
// byte comparison.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

}  // namespace

// Eight header lines, six flag lines and three field lines make seventeen; texts are quoted, flags
// are bare markers, and numbers carry no trailing zeros.
TEST(LayoutFile, SmallInvoiceLayoutIsSeventeenLinesByteForByte) {
    const QByteArray expected =
        "\"Arial\"\r\n\"10\"\r\n\"A4\"\r\n\"0,50\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"10,50\"\r\n"
        "#TRUE#\r\n#TRUE#\r\n#TRUE#\r\n#TRUE#\r\n#FALSE#\r\n#TRUE#\r\n"
        "\"Unvan\",2.5,4,8,0.5\r\n\"FaturaNo\",15,2.25,3,0.5\r\n\"UrunAciklamasi\",3,10.5,6,0.5\r\n";
    EXPECT_EQ(layoutFileBytes(smallInvoiceLayout()), expected);

    // Parsing the exact bytes must give back equal texts and flags, so writer and reader agree on
    // the format.
    const LayoutFile back = parseLayoutFile(expected, LayoutKind::Invoice);
    EXPECT_EQ(back.texts, smallInvoiceLayout().texts);
    EXPECT_EQ(back.flags, smallInvoiceLayout().flags);
    ASSERT_EQ(back.fields.size(), 3);
    EXPECT_EQ(back.fields[1].key, "FaturaNo");
    EXPECT_EQ(*back.fields[1].y, 2.25);
}

// A waybill has no flag lines, so its field lines follow the eight header texts directly; a
// nullopt text and a nullopt field measure are both written unquoted as #NULL#.
TEST(LayoutFile, WaybillHeaderNullsAndTurkishTextInCodePage1254) {
    LayoutFile f;
    f.kind = LayoutKind::Waybill;
    f.texts = {QStringLiteral("Arial"), QStringLiteral("10"), QStringLiteral("A4"), QStringLiteral("0,50"),
               QStringLiteral("Şükrü Ğİıöç, x"), std::nullopt, QStringLiteral(""), QStringLiteral("10,50")};
    f.fields = {{"Unvan", 2.5, 4.25, 8, 1}, {"Miktar", 14, 10.5, std::nullopt, 0.5}};
    const QByteArray bytes = layoutFileBytes(f);
    // The Turkish letters must come out as single bytes of code page 1254, not as multi-byte
    // UTF-8.
    EXPECT_TRUE(bytes.startsWith("\"Arial\"\r\n\"10\"\r\n\"A4\"\r\n\"0,50\"\r\n\"\xDE\xFC\x6B\x72\xFC \xD0\xDD\xFD\xF6\xE7, x\"\r\n"
                                 "#NULL#\r\n\"\"\r\n\"10,50\"\r\n"));
    EXPECT_TRUE(bytes.endsWith("\"Unvan\",2.5,4.25,8,1\r\n\"Miktar\",14,10.5,#NULL#,0.5\r\n"));
    // A character code page 1254 lacks is written as '?', the rest of the file intact.
    f.texts[6] = QStringLiteral("a\u4e2db");
    // Only the unmapped character turns into one question mark; its neighbours keep their place in
    // the quoted text.
    EXPECT_TRUE(layoutFileBytes(f).contains("\"a?b\"\r\n"));
}

TEST(LayoutFile, EveryTextTheFileCanHoldReadsBackAsItWasAndADoubleQuoteIsRefused) {
    // Every character of code page 1254 from the blank on, the double quote aside.
    QString everyCharacter;
    // Each byte is decoded behind a fixed leading 0x80 byte, and mid(1) drops the character that
    // byte gives, leaving only the candidate.
    for (int byte = 0x20; byte <= 0xFF; ++byte) {
        if (byte == '"') continue;
        const QString character = decodeLayoutText(QByteArray(1, char(0x80)) + char(byte)).mid(1);
        if (character != QChar(QChar::ReplacementCharacter)) everyCharacter += character;  // seven bytes are no character
    }
    // 0x20 to 0xFF is 224 bytes; dropping the quote leaves 223, and the seven bytes that decode to
    // the replacement character leave 216.
    ASSERT_EQ(everyCharacter.size(), 216);
    // The samples hold commas, an apostrophe, outer blanks, an empty string, the file's own
    // markers, a bare number, a line break and symbols only the code page holds; each must read
    // back unchanged.
    const QString texts[] = {
        everyCharacter,
        QStringLiteral("5 vida teslim, 3 adet"),
        QStringLiteral("5' vida"),
        QStringLiteral("  boşluklu  "),
        QStringLiteral(""),
        QStringLiteral("#NULL#"),
        QStringLiteral("#TRUE#"),
        QStringLiteral("-1"),
        QStringLiteral(","),
        QStringLiteral("Satır 1\r\nSatır 2"),
        QStringLiteral("İade 7 gün içinde: € ‰"),
    };
    // Each sample fills every header text slot of both kinds, with one field after it, and the
    // bytes must pass layoutFileProblem and parse back to identical texts and the single Unvan
    // field.
    for (const QString& text : texts) {
        ASSERT_FALSE(layoutTextProblem(text)) << text.toStdString();
        for (LayoutKind kind : {LayoutKind::Invoice, LayoutKind::Waybill}) {
            LayoutFile f;
            f.kind = kind;
            // textFields gives the count of header texts for the kind, so exactly that many copies
            // are added.
            for (int i = 0; i < layoutConfiguration(kind).textFields.size(); ++i) f.texts << text;
            f.fields = {{"Unvan", 2.5, 4, 8, 0.5}};
            const QByteArray bytes = layoutFileBytes(f);
            EXPECT_FALSE(layoutFileProblem(bytes, kind)) << text.toStdString();
            const LayoutFile back = parseLayoutFile(bytes, kind);
            EXPECT_EQ(back.texts, f.texts) << text.toStdString();
            ASSERT_EQ(back.fields.size(), 1) << text.toStdString();
            EXPECT_EQ(back.fields[0].key, "Unvan");
        }
    }

    // What the file cannot hold is named; a double quote is never written.
    EXPECT_EQ(layoutTextProblem(QStringLiteral("5\" vida, 3 adet")), QStringLiteral("çift tırnak (\")"));
    EXPECT_EQ(layoutTextProblem(QStringLiteral("10 ₺")), QStringLiteral("\"₺\" karakteri"));  // the lira sign came later
    // layoutFileBytes throws on a double quote in a header text or in a field key, so no file
    // whose quoting would break is produced.
    LayoutFile f = smallInvoiceLayout();
    f.texts[4] = QStringLiteral("5\" vida, 3 adet");
    EXPECT_THROW(layoutFileBytes(f), LayoutFileError);
    f = smallInvoiceLayout();
    f.fields[0].key = QStringLiteral("Un\"van");
    EXPECT_THROW(layoutFileBytes(f), LayoutFileError);
}

TEST(LayoutFile, NumbersArePlainWithoutTrailingZerosAndSingleValuesKeepSevenDigits) {
    const struct {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {2.5, 15, "2.5"},         {3, 15, "3"},           {10.5, 15, "10.5"},     {0.5, 15, "0.5"},
        {double(2.35f), 7, "2.35"},  // a Single stored as 2.3499999046...
        {double(12.35f), 7, "12.35"}, {double(0.1f), 7, "0.1"}, {2.3499999, 15, "2.3499999"},
        {-1.25, 15, "-1.25"},     {0, 15, "0"},           {-0.0, 7, "0"},         {120, 7, "120"},
        {0.00001, 15, "0.00001"}, {1234567.8, 7, "1234568"}, {29.7, 15, "29.7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(layoutNumberText(c.value, c.digits), QLatin1String(c.text)) << c.value;
    }
}

TEST(LayoutFile, ReaderTakesValuesInSequenceByItsRules) {
    // Header texts, then flags: only #TRUE# or -1 tick; 1, quoted text, #NULL# and empty clear.
    const QByteArray file =
        "\"Arial, Bold\"\r\n10\r\n\"A4\"junk\r\n  \"0,50\"\r\n#NULL#\r\n\"\"\r\n\"\"\r\n\"10,50\"\r\n"
        "#TRUE#\r\n-1\r\n1\r\n\"#TRUE#\"\r\n#NULL#\r\n0\r\n\r\n"
        "\"unvan\",.5,\"0,5\", 1 2.5 ,#NULL#\r\n"
        "\"FaturaNo\",abc,-3.25x,7,8\r\n"
        "\r\n\r\n";
    const LayoutFile f = parseLayoutFile(file, LayoutKind::Invoice);
    ASSERT_EQ(f.texts.size(), 8);
    EXPECT_EQ(*f.texts[0], "Arial, Bold");  // a comma inside quotes stays
    EXPECT_EQ(*f.texts[1], "10");           // a bare number in a text line is its digits
    EXPECT_EQ(*f.texts[2], "A4");           // what follows the closing quote is dropped
    EXPECT_EQ(*f.texts[3], "0,50");
    EXPECT_FALSE(f.texts[4].has_value());
    EXPECT_EQ(f.flags, (QList<std::optional<bool>>{true, true, false, false, false, false}));
    ASSERT_EQ(f.fields.size(), 2);  // blank lines carry no values
    EXPECT_EQ(f.fields[0].key, "unvan");
    EXPECT_EQ(*f.fields[0].x, 0.5);
    EXPECT_EQ(*f.fields[0].y, 0.0);       // "0,5" between quotes reads as 0
    EXPECT_EQ(*f.fields[0].width, 12.5);  // blanks inside a number are ignored
    EXPECT_EQ(*f.fields[0].height, 0.0);  // #NULL# measure is 0
    // Text that is no number reads as 0, and a number followed by letters keeps its leading part:
    // abc gives 0, -3.25x gives -3.25.
    EXPECT_EQ(*f.fields[1].x, 0.0);
    EXPECT_EQ(*f.fields[1].y, -3.25);
}

// Values are taken one after another regardless of commas inside numbers, so the unquoted 0,5
// becomes two values: x 0, y 5, width 4, height 3, and the trailing 1 starts a field that never
// gets its five values.
TEST(LayoutFile, BareDecimalCommaShiftsTheFollowingValuesAndAnIncompleteLineIsDropped) {
    const QByteArray file =
        "\"a\"\r\n\"b\"\r\n\"c\"\r\n\"d\"\r\n\"e\"\r\n\"f\"\r\n\"g\"\r\n\"h\"\r\n"
        "\"Unvan\",0,5,4,3,1\r\n";
    const LayoutFile f = parseLayoutFile(file, LayoutKind::Waybill);
    ASSERT_EQ(f.fields.size(), 1);
    EXPECT_EQ(*f.fields[0].x, 0.0);
    EXPECT_EQ(*f.fields[0].y, 5.0);
    EXPECT_EQ(*f.fields[0].height, 3.0);  // the sixth value ("1") starts a line that never completes
}

// The same text must read alike as code page 1254, as UTF-8 with a byte order mark and as UTF-8
// without one; parseLayoutFile gets no encoding, so it tells them apart from the bytes.
TEST(LayoutFile, ReadsUtf8AndCodePage1254Alike) {
    const QString text = QStringLiteral("İĞŞ ığş ÖÇÜ");
    QByteArray cp = "\"" + encodeCp1254(text) + "\"\r\n";
    QByteArray utf8 = "\xEF\xBB\xBF\"" + text.toUtf8() + "\"\r\n";
    QByteArray plainUtf8 = "\"" + text.toUtf8() + "\"\r\n";
    for (const QByteArray& bytes : {cp, utf8, plainUtf8}) {
        EXPECT_EQ(*parseLayoutFile(bytes, LayoutKind::Waybill).texts[0], text);
    }
}

// The fifth flag is set to true so a changed flag, not only the defaults, is shown to survive the
// trip through the disk.
TEST(LayoutFile, WriterAndReaderRoundTripThroughTheDisk) {
    TempFolder dir;
    LayoutFile f = smallInvoiceLayout();
    f.texts[4] = QStringLiteral("Satır 1\r\nSatır 2");  // a note with a line break survives
    f.flags[4] = true;
    const QString path = dir.file("DIZAYN.TXT");
    writeLayoutFile(path, f);
    const LayoutFile back = readLayoutFile(path, LayoutKind::Invoice);
    EXPECT_EQ(back.texts, f.texts);
    EXPECT_EQ(back.flags, f.flags);
    ASSERT_EQ(back.fields.size(), f.fields.size());
    for (int i = 0; i < f.fields.size(); ++i) {
        EXPECT_EQ(back.fields[i].key, f.fields[i].key);
        // Measures are compared as optionals, so a missing value read back where a number was
        // written would also fail.
        EXPECT_EQ(back.fields[i].x, f.fields[i].x);
        EXPECT_EQ(back.fields[i].y, f.fields[i].y);
        EXPECT_EQ(back.fields[i].width, f.fields[i].width);
        EXPECT_EQ(back.fields[i].height, f.fields[i].height);
    }
    // A file that cannot be written leaves no half file behind and says so.
    EXPECT_THROW(writeLayoutFile(dir.file("missing/DIZAYN.TXT"), f), LayoutFileError);
    EXPECT_THROW(readLayoutFile(dir.file("none.txt"), LayoutKind::Invoice), LayoutFileError);
}

// A design file saved where it stands: a link stays a link and the file it
// leads to (in a shared folder, through a chain of links, relative or whole)
// gets the save; a name as long as the folder takes still saves. Nothing is
// left beside either file.
TEST(LayoutFile, ASaveGoesThroughLinksAndTakesTheLongestName) {
    TempFolder layouts, shared;
    const QByteArray bytes = layoutFileBytes(smallInvoiceLayout());
    // The ASSERT inside the lambda only leaves the lambda on failure; names go through
    // QFile::encodeName to reach the file system in its own encoding.
    auto link = [](const QString& to, const QString& at) {
        ASSERT_EQ(::symlink(QFile::encodeName(to).constData(), QFile::encodeName(at).constData()), 0)
            << at.toStdString();
    };
    auto former = [](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write("eski\r\n");
    };
    auto entries = [](const TempFolder& f) {
        return QDir(f.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                        QDir::Name);
    };
    // 250 ASCII letters plus .TXT give 254 bytes; 125 letters of two UTF-8 bytes each plus .TXT
    // give 250 + 4 = 254 bytes as well.
    const QString longAscii = QString(250, u'A') + QStringLiteral(".TXT");   // 254 bytes
    const QString longTurkish = QString(125, u'Ş') + QStringLiteral(".TXT");  // 254 bytes in UTF-8
    // Each case prepares the folders, saves under name, and states which file must hold the bytes
    // and the exact entries each folder may hold afterwards, so any file left beside them fails.
    const struct {
        const char* what;
        QString name;                    // the design file saved, in `layouts`
        std::function<void()> make;      // what stands there before the save
        QString written;                 // the file that must hold the save
        QStringList layoutsAfter, sharedAfter;
    } cases[] = {
        {"a plain file", "DIZAYN.TXT", [] {}, layouts.file("DIZAYN.TXT"), {"DIZAYN.TXT"}, {}},
        {"a link to a shared file", "DIZAYN.TXT",
         [&] {
             former(shared.file("ORTAK.TXT"));
             link(shared.file("ORTAK.TXT"), layouts.file("DIZAYN.TXT"));
         },
         shared.file("ORTAK.TXT"), {"DIZAYN.TXT"}, {"ORTAK.TXT"}},
        {"a relative link to a link to a shared file", "DIZAYN.TXT",
         [&] {
             former(shared.file("ORTAK.TXT"));
             link(QStringLiteral("ORTAK.TXT"), shared.file("ARA.TXT"));
             // The relative target climbs out of layouts and into shared by its folder name, so it
             // resolves only while both temporary folders sit in the same parent.
             link(QStringLiteral("../") + QFileInfo(shared.path()).fileName() + QStringLiteral("/ARA.TXT"),
                  layouts.file("DIZAYN.TXT"));
         },
         shared.file("ORTAK.TXT"), {"DIZAYN.TXT"}, {"ARA.TXT", "ORTAK.TXT"}},
        {"a link to a shared file not made yet", "DIZAYN.TXT",
         [&] { link(shared.file("YENI.TXT"), layouts.file("DIZAYN.TXT")); },
         shared.file("YENI.TXT"), {"DIZAYN.TXT"}, {"YENI.TXT"}},
        {"a 254-byte name", longAscii, [] {}, layouts.file(longAscii), {longAscii}, {}},
        {"a 254-byte name of Turkish letters, over a former file", longTurkish,
         [&] { former(layouts.file(longTurkish)); }, layouts.file(longTurkish),
         {longTurkish}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both folders are emptied before each case so earlier links and files cannot affect it;
        // QFile::remove on a link removes the link itself.
        for (const QString& f : entries(layouts)) QFile::remove(layouts.file(f));
        for (const QString& f : entries(shared)) QFile::remove(shared.file(f));
        c.make();
        const QString path = layouts.file(c.name);
        // Whether the path was a link is taken before the save, so the check after it proves the
        // link was not replaced by a regular file.
        const bool wasLink = QFileInfo(path).isSymLink();
        EXPECT_NO_THROW(writeLayoutFile(path, smallInvoiceLayout()));
        EXPECT_EQ(QFileInfo(path).isSymLink(), wasLink);
        EXPECT_EQ(fileBytes(c.written), bytes);
        EXPECT_EQ(entries(layouts), c.layoutsAfter);
        EXPECT_EQ(entries(shared), c.sharedAfter);
    }
}

// A layout file that cannot be read or written is named with its cause in
// Turkish, the system's text in brackets (a file where its folder should be
// stops any user, root too).
TEST(LayoutFile, AFileThatFailsSaysWhyInTurkish) {
    // A regular file named DIZAYNLAR stands where a folder is expected, so every path inside it
    // fails with ENOTDIR.
    TempFolder dir;
    QFile blocker(dir.file("DIZAYNLAR"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString blocked = dir.file("DIZAYNLAR/DIZAYN.TXT");
    // The bracketed system text is built from std::generic_category for ENOTDIR, the same source
    // the error message must use.
    const QString notAFolder = QStringLiteral("yolun bir parçası klasör değil (%1)")
                                   .arg(QString::fromStdString(std::generic_category().message(ENOTDIR)));
    const struct {
        const char* what;
        std::function<void()> run;
        QString says;
    } cases[] = {
        {"write", [&] { writeLayoutFile(blocked, smallInvoiceLayout()); },
         QStringLiteral("'%1' dizayn dosyası yazılamadı: %2").arg(blocked, notAFolder)},
        {"read", [&] { readLayoutFile(blocked, LayoutKind::Invoice); },
         QStringLiteral("'%1' dizayn dosyası okunamadı: %2").arg(blocked, notAFolder)},
        {"read its bytes", [&] { readLayoutFileBytes(blocked, LayoutKind::Invoice); },
         QStringLiteral("'%1' dizayn dosyası okunamadı: %2").arg(blocked, notAFolder)},
        {"read a folder", [&] { readLayoutFile(dir.path(), LayoutKind::Invoice); },
         QStringLiteral("'%1' dizayn dosyası okunamadı: bu bir klasör, dosya değil").arg(dir.path())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.run();
            ADD_FAILURE() << "no failure";
        } catch (const LayoutFileError& e) {
            // Only the start of the message is compared, so further text after the cause may vary.
            EXPECT_TRUE(e.message().startsWith(c.says)) << e.message().toStdString();
        }
    }
}

// A factory database has every invoice field moved off the page with dikey and yatay 0, and then a
// few fields are placed by hand.
TEST(LayoutFile, StoredLayoutListsPlacedRowsInIdOrderWithSingleSizes) {
    TempFolder dir;
    writeFactoryDatabase(dir.file("FATURA.MDB"));
    Database db = Database::open(dir.file("FATURA.MDB"));
    db.execute("UPDATE DIZAYN SET dikey=0, yatay=0");
    // The width is bound as double(2.35f), a value with float noise, and must be written as 2.35.
    db.execute("UPDATE DIZAYN SET dikey=2.5, yatay=4, en=?, boy=0.5 WHERE alan_adi='Unvan'", {double(2.35f)});
    // A NULL dikey keeps FaturaNo out of the file like a zero one, since only Unvan and Adres1 are
    // written.
    db.execute("UPDATE DIZAYN SET dikey=NULL, yatay=3 WHERE alan_adi='FaturaNo'");
    // Adres1 is placed but has a NULL width, so its line carries #NULL# and its key is reported
    // through nullKeys.
    db.execute("UPDATE DIZAYN SET dikey=1, yatay=2, en=NULL WHERE alan_adi='Adres1'");
    // A NULL dipnot1 becomes the #NULL# fifth header text and a zero tevkifatbas becomes the
    // #FALSE# fifth flag.
    db.execute("UPDATE AYARLAR SET dipnot1=NULL, tevkifatbas=0 WHERE id=1");
    QStringList nullKeys;
    const QByteArray bytes = layoutFileBytes(layoutFileFromDatabase(db, LayoutKind::Invoice, &nullKeys));
    const QList<QByteArray> lines = bytes.split('\n');
    // Splitting on the newline leaves an empty last piece after the final CRLF, so 14 header lines
    // and 2 field lines give 17 pieces, each other piece ending in a carriage return.
    ASSERT_EQ(lines.size(), 14 + 2 + 1);
    EXPECT_EQ(lines[4], "#NULL#\r");
    EXPECT_EQ(lines[12], "#FALSE#\r");
    EXPECT_EQ(lines[14], "\"Unvan\",2.5,4,2.35,0.5\r");  // id order: Unvan before Adres1
    // The height 2 is Adres1's factory boy, untouched by the updates above.
    EXPECT_EQ(lines[15], "\"Adres1\",1,2,#NULL#,2\r");
    EXPECT_EQ(nullKeys, QStringList{"Adres1"});
}

// The build's factory tool, run as the build runs it on its program folder,
// writes both layout files of a new installation byte for byte (Windows line
// ends; the invoice file has six flags, the waybill file none).
TEST(LayoutFile, FactoryToolWritesBothLayoutFilesByteForByte) {
    // runFactoryTool reports success through ok and returns the tool's output, which is shown when
    // it fails.
    TempFolder dir;
    bool ok = false;
    const QString out = belgeon::test::runFactoryTool(dir.path(), &ok);
    ASSERT_TRUE(ok) << out.toStdString();
    const char* invoice = R"layout("Arial"
"10"
"A4"
"0,50"
""
""
""
"10,50"
#TRUE#
#TRUE#
#TRUE#
#TRUE#
#TRUE#
#TRUE#
"Unvan",1,3.5,14,0.5
"Adres1",1,4.5,18,2
"Adres2",1,6.5,18,0.5
"VergiDairesi",1,7,9.5,0.5
"VergiNo",11,7,5,0.5
"MusteriKodu",1,1,4,0.5
"FaturaNo",14.5,1,4,0.5
"IrsaliyeNo",14.5,2.5,5,0.5
"IrsaliyeTarihi",14.5,3,4,0.5
"FaturaTarihi",14.5,1.5,4,0.5
"FaturaSaati",14.5,2,4,0.5
"UrunAciklamasi",3.2,10.5,4,0.5
"Miktar",8,10.5,2,0.5
"Birim",10.3,10.5,1.3,0.5
"BirimFiyat",12.8,10.5,2,0.5
"Iskonto",13.6,10.5,2,0.5
"Tutar",17.5,10.5,2,0.5
"UrunKodu",1,10.5,2,0.5
"KDVOrani(Kalem)",15.9,10.5,0.8,0.5
"AraToplam",17.5,17,2,0.5
"IskontoToplam",17.5,17.5,2,0.5
"KDVOrani",15,19.5,1,0.5
"KDVTutari",17.5,19.5,2,0.5
"KDVMatrah",17.5,22,2,0.5
"OzelVergiOran",12.5,19,1,0.5
"OzelVergiTutar",17.5,19,2,0.5
"Tevkifat",17.5,23,2,0.5
"Tevkifat_Tahsil",17.5,23.5,2,0.5
"Masraf",17.5,18,2,0.5
"TahsilEdilecekTutar",17.5,24,2,0.5
"FaturaMatrah",17.5,18.5,2,0.5
"GenelToplam",17.5,22.5,2,0.5
"Yaziyla",1,24.6,18.5,1
"Dipnot1",1,25.6,18.5,0.5
"Dipnot2",1,26.1,18.5,0.5
"GenelNot",1,26.6,18.5,0.5
"FaturaNotlari",1,7.7,18,2.5
)layout";
    const char* waybill = R"layout("Arial"
"10"
"A4"
"0,50"
""
""
""
"10,50"
"Unvan",1,3.5,14,0.5
"Adres1",1,4.5,18,2
"Adres2",1,6.5,18,0.5
"VergiDairesi",1,7,9.5,0.5
"VergiNo",11,7,5,0.5
"MusteriKodu",1,1,4,0.5
"IrsaliyeNo",14.5,1,4,0.5
"IrsaliyeTarihi",14.5,1.5,4,0.5
"IrsaliyeSaati",14.5,2,4,0.5
"SevkTarihi",14.5,2.5,4,0.5
"FaturaNo",14.5,3,4,0.5
"UrunAciklamasi",4.2,10.5,9,0.5
"Miktar",14.5,10.5,2,0.5
"Birim",17,10.5,2.5,0.5
"UrunKodu",1,10.5,3,0.5
"Dipnot1",1,25,18.5,0.5
"Dipnot2",1,25.5,18.5,0.5
"GenelNot",1,26.2,18.5,0.5
"IrsaliyeNotlari",1,7.7,18,2.5
)layout";
    // The raw strings end each line with a bare newline; the expected bytes end every line, the
    // last included, with CRLF.
    const auto windowsLines = [](const char* text) { return QByteArray(text).replace("\n", "\r\n"); };
    EXPECT_EQ(fileBytes(dir.file("DIZAYNLAR/DIZAYN.TXT")), windowsLines(invoice));
    EXPECT_EQ(fileBytes(dir.file("DIZAYNLAR/IRSALIYE_DIZAYN.TXT")), windowsLines(waybill));
}
