/*
 * Creates the read-only totals boxes with their captions, and copies the totals between these
 * boxes and a TotalsBoxes value.
 */
#include "document_screen/screens/totals_display.h"

#include "platform/forms/screen_kit.h"

#include <QLabel>
#include <QLineEdit>

#include <utility>

namespace belgeon::docui {

using forms::textOf;

// The caption is stored under its box as key, so building a second caption for the same box
// replaces the first. The width is given in twips and converted by forms::twips.
QLineEdit* totalBox(QWidget* screen, QHash<QWidget*, QLabel*>& captions, const char* name, const char* text,
                    const char* captionName, int widthTwips) {
    QLineEdit* e = forms::lineBox(screen, name);
    e->setReadOnly(true);
    captions.insert(e, forms::caption(screen, QString::fromUtf8(text), e, captionName));
    e->resize(forms::twips(widthTwips), forms::twips(285));
    return e;
}

// `words` is read without a null check and must exist. `taxBase` has no box and comes back empty.
TotalsBoxes TotalsDisplay::read() const {
    TotalsBoxes t;
    t.subtotal = textOf(subtotal);
    t.discount = textOf(discount);
    t.specialTax = textOf(specialTax);
    t.vat = textOf(vat);
    t.withheldVat = textOf(withheldVat);
    t.collectedVat = textOf(collectedVat);
    t.grandTotal = textOf(grandTotal);
    t.toCollect = textOf(toCollect);
    t.words = words->text();
    return t;
}

// Null boxes are skipped and matching boxes left alone. `words` is always written, and `taxBase`
// is never shown.
void TotalsDisplay::show(const TotalsBoxes& t) const {
    const std::pair<QLineEdit*, const QString*> boxes[] = {
        {subtotal, &t.subtotal},         {discount, &t.discount},     {specialTax, &t.specialTax},
        {vat, &t.vat},                   {withheldVat, &t.withheldVat}, {collectedVat, &t.collectedVat},
        {grandTotal, &t.grandTotal},     {toCollect, &t.toCollect}};
    for (const auto& [e, text] : boxes) {
        if (e && e->text() != *text) e->setText(*text);
    }
    words->setText(t.words);
}

}  // namespace belgeon::docui
