/*
 * Tests the form helpers on real, shown Qt widgets. It covers the colour and selection a field
 * gets on entry and what it keeps on leaving, Enter moving along a chain of fields, and function
 * keys bound on a screen. It also covers twips conversion and centred placement, geometry set in
 * twips that widens controls whose caption would be cut, and captions turned into accessible
 * names. Window is the shared fixture: it lays out three line edits with distinct texts and waits
 * until the window is active, since focus and key handling need one.
 */
#include "platform/forms/field_entry.h"

#include "widget_app.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace belgeon;
using namespace belgeon::forms;

namespace {

// A shown, active window with three line edits.
struct AppFirst {
    AppFirst() { test::widgetApp(); }
};
// AppFirst is a base, so its constructor runs before the QWidget member w is made; a widget needs
// the application object to exist already.
struct Window : AppFirst {
    QWidget w;
    QLineEdit* a = new QLineEdit(QStringLiteral("alpha"), &w);
    QLineEdit* b = new QLineEdit(QStringLiteral("beta"), &w);
    QLineEdit* c = new QLineEdit(QStringLiteral("gamma"), &w);
    Window() {
        auto* l = new QVBoxLayout(&w);
        l->addWidget(a);
        l->addWidget(b);
        l->addWidget(c);
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // TabFocusReason mimics a user tabbing in; processEvents delivers the focus-in and focus-out
    // events the tested handlers react to before the test reads colours.
    void focus(QWidget* x) {
        x->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }
};

QColor base(QWidget* x) { return x->palette().color(QPalette::Base); }

}  // namespace

TEST(FieldEntry, FocusColourAndSelectionFollowTheOptions) {
    enum class After { System, Yellow, ButtonHighlight };
    struct Case {
        FocusSelect select;
        FocusLeave leave;
        bool selected;
        After after;
    };
    for (const Case& k : {Case{FocusSelect::All, FocusLeave::Restore, true, After::System},
                          Case{FocusSelect::None, FocusLeave::Restore, false, After::System},
                          Case{FocusSelect::All, FocusLeave::KeepColour, true, After::Yellow},
                          Case{FocusSelect::All, FocusLeave::ButtonHighlight, true, After::ButtonHighlight}}) {
        Window win;
        const QColor system = base(win.a);
        const QColor highlight = win.a->palette().color(QPalette::Light);
        ASSERT_NE(system, kFocusColour);
        // Focus starts on c so that, once focusColour is installed, a's first focus is a real
        // focus change.
        win.focus(win.c);
        focusColour(win.a, k.select, k.leave);
        win.focus(win.a);
        // Entering paints the Base colour (255, 255, 192) whatever the leave option; with
        // FocusSelect::All the whole text, alpha, is selected as well.
        EXPECT_EQ(base(win.a), QColor(255, 255, 192));
        EXPECT_EQ(win.a->selectedText(), k.selected ? QStringLiteral("alpha") : QString());
        win.focus(win.b);
        // On leaving, Restore gives back the system Base colour, KeepColour leaves the focus
        // colour, and ButtonHighlight uses the palette's Light colour read before any change.
        EXPECT_EQ(base(win.a), k.after == After::Yellow ? kFocusColour
                               : k.after == After::System ? system
                                                          : highlight);
        EXPECT_EQ(base(win.b), system);  // untouched box
        // A second visit colours again.
        win.focus(win.a);
        EXPECT_EQ(base(win.a), kFocusColour);
    }
}

TEST(FieldEntry, EnterMovesAlongTheChainAndIsSwallowed) {
    test::widgetApp();
    QDialog dialog;
    auto* a = new QLineEdit(&dialog);
    auto* combo = new QComboBox(&dialog);
    combo->setEditable(true);
    auto* c = new QLineEdit(&dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    int clicks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++clicks; });
    auto* l = new QVBoxLayout(&dialog);
    for (QWidget* x : {static_cast<QWidget*>(a), static_cast<QWidget*>(combo), static_cast<QWidget*>(c),
                       static_cast<QWidget*>(ok)})
        l->addWidget(x);
    // Only these three join the chain; the button is left out so it can take the Enter that falls
    // off the end.
    enterChain({a, combo, c});
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));

    a->setFocus();
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_TRUE(combo->hasFocus());
    // The keypad Enter is sent to the combo's inner line edit, where an editable combo would
    // otherwise add the typed text as an item.
    QTest::keyClick(combo->lineEdit(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(c->hasFocus());
    EXPECT_EQ(clicks, 0) << "the default button must not see a chained Enter";
    EXPECT_EQ(combo->count(), 0) << "the editable combo must not take Enter as a new item";
    // The last member is not handled: the dialog's default button gets it.
    QTest::keyClick(c, Qt::Key_Return);
    // Return on c, the last member, is not swallowed, so the default button gets exactly one
    // click.
    EXPECT_EQ(clicks, 1);
}

TEST(FieldEntry, FunctionKeysReachTheScreenFromAnyChildOnce) {
    for (KeyPhase phase : {KeyPhase::Press, KeyPhase::Release}) {
        Window win;
        int escapes = 0, saves = 0;
        // Escape and F2 count their hits, and F3 is bound to an empty function. Press phase fires
        // on key press and Release phase on release, so after both halves of F2 the count is one
        // either way.
        bindKeys(&win.w, {{Qt::Key_Escape, [&] { ++escapes; }}, {Qt::Key_F2, [&] { ++saves; }}, {Qt::Key_F3, {}}},
                 phase);
        win.focus(win.b);
        QTest::keyPress(win.b, Qt::Key_F2);
        EXPECT_EQ(saves, phase == KeyPhase::Press ? 1 : 0);
        QTest::keyRelease(win.b, Qt::Key_F2);
        EXPECT_EQ(saves, 1) << "exactly once, whatever the phase";
        QTest::keyClick(win.c, Qt::Key_Escape);
        EXPECT_EQ(escapes, 1);
        // With a modifier, or another key, nothing happens; typing still types.
        QTest::keyClick(win.b, Qt::Key_F2, Qt::ShiftModifier);
        // Shift+F2 is not matched because modifiers count by default, and the empty F3 binding
        // does nothing, while ordinary typing still reaches the line edit.
        QTest::keyClick(win.b, Qt::Key_F3);
        QTest::keyClicks(win.b, QStringLiteral("x"));
        EXPECT_EQ(saves, 1);
        EXPECT_EQ(escapes, 1);
        EXPECT_TRUE(win.b->text().endsWith(u'x'));
    }
}

// Shift, Ctrl and Alt do not stop a key of a screen that ignores them.
TEST(FieldEntry, ModifiersIgnoredWhenAsked) {
    Window win;
    int saves = 0;
    // With KeyModifiers::Ignored, each of the four keyClicks below, plain or with one modifier,
    // fires the binding, hence a count of four.
    bindKeys(&win.w, {{Qt::Key_F2, [&] { ++saves; }}}, KeyPhase::Release, KeyModifiers::Ignored);
    for (auto m : {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier})
        QTest::keyClick(win.b, Qt::Key_F2, m);
    EXPECT_EQ(saves, 4);
}

TEST(FieldEntry, KeysOfOneScreenStayInIt) {
    Window first;
    Window second;
    int hits = 0;
    bindKeys(&first.w, {{Qt::Key_F4, [&] { ++hits; }}});
    // The key goes to a child of the second window, which has no bindings, so the handler on the
    // first window is not reached.
    QTest::keyClick(second.a, Qt::Key_F4);
    EXPECT_EQ(hits, 0);
    QTest::keyClick(first.a, Qt::Key_F4);
    EXPECT_EQ(hits, 1);
}

TEST(FieldEntry, PlacementAndTwips) {
    // Here one pixel is 15 twips: 13290 / 15 = 886 and 360 / 15 = 24, and toTwips multiplies back,
    // 886 × 15 = 13290.
    EXPECT_EQ(twips(15), 1);
    EXPECT_EQ(twips(13290), 886);
    EXPECT_EQ(twips(360), 24);
    EXPECT_EQ(toTwips(886), 13290);
    struct Case {
        QSize main, own;
        int lift;
        QPoint at;
    };
    // centredOn centres own within main and raises it by lift twips: (900 - 300) / 2 = 300 and
    // (700 - 200) / 2 = 250, and a lift of 360 twips is 24 pixels, giving y = 226. A window larger
    // than main gets negative coordinates, (200 - 300) / 2 = -50, rather than being pinned to
    // zero.
    for (const Case& k : {Case{{900, 700}, {300, 200}, 360, {300, 226}}, Case{{900, 700}, {300, 200}, 0, {300, 250}},
                          Case{{200, 100}, {300, 200}, 0, {-50, -50}}}) {
        EXPECT_EQ(centredOn(k.main, k.own, k.lift), k.at);
    }
}

TEST(FieldEntry, ControlsGrowRatherThanCutTheirCaption) {
    test::widgetApp();
    QWidget screen;
    auto* wide = new QPushButton(QStringLiteral("Tamam"), &screen);
    // The values 1500, 300, 3000 and 450 twips become 100, 20, 200 and 30 pixels, and the caption
    // fits in 200 pixels, so the geometry is used unchanged.
    setTwipsGeometry(wide, 1500, 300, 3000, 450);
    EXPECT_EQ(wide->geometry(), QRect(100, 20, 200, 30));  // fits: exactly as given

    auto* narrow = new QPushButton(QStringLiteral("Yedeklemeyi Başlat"), &screen);
    // 300 twips is 20 pixels, too narrow for the caption. The button widens past its text width
    // but keeps its centre near x = 110 (100 plus half of 20) and its 30-pixel height.
    setTwipsGeometry(narrow, 1500, 300, 300, 450);
    EXPECT_GT(narrow->width(), narrow->fontMetrics().horizontalAdvance(narrow->text()));
    EXPECT_NEAR(narrow->geometry().center().x(), 100 + 10, 1);  // grew about its centre
    EXPECT_EQ(narrow->height(), 30);

    auto* label = new QLabel(QStringLiteral("Yedekleme yapılacak yeri seçin:"), &screen);
    setTwipsGeometry(label, 1500, 900, 300, 225);
    EXPECT_EQ(label->x(), 100);  // a label keeps its left edge
    EXPECT_GE(label->width(), label->sizeHint().width());
}

TEST(FieldEntry, CaptionsNameTheBoxes) {
    struct Case {
        QString caption, name;
    };
    for (const Case& k : {Case{QStringLiteral("&Müşteri Kodu:"), QStringLiteral("Müşteri Kodu:")},
                          Case{QStringLiteral(" Şifre: "), QStringLiteral("Şifre:")},
                          Case{QStringLiteral("Ar && Ge"), QStringLiteral("Ar & Ge")}}) {
        // captionText drops a single & mnemonic marker, trims surrounding spaces and turns a
        // doubled && into one &.
        EXPECT_EQ(captionText(k.caption), k.name);
    }
    test::widgetApp();
    QWidget w;
    auto* box = new QLineEdit(&w);
    auto* label = new QLabel(QStringLiteral("Ü&rün Adı:"), &w);
    // labelFor sets the label's buddy, so its mnemonic focuses the box, and gives the box the
    // caption's text as its accessible name.
    labelFor(box, label);
    EXPECT_EQ(label->buddy(), box);
    EXPECT_EQ(box->accessibleName(), QStringLiteral("Ürün Adı:"));
}
