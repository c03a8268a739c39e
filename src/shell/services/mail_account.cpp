/*
 * Storage for the declared e-mail account values, starting empty, zero or false.
 */
#include "shell/services/mail_account.h"

namespace belgeon {

QString smtpServer;
QString smtpPort;
int smtpTimeout = 0;
bool smtpUseSsl = false;
bool smtpAuthenticate = false;
QString smtpUserName;
QString smtpPassword;
QString smtpFrom;

}  // namespace belgeon
