#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolBar;

namespace belgeon {

// The product card (Form8): creates, edits and deletes one product.
class ProductCard : public QWidget {
    Q_OBJECT
public:
    explicit ProductCard(QWidget* parent = nullptr);
    ~ProductCard() override;

    // Loads the first product whose code ("kod") or name ("ad") matches `value`
    // as a pattern; nothing changes when none does.
    void stokbul(const QString& value, const QString& searchBy);
    void kaydet();
    // Deletes the loaded product (the one last loaded, whatever the code box holds now).
    void sil();
    void reset();

    const QString& kartDurumu() const { return kartDurumu_; }
    const QString& eskiKod() const { return eskiKod_; }

private:
    void openPicker();

    QString kartDurumu_ = QStringLiteral("yeni");
    QString eskiKod_;
    QToolBar* toolbar_;
    QComboBox* codeBox_;
    QComboBox* nameBox_;
    QPushButton* codePick_;
    QPushButton* namePick_;
    QLineEdit* price_;
    QLineEdit* unit_;
    QLineEdit* vatRate_;
    int handoverToken_ = 0;
    bool loading_ = false;
};

}  // namespace belgeon
