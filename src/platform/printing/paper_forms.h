#pragma once

#include "platform/context/message_sink.h"
#include "platform/printing/page_target.h"

#include <QLocale>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace belgeon {

// The outcome of selecting a named paper form on the current printer.
struct PaperFormSelection {
    // 1: the current printer was opened and the name handed to it; 0: it could
    // not be opened (none installed, or it has vanished): nothing was changed.
    int result = 0;
    // The printer has a paper of exactly that name, which now takes effect for the
    // next documents. When false, the printer's own paper stays in use.
    bool formFound = false;
};

// Selects the paper form `formName` on the program's current printer right
// before a document is drawn.
PaperFormSelection kagit_formu_sec(const QString& formName);

// What the print server said of a paper form on the program's current
// printer, kept until the program chooses another printer or another form is
// asked for: asking again for the same costs the server nothing. A redraw
// asks through one of these, never the server itself. An answer that the
// printer could not be opened (a print server down, a printer gone) is kept
// for kRetryAfter only: the first draw after that asks again.
class PaperFormAnswer {
public:
    struct Answer {
        bool selected = false;                   // kagit_formu_sec gave 1, and the page opened
        std::shared_ptr<PageTarget> printout;    // the current printer's page with that paper, when selected
    };
    static constexpr std::chrono::seconds kRetryAfter{30};
    const Answer& forForm(const QString& formName);

    // Test seam: the clock a failed answer's age is read on.
    static std::function<std::chrono::steady_clock::time_point()>& clock();

private:
    QString chosenPrinter_, form_;
    std::optional<Answer> answer_;
    std::chrono::steady_clock::time_point askedAt_;
};

// The message every printout gives when kagit_formu_sec gives 0.
void showPaperFormFailure(MessageSink& messages);

// The size in cm of the current printer's paper form of that name, for a
// designer's page; nothing when the printer has no such form.
std::optional<QSizeF> paperFormSizeCm(const QString& formName);

// One line of the paper-form list: "name - W mm X H mm   (position)", the sizes in
// the locale's number format with a decimal part only when there is one.
QString paperFormLine(const QPageSize& size, int position, const QLocale& locale = QLocale());
// The lines of every paper of the current printer, in the printer's order.
QStringList currentPrinterPaperFormLines(const QLocale& locale = QLocale());
// The form name of a list line: its text up to the first " -".
QString paperFormNameOfLine(const QString& line);

}  // namespace belgeon
