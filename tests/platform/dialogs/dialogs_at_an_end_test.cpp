// The real boxes of the dialogs seam at an end of the program: nobody is
// there to answer them. A box open when the end is asked closes as Esc closes
// it, a box asked while the end waits (during the run, and after it until the
// end has run) is not shown; each is unanswered (a chooser chooses nothing). A
// person stands by: should a box still be open after a while, the person
// answers it, which the test then sees.
#include "platform/dialogs/dialogs.h"
#include "platform/forms/long_run.h"

#include "widget_app.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

using namespace belgeon;

namespace {

// Watches the boxes that open: counts them, and answers any still open after
// ten seconds as a person would (Evet, Tamam, a typed password, OK).
class Person {
public:
    Person() {
        QObject::connect(&look_, &QTimer::timeout, [this] { lookIn(); });
        look_.start(20);
    }

    // Once the next box shows, `whileOpen` runs (on the box).
    void whenShown(std::function<void(QWidget*)> whileOpen) { whileOpen_ = std::move(whileOpen); }

    int shown = 0;
    bool answered = false;

private:
    void lookIn() {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) {
            seen_ = nullptr;
            return;
        }
        if (box != seen_) {
            seen_ = box;
            ++shown;
            openFor_.start();
            if (auto open = std::exchange(whileOpen_, {})) open(box);
            return;
        }
        if (openFor_.elapsed() < 10000) return;
        answered = true;
        if (auto* message = qobject_cast<QMessageBox*>(box)) {
            QAbstractButton* yes = message->button(QMessageBox::Yes);
            (yes ? yes : message->button(QMessageBox::Ok))->click();
        } else if (auto* input = qobject_cast<QInputDialog*>(box)) {
            input->setTextValue(QStringLiteral("gizli"));
            input->accept();
        } else if (auto* dialog = qobject_cast<QDialog*>(box)) {
            dialog->accept();
        }
    }

    QTimer look_;
    QPointer<QWidget> seen_;
    QElapsedTimer openFor_;
    std::function<void(QWidget*)> whileOpen_;
};

// Each box of the seam, and its answer written out.
struct Box {
    const char* name;
    std::function<QString()> ask;
    QString quiet;  // what nobody answering gives
};

QString result(Notice n) {
    switch (n) {
    case Notice::Seen: return QStringLiteral("Seen");
    case Notice::Unanswered: return QStringLiteral("Unanswered");
    }
    return {};
}

QString result(Reply r) {
    switch (r) {
    case Reply::Yes: return QStringLiteral("Yes");
    case Reply::No: return QStringLiteral("No");
    case Reply::Unanswered: return QStringLiteral("Unanswered");
    }
    return {};
}

const Box kBoxes[] = {
    {"a message", [] { return result(msgBox(QStringLiteral("Yedekleme yapılamadı."))); }, QStringLiteral("Unanswered")},
    {"a question",
     [] { return result(ask(nullptr, QStringLiteral("Fatura Kaydedildi. Yazdırılsın mı?"))); },
     QStringLiteral("Unanswered")},
    {"a question on the run's sink",
     [] {
         DialogMessageSink sink;
         return result(sink.askYesNo(QStringLiteral("Onaylıyor musunuz?"), QStringLiteral("Belgeon")));
     },
     QStringLiteral("Unanswered")},
    {"a password",
     [] { return dialogs().askSecret(nullptr, QStringLiteral("E-posta Şifresi"), QStringLiteral("Şifre:")); }, QString()},
    {"the print dialog",
     [] {
         PrintChoice choice;
         return QString::number(dialogs().choosePrinter(nullptr, choice));
     },
     QStringLiteral("0")},
    {"a folder",
     [] { return dialogs().existingFolder(nullptr, QStringLiteral("Klasör seçin"), QDir::homePath()); }, QString()},
};

class DialogsAtAnEnd : public ::testing::Test {
protected:
    void SetUp() override {
        test::widgetApp();
        setDialogBackend(nullptr);
    }
    // Lets what waits in the event loop run (the ends queued after a run).
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
};

TEST_F(DialogsAtAnEnd, ABoxOpenWhenTheEndIsAskedClosesUnanswered) {
    for (const Box& b : kBoxes) {
        SCOPED_TRACE(b.name);
        Person person;
        int ends = 0;
        QString answer;
        {
            forms::LongRun run;
            person.whenShown([&ends](QWidget*) { forms::LongRun::whenOver([&ends] { ++ends; }); });
            answer = b.ask();
            EXPECT_EQ(ends, 0) << "the end waits for the run";
        }
        settle();
        EXPECT_EQ(person.shown, 1);
        EXPECT_FALSE(person.answered) << "the box waited for a person";
        EXPECT_EQ(answer.toStdString(), b.quiet.toStdString());
        EXPECT_EQ(ends, 1);
    }
}

TEST_F(DialogsAtAnEnd, NoBoxShowsWhileTheEndWaitsDuringTheRunOrAfterIt) {
    for (const Box& b : kBoxes) {
        SCOPED_TRACE(b.name);
        Person person;
        int ends = 0;
        {
            forms::LongRun run;
            forms::LongRun::whenOver([&ends] { ++ends; });
            EXPECT_EQ(b.ask().toStdString(), b.quiet.toStdString()) << "during the run";
        }
        // The run's report, before the end has run.
        EXPECT_EQ(b.ask().toStdString(), b.quiet.toStdString()) << "after the run";
        EXPECT_EQ(person.shown, 0);
        EXPECT_FALSE(person.answered);
        settle();
        EXPECT_EQ(ends, 1);
    }
    // Once the end has run, a box asks again (a test, or a program that goes on).
    Person person;
    person.whenShown([](QWidget* box) { QTimer::singleShot(0, box, [box] { box->close(); }); });
    EXPECT_EQ(result(msgBox(QStringLiteral("Yedekleme yapılamadı."))).toStdString(), "Seen");
    EXPECT_EQ(person.shown, 1);
}

// A box stands over the active window. That window closing (and going, as a
// window closed for good does) while the box is open, or going at once, takes
// the box down: unanswered, and gone once, with its window.
TEST_F(DialogsAtAnEnd, ABoxWhoseWindowClosesOrGoesIsUnanswered) {
    struct Way {
        const char* name;
        std::function<void(QWidget*)> end;
    };
    const Way ways[] = {
        {"closed", [](QWidget* window) { window->close(); }},
        {"deleted", [](QWidget* window) { delete window; }},
    };
    for (const Way& way : ways) {
        for (const Box& b : kBoxes) {
            SCOPED_TRACE(std::string(way.name) + ": " + b.name);
            QPointer<QWidget> window = new QWidget;
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->show();
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            Person person;
            person.whenShown([&](QWidget* box) {
                EXPECT_EQ(box->parentWidget(), window.data());
                QTimer::singleShot(0, window, [&way, window] { way.end(window); });
            });
            EXPECT_EQ(b.ask().toStdString(), b.quiet.toStdString());
            settle();
            EXPECT_EQ(person.shown, 1);
            EXPECT_FALSE(person.answered) << "the box waited for a person";
            EXPECT_TRUE(window.isNull());
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        }
    }
}

}  // namespace
