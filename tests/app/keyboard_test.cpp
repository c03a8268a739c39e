// The keyboard in the main window as the program registers its screens and
// installs its keys, on a real X server under a window manager: Enter presses
// the focused button, and only once; pickers choose by Enter on their grid and
// take the focus back into their search box; Tab leaves the grids; the
// waybill screen starts in its series box; the preview windows' buttons are
// reached by Tab and pressed by Enter. Keys go as the X server sends them: the
// press to the window that has the keyboard, the release to the one that has
// it after the press.
#include "keyboard_fixture.h"

#include "invoice/screens/invoice_wizard.h"

#include <QRadioButton>
#include <QToolButton>

#include <functional>

using namespace belgeon;
using namespace belgeon::test;

namespace {

// ---------------------------------------------------------------- Enter on buttons

// Enter and the keypad's Enter on a focused button of a screen press it once.
TEST_F(Keyboard, EnterPressesTheFocusedButtonOnce) {
    storeInvoice("A", 7);
    struct Case {
        const char* opener;  // a menu item, or "F5" on the sales invoice screen
        const char* form;
        const char* button;
        const char* caption;
    };
    const Case cases[] = {
        {"F5", "Form10", "Command1", "Seç"},
        {"topfat_yazdir", "Form31", "Command1", "Yazdır"},
        {"fatura_raporlari", "Form12", "Command3", "RAPOR"},
        {"fatdizayn", "Form6", "Command1", "Devam >>"},
    };
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Return, Qt::NoModifier},
                                                              {Qt::Key_Enter, Qt::KeypadModifier}};
    for (const Case& c : cases) {
        for (const auto& [key, modifiers] : keys) {
            SCOPED_TRACE(std::string(c.form) + (key == Qt::Key_Enter ? " keypad Enter" : " Enter"));
            QWidget* w = nullptr;
            if (QLatin1String(c.opener) == QLatin1String("F5")) {
                QWidget* invoice = openFromMenuItem("satfat", "Form3");
                ASSERT_TRUE(invoice);
                strikeKey(Qt::Key_F5);
                w = window->screen(QLatin1String(c.form));
            } else {
                window->menuItem(QLatin1String(c.opener))->trigger();
                settle();
                w = shownWindow(c.form);
            }
            ASSERT_TRUE(w) << c.form;
            waitFor([&] { return w->isActiveWindow(); });
            auto* button = control<QPushButton>(w, c.button);
            ASSERT_TRUE(button);
            EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
            int pressed = 0;
            QObject::connect(button, &QAbstractButton::clicked, [&pressed] { ++pressed; });
            button->setFocus(Qt::TabFocusReason);
            settle();
            ASSERT_EQ(focused(), button);
            strikeKey(key, modifiers);
            EXPECT_EQ(pressed, 1);
            if (QLatin1String(c.form) == QLatin1String("Form10")) {
                // The invoice chosen is on the invoice screen.
                EXPECT_FALSE(window->screen(QStringLiteral("Form10")));
                EXPECT_EQ(control<QLineEdit>(window->screen(QStringLiteral("Form3")), "Text12")->text(), "7");
            }
            closeEverything();
        }
    }
}

// Enter moving along the boxes onto a button does not press it; Enter on the
// button then presses it once: one line added, "İleri >" pressed once.
TEST_F(Keyboard, EnterArrivingOnAButtonPressesItOnlyWhenPressedAgain) {
    struct Case {
        const char* menuItem;
        const char* form;
        std::function<void(QWidget*)> prepare;  // fills the boxes; the focus in the box before the button
        const char* button;
        std::function<int(QWidget*)> done;  // lines or pages so far
    };
    auto setText = [](QWidget* in, const char* name, const QString& t) {
        if (auto* e = in->findChild<QLineEdit*>(QLatin1String(name))) e->setText(t);
        else if (auto* c = in->findChild<QComboBox*>(QLatin1String(name))) c->setEditText(t);
        else ADD_FAILURE() << name;
    };
    auto focusOn = [](QWidget* in, const char* name) {
        QWidget* w = in->findChild<QWidget*>(QLatin1String(name));
        ASSERT_TRUE(w) << name;
        w->setFocus(Qt::TabFocusReason);
        settle();
    };
    // Typed with the keys, so that what follows a keystroke happens.
    auto typeInto = [&](QWidget* in, const char* name, const QString& t) {
        focusOn(in, name);
        if (auto* e = qobject_cast<QLineEdit*>(focused())) e->selectAll();
        typeText(t);
    };
    int clicks = 0;
    auto toWizardPage = [](QWidget* w, const char* visibleBox) {
        auto* wizard = qobject_cast<InvoiceWizard*>(w);
        ASSERT_TRUE(wizard);
        QWidget* box = wizard->findChild<QWidget*>(QLatin1String(visibleBox));
        ASSERT_TRUE(box);
        for (int i = 0; i < 12 && !box->isVisible(); ++i) wizard->next();
        settle();
        ASSERT_TRUE(box->isVisible()) << visibleBox;
    };
    const Case cases[] = {
        {"satfat", "Form3",
         [&](QWidget* s) {
             setText(s, "Combo2", "Müşteri Bir");
             setText(s, "Combo4", "Kalem");
             setText(s, "Text20", "P1");
             typeInto(s, "Text9", "1");
             typeInto(s, "Text28", "10");
         },
         "Command2", [&](QWidget* s) { return linesOn(s, "DBGrid1"); }},
        {"irsaliye", "Form27",
         [&](QWidget* s) {
             setText(s, "Combo2", "Müşteri Bir");
             setText(s, "Combo4", "Kalem");
             setText(s, "Text20", "P1");
             typeInto(s, "Text9", "1");
             typeInto(s, "Text3", "Adet");
         },
         "Command2", [&](QWidget* s) { return linesOn(s, "DBGrid1"); }},
        {"topfat_olustur", "Form30",
         [&](QWidget* s) {
             typeInto(s, "Text2", "1");
             typeInto(s, "Text18", "2");
             setText(s, "Combo4", "Kalem");
             typeInto(s, "Text9", "1");
             typeInto(s, "Text10", "10");
         },
         "Command2", [&](QWidget* s) { return linesOn(s, "DBGrid1"); }},
        {"sihirbaz", "Form13",
         [&](QWidget* w) {
             setText(w, "Text1", "M9");
             setText(w, "Text2", "Yeni Müşteri");
             toWizardPage(w, "Text8");
             setText(w, "Text8", "P1");
             setText(w, "Text9", "Kalem");
             setText(w, "Text10", "1");
             setText(w, "Text12", "18");
             typeInto(w, "Text13", "10");
         },
         "Command4", [&](QWidget* w) { return linesOn(w, "DBGrid1"); }},
        {"sihirbaz", "Form13",
         [&](QWidget* w) {
             toWizardPage(w, "Text1");
             setText(w, "Text1", "M9");
             setText(w, "Text2", "Yeni Müşteri");
             focusOn(w, "Text6");
             QObject::connect(w->findChild<QPushButton*>(QStringLiteral("Command2")), &QAbstractButton::clicked,
                              [&clicks] { ++clicks; });
         },
         "Command2", [&](QWidget*) { return clicks; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.button);
        QWidget* w = openFromMenuItem(c.menuItem, c.form);
        ASSERT_TRUE(w);
        c.prepare(w);
        auto* button = control<QPushButton>(w, c.button);
        ASSERT_TRUE(button);
        const int before = c.done(w);
        strikeKey(Qt::Key_Return);
        EXPECT_EQ(focused(), button) << "focus: " << qPrintable(nameOf(focused()));
        EXPECT_EQ(c.done(w), before);
        strikeKey(Qt::Key_Return);
        EXPECT_EQ(c.done(w), before + 1) << qPrintable(dialogs.texts().join(" | "));
        closeEverything();
    }
}

// ---------------------------------------------------------------- pickers

struct PickerCase {
    const char* menuItem;
    const char* form;
    const char* opener;  // the button opening the picker
    const char* picker;
    const char* filled;  // the box the chosen code goes to
    const char* second;  // the code of the picker's second row
    const char* card;    // the card of "Yeni ..."
};
const PickerCase kPickers[] = {
    {"satfat", "Form3", "Command1", "Form41", "Combo1", "K2", "Form2"},
    {"satfat", "Form3", "Command4", "Form42", "Text20", "P2", "Form8"},
    {"irsaliye", "Form27", "Command1", "Form41", "Combo1", "K2", "Form2"},
    {"irsaliye", "Form27", "Command4", "Form42", "Text20", "P2", "Form8"},
};

// Down to the second row, Enter on the grid: the row is chosen. Tab leaves
// the grid for "Yeni ...", Shift+Tab for the search box.
TEST_F(Keyboard, EnterOnAPickersGridChoosesTheRowAndTabLeavesIt) {
    for (const PickerCase& c : kPickers) {
        SCOPED_TRACE(std::string(c.form) + " " + c.picker);
        QWidget* doc = openFromMenuItem(c.menuItem, c.form);
        ASSERT_TRUE(doc);
        QTest::mouseClick(control<QPushButton>(doc, c.opener), Qt::LeftButton);
        QWidget* picker = window->screen(QLatin1String(c.picker));
        ASSERT_TRUE(picker);
        auto* search = control<QLineEdit>(picker, "Text1");
        auto* grid = control<QTableView>(picker, "DBGrid1");
        ASSERT_TRUE(waitFor([&] { return focused() == search; })) << qPrintable(nameOf(focused()));
        strikeKey(Qt::Key_Tab);
        EXPECT_EQ(focused(), grid);
        strikeKey(Qt::Key_Tab);
        EXPECT_EQ(focused(), control<QWidget>(picker, "Command2")) << qPrintable(nameOf(focused()));
        strikeKey(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focused(), grid);
        strikeKey(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focused(), search);
        strikeKey(Qt::Key_Tab);
        ASSERT_EQ(focused(), grid);
        strikeKey(Qt::Key_Down);
        EXPECT_EQ(grid->currentIndex().row(), 1);
        QPointer<QWidget> guard(picker);
        strikeKey(Qt::Key_Return);
        EXPECT_TRUE(waitFor([&] { return !guard || !guard->isVisible(); }));
        EXPECT_EQ(textOf(control<QWidget>(doc, c.filled)), QLatin1String(c.second));
        closeEverything();
    }
}

// A card opened by "Yeni ..." and closed by Esc: the picker's search box has
// the focus, and what is typed goes there.
TEST_F(Keyboard, ThePickersSearchBoxHasTheFocusAfterItsCardCloses) {
    for (const PickerCase& c : kPickers) {
        SCOPED_TRACE(std::string(c.form) + " " + c.picker);
        QWidget* doc = openFromMenuItem(c.menuItem, c.form);
        ASSERT_TRUE(doc);
        QTest::mouseClick(control<QPushButton>(doc, c.opener), Qt::LeftButton);
        QWidget* picker = window->screen(QLatin1String(c.picker));
        ASSERT_TRUE(picker);
        auto* search = control<QLineEdit>(picker, "Text1");
        ASSERT_TRUE(waitFor([&] { return focused() == search; }));
        QTest::mouseClick(control<QPushButton>(picker, "Command2"), Qt::LeftButton);
        QWidget* card = window->screen(QLatin1String(c.card));
        ASSERT_TRUE(card);
        ASSERT_TRUE(waitFor([&] { return card->isAncestorOf(focused()); }));
        QPointer<QWidget> guard(card);
        strikeKey(Qt::Key_Escape);
        EXPECT_TRUE(waitFor([&] { return !guard && focused() == search; }));
        EXPECT_EQ(focused(), search) << qPrintable(nameOf(focused()));
        typeText(QStringLiteral("Def"));
        EXPECT_EQ(search->text(), "Def");
        closeEverything();
    }
}

// ---------------------------------------------------------------- grids

// Tab and Shift+Tab from a grid reach the controls before and after it.
TEST_F(Keyboard, TabAndShiftTabLeaveEveryGrid) {
    storeInvoice("A", 7);
    struct Case {
        const char* menuItem;
        const char* form;
        const char* grid;
        const char* next;
        const char* previous;
    };
    const Case cases[] = {
        {"satfat", "Form3", "DBGrid1", "Text24", "Command2"},
        {"irsaliye", "Form27", "DBGrid1", "Command5", "Command2"},
        {"topfat_olustur", "Form30", "DBGrid1", "Text24", "Command2"},
        {"fatura_raporlari", "Form12", "DBGrid1", "", ""},
        {"musteri_listesi", "Form21", "DBGrid1", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        QWidget* w = openFromMenuItem(c.menuItem, c.form);
        ASSERT_TRUE(w);
        auto* grid = control<QTableView>(w, c.grid);
        ASSERT_TRUE(grid);
        for (const bool forward : {true, false}) {
            grid->setFocus(Qt::TabFocusReason);
            settle();
            ASSERT_EQ(focused(), grid);
            if (forward) strikeKey(Qt::Key_Tab);
            else strikeKey(Qt::Key_Backtab, Qt::ShiftModifier);
            QWidget* now = focused();
            EXPECT_TRUE(now && now != grid && !grid->isAncestorOf(now) && w->isAncestorOf(now))
                << (forward ? "Tab" : "Shift+Tab") << " focus: " << qPrintable(nameOf(now));
            const char* expected = forward ? c.next : c.previous;
            if (*expected) EXPECT_EQ(nameOf(now), QLatin1String(expected)) << (forward ? "Tab" : "Shift+Tab");
        }
        closeEverything();
    }
}

// A cell being edited: Tab keeps what was typed and leaves the grid.
TEST_F(Keyboard, TabFromACellBeingEditedLeavesTheGrid) {
    QWidget* s = openFromMenuItem("satfat", "Form3");
    ASSERT_TRUE(s);
    screen = qobject_cast<SalesInvoiceScreen*>(s);
    combo("Combo2")->setEditText("Müşteri Bir");
    addLine("Kalem", "P1", "1", "", "18", "10");
    ASSERT_EQ(gridRows(), 1);
    // The product code column.
    int codeColumn = -1;
    for (int c = 0; c < grid()->model()->columnCount(); ++c)
        if (grid()->model()->index(0, c).data().toString() == "P1") codeColumn = c;
    ASSERT_GE(codeColumn, 0);
    const QModelIndex cell = grid()->model()->index(0, codeColumn);
    grid()->setFocus(Qt::TabFocusReason);
    grid()->setCurrentIndex(cell);
    grid()->edit(cell);
    settle();
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(focused());
    ASSERT_TRUE(editor && grid()->isAncestorOf(editor));
    editor->selectAll();
    typeText(QStringLiteral("P9"));
    strikeKey(Qt::Key_Tab);
    EXPECT_EQ(nameOf(focused()), "Text24");
    EXPECT_EQ(grid()->model()->index(0, codeColumn).data().toString(), "P9");
    EXPECT_TRUE(!editor || !editor->isVisible()) << "the editor is closed";
}

// On the wizard's product pages, with a line added, Tab goes from "Ürünü
// Ekle" past the grid to "Bitir", and Shift+Tab back.
TEST_F(Keyboard, TabFromTheWizardsAddButtonReachesFinish) {
    struct Case {
        const char* add;
        const char* grid;
        QList<std::pair<const char*, const char*>> boxes;
    };
    const Case cases[] = {
        {"Command4", "DBGrid1", {{"Text8", "P1"}, {"Text9", "Kalem"}, {"Text10", "1"}, {"Text12", "18"}, {"Text13", "10"}}},
        {"Command5", "DBGrid2", {{"Combo3", "P1"}, {"Combo4", "Kalem"}, {"Text16", "1"}, {"Text18", "18"}, {"Text19", "10"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.add);
        auto* wizard = qobject_cast<InvoiceWizard*>(openFromMenuItem("sihirbaz", "Form13"));
        ASSERT_TRUE(wizard);
        control<QLineEdit>(wizard, "Text2")->setText("Müşteri Bir");
        if (QLatin1String(c.add) == QLatin1String("Command5"))
            control<QRadioButton>(wizard, "Option4")->setChecked(true);
        auto* button = control<QPushButton>(wizard, c.add);
        for (int i = 0; i < 12 && !button->isVisible(); ++i) wizard->next();
        settle();
        ASSERT_TRUE(button->isVisible());
        for (int i = 0; i < 3; ++i) {
            for (const auto& [name, text] : c.boxes) {
                if (auto* e = wizard->findChild<QLineEdit*>(QLatin1String(name))) e->setText(QString::fromUtf8(text));
                else control<QComboBox>(wizard, name)->setEditText(QString::fromUtf8(text));
            }
            QTest::mouseClick(button, Qt::LeftButton);
            settle();
        }
        ASSERT_GE(linesOn(wizard, c.grid), 3) << qPrintable(dialogs.texts().join(" | "));
        button->setFocus(Qt::TabFocusReason);
        settle();
        QStringList passed;
        for (int i = 0; i < 8 && focused() != control<QWidget>(wizard, "Command6"); ++i) {
            strikeKey(Qt::Key_Tab);
            passed << nameOf(focused());
        }
        EXPECT_EQ(focused(), control<QWidget>(wizard, "Command6")) << qPrintable(passed.join(", "));
        EXPECT_EQ(passed.count(QLatin1String(c.grid)), 1) << qPrintable(passed.join(", "));
        // As many steps back lead back to the button.
        for (int i = 0; i < passed.size(); ++i) strikeKey(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focused(), button) << qPrintable(nameOf(focused()));
        closeEverything();
    }
}

// ---------------------------------------------------------------- first field, previews

TEST_F(Keyboard, TheWaybillScreenStartsInItsSeriesBox) {
    QWidget* waybill = openFromMenuItem("irsaliye", "Form27");
    ASSERT_TRUE(waybill);
    EXPECT_EQ(focused(), control<QWidget>(waybill, "Text5")) << qPrintable(nameOf(focused()));
}

// The preview from the print dialog after a save: Tab reaches its buttons in
// order; Enter on "Yazdır" prints once, Enter on "Kapat" closes it.
TEST_F(Keyboard, PreviewButtonsAreReachedByTabAndPressedByEnter) {
    struct Case {
        const char* menuItem;
        const char* form;
        const char* dialog;
        const char* preview;
        QStringList buttons;  // the captions Tab reaches, in order
    };
    const Case cases[] = {
        {"satfat", "Form3", "Form43", "Form7", {"Yazdır", "E-Posta", "Kapat"}},
        {"irsaliye", "Form27", "Form45", "Form77", {"Yazdır", "Kapat"}},
    };
    for (const Case& c : cases) {
        for (const char* pressed : {"Yazdır", "Kapat"}) {
            SCOPED_TRACE(std::string(c.preview) + " " + pressed);
            QWidget* doc = openFromMenuItem(c.menuItem, c.form);
            ASSERT_TRUE(doc);
            control<QComboBox>(doc, "Combo2")->setEditText("Müşteri Bir");
            control<QComboBox>(doc, "Combo4")->setEditText("Kalem");
            control<QLineEdit>(doc, "Text20")->setText("P1");
            control<QLineEdit>(doc, "Text9")->setText("1");
            if (auto* amount = doc->findChild<QLineEdit*>(QStringLiteral("Text28"))) amount->setText("10");
            if (auto* unit = doc->findChild<QLineEdit*>(QStringLiteral("Text3"))) unit->setText("Adet");
            control<QPushButton>(doc, "Command2")->click();
            settle();
            dialogs.answer(MsgResult::Yes);  // print it
            strikeKey(Qt::Key_F2);
            QWidget* dialog = window->screen(QLatin1String(c.dialog));
            ASSERT_TRUE(dialog);
            QTest::mouseClick(control<QPushButton>(dialog, "Command1"), Qt::LeftButton);  // "Önizleme"
            QWidget* preview = nullptr;
            ASSERT_TRUE(waitFor([&] {
                preview = shownWindow(c.preview);
                return preview && preview->isActiveWindow();
            }));
            // The first button has the focus; Tab goes on from there.
            QStringList reached;
            QToolButton* target = nullptr;
            for (int i = 0; i < c.buttons.size(); ++i) {
                if (i > 0) strikeKey(Qt::Key_Tab);
                auto* b = qobject_cast<QToolButton*>(focused());
                reached << (b ? b->text() : nameOf(focused()));
                if (b && b->text() == QString::fromUtf8(pressed)) target = b;
            }
            EXPECT_EQ(reached, c.buttons);
            ASSERT_TRUE(target);
            target->setFocus(Qt::TabFocusReason);
            settle();
            const int before = completedJobs(QStringLiteral("Fatura"));
            QPointer<QWidget> guard(preview);
            strikeKey(Qt::Key_Return);
            EXPECT_TRUE(waitFor([&] { return !guard || !guard->isVisible(); }));
            EXPECT_EQ(completedJobs(QStringLiteral("Fatura")), before + (QString::fromUtf8(pressed) == "Kapat" ? 0 : 1));
            closeEverything();
        }
    }
}

}  // namespace
