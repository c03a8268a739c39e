#include "platform/dialogs/dialogs.h"

#include "platform/forms/long_run.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <optional>
#include <utility>

namespace belgeon {

namespace {

// The window a box stands over: that of the screen or window that asked it,
// else the active one.
QWidget* boxOwner(QWidget* asker) { return asker ? asker->window() : QApplication::activeWindow(); }

// A box made on the heap under boxOwner(): should that window go while the
// box is open, the box goes with it, once; otherwise it is deleted here.
template <class Box>
class OwnedBox {
public:
    explicit OwnedBox(Box* box) : box_(box) {}
    ~OwnedBox() { delete box_.data(); }
    OwnedBox(const OwnedBox&) = delete;
    OwnedBox& operator=(const OwnedBox&) = delete;
    Box* operator->() const { return box_.data(); }
    Box* get() const { return box_.data(); }

private:
    QPointer<Box> box_;
};

// Calls `gone` when the screen or window a box stands over closes or goes.
// A screen inside the main window closes by hiding too (its own close, its
// frame's, the main window's), as does a window.
class OwnerClosing : public QObject {
public:
    OwnerClosing(QWidget* owner, std::function<void()> gone) : owner_(owner), gone_(std::move(gone)) {
        if (!owner_) return;
        owner_->installEventFilter(this);
        connect(owner_, &QObject::destroyed, this, [this] { gone_(); });
    }
    ~OwnerClosing() override {
        if (owner_) owner_->removeEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A window closes by hiding; one minimised hides spontaneously and stays.
        // A screen hidden with its window is hidden as spontaneously as it.
        if (watched == owner_ && event->type() == QEvent::Hide && !event->spontaneous()) gone_();
        return false;
    }

private:
    QPointer<QWidget> owner_;
    std::function<void()> gone_;
};

// Screens and windows that closed under an ask (a box of their own, or one
// asked over them). Their code goes on to its end asking nobody: a box it
// asks meanwhile is unanswered unshown.
QList<QPointer<QWidget>>& closedUnderAsk() {
    static QList<QPointer<QWidget>> closed;
    return closed;
}

void markClosed(QWidget* w) {
    if (w && !closedUnderAsk().contains(w)) closedUnderAsk().append(w);
}

// Screens and windows that accepted their close (closedForAsks()).
QList<QPointer<QWidget>>& closedScreens() {
    static QList<QPointer<QWidget>> closed;
    return closed;
}

// Whether `asker`, or the screen or window it stands in, has closed: it
// accepted its close, or it closed under an ask and stays hidden.
bool askerClosed(QWidget* asker) {
    closedUnderAsk().removeAll(QPointer<QWidget>());
    closedScreens().removeAll(QPointer<QWidget>());
    for (QWidget* w = asker; w; w = w->parentWidget()) {
        if (closedScreens().contains(w)) return true;
        if (!asker->isVisible() && closedUnderAsk().contains(w)) return true;
    }
    return false;
}

// The widgets closed while an ask is on the stack. A widget closed with
// Qt::WA_DeleteOnClose (every screen and window) or handed to deleteLater()
// is deleted by the event loop that next takes its deferred deletion, and the
// loop of a box asked over a screen's own box is one for a screen whose code
// waits below it: while an ask is on the stack that deletion is held here.
class DeletionHold : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::DeferredDelete || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!held_.contains(widget)) held_.append(widget);
        // It is going: its code asks nobody any more.
        markClosed(widget);
        return true;
    }
    // Each widget held is handed to deleteLater() again: the event loop that
    // runs the code of the outermost ask deletes it once that code has
    // returned to it.
    void release() {
        for (const QPointer<QWidget>& w : std::exchange(held_, {}))
            if (w) w->deleteLater();
    }

private:
    QList<QPointer<QWidget>> held_;
};

// One ask on the stack while it lives; the last one to go releases the
// deletions held meanwhile.
class AskOnStack {
public:
    AskOnStack() {
        if (depth()++ == 0 && QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(&hold());
    }
    ~AskOnStack() {
        if (--depth() > 0) return;
        if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(&hold());
        hold().release();
    }
    AskOnStack(const AskOnStack&) = delete;
    AskOnStack& operator=(const AskOnStack&) = delete;

private:
    static int& depth() {
        static int d = 0;
        return d;
    }
    static DeletionHold& hold() {
        static DeletionHold h;
        return h;
    }
};

// A box waits for a person; at an end nobody is there, and when the screen
// that asked it (or the window it stands over) closes the person has moved on.
// While an end waits, or once the asking screen closed under an earlier ask,
// the box is not shown; one open when an end is asked, or whose screen closes
// or goes, closes as Esc closes it. Nothing then (unanswered), else what
// exec() returned.
std::optional<int> askPerson(QDialog* box, QWidget* asker) {
    if (forms::LongRun::endWaiting() || askerClosed(asker)) return std::nullopt;
    const AskOnStack onStack;
    QPointer<QDialog> open(box);
    bool unanswered = false;
    const auto closeUnanswered = [&open, &unanswered] {
        unanswered = true;
        if (open) open->reject();
    };
    const forms::WhenEndAsked closing(closeUnanswered);
    QWidget* const owner = asker ? asker : box->parentWidget();
    const OwnerClosing ownerClosing(owner, [&closeUnanswered, watched = QPointer<QWidget>(owner)] {
        markClosed(watched);
        closeUnanswered();
    });
    const int answer = box->exec();
    if (unanswered || !open) return std::nullopt;
    return answer;
}

bool accepted(QDialog* box, QWidget* asker) { return askPerson(box, asker) == QDialog::Accepted; }

class QtDialogs final : public DialogBackend {
public:
    MsgResult message(const MessageRequest& r) override {
        const OwnedBox box(new QMessageBox(boxOwner(r.asker)));
        box->setWindowTitle(r.title);
        box->setText(r.text);
        switch (r.icon) {
        case MsgIcon::Information: box->setIcon(QMessageBox::Information); break;
        case MsgIcon::Exclamation: box->setIcon(QMessageBox::Warning); break;
        case MsgIcon::Critical: box->setIcon(QMessageBox::Critical); break;
        case MsgIcon::Question: box->setIcon(QMessageBox::Question); break;
        case MsgIcon::None: break;
        }
        // Turkish captions for the buttons.
        struct B {
            QMessageBox::StandardButton b;
            const char* text;
            MsgResult result;
        };
        QList<B> buttons;
        switch (r.buttons) {
        case MsgButtons::Ok: buttons = {{QMessageBox::Ok, "Tamam", MsgResult::Ok}}; break;
        case MsgButtons::YesNo:
            buttons = {{QMessageBox::Yes, "Evet", MsgResult::Yes}, {QMessageBox::No, "Hayır", MsgResult::No}};
            break;
        }
        QMessageBox::StandardButtons all;
        for (const B& b : buttons) all |= b.b;
        box->setStandardButtons(all);
        for (const B& b : buttons) box->button(b.b)->setText(QString::fromUtf8(b.text));
        if (r.noByDefault && (all & QMessageBox::No)) box->setDefaultButton(QMessageBox::No);
        const std::optional<int> asked = askPerson(box.get(), r.asker);
        if (!asked) return MsgResult::Unanswered;
        for (const B& b : buttons) {
            if (*asked == b.b) return b.result;
        }
        // Esc where no button escapes: the message is seen, the question answered No.
        return r.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::No;
    }
    QString openFileName(QWidget* asker, const QString& title, const QString& folder,
                         const QString& filter) override {
        return chosenFile(asker, title, folder, filter, QFileDialog::ExistingFile, QFileDialog::AcceptOpen);
    }
    QString saveFileName(QWidget* asker, const QString& title, const QString& folder,
                         const QString& filter) override {
        return chosenFile(asker, title, folder, filter, QFileDialog::AnyFile, QFileDialog::AcceptSave);
    }
    QString existingFolder(QWidget* asker, const QString& title, const QString& folder) override {
        const OwnedBox dialog(new QFileDialog(boxOwner(asker), title, folder));
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        return accepted(dialog.get(), asker) ? dialog->selectedFiles().value(0) : QString();
    }
    bool chooseFont(QWidget* asker, QFont& font, const QString& title) override {
        const OwnedBox dialog(new QFontDialog(font, boxOwner(asker)));
        dialog->setWindowTitle(title);
        if (!accepted(dialog.get(), asker)) return false;
        font = dialog->selectedFont();
        return true;
    }
    QString askSecret(QWidget* asker, const QString& title, const QString& label) override {
        const OwnedBox dialog(new QInputDialog(boxOwner(asker)));
        dialog->setWindowTitle(title);
        dialog->setLabelText(label);
        dialog->setTextEchoMode(QLineEdit::Password);
        return accepted(dialog.get(), asker) ? dialog->textValue() : QString();
    }
    bool choosePrinter(QWidget* asker, PrintChoice& choice) override {
        QPrinter printer;
        if (!choice.printerName.isEmpty()) printer.setPrinterName(choice.printerName);
        printer.setCopyCount(qMax(1, choice.copies));
        const OwnedBox dialog(new QPrintDialog(&printer, boxOwner(asker)));
        // A printer and its copies; no file, range or selection.
        dialog->setOptions(QAbstractPrintDialog::PrintDialogOptions());
        if (!accepted(dialog.get(), asker)) return false;
        choice.printerName = printer.printerName();
        choice.copies = printer.copyCount();
        return true;
    }

private:
    static QString chosenFile(QWidget* asker, const QString& title, const QString& folder, const QString& filter,
                              QFileDialog::FileMode mode, QFileDialog::AcceptMode use) {
        const OwnedBox dialog(new QFileDialog(boxOwner(asker), title, folder, filter));
        dialog->setFileMode(mode);
        dialog->setAcceptMode(use);
        return accepted(dialog.get(), asker) ? dialog->selectedFiles().value(0) : QString();
    }
};

DialogBackend*& current() {
    static DialogBackend* backend = nullptr;
    return backend;
}

Notice noticeOf(MsgResult r) { return r == MsgResult::Unanswered ? Notice::Unanswered : Notice::Seen; }

}  // namespace

DialogBackend& dialogs() {
    static QtDialogs real;
    return current() ? *current() : real;
}

void setDialogBackend(DialogBackend* backend) { current() = backend; }

Notice msgBox(QWidget* asker, const QString& text, MsgIcon icon, const QString& title) {
    return noticeOf(dialogs().message(MessageRequest{title, text, icon, MsgButtons::Ok, false, asker}));
}

Notice msgBox(const QString& text, MsgIcon icon, const QString& title) {
    return noticeOf(dialogs().message(MessageRequest{title, text, icon, MsgButtons::Ok}));
}

void closedForAsks(QWidget* screen) {
    if (screen && !closedScreens().contains(screen)) closedScreens().append(screen);
}

Reply ask(QWidget* asker, const QString& question, MsgIcon icon, const QString& title, bool noByDefault) {
    switch (dialogs().message(MessageRequest{title, question, icon, MsgButtons::YesNo, noByDefault, asker})) {
    case MsgResult::Yes: return Reply::Yes;
    case MsgResult::Unanswered: return Reply::Unanswered;
    case MsgResult::No:
    case MsgResult::Ok: break;
    }
    return Reply::No;
}

void DialogMessageSink::tell(const QString& text, MsgIcon icon, const QString& title) {
    if (!askerGone()) msgBox(asker_, text, icon, title);
}

QString DialogMessageSink::askSecret(const QString& title, const QString& label) {
    return askerGone() ? QString() : dialogs().askSecret(asker_, title, label);
}

Reply DialogMessageSink::askYesNo(const QString& text, const QString& title, bool noByDefault) {
    return askerGone() ? Reply::Unanswered : ask(asker_, text, MsgIcon::Question, title, noByDefault);
}

void DialogMessageSink::aside(const std::function<void()>& step) {
    forms::LongRun run;
    // A close of the main window gives the step up (a mail send's wait on its server).
    run.yieldToClose();
    run.aside(step);
}

bool DialogMessageSink::endAsked() const { return forms::LongRun::endWaiting(); }

}  // namespace belgeon
