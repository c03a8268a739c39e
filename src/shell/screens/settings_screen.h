#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace belgeon {

// Form11 "Sabit Tanımlar": edits the live settings store. What is typed here is
// what every reader sees until F2 saves or the screen closes without saving.
class SettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit SettingsScreen(QWidget* parent = nullptr);
    ~SettingsScreen() override;

    // Saves both settings rows, confirms and closes; a value that cannot be
    // stored is refused with its message and the screen stays open.
    void kaydet();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fillFromStore();
    QLineEdit* box(int index) const { return text1_[index]; }

    QLineEdit* text1_[12] = {};
    QLineEdit* withholdingNumerator_ = nullptr;
    QLineEdit* withholdingDenominator_ = nullptr;
    QCheckBox* check1_ = nullptr;  // decimal quantities
    QCheckBox* check2_ = nullptr;  // VAT on special tax
    QCheckBox* check3_ = nullptr;  // e-mail after printing
    QCheckBox* check4_ = nullptr;  // rounding
    QCheckBox* check5_ = nullptr;  // VAT-inclusive prices
    QPushButton* browse_ = nullptr;
    bool placed_ = false;
    bool filling_ = false;
};

}  // namespace belgeon
