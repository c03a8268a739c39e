#pragma once

#include "shell/working_database.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace belgeon {

// The general program settings as the settings screen shows them: texts as
// typed, switches as set. Built-in values are what a box shows when its column
// cannot be read.
struct SettingsValues {
    QString defaultVatRate = QStringLiteral("18");  // AYARLAR.kdv_orani
    bool pricesIncludeVat = false;                  // KDV_otohesap
    QString specialTaxCaption;                      // ozelvergi_etiket
    QString specialTaxRate = QStringLiteral("0");   // ozelvergi_oran (Single)
    bool vatOnSpecialTax = false;                   // otvlikdv
    QString withholdingNumerator;                   // tevkifat_pay
    QString withholdingDenominator;                 // tevkifat_payda
    QString databaseLocation;                       // veritabani
    QString currencySymbol;                         // PARA_SEMBOLU
    QString currencyName;                           // PARA_ADI
    QString subunitSymbol;                          // ONDALIK_PARA_SEMBOLU
    QString subunitName;                            // ONDALIK_PARA_ADI
    QString amountDecimals;                         // kurus (Integer)
    bool decimalQuantities = false;                 // miktar_kurus
    bool roundingEnabled = false;                   // yuvarla
    QString roundingDigits;                         // yuvarlama_hanesi
    QString invoiceSeries;                          // AYARLAR.serino
    QString waybillSeries;                          // IRSALIYE_AYARLAR.serino
    bool emailAfterPrint = false;                   // eposta_gonder

    bool operator==(const SettingsValues&) const = default;
};

// Both settings rows of the program folder's database read afresh; a missing
// database or row keeps the built-in values.
SettingsValues readSettingsValues();

// The live settings store. The settings rows are those of the program folder's
// own database (programDatabasePath()), whatever `databaseLocation` says; that
// setting names the database all other work uses (useWorkingDatabase()).
//
// Readers ask the store at the moment of use: ProgramSettings::instance().values().
// The store loads the rows on first use and keeps them until unload(); the
// settings screen edits the live values through edit(), so a value typed there
// is what readers see until the screen saves (save()) or discards (unload()).
class ProgramSettings {
public:
    static ProgramSettings& instance();

    // The current values; loads them first when the store is not loaded.
    const SettingsValues& values();
    // The live values for the settings screen to edit; loads first as values().
    SettingsValues& edit();

    bool isLoaded() const { return loaded_; }
    // Reads both rows afresh. A missing database or row leaves the built-in values.
    void load();
    // Drops the values; the next reader loads them again. An open settings
    // screen closes with them (its unload hook).
    void unload();
    // Called once by the next unload() (the settings screen sets it).
    void setUnloadHook(std::function<void()> hook) { unloadHook_ = std::move(hook); }

    // The working database as the settings name it now: `databaseLocation`
    // resolved against the program folder (case-insensitive file name). Asking
    // changes nothing.
    QString resolvedDatabasePath();
    // The working database for an operation about to open it: as
    // resolvedDatabasePath(), copied into `databasePath`, and followed by the
    // program's lock (useWorkingDatabase() of the program folder). A database
    // file met for the first time in this run is opened once
    // (openWorkingDatabase): its number writing decided and brought up to date;
    // the outcome stays with that file for the run, a failure included, and
    // numbers are read, shown and stored with its decimal mark whatever the
    // locale. A file that did not open is tried again at its next use.
    QString useWorkingDatabase();
    // The opening of the working database in use: nothing before the first use.
    WorkingDatabaseOpening* workingDatabaseOpening();

    // Why `v` cannot be stored, or nothing when it can: a value the program
    // cannot use (rates that are no number or negative, a withholding fraction
    // that is not of whole numbers above 0 or is above one, display decimals
    // outside 0..kMostAmountDecimals, rounding digits outside 0..9 while
    // rounding is on) or that its column's type or size cannot take is
    // refused, naming its box, before anything is written.
    std::optional<QString> checkStorable(const SettingsValues& v) const;
    // Writes both rows of the program database from the live values in one
    // transaction. Returns the refusal or the database error (nothing written),
    // or nothing on success. The values stay loaded.
    std::optional<QString> save();

private:
    ProgramSettings() = default;
    SettingsValues values_;
    bool loaded_ = false;
    std::function<void()> unloadHook_;
    QHash<QString, WorkingDatabaseOpening> openings_;  // by the file's path and identity
    QString openingInUse_;
};

// Stores `printer` as the invoice printer (`yazici` of the first settings row of
// the database at `path`) when that row has none. A database that cannot be
// opened is left alone: the screen that uses it reports it.
void storeDefaultPrinterWhenEmpty(const QString& path, const QString& printer);

// Shortcut for readers.
inline const SettingsValues& settings() { return ProgramSettings::instance().values(); }

}  // namespace belgeon
