// A key acts in the window that received its press, in the main window as the
// program registers its screens, with a second document open, on a real X
// server under a window manager. Keys go as the X server delivers them: the
// press to the window that has the keyboard, the release to the one that has
// it once the press is handled. An Esc that closes a message box, a menu, a
// list or a dialog closes only that; an Enter that answers a message box moves
// no focus behind it; the wizard's invoice and a screen opened from the
// keyboard take the keys; access letters follow the Turkish keyboard.
#include "keyboard_fixture.h"

#include "catalog/card_checks.h"
#include "catalog/catalog_stores.h"
#include "invoice/screens/invoice_wizard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeySequence>
#include <QProcess>
#include <QToolButton>

#include <functional>

using namespace belgeon;
using namespace belgeon::test;

namespace {

class KeysWherePressed : public Keyboard {
protected:
    // A key typed now reaches a control of `screen`; returns that control.
    QWidget* expectTakingKeys(QWidget* screen) {
        waitFor([&] { return screen->isAncestorOf(focused()) && screen->isActiveWindow(); });
        QWidget* reached = firstReached([] { strikeKey(Qt::Key_7); });
        EXPECT_TRUE(reached && screen->isAncestorOf(reached))
            << "typed into: " << qPrintable(reached ? reached->objectName() + " of " + reached->window()->objectName()
                                                    : QStringLiteral("nothing"));
        return reached;
    }
    QMdiSubWindow* frameOf(QWidget* w) const { return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr; }
    // `screen` is the active child, in front of the others, with the focus.
    void expectWorkedIn(QWidget* screen) {
        QMdiArea* area = window->mdiArea();
        QMdiSubWindow* frame = frameOf(screen);
        ASSERT_TRUE(frame);
        waitFor([&] { return area->activeSubWindow() == frame && screen->isAncestorOf(focused()); });
        EXPECT_EQ(area->activeSubWindow(), frame)
            << "active: " << qPrintable(area->activeSubWindow() ? area->activeSubWindow()->widget()->objectName() : "none");
        EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).value(area->subWindowList().size() - 1), frame);
        EXPECT_TRUE(window->windowTitle().contains(screen->windowTitle())) << qPrintable(window->windowTitle());
    }
};

// ---------------------------------------------------------------- Esc for what is in front

// Each thing that comes in front of a screen closed by Esc: the screen stays
// open with what was typed, and the next key goes to it.
TEST_F(KeysWherePressed, EscMeantForWhatIsInFrontClosesOnlyThat) {
    struct Case {
        const char* what;
        const char* menuItem;  // the screen; the intro's "Devam >>" leads to the designer
        const char* form;
        const char* box;
        const char* typed;
        std::function<void(QWidget* screen)> bringToFront;
    };
    auto click = [](const char* name) {
        return [name](QWidget* screen) {
            auto* b = screen->findChild<QAbstractButton*>(QLatin1String(name));
            ASSERT_TRUE(b) << name;
            QTest::mouseClick(b, Qt::LeftButton);
        };
    };
    auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { return [k, m](QWidget*) { strikeKey(k, m); }; };
    const Case cases[] = {
        {"message box", "irsaliye", "Form27", "Text6", "OZEL7", key(Qt::Key_F2)},
        {"message box", "musteri", "Form2", "Combo1", "K7", key(Qt::Key_F2)},
        {"message box", "satfat", "Form3", "Text4", "12", key(Qt::Key_F6)},
        {"menu bar", "satfat", "Form3", "Combo1", "K1", key(Qt::Key_Alt)},
        {"menu bar", "irsaliye", "Form27", "Text6", "OZEL7", key(Qt::Key_Alt)},
        {"drop-down list", "satfat", "Form3", "Combo2", "Müş", key(Qt::Key_Down, Qt::AltModifier)},
        {"drop-down list", "satfat", "Form3", "Combo4", "Kal", key(Qt::Key_Down, Qt::AltModifier)},
        {"drop-down list", "irsaliye", "Form27", "Combo1", "K", key(Qt::Key_Down, Qt::AltModifier)},
        {"file dialog", "sabit_tanimlar", "Form11", "Text1(0)", "20", click("Command1")},
        {"font dialog", "fatdizayn", "Form4", "Text8", "14", click("Command4")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " over " + c.form);
        // The second document, then the screen.
        const bool invoice = QLatin1String(c.form) == QLatin1String("Form3");
        ASSERT_TRUE(openFromMenuItem(invoice ? "irsaliye" : "satfat", invoice ? "Form27" : "Form3"));
        QPointer<QWidget> screen;
        if (QLatin1String(c.menuItem) == QLatin1String("fatdizayn")) {
            window->menuItem(QStringLiteral("fatdizayn"))->trigger();
            QWidget* intro = nullptr;
            ASSERT_TRUE(waitFor([&] { return (intro = shownWindow("Form6")) && intro->isActiveWindow(); }));
            QTest::mouseClick(control<QPushButton>(intro, "Command1"), Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return (screen = shownWindow(c.form)) && screen->isActiveWindow(); }));
        } else {
            screen = openFromMenuItem(c.menuItem, c.form);
        }
        ASSERT_TRUE(screen);
        QWidget* box = control<QWidget>(screen, c.box);
        typeInto(box, QString::fromUtf8(c.typed));
        ASSERT_EQ(textOf(box), QString::fromUtf8(c.typed));
        {
            RealDialogs real(dialogs);
            FrontPresser esc(Qt::Key_Escape);
            c.bringToFront(screen);
            EXPECT_TRUE(waitFor([&] { return esc.presses() > 0; })) << "nothing came in front";
            waitFor([] { return !QApplication::activePopupWidget() && !QApplication::activeModalWidget(); });
            releaseKey(Qt::Key_Escape);
            EXPECT_EQ(esc.presses(), 1) << qPrintable(esc.messages().join(" | "));
        }
        if (!screen) {
            ADD_FAILURE() << "the screen closed";
        } else {
            EXPECT_TRUE(screen->isVisible());
            EXPECT_EQ(textOf(box), QString::fromUtf8(c.typed));
            // Back in the box, the key goes on with what was typed.
            if (QWidget* reached = expectTakingKeys(screen); reached && (reached == box || box->isAncestorOf(reached)))
                EXPECT_EQ(textOf(box), QString::fromUtf8(c.typed) + u'7');
        }
        closeEverything();
    }
}

// Esc held on a message box: the first press closes the box, the repeats and
// the release that follow reach the screen behind it and act on nothing there.
// Held through the X server as a keyboard holds it, and as the server often
// repeats it (a release and a press at the same moment) followed by repeats
// marked as such. Held in the screen itself, the screen acts on its release.
TEST_F(KeysWherePressed, AKeyHeldAfterTheBoxItClosedActsOnNothingBehind) {
    struct Case {
        const char* menuItem;
        const char* form;
        const char* box;
        const char* typed;
        Qt::Key opener;
    };
    const Case cases[] = {
        {"satfat", "Form3", "Text4", "12", Qt::Key_F6},  // "Önce müşteri seçmelisiniz!"
        {"irsaliye", "Form27", "Text6", "OZEL7", Qt::Key_F2},
    };
    for (const Case& c : cases) {
        for (const bool throughServer : {true, false}) {
            SCOPED_TRACE(std::string(c.form) + (throughServer ? " held through the X server" : " repeats sent"));
            QPointer<QWidget> screen = openFromMenuItem(c.menuItem, c.form);
            ASSERT_TRUE(screen);
            QWidget* box = control<QWidget>(screen, c.box);
            typeInto(box, QString::fromUtf8(c.typed));
            {
                RealDialogs real(dialogs);
                // Once the box has the keyboard, Esc goes down there.
                QProcess hold;
                QPointer<QWidget> message;
                bool came = false;
                QTimer poll;
                QObject::connect(&poll, &QTimer::timeout, [&] {
                    QWidget* modal = QApplication::activeModalWidget();
                    if (!modal || !modal->isActiveWindow()) return;
                    message = modal;
                    came = true;
                    poll.stop();
                    if (throughServer)
                        hold.start(QStringLiteral("xdotool"), {"keydown", "Escape", "sleep", "1", "keyup", "Escape"});
                    else
                        pressKey(Qt::Key_Escape);
                });
                poll.start(20);
                strikeKey(c.opener);
                ASSERT_TRUE(waitFor([&] { return came; })) << "no message box came";
                if (throughServer) {
                    EXPECT_TRUE(QTest::qWaitFor([&] { return hold.state() == QProcess::NotRunning; }, 10000));
                    EXPECT_EQ(hold.exitCode(), 0);
                    for (int i = 0; i < 5; ++i) {
                        QGuiApplication::sync();
                        QTest::qWait(50);
                    }
                } else {
                    repeatKeyAsReleaseAndPress(Qt::Key_Escape, 10);
                    repeatKey(Qt::Key_Escape, 5);
                    releaseKey(Qt::Key_Escape);
                }
                EXPECT_FALSE(message && message->isVisible()) << "the box stayed";
            }
            ASSERT_TRUE(screen) << "the screen closed";
            EXPECT_TRUE(screen->isVisible());
            EXPECT_EQ(textOf(box), QString::fromUtf8(c.typed));
            EXPECT_FALSE(QApplication::activeModalWidget());
            // Held in the screen, the key is the screen's: it closes on the release.
            typeInto(box, QString::fromUtf8(c.typed));
            pressKey(Qt::Key_Escape);
            repeatKey(Qt::Key_Escape, 5);
            EXPECT_TRUE(screen && screen->isVisible()) << "closed before the release";
            releaseKey(Qt::Key_Escape);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(waitFor([&] { return !screen || !screen->isVisible(); })) << "Esc let go in the screen";
            closeEverything();
        }
    }
}

// The question about unsaved lines takes Esc as its "no", once: the invoice
// stays with its line, whether the Esc was pressed in a box or in a cell
// being edited.
TEST_F(KeysWherePressed, TheUnsavedLinesQuestionTakesEscOnce) {
    for (const bool inCell : {false, true}) {
        SCOPED_TRACE(inCell ? "in a cell being edited" : "in a box");
        ASSERT_TRUE(openFromMenuItem("irsaliye", "Form27"));
        QPointer<QWidget> invoice = openFromMenuItem("satfat", "Form3");
        ASSERT_TRUE(invoice);
        control<QComboBox>(invoice, "Combo2")->setEditText(QStringLiteral("Müşteri Bir"));
        control<QComboBox>(invoice, "Combo4")->setEditText(QStringLiteral("Kalem"));
        control<QLineEdit>(invoice, "Text20")->setText(QStringLiteral("P1"));
        typeInto(control<QWidget>(invoice, "Text9"), QStringLiteral("1"));
        typeInto(control<QWidget>(invoice, "Text28"), QStringLiteral("10"));
        QTest::mouseClick(control<QPushButton>(invoice, "Command2"), Qt::LeftButton);
        settle();
        ASSERT_EQ(linesOn(invoice, "DBGrid1"), 1) << qPrintable(dialogs.texts().join(" | "));
        if (inCell) {
            auto* grid = control<QTableView>(invoice, "DBGrid1");
            const QModelIndex cell = grid->model()->index(0, 1);
            grid->setFocus(Qt::MouseFocusReason);
            grid->setCurrentIndex(cell);
            grid->edit(cell);
            ASSERT_TRUE(waitFor([&] { return grid->isAncestorOf(focused()) && focused() != grid; }));
        } else {
            typeInto(control<QWidget>(invoice, "Text22"), QStringLiteral("X"));
        }
        {
            RealDialogs real(dialogs);
            FrontPresser esc(Qt::Key_Escape);
            strikeKey(Qt::Key_Escape);
            waitFor([&] { return esc.presses() > 0 && !QApplication::activeModalWidget(); });
            releaseKey(Qt::Key_Escape);
            EXPECT_EQ(esc.messages(), QStringList{"Fatura değişiklikleri kaydedilmedi, Çıkmak istiyor musunuz"});
        }
        if (!invoice) {
            ADD_FAILURE() << "the invoice closed";
        } else {
            EXPECT_EQ(linesOn(invoice, "DBGrid1"), 1);
            expectTakingKeys(invoice);
        }
        closeEverything();
    }
}

// ---------------------------------------------------------------- the keyboard in the screen opened

// "Bitir" by Enter or by a click, alone or over a waybill: the invoice is the
// active child in front, its number box has the focus, and a key typed goes there.
TEST_F(KeysWherePressed, TheWizardsInvoiceTakesTheKeyboard) {
    for (const bool overWaybill : {false, true}) {
        for (const bool byEnter : {true, false}) {
            SCOPED_TRACE(std::string(overWaybill ? "over a waybill" : "alone") + (byEnter ? ", Enter" : ", click"));
            if (overWaybill) ASSERT_TRUE(openFromMenuItem("irsaliye", "Form27"));
            auto* wizard = qobject_cast<InvoiceWizard*>(openFromMenuItem("sihirbaz", "Form13"));
            ASSERT_TRUE(wizard);
            control<QLineEdit>(wizard, "Text2")->setText(QStringLiteral("Müşteri Bir"));
            auto* add = control<QPushButton>(wizard, "Command4");
            for (int i = 0; i < 12 && !add->isVisible(); ++i) wizard->next();
            settle();
            ASSERT_TRUE(add->isVisible());
            const std::pair<const char*, const char*> line[] = {
                {"Text8", "P1"}, {"Text9", "Kalem"}, {"Text10", "1"}, {"Text12", "18"}, {"Text13", "10"}};
            for (const auto& [name, text] : line) control<QLineEdit>(wizard, name)->setText(QString::fromUtf8(text));
            QTest::mouseClick(add, Qt::LeftButton);
            settle();
            ASSERT_EQ(linesOn(wizard, "DBGrid1"), 1) << qPrintable(dialogs.texts().join(" | "));
            auto* finish = control<QPushButton>(wizard, "Command6");
            if (byEnter) {
                finish->setFocus(Qt::TabFocusReason);
                ASSERT_TRUE(waitFor([&] { return focused() == finish; }));
                strikeKey(Qt::Key_Return);
            } else {
                QTest::mouseClick(finish, Qt::LeftButton);
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QWidget* invoice = window->screen(QStringLiteral("Form3"));
            ASSERT_TRUE(invoice);
            expectWorkedIn(invoice);
            EXPECT_EQ(nameOf(focused()), "Text12");
            expectTakingKeys(invoice);
            closeEverything();
        }
    }
}

// Opened from the keyboard (Alt, Down five times, Enter or the keypad's
// Enter), the waybill starts in its series box and a key typed goes there; an
// Enter answering a message box over that box leaves the focus there.
TEST_F(KeysWherePressed, TheWaybillKeepsItsSeriesBoxAfterAnEnterMeantForAMenuOrAMessage) {
    const std::pair<Qt::Key, Qt::KeyboardModifiers> enters[] = {{Qt::Key_Return, Qt::NoModifier},
                                                               {Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto& [enter, modifiers] : enters) {
        SCOPED_TRACE(enter == Qt::Key_Enter ? "keypad Enter" : "Enter");
        ASSERT_TRUE(openFromMenuItem("satfat", "Form3"));
        strikeKey(Qt::Key_Alt);
        for (int i = 0; i < 5; ++i) strikeKey(Qt::Key_Down);
        strikeKey(enter, modifiers);
        QWidget* waybill = nullptr;
        ASSERT_TRUE(waitFor([&] {
            return (waybill = window->screen(QStringLiteral("Form27"))) && waybill->isAncestorOf(focused());
        }));
        QWidget* series = control<QWidget>(waybill, "Text5");
        EXPECT_EQ(focused(), series) << qPrintable(nameOf(focused()));
        EXPECT_EQ(firstReached([] { strikeKey(Qt::Key_Q, Qt::NoModifier, QStringLiteral("Q")); }), series);
        closeEverything();

        // A message box over the series box answered by Enter.
        waybill = openFromMenuItem("irsaliye", "Form27");
        ASSERT_TRUE(waybill);
        series = control<QWidget>(waybill, "Text5");
        ASSERT_EQ(focused(), series) << qPrintable(nameOf(focused()));
        {
            RealDialogs real(dialogs);
            FrontPresser enterOnBox(enter);
            strikeKey(Qt::Key_F2);
            waitFor([&] { return enterOnBox.presses() > 0 && !QApplication::activeModalWidget(); });
            releaseKey(enter, modifiers);
            EXPECT_EQ(enterOnBox.messages(), QStringList{"Müşteri adı giriniz!"});
        }
        EXPECT_EQ(focused(), series) << qPrintable(nameOf(focused()));
        closeEverything();
    }
}

// Typed through its Enter chain, a card saved by F2 with its "Kaydedildi"
// answered by Enter, or left by Yeni [F4] wherever the keyboard stood: the next
// code typed goes into the code box, and the next record keeps nothing of the
// box last typed into.
TEST_F(KeysWherePressed, EachCardTakesTheNextCodeInItsCodeBox) {
    struct Step {
        bool byEnter;  // reached by Enter from the step before, else given the focus
        const char* box;
        const char* text;
    };
    struct Card {
        const char* menuItem;
        const char* form;
        QList<Step> steps;  // the first types the record's code
        QString savedMessage;
        std::function<bool(const QString& code)> stored;
    };
    const Card cards[] = {
        {"musteri", "Form2",
         {{false, "Combo1", "C%1"},
          {true, "Combo2", "Yeni Müşteri"},
          {false, "Text8", "5551234"},
          {true, "Text5", "4441234"},
          {true, "Text6", "a@b.c"}},
         cardtext::customerSaved,
         [&](const QString& code) { return CustomerStore(db).codeExists(code); }},
        // the rate first, so that the chain ends in "Birimi:"
        {"stok", "Form8",
         {{false, "Text3", "18"},
          {false, "Combo1", "S%1"},
          {true, "Combo2", "Yeni Ürün"},
          {true, "Text1", "12"},
          {true, "Text2", "adet"}},
         cardtext::productSaved,
         [&](const QString& code) { return ProductStore(db).findByCodePattern(code).has_value(); }},
    };
    for (const Card& c : cards) {
        for (const bool saved : {true, false}) {
            SCOPED_TRACE(std::string(c.form) + (saved ? " after a save" : " after a new card"));
            QWidget* card = openFromMenuItem(c.menuItem, c.form);
            ASSERT_TRUE(card);
            QWidget* code = control<QWidget>(card, "Combo1");
            QString first;
            QWidget* last = nullptr;
            for (const Step& step : c.steps) {
                QWidget* box = control<QWidget>(card, step.box);
                QString text = QString::fromUtf8(step.text);
                if (box == code) text = first = text.arg(saved ? 101 : 201);
                if (step.byEnter) {
                    strikeKey(Qt::Key_Return);
                    ASSERT_EQ(focused(), box) << qPrintable(nameOf(focused()));
                    typeText(text);
                } else {
                    typeInto(box, text);
                }
                last = box;
            }
            if (saved) {
                RealDialogs real(dialogs);
                FrontPresser enterOnBox(Qt::Key_Return);
                strikeKey(Qt::Key_F2);
                waitFor([&] { return enterOnBox.presses() > 0 && !QApplication::activeModalWidget(); });
                releaseKey(Qt::Key_Return);
                EXPECT_EQ(enterOnBox.messages(), QStringList{c.savedMessage});
            } else {
                strikeKey(Qt::Key_F4);
            }
            EXPECT_EQ(focused(), code) << qPrintable(nameOf(focused()));
            typeText(first.left(1) + QStringLiteral("102"));
            EXPECT_EQ(textOf(code), first.left(1) + QStringLiteral("102"));
            EXPECT_EQ(textOf(last), QString());
            EXPECT_EQ(c.stored(first), saved);
            closeEverything();
        }
    }
}

// Ctrl+Tab out of the waybill's number box: the invoice is the child worked
// in, its caption shows, and it takes the keys.
TEST_F(KeysWherePressed, CtrlTabHandsTheKeyboardToTheOtherDocument) {
    QWidget* invoice = openFromMenuItem("satfat", "Form3");
    QWidget* waybill = openFromMenuItem("irsaliye", "Form27");
    ASSERT_TRUE(invoice && waybill);
    typeInto(control<QWidget>(waybill, "Text12"), QStringLiteral("4"));
    pressKey(Qt::Key_Tab, Qt::ControlModifier);
    releaseKey(Qt::Key_Tab, Qt::ControlModifier);
    expectWorkedIn(invoice);
    expectTakingKeys(invoice);
}

// ---------------------------------------------------------------- access letters

// Alt+i opens "İşlemler" as a Turkish keyboard types it, and i in that menu
// opens "İrsaliye".
TEST_F(KeysWherePressed, AltIOpensTheMenuWhoseAccessLetterIsDottedCapitalI) {
    QMenu* operations = window->menu(QStringLiteral("faturalama"));
    ASSERT_TRUE(operations);
    strikeKey(Qt::Key_I, Qt::AltModifier, QStringLiteral("i"));
    ASSERT_TRUE(waitFor([&] { return operations->isVisible(); })) << "İşlemler did not open";
    strikeKey(Qt::Key_I, Qt::NoModifier, QStringLiteral("i"));
    QWidget* waybill = nullptr;
    EXPECT_TRUE(waitFor([&] { return (waybill = window->screen(QStringLiteral("Form27"))) != nullptr; }))
        << "İrsaliye did not open";
    EXPECT_FALSE(operations->isVisible());
}

}  // namespace

namespace {

// The boxes of `screen` a user can type into: line boxes, drop-down boxes and
// multi-line boxes that are shown, enabled and take the focus.
QList<QWidget*> boxesOf(QWidget* screen) {
    QList<QWidget*> boxes;
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        const bool lineBox = qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget()) &&
                             !qobject_cast<QAbstractSpinBox*>(w->parentWidget());
        if (!lineBox && !qobject_cast<QComboBox*>(w) && !qobject_cast<QPlainTextEdit*>(w)) continue;
        if (w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus && !w->objectName().isEmpty())
            boxes << w;
    }
    return boxes;
}

struct DocumentScreen {
    const char* menuItem;
    const char* form;
};
const DocumentScreen kDocumentScreens[] = {{"satfat", "Form3"}, {"irsaliye", "Form27"}};

}  // namespace

// F4 from each box of the sales invoice and the waybill, drop-downs included:
// the screen starts anew (the tax office and number it showed are gone) and no
// list opens. With a drop-down's list open, F4 is the list's: it closes, and
// the screen keeps what it shows.
TEST_F(KeysWherePressed, F4StartsAnewFromEveryBoxAndClosesAnOpenList) {
    for (const DocumentScreen& s : kDocumentScreens) {
        QWidget* screen = openFromMenuItem(s.menuItem, s.form);
        ASSERT_TRUE(screen);
        auto* taxOffice = control<QLineEdit>(screen, "Text2");
        auto* taxNumber = control<QLineEdit>(screen, "Text18");
        const QList<QWidget*> boxes = boxesOf(screen);
        EXPECT_GE(boxes.size(), 15) << s.form;
        for (QWidget* box : boxes) {
            auto* dropDown = qobject_cast<QComboBox*>(box);
            if (!box->isVisible() || !box->isEnabled()) continue;
            // A list the window system closes under load just as F4 comes
            // leaves the key to the box: that round is F4 from a closed list,
            // and the open list is tried again.
            QList<bool> rounds = {false};
            if (dropDown) rounds << true;
            for (qsizetype round = 0; round < rounds.size(); ++round) {
                const bool listOpen = rounds[round];
                SCOPED_TRACE(std::string(s.form) + " " + qPrintable(box->objectName()) + (listOpen ? " list open" : ""));
                taxOffice->setText(QStringLiteral("Konak"));
                taxNumber->setText(QStringLiteral("1234567890"));
                box->setFocus(Qt::MouseFocusReason);
                ASSERT_TRUE(waitFor([&] { return focused() == box || box->isAncestorOf(focused()); }))
                    << qPrintable(nameOf(focused()));
                if (listOpen) {
                    strikeKey(Qt::Key_Down, Qt::AltModifier);
                    ASSERT_TRUE(waitFor([&] { return dropDown->view()->isVisible(); }));
                }
                QWidget* reached = firstReached([] { pressKey(Qt::Key_F4); });
                releaseKey(Qt::Key_F4);
                const bool toList = listOpen && reached && reached->window() == dropDown->view()->window();
                if (dropDown) EXPECT_TRUE(waitFor([&] { return !dropDown->view()->isVisible(); }));
                EXPECT_TRUE(screen->isVisible());
                EXPECT_EQ(taxOffice->text(), toList ? QStringLiteral("Konak") : QString());
                EXPECT_EQ(taxNumber->text(), toList ? QStringLiteral("1234567890") : QString());
                if (listOpen && !toList) {
                    ASSERT_TRUE(reached && screen->isAncestorOf(reached)) << "F4 reached " << qPrintable(nameOf(reached));
                    ASSERT_LT(rounds.size(), 6) << "the list never took F4";
                    rounds << true;
                }
            }
        }
        closeEverything();
    }
}

// The screen's other keys from a drop-down, its list closed, act as from any
// box: F5 opens the document list, Esc closes the screen, and on the invoice F6
// without a customer says so.
TEST_F(KeysWherePressed, TheScreensKeysActFromADropDown) {
    struct Case {
        const char* menuItem;
        const char* form;
        Qt::Key key;
        std::function<bool(QWidget* screen)> acted;
    };
    auto opened = [this](const char* form) { return [this, form](QWidget*) { return shownWindow(form) != nullptr; }; };
    auto closed = [](QWidget* screen) { return !screen->isVisible(); };
    const Case cases[] = {
        {"satfat", "Form3", Qt::Key_F5, opened("Form10")},
        {"satfat", "Form3", Qt::Key_Escape, closed},
        {"satfat", "Form3", Qt::Key_F6,
         [this](QWidget*) { return dialogs.texts().contains(QStringLiteral("Önce müşteri seçmelisiniz!")); }},
        {"irsaliye", "Form27", Qt::Key_F5, opened("Form28")},
        {"irsaliye", "Form27", Qt::Key_Escape, closed},
    };
    for (const Case& c : cases) {
        for (const char* name : {"Combo1", "Combo2", "Combo4"}) {
            SCOPED_TRACE(std::string(c.form) + " " + name + " " + QKeySequence(c.key).toString().toStdString());
            QPointer<QWidget> screen = openFromMenuItem(c.menuItem, c.form);
            ASSERT_TRUE(screen);
            auto* dropDown = control<QComboBox>(screen, name);
            ASSERT_TRUE(dropDown);
            dropDown->setFocus(Qt::MouseFocusReason);
            ASSERT_TRUE(waitFor([&] { return dropDown->isAncestorOf(focused()) || focused() == dropDown; }));
            dialogs.clear();
            strikeKey(c.key);
            EXPECT_TRUE(waitFor([&] { return !screen || c.acted(screen); }));
            EXPECT_FALSE(screen && dropDown->view()->isVisible());
            closeEverything();
        }
    }
}
