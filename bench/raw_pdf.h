#pragma once

// The raw side of a printout comparison: a bare QPainter drawing given texts
// at given places, on an A4 PDF page without margins in Arial 10 (QPdfWriter)
// or on a preview canvas, with no renderer in between.

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSizeF>
#include <QString>

namespace belgeon::bench {

// One text a page shows: its left edge (or right end) and top in cm; a
// negative top puts it one text line below the text before.
struct DrawnText {
    QString text;
    double x, y;
    bool rightEnd;
};

// The texts in Arial of `points` on the painter's `device`, `perCmX` by
// `perCmY` device pixels to the cm.
inline void drawBareTexts(QPaintDevice& device, QPainter& painter, const QList<DrawnText>& texts, double points,
                          double perCmX, double perCmY) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    painter.setFont(QFont(font, &device));
    const QFontMetricsF metrics(font, &device);
    double y = 0;
    for (const DrawnText& t : texts) {
        y = t.y < 0 ? y + metrics.lineSpacing() : t.y * perCmY;
        const double x = t.rightEnd ? t.x * perCmX - metrics.horizontalAdvance(t.text) : t.x * perCmX;
        painter.drawText(QPointF(x, y + metrics.ascent()), t.text);
    }
}

// Writes the page to `path`; false when it was not written.
inline bool drawBarePdf(const QString& path, const QList<DrawnText>& texts) {
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    const double perCm = writer.resolution() / 2.54;
    drawBareTexts(writer, painter, texts, 10, perCm, perCm);
    return painter.end();
}

// A white preview canvas of `cm` at a screen's 96 dots to the inch.
inline QImage blankCanvas(const QSizeF& cm) {
    const double perCm = 96 / 2.54;
    QImage image(qRound(cm.width() * perCm), qRound(cm.height() * perCm), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(perCm * 100));
    image.setDotsPerMeterY(qRound(perCm * 100));
    image.fill(Qt::white);
    return image;
}

}  // namespace belgeon::bench
