/*
 * Reads row 1 of AYARLAR from the program folder's database into MaintenanceSettings, but takes
 * the invoice part from the settings store instead.
 */
#include "maintenance/maintenance.h"

#include "db/program_folder.h"
#include "db/records.h"
#include "db/schema.h"
#include "platform/database/database.h"
#include "shell/settings_store.h"

namespace belgeon {

MaintenanceSettings readProgramSettings() {
    MaintenanceSettings s;
    Database db = Database::openOther(programDatabasePath());
    const RecordSet rs = db.query(QStringLiteral("SELECT * FROM AYARLAR WHERE id=1"));
    // Without row 1, every field stays empty and decimals stays nullopt.
    if (rs.isEmpty()) return s;
    auto text = [&](const char* field) {
        const int c = rs.columnIndex(QLatin1String(field));
        // A column the table lacks reads as an empty string.
        return c < 0 ? QString() : rs.value(0, c).toString();
    };
    s.databaseLocation = text("veritabani");
    bool ok = false;
    const int decimals = text("kurus").trimmed().toInt(&ok);
    // Text such as "2" or " 2 " sets 2, while empty text or "x" leaves nullopt.
    if (ok) s.decimals = decimals;
    s.withholdingNumerator = text("tevkifat_pay");
    s.withholdingDenominator = text("tevkifat_payda");
    s.invoice = invoiceSettings(readSettingsValues(), NumberFormat::current());
    return s;
}

}  // namespace belgeon
