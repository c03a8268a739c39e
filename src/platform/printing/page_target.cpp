/*
 * Draws text, lines and pictures placed in centimetres onto a paint device, converting each
 * position to device pixels, with a PDF writer and a preview canvas as the two concrete devices
 * here. The painter is begun lazily by ensureBegun on the first drawing and ended by endDocument;
 * once error_ is set, every drawing call does nothing. Font measurements are cached per thread,
 * keyed by font and by device kind and resolution, so successive targets on one thread share them.
 * Subclasses supply the device, pixels per centimetre, the printable area, the begin message and
 * the paging hooks.
 */
#include "platform/printing/page_target.h"
#include "platform/printing/text_boxes.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QRegularExpression>
#include <QTransform>
#include <algorithm>

namespace belgeon {

// Text without breaks is returned whole, so an empty string still yields one empty line and
// printText advances one line; CR LF is tried first in the pattern so "a\r\nb" gives two lines,
// not three.
QStringList textLines(const QString& text) {
    if (!text.contains(u'\r') && !text.contains(u'\n')) return {text};
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return text.split(breaks);
}

namespace {

// A PDF file, written at the resolution of a high-resolution printer.
class PdfTarget : public PageTarget {
public:
    PdfTarget(const QString& path, const QPageSize& paper, const QMarginsF& marginsCm)
        : path_(path), writer_(path) {
        // At 1200 dpi one centimetre is 1200 / 2.54 ≈ 472.4 device pixels, the value pixelsPerCm
        // returns.
        writer_.setResolution(1200);
        writer_.setPageSize(paper.isValid() ? paper : QPageSize(QPageSize::A4));
        // Margins arrive in centimetres and are given in millimetres: 1.5 cm becomes 15 mm.
        writer_.setPageMargins(QMarginsF(marginsCm.left() * 10, marginsCm.top() * 10, marginsCm.right() * 10,
                                         marginsCm.bottom() * 10),
                               QPageLayout::Millimeter);
    }
    // Abandoning here, before writer_ is destroyed, ends the painter while its device still
    // exists; the base destructor runs only after the members are gone.
    ~PdfTarget() override { abandon(); }

    QRectF printableAreaPoints() const override { return writer_.pageLayout().paintRect(QPageLayout::Point); }

protected:
    // device() is const, but QPainter::begin needs a non-const device.
    QPaintDevice* device() const override { return const_cast<QPdfWriter*>(&writer_); }
    QSizeF pixelsPerCm() const override {
        const double perCm = writer_.resolution() / 2.54;
        return {perCm, perCm};
    }
    QSizeF printableAreaCm() const override {
        return writer_.pageLayout().paintRect(QPageLayout::Millimeter).size() / 10.0;
    }
    QString beginError() const override { return QStringLiteral("PDF dosyası yazılamadı: %1").arg(path_); }
    bool hasPages() const override { return true; }
    bool startNextPage() override { return writer_.newPage(); }

private:
    QString path_;
    QPdfWriter writer_;
};

// A preview canvas: one unit is one centimetre of the paper.
class CanvasTarget : public PageTarget {
public:
    CanvasTarget(QPaintDevice* device, const QSizeF& paperCm, const QSizeF& pixelSize)
        : canvas_(device), paperCm_(paperCm) {
        // An empty pixelSize falls back to the device's own size: an 800 × 1131 canvas for 21 ×
        // 29.7 cm paper gives about 38.1 pixels per cm each way.
        pixels_ = pixelSize.isEmpty() && device ? QSizeF(device->width(), device->height()) : pixelSize;
        // The error makes failed() true, so ensureBegun never starts painting on an unusable
        // canvas.
        if (!device || paperCm.isEmpty() || pixels_.isEmpty())
            setError(QStringLiteral("Önizleme alanı kullanılamıyor."));
    }
    ~CanvasTarget() override { abandon(); }

    // The whole canvas is printable: 21 cm becomes 21 × 72 / 2.54 ≈ 595.3 points.
    QRectF printableAreaPoints() const override { return QRectF(QPointF(0, 0), paperCm_ * kPointsPerCm); }

protected:
    QPaintDevice* device() const override { return canvas_; }
    QSizeF pixelsPerCm() const override {
        return {pixels_.width() / paperCm_.width(), pixels_.height() / paperCm_.height()};
    }
    QSizeF printableAreaCm() const override { return paperCm_; }
    QString beginError() const override { return QStringLiteral("Önizleme alanı kullanılamıyor."); }

private:
    QPaintDevice* canvas_;
    QSizeF paperCm_;
    QSizeF pixels_;
};

}  // namespace

// Every target starts in 8-point Arial, with a sans-serif hint for systems without it.
PageTarget::PageTarget() : font_(QStringLiteral("Arial")) {
    font_.setPointSizeF(8);
    font_.setStyleHint(QFont::SansSerif);
}

PageTarget::~PageTarget() {
    if (painter_ && painter_->isActive()) painter_->end();
}

// abandonDocument runs before end so the device can drop the document instead of sending it.
void PageTarget::abandon() {
    // A document that was never ended is not sent.
    if (painter_ && painter_->isActive()) {
        abandonDocument();
        painter_->end();
    }
}

std::unique_ptr<PageTarget> PageTarget::forPdf(const QString& path, const QPageSize& paper,
                                               const QMarginsF& marginsCm) {
    return std::make_unique<PdfTarget>(path, paper, marginsCm);
}

std::unique_ptr<PageTarget> PageTarget::forCanvas(QPaintDevice* device, const QSizeF& paperCm,
                                                  const QSizeF& pixelSize) {
    return std::make_unique<CanvasTarget>(device, paperCm, pixelSize);
}

// Order matters: an earlier failure stops everything, an active painter is reused, and only then
// may the subclass veto the start. After begin the painter has no font and an identity transform,
// so the font is marked stale and the scale reapplied.
bool PageTarget::ensureBegun() {
    if (failed()) return false;
    if (painter_ && painter_->isActive()) return true;
    if (!readyToBegin()) return false;
    if (!painter_) painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(device())) {
        error_ = beginError();
        return false;
    }
    fontChanged();
    applyDrawingScale();
    painter_->setRenderHint(QPainter::Antialiasing);
    painter_->setRenderHint(QPainter::TextAntialiasing);
    return true;
}

void PageTarget::setDrawingScale(double factor) {
    // A zero or negative factor means no scaling.
    drawingScale_ = factor > 0 ? factor : 1;
    applyDrawingScale();
}

// With no active painter the factor is only stored; ensureBegun and newPage apply it later.
void PageTarget::applyDrawingScale() {
    if (painter_ && painter_->isActive())
        painter_->setWorldTransform(QTransform::fromScale(drawingScale_, drawingScale_));
}

// Drops this target's metrics and its handle on the shared measures; the thread's cache itself is
// kept for other fonts and targets.
void PageTarget::fontChanged() {
    metrics_.reset();
    measures_.reset();
    painterHasFont_ = false;
}

// Measures in device pixels, each text measured once; what is kept stays small
// (a few megabytes a font).
struct PageTarget::Measures {
    QHash<QString, double> widths;
    QHash<QString, QRectF> inks;
    QHash<QString, QList<QRectF>> letters;  // a box per letter: fewer lines kept
    // Limits: distinct lines kept for widths and ink boxes, lines kept for per-letter boxes, and
    // font–device combinations kept per thread.
    static constexpr qsizetype kLinesKept = 16384, kLettersKept = 2048, kFontsKept = 16;

    template <typename T, typename Measure>
    static const T& kept(QHash<QString, T>& known, const QString& text, Measure measure, qsizetype most = kLinesKept) {
        // A table that is full is cleared whole before the new entry goes in: the 16385th distinct
        // line empties the other 16384. The returned reference stays valid only until the next
        // insertion into the same table.
        if (const auto it = known.constFind(text); it != known.constEnd()) return *it;
        if (known.size() >= most) known.clear();
        return *known.insert(text, measure());
    }
    // Each font's measures on one kind of device at one resolution, for this thread.
    using ByFont = QHash<QString, std::shared_ptr<Measures>>;
    // Each thread has its own map, so the caches are never shared between threads and need no
    // locking.
    static ByFont& ofThisThread() {
        thread_local ByFont byFont;
        return byFont;
    }
};

const QFontMetricsF& PageTarget::metrics() const {
    const QPaintDevice* d = device();
    // A different device pointer rebuilds the metrics and drops measures_, whose key depends on
    // the device.
    if (!metrics_ || metricsDevice_ != d) {
        metrics_.emplace(font_, d);
        metricsDevice_ = d;
        measures_.reset();
    }
    return *metrics_;
}

PageTarget::Measures& PageTarget::measures() const {
    // Called first so that a device change has already reset measures_.
    metrics();
    Measures::ByFont& byFont = Measures::ofThisThread();
    // The address of the thread-local map tells whether measures_ was found on this thread.
    if (measures_ && measuresThread_ == &byFont) return *measures_;
    const QPaintDevice* d = device();
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(font_.key())
                            .arg(d ? d->devType() : 0)
                            .arg(d ? d->logicalDpiX() : 0)
                            .arg(d ? d->logicalDpiY() : 0);
    // The lookup inserts an empty entry, so the size check below counts the new key too.
    std::shared_ptr<Measures>& known = byFont[key];
    if (!known) {
        if (byFont.size() > Measures::kFontsKept) {
            // With more than 16 entries the map is emptied and the lookup retried; targets already
            // holding a shared_ptr keep their measures alive.
            byFont.clear();
            return measures();
        }
        known = std::make_shared<Measures>();
    }
    measures_ = known;
    measuresThread_ = &byFont;
    return *measures_;
}

double PageTarget::lineWidth(const QString& line) const {
    const QFontMetricsF& fm = metrics();
    return Measures::kept(measures().widths, line, [&] { return fm.horizontalAdvance(line); });
}

void PageTarget::setFontName(const QString& name) {
    if (font_.family() == name) return;
    font_.setFamily(name);
    fontChanged();
}

void PageTarget::setFontSize(double points) {
    // Zero, negative or unchanged sizes are ignored, so cached metrics survive.
    if (points <= 0 || points == font_.pointSizeF()) return;
    font_.setPointSizeF(points);
    fontChanged();
}

void PageTarget::setFont(const QString& name, double points) {
    setFontName(name);
    setFontSize(points);
}

void PageTarget::setFontBold(bool bold) {
    if (font_.bold() == bold) return;
    font_.setBold(bold);
    fontChanged();
}

double PageTarget::textHeight() const {
    if (!device()) return 0;
    // Line spacing includes the font's leading: 100 pixels at 472.4 pixels per cm is about 0.21
    // cm.
    return metrics().lineSpacing() / pixelsPerCm().height();
}

double PageTarget::textWidth(const QString& text) const {
    if (!device()) return 0;
    double widest = 0;
    for (const QString& line : textLines(text)) widest = std::max(widest, lineWidth(line));
    return widest / pixelsPerCm().width();
}

double PageTarget::letterHeight() const {
    if (!device()) return 0;
    return metrics().height() / pixelsPerCm().height();
}

// tightBoundingRect is measured from the baseline, its top negative; adding the ascent moves it to
// printText's top-of-line origin: ascent 80 with ink top −70 puts the box 10 pixels down.
QRectF PageTarget::letterBox(const QString& line) const {
    if (!device() || line.isEmpty()) return {};
    const QFontMetricsF& fm = metrics();
    const QRectF ink = Measures::kept(measures().inks, line, [&] { return fm.tightBoundingRect(line); });
    if (ink.isEmpty()) return {};
    const QSizeF perCm = pixelsPerCm();
    return {ink.left() / perCm.width(), (fm.ascent() + ink.top()) / perCm.height(), ink.width() / perCm.width(),
            ink.height() / perCm.height()};
}

QList<QRectF> PageTarget::eachLetterBox(const QString& line) const {
    QList<QRectF> boxes;
    if (!device() || line.isEmpty()) return boxes;
    const QList<QRectF>& inDevice = Measures::kept(measures().letters, line, [&] {
        QList<QRectF> found;
        // The font is tied to the device as in printText, and the line is laid out at an
        // unreachable width so it never wraps.
        QTextLayout layout(line, QFont(font_, device()), device());
        layout.beginLayout();
        QTextLine l = layout.createLine();
        if (!l.isValid()) return found;
        l.setLineWidth(1e9);
        layout.endLayout();
        const double ascent = metrics().ascent();
        for (const QGlyphRun& run : layout.glyphRuns()) {
            const QRawFont font = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> at = run.positions();
            for (qsizetype i = 0; i < glyphs.size() && i < at.size(); ++i) {
                const QRectF ink = font.boundingRect(glyphs[i]);
                if (ink.isEmpty()) continue;
                // Each glyph's origin is on the baseline, which printText puts at the font's ascent.
                found.append(QRectF(at[i].x() + ink.left(), ascent + ink.top(), ink.width(), ink.height()));
            }
        }
        return found;
    }, Measures::kLettersKept);
    // Boxes are cached in device pixels and converted to centimetres on each call.
    const QSizeF perCm = pixelsPerCm();
    boxes.reserve(inDevice.size());
    for (const QRectF& b : inDevice)
        boxes.append(QRectF(b.left() / perCm.width(), b.top() / perCm.height(), b.width() / perCm.width(),
                            b.height() / perCm.height()));
    return boxes;
}

// One box per line of text, stacked one line height apart from (x, y), each as wide as its own
// line.
QList<QRectF> textBoxes(const PageTarget& target, double x, double y, const QString& text) {
    QList<QRectF> boxes;
    const QStringList lines = textLines(text);
    const double height = target.textHeight();
    for (qsizetype i = 0; i < lines.size(); ++i)
        boxes.append(QRectF(x, y + double(i) * height, target.textWidth(lines[i]), height));
    return boxes;
}

void PageTarget::printText(const QString& text) {
    const QStringList lines = textLines(text);
    // Measured before beginning, so even when drawing fails the position still advances by the
    // same lines.
    const double lineHeight = textHeight();
    const bool drawing = ensureBegun();
    const QSizeF perCm = drawing ? pixelsPerCm() : QSizeF();
    double ascent = 0;
    if (drawing) {
        // The device-bound font is given to the painter once after each begin or font change.
        if (!painterHasFont_) {
            painter_->setFont(QFont(font_, device()));
            painterHasFont_ = true;
        }
        painter_->setPen(Qt::black);
        ascent = metrics().ascent();
    }
    for (int i = 0; i < lines.size(); ++i) {
        if (drawing && !lines[i].isEmpty())
            painter_->drawText(QPointF(x_ * perCm.width(), y_ * perCm.height() + ascent), lines[i]);
        y_ += lineHeight;
    }
    x_ = 0;
}

void PageTarget::drawLine(double x1, double y1, double x2, double y2, const QColor& color) {
    if (!ensureBegun()) return;
    const QSizeF perCm = pixelsPerCm();
    QPen pen(color);
    // A zero-width pen is cosmetic in Qt: one device pixel wide whatever the scale.
    pen.setWidth(0);
    painter_->setPen(pen);
    painter_->drawLine(QPointF(x1 * perCm.width(), y1 * perCm.height()),
                       QPointF(x2 * perCm.width(), y2 * perCm.height()));
}

void PageTarget::drawImage(const QImage& image, double x, double y, double width, double height) {
    // A null picture neither draws nor starts a document.
    if (image.isNull() || !ensureBegun()) return;
    const QSizeF perCm = pixelsPerCm();
    painter_->drawImage(
        QRectF(x * perCm.width(), y * perCm.height(), width * perCm.width(), height * perCm.height()), image);
}

bool PageTarget::newPage() {
    // A canvas refuses before beginning anything; on a paged device with nothing drawn yet this
    // begins the document, so the call adds a page after an empty first one.
    if (!hasPages() || !ensureBegun()) return false;
    if (!startNextPage()) {
        error_ = QStringLiteral("Yeni sayfa başlatılamadı.");
        return false;
    }
    // The scale is reapplied for the new page.
    applyDrawingScale();
    x_ = 0;
    y_ = 0;
    return true;
}

bool PageTarget::endDocument() {
    if (painter_ && painter_->isActive()) {
        // An earlier error is kept as the first failure; a clean end still asks the device whether
        // it refused the job.
        if (!painter_->end()) {
            if (!failed()) error_ = QStringLiteral("Yazdırma tamamlanamadı.");
        } else if (!failed()) {
            error_ = refusalOfEndedDocument();
        }
    }
    // The painter is kept: the next drawing begins a new document on it.
    x_ = 0;
    y_ = 0;
    return !failed();
}

}  // namespace belgeon
