/*
 * Checks waybill numbering, the waybill store's next number, save, load, delete, existence check
 * and list source, and the line store's rekeying and emptying of the work table. Each test first
 * stores rows through the fixture helpers, then calls the store and reads the tables back. Where a
 * call must change nothing, a snapshot of both tables from everything() is taken before the call
 * and compared after it. The screen helper fills every box, including apostrophes, newlines and
 * Turkish letters, so the save and load round trip covers every header column.
 */
#include "waybill/waybill_lines.h"
#include "waybill/waybill_store.h"
#include "catalog/record_table_model.h"
#include "waybill_fixture.h"

using namespace belgeon;

namespace {

class WaybillStoreTest : public test::WaybillFixture {
protected:
    // Apostrophes in the code and title, and newlines in the first address and the notes, test
    // quoting and line ends. The save stores "\n" as "\r\n".
    WaybillScreen screen(const QString& series, const QString& number) {
        WaybillScreen s;
        s.series = series;
        s.number = number;
        s.invoiceNumber = QStringLiteral("F-12");
        s.waybillDate = QStringLiteral("05.03.2025");
        s.dispatchDate = QStringLiteral("06.03.2025");
        s.customerCode = QStringLiteral("K'01");
        s.customerTitle = QStringLiteral("O'Neil Ltd");
        s.taxOffice = QStringLiteral("Kavaklıdere");
        s.taxNumber = QStringLiteral("123");
        s.address1 = QStringLiteral("Atatürk Cad.\nNo: 5");
        s.address2 = QStringLiteral("Ankara");
        s.notes = QStringLiteral("Kırılacak eşya\nDikkat");
        s.specialCode = QStringLiteral("ÖK");
        s.invoiced = true;
        return s;
    }
    // A new store on the fixture's database for each call.
    WaybillStore store() { return WaybillStore(path); }
};

}  // namespace

// Worked cases: "7","9","12" gives 12+1 = 13. "0012" is read as 12. " 7 " is trimmed to 7 while
// "x" is skipped, giving 8. Zeros alone give 1. Twenty nines give 10^20, which is past 64 bits, so
// the number is not held in a machine integer.
TEST(WaybillNumbering, NextNumberOfTheStoredOnes) {
    const struct {
        QStringList stored;
        const char* next;
    } cases[] = {
        {{}, "1"},
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}, "13"},
        {{"7", "9", "12"}, "13"},
        {{"0012", "3"}, "13"},
        {{"ABC", "-5", "12a", "1.5", ""}, "1"},  // no whole number among them
        {{" 7 ", "x"}, "8"},
        {{"0", "000"}, "1"},
        {{"99999999999999999999"}, "100000000000000000000"},
    };
    // The stored list is joined into the failure message to name the failing case.
    for (const auto& c : cases) EXPECT_EQ(nextWaybillNumber(c.stored), QString::fromLatin1(c.next)) << c.stored.join(u',').toStdString();
}

// Only outgoing rows of the series count; the series is compared by Turkish case rules.
TEST_F(WaybillStoreTest, NextNumberCountsTheOutgoingRowsOfTheSeries) {
    // With no rows at all, the next number is "1".
    EXPECT_EQ(store().serino_getir(QStringLiteral("A")), QStringLiteral("1"));
    storeSimple(QStringLiteral("A"), QStringLiteral("40"), 1, QStringLiteral("G"));
    EXPECT_EQ(store().serino_getir(QStringLiteral("A")), QStringLiteral("1")) << "incoming rows do not count";
    // Series A then holds 7, 9 and 0012, two lines each, so its highest number is 12.
    for (const char* n : {"7", "9", "0012"}) storeSimple(QStringLiteral("A"), QLatin1String(n), 2);
    storeSimple(QStringLiteral("B"), QStringLiteral("30"));
    // The dotted capital İ is stored so that "i" matches it under Turkish rules and "I" does not.
    storeSimple(QStringLiteral("İ"), QStringLiteral("4"));
    EXPECT_EQ(store().serino_getir(QStringLiteral("A")), QStringLiteral("13"));
    EXPECT_EQ(store().serino_getir(QStringLiteral("a")), QStringLiteral("13"));
    EXPECT_EQ(store().serino_getir(QStringLiteral("i")), QStringLiteral("5"));
    // Under Turkish rules the dotless "I" is not "İ", so it finds no rows and starts at 1.
    EXPECT_EQ(store().serino_getir(QStringLiteral("I")), QStringLiteral("1"));
    EXPECT_EQ(store().serino_getir(QStringLiteral("")), QStringLiteral("1"));
    // A database file that does not exist throws DbError rather than giving "1".
    EXPECT_THROW(WaybillStore(tmp.file(QStringLiteral("yok.mdb"))).serino_getir(QStringLiteral("A")), DbError);
}

// The next number read from the numbering index is the one that reading every
// outgoing row of the series gives: series in every Turkish spelling, numbers
// with blanks, zeros, letters, "9" beside "10", rows without a number.
TEST_F(WaybillStoreTest, NextNumberIsTheOneEveryRowOfTheSeriesGives) {
    // No-break and ideographic spaces test that blanks beyond ASCII are trimmed around a number.
    const QString nbsp = QString(QChar(0x00A0)), ideographic = QString(QChar(0x3000));
    const struct {
        const char* series;
        QString number;
        const char* direction;
    } rows[] = {
        {"A", "9", "C"},         {"A", "10", "C"},     {"A", "099", "c"},          {"A", " 0100\t", "C"},
        {"a", "98", "C"},        {"â", "12a", "C"},    {"Â", "1 000", "C"},        {"A", "2000", "G"},
        {"ab", "7", "C"},        {"AB", "08", "C"},    {"aB", "", "C"},            {"İ", "5", "C"},
        {"i", nbsp + "41" + nbsp, "C"},                {"i", "9", "C"},            {"I", "3", "C"},
        {"ı", ideographic + "0031", "C"},              {"ı", "-40", "C"},          {"B", "000", "C"},
        {"C", "x", "C"},         {"D", "99999999999999999999", "C"}, {"D", "100000000000000000000 ", "G"},
        {"E", "0099", "C"},      {"E", "0100", "G"},   {"E", "99", "C"},
    };
    for (const auto& r : rows) storeSimple(QString::fromUtf8(r.series), r.number, 1, QLatin1String(r.direction));
    {
        Database db = Database::open(path);
        // A row with a Null number and a row with a Null series. The Null number is skipped, and
        // the Null series matches no series.
        db.execute("INSERT INTO irsaliyeler (Serino, irsaliye_no, giris_cikis) VALUES ('F', NULL, 'C')");
        db.execute("INSERT INTO irsaliyeler (Serino, irsaliye_no, giris_cikis) VALUES (NULL, '77', 'C')");
    }
    // Every outgoing row of the series, read as the screen reads its number.
    auto everyRow = [&](const QString& series) {
        Database db = Database::open(path);
        QStringList stored;
        const RecordSet rs = db.query("SELECT irsaliye_no FROM irsaliyeler WHERE giris_cikis = 'C' COLLATE NOCASE "
                                      "AND Serino = ? COLLATE TURKCE AND irsaliye_no IS NOT NULL",
                                      {series});
        for (int r = 0; r < rs.rowCount(); ++r) stored << rs.text(r, "irsaliye_no");
        return nextWaybillNumber(stored);
    };
    // Traces: A, a and Â all match the A, a, â and Â rows. The highest whole number among them is
    // " 0100\t" = 100, so the result is 101. "12a" and "1 000" are not whole numbers, and 2000 is
    // incoming. "i" and "İ" reach 41 through the no-break spaces, so 42. "I" and "ı" reach 31
    // through the ideographic space, while -40 is skipped, so 32. For E, 0100 is incoming, so 99+1
    // = 100.
    const struct {
        const char* series;
        const char* next;
    } cases[] = {
        {"A", "101"}, {"a", "101"}, {"Â", "101"}, {"ab", "9"}, {"Ab", "9"}, {"i", "42"}, {"İ", "42"},
        {"I", "32"},  {"ı", "32"},  {"B", "1"},   {"C", "1"},  {"D", "100000000000000000000"},
        {"E", "100"}, {"F", "1"},   {"G", "1"},   {"", "1"},
    };
    for (const auto& c : cases) {
        const QString series = QString::fromUtf8(c.series);
        EXPECT_EQ(store().serino_getir(series), QLatin1String(c.next)) << c.series;
        // The store must agree with the reference for every series, not only with the listed
        // numbers.
        EXPECT_EQ(store().serino_getir(series), everyRow(series)) << c.series;
    }
}

// The save replaces the outgoing rows of its key by the lines of that key, each
// with the whole header; rows of other keys and directions stay; the work table
// is emptied whole.
TEST_F(WaybillStoreTest, SaveReplacesOnlyTheOutgoingRowsOfItsKey) {
    // Setup for the save: A/5 has three outgoing rows and one incoming row, A/6 and B/5 have one
    // each, and the work table holds two lines of A/5 and one of A/7.
    storeSimple(QStringLiteral("A"), QStringLiteral("5"), 3);
    storeSimple(QStringLiteral("A"), QStringLiteral("5"), 1, QStringLiteral("G"));
    storeSimple(QStringLiteral("A"), QStringLiteral("6"), 1);
    storeSimple(QStringLiteral("B"), QStringLiteral("5"), 1);
    addWorkLine(QStringLiteral("A"), QStringLiteral("5"), QStringLiteral("X1"));
    addWorkLine(QStringLiteral("A"), QStringLiteral("7"), QStringLiteral("Y1"));
    addWorkLine(QStringLiteral("A"), QStringLiteral("5"), QStringLiteral("X2"));

    const WaybillOutcome out = store().kaydet(screen(QStringLiteral("A"), QStringLiteral("5")));
    ASSERT_TRUE(out.done) << out.message.toStdString();

    const auto rows = storedRows(QStringLiteral("Serino='A' AND irsaliye_no='5' AND giris_cikis='C'"));
    // The three old A/5 rows are gone, and only the two A/5 work lines are stored. The A/7 work
    // line is not.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(str(rows[0].urunkodu), QStringLiteral("X1"));
    EXPECT_EQ(str(rows[1].urunkodu), QStringLiteral("X2"));
    for (const auto& r : rows) {
        EXPECT_EQ(str(r.musterikodu), QStringLiteral("K'01"));
        EXPECT_EQ(str(r.ADI_SOYADI), QStringLiteral("O'Neil Ltd"));
        // The newline typed in the box is stored as "\r\n".
        EXPECT_EQ(str(r.adresi1), QStringLiteral("Atatürk Cad.\r\nNo: 5"));
        EXPECT_EQ(str(r.adresi2), QStringLiteral("Ankara"));
        EXPECT_EQ(str(r.vergidairesi), QStringLiteral("Kavaklıdere"));
        EXPECT_EQ(str(r.vergino), QStringLiteral("123"));
        EXPECT_EQ(str(r.irsaliye_tarihi), QStringLiteral("05.03.2025"));
        EXPECT_EQ(str(r.faturano), QStringLiteral("F-12"));
        EXPECT_EQ(str(r.sevk_tarihi), QStringLiteral("06.03.2025"));
        EXPECT_EQ(str(r.irsaliye_notu), QStringLiteral("Kırılacak eşya\r\nDikkat"));
        EXPECT_EQ(str(r.ozelkod), QStringLiteral("ÖK"));
        EXPECT_EQ(r.faturalandi, true);
        // Quantity and unit come from the work lines, not from the header.
        EXPECT_EQ(str(r.MIKTAR), QStringLiteral("2"));
        EXPECT_EQ(str(r.Birimi), QStringLiteral("Adet"));
    }
    EXPECT_EQ(storedRows(QStringLiteral("giris_cikis='G'")).size(), 1);
    EXPECT_EQ(rowsOf(QStringLiteral("A"), QStringLiteral("6")).size(), 1);
    EXPECT_EQ(rowsOf(QStringLiteral("B"), QStringLiteral("5")).size(), 1);
    // The A/7 line is removed as well: the work table is emptied whole.
    EXPECT_TRUE(workLines().isEmpty());

    // Loaded back: the boxes as typed, the lines in the work table.
    const auto loaded = store().irsaliyebul({QStringLiteral("a"), QStringLiteral("5")});
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->screen, screen(QStringLiteral("A"), QStringLiteral("5")));
    EXPECT_EQ(loaded->lineCount, 2);
    // Loading copies the stored lines back into the work table.
    EXPECT_EQ(workLines().size(), 2);
}

TEST_F(WaybillStoreTest, LoadTakesTheOutgoingWaybillAndGivesNullFieldsEmpty) {
    WaybillLineRecord full = header(QStringLiteral("A"), QStringLiteral("1"));
    full.sevk_tarihi = QStringLiteral("01.01.2025");
    full.faturano = QStringLiteral("77");
    full.ozelkod = QStringLiteral("X");
    full.faturalandi = true;
    storeWaybill(full, {{"U1", "Çay", "1", "Kg"}});
    // Only the key is set, so every other header column is stored as Null.
    WaybillLineRecord bare;  // every header field Null but the key
    bare.serino = QStringLiteral("A");
    bare.irsaliye_no = QStringLiteral("2");
    storeWaybill(bare, {{"U2", "Şeker", "3", "Kg"}, {"U3", "Un", "4", "Kg"}});
    storeSimple(QStringLiteral("A"), QStringLiteral("3"), 1, QStringLiteral("G"));
    // A leftover work line of another key, there to show that loading replaces the work table.
    addWorkLine(QStringLiteral("Z"), QStringLiteral("9"));

    ASSERT_TRUE(store().irsaliyebul({QStringLiteral("A"), QStringLiteral("1")}));
    const auto second = store().irsaliyebul({QStringLiteral("A"), QStringLiteral("2")});
    ASSERT_TRUE(second);
    WaybillScreen expected;
    expected.series = QStringLiteral("A");
    expected.number = QStringLiteral("2");
    // Null columns come back as a default-built screen with only the key set, with empty texts and
    // the default flag.
    EXPECT_EQ(second->screen, expected);
    const auto lines = workLines();
    // The Z/9 line is gone. The work table holds only A/2's two lines, in stored order.
    ASSERT_EQ(lines.size(), 2) << "the work table holds exactly the loaded lines";
    EXPECT_EQ(str(lines[0].urunkodu), QStringLiteral("U2"));
    EXPECT_EQ(str(lines[1].miktar), QStringLiteral("4"));
    EXPECT_EQ(str(lines[1].Serino), QStringLiteral("A"));

    // None stored, or only incoming: nothing loaded, nothing changed.
    const QString before = everything();
    EXPECT_FALSE(store().irsaliyebul({QStringLiteral("A"), QStringLiteral("99")}));
    // A key with only incoming rows is neither loadable nor counted as existing.
    EXPECT_FALSE(store().irsaliyebul({QStringLiteral("A"), QStringLiteral("3")}));
    EXPECT_FALSE(store().exists({QStringLiteral("A"), QStringLiteral("3")}));
    // A load that finds nothing leaves the work table as it was.
    EXPECT_EQ(everything(), before);
}

TEST_F(WaybillStoreTest, DeleteRemovesTheOutgoingRowsOfItsKeyOnly) {
    storeSimple(QStringLiteral("A"), QStringLiteral("5"), 3);
    storeSimple(QStringLiteral("A"), QStringLiteral("5"), 1, QStringLiteral("G"));
    storeSimple(QStringLiteral("A"), QStringLiteral("50"), 1);
    addWorkLine(QStringLiteral("A"), QStringLiteral("5"));
    // Removes the three outgoing A/5 rows. The incoming A/5 row, the A/50 row and the A/5 work
    // line stay, which is why 2 rows and 1 line remain.
    EXPECT_TRUE(store().iptal({QStringLiteral("A"), QStringLiteral("5")}).done);
    EXPECT_TRUE(storedRows(QStringLiteral("irsaliye_no='5' AND giris_cikis='C'")).isEmpty());
    EXPECT_EQ(storedRows().size(), 2);
    EXPECT_EQ(workLines().size(), 1);
    // A key without stored rows: done, nothing changed.
    const QString before = everything();
    EXPECT_TRUE(store().iptal({QStringLiteral("A"), QStringLiteral("77")}).done);
    EXPECT_EQ(everything(), before);
    // A missing database gives not done instead of throwing, unlike serino_getir.
    EXPECT_FALSE(WaybillStore(tmp.file(QStringLiteral("yok.mdb"))).iptal({QStringLiteral("A"), QStringLiteral("50")}).done);
}

// A save that fails halfway leaves the stored waybill and the lines whole and says so.
TEST_F(WaybillStoreTest, AFailedSaveChangesNothing) {
    storeSimple(QStringLiteral("A"), QStringLiteral("5"), 3);
    addWorkLine(QStringLiteral("A"), QStringLiteral("5"), QStringLiteral("X1"));
    // The BOOM line comes after X1, so the save fails only after some rows are already written.
    addWorkLine(QStringLiteral("A"), QStringLiteral("5"), QStringLiteral("BOOM"));
    // The trigger aborts that insert with the database's own message.
    db().execute(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON irsaliyeler WHEN NEW.urunkodu = 'BOOM' "
                                "BEGIN SELECT RAISE(ABORT, 'disk dolu'); END"));
    const QString before = everything();
    const WaybillOutcome out = store().kaydet(screen(QStringLiteral("A"), QStringLiteral("5")));
    EXPECT_FALSE(out.done);
    EXPECT_TRUE(out.message.startsWith(QStringLiteral("İrsaliye kaydedilemedi"))) << out.message.toStdString();
    EXPECT_TRUE(out.message.contains(QStringLiteral("disk dolu")));
    // The message carries the database's reason but no SQL text.
    EXPECT_FALSE(test::showsSql(out.message)) << out.message.toStdString();
    // Both tables equal the snapshot: the three old A/5 rows and both work lines survive the
    // failed save.
    EXPECT_EQ(everything(), before);
}

// Refusals come before anything is written: the checks of the screen, every
// box longer than its column (named), and a waybill without lines.
TEST_F(WaybillStoreTest, RefusalsChangeNothing) {
    storeSimple(QStringLiteral("A"), QStringLiteral("5"), 2);
    storeSimple(QStringLiteral("AB"), QStringLiteral("1"), 1);
    addWorkLine(QStringLiteral("A"), QStringLiteral("5"));
    addWorkLine(QStringLiteral("AB"), QStringLiteral("1"));
    // One character over the 50-character columns.
    const QString x51(51, u'x');
    const struct {
        std::function<void(WaybillScreen&)> change;
        const char* message;
    } cases[] = {
        {[](WaybillScreen& s) { s.number.clear(); s.customerTitle.clear(); }, "İrsaliye No giriniz!"},
        {[](WaybillScreen& s) { s.customerTitle.clear(); }, "Müşteri adı giriniz!"},
        {[](WaybillScreen& s) { s.series = QStringLiteral("ABC"); }, "İrsaliye Seri No en fazla 2 karakter olabilir."},
        {[](WaybillScreen& s) { s.invoiceNumber = QStringLiteral("12345678901"); }, "Fatura No en fazla 10 karakter olabilir."},
        {[&](WaybillScreen& s) { s.customerCode = x51; }, "Müşteri Kodu en fazla 50 karakter olabilir."},
        {[&](WaybillScreen& s) { s.number = x51; }, "İrsaliye No en fazla 50 karakter olabilir."},
        {[](WaybillScreen& s) { s.dispatchDate = QStringLiteral("01.01.20250"); }, "Sevk Tarihi en fazla 10 karakter olabilir."},
        {[](WaybillScreen& s) { s.number = QStringLiteral("6"); }, "İrsaliye kaydı için bir satır eklemediniz!"},
    };
    for (const auto& c : cases) {
        WaybillScreen s = screen(QStringLiteral("A"), QStringLiteral("5"));
        c.change(s);
        // A fresh snapshot for each case, since no refusal may write anything.
        const QString before = everything();
        const WaybillOutcome out = store().kaydet(s);
        EXPECT_FALSE(out.done);
        EXPECT_EQ(out.message, QString::fromUtf8(c.message));
        EXPECT_EQ(everything(), before);
    }
    // A database that cannot be opened: said, nothing thrown.
    const WaybillOutcome out = WaybillStore(tmp.file(QStringLiteral("yok.mdb"))).kaydet(screen("A", "5"));
    EXPECT_FALSE(out.done);
    EXPECT_TRUE(out.message.startsWith(QStringLiteral("İrsaliye kaydedilemedi")));
}

TEST_F(WaybillStoreTest, LinesTakeTheKeyAndTheWorkTableEmptiesWhole) {
    // The line store works on the fixture's database and its work table.
    const WaybillLineStore lines(path);
    const qint64 a = addWorkLine(QStringLiteral("A"), QStringLiteral("1"));
    const qint64 b = addWorkLine(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("U2"));
    addWorkLine(QStringLiteral("B"), QStringLiteral("1"));
    // Lines a and b move to A/50, while the B/1 line keeps its key.
    lines.hesapla({a, b}, {QStringLiteral("A"), QStringLiteral("50")});
    // The count compares the series without case, so "a" finds both.
    EXPECT_EQ(lines.count({QStringLiteral("a"), QStringLiteral("50")}), 2);
    EXPECT_EQ(lines.count({QStringLiteral("A"), QStringLiteral("1")}), 0);
    // A key the columns cannot take is refused whole.
    EXPECT_THROW(lines.hesapla({a, b}, {QStringLiteral("ABC"), QStringLiteral("1")}), DbError);
    EXPECT_EQ(lines.count({QStringLiteral("A"), QStringLiteral("50")}), 2);
    lines.tempsil();
    EXPECT_TRUE(workLines().isEmpty());
    // Emptying an already empty work table does not throw.
    EXPECT_NO_THROW(lines.tempsil());
}

TEST_F(WaybillStoreTest, ListShowsEachOutgoingWaybillOnceInTextOrder) {
    // Three waybills of three lines each, which must each appear once in the list.
    for (const char* n : {"9", "10", "2"}) storeSimple(QStringLiteral("A"), QLatin1String(n), 3);
    // An incoming waybill, which must not be listed.
    storeSimple(QStringLiteral("A"), QStringLiteral("1"), 1, QStringLiteral("G"));
    // A title with blanks around it, which the list shows trimmed.
    WaybillLineRecord h = header(QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("  Çınar A.Ş.  "));
    h.irsaliye_tarihi = QStringLiteral("05.03.2025");
    h.faturalandi = true;
    storeWaybill(h, {{"U1", "Çay", "1", "Kg"}, {"U2", "Un", "1", "Kg"}});
    RecordTableModel model({{"Seri No", "serino"}, {"İrsaliye No", "irsaliye_no"}, {"İrsaliye Tarihi", "irsaliye_tarihi"},
                            {"Ünvan", "ADI_SOYADI"}});
    ASSERT_TRUE(model.setSource(WaybillStore::listSource(path)));
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 4; ++c) cells << model.index(r, c).data().toString();
        rows << cells.join(u'|');
    }
    // Numbers sort as text, so "10" comes before "2" and "9". Waybills stored without a date show
    // an empty cell.
    EXPECT_EQ(rows, (QStringList{"A|10||Işık Ltd", "A|2||Işık Ltd", "A|9||Işık Ltd", "B|1|05.03.2025|Çınar A.Ş."}));
}
