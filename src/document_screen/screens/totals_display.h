#pragma once

// The totals boxes of a document screen.

#include "document_screen/totals_boxes.h"

#include <QHash>

class QLabel;
class QLineEdit;
class QWidget;

namespace belgeon::docui {

// A totals box, read-only, 285 twips high, its caption kept in `captions`.
QLineEdit* totalBox(QWidget* screen, QHash<QWidget*, QLabel*>& captions, const char* name, const char* caption,
                    const char* captionName, int widthTwips);
// The totals boxes of a document screen; a box the screen lacks stays null
// (and its text empty).
struct TotalsDisplay {
    QLineEdit* subtotal = nullptr;
    QLineEdit* discount = nullptr;
    QLineEdit* specialTax = nullptr;
    QLineEdit* vat = nullptr;
    QLineEdit* withheldVat = nullptr;
    QLineEdit* collectedVat = nullptr;
    QLineEdit* grandTotal = nullptr;
    QLineEdit* toCollect = nullptr;
    QLabel* words = nullptr;  // Label4, after "Yalnız;"

    TotalsBoxes read() const;
    // Writes the boxes whose text differs, and the words.
    void show(const TotalsBoxes& totals) const;
};

}  // namespace belgeon::docui
