#pragma once

// The sales invoice screen (Form3, "Satış Faturası"): one invoice at a time
// is entered, loaded, saved, deleted and sent to printing. The screen holds
// widgets only: the numbers, lines and totals come from the invoice core.

#include "invoice/draft_store.h"
#include "invoice/invoice_screen.h"
#include "invoice/invoice_settings.h"
#include "invoice/invoice_store.h"
#include "invoice/line_entry.h"
#include "invoice/recompute.h"
#include "document_screen/screens/customer_boxes.h"
#include "document_screen/screens/failure_reports.h"
#include "document_screen/screens/line_strip_controls.h"
#include "document_screen/screens/totals_display.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolBar;

namespace belgeon {

class InvoiceDraftModel;

class SalesInvoiceScreen : public QWidget {
    Q_OBJECT
public:
    explicit SalesInvoiceScreen(QWidget* parent = nullptr);
    ~SalesInvoiceScreen() override;

    // ---- the screen's procedures

    // The reset (the screen's load, F4): a new invoice of the default series
    // under its next number; the scratch lines of other numbers stay, and the
    // series and number boxes keep their enabled state.
    void reset();
    // Starts a new invoice: the scratch lines emptied, the series, number and
    // customer code boxes enabled, the reset, the line strip emptied. Called at
    // the end of a printout and by the toolbar's "Yeni Fatura [F4]".
    void yenifatura();
    // The next number of the series box into the number box.
    void serino_getir();
    // Refills the customer lists; the code and title boxes keep their texts.
    void musteriload();
    // The first customer with this code ("kod") or title ("unvan") into the header boxes.
    void musteribul(const QString& value, const QString& searchBy);
    // Refills the product list; the name box keeps its text.
    void stokload();
    // The first product whose code ("kod") or name ("ad") matches into the strip.
    void stokbul(const QString& value, const QString& searchBy);
    // Adds the strip's line to the invoice (or merges it into a line of the same product).
    void urunekle();
    // Empties the scratch lines.
    void tempsil();
    // After a header box is left: the number box must hold a number.
    void guncelle();
    // Recomputes the totals from the lines the grid shows.
    void hesapla();
    // F2: stores the invoice on screen, then asks whether to print it.
    void kaydet();
    // Loads the stored invoice of this series and number into the screen (after
    // a question when unsaved lines would be dropped). False when nothing was
    // loaded: no such invoice, a number that is no whole number, the user said no.
    bool faturabul(const QString& series, const QString& number);
    // F3: deletes the stored invoice on screen after a question.
    void faturasil();

    // ---- what other screens read and hand over

    // The invoice as the boxes show it (the renderers print its totals).
    InvoiceScreen invoiceScreen() const;
    // The series box, as typed (its next number follows), and the number box.
    void setSeries(const QString& series);
    void setNumber(const QString& number);
    // Writes the header of `header` into the boxes, as a hand-over does:
    // customer code and title, both addresses, tax office and number, the
    // invoice and waybill dates, the waybill numbers, the VAT choice and the
    // number. The series, switches, expense and notes stay.
    void takeHeader(const InvoiceScreen& header);
    // The lines of the invoice on screen shown afresh and the totals recomputed
    // (after lines were written into the scratch table from elsewhere).
    void reloadLines();
    // A waybill taken into the invoice: its pair remembered, its number added to
    // the waybill number box ("5" then "5,7").
    void addWaybill(const WaybillPair& waybill);
    // Empties the line strip but for the VAT rate and puts the focus in the product name.
    void clearLineStrip();

    // "H" after a reset, "E" once the invoice was stored.
    const QString& kaydedildi() const { return kaydedildi_; }
    // "E" once a stored invoice was loaded.
    const QString& kayitliFatura() const { return kayitliFatura_; }

    // The hooks that the saves and deletes of this screen run (the waybill marks);
    // set when the program starts.
    static InvoiceStoreHooks& storeHooks();

    // The money rules the screen works under: a loaded invoice's own, else today's settings.
    InvoiceSettings currentSettings() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildHeader();
    void buildStrip();
    void buildGrid();
    void buildTotals();
    void connectBoxes();
    void placeTotals();

    // The working database for an operation about to open it (the lock follows it).
    QString useDatabase() const;
    InvoiceDraftStore draftStore() const;
    InvoiceStore invoiceStore() const;
    bool vatInclusive() const;
    Notice report(const QString& message);

    void recompute(TotalsTrigger trigger);
    // The expense box read as typed (empty reads 0).
    BoxReading typedExpense() const;
    void showTotals(const TotalsResult& totals);
    docui::TotalsDisplay totalsDisplay() const;
    docui::CustomerBoxes customerBoxes() const;
    void showLines();
    void linesChanged();
    bool unsavedLines() const;
    // Unanswered: nobody answered whether the lines on screen may go (the screen closed, the program ends).
    enum class LoadOutcome { Loaded, NotStored, Declined, Unanswered, Failed };
    LoadOutcome load(const QString& series, const QString& number);

    LineStrip readStrip() const;
    void showStrip(const LineStrip& strip);
    void numberLeft();
    void focusLater(QWidget* box);
    void focusEntryBox(EntryBox box);
    void beginGridRow();
    void openCustomerPicker();
    void openProductPicker();
    void openInvoiceList();
    void openWaybillPicker();
    void toggleNotes();
    void askToPrint(const InvoiceKey& saved);

    // State of the invoice on screen.
    QString kaydedildi_ = QStringLiteral("H");
    QString kayitliFatura_;
    std::optional<InvoiceKey> loadedKey_;  // the stored invoice this screen may replace
    std::optional<InvoiceRules> issuedRules_;  // its money rules, which its totals and a new save keep
    bool linesChangedSinceLoad_ = false;
    QList<WaybillPair> waybills_;         // List0 / List1
    DraftScope gridScope_;                // the lines the grid shows
    int quiet_ = 0;                       // > 0: the boxes' own handlers do not run
    docui::FailureReports reports_{this};     // the reset tells its first failure at its end
    QList<int> handoverTokens_;

    // Controls.
    QToolBar* toolbar_;
    QFrame* header_;  // Picture1
    QFrame* strip_;   // Picture3
    QLineEdit *series_, *number_;               // Text19, Text12
    QComboBox *customerCode_, *customerTitle_;  // Combo1, Combo2
    QPushButton *codePick_, *titlePick_;        // Command1, Command3
    QPlainTextEdit* address1_;                  // Text11
    QLabel* address1Hint_;                      // Label35
    QLineEdit *address2_, *taxOffice_, *taxNumber_, *invoiceDate_, *invoiceTime_, *waybillDate_, *waybillNumbers_;
    QComboBox* vatChoice_;                      // Combo3
    QCheckBox *withholding_, *specialTax_;      // Check1, Check2
    docui::LineStripControls line_;             // the line strip's boxes and buttons
    QTableView* grid_;                          // DBGrid1
    InvoiceDraftModel* model_;
    QLineEdit *subtotal_, *discountTotal_, *expense_, *specialTaxTotal_, *vatTotal_, *collectedVat_, *withheldVat_,
        *grandTotal_, *toCollect_;
    QHash<QWidget*, QLabel*> totalLabels_;      // each totals box's caption
    QString taxBase_;                           // the last totals run's tax base, which no box shows
    QLabel *wordsCaption_, *words_;             // Label11, Label4
    QPushButton* notesButton_;                  // Command5
    QPlainTextEdit* notes_;                     // Text17
    QLabel* notesHint_;                         // Label36
};

}  // namespace belgeon
