#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace belgeon::docui {

// The customer boxes of a document's header.
struct CustomerBoxes {
    QComboBox* code;          // Combo1
    QComboBox* title;         // Combo2
    QPlainTextEdit* address1;  // Text11
    QLineEdit* address2;      // Text16
    QLineEdit* taxOffice;     // Text2
    QLineEdit* taxNumber;     // Text18

    // The customer of an invoice's or a waybill's header into the boxes, and back.
    template <class Header>
    void show(const Header& h) const {
        code->setEditText(h.customerCode);
        title->setEditText(h.customerTitle);
        address1->setPlainText(h.address1);
        address2->setText(h.address2);
        taxOffice->setText(h.taxOffice);
        taxNumber->setText(h.taxNumber);
    }
    template <class Header>
    void read(Header& h) const {
        h.customerCode = code->currentText();
        h.customerTitle = title->currentText();
        h.address1 = address1->toPlainText();
        h.address2 = address2->text();
        h.taxOffice = taxOffice->text();
        h.taxNumber = taxNumber->text();
    }
};

}  // namespace belgeon::docui
