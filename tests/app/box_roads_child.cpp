// The program as the user starts it, on a program folder of the test's, brought
// by keys to one box of one screen, then told by the test what to do:
//   box_roads_child PROGRAM_FOLDER CASE
// Each message box is written on the output when it shows ("asked: " and its
// text), once it holds the keyboard ("keyboard: ") and when it goes ("gone: ");
// each screen closed is written ("closed: " and its form), and, once the box
// of CASE has shown, each screen shown ("shown: " and its form). Once the box of
// CASE shows, "ready" is written, and these lines on the input are done, each
// from the event loop:
//   ping          "pong" is written (the program lives and takes events)
//   close-main    the main window closes, as its frame's close button closes it
//   close FORM    the screen closes, as its frame's close button closes it
//   open ITEM     the menu item is chosen
//   act FORM TEXT the command TEXT of the screen FORM is clicked (a toolbar button)
// A box other than CASE's that shows before "ready" is closed with Esc, unless
// CASE answers it otherwise.
#include "app/program.h"
#include "db/program_folder.h"
#include "platform/database/database.h"
#include "shell/settings_store.h"
#include "shell/screens/main_window.h"

#include "delivered_keys.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QToolBar>

#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>


using namespace belgeon;
using namespace belgeon::test;

namespace {

void say(const QString& line) {
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

[[noreturn]] void stop(const QString& why) {
    say(QStringLiteral("stopped: ") + why);
    std::exit(3);
}

struct Case {
    QString box;  // what the box says (its start)
    std::function<void(MainWindow&)> play;
    // What is done with a box that shows on the way to it; none: Esc.
    std::function<void(QMessageBox*)> onTheWay = {};
};

// Writes what the boxes do; "ready" once the box of the case shows.
class Boxes : public QObject {
public:
    explicit Boxes(const Case& c) : case_(c) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        static const QRegularExpression screenName(QStringLiteral("^Form\\d+$"));
        if (ready_ && event->type() == QEvent::Show && watched->isWidgetType() &&
            screenName.match(watched->objectName()).hasMatch())
            say(QStringLiteral("shown: ") + watched->objectName());
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (!box) return false;
        switch (event->type()) {
        case QEvent::Show:
            say(QStringLiteral("asked: ") + box->text());
            if (!ready_ && box->text().startsWith(case_.box)) {
                ready_ = true;
                say(QStringLiteral("ready"));
            } else if (!ready_) {
                QTimer::singleShot(0, box, [box, onTheWay = case_.onTheWay] {
                    if (onTheWay) onTheWay(box);
                    else box->reject();
                });
            }
            break;
        case QEvent::Hide: say(QStringLiteral("gone: ") + box->text()); break;
        case QEvent::WindowActivate: say(QStringLiteral("keyboard: ") + box->text()); break;
        default: break;
        }
        return false;
    }
private:
    const Case& case_;
    bool ready_ = false;
};

// ---- keys, as the user strikes them

template <class W = QWidget>
W* in(QWidget* screen, const char* name) {
    W* w = screen ? screen->findChild<W*>(QLatin1String(name)) : nullptr;
    if (!w) stop(QStringLiteral("no ") + QLatin1String(name));
    return w;
}

// A click into the box (or onto the button): the keyboard goes there.
void focusOn(QWidget* w) {
    // A window just opened takes its own focus once it is active.
    if (!QTest::qWaitForWindowActive(w->window())) stop(QStringLiteral("not active: ") + w->window()->objectName());
    delivered::settle();
    w->activateWindow();
    w->setFocus(Qt::MouseFocusReason);
    if (!QTest::qWaitFor([w] { return QApplication::focusWidget() == w || w->isAncestorOf(QApplication::focusWidget()); },
                         10000))
        stop(QStringLiteral("no focus in ") + w->objectName());
    // What taking the focus does once it is in (a box selects its text) is done before a key comes.
    delivered::settle();
}

// Typed into the box, over what it held, then left with Tab.
void typeInto(QWidget* screen, const char* name, const QString& text) {
    QWidget* box = in(screen, name);
    focusOn(box);
    if (auto* e = qobject_cast<QLineEdit*>(box)) e->selectAll();
    if (auto* c = qobject_cast<QComboBox*>(box); c && c->lineEdit()) c->lineEdit()->selectAll();
    typeText(text);
    strikeKey(Qt::Key_Tab);
}

// Enter on the button.
void pressButton(QWidget* screen, const char* name) {
    focusOn(in(screen, name));
    strikeKey(Qt::Key_Return);
}

QWidget* fromMenu(MainWindow& window, const char* item, const char* form) {
    window.menuItem(QLatin1String(item))->trigger();
    QWidget* w = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                w = window.screen(QLatin1String(form));
                return w && w->isVisible();
            },
            10000))
        stop(QStringLiteral("not opened: ") + QLatin1String(form));
    return w;
}

// The waybill screen with one line typed and added, not saved.
QWidget* waybillWithALineTyped(MainWindow& w) {
    QWidget* s = fromMenu(w, "irsaliye", "Form27");
    typeInto(s, "Combo1", QStringLiteral("K1"));
    typeInto(s, "Combo4", QStringLiteral("Kalem"));
    typeInto(s, "Text9", QStringLiteral("1"));
    pressButton(s, "Command2");
    return s;
}

// A visible window of that form name that is not a screen of the main window.
QWidget* shownWindow(const char* form) {
    QWidget* found = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String(form) && w->isVisible()) found = w;
            return found != nullptr;
        },
        10000);
    if (!shown) stop(QStringLiteral("not shown: ") + QLatin1String(form));
    return found;
}

// The sales invoice of K1 with one line of "Kalem" (P1, 1 at 10).
QWidget* invoiceWithALine(MainWindow& window) {
    QWidget* s = fromMenu(window, "satfat", "Form3");
    typeInto(s, "Combo1", QStringLiteral("K1"));
    typeInto(s, "Combo4", QStringLiteral("Kalem"));
    pressButton(s, "Command2");
    return s;
}

// The button of that text pressed on the box.
void pressOnBox(QMessageBox* box, const QString& text) {
    for (QAbstractButton* b : box->buttons())
        if (b->text() == text) return b->click();
    stop(QStringLiteral("no ") + text + QStringLiteral(" on ") + box->text());
}

const std::map<QString, Case>& cases() {
    static const std::map<QString, Case> all = {
        {QStringLiteral("invoice-merge"),
         {QStringLiteral("P1 kodlu ürün faturada var. Miktarları birleştirilsin mi?"),
          [](MainWindow& w) {
              QWidget* s = invoiceWithALine(w);
              typeInto(s, "Combo4", QStringLiteral("Kalem"));
              pressButton(s, "Command2");
          }}},
        {QStringLiteral("invoice-intake"),
         {QStringLiteral("P1 kodlu ürün faturada var. Miktarları birleştirilsin mi?"),
          [](MainWindow& w) {
              invoiceWithALine(w);
              strikeKey(Qt::Key_F6);
              focusOn(in(shownWindow("Form29"), "DBGrid1"));
              strikeKey(Qt::Key_Return);
          }}},
        {QStringLiteral("invoice-save"),
         {QStringLiteral("Fatura Kaydedildi. Yazdırılsın mı?"),
          [](MainWindow& w) {
              invoiceWithALine(w);
              strikeKey(Qt::Key_F2);
          }}},
        // Printing asked for, and the saved invoice's lines cannot be taken back onto the screen.
        {QStringLiteral("invoice-reload"),
         {QStringLiteral("Faturanın satırları ekrana geri alınamadı."),
          [](MainWindow& w) {
              invoiceWithALine(w);
              strikeKey(Qt::Key_F2);
          },
          [](QMessageBox* box) {
              if (!box->text().startsWith(QStringLiteral("Fatura Kaydedildi."))) return box->reject();
              Database::open(ProgramSettings::instance().useWorkingDatabase())
                  .execute(QStringLiteral("CREATE TRIGGER satir_yok BEFORE INSERT ON temp "
                                          "BEGIN SELECT RAISE(ABORT, 'satır yazılamadı'); END"));
              pressOnBox(box, QStringLiteral("Evet"));
          }}},
        {QStringLiteral("invoice-number"),
         {QStringLiteral("Fatura numarası alfabetik karakter içeremez!"),
          [](MainWindow& w) { typeInto(fromMenu(w, "satfat", "Form3"), "Text12", QStringLiteral("1a")); }}},
        {QStringLiteral("invoice-delete"),
         {QStringLiteral("Fatura kalıcı olarak silinecek, onaylıyor musunuz?"),
          [](MainWindow& w) {
              fromMenu(w, "satfat", "Form3");
              strikeKey(Qt::Key_F5);
              pressButton(shownWindow("Form10"), "Command1");
              if (!QTest::qWaitFor([&w] { return !w.screen(QStringLiteral("Form10")); }, 10000))
                  stop(QStringLiteral("the invoice list stays"));
              focusOn(in(w.screen(QStringLiteral("Form3")), "Combo4"));
              strikeKey(Qt::Key_F3);
          }}},
        {QStringLiteral("invoice-list-number"),
         {QStringLiteral("Fatura numarası alfabetik karakter içeremez!"),
          [](MainWindow& w) {
              fromMenu(w, "satfat", "Form3");
              strikeKey(Qt::Key_F5);
              QWidget* list = shownWindow("Form10");
              typeInto(list, "Text1", QStringLiteral("1a"));
              pressButton(list, "Command1");
          }}},
        {QStringLiteral("wizard-line"),
         {QStringLiteral("Müşteri adı giriniz!"),
          [](MainWindow& w) {
              // "İleri >" up to the page where a product is typed, then "Ürünü Ekle" with nothing typed.
              QWidget* s = fromMenu(w, "sihirbaz", "Form13");
              for (int page = 0; page < 7; ++page) pressButton(s, "Command2");
              pressButton(s, "Command4");
          }}},
        {QStringLiteral("customer-delete"),
         {QStringLiteral("Bu kayıt silinecek, Emin misiniz?"),
          [](MainWindow& w) {
              typeInto(fromMenu(w, "musteri", "Form2"), "Combo1", QStringLiteral("K1"));
              strikeKey(Qt::Key_F3);
          }}},
        {QStringLiteral("customer-nothing"),
         {QStringLiteral("Silmek için henüz eski bir kayıt seçmediniz!"),
          [](MainWindow& w) {
              focusOn(in(fromMenu(w, "musteri", "Form2"), "Combo1"));
              strikeKey(Qt::Key_F3);
          }}},
        {QStringLiteral("product-delete"),
         {QStringLiteral("Ürün kartı silinecek,Emin misiniz?"),
          [](MainWindow& w) {
              typeInto(fromMenu(w, "stok", "Form8"), "Combo1", QStringLiteral("P1"));
              strikeKey(Qt::Key_F3);
          }}},
        {QStringLiteral("waybill-save"),
         {QStringLiteral("İrsaliye Kaydedildi. Yazdırılsın mı?"),
          [](MainWindow& w) {
              QWidget* s = waybillWithALineTyped(w);
              strikeKey(Qt::Key_F2);
          }}},
        // A stored waybill's number typed while lines typed are not saved.
        {QStringLiteral("waybill-load"),
         {QStringLiteral("İrsaliye satırları kaydedilmedi. Kayıtlı irsaliye açılırsa"),
          [](MainWindow& w) {
              QWidget* s = waybillWithALineTyped(w);
              typeInto(s, "Text5", QStringLiteral("A"));
              typeInto(s, "Text12", QStringLiteral("1"));
          }}},
        {QStringLiteral("bulk-first"),
         {QStringLiteral("Müşteri başlangıç kodunu giriniz!"),
          [](MainWindow& w) { pressButton(fromMenu(w, "topfat_olustur", "Form30"), "Command5"); }}},
        {QStringLiteral("bulk-print"),
         {QStringLiteral("Toplu fatura basımı başlayacak. İşlem durdurulamaz."),
          [](MainWindow& w) {
              QWidget* s = fromMenu(w, "topfat_yazdir", "Form31");
              typeInto(s, "Text1", QStringLiteral("A"));
              typeInto(s, "Text2", QStringLiteral("1"));
              typeInto(s, "Text3", QStringLiteral("1"));
              pressButton(s, "Command1");
          }}},
        {QStringLiteral("settings-saved"),
         {QStringLiteral("Ayarlar Kaydedildi"),
          [](MainWindow& w) {
              fromMenu(w, "sabit_tanimlar", "Form11");
              strikeKey(Qt::Key_F2);
          }}},
        {QStringLiteral("mail-saved"),
         {QStringLiteral("E-posta ayarları başarıyla kaydedildi."),
          [](MainWindow& w) { pressButton(fromMenu(w, "eposta_ayar", "Form68"), "Command1"); }}},
        {QStringLiteral("backup-no-folder"),
         {QStringLiteral("Yedekleme yapılacak yeri seçmelisiniz"),
          [](MainWindow& w) { pressButton(fromMenu(w, "yedekleme", "Form14"), "Command2"); }}},
        {QStringLiteral("import-no-file"),
         {QStringLiteral("Lütfen excel dosyasını seçin."),
          [](MainWindow& w) { pressButton(fromMenu(w, "exceldenmusteri", "Form16"), "Command2"); }}},
        {QStringLiteral("list-print"),
         {QStringLiteral("Yazdırmak için bir yazıcı bulunamadı."),
          [](MainWindow& w) {
              QWidget* s = fromMenu(w, "musteri_listesi", "Form21");
              for (QAction* a : in<QToolBar>(s, "Toolbar1")->actions())
                  if (a->text() == QStringLiteral("Yazdır")) a->trigger();
          }}},
        {QStringLiteral("designer-add"),
         {QStringLiteral("Eklenecek alan adını ve pozisyonunu belirtmelisiniz!"),
          [](MainWindow& w) {
              w.menuItem(QStringLiteral("fatdizayn"))->trigger();
              pressButton(shownWindow("Form6"), "Command1");
              pressButton(shownWindow("Form4"), "Command2");
          }}},
    };
    return all;
}

// The lines of the test, each done from the event loop. They are read on a
// thread of their own: a socket of the event loop is not watched while the
// program handles a call from the accessibility bus (a press whose close
// asks a question), posted events are.
class Commands : public QObject {
public:
    explicit Commands(MainWindow& window) : window_(window) {
        reader_ = std::thread([this] {
            std::string line;
            while (std::getline(std::cin, line)) {
                const QString command = QString::fromStdString(line);
                QMetaObject::invokeMethod(this, [this, command] { run(command); }, Qt::QueuedConnection);
            }
        });
        reader_.detach();
    }

private:
    void run(const QString& line) {
        const QString word = line.section(u' ', 0, 0), rest = line.section(u' ', 1);
        if (word == QLatin1String("ping")) {
            say(QStringLiteral("pong"));
        } else if (word == QLatin1String("close-main")) {
            window_.close();
        } else if (word == QLatin1String("close")) {
            window_.unloadScreen(rest);
        } else if (word == QLatin1String("open")) {
            window_.menuItem(rest)->trigger();
        } else if (word == QLatin1String("act")) {
            const QString form = rest.section(u' ', 0, 0), text = rest.section(u' ', 1);
            QWidget* screen = window_.screen(form);
            for (QAction* a : screen ? screen->findChildren<QAction*>() : QList<QAction*>())
                if (a->text() == text) return a->trigger();
            say(QStringLiteral("no command ") + rest);
        }
    }

    MainWindow& window_;
    std::thread reader_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: box_roads_child PROGRAM_FOLDER CASE\n");
        return 2;
    }
    setProgramFolder(QString::fromLocal8Bit(argv[1]));
    const auto found = cases().find(QString::fromLocal8Bit(argv[2]));
    if (found == cases().end()) {
        std::fprintf(stderr, "unknown case: %s\n", argv[2]);
        return 2;
    }
    const Case& c = found->second;
    Boxes boxes(c);
    app.installEventFilter(&boxes);
    std::unique_ptr<Commands> commands;
    return runProgram(app, [&c, &commands](MainWindow& window) {
        QObject::connect(&window, &MainWindow::screenClosed,
                         [](const QString& form) { say(QStringLiteral("closed: ") + form); });
        commands = std::make_unique<Commands>(window);
        QTimer::singleShot(0, &window, [&window, &c] {
            if (!QTest::qWaitForWindowActive(&window)) stop(QStringLiteral("the main window is not active"));
            c.play(window);
        });
    });
}
