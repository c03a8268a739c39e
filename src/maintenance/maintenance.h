#pragma once

// What the maintenance runs share: where their progress goes, and the settings
// they read at the moment of use.

#include "invoice/invoice_settings.h"

#include <QString>

#include <functional>
#include <optional>

namespace belgeon {

// Receives what a run reports; every member may be left empty. The members
// are called on the thread that runs the maintenance (the repair screen runs
// it on a thread of its own, so that its window stays painted in every step).
struct MaintenanceSink {
    // One progress line; `select` moves the list's selection to it.
    std::function<void(const QString& line, bool select)> line;
    // A failure the user must acknowledge (shown in a message box).
    std::function<void(const QString& text)> error;
    // The live settings must be read afresh from the database at their next use.
    std::function<void()> settingsInvalidated;

    void add(const QString& text, bool select = false) const {
        if (line) line(text, select);
    }
    void fail(const QString& text) const {
        if (error) error(text);
    }
    void invalidateSettings() const {
        if (settingsInvalidated) settingsInvalidated();
    }
};

// The program settings the maintenance runs read.
struct MaintenanceSettings {
    QString databaseLocation;           // veritabani
    std::optional<int> decimals;        // kurus; nullopt when not a number
    QString withholdingNumerator;       // tevkifat_pay
    QString withholdingDenominator;     // tevkifat_payda
    InvoiceSettings invoice;            // what the summary rebuild totals stored invoices with
};

// Reads them from row 1 of AYARLAR in the program folder's database.
MaintenanceSettings readProgramSettings();

}  // namespace belgeon
