#pragma once

#include "platform/context/message_sink.h"

#include <QString>
#include <functional>

namespace belgeon {

// Loads the e-mail account into the smtp* values of the application context (the
// e-mail account screen's load). Called at the start of every send; it may throw
// (DbError or std::exception), which the send reports in its "Hata" box.
void setMailAccountLoader(std::function<void()> loader);

// Sends one e-mail with one attached file through the account of the
// application context (smtpServer ... smtpFrom). True only when the server
// accepted the message. Every failure tells `messages` exactly one message and
// gives false. When the account asks for a login and holds no password, the
// password is asked of `messages` and kept in memory after a successful send.
bool eposta_yolla(const QString& recipient, const QString& subject, const QString& htmlBody,
                  const QString& attachmentPath, MessageSink& messages);

}  // namespace belgeon
