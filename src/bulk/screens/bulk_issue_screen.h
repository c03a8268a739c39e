#pragma once

// The bulk-invoicing screen (Form30, "Toplu Duvaze Raviz"): one template
// invoice, issued to every customer of a customer range by the issue run. The
// screen holds widgets only: lines, totals and the run come from the bulk core.

#include "bulk/bulk_issue_run.h"
#include "bulk/bulk_template.h"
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
class QProgressBar;
class QPushButton;
class QTableView;
class QToolBar;

namespace belgeon {

class InvoiceDraftModel;

class BulkIssueScreen : public QWidget {
    Q_OBJECT
public:
    explicit BulkIssueScreen(QWidget* parent = nullptr);
    ~BulkIssueScreen() override;

    // ---- the screen's procedures

    // The reset, also the load: today's dates, the default series and its next
    // number, "Hariç", the range, expenses, notes and totals emptied, the lines
    // shown and their totals computed.
    void reset();
    // "Yeni Fatura": the template's lines emptied, then the reset.
    void yenifatura();
    // The next number of the series box into the number box.
    void serino_getir();
    // The customer with this code as the first ("kod1") or last ("kod2") end of the range.
    void musteribul(const QString& code, const QString& which);
    // Refills the product names; the name box keeps its text.
    void stokload();
    // The first product whose code ("kod") or name ("ad") matches into the line boxes.
    void stokbul(const QString& value, const QString& searchBy);
    // "Satır Kaydet": adds the line of the line boxes to the template.
    void urunekle();
    // Empties the template's lines.
    void tempsil();
    // Recomputes the totals from the template's lines.
    void hesapla();
    // "OTOMATİK FATURA OLUŞTURMAYA BAŞLA": the issue run, then the print question.
    void kaydet();

    // The template as the boxes show it.
    BulkTemplate bulkTemplate() const;
    // "H" after every load; "E" once a run has issued the template.
    const QString& kaydedildi() const { return kaydedildi_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildHeader();
    void buildStrip();
    void buildGrid();
    void buildFooter();
    void connectBoxes();
    void layOut();

    // The working database for an operation about to open it (the lock follows it).
    QString useDatabase() const;
    InvoiceSettings currentSettings() const;
    void report(const QString& message);

    void recompute(TotalsTrigger trigger);
    void showTotals(const TotalsResult& totals);
    docui::TotalsDisplay totalsDisplay() const;
    void showLines();
    LineStrip readStrip() const;
    void showStrip(const LineStrip& strip);
    void numberLeft();
    void focusLater(QWidget* box);
    void focusBox(TemplateBox box);
    void beginGridRow();
    void askToPrint(const BulkIssueOutcome& outcome);

    QString kaydedildi_ = QStringLiteral("H");
    int quiet_ = 0;                        // > 0: the boxes' own handlers do not run
    docui::FailureReports reports_{this};      // the load tells its first failure at its end
    bool running_ = false;
    QList<int> handoverTokens_;

    // Controls.
    QToolBar* toolbar_;
    QFrame* header_;  // Picture1
    QFrame* strip_;   // Picture3
    QLineEdit *series_, *number_;                      // Text19, Text12
    QLineEdit *firstTitle_, *lastTitle_;               // txtilkmusteri, txtsonmusteri
    QPushButton *firstPick_, *lastPick_;               // Command1, Command3
    QLineEdit *firstCustomer_, *lastCustomer_;         // Text2, Text18
    QLineEdit *invoiceDate_, *dispatchDate_;           // Text1, Text13
    QComboBox* vatMode_;                               // Combo3
    QCheckBox* specialTax_;                            // Check2
    QPushButton* runButton_;                           // Command5
    QProgressBar* progress_;                           // ProgressBar1
    docui::LineStripControls line_;                    // the line strip's boxes and buttons
    QTableView* grid_;                                 // DBGrid1
    InvoiceDraftModel* model_;
    QLineEdit *discountTotal_, *subtotal_, *vatTotal_, *grandTotal_, *expense_, *specialTaxTotal_;
    QHash<QWidget*, QLabel*> footerLabels_;            // each footer box's caption
    QLabel *wordsCaption_, *words_;                    // Label11, Label4
    QLineEdit* notes_;                                 // Text17
};

}  // namespace belgeon
