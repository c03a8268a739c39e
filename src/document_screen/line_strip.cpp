/*
 * Empties a line strip after an add, keeping only its VAT rate.
 */
#include "document_screen/line_strip.h"

namespace belgeon {

void LineStrip::clearAfterAdd() {
    const QString keep = vatRate;
    *this = LineStrip{};
    vatRate = keep;
}

}  // namespace belgeon
