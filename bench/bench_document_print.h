#pragma once

// The print benchmarks of a document, alike for the invoice and the waybill:
// its snapshot drawn by the layout renderer onto a PDF page, beside a bare
// QPdfWriter and QPainter drawing the texts that page shows at the same
// places; the snapshot read from the database, beside the store's queries
// through the raw SQLite C API; and one redraw of the preview as its window
// makes it (fit, the designer's canvas under the page, a fresh snapshot, the
// plans it keeps painted, the printout's rows as kept for that page),
// beside the same queries raw and a bare QPainter drawing the same picture and
// the texts the preview shows on a picture of the same size. They run beside
// a print scheduler of their own that lists twelve queues, the first of them
// chosen as the program's printer (whatever the user's own default), the
// printout's page taken from it as the preview takes it. A program describes
// its document and runs them, each beside its baseline in turn, five rounds
// over; the ratios of the medians are printed, and a ratio with an aim that
// went unmeasured fails the program.

#include "bench_support.h"
#include "raw_pdf.h"

#include "private_cups.h"

#include "document_print/document_print.h"
#include "document_print/preview_plans.h"
#include "layout/preview_canvas.h"
#include "layout/render_layout.h"
#include "platform/printing/paper_forms.h"
#include "platform/printing/printers.h"

#include <QDir>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace belgeon::bench {

// A document stored in a bench database, and what its page shows.
struct PrintBenchDocument {
    std::string name;  // "Invoice": BM_RenderInvoiceToPdf
    const DocumentPrinting* printing = nullptr;
    int lines = 0;  // the rows its store reads
    // The snapshot of the document as read once.
    std::function<DocumentSnapshot()> snapshot;
    // Reads the document from the database as its printout does; the rows read.
    std::function<int()> read;
    // The same, made a fresh snapshot, as the preview's redraw does.
    std::function<DocumentSnapshot()> freshSnapshot;
    // The store's queries through the raw SQLite C API, every value copied
    // out; the document's rows.
    std::function<size_t()> rawQueries;
    // The preview window's inner area (cm) that an A4 page is fitted into.
    QSizeF windowArea;
};

namespace print_bench {

inline const QSizeF kPage{21, 29.7};

// The texts the page and the preview show, taken before any timing.
struct BareTexts {
    QList<DrawnText> page, preview;
};
inline BareTexts bare;

// The PDF page of the printout, in its font.
inline std::unique_ptr<PageTarget> pdfPage(const QString& path) {
    auto page = PageTarget::forPdf(path, QPageSize(QPageSize::A4));
    page->setFont(QStringLiteral("Arial"), 10);
    return page;
}
inline QImage previewCanvas(const PrintBenchDocument& d) { return blankCanvas(fitCanvas(kPage, d.windowArea).size()); }

inline QString outputFile(const QString& name) {
    static QTemporaryDir dir;
    return QDir(dir.path()).filePath(name);
}

inline void renderToPdf(benchmark::State& state, const PrintBenchDocument& d) {
    const QString path = outputFile(QStringLiteral("ours.pdf"));
    for (auto _ : state) {
        auto page = pdfPage(path);
        render_layout(*page, d.snapshot(), d.printing->configuration());
        if (!page->endDocument()) state.SkipWithError("not written");
    }
}

inline void barePainterToPdf(benchmark::State& state, const PrintBenchDocument& d) {
    const QString path = outputFile(QStringLiteral("bare.pdf"));
    for (auto _ : state) {
        if (!drawBarePdf(path, bare.page)) state.SkipWithError("not written");
    }
}

inline void readSnapshot(benchmark::State& state, const PrintBenchDocument& d) {
    for (auto _ : state) {
        if (d.read() != d.lines) state.SkipWithError("row count");
    }
}

inline void rawQueries(benchmark::State& state, const PrintBenchDocument& d) {
    for (auto _ : state) {
        if (d.rawQueries() != size_t(d.lines)) state.SkipWithError("row count");
    }
}

// The preview window's redraw: the page fitted, the designer's canvas under
// it, the paper form asked of the print server as the window asks it, the
// document read afresh, and the plans the window keeps: its canvas's plan
// painted and the rows of its printout on the current printer's page with
// that paper, each planned again only when what it depends on changed.
inline void previewRedraw(benchmark::State& state, const PrintBenchDocument& d) {
    PaperFormAnswer printer;
    PreviewPlans plans;
    DocumentDrawing drawing;
    drawing.print.yazitipi = QStringLiteral("Arial");
    drawing.print.yaziboyutu = QStringLiteral("10");
    const int plannedBefore = pagesPlanned();
    for (auto _ : state) {
        QImage canvas = previewCanvas(d);
        paintDesignCanvas(*d.printing, canvas, kPage);
        const PaperFormAnswer::Answer& answer = printer.forForm(QStringLiteral("A4"));
        if (!answer.selected) {
            state.SkipWithError("the chosen queue could not be opened for its A4");
            break;
        }
        drawing.snapshot = d.freshSnapshot();
        plans.drawCanvas(canvas, kPage, drawing.snapshot, d.printing->configuration());
        benchmark::DoNotOptimize(plans.printout(answer.printout, drawing, d.printing->configuration()));
        benchmark::DoNotOptimize(canvas);
    }
    // The document and the window stay as they are: the first redraw plans the canvas and counts the printout, no other.
    state.counters["planned"] = pagesPlanned() - plannedBefore;
}

// Where a redraw's time goes: the printout's count alone, and the drawing alone.
inline void printoutCount(benchmark::State& state, const PrintBenchDocument& d) {
    const auto printout = pdfPage(outputFile(QStringLiteral("printout.pdf")));
    const DocumentSnapshot snapshot = d.snapshot();
    for (auto _ : state) benchmark::DoNotOptimize(linesOnPaper(*printout, snapshot, d.printing->configuration()));
}
inline void previewDrawing(benchmark::State& state, const PrintBenchDocument& d) {
    const DocumentSnapshot snapshot = d.snapshot();
    for (auto _ : state) {
        QImage canvas = previewCanvas(d);
        drawPreview(canvas, kPage, snapshot, d.printing->configuration());
        benchmark::DoNotOptimize(canvas);
    }
}

// The same redraw bare: the same rows read raw, the same picture and texts drawn.
inline void barePainterOnCanvas(benchmark::State& state, const PrintBenchDocument& d) {
    const auto& designCanvas = d.printing->hooks().designCanvas;
    for (auto _ : state) {
        if (d.rawQueries() != size_t(d.lines)) state.SkipWithError("row count");
        QImage canvas = previewCanvas(d);
        QPainter painter(&canvas);
        if (designCanvas)
            painter.drawImage(QRectF(0, 0, canvas.width(), canvas.height()), designCanvas(canvas.width() / kPage.width()));
        drawBareTexts(canvas, painter, bare.preview);
        painter.end();
        benchmark::DoNotOptimize(canvas);
    }
}

}  // namespace print_bench

// Stores the document `make` describes (before any timing), runs the six
// benchmarks and prints their ratios.
inline int runPrintBenches(int argc, char** argv, const std::function<PrintBenchDocument()>& make) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A print server of the benches' own listing twelve queues; the first is
    // the program's printer, as a printout selects it.
    static test::PrivateCups scheduler;
    for (int k = 1; k <= 12 && scheduler.ok(); ++k) {
        const QString queue = QStringLiteral("Kuyruk%1").arg(k);
        if (!scheduler.addPdfFilePrinter(queue)) {
            std::fprintf(stderr, "queue %s not added: %s\n", qPrintable(queue), qPrintable(scheduler.log()));
            return 1;
        }
    }
    if (!scheduler.ok()) {
        std::fprintf(stderr, "no print scheduler: %s\n", qPrintable(scheduler.error()));
        return 1;
    }
    if (!selectPrinter(QStringLiteral("Kuyruk1"))) {
        std::fprintf(stderr, "queue Kuyruk1 not listed by the print server: %s\n", qPrintable(scheduler.log()));
        return 1;
    }
    std::printf("beside a print scheduler listing %lld queues\n", static_cast<long long>(installedPrinterNames().size()));
    static const PrintBenchDocument d = make();
    // The page and the preview hold every row and every text whole, or the
    // renderer would be timed on less work than the document asks; the bare
    // drawings draw what they show.
    {
        using namespace print_bench;
        const RenderConfiguration& configuration = d.printing->configuration();
        const LinesOnPaper onPage = linesOnPaper(*pdfPage(outputFile(QStringLiteral("count.pdf"))), d.snapshot(), configuration);
        bare.page = pdfPageTexts([&](PageTarget& page) {
            page.setFont(QStringLiteral("Arial"), 10);
            render_layout(page, d.snapshot(), configuration);
        });
        const QImage canvas = previewCanvas(d);
        TextRecorder preview(canvas);
        const LinesOnPaper onCanvas = drawPreview(preview, kPage, d.snapshot(), configuration);
        bare.preview = preview.texts();
        std::printf("%s: %d rows; the page shows %lld texts, the preview %lld\n", d.name.c_str(), onPage.lines,
                    static_cast<long long>(bare.page.size()), static_cast<long long>(bare.preview.size()));
        if (onPage.leavesOff() || onCanvas.leavesOff() || onPage.lines != d.lines) {
            std::fprintf(stderr, "%s: the page holds %d of %d rows (%s), the preview %d (%s)\n", d.name.c_str(),
                         onPage.onPaper, d.lines, qPrintable(linesLeftOffText(onPage)), onCanvas.onPaper,
                         qPrintable(linesLeftOffText(onCanvas)));
            return 1;
        }
    }
    using Step = void (*)(benchmark::State&, const PrintBenchDocument&);
    const std::string render = "BM_Render" + d.name + "ToPdf";
    const struct {
        std::string name;
        Step step;
        benchmark::TimeUnit unit;
    } benches[] = {
        {render, print_bench::renderToPdf, benchmark::kMillisecond},
        {"BM_BarePainterToPdf", print_bench::barePainterToPdf, benchmark::kMillisecond},
        {"BM_ReadSnapshot", print_bench::readSnapshot, benchmark::kMicrosecond},
        {"BM_RawQueries", print_bench::rawQueries, benchmark::kMicrosecond},
        {"BM_PreviewRedraw", print_bench::previewRedraw, benchmark::kMillisecond},
        {"BM_BarePainterOnCanvas", print_bench::barePainterOnCanvas, benchmark::kMillisecond},
        {"BM_PrintoutCount", print_bench::printoutCount, benchmark::kMillisecond},
        {"BM_PreviewDrawing", print_bench::previewDrawing, benchmark::kMillisecond},
    };
    std::vector<std::string> order;
    for (const auto& b : benches) {
        benchmark::RegisterBenchmark(b.name.c_str(), [step = b.step](benchmark::State& s) { step(s, d); })
            ->Unit(b.unit);
        order.push_back(b.name);
    }
    return runAlternately(argc, argv, order, 5,
                          {{render, "BM_BarePainterToPdf", 1.5},
                           {"BM_ReadSnapshot", "BM_RawQueries", 1.5},
                           {"BM_PreviewRedraw", "BM_BarePainterOnCanvas", 2}});
}

}  // namespace belgeon::bench
