#pragma once

#include "catalog/list_printout.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace belgeon {

class PageTarget;

// Where a list printout goes: the printer that invoices are printed on.
class ListPrintTarget {
public:
    virtual ~ListPrintTarget() = default;
    // The page to lay the list out for; nothing when there is no printer.
    virtual std::optional<ListPage> page() = 0;
    // Draws the pages; false with `error` set when printing failed.
    virtual bool print(const ListPrintout& printout, QString& error, const Progress& progress = {}) = 0;
};

// Draws the laid-out pages on a page target at the printout's scale ("Arial"
// 9, every text at its place, a right-aligned one ending there as the target
// measures it, black lines) and ends the document. False with `error` set when the
// target failed.
bool drawListPrintout(const ListPrintout& printout, PageTarget& target, QString& error,
                      const Progress& progress = {});

// A list print target over a page target.
std::unique_ptr<ListPrintTarget> pageListTarget(std::unique_ptr<PageTarget> target);

// The lists' printer: the printer of the live invoice print settings (loaded
// when no designer holds them), made the current printer (it stays current
// afterwards); when no installed printer has that name, the current printer.
// The page is that printer's default paper.
std::unique_ptr<ListPrintTarget> invoicePrinterListTarget();

// A screen's printout: laid out by `layout` for the page of `target`, drawn
// smaller where it would reach past the page's width (layoutToFit), and
// printed there, with a progress box over `screen`. No target or no page: says
// that there is no printer. A failed print: says `failedText` with the reason
// in place of %1. True when it was printed.
bool printFromScreen(QWidget* screen, std::unique_ptr<ListPrintTarget> target,
                     const std::function<ListPrintout(const ListPage& page)>& layout, const QString& failedText);

}  // namespace belgeon
