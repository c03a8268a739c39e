#pragma once

#include <QString>

namespace belgeon {

// The e-mail account as the account screen shows it. The password is never
// stored in the database: it lives in the desktop keyring, or, where no
// keyring answers, in memory for this session only.
struct MailAccountForm {
    QString server = QStringLiteral("smtp.example.com");
    QString port = QStringLiteral("465");
    bool useSsl = true;
    QString timeout = QStringLiteral("60");
    bool authenticate = true;
    QString userName = QStringLiteral("username");
    QString password;  // never shown; empty when none is known
    QString sender = QStringLiteral("Kendi e-posta adresinizi girin");
};

// Where the password of a read account came from.
enum class PasswordSource { None, Keyring, Memory, LegacyColumn };

struct MailAccountRead {
    MailAccountForm form;
    PasswordSource passwordSource = PasswordSource::None;
    bool keyringAvailable = true;
    QString keyringSilence;  // the keyring did not answer in time: why, in Turkish
};

// The keyring key of an account's password.
QString mailPasswordKey(const QString& userName, const QString& server);

// Reads the first row of eposta_ayarlar (values that are Null or empty keep
// the start texts) and the password from the keyring. A clear password left in
// the column by an older version is used until the next save moves it.
// Throws DbError.
MailAccountRead readMailAccount(const QString& databasePath);

struct MailAccountSaved {
    bool passwordInKeyring = false;  // false: kept in memory for this session only
    QString keyringError;
};
// Writes the account into the first row (a new row when the table is empty);
// the password column is emptied. A non-empty `form.password` replaces the
// stored password; an empty one keeps the password known for the account.
// Throws DbError.
MailAccountSaved writeMailAccount(const QString& databasePath, const MailAccountForm& form);

// The numeric value of a time-out text: its leading number ("9x" -> 9, "" -> 0),
// "." as decimal point, rounded to a whole number of seconds.
qint64 timeoutSeconds(const QString& text);

// Sets the account values the mail sender reads (smtpServer ... smtpFrom of the
// application context).
void setAccountValues(const MailAccountForm& form);
// Reads the account of the working database into the account values, as a
// hidden load of the account screen does; a password known in memory for the
// same account stays, and a keyring that did not answer is noted
// (smtpKeyringSilence). Throws DbError.
void loadMailAccount();

}  // namespace belgeon
