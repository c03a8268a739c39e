/*
 * Prints a laid-out list onto a PageTarget and connects that to the list screens. drawListPrintout
 * draws each page's texts and lines and reports progress page by page. PageListTarget wraps a
 * PageTarget, so a screen can first ask for the page size and a text measure, then print.
 * printFromScreen takes a page from the target, lays the list out to fit it, and prints under a
 * progress box, reporting a missing printer or a failure.
 */
#include "catalog/screens/list_printing.h"

#include "platform/dialogs/dialogs.h"
#include "platform/forms/long_run.h"
#include "platform/printing/printer_target.h"
#include "platform/printing/printers.h"
#include "shell/screens/system_printers.h"

namespace belgeon {

bool drawListPrintout(const ListPrintout& printout, PageTarget& target, QString& error, const Progress& progress) {
    target.setFont(printout.fontName, printout.fontPointSize);
    target.setDrawingScale(printout.scale);
    for (int p = 0; p < printout.pages.size(); ++p) {
        if (p > 0) target.newPage();
        const PrintedPage& page = printout.pages[p];
        for (const PrintedText& t : page.texts) {
            // For a right-aligned text, x is its right edge: a text 500 wide at x 9000 starts at
            // 8500. The width is measured in the font set at the top.
            target.setX(t.alignRight ? t.x - target.textWidth(t.text) : t.x);
            target.setY(t.y);
            target.printText(t.text);
        }
        for (const PrintedLine& l : page.lines) target.drawLine(l.x1, l.y, l.x2, l.y, Qt::black);
        if (progress) progress(p + 1, int(printout.pages.size()));
    }
    // Errors are checked only once, after endDocument, so a failing target still receives every
    // draw call and every progress step.
    const bool ended = target.endDocument();
    if (!ended || target.failed()) {
        error = target.errorText();
        return false;
    }
    return true;
}

namespace {

class PageListTarget : public ListPrintTarget {
public:
    explicit PageListTarget(std::unique_ptr<PageTarget> target) : target_(std::move(target)) {}
    std::optional<ListPage> page() override {
        if (!target_ || target_->failed()) return std::nullopt;
        const double w = target_->scaleWidth(), h = target_->scaleHeight();
        if (w <= 0 || h <= 0) return std::nullopt;
        // A default ListPrintout supplies the font that drawListPrintout sets later, so widths
        // measured for the layout match the printed ones, as long as the layout keeps that default
        // font.
        const ListPrintout font;
        target_->setFont(font.fontName, font.fontPointSize);
        PageTarget* target = target_.get();
        // The width function holds a raw pointer to the owned target, so it is valid only while
        // this PageListTarget lives.
        return ListPage{w, h, [target](const QString& text) { return target->textWidth(text); }};
    }
    bool print(const ListPrintout& printout, QString& error, const Progress& progress) override {
        return drawListPrintout(printout, *target_, error, progress);
    }

private:
    std::unique_ptr<PageTarget> target_;
};

}  // namespace

std::unique_ptr<ListPrintTarget> pageListTarget(std::unique_ptr<PageTarget> target) {
    return std::make_unique<PageListTarget>(std::move(target));
}

std::unique_ptr<ListPrintTarget> invoicePrinterListTarget() {
    // The printer of the live invoice print settings, unsaved as it may be.
    selectPrinter(loadedInvoicePrintSettings().values().yazici);  // no such printer: the current one stays
    // The printer selection is left in effect; an empty current name means no printer is
    // available, and printFromScreen reports that for the null target.
    if (currentPrinterName().isEmpty()) return nullptr;
    // A list names no paper form: the printer's own paper, not an invoice's form chosen before.
    return pageListTarget(PrinterTarget::forPrinter(currentPrinterName()));
}

bool printFromScreen(QWidget* screen, std::unique_ptr<ListPrintTarget> target,
                     const std::function<ListPrintout(const ListPage& page)>& layout, const QString& failedText) {
    // While another long run is active, this returns false without any message.
    if (forms::LongRun::active()) return false;  // one run at a time
    const std::optional<ListPage> page = target ? target->page() : std::nullopt;
    if (!page) {
        msgBox(screen, noPrinterText(QStringLiteral("Yazdırmak için bir yazıcı bulunamadı.")), 
               MsgIcon::Exclamation);
        return false;
    }
    const ListPrintout printout = layoutToFit(*page, layout);
    QString error;
    bool printed = false;
    {
        forms::LongRunWithProgress run(screen, QStringLiteral("Liste yazdırılıyor..."));
        // The progress box closes at the end of this block, before any failure message is shown.
        printed = target->print(printout, error, [&run](int done, int total) { run.step(done, total); });
    }
    if (!printed) msgBox(screen, failedText.arg(error), MsgIcon::Critical);
    return printed;
}

}  // namespace belgeon
