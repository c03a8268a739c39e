#pragma once

// A factory program folder (database and layout files) on a private print
// scheduler with two queues, "Diger" (the system default) and "FaturaYazici"
// (the stored invoice printer); both know A4, A5 and the custom size "Fatura".
// The live print settings of both documents and the settings store start unloaded.

#include "layout/factory.h"
#include "layout/layout_store.h"
#include "layout/stored_layout.h"
#include "platform/printing/cups_suite.h"
#include "platform/printing/printers.h"
#include "shell/screens/system_printers.h"
#include "shell/services/live_print_settings.h"
#include "shell/shell_fixture.h"

#include <QFile>

namespace belgeon::test {

class LiveSettingsTest : public CupsSuite<ShellTest> {
protected:
    static void SetUpTestSuite() {
        startScheduler([](PrivateCups& c) {
            c.addFilePrinter(QStringLiteral("FaturaYazici"));
            c.addFilePrinter(QStringLiteral("Diger"));
            c.setDefault(QStringLiteral("Diger"));
        });
    }
    void SetUp() override {
        CupsSuite::SetUp();
        if (HasFatalFailure()) return;
        writeFactoryLayoutFiles(layoutDir(), programDb);
        exec(programDb, QStringLiteral("UPDATE AYARLAR SET yazici = 'FaturaYazici' WHERE id = 1"));
        LivePrintSettings::invoice().unload();
        LivePrintSettings::waybill().unload();
    }
    void TearDown() override {
        LivePrintSettings::invoice().unload();
        LivePrintSettings::waybill().unload();
        ShellTest::TearDown();
    }

    LivePrintSettings& live() { return LivePrintSettings::invoice(); }
    QString layoutDir() const { return QDir(programDir).filePath(kLayoutFolderName); }
    QString layoutPath(const QString& name) const { return QDir(layoutDir()).filePath(name); }
    void writeLayout(const QString& name, const QByteArray& bytes) {
        QFile f(layoutPath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray bytesOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList layoutTable(LayoutKind kind = LayoutKind::Invoice) { return layoutTableText(programDb, kind); }
    // The settings row, field by field, as text.
    QStringList settingsRow(LayoutKind kind = LayoutKind::Invoice) {
        Database db = Database::open(programDb);
        const RecordSet rs = db.query(
            QStringLiteral("SELECT * FROM %1 WHERE id = 1").arg(layoutConfiguration(kind).settingsTable));
        QStringList out;
        for (const QVariant& v : rs.row(0)) out << v.toString();
        return out;
    }
    // The stored layout as the layout file writer gives it.
    QByteArray storedLayoutBytes(LayoutKind kind = LayoutKind::Invoice) {
        Database db = Database::open(programDb);
        return layoutFileBytes(layoutFileFromDatabase(db, kind));
    }

    // The e-mail account of the loopback server on `port`, without a login.
    static void useMailServer(int port) {
        appContext().smtpServer = QStringLiteral("127.0.0.1");
        appContext().smtpPort = QString::number(port);
        appContext().smtpTimeout = 20;
        appContext().smtpFrom = QStringLiteral("tasarim@ornek.com.tr");
    }

    SystemPrinters printers;
    DialogMessageSink boxes;
};

}  // namespace belgeon::test
