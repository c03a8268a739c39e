#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolBar;

namespace belgeon {

// The customer card (Form2): creates, edits and deletes one customer.
class CustomerCard : public QWidget {
    Q_OBJECT
public:
    explicit CustomerCard(QWidget* parent = nullptr);
    ~CustomerCard() override;

    // Loads a customer by "kod" (code) or "unvan" (title); nothing changes when none is found.
    void musteribul(const QString& value, const QString& searchBy);
    // Checks and saves the card, then tells the other screens and starts anew.
    void kaydet();
    // Deletes the loaded customer after a question.
    void sil();
    // Starts a new record (the card's reset).
    void reset();

    // "yeni" or "eski".
    const QString& kartDurumu() const { return kartDurumu_; }

private:
    void openPicker();
    QWidget* afterEmail();

    QString kartDurumu_ = QStringLiteral("yeni");
    QToolBar* toolbar_;
    QComboBox* codeBox_;
    QComboBox* titleBox_;
    QPushButton* codePick_;
    QPushButton* titlePick_;
    QPlainTextEdit* address1_;
    QLineEdit* address2_;
    QLineEdit* taxOffice_;
    QLineEdit* taxNumber_;
    QLineEdit* phone_;
    QLineEdit* fax_;
    QLineEdit* email_;
    int handoverToken_ = 0;
    bool loading_ = false;
};

}  // namespace belgeon
