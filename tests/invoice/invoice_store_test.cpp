#include "invoice/invoice_store.h"
#include "invoice/line_entry.h"
#include "invoice/recompute.h"

#include "file_faults.h"
#include "invoice_fixture.h"
#include "shell/working_database.h"

#include <QFile>

using namespace belgeon;
using namespace belgeon::test;

namespace {

class InvoiceStorage : public InvoiceFixture {
protected:
    // A full screen: two lines, special tax with VAT on it, withholding 1/2, expenses 5.
    InvoiceScreen screen(const QString& number = "7") {
        InvoiceScreen s;
        s.series = "A";
        s.number = number;
        s.customerCode = "M'1";
        s.customerTitle = "O'Neil Ltd.";
        s.address1 = "Birinci satır\nİkinci satır";
        s.invoiceDate = "05/03/2012";
        s.waybillNumbers = "12,15";
        s.withholding = true;
        s.specialTax = true;
        s.expense = "5";
        s.notes = "Not";
        s.vatInclusiveIndex = 1;
        // Typed numbers: no line holds a waybill of them.
        s.waybills = {};
        return s;
    }
    void addLines(const InvoiceScreen& s, const QList<std::pair<const char*, const char*>>& amountAndRate) {
        const InvoiceDraftStore drafts(path);
        for (const auto& [amount, rate] : amountAndRate) {
            LineStrip strip;
            strip.quantity = "1";
            strip.amount = localeForm(amount);
            strip.vatRate = QString::fromUtf8(rate);
            const LineAdded r = urunekle(drafts, strip, {s.series, s.number, s.customerTitle, false}, settings,
                                         [](const QString&) { return Reply::No; });
            ASSERT_FALSE(r.refusal);
        }
    }
    // Lines added, totals computed into the screen as the screen does it.
    InvoiceScreen prepared(const QString& number = "7") {
        settings.vatOnSpecialTax = true;
        InvoiceScreen s = screen(number);
        addLines(s, {{"100,00", "18"}, {"50,00", "8"}});
        Database db = Database::open(path);
        db.execute("UPDATE temp SET iskonto='10' WHERE tutar='100'");
        s.totals = recomputeTotals(InvoiceDraftStore(path), DraftScope::of(s.series, s.number), s, settings).totals.boxes;
        return s;
    }
    StoreOutcome save(const InvoiceScreen& s, std::optional<InvoiceKey> loaded = {}, InvoiceStoreHooks hooks = {}) {
        return InvoiceStore(path, DraftOwner::SalesInvoice, std::move(hooks)).save(s, loaded, rulesOf(settings));
    }
};

}  // namespace

TEST_F(InvoiceStorage, SaveStoresLinesSummaryAndEmptiesOnlyTheOwnersDraft) {
    const InvoiceScreen s = prepared();
    EXPECT_EQ(s.totals.toCollect, localeForm("170,11"));
    InvoiceDraftStore(path, DraftOwner::BulkTemplate).add(InvoiceDraftLineRecord{});
    std::optional<WaybillMarkContext> marked;
    QList<WaybillPair> pairs;
    InvoiceStoreHooks hooks;
    hooks.afterSave = [&](const WaybillMarkContext& c) {
        pairs = c.waybills;
        EXPECT_EQ(c.key, (InvoiceKey{"A", 7}));
        EXPECT_EQ(c.customerCode, "M'1");
        EXPECT_EQ(c.previousWaybillNumbers, "");
        // Inside the transaction: the lines are already in place.
        EXPECT_EQ(c.db.scalar("SELECT count(*) FROM FATURALAR").toInt(), 2);
    };
    const StoreOutcome r = save(s, std::nullopt, hooks);
    ASSERT_TRUE(r.done) << r.message.toStdString();
    EXPECT_EQ(pairs, QList<WaybillPair>{});  // the waybills its lines hold: none

    const auto lines = storedLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(str(lines[0].TUTAR), "100");
    EXPECT_EQ(str(lines[0].iskonto), "10");
    EXPECT_EQ(str(lines[0].kdv_tutari), localeForm("17,82"));
    EXPECT_EQ(str(lines[1].kdv_tutari), localeForm("4,4"));
    EXPECT_EQ(str(lines[0].adresi1), "Birinci satır\r\nİkinci satır\r\n");
    EXPECT_EQ(str(lines[0].fatura_notu), "Not\r\n");
    EXPECT_EQ(str(lines[0].ADI_SOYADI), "O'Neil Ltd.");
    EXPECT_EQ(str(lines[0].alis_satis), "S");
    EXPECT_EQ(lines[0].tevkifatli, true);
    EXPECT_EQ(str(lines[0].ozelvergi_tutar), localeForm("14,00"));
    EXPECT_EQ(str(lines[0].ozelvergi_oran), "10");
    EXPECT_EQ(lines[0].kdvdahil, 1);

    const auto summary = summaries();
    ASSERT_EQ(summary.size(), 1);
    EXPECT_EQ(str(summary[0].geneltoplam), localeForm("170,11"));  // the amount to collect
    EXPECT_EQ(str(summary[0].kdv), localeForm("22,22"));
    EXPECT_EQ(str(summary[0].aratoplam), localeForm("140,00"));
    EXPECT_EQ(summary[0].fatura_tarihi2, QDate(2012, 3, 5));
    EXPECT_EQ(str(summary[0].musteri_kodu), "M'1");

    EXPECT_TRUE(draft().isEmpty());
    EXPECT_EQ(draft(DraftOwner::BulkTemplate).size(), 1);
    EXPECT_EQ(InvoiceStore(path).nextNumber("a"), 8);
    EXPECT_EQ(InvoiceStore(path).nextNumber("B"), 1);
    EXPECT_EQ(InvoiceStore(path).highestNumber(), 7);
    EXPECT_TRUE(InvoiceStore(path).isStored({"a", 7}));
    EXPECT_FALSE(InvoiceStore(path).isStored({"A", 8}));
    EXPECT_FALSE(InvoiceStore(path).isStored({"B", 7}));
}

// Load, change, save again: the lines are replaced, the one summary row edited,
// the line breaks stay as they were; another number with the same series may
// not overwrite a stored invoice.
TEST_F(InvoiceStorage, ResaveReplacesTheLoadedInvoiceOnly) {
    ASSERT_TRUE(save(prepared()).done);
    const InvoiceStore store(path);
    for (int cycle = 0; cycle < 3; ++cycle) {
        const auto loaded = store.load("a", "7", settings);
        ASSERT_TRUE(loaded);
        InvoiceScreen s = loaded->screen;
        EXPECT_EQ(s.address1, "Birinci satır\nİkinci satır");
        EXPECT_EQ(s.notes, "Not");
        EXPECT_EQ(s.waybillNumbers, "12,15");
        EXPECT_EQ(s.waybills, QList<WaybillPair>{});  // no invoiced waybill carries those numbers
        EXPECT_TRUE(s.withholding);
        EXPECT_EQ(s.totals.specialTax, localeForm(cycle == 0 ? "14,00" : cycle == 1 ? "14,10" : "14,20"));
        const auto d = draft();
        ASSERT_EQ(d.size(), 2 + cycle);  // in stored order
        EXPECT_EQ(str(d[0].tutar), "100");
        addLines(s, {{"1", "0"}});
        s.totals = recomputeTotals(InvoiceDraftStore(path), DraftScope::of("A", "7"), s, settings).totals.boxes;
        const StoreOutcome r = save(s, InvoiceKey{"A", 7});
        ASSERT_TRUE(r.done) << r.message.toStdString();
    }
    const auto lines = storedLines();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(str(lines[4].adresi1), "Birinci satır\r\nİkinci satır\r\n");
    EXPECT_EQ(summaries().size(), 1);
    EXPECT_EQ(str(summaries()[0].aratoplam), localeForm("143,00"));

    // A new invoice under the stored number: refused, nothing changed.
    InvoiceScreen other = screen();
    addLines(other, {{"1", "0"}});
    StoreOutcome r = save(other);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.message, "A seri 7 numaralı fatura zaten kayıtlı!\nKayıtlı bir faturayı değiştirmek için önce onu açınız.");
    r = save(other, InvoiceKey{"A", 8});
    EXPECT_FALSE(r.done);
    EXPECT_EQ(storedLines().size(), 5);
    EXPECT_EQ(draft().size(), 1);
}

// A stored invoice read back shows the totals the screen had when it was
// saved; reading it writes nothing, loading it puts its lines with their VAT
// into the draft.
TEST_F(InvoiceStorage, AStoredInvoiceReadsBackWithTheTotalsItWasSavedWith) {
    const InvoiceScreen saved = prepared();
    ASSERT_FALSE(saved.totals.grandTotal.isEmpty());
    ASSERT_TRUE(save(saved).done);
    addLines(screen("8"), {{"5", "0"}});  // another invoice on the screen, not saved

    const auto read = InvoiceStore(path).readAndTotal("A", "7", settings);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->screen.totals, saved.totals);
    EXPECT_EQ(read->lineCount, 2);
    EXPECT_TRUE(read->totals.withholdingShown);
    EXPECT_TRUE(read->totals.specialTaxShown);
    ASSERT_EQ(draft().size(), 1);
    EXPECT_EQ(str(draft()[0].tutar), "5");
    EXPECT_FALSE(InvoiceStore(path).readAndTotal("A", "99", settings));

    const auto loaded = InvoiceStore(path).load("A", "7", settings);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->screen.totals, saved.totals);
    const auto d = draft();
    ASSERT_EQ(d.size(), 2);
    EXPECT_EQ((QStringList{str(d[0].kdv_tutari), str(d[1].kdv_tutari)}), loaded->totals.lineVat);
    // The totals run finds the draft as it leaves it: nothing to write.
    const RecomputeResult again =
        recomputeTotals(InvoiceDraftStore(path), DraftScope::all(), loaded->screen, settings);
    EXPECT_EQ(again.totals.boxes, saved.totals);
    EXPECT_EQ(again.linesWritten, 0);
}

TEST_F(InvoiceStorage, RefusalsComeBeforeAnyWrite) {
    InvoiceScreen s = screen();
    auto refused = [&](const InvoiceScreen& x) { return save(x).message; };
    EXPECT_EQ(refused(screen("")), "Fatura No giriniz!");
    s.customerTitle.clear();
    EXPECT_EQ(refused(s), "Müşteri adı giriniz!");
    EXPECT_EQ(refused(screen("7,5")), "Fatura numarası alfabetik karakter içeremez!");
    EXPECT_EQ(refused(screen()), "Fatura kaydı için bir satır eklemediniz!");
    s = screen();
    addLines(s, {{"1", "0"}});
    s.invoiceDate = "31/02/2012";
    EXPECT_EQ(refused(s), "Fatura tarihi okunamadı: \"31/02/2012\". Tarihi gün/ay/yıl olarak yazınız.");
    EXPECT_TRUE(storedLines().isEmpty());
    EXPECT_TRUE(summaries().isEmpty());
    EXPECT_EQ(draft().size(), 1);
    EXPECT_FALSE(InvoiceStore(path).load("A", "7a", settings));
    EXPECT_FALSE(InvoiceStore(path).load("A", "99", settings));
    EXPECT_EQ(draft().size(), 1);  // a number that is not stored changes nothing
}

// A save that fails halfway, in a write or in the waybill marks, leaves the
// stored invoice, its summary and the draft whole, and says so.
TEST_F(InvoiceStorage, AFailedSaveOrDeleteChangesNothing) {
    ASSERT_TRUE(save(prepared()).done);
    const auto loaded = InvoiceStore(path).load("A", "7", settings);
    ASSERT_TRUE(loaded);
    const auto storedBefore = storedLines();
    const auto summaryBefore = summaries();

    InvoiceScreen tooLong = loaded->screen;
    tooLong.address1 = QString(254, u'x');  // fits the box, not with its closing line break
    StoreOutcome r = save(tooLong, InvoiceKey{"A", 7});
    EXPECT_FALSE(r.done);
    EXPECT_TRUE(r.message.startsWith("Fatura kaydedilemedi; kayıtlı fatura, özeti ve satırlar değişmedi.\n"));
    EXPECT_TRUE(r.message.contains("adresi1"));
    EXPECT_EQ(storedLines().size(), storedBefore.size());
    EXPECT_EQ(str(storedLines()[0].adresi1), str(storedBefore[0].adresi1));
    EXPECT_EQ(summaries().size(), 1);
    EXPECT_EQ(draft().size(), 2);

    InvoiceStoreHooks failing;
    failing.afterSave = [](const WaybillMarkContext& c) {
        EXPECT_EQ(c.previousWaybillNumbers, "12,15");
        throw DbError(DbError::Sql, "irsaliye işaretlenemedi");
    };
    failing.afterRemove = failing.afterSave;
    InvoiceScreen changed = loaded->screen;
    changed.customerTitle = "Yeni";
    r = save(changed, InvoiceKey{"A", 7}, failing);
    EXPECT_FALSE(r.done);
    EXPECT_TRUE(r.message.endsWith("irsaliye işaretlenemedi"));
    EXPECT_EQ(str(storedLines()[0].ADI_SOYADI), "O'Neil Ltd.");
    EXPECT_EQ(draft().size(), 2);

    r = InvoiceStore(path, DraftOwner::SalesInvoice, failing).remove({"A", 7});
    EXPECT_FALSE(r.done);
    EXPECT_EQ(storedLines().size(), 2);
    EXPECT_EQ(summaries().size(), 1);
    EXPECT_EQ(draft().size(), 2);

    // A file without a field of the money rules refuses the save rather than drop the rule.
    Database::open(path).dropField(tables::FATURALAR, QStringLiteral("kdv_oranda_yuvarla"));
    r = save(changed, InvoiceKey{"A", 7});
    EXPECT_FALSE(r.done);
    EXPECT_TRUE(r.message.contains("kdv_oranda_yuvarla")) << r.message.toStdString();
    EXPECT_EQ(str(storedLines()[0].ADI_SOYADI), "O'Neil Ltd.");
    EXPECT_EQ(draft().size(), 2);

    // The delete hands on what the invoice was stored with, whatever the screen shows now.
    QStringList released;
    InvoiceStoreHooks hooks;
    hooks.afterRemove = [&](const WaybillMarkContext& c) {
        released << c.previousCustomerCode << c.previousWaybillNumbers;
    };
    r = InvoiceStore(path, DraftOwner::SalesInvoice, hooks).remove({"a", 7});
    ASSERT_TRUE(r.done);
    EXPECT_EQ(released, (QStringList{"M'1", "12,15"}));
    EXPECT_TRUE(storedLines().isEmpty());
    EXPECT_TRUE(summaries().isEmpty());
    EXPECT_TRUE(draft().isEmpty());
}

// A working database that could not take the fields of the money rules (a
// read-only file): the save is refused, saying the file is read-only.
TEST_F(InvoiceStorage, ASaveIntoADatabaseThatCouldNotBeBroughtUpToDateIsRefusedWithItsCause) {
    const InvoiceScreen s = prepared();
    {
        Database db = Database::open(path);
        for (const char* f : {"kurus", "kdv_oranda_yuvarla"})
            db.execute(QStringLiteral("ALTER TABLE FATURALAR DROP COLUMN \"%1\"").arg(QLatin1String(f)));
    }
    PermissionsApply permissions;
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const WorkingDatabaseOpening opened = openWorkingDatabase(path, 2, u',');
    ASSERT_EQ(opened.outcome, WorkingDatabaseOpening::Outcome::Behind);
    EXPECT_TRUE(opened.message.contains("salt okunur"));
    const StoreOutcome r = save(s);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.message.count("salt okunur"), 1) << r.message.toStdString();
    EXPECT_TRUE(storedLines().isEmpty());
    Database::allowWrites(path);
}

// A database the build before made, which cannot take the fields this build's
// saves need: the older form of a stored invoice (no money rules, no waybill
// lists, waybills without the invoice that billed them).
void toFormerSchema(const QString& path) {
    Database db = Database::open(path);
    for (const NeededField& n : fieldsNeededAtStart()) db.dropField(n.table, n.field.name);
}

// Read-only: the stored invoice is read as it is (the fields it lacks empty),
// totalled and listed as it was stored; a save is refused once, saying the
// file is read-only.
TEST_F(InvoiceStorage, AnOlderReadOnlyDatabaseIsReadAsItIs) {
    const InvoiceScreen s = prepared();
    ASSERT_TRUE(save(s).done);
    const QString grandTotal = summaries().value(0).geneltoplam.value_or(QString());
    ASSERT_TRUE(InvoiceStore(path).load("A", "7", settings));  // on the screen, to be saved again
    toFormerSchema(path);
    PermissionsApply permissions;
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const WorkingDatabaseOpening opened = openWorkingDatabase(path, 2, settings.format.decimal);
    ASSERT_EQ(opened.outcome, WorkingDatabaseOpening::Outcome::Behind);

    const std::optional<LoadedInvoice> loaded = InvoiceStore(path).readAndTotal("A", "7", settings);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->lineCount, 2);
    EXPECT_EQ(loaded->screen.customerTitle, "O'Neil Ltd.");
    EXPECT_EQ(loaded->screen.totals.toCollect, grandTotal);
    EXPECT_EQ(InvoiceStore::listSource(path).fetch(0, -1).rowCount(), 1);

    const StoreOutcome r = save(s, InvoiceKey{"A", 7});
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.message.count("salt okunur"), 1) << r.message.toStdString();
    Database::allowWrites(path);
}

// A full disk: read as it is; once there is room again, the invoice loads
// into the draft, a typed line is added, and only the saves that need the
// fields it lacks are refused.
TEST_F(InvoiceStorage, OnAFullDiskAnOlderDatabaseLoadsAndTakesLinesButRefusesTheSavesNeedingItsFields) {
    const InvoiceScreen s = prepared();
    ASSERT_TRUE(save(s).done);
    toFormerSchema(path);
    const SmallDisk disk(QFileInfo(path).size() + 64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
    const QString full = disk.file("FATURA.MDB");
    ASSERT_TRUE(QFile::copy(path, full));
    const QString filler = disk.fill();
    const WorkingDatabaseOpening opened = openWorkingDatabase(full, 2, settings.format.decimal);
    ASSERT_EQ(opened.outcome, WorkingDatabaseOpening::Outcome::Behind) << opened.message.toStdString();
    QFile::remove(filler);

    const std::optional<LoadedInvoice> loaded = InvoiceStore(full).load("A", "7", settings);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(InvoiceDraftStore(full).count(DraftScope::all()), 2);
    LineStrip strip;
    strip.quantity = "1";
    strip.amount = "5";
    strip.vatRate = "18";
    const LineAdded added =
        urunekle(InvoiceDraftStore(full), strip, {"A", "7", s.customerTitle, false}, settings, [](const QString&) {
            return Reply::No;
        });
    EXPECT_FALSE(added.refusal) << added.refusal.value_or(LineRefusal{}).message.toStdString();
    EXPECT_EQ(InvoiceDraftStore(full).count(DraftScope::all()), 3);

    const StoreOutcome r = InvoiceStore(full).save(loaded->screen, InvoiceKey{"A", 7}, rulesOf(settings));
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.message.count(opened.message), 1) << r.message.toStdString();
    Database::allowWrites(full);
}

// The totals write the line VATs and header copies once; a run on unchanged
// lines writes nothing; the invoice list reads one row per invoice in order.
TEST_F(InvoiceStorage, RecomputeWritesOnlyWhatChangedAndTheListIsOrdered) {
    InvoiceScreen s = prepared();
    const InvoiceDraftStore drafts(path);
    const DraftScope scope = DraftScope::of("A", "7");
    EXPECT_EQ(recomputeTotals(drafts, scope, s, settings, TotalsTrigger::ExpenseBox).linesWritten, 0);
    s.taxOffice = "Kavaklıdere";
    const RecomputeResult r = recomputeTotals(drafts, scope, s, settings, TotalsTrigger::ExpenseBox);
    EXPECT_EQ(r.linesWritten, 2);
    EXPECT_EQ(str(draft()[1].vergidairesi), "Kavaklıdere");
    EXPECT_EQ(str(draft()[0].kdv_tutari), localeForm("17,82"));
    EXPECT_EQ(r.totals.boxes.grandTotal, localeForm("181,22"));
    // A changed number carries the lines to it; a number box that does not
    // read leaves the whole key of the lines, series included.
    InvoiceScreen moved = s;
    moved.number = "8";
    EXPECT_EQ(recomputeTotals(drafts, scope, moved, settings).linesWritten, 2);
    EXPECT_EQ(InvoiceDraftStore(path).count(DraftScope::of("A", "8")), 2);
    moved.series = "B";
    moved.number = "";
    recomputeTotals(drafts, DraftScope::of("A", "8"), moved, settings);
    EXPECT_EQ(InvoiceDraftStore(path).count(DraftScope::of("A", "8")), 2);
    recomputeTotals(drafts, DraftScope::of("A", "8"), s, settings);

    ASSERT_TRUE(save(s).done);
    for (const auto& [series, number] : {std::pair{"B", "10"}, {"B", "9"}, {"a", "2"}}) {
        InvoiceScreen x = screen(number);
        x.series = series;
        addLines(x, {{"1", "0"}});
        ASSERT_TRUE(save(x).done);
    }
    const RecordSet list = InvoiceStore::listSource(path).fetch(0, -1);
    QStringList order;
    for (int i = 0; i < list.rowCount(); ++i) order << list.text(i, "SERINO") + list.text(i, "FATURANO");
    EXPECT_EQ(order, (QStringList{"a2", "A7", "B9", "B10"}));
    EXPECT_EQ(list.text(0, "ADI_SOYADI"), "O'Neil Ltd.");
}

// The next number of a series: its highest sales number + 1, moved past numbers
// that rows of another kind hold. Series equal under Turkish case rules ("i"
// and "İ", "ı" and "I") share their numbers; "i" and "I" do not.
TEST_F(InvoiceStorage, NextNumberFollowsTheSalesOfTheSeriesAndPassesOtherRows) {
    struct Row {
        const char* series;
        qint64 number;
        std::optional<const char*> kind;
    };
    const Row rows[] = {
        {"i", 1, "S"},  {"İ", 3, "S"},  {"i", 4, "A"},     {"İ", 5, std::nullopt}, {"i", 7, "A"},
        {"I", 10, "S"}, {"ı", 12, "A"}, {"C", 1, "A"},     {"C", 3, "A"},          {"ab", 2, "S"},
        {"AB", 8, "S"}, {"âb", 9, "A"}, {"Âb", 10, "S"},   {"E", 1, "S"},          {"E", 2, "S"},
    };
    {
        Database db = Database::open(path);
        for (const Row& r : rows) {
            InvoiceLineRecord line;
            line.serino = QString::fromUtf8(r.series);
            line.FATURANO = r.number;
            if (r.kind) line.alis_satis = QString::fromUtf8(*r.kind);
            db.insert(tables::FATURALAR, recordValues(line));
        }
    }
    const struct {
        const char* series;
        qint64 next;
    } cases[] = {
        {"i", 6},    // 3 + 1, past the purchase at 4 and the row without a kind at 5
        {"İ", 6},    {"Î", 6},
        {"I", 11},   // the purchase at 12 is no sales number and 11 is free
        {"ı", 11},
        {"C", 2},    // purchases only, at 1 and 3: 1 is taken, 2 is free
        {"ab", 11},  // "ab", "AB", "Âb" are one series: 10 + 1
        {"aB", 11},
        {"E", 3},    {"e", 3},
        {"D", 1},    {"", 1},
    };
    const InvoiceStore store(path);
    for (const auto& c : cases) {
        EXPECT_EQ(store.nextNumber(QString::fromUtf8(c.series)), c.next) << c.series;
    }
    EXPECT_TRUE(store.isStored({"i", 3}));
    EXPECT_TRUE(store.isStored({"İ", 1}));
    EXPECT_FALSE(store.isStored({"I", 3}));
    EXPECT_TRUE(store.isStored({"ı", 10}));
    EXPECT_FALSE(store.isStored({"i", 10}));
    EXPECT_EQ(store.highestNumber(), 10);

    // Loading and listing keep the spellings as stored.
    const auto loaded = store.load("İ", "3", settings);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->screen.series, "İ");
    EXPECT_FALSE(store.load("I", "3", settings));
    const RecordSet list = InvoiceStore::listSource(path).fetch(0, -1);
    QStringList order;
    for (int i = 0; i < list.rowCount(); ++i) order << list.text(i, "SERINO") + list.text(i, "FATURANO");
    EXPECT_EQ(order, (QStringList{"ab2", "AB8", "âb9", "Âb10", "C1", "C3", "E1", "E2", "I10", "ı12", "i1",
                                  "İ3", "i4", "İ5", "i7"}));
}

// The VAT of the totals run goes into each stored row only when the run gives
// one for every row; otherwise the stored texts stay, never a part of each.
TEST(StoredLineVat, TheRunsVatReplacesTheStoredOneOnlyRowForRow) {
    struct Case {
        const char* name;
        QStringList columns;
        QStringList lineVat;
        QStringList expected;  // kdv_tutari of each row after
    };
    const QStringList withVat = {"ID", "kdv_tutari", "TUTAR"};
    const QList<Case> cases = {
        {"one for each row", withVat, {"17,82", "4,4"}, {"17,82", "4,4"}},
        {"fewer than the rows", withVat, {"17,82"}, {"1", "2"}},
        {"more than the rows", withVat, {"17,82", "4,4", "9"}, {"1", "2"}},
        {"none", withVat, {}, {"1", "2"}},
        {"no VAT field", {"ID", "TUTAR", "kdv"}, {"17,82", "4,4"}, {}},
    };
    for (const Case& c : cases) {
        StoredInvoice stored;
        stored.rows = RecordSet(c.columns, {{1, "1", "100"}, {2, "2", "50"}});
        stored.invoice.totals.lineVat = c.lineVat;
        const RecordSet out = rowsWithLineVat(stored);
        ASSERT_EQ(out.columns(), c.columns) << c.name;
        ASSERT_EQ(out.rowCount(), 2) << c.name;
        for (int r = 0; r < 2; ++r) {
            if (c.expected.isEmpty()) {
                EXPECT_EQ(out.row(r), stored.rows.row(r)) << c.name;
                continue;
            }
            EXPECT_EQ(out.text(r, "kdv_tutari"), c.expected[r]) << c.name << " row " << r;
            EXPECT_EQ(out.text(r, "TUTAR"), stored.rows.text(r, "TUTAR")) << c.name;
        }
    }
}
