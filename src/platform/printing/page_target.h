#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>

class QPaintDevice;
class QPainter;

namespace belgeon {

// Points in one centimetre.
inline constexpr double kPointsPerCm = 72.0 / 2.54;

// The drawing surface of every printout: a printer page, a PDF file or a preview
// canvas, measured in centimetres from the top-left corner of the printable area
// (on a canvas: of the canvas). It keeps a current position and a current font.
// A document begins with the first drawing and ends with endDocument(); drawing
// after that begins the next document (the next print job).
// The PDF file and the canvas are here (Qt Gui); a printer page is a
// PrinterTarget (printer_target.h, Qt Print Support).
class PageTarget {
public:
    // A PDF file of the given paper; `marginsCm` are the unprintable edges (origin
    // of the coordinates is the top-left corner inside them).
    static std::unique_ptr<PageTarget> forPdf(const QString& path, const QPageSize& paper,
                                              const QMarginsF& marginsCm = {});
    // A preview canvas whose extent is `paperCm` (the paper's width and height in
    // cm): one unit is one centimetre of paper, whatever the canvas's pixel size
    // (`pixelSize`; empty: the device's own size). Fonts keep their point size on
    // the device. The device must outlive the target. One page only.
    static std::unique_ptr<PageTarget> forCanvas(QPaintDevice* device, const QSizeF& paperCm,
                                                 const QSizeF& pixelSize = {});

    virtual ~PageTarget();
    PageTarget(const PageTarget&) = delete;
    PageTarget& operator=(const PageTarget&) = delete;

    // Current position in cm.
    void setX(double cm) { x_ = cm; }
    void setY(double cm) { y_ = cm; }
    double x() const { return x_; }
    double y() const { return y_; }

    // Current font: a family name ("Arial" resolves to a metric-compatible font)
    // and a size in points.
    void setFontName(const QString& name);
    void setFontSize(double points);
    void setFont(const QString& name, double points);
    QString fontName() const { return font_.family(); }
    double fontSize() const { return font_.pointSizeF(); }
    void setFontBold(bool bold);

    // Draws the text with its top-left corner at the current position, then moves
    // to the start of the next line: X becomes 0 and Y grows by one line of the
    // current font. Line breaks in the text (CR LF, LF or CR) start further lines
    // at the X the text started at.
    void printText(const QString& text);
    // Width of the text in the current font, in cm (the widest line).
    double textWidth(const QString& text) const;
    // Height of one text line of the current font, in cm.
    double textHeight() const;
    // Height of the current font's letters: its ascent to its descent, without the line gap, in cm.
    double letterHeight() const;
    // Where the letters of one text line stand when printText draws it from
    // (0, 0), in cm: the box around all of them (empty for a blank line).
    QRectF letterBox(const QString& line) const;
    // The same, one box per letter (blanks have none).
    QList<QRectF> eachLetterBox(const QString& line) const;
    // A line between two points in cm.
    void drawLine(double x1, double y1, double x2, double y2, const QColor& color = Qt::black);
    // A picture stretched over the rectangle (cm).
    void drawImage(const QImage& image, double x, double y, double width, double height);

    // Starts a new page (printer and PDF); the position goes to (0, 0). False on a
    // canvas or when the document could not be started.
    bool newPage();
    // Ends the document: a PDF is written, a printer job is sent. True when nothing
    // failed (also when nothing was drawn: then nothing is sent); false, with the
    // reason in errorText(), when the print system refused the job.
    bool endDocument();

    // Draws what follows at `factor` times its size toward the corner of the
    // printable area: positions, lines, pictures and texts alike. Positions and
    // measures (textWidth, textHeight) stay in centimetres of the drawing; the
    // printable area (scaleWidth, scaleHeight) is in centimetres of paper.
    void setDrawingScale(double factor);

    // Width and height of the printable area in cm (the printer's scale width and height).
    double scaleWidth() const { return printableAreaCm().width(); }
    double scaleHeight() const { return printableAreaCm().height(); }
    // The printable area within the paper, in points from the paper's top-left corner.
    virtual QRectF printableAreaPoints() const = 0;

    // The first failure (printer missing, job refused, file not writable): drawing
    // after a failure does nothing.
    bool failed() const { return !error_.isEmpty(); }
    QString errorText() const { return error_; }

protected:
    PageTarget();
    // The device drawn on; nothing when there is none.
    virtual QPaintDevice* device() const = 0;
    // Device pixels in one centimetre of paper.
    virtual QSizeF pixelsPerCm() const = 0;
    // The size of the printable area in cm.
    virtual QSizeF printableAreaCm() const = 0;
    // Called before the painter begins on the device; false (with the error set) to stop.
    virtual bool readyToBegin() { return true; }
    // The message when the painter cannot begin on the device.
    virtual QString beginError() const = 0;
    // A paged device (printer, PDF) starts its next page; false when that fails.
    virtual bool hasPages() const { return false; }
    virtual bool startNextPage() { return false; }
    // Drops a document that was begun but never ended.
    virtual void abandonDocument() {}
    // Right after a document was ended: why the device did not take it (a print
    // system refusing the job), or nothing when it did.
    virtual QString refusalOfEndedDocument() const { return {}; }
    void setError(const QString& error) { error_ = error; }

    // Ends painting, when it was begun, without sending anything (for the
    // destructors of targets whose device goes first).
    void abandon();

private:
    bool ensureBegun();
    struct Measures;
    // The metrics of the current font on the device, kept until the font or the device changes.
    const QFontMetricsF& metrics() const;
    // What the current font has measured on a device like this one, shared by
    // every target of this thread (a preview redraws on a new target each time).
    Measures& measures() const;
    // The width of one line in device pixels, each text measured once in each font.
    double lineWidth(const QString& line) const;
    void fontChanged();
    void applyDrawingScale();

    std::unique_ptr<QPainter> painter_;
    QFont font_;
    mutable std::optional<QFontMetricsF> metrics_;
    mutable const QPaintDevice* metricsDevice_ = nullptr;
    mutable std::shared_ptr<Measures> measures_;
    mutable const void* measuresThread_ = nullptr;
    bool painterHasFont_ = false;
    double x_ = 0;
    double y_ = 0;
    double drawingScale_ = 1;
    QString error_;
};

}  // namespace belgeon
