#pragma once

// The waybill screen (Form27, "İrsaliye"): writes one outgoing waybill with its
// product lines, loads a stored one, saves, deletes and starts anew. A
// maximised child of the main window.

#include "document_screen/screens/customer_boxes.h"
#include "document_screen/screens/line_strip_controls.h"
#include "waybill/screens/waybill_list_window.h"
#include "waybill/waybill_screen.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolBar;

namespace belgeon {

class WaybillLineModel;

class WaybillEntryScreen : public QWidget {
    Q_OBJECT
public:
    explicit WaybillEntryScreen(QWidget* parent = nullptr);
    ~WaybillEntryScreen() override;

    // The waybill as the boxes show it.
    WaybillScreen snapshot() const;

    // ---- what other screens call
    // `Form_Load`: the screen's reset (also F4 and the end of `yeni`).
    void formLoad();
    // `yeni`: empties the work table and starts a new waybill; needs no focus
    // and does not move it.
    void yeni();
    // `kaydet`, `iptal`: save and delete (F2, F3).
    void kaydet();
    void iptal();
    // `irsaliyebul`: loads the stored waybill of that series and number; when
    // there is none, the lines shown take the boxes' series and number. False
    // when its question went unanswered: the caller touches the screen no more.
    bool irsaliyebul(const QString& series, const QString& number);
    // `serino_getir`: the next number of the series box into the number box.
    void serino_getir();
    // `hesapla`: the lines shown take the boxes' series and number.
    void hesapla();
    // `tempsil`: empties the work table whole.
    void tempsil();
    // Look-ups: by "kod" or "unvan"; by "kod" or "ad".
    void musteribul(const QString& value, const QString& searchBy);
    void stokbul(const QString& value, const QString& searchBy);
    // Refill the customer and product lists, keeping what the boxes show.
    void musteriload();
    void stokload();
    // The line add ("EKLE").
    void urunekle();
    // Opens (or brings forward) the waybill list.
    void openList();

    // Hooks of the registration: whether the waybill print dialog can be
    // opened, and opening it (after a save answered Yes). Unset: Yes acts as No.
    std::function<bool()> printDialogAvailable;
    std::function<void()> openPrintDialog;

    // State, for the close question and the printing.
    bool saved() const { return degisiklikDurumu_ == QLatin1String("E"); }
    bool storedWaybillLoaded() const { return kayitliIrsaliye_; }
    WaybillLineModel* lineModel() const { return lineModel_; }
    WaybillListWindow* listWindow() const { return list_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    void buildLineStrip();
    void buildGrid();
    void wireFields();
    void layoutToSize();
    void keepMaximised();
    void runKey(int key);
    void numberLeft();
    void showLines(const WaybillKey& key);
    void setDeleteShown(bool shown);
    void clearLineStrip();
    void showLoaded(const WaybillScreen& header);
    void putSavedLinesBack(const WaybillKey& key);
    // The working database for an operation about to open it (the lock follows it).
    QString useDatabase() const;
    WaybillKey boxKey() const;
    docui::CustomerBoxes customerBoxes() const;

    QString degisiklikDurumu_ = QStringLiteral("H");
    bool kayitliIrsaliye_ = false;
    // Lines added, changed or deleted since the last load, save or new waybill.
    bool unsavedLines_ = false;
    bool loading_ = false;     // irsaliyebul under way
    bool redirecting_ = false;  // the number box sends the focus on
    bool closing_ = false;      // the close was accepted
    int handoverCustomer_ = 0;
    int handoverProduct_ = 0;

    QToolBar* toolbar_;
    QFrame* header_;
    QFrame* strip_;
    QLineEdit* series_;         // Text5
    QLineEdit* number_;         // Text12
    QLineEdit* invoiceNumber_;  // Text1
    QLineEdit* waybillDate_;    // Text13
    QLineEdit* dispatchDate_;   // Text4
    QComboBox* customerCode_;   // Combo1
    QComboBox* customerTitle_;  // Combo2
    QLineEdit* taxOffice_;      // Text2
    QLineEdit* taxNumber_;      // Text18
    QPlainTextEdit* address1_;  // Text11
    QLineEdit* address2_;       // Text16
    QCheckBox* invoiced_;       // Check1
    QLineEdit* specialCode_;    // Text6
    QPushButton* titlePick_;    // Command3
    QPushButton* codePick_;     // Command1
    docui::LineStripControls line_;  // the line strip: Combo4, Text20, Text9, Text3; Command4, Command2
    QTableView* grid_;          // DBGrid1
    QPushButton* notesButton_;  // Command5
    QPlainTextEdit* notes_;     // Text17
    WaybillLineModel* lineModel_;
    QPointer<WaybillListWindow> list_;
};

}  // namespace belgeon
