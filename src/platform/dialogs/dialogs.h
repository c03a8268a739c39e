#pragma once

#include "platform/context/message_sink.h"

#include <QFont>
#include <QList>
#include <QString>

class QWidget;

namespace belgeon {

// Message boxes and file choosers go through this one seam, so that tests can
// answer them.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgResult { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct MessageRequest {
    QString title;
    QString text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    bool noByDefault = false;  // Yes and No: No is the default button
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
    virtual QString openFileName(const QString& title, const QString& folder, const QString& filter) = 0;
    virtual QString saveFileName(const QString& title, const QString& folder, const QString& filter) = 0;
    virtual QString existingFolder(const QString& title, const QString& folder) = 0;
    // False when cancelled.
    virtual bool chooseFont(QFont& font, const QString& title) = 0;
    // Asks for a secret (a password); empty when cancelled.
    virtual QString askSecret(const QString& title, const QString& label) = 0;
    // A print dialog showing `choice` (printer and copies); on OK the choice
    // made there is written back. False when cancelled. A backend that offers
    // no print dialog cancels it.
    virtual bool choosePrinter(PrintChoice& choice) {
        (void)choice;
        return false;
    }
};

// The backend in use: real Qt dialogs unless a test installed its own.
DialogBackend& dialogs();
// Installs a backend (nullptr restores the real dialogs). Not owned.
void setDialogBackend(DialogBackend* backend);

// A message box with its exact title, text, icon and buttons.
MsgResult msgBox(const QString& text, MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None,
                 const QString& title = QStringLiteral("Belgeon"));

// A message sink answered by the dialogs: each message is a box with an OK
// button, a question a box with Yes and No and the question icon, a secret is
// asked for in a dialog.
class DialogMessageSink : public MessageSink {
public:
    void tell(const QString& text, MsgIcon icon, const QString& title) override;
    QString askSecret(const QString& title, const QString& label) override;
    bool askYesNo(const QString& text, const QString& title, bool noByDefault = false) override;
    void aside(const std::function<void()>& step) override;
    // An end waits (forms::LongRun::endWaiting()).
    bool endAsked() const override;
};

}  // namespace belgeon
