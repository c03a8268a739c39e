/*
 * Keeps the program's general settings in one process-wide store, read lazily from row 1 of
 * AYARLAR and IRSALIYE_AYARLAR in the program folder's database and written back to the same rows.
 * values() and edit() call load() on first use, and unload() drops the values and runs the
 * one-shot hook. save() first runs checkStorable(), which parses the rates and whole numbers and
 * checks text lengths against the file's columns, then updates both rows in one transaction under
 * the working-database lock. useWorkingDatabase() resolves the working database and opens each
 * distinct file once per run, caching the outcome under a key built from its path, device and
 * inode.
 */
#include "shell/settings_store.h"

#include "db/program_folder.h"
#include "db/records.h"
#include "db/schema.h"
#include "db/stored_values.h"
#include "db/text_limits.h"
#include "db/typed_number.h"
#include "platform/context/app_context.h"
#include "platform/database/database.h"
#include "platform/database/database_lock.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <sys/stat.h>

#include <cmath>
#include <limits>

namespace belgeon {

namespace {

// Gives the stored text when the column held one and the built-in value otherwise, so a Null
// column leaves the SettingsValues default in place.
QString textOr(const Text& t, const QString& builtIn) { return t ? *t : builtIn; }

// A Single as the settings box shows it: shortest form, locale decimal mark.
QString singleText(double v) {
    // Seven significant digits fit a float, so a Single read back as 0.180000007 prints as "0.18"
    // and, with a comma locale, becomes "0,18".
    QString s = QString::number(v, 'g', 7);
    return s.replace(u'.', NumberFormat::current().decimal);
}

// The text boxes of the first settings row: the caption of each box, for messages.
QList<BoxText> textColumns(const SettingsValues& v) {
    // Each entry pairs the caption used in a refusal, the AYARLAR column and the typed text;
    // checkStorable passes the whole list to firstTooLong. The two currency pairs share one
    // caption each.
    return {
        {QStringLiteral("Vergi Oranı (%)"), QStringLiteral("kdv_orani"), v.defaultVatRate},
        {QStringLiteral("Veritabanı Yolu"), QStringLiteral("veritabani"), v.databaseLocation},
        {QStringLiteral("Yerel Para Birimi"), QStringLiteral("PARA_SEMBOLU"), v.currencySymbol},
        {QStringLiteral("Yerel Para Birimi"), QStringLiteral("PARA_ADI"), v.currencyName},
        {QStringLiteral("Ondalık Para Birimi"), QStringLiteral("ONDALIK_PARA_SEMBOLU"), v.subunitSymbol},
        {QStringLiteral("Ondalık Para Birimi"), QStringLiteral("ONDALIK_PARA_ADI"), v.subunitName},
        {QStringLiteral("Yuvarlanacak Hane"), QStringLiteral("yuvarlama_hanesi"), v.roundingDigits},
        {QStringLiteral("Fatura Seri No"), QStringLiteral("serino"), v.invoiceSeries},
        {QStringLiteral("Özel Vergi Adı"), QStringLiteral("ozelvergi_etiket"), v.specialTaxCaption},
        {QStringLiteral("Tevkifat Oranı"), QStringLiteral("tevkifat_pay"), v.withholdingNumerator},
        {QStringLiteral("Tevkifat Oranı"), QStringLiteral("tevkifat_payda"), v.withholdingDenominator},
    };
}

// The rates as typed, read whole: the VAT rate must be given, an empty
// special-tax rate is stored as nothing (and reads 0).
BoxReading vatRate(const SettingsValues& v) {
    return readNumberBox(v.defaultVatRate, {QStringLiteral("Vergi Oranı (%)"), NumberRange::NotNegative});
}
BoxReading specialTaxRate(const SettingsValues& v) {
    // The trailing true is the only difference from vatRate and is what lets an empty box through.
    return readNumberBox(v.specialTaxRate, {QStringLiteral("Özel Vergi (%)"), NumberRange::NotNegative, true});
}

// `ozelvergi_oran` is a Single column: the rate, or nothing when empty.
std::optional<QVariant> singleValue(const TypedNumber& rate) {
    // A null QVariant means "store Null", while nullopt is kept for a rate the column cannot hold.
    if (rate.text.isEmpty()) return QVariant();
    const double v = rate.value.toDouble();
    // A non-finite value, or one beyond float's largest magnitude (for example 1e39), cannot be a
    // Single; checkStorable refuses it.
    if (!std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max())) return std::nullopt;
    // Rounded through float so the value written is the one the Single column keeps; for example,
    // 0.1 becomes 0.100000001490116.
    return QVariant(double(float(v)));
}

}  // namespace

ProgramSettings& ProgramSettings::instance() {
    // A function-local static, so there is one store per process, built on first call.
    static ProgramSettings store;
    return store;
}

const SettingsValues& ProgramSettings::values() {
    // Loading is lazy here and in edit(); after unload() the next call reads the database again.
    if (!loaded_) load();
    return values_;
}

// Writes through this reference change what every values() reader sees at once, before anything is
// saved.
SettingsValues& ProgramSettings::edit() {
    if (!loaded_) load();
    return values_;
}

SettingsValues readSettingsValues() {
    // Starts from the built-in defaults, and each column replaces one only when it holds a value.
    SettingsValues values;
    // A missing database or row keeps the built-in values.
    try {
        // Always the program folder's database, whatever databaseLocation names.
        Database db = Database::openOther(programDatabasePath());
        const RecordSet rs = db.query(QStringLiteral("select * from AYARLAR where id=1"));
        if (!rs.isEmpty()) {
            const auto s = readRecord<SettingsRecord>(rs, 0);
            SettingsValues& v = values;
            v.withholdingNumerator = textOr(s.tevkifat_pay, v.withholdingNumerator);
            v.withholdingDenominator = textOr(s.tevkifat_payda, v.withholdingDenominator);
            v.defaultVatRate = textOr(s.kdv_orani, v.defaultVatRate);
            v.databaseLocation = textOr(s.veritabani, v.databaseLocation);
            v.currencySymbol = textOr(s.PARA_SEMBOLU, v.currencySymbol);
            v.currencyName = textOr(s.PARA_ADI, v.currencyName);
            v.subunitSymbol = textOr(s.ONDALIK_PARA_SEMBOLU, v.subunitSymbol);
            v.subunitName = textOr(s.ONDALIK_PARA_ADI, v.subunitName);
            // kurus is numeric in the row but kept as text so the screen can show and edit it as
            // typed.
            if (s.kurus) v.amountDecimals = QString::number(*s.kurus);
            v.roundingDigits = textOr(s.yuvarlama_hanesi, v.roundingDigits);
            v.invoiceSeries = textOr(s.serino, v.invoiceSeries);
            v.specialTaxCaption = textOr(s.ozelvergi_etiket, v.specialTaxCaption);
            if (s.ozelvergi_oran) v.specialTaxRate = singleText(*s.ozelvergi_oran);
            // Null switches read as off.
            v.pricesIncludeVat = s.KDV_otohesap.value_or(false);
            v.roundingEnabled = s.yuvarla.value_or(false);
            v.decimalQuantities = s.miktar_kurus.value_or(false);
            v.vatOnSpecialTax = s.otvlikdv.value_or(false);
            v.emailAfterPrint = s.eposta_gonder.value_or(false);
        }
        // A DbError at any point keeps whatever was already filled in, so a file without
        // IRSALIYE_AYARLAR still returns the AYARLAR values.
        const RecordSet ws = db.query(QStringLiteral("select * from IRSALIYE_AYARLAR where id=1"));
        if (!ws.isEmpty()) {
            const auto w = readRecord<WaybillSettingsRecord>(ws, 0);
            values.waybillSeries = textOr(w.serino, values.waybillSeries);
        }
    } catch (const DbError&) {
    }
    return values;
}

void ProgramSettings::load() {
    // Replaces every value, so edits made through edit() and not saved are lost.
    values_ = readSettingsValues();
    loaded_ = true;
}

void ProgramSettings::unload() {
    loaded_ = false;
    values_ = SettingsValues();
    if (unloadHook_) {
        // The hook is moved out and cleared before it runs, so it fires once even if it calls
        // unload() itself; a hook it sets during the call waits for the next unload().
        auto hook = std::move(unloadHook_);
        unloadHook_ = nullptr;
        hook();
    }
}

// Goes through values(), so asking can load the store.
QString ProgramSettings::resolvedDatabasePath() { return resolveDatabasePath(values().databaseLocation); }

namespace {

// A database file as the openings know it: its path and the file itself, so a
// file put in its place (a restored copy) is opened afresh.
QString fileIdentity(const QString& path) {
    struct stat st {};
    // When stat fails (for example, a missing file) the path alone is the key; otherwise the key
    // adds device and inode, as in "path\n2049:131".
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return path;
    return QStringLiteral("%1\n%2:%3").arg(path).arg(qulonglong(st.st_dev)).arg(qulonglong(st.st_ino));
}

}  // namespace

QString ProgramSettings::useWorkingDatabase() {
    const QString path = belgeon::useWorkingDatabase(values().databaseLocation);
    // The resolved path is recorded in the app context even when the opening below fails.
    appContext().databasePath = path;
    const QString key = fileIdentity(path);
    // A file met before reuses its stored outcome, Behind or WritingSplit included, without being
    // reopened.
    auto it = openings_.find(key);
    if (it == openings_.end()) {
        const NumberFormat locale = NumberFormat::fromLocale(QLocale::system());
        WorkingDatabaseOpening opening =
            openWorkingDatabase(path, readWholeNumber(values().amountDecimals, 0, kMostAmountDecimals), locale.decimal);
        // NotOpened is never cached, so the next call tries the file again, and clearing
        // openingInUse_ makes workingDatabaseOpening() return null.
        if (opening.outcome == WorkingDatabaseOpening::Outcome::NotOpened) {
            openingInUse_.clear();
            return path;  // the start-up or the screen that opens it says why
        }
        it = openings_.insert(key, opening);
    }
    openingInUse_ = key;
    // A WritingSplit opening returns before its mark is set, so the mark is null and the context's
    // separator stays as it was.
    if (!it->decimalMark.isNull()) appContext().decimalSeparator = it->decimalMark;
    return path;
}

WorkingDatabaseOpening* ProgramSettings::workingDatabaseOpening() {
    const auto it = openings_.find(openingInUse_);
    // Points into the hash; an insert by a later useWorkingDatabase() can move entries, so the
    // pointer must not be kept across that call.
    return it == openings_.end() ? nullptr : &*it;
}

std::optional<QString> ProgramSettings::checkStorable(const SettingsValues& v) const {
    // What the totals, the boxes and the printouts cannot use is refused, in the screen's order.
    if (const BoxReading r = vatRate(v); !r.number) return r.refusal;
    const BoxReading special = specialTaxRate(v);
    if (!special.number) return special.refusal;
    // A rate that parses but cannot be a Single, such as 1e40, is refused with its text as typed.
    if (!singleValue(*special.number))
        return QStringLiteral("Özel Vergi (%) bir sayı olmalıdır: \"%1\"").arg(v.specialTaxRate);
    // Each part must be 1..99: "5 / 10" passes, "0 / 10" fails here, and "12 / 10" fails at the
    // next check.
    const auto numerator = readWholeNumber(v.withholdingNumerator, 1, 99);
    const auto denominator = readWholeNumber(v.withholdingDenominator, 1, 99);
    if (!numerator || !denominator) {
        return QStringLiteral("Tevkifat Oranı sıfırdan büyük iki tam sayı olmalıdır: \"%1 / %2\"")
            .arg(v.withholdingNumerator, v.withholdingDenominator);
    }
    if (*numerator > *denominator) {
        return QStringLiteral("Tevkifat Oranının payı paydasından büyük olamaz: \"%1 / %2\"")
            .arg(v.withholdingNumerator, v.withholdingDenominator);
    }
    if (!readWholeNumber(v.amountDecimals, 0, kMostAmountDecimals))
        return wholeNumberRefusal(QStringLiteral("Ondalık Bas. Sayısı"), v.amountDecimals, 0, kMostAmountDecimals);
    // The digits are checked only while rounding is on, so while it is off any text is saved as
    // typed.
    if (v.roundingEnabled && !readWholeNumber(v.roundingDigits, 0, kMostRoundingDigits))
        return wholeNumberRefusal(QStringLiteral("Yuvarlanacak Hane"), v.roundingDigits, 0, kMostRoundingDigits);
    // Text lengths against the columns of the file itself (an older file may differ).
    try {
        // This opening is separate from save's; if it throws, the length checks are skipped and
        // save reports the error.
        Database db = Database::openOther(programDatabasePath());
        if (auto refusal = firstTooLong(TextLimits::of(db, tables::AYARLAR), textColumns(v))) return refusal;
        if (auto refusal = firstTooLong(TextLimits::of(db, tables::IRSALIYE_AYARLAR),
                                        {{QStringLiteral("İrsaliye Seri No"), QStringLiteral("serino"), v.waybillSeries}}))
            return refusal;
    } catch (const DbError&) {
        // The save reports the database error itself.
    }
    return std::nullopt;
}

std::optional<QString> ProgramSettings::save() {
    // The live values are checked and written, so what the screen has typed is what gets stored.
    const SettingsValues& v = values();
    if (auto refusal = checkStorable(v)) return refusal;
    try {
        // Not while another copy works on that file.
        const auto aside = WorkingDatabaseLock::lockAside(programDatabasePath());
        Database db = Database::openOther(programDatabasePath());
        Database::Transaction tx(db);
        // Each dereference below relies on checkStorable having returned nothing for these same
        // values.
        const NamedValues row = {
            {QStringLiteral("kdv_orani"), vatRate(v).number->text},
            {QStringLiteral("veritabani"), v.databaseLocation},
            {QStringLiteral("PARA_SEMBOLU"), v.currencySymbol},
            {QStringLiteral("PARA_ADI"), v.currencyName},
            {QStringLiteral("ONDALIK_PARA_SEMBOLU"), v.subunitSymbol},
            {QStringLiteral("ONDALIK_PARA_ADI"), v.subunitName},
            {QStringLiteral("KDV_otohesap"), v.pricesIncludeVat},
            {QStringLiteral("kurus"), *readWholeNumber(v.amountDecimals, 0, kMostAmountDecimals)},
            {QStringLiteral("yuvarla"), v.roundingEnabled},
            {QStringLiteral("yuvarlama_hanesi"), v.roundingDigits},
            {QStringLiteral("serino"), v.invoiceSeries},
            {QStringLiteral("miktar_kurus"), v.decimalQuantities},
            {QStringLiteral("ozelvergi_etiket"), v.specialTaxCaption},
            {QStringLiteral("ozelvergi_oran"), *singleValue(*specialTaxRate(v).number)},
            {QStringLiteral("otvlikdv"), v.vatOnSpecialTax},
            {QStringLiteral("tevkifat_pay"), v.withholdingNumerator},
            {QStringLiteral("tevkifat_payda"), v.withholdingDenominator},
            {QStringLiteral("eposta_gonder"), v.emailAfterPrint},
        };
        // update returns the number of rows changed; zero means there is no row 1, and returning
        // before commit() writes nothing.
        if (db.update(tables::AYARLAR, row, QStringLiteral("id=1")) == 0)
            return QStringLiteral("Ayarlar tablosunda 1 numaralı satır yok.");
        if (db.update(tables::IRSALIYE_AYARLAR, {{QStringLiteral("serino"), v.waybillSeries}},
                      QStringLiteral("id=1")) == 0)
            return QStringLiteral("İrsaliye ayarları tablosunda 1 numaralı satır yok.");
        tx.commit();
    } catch (const DbError& e) {
        return e.description();
    }
    return std::nullopt;
}

void storeDefaultPrinterWhenEmpty(const QString& path, const QString& printer) {
    // An empty printer name never overwrites anything.
    if (printer.isEmpty()) return;
    try {
        Database db = Database::open(path);
        // The rowid alias lets the update hit exactly the earliest row, whatever its id column
        // holds.
        const RecordSet rs =
            db.query(QStringLiteral("select rowid as belgeon_rowid, yazici from ayarlar order by rowid limit 1"));
        // An empty table, or a row that already names a printer, is left untouched.
        if (rs.isEmpty() || !rs.text(0, QStringLiteral("yazici")).isEmpty()) return;
        db.update(QStringLiteral("ayarlar"), {{QStringLiteral("yazici"), printer}}, QStringLiteral("rowid=?"),
                  {rs.value(0, QStringLiteral("belgeon_rowid"))});
    } catch (const DbError&) {
    }
}

}  // namespace belgeon
