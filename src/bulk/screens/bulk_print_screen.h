#pragma once

#include "bulk/bulk_print_request.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace belgeon {

// The bulk printing screen (Form31, "Toplu Fatura Yazdırma"): the series and
// the first and last invoice number, and "Yazdır". Its boxes are empty when it
// opens and keep their texts after a run.
class BulkPrintScreen : public QWidget, public BulkPrintRequestTaker {
    Q_OBJECT
public:
    explicit BulkPrintScreen(QWidget* parent = nullptr);

    void setRequest(const BulkPrintRequest& request) override;
    BulkPrintRequest request() const override;
    // Runs the bulk print with the boxes as they stand (BulkPrintJob), its
    // messages in message boxes.
    void yazdir() override;

private:
    QLineEdit* series_;
    QLineEdit* first_;
    QLineEdit* last_;
    QPushButton* print_;
};

}  // namespace belgeon
