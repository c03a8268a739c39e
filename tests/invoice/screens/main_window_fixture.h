#pragma once

// The sales invoice screen's fixture with the main window, its screens
// registered as the program registers them.

#include "screen_fixture.h"

namespace belgeon::test {

class InvoiceInMainWindow : public SalesInvoiceFixture {
protected:
    void SetUp() override {
        SalesInvoiceFixture::SetUp();
        openMainWindow();
    }
    SalesInvoiceScreen* openFromMenu() { return SalesInvoiceFixture::openFromMenu("satfat", "Form3"); }
    // The print dialog put away; the user is back on the invoice screen.
    void backToTheInvoice() {
        window->unloadScreen(QStringLiteral("Form43"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        settle();
    }
    // An invoice of two lines (10 and 20), saved with F2, the print question answered Yes.
    void saveTwoLinesAnsweringYes() {
        combo("Combo2")->setEditText("Müşteri");
        addLine("Kalem", "P1", "1", "", "18", "10");
        addLine("Defter", "P2", "1", "", "18", "20");
        dialogs.clear();
        dialogs.answer(MsgResult::Yes);
        key(Qt::Key_F2);
    }
    // A screen of another issue, registered by name only.
    void registerProbe(const char* form, ScreenKind kind = ScreenKind::Window) {
        window->registerScreen(QLatin1String(form), [this, form] {
            auto* w = new QWidget;
            w->setObjectName(QLatin1String(form));
            opened << QLatin1String(form);
            return w;
        }, kind);
    }

    QStringList opened;
};

}  // namespace belgeon::test
