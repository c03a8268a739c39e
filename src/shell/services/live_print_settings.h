#pragma once

// The live print settings of one document kind: what its layout designer shows,
// saved or not, and what every printout of that kind reads at the moment it
// prints. Loaded on first use by the load sequence (the current layout file
// applied to the layout table, the stored settings, the stored printer made
// current, the paper form looked up on it, the factory reset offered when the
// layout table is empty); held until unloaded (the designer closing, the print
// dialog closing), after which the next reader loads them again.
//
//   LivePrintSettings& live = LivePrintSettings::invoice();   // or ::waybill()
//   if (live.ensureLoaded(printers, messages)) print(live.values());
//
// The designer edits the values in place (edit()) and calls the operations
// below; a change made here (a design applied, a reload, a lookup) is told to
// the subscribers, so that an open designer shows it.

#include "layout/designer_geometry.h"
#include "layout/layout_records.h"
#include "layout/layout_store.h"
#include "platform/context/message_sink.h"
#include "shell/services/print_settings.h"

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace belgeon {

// What the live settings need of the print system. The screens side gives the
// real one (SystemPrinters); a run without printers may use NoPrinters.
class PrinterAccess {
public:
    virtual ~PrinterAccess() = default;
    // Makes the installed printer of exactly this device name the current one;
    // false, with nothing changed, when there is none.
    virtual bool selectPrinter(const QString& deviceName) = 0;
    // The size in cm of the current printer's paper form of exactly that name;
    // nothing when the printer has none (or there is no printer).
    virtual std::optional<QSizeF> paperFormSizeCm(const QString& formName) = 0;
    // False when the print server took the last question and gave no answer:
    // then no printer has any paper form, and that is no fault of the form.
    virtual bool answered() { return true; }
};

class NoPrinters : public PrinterAccess {
public:
    bool selectPrinter(const QString&) override { return false; }
    std::optional<QSizeF> paperFormSizeCm(const QString&) override { return std::nullopt; }
};

// The texts and files by which a designer names its document.
struct LiveTexts {
    QString title;           // "Fatura Dizaynı": the save's message title
    QString resetQuestion;   // asked before the factory reset
    QString exported;        // said after an export
    QString mailFileName;    // the e-mail copy in the program folder
    QString mailSubject;
    QString mailBody;
};

// Where the settings of the two documents behave differently.
struct LiveRules {
    bool printerRequired = true;    // the save refuses an empty printer box
    bool printerSelected = true;    // the stored and the typed printer become the current one
    bool paperNotFoundTold = true;  // a paper form the current printer lacks is told
    RemovedField removedField = RemovedField::Zeroed;  // what the save stores for a field off the canvas
};

class LivePrintSettings {
public:
    enum class Change {
        Values,   // the settings were replaced (load, a design applied, the reset)
        Paper,    // a paper-form lookup ran (found or not: see lastLookupFound())
        Layout,   // the layout table changed: labels are to be built again
        Unloaded  // the settings were dropped
    };
    using Listener = std::function<void(Change)>;

    // The invoice print settings (the invoice designer and every invoice,
    // list and report printout).
    static LivePrintSettings& invoice();
    // The waybill print settings (the waybill designer, the waybill printout,
    // preview and print dialog).
    static LivePrintSettings& waybill();

    PrintSettings::Document document() const { return document_; }
    LayoutKind kind() const { return layoutKind_; }
    const LayoutConfiguration& configuration() const { return layoutConfiguration(layoutKind_); }
    const LiveTexts& texts() const { return texts_; }
    const LiveRules& rules() const { return rules_; }
    const designer::DesignerMeasures& measures() const { return designer::designerMeasures(layoutKind_); }

    bool isLoaded() const { return loaded_; }
    // The load sequence, whatever is held. False when the working database
    // cannot be read (told to `messages`) or the question of an empty layout
    // table went unanswered; the settings are then not loaded.
    bool load(PrinterAccess& printers, MessageSink& messages);
    // Loads when not loaded; true when loaded.
    bool ensureLoaded(PrinterAccess& printers, MessageSink& messages);
    // Drops the values (unsaved changes go); subscribers hear Unloaded.
    void unload();

    // The settings as they stand, saved or not: what a printout reads.
    const PrintSettings& values() const { return values_; }
    // The settings for the designer's boxes to write into (no one is told).
    PrintSettings& edit() { return values_; }

    // The line start of the settings row as loaded: where the labels of placed
    // rows with no `yatay` stand.
    const QString& storedLineStart() const { return storedLineStart_; }

    // ---- printer and paper
    // The printer box: kept as typed; where the rules say so, a printer of
    // exactly that name becomes current.
    void setPrinter(const QString& deviceName, PrinterAccess& printers);
    // The paper box: kept, then looked up on the current printer. Found: the
    // paper size takes its measures; not found: the size stays (and the
    // message comes where the rules say so).
    void setPaperForm(const QString& formName, PrinterAccess& printers, MessageSink& messages);
    // The size of the paper form the last successful lookup found (0 by 0 before any).
    QSizeF paperSizeCm() const { return paperSize_; }
    bool lastLookupFound() const { return lastLookupFound_; }

    // ---- the background picture and the designer's canvas
    // The picture that `arkaplan` names, when it reads as one; null otherwise.
    const QImage& backgroundPicture() const;
    // The picture file at `path` as the background: false, with nothing
    // changed, when it does not read as a picture.
    bool setBackground(const QString& path);
    void removeBackground();
    // The designer's canvas as a preview copies it: its scale (the paper in cm,
    // the first canvas size before any paper form was found) and its painting
    // at `pixelsPerCm` (white, the background picture at the designer's place).
    QSizeF canvasScaleCm() const;
    QImage canvasImage(double pixelsPerCm) const;

    // ---- layout files
    // Applies the design file `fileName` of DIZAYNLAR (a design chosen in the
    // designer's list or in a print dialog): its positions into the layout
    // table, its header into the settings, the name as the current design. A
    // file that cannot be applied is told and nothing changes. Loads first when
    // not loaded. True when applied.
    bool applyDesign(const QString& fileName, PrinterAccess& printers, MessageSink& messages);
    // The import of a layout file from anywhere: as applyDesign, but the design
    // name stays; says "Dizayn başarıyla alındı." when applied.
    bool importDesign(const QString& path, PrinterAccess& printers, MessageSink& messages);
    // The export of the stored layout (settings row and layout table, not the
    // unsaved values) to `path`; says so, or why it could not.
    bool exportDesign(const QString& path, MessageSink& messages);
    // Writes the stored layout as the e-mail copy in the program folder and
    // mails it to `recipient`; says "E-posta başarıyla gönderildi." when sent.
    // A failure is told (by the mail sender or here) and gives false.
    bool sendDesign(const QString& recipient, MessageSink& messages);

    // ---- save and reset
    enum class SaveOutcome { Saved, DesignNameRefused, Refused };
    // The save: the checks (design name, printer where the rules want one,
    // font, font size, line start), then the settings row and every layout row
    // (from `labels`) in one transaction together with the design file,
    // written whole; says so. On any failure it is told and nothing is
    // changed. The values stay loaded: the designer closes after a save.
    SaveOutcome save(const designer::Labels& labels, MessageSink& messages);
    // The factory reset, after its question: the layout table from the factory
    // table and the factory design file written in one go, the settings loaded
    // again with that file as the current design, then the default paper form,
    // line start and line spacing. False when answered No or when it failed (told).
    bool reset(PrinterAccess& printers, MessageSink& messages);

    // ---- subscribers
    int subscribe(Listener listener);
    void unsubscribe(int id);

private:
    LivePrintSettings(PrintSettings::Document document, LiveTexts texts, LiveRules rules);
    bool loadSequence(PrinterAccess& printers, MessageSink& messages, const std::optional<QString>& design);
    bool applyFile(Database& db, const QString& path, MessageSink& messages, LayoutFile* file);
    bool applyFile(const QString& path, MessageSink& messages, LayoutFile* file);
    bool writeStoredLayout(const QString& path, MessageSink& messages);
    void lookupPaper(PrinterAccess& printers, MessageSink& messages);
    bool resetStoredLayout(MessageSink& messages);
    void takeFactoryDefaults(PrinterAccess& printers, MessageSink& messages);
    void notify(Change change);

    PrintSettings::Document document_;
    LayoutKind layoutKind_;
    LiveTexts texts_;
    LiveRules rules_;
    bool loaded_ = false;
    PrintSettings values_;
    QString storedLineStart_;
    QSizeF paperSize_{0, 0};
    bool lastLookupFound_ = false;
    // The background picture as last read, and the path it was read from.
    mutable QImage background_;
    mutable QString backgroundRead_;
    QList<std::pair<int, Listener>> listeners_;
    int nextListener_ = 1;
};

}  // namespace belgeon
