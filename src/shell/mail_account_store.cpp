/*
 * Keeps the single e-mail account row of eposta_ayarlar and holds its password apart from the
 * database. readMailAccount reads the first row by rowid, then looks the password up in the
 * keyring under a key built from user name and server; failing that it tries a session-only hash,
 * then a clear password still left in the column. writeMailAccount writes every column with
 * password blanked and commits; only then does it put a typed password into the keyring, or into
 * the session hash when the keyring refuses it. setAccountValues copies a form into the
 * application context the mail sender reads, and loadMailAccount chains the read and that copy for
 * the working database.
 */
#include "shell/mail_account_store.h"

#include "db/records.h"
#include "db/schema.h"
#include "db/stored_values.h"
#include "platform/database/database.h"
#include "platform/keyring/secret_store.h"
#include "platform/context/app_context.h"
#include "shell/settings_store.h"

#include <QRegularExpression>

#include <cmath>

namespace belgeon {

namespace {

// Passwords that could not go to the keyring, by key, for this session only.
QHash<QString, QString>& sessionPasswords() {
    // A function-local static: built on first use, shared by readMailAccount and writeMailAccount,
    // and lost when the program ends, since nothing here writes it anywhere.
    static QHash<QString, QString> passwords;
    return passwords;
}

// Overwrites the start text only when the stored value is present and non-empty, so a Null column
// or an empty string leaves the form's default, e.g. the port stays "465".
void keep(QString& target, const Text& stored) {
    if (stored && !stored->isEmpty()) target = *stored;
}

}  // namespace

QString mailPasswordKey(const QString& userName, const QString& server) {
    return QStringLiteral("smtp://%1@%2").arg(userName, server);
}

// E.g. "90.5" gives 90 and "91.5" gives 92; a text with no leading number gives 0.
qint64 timeoutSeconds(const QString& text) {
    // Whole seconds: ties to even, as the column conversion rounds.
    return qint64(std::nearbyint(leadingNumber(text)));
}

MailAccountRead readMailAccount(const QString& databasePath) {
    MailAccountRead out;
    MailAccountForm& f = out.form;
    QString legacyPassword;
    {
        // The handle is scoped to this block, so it goes out of scope before the keyring is asked.
        Database db = Database::open(databasePath);
        // Only the first row by rowid counts; an empty table leaves every start text and no legacy
        // password.
        const RecordSet rs = db.query(QStringLiteral("select * from eposta_ayarlar order by rowid limit 1"));
        if (!rs.isEmpty()) {
            const auto r = readRecord<MailSettingsRecord>(rs, 0);
            keep(f.server, r.smtp_server);
            keep(f.port, r.smtp_port);
            // The time-out is numeric in the row, so it is turned back into text for the form.
            if (r.timeout) f.timeout = QString::number(*r.timeout);
            keep(f.userName, r.username);
            keep(f.sender, r.kimden);
            if (r.use_ssl) f.useSsl = *r.use_ssl;
            if (r.smtp_auth) f.authenticate = *r.smtp_auth;
            // Kept aside and used only when neither the keyring nor session memory has a password
            // for the key.
            legacyPassword = str(r.password);
        }
    }
    // The key is built from the values just read, so an empty table yields the key of the start
    // texts "username" and "smtp.example.com".
    const QString key = mailPasswordKey(f.userName, f.server);
    const SecretStore::Result stored = SecretStore().read(key);
    // Only Unavailable counts as no keyring; a missing entry or another failure still reports the
    // keyring as available.
    out.keyringAvailable = stored.status != SecretStore::Status::Unavailable;
    // An unanswered request is noted with the keyring's error text whatever the status turned out
    // to be.
    if (stored.unanswered) out.keyringSilence = stored.error;
    // Precedence is keyring, then this session's memory, then the legacy column; with none of them
    // the password stays empty and the source stays None.
    if (stored.status == SecretStore::Status::Ok) {
        f.password = stored.secret;
        out.passwordSource = PasswordSource::Keyring;
    } else if (sessionPasswords().contains(key)) {
        f.password = sessionPasswords().value(key);
        out.passwordSource = PasswordSource::Memory;
    } else if (!legacyPassword.isEmpty()) {
        f.password = legacyPassword;
        out.passwordSource = PasswordSource::LegacyColumn;
    }
    return out;
}

MailAccountSaved writeMailAccount(const QString& databasePath, const MailAccountForm& form) {
    MailAccountSaved saved;
    const QString key = mailPasswordKey(form.userName, form.server);
    {
        Database db = Database::open(databasePath);
        // The row is written in one transaction and committed before the keyring is touched, so a
        // keyring failure cannot undo the saved settings.
        Database::Transaction tx(db);
        // The password column is always written empty, so a clear password that readMailAccount
        // found there is gone after the first save.
        const NamedValues values = {
            {QStringLiteral("smtp_server"), form.server},
            {QStringLiteral("smtp_port"), form.port},
            {QStringLiteral("use_ssl"), form.useSsl},
            {QStringLiteral("timeout"), timeoutSeconds(form.timeout)},
            {QStringLiteral("smtp_auth"), form.authenticate},
            {QStringLiteral("username"), form.userName},
            {QStringLiteral("password"), QString()},
            {QStringLiteral("kimden"), form.sender},
        };
        // The rowid of the first row, the same row readMailAccount reads, or Null on an empty
        // table.
        const QVariant first = db.scalar(QStringLiteral("select rowid from eposta_ayarlar order by rowid limit 1"));
        if (first.isNull())
            db.insert(tables::eposta_ayarlar, values);
        else
            db.update(tables::eposta_ayarlar, values, QStringLiteral("rowid=?"), {first});
        tx.commit();
    }
    if (form.password.isEmpty()) {
        // Nothing typed: the known password stays where it is.
        saved.passwordInKeyring = SecretStore().read(key).status == SecretStore::Status::Ok;
        return saved;
    }
    // A written password replaces any session copy; a refused one goes into session memory so that
    // later reads in this session still find it.
    const SecretStore::Result w = SecretStore().write(key, form.password);
    if (w.status == SecretStore::Status::Ok) {
        saved.passwordInKeyring = true;
        sessionPasswords().remove(key);
    } else {
        saved.keyringError = w.error;
        sessionPasswords().insert(key, form.password);
    }
    return saved;
}

void setAccountValues(const MailAccountForm& form) {
    AppContext& c = appContext();
    c.smtpServer = form.server;
    c.smtpPort = form.port;
    // int() drops the fraction toward zero, unlike the rounding of timeoutSeconds used for the
    // stored column.
    c.smtpTimeout = int(readAmountOrZero(form.timeout).toDouble());
    c.smtpUseSsl = form.useSsl;
    c.smtpAuthenticate = form.authenticate;
    c.smtpUserName = form.userName;
    c.smtpPassword = form.password;
    c.smtpFrom = form.sender;
}

void loadMailAccount() {
    const QString path = ProgramSettings::instance().useWorkingDatabase();
    // A reference, but read on the next lines before setAccountValues overwrites it, so the
    // comparison sees the account that was set before.
    const AppContext& before = appContext();
    const MailAccountRead read = readMailAccount(path);
    MailAccountForm form = read.form;
    // A password given for this account during the session stays known.
    if (form.password.isEmpty() && form.userName == before.smtpUserName && form.server == before.smtpServer)
        form.password = before.smtpPassword;
    setAccountValues(form);
    // Set after setAccountValues; an answered keyring gives an empty text here, which clears an
    // earlier note.
    appContext().smtpKeyringSilence = read.keyringSilence;
}

}  // namespace belgeon
