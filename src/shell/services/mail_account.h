#pragma once

#include <QString>

namespace belgeon {

// The e-mail account as the e-mail account screen loads it for the mail sender.
extern QString smtpServer;
extern QString smtpPort;
extern int smtpTimeout;         // seconds; 0: the sender's own default
extern bool smtpUseSsl;
extern bool smtpAuthenticate;
extern QString smtpUserName;
extern QString smtpPassword;    // held in memory only; stored in the desktop keyring
extern QString smtpFrom;        // the sender address (kimden)

}  // namespace belgeon
