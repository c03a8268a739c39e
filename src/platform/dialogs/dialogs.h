#pragma once

#include "platform/context/message_sink.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace belgeon {

// Message boxes and file choosers go through this one seam, so that tests can
// answer them. A box is asked by a widget (its screen, or a window): it stands
// over it, and when that widget closes or goes while the box is open, the box
// closes with the answer that changes nothing. The code that asked goes on
// only while its screen still stands (screenStands()).
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgResult { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct MessageRequest {
    QString title;
    QString text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    bool noByDefault = false;  // Yes and No: No is the default button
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

// A message box with its exact title, text, icon and buttons, asked by `asker`.
MsgResult msgBox(QWidget* asker, const QString& text, MsgButtons buttons = MsgButtons::Ok,
                 MsgIcon icon = MsgIcon::None, const QString& title = QStringLiteral("Belgeon"));
// The same where no screen asks (start-up, a test): it stands over the active window.
MsgResult msgBox(const QString& text, MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None,
                 const QString& title = QStringLiteral("Belgeon"));

// Whether the screen that asked a box still stands once the box is closed:
// not deleted, and not closed (nor its window) while the box was open.
bool screenStands(const QPointer<QWidget>& screen);

// A message sink answered by the dialogs: each message is a box with an OK
// button, a question a box with Yes and No and the question icon, a secret is
// asked for in a dialog.
class DialogMessageSink : public MessageSink {
public:
    // Boxes over `asker`; none: over the active window.
    explicit DialogMessageSink(QWidget* asker = nullptr) : asker_(asker) {}
    void tell(const QString& text, MsgIcon icon, const QString& title) override;
    QString askSecret(const QString& title, const QString& label) override;
    bool askYesNo(const QString& text, const QString& title, bool noByDefault = false) override;
    void aside(const std::function<void()>& step) override;
    // An end waits (forms::LongRun::endWaiting()).
    bool endAsked() const override;

private:
    QPointer<QWidget> asker_;
};

}  // namespace belgeon
