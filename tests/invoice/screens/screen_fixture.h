#pragma once

// A program folder with a factory database whose settings the screen reads, a
// fresh application context, scripted dialogs, and helpers to drive the sales
// invoice screen the way a user does.

#include "catalog/catalog_hooks.h"
#include "db/program_folder.h"
#include "db/records.h"
#include "db/schema.h"
#include "db/stored_values.h"
#include "invoice/draft_store.h"
#include "invoice/invoice_store.h"
#include "invoice/recompute.h"
#include "invoice/screens/sales_invoice_screen.h"
#include "layout/factory.h"
#include "platform/context/app_context.h"
#include "shell/settings_store.h"
#include "test_support.h"
#include "widget_app.h"

#include <QAbstractItemModel>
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

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace belgeon::test {

class SalesInvoiceFixture : public ::testing::Test {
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
        delete screen.data();
        catalogHooks() = CatalogHooks{};
        SalesInvoiceScreen::storeHooks() = InvoiceStoreHooks{};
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
    void addCustomer(const QString& code, const QString& title, const Text& address2 = QStringLiteral("")) {
        CustomerRecord r;
        r.KODU = code;
        r.ADI_SOYADI = title;
        r.adresi1 = QStringLiteral("Adres of ") + code;
        r.adresi2 = address2;
        r.vergidairesi = QStringLiteral("VD ") + code;
        r.vergino = QStringLiteral("VN ") + code;
        Database::open(db).insert(tables::MUSTERI, recordValues(r));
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
    // A stored sales invoice of one line per amount, saved through the core as the screen saves.
    void storeInvoice(const QString& series, qint64 number, const QStringList& amounts = {QStringLiteral("10")},
                      const QString& title = QStringLiteral("Kayıtlı Müşteri")) {
        InvoiceScreen s;
        s.series = series;
        s.number = QString::number(number);
        s.customerTitle = title;
        s.invoiceDate = QStringLiteral("05.03.2012");
        const InvoiceSettings settings = invoiceSettings(belgeon::settings(), NumberFormat::current());
        const InvoiceDraftStore drafts(db, DraftOwner::BulkTemplate);
        for (const QString& a : amounts) {
            LineStrip strip;
            strip.quantity = QStringLiteral("1");
            strip.amount = a;
            strip.vatRate = QStringLiteral("18");
            ASSERT_FALSE(urunekle(drafts, strip, {series, s.number, title, false}, settings,
                                  [](const QString&) { return false; })
                             .refusal);
        }
        s.totals = recomputeTotals(drafts, DraftScope::of(s.key().value()), s, settings).totals.boxes;
        const StoreOutcome r = InvoiceStore(db, DraftOwner::BulkTemplate).save(s, std::nullopt, QString());
        ASSERT_TRUE(r.done) << r.message.toStdString();
    }
    QList<InvoiceLineRecord> storedLines() {
        return readRecords<InvoiceLineRecord>(Database::open(db).query(QStringLiteral("SELECT * FROM FATURALAR ORDER BY ID")));
    }
    QList<InvoiceSummaryRecord> summaries() {
        return readRecords<InvoiceSummaryRecord>(
            Database::open(db).query(QStringLiteral("SELECT * FROM FATURA_OZET ORDER BY rowid")));
    }
    int draftLines() { return InvoiceDraftStore(db).count(DraftScope::all()); }

    // ---- the screen

    SalesInvoiceScreen* open() {
        screen = new SalesInvoiceScreen;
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
        W* w = screen->findChild<W*>(QLatin1String(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    QLineEdit* box(const char* name) const { return find<QLineEdit>(name); }
    QComboBox* combo(const char* name) const { return find<QComboBox>(name); }
    QString text(const char* name) const {
        if (auto* e = screen->findChild<QLineEdit*>(QLatin1String(name))) return e->text();
        if (auto* c = screen->findChild<QComboBox*>(QLatin1String(name))) return c->currentText();
        if (auto* t = screen->findChild<QPlainTextEdit*>(QLatin1String(name))) return t->toPlainText();
        if (auto* l = screen->findChild<QLabel*>(QLatin1String(name))) return l->text();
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
    // One line through the strip: name, code, quantity, discount, VAT rate, amount; then "Satır Kaydet".
    void addLine(const QString& name, const QString& code, const QString& quantity, const QString& discount,
                 const QString& vat, const QString& amount) {
        combo("Combo4")->setEditText(name);
        box("Text20")->setText(code);
        type("Text9", quantity);
        box("Text14")->setText(discount);
        box("Text21")->setText(vat);
        type("Text28", amount);
        find<QPushButton>("Command2")->click();
        settle();
    }
    void toolbar(int position) {
        auto* a = screen->findChild<QAction*>(QStringLiteral("Toolbar1_%1").arg(position));
        ASSERT_TRUE(a) << position;
        a->trigger();
        settle();
    }

    AppContext context;
    AppContextScope contextInUse{context};
    TempFolder tmp;
    QString db;
    ScriptedDialogs dialogs;
    QPointer<SalesInvoiceScreen> screen;
};

}  // namespace belgeon::test
