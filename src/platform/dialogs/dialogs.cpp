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

// The window a box stands over: the active one.
QWidget* boxOwner() { return QApplication::activeWindow(); }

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

// Calls `gone` when the window `box` stands over closes or goes.
class OwnerClosing : public QObject {
public:
    OwnerClosing(QWidget* owner, std::function<void()> gone) : owner_(owner), gone_(std::move(gone)) {
        if (owner_) owner_->installEventFilter(this);
    }
    ~OwnerClosing() override {
        if (owner_) owner_->removeEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A window closes by hiding; one minimised hides spontaneously and stays.
        if (watched == owner_ && event->type() == QEvent::Hide && !event->spontaneous()) gone_();
        return false;
    }

private:
    QPointer<QWidget> owner_;
    std::function<void()> gone_;
};

// A box waits for a person; at an end nobody is there, and when the window it
// stands over closes the person has moved on. While an end waits the box is
// not shown; one open when an end is asked, or whose window closes or goes,
// closes as Esc closes it: nullopt then, else what exec() returned.
std::optional<int> askPerson(QDialog* box) {
    if (forms::LongRun::endWaiting()) return std::nullopt;
    QPointer<QDialog> open(box);
    bool unanswered = false;
    const auto closeUnanswered = [&open, &unanswered] {
        unanswered = true;
        if (open) open->reject();
    };
    const forms::WhenEndAsked closing(closeUnanswered);
    const OwnerClosing ownerClosing(box->parentWidget(), closeUnanswered);
    const int answer = box->exec();
    if (unanswered || !open) return std::nullopt;
    return answer;
}

bool accepted(QDialog* box) { return askPerson(box) == QDialog::Accepted; }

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
        const OwnedBox box(new QMessageBox(boxOwner()));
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
        const std::optional<int> asked = askPerson(box.get());
        if (!asked) return quietAnswer(r.buttons);
        const int answer = *asked;
        for (const B& b : buttons) {
            if (answer == b.b) return b.result;
        }
        return r.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel;
    }
    QString openFileName(const QString& title, const QString& folder, const QString& filter) override {
        return chosenFile(title, folder, filter, QFileDialog::ExistingFile, QFileDialog::AcceptOpen);
    }
    QString saveFileName(const QString& title, const QString& folder, const QString& filter) override {
        return chosenFile(title, folder, filter, QFileDialog::AnyFile, QFileDialog::AcceptSave);
    }
    QString existingFolder(const QString& title, const QString& folder) override {
        const OwnedBox dialog(new QFileDialog(boxOwner(), title, folder));
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        return accepted(dialog.get()) ? dialog->selectedFiles().value(0) : QString();
    }
    bool chooseFont(QFont& font, const QString& title) override {
        const OwnedBox dialog(new QFontDialog(font, boxOwner()));
        dialog->setWindowTitle(title);
        if (!accepted(dialog.get())) return false;
        font = dialog->selectedFont();
        return true;
    }
    QString askSecret(const QString& title, const QString& label) override {
        const OwnedBox dialog(new QInputDialog(boxOwner()));
        dialog->setWindowTitle(title);
        dialog->setLabelText(label);
        dialog->setTextEchoMode(QLineEdit::Password);
        return accepted(dialog.get()) ? dialog->textValue() : QString();
    }
    bool choosePrinter(PrintChoice& choice) override {
        QPrinter printer;
        if (!choice.printerName.isEmpty()) printer.setPrinterName(choice.printerName);
        printer.setCopyCount(qMax(1, choice.copies));
        const OwnedBox dialog(new QPrintDialog(&printer, boxOwner()));
        // A printer and its copies; no file, range or selection.
        dialog->setOptions(QAbstractPrintDialog::PrintDialogOptions());
        if (!accepted(dialog.get())) return false;
        choice.printerName = printer.printerName();
        choice.copies = printer.copyCount();
        return true;
    }

private:
    static QString chosenFile(const QString& title, const QString& folder, const QString& filter,
                              QFileDialog::FileMode mode, QFileDialog::AcceptMode use) {
        const OwnedBox dialog(new QFileDialog(boxOwner(), title, folder, filter));
        dialog->setFileMode(mode);
        dialog->setAcceptMode(use);
        return accepted(dialog.get()) ? dialog->selectedFiles().value(0) : QString();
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

MsgResult msgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) {
    return dialogs().message(MessageRequest{title, text, icon, buttons});
}

void DialogMessageSink::tell(const QString& text, MsgIcon icon, const QString& title) {
    msgBox(text, MsgButtons::Ok, icon, title);
}

QString DialogMessageSink::askSecret(const QString& title, const QString& label) {
    return dialogs().askSecret(title, label);
}

bool DialogMessageSink::askYesNo(const QString& text, const QString& title, bool noByDefault) {
    return dialogs().message(MessageRequest{title, text, MsgIcon::Question, MsgButtons::YesNo, noByDefault}) ==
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
