// Windows the user opens over a maximised document screen (the sales invoice,
// the waybill, the bulk-invoicing template), in the main window as the program
// registers its screens, on a real X server under a window manager: each shows
// in front, active and with the focus, the document stays maximised behind it,
// and closing it gives the focus back. The print dialogs after the save
// question, answered in the real message box, print with Enter.
#include "invoice/screens/main_window_fixture.h"

#include "delivered_keys.h"
#include "platform/printing/cups_suite.h"
#include "waybill/screens/waybill_entry_screen.h"
#include "waybill/screens/waybill_list_window.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <utility>

using namespace belgeon;
using namespace belgeon::test;

namespace {

class WindowsInFront : public CupsSuite<InvoiceInMainWindow> {
protected:
    static void SetUpTestSuite() {
        startSchedulerWithFaturaQueue();
    }
    void SetUp() override {
        CupsSuite::SetUp();
        setting("yazici = 'Fatura', form_adi = 'Fatura', kopya_adeti = 1, eposta_gonder = 0");
        sql("UPDATE IRSALIYE_AYARLAR SET yazici = 'Fatura', form_adi = 'Fatura', kopya_adeti = 1 WHERE id = 1");
        addCustomer("K1", "Müşteri Bir");
        addProduct("P1", "Kalem", "10");
    }
    void TearDown() override {
        setDialogBackend(&dialogs);
        CupsSuite::TearDown();
    }

    // Events through the X server and the window manager until `done`.
    static bool waitFor(const std::function<bool()>& done) {
        const bool ok = QTest::qWaitFor(done, 10000);
        settle();
        return ok;
    }
    QMdiArea* area() const { return window->mdiArea(); }
    static QMdiSubWindow* frameOf(QWidget* w) { return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr; }

    // The document screen from its menu item, maximised, with the focus in it.
    QWidget* openDocument(const char* menuItem, const char* form) {
        window->menuItem(QLatin1String(menuItem))->trigger();
        QWidget* doc = window->screen(QLatin1String(form));
        EXPECT_TRUE(doc) << form;
        if (!doc) return nullptr;
        EXPECT_TRUE(waitFor([&] { return doc->isAncestorOf(focused()); })) << form;
        EXPECT_TRUE(frameOf(doc)->isMaximized()) << form;
        return doc;
    }
    template <class W = QWidget>
    static W* control(QWidget* in, const char* name) {
        W* w = in->findChild<W*>(QLatin1String(name));
        EXPECT_TRUE(w) << name;
        return w;
    }

    // `opened` stands in front of `document`, active, with the focus (in
    // `focusOn` when given); the document stays maximised behind it.
    void expectInFront(QWidget* opened, QWidget* document, bool maximised = false, QWidget* focusOn = nullptr) {
        ASSERT_TRUE(opened);
        const QString name = opened->objectName();
        waitFor([&] { return opened->isAncestorOf(focused()) && opened->isActiveWindow(); });
        settle();
        if (QMdiSubWindow* frame = frameOf(opened)) {
            EXPECT_EQ(area()->activeSubWindow(), frame) << qPrintable(name);
            EXPECT_EQ(area()->subWindowList(QMdiArea::StackingOrder).value(area()->subWindowList().size() - 1), frame)
                << qPrintable(name);
            EXPECT_EQ(frame->isMaximized(), maximised) << qPrintable(name);
            EXPECT_EQ(QApplication::activeWindow(), window) << qPrintable(name);
        } else {
            EXPECT_EQ(QApplication::activeWindow(), opened) << qPrintable(name);
        }
        EXPECT_TRUE(opened->isAncestorOf(focused())) << qPrintable(name) << " focus: "
                                                     << qPrintable(focused() ? focused()->objectName() : "none");
        if (focusOn) {
            EXPECT_EQ(focused(), focusOn) << qPrintable(name);
        }
        EXPECT_TRUE(frameOf(document)->isMaximized()) << qPrintable(name);
        EXPECT_TRUE(document->isVisible()) << qPrintable(name);
    }
    // Closed from its title bar: the focus goes back to `before`.
    void expectFocusBackOnClose(QWidget* opened, QWidget* before) {
        const QString name = opened->objectName();
        QPointer<QWidget> guard(opened);
        if (QMdiSubWindow* frame = frameOf(opened))
            frame->close();
        else
            opened->close();
        waitFor([&] { return !guard && focused() == before; });
        EXPECT_EQ(focused(), before) << qPrintable(name) << " focus: "
                                     << qPrintable(focused() ? focused()->objectName() : "none");
        EXPECT_TRUE(before->window()->isActiveWindow()) << qPrintable(name);
    }

    // The next question, answered in the real box: by Enter, or by a click on
    // `button`. Gives its text.
    QString answerRealBox(const std::function<void()>& ask, const QString& button = QString()) {
        setDialogBackend(nullptr);
        QString text;
        QTimer poll;
        bool answered = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isActiveWindow()) return;
            // A notice on the way, or a later box, is taken with Enter; a notice
            // alone is what was said.
            if (box->buttons().size() == 1 || std::exchange(answered, true)) {
                if (text.isEmpty()) text = box->text();
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Return);
                return;
            }
            text = box->text();
            if (button.isEmpty()) {
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Return);
            } else {
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == button) QTest::mouseClick(b, Qt::LeftButton);
            }
        });
        poll.start(20);
        ask();
        poll.stop();
        setDialogBackend(&dialogs);
        return text;
    }

    // `screen` is the active child, the main window active, and a key typed
    // into the main window goes to a control of that screen.
    void expectWorkedInAndTakingKeys(QWidget* screen) {
        QMdiSubWindow* frame = frameOf(screen);
        // A window manager short of time now and then hands the keyboard to no
        // window when a box closes; the user then clicks the main window.
        if (!QTest::qWaitFor([] { return QGuiApplication::focusWindow() != nullptr; }, 3000)) window->activateWindow();
        waitFor([&] {
            return area()->activeSubWindow() == frame && screen->isAncestorOf(focused()) && window->isActiveWindow();
        });
        EXPECT_EQ(area()->activeSubWindow(), frame)
            << "active: " << qPrintable(area()->activeSubWindow() ? area()->activeSubWindow()->widget()->objectName() : "none");
        EXPECT_TRUE(window->isActiveWindow());
        QPointer<QWidget> reached;
        KeyWatch watch([&](QWidget* w) {
            if (!reached) reached = w;
        });
        QTest::keyClick(window->windowHandle(), Qt::Key_7, Qt::NoModifier);
        settle();
        EXPECT_TRUE(reached && screen->isAncestorOf(reached))
            << "typed into: " << qPrintable(reached ? reached->objectName() + " of " + reached->window()->objectName() : "nothing");
    }

    // Typed into the box as the keyboard does, replacing its text.
    static void type(QWidget* box, const QString& text) {
        box->setFocus(Qt::TabFocusReason);
        if (auto* e = qobject_cast<QLineEdit*>(box)) e->selectAll();
        QTest::keyClicks(box, text);
        settle();
    }

    // The customer, a line of the product, and the line added.
    void fillDocument(QWidget* doc) {
        control<QComboBox>(doc, "Combo2")->setEditText("Müşteri Bir");
        control<QComboBox>(doc, "Combo4")->setEditText("Kalem");
        control<QLineEdit>(doc, "Text20")->setText("P1");
        type(control<QWidget>(doc, "Text9"), "1");
        if (auto* amount = doc->findChild<QLineEdit*>(QStringLiteral("Text28"))) type(amount, "10");
        if (auto* unit = doc->findChild<QLineEdit*>(QStringLiteral("Text3"))) type(unit, "Adet");
        control<QPushButton>(doc, "Command2")->click();
        settle();
        control<QWidget>(doc, "Text9")->setFocus(Qt::MouseFocusReason);
        settle();
    }
    static int completedJobs() { return CupsSuite::completedJobs(QStringLiteral("Fatura")); }
};

// ---------------------------------------------------------------- pickers, cards, lists

// Every way of opening a window from a document screen or the menus.
TEST_F(WindowsInFront, EveryWindowOpenedOverADocumentShowsInFrontAndGivesTheFocusBack) {
    struct Path {
        const char* documentItem;
        const char* document;
        const char* how;  // "click:Command1", "menu:musteri", "key:F5"
        const char* opens;
        bool maximised = false;
    };
    const Path paths[] = {
        {"satfat", "Form3", "click:Command1", "Form41"},
        {"satfat", "Form3", "click:Command3", "Form41"},
        {"satfat", "Form3", "click:Command4", "Form42"},
        {"satfat", "Form3", "menu:musteri", "Form2"},
        {"satfat", "Form3", "menu:stok", "Form8"},
        {"satfat", "Form3", "menu:musteri_listesi", "Form21", true},
        {"satfat", "Form3", "menu:urunlistesi", "Form26", true},
        {"satfat", "Form3", "menu:fatura_raporlari", "Form12", true},
        {"satfat", "Form3", "menu:sabit_tanimlar", "Form11"},
        {"satfat", "Form3", "menu:eposta_ayar", "Form68"},
        {"satfat", "Form3", "menu:topfat_yazdir", "Form31"},
        {"satfat", "Form3", "key:F5", "Form10"},
        {"satfat", "Form3", "key:F6", "Form29"},
        {"irsaliye", "Form27", "click:Command1", "Form41"},
        {"irsaliye", "Form27", "click:Command3", "Form41"},
        {"irsaliye", "Form27", "click:Command4", "Form42"},
        {"irsaliye", "Form27", "menu:musteri", "Form2"},
        {"irsaliye", "Form27", "key:F5", "Form28"},
        {"topfat_olustur", "Form30", "click:Command1", "Form41"},
        {"topfat_olustur", "Form30", "click:Command3", "Form41"},
        {"topfat_olustur", "Form30", "click:Command4", "Form42"},
        {"topfat_olustur", "Form30", "menu:stok", "Form8"},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(std::string(p.document) + " " + p.how);
        QWidget* doc = openDocument(p.documentItem, p.document);
        ASSERT_TRUE(doc);
        // The open-waybill picker lists the waybills of the customer on screen.
        if (QLatin1String(p.opens) == QLatin1String("Form29")) control<QComboBox>(doc, "Combo1")->setEditText("K1");
        const QString how = QString::fromLatin1(p.how);
        const QString what = how.section(u':', 1);
        QWidget* before = nullptr;
        if (how.startsWith("click:")) {
            auto* button = control<QPushButton>(doc, what.toLatin1().constData());
            ASSERT_TRUE(button && button->isEnabled());
            QTest::mouseClick(button, Qt::LeftButton);
            before = button;
        } else if (how.startsWith("menu:")) {
            before = focused();
            window->menuItem(what)->trigger();
        } else {
            before = focused();
            QTest::keyClick(before, what == "F5" ? Qt::Key_F5 : Qt::Key_F6);
        }
        settle();
        QWidget* opened = window->screen(QLatin1String(p.opens));
        if (!opened) opened = doc->findChild<QWidget*>(QLatin1String(p.opens));  // the waybill list is the screen's own
        if (!opened) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String(p.opens) && w->isVisible()) opened = w;
        }
        ASSERT_TRUE(opened) << p.opens;
        expectInFront(opened, doc, p.maximised);
        expectFocusBackOnClose(opened, before);
        ASSERT_TRUE(window->unloadScreen(QLatin1String(p.document)));
        settle();
    }
}

// ---------------------------------------------------------------- the print dialogs

// Save, the question answered in the real box by Enter or by a click on "Evet":
// the print dialog stands in front with "Yazdır" focused, where it belongs;
// Esc closes nothing, Enter prints the saved document once.
TEST_F(WindowsInFront, ThePrintDialogAfterTheSaveQuestionTakesEnter) {
    struct Case {
        const char* documentItem;
        const char* document;
        const char* dialog;
        const char* question;
        const char* answer;  // empty: Enter
    };
    const Case cases[] = {
        {"satfat", "Form3", "Form43", "Fatura Kaydedildi. Yazdırılsın mı?", ""},
        {"satfat", "Form3", "Form43", "Fatura Kaydedildi. Yazdırılsın mı?", "Evet"},
        {"irsaliye", "Form27", "Form45", "İrsaliye Kaydedildi. Yazdırılsın mı?", ""},
        {"irsaliye", "Form27", "Form45", "İrsaliye Kaydedildi. Yazdırılsın mı?", "Evet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.document) + " " + c.answer);
        QWidget* doc = openDocument(c.documentItem, c.document);
        ASSERT_TRUE(doc);
        fillDocument(doc);
        const QString asked = answerRealBox([&] { QTest::keyClick(focused(), Qt::Key_F2); settle(); },
                                            QString::fromUtf8(c.answer));
        EXPECT_EQ(asked, QString::fromUtf8(c.question));
        QWidget* dialog = window->screen(QLatin1String(c.dialog));
        ASSERT_TRUE(dialog);
        auto* printButton = control<QPushButton>(dialog, "Command9");
        expectInFront(dialog, doc, false, printButton);
        EXPECT_TRUE(printButton->isDefault());
        // Centred across the main window, its bottom edge at the main window's middle.
        QMdiSubWindow* frame = frameOf(dialog);
        const QSize main = window->frameGeometry().size(), own = frame->frameGeometry().size();
        EXPECT_NEAR(frame->x(), main.width() / 2 - own.width() / 2, 1);
        EXPECT_NEAR(frame->y(), main.height() / 2 - own.height(), 1);

        QTest::keyClick(focused(), Qt::Key_Escape);
        settle();
        EXPECT_TRUE(window->screen(QLatin1String(c.dialog)));
        EXPECT_TRUE(window->screen(QLatin1String(c.document)));
        EXPECT_EQ(focused(), printButton);

        const int before = completedJobs();
        QTest::keyClick(focused(), Qt::Key_Return);
        settle();
        EXPECT_EQ(completedJobs(), before + 1);
        EXPECT_FALSE(window->screen(QLatin1String(c.dialog)));
        dialogs.answer(MsgResult::Yes);
        window->unloadScreen(QLatin1String(c.document));
        settle();
    }
}

// The waybill screen closed while its print dialog stands: the dialog goes
// with the waybill it was opened for, so that nothing prints another.
TEST_F(WindowsInFront, ThePrintDialogGoesWithItsDocument) {
    for (const auto& [item, document, dialog] : {std::tuple{"irsaliye", "Form27", "Form45"},
                                                 {"satfat", "Form3", "Form43"}}) {
        SCOPED_TRACE(document);
        QWidget* doc = openDocument(item, document);
        ASSERT_TRUE(doc);
        window->openScreen(QLatin1String(dialog));
        ASSERT_TRUE(window->screen(QLatin1String(dialog)));
        ASSERT_TRUE(window->unloadScreen(QLatin1String(document)));
        settle();
        EXPECT_FALSE(window->screen(QLatin1String(dialog)));
    }
}

// ---------------------------------------------------------------- a screen left behind

// A picker, the wizard or a print dialog left open behind the screen worked in
// stays behind when the main window becomes active again (after a message box
// answered by Enter, after a window of its own closed): the screen worked in
// is still the active child and takes the next key.
TEST_F(WindowsInFront, AScreenLeftBehindStaysBehindWhenTheMainWindowComesBack) {
    enum class Path { CardFromPickerSaved, CardOverWizardRefused, CardOverPrintDialogRefused, InvoiceListOverPicker };
    const std::pair<const char*, Path> cases[] = {
        {"new customer saved in the card opened from the picker", Path::CardFromPickerSaved},
        {"customer card in front of the wizard, its save refused", Path::CardOverWizardRefused},
        {"customer card in front of the print dialog, its save refused", Path::CardOverPrintDialogRefused},
        {"invoice list closed, the picker behind the invoice", Path::InvoiceListOverPicker},
    };
    for (const auto& [name, path] : cases) {
        SCOPED_TRACE(name);
        QWidget* worked = nullptr;
        QString said;
        if (path == Path::CardOverWizardRefused) {
            window->menuItem(QStringLiteral("sihirbaz"))->trigger();
            QWidget* wizard = window->screen(QStringLiteral("Form13"));
            ASSERT_TRUE(wizard);
            ASSERT_TRUE(waitFor([&] { return wizard->isAncestorOf(focused()); }));
        } else {
            QWidget* doc = openDocument("satfat", "Form3");
            ASSERT_TRUE(doc);
            if (path == Path::CardOverPrintDialogRefused) {
                QWidget* dialog = window->openScreen(QStringLiteral("Form43"));
                ASSERT_TRUE(dialog);
                ASSERT_TRUE(waitFor([&] { return dialog->isAncestorOf(focused()); }));
            } else {
                QTest::mouseClick(control<QPushButton>(doc, "Command1"), Qt::LeftButton);
                QWidget* picker = window->screen(QStringLiteral("Form41"));
                ASSERT_TRUE(picker);
                ASSERT_TRUE(waitFor([&] { return picker->isAncestorOf(focused()); }));
                if (path == Path::InvoiceListOverPicker) {
                    // Back to the invoice by a click on its quantity box, then its list by F5.
                    QWidget* quantity = control<QWidget>(doc, "Text9");
                    QTest::mouseClick(quantity, Qt::LeftButton);
                    ASSERT_TRUE(waitFor([&] { return focused() == quantity; }));
                    worked = doc;
                    QTest::keyClick(quantity, Qt::Key_F5);
                    QWidget* list = window->screen(QStringLiteral("Form10"));
                    ASSERT_TRUE(list);
                    ASSERT_TRUE(waitFor([&] { return list->isActiveWindow(); }));
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                    settle();
                    ASSERT_FALSE(window->screen(QStringLiteral("Form10")));
                } else {
                    QTest::mouseClick(control<QPushButton>(picker, "Command2"), Qt::LeftButton);
                }
            }
        }
        if (!worked) {
            if (path != Path::CardFromPickerSaved) window->menuItem(QStringLiteral("musteri"))->trigger();
            worked = window->screen(QStringLiteral("Form2"));
            ASSERT_TRUE(worked);
            ASSERT_TRUE(waitFor([&] { return worked->isAncestorOf(focused()) && window->isActiveWindow(); }));
            if (path == Path::CardFromPickerSaved) {
                type(control<QComboBox>(worked, "Combo1"), QStringLiteral("K9"));
                type(control<QComboBox>(worked, "Combo2"), QStringLiteral("Dokuz Ltd"));
            }
            said = answerRealBox([&] { QTest::keyClick(focused(), Qt::Key_F2); settle(); });
            EXPECT_EQ(said, path == Path::CardFromPickerSaved ? QStringLiteral("Müşteri kaydı başarıyla tamamlandı.")
                                                              : QStringLiteral("Müşteri adı girilmelidir!"));
        }

        expectWorkedInAndTakingKeys(worked);
        EXPECT_EQ(area()->subWindowList(QMdiArea::StackingOrder).value(area()->subWindowList().size() - 1),
                  frameOf(worked));

        dialogs.answer(MsgResult::Yes);
        for (const char* form : {"Form2", "Form41", "Form43", "Form13", "Form3"}) window->unloadScreen(QLatin1String(form));
        settle();
        dialogs.clear();
    }
}

// ---------------------------------------------------------------- back to the screen worked in

// The waybill and the invoice both open, the user working in one of them: each
// way a window opened from it ends leaves that screen the active one, and the
// next key typed into the main window lands in it.
TEST_F(WindowsInFront, AfterEveryDialogTheNextKeyLandsInTheScreenWorkedIn) {
    enum class Path { PrintByEnter, PrintCancelled, RowsQuestionNo, PreviewClosed, PreviewPrinted, ReportInvoiceEsc,
                      BulkPrintingClosed };
    struct Case {
        const char* name;
        const char* worked;  // the screen worked in
        const char* other;   // the document opened before it
        Path path;
    };
    const Case cases[] = {
        {"invoice printed by Enter", "Form3", "Form27", Path::PrintByEnter},
        {"invoice print cancelled", "Form3", "Form27", Path::PrintCancelled},
        {"waybill printed by Enter", "Form27", "Form3", Path::PrintByEnter},
        {"waybill print cancelled", "Form27", "Form3", Path::PrintCancelled},
        {"waybill rows question answered Hayır", "Form27", "Form3", Path::RowsQuestionNo},
        {"invoice preview closed", "Form3", "Form27", Path::PreviewClosed},
        {"invoice preview printed", "Form3", "Form27", Path::PreviewPrinted},
        {"waybill preview closed", "Form27", "Form3", Path::PreviewClosed},
        {"report's invoice closed by Esc", "Form12", "Form27", Path::ReportInvoiceEsc},
        {"bulk printing closed", "Form3", "Form27", Path::BulkPrintingClosed},
    };
    const auto menuOf = [](const QString& form) {
        return form == "Form3" ? "satfat" : form == "Form27" ? "irsaliye" : "fatura_raporlari";
    };
    // Lines that do not fit on the waybill's paper.
    sql("UPDATE IRSALIYE_DIZAYN SET yatay = 100 WHERE alan_adi IN ('UrunKodu', 'UrunAciklamasi', 'Miktar', "
        "'Birim', 'Tutar')");
    // An invoice for the report to list.
    {
        QWidget* doc = openDocument("satfat", "Form3");
        ASSERT_TRUE(doc);
        fillDocument(doc);
        dialogs.answer(MsgResult::No);
        QTest::keyClick(focused(), Qt::Key_F2);
        settle();
        ASSERT_TRUE(window->unloadScreen(QStringLiteral("Form3")));
        settle();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString worked = QLatin1String(c.worked);
        ASSERT_TRUE(openDocument(menuOf(QLatin1String(c.other)), c.other));
        QWidget* doc = openDocument(menuOf(worked), c.worked);
        ASSERT_TRUE(doc);
        const bool invoice = worked == "Form3";
        const QString dialog = invoice ? QStringLiteral("Form43") : QStringLiteral("Form45");
        const QString preview = invoice ? QStringLiteral("Form7") : QStringLiteral("Form77");
        const int jobs = completedJobs();
        int printed = 0;

        if (c.path == Path::ReportInvoiceEsc) {
            QTest::mouseClick(control<QPushButton>(doc, "Command3"), Qt::LeftButton);
            settle();
            auto* grid = control<QTableView>(doc, "DBGrid1");
            ASSERT_GT(grid->model()->rowCount(), 0);
            const QRect cell = grid->visualRect(grid->model()->index(0, 0));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            QWidget* opened = window->screen(QStringLiteral("Form3"));
            ASSERT_TRUE(opened);
            ASSERT_TRUE(waitFor([&] { return opened->isAncestorOf(focused()); }));
            dialogs.answer(MsgResult::Yes);
            QTest::keyClick(focused(), Qt::Key_Escape);
            settle();
            ASSERT_FALSE(window->screen(QStringLiteral("Form3")));
        } else if (c.path == Path::BulkPrintingClosed) {
            window->menuItem(QStringLiteral("topfat_yazdir"))->trigger();
            QWidget* bulk = window->screen(QStringLiteral("Form31"));
            ASSERT_TRUE(bulk);
            ASSERT_TRUE(waitFor([&] { return bulk->isAncestorOf(focused()); }));
            frameOf(bulk)->close();
        } else {
            fillDocument(doc);
            answerRealBox([&] { QTest::keyClick(focused(), Qt::Key_F2); settle(); });
            QWidget* printDialog = window->screen(dialog);
            ASSERT_TRUE(printDialog);
            ASSERT_TRUE(waitFor([&] { return printDialog->isAncestorOf(focused()); }));
            switch (c.path) {
            case Path::PrintByEnter:
                QTest::keyClick(focused(), Qt::Key_Return);
                printed = 1;
                break;
            case Path::PrintCancelled:
                QTest::mouseClick(control<QPushButton>(printDialog, "Command2"), Qt::LeftButton);
                break;
            case Path::RowsQuestionNo: {
                const QString asked = answerRealBox([&] { QTest::keyClick(focused(), Qt::Key_Return); settle(); },
                                                    QStringLiteral("Hayır"));
                EXPECT_TRUE(asked.contains(QStringLiteral("Yine de yazdırılsın mı?"))) << qPrintable(asked);
                break;
            }
            case Path::PreviewClosed:
            case Path::PreviewPrinted: {
                QTest::mouseClick(control<QPushButton>(printDialog, "Command1"), Qt::LeftButton);
                QWidget* shown = window->screen(preview);
                ASSERT_TRUE(shown);
                ASSERT_TRUE(waitFor([&] { return shown->isActiveWindow(); }));
                const QString button = c.path == Path::PreviewClosed ? QStringLiteral("Kapat") : QStringLiteral("&Yazdır");
                auto* bar = control<QToolBar>(shown, "Toolbar1");
                QAction* action = nullptr;
                for (QAction* a : bar->actions())
                    if (a->text() == button) action = a;
                ASSERT_TRUE(action) << qPrintable(button);
                QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
                printed = c.path == Path::PreviewPrinted ? 1 : 0;
                break;
            }
            default:
                break;
            }
            settle();
            ASSERT_FALSE(window->screen(dialog));
        }

        // The screen worked in is the active child, maximised, and takes the next key.
        expectWorkedInAndTakingKeys(doc);
        EXPECT_TRUE(frameOf(doc)->isMaximized());
        EXPECT_EQ(completedJobs(), jobs + printed);

        dialogs.answer(MsgResult::Yes);
        dialogs.answer(MsgResult::Yes);
        window->unloadScreen(worked);
        window->unloadScreen(QLatin1String(c.other));
        settle();
        dialogs.clear();
    }
    // No child open: the caption is the program's name alone.
    ASSERT_TRUE(openDocument("topfat_olustur", "Form30"));
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("Toplu Duvaze Raviz"))) << qPrintable(window->windowTitle());
    ASSERT_TRUE(window->unloadScreen(QStringLiteral("Form30")));
    waitFor([&] { return area()->subWindowList().isEmpty(); });
    EXPECT_TRUE(area()->subWindowList().isEmpty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Belgeon"));
}

}  // namespace
