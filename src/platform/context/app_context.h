#pragma once

#include <QChar>
#include <QPageSize>
#include <QString>

#include <optional>

namespace belgeon {

// The values the whole program shares, under their established names. The
// program makes one at start-up; a test may make a fresh one for each case.
// Screens and services reach the one in use through appContext().
struct AppContext {
    // The database path, copied from the settings right before each database open.
    QString databasePath;
    // The locale's decimal separator, taken once at start-up (null until then).
    QChar decimalSeparator;

    // The caller words: the screen that opens a picker stores its word here first.
    QString customerPickerCaller;
    QString productPickerCaller;
    // Which layout designer opened the paper-form chooser: "fatura" or "irsaliye".
    QString paperFormRequester;
    // Which document the preview window shows: "fatura" or "irsaliye".
    QString previewDocumentKind;

    // The printer a printout chose (empty: the system default serves), and the
    // paper chosen for it (nothing: the printer's own paper). See printers.h.
    QString currentPrinter;
    std::optional<QPageSize> currentPaper;

    // The e-mail account as the e-mail account screen loads it for the mail sender.
    QString smtpServer;
    QString smtpPort;
    int smtpTimeout = 0;  // seconds; 0: the sender's own default
    bool smtpUseSsl = false;
    bool smtpAuthenticate = false;
    QString smtpUserName;
    QString smtpPassword;  // held in memory only; stored in the desktop keyring
    QString smtpKeyringSilence;  // why the keyring gave no password: it did not answer in time
    QString smtpFrom;      // the sender address (kimden)
};

// The context in use: that of the innermost live AppContextScope, or else the
// process's own.
AppContext& appContext();

// Puts a context in use for the scope's lifetime (start-up, a test's fixture).
class AppContextScope {
public:
    explicit AppContextScope(AppContext& context);
    ~AppContextScope();
    AppContextScope(const AppContextScope&) = delete;
    AppContextScope& operator=(const AppContextScope&) = delete;

private:
    AppContext* previous_;
};

}  // namespace belgeon
