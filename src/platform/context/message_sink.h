#pragma once

#include "platform/context/answers.h"

#include <QList>
#include <QString>

#include <functional>

namespace belgeon {

enum class MsgIcon { None, Information, Exclamation, Critical, Question };

// How a routine without windows tells the user something (the mail sender, the
// paper-form hand-over). The screens answer it with message boxes
// (DialogMessageSink of the dialogs seam); a bulk run may collect the messages
// instead of stopping on each one.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Tells the user `text` under `title`; the user can only acknowledge it.
    virtual void tell(const QString& text, MsgIcon icon, const QString& title) = 0;
    // Asks for a secret (a password); empty when cancelled or when no one answers.
    virtual QString askSecret(const QString& title, const QString& label) = 0;
    // Asks a question with Yes and No. No one to answer it (the screen that
    // asked closed, the program ends): Unanswered. With `noByDefault` No is the
    // button Enter presses.
    virtual Reply askYesNo(const QString& text, const QString& title, bool noByDefault = false) {
        (void)text;
        (void)title;
        (void)noByDefault;
        return Reply::Unanswered;
    }
    // Runs a step that waits on something outside the program (a mail server)
    // and cannot call back meanwhile. The screens run it as a long run, on a
    // thread of its own while the windows stay painted; here, in place.
    virtual void aside(const std::function<void()>& step) { step(); }
    // Whether the program is to end: a step aside gives up its wait on the
    // outside. Asked from the step's own thread. Here: never.
    virtual bool endAsked() const { return false; }
};

// Keeps what it is told, in order, and asks nobody.
class CollectedMessages : public MessageSink {
public:
    struct Message {
        QString title;
        QString text;
        MsgIcon icon = MsgIcon::None;
    };
    void tell(const QString& text, MsgIcon icon, const QString& title) override {
        messages.append({title, text, icon});
    }
    QString askSecret(const QString&, const QString&) override { return {}; }
    // A question is kept as a message and answered by `yes`.
    Reply askYesNo(const QString& text, const QString& title, bool noByDefault = false) override {
        (void)noByDefault;
        messages.append({title, text, MsgIcon::Question});
        return yes ? Reply::Yes : Reply::No;
    }

    QList<Message> messages;
    bool yes = false;
};

}  // namespace belgeon
