#pragma once

// The small widgets and readings the layout designer's parts share: measures
// on the canvas in pixels, positions as the boxes show them, and the boxes,
// captions, panels and buttons of its left column.

#include "db/decimal.h"
#include "layout/designer_geometry.h"
#include "platform/forms/screen_kit.h"

#include <QRect>
#include <QString>

#include <optional>

class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace belgeon::designerui {

// Centimetres on the canvas in whole pixels.
int px(double cm);
QRect pxRect(const QRectF& cm);

Decimal decimalOf(double v);
// A position or size as the boxes show it: two decimals in the locale's notation.
QString twoDecimals(double v);
// A measure in cm as a box holds it: "," or "." as the decimal mark, whatever the
// locale, so that "10,50" of the stored settings reads 10.5 everywhere.
std::optional<double> numberIn(const QLineEdit* box);
// The box's measure moved by `delta`, as the box shows it; nothing when the box holds no number.
std::optional<QString> steppedBy(const QLineEdit* box, const Decimal& delta);

// A line box with the program's limit.
using forms::lineBox;
// The settings panels: sunken, in the designer's own colours.
inline constexpr forms::PanelLook kPanelLook{.systemColours = false, .sunken = true};
// The grid of a panel, its boxes close together.
QGridLayout* panelGrid(QFrame* panel);

}  // namespace belgeon::designerui
