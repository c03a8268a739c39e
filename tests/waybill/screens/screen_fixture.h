/*
 * Shows WaybillEntryScreen as a real active window under the shared widgetApp, with
 * ScriptedDialogs answering its message boxes. Helpers find its widgets by object name and drive
 * it with focus, keys and clicks as a user would. The screen is held in a QPointer, so a screen
 * that deleted itself on closing leaves a null pointer and closeScreen does nothing. TearDown
 * removes the screen before the base fixture's teardown.
 */
#pragma once

// The waybill screen on its own, shown and active on the offscreen platform,
// over a factory program folder, with scripted message boxes.

#include "platform/forms/field_entry.h"
#include "waybill/screens/waybill_entry_screen.h"
#include "waybill/waybill_line_model.h"
#include "waybill/waybill_fixture.h"
#include "widget_app.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>

namespace belgeon::test {

class WaybillScreenFixture : public WaybillFixture {
protected:
    // The QApplication is created before the base setup runs.
    void SetUp() override {
        widgetApp();
        WaybillFixture::SetUp();
    }
    // The screen is deleted before the base fixture's teardown, so it is no longer on screen while
    // that teardown runs.
    void TearDown() override {
        closeScreen();
        WaybillFixture::TearDown();
    }

    WaybillEntryScreen& open() {
        screen = new WaybillEntryScreen;
        screen->show();
        screen->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen));
        return *screen;
    }
    void closeScreen() {
        if (!screen) return;
        // Posted deferred deletes are flushed at once, so objects the screen queued with
        // deleteLater do not outlive the test.
        delete screen.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QLineEdit* box(const char* name) const { return screen->findChild<QLineEdit*>(QLatin1String(name)); }
    QComboBox* combo(const char* name) const { return screen->findChild<QComboBox*>(QLatin1String(name)); }
    QPlainTextEdit* memo(const char* name) const { return screen->findChild<QPlainTextEdit*>(QLatin1String(name)); }
    QCheckBox* invoiced() const { return screen->findChild<QCheckBox*>(QStringLiteral("Check1")); }
    QTableView* grid() const { return screen->findChild<QTableView*>(QStringLiteral("DBGrid1")); }
    // Toolbar actions are found by the name "Toolbar1_<index>"; deleteShown requires both items 5
    // and 6 to be visible.
    QAction* toolbarItem(int index) const {
        return screen->findChild<QToolBar*>(QStringLiteral("Toolbar1"))->findChild<QAction*>(QStringLiteral("Toolbar1_%1").arg(index));
    }
    bool deleteShown() const { return toolbarItem(5)->isVisible() && toolbarItem(6)->isVisible(); }
    // The product code column of each row, leaving out the empty row kept for a new line.
    QStringList gridCodes() const {
        QStringList out;
        const WaybillLineModel* m = screen->lineModel();
        for (int r = 0; r < m->rowCount(); ++r)
            if (!m->isNewRow(r)) out << m->text(r, 3);
        return out;
    }

    // Gives the focus as a click would and lets queued work run.
    static void focus(QWidget* w, Qt::FocusReason reason = Qt::MouseFocusReason) {
        w->setFocus(reason);
        QCoreApplication::processEvents();
    }
    // Everything is selected first so the typed keys replace the box's text; for a combo box the
    // keys go to its line edit.
    static void typeInto(QWidget* w, const QString& text) {
        focus(w, Qt::TabFocusReason);
        QWidget* target = w;
        if (auto* c = qobject_cast<QComboBox*>(w)) target = c->lineEdit();
        if (auto* e = qobject_cast<QLineEdit*>(target)) e->selectAll();
        QTest::keyClicks(target, text);
    }
    // A key pressed and let go where the focus is.
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // When the focus is outside the screen, the keys go to Text1, so the screen's key handling
        // still sees them.
        QWidget* target = QApplication::focusWidget();
        if (!target || !screen->isAncestorOf(target)) target = box("Text1");
        QTest::keyClick(target, Qt::Key(k), modifiers);
        QCoreApplication::processEvents();
    }
    // Header boxes and one line typed through the strip, then "EKLE".
    void addLine(const QString& code, const QString& quantity = QStringLiteral("1")) {
        // The boxes are set directly without key events, so no focus-leave lookups run; then
        // Command2 is clicked.
        combo("Combo4")->setEditText(QStringLiteral("Ürün ") + code);
        box("Text20")->setText(code);
        box("Text9")->setText(quantity);
        box("Text3")->setText(QStringLiteral("Adet"));
        screen->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    }

    // Registers itself as the dialog backend on construction and unregisters on destruction, so
    // every message box of the screen is answered from its script.
    ScriptedDialogs dialogs;
    QPointer<WaybillEntryScreen> screen;
};

}  // namespace belgeon::test
