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
    // The twelve boxes of the settings' values, in the order of their established names.
    static QLineEdit* SettingsScreen::* const valueBoxes[12];

    QLineEdit* vatRate_ = nullptr;
    QLineEdit* databaseLocation_ = nullptr;
    QLineEdit* currencySymbol_ = nullptr;
    QLineEdit* currencyName_ = nullptr;
    QLineEdit* subunitSymbol_ = nullptr;
    QLineEdit* subunitName_ = nullptr;
    QLineEdit* amountDecimals_ = nullptr;
    QLineEdit* roundingDigits_ = nullptr;
    QLineEdit* invoiceSeries_ = nullptr;
    QLineEdit* waybillSeries_ = nullptr;
    QLineEdit* specialTaxCaption_ = nullptr;
    QLineEdit* specialTaxRate_ = nullptr;
    QLineEdit* withholdingNumerator_ = nullptr;
    QLineEdit* withholdingDenominator_ = nullptr;
    QCheckBox* decimalQuantities_ = nullptr;
    QCheckBox* vatOnSpecialTax_ = nullptr;
    QCheckBox* emailAfterPrint_ = nullptr;
    QCheckBox* roundingOn_ = nullptr;
    QCheckBox* pricesIncludeVat_ = nullptr;
    QPushButton* browse_ = nullptr;
    bool placed_ = false;
    bool filling_ = false;
};

}  // namespace belgeon
