#pragma once

// What the maintenance runs share: where their progress goes, and the settings
// they read at the moment of use.

#include "invoice/invoice_settings.h"

#include <QString>

#include <functional>
#include <optional>

namespace belgeon {

// Receives what a run reports; every member may be left empty.
struct MaintenanceSink {
    // One progress line; `select` moves the list's selection to it.
    std::function<void(const QString& line, bool select)> line;
    // A failure the user must acknowledge (shown in a message box).
    std::function<void(const QString& text)> error;
    // The live settings must be read afresh from the database at their next use.
    std::function<void()> settingsInvalidated;
    // Called now and then while a run works: the screen keeps its window painted.
    std::function<void()> working;
    // Runs a step that cannot call back while it works (the integrity check's
    // walk over the pages, a commit, the compaction's copy back) so that the
    // windows stay painted meanwhile: the screen runs it on a thread of its
    // own. The step uses only the objects it is given. Empty: run in place.
    std::function<void(const std::function<void()>& step)> aside;

    void add(const QString& text, bool select = false) const {
        if (line) line(text, select);
    }
    void fail(const QString& text) const {
        if (error) error(text);
    }
    void keepWorking() const {
        if (working) working();
    }
    void runAside(const std::function<void()>& step) const {
        if (aside) aside(step);
        else step();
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
