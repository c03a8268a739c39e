// The program as the user starts it, on a program folder of the test's, with
// the user's first steps played by a scenario:
//   program_child PROGRAM_FOLDER SCENARIO
// SCENARIO:
//   bulk-issue      the bulk-invoicing template (one line, from the first to the
//                   last customer of the database) issued with "Kaydet"
//   repair          "Başlat" on the repair screen
//   invoice-lines   a line added on the sales invoice screen, nothing saved
//   template-lines  a line added to the bulk-invoicing template, nothing issued
//   repair-box      "Başlat" on the repair screen; the box the run opens stays open
//   bulk-print-box  bulk printing of the invoices A 1 to A 3, its question
//                   answered "Evet", the print dialog accepted; the box the run
//                   opens stays open
//   mail-send       the invoice preview's picture mailed to musteri@ornek.com.tr
//                   through the e-mail account the database holds
//   mail-close      the same; each box after "ready" is written and left open
//                   for the test to answer
//   mail-keyring    the same, ready while the keyring is asked for the
//                   account's password ("Gönderiliyor..." before the send's run)
//   preview-mail-box a line on the sales invoice saved with F2 and printed
//                   ("Evet"), "Önizleme" in the print dialog, the preview's
//                   picture mailed to musteri@ornek.com.tr; ready, going on,
//                   once the box after the send shows (it stays open);
//                   each screen closed is written ("closed: " and its form),
//                   and each box that closes ("gone: " and its text)
//   customer-export the customer list exported to its workbook; ready, without
//                   waiting, once every row is written and the file is being
//                   saved
//   mail-account    "E-posta Ayarları" opened from its menu; ready once it shows
//   mail-account-wait the same, ready (going on) while it waits for the
//                   keyring; each box after it is left for the test to answer
//   invoice-save-closed ANSWER   a line on the sales invoice saved with F2;
//   customer-delete-closed ANSWER the customer K1 on the customer card, "Sil";
//   waybill-save-closed ANSWER   a line on a waybill of K1 saved with F2:
//                   ready, going on, once the box after it shows (it stays
//                   open); each screen closed is written ("closed: " and its
//                   form), then a box still open is written ("still open: "
//                   and its text) and answered ANSWER ("Evet" or "Hayır"); each
//                   box that closes is written ("gone: " and its text)
// Once the run is under way (the bulk issue: a tenth of its invoices issued;
// the repair: before its summary rebuild), once the box the run opens shows
// (the *-box scenarios), once the mail is being sent ("Gönderiliyor..."), or once
// the line stands on the screen, it writes "ready" on its output and goes on
// only when a line comes on its input, so that what the test sends meanwhile
// lands there. Each message box, when it shows, is written on the output
// ("asked: " and its text), and again once it holds the keyboard ("keyboard: "
// and its text), and closed with its escape button, but in the
// *-box scenarios: there a question is answered "Evet" and the box the run
// opens is left open, as nobody answers it at a logout.
#include "app/program.h"
#include "bulk_template_line.h"
#include "catalog/screens/customer_card.h"
#include "db/program_folder.h"
#include "maintenance/repair.h"
#include "platform/database/database.h"
#include "platform/forms/long_run.h"
#include "shell/screens/main_window.h"
#include "waybill/screens/waybill_entry_screen.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <iostream>
#include <string>

using namespace belgeon;

namespace {

void say(const QString& line) {
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Whether "ready" was written.
bool& readySaid() {
    static bool said = false;
    return said;
}

// "ready", then the test's line.
void readyThenWait() {
    readySaid() = true;
    say(QStringLiteral("ready"));
    std::string line;
    std::getline(std::cin, line);
}

struct MessageBoxes : QObject {
    // The *-box scenarios: questions answered "Evet", any other box left open.
    bool leftOpen = false;
    // Each box after "ready" left for the test to answer.
    bool forTheTest = false;
    // Boxes before the mail goes are closed; the box left open after it says
    // "ready" and the program goes on.
    bool goesOn = false;
    bool mailGoes = false;
    // The *-closed scenarios: the box left open (its text), and how a box still
    // open once its screen closed is answered.
    QString leftForTheTest;
    QString answer;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (auto* box = qobject_cast<QMessageBox*>(watched);
            box && (goesOn || !leftForTheTest.isEmpty()) && event->type() == QEvent::Hide)
            say(QStringLiteral("gone: ") + box->text());
        // The window system gave the box the keyboard: a key struck now goes to it.
        if (auto* box = qobject_cast<QMessageBox*>(watched); box && event->type() == QEvent::WindowActivate)
            say(QStringLiteral("keyboard: ") + box->text());
        if (event->type() != QEvent::Show) return false;
        if (auto* box = qobject_cast<QMessageBox*>(watched)) {
            say(QStringLiteral("asked: ") + box->text());
            if (!leftForTheTest.isEmpty() && box->text() == leftForTheTest) {
                say(QStringLiteral("ready"));
                return false;
            }
            if (forTheTest && readySaid()) return false;
            if (!leftOpen || (goesOn && !mailGoes && !box->button(QMessageBox::Yes))) {
                QTimer::singleShot(0, box, [box] { box->reject(); });
            } else if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
                QTimer::singleShot(0, yes, [yes] { yes->click(); });
            } else if (goesOn) {
                say(QStringLiteral("ready"));
            } else {
                QTimer::singleShot(0, box, [] { readyThenWait(); });
            }
        } else if (auto* print = qobject_cast<QPrintDialog*>(watched); print && leftOpen) {
            QTimer::singleShot(0, print, [print] { print->accept(); });
        }
        return false;
    }
};

template <class W = QWidget>
W* in(QWidget* screen, const char* name) {
    W* w = screen ? screen->findChild<W*>(QLatin1String(name)) : nullptr;
    if (!w) {
        say(QStringLiteral("missing: ") + QLatin1String(name));
        std::exit(3);
    }
    return w;
}

// Focus into a box and type, as the keyboard does; the focus then moves on.
void typeInto(QWidget* screen, const char* name, const QString& text) {
    auto* box = in<QLineEdit>(screen, name);
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
    QCoreApplication::processEvents();
}

// `screen`, the screen `form` as opened; the scenario stops where it is not.
QWidget* opened(QWidget* screen, const char* form) {
    if (!screen) {
        say(QStringLiteral("not opened: ") + QLatin1String(form));
        std::exit(3);
    }
    return screen;
}

QWidget* fromMenu(MainWindow& window, const char* item, const char* form) {
    window.menuItem(QLatin1String(item))->trigger();
    QCoreApplication::processEvents();
    return opened(window.screen(QLatin1String(form)), form);
}

// The template's boxes: the customers from the first to the last, a line of product P1.
QWidget* templateWithALine(MainWindow& window) {
    QWidget* s = fromMenu(window, "topfat_olustur", "Form30");
    Database db = Database::open(programDatabasePath());
    test::fillTemplateWithALine(s, db.scalar(QStringLiteral("SELECT MIN(ID) FROM MUSTERI")).toString(),
                                db.scalar(QStringLiteral("SELECT MAX(ID) FROM MUSTERI")).toString(), typeInto);
    QCoreApplication::processEvents();
    return s;
}

// The sales invoice screen with a line added, nothing saved.
QWidget* invoiceWithALine(MainWindow& window) {
    QWidget* s = fromMenu(window, "satfat", "Form3");
    in<QComboBox>(s, "Combo2")->setEditText(QStringLiteral("Müşteri"));
    in<QComboBox>(s, "Combo4")->setEditText(QStringLiteral("Kalem"));
    in<QLineEdit>(s, "Text20")->setText(QStringLiteral("P1"));
    typeInto(s, "Text9", QStringLiteral("1"));
    in<QLineEdit>(s, "Text21")->setText(QStringLiteral("18"));
    typeInto(s, "Text28", QStringLiteral("10"));
    in<QPushButton>(s, "Command2")->click();
    QCoreApplication::processEvents();
    return s;
}

// The preview's mail panel open with the customer's address; `whileSending`
// runs once "Gönderiliyor..." shows, in the send's run (its step aside) or,
// with `inKeyringWait`, before it, in the run that waits for the keyring;
// then "Gönder".
void mailFromPreview(MainWindow& window, bool inKeyringWait, const std::function<void(QWidget*)>& whileSending) {
    QWidget* preview = opened(window.openScreen(QStringLiteral("Form7")), "Form7");
    QCoreApplication::processEvents();
    in<QAction>(preview, "Button3")->trigger();
    in<QLineEdit>(preview, "txtemail")->setText(QStringLiteral("musteri@ornek.com.tr"));
    auto* send = in<QPushButton>(preview, "Command7");
    auto* sending = new QTimer(&window);
    QObject::connect(sending, &QTimer::timeout, [sending, send, preview, inKeyringWait, whileSending] {
        if (!forms::LongRun::active() || send->text() != QStringLiteral("Gönderiliyor...")) return;
        if (forms::LongRun::stepAside() == inKeyringWait) return;
        sending->stop();
        whileSending(preview);
    });
    sending->start(10);
    send->click();
}

// Each screen closed is written; a box left open once it closed is then
// answered as the test chose, as a person would answer it.
void answerAfterClose(MainWindow& window, MessageBoxes& boxes) {
    QObject::connect(&window, &MainWindow::screenClosed, [&window, &boxes](const QString& form) {
        say(QStringLiteral("closed: ") + form);
        QTimer::singleShot(0, &window, [&boxes] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible() || box->text() != boxes.leftForTheTest) continue;
                say(QStringLiteral("still open: ") + box->text());
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == boxes.answer) b->click();
            }
        });
    });
}

// F2 where the focus stands in `screen`, as the keyboard strikes it.
void saveWithF2(QWidget* screen) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && screen->isAncestorOf(focus) ? focus : screen, Qt::Key_F2);
}

void play(MainWindow& window, const QString& scenario, MessageBoxes& boxes) {
    if (scenario == QLatin1String("bulk-issue")) {
        QWidget* s = templateWithALine(window);
        // Looks in at each paint of the run: ready once a tenth of the customers have their invoice.
        auto* underWay = new QTimer(&window);
        auto* progress = in<QProgressBar>(s, "ProgressBar1");
        QObject::connect(underWay, &QTimer::timeout, [underWay, progress] {
            if (!forms::LongRun::active() || progress->value() * 10 < progress->maximum()) return;
            underWay->stop();
            readyThenWait();
        });
        underWay->start(10);
        in<QPushButton>(s, "Command5")->click();
    } else if (scenario == QLatin1String("repair")) {
        repairStepHook() = [](const QString& step) {
            if (step == QLatin1String("rebuild")) readyThenWait();
        };
        QWidget* s = fromMenu(window, "onar", "Form20");
        in<QPushButton>(s, "Command1")->click();
    } else if (scenario == QLatin1String("repair-box")) {
        QWidget* s = fromMenu(window, "onar", "Form20");
        in<QPushButton>(s, "Command1")->click();
    } else if (scenario == QLatin1String("bulk-print-box")) {
        QWidget* s = fromMenu(window, "topfat_yazdir", "Form31");
        typeInto(s, "Text1", QStringLiteral("A"));
        typeInto(s, "Text2", QStringLiteral("1"));
        typeInto(s, "Text3", QStringLiteral("3"));
        in<QPushButton>(s, "Command1")->click();
    } else if (scenario == QLatin1String("mail-send") || scenario == QLatin1String("mail-keyring") ||
               scenario == QLatin1String("mail-close")) {
        mailFromPreview(window, scenario == QLatin1String("mail-keyring"), [](QWidget*) { readyThenWait(); });
    } else if (scenario == QLatin1String("customer-export")) {
        QWidget* s = fromMenu(window, "musteri_listesi", "Form21");
        // The run's progress window: once its bar shows the last rows written.
        auto* watch = new QTimer(&window);
        QObject::connect(watch, &QTimer::timeout, [watch, s] {
            auto* bar = s->findChild<QProgressBar*>();
            if (!bar) return;
            watch->stop();
            QObject::connect(bar, &QProgressBar::valueChanged, [bar](int value) {
                static bool told = false;
                if (told || bar->maximum() <= 0 || bar->maximum() - value >= 500) return;
                told = true;
                say(QStringLiteral("ready"));
            });
        });
        watch->start(10);
        in<QAction>(s, "Toolbar1_1")->trigger();
    } else if (scenario == QLatin1String("invoice-lines")) {
        invoiceWithALine(window);
        readyThenWait();
    } else if (scenario == QLatin1String("mail-account-wait")) {
        auto* waiting = new QTimer(&window);
        QObject::connect(waiting, &QTimer::timeout, [waiting] {
            if (!forms::LongRun::active()) return;
            waiting->stop();
            readySaid() = true;
            say(QStringLiteral("ready"));
        });
        waiting->start(10);
        window.menuItem(QStringLiteral("eposta_ayar"))->trigger();
    } else if (scenario == QLatin1String("mail-account")) {
        fromMenu(window, "eposta_ayar", "Form68");
        QTimer::singleShot(0, &window, [] { readyThenWait(); });
    } else if (scenario == QLatin1String("invoice-save-closed")) {
        boxes.leftForTheTest = QStringLiteral("Fatura Kaydedildi. Yazdırılsın mı?");
        answerAfterClose(window, boxes);
        saveWithF2(invoiceWithALine(window));
    } else if (scenario == QLatin1String("customer-delete-closed")) {
        boxes.leftForTheTest = QStringLiteral("Bu kayıt silinecek, Emin misiniz?");
        answerAfterClose(window, boxes);
        auto* s = qobject_cast<CustomerCard*>(fromMenu(window, "musteri", "Form2"));
        s->musteribul(QStringLiteral("K1"), QStringLiteral("kod"));
        for (QAction* a : s->findChildren<QAction*>())
            if (a->text() == QStringLiteral("Sil [F3]")) a->trigger();
    } else if (scenario == QLatin1String("waybill-save-closed")) {
        boxes.leftForTheTest = QStringLiteral("İrsaliye Kaydedildi. Yazdırılsın mı?");
        answerAfterClose(window, boxes);
        auto* s = qobject_cast<WaybillEntryScreen*>(fromMenu(window, "irsaliye", "Form27"));
        s->musteribul(QStringLiteral("K1"), QStringLiteral("kod"));
        in<QComboBox>(s, "Combo4")->setEditText(QStringLiteral("Kalem"));
        in<QLineEdit>(s, "Text20")->setText(QStringLiteral("P1"));
        in<QLineEdit>(s, "Text9")->setText(QStringLiteral("1"));
        in<QPushButton>(s, "Command2")->click();
        QCoreApplication::processEvents();
        saveWithF2(s);
    } else if (scenario == QLatin1String("preview-mail-box")) {
        QObject::connect(&window, &MainWindow::screenClosed, [](const QString& form) { say(QStringLiteral("closed: ") + form); });
        QWidget* s = invoiceWithALine(window);
        saveWithF2(s);
        QCoreApplication::processEvents();
        in<QPushButton>(opened(window.screen(QStringLiteral("Form43")), "Form43"), "Command1")->click();
        QCoreApplication::processEvents();
        QWidget* preview = opened(window.screen(QStringLiteral("Form7")), "Form7");
        in<QAction>(preview, "Button3")->trigger();
        in<QLineEdit>(preview, "txtemail")->setText(QStringLiteral("musteri@ornek.com.tr"));
        boxes.mailGoes = true;
        in<QPushButton>(preview, "Command7")->click();
    } else if (scenario == QLatin1String("template-lines")) {
        templateWithALine(window);
        readyThenWait();
    } else {
        say(QStringLiteral("unknown scenario: ") + scenario);
        std::exit(2);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: program_child PROGRAM_FOLDER SCENARIO [ANSWER]\n");
        return 2;
    }
    setProgramFolder(QString::fromLocal8Bit(argv[1]));
    const QString scenario = QString::fromLocal8Bit(argv[2]);
    MessageBoxes boxes;
    boxes.leftOpen = scenario.endsWith(QLatin1String("-box"));
    boxes.forTheTest = scenario == QLatin1String("mail-close") || scenario == QLatin1String("mail-account-wait");
    boxes.goesOn = scenario == QLatin1String("preview-mail-box");
    if (argc == 4) boxes.answer = QString::fromLocal8Bit(argv[3]);
    app.installEventFilter(&boxes);
    return runProgram(app, [&scenario, &boxes](MainWindow& window) {
        QTimer::singleShot(0, &window, [&window, scenario, &boxes] { play(window, scenario, boxes); });
    });
}
