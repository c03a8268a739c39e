#pragma once

#include <QList>
#include <QWidget>

class QLineEdit;

namespace belgeon {

// Form22 "Etiket Ayarları": the nine captions printed in front of the invoice
// totals, in settings row 1 of the working database. "Kaydet" saves and closes.
class TotalCaptionsScreen : public QWidget {
    Q_OBJECT
public:
    explicit TotalCaptionsScreen(QWidget* parent = nullptr);
    void kaydet();

private:
    QList<QLineEdit*> boxes_;  // screen order
};

}  // namespace belgeon
