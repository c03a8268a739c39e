#pragma once

#include "shell/mail_account_store.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLineEdit;

namespace belgeon {

// Runs `access` (a read or a write of the account, which waits on the desktop
// keyring up to its time-out) as a long run: input made meanwhile is dropped,
// and a close of the program's window asked meanwhile is kept and acted on
// once the wait is over.
void whileKeyringWaits(const std::function<void()>& access);

// Form68 "E-Posta Ayarları": the SMTP account. Loading it reads the account
// row and sets the account values of the mail sender; "Kaydet" saves and
// closes, Esc closes without saving. The password box is masked and never
// holds the stored password: typing one replaces it, leaving it empty keeps it.
class MailAccountScreen : public QWidget {
    Q_OBJECT
public:
    explicit MailAccountScreen(QWidget* parent = nullptr);
    void kaydet();

protected:
    void showEvent(QShowEvent* event) override;

private:
    MailAccountForm formFromBoxes() const;

    QLineEdit* server_;
    QLineEdit* port_;
    QCheckBox* ssl_;
    QLineEdit* timeout_;
    QCheckBox* auth_;
    QLineEdit* user_;
    QLineEdit* password_;
    QLineEdit* sender_;
    QString knownPassword_;
    QString keyringSilence_;  // the keyring did not answer the load: why
    bool placed_ = false;
};

}  // namespace belgeon
