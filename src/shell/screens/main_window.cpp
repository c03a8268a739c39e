#include "shell/screens/main_window.h"

#include "db/stored_values.h"
#include "platform/database/database.h"
#include "platform/database/database_lock.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/field_entry.h"
#include "platform/forms/long_run.h"
#include "platform/printing/printers.h"
#include "shell/screens/about_window.h"
#include "shell/screens/captions_screen.h"
#include "shell/screens/layout_intro_window.h"
#include "shell/screens/mail_account_screen.h"
#include "shell/mail_account_store.h"
#include "shell/services/mail_sender.h"
#include "shell/screens/settings_screen.h"
#include "shell/settings_store.h"
#include "shell/startup_check.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

namespace belgeon {

namespace {

MainWindow*& currentMainWindow() {
    static MainWindow* w = nullptr;
    return w;
}

// The background picture, stretched over the whole client area on every resize.
QImage backgroundPicture() {
    QImage img(800, 600, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, img.height());
    g.setColorAt(0, QColor(214, 226, 240));
    g.setColorAt(1, QColor(120, 146, 180));
    p.fillRect(img.rect(), g);
    p.setPen(QColor(255, 255, 255, 150));
    QFont f(QStringLiteral("Liberation Sans"), 72, QFont::Bold);
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("Belgeon"));
    return img;
}

class BackgroundArea : public QMdiArea {
public:
    using QMdiArea::QMdiArea;

protected:
    void resizeEvent(QResizeEvent* e) override {
        static const QImage picture = backgroundPicture();
        const QSize size = viewport()->size();
        if (!size.isEmpty())
            setBackground(QPixmap::fromImage(picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
        QMdiArea::resizeEvent(e);
    }
};

// Runs the screen's own close handling and reports an accepted close.
class ClosingWatch : public QObject {
public:
    ClosingWatch(QWidget* screen, std::function<void()> closed) : QObject(screen), closed_(std::move(closed)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close || handling_) return false;
        handling_ = true;
        watched->event(event);  // QObject::event is public; dispatches to the widget
        handling_ = false;
        if (event->isAccepted()) closed_();
        return true;
    }

private:
    std::function<void()> closed_;
    bool handling_ = false;
};

// The focus goes to the first field of the screen's tab order.
void focusFirstField(QWidget* screen) {
    for (QWidget* f = screen->nextInFocusChain(); f && f != screen; f = f->nextInFocusChain()) {
        if (screen->isAncestorOf(f) && (f->focusPolicy() & Qt::TabFocus) && f->isEnabled() && f->isVisibleTo(screen)) {
            f->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    screen->setFocus(Qt::OtherFocusReason);
}

// The child window of `area` that holds `w`, or nullptr.
QMdiSubWindow* childHolding(const QMdiArea* area, QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p); sub && sub->mdiArea() == area) return sub;
    }
    return nullptr;
}

}  // namespace

MainWindow* MainWindow::instance() { return currentMainWindow(); }

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), mdiArea_(new BackgroundArea(this)) {
    currentMainWindow() = this;
    forms::LongRun::setProgramWindow(this);
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("Belgeon"));
    mdiArea_->setObjectName(QStringLiteral("MDIClient"));
    // A child activated over a maximised one keeps its own size and place. By
    // default the area would restore the maximised one and maximise the new one;
    // the document screens then maximise themselves again, which activates and
    // raises them over the window just opened.
    mdiArea_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    // A child closed without a window to go back to hands over to the one
    // active before it, not to the first one opened.
    mdiArea_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(mdiArea_);
    setMinimumSize(forms::twips(kMinWidthTwips), forms::twips(kMinHeightTwips));
    resize(minimumSize());
    // Restored, the window stands centred vertically on the screen.
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect avail = s->availableGeometry();
        move(avail.x() + (avail.width() - width()) / 2, avail.y() + (avail.height() - height()) / 2);
    }
    buildMenus();
    formBorder_.setClient(this);

    // The shell's own screens.
    registerScreen(QStringLiteral("Form11"), [] { return new SettingsScreen; });
    registerScreen(QStringLiteral("Form68"), [] { return new MailAccountScreen; });
    registerScreen(QStringLiteral("Form22"), [] { return new TotalCaptionsScreen; }, ScreenKind::Window);
    registerScreen(QStringLiteral("Form1"), [] { return new AboutWindow; }, ScreenKind::Child, false);
    registerScreen(QStringLiteral("Form6"), [] { return new LayoutIntroWindow; }, ScreenKind::Window, false);

    // The mail sender takes the account as the account screen loads it; while
    // that screen is open its last load (and its sender box) stand.
    setMailAccountLoader([this] {
        if (!screen(QStringLiteral("Form68"))) whileKeyringWaits(loadMailAccount);
    });
}

MainWindow::~MainWindow() {
    // Separate windows are not owned by the main window: end them with it.
    for (auto it = screens_.begin(); it != screens_.end(); ++it) {
        if (it->kind == ScreenKind::Window && it->widget) delete it->widget.data();
    }
    if (currentMainWindow() == this) currentMainWindow() = nullptr;
}

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    auto topMenu = [&](const QString& name, const QString& caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(name);
        m->menuAction()->setObjectName(name);
        return m;
    };
    auto separator = [](QMenu* m, const QString& name) { m->addSeparator()->setObjectName(name); };

    QMenu* islemler = topMenu(QStringLiteral("faturalama"), QStringLiteral("&İşlemler"));
    addItem(islemler, QStringLiteral("musteri"), QStringLiteral("&Müşteri Kartı"), QStringLiteral("Form2"));
    separator(islemler, QStringLiteral("sp1"));
    addItem(islemler, QStringLiteral("stok"), QStringLiteral("&Ürün Kartı"), QStringLiteral("Form8"));
    separator(islemler, QStringLiteral("sp2"));
    addItem(islemler, QStringLiteral("satfat"), QStringLiteral("&Satış Faturası"), QStringLiteral("Form3"));
    separator(islemler, QStringLiteral("sp3"));
    QMenu* toplu = islemler->addMenu(QStringLiteral("&Toplu Fatura"));
    toplu->setObjectName(QStringLiteral("toplufat"));
    toplu->menuAction()->setObjectName(QStringLiteral("toplufat"));
    addItem(toplu, QStringLiteral("topfat_olustur"), QStringLiteral("Toplu Fatura Oluşturma"), QStringLiteral("Form30"));
    separator(toplu, QStringLiteral("sp30"));
    addItem(toplu, QStringLiteral("topfat_yazdir"), QStringLiteral("Toplu Fatura Yazdırma"), QStringLiteral("Form31"));
    separator(islemler, QStringLiteral("sp29"));
    addItem(islemler, QStringLiteral("irsaliye"), QStringLiteral("&İrsaliye"), QStringLiteral("Form27"));

    QMenu* raporlar = topMenu(QStringLiteral("raporlar"), QStringLiteral("&Raporlar"));
    addItem(raporlar, QStringLiteral("fatura_raporlari"), QStringLiteral("Fatura Raporları"), QStringLiteral("Form12"));
    separator(raporlar, QStringLiteral("sp4"));
    addItem(raporlar, QStringLiteral("musteri_listesi"), QStringLiteral("Müşteri Listesi"), QStringLiteral("Form21"));
    separator(raporlar, QStringLiteral("sp5"));
    addItem(raporlar, QStringLiteral("urunlistesi"), QStringLiteral("Ürün Listesi"), QStringLiteral("Form26"));

    QMenu* ayarlar = topMenu(QStringLiteral("ayarlar"), QStringLiteral("&Ayarlar"));
    addItem(ayarlar, QStringLiteral("fatdizayn"), QStringLiteral("Fatura Dizaynı"), QStringLiteral("Form6"));
    separator(ayarlar, QStringLiteral("sp6"));
    addItem(ayarlar, QStringLiteral("irsaliye_dizayni"), QStringLiteral("İrsaliye Dizaynı"), QStringLiteral("Form44"));
    separator(ayarlar, QStringLiteral("sp7"));
    addItem(ayarlar, QStringLiteral("sabit_tanimlar"), QStringLiteral("Sabit Tanımlar"), QStringLiteral("Form11"));
    separator(ayarlar, QStringLiteral("ayar_sp3"));
    addItem(ayarlar, QStringLiteral("eposta_ayar"), QStringLiteral("E-posta Ayarları"), QStringLiteral("Form68"));

    QMenu* yardim = topMenu(QStringLiteral("yardim"), QStringLiteral("&Yardım"));
    addItem(yardim, QStringLiteral("yedekleme"), QStringLiteral("Yedekleme"), QStringLiteral("Form14"));
    separator(yardim, QStringLiteral("sp28"));
    addItem(yardim, QStringLiteral("sihirbaz"), QStringLiteral("Duvaze Raviz Sihirbazı"), QStringLiteral("Form13"));
    separator(yardim, QStringLiteral("sp8"));
    addItem(yardim, QStringLiteral("exceldenmusteri"), QStringLiteral("EXCEL' den Müşteri Listesi Al"),
            QStringLiteral("Form16"));
    separator(yardim, QStringLiteral("yardim3"));
    addItem(yardim, QStringLiteral("exceldenurun"), QStringLiteral("EXCEL' den Ürün Listesi Al"), QStringLiteral("Form17"));
    separator(yardim, QStringLiteral("yardim4"));
    addItem(yardim, QStringLiteral("excel2fatura"), QStringLiteral("EXCEL'den Fatura Listesi Al"), QStringLiteral("Form18"));
    separator(yardim, QStringLiteral("yardim5"));
    addItem(yardim, QStringLiteral("onar"), QStringLiteral("Veritabanını Onar"), QStringLiteral("Form20"));
    separator(yardim, QStringLiteral("sp9"));
    addItem(yardim, QStringLiteral("hakkinda"), QStringLiteral("Program Hakkında"), QStringLiteral("Form1"));
}

void MainWindow::addItem(QMenu* menu, const QString& name, const QString& caption, const QString& formName) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    a->setEnabled(hasScreen(formName));
    connect(a, &QAction::triggered, this, [this, formName] { openScreen(formName); });
    itemsOfScreen_[formName] << a;
}

void MainWindow::registerScreen(const QString& formName, ScreenFactory factory, ScreenKind kind, bool activate) {
    Entry& e = screens_[formName];
    e.factory = std::move(factory);
    e.kind = kind;
    e.activate = activate;
    for (QAction* a : itemsOfScreen_.value(formName)) a->setEnabled(bool(e.factory));
}

bool MainWindow::hasScreen(const QString& formName) const {
    auto it = screens_.constFind(formName);
    return it != screens_.constEnd() && bool(it->factory);
}

QWidget* MainWindow::screen(const QString& formName) const {
    auto it = screens_.constFind(formName);
    return it == screens_.constEnd() ? nullptr : it->widget.data();
}

QMdiSubWindow* MainWindow::subWindowOf(QWidget* w) const {
    return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
}

QWidget* MainWindow::loadScreen(const QString& formName) {
    auto it = screens_.find(formName);
    if (it == screens_.end() || !it->factory) return nullptr;
    if (it->widget) return it->widget;
    QWidget* w = it->factory();
    if (!w) return nullptr;
    if (w->objectName().isEmpty()) w->setObjectName(formName);
    w->setAttribute(Qt::WA_DeleteOnClose);
    it->widget = w;
    w->installEventFilter(new ClosingWatch(w, [this, formName, w] {
        // What its code still asks goes unanswered.
        closedForAsks(w);
        // A closed screen is unloaded at once, before Qt deletes it.
        auto e = screens_.find(formName);
        if (e != screens_.end() && e->widget == w) e->widget = nullptr;
        screenClosing(formName, w);
        emit screenClosed(formName);
    }));
    if (it->kind != ScreenKind::Window) {
        // The sub-window keeps the screen's own window flags (fixed border, buttons).
        QMdiSubWindow* sub = mdiArea_->addSubWindow(w, w->windowFlags() & ~Qt::WindowType_Mask);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(QIcon());
        sub->hide();
        // The screen closing itself takes its frame with it.
        connect(w, &QObject::destroyed, sub, [sub] { sub->close(); });
    } else {
        w->hide();
    }
    return w;
}

QWidget* MainWindow::openScreen(const QString& formName) {
    // The program is ending: no window opens.
    if (forms::LongRun::endWaiting()) return nullptr;
    // Where the user opens it from (a field, a button of another screen).
    QWidget* from = QApplication::focusWidget();
    QWidget* w = loadScreen(formName);
    if (!w) return nullptr;
    Entry& e = screens_[formName];
    if (!from || (from != w && !w->isAncestorOf(from))) {
        e.openedFrom = e.activate ? from : nullptr;
        // The child it is opened from: the one holding the focus, or the one the
        // user worked in last when a closed question left the focus nowhere.
        QMdiSubWindow* opener = from ? childHolding(mdiArea_, from) : mdiArea_->currentSubWindow();
        e.openerWindow = e.activate && opener != subWindowOf(w) ? opener : nullptr;
    }
    if (QMdiSubWindow* sub = subWindowOf(w)) {
        if (e.kind == ScreenKind::MaximisedChild)
            sub->showMaximized();
        else
            sub->show();
        w->show();
        if (e.activate) {
            // In front of every other child, the maximised documents included.
            sub->raise();
            mdiArea_->setActiveSubWindow(sub);
            w->activateWindow();
            if (!w->focusWidget()) focusFirstField(w);
        }
    } else {
        // A separate window that has not placed itself stands centred on the main window.
        if (!w->isVisible() && !w->testAttribute(Qt::WA_Moved)) {
            w->adjustSize();
            const QRect owner = isVisible() ? frameGeometry() : QGuiApplication::primaryScreen()->availableGeometry();
            w->move(owner.center() - QPoint(w->width() / 2, w->height() / 2));
        }
        w->show();
        if (e.activate) {
            w->raise();
            w->activateWindow();
        }
    }
    return w;
}

void MainWindow::screenClosing(const QString& formName, QWidget* closing) {
    auto e = screens_.find(formName);
    if (e == screens_.end()) return;
    QMdiSubWindow* own = subWindowOf(closing);
    QMdiSubWindow* back = e->openerWindow;
    if (back && (back == own || back->isHidden() || !back->widget())) back = nullptr;
    // Windows opened from this one go back where it came from.
    if (own) {
        for (Entry& other : screens_) {
            if (other.openerWindow == own) other.openerWindow = back;
        }
    }
    if (e->activate) giveFocusBack(closing, back, e->openedFrom);
    QTimer::singleShot(0, this, [this] { captionWithoutChild(); });
}

void MainWindow::giveFocusBack(QWidget* closing, QMdiSubWindow* back, QWidget* field) {
    if (field && (!field->isVisible() || !field->isEnabled() || (back && !back->isAncestorOf(field)))) field = nullptr;
    if (!back && !field) return;
    // A hand-over may have put the focus where it belongs already (a loaded
    // invoice, a picked customer), or a window opened from this one holds it
    // (a preview). The focus left nowhere, in the closing window or in another
    // child goes back.
    QWidget* focus = QApplication::focusWidget();
    QMdiSubWindow* focusChild = focus ? childHolding(mdiArea_, focus) : nullptr;
    const bool astray = !focus || focus == closing || closing->isAncestorOf(focus) || (focusChild && focusChild != back);
    if (back && mdiArea_->activeSubWindow() != back) mdiArea_->setActiveSubWindow(back);
    if (!astray) return;
    if (!field && back) field = back->widget()->focusWidget();
    if (field)
        field->setFocus(Qt::OtherFocusReason);
    else if (back)
        focusFirstField(back->widget());
}

void MainWindow::captionWithoutChild() {
    for (QMdiSubWindow* sub : mdiArea_->subWindowList()) {
        if (!sub->isHidden()) return;
    }
    setWindowTitle(QStringLiteral("Belgeon"));
}

bool MainWindow::unloadScreen(const QString& formName) {
    QWidget* w = screen(formName);
    if (!w) return true;
    if (QMdiSubWindow* sub = subWindowOf(w)) return sub->close();
    return w->close();
}

QSize MainWindow::outerSizeTwips() const {
    const QSize s = outerSize();
    return {forms::toTwips(s.width()), forms::toTwips(s.height())};
}

void MainWindow::setOperationsMenuEnabled(bool enabled) {
    if (QMenu* m = menu(QStringLiteral("faturalama"))) m->menuAction()->setEnabled(enabled);
}

bool MainWindow::operationsMenuEnabled() const {
    QMenu* m = menu(QStringLiteral("faturalama"));
    return m && m->menuAction()->isEnabled();
}

QAction* MainWindow::menuItem(const QString& name) const { return menuBar()->findChild<QAction*>(name); }

QMenu* MainWindow::menu(const QString& name) const { return menuBar()->findChild<QMenu*>(name); }

bool MainWindow::closeChildWindows() {
    // Each child closes through its own handling and may refuse.
    for (QMdiSubWindow* sub : mdiArea_->subWindowList()) {
        if (!sub->close()) return false;
    }
    // The settings store goes with the child windows.
    ProgramSettings::instance().unload();
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!closeChildWindows()) {
        event->ignore();
        return;
    }
    switch (ask(this, QStringLiteral("Programdan çıkmak istediğinizden emin misiniz?"), MsgIcon::None,
                QStringLiteral("Çıkış"))) {
    case Reply::Yes: break;
    case Reply::No:
    case Reply::Unanswered:  // an end asked meanwhile ends the program by its own road
        event->ignore();
        return;
    }
    ProgramSettings::instance().unload();
    // The layout designers first, then any other separate window. Each is
    // deleted by the event loop once its code has returned to it: a box of its
    // own may be open under this question.
    for (const QString& name : {QStringLiteral("Form4"), QStringLiteral("Form44")}) {
        if (QWidget* w = screen(name)) {
            w->close();
            w->deleteLater();
        }
    }
    for (auto it = screens_.begin(); it != screens_.end(); ++it) {
        // Closed, a screen is unloaded from its entry at once.
        if (const QPointer<QWidget> w = it->kind == ScreenKind::Window ? it->widget : nullptr) {
            w->close();
            if (w) w->deleteLater();
        }
    }
    event->accept();
    emit programEnding();
}

QString veritabani_onar(const QString& defaultPrinter, const QStringList& installedPrinters) {
    ProgramSettings& store = ProgramSettings::instance();
    store.load();
    const QString path = store.useWorkingDatabase();
    if (installedPrinters.contains(defaultPrinter)) storeDefaultPrinterWhenEmpty(path, defaultPrinter);
    return path;
}

namespace {
// The default printer stored once the print server has listed the printers;
// nothing waits on it meanwhile.
void storeDefaultPrinterOnceRead(const QString& path) {
    new PrinterReading(QCoreApplication::instance(), [path](const PrinterList& printers) {
        if (printers.names.contains(printers.defaultName)) storeDefaultPrinterWhenEmpty(path, printers.defaultName);
    });
}
}  // namespace

QString veritabani_onar() {
    const QString path = veritabani_onar(QString(), {});
    storeDefaultPrinterOnceRead(path);
    return path;
}

bool startUp(WorkingDatabaseLock& lock, const QString& defaultPrinter, const QStringList& installedPrinters) {
    const QString path = ProgramSettings::instance().useWorkingDatabase();
    const DatabaseLock& taken = lock.lock(path);
    if (taken.state() == DatabaseLock::State::InUse) {
        msgBox(databaseInUseMessage(path, taken), MsgIcon::Critical);
        return false;
    }
    // Why the database could not be opened as it is, said once for the run.
    if (WorkingDatabaseOpening* opening = ProgramSettings::instance().workingDatabaseOpening();
        opening && !opening->message.isEmpty()) {
        if (!opening->said) {
            opening->said = true;
            msgBox(opening->message, MsgIcon::Exclamation);
        }
        if (opening->outcome == WorkingDatabaseOpening::Outcome::WritingSplit) return true;
    }
    const QString problem = databaseProblemAtStartUp(path);
    if (!problem.isEmpty()) {
        msgBox(problem, MsgIcon::Exclamation);
        return true;
    }
    veritabani_onar(defaultPrinter, installedPrinters);
    return true;
}

bool startUp(WorkingDatabaseLock& lock) {
    if (!startUp(lock, QString(), {})) return false;
    storeDefaultPrinterOnceRead(ProgramSettings::instance().useWorkingDatabase());
    return true;
}

}  // namespace belgeon
