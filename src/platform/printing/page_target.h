#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>

class QPaintDevice;
class QPainter;
class QPrinter;

namespace belgeon {

// Points in one centimetre.
inline constexpr double kPointsPerCm = 72.0 / 2.54;

// The drawing surface of every printout: a printer page, a PDF file or a preview
// canvas, measured in centimetres from the top-left corner of the printable area
// (on a canvas: of the canvas). It keeps a current position and a current font.
// A document begins with the first drawing and ends with endDocument(); drawing
// after that begins the next document (the next print job).
class PageTarget {
public:
    // The program's current printer (see printers.h) with the paper selected for it.
    static std::unique_ptr<PageTarget> forCurrentPrinter();
    // A printer by device name; an empty paper keeps the printer's own paper.
    static std::unique_ptr<PageTarget> forPrinter(const QString& deviceName, const QPageSize& paper = {});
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

    ~PageTarget();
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
    // at X 0.
    void printText(const QString& text);
    // Width of the text in the current font, in cm (the widest line).
    double textWidth(const QString& text) const;
    // Height of one text line of the current font, in cm.
    double textHeight() const;
    // A line between two points in cm.
    void drawLine(double x1, double y1, double x2, double y2, const QColor& color = Qt::black);
    // A picture stretched over the rectangle (cm).
    void drawImage(const QImage& image, double x, double y, double width, double height);

    // Starts a new page (printer and PDF); the position goes to (0, 0). False on a
    // canvas or when the document could not be started.
    bool newPage();
    // Ends the document: a PDF is written, a printer job is sent. True when nothing
    // failed (also when nothing was drawn: then nothing is sent).
    bool endDocument();

    // Width and height of the printable area in cm (the printer's scale width and height).
    double scaleWidth() const;
    double scaleHeight() const;
    // The printable area within the paper, in points from the paper's top-left corner.
    QRectF printableAreaPoints() const;

    // The first failure (printer missing, job refused, file not writable): drawing
    // after a failure does nothing.
    bool failed() const { return !error_.isEmpty(); }
    QString errorText() const { return error_; }

private:
    enum class Kind { Printer, Pdf, Canvas };
    PageTarget(Kind kind);
    bool ensureBegun();
    void configurePrinter();
    QPaintDevice* device() const;
    double pxPerCmX() const;
    double pxPerCmY() const;
    QFont deviceFont() const;

    Kind kind_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    QString printerName_;
    QString pdfPath_;
    QPageSize paper_;
    QMarginsF marginsCm_;
    QPaintDevice* canvas_ = nullptr;
    QSizeF canvasPixels_;
    QSizeF paperCm_;
    QFont font_;
    double x_ = 0;
    double y_ = 0;
    QString error_;
};

}  // namespace belgeon
