/*
 * Selects a named paper form on the program's current printer and lists that printer's forms as
 * text lines. kagit_formu_sec stores the matching paper, or none, in the application context.
 * PaperFormAnswer::forForm calls it, then opens a PrinterTarget on that paper and caches the
 * outcome for each chosen printer and form. paperFormLine writes the list lines and
 * paperFormNameOfLine reads them back, so both must keep the " -" separator.
 */
#include "platform/printing/paper_forms.h"

#include <cmath>

#include "platform/context/app_context.h"
#include "platform/printing/printer_target.h"
#include "platform/printing/printers.h"

namespace belgeon {

PaperFormSelection kagit_formu_sec(const QString& formName) {
    const QString printer = currentPrinterName();
    if (!isPrinterInstalled(printer)) return {};
    const std::optional<QPageSize> paper = findPrinterPaper(printer, formName);
    setCurrentPaper(paper);
    // A missing form still gives result 1: setCurrentPaper(nullopt) falls back to the printer's
    // default paper.
    return {1, paper.has_value()};
}

std::function<std::chrono::steady_clock::time_point()>& PaperFormAnswer::clock() {
    static std::function<std::chrono::steady_clock::time_point()> now = [] { return std::chrono::steady_clock::now(); };
    return now;
}

const PaperFormAnswer::Answer& PaperFormAnswer::forForm(const QString& formName) {
    const QString chosen = appContext().currentPrinter;
    const auto now = clock()();
    // The cache is keyed on the raw context choice, which is empty while the system default is
    // used. A success is reused until the printer or form changes. A failure is reused only within
    // kRetryAfter, so a failure at 0 s is asked again at 30 s.
    if (answer_ && chosenPrinter_ == chosen && form_ == formName && (answer_->selected || now - askedAt_ < kRetryAfter))
        return *answer_;
    askedAt_ = now;
    Answer answer;
    answer.selected = kagit_formu_sec(formName).result != 0;
    if (answer.selected) {
        // A page the printer could not open fits nothing: answered as a form not selected.
        std::shared_ptr<PageTarget> page = PrinterTarget::forPrinter(currentPrinterName(), currentPaper().value_or(QPageSize()));
        if (page->failed()) answer.selected = false;
        else answer.printout = std::move(page);
    }
    chosenPrinter_ = chosen;
    form_ = formName;
    answer_ = std::move(answer);
    return *answer_;
}

void showPaperFormFailure(MessageSink& messages) {
    // No printer could be read at all: the form is not what is wrong.
    if (!printServerAnswered()) {
        messages.tell(printServerSilentText(), MsgIcon::Exclamation, QStringLiteral("Belgeon"));
        return;
    }
    messages.tell(QStringLiteral("Unable to retrieve From name"), MsgIcon::Exclamation,
                  QStringLiteral("Operation halted!"));
}

std::optional<QSizeF> paperFormSizeCm(const QString& formName) {
    const std::optional<QPageSize> paper = findPrinterPaper(currentPrinterName(), formName);
    if (!paper) return std::nullopt;
    // Millimetres to cm, e.g. 210 x 297 mm gives 21 x 29.7.
    return paper->size(QPageSize::Millimeter) / 10.0;
}

namespace {
// Millimetres to a tenth, written without a decimal part when it is whole.
QString millimetres(double mm, const QLocale& locale) {
    // 209.97 rounds to 210.0 and is written "210". 215.94 becomes "215.9".
    const double tenths = std::round(mm * 10) / 10;
    if (tenths == std::floor(tenths)) return locale.toString(static_cast<qlonglong>(tenths));
    return locale.toString(tenths, 'f', 1);
}
}  // namespace

QString paperFormLine(const QPageSize& size, int position, const QLocale& locale) {
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return QStringLiteral("%1 - %2 mm X %3 mm   (%4)")
        .arg(size.name(), millimetres(mm.width(), plain), millimetres(mm.height(), plain))
        .arg(position);
}

QStringList currentPrinterPaperFormLines(const QLocale& locale) {
    QStringList lines;
    const QList<QPageSize> sizes = printerPaperSizes(currentPrinterName());
    // Positions are 1-based.
    for (int i = 0; i < sizes.size(); ++i) lines << paperFormLine(sizes[i], i + 1, locale);
    return lines;
}

QString paperFormNameOfLine(const QString& line) {
    const int cut = line.indexOf(QStringLiteral(" -"));
    // "A4 - 210 mm X 297 mm   (1)" gives "A4". A line without " -" is returned whole.
    return cut < 0 ? line : line.left(cut);
}

}  // namespace belgeon
