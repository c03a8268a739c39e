#pragma once

#include "catalog/screens/catalog_list_screen.h"
#include "catalog/list_printout.h"

#include <memory>

namespace belgeon {

class PageTarget;

// Draws the laid-out pages on a page target ("Arial" 9, every text at its
// place, black lines) and ends the document. False with `error` set when the
// target failed.
bool drawListPrintout(const ListPrintout& printout, PageTarget& target, QString& error,
                      const Progress& progress = {});

// A list print target over a page target.
std::unique_ptr<ListPrintTarget> pageListTarget(std::unique_ptr<PageTarget> target);

// The lists' printer: the printer of the live invoice print settings (loaded
// when no designer holds them), made the current printer (it stays current
// afterwards); when no installed printer has that name, the current printer.
std::unique_ptr<ListPrintTarget> invoicePrinterListTarget();

}  // namespace belgeon
