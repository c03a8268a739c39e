#pragma once

// What the printout benchmarks share: a folder for their files, layout rows,
// our renderer's page on a PDF, and the bare side of the comparison: the texts
// a page shows drawn with a plain QPainter at the same places, on a PDF page
// or on a preview canvas.

#include "db/records.h"
#include "layout/render_layout.h"
#include "platform/printing/page_target.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSizeF>
#include <QString>

#include <cmath>
#include <optional>

namespace belgeon::bench {

// A file of that name in a folder that lasts as long as the program.
inline QString benchFile(const QString& name) {
    static QTemporaryDir dir;
    return QDir(dir.path()).filePath(name);
}

// A layout row.
inline LayoutFieldRecord place(qint64 id, const char* key, double x, double y, std::optional<double> width = {}) {
    LayoutFieldRecord r;
    r.id = id;
    r.alan_adi = QString::fromLatin1(key);
    r.dikey = x;
    r.yatay = y;
    r.en = width;
    return r;
}

// Our side: the document drawn by the renderer on an A4 PDF in Arial 10, per iteration.
inline void renderToPdf(benchmark::State& state, const DocumentSnapshot& data, const RenderConfiguration& config) {
    const QString path = benchFile(QStringLiteral("ours.pdf"));
    for (auto _ : state) {
        auto page = PageTarget::forPdf(path, QPageSize(QPageSize::A4));
        page->setFont(QStringLiteral("Arial"), 10);
        render_layout(*page, data, config);
        if (!page->endDocument()) state.SkipWithError("not written");
    }
}

// One text a page shows: its left edge (or right end) and top in cm; a top
// below 0 is one text line below the text before.
struct DrawnText {
    QString text;
    double x, y;
    bool rightEnd = false;
};

// The texts on `device` in Arial of `points`, at `perCmX` by `perCmY` pixels to the cm.
inline void drawBare(QPaintDevice& device, QPainter& painter, const QList<DrawnText>& texts, double points,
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

// The bare side: an A4 PDF at 1200 dots to the inch, without margins, of the
// texts in Arial 10, per iteration.
inline void barePdf(benchmark::State& state, const QList<DrawnText>& texts) {
    const QString path = benchFile(QStringLiteral("bare.pdf"));
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setResolution(1200);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        const double perCm = writer.resolution() / 2.54;
        drawBare(writer, painter, texts, 10, perCm, perCm);
        if (!painter.end()) state.SkipWithError("not written");
    }
}

// A white picture of `cm` at a screen's 96 dots to the inch.
inline QImage blankCanvas(const QSizeF& cm) {
    const double perCm = 96 / 2.54;
    QImage image(qRound(cm.width() * perCm), qRound(cm.height() * perCm), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(perCm * 100));
    image.setDotsPerMeterY(qRound(perCm * 100));
    image.fill(Qt::white);
    return image;
}

}  // namespace belgeon::bench
