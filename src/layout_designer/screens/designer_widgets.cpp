#include "layout_designer/screens/designer_widgets.h"

#include "db/stored_values.h"
#include "platform/forms/field_entry.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace belgeon::designerui {

using designer::cmToPixels;
using designer::pixelsToCm;

int px(double cm) { return int(std::lround(cmToPixels(cm))); }

QRect pxRect(const QRectF& cm) {
    return QRect(px(cm.x()), px(cm.y()), std::max(0, px(cm.width())), std::max(0, px(cm.height())));
}

Decimal decimalOf(double v) { return Decimal::fromPlain(QString::number(v, 'f', 6)).value_or(Decimal()); }

// A position or size as the boxes show it: two decimals in the locale's notation.
QString twoDecimals(double v) { return formatAmount(decimalOf(v), 2, NumberFormat::current(), false); }

// A measure in cm as a box holds it: "," or "." as the decimal mark, whatever the
// locale, so that "10,50" of the stored settings reads 10.5 everywhere.
std::optional<double> numberIn(const QLineEdit* box) {
    const auto d = commaReading(box->text());
    if (!d) return std::nullopt;
    return d->toDouble();
}

std::optional<QString> steppedBy(const QLineEdit* box, const Decimal& delta) {
    const auto d = commaReading(box->text());
    if (!d) return std::nullopt;
    return numberText(*d + delta, NumberFormat::current());
}

// The grid of a panel, its boxes close together.
QGridLayout* panelGrid(QFrame* panel) {
    auto* g = new QGridLayout(panel);
    g->setContentsMargins(4, 4, 4, 4);
    g->setHorizontalSpacing(3);
    g->setVerticalSpacing(2);
    return g;
}

}  // namespace belgeon::designerui
