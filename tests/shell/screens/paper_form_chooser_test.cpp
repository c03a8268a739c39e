// The paper-form chooser "Form Seçin" over a private CUPS scheduler.
#include "shell/screens/paper_form_chooser.h"

#include <gtest/gtest.h>

#include <QCollator>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "platform/printing/printers.h"
#include "platform/printing/cups_suite.h"
#include "platform/printing/qt_app.h"
#include "test_support.h"

using namespace belgeon;
using namespace belgeon::test;

namespace {

// Each test gets the same private CUPS scheduler, started once for the suite with a silent printer
// named "BelgeonPdf". SetUp selects that printer and registers receivers for the requesters
// "fatura" and "irsaliye". Every name a receiver is handed is appended to invoiceForm or
// waybillForm, so a test can see which requester got what.
class PaperFormChooserTest : public belgeon::test::CupsSuite<::testing::Test> {
protected:
    // Runs once for the whole suite, so the scheduler and its one printer are shared by every
    // test. ensureApplication provides the Qt application object that the chooser's widgets need.
    static void SetUpTestSuite() {
        startScheduler([](PrivateCups& c) {
            c.addSilentPrinter(QStringLiteral("BelgeonPdf"));
        });
        ensureApplication();
    }
    void SetUp() override {
        CupsSuite::SetUp();
        // A fatal ASSERT inside the base SetUp only ends that function, so this check stops the
        // fixture from going on to select a printer on a scheduler that failed to start.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(selectPrinter(QStringLiteral("BelgeonPdf")));
        // The lambdas capture this, and TearDown sets both receivers back to nullptr so that no
        // chooser outliving the test can call into a destroyed fixture.
        setPaperFormReceiver(QStringLiteral("fatura"), [this](const QString& n) { invoiceForm << n; });
        setPaperFormReceiver(QStringLiteral("irsaliye"), [this](const QString& n) { waybillForm << n; });
    }
    void TearDown() override {
        setPaperFormReceiver(QStringLiteral("fatura"), nullptr);
        setPaperFormReceiver(QStringLiteral("irsaliye"), nullptr);
        // Flushes deferred deletions so that any chooser closed during the test is destroyed
        // before the next test begins.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QListWidget* list(PaperFormChooser* c) {
        return c->findChild<QListWidget*>(QStringLiteral("List1"));
    }
    // Makes current the first row whose text begins with the given prefix. If no row matches, the
    // current row is left as it was and nothing is reported.
    static void choose(PaperFormChooser* c, const QString& startsWith) {
        for (int i = 0; i < list(c)->count(); ++i) {
            if (list(c)->item(i)->text().startsWith(startsWith)) {
                list(c)->setCurrentRow(i);
                return;
            }
        }
    }
    static void clickChoose(PaperFormChooser* c) {
        // The chooser is deleted through deferred deletion once it closes, so these events are
        // flushed here; afterwards a QPointer to a closed chooser reads null.
        QTest::mouseClick(c->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QStringList invoiceForm, waybillForm;
    // Records the messages the code under test asks to show, so tests can read their text and
    // icon.
    ScriptedDialogs dialogs;
};

}  // namespace

TEST_F(PaperFormChooserTest, ListsThePrintersSizesSortedAndNamed) {
    QPointer<PaperFormChooser> c = showPaperFormChooser(QStringLiteral("fatura"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->objectName(), QStringLiteral("Form9"));
    EXPECT_EQ(c->windowTitle(), QStringLiteral("Form Seçin"));
    EXPECT_TRUE(c->isVisible());
    EXPECT_FALSE(c->isModal());
    EXPECT_TRUE(c->findChild<QGroupBox*>(QStringLiteral("Frame1")));
    EXPECT_EQ(c->findChild<QGroupBox*>(QStringLiteral("Frame2"))->title(), QStringLiteral("Bilgi"));
    EXPECT_EQ(c->findChild<QPushButton*>(QStringLiteral("Command2"))->text(), QStringLiteral("Formu Seç"));
    const QString hint = c->findChild<QLabel*>(QStringLiteral("Label1"))->text();
    EXPECT_TRUE(hint.contains(QStringLiteral("PPD")));
    EXPECT_FALSE(hint.contains(QStringLiteral("Denetim Masası")));
    EXPECT_EQ(list(c)->accessibleName(), QStringLiteral("Form Seçin"));

    QStringList lines;
    for (int i = 0; i < list(c)->count(); ++i) lines << list(c)->item(i)->text();
    EXPECT_EQ(lines.size(), printerPaperSizes(QStringLiteral("BelgeonPdf")).size());
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Each adjacent pair must compare less than or equal under a case-insensitive collator; on
    // failure the index is streamed into the message.
    for (int i = 1; i < lines.size(); ++i) EXPECT_LE(collator.compare(lines[i - 1], lines[i]), 0) << i;
    // A line has the form "name - W mm X H mm   (n)". Exactly one such line must be the Fatura
    // size, with any number in the parentheses.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^Fatura - 209.9 mm X 149.9 mm   \\(\\d+\\)$")))
                  .size(),
              1);
    c->close();
}

// The part of the line before " - " is delivered only to the requester that opened the chooser,
// and the chooser then closes.
TEST_F(PaperFormChooserTest, TheChosenNameGoesToTheDesignerThatAsked) {
    QPointer<PaperFormChooser> c = showPaperFormChooser(QStringLiteral("fatura"));
    choose(c, QStringLiteral("Fatura - "));
    clickChoose(c);
    EXPECT_EQ(invoiceForm, QStringList{QStringLiteral("Fatura")});
    EXPECT_TRUE(waybillForm.isEmpty());
    // A null QPointer shows the chooser was both closed and deleted.
    EXPECT_FALSE(c);  // closed
    EXPECT_TRUE(dialogs.messages().isEmpty());

    c = showPaperFormChooser(QStringLiteral("irsaliye"));
    choose(c, QStringLiteral("A4 - "));
    clickChoose(c);
    EXPECT_EQ(waybillForm, QStringList{QStringLiteral("A4")});
    EXPECT_EQ(invoiceForm.size(), 1);
    EXPECT_FALSE(c);
}

// With no current item, choosing brings up one exclamation message, the chooser stays open, and
// nothing is delivered.
TEST_F(PaperFormChooserTest, WithoutASelectionItSaysSoAndStaysOpen) {
    QPointer<PaperFormChooser> c = showPaperFormChooser(QStringLiteral("fatura"));
    list(c)->clearSelection();
    list(c)->setCurrentItem(nullptr);
    clickChoose(c);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().first().text,
              QStringLiteral("Select a printer from the ListBox before using this option."));
    EXPECT_EQ(dialogs.messages().first().icon, MsgIcon::Exclamation);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->isVisible());
    EXPECT_TRUE(invoiceForm.isEmpty());
    c->close();
}

// "rapor" has no registered receiver, so the choice reaches no one, yet the chooser still closes.
TEST_F(PaperFormChooserTest, AnUnknownRequesterGetsNothingAndTheChooserCloses) {
    QPointer<PaperFormChooser> c = showPaperFormChooser(QStringLiteral("rapor"));
    choose(c, QStringLiteral("A4 - "));
    clickChoose(c);
    EXPECT_TRUE(invoiceForm.isEmpty());
    EXPECT_TRUE(waybillForm.isEmpty());
    EXPECT_FALSE(c);
}

// The printer stays selected by name after it is removed from the scheduler. Its list then has no
// sizes, and no message is shown.
TEST_F(PaperFormChooserTest, APrinterThatVanishedGivesAnEmptyListSilently) {
    ASSERT_TRUE(cups->addFilePrinter(QStringLiteral("Gecici")));
    ASSERT_TRUE(selectPrinter(QStringLiteral("Gecici")));
    ASSERT_TRUE(cups->removePrinter(QStringLiteral("Gecici")));
    QPointer<PaperFormChooser> c = showPaperFormChooser(QStringLiteral("fatura"));
    EXPECT_EQ(list(c)->count(), 0);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    c->close();
}
