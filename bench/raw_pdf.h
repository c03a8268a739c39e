#pragma once

// The raw side of a printout comparison: a bare QPdfWriter and QPainter
// drawing given texts at given places on an A4 page without margins, in
// Arial 10, with no renderer in between.

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

namespace belgeon::bench {

// One text a page shows: its left edge (or right end) and top in cm; a
// negative top puts it one text line below the text before.
struct DrawnText {
    QString text;
    double x, y;
    bool rightEnd;
};

// Writes the page to `path`; false when it was not written.
inline bool drawBarePdf(const QString& path, const QList<DrawnText>& texts) {
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    painter.setFont(QFont(font, &writer));
    const QFontMetricsF metrics(font, &writer);
    const double perCm = writer.resolution() / 2.54;
    double y = 0;
    for (const DrawnText& t : texts) {
        y = t.y < 0 ? y + metrics.lineSpacing() : t.y * perCm;
        const double x = t.rightEnd ? t.x * perCm - metrics.horizontalAdvance(t.text) : t.x * perCm;
        painter.drawText(QPointF(x, y + metrics.ascent()), t.text);
    }
    return painter.end();
}

}  // namespace belgeon::bench
