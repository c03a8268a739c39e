/*
 * A base fixture for shell tests gives each test a widget application, a temporary program folder
 * holding a factory FATURA.MDB, an unloaded ProgramSettings store, an application context in scope
 * and scripted dialogs. TearDown clears the unload hook, unloads the store and clears the program
 * folder, so nothing carries over to the next test. Helpers read or run SQL on a database, point
 * the program database at a second one, and type into line boxes.
 */
#pragma once

// A program folder with a factory database, the store reset, a fresh
// application context, scripted dialogs and a widget application.

#include "layout/factory.h"
#include "db/program_folder.h"
#include "db/stored_values.h"
#include "platform/context/app_context.h"
#include "platform/database/database.h"
#include "shell/settings_store.h"
#include "test_support.h"
#include "widget_app.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace belgeon::test {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        widgetApp();
        initDecimalSeparator();
        QDir(folder.path()).mkpath(QStringLiteral("prog"));
        programDir = folder.file(QStringLiteral("prog"));
        setProgramFolder(programDir);
        programDb = QDir(programDir).filePath(QStringLiteral("FATURA.MDB"));
        writeFactoryDatabase(programDb);
        ProgramSettings::instance().unload();
    }
    void TearDown() override {
        // The hook is cleared before the store is unloaded, so a hook a test set does not run
        // during teardown.
        ProgramSettings::instance().setUnloadHook(nullptr);
        ProgramSettings::instance().unload();
        setProgramFolder(QString());
    }

    // Each helper opens the database for that one call only.
    QVariant stored(const QString& db, const QString& sql) { return Database::open(db).scalar(sql); }
    void exec(const QString& db, const QString& sql, const QVariantList& params = {}) {
        Database::open(db).execute(sql, params);
    }
    // A second database elsewhere, named by `veritabani` of the program database.
    QString pointElsewhere(const QString& name = QStringLiteral("work/Veri.mdb"), const QString& setting = {}) {
        const QString path = folder.file(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeFactoryDatabase(path);
        // veritabani of row 1 takes `setting` when it is given, else the new file's full path.
        exec(programDb, QStringLiteral("update AYARLAR set veritabani=? where id=1"),
             {setting.isEmpty() ? path : setting});
        return path;
    }
    static void typeInto(QLineEdit* box, const QString& text) {
        box->setFocus();
        // selectAll makes the typed text replace the box's contents instead of going in at the
        // cursor.
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    AppContext context;
    // contextInUse is declared after context, so it is built once context exists and destroyed
    // before it.
    AppContextScope contextInUse{context};
    TempFolder folder;
    QString programDir, programDb;
    ScriptedDialogs dialogs;
};

}  // namespace belgeon::test
