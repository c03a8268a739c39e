#pragma once

#include "layout/layout_file.h"
#include "platform/database/database.h"
#include "platform/printing/page_target.h"

#include <QSizeF>
#include <QString>

#include <optional>

namespace belgeon {

// The print settings of one document kind as its layout designer holds them:
// invoice settings from row 1 of AYARLAR, waybill settings from row 1 of
// IRSALIYE_AYARLAR. Texts are kept as the designer's boxes show them.
struct PrintSettings {
    enum class Document { Invoice, Waybill };  // "fatura", "irsaliye"

    Document document = Document::Invoice;
    QString yazici;      // printer device name
    QString yazitipi;    // font name
    QString yaziboyutu;  // font size in points, as typed
    QString form_adi;    // paper form name
    QString satirarasi;  // line spacing in cm, as stored ("0,50")
    QString dipnot1, dipnot2, genelnot;
    QString hareketleri_ust;  // where the lines start (faturahareketleri_ust / irsaliyehareketleri_ust)
    QString kopya_adeti;      // copies, as the box shows them
    QString dizaynadi;        // layout file name in DIZAYNLAR
    QString arkaplan;         // background picture
    // Print flags (invoice only).
    bool iskontobas = false, kdvbas = false, aratoplambas = false, geneltoplambas = false,
         tevkifatbas = false, yalnizbas = false, masrafbas = false;
    // Size in cm of the paper form on the current printer (not stored).
    QString paperWidth, paperHeight;

    // Reads the settings row of the working database named by the settings'
    // `veritabani` (resolved against the program folder). A missing row gives
    // empty settings; a database that cannot be opened throws DbError. A line
    // spacing the box would refuse reads as the delivered one.
    static PrintSettings load(Document document, const QString& veritabani);
    // The same on an open database.
    static PrintSettings load(Document document, Database& db);

    // The layout kind of the document.
    LayoutKind layoutKind() const { return document == Document::Invoice ? LayoutKind::Invoice : LayoutKind::Waybill; }

    // Takes the print settings a layout file carries: its header texts (#NULL#
    // as an empty text; a line spacing the box would refuse as the delivered
    // one) and, for the invoice, its six flags. Nothing else changes.
    void takeLayoutHeader(const LayoutFile& file);
    // The fields of the settings row a designer's save writes, from these values:
    // texts as they stand, flags as yes/no, `kopya_adeti` as the leading number
    // of its text ("." as the decimal point; empty: Null).
    NamedValues storedValues() const;
    // Why a designer's save refuses these values, naming the box: a text the
    // layout file cannot hold, a line spacing that is no number above 0, or
    // copies that give no copy ("0", "abc"; empty is one copy). Nothing when
    // they can be saved.
    std::optional<QString> saveProblem() const;

    // The number of copies: the leading number of `kopya_adeti` ("." as the
    // decimal point, the whole part counts: "2,5" and "2.5" give 2), 0 when it
    // does not begin with a number, 1 when it is empty.
    int copyCount() const;
    // The font size as a number of points; 0 when it does not read.
    double fontPoints() const;
};

// The paper size in cm of the print settings (`paperWidth` by `paperHeight`,
// read by the locale's separators); nothing unless both are positive numbers.
std::optional<QSizeF> paperSizeCm(const PrintSettings& print);

// Puts the print font of the settings on the page; a name or size that is not
// given (or a size that is no number) keeps the page's own.
void applyPrintFont(PageTarget& page, const PrintSettings& print);

}  // namespace belgeon
