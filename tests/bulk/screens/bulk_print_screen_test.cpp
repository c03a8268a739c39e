// The bulk printing screen on its own: its boxes, labels and order, the
// request it takes and gives, and the checks and the confirmation that come
// before any printer is asked.
#include "bulk/screens/bulk_print_screen.h"

#include "bulk/bulk_print_range.h"
#include "platform/context/app_context.h"
#include "test_support.h"
#include "widget_app.h"
#include "box_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace belgeon;
using namespace belgeon::test;

namespace {

class BulkPrintScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test builds its own screen and shows it, and TearDown deletes it, so boxes typed
        // into in one test never reach the next.
        widgetApp();
        screen = new BulkPrintScreen;
        screen->show();
    }
    void TearDown() override { delete screen; }

    // findChild gives null when no line edit carries that object name, so a missing box fails at
    // its first use.
    QLineEdit* box(const char* name) const { return screen->findChild<QLineEdit*>(QLatin1String(name)); }
    void clickPrint() { QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton); }

    AppContext context;
    // Declared after `context`, so it is built from a context that already exists and is destroyed
    // before it.
    AppContextScope contextInUse{context};
    ScriptedDialogs dialogs;
    BulkPrintScreen* screen = nullptr;
};

}  // namespace

TEST_F(BulkPrintScreenTest, ThreeLabelledBoxesThenTheButtonInTabOrder) {
    EXPECT_EQ(screen->objectName(), "Form31");
    EXPECT_EQ(screen->windowTitle(), "Toplu Fatura Yazdırma");
    struct Box {
        const char* name;
        const char* caption;
        int maxLength;
    } boxes[] = {{"Text1", "Fatura Seri No:", 2}, {"Text2", "İlk Fatura No:", 100}, {"Text3", "Son Fatura No:", 50}};
    // The next control Tab reaches.
    auto nextByTab = [](QWidget* w) {
        // Starts from the widget after `w`, never `w` itself, and passes over widgets without the
        // Tab focus bit, such as labels, to land on the next real tab stop.
        do w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    QWidget* previous = nullptr;
    for (const Box& b : boxes) {
        QLineEdit* e = box(b.name);
        ASSERT_TRUE(e) << b.name;
        EXPECT_TRUE(e->text().isEmpty()) << b.name;
        // The three boxes keep 2, 100 and 50 characters, in that order.
        EXPECT_EQ(test::charactersKept(e), b.maxLength) << b.name;
        EXPECT_EQ(e->accessibleName(), QString::fromUtf8(b.caption)) << b.name;
        bool labelled = false;
        for (QLabel* l : screen->findChildren<QLabel*>()) {
            if (l->buddy() != e) continue;
            // Only a label whose buddy is this box counts; its caption must match exactly, and it
            // must sit to the left of the box.
            labelled = l->text() == QString::fromUtf8(b.caption);
            EXPECT_LT(l->geometry().right(), e->geometry().left()) << "the label stands left of its box";
        }
        EXPECT_TRUE(labelled) << b.name;
        // The first box has no predecessor, so only the second and third are checked: each must
        // follow the previous box by Tab and sit lower on the screen.
        if (previous) {
            EXPECT_EQ(nextByTab(previous), e) << b.name;
            EXPECT_GT(e->geometry().top(), previous->geometry().top()) << b.name;
        }
        previous = e;
    }
    auto* button = screen->findChild<QPushButton*>(QStringLiteral("Command1"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), "Yazdır");
    // The button is the tab stop after the last box and lies wholly below its bottom edge.
    EXPECT_EQ(nextByTab(previous), button);
    EXPECT_GT(button->geometry().top(), previous->geometry().bottom());
}

TEST_F(BulkPrintScreenTest, TheRequestFillsTheBoxesAndTheBoxesGiveItBack) {
    // Going through a plain QWidget pointer checks that dynamic_cast finds the request interface
    // on the screen, as a caller holding only a widget would need.
    QWidget* asLoaded = screen;  // as the main window's registry hands it out
    auto* taker = dynamic_cast<BulkPrintRequestTaker*>(asLoaded);
    ASSERT_TRUE(taker);
    const BulkPrintRequest request{"AB", "101", "150"};
    taker->setRequest(request);
    EXPECT_EQ(box("Text1")->text(), "AB");
    EXPECT_EQ(box("Text2")->text(), "101");
    EXPECT_EQ(box("Text3")->text(), "150");
    // Editing a box changes what request() returns, so the request is read from the boxes rather
    // than from a copy kept by setRequest.
    box("Text1")->setText("C");
    EXPECT_EQ(taker->request(), (BulkPrintRequest{"C", "101", "150"}));
}

TEST_F(BulkPrintScreenTest, ANumberThatIsNoWholeNumberOrARangeBackwardsIsToldAndNothingIsAsked) {
    struct Case {
        BulkPrintRequest request;
        QString message;
    } cases[] = {
        {{"A", "abc", "3"}, bulktext::numbersNotNumeric},
        {{"A", "5", "5.5"}, bulktext::numbersNotNumeric},
        {{"A", "7", "5"}, bulktext::firstAboveLast},
    };
    for (const Case& c : cases) {
        // The recorded dialogs are cleared per case, so the check of exactly one message holds for
        // each request alone.
        dialogs.clear();
        screen->setRequest(c.request);
        clickPrint();
        ASSERT_EQ(dialogs.messages().size(), 1) << c.request.firstNumber.toStdString();
        const MessageRequest& m = dialogs.messages().first();
        EXPECT_EQ(m.text, c.message);
        EXPECT_EQ(m.buttons, MsgButtons::Ok);
        EXPECT_EQ(m.icon, MsgIcon::None);
        EXPECT_EQ(screen->request(), c.request) << "the boxes keep their texts";
    }
    // Across every invalid request, no print dialog was ever opened.
    EXPECT_TRUE(dialogs.printDialogsShown.isEmpty());
}

TEST_F(BulkPrintScreenTest, NoToTheConfirmationEndsTheRunBeforeThePrintDialog) {
    screen->setRequest({"A", "5", "5"});
    // The answer is queued before the click, so the confirmation asked during the click receives
    // No.
    dialogs.answer(MsgResult::No);
    clickPrint();
    ASSERT_EQ(dialogs.messages().size(), 1);
    const MessageRequest& m = dialogs.messages().first();
    EXPECT_EQ(m.text, "Toplu fatura basımı başlayacak. İşlem durdurulamaz.\nOnaylıyor musunuz?");
    EXPECT_EQ(m.buttons, MsgButtons::YesNo);
    EXPECT_EQ(m.icon, MsgIcon::Question);
    EXPECT_TRUE(dialogs.printDialogsShown.isEmpty());
}
