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

// Screens closed while a box they asked was open. Their code goes on to its
// end (or stops where it looks whether its screen still stands): a box it
// asks meanwhile is not shown, lest the screen go during that box's wait.
QList<QPointer<QWidget>>& closedUnderBox() {
    static QList<QPointer<QWidget>> screens;
    return screens;
}

bool closedUnderABox(QWidget* asker) {
    closedUnderBox().removeAll(QPointer<QWidget>());
    return asker && !asker->isVisible() && closedUnderBox().contains(asker);
}

// A box waits for a person; at an end nobody is there, and when the screen
// that asked it (or the window it stands over) closes the person has moved on.
// While an end waits, or once the asking screen closed under an earlier box,
// the box is not shown; one open when an end is asked, or whose screen closes
// or goes, closes as Esc closes it: nullopt then, else what exec() returned.
std::optional<int> askPerson(QDialog* box, QWidget* asker) {
    if (forms::LongRun::endWaiting() || closedUnderABox(asker)) return std::nullopt;
    QPointer<QDialog> open(box);
    bool unanswered = false;
    const auto closeUnanswered = [&open, &unanswered] {
        unanswered = true;
        if (open) open->reject();
    };
    const forms::WhenEndAsked closing(closeUnanswered);
    QWidget* const owner = asker ? asker : box->parentWidget();
    const OwnerClosing ownerClosing(owner, [&closeUnanswered, watched = QPointer<QWidget>(owner)] {
        if (watched) closedUnderBox().append(watched);
        closeUnanswered();
    });
    const int answer = box->exec();
    if (unanswered || !open) return std::nullopt;
    return answer;
}

bool accepted(QDialog* box, QWidget* asker) { return askPerson(box, asker) == QDialog::Accepted; }

// The answer that changes nothing, given when nobody can answer.
MsgResult quietAnswer(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok: return MsgResult::Ok;
    case MsgButtons::YesNo: return MsgResult::No;
    case MsgButtons::AbortRetryIgnore: return MsgResult::Abort;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel:
    case MsgButtons::RetryCancel: break;
    }
    return MsgResult::Cancel;
}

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
        case MsgButtons::OkCancel:
            buttons = {{QMessageBox::Ok, "Tamam", MsgResult::Ok}, {QMessageBox::Cancel, "İptal", MsgResult::Cancel}};
            break;
        case MsgButtons::YesNo:
            buttons = {{QMessageBox::Yes, "Evet", MsgResult::Yes}, {QMessageBox::No, "Hayır", MsgResult::No}};
            break;
        case MsgButtons::YesNoCancel:
            buttons = {{QMessageBox::Yes, "Evet", MsgResult::Yes},
                       {QMessageBox::No, "Hayır", MsgResult::No},
                       {QMessageBox::Cancel, "İptal", MsgResult::Cancel}};
            break;
        case MsgButtons::RetryCancel:
            buttons = {{QMessageBox::Retry, "Yeniden Dene", MsgResult::Retry},
                       {QMessageBox::Cancel, "İptal", MsgResult::Cancel}};
            break;
        case MsgButtons::AbortRetryIgnore:
            buttons = {{QMessageBox::Abort, "Durdur", MsgResult::Abort},
                       {QMessageBox::Retry, "Yeniden Dene", MsgResult::Retry},
                       {QMessageBox::Ignore, "Yoksay", MsgResult::Ignore}};
            break;
        }
        QMessageBox::StandardButtons all;
        for (const B& b : buttons) all |= b.b;
        box->setStandardButtons(all);
        for (const B& b : buttons) box->button(b.b)->setText(QString::fromUtf8(b.text));
        if (r.noByDefault && (all & QMessageBox::No)) box->setDefaultButton(QMessageBox::No);
        const std::optional<int> asked = askPerson(box.get(), r.asker);
        if (!asked) return quietAnswer(r.buttons);
        const int answer = *asked;
        for (const B& b : buttons) {
            if (answer == b.b) return b.result;
        }
        return r.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel;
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

}  // namespace

DialogBackend& dialogs() {
    static QtDialogs real;
    return current() ? *current() : real;
}

void setDialogBackend(DialogBackend* backend) { current() = backend; }

MsgResult msgBox(QWidget* asker, const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) {
    return dialogs().message(MessageRequest{title, text, icon, buttons, false, asker});
}

MsgResult msgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) {
    return dialogs().message(MessageRequest{title, text, icon, buttons});
}

bool screenStands(const QPointer<QWidget>& screen) { return screen && !closedUnderABox(screen); }

void DialogMessageSink::tell(const QString& text, MsgIcon icon, const QString& title) {
    dialogs().message(MessageRequest{title, text, icon, MsgButtons::Ok, false, asker_});
}

QString DialogMessageSink::askSecret(const QString& title, const QString& label) {
    return dialogs().askSecret(asker_, title, label);
}

bool DialogMessageSink::askYesNo(const QString& text, const QString& title, bool noByDefault) {
    return dialogs().message(
               MessageRequest{title, text, MsgIcon::Question, MsgButtons::YesNo, noByDefault, asker_}) ==
           MsgResult::Yes;
}

void DialogMessageSink::aside(const std::function<void()>& step) {
    forms::LongRun run;
    // A close of the main window gives the step up (a mail send's wait on its server).
    run.yieldToClose();
    run.aside(step);
}

bool DialogMessageSink::endAsked() const { return forms::LongRun::endWaiting(); }

}  // namespace belgeon
