/*
 * Runs whole imports end to end. The fixture's Python helper writes .xlsx and .xls workbooks,
 * runImport takes them into the factory database through the customer, product and invoice-line
 * definitions, and each test checks the stored rows and the closing message. The cases cover cells
 * cut to field sizes on whole characters, duplicate and missing codes, rows refused by row and
 * column, unreadable or damaged files, the choice of active sheet, database failures that leave
 * nothing stored, and column headings that disagree with the order read. ExcelImport adds
 * shortcuts for running against the fixture's database, reading one column of a query, and
 * patching the zipped parts of an .xlsx.
 */
#include "reports/excel_import.h"

#include "excel_import_fixture.h"
#include "file_faults.h"
#include "maintenance/summary_rebuild.h"
#include "platform/workbook/workbook_reader.h"
#include "shell/working_database.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

using namespace belgeon;
using namespace belgeon::test;

namespace {

class ExcelImport : public ImportFixture {
protected:
    // Always imports into the fixture's database; tests that need another database, or a missing
    // one, call runImport themselves.
    ImportResult run(const ImportDefinition& d, const QString& workbook, int first, int last) {
        return runImport(d, {workbook, dbPath, first, last});
    }
    // Reads the first field of every row as text in query order, so callers give an ORDER BY when
    // order matters.
    QStringList column(const QString& sql) {
        const RecordSet rs = rows(sql);
        QStringList out;
        for (int r = 0; r < rs.rowCount(); ++r) out << rs.value(r, 0).toString();
        return out;
    }
    // The closing message of a run that refused nothing: the definition's success text, a newline,
    // then kRepairHint.
    static QString success(const ImportDefinition& d) { return d.successText + u'\n' + kRepairHint; }
    // Rewrites the parts of an .xlsx whose names start with `prefix`: `edit` is a
    // Python expression of a part's bytes `d`.
    static void editParts(const QString& path, const QString& prefix, const QString& edit) {
        // Reads every entry of the zip into memory, then rewrites the file at the same path with
        // deflate. Each entry keeps its ZipInfo, and only entries whose names start with prefix
        // get d replaced by edit's value. edit is pasted into the script through %1, so it must be
        // a Python expression over d; re is imported for edits that use it.
        runPython(QStringLiteral("import re, sys, zipfile\n"
                                 "p, prefix = sys.argv[1], sys.argv[2]\n"
                                 "with zipfile.ZipFile(p) as z: items = [(i, z.read(i.filename)) for i in z.infolist()]\n"
                                 "with zipfile.ZipFile(p, 'w', zipfile.ZIP_DEFLATED) as z:\n"
                                 "    for i, d in items:\n"
                                 "        if i.filename.startswith(prefix):\n"
                                 "            d = %1\n"
                                 "        z.writestr(i, d)\n")
                      .arg(edit),
                  {path, prefix});
    }
};


// Rows 2 to 4, every kind of cell, in both formats.
TEST_F(ExcelImport, CustomersTakeEachCellsTextCutToItsBox) {
    // .xls strings stay within what freexl reads whole (two records).
    const QString longTitle = QString(3000, u'Ğ');
    // Row 1 holds headings outside the range 2-4. Row 2 has a date-time, a whole number, a
    // too-long phone, a half and an address with Turkish letters. Row 3 has a date alone and empty
    // cells. Row 4 has a 3000-character title, 150 ş for a box of 100, and J4, a column the import
    // does not read.
    const Cells cells = {
        {"A1", "'Müşteri Kodu'"}, {"B1", "'Müşteri Ünvanı'"},
        {"A2", "'K01'"}, {"B2", "'Işıklı Ticaret Ltd. Şti.'"}, {"C2", "'Çarşı Cad. No: 5'"},
        {"D2", "dt(2025, 3, 5, 14, 30)"}, {"E2", "'Kadıköy'"}, {"F2", "1234567890"},
        {"G2", "'0212 555 12 34 56 78'"}, {"H2", "1.5"}, {"I2", "'bilgi@örnek.com.tr'"},
        {"A3", "'K03'"}, {"B3", "'Tarihli Müşteri'"}, {"G3", "dt(2025, 3, 5)"},
        {"A4", "'K04'"}, {"B4", py(longTitle)}, {"C4", py(QString(150, u'ş'))}, {"J4", "'okunmaz'"},
    };
    // Both formats get the same cells, and MUSTERI is emptied first, so the three rows read back
    // belong to this pass only.
    for (const QString name : {QStringLiteral("musteri.xlsx"), QStringLiteral("musteri.xls")}) {
        SCOPED_TRACE(name.toStdString());
        exec(QStringLiteral("DELETE FROM MUSTERI"));
        writeWorkbook(file(name), cells);
        const ImportResult r = run(customerImport(), file(name), 2, 4);
        EXPECT_EQ(r.outcome, ImportResult::Outcome::Done) << r.error.toStdString();
        EXPECT_EQ(r.stored, 3);
        EXPECT_EQ(importClosingMessage(customerImport(), r), success(customerImport()));

        const QList<CustomerRecord> c =
            readRecords<CustomerRecord>(rows(QStringLiteral("SELECT * FROM MUSTERI ORDER BY ID")));
        ASSERT_EQ(c.size(), 3);
        EXPECT_EQ(c[0].KODU, QStringLiteral("K01"));
        EXPECT_EQ(c[0].ADI_SOYADI, QStringLiteral("Işıklı Ticaret Ltd. Şti."));
        EXPECT_EQ(c[0].adresi1, QStringLiteral("Çarşı Cad. No: 5"));
        // A date cell with a time gives the typed date followed by the time in seconds form.
        EXPECT_EQ(c[0].adresi2, formatTypedDate(QDate(2025, 3, 5)) + QStringLiteral(" 14:30:00"));
        EXPECT_EQ(c[0].vergidairesi, QStringLiteral("Kadıköy"));
        EXPECT_EQ(c[0].vergino, QStringLiteral("1234567890"));
        // "0212 555 12 34 56 78" has 20 characters; the first 15 end in a blank, which stays
        // unstripped.
        EXPECT_EQ(c[0].telefonu, QStringLiteral("0212 555 12 34 "));  // 15, the blank kept
        // The number 1.5 reaches a text field in the locale's form.
        EXPECT_EQ(c[0].faks_no, localeForm("1,5"));
        EXPECT_EQ(c[0].eposta, QStringLiteral("bilgi@örnek.com.tr"));
        // Empty cells give empty texts.
        EXPECT_EQ(c[1].KODU, QStringLiteral("K03"));
        EXPECT_EQ(c[1].adresi1, QString());
        // A date without a time in the telephone column gives the typed date alone.
        EXPECT_EQ(c[1].telefonu, formatTypedDate(QDate(2025, 3, 5)));
        // A title of any length reaches the database whole; a box cuts its column.
        EXPECT_TRUE(c[2].ADI_SOYADI == longTitle);
        // The 150 ş of C4 are cut to adresi1's box of 100, while the 3000-character title above is
        // stored uncut.
        EXPECT_TRUE(c[2].adresi1 == QString(100, u'ş'));
    }
}

// A cell's text cut to its box keeps whole characters (counted as the database
// counts them), and the field's size counts characters too: what is stored is
// read back as bytes, in both formats.
TEST_F(ExcelImport, TextsAreCutOnWholeCharacters) {
    // Each value is one visible character made of more than one unit. emoji is one code point
    // outside the basic plane, marked is e plus a combining acute, flag is two regional
    // indicators, and wave is a hand plus a skin-tone modifier.
    const QString emoji = QStringLiteral("\U0001F600"), marked = QStringLiteral("e\u0301"),
                  flag = QStringLiteral("\U0001F1F9\U0001F1F7"), wave = QStringLiteral("\U0001F44B\U0001F3FD");
    auto xs = [](int n) { return QString(n, u'x'); };
    // Column G (telephone) takes 15 characters, F (tax number) 50; the code's field holds 50.
    const struct {
        // The expectations show how a cut works. Limits count code points, but a cut never splits
        // the multi-point sequences. K2's tax number, 49 x plus e and its accent, is 51 points, so
        // the whole e is dropped and 49 remain. K4's telephone, 13 x and two waves, is 17 points
        // and keeps one wave for 15. The last code of 50 emoji is exactly 50 points and fits.
        QString code, telephone, taxNumber;  // as the cells hold them
        QString storedTelephone, storedTaxNumber;
    } rowsOf[] = {
        {QStringLiteral("K1"), xs(14) + emoji + "son", xs(49) + emoji + "son", xs(14) + emoji, xs(49) + emoji},
        {QStringLiteral("K2"), xs(13) + marked + "son", xs(49) + marked, xs(13) + marked, xs(49)},
        {QStringLiteral("K3"), xs(13) + flag + "y", xs(49) + flag, xs(13) + flag, xs(49)},
        {QStringLiteral("K4"), xs(13) + wave + wave, xs(48) + wave + "y", xs(13) + wave, xs(48) + wave},
        {emoji.repeated(50), QStringLiteral("0212"), QString(), QStringLiteral("0212"), QString()},
    };
    // Rows start at 1 with no heading. A holds the code, B a fixed title and G the telephone. F is
    // written only when there is a tax number, so the last row has no F cell.
    Cells cells;
    for (int i = 0; i < int(std::size(rowsOf)); ++i) {
        const QString row = QString::number(i + 1);
        cells << std::pair(u'A' + row, py(rowsOf[i].code)) << std::pair(u'B' + row, QStringLiteral("'Ünvan'"))
              << std::pair(u'G' + row, py(rowsOf[i].telephone));
        if (!rowsOf[i].taxNumber.isEmpty()) cells << std::pair(u'F' + row, py(rowsOf[i].taxNumber));
    }
    for (const QString name : {QStringLiteral("musteri.xlsx"), QStringLiteral("musteri.xls")}) {
        SCOPED_TRACE(name.toStdString());
        exec(QStringLiteral("DELETE FROM MUSTERI"));
        writeWorkbook(file(name), cells);
        const ImportResult r = run(customerImport(), file(name), 1, int(std::size(rowsOf)));
        EXPECT_EQ(r.outcome, ImportResult::Outcome::Done) << r.error.toStdString();
        EXPECT_TRUE(r.refused.isEmpty()) << r.refused.value(0).text().toStdString();
        // CAST AS BLOB returns the stored bytes, so each value is compared byte for byte with its
        // UTF-8 form.
        const RecordSet stored = rows(QStringLiteral(
            "SELECT CAST(KODU AS BLOB), CAST(telefonu AS BLOB), CAST(vergino AS BLOB) FROM MUSTERI ORDER BY ID"));
        ASSERT_EQ(stored.rowCount(), int(std::size(rowsOf)));
        for (int i = 0; i < stored.rowCount(); ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(stored.value(i, 0).toByteArray(), rowsOf[i].code.toUtf8());
            EXPECT_EQ(stored.value(i, 1).toByteArray(), rowsOf[i].storedTelephone.toUtf8());
            EXPECT_EQ(stored.value(i, 2).toByteArray(), rowsOf[i].storedTaxNumber.toUtf8());
        }
    }
}

// Excel keeps at most 32,767 characters in a cell, but the text of a file may
// be longer: a memo field takes it whole, a text field refuses it.
TEST_F(ExcelImport, AHundredThousandCharacterTextIsTakenWhole) {
    // B1 and A2 hold the placeholder UZUN. The edit swaps it in the worksheet parts for 100000 Ğ,
    // past the 32,767 a cell holds, so A2's code is refused against its 50-character field while
    // B1's title is stored.
    writeWorkbook(file("uzun.xlsx"), {{"A1", "'K01'"}, {"B1", "'UZUN'"}, {"A2", "'UZUN'"}});
    editParts(file("uzun.xlsx"), QStringLiteral("xl/worksheets/"),
              QStringLiteral("d.replace(b'>UZUN<', ('>' + 'Ğ' * 100000 + '<').encode())"));
    const ImportResult r = run(customerImport(), file("uzun.xlsx"), 1, 2);
    EXPECT_EQ(r.stored, 1);
    ASSERT_EQ(r.refused.size(), 1);
    EXPECT_EQ(r.refused[0].text(), QStringLiteral("Satır 2, sütun 1: Müşteri Kodu en çok 50 karakter olabilir (100000 karakter)"));
    const QString title = rows("SELECT ADI_SOYADI FROM MUSTERI").text(0, "ADI_SOYADI");
    EXPECT_TRUE(title == QString(100000, u'Ğ')) << title.size();
}

// freexl gives some long .xls texts cut and cannot open a file with longer
// ones: the row's cell is named or the file called unreadable, never stored cut
// or called sheetless.
TEST_F(ExcelImport, LongXlsTextsAreTakenWholeOrReported) {
    // The .xls is converted from the .xlsx by ssconvert, which must exit 0 within a minute. Titles
    // of 8300 and 20000 characters go through it, once with a second row holding a short title.
    struct Case {
        const char* name;
        QString title;
        bool secondRow;  // a short title in row 2
    };
    const Case cases[] = {
        {"baslik", QString(8300, u'ş'), false},
        {"iki_satir", QString(8300, u'ş'), true},
        {"yirmibin", QString(20000, u'ğ'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM MUSTERI"));
        const QString xlsx = file(QString::fromUtf8(c.name) + QStringLiteral(".xlsx"));
        const QString xls = file(QString::fromUtf8(c.name) + QStringLiteral(".xls"));
        Cells cells{{"A1", "'K01'"}, {"B1", py(c.title)}};
        if (c.secondRow) cells += Cells{{"A2", "'K02'"}, {"B2", "'Kısa Ünvan'"}};
        writeWorkbook(xlsx, cells);
        QProcess convert;
        convert.start(QStringLiteral("ssconvert"), {xlsx, xls});
        ASSERT_TRUE(convert.waitForFinished(60000) && convert.exitCode() == 0) << convert.readAllStandardError().constData();
        const ImportResult r = run(customerImport(), xls, 1, 2);
        // Either ending passes. The title is stored whole (with the second row when present), or
        // the file is reported unreadable by a read error that never speaks of a missing
        // worksheet, and MUSTERI stays empty.
        if (r.outcome == ImportResult::Outcome::Done) {
            EXPECT_EQ(r.stored, c.secondRow ? 2 : 1);
            EXPECT_TRUE(rows("SELECT ADI_SOYADI FROM MUSTERI WHERE KODU = 'K01'").text(0, "ADI_SOYADI") == c.title);
        } else {
            EXPECT_EQ(r.outcome, ImportResult::Outcome::WorkbookUnreadable);
            EXPECT_TRUE(r.error.contains(QStringLiteral("dosyası okunamadı: "))) << r.error.toStdString();
            EXPECT_FALSE(r.error.contains(QStringLiteral("çalışma sayfası yok"))) << r.error.toStdString();
            EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM MUSTERI").value(0, 0).toInt(), 0);
        }
    }
    // freexl 1.0.6 gives this one cut or not at all, from run to run: a cut
    // text names its cell, a sheet it cannot give says why.
    const ImportResult r = run(customerImport(), file("baslik.xls"), 1, 1);
    // Reads baslik.xls again over row 1 alone. When it fails, the error must name B1 with the
    // count 8.300 in dotted grouping, or say that Sayfa1 could not be taken.
    if (r.outcome != ImportResult::Outcome::Done)
        EXPECT_TRUE(r.error.contains(QStringLiteral("B1 hücresindeki metin 8.300 karakter")) ||
                    r.error.contains(QStringLiteral("'Sayfa1' sayfası alınamadı")))
            << r.error.toStdString();
}

TEST_F(ExcelImport, RowBoxesReadTheirLeadingWholeNumber) {
    // The cases show that blanks are skipped anywhere ("1 2" gives 12) and that reading stops at a
    // comma ("2,5" gives 2). "2.5" reads as no number. Only 1 to 1048576 are taken, so 0,
    // negatives and larger values give nullopt, as do empty and blank texts.
    const QList<std::pair<const char*, std::optional<int>>> cases = {
        {"12abc", 12}, {" 7", 7}, {"1 2", 12}, {"2,5", 2}, {"1048576", 1048576},
        {"abc", std::nullopt}, {"", std::nullopt}, {" ", std::nullopt}, {"0", std::nullopt},
        {"-3", std::nullopt}, {"2.5", std::nullopt}, {"1048577", std::nullopt}, {"99999999999", std::nullopt},
    };
    for (const auto& [text, row] : cases) EXPECT_EQ(readRowNumber(QString::fromUtf8(text)), row) << text;
    // The message quotes the box's label and names the accepted range 1 to 1048576.
    EXPECT_EQ(rowNumberMessage(QStringLiteral("Excel İlk Satır")),
              QStringLiteral("\"Excel İlk Satır\" kutusuna 1 ile 1048576 arasında bir tam sayı yazın."));
}

TEST_F(ExcelImport, TheRangeDecidesTheRowsRead) {
    Cells cells;
    // Codes K11 to K15 sit in A11 to A15, so each row's code carries its row number.
    for (int r = 11; r <= 15; ++r) put(cells, QStringLiteral("A%1").arg(r), QStringLiteral("'K%1'").arg(r));
    writeWorkbook(file("aralik.xlsx"), cells);

    // readRowNumber("12abc") gives 12 and "14" gives 14, so rows 12 to 14 store K12, K13 and K14.
    ImportResult r = run(customerImport(), file("aralik.xlsx"), *readRowNumber("12abc"), *readRowNumber("14"));
    EXPECT_EQ(r.stored, 3);
    EXPECT_EQ(column("SELECT KODU FROM MUSTERI ORDER BY ID"), QStringList({"K12", "K13", "K14"}));

    // A first row past the last one reads nothing, yet the run is Done. Its message is the bare
    // count, without kRepairHint, and the three rows stored before remain.
    r = run(customerImport(), file("aralik.xlsx"), 15, 14);
    EXPECT_EQ(r.outcome, ImportResult::Outcome::Done);
    EXPECT_EQ(r.stored, 0);
    EXPECT_EQ(importClosingMessage(customerImport(), r), QStringLiteral("0 satır aktarıldı."));
    EXPECT_EQ(count("MUSTERI"), 3);
}

// A code already stored, or earlier in the range, refuses its row, as the
// cards refuse it (Turkish case rules); so does a row without a code.
TEST_F(ExcelImport, ACodeIsStoredOnce) {
    // An existing customer code and an existing product code for the rows below to collide with.
    exec("INSERT INTO MUSTERI (KODU, ADI_SOYADI) VALUES ('IŞIK', 'Var olan')");
    exec("INSERT INTO STOK (STOK_KODU, STOK_ADI) VALUES ('U01', 'Var olan')");
    // Under Turkish case rules ışık matches IŞIK and k02 matches K02 from row 3. Rows 5 and 6 have
    // no code. Row 7 has only a code, u01, which is new to customers but already a product.
    const Cells cells = {
        {"A2", "'ışık'"}, {"B2", "'Aynı kod, küçük harf'"},
        {"A3", "'K02'"},  {"B3", "'İlk K02'"},
        {"A4", "'k02'"},  {"B4", "'İkinci K02'"},
        {"B5", "'Kodsuz bir'"},
        {"B6", "'Kodsuz iki'"},
        {"A7", "'u01'"},
    };
    writeWorkbook(file("kodlar.xlsx"), cells);

    const ImportResult c = run(customerImport(), file("kodlar.xlsx"), 2, 7);
    // Customers store K02 and u01, the latter with an empty title. They refuse row 2 (stored
    // code), row 4 (earlier in the range) and rows 5 and 6 (empty code).
    EXPECT_EQ(c.stored, 2);
    EXPECT_EQ(column("SELECT ADI_SOYADI FROM MUSTERI ORDER BY ID"), QStringList({"Var olan", "İlk K02", ""}));
    // A whole-row refusal names only the row, while an empty cell also names its column. A blank
    // line separates the list from kRepairHint.
    EXPECT_EQ(importClosingMessage(customerImport(), c),
              QStringLiteral("2 satır aktarıldı, 4 satır aktarılmadı:\n"
                             "Satır 2: Müşteri kodu zaten var (ışık)\n"
                             "Satır 4: Müşteri kodu 3. satırda da var (k02)\n"
                             "Satır 5, sütun 1: Müşteri Kodu boş\n"
                             "Satır 6, sütun 1: Müşteri Kodu boş\n\n") +
                  kRepairHint);

    // The same rows as products: ışık is new and stored, and u01 now collides with U01, so the
    // refused rows are 4, 5, 6 and 7.
    const ImportResult p = run(productImport(), file("kodlar.xlsx"), 2, 7);
    EXPECT_EQ(p.stored, 2);
    ASSERT_EQ(p.refusedCount, 4);
    EXPECT_EQ(p.refused[0].text(), QStringLiteral("Satır 4: Ürün kodu 3. satırda da var (k02)"));
    EXPECT_EQ(p.refused[1].text(), QStringLiteral("Satır 5, sütun 1: Ürün Kodu boş"));
    EXPECT_EQ(p.refused[3].text(), QStringLiteral("Satır 7: Ürün kodu zaten var (u01)"));
}

// A value the database could not take whole refuses its row, named by row and
// column; the other rows are stored.
TEST_F(ExcelImport, ProductsRefuseRowsTheirColumnsCannotHold) {
    // Row 2 is whole. Row 3 has a 256-character name, row 4 a long tax rate, and row 5 a
    // 51-character code. Row 6 puts texts in the price and tax columns, row 7 an error value in
    // the price, and row 8 the longest name a cell holds.
    const Cells cells = {
        {"A2", "'Ü01'"}, {"B2", "'Çelik vida'"}, {"C2", "12.5"}, {"D2", "'Adet'"}, {"E2", "18"},
        {"A3", "'Ü02'"}, {"B3", py(QString(256, u'ö'))},
        {"A4", "'Ü03'"}, {"E4", py(QString(20, u'9'))},
        {"A5", py(QString(51, u'K'))},
        {"A6", "'Ü06'"}, {"C6", "'on iki lira'"}, {"E6", "'%18'"},
        {"A7", "'Ü07'"}, {"C7", "ERROR"},
        {"A8", "'Ü08'"}, {"B8", py(QString(32767, u'ş'))},  // the longest text a cell holds
    };
    writeWorkbook(file("urun.xlsx"), cells);
    const ImportResult r = run(productImport(), file("urun.xlsx"), 2, 8);
    // Only rows 2 and 6 are stored; the others are each refused by their first failing cell.
    EXPECT_EQ(r.stored, 2);
    QStringList reasons;
    for (const RefusedRow& f : r.refused) reasons << f.text();
    EXPECT_EQ(reasons, QStringList({
                           "Satır 3, sütun 2: Ürün Adı en çok 255 karakter olabilir (256 karakter)",
                           "Satır 4, sütun 5: Vergi Oranı en çok 10 karakter olabilir (15 karakter)",
                           "Satır 5, sütun 1: Ürün Kodu en çok 50 karakter olabilir (51 karakter)",
                           "Satır 7, sütun 3: hücrede hata değeri var (#DIV/0!)",
                           "Satır 8, sütun 2: Ürün Adı en çok 255 karakter olabilir (32767 karakter)",
                       }));
    const QList<ProductRecord> p = readRecords<ProductRecord>(rows("SELECT * FROM STOK ORDER BY rowid"));
    ASSERT_EQ(p.size(), 2);
    // The number 12.5 reaches the text field in locale form, and 18 as a whole number without
    // decimals.
    EXPECT_EQ(p[0].FIYATI, localeForm("12,5"));
    EXPECT_EQ(p[0].VERGI_ORANI, QStringLiteral("18"));
    EXPECT_EQ(p[1].FIYATI, QStringLiteral("on iki lira"));  // a text reaches a text field as it is
    EXPECT_EQ(p[1].VERGI_ORANI, QStringLiteral("%18"));
    // Row 6 has no B cell, so its name is stored empty.
    EXPECT_EQ(p[1].STOK_ADI, QString());
}

// Twenty-four columns, one invoice from the rows that share a series and number.
Cells invoiceRow(int row, const QString& title, const QStringList& notes) {
    // Columns A to T get fixed values, with D taking the title. P holds 999 and T a wrong total,
    // and the checks below show that the amount stored comes from O.
    const QString r = QString::number(row);
    auto at = [&](const char* letter) { return QString::fromLatin1(letter) + r; };
    Cells c = {
        {at("A"), "'A'"}, {at("B"), "1"}, {at("C"), "'K01'"}, {at("D"), py(title)}, {at("E"), "'Çarşı Cad. 5'"},
        {at("F"), "'Kadıköy'"}, {at("G"), "dt(2025, 3, 5)"}, {at("H"), "'Göztepe'"}, {at("I"), "1234567890"},
        {at("J"), "'Ü01'"}, {at("K"), "'Vida'"}, {at("L"), "10"}, {at("M"), "'Adet'"}, {at("N"), "2.5"},
        {at("O"), "25"}, {at("P"), "999"}, {at("Q"), "18"}, {at("R"), "4.5"}, {at("S"), "123456"},
        {at("T"), "'yanlış toplam'"},
    };
    // Up to four notes go in U to X; an empty note leaves its cell unwritten.
    const char* noteColumns[] = {"U", "V", "W", "X"};
    for (int i = 0; i < notes.size(); ++i) {
        if (!notes[i].isEmpty()) put(c, at(noteColumns[i]), py(notes[i]));
    }
    return c;
}

TEST_F(ExcelImport, InvoiceLinesCarryTheirRowsHeaderAndTheFixedValues) {
    // All three rows share series A and number 1, so they are lines of one invoice, each keeping
    // its own title.
    Cells cells = invoiceRow(2, "Müşteri Bir", {});
    cells += invoiceRow(3, "Müşteri Bir Ltd.", {"Not bir", "", "Not üç", ""});
    cells += invoiceRow(4, "Müşteri Bir Ltd. Şti.", {"", "", "", "Son not"});
    for (const QString name : {QStringLiteral("fatura.xlsx"), QStringLiteral("fatura.xls")}) {
        SCOPED_TRACE(name.toStdString());
        exec("DELETE FROM FATURALAR");
        writeWorkbook(file(name), cells);
        const ImportResult r = run(invoiceLineImport(), file(name), 2, 4);
        EXPECT_EQ(r.stored, 3) << r.error.toStdString();
        EXPECT_EQ(importClosingMessage(invoiceLineImport(), r), success(invoiceLineImport()));

        const QList<InvoiceLineRecord> lines =
            readRecords<InvoiceLineRecord>(rows("SELECT * FROM FATURALAR ORDER BY ID"));
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[0].ADI_SOYADI, QStringLiteral("Müşteri Bir"));
        EXPECT_EQ(lines[1].ADI_SOYADI, QStringLiteral("Müşteri Bir Ltd."));
        EXPECT_EQ(lines[2].ADI_SOYADI, QStringLiteral("Müşteri Bir Ltd. Şti."));
        // The four note columns are joined with CRLF after each one, so a row without notes gives
        // four CRLF pairs and a single note keeps its place among them.
        EXPECT_EQ(lines[0].fatura_notu, QStringLiteral("\r\n\r\n\r\n\r\n"));
        EXPECT_EQ(lines[1].fatura_notu, QStringLiteral("Not bir\r\n\r\nNot üç\r\n\r\n"));
        EXPECT_EQ(lines[2].fatura_notu, QStringLiteral("\r\n\r\n\r\nSon not\r\n"));
        for (const InvoiceLineRecord& l : lines) {
            EXPECT_EQ(l.serino, QStringLiteral("A"));
            EXPECT_EQ(l.FATURANO, 1);
            EXPECT_EQ(l.musterikodu, QStringLiteral("K01"));
            EXPECT_EQ(l.adresi1, QStringLiteral("Çarşı Cad. 5"));
            EXPECT_EQ(l.adresi2, QStringLiteral("Kadıköy"));
            // A date cell without a time gives the typed date alone.
            EXPECT_EQ(l.fatura_tarihi, formatTypedDate(QDate(2025, 3, 5)));
            EXPECT_EQ(l.vergidairesi, QStringLiteral("Göztepe"));
            EXPECT_EQ(l.vergino, QStringLiteral("1234567890"));
            EXPECT_EQ(l.urunkodu, QStringLiteral("Ü01"));
            EXPECT_EQ(l.ACIKLAMA, QStringLiteral("Vida"));
            EXPECT_EQ(l.MIKTAR, QStringLiteral("10"));
            EXPECT_EQ(l.Birimi, QStringLiteral("Adet"));
            EXPECT_EQ(l.BR_FIYAT, localeForm("2,5"));
            EXPECT_EQ(l.TUTAR, QStringLiteral("25"));
            EXPECT_EQ(l.vergi_orani, QStringLiteral("18"));
            EXPECT_EQ(l.kdv_tutari, localeForm("4,5"));
            // The fixed values of an imported sales line.
            EXPECT_EQ(l.kdvdahil, 1);
            EXPECT_EQ(l.iskonto, QStringLiteral("0"));
            EXPECT_EQ(l.ozelvergi_oran, QStringLiteral("15"));
            EXPECT_EQ(l.ozelvergi_tutar, QStringLiteral("0"));
            EXPECT_EQ(l.alis_satis, QStringLiteral("S"));
            EXPECT_EQ(l.tevkifatli, false);
            EXPECT_EQ(l.ozelvergili, false);
            EXPECT_EQ(l.masraf, QString());
            EXPECT_EQ(l.ozelkod, QString());
            EXPECT_EQ(l.irsaliye_no, QString());
            EXPECT_EQ(l.irsaliye_tarihi, QString());
        }
    }
}

// The repair's summary rebuild brings the imported invoice into the report's
// table; a range imported again adds its lines to the same invoice.
TEST_F(ExcelImport, ImportedInvoicesReachTheSummaryAfterTheRepair) {
    Cells cells = invoiceRow(2, "Müşteri Bir", {});
    cells += invoiceRow(3, "Müşteri Bir", {});
    cells += invoiceRow(4, "Müşteri Bir", {});
    writeWorkbook(file("fatura.xlsx"), cells);
    // Rebuilds the summary with two amount decimals and a sink that reports nothing. An ASSERT
    // failure inside the lambda ends only the lambda, not the test.
    auto rebuild = [&] {
        MaintenanceSink quiet;
        SettingsValues values;
        values.amountDecimals = "2";
        ASSERT_TRUE(ozet_tablosu_olustur(Database::open(dbPath), {invoiceSettings(values, NumberFormat::current())}, quiet));
    };
    EXPECT_EQ(run(invoiceLineImport(), file("fatura.xlsx"), 2, 4).stored, 3);
    // The import itself leaves FATURA_OZET empty; only the rebuild fills it.
    EXPECT_EQ(count("FATURA_OZET"), 0);
    rebuild();
    EXPECT_EQ(column("SELECT Serino || '/' || faturano FROM FATURA_OZET"), QStringList({"A/1"}));

    // Importing the same range again adds three more lines to A/1, six in all, and the rebuild
    // still gives a single summary row.
    EXPECT_EQ(run(invoiceLineImport(), file("fatura.xlsx"), 2, 4).stored, 3);
    EXPECT_EQ(column("SELECT count(*) FROM FATURALAR WHERE Serino = 'A' AND FATURANO = 1"), QStringList({"6"}));
    rebuild();
    EXPECT_EQ(column("SELECT Serino || '/' || faturano FROM FATURA_OZET"), QStringList({"A/1"}));
}

// An invoice line without a number, or with a series or a value its column
// cannot hold, is refused whole; an empty row in the range is passed over.
TEST_F(ExcelImport, InvoiceLinesWithoutAUsableNumberOrSeriesAreRefused) {
    // Row 2 is good. Row 3 has a fractional number, row 4 a three-letter series, row 5 a number
    // written as text, and row 7 a number in words. Row 8 has an amount in O too long for its
    // field, and row 6 is left empty.
    Cells cells = invoiceRow(2, "İyi", {});
    cells += invoiceRow(3, "Kesirli numara", {});
    put(cells, "B3", "1.5");
    cells += invoiceRow(4, "Uzun seri", {});
    put(cells, "A4", "'ABC'");
    cells += invoiceRow(5, "Metin numara", {});
    put(cells, "B5", "'12'");
    cells += invoiceRow(7, "Harfli numara", {});
    put(cells, "B7", "'on iki'");
    cells += invoiceRow(8, "Uzun tutar", {});
    put(cells, "O8", py(QString(120, u'9')));
    writeWorkbook(file("hatali.xlsx"), cells);

    const ImportResult r = run(invoiceLineImport(), file("hatali.xlsx"), 2, 8);
    // Rows 2 and 5 are stored. The text '12' counts as a whole number and gives A/12, and the
    // empty row 6 is passed over without being refused.
    EXPECT_EQ(r.stored, 2);
    EXPECT_EQ(column("SELECT Serino || '/' || FATURANO FROM FATURALAR ORDER BY ID"), QStringList({"A/1", "A/12"}));
    EXPECT_EQ(importClosingMessage(invoiceLineImport(), r),
              QStringLiteral("2 satır aktarıldı, 4 satır aktarılmadı:\n") +
                  QStringLiteral("Satır 3, sütun 2: Fatura No bir tam sayı olmalıdır (%1)\n").arg(localeForm("1,5")) +
                  QStringLiteral("Satır 4, sütun 1: Fatura Seri No en çok 2 karakter olabilir (3 karakter)\n"
                                 "Satır 7, sütun 2: Fatura No bir tam sayı olmalıdır (on iki)\n"
                                 "Satır 8, sütun 15: Tutar en çok 50 karakter olabilir (100 karakter)\n\n") +
                  kRepairHint);
}

TEST_F(ExcelImport, TheMessageListsTheFirstTenRefusedRows) {
    // Rows 2 to 14 each have series A and no number, so all 13 are refused for an empty column 2.
    Cells cells;  // a series and no number: every row of the range is refused
    for (int r = 2; r <= 14; ++r) put(cells, QStringLiteral("A%1").arg(r), QStringLiteral("'A'"));
    writeWorkbook(file("bos.xlsx"), cells);
    const ImportResult r = run(invoiceLineImport(), file("bos.xlsx"), 2, 14);
    EXPECT_EQ(r.refusedCount, 13);
    // The first line gives the counts, the next ten list rows 2 to 11, and the last line counts
    // the three left out.
    const QStringList lines = importClosingMessage(invoiceLineImport(), r).split(u'\n');
    EXPECT_EQ(lines.first(), QStringLiteral("0 satır aktarıldı, 13 satır aktarılmadı:"));
    EXPECT_EQ(lines[1], QStringLiteral("Satır 2, sütun 2: Fatura No boş"));
    EXPECT_EQ(lines[10], QStringLiteral("Satır 11, sütun 2: Fatura No boş"));
    EXPECT_EQ(lines.last(), QStringLiteral("... ve 3 satır daha."));
    EXPECT_EQ(count("FATURALAR"), 0);
}

// A workbook that cannot be read stores nothing and is named; a range without
// a value names its sheet.
TEST_F(ExcelImport, AnUnreadableWorkbookOrAnEmptyRangeStoresNothing) {
    // Makes three unreadable inputs: a good .xlsx cut to half its bytes, a text file named .xls,
    // and yok.xlsx, which is never written.
    writeWorkbook(file("iyi.xlsx"), {{"A1", "'K01'"}});
    QFile good(file("iyi.xlsx"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    QFile cut(file("yarim.xlsx"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(bytes.size() / 2));
    cut.close();
    QFile notes(file("notlar.xls"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("Bu bir çalışma kitabı değil\n");
    notes.close();

    for (const char* name : {"yok.xlsx", "yarim.xlsx", "notlar.xls"}) {
        SCOPED_TRACE(name);
        const ImportResult r = run(customerImport(), file(name), 1, 5);
        EXPECT_EQ(r.outcome, ImportResult::Outcome::WorkbookUnreadable);
        const QString message = importClosingMessage(customerImport(), r);
        // Each message names the file's full path and ends by saying no row was stored.
        EXPECT_TRUE(message.contains(file(name))) << message.toStdString();
        EXPECT_TRUE(message.endsWith(QStringLiteral("Hiçbir satır aktarılmadı."))) << message.toStdString();
    }

    // The active sheet is the second one, "Müşteriler %2", which has data only in A1, so rows 5 to
    // 9 are empty there even though the first sheet has A9. The %2 in the name must come through
    // unchanged in the message.
    writeWorkbook(file("sayfalar.xlsx"), {{"Boş", {{"A9", "'başka sayfa'"}}}, {"Müşteriler %2", {{"A1", "'K01'"}}}}, 1);
    const ImportResult r = run(customerImport(), file("sayfalar.xlsx"), 5, 9);
    EXPECT_EQ(r.outcome, ImportResult::Outcome::NoData);
    EXPECT_EQ(importClosingMessage(customerImport(), r),
              QStringLiteral("'Müşteriler %2' sayfasının seçilen satırlarında (5-9) veri yok; hiçbir satır aktarılmadı."));
    EXPECT_EQ(count("MUSTERI"), 0);
}

// A number cell holding NaN or an infinity is no number a sheet holds: the file
// is refused as damaged, naming the cell, and no row is stored, in both formats.
TEST_F(ExcelImport, ANumberCellThatIsNoNumberRefusesTheFile) {
    // G3's 12345.5 serves as a placeholder that each .xlsx edit replaces in the sheet XML with a
    // NaN or infinity spelling. 1E+999 overflows a double to infinity. The .xls files get NaN and
    // minus infinity written directly as floats.
    const Cells cells = {{"A1", "'K01'"}, {"B1", "'Bir'"}, {"A2", "'K02'"}, {"B2", "'İki'"},
                         {"A3", "'K03'"}, {"B3", "'Üç'"},  {"G3", "12345.5"}};
    const std::pair<const char*, const char*> inXlsx[] = {
        {"nan.xlsx", "NaN"}, {"kucuknan.xlsx", "nan"}, {"sonsuz.xlsx", "INF"}, {"eksisonsuz.xlsx", "-INF"},
        {"infinity.xlsx", "Infinity"}, {"tasan.xlsx", "1E+999"}};
    for (const auto& [name, value] : inXlsx) {
        writeWorkbook(file(name), cells);
        editParts(file(name), QStringLiteral("xl/worksheets/"),
                  QStringLiteral("d.replace(b'<v>12345.5</v>', b'<v>%1</v>')").arg(QLatin1String(value)));
    }
    Cells xlsCells = cells;
    put(xlsCells, QStringLiteral("G3"), QStringLiteral("float('nan')"));
    writeWorkbook(file("nan.xls"), xlsCells);
    put(xlsCells, QStringLiteral("G3"), QStringLiteral("float('-inf')"));
    writeWorkbook(file("sonsuz.xls"), xlsCells);

    QStringList names{QStringLiteral("nan.xls"), QStringLiteral("sonsuz.xls")};
    for (const auto& [name, value] : inXlsx) names << QString::fromUtf8(name);
    // Rows 1 and 2 come before G3 and are whole, yet MUSTERI stays empty, so the refusal covers
    // the whole file.
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const ImportResult r = run(customerImport(), file(name), 1, 3);
        EXPECT_EQ(r.outcome, ImportResult::Outcome::WorkbookUnreadable);
        const QString message = importClosingMessage(customerImport(), r);
        EXPECT_TRUE(message.contains(QStringLiteral("dosyası bozuk"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("G3 hücresi"))) << message.toStdString();
        EXPECT_TRUE(message.endsWith(QStringLiteral("Hiçbir satır aktarılmadı."))) << message.toStdString();
        EXPECT_EQ(count("MUSTERI"), 0);
    }
}

TEST_F(ExcelImport, AWorkbookIsReadByItsContentWhateverItsName) {
    // Each file is renamed to the other format's extension. Both still store their row, in the
    // order imported, so the reader goes by content.
    writeWorkbook(file("gercek.xls"), {{"A1", "'K01'"}, {"B1", "'Eski biçim'"}});
    ASSERT_TRUE(QFile::rename(file("gercek.xls"), file("yeni.xlsx")));
    writeWorkbook(file("gercek.xlsx"), {{"A1", "'K02'"}, {"B1", "'Yeni biçim'"}});
    ASSERT_TRUE(QFile::rename(file("gercek.xlsx"), file("eski.xls")));
    EXPECT_EQ(run(customerImport(), file("yeni.xlsx"), 1, 1).stored, 1);
    EXPECT_EQ(run(customerImport(), file("eski.xls"), 1, 1).stored, 1);
    EXPECT_EQ(column("SELECT ADI_SOYADI FROM MUSTERI ORDER BY ID"), QStringList({"Eski biçim", "Yeni biçim"}));
}

// The rows come from the sheet active when the workbook was saved, in both
// formats; the closing message names the sheet only when the workbook records
// no active tab and the first worksheet was read.
TEST_F(ExcelImport, TheActiveSheetIsImported) {
    // The first sheet, Boş, holds B01 and the second, Müşteriler, holds K01. The second is saved
    // as active, so K01 must be read in both formats, with no note about the sheet.
    const QList<std::pair<QString, Cells>> sheets = {{QStringLiteral("Boş"), {{"A1", "'B01'"}}},
                                                     {QStringLiteral("Müşteriler"), {{"A1", "'K01'"}}}};
    for (const QString name : {QStringLiteral("etkin.xlsx"), QStringLiteral("etkin.xls")}) {
        SCOPED_TRACE(name.toStdString());
        exec(QStringLiteral("DELETE FROM MUSTERI"));
        writeWorkbook(file(name), sheets, 1);
        const ImportResult r = run(customerImport(), file(name), 1, 1);
        EXPECT_EQ(r.stored, 1) << r.error.toStdString();
        EXPECT_EQ(importClosingMessage(customerImport(), r), success(customerImport()));
        EXPECT_EQ(column("SELECT KODU FROM MUSTERI"), QStringList{QStringLiteral("K01")});
    }

    exec(QStringLiteral("DELETE FROM MUSTERI"));
    writeWorkbook(file("penceresiz.xlsx"), sheets, 1);
    // Removing bookViews from workbook.xml leaves no active tab recorded, so the first worksheet,
    // Boş, is read and the message opens with a note naming it.
    editParts(file("penceresiz.xlsx"), QStringLiteral("xl/workbook.xml"),
              QStringLiteral("re.sub(rb'<bookViews>.*</bookViews>', b'', d)"));
    const ImportResult r = run(customerImport(), file("penceresiz.xlsx"), 1, 1);
    EXPECT_EQ(r.stored, 1) << r.error.toStdString();
    EXPECT_EQ(importClosingMessage(customerImport(), r),
              QStringLiteral("Dosyada etkin bir çalışma sayfası kayıtlı değil; ilk çalışma sayfası 'Boş' okundu.\n\n") +
                  success(customerImport()));
    EXPECT_EQ(column("SELECT KODU FROM MUSTERI"), QStringList{QStringLiteral("B01")});
}

// A write that fails halfway leaves no row; a database that cannot be opened
// or lacks a field is said so before anything is written.
TEST_F(ExcelImport, ADatabaseFailureStoresNothing) {
    Cells cells;
    for (int r = 1; r <= 5; ++r) put(cells, QStringLiteral("A%1").arg(r), QStringLiteral("'K%1'").arg(r));
    writeWorkbook(file("musteri.xlsx"), cells);

    // The trigger aborts the insert of K4 after K1 to K3 have been written.
    exec("CREATE TRIGGER yazma_hatasi BEFORE INSERT ON MUSTERI WHEN NEW.KODU = 'K4' "
         "BEGIN SELECT RAISE(ABORT, 'deneme hatası'); END");
    ImportResult r = run(customerImport(), file("musteri.xlsx"), 1, 5);
    EXPECT_EQ(r.outcome, ImportResult::Outcome::DatabaseFailed);
    // None of K1 to K3 remain, so a failure partway through leaves the table as it was.
    EXPECT_EQ(r.stored, 0);
    EXPECT_TRUE(importClosingMessage(customerImport(), r)
                    .startsWith(QStringLiteral("Veritabanına yazılamadı; hiçbir satır aktarılmadı:\n")));
    EXPECT_EQ(count("MUSTERI"), 0);
    exec("DROP TRIGGER yazma_hatasi");

    // Without the faks_no field the run is refused with the field named, and no row is written.
    Database::open(dbPath).dropField(tables::MUSTERI, QStringLiteral("faks_no"));
    r = run(customerImport(), file("musteri.xlsx"), 1, 5);
    EXPECT_EQ(r.outcome, ImportResult::Outcome::DatabaseFailed);
    EXPECT_TRUE(r.error.contains(QStringLiteral("'faks_no' alanı yok"))) << r.error.toStdString();
    EXPECT_EQ(count("MUSTERI"), 0);

    // A database path that does not exist is reported as not opened, and no file is created there.
    r = runImport(customerImport(), {file("musteri.xlsx"), file("yok.mdb"), 1, 5});
    EXPECT_EQ(r.outcome, ImportResult::Outcome::DatabaseFailed);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("Veritabanı açılamadı; hiçbir satır aktarılmadı:\n")));
    EXPECT_FALSE(QFile::exists(file("yok.mdb")));
}

// A workbook the user may not read, and a database on a disk of its own that
// the rows fill: each is named with its cause in Turkish, and no row is stored.
TEST_F(ExcelImport, FileFailuresNameTheFileAndTheCauseInTurkish) {
    // The platform's own text for an errno, which the messages give in parentheses after the
    // Turkish cause.
    auto systemText = [](int error) { return QString::fromStdString(std::generic_category().message(error)); };
    Cells cells;
    // 3000 rows with 200-character titles carry about 600,000 bytes of text, far more than the 128
    // KiB the small disk leaves beyond the database.
    for (int r = 1; r <= 3000; ++r) {
        put(cells, QStringLiteral("A%1").arg(r), QStringLiteral("'K%1'").arg(r));
        put(cells, QStringLiteral("B%1").arg(r), QStringLiteral("'%1'").arg(QString(200, u'x')));
    }
    writeWorkbook(file("musteri.xlsx"), cells);

    {
        // Mode 0 takes away every permission. The import runs only once PermissionsApply reports
        // ok.
        ASSERT_EQ(::chmod(QFile::encodeName(file("musteri.xlsx")).constData(), 0), 0);
        const PermissionsApply permissions;
        ASSERT_TRUE(permissions.ok());
        const ImportResult r = run(customerImport(), file("musteri.xlsx"), 1, 3000);
        EXPECT_EQ(r.outcome, ImportResult::Outcome::WorkbookUnreadable);
        EXPECT_EQ(r.error, QStringLiteral("'%1' dosyası açılamadı: okuma izni yok (%2)\nHiçbir satır aktarılmadı.")
                               .arg(file("musteri.xlsx"), systemText(EACCES)))
            << r.error.toStdString();
        ::chmod(QFile::encodeName(file("musteri.xlsx")).constData(), 0644);
    }

    // The disk holds the database's size plus 128 KiB, and the test is skipped when it cannot be
    // mounted.
    const SmallDisk disk(QFileInfo(dbPath).size() + 128 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
    const QString database = disk.file(QStringLiteral("FATURA.MDB"));
    ASSERT_TRUE(QFile::copy(dbPath, database));
    const ImportResult r = runImport(customerImport(), {file("musteri.xlsx"), database, 1, 3000});
    EXPECT_EQ(r.outcome, ImportResult::Outcome::DatabaseFailed);
    EXPECT_EQ(r.stored, 0);
    // The error names the database path, the Turkish cause and the platform's text for ENOSPC, and
    // the count below shows nothing was left behind.
    EXPECT_EQ(r.error, QStringLiteral("Veritabanına yazılamadı; hiçbir satır aktarılmadı:\n'%1' yazılamadı: "
                                      "diskte yer kalmadı (%2)")
                           .arg(database, systemText(ENOSPC)))
        << r.error.toStdString();
    EXPECT_EQ(Database::open(database).scalar(QStringLiteral("SELECT count(*) FROM MUSTERI")).toInt(), 0);
}

// An older database whose invoice lines lack their waybill list (read as
// none), opened on a full disk with room again since: invoice lines are
// imported into it.
TEST_F(ExcelImport, InvoiceLinesAreImportedIntoAnOlderDatabaseOnAFullDisk) {
    // The database loses irsaliyeleri and is copied to a small disk. fill() then takes the
    // remaining room, and opening it as the working database must report Behind.
    Database::open(dbPath).dropField(tables::FATURALAR, QStringLiteral("irsaliyeleri"));
    const SmallDisk disk(QFileInfo(dbPath).size() + 128 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
    const QString database = disk.file(QStringLiteral("FATURA.MDB"));
    ASSERT_TRUE(QFile::copy(dbPath, database));
    const QString filler = disk.fill();
    const WorkingDatabaseOpening opened = openWorkingDatabase(database, 2, NumberFormat::current().decimal);
    ASSERT_EQ(opened.outcome, WorkingDatabaseOpening::Outcome::Behind) << opened.message.toStdString();
    // Removing the filler gives the disk room again before the import.
    QFile::remove(filler);

    writeWorkbook(file("fatura.xlsx"), invoiceRow(2, "Müşteri Bir", {}) + invoiceRow(3, "Müşteri Bir", {}));
    const ImportResult r = runImport(invoiceLineImport(), {file("fatura.xlsx"), database, 2, 3});
    EXPECT_EQ(r.outcome, ImportResult::Outcome::Done) << r.error.toStdString();
    EXPECT_EQ(r.stored, 2);
    // The query itself shows irsaliyeleri exists after the import, and both imported lines hold
    // NULL in it.
    const QString withoutList = QStringLiteral("SELECT count(*) FROM FATURALAR WHERE irsaliyeleri IS NULL");
    EXPECT_EQ(Database::open(database).scalar(withoutList).toInt(), 2);
    Database::allowWrites(database);
}

// Texts across a row from column A; an empty text leaves its cell empty.
Cells rowOf(int row, const QStringList& texts) {
    // Column i + 1 takes texts[i], so the first text is column A; empty texts are skipped rather
    // than written as empty cells.
    Cells cells;
    for (int i = 0; i < texts.size(); ++i) {
        if (!texts[i].isEmpty()) cells << std::pair(cellReference(row, i + 1), py(texts[i]));
    }
    return cells;
}

// Headings over the range, or in its first row, that name other fields than
// the columns read (as the list exports and the imports name them, compared by
// Turkish case rules) store nothing and name each such column; headings that
// agree, or texts that are no heading, are read past.
TEST_F(ExcelImport, HeadingsThatNameOtherFieldsStoreNothing) {
    // Against the customer import this order has Telefon in E, Vergi Dairesi in F and Vergi
    // Numarası in G, while the import reads Vergi Dairesi from E, Vergi No from F and Telefon from
    // G.
    const QStringList customerExport = {"Müşteri Kodu", "Ünvan", "Adres 1", "Adres 2", "Telefon", "Vergi Dairesi",
                                        "Vergi Numarası"};
    const QStringList customerData = {"K01", "Işık Ltd.", "Çarşı 5", "Kadıköy", "0212 555", "Göztepe", "123"};
    // The product list names Birimi in C and Satış Fiyatı in D, where the import reads Fiyatı and
    // Birimi, and names Vergi Oranı in H, while the import reads it from E.
    const QStringList productExport = {"Stok Kodu", "Stok Adı", "Birimi", "Satış Fiyatı", "", "", "", "Vergi Oranı"};
    const QStringList productData = {"Ü01", "Vida", "Adet", "12", "", "", "", "18"};
    // The invoice import's own headings, split from its browseList and trimmed, so a sheet headed
    // this way agrees.
    QStringList invoiceHeadings = invoiceLineImport().browseList.split(u',');
    for (QString& h : invoiceHeadings) h = h.trimmed();
    QStringList invoiceSwapped = invoiceHeadings;
    invoiceSwapped.swapItemsAt(14, 15);  // "Ara Toplam" over the amount read

    // With stored at -1 a case must end HeadingsDisagree and store nothing. Otherwise it must end
    // Done with exactly that many rows stored.
    const struct {
        const char* name;
        const ImportDefinition& import;
        Cells cells;
        int first, last;
        int stored;             // -1: refused
        int headingRow;         // the row named
        QStringList conflicts;  // "Sütun E (5): başlığı ..." lines, in column order
    } cases[] = {
        {"müşteri dökümü, satır 2-4", customerImport(),
         rowOf(1, customerExport) + rowOf(3, customerData) + rowOf(4, customerData), 2, 4, -1, 1,
         {"Sütun E (5): başlığı \"Telefon\", oysa bu sütundan Vergi Dairesi okunur.",
          "Sütun F (6): başlığı \"Vergi Dairesi\", oysa bu sütundan Vergi No okunur.",
          "Sütun G (7): başlığı \"Vergi Numarası\", oysa bu sütundan Telefon okunur."}},
        {"müşteri dökümü, boş satırın altından", customerImport(),
         rowOf(1, customerExport) + rowOf(3, customerData) + rowOf(4, customerData), 3, 4, -1, 1,
         {"Sütun E (5): başlığı \"Telefon\", oysa bu sütundan Vergi Dairesi okunur.",
          "Sütun F (6): başlığı \"Vergi Dairesi\", oysa bu sütundan Vergi No okunur.",
          "Sütun G (7): başlığı \"Vergi Numarası\", oysa bu sütundan Telefon okunur."}},
        {"müşteri dökümü, başlık ilk satırda", customerImport(),
         rowOf(1, customerExport) + rowOf(3, customerData), 1, 3, -1, 1,
         {"Sütun E (5): başlığı \"Telefon\", oysa bu sütundan Vergi Dairesi okunur.",
          "Sütun F (6): başlığı \"Vergi Dairesi\", oysa bu sütundan Vergi No okunur.",
          "Sütun G (7): başlığı \"Vergi Numarası\", oysa bu sütundan Telefon okunur."}},
        {"başlık en üstte, veri satırlarının uzağında", customerImport(),
         rowOf(1, {"Müşteri Listesi"}) + rowOf(2, customerExport) + rowOf(3, customerData) +
             rowOf(9, {"K09", "Dokuz"}) + rowOf(10, {"K10", "On"}),
         10, 10, -1, 2,
         {"Sütun E (5): başlığı \"Telefon\", oysa bu sütundan Vergi Dairesi okunur.",
          "Sütun F (6): başlığı \"Vergi Dairesi\", oysa bu sütundan Vergi No okunur.",
          "Sütun G (7): başlığı \"Vergi Numarası\", oysa bu sütundan Telefon okunur."}},
        {"büyük harfle, Türkçe kurallarla", customerImport(),
         rowOf(1, {"MÜŞTERİ KODU", "ünvan", "", "", "VERGİ DAİRESİ", "vergi numarası", "VERGİ NO"}) +
             rowOf(2, customerData),
         2, 2, -1, 1,
         {"Sütun G (7): başlığı \"VERGİ NO\", oysa bu sütundan Telefon okunur."}},
        {"ürün dökümü", productImport(), rowOf(1, productExport) + rowOf(3, productData), 2, 3, -1, 1,
         {"Sütun C (3): başlığı \"Birimi\", oysa bu sütundan Fiyatı okunur.",
          "Sütun D (4): başlığı \"Satış Fiyatı\", oysa bu sütundan Birimi okunur.",
          "Sütun H (8): başlığı \"Vergi Oranı\", oysa bu sütun okunmaz; Vergi Oranı E sütunundan okunur."}},
        {"ürün dökümü, vergi oranı 70. sütunda", productImport(),
         rowOf(1, QStringList{"Stok Kodu", "Stok Adı"} + QStringList(67) + QStringList{"Vergi Oranı"}) +
             rowOf(2, {"Ü01", "Vida", "12", "Adet"}),
         2, 2, -1, 1,
         {"Sütun BR (70): başlığı \"Vergi Oranı\", oysa bu sütun okunmaz; Vergi Oranı E sütunundan okunur."}},
        {"müşteri dökümü ürün olarak", productImport(), rowOf(1, customerExport) + rowOf(2, customerData), 2, 2,
         -1, 1,
         {"Sütun A (1): başlığı \"Müşteri Kodu\", oysa bu sütundan Ürün Kodu okunur.",
          "Sütun B (2): başlığı \"Ünvan\", oysa bu sütundan Ürün Adı okunur.",
          "Sütun C (3): başlığı \"Adres 1\", oysa bu sütundan Fiyatı okunur.",
          "Sütun D (4): başlığı \"Adres 2\", oysa bu sütundan Birimi okunur.",
          "Sütun E (5): başlığı \"Telefon\", oysa bu sütundan Vergi Oranı okunur."}},
        {"okunmayan toplam, okunan sütunun üstünde", invoiceLineImport(),
         rowOf(1, invoiceSwapped) + invoiceRow(2, "Bir", {}), 2, 2, -1, 1,
         {"Sütun O (15): başlığı \"Ara Toplam\", oysa bu sütundan Tutar okunur.",
          "Sütun P (16): başlığı \"Tutar\", oysa bu sütun okunmaz; Tutar O sütunundan okunur."}},
        // Headings in the order read, with the box labels' names; a title row
        // and texts that are no heading.
        {"aktarmanın kendi sırası", customerImport(),
         rowOf(1, {"Müşteri Listesi"}) +
             rowOf(2, {" müşteri kodu ", "Ünvanı", "Adresi 1", "Adres 2", "Vergi Dairesi", "Vergi Numarası",
                       "TELEFON", "Faks", "E-Posta"}) +
             rowOf(3, customerData) + rowOf(4, {"K04", "Telefon"}),
         3, 4, 2, 0, {}},
        {"ürünün kendi sırası", productImport(),
         rowOf(1, {"Stok Kodu", "Ürün Adı", "Fiyatı", "Birimi", "KDV"}) + rowOf(2, {"Ü01", "Vida", "12", "Adet", "18"}),
         2, 2, 1, 0, {}},
        {"faturanın kendi sırası", invoiceLineImport(), rowOf(1, invoiceHeadings) + invoiceRow(2, "Bir", {}), 2, 2, 1,
         0, {}},
        {"başlıksız veri", customerImport(), rowOf(1, customerData) + rowOf(2, {"K02", "Adres Ticaret"}), 2, 2, 1, 0, {}},
    };
    // Each case empties all three tables and rewrites baslik.xlsx, so the count reflects only the
    // current import.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM MUSTERI"));
        exec(QStringLiteral("DELETE FROM STOK"));
        exec(QStringLiteral("DELETE FROM FATURALAR"));
        writeWorkbook(file("baslik.xlsx"), c.cells);
        const ImportResult r = run(c.import, file("baslik.xlsx"), c.first, c.last);
        const int rows = count(c.import.table);
        if (c.stored >= 0) {
            EXPECT_EQ(r.outcome, ImportResult::Outcome::Done) << r.error.toStdString();
            EXPECT_EQ(r.stored, c.stored);
            EXPECT_EQ(rows, c.stored);
            continue;
        }
        EXPECT_EQ(r.outcome, ImportResult::Outcome::HeadingsDisagree);
        EXPECT_EQ(rows, 0);
        // The message names the heading row, lists each disagreeing column in column order, and
        // ends with the order the import reads, its browseList.
        EXPECT_EQ(importClosingMessage(c.import, r),
                  QStringLiteral("%1. satırdaki sütun başlıkları, aktarmanın sütunları okuduğu sıraya uymuyor; "
                                 "hiçbir satır aktarılmadı.\n")
                          .arg(c.headingRow) +
                      c.conflicts.join(u'\n') + QStringLiteral("\nAktarma sütunları şu sırayla okur: ") +
                      c.import.browseList);
    }
}

// A row whose columns read are all empty is passed over; a row that holds
// something but no code is refused by name, so that no record is stored
// without its code; the other rows are stored.
TEST_F(ExcelImport, EmptyRowsArePassedOverAndRowsWithoutACodeRefused) {
    // Row 2 and row 6 have codes. Row 4 has a title and address but no code. Row 5 has text only
    // in J, which neither import reads, and rows 3, 7, 8 and 9 are empty.
    const Cells cells = rowOf(2, {"K02", "İkinci"}) + rowOf(4, {"", "Kodsuz", "Çarşı 5"}) +
                        rowOf(5, {"", "", "", "", "", "", "", "", "", "yalnız okunmayan sütunda"}) +
                        rowOf(6, {"K06", "Altıncı"});
    writeWorkbook(file("bosluklu.xlsx"), cells);
    // The customer and product imports both read a code from A, so each stores K02 and K06 and
    // refuses only row 4.
    for (const ImportDefinition* d : {&customerImport(), &productImport()}) {
        SCOPED_TRACE(d->formName.toStdString());
        const ImportResult r = run(*d, file("bosluklu.xlsx"), 2, 9);
        EXPECT_EQ(r.outcome, ImportResult::Outcome::Done) << r.error.toStdString();
        EXPECT_EQ(r.stored, 2);
        ASSERT_EQ(r.refused.size(), 1);
        // The refusal names the code column by the definition's first heading.
        EXPECT_EQ(r.refused[0].text(), QStringLiteral("Satır 4, sütun 1: %1 boş").arg(d->columns[0].heading));
        const QString code = d->columns[0].field;
        EXPECT_EQ(column(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(code, d->table)),
                  QStringList({"K02", "K06"}));
    }
    // A range of empty rows stores nothing and says so.
    const ImportResult r = run(customerImport(), file("bosluklu.xlsx"), 7, 9);
    EXPECT_EQ(r.outcome, ImportResult::Outcome::NoData);
    EXPECT_EQ(count("MUSTERI"), 2);
}

}  // namespace
