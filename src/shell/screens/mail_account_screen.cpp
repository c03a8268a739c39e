/*
 * Edits the SMTP account that the mail sender uses. The constructor lays out the label and box
 * rows and reads the account from the working database inside a keyring wait. It fills the boxes,
 * then passes the form to setAccountValues. "Kaydet" builds a form from the boxes and writes it
 * the same way. showEvent acts only on the first show: it reports a keyring that stayed silent
 * during the load and places the window. The sender box copies the user name whenever that box
 * loses focus, and every change to the sender reaches appContext().smtpFrom.
 */
#include "shell/screens/mail_account_screen.h"
#include "platform/forms/screen_kit.h"

#include "platform/database/database.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/field_entry.h"
#include "platform/forms/long_run.h"
#include "platform/keyring/secret_store.h"
#include "platform/forms/text_limit.h"
#include "shell/screens/main_window.h"
#include "platform/context/app_context.h"
#include "shell/settings_store.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace belgeon {

namespace {

const QString kTitle = QStringLiteral("E-Posta Ayarları");

// The working database for the account's read or write, taken as a hidden load
// of the settings store would, which the e-mail account screen then unloads.
QString useAccountDatabase() {
    ProgramSettings& store = ProgramSettings::instance();
    // The store is loaded only to resolve the path and is unloaded straight after. Only the
    // returned string outlives this call.
    store.load();
    const QString path = store.useWorkingDatabase();
    store.unload();
    return path;
}

}  // namespace

void whileKeyringWaits(const std::function<void()>& access) {
    forms::LongRun wait;
    wait.yieldToClose();
    // An end gives the wait up at once; the end itself comes once the run is over.
    const forms::WhenEndAsked end([] { SecretStore::giveUpWaits(); });
    // The wait and the end hook live until access returns or throws. A DbError from access
    // therefore still reaches the caller after both have been released.
    access();
}

MailAccountScreen::MailAccountScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form68"));
    setWindowTitle(kTitle);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("SSTab1"));
    auto* panel = new QWidget(tabs);
    panel->setObjectName(QStringLiteral("Picture1"));
    // Turkish upper-casing maps "i" to "İ", so the tab caption keeps the dotted capital that a
    // plain toUpper would lose.
    tabs->addTab(panel, QLocale(QLocale::Turkish, QLocale::Turkey).toUpper(kTitle));

    auto lineEdit = [panel](const QString& name) {
        // lineBox takes a char pointer, so the name is converted to Latin-1. All names passed here
        // are ASCII.
        return forms::lineBox(panel, name.toLatin1().constData());
    };
    server_ = lineEdit(QStringLiteral("Text1"));
    port_ = lineEdit(QStringLiteral("Text2"));
    ssl_ = new QCheckBox(panel);
    ssl_->setObjectName(QStringLiteral("Check1"));
    timeout_ = lineEdit(QStringLiteral("Text3"));
    // The time-out box accepts at most two characters.
    forms::limitText(timeout_, 2);
    auth_ = new QCheckBox(panel);
    auth_->setObjectName(QStringLiteral("Check2"));
    user_ = lineEdit(QStringLiteral("Text4"));
    password_ = lineEdit(QStringLiteral("Text5"));
    password_->setEchoMode(QLineEdit::Password);
    sender_ = lineEdit(QStringLiteral("Text6"));

    auto* grid = new QGridLayout(panel);
    const QList<QPair<QString, QWidget*>> rows = {
        {QStringLiteral(" SMTP Server:"), server_},
        {QStringLiteral(" SMTP PORT:"), port_},
        {QStringLiteral(" SSL:"), ssl_},
        {QStringLiteral(" Zaman Aşımı (saniye):"), timeout_},
        {QStringLiteral(" Kimlik Doğrulama:"), auth_},
        {QStringLiteral(" Kullanıcı Adı:"), user_},
        {QStringLiteral(" Şifre:"), password_},
        {QStringLiteral(" Gönderen e-posta adresi:"), sender_},
    };
    int row = 0;
    // Each label is tied to its control and sits in column 0, with the control in column 1. With
    // the eight rows above (0–7), row ends at 8, which is where "Kaydet" goes.
    for (const auto& [text, control] : rows) {
        auto* label = forms::caption(panel, text, control);
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row, 1);
        ++row;
    }
    auto* save = forms::button(panel, QStringLiteral("Kaydet"), "Command1");
    grid->addWidget(save, row, 1, Qt::AlignRight);
    grid->setColumnMinimumWidth(1, forms::twips(2800));

    auto* help = forms::button(this, QStringLiteral("?"), "Command2");
    help->setToolTip(QStringLiteral("E-posta ayarları ile ilgili yardım almak için tıklayın"));
    help->setAccessibleName(help->toolTip());
    help->setFixedWidth(help->fontMetrics().horizontalAdvance(QStringLiteral("??")) + 16);

    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(help);
    outer->addLayout(top);
    outer->addWidget(tabs);

    // The tab order visits the text boxes first, then "Kaydet", then the two check boxes.
    setTabOrder(server_, port_);
    setTabOrder(port_, timeout_);
    setTabOrder(timeout_, user_);
    setTabOrder(user_, password_);
    setTabOrder(password_, sender_);
    setTabOrder(sender_, save);
    setTabOrder(save, ssl_);
    setTabOrder(ssl_, auth_);

    connect(save, &QPushButton::clicked, this, &MailAccountScreen::kaydet);
    connect(help, &QPushButton::clicked, this, [this] {
        msgBox(this, QStringLiteral("SMTP Server: e-posta sağlayıcınızın giden posta sunucusu.\n"
                              "SMTP PORT: çoğunlukla 465 (SSL) ya da 587.\n"
                              "Kimlik Doğrulama: sunucu kullanıcı adı ve şifre istiyorsa işaretleyin.\n"
                              "Şifre masaüstü anahtarlığında saklanır, veritabanına yazılmaz."),
               MsgIcon::Information, kTitle);
    });
    // The sender follows the user name whenever the user name box is left.
    class LeaveFilter : public QObject {
    public:
        // Parenting the filter to the user box deletes it along with that box.
        LeaveFilter(QLineEdit* from, QLineEdit* to) : QObject(from), from_(from), to_(to) {}
        bool eventFilter(QObject*, QEvent* e) override {
            // Every focus loss overwrites the sender with the whole user name, including a sender
            // typed earlier. Returning false lets the box still handle its own focus event.
            if (e->type() == QEvent::FocusOut) to_->setText(from_->text());
            return false;
        }

    private:
        QLineEdit* from_;
        QLineEdit* to_;
    };
    user_->installEventFilter(new LeaveFilter(user_, sender_));
    // The sender is read from the box as it currently stands.
    connect(sender_, &QLineEdit::textChanged, this, [](const QString& t) { appContext().smtpFrom = t; });
    forms::bindKeys(this, {{Qt::Key_Escape, [this] { forms::closeWindow(this); }}}, forms::KeyPhase::Release);

    // Load: the account row into the boxes, then the account values.
    MailAccountRead read;
    try {
        // When the read throws, read keeps its default values. The boxes and account values below
        // are then filled from those defaults.
        whileKeyringWaits([&read] { read = readMailAccount(useAccountDatabase()); });
    } catch (const DbError& e) {
        msgBox(this, e.description(), MsgIcon::Critical, QStringLiteral("Hata"));
    }
    const MailAccountForm& f = read.form;
    server_->setText(f.server);
    port_->setText(f.port);
    ssl_->setChecked(f.useSsl);
    timeout_->setText(f.timeout);
    auth_->setChecked(f.authenticate);
    user_->setText(f.userName);
    sender_->setText(f.sender);
    // The read password stays in memory only. The masked box is never filled with it.
    knownPassword_ = f.password;
    keyringSilence_ = read.keyringSilence;
    // The placeholder shows one of three things: an unanswered keyring, no stored password, or a
    // stored password.
    password_->setPlaceholderText(!keyringSilence_.isEmpty() ? QStringLiteral("(okunamadı)")
                                  : f.password.isEmpty()     ? QStringLiteral("Şifre")
                                                             : QStringLiteral("(kayıtlı)"));
    setAccountValues(f);

    // The minimum is 6285 by 4800 twips less 30 pixels. If the size hint is larger, that is used
    // instead.
    setFixedSize(QSize(forms::twips(6285), forms::twips(4800) - 30).expandedTo(sizeHint()));
}

MailAccountForm MailAccountScreen::formFromBoxes() const {
    MailAccountForm f;
    f.server = server_->text();
    f.port = port_->text();
    f.useSsl = ssl_->isChecked();
    f.timeout = timeout_->text();
    f.authenticate = auth_->isChecked();
    f.userName = user_->text();
    f.sender = sender_->text();
    // An empty box writes back the password read at load, so the stored password survives a save.
    f.password = password_->text().isEmpty() ? knownPassword_ : password_->text();
    return f;
}

void MailAccountScreen::kaydet() {
    MailAccountSaved saved;
    try {
        // When the write fails, only the error is shown and the screen stays open.
        whileKeyringWaits([this, &saved] { saved = writeMailAccount(useAccountDatabase(), formFromBoxes()); });
    } catch (const DbError& e) {
        msgBox(this, e.description(), MsgIcon::Critical, QStringLiteral("Hata"));
        return;
    }
    // An unanswered notice leaves the screen open and skips the keyring warning.
    if (msgBox(this, QStringLiteral("E-posta ayarları başarıyla kaydedildi.")) == Notice::Unanswered) return;
    // The warning appears only when the keyring did not take the password and the user actually
    // typed one.
    if (!saved.passwordInKeyring && !password_->text().isEmpty() &&
        msgBox(this,
               QStringLiteral("Masaüstü anahtarlığına ulaşılamadığı için şifre saklanmadı; "
                              "bu oturum boyunca bellekte tutulur."),
               MsgIcon::Exclamation, kTitle) == Notice::Unanswered)
        return;
    forms::closeWindow(this);
}

void MailAccountScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // placed_ makes the warning and the placement happen on the first show only.
    if (placed_) return;
    placed_ = true;
    // A keyring that did not answer the load is said once the screen shows.
    if (!keyringSilence_.isEmpty())
        QTimer::singleShot(0, this, [this] {
            msgBox(this,
                   keyringSilence_ + QStringLiteral("\nKayıtlı şifre okunamadı; \"Şifre:\" kutusunu boş "
                                                    "bırakırsanız anahtarlıktaki şifre olduğu gibi kalır."),
                   MsgIcon::Exclamation, kTitle);
        });
    // Centred horizontally on the main window, 1300 twips from the top.
    if (MainWindow* main = MainWindow::instance()) {
        // Inside a sub-window the frame is moved; otherwise the screen itself is. For example, a
        // main window 1000 wide and a frame 400 wide give x = 300.
        QWidget* frame = qobject_cast<QWidget*>(parentWidget()) ? parentWidget() : this;
        frame->move(main->outerSize().width() / 2 - frame->frameGeometry().width() / 2, forms::twips(1300));
    }
}

}  // namespace belgeon
