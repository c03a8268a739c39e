#pragma once

#include "invoice/draft_store.h"
#include "invoice/invoice_screen.h"
#include "invoice/invoice_settings.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;

namespace belgeon {

class WorkTableModel;

// The invoice wizard (Form13, "Duvaze Raviz Sihirbazı"): ten pages that lead
// a beginner through the header and the lines of one sales invoice. The lines
// go into the sales invoice screen's draft as they are added; "Bitir" hands
// the header to that screen, "Vazgeç" empties its draft, Esc leaves it.
class InvoiceWizard : public QWidget {
    Q_OBJECT
public:
    // Loads the sales invoice screen and writes the header into it (customer,
    // addresses, tax office and number, VAT choice, dates, waybill numbers,
    // number), to be shown once the wizard has closed; false when it could not.
    using HandOver = std::function<bool(const InvoiceScreen& header)>;
    explicit InvoiceWizard(HandOver handOver, QWidget* parent = nullptr);
    ~InvoiceWizard() override;

    // Fill the customer list (Combo1) / the product code and name lists (Combo3, Combo4).
    void musteriload();
    void stokload();
    // "Ürünü Ekle" of the product page shown (8 or 9).
    void urunekle();

    // The page shown (SSTab1.Tab).
    int page() const;
    // "İleri >", "< Geri", "Bitir", "Vazgeç".
    void next();
    void back();
    void finish();
    void cancel();

    WorkTableModel* lineModel() const { return lines_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct ProductPage {
        QWidget *code, *name;  // Text8/Text9 or Combo3/Combo4
        QLineEdit *quantity, *unit, *vatRate, *price;
        QPushButton* add;
        QTableView* grid;
    };

    // One of two options, on its own page.
    struct Choice {
        const char* name;
        QString caption;
        QRadioButton** button;
    };
    QWidget* makePage(int index, const QString& heading, const QString& text = {});
    void choicePage(int index, const QString& heading, const QString& question, const Choice& first,
                    const Choice& second);
    QLineEdit* box(QWidget* page, const char* name, const QString& caption, int left, int top, int width,
                   int labelWidth = 1500);
    void buildPages();
    void buildProductPage(int index, ProductPage& p);
    void load();
    void showPage(int index);
    void customerChosen(const QString& title);
    void productCodeChosen(const QString& code);
    void productNameChosen(const QString& name);
    void showLines(const DraftScope& scope);
    void removeSelectedLine(QTableView* grid);
    void report(const QString& message);

    // The working database for an operation about to open it (the lock follows it).
    QString useDatabase() const;
    InvoiceSettings currentSettings() const;
    InvoiceDraftStore draftStore() const;
    const ProductPage& shownProductPage() const;

    HandOver handOver_;
    bool linesAdded_ = false;  // a line was added here: the grids show the lines of Text0's number
    bool placed_ = false;

    QStackedWidget* pages_;  // SSTab1
    QDateEdit *invoiceDate_, *waybillDate_;                             // DTPicker1, DTPicker2
    QLineEdit* number_;                                                  // Text0
    QLineEdit* waybillNumbers_;                                          // Text7
    QRadioButton *typeCustomer_, *pickCustomer_;                         // Option1, Option2
    QLineEdit *code_, *title_, *address1_, *address2_, *taxOffice_, *taxNumber_;  // Text1..Text6
    QComboBox* customers_;                                               // Combo1
    QComboBox* vatChoice_;                                               // Combo2
    QRadioButton *typeProduct_, *pickProduct_;                           // Option3, Option4
    ProductPage typed_, picked_;                                         // pages 8 and 9
    QComboBox *productCodes_, *productNames_;                            // Combo3, Combo4
    QPushButton *backButton_, *nextButton_, *cancelButton_, *finishButton_;  // Command1, 2, 3, 6
    WorkTableModel* lines_;                                              // Data2
};

}  // namespace belgeon
