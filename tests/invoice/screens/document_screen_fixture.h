#pragma once

// A program folder with a factory database whose settings the screen reads, a
// fresh application context, scripted dialogs, and helpers to drive a
// document screen (the sales invoice, the bulk-invoicing template) the way a
// user does.

#include "app/register_screens.h"
#include "catalog/catalog_hooks.h"
#include "db/program_folder.h"
#include "db/records.h"
#include "db/schema.h"
#include "db/stored_values.h"
#include "layout/factory.h"
#include "platform/context/app_context.h"
#include "shell/screens/main_window.h"
#include "shell/settings_store.h"
#include "test_support.h"
#include "widget_app.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <utility>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace belgeon::test {

template <class Screen>
class DocumentScreenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        widgetApp();
        initDecimalSeparator();
        setProgramFolder(tmp.path());
        db = tmp.file(QStringLiteral("FATURA.MDB"));
        writeFactoryDatabase(db);
        ProgramSettings::instance().unload();
        catalogHooks() = CatalogHooks{};
    }
    void TearDown() override {
        delete window;
        delete screen.data();
        catalogHooks() = CatalogHooks{};
        ProgramSettings::instance().unload();
        setProgramFolder(QString());
    }

    // ---- the database

    void sql(const QString& statement, const QVariantList& params = {}) { Database::open(db).execute(statement, params); }
    QVariant scalar(const QString& statement, const QVariantList& params = {}) {
        return Database::open(db).scalar(statement, params);
    }
    // A settings change, read by the screen at its next use.
    void setting(const QString& assignment, const QVariantList& params = {}) {
        sql(QStringLiteral("UPDATE AYARLAR SET %1 WHERE id = 1").arg(assignment), params);
        ProgramSettings::instance().unload();
    }
    // A customer; returns the ID the database gave it.
    qint64 addCustomer(const QString& code, const QString& title, const Text& address2 = QStringLiteral("")) {
        CustomerRecord r;
        r.KODU = code;
        r.ADI_SOYADI = title;
        r.adresi1 = QStringLiteral("Adres of ") + code;
        r.adresi2 = address2;
        r.vergidairesi = QStringLiteral("VD ") + code;
        r.vergino = QStringLiteral("VN ") + code;
        return Database::open(db).insert(tables::MUSTERI, recordValues(r));
    }
    void addProduct(const QString& code, const QString& name, const QString& price, const QString& vat = "18") {
        ProductRecord r;
        r.STOK_KODU = code;
        r.STOK_ADI = name;
        r.FIYATI = price;
        r.BIRIMI = QStringLiteral("Adet");
        r.VERGI_ORANI = vat;
        Database::open(db).insert(tables::STOK, recordValues(r));
    }
    QList<InvoiceLineRecord> storedLines() {
        return readRecords<InvoiceLineRecord>(Database::open(db).query(QStringLiteral("SELECT * FROM FATURALAR ORDER BY ID")));
    }
    QList<InvoiceSummaryRecord> summaries() {
        return readRecords<InvoiceSummaryRecord>(
            Database::open(db).query(QStringLiteral("SELECT * FROM FATURA_OZET ORDER BY rowid")));
    }

    // ---- the main window

    // The main window with every screen registered as the program registers
    // them, shown and active (tests that call it link belgeon_app).
    void openMainWindow() {
        window = new MainWindow;
        registerScreens(*window);
        window->resize(1200, 900);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // The screen as its menu item opens it.
    Screen* openFromMenu(const char* menuItem, const char* formName) {
        window->menuItem(QLatin1String(menuItem))->trigger();
        screen = qobject_cast<Screen*>(window->screen(QLatin1String(formName)));
        settle();
        return screen;
    }

    // ---- the screen

    Screen* open() {
        screen = new Screen;
        screen->show();
        screen->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen));
        settle();
        return screen;
    }
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    template <class W = QWidget>
    W* find(const char* name) const {
        W* w = screen->template findChild<W*>(QLatin1String(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    QLineEdit* box(const char* name) const { return find<QLineEdit>(name); }
    QComboBox* combo(const char* name) const { return find<QComboBox>(name); }
    QString text(const char* name) const {
        if (auto* e = screen->template findChild<QLineEdit*>(QLatin1String(name))) return e->text();
        if (auto* c = screen->template findChild<QComboBox*>(QLatin1String(name))) return c->currentText();
        if (auto* t = screen->template findChild<QPlainTextEdit*>(QLatin1String(name))) return t->toPlainText();
        if (auto* l = screen->template findChild<QLabel*>(QLatin1String(name))) return l->text();
        ADD_FAILURE() << "no box " << name;
        return {};
    }
    QTableView* grid() const { return find<QTableView>("DBGrid1"); }
    int gridRows() const { return grid()->model()->rowCount(); }
    bool shown(const char* name) const { return find<QWidget>(name)->isVisibleTo(screen); }

    // Focus into a box, type (replacing its text), as the keyboard does.
    void type(const char* name, const QString& t) {
        QWidget* w = find<QWidget>(name);
        focus(w);
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit()) c->lineEdit()->selectAll();
        if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->selectAll();
        keys(w, t);
        settle();
    }
    // Key presses for each character, Turkish letters included.
    static void keys(QWidget* w, const QString& t) {
        for (const QChar c : t) {
            if (c.unicode() < 128) {
                QTest::keyClick(w, char(c.unicode()));
            } else {
                QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
    }
    void focus(QWidget* w) {
        w->setFocus(Qt::TabFocusReason);
        settle();
    }
    void focus(const char* name) { focus(find<QWidget>(name)); }
    QWidget* focused() const { return QApplication::focusWidget(); }
    void key(int k, QWidget* target = nullptr) {
        QTest::keyClick(target ? target : focused(), Qt::Key(k));
        settle();
    }
    // A cell of the line grid typed anew through its editor, then Enter.
    void editCell(int row, int column, const QString& t) {
        const QModelIndex cell = grid()->model()->index(row, column);
        grid()->setFocus();
        grid()->setCurrentIndex(cell);
        grid()->edit(cell);
        settle();
        auto* editor = qobject_cast<QLineEdit*>(focused());
        ASSERT_TRUE(editor) << "no editor on " << row << "," << column;
        editor->selectAll();
        keys(editor, t);
        key(Qt::Key_Return, editor);
    }
    // ---- numbers that do not read

    // Where a refused text stays: the box that keeps it, and the text it keeps.
    using Kept = std::pair<const char*, QString>;
    struct Refusal {
        const char* name;
        std::function<Kept()> act;  // types, then asks for the add, the write or the save
        const char* message;
        QString kept;  // what the refused box holds afterwards
    };
    // The strip's boxes set, then Enter on "Satır Kaydet"; `refused` names the
    // box that is to keep its text.
    std::function<Kept()> stripAdd(const QList<QPair<const char*, const char*>>& boxes, const char* refused) {
        return [=, this] {
            for (const auto& [name, t] : boxes) box(name)->setText(QString::fromUtf8(t));
            key(Qt::Key_Return, find<QPushButton>("Command2"));
            return Kept{refused, box(refused)->text()};
        };
    }
    // The first line's cell typed anew, then Enter.
    std::function<Kept()> cellTyped(int column, const char* typed) {
        return [=, this] {
            editCell(0, column, QString::fromUtf8(typed));
            return Kept{};
        };
    }
    // Each refusal in turn: its message alone is shown, `unchanged` gives what it
    // gave before, the grand total stays, and the refused box keeps its text
    // and has the focus.
    void expectRefusals(const QList<Refusal>& rows, const std::function<QStringList()>& unchanged) {
        const QStringList before = unchanged();
        const QString total = text("Text7");
        for (const Refusal& r : rows) {
            SCOPED_TRACE(r.name);
            dialogs.clear();
            const Kept kept = r.act();
            settle();
            EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(r.message)});
            EXPECT_EQ(unchanged(), before) << "nothing written";
            EXPECT_EQ(text("Text7"), total);
            if (kept.first) {
                EXPECT_EQ(kept.second, r.kept);
                EXPECT_EQ(focused(), find<QWidget>(kept.first)) << "the focus goes to the box refused";
            }
        }
    }

    void toolbar(int position) {
        auto* a = screen->template findChild<QAction*>(QStringLiteral("Toolbar1_%1").arg(position));
        ASSERT_TRUE(a) << position;
        a->trigger();
        settle();
    }

    AppContext context;
    AppContextScope contextInUse{context};
    TempFolder tmp;
    QString db;
    ScriptedDialogs dialogs;
    QPointer<Screen> screen;
    MainWindow* window = nullptr;
};

}  // namespace belgeon::test
