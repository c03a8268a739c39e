// Input made while a long run works is dropped, never kept and replayed after
// it. Each long run of the program is started in the main window as the
// program registers its screens, on a real X server under a window manager;
// once it has begun, the user clicks its start button again and types into
// another window, the events sent through the X server as a mouse and a
// keyboard send them. When the run is over there was one run, and the other
// window holds nothing.
#include "invoice/screens/main_window_fixture.h"

#include "bulk_template_line.h"

#include "bulk/bulk_print_range.h"
#include "maintenance/repair.h"
#include "platform/forms/long_run.h"
#include "platform/mail/smtp_test_server.h"
#include "platform/printing/cups_suite.h"
#include "shell/services/mail_sender.h"

#include <QAction>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <memory>

using namespace belgeon;
using namespace belgeon::test;

namespace {

class LongRuns : public CupsSuite<InvoiceInMainWindow>, public ::testing::WithParamInterface<const char*> {
protected:
    static void SetUpTestSuite() { startSchedulerWithFaturaQueue(); }
    void SetUp() override {
        CupsSuite::SetUp();
        setting("yazici = 'Fatura', form_adi = 'Fatura', kopya_adeti = 1, eposta_gonder = 0");
        // Another window of the program, beside the screens, with a box to type into.
        // Below the main window and above every other, so that a click finds it.
        other = std::make_unique<QWidget>(nullptr, Qt::WindowStaysOnTopHint);
        other->setWindowTitle(QStringLiteral("Not"));
        otherBox = new QLineEdit(other.get());
        otherBox->setGeometry(10, 10, 180, 30);
        other->setGeometry(1000, 960, 200, 50);
        other->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(other.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }, 10000));
        settle();
    }
    void TearDown() override {
        repairStepHook() = nullptr;
        setMailAccountLoader(nullptr);
        other.reset();
        CupsSuite::TearDown();
    }

    // A screen of the main window, from its menu item.
    QWidget* fromMenu(const char* item, const char* form) {
        window->menuItem(QLatin1String(item))->trigger();
        QWidget* s = window->screen(QLatin1String(form));
        EXPECT_TRUE(s) << form;
        settle();
        return s;
    }
    template <class W = QWidget>
    static W* in(QWidget* s, const char* name) {
        W* w = s ? s->findChild<W*>(QLatin1String(name)) : nullptr;
        EXPECT_TRUE(w) << name;
        return w;
    }
    // Focus into a box and type, as the keyboard does; the focus then moves on.
    void typeInto(QWidget* s, const char* name, const QString& text) {
        auto* e = in<QLineEdit>(s, name);
        e->setFocus(Qt::TabFocusReason);
        e->selectAll();
        keys(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
        settle();
    }

    // Presses `start`; once the run has begun, the X server gets a click on
    // `start` (disabled then, or covered by the run's own window) and a click
    // into the other window's box with "abc" typed there. Whatever the
    // program does with them, it has done once the run is over and its
    // windows have handled what came after.
    void pressWithInputMeanwhile(QWidget* start) {
        ASSERT_TRUE(start);
        const QPoint button = start->mapToGlobal(start->rect().center());
        const QPoint box = otherBox->mapToGlobal(otherBox->rect().center());
        auto at = [](const QPoint& p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
        const QStringList input = QStringList{"mousemove", "--sync"} + at(button) + QStringList{"click", "1"} +
                                  QStringList{"mousemove", "--sync"} + at(box) +
                                  QStringList{"click", "1", "sleep", "0.3", "type", "abc"};
        sent = false;
        duringRun = false;
        QTimer::singleShot(0, [&] {
            duringRun = forms::LongRun::active();
            sent = QProcess::execute(QStringLiteral("xdotool"), input) == 0;
        });
        QTest::mouseClick(start, Qt::LeftButton);
        // Everything the X server sent is taken in and handled (a second run
        // included); the pointer moving on over the other window wakes the
        // program's reading of its events, as the user's next move would.
        QProcess::execute(QStringLiteral("xdotool"), QStringList{"mousemove", "--sync"} + at(box + QPoint(20, 0)));
        for (int i = 0; i < 5; ++i) {
            QGuiApplication::sync();
            QTest::qWait(100);
        }
        EXPECT_TRUE(sent) << "xdotool";
        EXPECT_TRUE(duringRun) << "the input was made while the run was under way";
    }

    std::unique_ptr<QWidget> other;
    QLineEdit* otherBox = nullptr;
    bool sent = false, duringRun = false;
};

// A workbook of `rows` customers (code, title) from row 1, written by Python.
void writeCustomerWorkbook(const QString& path, int rows) {
    const QString script = QStringLiteral(
        "import sys, openpyxl\n"
        "book = openpyxl.Workbook()\n"
        "sheet = book.active\n"
        "for r in range(1, int(sys.argv[2]) + 1):\n"
        "    sheet.cell(row=r, column=1, value='K%d' % r)\n"
        "    sheet.cell(row=r, column=2, value='Müşteri %d' % r)\n"
        "book.save(sys.argv[1])\n");
    ASSERT_EQ(QProcess::execute(QStringLiteral("/usr/bin/python3"), {"-c", script, path, QString::number(rows)}), 0);
}

TEST_P(LongRuns, InputMadeDuringTheRunIsDroppedAndTheRunHappensOnce) {
    const QString run = QLatin1String(GetParam());
    QWidget* start = nullptr;
    std::function<int()> runs;  // how many runs there were
    int counted = 0;
    TempFolder target;
    std::unique_ptr<SmtpTestServer> server;

    if (run == "repair") {
        storeInvoice("A", 1);
        storeInvoice("A", 2);
        repairStepHook() = [&](const QString& step) { counted += step == QLatin1String("compact"); };
        start = in(fromMenu("onar", "Form20"), "Command1");
        runs = [&] { return counted; };
    } else if (run == "backup") {
        QWidget* s = fromMenu("yedekleme", "Form14");
        in<QLineEdit>(s, "Text1")->setText(target.path());
        start = in(s, "Command2");
        runs = [&] { return int(dialogs.texts().filter("Yedekleme başarıyla yapıldı.").size()); };
    } else if (run == "list export") {
        for (int i = 1; i <= 50; ++i) addCustomer(QStringLiteral("K%1").arg(i), QStringLiteral("Müşteri %1").arg(i));
        catalogHooks().openDocument = [&](const QUrl&) { return ++counted > 0; };
        QWidget* s = fromMenu("musteri_listesi", "Form21");
        start = in<QToolBar>(s, "Toolbar1")->widgetForAction(in<QAction>(s, "Toolbar1_1"));
        runs = [&] { return counted; };
    } else if (run == "mail") {
        server = std::make_unique<SmtpTestServer>(SmtpTestServer::Options{});
        ASSERT_TRUE(server->ok()) << server->error().toStdString();
        setMailAccountLoader(nullptr);
        appContext().smtpServer = QStringLiteral("127.0.0.1");
        appContext().smtpPort = QString::number(server->port());
        appContext().smtpTimeout = 20;
        appContext().smtpFrom = QStringLiteral("satis@ornek.com.tr");
        QWidget* preview = window->openScreen(QStringLiteral("Form7"));
        ASSERT_TRUE(preview);
        settle();
        in<QAction>(preview, "Button3")->trigger();
        in<QLineEdit>(preview, "txtemail")->setText(QStringLiteral("musteri@ornek.com.tr"));
        start = in(preview, "Command7");
        runs = [&] { return int(server->messages().size()); };
    } else if (run == "import") {
        const QString book = target.file(QStringLiteral("musteriler.xlsx"));
        writeCustomerWorkbook(book, 200);
        QWidget* s = fromMenu("exceldenmusteri", "Form16");
        in<QLineEdit>(s, "Text1")->setText(book);
        in<QLineEdit>(s, "Text2")->setText(QStringLiteral("1"));
        in<QLineEdit>(s, "Text3")->setText(QStringLiteral("200"));
        start = in(s, "Command2");
        runs = [&] { return int(dialogs.messages().size()); };  // each run ends with its closing message
    } else if (run == "bulk issue") {
        const qint64 first = addCustomer(QStringLiteral("C1"), QStringLiteral("Birinci"));
        addCustomer(QStringLiteral("C2"), QStringLiteral("İkinci"));
        const qint64 last = addCustomer(QStringLiteral("C3"), QStringLiteral("Üçüncü"));
        addProduct(QStringLiteral("P1"), QStringLiteral("Kalem"), QStringLiteral("10"));
        QWidget* s = fromMenu("topfat_olustur", "Form30");
        fillTemplateWithALine(s, QString::number(first), QString::number(last),
                              [this](QWidget* screen, const char* box, const QString& text) { typeInto(screen, box, text); });
        settle();
        dialogs.answer(MsgResult::No);  // no printing after it
        start = in(s, "Command5");
        // The run asks whether to print; a second press would be told the template is empty.
        runs = [&] { return int(dialogs.messages().size()); };
    } else if (run == "bulk printing") {
        for (int n = 1; n <= 3; ++n) storeInvoice("A", n);
        QWidget* s = fromMenu("topfat_yazdir", "Form31");
        in<QLineEdit>(s, "Text1")->setText(QStringLiteral("A"));
        in<QLineEdit>(s, "Text2")->setText(QStringLiteral("1"));
        in<QLineEdit>(s, "Text3")->setText(QStringLiteral("3"));
        dialogs.printChoice = PrintChoice{QStringLiteral("Fatura"), 1};
        start = in(s, "Command1");
        runs = [&] { return int(dialogs.texts().filter(bulktext::confirmation).size()); };
    }
    ASSERT_TRUE(start) << qPrintable(run);
    ASSERT_TRUE(runs);
    dialogs.clear();

    pressWithInputMeanwhile(start);
    EXPECT_EQ(runs(), 1);
    EXPECT_EQ(otherBox->text(), QString());
    EXPECT_FALSE(forms::LongRun::active());
}

INSTANTIATE_TEST_SUITE_P(EveryLongRun, LongRuns,
                         ::testing::Values("repair", "backup", "list export", "mail", "import", "bulk issue",
                                           "bulk printing"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             std::string name = p.param;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

}  // namespace
