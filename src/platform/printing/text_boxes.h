#pragma once

// Where a text printed on a page target stands.

#include "platform/printing/page_target.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace belgeon {

// The lines of a text, cut at each line break (CR LF, LF or CR).
QStringList textLines(const QString& text);

// Where target.printText would draw `text` from (x, y) in the target's current
// font: one box per text line, in cm (an empty line's has no width).
QList<QRectF> textBoxes(const PageTarget& target, double x, double y, const QString& text);

}  // namespace belgeon
