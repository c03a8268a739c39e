#pragma once

#include "platform/context/message_sink.h"

#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace belgeon {

// Message boxes and file choosers go through this one seam, so that tests can
// answer them.
//
// What an ask decides:
// - A box is asked by a widget (a screen or a window; none: the active
//   window) and stands over its window. A person answers it, or nobody does
//   and it is unanswered (answers.h): when the asker closes (hides) or goes
//   while the box is open, when an end of the program is asked while it is
//   open, and at once, unshown, when it is asked while an end waits or by a
//   screen that has closed (its code asks nobody any more).
//   A chooser that nobody answers chooses nothing, as a cancelled one.
// - No widget is deleted while an ask is on the stack: one closed meanwhile (a
//   screen under its own box, or under a box asked over it) is deleted once
//   the outermost ask has returned. Every ask thus returns, in the order the
//   asks were made, into code whose screen still exists, and the code after a
//   box needs no look at its screen to be safe.
enum class MsgButtons { Ok, YesNo };
// The button pressed, or that nobody answered.
enum class MsgResult { Ok, Yes, No, Unanswered };

struct MessageRequest {
    QString title;
    QString text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    bool noByDefault = false;  // a question: No is the default button
    QWidget* asker = nullptr;  // the screen or window that asks; none: the active window
};

// The printer and the number of copies of a print dialog.
struct PrintChoice {
    QString printerName;
    int copies = 1;
};

class DialogBackend {
public:
    virtual ~DialogBackend() = default;
    virtual MsgResult message(const MessageRequest& request) = 0;
    // Empty when cancelled.
    virtual QString openFileName(QWidget* asker, const QString& title, const QString& folder,
                                 const QString& filter) = 0;
    virtual QString saveFileName(QWidget* asker, const QString& title, const QString& folder,
                                 const QString& filter) = 0;
    virtual QString existingFolder(QWidget* asker, const QString& title, const QString& folder) = 0;
    // False when cancelled.
    virtual bool chooseFont(QWidget* asker, QFont& font, const QString& title) = 0;
    // Asks for a secret (a password); empty when cancelled.
    virtual QString askSecret(QWidget* asker, const QString& title, const QString& label) = 0;
    // A print dialog showing `choice` (printer and copies); on OK the choice
    // made there is written back. False when cancelled. A backend that offers
    // no print dialog cancels it.
    virtual bool choosePrinter(QWidget* asker, PrintChoice& choice) {
        (void)asker;
        (void)choice;
        return false;
    }
};

// The backend in use: real Qt dialogs unless a test installed its own.
DialogBackend& dialogs();
// Installs a backend (nullptr restores the real dialogs). Not owned.
void setDialogBackend(DialogBackend* backend);

// A message box with its exact title, text and icon and a "Tamam" button, asked by `asker`.
Notice msgBox(QWidget* asker, const QString& text, MsgIcon icon = MsgIcon::None,
              const QString& title = QStringLiteral("Belgeon"));
// The same where no screen asks (start-up, a test): it stands over the active window.
Notice msgBox(const QString& text, MsgIcon icon = MsgIcon::None, const QString& title = QStringLiteral("Belgeon"));
// A question with "Evet" and "Hayır" (Evet the default button, or Hayır with `noByDefault`), asked by `asker`.
Reply ask(QWidget* asker, const QString& question, MsgIcon icon = MsgIcon::None,
          const QString& title = QStringLiteral("Belgeon"), bool noByDefault = false);

// The screen or window `screen` has accepted its close: a box its code (or
// code queued for it) still asks is unanswered unshown.
void closedForAsks(QWidget* screen);

// A message sink answered by the dialogs: each message is a box with a
// "Tamam" button, a question a box with "Evet" and "Hayır" and the question
// icon, a secret is asked for in a dialog.
class DialogMessageSink : public MessageSink {
public:
    // Boxes over `asker`; none: over the active window. Once `asker` has gone
    // its boxes are unanswered unshown.
    explicit DialogMessageSink(QWidget* asker = nullptr) : asker_(asker), asked_(asker != nullptr) {}
    void tell(const QString& text, MsgIcon icon, const QString& title) override;
    QString askSecret(const QString& title, const QString& label) override;
    Reply askYesNo(const QString& text, const QString& title, bool noByDefault = false) override;
    void aside(const std::function<void()>& step) override;
    // An end waits (forms::LongRun::endWaiting()).
    bool endAsked() const override;

private:
    bool askerGone() const { return asked_ && !asker_; }

    QPointer<QWidget> asker_;
    bool asked_ = false;
};

}  // namespace belgeon
