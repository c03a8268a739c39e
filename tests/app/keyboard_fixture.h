#pragma once

// The main window as the program registers its screens and installs its keys,
// on a real X server under a window manager and a private print scheduler,
// with helpers to open its screens and to strike keys as a user does.

#include "invoice/screens/main_window_fixture.h"

#include "delivered_keys.h"
#include "platform/forms/program_keys.h"
#include "platform/printing/cups_suite.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>

#include <functional>

namespace belgeon::test {

// Presses a key, only presses it, on each thing that comes in front of the
// screens while it lives: a message box or another dialog, a menu or a list
// that is open, the menu bar that took the keyboard (those once the keys that
// brought them are let go). The release is the test's own (releaseKey), as
// the user lets go wherever the focus is then.
class FrontPresser {
public:
    explicit FrontPresser(Qt::Key key) : key_(key) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { pressOnFront(); });
        poll_.start(20);
    }
    // How many times it pressed, and the texts of the message boxes it pressed on.
    int presses() const { return presses_; }
    const QStringList& messages() const { return messages_; }

private:
    static QWidget* front() {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible() && modal->isActiveWindow())
            return modal;
        if (!noKeyDown()) return nullptr;
        if (QWidget* popup = QApplication::activePopupWidget(); popup && popup->isVisible()) return popup;
        if (auto* bar = qobject_cast<QMenuBar*>(QApplication::focusWidget())) return bar;
        return nullptr;
    }
    void pressOnFront() {
        QWidget* w = front();
        if (!w || w == last_) return;
        // Answered again and again, a box that keeps coming back still ends.
        if (presses_ >= 5) return;
        last_ = w;
        ++presses_;
        if (auto* box = qobject_cast<QMessageBox*>(w)) messages_ << box->text();
        pressKey(key_);
    }

    Qt::Key key_;
    QTimer poll_;
    QPointer<QWidget> last_;
    int presses_ = 0;
    QStringList messages_;
};

class Keyboard : public CupsSuite<InvoiceInMainWindow> {
protected:
    static void SetUpTestSuite() { startSchedulerWithFaturaQueue(); }
    void SetUp() override {
        CupsSuite::SetUp();
        forms::installProgramKeys();  // as the program does at start
        setting("yazici = 'Fatura', form_adi = 'Fatura', kopya_adeti = 1, eposta_gonder = 0");
        sql("UPDATE IRSALIYE_AYARLAR SET yazici = 'Fatura', form_adi = 'Fatura', kopya_adeti = 1 WHERE id = 1");
        addCustomer("K1", "Müşteri Bir");
        addCustomer("K2", "Müşteri İki");
        addProduct("P1", "Kalem", "10");
        addProduct("P2", "Defter", "20");
    }

    static bool waitFor(const std::function<bool()>& done) {
        const bool ok = QTest::qWaitFor(done, 10000);
        settle();
        return ok;
    }
    static QString nameOf(const QWidget* w) { return w ? w->objectName() : QStringLiteral("(none)"); }
    template <class W = QWidget>
    static W* control(QWidget* in, const char* name) {
        W* w = in ? in->findChild<W*>(QLatin1String(name)) : nullptr;
        EXPECT_TRUE(w) << name;
        return w;
    }
    // A child of the main window from its menu item, with the focus in it.
    QWidget* openFromMenuItem(const char* item, const char* form) {
        window->menuItem(QLatin1String(item))->trigger();
        QWidget* w = window->screen(QLatin1String(form));
        EXPECT_TRUE(w) << form;
        if (w) EXPECT_TRUE(waitFor([&] { return w->isAncestorOf(focused()); })) << form;
        return w;
    }
    // A visible window of that name: a screen of the main window or one of its own.
    QWidget* shownWindow(const char* form) {
        if (QWidget* w = window->screen(QLatin1String(form))) return w;
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == QLatin1String(form) && w->isVisible()) return w;
        return nullptr;
    }
    // Message boxes and dialogs of the real kind while it lives, answered by keys.
    struct RealDialogs {
        ScriptedDialogs& scripted;
        explicit RealDialogs(ScriptedDialogs& s) : scripted(s) { setDialogBackend(nullptr); }
        ~RealDialogs() { setDialogBackend(&scripted); }
    };
    void closeEverything() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window && w->isVisible() && !qobject_cast<QMenu*>(w)) w->close();
        for (QMdiSubWindow* s : window->mdiArea()->subWindowList()) s->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
        window->activateWindow();
        waitFor([&] { return window->isActiveWindow(); });
    }

    // What a box shows.
    static QString textOf(QWidget* w) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
        if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
        if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return t->toPlainText();
        ADD_FAILURE() << "no box " << qPrintable(nameOf(w));
        return {};
    }
    // The box given the focus and typed into, key by key, as delivered.
    void typeInto(QWidget* box, const QString& text) {
        ASSERT_TRUE(box);
        box->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(waitFor([&] { return focused() == box || box->isAncestorOf(focused()); })) << qPrintable(nameOf(box));
        if (auto* e = qobject_cast<QLineEdit*>(box)) e->selectAll();
        if (auto* c = qobject_cast<QComboBox*>(box); c && c->lineEdit()) c->lineEdit()->selectAll();
        typeText(text);
    }
    int linesOn(QWidget* screen, const char* gridName) {
        auto* grid = control<QTableView>(screen, gridName);
        return grid ? grid->model()->rowCount() : -1;
    }
};

}  // namespace belgeon::test
