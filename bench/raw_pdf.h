#pragma once

// The raw side of a printout comparison: the texts a drawing put on its page,
// taken once by a paint device that draws nothing, then drawn by a bare
// QPainter at the same places in the same fonts, on an A4 PDF page without
// margins (QPdfWriter) or on a preview canvas, with no renderer in between.

#include "platform/printing/page_target.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPageSize>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QSizeF>
#include <QString>
#include <QTextItem>
#include <QTransform>

#include <cmath>
#include <functional>
#include <memory>

namespace belgeon::bench {

// One text a page shows: where its baseline starts, in pixels of its device, and its font.
struct DrawnText {
    QString text;
    QPointF baseline;
    QFont font;
};

// A device of the same measures as another that draws nothing and keeps every
// text drawn on it. The pieces one drawText call gives its engine (runs of
// one script) are joined back into the one text.
class TextRecorder : public QPaintDevice {
public:
    explicit TextRecorder(const QPaintDevice& model) : engine_(std::make_unique<Engine>()) {
        for (const PaintDeviceMetric m :
             {PdmWidth, PdmHeight, PdmWidthMM, PdmHeightMM, PdmNumColors, PdmDepth, PdmDpiX, PdmDpiY,
              PdmPhysicalDpiX, PdmPhysicalDpiY, PdmDevicePixelRatio, PdmDevicePixelRatioScaled})
            metrics_[m] = measure(model, m);
    }
    QPaintEngine* paintEngine() const override { return engine_.get(); }
    const QList<DrawnText>& texts() const { return engine_->texts; }

protected:
    int metric(PaintDeviceMetric m) const override { return metrics_[m]; }

private:
    static int measure(const QPaintDevice& d, PaintDeviceMetric m) {
        switch (m) {
        case PdmWidth: return d.width();
        case PdmHeight: return d.height();
        case PdmWidthMM: return d.widthMM();
        case PdmHeightMM: return d.heightMM();
        case PdmNumColors: return d.colorCount();
        case PdmDepth: return d.depth();
        case PdmDpiX: return d.logicalDpiX();
        case PdmDpiY: return d.logicalDpiY();
        case PdmPhysicalDpiX: return d.physicalDpiX();
        case PdmPhysicalDpiY: return d.physicalDpiY();
        case PdmDevicePixelRatio: return int(d.devicePixelRatio());
        case PdmDevicePixelRatioScaled: return int(std::lround(d.devicePixelRatio() * devicePixelRatioFScale()));
        }
        return 0;
    }

    class Engine : public QPaintEngine {
    public:
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override {
            if (state.state() & DirtyTransform) transform_ = state.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            const QPointF at = transform_.map(p);
            if (!texts.isEmpty() && continues(at, item.font())) {
                texts.last().text += item.text();
            } else {
                texts.append({item.text(), at, item.font()});
            }
            end_ = at + QPointF(item.width(), 0);
        }
        Type type() const override { return User; }

        QList<DrawnText> texts;

    private:
        // The piece starts where the text before it ended, on its baseline, in its font.
        bool continues(const QPointF& at, const QFont& font) const {
            constexpr double kSamePlace = 0.01;
            return std::abs(at.y() - end_.y()) < kSamePlace && std::abs(at.x() - end_.x()) < kSamePlace &&
                   font == texts.last().font;
        }
        QTransform transform_;
        QPointF end_;
    };

    std::unique_ptr<Engine> engine_;
    int metrics_[PdmDevicePixelRatioScaled + 1] = {};
};

// The texts drawn on `device` by a bare painter.
inline void drawBareTexts(QPaintDevice& device, QPainter& painter, const QList<DrawnText>& texts) {
    const QFont* font = nullptr;
    for (const DrawnText& t : texts) {
        if (!font || *font != t.font) {
            font = &t.font;
            painter.setFont(QFont(t.font, &device));
        }
        painter.drawText(t.baseline, t.text);
    }
}

// The A4 page without margins at a high-resolution printer's 1200 dots to the
// inch that the renderer's PDF page has.
inline void setUpPdf(QPdfWriter& writer) {
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
}

// Writes the page to `path`; false when it was not written.
inline bool drawBarePdf(const QString& path, const QList<DrawnText>& texts) {
    QPdfWriter writer(path);
    setUpPdf(writer);
    QPainter painter(&writer);
    drawBareTexts(writer, painter, texts);
    return painter.end();
}

// What `draw` puts on the renderer's PDF page (an A4 paper without margins,
// as PageTarget::forPdf makes it): the same measures, recorded.
inline QList<DrawnText> pdfPageTexts(const std::function<void(PageTarget&)>& draw) {
    QBuffer nowhere;
    QPdfWriter model(&nowhere);
    setUpPdf(model);
    TextRecorder recorder(model);
    const QSizeF paperCm = QPageSize(QPageSize::A4).size(QPageSize::Millimeter) / 10;
    const std::unique_ptr<PageTarget> page =
        PageTarget::forCanvas(&recorder, paperCm, paperCm * (model.resolution() / 2.54));
    draw(*page);
    return recorder.texts();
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
