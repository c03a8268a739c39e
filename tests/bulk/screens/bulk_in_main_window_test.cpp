// The bulk-invoicing screen in the main window: opened from its menu, its
// least size, and the hand-over of the issued invoices to bulk printing.
#include "bulk_screen_fixture.h"

#include "bulk/bulk_print_range.h"
#include "platform/forms/field_entry.h"

#include <QMdiSubWindow>

using namespace belgeon;
using namespace belgeon::test;

namespace {

class BulkInMainWindow : public BulkScreenFixture {
protected:
    void SetUp() override {
        BulkScreenFixture::SetUp();
        openMainWindow();
    }
    BulkIssueScreen* openFromMenu() { return BulkScreenFixture::openFromMenu("topfat_olustur", "Form30"); }
};

}  // namespace

TEST_F(BulkInMainWindow, TheMenuOpensTheScreenMaximisedAndItSpringsBackToItsLeastSize) {
    ASSERT_TRUE(window->menuItem(QStringLiteral("topfat_olustur"))->isEnabled());
    ASSERT_TRUE(openFromMenu());
    auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(focused(), box("Text12"));
    // The grid takes the window's width less 405 twips.
    EXPECT_NEAR(forms::toTwips(grid()->width()), forms::toTwips(sub->width()) - 405, 30);

    sub->showNormal();
    sub->resize(400, 300);
    settle();
    EXPECT_GE(forms::toTwips(sub->width()), 13140 - 15);
    EXPECT_GE(forms::toTwips(sub->height()), 9500 - 15);
}

TEST_F(BulkInMainWindow, YesHandsTheIssuedRangeToBulkPrintingAndNoDoesNot) {
    addCustomer("C1", "Birinci");
    addCustomer("C2", "İkinci");
    ASSERT_TRUE(openFromMenu());
    exampleTemplate(1, 2);
    dialogs.answer(MsgResult::No);
    run();
    EXPECT_FALSE(window->screen(QStringLiteral("Form31")));

    // Yes: the bulk printing screen shows the invoices just issued and asks its
    // own confirmation (declined here).
    exampleTemplate(1, 2);
    dialogs.clear();
    dialogs.answer(MsgResult::Yes);
    dialogs.answer(MsgResult::No);
    run();
    auto* printing = dynamic_cast<BulkPrintRequestTaker*>(window->screen(QStringLiteral("Form31")));
    ASSERT_TRUE(printing);
    EXPECT_EQ(printing->request(), (BulkPrintRequest{"A", "3", "4"}));
    EXPECT_EQ(dialogs.texts(), (QStringList{"Faturalar oluşturuldu.\nFaturalar Toplu Olarak Yazdırılsın mı?",
                                            bulktext::confirmation}));
}
