#pragma once

// The printout of a document, one for the invoice and the waybill: what it
// takes from the rest of the program, the part of a drawing every document
// has, and what tells one document's printout from the other's: its
// DocumentPrinting (invoice_print/, waybill_print/). The print job, the
// preview window and the print dialog read nothing else (screens/).

#include "db/records.h"
#include "layout/layout_records.h"
#include "layout/render_layout.h"
#include "platform/context/message_sink.h"
#include "platform/database/record_set.h"
#include "shell/services/print_settings.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>

namespace belgeon {

// The title of the printouts' own messages: the program's.
inline const QString kPrintTitle = QStringLiteral("Belgeon");

// What a document's printout takes from the rest of the program. The screens
// that own these values connect them; each has a plain default so that the
// printout runs on its own (tests, tools).
struct DocumentPrintHooks {
    // The live print settings (the layout designer's, unsaved values
    // included). Default: the stored settings row of the working database.
    std::function<PrintSettings()> printSettings;
    // The layout designer's canvas as the preview copies it under the
    // document: its painting (white, the background picture where the
    // designer puts it) at `pixelsPerCm`, the paper's size. Default: none.
    std::function<QImage(double pixelsPerCm)> designCanvas;

    // The end steps of a print job after the new document, each run when set:
    // maximises and activates the main window;
    std::function<void()> restoreMainWindow;
    // closes the preview window.
    std::function<void()> closePreview;

    // What the print dialog asks of the live print settings:
    // applies the layout file `fileName` of DIZAYNLAR to them and to the layout
    // table (dosyadan_dizayn_al); false, told to `messages`, with nothing
    // changed, when it cannot be applied;
    std::function<bool(const QString& fileName, MessageSink& messages)> applyLayoutFile;
    // drops them (the dialog closing): the next reader loads them afresh.
    std::function<void()> unloadPrintSettings;
};

// What the drawing of every document holds, as plain values.
struct DocumentPrintData {
    RecordSet rows;                   // the document's stored rows, in the order it prints them
    QList<LayoutFieldRecord> layout;  // its layout rows, by id
    PrintSettings print;              // its live print settings
};

// The values every document's drawing names: its layout and rows, the line
// spacing and the three notes of its print settings (dipnot1, dipnot2, genelnot).
DocumentSnapshot baseSnapshot(const DocumentPrintData& data);
// A head field with the text of a column of the first row.
HeaderField columnField(const char* key, const char* field, Placement placement = Placement::Text);
// A closing field with a named value as text.
ClosingField textField(const char* key, const QString& value);
// The head fields every document draws from its first row: the customer's
// code, title, two addresses, tax office and tax number.
QList<HeaderField> customerHeader();
// The three notes as closing fields (Dipnot1, Dipnot2, GenelNot).
QList<ClosingField> notesClosing();

// One fresh drawing of a document.
struct DocumentDrawing {
    PrintSettings print;        // the print settings it was drawn with
    DocumentSnapshot snapshot;  // its values under the names of its configuration
    // What follows a printout whose last printed copy this drawing was (the
    // invoice's picture mail); empty: nothing.
    std::function<void(MessageSink& messages)> afterPrinting;
};

// What tells one document's printout from the other's.
struct DocumentPrinting {
    PrintSettings::Document document = PrintSettings::Document::Invoice;  // whose print settings and layout
    QString kind;                   // the preview document kind it draws under ("fatura")
    QString failure;                // how its failures begin ("Fatura yazdırılamadı")
    QString screenForm;             // the document's screen ("Form3")
    QString dialogForm;             // its print dialog ("Form43")
    QString previewForm;            // its preview window ("Form7")
    QString previewTitle;           // the preview window's caption
    bool previewMaximised = true;   // the preview opens maximised; else at `previewInnerTwips`, centred
    QSize previewInnerTwips;
    bool previewMinimisesMainWindow = false;  // the preview's load minimises the main window (else its opener does)

    // The document's drawing: its keys, fields, tables.
    const RenderConfiguration& (*configuration)() = nullptr;
    DocumentPrintHooks& (*hooks)() = nullptr;
    // A fresh drawing of the document on its screen in the live print
    // settings. Throws DbError when the database cannot be read.
    std::function<DocumentDrawing()> drawing;
    // Starts a new document on its screen (yenifatura, yeni).
    std::function<void()> reset;

    LayoutKind layoutKind() const { return PrintSettings{.document = document}.layoutKind(); }
};

// The document's print settings at this moment (the hook, or the stored row).
// Throws DbError when the stored row cannot be read.
PrintSettings currentPrintSettings(const DocumentPrinting& printing);
// The preview's background: the designer's canvas painted over the whole page
// of `canvas`, whose extent is `paperCm`. Nothing without a designer's canvas.
void paintDesignCanvas(const DocumentPrinting& printing, QImage& canvas, const QSizeF& paperCm);

}  // namespace belgeon
